/*
 * Tests extrusion at two levels. The ExtrudeEngine tests select faces and call ExtrudeFacesNormal
 * or ExtrudeFacesBevel directly, then check the mesh, the selection and the error flags. The
 * ExtrudeTool tests work through the mouse: a press picks and selects a face, moves show the
 * result in the temporary object TempExtrude, and the release changes the real object. The
 * sideways distance dragged, in pixels, becomes the extrusion distance in world units, with its
 * sign.
 */
#include "tools/modelling/command_extrude_process.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <vector>

#include "foundation/geometry_queries.h"
#include "model/document.h"
#include "model/object.h"
#include "model/scene.h"
#include "platform/memory.h"
#include "tests/tools/modelling/mesh_checks.h"
#include "tests/tools/recording_option_panel.h"
#include "tests/tools/tool_scene.h"
#include "tools/modelling/extrude_faces.h"

namespace {

// An axis left at 0 gets no movement, so the engine tests start with all three on and turn single
// ones off.
EditOption AllAxes()
{
    EditOption o;
    o.axisX = o.axisY = o.axisZ = 1;
    return o;
}

// Walks the selection by position until an entry with a negative face marks the end.
std::vector<MSelectFace> Selected(MDocument* doc)
{
    std::vector<MSelectFace> out;
    for (int n = 0;; ++n) {
        const MSelectFace f = doc->getSelectFace(n);
        if (f.face < 0)
            return out;
        out.push_back(f);
    }
}

// Signed distance of p from the line through a and b in the XY plane, to
// the left of a -> b.
float LeftOf(const MPoint& p, const MPoint& a, const MPoint& b)
{
    // The cross product is divided by the length of a -> b. For a (0,0), b (10,0) and p (5,2) that
    // is 20 / 10 = 2. The two points must differ, or the length is zero.
    const MPoint d = b - a;
    return (d.x * (p.y - a.y) - d.y * (p.x - a.x)) / std::hypot(d.x, d.y);
}

class ExtrudeEngine : public ::testing::Test {
protected:
    // Tight, so a mirror partner must lie almost exactly at the mirrored place.
    void SetUp() override { gIniInfo.SymmetryDistance = 0.01f; }
    MObject* Object() const { return scene.document->getObject(0); }
    MDocument* Doc() const { return scene.document.get(); }
    void Select(int face) { Doc()->addSelectFace(MSelectFace{0, face}, false); }

    ToolScene scene;
    EditOption option = AllAxes();
    EditCallbackInfo info;
};

TEST_F(ExtrudeEngine, ACubesTopGrowsIntoAClosedBoxWithOnlyTheNewTopSelected)
{
    BuildCube(Object(), 10.0f);
    const int top = FaceFacing(Object(), MPoint{0, 1, 0});
    // The top alone gets material 3, so counting that material afterwards shows which faces were
    // made from it.
    for (int f = 0; f < Object()->faceSlots; ++f)
        Object()->faces[f].material = f == top ? 3 : 0;
    const MCoordinate uv1 = Object()->faces[top].uv[1];
    Select(top);
    // Selected just to see it dropped: with false as the last argument, the run leaves nothing but
    // the new top selected.
    Doc()->addSelectVertex(MSelectVertex{0, 0}, false);
    ExtrudeFacesNormal(Doc(), &option, &info, 10.0f, false);

    EXPECT_EQ(info.errorFlags, 0);
    // 8 vertices plus 4 for the new top. Of the 6 faces the old top goes, and 4 sides and a top
    // come, which makes 10 in 11 slots because the old top's slot stays empty.
    EXPECT_EQ(LiveVertices(Object()), 12);
    EXPECT_EQ(LiveFaces(Object()), 10);
    EXPECT_EQ(Object()->faceSlots, 11);
    // Holds just because the old top was removed; left in place, it would be an inner wall meeting
    // the sides along edges they already share.
    EXPECT_TRUE(IsClosedAndOriented(Object()));
    const std::vector<MSelectFace> sel = Selected(Doc());
    ASSERT_EQ(sel.size(), 1u);
    const MFace& newTop = Object()->faces[sel[0].face];
    EXPECT_EQ(newTop.material, 3);
    EXPECT_EQ(newTop.uv[1], uv1);
    for (int i = 0; i < 4; ++i)
        EXPECT_FLOAT_EQ(Object()->vertices[newTop.index[i]].pos.y, 20.0f);
    EXPECT_EQ(Doc()->countSelectVertex(), 0);
    // The four sides carry the top's material too.
    EXPECT_EQ(FacesWhere(Object(), [](const MPoint&) { return true; }).size(), 10u);
    int sides = 0;
    for (int f = 0; f < Object()->faceSlots; ++f)
        sides += Object()->faces[f].numVertex != 0 && Object()->faces[f].material == 3;
    EXPECT_EQ(sides, 5);
}

TEST_F(ExtrudeEngine, AdjacentQuadsShareOneAveragedVertexAndNoInnerSide)
{
    // Two quads folded along x = 10: one faces +z, the other +x.
    MObject* o = scene.Build({{0, 0, 0}, {0, 10, 0}, {10, 10, 0}, {10, 0, 0}, {10, 10, -10}, {10, 0, -10}},
                             {{0, 1, 2, 3}, {3, 2, 4, 5}});
    MPoint n0, n1;
    o->GetFaceNormal(&n0, 0);
    o->GetFaceNormal(&n1, 1);
    ASSERT_NEAR(n0.Dot(n1), 0.0f, 1e-6f);
    Select(0);
    Select(1);
    ExtrudeFacesNormal(Doc(), &option, &info, 4.0f, true);
    // A vertex used by both quads gets one copy, so 6 vertices become 12 and not 14.
    EXPECT_EQ(o->vertexSlots, 12);
    // Six sides, two tops; the shared edge has none.
    EXPECT_EQ(LiveFaces(o), 8);
    // With true as the last argument the sides are selected along with the tops.
    EXPECT_EQ(Selected(Doc()).size(), 8u);
    // New vertices in source order: 0 1 2 3 4 5 -> 6 .. 11.
    const MPoint shared = o->vertices[2].pos + (n0 + n1) * 2.0f;
    EXPECT_NEAR((o->vertices[8].pos - shared).Length(), 0.0f, 1e-5f);
    EXPECT_NEAR((o->vertices[6].pos - (o->vertices[0].pos + n0 * 4.0f)).Length(), 0.0f, 1e-5f);
    const int inner[2] = {2, 3};
    for (int f = 0; f < o->faceSlots; ++f) {
        // A side built on the shared edge would name both 2 and 3 and count 2. The replaced quads
        // have no corners left, so they count 0.
        int onEdge = 0;
        for (int i = 0; i < o->faces[f].numVertex; ++i)
            for (int v : inner)
                onEdge += o->faces[f].index[i] == v;
        EXPECT_LT(onEdge, 2) << "a side on the shared edge: face " << f;
    }
}

// One quad in the XY plane. The order of its corners decides which way it faces, and a negative
// distance pushes it against its normal.
struct BevelCase {
    const char* name;
    std::vector<MPoint> corners;
    float distance;
};

class ExtrudeBevelInset : public ExtrudeEngine, public ::testing::WithParamInterface<BevelCase> {};

// Every new corner moves d along the normal and into the face, for convex,
// reflex and straight corners alike.
TEST_P(ExtrudeBevelInset, EveryCornerMovesOutByDAndInsetsByItsSize)
{
    const BevelCase& c = GetParam();
    MObject* o = scene.Build(c.corners, {{0, 1, 2, 3}});
    MPoint normal;
    o->GetFaceNormal(&normal, 0);
    // The corners lie at z = 0, so the normal is +z or -z by their order. The expected height
    // below uses its sign.
    ASSERT_GT(std::fabs(normal.z), 0.99f);
    Select(0);
    ExtrudeFacesBevel(Doc(), &option, &info, c.distance, false);
    ASSERT_EQ(o->vertexSlots, 8);
    const std::vector<MSelectFace> sel = Selected(Doc());
    ASSERT_EQ(sel.size(), 1u);
    const MFace& top = o->faces[sel[0].face];
    // Inside lies left of every edge of a counter-clockwise polygon.
    float area = 0.0f;
    for (size_t i = 0; i < 4; ++i)
        area += c.corners[i].x * c.corners[(i + 1) % 4].y - c.corners[(i + 1) % 4].x * c.corners[i].y;
    // LeftOf is positive to the left, so multiplying by this makes points within the face positive
    // for either order. The clockwise square sums to -200 and gives -1.
    const float inside = area > 0 ? 1.0f : -1.0f;
    for (int i = 0; i < 4; ++i) {
        const MPoint p = o->vertices[top.index[i]].pos;
        EXPECT_NEAR(p.z, normal.z * c.distance, 1e-4f) << i;
        // The corner with its neighbours before and after; adding 3 instead of subtracting 1 keeps
        // the index from going negative. The new top lists its corners in the same order as the
        // old face.
        const MPoint a = c.corners[size_t((i + 3) % 4)], b = c.corners[size_t(i)], e = c.corners[size_t((i + 1) % 4)];
        // The bisector is taken of the edge vectors as they are: exact where
        // both are as long or the corner is straight, inside the face always.
        const bool exact = std::fabs((a - b).Length() - (e - b).Length()) < 1e-4f || LeftOf(b, a, e) == 0.0f;
        // In the dart, the tip at (10,20) has two edges of about 22.36 and is checked exactly. The
        // corner at (0,0) has edges of about 11.66 and 22.36, so it is just checked to be inside.
        if (exact) {
            // The inset uses the size of the distance: a negative one reverses the move along the
            // normal, but the corners still go inwards.
            EXPECT_NEAR(inside * LeftOf(p, a, b), std::fabs(c.distance), 1e-3f) << i;
            EXPECT_NEAR(inside * LeftOf(p, b, e), std::fabs(c.distance), 1e-3f) << i;
        } else {
            EXPECT_GT(inside * LeftOf(p, a, b), 0.0f) << i;
            EXPECT_GT(inside * LeftOf(p, b, e), 0.0f) << i;
        }
    }
    EXPECT_EQ(LiveFaces(o), 5);
}

// The second dart lists the same corners backwards, which turns its normal round. In the last case
// the edges at (10,0) point in opposite directions and cancel when added, so they give no bisector
// by themselves.
INSTANTIATE_TEST_SUITE_P(
    Cases, ExtrudeBevelInset,
    ::testing::Values(BevelCase{"SquareOut", {{0, 0, 0}, {0, 10, 0}, {10, 10, 0}, {10, 0, 0}}, 2.0f},
                      BevelCase{"SquareIn", {{0, 0, 0}, {0, 10, 0}, {10, 10, 0}, {10, 0, 0}}, -2.0f},
                      BevelCase{"DartReflexCorner", {{0, 0, 0}, {10, 20, 0}, {20, 0, 0}, {10, 6, 0}}, 1.0f},
                      BevelCase{"DartTheOtherWay", {{0, 0, 0}, {10, 6, 0}, {20, 0, 0}, {10, 20, 0}}, -1.0f},
                      BevelCase{"StraightCorner", {{0, 0, 0}, {10, 20, 0}, {20, 0, 0}, {10, 0, 0}}, 1.5f}),
    [](const ::testing::TestParamInfo<BevelCase>& info) { return std::string(info.param.name); });

TEST_F(ExtrudeEngine, ABevelKeepsTheOldSelectionAndGivesEachFaceItsOwnCorners)
{
    MObject* o = BuildGrid(scene, 2, 10.0f);
    Select(0);
    Select(1);
    Doc()->addSelectVertex(MSelectVertex{0, 8}, false);
    ExtrudeFacesBevel(Doc(), &option, &info, 1.0f, true);
    // Neighbouring faces do not share corners under a bevel, so 2 faces bring 8 new vertices.
    // Their common edge gets a side from each, making 8 sides; with 2 tops and the 2 faces not
    // chosen, that is 12.
    EXPECT_EQ(o->vertexSlots, 9 + 8);
    EXPECT_EQ(LiveFaces(o), 2 + 2 + 8);
    EXPECT_TRUE(Doc()->isSelectVertex(MSelectVertex{0, 8}));
    EXPECT_EQ(Selected(Doc()).size(), 10u);
}

TEST_F(ExtrudeEngine, AnAxisThatIsOffMovesNothingAlongIt)
{
    MObject* o = BuildGrid(scene, 1, 10.0f);
    Select(0);
    option.axisZ = 0;
    ExtrudeFacesNormal(Doc(), &option, &info, 5.0f, false);
    // The grid lies in the XY plane, so the whole move was along z. The new vertices are still
    // made but sit exactly on the old ones.
    for (int v = 4; v < 8; ++v)
        EXPECT_EQ(o->vertices[v].pos, o->vertices[v - 4].pos) << v;
    option.axisZ = 1;
    option.axisX = 0;
    // Read before the bevel, which leaves its own new top selected instead.
    const int top = Selected(Doc())[0].face;  // the top made above, alone selected
    ExtrudeFacesBevel(Doc(), &option, &info, 2.0f, false);
    ASSERT_EQ(o->vertexSlots, 12);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(o->vertices[8 + i].pos.x, o->vertices[o->faces[top].index[i]].pos.x) << i;
    // The inset along y must still happen; without this check, a bevel that moved nothing would
    // pass.
    EXPECT_NE(o->vertices[8].pos.y, o->vertices[o->faces[top].index[0]].pos.y);
}

TEST_F(ExtrudeEngine, SymmetryExtrudesTheMirrorFaceToo)
{
    // Two quads mirrored across x = 0, one selected.
    MObject* o = scene.Build({{2, 0, 0}, {2, 10, 0}, {12, 10, 0}, {12, 0, 0}, {-2, 0, 0}, {-2, 10, 0},
                              {-12, 10, 0}, {-12, 0, 0}},
                             {{0, 1, 2, 3}, {7, 6, 5, 4}});
    // Just the right-hand quad is selected; symmetry has to find the other. Each then gives 4
    // sides and a top, 10 faces in all, and both tops end up selected.
    Select(0);
    option.symmetry = 1;
    ExtrudeFacesNormal(Doc(), &option, &info, 3.0f, false);
    EXPECT_EQ(LiveFaces(o), 10);
    const std::vector<MSelectFace> sel = Selected(Doc());
    ASSERT_EQ(sel.size(), 2u);
    for (const MSelectFace& f : sel)
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(std::fabs(o->vertices[o->faces[f.face].index[i]].pos.z), 3.0f, 1e-5f);

    Doc()->clearSelect(15);
    // The two tops are still mirror images after the first step, so selecting one is enough for
    // the bevel to take both.
    Select(sel[0].face);
    ExtrudeFacesBevel(Doc(), &option, &info, 1.0f, false);
    EXPECT_EQ(Selected(Doc()).size(), 2u);
}

TEST_F(ExtrudeEngine, HiddenAndLockedObjectsAreLeftAsTheyAre)
{
    BuildCube(Object(), 10.0f);
    Select(0);
    Object()->lock = 1;
    ExtrudeFacesNormal(Doc(), &option, &info, 5.0f, false);
    EXPECT_EQ(Object()->vertexSlots, 8);
    // Unlocked again so that the second call is stopped by the hidden state alone.
    Object()->lock = 0;
    Object()->visible = 0;
    ExtrudeFacesBevel(Doc(), &option, &info, 5.0f, false);
    EXPECT_EQ(Object()->vertexSlots, 8);
}

// Under a shortage at every point of the run, what is made stays, every
// face names live vertices and no face that was not added is written.
TEST_F(ExtrudeEngine, AShortageEndsTheStepWithASoundMesh)
{
    for (int variant = 0; variant < 2; ++variant) {
        bool sawFailure = false;
        // Each round allows one more allocation before failing and ends at the first run without
        // an error, for the normal extrusion and then for the bevel. The grid is rebuilt each time
        // because a failed run keeps what it had made.
        for (long successes = 0; successes < 400; ++successes) {
            ToolScene fresh;
            MObject* o = BuildGrid(fresh, 4, 10.0f);
            // Trimmed to what is in use, so the run has to enlarge both buffers and meets the
            // failures.
            o->ResizeFaceBuffer(o->faceSlots, true);
            o->ResizeVertexBuffer(o->vertexSlots, true);
            for (int f = 0; f < o->faceSlots; ++f) {
                // Serves as a mark: a face that was added but not filled in would show another
                // material in the checks below.
                o->faces[f].material = 2;
                fresh.document->addSelectFace(MSelectFace{0, f}, false);
            }
            EditCallbackInfo result;
            FailAllocationsAfter(successes, LONG_MAX);
            if (variant == 0)
                ExtrudeFacesNormal(fresh.document.get(), &option, &result, 3.0f, true);
            else
                ExtrudeFacesBevel(fresh.document.get(), &option, &result, 3.0f, true);
            StopFailingAllocations();
            for (int f = 0; f < o->faceSlots; ++f) {
                const MFace& face = o->faces[f];
                if (face.numVertex == 0)
                    continue;
                EXPECT_EQ(face.material, 2) << f;
                for (int i = 0; i < face.numVertex; ++i) {
                    ASSERT_GE(face.index[i], 0);
                    ASSERT_LT(face.index[i], o->vertexSlots);
                    // A vertex named by a face must be counted as used, so the counts have to hold
                    // even when the run stops halfway.
                    EXPECT_GT(o->vertices[face.index[i]].refCount, 0);
                }
            }
            if (result.errorFlags == 0)
                break;
            EXPECT_EQ(result.errorFlags, EditCallbackInfo::kErrorMemory);
            sawFailure = true;
        }
        EXPECT_TRUE(sawFailure) << variant;
    }
}

// Works through the mouse and the panel. SetUp does not activate the tool, so tests that look at
// the panel call Activate themselves.
class ExtrudeTool : public ::testing::Test {
protected:
    void SetUp() override
    {
        scene.Attach(tool);
        gIniInfo.SelectVertexDistance = 4.5f;
        EditOption& o = tool.option;
        o.axisX = o.axisY = o.axisZ = 1;
        o.editVertex = o.editEdge = o.editFace = 1;
        o.rectSelect = 1;
        tool.optionPanel = &panel;
        tool.extrudeType = CommandExtrudeProcess::kTypeNormal;
    }
    MObject* Object() const { return scene.document->getObject(0); }
    // World length of one pixel at the rotation centre.
    float PixelSize() const
    {
        // Moves the projected centre one pixel to the right at the same depth, takes it back to
        // the world and measures the gap. The tests multiply this by the pixels dragged to get the
        // expected distance.
        MScene* s = scene.Scene();
        MPoint c;
        s->WorldToScreen(s->rotationCenter, nullptr, &c);
        c.x += 1.0f;
        return (s->ViewToWorld(s->ScreenToView(c)) - s->rotationCenter).Length();
    }

    ToolScene scene{2};
    CommandExtrudeProcess tool;
    RecordingOptionPanel panel;
    LeftDrag drag{tool};
};

TEST_F(ExtrudeTool, ADragPreviewsTheMovedFacesAndTheReleaseExtrudes)
{
    MObject* o = BuildGrid(scene, 2, 10.0f);
    MPoint normal;
    o->GetFaceNormal(&normal, 0);
    const MPixelPoint p = scene.PixelOf(MPoint{5, 5, 0});
    drag.Press(p);
    ASSERT_EQ(tool.view.pickFace.face, 0);
    EXPECT_TRUE(scene.document->isSelectFace(MSelectFace{0, 0}));
    // The distance counts from the press and not from the move before, so after these two moves it
    // is 20 pixels and not 10.
    drag.Move(MPixelPoint{p.x + 10, p.y});
    drag.Move(MPixelPoint{p.x + 20, p.y});
    EXPECT_TRUE(tool.result.editPending);
    const MObject* preview = scene.document->findTemp("TempExtrude");
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->visible, 2);
    // The preview holds the 4 moved corners, while the real object keeps its 9 vertices until the
    // release.
    ASSERT_EQ(preview->CountVertex(), 4);
    const float d = PixelSize() * 20.0f;
    EXPECT_NEAR((preview->vertices[0].pos - (o->vertices[0].pos + normal * d)).Length(), 0.0f, 1e-4f);
    EXPECT_EQ(o->vertexSlots, 9);

    drag.Release(MPixelPoint{p.x + 20, p.y});
    EXPECT_TRUE(tool.result.updateUndo);
    EXPECT_EQ(scene.document->findTemp("TempExtrude"), nullptr);
    // 9 plus 4 new ones in source order, so vertex 9 is the moved copy of vertex 0 and must land
    // where the preview showed it.
    EXPECT_EQ(o->vertexSlots, 13);
    EXPECT_NEAR((o->vertices[9].pos - (o->vertices[0].pos + normal * d)).Length(), 0.0f, 1e-4f);
    EXPECT_TRUE(tool.dragFaces.GetCount() == 0);
}

TEST_F(ExtrudeTool, ADragToTheLeftWithBevelPushesInAndInsets)
{
    MObject* o = BuildGrid(scene, 1, 40.0f);
    MPoint normal;
    o->GetFaceNormal(&normal, 0);
    tool.Activate(nullptr);
    panel.GetSpeedButton(1)->Click();
    tool.OnOptionPanelEvent(panel.GetSpeedButton(1));
    ASSERT_EQ(tool.extrudeType, CommandExtrudeProcess::kTypeBevel);
    const MPixelPoint p = scene.PixelOf(MPoint{20, 20, 0});
    drag.Press(p);
    // A move to the left gives a negative distance, so the face goes against its normal. The inset
    // still runs inwards, from the corner at the origin towards +x and +y.
    drag.Move(MPixelPoint{p.x - 5, p.y});
    drag.Release(MPixelPoint{p.x - 5, p.y});
    const float d = PixelSize() * 5.0f;
    ASSERT_EQ(o->vertexSlots, 8);
    EXPECT_NEAR((o->vertices[4].pos - (o->vertices[0].pos - normal * d + MPoint{d, d, 0})).Length(), 0.0f,
                1e-3f);
}

TEST_F(ExtrudeTool, AReleaseWithoutADragOnlySelects)
{
    MObject* o = BuildGrid(scene, 2, 10.0f);
    const MPixelPoint p = scene.PixelOf(MPoint{15, 5, 0});
    drag.Press(p);
    // One pixel is too little to count as a drag, so the release makes no geometry, but the face
    // selected by the press stays selected.
    drag.Move(MPixelPoint{p.x + 1, p.y});
    drag.Release(MPixelPoint{p.x + 1, p.y});
    EXPECT_FALSE(tool.result.updateUndo);
    EXPECT_EQ(o->vertexSlots, 9);
    const std::vector<MSelectFace> selected = Selected(scene.document.get());
    ASSERT_EQ(selected.size(), 1u);
    EXPECT_EQ(selected[0].face, 1);
}

TEST_F(ExtrudeTool, ThePanelAndTheCycleFollowTheType)
{
    tool.Activate(nullptr);
    EXPECT_EQ(tool.result.axisMode, 4);
    EXPECT_EQ(tool.result.symmetryButton, 1);
    EXPECT_EQ(tool.result.cursor, -1);
    EXPECT_TRUE(tool.result.editPanel);
    EXPECT_TRUE(panel.GetSpeedButton(0)->GetDown());
    const MControlRect a = panel.GetSpeedButton(0)->GetRect(), b = panel.GetSpeedButton(1)->GetRect();
    EXPECT_EQ(a.top, b.top);
    // With two types, the second call comes back to the first, and the pressed state of the
    // buttons follows each change.
    tool.CycleMode(nullptr);
    EXPECT_EQ(tool.extrudeType, CommandExtrudeProcess::kTypeBevel);
    EXPECT_TRUE(panel.GetSpeedButton(1)->GetDown());
    EXPECT_FALSE(panel.GetSpeedButton(0)->GetDown());
    tool.CycleMode(nullptr);
    EXPECT_EQ(tool.extrudeType, CommandExtrudeProcess::kTypeNormal);
}

TEST_F(ExtrudeTool, TheHoverHighlightFollowsTheFaceUnderThePointer)
{
    BuildGrid(scene, 2, 10.0f);
    gIniInfo.HighlightOver = 1;
    tool.view.curPoint = scene.PixelOf(MPoint{15, 5, 0});
    tool.result.Clear();
    tool.OnMouseMove();
    EXPECT_EQ(tool.hoverFace.face, 1);
    EXPECT_EQ(tool.result.redrawMask, EditCallbackInfo::kRedrawActive);
    EXPECT_NE(scene.document->findTemp("Highlight"), nullptr);
    tool.result.Clear();
    // The pointer is still over the same face, so no redraw is asked for.
    tool.OnMouseMove();
    EXPECT_EQ(tool.result.redrawMask, 0);
    // An undo can change the faces, so the remembered one is dropped and everything is redrawn.
    tool.OnUndoRedo();
    EXPECT_EQ(tool.hoverFace.face, -1);
    EXPECT_EQ(tool.result.redrawMask, EditCallbackInfo::kRedrawAll);
    // Turns the global setting off again for later tests, and shows that a move then finds no face
    // although the pointer is still over one.
    gIniInfo.HighlightOver = 0;
    tool.OnMouseMove();
    EXPECT_EQ(tool.hoverFace.face, -1);
}

} // namespace
