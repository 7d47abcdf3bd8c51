// The effects computed by the paint code: brightness, negative, mirrors and
// the fractal cloud, through the records the dialog's values make.
#include "paint/effect_basic.h"

#include <gtest/gtest.h>

#include <vector>

#include "paint/effect_params.h"
#include "tests/image/effect_test_images.h"

namespace {

// Takes the same two steps as the dialog: a record is made from the settings and the image's own
// size, then applied to the image in place. The && stops at a refused record, so a false result
// can come from either step, and after a failure in the first one the pixels have not been
// touched.
bool RunBasicEffect(int index, const EffectSettings& settings, DibStream* image)
{
    EffectParams params;
    return MakeEffectParams(index, settings, image->GetWidth(), image->GetHeight(), params) &&
           ApplyEffect(params, nullptr, nullptr, image);
}

TEST(EffectBasicTest, BrightenByPowersOfTwo)
{
    struct Case {
        double exponent;
        int depth;
        uint32_t before, after;
    };
    // The 24-bit rows apply the 8-bit sums to each channel. Going up, 0x64 (100) becomes 0xB1
    // (177), while 0xFF has no room left and stays. Going down, 0x64 becomes 0x32 (50), and 0x01
    // gives trunc(0.5 x 1 + 0.5) = 1, so the darkest non-zero value does not fall to black.
    const Case cases[] = {
        {0.0, 8, 100, 100},
        {1.0, 8, 100, 177},  // 100 + trunc(0.5 x 155)
        {-1.0, 8, 100, 50},  // trunc(0.5 x 100 + 0.5)
        {1.0, 24, 0x006464FF, 0x00B1B1FF},
        {-1.0, 24, 0x00646401, 0x00323201},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.exponent << " at " << c.depth);
        DibReference image = MakeImage(c.depth, 3, 2, [&](int, int) { return c.before; });
        EffectSettings settings;
        settings.brighten = c.exponent;
        ASSERT_TRUE(RunBasicEffect(kEffectBrighten, settings, image.get()));
        EXPECT_EQ(Pixels(*image), std::vector<uint32_t>(6, c.after));
    }
}

TEST(EffectBasicTest, InvertTurnsEveryByteIncludingAlpha)
{
    DibReference image = MakeImage(32, 2, 1, [](int x, int) { return x ? 0x01020304u : 0xFF00FF00u; });
    ASSERT_TRUE(RunBasicEffect(kEffectInvert, EffectSettings{}, image.get()));
    // The top byte is turned like the colours: an alpha of 0xFF becomes 0x00, and 0x01 becomes
    // 0xFE.
    EXPECT_EQ(Pixels(*image), (std::vector<uint32_t>{0x00FF00FFu, 0xFEFDFCFBu}));
}

TEST(EffectBasicTest, BothMirrorsMakeAHalfTurn)
{
    for (const int depth : {8, 16, 24, 32})
        for (const bool topDown : {false, true}) {
            SCOPED_TRACE(testing::Message() << depth << " bits, top-down " << topDown);
            // Odd sides have a middle column and row that must map to themselves: with w = 7, x =
            // 3 comes from 7 - 1 - 3 = 3. At 8 and 24 bits such rows also need padding, which must
            // not be mirrored into the pixels.
            const int w = 7, h = 5;
            DibReference image = MakeNoiseImage(depth, w, h, 4, topDown);
            // The effect works in place, so the reference copy has to be taken before it runs.
            DibReference original(image->Clone());
            EffectSettings settings;
            settings.mirrorX = settings.mirrorY = true;
            ASSERT_TRUE(RunBasicEffect(kEffectMirror, settings, image.get()));
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    ASSERT_EQ(PixelOf(*image, x, y), PixelOf(*original, w - 1 - x, h - 1 - y));

            // Starts again from the untouched copy with mirrorY still set, so only the order of
            // the rows may change here.
            DibReference flipped(original->Clone());
            settings.mirrorX = false;
            ASSERT_TRUE(RunBasicEffect(kEffectMirror, settings, flipped.get()));
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    ASSERT_EQ(PixelOf(*flipped, x, y), PixelOf(*original, x, h - 1 - y));
        }
    // A depth of 1 bit is refused, and the refusal must come before any pixel is moved.
    DibReference bits = MakeNoiseImage(1, 16, 2);
    const std::vector<uint32_t> before = Pixels(*bits);
    EXPECT_FALSE(MirrorImage(bits.get(), true, false));
    EXPECT_EQ(Pixels(*bits), before);
}

std::vector<uint8_t> CloudOf(int n, float strength, uint32_t seed)
{
    // The generator writes into the caller's buffer, which must hold n x n bytes; row y starts at
    // y * n.
    std::vector<uint8_t> cloud(size_t(n) * size_t(n), 0xEE);
    MakeFractalCloud(n, strength, seed, cloud.data());
    return cloud;
}

TEST(EffectBasicTest, OneSeedOneCloud)
{
    const std::vector<uint8_t> cloud = CloudOf(64, 0.5f, 1234);
    EXPECT_EQ(cloud, CloudOf(64, 0.5f, 1234));
    EXPECT_NE(cloud, CloudOf(64, 0.5f, 1235));
    EXPECT_EQ(cloud[0], 128);  // trunc(0.5 x 255 + 0.5)
    // A cloud, not a flat field.
    const auto [low, high] = std::minmax_element(cloud.begin(), cloud.end());
    EXPECT_GT(*high - *low, 32);

    // Through the dialog's record, onto an image in the panel's colour.
    DibReference image = MakeImage(24, 64, 64, [](int, int) { return 0u; });
    EffectSettings settings;
    // The strength keeps its default here, so the comparison with the cloud above holds only while
    // that default gives the same cloud as 0.5.
    settings.cloudSeed = 1234;
    settings.cloudColor = 0x000000FF;  // red in window-system order
    ASSERT_TRUE(RunBasicEffect(kEffectCloud, settings, image.get()));
    for (int i : {0, 100, 4095}) {
        const int x = i % 64, y = i / 64;
        // Red sits in the low byte of the setting but in bits 16 to 23 of a pixel, hence the shift
        // by 16. For i = 0 the cloud value 128 gives (128 x 255) >> 8 = 127, that is 0x7F0000;
        // green and blue stay 0.
        EXPECT_EQ(PixelOf(*image, x, y), uint32_t((cloud[size_t(i)] * 255) >> 8) << 16);
    }
}

TEST(EffectBasicTest, ACloudOfAnotherSideIsTheTopLeftOfThePowerOfTwoCloud)
{
    // 300 lies between 256 and 512, so the next power of two is 512. The two buffers have
    // different row lengths, which is why the same x and y are looked up with 300 in one and 512
    // in the other.
    const std::vector<uint8_t> full = CloudOf(512, 0.3f, 99);
    const std::vector<uint8_t> cut = CloudOf(300, 0.3f, 99);
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 300; ++x)
            ASSERT_EQ(cut[size_t(y * 300 + x)], full[size_t(y * 512 + x)]) << x << "," << y;
}

TEST(EffectBasicTest, ACloudNeedsASquareImageOfAByteDepth)
{
    // Each case breaks one condition only: the first has a usable depth but unequal sides, the
    // second is square but has 16 bits.
    for (const auto& [depth, w, h] : std::vector<std::tuple<int, int, int>>{{24, 256, 128}, {16, 32, 32}}) {
        DibReference image = MakeNoiseImage(depth, w, h);
        const std::vector<uint32_t> before = Pixels(*image);
        EXPECT_FALSE(RunBasicEffect(kEffectCloud, EffectSettings{}, image.get()));
        EXPECT_EQ(Pixels(*image), before);
    }
}

}  // namespace
