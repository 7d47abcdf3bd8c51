/*
 * Sends debug lines to one process-wide sink, or to stderr when none is set; the ANSI entry point
 * converts its text and goes through the wide one.
 */
#include "platform/debug_output.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>

#include "platform/codepage.h"

namespace {

std::mutex gSinkMutex;
DebugOutputSink gSink;

void WriteToStderr(std::wstring_view text)
{
    static const bool enabled = std::getenv("ZORVA_DEBUG") != nullptr;
    if (!enabled)
        return;
    const std::string utf8 = WideToMultiByte(CodePage::Utf8, text);
    std::fwrite(utf8.data(), 1, utf8.size(), stderr);
}

} // namespace

void OutputDebugStringW(const wchar_t* text)
{
    if (!text)
        return;
    // The lock is held while the sink runs, so a sink must not call these functions itself.
    std::lock_guard lock(gSinkMutex);
    if (gSink)
        gSink(text);
    else
        WriteToStderr(text);
}

void OutputDebugStringA(const char* text)
{
    if (!text)
        return;
    const std::wstring wide = MultiByteToWide(CodePage::Ansi, text);
    OutputDebugStringW(wide.c_str());
}

void SetDebugOutputSink(DebugOutputSink sink)
{
    std::lock_guard lock(gSinkMutex);
    gSink = std::move(sink);
}
