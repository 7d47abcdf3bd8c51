/*
 * Tests the move tool along its different ways in: pointer drags on handles, vertices and faces,
 * the option panel's buttons and fields, and direct calls to ComMoveDo and the edit panel
 * functions. Each ends in changed vertex positions in the document, which are compared with
 * hand-worked values, while the tool's result flags tell whether an edit is pending or an undo
 * step is due. Pointer tests press first, then go through Step, which makes the projections stale
 * before every move, and release last. The weld cases share one parameterised test and differ only
 * in the vertex, the distance and the symmetry setting.
 */
#include "tools/modelling/command_move_process.h"

#include <gtest/gtest.h>

#include <cmath>

#include "model/document.h"
#include "model/object.h"
#include "model/scene.h"
#include "tests/tools/recording_option_panel.h"
#include "tests/tools/tool_scene.h"
#include "tools/handle_info.h"

namespace {

// The front pane at one pixel per world unit, the tool's inputs as the
// main window fills them.
class MoveTool : public ::testing::Test {
protected:
    void SetUp() override
    {
        scene.Attach(tool);
        scene.Scene()->SetZoom(4.0f);
        scene.document->initSceneSize(500, 500);
        // Global settings that survive from test to test, so the fixture sets them anew each time.
        // At one pixel per unit, a vertex is caught from up to 4.5 units away.
        gIniInfo.SelectVertexDistance = 4.5f;
        gIniInfo.SymmetryDistance = 0.5f;
        EditOption& o = tool.option;
        o.editVertex = o.editEdge = o.editFace = 1;
        o.showVertex = o.showEdge = o.showFace = 1;
        o.axisX = o.axisY = o.axisZ = 1;
        o.coordScreen = 1;
        tool.optionPanel = &panel;
    }
    MObject* Object(int i) const { return scene.document->getObject(i); }
    MObject* AddObject()
    {
        // The tests rely on ToolScene having made object 0 already, so that the first object added
        // here becomes Object(1).
        auto* object = new MObject(scene.document.get());
        scene.document->addObject(object, nullptr, false);
        return object;
    }
    void SelectAll(int objectIndex)
    {
        // Goes by slot and does not look at refCount, so it is meant for freshly built objects
        // without deleted vertices.
        const MObject* o = Object(objectIndex);
        for (int i = 0; i < o->vertexSlots; ++i)
            scene.document->addSelectVertex(MSelectVertex{objectIndex, i}, false);
    }
    MPoint At(int objectIndex, int vertex) const { return Object(objectIndex)->vertices[vertex].pos; }
    MPixelPoint Pixel(const MPoint& p) const { return scene.PixelOf(p); }
    static MPixelPoint Shift(MPixelPoint p, int dx, int dy) { return MPixelPoint{p.x + dx, p.y + dy}; }
    // One pointer step as the panes play it: the drawing in between leaves
    // the projections stale.
    void Step(MPixelPoint p)
    {
        scene.InvalidateGeometry();
        drag.Move(p);
    }
    // Lets a test aim at the arrow from the tool's own handle measurements instead of a fixed
    // pixel length, which would break whenever the handle's size changed.
    float ArrowLength()
    {
        HandleInfo info;
        InitHandleInfo(&info, scene.document.get(), MPoint{0, 0, 0});
        return info.axisLength[0];
    }

    ToolScene scene{2};
    CommandMoveProcess tool;
    RecordingOptionPanel panel;
    LeftDrag drag{tool};
};

TEST_F(MoveTool, TheXArrowMovesXOnlyWhateverTheAxisButtonsSay)
{
    AddQuads(Object(0), {-20, 20}, {-20, 20});
    SelectAll(0);
    // Blocks x for ordinary drags; the x arrow must move along x all the same.
    tool.option.axisX = 0;
    const MPoint before = At(0, 3);
    // The quad is centred on the origin, so the handle sits there and the arrow runs from (0, 0,
    // 0). The press lands 2 units short of its tip.
    const MPixelPoint arrow = Pixel(MPoint{ArrowLength() - 2.0f, 0, 0});
    drag.Press(arrow);
    EXPECT_EQ(tool.grabbedPart, kHandleAxisX);
    Step(Shift(arrow, 20, -15));
    // Offsets count from the press and do not add up: after 20 and then 30 the vertex has moved by
    // 30, not 50.
    Step(Shift(arrow, 30, -25));
    EXPECT_FALSE(tool.result.editPending);
    drag.Release(Shift(arrow, 30, -25));
    EXPECT_TRUE(tool.result.updateUndo);
    EXPECT_NEAR(At(0, 3).x, before.x + 30.0f, 0.05f);
    EXPECT_FLOAT_EQ(At(0, 3).y, before.y);
}

TEST_F(MoveTool, TheCentreKnobHonoursTheAxisButtonsAndKeepsTheDraggedPointOnTheGrid)
{
    // The selection's centre at (-6, 4): the start rounds to (-10, 0).
    AddQuads(Object(0), {-9, -3}, {2, 6});
    SelectAll(0);
    tool.option.axisY = 0;
    // The grid applies to the dragged point, not to the vertices. From a start rounded to -10,
    // each offset is a multiple of 10, so vertex 0 goes from x = -9 to values such as 1 or 11, off
    // the grid itself.
    tool.option.gridAxes = 7;
    tool.option.gridSize = 10.0f;
    const MPoint before = At(0, 0);
    const MPixelPoint knob = Pixel(MPoint{-6, 4, 0});
    drag.Press(knob);
    ASSERT_EQ(tool.grabbedPart, kHandleCenter);
    EXPECT_FLOAT_EQ(tool.drag.start.x, -10.0f);
    // Uneven steps, the last one back beyond the start, check that rounding works from the whole
    // offset and leaves no remainder behind from step to step.
    for (int dx : {12, 13, 16, 25, -31}) {
        Step(Shift(knob, dx, -9));
        const float dragged = tool.drag.start.x + tool.drag.offset.x;
        EXPECT_FLOAT_EQ(dragged, 10.0f * std::round(dragged / 10.0f)) << dx;
        EXPECT_NEAR(At(0, 0).x - before.x, tool.drag.offset.x, 1e-4f) << dx;
        EXPECT_FLOAT_EQ(At(0, 0).y, before.y) << dx;
    }
}

TEST_F(MoveTool, SymmetryMovesPairsAsOneAndCanSnapTheUnpairedToThePlane)
{
    // 0 and 1 a selected pair, 2 unpaired, 3 on the plane, 5 selected with
    // its partner 4 not.
    MObject* o = Object(0);
    const std::vector<MPoint> start{{10, 0, 0}, {-10, 0, 0}, {5, 5, 0}, {0, 8, 0}, {20, 0, 0}, {-20, 0, 0}};
    for (const MPoint& p : start)
        o->AddVertex(p);
    for (int v : {0, 1, 2, 3, 5})
        scene.document->addSelectVertex(MSelectVertex{0, v}, false);
    tool.option.symmetry = 1;
    for (bool snap : {false, true}) {
        // ComMoveDo edits the vertices in place, so the second round has to begin from the same
        // positions again.
        for (int i = 0; i < 6; ++i)
            o->SetVertexPos(i, start[size_t(i)]);
        gIniInfo.SnapSymmetryCenter = snap;
        ASSERT_TRUE(ComMoveDo(scene.document.get(), tool.option, tool.result, MPoint{2, 1, 0}));
        EXPECT_EQ(At(0, 0), (MPoint{12, 1, 0}));
        // Vertex 1 is selected too, yet it does not add the x step of 2 to reach -8; it becomes
        // the mirror image of vertex 0.
        EXPECT_EQ(At(0, 1), (MPoint{-12, 1, 0}));
        // Without a partner the vertex moves plainly from x = 5 to 7, or with the snap lands on
        // the plane at 0. Its y goes from 5 to 6 either way.
        EXPECT_EQ(At(0, 2), (MPoint{snap ? 0.0f : 7.0f, 6, 0}));
        EXPECT_EQ(At(0, 3), (MPoint{snap ? 0.0f : 2.0f, 9, 0}));
        // Here the selected vertex is on the negative side and leads: -20 + 2 = -18, and its
        // unselected partner 4 follows to 18.
        EXPECT_EQ(At(0, 5), (MPoint{-18, 1, 0}));
        EXPECT_EQ(At(0, 4), (MPoint{18, 1, 0}));
    }
    // SetUp does not reset this global, so leaving it on would change the symmetry results of
    // later tests.
    gIniInfo.SnapSymmetryCenter = false;
}

// Drags vertex from its pixel by dx and then, with the right button, one
// pixel further.
struct WeldCase {
    // Becomes the end of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    bool symmetry;
    int vertex;
    // In pixels, and one less than the full travel: the step with the right button adds 1 in the
    // same direction, so -17 ends at -18.
    int dx;
    bool welds;
    // Object 0 starts with 6 + 4 + 4 = 14 vertices, and each merge takes one away.
    int liveVertices;  // of object 0 after
    MPoint landed;     // of the dragged vertex
};

class MoveWeld : public MoveTool, public ::testing::WithParamInterface<WeldCase> {};

// Object 0: the strip x = -20, 0, 20 over y = 0, 20 (vertices 0-5), then
// the quads x = -30..-10 (6-9) and 10..30 (10-13) over y = 40..60.
// Object 1: a quad at x = 40..60 over y = 0..20.
TEST_P(MoveWeld, TheRightButtonWeldsTheDraggedVertex)
{
    const WeldCase& c = GetParam();
    tool.showHandle = false;
    tool.option.symmetry = c.symmetry;
    AddQuads(Object(0), {-20, 0, 20}, {0, 20});
    AddQuads(Object(0), {-30, -10}, {40, 60});
    AddQuads(Object(0), {10, 30}, {40, 60});
    AddQuads(AddObject(), {40, 60}, {0, 20});
    const MPixelPoint p = Pixel(At(0, c.vertex));
    drag.Press(p);
    ASSERT_EQ(tool.view.pickVertex.vertex, c.vertex);
    Step(Shift(p, c.dx / 2, 0));
    Step(Shift(p, c.dx, 0));
    // Set only after two plain moves, so the weld is asked for in the middle of a running drag, as
    // by a second button pressed while the first is held.
    tool.option.rightButton = 1;
    Step(Shift(p, c.dx + (c.dx > 0 ? 1 : -1), 0));
    EXPECT_EQ(tool.weldDone, c.welds);
    EXPECT_EQ(Object(0)->CountVertex(), c.liveVertices);
    // Stays at 4 in every case, including the one that snaps onto a vertex of this object: welding
    // never merges across objects.
    EXPECT_EQ(Object(1)->CountVertex(), 4);
    EXPECT_NEAR(At(0, c.vertex).x, c.landed.x, 0.05f);
    EXPECT_NEAR(At(0, c.vertex).y, c.landed.y, 0.05f);
    if (c.symmetry) {
        // What stays of the model is its own mirror image.
        const MObject* o = Object(0);
        for (int i = 0; i < o->vertexSlots; ++i) {
            // Merged vertices leave dead slots behind, whose positions no longer belong to the
            // model.
            if (o->vertices[i].refCount == 0)
                continue;
            const MPoint m{-o->vertices[i].pos.x, o->vertices[i].pos.y, 0.0f};
            bool found = false;
            // A vertex on the plane finds itself here, which is right, as it is its own mirror
            // image.
            for (int j = 0; j < o->vertexSlots && !found; ++j)
                found = o->vertices[j].refCount != 0 && (o->vertices[j].pos - m).Length() < 0.05f;
            EXPECT_TRUE(found) << i;
        }
    }
    tool.option.rightButton = 0;
    drag.Release(Shift(p, c.dx, 0));
    EXPECT_TRUE(tool.result.updateUndo);
}

// The first case takes vertex 5 from x = 20 to 2, within reach of vertex 4 at 0, and leaves 13.
// With symmetry, vertex 3 arrives at -2 and merges as well, leaving 12. Vertex 10 goes from 10 to
// 1 while its partner 7 comes to -1, and the two become one at x = 0. Vertex 2 reaches 40 on the
// other object without merging, and in the last case stops at 30, 10 units from that object.
INSTANTIATE_TEST_SUITE_P(
    Cases, MoveWeld,
    ::testing::Values(WeldCase{"SameObjectMerges", false, 5, -17, true, 13, {0, 20, 0}},
                      WeldCase{"TargetOnThePlaneTakesTheMirrorToo", true, 5, -17, true, 12, {0, 20, 0}},
                      WeldCase{"MirrorPartnersMeetAtThePlane", true, 10, -8, true, 13, {0, 40, 0}},
                      WeldCase{"AnotherObjectMovesNotMerges", false, 2, 19, true, 14, {40, 0, 0}},
                      WeldCase{"NothingNearKeepsTheDrag", false, 2, 9, false, 14, {30, 0, 0}}),
    [](const ::testing::TestParamInfo<WeldCase>& info) { return std::string(info.param.name); });

TEST_F(MoveTool, AbsoluteOkPutsTheFirstSelectedVertexOnTheTypedPointAndTheRestRigidly)
{
    AddQuads(Object(0), {0, 10}, {0, 10});
    AddQuads(AddObject(), {30, 40}, {0, 5});
    SelectAll(0);
    SelectAll(1);
    tool.Activate(nullptr);
    panel.GetSpeedButton(1)->SetDown(true);
    tool.OnOptionPanelEvent(panel.GetSpeedButton(1));
    EXPECT_EQ(tool.mode, 1);
    EXPECT_DOUBLE_EQ(panel.GetNumberEdit(0)->GetPosition(), 0.0);
    panel.GetNumberEdit(0)->SetPosition(100);
    panel.GetNumberEdit(1)->SetPosition(-50);
    panel.GetNumberEdit(2)->SetPosition(7);
    // Drops flags raised by activating the tool and switching the mode, so that updateUndo below
    // can only come from the OK button.
    tool.result.Clear();
    tool.OnOptionPanelEvent(panel.GetButton(0));
    EXPECT_TRUE(tool.result.updateUndo);
    // The first selected vertex was at the origin, so the typed point is also the offset for
    // everything: (10, 10, 0) becomes (110, -40, 7), and (40, 5, 0) in the other object becomes
    // (140, -45, 7).
    EXPECT_EQ(At(0, 0), (MPoint{100, -50, 7}));
    EXPECT_EQ(At(0, 3), (MPoint{110, -40, 7}));
    EXPECT_EQ(At(1, 3), (MPoint{140, -45, 7}));

    panel.GetSpeedButton(0)->SetDown(true);
    tool.OnOptionPanelEvent(panel.GetSpeedButton(0));
    EXPECT_EQ(tool.mode, 0);
    panel.GetNumberEdit(0)->SetPosition(1);
    tool.OnOptionPanelEvent(panel.GetButton(0));
    // Only x was typed after the change of mode. The other two fields must be back at zero by
    // then, or the old -50 and 7 would be added once more.
    EXPECT_EQ(At(1, 3), (MPoint{141, -45, 7}));
}

TEST_F(MoveTool, ThePanelHoldsItsControlsInOrder)
{
    tool.Activate(nullptr);
    EXPECT_TRUE(tool.result.editPanel);
    EXPECT_EQ(tool.result.axisMode, 1);
    EXPECT_EQ(tool.result.cursor, 3);
    EXPECT_EQ(tool.result.symmetryButton, 1);
    const MControlRect rel = panel.GetSpeedButton(0)->GetRect(), abs = panel.GetSpeedButton(1)->GetRect();
    EXPECT_EQ(rel.width, 42);
    EXPECT_EQ(abs.width, 42);
    EXPECT_EQ(abs.top, rel.top);
    EXPECT_EQ(abs.left, rel.left + 42);
    EXPECT_TRUE(panel.GetSpeedButton(0)->GetDown());
    EXPECT_TRUE(panel.GetCheck(0)->GetChecked());
    std::vector<TColor> colours;
    // Collects the colours in the order of the controls, so the check fails both on a wrong colour
    // and on labels that have changed places. The kind is tested before the cast because the list
    // mixes control types.
    for (MOptionControl* c : panel.GetControls())
        if (c->GetKind() == MOptionControlKind::Label)
            colours.push_back(static_cast<MOptionLabel*>(c)->GetFontColor());
    EXPECT_EQ(colours, (std::vector<TColor>{RGB(255, 0, 0), RGB(0, 128, 0), RGB(0, 0, 255)}));
    ASSERT_NE(panel.GetButton(0), nullptr);
    EXPECT_EQ(panel.GetNumberEdit(3), nullptr);
}

TEST_F(MoveTool, TheIncludeModifierMovesAFaceAlongItsNormal)
{
    // The quad faces the pane: its normal is the depth axis.
    AddQuads(Object(0), {20, 40}, {-10, 10});
    tool.showHandle = false;
    gIniInfo.AltLeft = 0;
    // The middle of the face is 10 units from the nearest edge and over 14 from the corners, out
    // of reach of the vertex distance of 4.5, so the press picks the face.
    const MPixelPoint p = Pixel(MPoint{30, 0, 0});
    drag.Press(p);
    ASSERT_EQ(tool.view.pickFace.face, 0);
    // Set after the press, so the tool has to read the modifier while the drag is running.
    tool.option.altKey = 1;
    Step(Shift(p, 4, 0));
    Step(Shift(p, 10, 0));
    // Ten pixels sideways become ten units of depth. The sign depends on which way the face is
    // wound, so only the size is compared.
    EXPECT_NEAR(std::fabs(At(0, 0).z), 10.0f, 0.05f);
    EXPECT_FLOAT_EQ(At(0, 0).x, 20.0f);
    EXPECT_FLOAT_EQ(At(0, 0).y, -10.0f);
    EXPECT_TRUE(tool.result.editPending);
}

TEST_F(MoveTool, TheEditPanelTotalSumsTheDominantComponents)
{
    AddQuads(Object(0), {0, 10}, {0, 10});
    SelectAll(0);
    float total = 0.0f;
    EditPanelMoveBegin(scene.document.get(), scene.Scene(), tool.option, tool.result);
    // Each move adds its largest component with its sign: 5, then 3 from (2, 3, 0), then 4 once
    // although y and z tie, then -1, together 11. The vertices take the full vectors, so x ends at
    // 5 + 2 + 0 - 1 = 6.
    for (MPoint d : {MPoint{5, 0, 0}, MPoint{2, 3, 0}, MPoint{0, 4, 4}, MPoint{-1, 0, 0}})
        EditPanelMove(scene.document.get(), scene.Scene(), tool.option, tool.result, d, &total);
    EXPECT_NEAR(total, 5.0f + 3.0f + 4.0f - 1.0f, 1e-3f);
    EXPECT_NEAR(At(0, 0).x, 6.0f, 1e-3f);
    EXPECT_NEAR(At(0, 0).z, 4.0f, 1e-3f);
    EXPECT_TRUE(tool.result.editPending);
}

} // namespace
