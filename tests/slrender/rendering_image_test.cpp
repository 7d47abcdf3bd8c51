/*
 * Checks that an MSLRenderingImage holds either zeroed buffers of the requested size or nothing at
 * all. ExpectEmpty defines that second state and is applied after Free, a failed allocation and a
 * refused size.
 */
#include "slrender/rendering_image.h"

#include <gtest/gtest.h>

#include "platform/memory.h"

namespace {

void ExpectEmpty(const MSLRenderingImage& image)
{
    EXPECT_EQ(image.width, 0);
    EXPECT_EQ(image.height, 0);
    EXPECT_EQ(image.rgbaStride, 0);
    EXPECT_EQ(image.normalStride, 0);
    EXPECT_EQ(image.rgba, nullptr);
    EXPECT_EQ(image.normal, nullptr);
    EXPECT_EQ(image.depth, nullptr);
    EXPECT_EQ(image.mask, nullptr);
}

TEST(MSLRenderingImage, AllocateGivesZeroBuffersOfTheNewSize)
{
    MSLRenderingImage image;
    ASSERT_TRUE(image.Allocate(8, 4));
    image.rgba[5] = 1.0f;
    image.mask[31] = 9;
    ASSERT_TRUE(image.Allocate(3, 5));
    // Strides count floats, not bytes: 3 pixels of 4 colour floats and 3 pixels of 3 normal
    // floats.
    EXPECT_EQ(image.rgbaStride, 12);
    EXPECT_EQ(image.normalStride, 9);
    for (int i = 0; i < 15; ++i) {
        EXPECT_EQ(image.rgba[4 * i], 0.0f);
        EXPECT_EQ(image.depth[i], 0.0f);
        EXPECT_EQ(image.mask[i], 0);
    }
    image.Free();
    ExpectEmpty(image);
    // Freeing an image that is already empty must be harmless.
    image.Free();
    ExpectEmpty(image);
}

TEST(MSLRenderingImage, AFailedAllocationLeavesTheImageEmpty)
{
    // Each of the four buffers in turn.
    for (long successes = 0; successes < 4; ++successes) {
        MSLRenderingImage image;
        // Starting from a filled image shows that a failure also drops the old buffers.
        ASSERT_TRUE(image.Allocate(4, 4));
        FailAllocationsAfter(successes, 1);
        EXPECT_FALSE(image.Allocate(16, 16)) << successes;
        StopFailingAllocations();
        ExpectEmpty(image);
    }
}

TEST(MSLRenderingImage, MoreThanTheSystemCanGiveIsRefusedBeforeAllocating)
{
    // A pixel takes 16 bytes of colour, 12 of normal, 4 of depth and 1 of mask.
    MSLRenderingImage image;
    // 33 bytes a pixel: about 36 TB.
    EXPECT_FALSE(image.Allocate(1 << 20, 1 << 20));
    ExpectEmpty(image);
    EXPECT_FALSE(image.Allocate(0, 10));
    ExpectEmpty(image);
}

} // namespace
