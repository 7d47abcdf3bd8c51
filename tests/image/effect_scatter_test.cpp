// Diffuse and noise: their random numbers, the offsets drawn from them and
// the repeatability of a run.
#include "image/effect_filters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <thread>
#include <vector>

#include "dib_test_image.h"
#include "effect_test_images.h"

namespace {

// The values a fresh thread's C rand gives first.
const int kFirstRandoms[] = {346, 130, 10982, 1090, 11656, 7117, 17595, 6415};

std::vector<std::vector<uint32_t>> Grid(const DibStream& image)
{
    std::vector<std::vector<uint32_t>> rows(size_t(image.GetHeight()));
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
            rows[size_t(y)].push_back(PixelOf(image, x, y));
    return rows;
}

TEST(EffectDiffuseTest, EachPixelComesFromTheOffsetsOfTwoRandomNumbers)
{
    // Radius 2: offsets (R >> 8) mod 5 - 2 for x, then for y. Pixel (0, 0)
    // draws 346 and 130: offsets -1 and -2.
    const std::vector<std::vector<uint32_t>> wrapped = {{3, 1, 0, 0}, {2, 3, 13, 13}};
    const std::vector<std::vector<uint32_t>> clamped = {{0, 11, 0, 3}, {2, 0, 13, 3}};
    for (int flags : {3, 0}) {
        DibReference image = MakeImage(8, 4, 2, [](int x, int y) { return uint32_t(10 * y + x); });
        ASSERT_TRUE(DiffuseFilter(nullptr, nullptr, image.get(), 2, flags));
        EXPECT_EQ(Grid(*image), flags ? wrapped : clamped) << "flags " << flags;
    }
}

TEST(EffectDiffuseTest, EveryDepthMovesWholePixelsByTheSameOffsets)
{
    // The 8-bit run on an image of its own coordinates gives the source of
    // every pixel.
    DibReference places = MakeImage(8, 16, 12, [](int x, int y) { return uint32_t(16 * y + x); });
    ASSERT_TRUE(DiffuseFilter(nullptr, nullptr, places.get(), 3, 3));
    for (int depth : {1, 4, 16, 24, 32}) {
        DibReference source = MakeNoiseImage(depth, 16, 12, 7);
        DibReference image = MakeNoiseImage(depth, 16, 12, 7);
        ASSERT_TRUE(DiffuseFilter(nullptr, nullptr, image.get(), 3, 3));
        for (int y = 0; y < 12; ++y) {
            for (int x = 0; x < 16; ++x) {
                const uint32_t from = PixelOf(*places, x, y);
                ASSERT_EQ(PixelOf(*image, x, y), PixelOf(*source, int(from % 16), int(from / 16)))
                    << depth << " bits, pixel " << x << "," << y;
            }
        }
    }
}

// The offset of each pixel of a one-row image of its own columns.
std::vector<int> Offsets(int radius)
{
    const int width = 1024;
    DibReference image = MakeImage(16, width, 1, [](int x, int) { return uint32_t(x); });
    EXPECT_TRUE(DiffuseFilter(nullptr, nullptr, image.get(), radius, 3));
    std::vector<int> offsets;
    for (int x = 0; x < width; ++x)
        offsets.push_back((int(PixelOf(*image, x, 0)) - x + radius + width) % width);
    return offsets;
}

TEST(EffectDiffuseTest, LargeRadiiReachTheWholeWindowWithoutBias)
{
    // One random number has 7 bits above its lowest 8: up to radius 63 they
    // cover the window; past it two numbers are drawn, so that offsets
    // right of 127 - r and below are reached and the mean stays centred.
    for (int radius : {63, 64, 100, 3000}) {
        const std::vector<int> offsets = Offsets(radius);
        const int span = std::min(2 * radius, 1023);
        const int highest = *std::max_element(offsets.begin(), offsets.end());
        double mean = 0;
        for (int o : offsets)
            mean += o;
        mean /= double(offsets.size());
        EXPECT_GE(highest, span * 9 / 10) << radius;
        if (radius < 512) {
            EXPECT_NEAR(mean, radius, radius * 0.12) << radius;
        }
    }
    // Radius 63 keeps the values it always had.
    const std::vector<int> offsets = Offsets(63);
    for (int x = 0; x < 4; ++x)
        EXPECT_EQ(offsets[size_t(x)], (kFirstRandoms[2 * x] >> 8) % 127) << x;
}

TEST(EffectNoiseTest, EachPixelGetsOneRandomAmountOnItsColourBytes)
{
    // Power 10: amounts (R >> 4) mod 21 - 10 = -10, -2, 4, -5, 4, -7.
    DibReference grey = MakeImage(8, 6, 1, [](int, int) { return 128u; });
    ASSERT_TRUE(NoiseFilter(nullptr, nullptr, grey.get(), 10));
    EXPECT_EQ(Pixels(*grey), (std::vector<uint32_t>{118, 126, 132, 123, 132, 121}));

    // 32 bits: the same amount on blue, green and red, the fourth byte kept;
    // the bytes stop at 0 and 255.
    DibReference colour = MakeImage(32, 3, 1, [](int, int) { return 5u | 128u << 8 | 252u << 16 | 77u << 24; });
    ASSERT_TRUE(NoiseFilter(nullptr, nullptr, colour.get(), 10));
    EXPECT_EQ(Pixels(*colour), (std::vector<uint32_t>{0u | 118u << 8 | 242u << 16 | 77u << 24,
                                                      3u | 126u << 8 | 250u << 16 | 77u << 24,
                                                      9u | 132u << 8 | 255u << 16 | 77u << 24}));
}

TEST(EffectNoiseTest, PowerZeroChangesNothingAndWordsAreRefused)
{
    DibReference image = MakeNoiseImage(24, 7, 5);
    const std::vector<uint8_t> before = Snapshot(*image);
    EXPECT_TRUE(NoiseFilter(nullptr, nullptr, image.get(), 0));
    EXPECT_EQ(Snapshot(*image), before);
    DibReference words = MakeNoiseImage(16, 7, 5);
    const std::vector<uint8_t> wordsBefore = Snapshot(*words);
    EXPECT_FALSE(NoiseFilter(nullptr, nullptr, words.get(), 5));
    EXPECT_EQ(Snapshot(*words), wordsBefore);
}

TEST(EffectNoiseTest, LargePowersDarkenAndBrightenAlike)
{
    // Power 5000: one random number would give amounts of -5000 to -2953
    // only; two give the whole range, so as many pixels end black as white.
    DibReference image = MakeImage(8, 64, 64, [](int, int) { return 128u; });
    ASSERT_TRUE(NoiseFilter(nullptr, nullptr, image.get(), 5000));
    const std::vector<uint32_t> pixels = Pixels(*image);
    const auto black = std::count(pixels.begin(), pixels.end(), 0u);
    const auto white = std::count(pixels.begin(), pixels.end(), 255u);
    EXPECT_GT(black, 1700);
    EXPECT_GT(white, 1700);
}

TEST(EffectScatterTest, RunsRepeatOnEveryThread)
{
    auto diffuseAndNoise = [](DibStream* image) {
        return DiffuseFilter(nullptr, nullptr, image, 5, 3) && NoiseFilter(nullptr, nullptr, image, 30);
    };
    DibReference here = MakeNoiseImage(24, 33, 21);
    ASSERT_TRUE(diffuseAndNoise(here.get()));
    DibReference again = MakeNoiseImage(24, 33, 21);
    ASSERT_TRUE(diffuseAndNoise(again.get()));
    EXPECT_EQ(Pixels(*again), Pixels(*here));

    // After this thread has drawn numbers of its own, and on two new threads.
    std::srand(12345);
    DibReference first = MakeNoiseImage(24, 33, 21);
    DibReference second = MakeNoiseImage(24, 33, 21);
    bool firstDone = false, secondDone = false;
    std::thread a([&] { firstDone = diffuseAndNoise(first.get()); });
    std::thread b([&] { secondDone = diffuseAndNoise(second.get()); });
    a.join();
    b.join();
    ASSERT_TRUE(firstDone && secondDone);
    EXPECT_EQ(Pixels(*first), Pixels(*here));
    EXPECT_EQ(Pixels(*second), Pixels(*here));
}

} // namespace
