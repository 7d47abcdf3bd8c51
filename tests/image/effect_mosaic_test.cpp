// Mosaic: cells from the top-left corner, cut short at the right and bottom
// edges, filled with the top-left pixel or the channel means.
#include "image/effect_filters.h"

#include <gtest/gtest.h>

#include "effect_test_images.h"

namespace {

TEST(EffectMosaicTest, IndexAndGreyCellsTakeTheirTopLeftPixel)
{
    for (int depth : {1, 4, 8}) {
        const uint32_t mask = (1u << depth) - 1;
        auto value = [&](int x, int y) { return uint32_t(10 * y + x) & mask; };
        DibReference image = MakeImage(depth, 10, 10, value);
        ASSERT_TRUE(MozaicFilter(nullptr, nullptr, image.get(), 4));
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 10; ++x)
                ASSERT_EQ(PixelOf(*image, x, y), value(x / 4 * 4, y / 4 * 4)) << depth << ": " << x << "," << y;
    }
}

struct CellCase {
    int x, y;        // a pixel of the cell
    uint32_t value;  // what every pixel of that cell becomes
};

TEST(EffectMosaicTest, ColourCellsTakeTheMeanOfEachChannel)
{
    // 10 x 10 in cells of 4: the last band and column of cells are 2 wide.
    // 16 bits: red = x, green = y, blue = (x + y) % 32, bit 15 set.
    DibReference words = MakeImage(16, 10, 10, [](int x, int y) {
        return uint32_t(0x8000 | x << 10 | y << 5 | ((x + y) % 32));
    });
    ASSERT_TRUE(MozaicFilter(nullptr, nullptr, words.get(), 4));
    const CellCase wordCells[] = {
        {0, 0, 1u << 10 | 1u << 5 | 3},    // means 1.5, 1.5, 3: cut
        {9, 3, 8u << 10 | 1u << 5 | 10},   // 2 x 4: red 8.5, green 1.5, blue 10
        {8, 9, 8u << 10 | 8u << 5 | 17},   // 2 x 2 corner cell
        {5, 9, 5u << 10 | 8u << 5 | 14},   // 4 x 2: red 5.5, green 8.5, blue 14
    };
    for (const CellCase& c : wordCells)
        EXPECT_EQ(PixelOf(*words, c.x, c.y), c.value) << c.x << "," << c.y;

    // 32 bits: blue 20x, green 20y, red 255 - 10x, fourth byte x y.
    DibReference colour = MakeImage(32, 10, 10, [](int x, int y) {
        return uint32_t(20 * x) | uint32_t(20 * y) << 8 | uint32_t(255 - 10 * x) << 16 | uint32_t(x * y) << 24;
    });
    ASSERT_TRUE(MozaicFilter(nullptr, nullptr, colour.get(), 4));
    const CellCase colourCells[] = {
        {3, 3, 30u | 30u << 8 | 240u << 16 | 2u << 24},     // fourth byte 36 / 16 = 2.25
        {8, 8, 170u | 170u << 8 | 170u << 16 | 72u << 24},  // (64 + 72 + 72 + 81) / 4 = 72.25
        {9, 0, 170u | 30u << 8 | 170u << 16 | 12u << 24},   // 8.5 x 1.5 = 12.75
    };
    for (const CellCase& c : colourCells)
        EXPECT_EQ(PixelOf(*colour, c.x, c.y), c.value) << c.x << "," << c.y;
    // Every pixel of a cell has the cell's value.
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            ASSERT_EQ(PixelOf(*colour, x, y), PixelOf(*colour, x / 4 * 4, y / 4 * 4)) << x << "," << y;
}

TEST(EffectMosaicTest, ACellLargerThanTheImageMakesOneCell)
{
    DibReference image = MakeImage(24, 3, 2, [](int x, int y) { return uint32_t(6 * (3 * y + x)); });
    ASSERT_TRUE(MozaicFilter(nullptr, nullptr, image.get(), 1 << 30));
    for (uint32_t pixel : Pixels(*image))
        EXPECT_EQ(pixel, 15u);  // (0 + 6 + ... + 30) / 6
}

} // namespace
