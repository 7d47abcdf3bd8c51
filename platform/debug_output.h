#pragma once
// The system debugger output: lines the user never sees (bad arguments,
// missing language keys, internal inconsistencies). By default they go to
// stderr when ZORVA_DEBUG is set and nowhere otherwise; tests capture them.
#include <functional>
#include <string_view>

void OutputDebugStringW(const wchar_t* text);
// text is in the ANSI code page.
void OutputDebugStringA(const char* text);

using DebugOutputSink = std::function<void(std::wstring_view text)>;
// Replaces the sink; an empty sink restores the default.
void SetDebugOutputSink(DebugOutputSink sink);
