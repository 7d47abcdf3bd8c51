#include "foundation/debug_print.h"

#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace {

struct KeptLine {
    std::wstring text;
    int quiet;
};

std::mutex gSinkMutex;
DebugPrintSink gSink;
// Lines written while no sink was registered; the first ones are kept, since
// a start-up failure is what the log most needs to show.
std::vector<KeptLine> gKept;
size_t gDropped = 0;

} // namespace

void DebugPrint(const wchar_t* text, int quiet)
{
    if (!text)
        return;
    DebugPrintSink sink;
    {
        std::lock_guard lock(gSinkMutex);
        if (!gSink) {
            if (gKept.size() < kDebugPrintKeptLines)
                gKept.push_back({text, quiet});
            else
                ++gDropped;
            return;
        }
        sink = gSink;
    }
    // Called unlocked: the window may log while it adds a line.
    sink(text, quiet);
}

void SetDebugPrintSink(DebugPrintSink sink)
{
    std::vector<KeptLine> kept;
    size_t dropped = 0;
    {
        std::lock_guard lock(gSinkMutex);
        gSink = sink;
        if (!sink)
            return;
        kept.swap(gKept);
        std::swap(dropped, gDropped);
    }
    for (const KeptLine& line : kept)
        sink(line.text.c_str(), line.quiet);
    if (dropped > 0) {
        const std::wstring note =
            L"DebugPrint : " + std::to_wstring(dropped) + L" more lines before this window were not kept.\r\n";
        sink(note.c_str(), 1);
    }
}
