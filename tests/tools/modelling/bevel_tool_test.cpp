/*
 * Runs the bevel command on small hand-checked meshes and compares the resulting topology,
 * positions, UVs and colours with values worked out from the width. A typical test builds a mesh
 * in the fixture's scene, selects edges in the document, calls Bevel directly or reaches it
 * through the panel or a drag, then reads tool.result and the mesh. Selection has to come after
 * the mesh is built, because a selected line names a face and an edge by index. The last test
 * repeats the operation under allocation failure.
 */
#include "tools/modelling/command_bevel_process.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <vector>

#include "model/document.h"
#include "model/object.h"
#include "model/scene.h"
#include "platform/memory.h"
#include "tests/tools/modelling/mesh_checks.h"
#include "tests/tools/recording_option_panel.h"
#include "tests/tools/tool_scene.h"

namespace {

class BevelTool : public ::testing::Test {
protected:
    void SetUp() override
    {
        scene.Attach(tool);
        // gIniInfo is global and outlives a test, so the distances are set again here instead of
        // relying on what an earlier test left behind.
        gIniInfo.SelectVertexDistance = 4.5f;
        gIniInfo.SelectLineDistance = 4.5f;
        gIniInfo.SymmetryDistance = 0.01f;
        EditOption& o = tool.option;
        o.editVertex = o.editEdge = o.editFace = 1;
        tool.optionPanel = &panel;
    }
    MObject* Object() const { return scene.document->getObject(0); }
    MDocument* Doc() const { return scene.document.get(); }
    // Selects the edge of face f that it shares with face g.
    void SelectShared(int f, int g)
    {
        // The neighbour links read below come from this update, so it has to run after the mesh is
        // built and before the search.
        Object()->UpdateRelation(false);
        for (int k = 0; k < Object()->faces[f].numVertex; ++k)
            if (Object()->faces[f].edgeLink[k].face == g) {
                Doc()->addSelectLine(MSelectLine{0, f, k}, false);
                return;
            }
        // FAIL returns from this helper only; the calling test is marked failed but carries on
        // with nothing selected.
        FAIL() << "faces " << f << " and " << g << " share no edge";
    }
    // Cube faces by their outward direction.
    int Side(float x, float y, float z) const { return FaceFacing(Object(), MPoint{x, y, z}); }
    // Faces all of whose corners lie within r of p.
    int FacesNear(const MPoint& p, float r) const
    {
        return int(FacesWhere(Object(), [&](const MPoint& q) { return (q - p).Length() < r; }).size());
    }

    // Declared before the tool that is attached to it, so it is destroyed after the tool.
    ToolScene scene{2};
    CommandBevelProcess tool;
    RecordingOptionPanel panel;
};

// The edge's two end vertices give way to two each, so 8 - 2 + 4 = 10 vertices. Of the six quads
// four stay quads and the strip adds a fifth, while both end faces become pentagons cut into three
// triangles: 5 + 6 = 11 faces.
TEST_F(BevelTool, OneEdgeOfACubeGivesAStripAndSplitsBothEndFacesIntoThreeTriangles)
{
    BuildCube(Object(), 10.0f);
    const int top = Side(0, 1, 0), right = Side(1, 0, 0);
    SelectShared(top, right);
    tool.Bevel(2.0f);
    EXPECT_TRUE(tool.result.updateUndo);
    EXPECT_EQ(tool.result.errorFlags, 0);
    MObject* o = Object();
    EXPECT_EQ(LiveVertices(o), 10);
    EXPECT_EQ(LiveFaces(o), 11);
    // Equal to the live count, so no emptied slot is left among the faces.
    EXPECT_EQ(o->faceSlots, 11);
    EXPECT_EQ(o->CountFace(8), 4 + 1);
    EXPECT_EQ(o->CountFace(4), 6);
    // Counts alone would miss a crack or a flipped face, so the surface is also checked as a
    // whole.
    EXPECT_TRUE(IsClosedAndOriented(o));
    // The two faces moved 2 away from the edge in their planes.
    EXPECT_EQ(FacesWhere(o, [](const MPoint& p) { return p.y == 10.0f && p.x <= 8.0f + 1e-5f; }).size(), 1u);
    EXPECT_EQ(FacesWhere(o, [](const MPoint& p) { return p.x == 10.0f && p.y <= 8.0f + 1e-5f; }).size(), 1u);
    // No vertex remains at the old edge.
    for (int v = 0; v < o->vertexSlots; ++v)
        EXPECT_FALSE(o->vertices[v].pos.x == 10.0f && o->vertices[v].pos.y == 10.0f) << v;
}

// Each of the three faces loses a strip along two of its edges here, and the hole left at the
// corner needs a face of its own.
TEST_F(BevelTool, ThreeEdgesAtACornerCloseItWithATriangle)
{
    BuildCube(Object(), 10.0f);
    const int top = Side(0, 1, 0), right = Side(1, 0, 0), front = Side(0, 0, 1);
    SelectShared(top, right);
    SelectShared(right, front);
    SelectShared(front, top);
    tool.Bevel(1.0f);
    MObject* o = Object();
    EXPECT_TRUE(IsClosedAndOriented(o));
    // The patch corners lie sqrt(2), about 1.414, from the old corner, just inside 1.5. The strips
    // reach to the far ends of their edges, so the patch is the one face that passes.
    const std::vector<int> patch =
        FacesWhere(o, [](const MPoint& p) { return (p - MPoint{10, 10, 10}).Length() < 1.5f; });
    ASSERT_EQ(patch.size(), 1u);
    EXPECT_EQ(o->faces[patch[0]].numVertex, 3);
    // Each face at the corner has its own vertex, offset by two slides.
    std::vector<MPoint> corners;
    for (int i = 0; i < 3; ++i)
        corners.push_back(o->vertices[o->faces[patch[0]].index[i]].pos);
    // The top face, for example, slides 1 in x and 1 in z but stays in its plane, which gives (9,
    // 10, 9). The order of the patch's corners is left open.
    for (const MPoint& expected : {MPoint{9, 10, 9}, MPoint{10, 9, 9}, MPoint{9, 9, 10}}) {
        bool found = false;
        for (const MPoint& c : corners)
            found = found || (c - expected).Length() < 1e-4f;
        EXPECT_TRUE(found) << expected.x << " " << expected.y << " " << expected.z;
    }
}

TEST_F(BevelTool, FiveEdgesAtAnApexGiveATriangulatedPatch)
{
    // A five-sided pyramid, its base in three triangles.
    std::vector<MPoint> v;
    for (int i = 0; i < 5; ++i) {
        const float a = float(i) * 2.0f * 3.14159265f / 5.0f;
        v.push_back(MPoint{10.0f * std::cos(a), 0.0f, -10.0f * std::sin(a)});
    }
    v.push_back(MPoint{0, 10, 0});
    std::vector<std::vector<int>> faces;
    // Vertex 5 is the apex. Edge 0 of side i runs from the apex to base vertex i + 1, so selecting
    // edge 0 of faces 0 to 4 below takes every sloping edge once.
    for (int i = 0; i < 5; ++i)
        faces.push_back({5, (i + 1) % 5, i});
    faces.push_back({0, 1, 2});
    faces.push_back({0, 2, 3});
    faces.push_back({0, 3, 4});
    MObject* o = scene.Build(v, faces);
    // Guards the hand-written winding: a bad input mesh stops the test here and is not blamed on
    // the bevel.
    ASSERT_TRUE(IsClosedAndOriented(o));
    for (int i = 0; i < 5; ++i)
        Doc()->addSelectLine(MSelectLine{0, i, 0}, false);
    tool.Bevel(1.0f);
    EXPECT_TRUE(IsClosedAndOriented(o));
    // A five-cornered patch splits into 5 - 2 = 3 triangles.
    EXPECT_EQ(FacesNear(MPoint{0, 10, 0}, 3.0f), 3);
    for (int i = 0; i < o->vertexSlots; ++i)
        EXPECT_NE(o->vertices[i].pos, (MPoint{0, 10, 0}));
}

// The grid's single quad has no neighbour across the selected edge, so there is no second face to
// slide. The mesh keeps its counts, yet an undo level is still requested.
TEST_F(BevelTool, ABorderEdgeChangesNothing)
{
    MObject* o = BuildGrid(scene, 1, 10.0f);
    Doc()->addSelectLine(MSelectLine{0, 0, 1}, false);
    tool.Bevel(2.0f);
    EXPECT_EQ(o->vertexSlots, 4);
    EXPECT_EQ(o->faceSlots, 1);
    EXPECT_TRUE(tool.result.updateUndo);
}

TEST_F(BevelTool, SymmetryBevelsTheMirrorEdgeToo)
{
    BuildSegmentedBox(Object(), MPoint{-10, 0, -10}, MPoint{10, 10, 10}, 1, 1, 1, true);
    SelectShared(Side(0, 1, 0), Side(1, 0, 0));
    tool.option.symmetry = 1;
    tool.Bevel(2.0f);
    MObject* o = Object();
    // Two edges are bevelled, each trading 2 vertices for 4: 8 - 4 + 8 = 12. The box spans x from
    // -10 to 10, so the left top edge mirrors the selected one.
    EXPECT_EQ(LiveVertices(o), 12);
    EXPECT_TRUE(IsClosedAndOriented(o));
    for (int v = 0; v < o->vertexSlots; ++v)
        EXPECT_FALSE(std::fabs(o->vertices[v].pos.x) == 10.0f && o->vertices[v].pos.y == 10.0f) << v;
}

// The topology must match that of a real width, 11 faces again, even though the strip's corners
// coincide in pairs.
TEST_F(BevelTool, WidthZeroGivesZeroWidthStrips)
{
    BuildCube(Object(), 10.0f);
    SelectShared(Side(0, 1, 0), Side(1, 0, 0));
    tool.Bevel(0.0f);
    MObject* o = Object();
    EXPECT_EQ(LiveFaces(o), 11);
    const std::vector<int> strips =
        FacesWhere(o, [](const MPoint& p) { return p.x == 10.0f && p.y == 10.0f; });
    ASSERT_EQ(strips.size(), 1u);
    const MFace& strip = o->faces[strips[0]];
    EXPECT_EQ(o->vertices[strip.index[0]].pos, o->vertices[strip.index[1]].pos);
}

TEST_F(BevelTool, TheTypedWidthBevelsAtOnceAndTheDragShowsItsWidth)
{
    BuildCube(Object(), 10.0f);
    SelectShared(Side(0, 1, 0), Side(1, 0, 0));
    tool.Activate(nullptr);
    EXPECT_EQ(tool.result.symmetryButton, 1);
    EXPECT_EQ(panel.GetNumberEdit(0)->GetMax(), 10000.0);
    // Only the number changes here; the bevel runs when the button's event is delivered. Width 3
    // moves the top face's border from x = 10 to 7.
    panel.GetNumberEdit(0)->SetPosition(3);
    tool.result.Clear();
    tool.OnOptionPanelEvent(panel.GetButton(0));
    EXPECT_TRUE(tool.result.updateUndo);
    EXPECT_EQ(FacesWhere(Object(), [](const MPoint& p) { return p.y == 10.0f && p.x <= 7.0f + 1e-5f; }).size(),
              1u);
}

TEST_F(BevelTool, ADragPreviewsTheStripAndTheReleaseBevelsByItsLength)
{
    // Two quads facing the pane, sharing the edge x = 20.
    MObject* o = scene.Build({{0, 0, 0}, {0, 40, 0}, {20, 40, 0}, {20, 0, 0}, {40, 40, 0}, {40, 0, 0}},
                             {{0, 1, 2, 3}, {3, 2, 4, 5}});
    tool.Activate(nullptr);
    LeftDrag drag{tool};
    const MPixelPoint p = scene.PixelOf(MPoint{20, 20, 0});
    drag.Press(p);
    ASSERT_EQ(tool.view.pickEdge.object, 0);
    drag.Move(MPixelPoint{p.x + 3, p.y});
    // The pointer ends 6 across and 8 down from the press, and the width is the world length of
    // that whole offset, not of its sideways part.
    drag.Move(MPixelPoint{p.x + 6, p.y + 8});
    const MObject* preview = Doc()->findTemp("TempBevel");
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->vertexSlots, 4);
    EXPECT_EQ(tool.bevelInfos.GetCount(), 1);
    // Recomputed from the tool's own start point and depth, and taken before the release while the
    // drag is still in progress.
    const float w = (scene.Scene()->PixelToWorld(p.x + 6, p.y + 8, tool.drag.depth) - tool.drag.start).Length();
    EXPECT_GT(w, 0.0f);
    EXPECT_NEAR(panel.GetNumberEdit(0)->GetPosition(), w, 0.01);
    // The quads are coplanar and each border moves w away from the shared edge, so the strip is 2w
    // wide.
    EXPECT_NEAR((preview->vertices[0].pos - preview->vertices[3].pos).Length(), 2.0f * w, 1e-3f);
    drag.Release(MPixelPoint{p.x + 6, p.y + 8});
    EXPECT_EQ(Doc()->findTemp("TempBevel"), nullptr);
    EXPECT_TRUE(tool.result.updateUndo);
    // The shared edge ends on the mesh border, so there are no end faces to split: two quads and
    // the strip.
    EXPECT_EQ(LiveFaces(o), 3);
    EXPECT_EQ(FacesWhere(o, [&](const MPoint& q) { return q.x <= 20.0f - w + 1e-3f; }).size(), 1u);
}

// Faces beside a bevel keep their mapping: old corners their own UV and
// colour, cut vertices the values along their edge.
TEST_F(BevelTool, TheCutFacesKeepTheirUVsAndColours)
{
    BuildCube(Object(), 10.0f);
    MObject* o = Object();
    const int top = Side(0, 1, 0), right = Side(1, 0, 0), front = Side(0, 0, 1);
    // The front face's mapping: u = x / 10, v = y / 10; colours by corner.
    MFace& f = o->faces[front];
    for (int i = 0; i < 4; ++i) {
        const MPoint p = o->vertices[f.index[i]].pos;
        // The mapping is linear in position, so the expected UV of a cut vertex follows from where
        // it lies.
        f.uv[i] = MCoordinate{p.x / 10.0f, p.y / 10.0f};
        f.color[i] = p.x > 5 ? 0xff0000ffu : 0xff00ff00u;
    }
    SelectShared(top, right);
    tool.Bevel(2.5f);
    const std::vector<int> pieces = FacesWhere(o, [](const MPoint& p) { return p.z == 10.0f; });
    ASSERT_EQ(pieces.size(), 3u);
    for (int piece : pieces) {
        const MFace& t = o->faces[piece];
        for (int i = 0; i < t.numVertex; ++i) {
            const MPoint p = o->vertices[t.index[i]].pos;
            EXPECT_NEAR(t.uv[i].u, p.x / 10.0f, 1e-5f) << piece << " " << i;
            EXPECT_NEAR(t.uv[i].v, p.y / 10.0f, 1e-5f) << piece << " " << i;
            const uint32_t green = (t.color[i] >> 8) & 0xff, red = t.color[i] & 0xff;
            // The corners are pure red or pure green, so a blend has to keep the sum at 255, for
            // instance 191 + 64.
            EXPECT_EQ(red + green, 255u) << piece << " " << i;
            EXPECT_EQ(t.color[i] >> 24, 0xffu);
            if (p.x == 10.0f && p.y == 7.5f) {
                EXPECT_EQ(t.color[i], 0xff0000ffu);
            }
            // This vertex lies three quarters of the way from the green corner at x = 0 to the red
            // one at x = 10: 0.75 * 255 = 191.25, stored as 191.
            if (p.x == 7.5f) {
                EXPECT_EQ(red, 191u);
            }
        }
    }
}

TEST_F(BevelTool, AShortageLeavesASoundMesh)
{
    bool sawFailure = false;
    // Each round lets one more allocation succeed before the failures begin, so the shortage moves
    // through the bevel step by step until a run completes.
    for (long successes = 0; successes < 300; ++successes) {
        ToolScene fresh{2};
        fresh.Attach(tool);
        MObject* o = fresh.document->getObject(0);
        BuildCube(o, 10.0f);
        o->ResizeVertexBuffer(o->vertexSlots, true);
        o->ResizeFaceBuffer(o->faceSlots, true);
        o->UpdateRelation(false);
        // Every cube edge is selected from both of its faces, 24 selections for 12 edges.
        for (int f = 0; f < o->faceSlots; ++f)
            for (int k = 0; k < 4; ++k)
                fresh.document->addSelectLine(MSelectLine{0, f, k}, false);
        tool.result.Clear();
        FailAllocationsAfter(successes, LONG_MAX);
        tool.Bevel(1.0f);
        // Ended before the checks, which may allocate themselves.
        StopFailingAllocations();
        for (int f = 0; f < o->faceSlots; ++f)
            for (int i = 0; i < o->faces[f].numVertex; ++i) {
                ASSERT_LT(o->faces[f].index[i], o->vertexSlots);
                EXPECT_GT(o->vertices[o->faces[f].index[i]].refCount, 0);
            }
        if (tool.result.errorFlags == 0) {
            EXPECT_TRUE(IsClosedAndOriented(o));
            break;
        }
        sawFailure = true;
    }
    // Without this, a bevel that the injected failures never reached would pass unnoticed.
    EXPECT_TRUE(sawFailure);
    // The last fresh scene is gone by now, so the tool is attached to the fixture's scene again
    // before teardown.
    scene.Attach(tool);
}

} // namespace
