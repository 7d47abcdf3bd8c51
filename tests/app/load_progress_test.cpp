// The importers' progress callback.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "app/load_progress.h"
#include "tests/platform/fake_progress.h"

TEST(LoadProgressTest, PercentShownBelowOneClosedFromOne)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const struct {
        float fraction;
        int position;  // -1: the window closes
        const wchar_t* text;
    } cases[] = {
        {0.0f, 0, L"0%"}, {0.429f, 42, L"42%"}, {0.999f, 99, L"99%"}, {-inf, 0, L"0%"},
        {1.0f, -1, L""},  {1.5f, -1, L""},      {nan, -1, L""},       {inf, -1, L""},
    };
    for (const auto& c : cases) {
        FakeProgress progress;
        EXPECT_TRUE(UpdateLoadProgress(c.fraction, &progress)) << c.fraction;
        if (c.position < 0) {
            EXPECT_EQ(progress.closes, 1) << c.fraction;
            // A closing call posts no position, so each row sees either one close or one position
            // with its text.
            EXPECT_TRUE(progress.positions.empty()) << c.fraction;
        } else {
            EXPECT_EQ(progress.closes, 0) << c.fraction;
            EXPECT_EQ(progress.positions, std::vector<int>{c.position}) << c.fraction;
            EXPECT_EQ(progress.texts, std::vector<std::wstring>{c.text}) << c.fraction;
        }
    }
}
