#pragma once
// The model's one call into the main window: after an array could not grow,
// the memory status of the current document goes to the debug log. The main
// window registers the logger when it exists; until then the call does
// nothing.
#include <functional>

// once = write only on the first call of the run.
void LogMemoryStatus(bool once);

using MemoryStatusLogger = std::function<void(bool once)>;
// An empty logger unregisters it.
void SetMemoryStatusLogger(MemoryStatusLogger logger);
