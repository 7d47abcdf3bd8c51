/*
 * Cuts the steady clock's milliseconds to their low 32 bits: 4294967297 gives 1.
 */
#include "platform/ticks.h"

#include <chrono>

uint32_t GetTickCount()
{
    auto since = std::chrono::steady_clock::now().time_since_epoch();
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(since).count();
    return static_cast<uint32_t>(static_cast<uint64_t>(ms));
}
