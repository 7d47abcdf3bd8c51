/*
 * Pulls edges of small meshes with simulated left drags and checks the quads, welds, mirror copies
 * and selection that result. A press picks or keeps the selected edges, moves set the offset, and
 * the release or a right-button weld makes the quads. Tests with a scene of their own attach the
 * shared tool to it and must attach it back to the fixture's scene before they end. Expected
 * counts follow from one new vertex for each distinct end of the pulled edges and one quad for
 * each distinct edge.
 */
#include "tools/modelling/command_pull_face_process.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "model/document.h"
#include "model/object.h"
#include "model/scene.h"
#include "platform/memory.h"
#include "tests/model/mesh_checks.h"
#include "tests/tools/modelling/mesh_checks.h"
#include "tests/tools/recording_option_panel.h"
#include "tests/tools/tool_scene.h"
#include "tools/symmetry.h"

namespace {

class PullFaceTool : public ::testing::Test {
protected:
    void SetUp() override
    {
        scene.Attach(tool);
        // The pick distances are global settings, so they are fixed here to keep an earlier test
        // from changing what a press finds.
        gIniInfo.SelectVertexDistance = 4.5f;
        gIniInfo.SelectLineDistance = 4.5f;
        EditOption& o = tool.option;
        o.axisX = o.axisY = o.axisZ = 1;
        o.editVertex = o.editEdge = o.editFace = 1;
        tool.optionPanel = &panel;
    }
    // Looked up on each call, so it follows whatever scene.Build has put into slot 0.
    MObject* Object() const { return scene.document->getObject(0); }
    MPoint At(int v) const { return Object()->vertices[v].pos; }
    // Presses on the world point, drags by (dx, dy) pixels in two steps and
    // releases.
    void Drag(const MPoint& on, int dx, int dy, bool weldAtTheEnd = false)
    {
        // Taken before the press, because the mesh changes during the drag while the later pixels
        // must stay relative to the start.
        const MPixelPoint p = scene.PixelOf(on);
        drag.Press(p);
        drag.Move(MPixelPoint{p.x + dx / 2, p.y + dy / 2});
        // Only the last move sees the right button, so the weld is tried at the full offset and
        // not halfway.
        tool.option.rightButton = weldAtTheEnd;
        drag.Move(MPixelPoint{p.x + dx, p.y + dy});
        tool.option.rightButton = 0;
        drag.Release(MPixelPoint{p.x + dx, p.y + dy});
    }
    // The world move of (dx, dy) pixels at the depth of the z = 0 plane.
    MPoint PixelMove(int dx, int dy) const
    {
        // Unprojecting both pixels at the same depth and subtracting leaves only the offset in the
        // view plane.
        const MPixelPoint o = scene.PixelOf(MPoint{0, 0, 0});
        const float depth = DepthOf(scene, MPoint{0, 0, 0});
        return scene.Scene()->PixelToWorld(o.x + dx, o.y + dy, depth) - scene.Scene()->PixelToWorld(o.x, o.y, depth);
    }
    static float Gap(const MPoint& a, const MPoint& b) { return (a - b).Length(); }

    ToolScene scene{2};
    CommandPullFaceProcess tool;
    RecordingOptionPanel panel;
    LeftDrag drag{tool};
};

// The quad (0, 0) .. (40, 40); its bottom edge is corner 3, from vertex 3 to 0.
const std::vector<MPoint> kQuad = {{0, 0, 0}, {0, 40, 0}, {40, 40, 0}, {40, 0, 0}};

TEST_F(PullFaceTool, ABorderEdgeGrowsOneQuadAndTheSelectionMovesToItsOuterEdge)
{
    scene.Build(kQuad, {{0, 1, 2, 3}});
    Drag(MPoint{20, 0, 0}, 0, 30);
    ASSERT_EQ(Object()->vertexSlots, 6);
    ASSERT_EQ(LiveFaces(Object()), 2);
    EXPECT_TRUE(tool.result.updateUndo);
    // The object shown during the drag must be gone once the real quad is in the mesh.
    EXPECT_EQ(scene.document->findTemp("TempPullFace"), nullptr);
    // The source edge runs 3 to 0 and the quad's closing edge runs 0 to 3. Neighbours have to run
    // their shared edge in opposite directions for both faces to point the same way.
    const MFace& quad = Object()->faces[1];
    // New vertices go in source order: 0 -> 4, 3 -> 5.
    EXPECT_EQ(std::vector<int>(quad.index, quad.index + 4), (std::vector<int>{3, 5, 4, 0}));
    const MPoint d = PixelMove(0, 30);
    EXPECT_LT(Gap(At(5), At(3) + d), 1e-3f);
    EXPECT_LT(Gap(At(4), At(0) + d), 1e-3f);
    EXPECT_FALSE(scene.document->isSelectLine(MSelectLine{0, 0, 3}));
    // Edge 1 of the new face runs from 5 to 4, the two new vertices. With the selection there, a
    // second drag would continue from the outer edge.
    EXPECT_TRUE(scene.document->isSelectLine(MSelectLine{0, 1, 1}));
    EXPECT_EQ(scene.document->countSelectLine(), 1);
}

TEST_F(PullFaceTool, TwoAdjacentEdgesShareTheNewVertexAtTheirCommonEnd)
{
    scene.Build(kQuad, {{0, 1, 2, 3}});
    scene.document->addSelectLine(MSelectLine{0, 0, 2}, false);
    scene.document->addSelectLine(MSelectLine{0, 0, 3}, false);
    // The pressed edge is one of the selected ones, so both are pulled. Their ends are vertices 2,
    // 3 and 0; with vertex 3 copied once, 4 + 3 = 7 vertices and 1 + 2 = 3 faces.
    Drag(MPoint{20, 0, 0}, 20, 20);
    EXPECT_EQ(Object()->vertexSlots, 7);
    EXPECT_EQ(LiveFaces(Object()), 3);
    EXPECT_EQ(scene.document->countSelectLine(), 2);
}

TEST_F(PullFaceTool, ALineBecomesAQuadFacingTheCamera)
{
    // A fixed vertex order would face the camera on one side of the line and away from it on the
    // other, so both directions are tried.
    for (int dy : {-30, 30}) {
        ToolScene fresh{2};
        fresh.Attach(tool);
        MObject* o = fresh.Build({{0, 0, 0}, {40, 0, 0}}, {{0, 1}});
        const MPixelPoint p = fresh.PixelOf(MPoint{20, 0, 0});
        LeftDrag d{tool};
        d.Press(p);
        // Makes sure that the press found the line, as otherwise the drag would test nothing.
        ASSERT_EQ(tool.view.pickEdge.face, 0);
        d.Move(MPixelPoint{p.x, p.y + dy / 2});
        d.Move(MPixelPoint{p.x, p.y + dy});
        d.Release(MPixelPoint{p.x, p.y + dy});
        ASSERT_EQ(LiveFaces(o), 1) << dy;
        // The line is used up by the quad: its slot 0 is left empty and the quad stands in slot 1.
        EXPECT_EQ(o->faces[0].numVertex, 0);
        MPoint n;
        o->GetFaceNormal(&n, 1);
        const MPoint eye = fresh.Scene()->GetCameraPos() - fresh.Scene()->GetLookAtPos();
        EXPECT_GT(n.Dot(eye), 0.0f) << dy;
    }
    // The scene of the last pass is gone by now, so the tool must not stay attached to it.
    scene.Attach(tool);
}

TEST_F(PullFaceTool, TheRightButtonWeldsAnEndOntoANearVertexAndEndsTheDrag)
{
    // A line below the quad holds the vertex (0, -40).
    scene.Build({{0, 0, 0}, {0, 40, 0}, {40, 40, 0}, {40, 0, 0}, {0, -40, 0}, {100, -80, 0}},
                {{0, 1, 2, 3}, {4, 5}});
    // The pixel distance between the two world points makes the drag carry vertex 0 exactly onto
    // (0, -40, 0).
    const MPixelPoint below = scene.PixelOf(MPoint{0, -40, 0}), origin = scene.PixelOf(MPoint{0, 0, 0});
    Drag(MPoint{20, 0, 0}, below.x - origin.x, below.y - origin.y, true);
    EXPECT_TRUE(tool.pullDone);
    EXPECT_TRUE(tool.result.updateUndo);
    // The copy of vertex 0 meets vertex 4 and uses it, so only vertex 3 gets a new one, number 6:
    // 6 + 1 = 7.
    ASSERT_EQ(Object()->vertexSlots, 7);
    const MFace& quad = Object()->faces[2];
    EXPECT_EQ(std::vector<int>(quad.index, quad.index + 4), (std::vector<int>{3, 6, 4, 0}));
    // The rest of the drag and the release change nothing more.
    EXPECT_EQ(LiveFaces(Object()), 3);
}

TEST_F(PullFaceTool, SymmetryAddsTheMirrorQuadWithReversedUVs)
{
    scene.Build({{10, 0, 0}, {10, 40, 0}, {50, 40, 0}, {50, 0, 0}, {-10, 0, 0}, {-10, 40, 0}, {-50, 40, 0},
                 {-50, 0, 0}},
                {{0, 1, 2, 3}, {7, 6, 5, 4}});
    // Makes the two ends of the pulled edge differ in UV, so that a mirror quad with its UVs in
    // the wrong order can be told apart.
    Object()->faces[0].uv[3] = MCoordinate{0.25f, 0.5f};
    tool.option.symmetry = 1;
    Drag(MPoint{30, 0, 0}, 0, 30);
    ASSERT_EQ(LiveFaces(Object()), 4);
    EXPECT_EQ(Object()->vertexSlots, 12);
    const MFace& quad = Object()->faces[2];
    const MFace& mirror = Object()->faces[3];
    // Reflection in x turns a face's winding round, so the mirror quad lists its corners
    // backwards: corner i of the quad answers to corner 3 - i. This is why both normals point the
    // same way below.
    for (int i = 0; i < 4; ++i) {
        const MPoint p = At(quad.index[i]), m = At(mirror.index[3 - i]);
        EXPECT_EQ(m, (MPoint{-p.x, p.y, p.z})) << i;
        EXPECT_EQ(mirror.uv[i], quad.uv[3 - i]) << i;
    }
    MPoint a, b;
    Object()->GetFaceNormal(&a, 2);
    Object()->GetFaceNormal(&b, 3);
    EXPECT_GT(a.Dot(b), 0.99f);
}

// Both halves selected: the mirror quad of the first edge is the second
// edge's quad, made once, whichever way the drag goes, and the selection
// moves to both outer edges.
TEST_F(PullFaceTool, WithBothHalvesSelectedEachQuadIsMadeOnce)
{
    // One drag straight down the screen and one that also goes sideways, where the two halves move
    // in opposite x directions.
    for (const int dx : {0, 20}) {
        ToolScene fresh{2};
        fresh.Attach(tool);
        tool.option.symmetry = 1;
        MObject* o = fresh.Build({{10, 0, 0}, {10, 40, 0}, {50, 40, 0}, {50, 0, 0}, {-10, 0, 0}, {-10, 40, 0},
                                  {-50, 40, 0}, {-50, 0, 0}},
                                 {{0, 1, 2, 3}, {7, 6, 5, 4}});
        fresh.document->addSelectLine(MSelectLine{0, 0, 3}, false);
        fresh.document->addSelectLine(MSelectLine{0, 1, 3}, false);
        const MPixelPoint p = fresh.PixelOf(MPoint{30, 0, 0});
        LeftDrag d{tool};
        d.Press(p);
        d.Move(MPixelPoint{p.x + dx / 2, p.y + 15});
        d.Move(MPixelPoint{p.x + dx, p.y + 30});
        d.Release(MPixelPoint{p.x + dx, p.y + 30});
        // Two source faces and one quad for each half give 4; making each mirror quad again would
        // give 6. The vertices are 8 + 4 = 12.
        EXPECT_EQ(LiveFaces(o), 4) << dx;
        EXPECT_EQ(LiveVertices(o), 12) << dx;
        EXPECT_TRUE(mesh_checks::IsSound(*o)) << dx;
        // The new faces start at slot 2, and each must find a partner across the mirror plane.
        for (int f = 2; f < o->faceSlots; ++f)
            EXPECT_GE(FindMirrorFace(o, f, nullptr, 1e-3f), 0) << dx << ", face " << f;
        EXPECT_EQ(fresh.document->countSelectLine(), 2) << dx;
    }
    scene.Attach(tool);
}

// An edge between two faces, selected on both: one quad stands on it.
TEST_F(PullFaceTool, AnEdgeSelectedOnBothItsFacesGrowsOneQuad)
{
    scene.Build({{0, 0, 0}, {0, 40, 0}, {40, 40, 0}, {40, 0, 0}, {80, 40, 0}, {80, 0, 0}},
                {{0, 1, 2, 3}, {3, 2, 4, 5}});
    // Edge 2 of the first face and edge 0 of the second join the same vertices, 2 and 3, in
    // opposite directions.
    scene.document->addSelectLine(MSelectLine{0, 0, 2}, false);
    scene.document->addSelectLine(MSelectLine{0, 1, 0}, false);
    Drag(MPoint{40, 20, 0}, 0, -30);
    EXPECT_EQ(LiveFaces(Object()), 3);
    // The edge now carries three faces, which an ordinary mesh check would reject, hence the extra
    // argument.
    EXPECT_TRUE(mesh_checks::IsSound(*Object(), mesh_checks::kCrowdedEdges));
    EXPECT_EQ(scene.document->countSelectLine(), 1);
}

TEST_F(PullFaceTool, OnlyLinesOnTheEdgesOfTheLastQuadGo)
{
    // Lines along the quad's bottom and top edges; both edges and the left
    // one, which the drag takes, are pulled. The bottom edge's quad is made
    // last: its line goes, the top one's stays.
    scene.Build(kQuad, {{0, 1, 2, 3}, {0, 3}, {2, 1}});
    for (int edge : {0, 1, 3})
        scene.document->addSelectLine(MSelectLine{0, 0, edge}, false);
    Drag(MPoint{0, 20, 0}, -20, 0);
    EXPECT_EQ(Object()->faces[1].numVertex, 0);
    EXPECT_EQ(Object()->faces[2].numVertex, 2);
    // The quad, the top line and three new quads: 1 + 1 + 3 = 5.
    EXPECT_EQ(LiveFaces(Object()), 5);
}

TEST_F(PullFaceTool, ActivatingClosesThePanelAndAReleaseWithoutADragOnlySelects)
{
    tool.Activate(nullptr);
    EXPECT_EQ(tool.result.symmetryButton, 1);
    EXPECT_TRUE(panel.GetControls().empty());
    scene.Build(kQuad, {{0, 1, 2, 3}});
    // The halved step is 1 / 2 = 0 pixels and the last one a single pixel, so the drag does not
    // start. The press has still selected the edge.
    Drag(MPoint{20, 0, 0}, 1, 0);
    EXPECT_EQ(Object()->vertexSlots, 4);
    EXPECT_TRUE(scene.document->isSelectLine(MSelectLine{0, 0, 3}));
}

// Under a shortage the pull goes on edge by edge: no face that was not
// added gets a material, UVs or a selected edge, and every face names live
// vertices.
TEST_F(PullFaceTool, AShortageWritesNothingToAQuadThatWasNotAdded)
{
    bool sawFailure = false;
    // Each pass lets one more allocation through before the rest fail, so the shortage strikes at
    // each point of the pull in turn.
    for (long successes = 0; successes < 60; ++successes) {
        ToolScene fresh{2};
        fresh.Attach(tool);
        tool.option.symmetry = 1;
        MObject* o = fresh.Build({{10, 0, 0}, {10, 40, 0}, {50, 40, 0}, {50, 0, 0}, {-10, 0, 0}, {-10, 40, 0},
                                  {-50, 40, 0}, {-50, 0, 0}},
                                 {{0, 1, 2, 3}, {7, 6, 5, 4}});
        // An unusual material that the new quads take over, so a trace of it in an unused slot
        // gives away a write to a quad that was not added.
        o->faces[0].material = 5;
        // Spare capacity would let the pull succeed without allocating, so both buffers are fitted
        // to the slots in use.
        o->ResizeVertexBuffer(o->vertexSlots, true);
        o->ResizeFaceBuffer(o->faceSlots, true);
        for (int k = 0; k < 4; ++k)
            fresh.document->addSelectLine(MSelectLine{0, 0, k}, false);
        const MPixelPoint p = fresh.PixelOf(MPoint{30, 0, 0});
        LeftDrag d{tool};
        d.Press(p);
        d.Move(MPixelPoint{p.x + 10, p.y + 10});
        tool.result.Clear();
        // Clear has dropped the flag, and the release needs to see that a drag is open.
        tool.result.editPending = true;
        FailAllocationsAfter(successes, LONG_MAX);
        d.Release(MPixelPoint{p.x + 10, p.y + 10});
        // Checks come after this, since a failing one allocates for its message.
        StopFailingAllocations();
        for (int f = 0; f < o->faceSlots; ++f)
            for (int i = 0; i < o->faces[f].numVertex; ++i) {
                ASSERT_LT(o->faces[f].index[i], o->vertexSlots);
                EXPECT_GT(o->vertices[o->faces[f].index[i]].refCount, 0);
            }
        // Slots beyond faceSlots are allocated but hold no face. Edge 1 is the outer edge that a
        // finished quad would have selected.
        for (int f = o->faceSlots; f < o->GetFaceCapacity(); ++f) {
            EXPECT_NE(o->faces[f].material, 5) << f;
            EXPECT_EQ(o->faces[f].edgeSelect[1], 0) << f;
        }
        // All four edges and their four mirror edges have their quads, so a larger allowance would
        // show nothing new.
        if (LiveFaces(o) == 2 + 8)
            break;
        sawFailure = true;
    }
    // Guards against a loop that passed because no allocation ever failed.
    EXPECT_TRUE(sawFailure);
    scene.Attach(tool);
}

} // namespace
