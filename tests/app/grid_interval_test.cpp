// The mesh interval computed from the grid size.
#include <gtest/gtest.h>

#include "app/grid_interval.h"

// Checks a table of grid sizes, where 7 gives 56 and 15 gives 60 as the first multiple not below
// 50, and that zero or a negative size returns false without writing the result.
TEST(AutoMeshInterval, SmallestMultipleOfTheGridFromFifty)
{
    const std::pair<float, float> cases[] = {{10, 50}, {15, 60}, {7, 56}, {100, 100}, {12, 60}, {1, 50}, {51, 51}};
    for (const auto& [grid, expected] : cases) {
        float interval = -1;
        EXPECT_TRUE(AutoMeshInterval(grid, interval));
        EXPECT_EQ(interval, expected) << grid;
    }
    float untouched = 33;
    EXPECT_FALSE(AutoMeshInterval(0, untouched));
    EXPECT_FALSE(AutoMeshInterval(-5, untouched));
    EXPECT_EQ(untouched, 33);
}
