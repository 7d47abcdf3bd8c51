/*
 * Draws short texts with TFontBitmap and scans the pixels for size, place and pure black and
 * white. The last test reaches the same class through the factory that the renderer's text bitmaps
 * come from.
 */
#include "image/gui/font_bitmap.h"

#include <gtest/gtest.h>

#include <QFontInfo>

namespace {

TEST(FontBitmap, EmptyTextHasNoWidth)
{
    TFontBitmap bitmap;
    // Empty text counts as success, only with width 0.
    ASSERT_TRUE(bitmap.SetText(L""));
    EXPECT_EQ(bitmap.GetWidth(), 0);
}

TEST(FontBitmap, TextIsPureWhiteOnBlackFromTheTopLeft)
{
    TFontBitmap bitmap;
    ASSERT_TRUE(bitmap.SetText(L"Hi Z"));
    const int w = bitmap.GetWidth(), h = bitmap.GetHeight();
    // Arial's metric twin at 12 pixels: about 3 + 3 + 3 + 7 pixels wide.
    EXPECT_GE(w, 14);
    EXPECT_LE(w, 24);
    EXPECT_GE(h, 12);
    EXPECT_LE(h, 16);
    EXPECT_EQ(bitmap.bitmap.width(), w);
    EXPECT_EQ(bitmap.bitmap.height(), h);
    // The limits start outside the picture, so the first white pixel sets them; without any ink,
    // left stays at w and bottom at -1, and the checks below fail.
    int ink = 0, left = w, top = h, bottom = -1;
    for (int y = 0; y < h; ++y) {
        const uint8_t* row = bitmap.GetRow(y);
        for (int x = 0; x < w; ++x) {
            const uint8_t* p = row + x * 3;
            ASSERT_TRUE((p[0] == 0 && p[1] == 0 && p[2] == 0) || (p[0] == 255 && p[1] == 255 && p[2] == 255))
                << "no smoothing at " << x << "," << y;
            if (p[0]) {
                ++ink;
                left = std::min(left, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    EXPECT_GT(ink, 20);
    EXPECT_LE(left, 2) << "the text starts at the left edge";
    EXPECT_LE(top, 4) << "capitals reach near the top";
    EXPECT_LT(bottom, h) << "and stay inside";
    EXPECT_GE(bottom, 8);
}

TEST(FontBitmap, InstalledAsTheRenderersTextBitmap)
{
    InstallFontBitmap();
    std::unique_ptr<MTextBitmap> text = CreateTextBitmap();
    ASSERT_NE(text, nullptr);
    ASSERT_TRUE(text->SetText(L"x"));
    EXPECT_GT(text->GetWidth(), 0);
    // The factory is shared by the whole program, so it is taken out again; without one,
    // CreateTextBitmap gives null.
    SetTextBitmapFactory(nullptr);
    EXPECT_EQ(CreateTextBitmap(), nullptr);
}

} // namespace
