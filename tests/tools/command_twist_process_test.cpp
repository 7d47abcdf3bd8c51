/*
 * Drives the twist tool through simulated drags, panel events and direct calls, then reads back
 * vertex positions, result flags and the temporary display objects. The fixture sets the global
 * settings, the axis and the mode, activates the tool, builds two triangles and selects five of
 * their six vertices. Picking and hovering work on handles that a redraw leaves in the document,
 * so Redraw follows a changed hover before the handles are read. One test at the end checks
 * MakeAxisFrame by itself.
 */
#include "tools/command_twist_process.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "model/document.h"
#include "model/object.h"
#include "model/scene.h"
#include "tests/tools/recording_option_panel.h"
#include "tests/tools/tool_scene.h"

namespace {

// ApplyTwist takes radians, while twistAngle and the panel's number field hold degrees; multiply
// by this to get radians, divide to come back.
constexpr float kDegree = std::numbers::pi_v<float> / 180.0f;

// The top pane, the default axis (0, 0, 0)-(0, 0, 100) seen along its
// length as a line; the selected vertices stand 10 from the axis at the
// heights of the cases.
class TwistTool : public ::testing::Test {
protected:
    void SetUp() override
    {
        scene.Attach(tool);
        scene.Scene()->SetZoom(4.0f);
        scene.document->initSceneSize(500, 500);
        gIniInfo.SelectVertexDistance = 4.5f;
        gIniInfo.SelectLineDistance = 4.0f;
        gIniInfo.HighlightOver = true;
        tool.optionPanel = &panel;
        tool.option.axisX = tool.option.axisY = tool.option.axisZ = 1;
        tool.axisPoint[0] = MPoint{0, 0, 0};
        tool.axisPoint[1] = MPoint{0, 0, 100};
        tool.mode = CommandTwistProcess::kModeIdle;
        tool.Activate([this](MOptionControl* c) { tool.OnOptionPanelEvent(c); });
        // Heights -5, 0, 50, 100 and 150 on an axis 100 long: below the start, at it, halfway, at
        // the end and beyond. Vertex 5 sits opposite at height 150 and stays unselected as the
        // control.
        scene.Build({{10, 0, -5}, {10, 0, 0}, {10, 0, 50}, {10, 0, 100}, {10, 0, 150}, {-10, 0, 150}},
                    {{0, 1, 2}, {3, 4, 5}});
        for (int i = 0; i < 5; ++i)
            scene.document->addSelectVertex(MSelectVertex{0, i}, false);
        Redraw();
    }
    // What a redraw of the pane leaves for the next event.
    void Redraw()
    {
        scene.InvalidateGeometry();
        tool.PrepareDraw(nullptr);
    }
    MPoint At(int vertex) const { return scene.document->getObject(0)->vertices[vertex].pos; }
    // The angle of a vertex about the axis, in degrees.
    float TurnOf(int vertex) const { return std::atan2(At(vertex).y, At(vertex).x) / kDegree; }
    // A hover here gives hoverKind 2 and a press gives kModeTwist; the point lies 25 from the
    // axis, clear of the vertices at 10.
    MPixelPoint RingPixel() const { return scene.PixelOf(MPoint{25, 0, 0}); }
    void Step(MPixelPoint p)
    {
        // Cleared before the move, so that flags read afterwards come from this one step.
        tool.result.Clear();
        drag.Move(p);
    }

    ToolScene scene{1};
    CommandTwistProcess tool;
    RecordingOptionPanel panel;
    LeftDrag drag{tool};
};

TEST_F(TwistTool, TheAngleGrowsAlongTheAxisAndStopsAtItsEnd)
{
    // A vertex gets the angle times its height over the axis length, held between 0 and 1: 50/100
    // gives 45 degrees, 150 counts as 100 and gives 90, -5 counts as 0 and gives none.
    tool.ApplyTwist(90.0f * kDegree);
    EXPECT_EQ(At(0), (MPoint{10, 0, -5}));
    EXPECT_EQ(At(1), (MPoint{10, 0, 0}));
    EXPECT_NEAR(TurnOf(2), 45.0f, 1e-3f);
    EXPECT_NEAR(TurnOf(3), 90.0f, 1e-3f);
    EXPECT_NEAR(TurnOf(4), 90.0f, 1e-3f);
    EXPECT_FLOAT_EQ(At(4).z, 150.0f);  // the height itself is kept, unclamped
    EXPECT_NEAR(std::hypot(At(2).x, At(2).y), 10.0f, 1e-4f);
    EXPECT_EQ(At(5), (MPoint{-10, 0, 150}));  // not selected
    EXPECT_TRUE(tool.result.editPending);
    EXPECT_EQ(tool.result.redrawMask, EditCallbackInfo::kRedrawAll);
}

TEST_F(TwistTool, ADragOnTheRingTurnsHalfADegreeAPixelAndIsOneUndoStep)
{
    const MPixelPoint ring = RingPixel();
    drag.Press(ring);
    ASSERT_EQ(tool.mode, CommandTwistProcess::kModeTwist);
    EXPECT_EQ(panel.GetNumberEdit(0)->GetPosition(), 0.0);
    Step(MPixelPoint{ring.x + 20, ring.y + 7});  // vertical travel is ignored
    EXPECT_FLOAT_EQ(tool.twistAngle, 10.0f);
    EXPECT_NEAR(TurnOf(4), 10.0f, 1e-3f);
    EXPECT_EQ(panel.GetNumberEdit(0)->GetPosition(), 10.0);
    EXPECT_GT(static_cast<RecordedNumberEdit*>(panel.GetNumberEdit(0))->updates, 0);
    // The pointer has come back 40 pixels, so this step turns by -20 and takes the total from 10
    // to -10.
    Step(MPixelPoint{ring.x - 20, ring.y});
    EXPECT_NEAR(TurnOf(4), -10.0f, 1e-3f);
    EXPECT_FALSE(tool.result.updateUndo);
    tool.result.editPending = true;  // as the window hands it back
    drag.Release(MPixelPoint{ring.x - 20, ring.y});
    EXPECT_TRUE(tool.result.updateUndo);
    EXPECT_EQ(tool.mode, CommandTwistProcess::kModeTwist);  // the release keeps the mode
}

TEST_F(TwistTool, ShiftSnapsTheTotalToFifteenDegreesAndSmallMovesAddUp)
{
    const MPixelPoint ring = RingPixel();
    drag.Press(ring);
    tool.option.shiftKey = 1;
    struct Case {
        int travel;  // from the press
        float total;
        bool turns;
    };
    // Travel counts from the pixel of the last turn and is rounded to the nearest 15 degrees. 14
    // pixels are 7 degrees and round to 0; 15 are 7.5 and round up to 15. From there 29 is 14
    // pixels on, again 7 degrees, and 30 is 15 on and adds 15. Going back to 0 is -30 pixels, or
    // -15 degrees, which leaves 15.
    for (const Case& c : {Case{14, 0, false}, Case{15, 15, true}, Case{29, 15, false}, Case{30, 30, true},
                          Case{0, 15, true}}) {
        Step(MPixelPoint{ring.x + c.travel, ring.y});
        EXPECT_FLOAT_EQ(tool.twistAngle, c.total) << c.travel;
        EXPECT_NEAR(TurnOf(4), c.total, 1e-3f) << c.travel;
        EXPECT_EQ(tool.result.editPending, c.turns) << c.travel;
    }
}

TEST_F(TwistTool, AnEndPointDragKeepsTheAxesThatAreNotAllowed)
{
    drag.Press(scene.PixelOf(MPoint{0, 0, 100}));
    ASSERT_EQ(tool.mode, CommandTwistProcess::kModeAxis);
    EXPECT_EQ(tool.view.pickVertex.vertex, 1);
    // With just X allowed, the new height of 70 is dropped and z stays 100. The x is checked
    // within half a unit because it went through pixel coordinates.
    tool.option.axisY = tool.option.axisZ = 0;
    Step(scene.PixelOf(MPoint{40, 0, 70}));
    EXPECT_NEAR(tool.axisPoint[1].x, 40.0f, 0.5f);
    EXPECT_FLOAT_EQ(tool.axisPoint[1].y, 0.0f);
    EXPECT_FLOAT_EQ(tool.axisPoint[1].z, 100.0f);
    EXPECT_EQ(tool.result.redrawMask, EditCallbackInfo::kRedrawActive);
    EXPECT_EQ(tool.axisPoint[0], (MPoint{0, 0, 0}));
    // The same pixel again changes nothing and asks for nothing.
    Step(scene.PixelOf(MPoint{40, 0, 70}));
    EXPECT_EQ(tool.result.redrawMask, 0);
    drag.Release(scene.PixelOf(MPoint{40, 0, 70}));
    EXPECT_EQ(tool.result.redrawMask, EditCallbackInfo::kRedrawAll);
    // A press on nothing goes back to idle.
    drag.Press(MPixelPoint{5, 5});
    EXPECT_EQ(tool.mode, CommandTwistProcess::kModeIdle);
}

TEST_F(TwistTool, NothingTurnsWithoutALengthOrWithoutACurrentObject)
{
    // With both ends equal there is no length to divide a height by, so ApplyTwist has to leave
    // the mesh alone, yet the ring keeps its 16 vertices.
    tool.axisPoint[1] = tool.axisPoint[0];
    Redraw();
    EXPECT_EQ(scene.document->findTemp("TempTwistHandle")->vertexSlots, 16);
    tool.ApplyTwist(30.0f * kDegree);
    EXPECT_FALSE(tool.result.editPending);
    EXPECT_EQ(At(4), (MPoint{10, 0, 150}));

    tool.axisPoint[1] = MPoint{0, 0, 100};
    tool.option.currentObjectOnly = 1;
    // -1 stands for no current object, so no vertex qualifies. The 30 degrees at the end also show
    // that neither earlier call left part of a turn behind.
    scene.document->currentObject = -1;
    tool.ApplyTwist(30.0f * kDegree);
    EXPECT_FALSE(tool.result.editPending);
    EXPECT_EQ(At(4), (MPoint{10, 0, 150}));
    scene.document->currentObject = 0;
    tool.ApplyTwist(30.0f * kDegree);
    EXPECT_NEAR(TurnOf(4), 30.0f, 1e-3f);
}

TEST_F(TwistTool, EachOkPressAddsTheTypedAngle)
{
    // The field keeps its 30 after the first click, and the second click turns the already turned
    // vertices again: 30 + 30 = 60.
    panel.GetNumberEdit(0)->SetPosition(30);
    EXPECT_EQ(panel.GetNumberEdit(0)->GetMin(), -10000.0);
    EXPECT_EQ(panel.GetNumberEdit(0)->GetMax(), 10000.0);
    panel.GetButton(0)->Click();
    EXPECT_TRUE(tool.result.updateUndo);
    EXPECT_NEAR(TurnOf(4), 30.0f, 1e-3f);
    tool.result.Clear();
    panel.GetButton(0)->Click();
    EXPECT_NEAR(TurnOf(4), 60.0f, 1e-3f);
    EXPECT_TRUE(tool.result.updateUndo);
}

TEST_F(TwistTool, TheDialogSetsBothPointsOnOkAndNothingOnCancel)
{
    MTwistAxis shown{};
    // The handler plays the dialog: it receives the current axis, and nullopt means cancel. It
    // holds a reference to the local shown, so it must be replaced before shown goes out of scope.
    tool.twistDialog.Install([&](const MTwistAxis& initial) -> std::optional<MTwistAxis> {
        shown = initial;
        return std::nullopt;
    });
    tool.result.Clear();
    panel.GetSpeedButton(0)->Click();
    EXPECT_EQ(shown.end, (MPoint{0, 0, 100}));
    EXPECT_EQ(tool.axisPoint[1], (MPoint{0, 0, 100}));
    EXPECT_EQ(tool.result.redrawMask, 0);

    tool.twistDialog.Install([](const MTwistAxis&) -> std::optional<MTwistAxis> {
        return MTwistAxis{MPoint{1, 2, 3}, MPoint{4, 5, 6}};
    });
    panel.GetSpeedButton(0)->Click();
    EXPECT_EQ(tool.axisPoint[0], (MPoint{1, 2, 3}));
    EXPECT_EQ(tool.axisPoint[1], (MPoint{4, 5, 6}));
    EXPECT_EQ(tool.result.redrawMask, EditCallbackInfo::kRedrawAll);
    tool.twistDialog.Install(nullptr);
}

TEST_F(TwistTool, TheDisplayObjectsAndTheHoverColour)
{
    struct Shape {
        const char* name;
        int vertices;
        int faces;
        int visible;
    };
    for (const Shape& s : {Shape{"TempTwistPoint", 2, 1, 3}, Shape{"TempTwistArrow", 18, 32, 12},
                           Shape{"TempTwistHandle", 16, 16, 2}}) {
        const MObject* o = scene.document->findTemp(s.name);
        ASSERT_NE(o, nullptr) << s.name;
        EXPECT_EQ(o->vertexSlots, s.vertices) << s.name;
        EXPECT_EQ(o->liveFaceCount, s.faces) << s.name;
        EXPECT_EQ(o->visible, s.visible) << s.name;
    }
    const MObject* arrow = scene.document->findTemp("TempTwistArrow");
    // Vertex 17 is the tip at the axis end; vertex 0 lies 6 from the axis and 20 short of that
    // end.
    EXPECT_EQ(arrow->vertices[17].pos, (MPoint{0, 0, 100}));
    EXPECT_NEAR(arrow->vertices[0].pos.x, 6.0f, 1e-4f);
    EXPECT_NEAR(arrow->vertices[0].pos.z, 80.0f, 1e-4f);
    EXPECT_NE(scene.document->getTempMaterial(arrow->faces[0].material), nullptr);
    EXPECT_EQ(scene.document->findTemp("TempTwistBase"), nullptr);
    EXPECT_NE(scene.document->findTemp("TempTwistHandle")->colorValid, 1);

    // Over the ring: highlighted in the hover colour.
    gIniInfo.ColorHighlight = 0x0000ff00;
    tool.view.curPoint = RingPixel();
    tool.result.Clear();
    tool.OnMouseMove();
    EXPECT_EQ(tool.hoverKind, 2);
    EXPECT_EQ(tool.result.redrawMask, EditCallbackInfo::kRedrawActive);
    Redraw();
    const MObject* ring = scene.document->findTemp("TempTwistHandle");
    EXPECT_EQ(ring->colorValid, 1);
    EXPECT_FLOAT_EQ(ring->color[1], 1.0f);

    // Over the start point: the base mark at that point.
    tool.view.curPoint = scene.PixelOf(MPoint{0, 0, 0});
    tool.OnMouseMove();
    EXPECT_EQ(tool.hoverKind, 1);
    EXPECT_EQ(tool.hoverIndex, 0);
    Redraw();
    const MObject* base = scene.document->findTemp("TempTwistBase");
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(base->vertexSlots, 1);
    EXPECT_EQ(base->vertices[0].pos, (MPoint{0, 0, 0}));

    // Without HighlightOver the pointer changes nothing.
    gIniInfo.HighlightOver = false;
    tool.view.curPoint = RingPixel();
    tool.result.Clear();
    tool.OnMouseMove();
    EXPECT_EQ(tool.hoverKind, 1);
    EXPECT_EQ(tool.result.redrawMask, 0);
}

TEST(TwistAxisFrame, RowsAcrossAndAlongTheAxis)
{
    ZRMatrix m;
    // Row 2 is the axis at unit length, here (0, 0, 5) to (0, 0, 1); rows 0 and 1 are the two
    // directions across it.
    MakeAxisFrame(MPoint{0, 0, 5}, m);
    EXPECT_EQ((MPoint{m(0, 0), m(0, 1), m(0, 2)}), (MPoint{1, 0, 0}));
    EXPECT_EQ((MPoint{m(1, 0), m(1, 1), m(1, 2)}), (MPoint{0, 1, 0}));
    EXPECT_EQ((MPoint{m(2, 0), m(2, 1), m(2, 2)}), (MPoint{0, 0, 1}));
    // Along world Y the across rows fall back to world X.
    MakeAxisFrame(MPoint{0, 3, 0}, m);
    EXPECT_EQ((MPoint{m(1, 0), m(1, 1), m(1, 2)}), (MPoint{1, 0, 0}));
    EXPECT_EQ((MPoint{m(2, 0), m(2, 1), m(2, 2)}), (MPoint{0, 1, 0}));
    // An axis without length gives a zero row rather than NaN, which would fail this comparison.
    MakeAxisFrame(MPoint{0, 0, 0}, m);
    EXPECT_EQ((MPoint{m(2, 0), m(2, 1), m(2, 2)}), (MPoint{0, 0, 0}));
}

} // namespace
