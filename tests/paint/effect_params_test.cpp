// The records the effects dialog's values make, and the library filters
// run through them.
#include "paint/effect_params.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "platform/codepage.h"
#include "tests/image/effect_test_images.h"

namespace {

// Settings hold degrees and records hold radians, so the expected angles are multiplied by this.
constexpr float kDegree = float(std::numbers::pi / 180.0);

// Makes the record and takes out the block of the expected type. The checks are EXPECT because
// ASSERT cannot return from a function with a value; when the block is of another type, get_if
// gives null and a default Block is returned, so the test fails without reading through a null
// pointer.
template <typename Block>
Block RecordOf(int index, const EffectSettings& settings, int width = 101, int height = 51)
{
    EffectParams params;
    EXPECT_TRUE(MakeEffectParams(index, settings, width, height, params));
    EXPECT_EQ(params.index, index);
    const Block* block = std::get_if<Block>(&params.block);
    EXPECT_NE(block, nullptr);
    return block ? *block : Block{};
}

TEST(EffectParamsTest, RecordsTakeRadiansCentresAndWholeNumbers)
{
    EffectSettings s;
    s.rippleLength = 12.5;
    s.rippleAmplitude = 90;
    s.ripplePhase = -180;
    // The default size of 101 x 51 has a true middle pixel: columns 0 to 100 centre on 50 and rows
    // 0 to 50 on 25.
    const RippleParams ripple = RecordOf<RippleParams>(kEffectRipple, s);
    EXPECT_FLOAT_EQ(ripple.centerX, 50.0f);
    EXPECT_FLOAT_EQ(ripple.centerY, 25.0f);
    EXPECT_FLOAT_EQ(ripple.waveLength, 12.5f);
    EXPECT_FLOAT_EQ(ripple.amplitude, 90 * kDegree);
    EXPECT_FLOAT_EQ(ripple.phase, -180 * kDegree);
    EXPECT_EQ(ripple.edgeFlags, 3);

    s.whirlAngle = 2;
    s.whirlClockwise = true;
    // Clockwise is carried by the sign alone: 2 degrees become about -0.0349 radians.
    EXPECT_FLOAT_EQ(RecordOf<WhirlParams>(kEffectWhirl, s).turn, -2 * kDegree);
    s.waveAmplitude = 7;  // pixels, not an angle
    EXPECT_FLOAT_EQ(RecordOf<WaveParams>(kEffectWave, s).amplitude, 7.0f);
    // Whole-number fields drop the fraction and do not round: 5.9 gives 5 here, and below 3.7
    // gives 3 and 2.5 gives 2.
    s.mozaicPixel = 5.9;
    EXPECT_EQ(RecordOf<MozaicParams>(kEffectMozaic, s).cellSize, 5);
    s.brightRangePixel = 3.7;
    EXPECT_EQ(RecordOf<EffectRadiusParams>(kEffectBrightMin, s).radius, 3);
    s.embossPixel = 2.5;
    s.embossAngle = 45;
    const EmbossParams emboss = RecordOf<EmbossParams>(kEffectEmboss, s);
    EXPECT_EQ(emboss.height, 2);
    EXPECT_FLOAT_EQ(emboss.lightAngle, 45 * kDegree);
    s.brighten = -2;
    // The setting is an exponent of two and the record holds the factor: 2 to the power -2 is
    // 0.25.
    EXPECT_FLOAT_EQ(RecordOf<BrightenParams>(kEffectBrighten, s).factor, 0.25f);
    s.composeTile = false;
    EXPECT_EQ(RecordOf<ComposeParams>(kEffectCompose, s).mode, 0);
    EffectParams params;
    // Indices just past both ends of the effect list are refused.
    EXPECT_FALSE(MakeEffectParams(kEffectCount, s, 8, 8, params));
    EXPECT_FALSE(MakeEffectParams(-1, s, 8, 8, params));
}

TEST(EffectParamsTest, TheComposeNameIsKeptWholeOrRefused)
{
    EffectSettings s;
    s.composeFile = L"/tmp/" + std::wstring(300, L'a') + L".bmp";
    EXPECT_EQ(RecordOf<ComposeParams>(kEffectCompose, s).path, WideToMultiByte(CodePage::Ansi, s.composeFile));
    // 5 characters of folder, 300 of name and 4 of extension make 309; all are ASCII, so each
    // takes one byte and nothing may be cut off.
    EXPECT_EQ(RecordOf<ComposeParams>(kEffectCompose, s).path.size(), 309u);
    s.composeFile = L"/tmp/\U0001F600.bmp";  // no code page of the program holds it
    EffectParams params;
    EXPECT_FALSE(MakeEffectParams(kEffectCompose, s, 8, 8, params));
}

TEST(EffectParamsTest, LibraryEffectsRunThroughTheirRecords)
{
    DibReference image = MakeNoiseImage(24, 16, 16);
    DibReference expected(image->Clone());
    // The expected picture comes from calling the filter directly with 2, the whole part of the
    // 2.9 set below.
    ASSERT_TRUE(BlurFilter(nullptr, nullptr, expected.get(), 2, 3));
    EffectSettings s;
    s.blurPixel = 2.9;
    EffectParams params;
    ASSERT_TRUE(MakeEffectParams(kEffectBlur, s, 16, 16, params));
    ASSERT_TRUE(ApplyEffect(params, nullptr, nullptr, image.get()));
    EXPECT_EQ(Pixels(*image), Pixels(*expected));
    // A record of the wrong kind runs nothing.
    params.index = kEffectEmboss;
    // The block is still the blur's while the index names another effect. The mismatch must be
    // noticed before any filter runs, so the image stays blurred exactly once.
    EXPECT_FALSE(ApplyEffect(params, nullptr, nullptr, image.get()));
    EXPECT_EQ(Pixels(*image), Pixels(*expected));
}

}  // namespace
