#pragma once
// The debug log: memory shortages and failures of the surface generators are
// appended to the debug-log window, which registers itself as the sink when
// it is created. Lines written while no window is registered (start-up runs
// before the main window makes it) are kept and handed to the window when it
// registers, up to kDebugPrintKeptLines of them.
#include <cstddef>
#include <functional>

// quiet = 0 also shows the window and its error note.
void DebugPrint(const wchar_t* text, int quiet);

using DebugPrintSink = std::function<void(const wchar_t* text, int quiet)>;
// Registers the debug-log window, which first receives the kept lines in
// order (then, when lines were dropped, a quiet line saying how many); an
// empty sink unregisters it.
void SetDebugPrintSink(DebugPrintSink sink);

inline constexpr size_t kDebugPrintKeptLines = 1000;
