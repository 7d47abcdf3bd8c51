#include "platform/ticks.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

TEST(Ticks, GetTickCountCountsMilliseconds)
{
    const uint32_t start = GetTickCount();
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    // Unsigned subtraction, as callers take intervals across the 32-bit wrap.
    const uint32_t elapsed = GetTickCount() - start;
    EXPECT_GE(elapsed, 55u);
    EXPECT_LT(elapsed, 5000u);
}
