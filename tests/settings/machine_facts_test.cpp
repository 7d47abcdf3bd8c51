#include "settings/machine_facts.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

TEST(PhysicalMemory, FallsBackWhenTheFirstQueryGivesNothing)
{
    const struct {
        uint64_t total, fallback;
        int mb;
    } cases[] = {
        {8ull << 30, 4ull << 30, 8192},
        {0, 2ull << 30, 2048},
        {(1ull << 20) - 1, 3ull << 20, 3}, // less than 1 MB counts as nothing
        {0, 0, 0},
        {uint64_t(INT_MAX) << 21, 0, INT_MAX}, // kept within int, not wrapped
    };
    for (const auto& c : cases)
        EXPECT_EQ(PhysicalMemoryMBFrom(c.total, c.fallback), c.mb) << c.total << " / " << c.fallback;
}

TEST(PhysicalMemory, ThisMachineReportsSome)
{
    EXPECT_GT(MeasurePhysicalMemoryMB(), 0);
    EXPECT_GE(MeasureProcessorCount(), 1);
}

} // namespace
