/*
 * Checks the palette reduction that ConvertBitCount performs when its method is 2. The first tests
 * use pictures small enough to work the cut out by hand and look at palette entries and pixel
 * indices; the later ones use seeded random colours and compare against a second source of truth.
 * That source is either the quantiser run directly on the same pixels or ReferenceCut, a slow and
 * literal version of the algorithm. Conversion replaces the picture in place, so a test that needs
 * the original colours afterwards keeps its own copy. Slot order counts as well as box shape,
 * because a box's slot is its palette index.
 */
#include "image/median_cut.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <set>
#include <tuple>
#include <vector>

#include "dib_test_image.h"
#include "image/dib_stream.h"

namespace {

// A 24-bit image of one row of the colours.
void MakeRow(DibStream& image, const std::vector<Bgr>& colours)
{
    // The inner braces make a picture of a single row, with the whole list as that row.
    MakePicture(image, {colours});
}

// Scans back from the end of the table and stops at the first entry that is not black. The count
// is right only if the last box is not black itself; a black box in an earlier slot does no harm.
// The result is at least 1.
int UsedEntries(const DibStream& image)
{
    // Entries past the boxes are black with a zero reserved byte.
    int used = image.GetColorCount();
    while (used > 1 && PaletteColour(image, used - 1) == Rgb(0, 0, 0))
        --used;
    return used;
}

TEST(MedianCut, OneColourGivesOneEntryAndBlackBehindIt)
{
    DibStream image;
    const Bgr colour = Rgb(90, 160, 30);
    MakePicture(image, {{colour, colour, colour}, {colour, colour, colour}});
    // A count of zero in the upper bits leaves the full 256 entries available.
    ASSERT_TRUE(image.ConvertBitCount(8, 2));
    EXPECT_EQ(image.GetColorCount(), 256);
    EXPECT_EQ(PaletteColour(image, 0), colour);
    // A box of extent 1 cannot be cut, so the process ends at one box although 256 were allowed.
    for (int i = 1; i < 256; ++i) {
        ASSERT_EQ(PaletteColour(image, i), Rgb(0, 0, 0)) << i;
        ASSERT_EQ(image.GetColorTable()[i].rgbReserved, 0);
    }
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(IndexAt(image, x, y), 0);
}

TEST(MedianCut, TwoColoursSplitOnceAlongTheLongestAxis)
{
    DibStream image;
    // Extents with both ends included: red 10 to 30 is 21, green 0 to 250 is 251, blue 200 to 210
    // is 11.
    const Bgr dark = Rgb(10, 0, 200), light = Rgb(30, 250, 210);
    MakeRow(image, {dark, light, light, dark});
    ASSERT_TRUE(image.ConvertBitCount(8, 2));
    EXPECT_EQ(UsedEntries(image), 2);
    // Green is the longest axis; the lower half comes first.
    EXPECT_EQ(PaletteColour(image, 0), dark);
    EXPECT_EQ(PaletteColour(image, 1), light);
    const int expected[] = {0, 1, 1, 0};
    for (int x = 0; x < 4; ++x)
        EXPECT_EQ(IndexAt(image, x, 0), expected[x]);
}

TEST(MedianCut, AOneColourBoxDoesNotStopTheOthersFromSplitting)
{
    // After the first cut the black box (extent 1, 100 pixels) scores
    // higher than the box of the two reds; passing over it gives the reds
    // their own entries instead of stopping at two colours.
    std::vector<Bgr> colours(100, Rgb(0, 0, 0));
    // With a score of extent times the bit length of the count, black gets 1 * 7 = 7 and the pair
    // of reds 2 * 2 = 4. Left uncut, the pair would share one entry and one of the two reds would
    // be lost.
    colours.push_back(Rgb(200, 0, 0));
    colours.push_back(Rgb(201, 0, 0));
    DibStream image;
    MakeRow(image, colours);
    ASSERT_TRUE(image.ConvertBitCount(8, 2));
    // A set, because this test cares which colours have an entry and not which slot they landed
    // in.
    std::set<std::tuple<int, int, int>> palette;
    for (int i = 0; i < 3; ++i) {
        const Bgr entry = PaletteColour(image, i);
        palette.insert({entry.red, entry.green, entry.blue});
    }
    EXPECT_EQ(palette, (std::set<std::tuple<int, int, int>>{{0, 0, 0}, {200, 0, 0}, {201, 0, 0}}));
    for (int x = 0; x < int(colours.size()); ++x)
        ASSERT_EQ(PaletteColour(image, IndexAt(image, x, 0)), colours[x]) << x;
}

TEST(MedianCut, UsesAnEntryForEveryColourTheImageHoldsUpToTheLimit)
{
    // 200 distinct colours, each repeated a random number of times: with
    // room for them all every pixel keeps its colour exactly.
    std::mt19937 random(7);
    std::uniform_int_distribution<int> channel(0, 255);
    std::set<std::tuple<int, int, int>> distinct;
    std::vector<Bgr> colours;
    // Repeated draws are dropped by the set, so colours ends up with exactly 200 different values.
    while (distinct.size() < 200) {
        const Bgr c = Rgb(channel(random), channel(random), channel(random));
        if (distinct.insert({c.red, c.green, c.blue}).second)
            colours.push_back(c);
    }
    DibStream image;
    ASSERT_TRUE(image.Create(40, 40, 24));
    std::uniform_int_distribution<int> pick(0, 199);
    // The first 200 pixels, rows 0 to 4, take each colour once; the remaining 1400 pick at random.
    // This guarantees that no colour is absent from the picture.
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            PutBgr(image, x, y, y * 40 + x < 200 ? colours[y * 40 + x] : colours[pick(random)]);
    // Both copies must be taken before the first conversion, which overwrites image: limited is
    // converted with a cap, and source keeps the true colours for comparison.
    DibStream limited;
    ASSERT_TRUE(limited.CopyFrom(image.header, image.bits));
    DibStream source;
    ASSERT_TRUE(source.CopyFrom(image.header, image.bits));

    ASSERT_TRUE(image.ConvertBitCount(8, 2));
    std::set<int> indices;
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 40; ++x) {
            indices.insert(IndexAt(image, x, y));
            ASSERT_EQ(PaletteColour(image, IndexAt(image, x, y)), GetBgr(source, x, y)) << x << "," << y;
        }
    }
    EXPECT_EQ(indices.size(), 200u);

    // The count in bits 16-23 of the method caps the palette.
    ASSERT_TRUE(limited.ConvertBitCount(8, 2 | (32 << 16)));
    // The cap limits the entries in use, not the table, which keeps the full size for 8 bits.
    EXPECT_EQ(limited.GetColorCount(), 256);
    std::set<int> limitedIndices;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            limitedIndices.insert(IndexAt(limited, x, y));
    // 32 different indices with 31 as the largest can only be 0 to 31, so the used entries are
    // packed at the front without gaps.
    EXPECT_EQ(limitedIndices.size(), 32u);
    EXPECT_EQ(*limitedIndices.rbegin(), 31);
}

TEST(MedianCut, EachPixelGetsTheEntryOfTheBoxHoldingIt)
{
    // Many colours into 16 boxes: the 4-bit image holds, nibble by nibble,
    // the entry the colour tree gives each pixel, and the box colours.
    std::mt19937 random(3);
    std::uniform_int_distribution<int> channel(0, 255);
    std::vector<Bgr> colours;
    for (int i = 0; i < 999; ++i)
        colours.push_back(Rgb(channel(random), channel(random), channel(random)));
    DibStream image;
    MakeRow(image, colours);
    ASSERT_TRUE(image.ConvertBitCount(4, 2));
    EXPECT_EQ(image.GetBitCount(), 4);
    EXPECT_EQ(UsedEntries(image), 16);
    dibmedian::mediancut cut;
    // The same pixels in the same order, three bytes each as blue, green, red, so pixel x starts
    // at byte 3 * x.
    std::vector<uint8_t> bgr;
    for (const Bgr& c : colours)
        bgr.insert(bgr.end(), {c.blue, c.green, c.red});
    // The limit of 16 matches what a 4-bit index can address; another limit would build a
    // different tree and the indices could not be compared.
    ASSERT_TRUE(cut.Quantize(bgr.data(), int(colours.size()), 1, 16));
    ASSERT_EQ(cut.GetBoxCount(), 16);
    for (int x = 0; x < int(colours.size()); ++x) {
        const int index = IndexAt(image, x, 0);
        ASSERT_EQ(index, cut.GetIndex(&bgr[3 * size_t(x)]));
        const RGBQUAD entry = cut.GetColor(index);
        EXPECT_EQ(PaletteColour(image, index), (Bgr{entry.rgbBlue, entry.rgbGreen, entry.rgbRed}));
    }
}

// The cut done the plain way, pixel by pixel over the whole picture: the
// boxes in their slots and each pixel's box. The quantiser buckets and
// folds the colours; it must give the same palette and indices.
struct ReferenceCut {
    struct Box {
        // Both ends belong to the box.
        int low[3], high[3];  // blue, green, red
        // Pixels in the box, with repeated colours counted each time.
        int64_t count;
    };
    std::vector<Box> boxes;

    static bool Inside(const Box& box, const Bgr& c)
    {
        const int v[3] = {c.blue, c.green, c.red};
        for (int axis = 0; axis < 3; ++axis)
            if (v[axis] < box.low[axis] || v[axis] > box.high[axis])
                return false;
        return true;
    }
    // The 1 is added because both ends are included: a single value has extent 1, and 200 to 201
    // has extent 2.
    static int Extent(const Box& box, int axis) { return box.high[axis] - box.low[axis] + 1; }
    static int MaxExtent(const Box& box) { return std::max({Extent(box, 0), Extent(box, 1), Extent(box, 2)}); }

    // Shrinks the box to the range its pixels really use. At least one pixel must lie inside,
    // otherwise the inverted starting range would be left as the result. Membership is tested
    // against the old box, so the new one is built apart and assigned only at the end.
    void Tighten(Box& box, const std::vector<Bgr>& pixels) const
    {
        Box tight{{255, 255, 255}, {0, 0, 0}, box.count};
        for (const Bgr& c : pixels) {
            if (!Inside(box, c))
                continue;
            const int v[3] = {c.blue, c.green, c.red};
            for (int axis = 0; axis < 3; ++axis) {
                tight.low[axis] = std::min(tight.low[axis], v[axis]);
                tight.high[axis] = std::max(tight.high[axis], v[axis]);
            }
        }
        box = tight;
    }

    ReferenceCut(const std::vector<Bgr>& pixels, int maxColors)
    {
        Box first{{255, 255, 255}, {0, 0, 0}, int64_t(pixels.size())};
        // Opens the range to the whole colour cube, because Tighten takes only pixels inside the
        // box it is given.
        first.low[0] = first.low[1] = first.low[2] = 0;
        first.high[0] = first.high[1] = first.high[2] = 255;
        Tighten(first, pixels);
        boxes.push_back(first);
        while (int(boxes.size()) < maxColors) {
            int best = -1;
            int64_t bestScore = -1;
            for (int i = 0; i < int(boxes.size()); ++i) {
                // The bit length of the count, so 100 pixels give 7 and 2 pixels give 2. Size thus
                // weighs far less than extent.
                int bitsOfCount = 0;
                for (int64_t n = boxes[i].count; n > 0; n >>= 1)
                    ++bitsOfCount;
                const int64_t score = int64_t(MaxExtent(boxes[i])) * bitsOfCount;
                // Boxes of one colour are passed over, and the strict comparison gives a tie to
                // the lowest slot.
                if (MaxExtent(boxes[i]) >= 2 && score > bestScore) {
                    best = i;
                    bestScore = score;
                }
            }
            // Every box holds a single colour, so the palette stays smaller than the limit.
            if (best < 0)
                break;
            // A copy, since the slot is overwritten below.
            const Box box = boxes[best];
            // Ties go to red (axis 2) first, then green, then blue.
            const int axis = Extent(box, 2) >= Extent(box, 1) && Extent(box, 2) >= Extent(box, 0) ? 2
                : Extent(box, 1) >= Extent(box, 0)                                              ? 1
                                                                                                : 0;
            int64_t counts[256] = {};
            int64_t total = 0;
            for (const Bgr& c : pixels) {
                if (Inside(box, c)) {
                    const int v[3] = {c.blue, c.green, c.red};
                    ++counts[v[axis]];
                    ++total;
                }
            }
            // split is the first value of the upper half. It starts one above the low end and
            // stops at the high end at the latest; as the box is tight, both ends hold pixels and
            // neither half is empty. With one pixel at 10, one at 20 and two at 30, the loop stops
            // at split 21 with lower = 2: half of the four.
            int split = box.low[axis] + 1;
            int64_t lower = counts[box.low[axis]];
            while (split < box.high[axis] && 2 * lower < total)
                lower += counts[split++];
            Box low = box, high = box;
            low.high[axis] = split - 1;
            high.low[axis] = split;
            low.count = lower;
            high.count = total - lower;
            Tighten(low, pixels);
            Tighten(high, pixels);
            // The last box moves into the freed slot and the halves go to the end, lower first.
            // Cutting A in A, B, C gives C, B, low, high. Any other order would number the palette
            // differently.
            boxes[best] = boxes.back();
            boxes.pop_back();
            boxes.push_back(low);
            boxes.push_back(high);
        }
    }

    // The middle of the box, rounded up when the extent is even: 200 to 201 gives 201, and 10 to
    // 10 gives 10.
    Bgr Colour(int i) const
    {
        const Box& b = boxes[i];
        return Bgr{uint8_t(b.low[0] + Extent(b, 0) / 2), uint8_t(b.low[1] + Extent(b, 1) / 2),
                   uint8_t(b.low[2] + Extent(b, 2) / 2)};
    }
    // Boxes never overlap, so the first match is the only one. A result of -1 can equal no stored
    // index and fails the comparison.
    int IndexOf(const Bgr& c) const
    {
        for (int i = 0; i < int(boxes.size()); ++i)
            if (Inside(boxes[i], c))
                return i;
        return -1;
    }
};

TEST(MedianCut, MatchesThePlainCutOnSmallAndLargePictures)
{
    struct Case {
        const char* name;
        int width, height, maxColors;
        int low, high;  // channel range of the random colours
        int modulus;    // colours per channel in use: fewer give duplicates
    };
    // The narrow ranges put thousands of pixels in one cell, which then
    // counts its colours in a table instead of listing each pixel.
    const Case cases[] = {
        {"spread", 64, 64, 256, 0, 255, 256},
        {"few colours, many pixels", 256, 256, 256, 0, 31, 8},
        {"one cell crowded", 256, 128, 256, 0, 15, 16},
        {"sixteen from a crowd", 200, 150, 16, 0, 63, 64},
        {"limit of three", 80, 80, 3, 10, 250, 241},
    };
    // All cases draw from this one generator, so adding or reordering cases changes the pictures
    // of those that follow.
    std::mt19937 random(11);
    for (const Case& c : cases) {
        std::uniform_int_distribution<int> step(0, c.modulus - 1);
        const int span = c.high - c.low;
        std::vector<Bgr> pixels;
        DibStream image;
        ASSERT_TRUE(image.Create(c.width, c.height, 24));
        // Rows in storage order, as the conversion reads them.
        for (int y = 0; y < c.height; ++y) {
            for (int x = 0; x < c.width; ++x) {
                // Spreads the steps evenly over the range. For modulus 8 and range 0 to 31 the
                // levels are 0, 4, 8, 13, 17, 22, 26 and 31, which allows 512 colours for 65536
                // pixels.
                auto channel = [&] { return uint8_t(c.low + step(random) * span / std::max(1, c.modulus - 1)); };
                const Bgr colour{channel(), channel(), channel()};
                pixels.push_back(colour);
                uint8_t* p = image.bits + size_t(y) * image.GetStride() + 3 * size_t(x);
                p[0] = colour.blue;
                p[1] = colour.green;
                p[2] = colour.red;
            }
        }
        const ReferenceCut reference(pixels, c.maxColors);
        // The count field has eight bits, so a limit of 256 is passed as 0.
        ASSERT_TRUE(image.ConvertBitCount(8, 2 | ((c.maxColors & 255) << 16))) << c.name;
        for (int i = 0; i < int(reference.boxes.size()); ++i)
            ASSERT_EQ(PaletteColour(image, i), reference.Colour(i)) << c.name << ": entry " << i;
        for (size_t i = 0; i < pixels.size(); ++i) {
            // The stride is asked for again here because conversion has changed the row from three
            // bytes a pixel to one.
            const int index = image.bits[(i / c.width) * image.GetStride() + i % c.width];
            ASSERT_EQ(index, reference.IndexOf(pixels[i])) << c.name << ": pixel " << i;
        }
    }
}

TEST(MedianCut, FourBitsPackTwoIndicesAByte)
{
    DibStream image;
    // Black falls in the lower half and gets index 0, red gets 1, so the row reads 0, 1, 1.
    MakeRow(image, {Rgb(0, 0, 0), Rgb(255, 0, 0), Rgb(255, 0, 0)});
    ASSERT_TRUE(image.ConvertBitCount(4, 2));
    EXPECT_EQ(image.GetColorCount(), 16);
    EXPECT_EQ(image.bits[0], 0x01);
    // The third pixel goes in the high nibble of the second byte.
    EXPECT_EQ(image.bits[1], 0x10);
    EXPECT_EQ(PaletteColour(image, 1), Rgb(255, 0, 0));
    EXPECT_EQ(PaletteColour(image, 2), Rgb(0, 0, 0));
}

} // namespace
