/*
 * Drives the sculpt tool through simulated mouse input and option panel controls, then reads back
 * the tool's fields, the mesh and the temporary drawing objects. One fixture serves the general
 * tests, and a second one derived from it adds a sloped grid and the grab brush. A stroke test
 * presses, moves and releases, and between those calls it can look at the weights and the touched
 * objects that the tool keeps for the stroke. Radii are set either in pixels or, where distances
 * on the mesh matter, in world units.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "operations/primitive_creators.h"
#include "tests/model/mesh_checks.h"
#include "tests/tools/modelling/sculpt_scene.h"
#include "tools/handle_info.h"
#include "tools/tool_services.h"

namespace {

class SculptTool : public SculptTest {
protected:
    // Sends panel events back to the tool. Tests that click buttons or move tracks need this
    // first, since the click reaches the tool's fields through this callback.
    void ActivateWithPanel()
    {
        tool.Activate([this](MOptionControl* control) { tool.OnOptionPanelEvent(control); });
    }
};

TEST_F(SculptTool, ThePanelHoldsTheBrushesFalloffsAndTracksAndEnablesWhatTheBrushUses)
{
    std::vector<std::string> glyphs;
    // The source records the requested names and supplies no glyph. It refers to the local list,
    // so the earlier source is put back as soon as the panel is built.
    const MGlyphSource before = SetToolGlyphSource([&glyphs](const char* name) {
        glyphs.push_back(name);
        return nullptr;
    });
    // Neither value is the default, so the buttons found down below must follow the tool's state
    // at activation.
    tool.brush = kSculptFlat;
    tool.falloffShape = kSculptSharp;
    ActivateWithPanel();
    SetToolGlyphSource(before);
    EXPECT_EQ(panel.caption, L"彫刻");
    EXPECT_EQ(glyphs, (std::vector<std::string>{"BMP_MAG_3N", "BMP_MAG_2N", "BMP_MAG_2NI", "BMP_MAG_1N"}));
    struct Row {
        const wchar_t* caption;
        int tag, left, width;
    };
    // Rows stand in panel order while the tag is the brush number, and the two differ: the second
    // button is brush 3. The buttons lie in two columns, at 8 and at 8 + 56 = 64.
    const Row rows[5] = {{L"描く", 0, 8, 56}, {L"滑らか", 3, 64, 56}, {L"膨らます", 1, 8, 56},
                         {L"平らに", 4, 64, 56}, {L"つまむ", 2, 8, 56}};
    for (int k = 0; k < 5; ++k) {
        MOptionSpeedButton* b = panel.GetSpeedButton(k);
        EXPECT_EQ(b->GetCaption(), rows[k].caption) << k;
        EXPECT_EQ(b->GetTag(), rows[k].tag) << k;
        EXPECT_EQ(b->GetRect().left, rows[k].left) << k;
        EXPECT_EQ(b->GetRect().width, rows[k].width) << k;
        EXPECT_EQ(b->GetDown(), rows[k].tag == kSculptFlat) << k;
    }
    EXPECT_EQ(panel.GetSpeedButton(1)->GetRect().top, panel.GetSpeedButton(0)->GetRect().top);
    EXPECT_EQ(panel.GetSpeedButton(2)->GetRect().top, panel.GetSpeedButton(0)->GetRect().Bottom());
    EXPECT_EQ(panel.GetSpeedButton(4)->GetRect().top, panel.GetSpeedButton(2)->GetRect().Bottom());
    // Buttons 5 to 8 are the falloffs, in one row: 4 * 28 = 112 pixels, the width of two brush
    // buttons and of a track.
    for (int k = 0; k < 4; ++k) {
        const MControlRect r = panel.GetSpeedButton(5 + k)->GetRect();
        EXPECT_EQ(r.left, 8 + 28 * k);
        EXPECT_EQ(r.width, 28);
        EXPECT_EQ(r.height, 28);
        EXPECT_EQ(r.top, panel.GetSpeedButton(5)->GetRect().top);
        EXPECT_EQ(panel.GetSpeedButton(5 + k)->GetDown(), k == kSculptSharp);
    }
    // Minimum, maximum and starting position of the radius, the strength and the subdivision
    // level, in track order.
    const float limits[3][3] = {{5, 200, 30}, {0.01f, 1, 1}, {0.1f, 0.5f, 0.25f}};
    for (int k = 0; k < 3; ++k) {
        MOptionTrack* t = panel.GetTrack(k);
        EXPECT_FLOAT_EQ(t->GetMin(), limits[k][0]);
        EXPECT_FLOAT_EQ(t->GetMax(), limits[k][1]);
        EXPECT_FLOAT_EQ(t->GetPosition(), limits[k][2]);
        EXPECT_EQ(t->GetRect().width, 112);
    }
    EXPECT_EQ(tool.result.cursor, 12);
    EXPECT_EQ(tool.result.axisMode, 1);
    EXPECT_EQ(tool.result.symmetryButton, 1);

    // The inverse check serves Draw only; the level track the subdividing
    // brushes.
    struct Enabling {
        int button;
        bool inverse, level;
        const wchar_t* message;
    };
    // The first number is the button's place in the panel, not the brush number; the tag checked
    // in the loop links the two.
    const Enabling enabling[5] = {{0, true, true, L"Ｌ：通常描画  Shift+Ｌ：凸凹を逆にして描画"},
                                  {1, false, false, L"Ｌ：ドラッグした箇所を滑らかにする"},
                                  {2, false, true, L"Ｌ：なぞった箇所を膨らませる"},
                                  {3, false, false, L"Ｌ：なぞった箇所を平らにする"},
                                  {4, false, true, L"Ｌ：ドラッグした方向に頂点を移動"}};
    for (const Enabling& e : enabling) {
        panel.GetSpeedButton(e.button)->Click();
        EXPECT_EQ(tool.brush, panel.GetSpeedButton(e.button)->GetTag());
        EXPECT_EQ(panel.GetCheck(0)->GetEnabled(), e.inverse) << e.button;
        EXPECT_EQ(panel.GetTrack(2)->GetEnabled(), e.level) << e.button;
        EXPECT_EQ(tool.result.message, e.message);
    }
    // Falloff shape k sits on button 5 + k, so button 8 is shape 3.
    panel.GetSpeedButton(8)->Click();
    EXPECT_EQ(tool.falloffShape, kSculptCone);
    panel.GetTrack(1)->SetPosition(0.4f);
    EXPECT_FLOAT_EQ(tool.strength, 0.4f);
    panel.GetCheck(1)->SetChecked(false);
    EXPECT_FALSE(tool.autoSubdivide);

    // Cycling walks the brush numbers and presses their buttons.
    tool.brush = kSculptSmooth;
    // Smooth is brush 3, so the first step gives 4, and the next wraps round to 0. The brush was
    // set without the panel, so the tool itself has to press the matching button.
    tool.CycleMode(nullptr);
    EXPECT_EQ(tool.brush, kSculptFlat);
    EXPECT_TRUE(panel.GetSpeedButton(3)->GetDown());
    tool.CycleMode(nullptr);
    EXPECT_EQ(tool.brush, kSculptDraw);
    EXPECT_TRUE(panel.GetSpeedButton(0)->GetDown());
}

TEST_F(SculptTool, TheFirstButtonsOfBothGroupsAreDownByDefault)
{
    ActivateWithPanel();
    // Button 0 starts the brush group and button 5 the falloff group; having both down at once
    // shows that the groups are independent.
    for (int k = 0; k < 9; ++k)
        EXPECT_EQ(panel.GetSpeedButton(k)->GetDown(), k == 0 || k == 5) << k;
}

TEST_F(SculptTool, CtrlWheelScalesTheRadiusWithinFiveAndTwoHundred)
{
    ActivateWithPanel();
    tool.option.ctrlKey = 1;
    // A notch of 120 scales by 1.2: 30 becomes 36, and the opposite notch brings it back to 30
    // within rounding.
    tool.OnMouseWheel(120);
    EXPECT_FLOAT_EQ(tool.radius, 36.0f);
    EXPECT_FLOAT_EQ(panel.GetTrack(0)->GetPosition(), 36.0f);
    tool.OnMouseWheel(-120);
    EXPECT_NEAR(tool.radius, 30.0f, 1e-4f);
    // 190 * 1.2 = 228 is cut to 200, and below 5.5 / 1.2 = 4.58 is raised to 5. The limits are
    // compared exactly because clamping yields the limit itself.
    tool.SetRadius(190.0f);
    tool.OnMouseWheel(120);
    EXPECT_EQ(tool.radius, 200.0f);
    tool.OnMouseWheel(120);
    EXPECT_EQ(tool.radius, 200.0f);
    tool.SetRadius(5.5f);
    tool.OnMouseWheel(-120);
    EXPECT_EQ(tool.radius, 5.0f);
    tool.OnMouseWheel(-120);
    EXPECT_EQ(tool.radius, 5.0f);
    // Without Ctrl the wheel zooms.
    tool.option.ctrlKey = 0;
    const float zoom = scene.Scene()->zoom;
    tool.OnMouseWheel(120);
    EXPECT_EQ(tool.radius, 5.0f);
    EXPECT_NE(scene.Scene()->zoom, zoom);
}

TEST_F(SculptTool, TheCircleFollowsThePointerOverFacesOnly)
{
    AddCentredGrid(Object(), 2, 2, 10.0f);
    tool.view.curPoint = scene.PixelOf(MPoint{0, 0, 0});
    tool.OnMouseMove();
    EXPECT_EQ(tool.circlePane, scene.document->currentView);
    EXPECT_EQ(tool.result.redrawMask, EditCallbackInfo::kRedrawActive);
    tool.PrepareDraw(nullptr);
    MObject* circle = scene.document->findTemp("TempSelectBrush");
    ASSERT_NE(circle, nullptr);
    // As many two-point faces as points: the circle is a closed ring of 30 line segments.
    EXPECT_EQ(circle->CountVertex(), 30);
    EXPECT_EQ(circle->CountFace(2), 30);
    // Its first point lies the radius right of the centre, on screen.
    EXPECT_EQ(scene.PixelOf(circle->vertices[0].pos).x, scene.PixelOf(MPoint{0, 0, 0}).x + 30);

    // The mask is cleared before each move off the model, so that it tells about that move alone.
    // Leaving the faces asks for one redraw to take the circle away; a further move outside has
    // nothing to erase and asks for none.
    tool.result.Clear();
    tool.view.curPoint = MPixelPoint{5, 5};
    tool.OnMouseMove();
    EXPECT_EQ(tool.circlePane, -1);
    EXPECT_EQ(tool.result.redrawMask, EditCallbackInfo::kRedrawActive);
    tool.PrepareDraw(nullptr);
    EXPECT_EQ(scene.document->findTemp("TempSelectBrush"), nullptr);
    tool.result.Clear();
    tool.OnMouseMove();
    EXPECT_EQ(tool.result.redrawMask, 0);
}

class SculptGrab : public SculptTool {
protected:
    // A slope facing the pane at 45 degrees, so that the normal shows.
    void SetUp() override
    {
        SculptTool::SetUp();
        AddCentredGrid(Object(), 4, 4, 10.0f, [](float, float y) { return y; });
        // The radius of 12 reaches the next vertex along x, which is 10 away, but not the next one
        // up the slope, at sqrt(10 * 10 + 10 * 10) = 14.1.
        SetWorldRadius(12.0f);
        tool.brush = kSculptGrab;
    }
};

TEST_F(SculptGrab, TheArrowPullsAlongTheNormalUnderThePointerAndTheBoxOnlyTurnsIt)
{
    const int centre = GridVertex(4, 4, 0, 0);
    const MPixelPoint p = scene.PixelOf(At(centre));
    drag.Press(p);
    drag.Release(p);
    ASSERT_TRUE(tool.grabHandleShown);
    EXPECT_FALSE(tool.result.updateUndo);  // a press alone moves nothing
    // The surface z = y has the normal (0, -1, 1) / sqrt(2) or its opposite. The checks take
    // absolute values, so either sign passes.
    const MPoint n = tool.handleNormal;
    EXPECT_NEAR(std::fabs(n.y), std::sqrt(0.5f), 1e-4f);
    EXPECT_NEAR(std::fabs(n.z), std::sqrt(0.5f), 1e-4f);
    EXPECT_NEAR(n.x, 0.0f, 1e-6f);
    // Elements 8 to 10 hold the handle's third axis. That axis is the normal, which is why the
    // arrow is picked as the Z axis further down.
    EXPECT_FLOAT_EQ(tool.handleMatrix.m[8], n.x);
    EXPECT_FLOAT_EQ(tool.handleMatrix.m[9], n.y);
    EXPECT_FLOAT_EQ(tool.handleMatrix.m[10], n.z);

    HandleInfo info;
    InitHandleInfo(&info, scene.document.get(), tool.handleCentre);
    // At 85 percent of the axis length the point lies on the arrow and well away from the centre
    // box.
    const MPoint tip = tool.handleCentre + n * (info.axisLength[2] * 0.85f);
    const MPixelPoint arrow = scene.PixelOf(tip);
    scene.InvalidateGeometry();
    tool.view.curPoint = arrow;
    tool.OnMouseMove();
    EXPECT_EQ(tool.hoveredPart, kHandleAxisZ);
    const std::vector<MPoint> before = Positions();
    const MPoint centreBefore = tool.handleCentre;
    drag.Press(arrow);
    ASSERT_EQ(tool.pressedPart, kHandleAxisZ);
    // Along the arrow's screen direction, 24 pixels.
    const MPixelPoint base = scene.PixelOf(tool.handleCentre);
    const float sx = float(arrow.x - base.x), sy = float(arrow.y - base.y);
    const float length = std::sqrt(sx * sx + sy * sy);
    MPixelPoint to = arrow;
    // The steps lie 8, 16 and 24 pixels from the press point, each computed from that point so
    // that rounding to whole pixels does not add up.
    for (int step = 1; step <= 3; ++step) {
        to = MPixelPoint{arrow.x + int(std::lround(sx / length * 8.0f * float(step))),
                         arrow.y + int(std::lround(sy / length * 8.0f * float(step)))};
        drag.Move(to);
    }
    const MPoint moved = tool.handleCentre - centreBefore;
    EXPECT_GT(moved.Length(), 2.0f);
    // Taking the part along the normal out of the movement leaves the sideways part, which must
    // vanish.
    EXPECT_NEAR((moved - n * moved.Dot(n)).Length(), 0.0f, 1e-4f);  // along the normal
    // The point taken at the press has to stay under the pointer; one pixel of slack covers the
    // rounding.
    const MPixelPoint grabbed = scene.PixelOf(tool.drag.start + tool.drag.offset);
    EXPECT_LE(std::abs(grabbed.x - to.x), 1);
    EXPECT_LE(std::abs(grabbed.y - to.y), 1);
    // The grabbed vertex went the whole way, vertices outside stayed.
    EXPECT_NEAR((At(centre) - before[size_t(centre)] - moved).Length(), 0.0f, 0.02f * moved.Length());
    EXPECT_EQ(At(GridVertex(4, 4, 3, 3)), before[size_t(GridVertex(4, 4, 3, 3))]);
    drag.Release(to);
    EXPECT_TRUE(tool.result.updateUndo);

    // The centre box turns the arrow and moves nothing.
    const std::vector<MPoint> after = Positions();
    const MPixelPoint box = scene.PixelOf(tool.handleCentre);
    scene.InvalidateGeometry();
    drag.Press(box);
    ASSERT_EQ(tool.pressedPart, kHandleCenter);
    drag.Move(MPixelPoint{box.x + 20, box.y});
    drag.Release(MPixelPoint{box.x + 20, box.y});
    EXPECT_EQ(Positions(), after);
    // The flag was true after the arrow's drag, so false here speaks for the box's drag alone.
    EXPECT_FALSE(tool.result.updateUndo);
    EXPECT_GT((tool.handleNormal - n).Length(), 0.05f);
    EXPECT_NEAR(tool.handleNormal.Length(), 1.0f, 1e-4f);
}

TEST_F(SculptGrab, UndoAndABrushChangeTakeTheHandleAway)
{
    // The panel is needed for the brush change near the end, which goes through a button.
    ActivateWithPanel();
    const MPixelPoint p = scene.PixelOf(MPoint{});
    drag.Press(p);
    drag.Release(p);
    ASSERT_TRUE(tool.grabHandleShown);
    tool.OnUndoRedo();
    EXPECT_FALSE(tool.grabHandleShown);
    EXPECT_EQ(tool.grabObject, -1);
    EXPECT_EQ(tool.result.redrawMask, EditCallbackInfo::kRedrawAll);
    // After undo a press over the old place grabs anew.
    drag.Press(p);
    drag.Release(p);
    ASSERT_TRUE(tool.grabHandleShown);
    panel.GetSpeedButton(0)->Click();
    EXPECT_FALSE(tool.grabHandleShown);
    tool.PrepareDraw(nullptr);
    EXPECT_EQ(scene.document->findTemp("Handle"), nullptr);
}

TEST_F(SculptGrab, AGrabDragMovesTheWeightedRegionWithThePointer)
{
    const int centre = GridVertex(4, 4, 0, 0);
    const MPixelPoint p = scene.PixelOf(At(centre));
    const std::vector<MPoint> before = Positions();
    drag.Press(p);
    drag.Move(MPixelPoint{p.x + 10, p.y});
    drag.Move(MPixelPoint{p.x + 20, p.y});
    // The moves add up to 20 pixels, converted to world units.
    const float dx = 20.0f * UnitsPerPixel();
    EXPECT_NEAR(At(centre).x - before[size_t(centre)].x, dx, 0.01f);
    EXPECT_NEAR(At(centre).y, before[size_t(centre)].y, 1e-4f);
    // A neighbour 10 away follows by its falloff, fixed at the press.
    const int side = GridVertex(4, 4, 1, 0);
    tool.falloffShape = kSculptBell;
    // The expected share is the falloff at about 10 / 12 = 0.83 of the radius.
    EXPECT_NEAR(At(side).x - before[size_t(side)].x, dx * tool.Falloff(10.0f / tool.worldRadius), 0.01f);
    // With X off the next step moves nothing sideways.
    tool.option.axisX = 0;
    const MPoint held = At(centre);
    drag.Move(MPixelPoint{p.x + 30, p.y});
    EXPECT_EQ(At(centre), held);
    drag.Release(MPixelPoint{p.x + 30, p.y});
    EXPECT_TRUE(tool.result.updateUndo);
}

TEST_F(SculptGrab, ASymmetricGrabMovesTheMirrorPlaceMirrored)
{
    tool.option.symmetry = 1;
    // The two places are 40 apart, so the regions of radius 12 around them do not overlap.
    const int right = GridVertex(4, 4, 2, 0), left = GridVertex(4, 4, -2, 0);
    const MPoint r0 = At(right), l0 = At(left);
    const MPixelPoint p = scene.PixelOf(r0);
    drag.Press(p);
    // The sign of a weight marks the side: its size is the share of the movement, and a negative
    // one takes the movement with x reversed.
    EXPECT_GT((*tool.strokeWeights)[right], 0.9f);
    EXPECT_LT((*tool.strokeWeights)[left], -0.9f);
    drag.Move(MPixelPoint{p.x + 12, p.y - 8});
    const MPoint dr = At(right) - r0, dl = At(left) - l0;
    EXPECT_GT(dr.x, 1.0f);
    EXPECT_NEAR(dl.x, -dr.x, 1e-4f);
    EXPECT_NEAR(dl.y, dr.y, 1e-4f);
    EXPECT_NEAR(dl.z, dr.z, 1e-4f);
    drag.Release(MPixelPoint{p.x + 12, p.y - 8});
}

TEST_F(SculptTool, AStrokeOntoASecondObjectDabsItWithItsOwnWeights)
{
    // A small object left, a denser one right.
    MObject* left = Object();
    AddCentredGrid(left, 1, 1, 10.0f);
    left->MoveVertices(MPoint{-30, 0, 0});
    auto* right = new MObject(scene.document.get());
    scene.document->addObject(right, nullptr, false);
    const int rightIndex = scene.document->getObjectIndex(right);
    for (int j = 0; j <= 10; ++j)
        for (int i = 0; i <= 10; ++i)
            right->AddVertex(MPoint{-20.0f + 4.0f * float(i), -20.0f + 4.0f * float(j), 0});
    for (int j = 0; j < 10; ++j)
        for (int i = 0; i < 10; ++i) {
            const int a = j * 11 + i;
            right->AddFace4(4, a, a + 11, a + 12, a + 1);
        }
    SetWorldRadius(6.0f);
    // Index 60 is 5 * 11 + 5, the middle of the right grid.
    const MPoint rightBefore = right->vertices[60].pos;  // (0, 0)
    drag.Press(scene.PixelOf(MPoint{-30, 0, 0}));
    ASSERT_EQ(tool.strokeObject, 0);
    // The press itself already makes a dab, before any move.
    EXPECT_NE(left->vertices[GridVertex(1, 1, 0, 0)].pos.z, 0.0f);
    // Steps of 2 units are small against the radius of 6, and the pointer passes from one object
    // to the other at x = -20.
    for (int x = -26; x <= 0; x += 2) {
        scene.InvalidateGeometry();
        drag.Move(scene.PixelOf(MPoint{float(x), 0, 0}));
    }
    EXPECT_NE(right->vertices[60].pos, rightBefore);
    ASSERT_NE(tool.strokeWeights, nullptr);
    EXPECT_EQ(tool.strokeWeights->GetCount(), right->vertexSlots);
    EXPECT_EQ(tool.touchedObjects, (std::set<int>{0, rightIndex}));
    drag.Release(scene.PixelOf(MPoint{0, 0, 0}));
    EXPECT_TRUE(tool.result.updateUndo);
    EXPECT_TRUE(tool.touchedObjects.empty());
}

TEST_F(SculptTool, ADrawStrokeWithSubdivisionRefinesOnlyUnderTheBrush)
{
    AddCentredGrid(Object(), 4, 4, 20.0f);
    SetWorldRadius(16.0f);
    tool.autoSubdivide = true;
    const int faces = Object()->CountFace(15);
    const MPixelPoint p = scene.PixelOf(MPoint{-10, -10, 0});
    drag.Press(p);
    for (int step = 1; step <= 4; ++step) {
        scene.InvalidateGeometry();
        drag.Move(MPixelPoint{p.x + 5 * step, p.y});
        // Subdividing adds vertices during the stroke, and the weights must keep one entry for
        // each vertex slot.
        ASSERT_EQ(tool.strokeWeights->GetCount(), Object()->vertexSlots);
    }
    drag.Release(MPixelPoint{p.x + 20, p.y});
    EXPECT_TRUE(tool.result.updateUndo);
    MObject* o = Object();
    EXPECT_GT(o->CountFace(15), faces);
    // Compacted at the release; the faces beyond the ring around the brush
    // are as they were.
    EXPECT_EQ(o->CountVertex(), o->vertexSlots);
    EXPECT_EQ(o->CountFace(15), o->faceSlots);
    // The grid is 8 by 8 faces of 20 units, with centroids from -70 to 70. Beyond 60 lies only the
    // outermost ring: 64 - 6 * 6 = 28 faces, still flat quads.
    int farFaces = 0;
    for (int f = 0; f < o->faceSlots; ++f) {
        MPoint c;
        for (int k = 0; k < o->faces[f].numVertex; ++k)
            c += o->vertices[o->faces[f].index[k]].pos;
        c /= float(o->faces[f].numVertex);
        if (std::fabs(c.x) > 60.0f || std::fabs(c.y) > 60.0f) {
            ++farFaces;
            EXPECT_EQ(o->faces[f].numVertex, 4);
            EXPECT_EQ(c.z, 0.0f);
        }
    }
    EXPECT_EQ(farFaces, 64 - 36);
}

// The primitive box of 3 x 3 x 3 segments under a few strokes across its
// front with the default subdivision: the merges of the short edges that
// the splits make must not stack faces back to back.
TEST_F(SculptTool, StrokesAcrossASegmentedBoxLeaveNoFaceTwiceAndNoEdgeCrowded)
{
    tool.autoSubdivide = true;
    for (const float radius : {10.0f, 20.0f}) {
        // The box is built afresh for each radius, but the three strokes of one radius work on the
        // same box, so the later ones meet edges that the earlier ones have split.
        ClearObject();
        BoxCreator box;
        box.SegX = box.SegY = box.SegZ = 3;
        ASSERT_TRUE(box.Build(Object()));
        SetWorldRadius(radius);
        for (const float y : {-30.0f, 0.0f, 30.0f}) {
            const MPixelPoint p = scene.PixelOf(MPoint{-45, y, 50});
            drag.Press(p);
            for (int step = 1; step <= 18; ++step) {
                scene.InvalidateGeometry();
                // The pointer advances 5 pixels a step and wavers by 1, 2 and 0 pixels, so the
                // path is not perfectly straight.
                drag.Move(MPixelPoint{p.x + 5 * step, p.y + step % 3});
            }
            drag.Release(MPixelPoint{p.x + 90, p.y});
            // Without a real change the soundness checks below would prove nothing.
            ASSERT_TRUE(tool.result.updateUndo);
            EXPECT_TRUE(mesh_checks::IsSound(*Object())) << "radius " << radius << ", stroke at " << y;
            EXPECT_TRUE(mesh_checks::IsConsistent(*Object())) << "radius " << radius << ", stroke at " << y;
        }
    }
}

TEST_F(SculptTool, APressBesideTheModelStartsNoStroke)
{
    AddCentredGrid(Object(), 1, 1, 10.0f);
    // The later moves pass over the grid, yet a stroke begins at the press or not at all. Vertex 4
    // is the middle of the nine.
    drag.Press(MPixelPoint{3, 3});
    EXPECT_FALSE(tool.strokeActive);
    drag.Move(MPixelPoint{250, 250});
    drag.Release(MPixelPoint{250, 250});
    EXPECT_FALSE(tool.result.updateUndo);
    EXPECT_EQ(At(4), (MPoint{0, 0, 0}));
}

} // namespace
