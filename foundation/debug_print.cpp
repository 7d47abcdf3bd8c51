#include "foundation/debug_print.h"

#include <mutex>

namespace {

std::mutex gSinkMutex;
DebugPrintSink gSink;

} // namespace

void DebugPrint(const wchar_t* text, int quiet)
{
    if (!text)
        return;
    std::lock_guard lock(gSinkMutex);
    if (gSink)
        gSink(text, quiet);
}

void SetDebugPrintSink(DebugPrintSink sink)
{
    std::lock_guard lock(gSinkMutex);
    gSink = std::move(sink);
}
