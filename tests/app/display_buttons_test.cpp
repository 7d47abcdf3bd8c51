/*
 * Checks SoloToggle, which changes three flags in place, against a table of states before and
 * after.
 */
#include "app/display_buttons.h"

#include <gtest/gtest.h>

namespace {

TEST(DisplayButtons, SoloToggleShowsThePressedAloneThenAllThree)
{
    // The pressed flag is the one passed first. Only when it is already on alone do all three come
    // on.
    const struct {
        bool before[3];
        bool after[3];
    } cases[] = {
        {{true, true, false}, {true, false, false}},
        {{false, true, true}, {true, false, false}},
        {{true, false, false}, {true, true, true}},
        {{false, false, false}, {true, false, false}},
    };
    for (const auto& c : cases) {
        bool s = c.before[0], a = c.before[1], b = c.before[2];
        SoloToggle(&s, &a, &b);
        EXPECT_EQ(s, c.after[0]);
        EXPECT_EQ(a, c.after[1]);
        EXPECT_EQ(b, c.after[2]);
    }
}

} // namespace
