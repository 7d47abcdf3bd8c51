#include "app/light_editing.h"

#include <gtest/gtest.h>

#include "foundation/point.h"
#include "model/document.h"

namespace {

TEST(LightEditing, DirectionFromTheBall)
{
    MPoint dir{7, 7, 7};
    // A corner lies outside the disc of the 96-pixel ball.
    EXPECT_FALSE(LightDirectionAt(96, 0, 0, false, &dir));
    EXPECT_EQ(dir.x, 7.0f);
    // 47.5 is both radius and centre; the rim (95, 47.5) cannot be hit on a
    // whole pixel, so aim a ball of odd width instead.
    ASSERT_TRUE(LightDirectionAt(97, 96, 48, false, &dir));
    EXPECT_FLOAT_EQ(dir.x, 1.0f);
    EXPECT_EQ(dir.y, 0.0f);
    EXPECT_EQ(dir.z, 0.0f);
    ASSERT_TRUE(LightDirectionAt(97, 48, 48, true, &dir));
    EXPECT_FLOAT_EQ(dir.z, -1.0f);
    ASSERT_TRUE(LightDirectionAt(96, 60, 30, false, &dir));
    EXPECT_NEAR(dir.x * dir.x + dir.y * dir.y + dir.z * dir.z, 1.0f, 1e-5f);
    EXPECT_GT(dir.y, 0.0f) << "y grows upwards";
}

void SetLight(MDocument& doc, int slot, float x)
{
    doc.lightDirections[slot] = {x, 0, 0};
    doc.lightColors[slot][0] = x;
}

TEST(LightEditing, DeletedLightComesBackWhenOneIsAdded)
{
    MDocument doc;
    doc.lightCount = 3;
    SetLight(doc, 0, 0.1f); // A
    SetLight(doc, 1, 0.2f); // B
    SetLight(doc, 2, 0.3f); // C
    int current = 1;
    ASSERT_TRUE(DeleteLight(doc, &current));
    EXPECT_EQ(doc.lightCount, 2);
    EXPECT_EQ(current, 1);
    EXPECT_EQ(doc.lightDirections[0].x, 0.1f);
    EXPECT_EQ(doc.lightDirections[1].x, 0.3f);
    ASSERT_TRUE(AddLight(doc, &current));
    EXPECT_EQ(current, 2);
    EXPECT_EQ(doc.lightDirections[2].x, 0.2f);
    EXPECT_EQ(doc.lightColors[2][0], 0.2f);
    EXPECT_FALSE(AddLight(doc, &current));

    // The last of two: the first becomes current.
    doc.lightCount = 2;
    current = 1;
    ASSERT_TRUE(DeleteLight(doc, &current));
    EXPECT_EQ(current, 0);
    EXPECT_FALSE(DeleteLight(doc, &current));
}

TEST(LightEditing, CurrentLightPastALoweredCountIsClamped)
{
    EXPECT_EQ(ClampedCurrentLight(2, 1), 0);
    EXPECT_EQ(ClampedCurrentLight(2, 2), 1);
    EXPECT_EQ(ClampedCurrentLight(1, 3), 1);
    // Deleting with a stale index removes a real light, not a freed slot.
    MDocument doc;
    doc.lightCount = 2;
    SetLight(doc, 0, 0.1f);
    SetLight(doc, 1, 0.2f);
    int current = 2;
    ASSERT_TRUE(DeleteLight(doc, &current));
    EXPECT_EQ(current, 0);
    EXPECT_EQ(doc.lightDirections[0].x, 0.1f);
    EXPECT_EQ(doc.lightDirections[1].x, 0.2f);
}

TEST(LightEditing, ColourValueRoundsHalfAwayAndReturnsBytes)
{
    const float color[3] = {1.0f, 0.5f, 0.0f};
    EXPECT_EQ(LightColorValue(color), 255u | 128u << 8);
    float back[3];
    SetLightColorValue(back, LightColorValue(color));
    EXPECT_EQ(back[0], 1.0f);
    EXPECT_EQ(back[1], 128.0f / 255.0f);
    EXPECT_EQ(back[2], 0.0f);
    // Out of range is cut to the low byte: -1/255 gives -1, 0xFF.
    const float odd[3] = {-1.0f / 255.0f, 2.0f, 1e30f};
    EXPECT_EQ(LightColorValue(odd) & 0xFFFFu, 0xFFu | (510u & 0xFFu) << 8);
}

} // namespace
