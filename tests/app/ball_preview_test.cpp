// The material preview's thread and its hand-over, driven as the material
// dialog drives them: the images reach a queue that the test's own thread
// drains, as the dialog's queued calls do. Also built for ThreadSanitizer.
#include "app/ball_preview.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "image/dib_stream.h"
#include "image/material_ball.h"
#include "model/material.h"

namespace {

const float kDirection[3] = {1.0f, 1.0f, 1.0f};
const float kWhite[3] = {1.0f, 1.0f, 1.0f};
const float kAmbient[3] = {0.25f, 0.25f, 0.25f};

struct Delivered {
    std::unique_ptr<DibStream> image;
    bool finished;
};

// Hands each image over to the test's thread.
class QueueSink : public MBallImageSink {
public:
    void BallImageReady(std::unique_ptr<DibStream> image, bool finished) override
    {
        std::lock_guard lock(mutex);
        queue.push_back({std::move(image), finished});
        arrived.notify_all();
    }
    // Waits until count images have arrived in all; then takes them.
    std::vector<Delivered> Take(size_t count)
    {
        std::unique_lock lock(mutex);
        arrived.wait_for(lock, std::chrono::seconds(60), [&] { return queue.size() >= count; });
        return std::move(queue);
    }
    size_t Count()
    {
        std::lock_guard lock(mutex);
        return queue.size();
    }

private:
    std::mutex mutex;
    std::condition_variable arrived;
    std::vector<Delivered> queue;
};

std::unique_ptr<MMaterial> WithAlpha(float alpha)
{
    auto m = std::make_unique<MMaterial>();
    m->shader = MMaterial::kPhong;
    m->color[0] = 0.9f;
    m->color[1] = 0.3f;
    m->color[2] = 0.1f;
    m->alpha = alpha;
    return m;
}

std::unique_ptr<DibStream> DrawnHere(const std::unique_ptr<MMaterial>& m, int size)
{
    auto dib = std::make_unique<DibStream>();
    dib->Create(size, size, 24);
    DrawMaterialBall(dib.get(), m.get(), kDirection, kWhite, kAmbient, nullptr, nullptr, nullptr);
    return dib;
}

bool SamePixels(const DibStream& a, const DibStream& b)
{
    return a.GetImageSize() == b.GetImageSize() && std::memcmp(a.GetBits(), b.GetBits(), a.GetImageSize()) == 0;
}

} // namespace

TEST(BallPreviewTest, QuickChangesEndEachThreadFirstAndTheLastImageShowsTheLastValue)
{
    QueueSink sink;
    MBallPreview preview(&sink);
    const auto material = WithAlpha(0.0f);
    for (int i = 1; i <= 10; ++i) {
        material->alpha = 0.1f * float(i);
        ASSERT_TRUE(preview.Start(80, *material, kDirection, kWhite, kAmbient, {}));
        // Every earlier thread ended, and handed its image over, before
        // this one started.
        EXPECT_GE(sink.Count(), size_t(i - 1));
        // The dialog changes its copy while the thread draws its own.
        material->alpha = -1.0f;
    }
    std::vector<Delivered> images = sink.Take(10);
    preview.Stop();
    ASSERT_EQ(images.size(), 10u);
    ASSERT_TRUE(images.back().finished);
    EXPECT_TRUE(SamePixels(*images.back().image, *DrawnHere(WithAlpha(1.0f), 80)));
    EXPECT_FALSE(SamePixels(*images.back().image, *DrawnHere(WithAlpha(0.5f), 80)));
}

TEST(BallPreviewTest, AStopMidBallHandsOverThePartImage)
{
    QueueSink sink;
    MBallPreview preview(&sink);
    const int size = 1200;
    ASSERT_TRUE(preview.Start(size, *WithAlpha(1.0f), kDirection, kWhite, kAmbient, {}));
    preview.Stop();
    EXPECT_FALSE(preview.IsRunning());
    std::vector<Delivered> images = sink.Take(1);
    ASSERT_EQ(images.size(), 1u);
    EXPECT_FALSE(images[0].finished);
    const DibStream& part = *images[0].image;
    ASSERT_EQ(part.GetWidth(), size);
    // The top row is drawn as a whole ball draws it; the bottom row keeps
    // the face colour.
    const auto whole = DrawnHere(WithAlpha(1.0f), size);
    EXPECT_EQ(std::memcmp(part.GetRowPtr(0), whole->GetRowPtr(0), size_t(size) * 3), 0);
    const uint8_t* bottom = part.GetRowPtr(size - 1);
    EXPECT_EQ(bottom[0], 0xF0);
    EXPECT_EQ(bottom[size * 3 / 2], 0xF0);
}

TEST(BallPreviewTest, ClosingStopsAndWaitsWithMapsSharedBetweenThreads)
{
    QueueSink sink;
    auto texture = std::make_shared<DibStream>();
    ASSERT_TRUE(texture->Create(16, 16, 32));
    std::memset(texture->GetBits(), 0x80, texture->GetImageSize());
    MBallMapSet maps;
    maps.texture = texture;
    {
        MBallPreview first(&sink);
        MBallPreview second(&sink);
        ASSERT_TRUE(first.Start(400, *WithAlpha(1.0f), kDirection, kWhite, kAmbient, maps));
        ASSERT_TRUE(second.Start(400, *WithAlpha(0.5f), kDirection, kWhite, kAmbient, maps));
        // The owner lets go of its map while the threads read theirs.
        maps = {};
        texture.reset();
    }
    EXPECT_EQ(sink.Count(), 2u);
}
