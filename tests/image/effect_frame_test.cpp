// What every effect filter shares: the depths it takes, the parameters it
// refuses or short-cuts, the rows it reports and stops after, the storage
// order it ignores and the memory it may run out of.
#include "image/effect_filters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "dib_test_image.h"
#include "effect_test_images.h"
#include "platform/memory.h"

namespace {

using Run = std::function<bool(EffectProgressFunc, void*, DibStream*)>;

// One effect with fixed parameters behind a common signature, so each test can loop over all
// effects. The defaults suit an effect that reports every row and needs extra memory; entries of
// the table that differ give band, reports and allocates in this order.
struct EffectCase {
    const char* name;
    std::vector<int> depths;
    Run run;
    // Mosaic reports bands of rows, compose nothing.
    int band = 1;
    bool reports = true;
    // Whether the run needs memory beyond the image.
    bool allocates = true;
};

// The sets of depths the effects accept. The second leaves out 1 and 4 bits, the third also 16
// bits, where the channels are not whole bytes.
const std::vector<int> kAll = {1, 4, 8, 16, 24, 32};
const std::vector<int> kChannels = {8, 16, 24, 32};
const std::vector<int> kBytes = {8, 24, 32};

DibReference& SecondPicture()
{
    // The picture is built on the first call and lives until the program ends, so the raw pointer
    // handed to compose stays valid. Its size, 5 x 4, differs from that of the test images, which
    // forces compose to make a stretched copy.
    static DibReference picture = MakeNoiseImage(24, 5, 4, 99);
    return picture;
}

const std::vector<EffectCase>& Cases()
{
    // The parameter structures are locals of each lambda, so the pointer passed to the effect is
    // valid for the length of the call only. All values are chosen to change the noise image, as
    // the depth test demands.
    static const std::vector<EffectCase> cases = {
        {"ripple", kAll, [](auto p, void* u, DibStream* d) {
             const RippleParams params{4.0f, 3.0f, 5.0f, 0.5f, 0.3f, 3};
             return EffectRipple(p, u, d, &params);
         }},
        {"rotate", kAll, [](auto p, void* u, DibStream* d) {
             const RotateParams params{0.7f, 3};
             return EffectRotate(p, u, d, &params);
         }},
        {"wave", kAll, [](auto p, void* u, DibStream* d) {
             const WaveParams params{6.0f, 2.0f, 0.2f, 0.4f, 3};
             return EffectWave(p, u, d, &params);
         }},
        {"whirl", kAll, [](auto p, void* u, DibStream* d) {
             const WhirlParams params{4.0f, 3.0f, 0.2f, 3};
             return EffectWhirl(p, u, d, &params);
         }},
        {"mosaic", kAll, [](auto p, void* u, DibStream* d) {
             // Cells of three pixels make the bands three rows high, hence the 3 behind the
             // lambda. Mosaic also needs no memory beyond the image, so the shortage test skips
             // it.
             const MozaicParams params{3};
             return EffectMozaic(p, u, d, &params);
         }, 3, true, false},
        {"diffuse", kAll, [](auto p, void* u, DibStream* d) {
             const EffectRadiusParams params{2, 3};
             return EffectDiffuse(p, u, d, &params);
         }},
        {"compose", kBytes, [](auto p, void* u, DibStream* d) {
             ComposeParams params;
             // Giving the picture directly keeps files out of these tests; the amount of one half
             // lets both pictures contribute.
             params.image = SecondPicture().get();
             params.amount = 0.5f;
             return EffectCompose(p, u, d, &params);
         }, 1, false},
        {"motion blur", kChannels, [](auto p, void* u, DibStream* d) {
             const MotionBlurParams params{4, 0.5f, 3};
             return EffectMotionBlur(p, u, d, &params);
         }},
        {"blur", kChannels, [](auto p, void* u, DibStream* d) {
             const EffectRadiusParams params{2, 3};
             return EffectBlur(p, u, d, &params);
         }},
        {"weak blur", kBytes, [](auto p, void* u, DibStream* d) {
             const EffectFlagsParams params{3};
             return EffectWeakBlur(p, u, d, &params);
         }},
        {"weak sharpen", kBytes, [](auto p, void* u, DibStream* d) {
             const EffectFlagsParams params{3};
             return EffectWeakSharpen(p, u, d, &params);
         }},
        {"brightness maximum", kAll, [](auto p, void* u, DibStream* d) {
             const EffectRadiusParams params{2, 3};
             return EffectBrightMax(p, u, d, &params);
         }},
        {"brightness minimum", kAll, [](auto p, void* u, DibStream* d) {
             const EffectRadiusParams params{2, 3};
             return EffectBrightMin(p, u, d, &params);
         }},
        {"emboss", kChannels, [](auto p, void* u, DibStream* d) {
             const EmbossParams params{1.5f, 2, 0.8f, 3};
             return EffectEmboss(p, u, d, &params);
         }},
        {"noise", kBytes, [](auto p, void* u, DibStream* d) {
             // Noise reports every row but allocates nothing, so the default band of 1 and true
             // have to be written out to reach the last field.
             const NoiseParams params{20};
             return EffectNoise(p, u, d, &params);
         }, 1, true, false},
        {"edge extraction", kBytes, [](auto p, void* u, DibStream* d) {
             const EffectFlagsParams params{3};
             return EffectEdge(p, u, d, &params);
         }},
    };
    return cases;
}

// Tells whether an effect should accept a depth; the depth test uses the answer as the expected
// return value.
bool Handles(const EffectCase& c, int depth)
{
    return std::find(c.depths.begin(), c.depths.end(), depth) != c.depths.end();
}

// Records the fractions reported and answers false from call number stopAt on.
struct Recorder {
    std::vector<float> fractions;
    // The default is a count that is not reached in practice, so a recorder left alone lets the
    // effect run to its end.
    size_t stopAt = SIZE_MAX;
    // Static, so that it can be passed as a plain callback; the recorder itself travels through
    // the user pointer.
    static bool Report(float fraction, void* user)
    {
        auto* self = static_cast<Recorder*>(user);
        self->fractions.push_back(fraction);
        // The call is stored before the check. With stopAt 1 the first call makes the size 1, and
        // 1 < 1 is false, so the effect is told to stop after its first report.
        return self->fractions.size() < self->stopAt;
    }
};

// Nine pixels leave padding in each row at every depth but 32 bits. Seven rows are no multiple of
// the mosaic's three, so its last band is a single row.
constexpr int kWidth = 9;
constexpr int kHeight = 7;

TEST(EffectFrameTest, EachEffectTakesItsDepthsAndLeavesOthersUnchanged)
{
    for (const EffectCase& c : Cases()) {
        for (int depth : kAll) {
            DibReference image = MakeNoiseImage(depth, kWidth, kHeight);
            const std::vector<uint8_t> before = Snapshot(*image);
            const bool handled = Handles(c, depth);
            EXPECT_EQ(c.run(nullptr, nullptr, image.get()), handled) << c.name << " at " << depth;
            // Without this check an effect that returned true and did nothing would pass, and the
            // later comparisons would mean little.
            if (handled)
                EXPECT_NE(Snapshot(*image), before) << c.name << " changed nothing at " << depth;
            else
                EXPECT_EQ(Snapshot(*image), before) << c.name << " at " << depth;
        }
    }
}

TEST(EffectFrameTest, ResultsDoNotDependOnTheStorageOrder)
{
    for (const EffectCase& c : Cases()) {
        for (int depth : c.depths) {
            // Both pictures have the same seed and thus the same pixels, stored in opposite row
            // order. Comparing by coordinates, not by bytes, shows whether a filter walks the rows
            // logically. Effects with a random part must also repeat themselves from run to run
            // for this to hold.
            DibReference bottomUp = MakeNoiseImage(depth, kWidth, kHeight, 5, false);
            DibReference topDown = MakeNoiseImage(depth, kWidth, kHeight, 5, true);
            ASSERT_TRUE(c.run(nullptr, nullptr, bottomUp.get())) << c.name;
            ASSERT_TRUE(c.run(nullptr, nullptr, topDown.get())) << c.name;
            EXPECT_EQ(Pixels(*bottomUp), Pixels(*topDown)) << c.name << " at " << depth;
        }
    }
}

TEST(EffectFrameTest, ProgressFollowsEveryRowAndAStopKeepsTheFinishedRowsOnly)
{
    for (const EffectCase& c : Cases()) {
        if (!c.reports)
            continue;
        // The first depth of each list and 24 bits: for most effects that means one indexed or
        // single-byte layout and one of separate colour bytes.
        for (int depth : {c.depths.front(), 24}) {
            if (!Handles(c, depth))
                continue;
            DibReference whole = MakeNoiseImage(depth, kWidth, kHeight);
            Recorder all;
            ASSERT_TRUE(c.run(&Recorder::Report, &all, whole.get())) << c.name;
            std::vector<float> expected;
            // The fraction is taken from the first row of a band: mosaic reports 1/7, 4/7 and 7/7,
            // the others 1/7 up to 7/7. The floats are compared exactly, so the expected ones are
            // formed by a single division of whole numbers.
            for (int y = 0; y < kHeight; y += c.band)
                expected.push_back(float(y + 1) / float(kHeight));
            EXPECT_EQ(all.fractions, expected) << c.name;

            DibReference stopped = MakeNoiseImage(depth, kWidth, kHeight);
            // The same size and default seed give the pixels the stopped image had before its run.
            DibReference original = MakeNoiseImage(depth, kWidth, kHeight);
            Recorder first;
            first.stopAt = 1;
            EXPECT_FALSE(c.run(&Recorder::Report, &first, stopped.get())) << c.name;
            EXPECT_EQ(first.fractions.size(), 1u) << c.name;
            for (int y = 0; y < kHeight; ++y) {
                // Rows of the first band must equal those of the full run, all rows below the
                // untouched picture. An effect that wrote ahead of its report, or read rows it had
                // already changed, would fail here.
                const DibStream& wanted = y < c.band ? *whole : *original;
                for (int x = 0; x < kWidth; ++x)
                    ASSERT_EQ(PixelOf(*stopped, x, y), PixelOf(wanted, x, y))
                        << c.name << " at " << depth << ", pixel " << x << "," << y;
            }
        }
    }
}

TEST(EffectFrameTest, AShortageOfMemoryLeavesTheImageUnchanged)
{
    // The second picture of compose exists before the shortage; its copy at
    // the image's size must be made during it.
    SecondPicture();
    for (const EffectCase& c : Cases()) {
        if (!c.allocates)
            continue;
        // Every effect takes 24 bits, so a false result here can only come from the missing memory
        // and not from the depth.
        DibReference image = MakeNoiseImage(24, kWidth, kHeight);
        const std::vector<uint8_t> before = Snapshot(*image);
        FailAllocationsAfter(0, 1000);
        const bool result = c.run(nullptr, nullptr, image.get());
        // The shortage ends right after the run, before the snapshot and the expectations, so it
        // covers the effect alone. The result is kept in a variable for that reason.
        StopFailingAllocations();
        EXPECT_FALSE(result) << c.name;
        EXPECT_EQ(Snapshot(*image), before) << c.name;
    }
}

// One call with a special parameter; result separates a refusal (false) from a short-cut that
// counts as success (true).
struct ParameterCase {
    const char* name;
    Run run;
    bool result;
};

// Refused parameters give false, short-cuts true; neither changes a pixel,
// reports progress or needs memory (rotate by 0 makes no work copy).
TEST(EffectFrameTest, RefusedAndTrivialParametersChangeNothing)
{
    // Every ordered comparison with this value is false, so a range check that only looks for
    // amounts below 0 or above 1 would let it through.
    const float nan = std::nanf("");
    // One more than the largest extent accepted, so the cases built on it test the limit itself.
    const int big = kMaxEffectExtent + 1;
    // A valid second picture, so that in the compose cases the amount or the mode alone decides
    // the outcome. The lambdas hold it by reference, and it outlives the loop that runs them.
    DibReference white = MakeImage(24, 3, 3, [](int, int) { return 0xFFFFFFu; });
    const std::vector<ParameterCase> cases = {
        {"ripple wave length 0", [](auto p, void* u, DibStream* d) { return RippleFilter(p, u, d, 1, 1, 0, 1, 0, 3); }, false},
        {"ripple amplitude 0", [](auto p, void* u, DibStream* d) { return RippleFilter(p, u, d, 1, 1, 5, 0, 1, 3); }, true},
        {"rotate by 0", [](auto p, void* u, DibStream* d) { return RotateFilter(p, u, d, 0.0f, 3); }, true},
        {"wave length 0", [](auto p, void* u, DibStream* d) { return WaveFilter(p, u, d, 0, 1, 0, 0, 3); }, false},
        {"wave amplitude 0", [](auto p, void* u, DibStream* d) { return WaveFilter(p, u, d, 4, 0, 0, 0, 3); }, true},
        {"whirl turn 0", [](auto p, void* u, DibStream* d) { return WhirlFilter(p, u, d, 1, 1, 0, 3); }, true},
        {"mosaic cell 0", [](auto p, void* u, DibStream* d) { return MozaicFilter(p, u, d, 0); }, false},
        {"mosaic cell -3", [](auto p, void* u, DibStream* d) { return MozaicFilter(p, u, d, -3); }, false},
        {"mosaic cell 1", [](auto p, void* u, DibStream* d) { return MozaicFilter(p, u, d, 1); }, true},
        {"diffuse radius -1", [](auto p, void* u, DibStream* d) { return DiffuseFilter(p, u, d, -1, 3); }, false},
        {"diffuse radius 0", [](auto p, void* u, DibStream* d) { return DiffuseFilter(p, u, d, 0, 3); }, true},
        {"diffuse radius too large", [=](auto p, void* u, DibStream* d) { return DiffuseFilter(p, u, d, big, 3); }, false},
        {"compose amount above 1", [&](auto p, void* u, DibStream* d) { return ComposeImage(p, u, d, white.get(), 1.5f, 0); }, false},
        {"compose amount below 0", [&](auto p, void* u, DibStream* d) { return ComposeImage(p, u, d, white.get(), -0.1f, 0); }, false},
        {"compose amount not a number", [&](auto p, void* u, DibStream* d) { return ComposeImage(p, u, d, white.get(), nan, 0); }, false},
        {"compose without a picture", [](auto p, void* u, DibStream* d) { return ComposeImage(p, u, d, nullptr, 0.5f, 0); }, false},
        {"compose mode 2", [&](auto p, void* u, DibStream* d) { return ComposeImage(p, u, d, white.get(), 0.5f, 2); }, true},
        {"motion blur length 0", [](auto p, void* u, DibStream* d) { return MotionBlurFilter(p, u, d, 0, 0, 3); }, false},
        {"motion blur length 1", [](auto p, void* u, DibStream* d) { return MotionBlurFilter(p, u, d, 1, 0.3f, 3); }, true},
        {"motion blur too long", [=](auto p, void* u, DibStream* d) { return MotionBlurFilter(p, u, d, big, 0, 3); }, false},
        {"blur radius -1", [](auto p, void* u, DibStream* d) { return BlurFilter(p, u, d, -1, 3); }, false},
        {"blur radius 0", [](auto p, void* u, DibStream* d) { return BlurFilter(p, u, d, 0, 3); }, true},
        {"blur radius too large", [=](auto p, void* u, DibStream* d) { return BlurFilter(p, u, d, big, 3); }, false},
        {"maximum radius -1", [](auto p, void* u, DibStream* d) { return BrightMaxFilter(p, u, d, -1, 3); }, false},
        {"maximum radius 0", [](auto p, void* u, DibStream* d) { return BrightMaxFilter(p, u, d, 0, 3); }, true},
        {"minimum radius -1", [](auto p, void* u, DibStream* d) { return BrightMinFilter(p, u, d, -1, 3); }, false},
        {"minimum radius 0", [](auto p, void* u, DibStream* d) { return BrightMinFilter(p, u, d, 0, 3); }, true},
        {"emboss height 0", [](auto p, void* u, DibStream* d) { return EmbossFilter(p, u, d, 1, 0, 0, 3); }, false},
        {"emboss too high", [=](auto p, void* u, DibStream* d) { return EmbossFilter(p, u, d, 1, big, 0, 3); }, false},
        {"noise power -1", [](auto p, void* u, DibStream* d) { return NoiseFilter(p, u, d, -1); }, false},
        {"noise power too large", [=](auto p, void* u, DibStream* d) { return NoiseFilter(p, u, d, big); }, false},
    };
    for (const ParameterCase& c : cases) {
        // All the filters take 24 bits, so a false result is owed to the parameter and not to the
        // depth.
        DibReference image = MakeNoiseImage(24, 6, 5);
        const std::vector<uint8_t> before = Snapshot(*image);
        Recorder recorder;
        // With allocations failing, a short-cut can return true only if it is taken before any
        // work copy is made.
        FailAllocationsAfter(0, 1000);
        const bool result = c.run(&Recorder::Report, &recorder, image.get());
        StopFailingAllocations();
        EXPECT_EQ(result, c.result) << c.name;
        EXPECT_EQ(Snapshot(*image), before) << c.name;
        // No report at all means that the filter returned before it finished a first row.
        EXPECT_TRUE(recorder.fractions.empty()) << c.name;
    }
}

TEST(EffectFrameTest, ImagesWithoutBitsAreRefused)
{
    // A default-made picture has no pixels. The parameters in the table are valid, so each effect
    // has to notice the lack of bits itself before it touches a row.
    DibStream empty;
    for (const EffectCase& c : Cases())
        EXPECT_FALSE(c.run(nullptr, nullptr, &empty)) << c.name;
}

} // namespace
