// Effect filters on a worker thread: the result is handed over only after a
// whole run, a stop leaves the image as it was. Built into the
// ThreadSanitizer binary as well.
#include "image/effect_thread.h"

#include <gtest/gtest.h>

#include <future>
#include <vector>

#include "dib_test_image.h"
#include "effect_test_images.h"

namespace {

// Fixes the last two filter arguments at 3, so that the same function fits the thread's callable
// and can also be called directly, without a progress function, to make the expected picture.
bool Blur(EffectProgressFunc progress, void* user, DibStream* image)
{
    return BlurFilter(progress, user, image, 3, 3);
}

TEST(EffectThreadTest, AFinishedRunHandsItsResultToTheImage)
{
    DibReference image = MakeNoiseImage(24, 64, 48);
    DibReference expected(image->Clone());
    ASSERT_TRUE(Blur(nullptr, nullptr, expected.get()));
    // The snapshot is compared again after WaitFor: the run has ended by then, yet the image may
    // change only in TakeResult.
    const std::vector<uint8_t> before = Snapshot(*image);

    MEffectThread thread(*image, Blur);
    ASSERT_TRUE(thread.IsReady());
    ASSERT_TRUE(thread.Execute());
    thread.WaitFor();
    EXPECT_EQ(Snapshot(*image), before);
    ASSERT_TRUE(thread.TakeResult(*image));
    EXPECT_EQ(Pixels(*image), Pixels(*expected));
    // The result is handed over once, so a second call has nothing left to give and answers false.
    EXPECT_FALSE(thread.TakeResult(*image));
}

// Holds the filter at its first row until the owner has asked the thread
// to finish, then answers as the thread's own progress function does.
struct Gate {
    // Both are set on the worker by the filter callable before it starts the filter, because the
    // thread's own progress function is known only there.
    EffectProgressFunc progress;
    void* user;
    std::promise<void> reached;
    std::shared_future<void> resume;
    int calls = 0;

    static bool Report(float fraction, void* self)
    {
        auto* gate = static_cast<Gate*>(self);
        // Only the first call signals and waits; a second set_value on the same promise would
        // throw std::future_error.
        if (gate->calls++ == 0) {
            gate->reached.set_value();
            gate->resume.wait();
        }
        return gate->progress(fraction, gate->user);
    }
};

TEST(EffectThreadTest, AStopLeavesTheImageAsItWas)
{
    DibReference image = MakeNoiseImage(32, 80, 60);
    const std::vector<uint8_t> before = Snapshot(*image);
    std::promise<void> stopAsked;
    std::future<void> firstRow;
    Gate gate;
    // Both futures are taken before the thread starts, and a promise gives out its future only
    // once. The gate is captured by reference and declared before the thread, so it is destroyed
    // after it.
    gate.resume = stopAsked.get_future().share();
    firstRow = gate.reached.get_future();
    MEffectThread thread(*image, [&gate](EffectProgressFunc progress, void* user, DibStream* work) {
        gate.progress = progress;
        gate.user = user;
        return DiffuseFilter(&Gate::Report, &gate, work, 4, 3);
    });
    ASSERT_TRUE(thread.Execute());
    firstRow.wait();
    // The order matters: the worker is still held in its first report here. Were it released
    // before SetFinished, that report could still answer "go on" and calls could pass 1.
    thread.SetFinished();
    stopAsked.set_value();
    thread.WaitFor();

    EXPECT_EQ(gate.calls, 1);
    EXPECT_FALSE(thread.TakeResult(*image));
    EXPECT_EQ(Snapshot(*image), before);
}

TEST(EffectThreadTest, AnImageWithoutBitsGivesNoRun)
{
    DibStream empty;
    // Without bits the thread is not ready, but Execute still succeeds and WaitFor returns; the
    // missing result shows only in TakeResult.
    MEffectThread thread(empty, Blur);
    EXPECT_FALSE(thread.IsReady());
    ASSERT_TRUE(thread.Execute());
    thread.WaitFor();
    EXPECT_FALSE(thread.TakeResult(empty));
    EXPECT_FALSE(empty.HasBits());
}

TEST(EffectThreadTest, RandomEffectsGiveTheSameResultOnEveryThread)
{
    // Two effects run one after the other on the same image, and && leaves out the noise when the
    // first filter is stopped.
    auto scatter = [](EffectProgressFunc progress, void* user, DibStream* image) {
        return DiffuseFilter(progress, user, image, 6, 3) && NoiseFilter(progress, user, image, 40);
    };
    DibReference here = MakeNoiseImage(24, 40, 30);
    ASSERT_TRUE(scatter(nullptr, nullptr, here.get()));
    DibReference first = MakeNoiseImage(24, 40, 30);
    DibReference second = MakeNoiseImage(24, 40, 30);
    MEffectThread a(*first, scatter);
    MEffectThread b(*second, scatter);
    // Both threads start before either is waited for, so that the runs can overlap. Random numbers
    // drawn from one sequence shared between threads would then make the pictures differ from the
    // one computed on the test's own thread.
    ASSERT_TRUE(a.Execute());
    ASSERT_TRUE(b.Execute());
    a.WaitFor();
    b.WaitFor();
    ASSERT_TRUE(a.TakeResult(*first));
    ASSERT_TRUE(b.TakeResult(*second));
    EXPECT_EQ(Pixels(*first), Pixels(*here));
    EXPECT_EQ(Pixels(*second), Pixels(*here));
}

} // namespace
