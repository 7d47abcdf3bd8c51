/*
 * Passes memory status requests to one stored logger, created on first use, and drops them while
 * it is empty.
 */
#include "model/application_hooks.h"

#include <utility>

namespace {

MemoryStatusLogger& Logger()
{
    static MemoryStatusLogger logger;
    return logger;
}

} // namespace

void LogMemoryStatus(bool once)
{
    if (Logger())
        Logger()(once);
}

void SetMemoryStatusLogger(MemoryStatusLogger logger)
{
    Logger() = std::move(logger);
}
