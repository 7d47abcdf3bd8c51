// One effect run on the worker thread: the owner takes the copy it changed,
// a stop leaves the image as it was.
#include "paint/effect_worker.h"

#include <gtest/gtest.h>

#include <atomic>

#include "tests/image/effect_test_images.h"

namespace {

TEST(EffectWorkerTest, ARunTellsItsEndAndHandsOverItsCopy)
{
    DibReference image = MakeImage(8, 8, 8, [](int, int) { return 100u; });
    EffectSettings settings;
    settings.brighten = 1;
    EffectParams params;
    ASSERT_TRUE(MakeEffectParams(kEffectBrighten, settings, 8, 8, params));
    std::atomic<int> ends{0};
    std::atomic<bool> success{false};
    TEffectThread thread(*image, params, [&](bool ok) {
        success = ok;
        ++ends;
    });
    EXPECT_EQ(thread.GetEffectIndex(), kEffectBrighten);
    ASSERT_TRUE(thread.Execute());
    thread.WaitFor();
    EXPECT_EQ(ends, 1);
    EXPECT_TRUE(success);
    EXPECT_EQ(Pixels(*image), std::vector<uint32_t>(64, 100));
    ASSERT_TRUE(thread.TakeResult(*image));
    EXPECT_EQ(Pixels(*image), std::vector<uint32_t>(64, 177));
}

TEST(EffectWorkerTest, AStoppedRunFailsAndLeavesTheImage)
{
    // Large enough that the stop, asked right after the start, meets the
    // filter within its first rows.
    DibReference image = MakeNoiseImage(24, 2048, 2048);
    const std::vector<uint32_t> before = Pixels(*image);
    EffectSettings settings;
    EffectParams params;
    ASSERT_TRUE(MakeEffectParams(kEffectRipple, settings, 2048, 2048, params));
    std::atomic<bool> success{true};
    TEffectThread thread(*image, params, [&](bool ok) { success = ok; });
    ASSERT_TRUE(thread.Execute());
    thread.SetFinished();
    thread.WaitFor();
    EXPECT_FALSE(success);
    EXPECT_FALSE(thread.TakeResult(*image));
    EXPECT_EQ(Pixels(*image), before);
}

}  // namespace
