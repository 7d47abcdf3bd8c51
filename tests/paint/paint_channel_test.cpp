// The pixel work of painting: blends through the stroke mask, the pattern
// stamp, the bucket fill and both undo levels.
#include "paint/paint_channel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <queue>
#include <string>
#include <vector>

#include "tests/image/effect_test_images.h"

namespace {

// Builds a top-down image with one value in every pixel; value is in the image's own format, so a
// grey level at depth 8 and 0xAARRGGBB at depth 32.
DibReference ChannelUniform(int depth, int width, int height, uint32_t value)
{
    return MakeImage(depth, width, height, [value](int, int) { return value; }, true);
}

// Copies the raw bit buffer instead of decoded pixels, so a comparison covers every byte that
// GetImageSize counts. The copy is independent of the image and survives later blends into it.
std::vector<uint8_t> ChannelBytes(const DibStream& image)
{
    return std::vector<uint8_t>(image.GetBits(), image.GetBits() + image.GetImageSize());
}

// A channel over its image with a snapshot of it, as at a stroke's start.
void ChannelBind(PaintChannel& channel, DibStream* image)
{
    // The image has to be set first, because AllocSnapshot takes no size and can learn it only
    // from the channel. TakeSnapshot comes last and before any blend, since the blends read their
    // starting pixels from the snapshot.
    channel.image = image;
    channel.AllocSnapshot();
    channel.TakeSnapshot();
}

// The expected values fit (before * (255 - mask) + colour * mask) / 255 per component. For 255
// towards 0 at mask 127 that is 255 * 128 / 255 = 128, and at mask 128 it is 127.
TEST(PaintChannelTest, BlendsThroughTheMaskFromTheSnapshot)
{
    struct Case {
        const char* name;
        int depth;
        uint32_t before;
        uint8_t mask;
        uint32_t color;  // level, 0x00RRGGBB or 0xAARRGGBB
        // Chooses BlendRGBA over BlendRGB for the 32-bit cases; the 8-bit cases go to BlendGray
        // whatever it says.
        bool withAlpha;
        uint32_t after;
    };
    const Case cases[] = {
        {"mask 0 keeps the snapshot", 8, 200, 0, 10, false, 200},
        {"mask 255 takes the level", 8, 200, 255, 10, false, 10},
        {"half of white towards black", 8, 255, 127, 0, false, 128},
        {"integer division rounds down", 8, 255, 128, 0, false, 127},
        {"colour keeps alpha", 32, 0x40FFFFFF, 255, 0x00102030, false, 0x40102030},
        {"colour with alpha", 32, 0x40FFFFFF, 255, 0x80102030, true, 0x80102030},
        {"colour half way", 32, 0x00000000, 127, 0x00FF00FF, false, 0x007F007F},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DibReference image = ChannelUniform(c.depth, 3, 2, c.before);
        PaintChannel channel;
        ChannelBind(channel, image.get());
        // One mask byte per pixel of the 3 x 2 image, row after row with no padding.
        const std::vector<uint8_t> mask(6, c.mask);
        // The first four numbers are the stamp's rectangle with right and bottom exclusive, the
        // next two the size the caller believes the image and mask to have.
        if (c.depth == 8)
            ASSERT_TRUE(channel.BlendGray(0, 0, 3, 2, 3, 2, mask.data(), int(c.color)));
        else if (c.withAlpha)
            ASSERT_TRUE(channel.BlendRGBA(0, 0, 3, 2, 3, 2, mask.data(), c.color));
        else
            ASSERT_TRUE(channel.BlendRGB(0, 0, 3, 2, 3, 2, mask.data(), c.color));
        EXPECT_EQ(Pixels(*image), std::vector<uint32_t>(6, c.after));
    }
}

TEST(PaintChannelTest, StampsPastTheRightAndBottomEdgesWrapRound)
{
    DibReference image = ChannelUniform(8, 5, 4, 100);
    PaintChannel channel;
    ChannelBind(channel, image.get());
    // The mask is as large as the 5 x 4 image, not as the stamp, so a wrapped stamp pixel also
    // finds its coverage at the wrapped position.
    const std::vector<uint8_t> mask(20, 255);
    // Columns 3..6 and rows 2..4: columns 3, 4, 0, 1 of rows 2, 3 and 0.
    ASSERT_TRUE(channel.BlendGray(3, 2, 7, 5, 5, 4, mask.data(), 7));
    // Right 7 and bottom 5 are exclusive: columns 5 and 6 fold to 0 and 1, and row 4 folds to 0.
    // Column 2 and row 1 are never reached and keep 100.
    const std::vector<uint32_t> expected = {
        7,   7,   100, 7,   7,    //
        100, 100, 100, 100, 100,  //
        7,   7,   100, 7,   7,    //
        7,   7,   100, 7,   7,    //
    };
    EXPECT_EQ(Pixels(*image), expected);
}

TEST(PaintChannelTest, OverlapsInOneStrokeCountOnceAndStrokesAddUp)
{
    DibReference image = ChannelUniform(8, 4, 4, 255);
    PaintChannel channel;
    ChannelBind(channel, image.get());
    // A 50 % pen's coverage: two stamps of one stroke leave the mask at 127.
    const std::vector<uint8_t> mask(16, 127);
    channel.BlendGray(0, 0, 4, 4, 4, 4, mask.data(), 0);
    // The second stamp lies inside the first. It starts from the snapshot's 255 again and gives
    // 128 once more; starting from the live image would leave the inner four pixels at 128 * 128 /
    // 255 = 64.
    channel.BlendGray(1, 1, 3, 3, 4, 4, mask.data(), 0);
    EXPECT_EQ(Pixels(*image), std::vector<uint32_t>(16, 128));
    // From here the blends start from 128 instead of 255, so the same mask now gives 128 * 128 /
    // 255 = 64, rounded down. This call is what separates one stroke from the next.
    channel.TakeSnapshot();  // the next stroke
    channel.BlendGray(0, 0, 4, 4, 4, 4, mask.data(), 0);
    EXPECT_EQ(Pixels(*image), std::vector<uint32_t>(16, 64));
}

TEST(PaintChannelTest, APatternIsAnchoredToTheImageAndKeepsAlpha)
{
    DibReference image = ChannelUniform(32, 5, 4, 0x77000000);
    PaintChannel channel;
    // No snapshot is taken here, unlike in the blend tests: the pattern copy has to succeed with
    // nothing but an image bound.
    channel.image = image.get();
    // 2 x 2 pattern, B G R: (1,2,3) (4,5,6) / (7,8,9) (10,11,12).
    const uint8_t pattern[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    // Columns 3 to 7 are five in number, exactly one turn round the width, so every column is
    // written once. Rows 1 and 2 lie inside the height and do not wrap.
    ASSERT_TRUE(channel.CopyPattern(3, 1, 8, 3, 5, 4, 2, 2, pattern));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x) {
            const bool stamped = y == 1 || y == 2;
            // Unwrapped column x0 + k lands on (x0 + k) mod 5 and reads the
            // pattern at (x0 + k) mod 2: columns 3 4 0 1 2 read 1 0 1 0 1.
            const int unwrapped = x >= 3 ? x : x + 5;
            const int p = (y % 2) * 2 + unwrapped % 2;
            // Packs the pattern's B, G, R bytes with blue lowest and leaves the alpha 0x77 as it
            // was. At (3, 1) p is 1 * 2 + 1 = 3, so bytes 10, 11, 12 give 0x770C0B0A.
            const uint32_t expected =
                stamped ? 0x77000000u | uint32_t(pattern[3 * p]) | uint32_t(pattern[3 * p + 1]) << 8 |
                              uint32_t(pattern[3 * p + 2]) << 16
                        : 0x77000000u;
            EXPECT_EQ(PixelOf(*image, x, y), expected) << x << "," << y;
        }
}

TEST(PaintChannelTest, AChannelOfAnotherSizeOrDepthIsLeftAlone)
{
    DibReference image = ChannelUniform(8, 4, 4, 9);
    PaintChannel channel;
    ChannelBind(channel, image.get());
    // Holds 64 bytes so that the mask is large enough even for the 8 x 8 size claimed in the first
    // call.
    const std::vector<uint8_t> mask(64, 255);
    // Two mismatches, both answered with false: a size other than the image's 4 x 4, and a colour
    // blend on an 8-bit image.
    EXPECT_FALSE(channel.BlendGray(0, 0, 4, 4, 8, 8, mask.data(), 0));
    EXPECT_FALSE(channel.BlendRGB(0, 0, 4, 4, 4, 4, mask.data(), 0));
    // A channel with no image, snapshot or backup must answer false to each request instead of
    // following a null pointer.
    PaintChannel empty;
    EXPECT_FALSE(empty.BlendGray(0, 0, 1, 1, 1, 1, mask.data(), 0));
    EXPECT_FALSE(empty.RestoreSnapshot());
    EXPECT_FALSE(empty.PopBackup());
    // Checks the pixels as well as the results: a refused blend may not have written part of its
    // stamp first.
    EXPECT_EQ(Pixels(*image), std::vector<uint32_t>(16, 9));
}

// The maze of the fixture as grey levels, and the naive fill to compare with.
struct MazeImage {
    int width = 0, height = 0;
    std::vector<uint8_t> levels;
};

// Turns the text fixture into levels, one character per pixel. If the file cannot be opened the
// loop never runs and the maze stays 0 x 0, which the size assertions of the maze test catch.
MazeImage ReadMaze()
{
    std::ifstream in(ZR_FIXTURES "/paint/maze.txt");
    MazeImage maze;
    for (std::string line; std::getline(in, line);) {
        // A comment line is told by '#' followed by a space, so a maze row may begin with a wall
        // as long as its second character is not a space.
        if (line.empty() || line.rfind("# ", 0) == 0)
            continue;
        maze.width = int(line.size());
        // The levels are spaced to suit the tolerances tried. From a '.' at 200, tolerance 0 takes
        // '.' alone, 2 adds 'a' at 202, 6 adds 'b' at 206, and 255 passes walls and everything
        // else.
        for (const char c : line)
            maze.levels.push_back(c == '#' ? 0 : c == '.' ? 200 : c == 'a' ? 202 : c == 'b' ? 206 : 90);
        ++maze.height;
    }
    return maze;
}

// A breadth-first fill over the four direct neighbours, kept simple so it can serve as the
// reference. The seed must lie inside the maze, as it is used as an index unchecked.
std::vector<uint8_t> NaiveFill(const MazeImage& maze, int seedX, int seedY, int tolerance)
{
    std::vector<uint8_t> marks(maze.levels.size(), 0);
    const int seed = maze.levels[size_t(seedY * maze.width + seedX)];
    std::queue<std::pair<int, int>> open;
    open.emplace(seedX, seedY);
    marks[size_t(seedY * maze.width + seedX)] = 1;
    while (!open.empty()) {
        const auto [x, y] = open.front();
        open.pop();
        const int steps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
        for (const auto& s : steps) {
            const int nx = x + s[0], ny = y + s[1];
            if (nx < 0 || ny < 0 || nx >= maze.width || ny >= maze.height)
                continue;
            const size_t at = size_t(ny * maze.width + nx);
            // Compares with the seed's level and not the neighbour's, so a slow gradient cannot
            // carry the fill beyond the tolerance. Marking on entry to the queue keeps a pixel
            // from being queued twice.
            if (!marks[at] && std::abs(maze.levels[at] - seed) <= tolerance) {
                marks[at] = 1;
                open.emplace(nx, ny);
            }
        }
    }
    return marks;
}

TEST(PaintChannelTest, FloodFillMarksWhatTheNaiveFillMarksOnAMaze)
{
    const MazeImage maze = ReadMaze();
    // Guards the fixed seeds below, which index into the levels and need a maze of at least this
    // extent.
    ASSERT_EQ(maze.width, 20);
    ASSERT_EQ(maze.height, 14);
    // Both row orders and both depths run against the same reference, because the marks are top
    // row first however the image stores its rows.
    for (const bool topDown : {true, false})
        for (const int depth : {8, 32}) {
            DibReference image = MakeImage(
                depth, maze.width, maze.height,
                [&](int x, int y) {
                    const uint32_t v = maze.levels[size_t(y * maze.width + x)];
                    // Noise in alpha never stops the fill.
                    return depth == 8 ? v : v | v << 8 | v << 16 | uint32_t(x * 37 + y) << 24;
                },
                topDown);
            PaintChannel channel;
            channel.image = image.get();
            const int seeds[][2] = {{0, 0}, {5, 4}, {10, 9}, {15, 12}, {9, 0}};
            for (const auto& seed : seeds)
                for (const int tolerance : {0, 2, 6, 255}) {
                    SCOPED_TRACE(testing::Message() << depth << " bits, top-down " << topDown << ", seed " << seed[0]
                                                    << "," << seed[1] << ", tolerance " << tolerance);
                    // Starts from a value that is neither 0 nor 1, so the comparison fails unless
                    // the fill also clears the pixels it does not mark.
                    std::vector<uint8_t> fill(maze.levels.size(), 0xCC);
                    const bool filled = depth == 8 ? channel.FloodFillGray(tolerance, seed[0], seed[1], maze.width,
                                                                           maze.height, fill.data())
                                                   : channel.FloodFillRGB(tolerance, seed[0], seed[1], maze.width,
                                                                          maze.height, fill.data());
                    ASSERT_TRUE(filled);
                    EXPECT_EQ(fill, NaiveFill(maze, seed[0], seed[1], tolerance));
                }
        }
}

// Over 16 million connected pixels make this a load test too: a fill that recursed once per pixel
// would risk exhausting the stack.
TEST(PaintChannelTest, FloodFillOfAUniformLargeImageMarksEveryPixel)
{
    const int side = 4096;
    // The colour is uniform while alpha varies with x ^ y, so tolerance 0 still has to reach every
    // pixel.
    DibReference image = MakeImage(32, side, side, [](int x, int y) { return 0x00808080u | uint32_t(x ^ y) << 24; });
    PaintChannel channel;
    channel.image = image.get();
    std::vector<uint8_t> fill(size_t(side) * side, 0);
    ASSERT_TRUE(channel.FloodFillRGB(0, side / 2, side / 3, side, side, fill.data()));
    EXPECT_EQ(std::count(fill.begin(), fill.end(), 0), 0);
    ASSERT_TRUE(channel.FillRGB(0x00FF0000, 1.0f, side, side, fill.data()));
    EXPECT_EQ(PixelOf(*image, 0, 0), 0x00FF0000u);
    // The fill replaces the colour and keeps alpha: 4095 ^ 4094 is 1, hence 0x01 in the top byte.
    EXPECT_EQ(PixelOf(*image, side - 1, side - 2), 0x01FF0000u);
}

TEST(PaintChannelTest, FillsWeighByPower)
{
    struct Case {
        float power;
        uint32_t level, before, after;
    };
    // power 0.01 weighs 3 / 256.
    const Case cases[] = {{1.0f, 0, 200, 0}, {0.01f, 0, 200, 197}, {0.01f, 255, 0, 2}, {0.5f, 255, 0, 127}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.power);
        DibReference gray = ChannelUniform(8, 2, 2, c.before);
        // Multiplying by 0x010101 repeats the level in blue, green and red, so the grey
        // expectations serve for the colour channel as well. Alpha 0x11 must come through
        // unchanged.
        DibReference color = ChannelUniform(32, 2, 2, 0x11000000 | c.before * 0x010101u);
        PaintChannel grayChannel, colorChannel;
        grayChannel.image = gray.get();
        colorChannel.image = color.get();
        // The zero at the second pixel marks it as outside the fill; it keeps its old value at
        // every power.
        const uint8_t fill[] = {1, 0, 1, 1};
        ASSERT_TRUE(grayChannel.FillGray(int(c.level), c.power, 2, 2, fill));
        EXPECT_EQ(Pixels(*gray), (std::vector<uint32_t>{c.after, c.before, c.after, c.after}));
        ASSERT_TRUE(colorChannel.FillRGB(c.level * 0x010101u, c.power, 2, 2, fill));
        EXPECT_EQ(PixelOf(*color, 0, 0), 0x11000000 | c.after * 0x010101u);
        EXPECT_EQ(PixelOf(*color, 1, 0), 0x11000000 | c.before * 0x010101u);
    }
    DibReference color = ChannelUniform(32, 1, 1, 0x00000000);
    PaintChannel channel;
    channel.image = color.get();
    const uint8_t all[] = {1};
    // Unlike FillRGB, this one takes alpha from the colour too: at full power 0 becomes 0xFF.
    ASSERT_TRUE(channel.FillRGBA(0xFF204060, 1.0f, 1, 1, all));
    EXPECT_EQ(PixelOf(*color, 0, 0), 0xFF204060u);
}

struct ThreeMaps {
    DibReference texture = MakeNoiseImage(32, 16, 8, 1, true);
    DibReference alpha = MakeNoiseImage(8, 16, 8, 2, true);
    DibReference bump = MakeNoiseImage(8, 16, 8, 3, true);

    void BindTo(PaintChannels& channels)
    {
        channels.texture.image = texture.get();
        channels.alpha.image = alpha.get();
        channels.bump.image = bump.get();
    }
};

TEST(PaintChannelsTest, SnapshotsRestoreTheExactBytesOfAllThreeMaps)
{
    ThreeMaps maps;
    PaintChannels channels;
    maps.BindTo(channels);
    // Provides the mask and the snapshot buffers at the common size, so it has to come before
    // TakeSnapshots and before the mask is written.
    ASSERT_TRUE(channels.AllocBuffers(16, 8));
    const auto texture = ChannelBytes(*maps.texture), alpha = ChannelBytes(*maps.alpha),
               bump = ChannelBytes(*maps.bump);
    channels.TakeSnapshots();
    std::memset(channels.mask.get(), 200, 16 * 8);
    // The rectangle runs over both edges: columns 10 to 15 and 0 to 3, rows 4 to 7 and 0 to 3. The
    // restore therefore has to bring back wrapped pixels as well.
    channels.texture.BlendRGBA(10, 4, 20, 12, 16, 8, channels.mask.get(), 0x80FF0000);
    channels.alpha.BlendGray(10, 4, 20, 12, 16, 8, channels.mask.get(), 255);
    channels.bump.BlendGray(10, 4, 20, 12, 16, 8, channels.mask.get(), 0);
    // Makes sure that the blend changed something; without it the restore checks could pass with
    // nothing to undo.
    ASSERT_NE(ChannelBytes(*maps.texture), texture);
    ASSERT_TRUE(channels.RestoreSnapshots());
    EXPECT_EQ(ChannelBytes(*maps.texture), texture);
    EXPECT_EQ(ChannelBytes(*maps.alpha), alpha);
    EXPECT_EQ(ChannelBytes(*maps.bump), bump);
}

TEST(PaintChannelsTest, APopOfAnotherSizeRemakesTheBuffersAtIt)
{
    PaintChannels channels;
    EXPECT_FALSE(channels.PopBackups());
    EXPECT_FALSE(channels.HasBackup());

    DibReference texture = ChannelUniform(32, 8, 8, 0x00102030);
    DibReference alpha = ChannelUniform(8, 8, 8, 40);
    channels.texture.image = texture.get();
    channels.alpha.image = alpha.get();
    ASSERT_TRUE(channels.AllocBuffers(8, 8));
    // The bump channel has no image, so it gets no backup, yet the set as a whole reports one.
    channels.PushBackups();
    EXPECT_TRUE(channels.HasBackup());
    EXPECT_FALSE(channels.bump.HasBackup());

    // The maps are resized after the push: the pop brings back 8 x 8.
    ASSERT_TRUE(texture->Resize(32, 16));
    ASSERT_TRUE(alpha->Resize(32, 16));
    // Brings the buffers to the new size first, so that the pop really has to go back from 32 x 16
    // to 8 x 8 in images, mask and snapshots.
    ASSERT_TRUE(channels.AllocBuffers(32, 16));
    ASSERT_TRUE(channels.PopBackups());
    EXPECT_EQ(channels.width, 8);
    EXPECT_EQ(channels.height, 8);
    EXPECT_EQ(texture->GetWidth(), 8);
    EXPECT_EQ(Pixels(*alpha), std::vector<uint32_t>(64, 40));
    EXPECT_EQ(channels.texture.snapshotSize, texture->GetImageSize());
    EXPECT_EQ(channels.alpha.snapshotSize, alpha->GetImageSize());

    // A stroke and its undo at the new size.
    std::memset(channels.mask.get(), 255, 64);
    EXPECT_TRUE(channels.alpha.BlendGray(0, 0, 8, 8, 8, 8, channels.mask.get(), 0));
    // No TakeSnapshots was called since the pop, so the pop itself must have left the popped
    // pixels in the snapshots; otherwise neither the blend nor this restore would find 40.
    ASSERT_TRUE(channels.RestoreSnapshots());
    EXPECT_EQ(Pixels(*alpha), std::vector<uint32_t>(64, 40));
    EXPECT_TRUE(channels.HasBackup());  // a pop keeps its backup
    channels.DropBackups();
    EXPECT_FALSE(channels.HasBackup());
}

}  // namespace
