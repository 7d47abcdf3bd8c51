// The pens and the brushes made from list items.
#include "paint/brush_shapes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

namespace {

TEST(BrushShapesTest, PenSizesAndPowers)
{
    struct Case {
        const char* name;
        BrushPen pen;
        double radius, power;
        int side, offset;
        std::vector<uint8_t> values;  // the flat pens' whole stamp
    };
    // The side is 2 * ceil(radius) - 1 and the offset 1 - ceil(radius), which keeps the pointer on
    // the middle pixel: radius 1.4 gives ceil 2, side 3 and offset -1. Radius 1 leaves a single
    // pixel at offset 0.
    const Case cases[] = {
        {"size 1 is one pixel", kPenFlat, 1.0, 100, 1, 0, {255}},
        {"power 50 truncates 127.75", kPenFlat, 1.0, 50, 1, 0, {127}},
        // The corners' centres lie sqrt(2) from the middle one: inside 1.5,
        // outside 1.4.
        {"size 1.5", kPenFlat, 1.5, 100, 3, -1, std::vector<uint8_t>(9, 255)},
        {"size 1.4", kPenFlat, 1.4, 100, 3, -1, {0, 255, 0, 255, 255, 255, 0, 255, 0}},
        // The centre's 255.5 rounds to 256, which a byte cannot hold: 255.
        {"diffuse falls off", kPenDiffuse, 1.5, 100, 3, -1, {3, 79, 3, 79, 255, 79, 3, 79, 3}},
    };
    // All rows share one generator and still expect exact bytes, so the result of a flat or
    // diffuse pen must not depend on how far the generator has run.
    BrushRandom random;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto brush = MakePenBrush(c.pen, c.radius, c.power, random);
        EXPECT_EQ(brush->kind, kBrushPlain);
        EXPECT_EQ(brush->width, c.side);
        EXPECT_EQ(brush->height, c.side);
        EXPECT_EQ(brush->offsetX, c.offset);
        EXPECT_EQ(brush->offsetY, c.offset);
        EXPECT_EQ(brush->values, c.values);
    }
}

// A crayon brush carries two squares of the same side: values holds the grainy paper and extra the
// round shape that is laid over it.
TEST(BrushShapesTest, CrayonsHaveAPaperOfAPowerOfTwoAndARoundShape)
{
    struct Case {
        BrushPen pen;
        double radius, power;
        int paperSide;
        uint8_t centre;
    };
    // Power 50 % gives 127.5, rounded to even: 128.
    const Case cases[] = {{kPenCrayon, 1, 100, 16, 255},      {kPenCrayon, 1, 50, 16, 128},
                          {kPenCrayon, 8, 100, 16, 255},      {kPenCrayon, 8.5, 100, 32, 255},
                          {kPenDiffuseCrayon, 100, 100, 256, 255}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.radius << " at " << c.power);
        // Seeded anew for each row, so no row's paper depends on the rows before it.
        BrushRandom random(7);
        const auto brush = MakePenBrush(c.pen, c.radius, c.power, random);
        EXPECT_EQ(brush->kind, kBrushCrayon);
        ASSERT_EQ(brush->width, c.paperSide);
        ASSERT_EQ(brush->height, c.paperSide);
        // m is the side of the round shape, and the paper is the smallest power of two from 16 up
        // that holds it: radius 8 gives m = 15 and paper 16, radius 8.5 gives m = 17 and paper 32,
        // radius 100 gives m = 199 and paper 256.
        const int n = int(std::ceil(c.radius)), m = 2 * n - 1;
        EXPECT_EQ(brush->offsetX, 1 - n);
        // m / 2 equals n - 1, the middle row and column of the shape within the larger square.
        EXPECT_EQ(brush->extra[size_t((m / 2) * c.paperSide + m / 2)], c.centre);
        // Nothing outside the top-left m x m area.
        for (int y = 0; y < c.paperSide; ++y)
            for (int x = m; x < c.paperSide; ++x)
                ASSERT_EQ(brush->extra[size_t(y * c.paperSide + x)], 0);
        std::set<int> papers(brush->values.begin(), brush->values.end());
        EXPECT_GE(*papers.begin(), 128);
        // More than eight different levels, so that a uniform paper cannot pass.
        EXPECT_GT(papers.size(), 8u);
    }
}

TEST(BrushShapesTest, OneSeedOnePaper)
{
    BrushRandom first(11), second(11), other(12);
    const auto a = MakePenBrush(kPenCrayon, 4, 100, first);
    const auto b = MakePenBrush(kPenCrayon, 4, 100, second);
    const auto c = MakePenBrush(kPenCrayon, 4, 100, other);
    EXPECT_EQ(a->values, b->values);
    EXPECT_NE(a->values, c->values);
    // The generator goes on: the next stroke's paper differs.
    EXPECT_NE(MakePenBrush(kPenCrayon, 4, 100, first)->values, a->values);
}

TEST(BrushShapesTest, FigureAndTextureBrushesFromTheirItems)
{
    BrushOption figure;
    figure.kind = kBrushPlain;
    figure.width = 5;
    figure.height = 4;
    // An odd side is centred exactly. The even side 4 gets -1, so the stamp covers one pixel
    // before the pointer and two after it.
    figure.offsetX = CentredBrushOffset(5);
    figure.offsetY = CentredBrushOffset(4);
    EXPECT_EQ(figure.offsetX, -2);
    EXPECT_EQ(figure.offsetY, -1);
    figure.values.assign(20, 200);
    figure.values[0] = 255;
    const auto full = MakeFigureBrush(figure, 100);
    EXPECT_EQ(full->values, figure.values);
    EXPECT_EQ(full->offsetX, -2);
    // 50 % becomes the factor 128 of 256, so 200 gives (128 x 200) >> 8 = 100. At 100 % the bytes
    // must come through unchanged, 255 included.
    const auto half = MakeFigureBrush(figure, 50);
    EXPECT_EQ(half->values[0], 127);  // (128 x 255) >> 8
    EXPECT_EQ(half->values[1], 100);

    BrushOption texture;
    texture.kind = kBrushTexture;
    texture.width = 2;
    texture.height = 1;
    // Three colour bytes for each of the 2 x 1 pixels, while extra has one byte for each pixel.
    texture.values = {1, 2, 3, 4, 5, 6};
    texture.extra = {2, 5};
    const auto brush = MakeTextureBrush(texture);
    EXPECT_EQ(brush->kind, kBrushTexture);
    EXPECT_EQ(brush->values, texture.values);
    EXPECT_EQ(brush->extra, texture.extra);
}

}  // namespace
