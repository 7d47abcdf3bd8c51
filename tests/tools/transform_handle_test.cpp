/*
 * Builds the move, scale and rotate handles as temporary objects in the document and checks their
 * geometry, colours and hit areas. A HandleInfo carries the centre, axis lengths, knob size and
 * visible parts from InitHandleInfo into a builder. The builder hands back five material indices,
 * which the hit test then takes to tell the knobs apart. Tests that build more than once delete
 * the earlier temporary objects in between, because these are looked up by name.
 */
#include <gtest/gtest.h>

#include "model/document.h"
#include "model/material.h"
#include "model/scene.h"
#include "tests/tools/tool_scene.h"
#include "tools/command_process.h"
#include "tools/handle_info.h"

namespace {

// The front pane at one pixel per world unit, the handle at the origin.
class TransformHandle : public ::testing::Test {
protected:
    void SetUp() override
    {
        scene.Attach(tool);
        scene.Scene()->SetZoom(4.0f);
        scene.document->initSceneSize(500, 500);
        InitHandleInfo(&info, scene.document.get(), MPoint{0, 0, 0});
    }
    MObject* Temp(const char* name) const { return scene.document->findTemp(name); }
    // Gives -1 for a missing object, so that a case can expect no circle at all, as distinct from
    // an empty one.
    int FacesOf(const char* name) const
    {
        const MObject* o = Temp(name);
        return o ? o->CountFace(15) : -1;
    }
    // Takes offsets from the pane's centre with y upwards; pixel rows grow downwards, so (0, 99)
    // becomes pixel (250, 151).
    int HitAt(int x, int y, const int materials[5])
    {
        tool.view.curPoint = MPixelPoint{250 + x, 250 - y};
        return tool.HitTestHandle(materials, nullptr);
    }
    void Rebuild() { scene.document->deleteTempByType(1); }

    ToolScene scene{2};
    CommandProcess tool;
    HandleInfo info;
};

TEST_F(TransformHandle, InitialisationAndTheFaceCountsOfEachBuilder)
{
    EXPECT_EQ(info.parts, 31);
    EXPECT_EQ(info.rotateStyle, -1);
    EXPECT_NEAR(info.axisLength[0], 70.0f * std::sqrt(2.0f), 1e-3);
    EXPECT_FLOAT_EQ(info.knobSize, info.axisLength[0] * 0.055f);

    struct Case {
        int builder;  // 0 move, 1 scale, 2 rotate spheres, 3 rotate rings
        int handleFaces;
        int circleFaces;  // -1 none
    };
    // The 6 faces of the centre cube plus three equal knobs: the move handle has 6 + 3 * 32 = 102
    // faces.
    for (const Case& c : {Case{0, 6 + 3 * 32, -1}, Case{1, 6 + 3 * 6, -1}, Case{2, 6 + 3 * 64, 32},
                          Case{3, 6 + 3 * 32, 32}}) {
        Rebuild();
        info.rotateStyle = c.builder == 2 ? 0 : 1;
        int m[5];
        if (c.builder == 0)
            tool.BuildMoveHandle(info, m);
        else if (c.builder == 1)
            tool.BuildScaleHandle(info, m);
        else
            tool.BuildRotateHandle(info, m);
        EXPECT_EQ(FacesOf("Handle"), c.handleFaces) << c.builder;
        EXPECT_EQ(FacesOf("RotateCircle"), c.circleFaces) << c.builder;
        EXPECT_EQ(FacesOf("ThreeLineHandle"), 3);
        for (int k = 0; k < 5; ++k)
            EXPECT_NE(scene.document->getTempMaterial(m[k]), nullptr);
    }
    Rebuild();
    // With X removed and lines limited to the visible parts, two lines sharing one vertex remain,
    // hence 3 vertices, and two knobs.
    info.parts = 31 & ~kHandleAxisX;
    info.parts |= kHandleLinesOfPartsOnly;
    tool.BuildMoveHandle(info, nullptr);
    EXPECT_EQ(Temp("ThreeLineHandle")->CountVertex(), 3);
    EXPECT_EQ(FacesOf("ThreeLineHandle"), 2);
    EXPECT_EQ(FacesOf("Handle"), 6 + 2 * 32);
}

TEST_F(TransformHandle, AnAxisShorterThanEightPixelsOnScreenLosesItsKnob)
{
    for (float length : {8.0f, 7.9f}) {
        // A fresh copy for each length, since hiding clears bits in parts that the next pass needs
        // set.
        HandleInfo h = info;
        h.axisLength[0] = length;
        tool.HideViewAlignedAxes(h);
        EXPECT_EQ((h.parts & kHandleAxisX) != 0, length == 8.0f) << length;
        EXPECT_EQ(h.parts & kHandleAxisZ, 0);  // pointing at the viewer
        EXPECT_NE(h.parts & kHandleAxisY, 0);
    }
}

TEST_F(TransformHandle, ColoursFollowTheActivePart)
{
    gIniInfo.HandleSize = 1.0f;
    // Packs the colour as the settings hold it, red in the lowest byte; adding 0.5 rounds to the
    // nearest step, so 0.5 gives 128.
    const auto colour = [&](int index) {
        const MMaterial* m = scene.document->getTempMaterial(index);
        return uint32_t(m->color[0] * 255.0f + 0.5f) | uint32_t(m->color[1] * 255.0f + 0.5f) << 8 |
               uint32_t(m->color[2] * 255.0f + 0.5f) << 16;
    };
    int m[5];
    tool.BuildScaleHandle(info, m);
    EXPECT_EQ(colour(m[0]), gIniInfo.ColorAxisW);
    EXPECT_EQ(colour(m[1]), gIniInfo.ColorAxisX);
    EXPECT_EQ(colour(m[4]), gIniInfo.ColorAxisW);
    const int plainFaces = FacesOf("Handle");

    Rebuild();
    // An active axis recolours the centre cube as well as its own knob, and selects its line; X
    // keeps its plain colour.
    info.activePart = kHandleAxisY;
    tool.BuildScaleHandle(info, m);
    EXPECT_EQ(colour(m[0]), gIniInfo.ColorAxisActive);
    EXPECT_EQ(colour(m[2]), gIniInfo.ColorAxisActive);
    EXPECT_EQ(colour(m[1]), gIniInfo.ColorAxisX);
    EXPECT_EQ(FacesOf("Handle"), plainFaces + 4);  // the tube along Y
    const MObject* lines = Temp("ThreeLineHandle");
    EXPECT_EQ(lines->faces[1].select, 1);
    EXPECT_EQ(lines->faces[0].select, 0);
}

TEST_F(TransformHandle, HitTestsByKnobMaterialAndTheCirclePriority)
{
    int m[5];
    info.rotateStyle = 0;
    tool.HideViewAlignedAxes(info);  // Z points at the viewer
    tool.BuildRotateHandle(info, m);
    const int end = int(std::lround(info.axisLength[0]));
    gIniInfo.RotateHandle = 0;
    // The Z knob would project onto this same pixel, so the centre is tested with Z hidden.
    EXPECT_EQ(HitAt(0, 0, m), kHandleCenter);
    EXPECT_EQ(HitAt(0, end, m), kHandleAxisY);
    EXPECT_EQ(HitAt(end, 0, m), kHandleAxisX);  // the knob over the circle
    gIniInfo.RotateHandle = 1;
    EXPECT_EQ(HitAt(end, 0, m), kHandleRotate);
    // About 69 pixels out, well inside the circle of radius 99 and clear of both axes.
    EXPECT_EQ(HitAt(end / 2, end / 2, m), 0);

    // The circle's edges: exactly at the line distance is no hit.
    Rebuild();
    // Leaving out the axis knobs lets only the circle answer near its rim. At radius 64, pixel 68
    // is exactly 4 away and misses, while 67 is 3 away and hits.
    info.parts = kHandleCenter | kHandleRotate;
    info.axisLength[0] = info.axisLength[1] = info.axisLength[2] = 64.0f;
    tool.BuildRotateHandle(info, m);
    gIniInfo.SelectLineDistance = 4.0f;
    EXPECT_EQ(HitAt(-68, 0, m), 0);
    EXPECT_EQ(HitAt(-67, 0, m), kHandleRotate);
    EXPECT_EQ(HitAt(68, 0, m), 0);
    EXPECT_EQ(HitAt(67, 0, m), kHandleRotate);

    // Move and scale handles make no circle.
    Rebuild();
    tool.BuildMoveHandle(info, m);
    EXPECT_EQ(Temp("RotateCircle"), nullptr);
    EXPECT_EQ(HitAt(-67, 0, m), 0);
}

TEST_F(TransformHandle, HandleSizeDoublesTheKnobsAndTheXRingTwiceAgain)
{
    // This must precede InitHandleInfo, which works the size into knobSize; the fixture's info
    // keeps the default size for comparison. The ToolScene constructor restores the default
    // settings for the next test.
    gIniInfo.HandleSize = 2.0f;
    HandleInfo h;
    InitHandleInfo(&h, scene.document.get(), MPoint{0, 0, 0});
    EXPECT_FLOAT_EQ(h.knobSize, 2.0f * info.knobSize);
    h.rotateStyle = 1;
    tool.BuildRotateHandle(h, nullptr);
    const MObject* handle = Temp("Handle");
    const float widthX = handle->vertices[8].pos.x;        // first X ring vertex, after the cube
    // Each ring takes 64 vertices, so the Y ring starts at 8 + 64 = 72.
    const float widthY = handle->vertices[8 + 64].pos.y;   // first Y ring vertex
    EXPECT_FLOAT_EQ(widthX, 2.0f * widthY);
    EXPECT_FLOAT_EQ(widthY, 0.6f * 1.2f * h.knobSize);
}

TEST(TransformHandleCamera, ACameraAtTheCentreFoldsTheCircleOntoIt)
{
    ToolScene scene(0);
    CommandProcess tool;
    scene.Attach(tool);
    HandleInfo info;
    // With the centre at the camera there is no viewing direction to turn the circle towards. The
    // exact comparison below also catches NaN coordinates, which equal nothing.
    InitHandleInfo(&info, scene.document.get(), scene.Scene()->GetCameraPos());
    info.rotateStyle = 1;
    tool.BuildRotateHandle(info, nullptr);
    const MObject* circle = scene.document->findTemp("RotateCircle");
    ASSERT_NE(circle, nullptr);
    ASSERT_EQ(circle->CountVertex(), 32);
    for (int i = 0; i < circle->vertexSlots; ++i)
        EXPECT_EQ(circle->vertices[i].pos, info.center);
}

} // namespace
