#pragma once
// The debug log: memory shortages and failures of the surface generators are
// appended to the debug-log window, which registers itself as the sink when
// it is created. Without a sink the call does nothing.
#include <functional>

// quiet = 0 also shows the window and its error note.
void DebugPrint(const wchar_t* text, int quiet);

using DebugPrintSink = std::function<void(const wchar_t* text, int quiet)>;
// Registers the debug-log window; an empty sink unregisters it.
void SetDebugPrintSink(DebugPrintSink sink);
