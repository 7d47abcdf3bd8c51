#include "app/command_scroll.h"

#include <gtest/gtest.h>

TEST(CommandScroll, ThumbCoversThePartInView)
{
    // All in view: one full-height thumb.
    MScrollThumb t = CommandScrollThumb(0, 400, 400);
    EXPECT_FALSE(t.empty);
    EXPECT_EQ(t.from, 0);
    EXPECT_EQ(t.to, 400);
    // Twice the height, scrolled by a quarter of it: integer truncation.
    t = CommandScrollThumb(-201, 599, 400);
    EXPECT_EQ(t.from, 100);
    EXPECT_EQ(t.to, 300);
    t = CommandScrollThumb(-1, 2, 1);
    EXPECT_EQ(t.from, 0);
    EXPECT_EQ(t.to, 0);
    EXPECT_TRUE(CommandScrollThumb(0, 0, 100).empty);
}
