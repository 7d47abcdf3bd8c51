/*
 * Exercises the wire tool's five modes on small flat meshes: faces spanned from a vertex or an
 * edge, a face divided, a vertex inserted into an edge, and the shared edge of two triangles
 * swapped or removed. A typical test builds a mesh, sets the mode and option keys, plays a left
 * drag and looks faces up by their corner lists rather than by number. The result flags, the beep
 * counter and the overlay show what the tool reported. A second fixture turns symmetry on, and the
 * last test makes allocations fail during the edit.
 */
#include "tools/command_wire_process.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "model/document.h"
#include "model/object.h"
#include "model/scene.h"
#include "platform/memory.h"
#include "tests/tools/recording_option_panel.h"
#include "tests/tools/tool_scene.h"
#include "tools/face_edit_batch.h"
#include "tools/tool_services.h"

namespace {

using Corners = std::vector<int>;

// The front pane at one pixel per world unit; meshes in the X-Y plane.
class WireTool : public ::testing::Test {
protected:
    void SetUp() override
    {
        scene.Attach(tool);
        scene.Scene()->SetZoom(4.0f);
        scene.document->initSceneSize(500, 500);
        gIniInfo.SelectVertexDistance = 4.5f;
        gIniInfo.SelectLineDistance = 4.0f;
        gIniInfo.SymmetryDistance = 0.01f;
        gIniInfo.HighlightOver = true;
        EditOption& o = tool.option;
        o.editVertex = o.editEdge = o.editFace = 1;
        o.showVertex = o.showEdge = o.showFace = 1;
        tool.optionPanel = &panel;
        tool.mode = 0;
        tool.Activate([this](MOptionControl* c) { tool.OnOptionPanelEvent(c); });
        // SetToolBeep returns the handler it replaces. The new one captures this, so TearDown has
        // to put the old one back before the fixture is destroyed.
        previousBeep = SetToolBeep([this] { ++beeps; });
    }
    void TearDown() override { SetToolBeep(previousBeep); }

    MObject* Build(const std::vector<MPoint>& vertices, const std::vector<Corners>& faces)
    {
        // The helpers below read the mesh through object, so Build must come before them. Tests
        // that build a second mesh clear object 0 first, so that corner numbers count from 0
        // again.
        object = scene.Build(vertices, faces);
        return object;
    }
    MPixelPoint Pixel(const MPoint& p) const { return scene.PixelOf(p); }
    MPixelPoint PixelOfVertex(int v) const { return Pixel(object->vertices[v].pos); }
    MPixelPoint Between(int a, int b, float t = 0.5f) const
    {
        // t runs from a to b: between (0, 0, 0) and (40, 0, 0), 0.25 gives the pixel of (10, 0,
        // 0). Many checks on dragged positions allow 0.5 for the rounding to a pixel.
        const MPoint pa = object->vertices[a].pos, pb = object->vertices[b].pos;
        return Pixel(pa + (pb - pa) * t);
    }
    // One left drag under the protocol, the panes redrawn before the press.
    void Drag(MPixelPoint from, MPixelPoint to)
    {
        scene.InvalidateGeometry();
        drag.Press(from);
        drag.Move(to);
        drag.Release(to);
    }
    bool HasFace(const Corners& c) const { return FindFaceByList(object, int(c.size()), c.data(), false) >= 0; }
    const MFace& FaceOf(const Corners& c) const
    {
        // The face must exist: a miss gives a negative index, which would go straight into faces.
        return object->faces[FindFaceByList(object, int(c.size()), c.data(), false)];
    }
    static const MCoordinate& UvAt(const MFace& f, int vertex) { return f.uv[CornerOf(f, vertex)]; }
    static uint32_t ColorAt(const MFace& f, int vertex) { return f.color[CornerOf(f, vertex)]; }
    // Corner k of face f gets UV (u, v) and colour.
    void Paint(int f, int k, float u, float v, uint32_t color)
    {
        // k counts the corners of the face, not vertices: in the face (1, 3, 2, 0) corner 3 is
        // vertex 0.
        object->faces[f].uv[k] = MCoordinate{u, v};
        object->faces[f].color[k] = color;
    }
    // The turned-to-camera test of the tool: the normal towards the viewer.
    bool FacesCamera(const Corners& c) const
    {
        MPoint n;
        object->GetFaceNormal(&n, FindFaceByList(object, 3, c.data(), false));
        return n.Dot(scene.Scene()->GetCameraPos() - scene.Scene()->GetLookAtPos()) > 0.0f;
    }
    // The face array with exactly free slots left, so that the face after
    // them has to grow it.
    void LeaveFreeFaceSlots(int free)
    {
        // Fills the array with one-corner faces on a helper vertex far from the meshes, then
        // deletes them. Deleting leaves faceSlots where it is, as the closing assertion checks.
        // With a capacity of 8, 2 slots in use and free at 1, five faces are added and 7 slots
        // stay taken.
        const int helper = object->AddVertex(MPoint{900, 900, 0});
        std::vector<int> made;
        while (object->faceSlots < object->GetFaceCapacity() - free)
            made.push_back(object->AddFace4(1, helper, 0, 0, 0));
        for (int f : made)
            object->DeleteFace(f, false);
        object->DeleteVertexImmediate(helper);
        ASSERT_EQ(object->faceSlots, object->GetFaceCapacity() - free);
    }

    // Declaration order matters: the scene is destroyed last, and drag takes the tool, so it has
    // to come after it.
    ToolScene scene{2};
    CommandWireProcess tool;
    RecordingOptionPanel panel;
    LeftDrag drag{tool};
    MObject* object = nullptr;
    int beeps = 0;
    MBeepHandler previousBeep;
};

// --- the tool -------------------------------------------------------------------------

TEST_F(WireTool, FiveRadioButtonsAndTheModesTheyAndTheKeysChoose)
{
    ASSERT_NE(panel.GetSpeedButton(4), nullptr);
    EXPECT_EQ(panel.GetSpeedButton(5), nullptr);
    EXPECT_EQ(panel.GetSpeedButton(2)->GetHint(), L"辺の間に頂点を挿入して面数を増やします");
    EXPECT_TRUE(panel.GetSpeedButton(0)->GetDown());
    EXPECT_EQ(panel.GetSpeedButton(3)->GetRect().height, 28);
    EXPECT_EQ(tool.result.cursor, 13);
    EXPECT_EQ(tool.result.symmetryButton, 1);
    ASSERT_NE(scene.document->findTemp("TempWire"), nullptr);

    panel.GetSpeedButton(3)->Click();
    EXPECT_EQ(tool.mode, 3);
    EXPECT_EQ(tool.result.message, L"Ｌ：分割する辺を指定");
    tool.SetMode(2);
    EXPECT_EQ(tool.mode, 2);
    EXPECT_TRUE(panel.GetSpeedButton(2)->GetDown());
    EXPECT_FALSE(panel.GetSpeedButton(3)->GetDown());
    // Values without a button are ignored.
    for (int bad : {-1, 5, 99}) {
        tool.SetMode(bad);
        EXPECT_EQ(tool.mode, 2) << bad;
    }
    // Three steps from mode 2 go through 3 and 4 to 0, and the pressed button follows although no
    // handler is passed.
    tool.CycleMode(nullptr);
    tool.CycleMode(nullptr);
    tool.CycleMode(nullptr);
    EXPECT_EQ(tool.mode, 0);
    EXPECT_TRUE(panel.GetSpeedButton(0)->GetDown());
}

TEST_F(WireTool, HoverHighlightOnlyWithHighlightOver)
{
    Build({{0, 0, 0}, {40, 0, 0}, {0, 40, 0}}, {{0, 2, 1}});
    tool.view.curPoint = PixelOfVertex(1);
    tool.result.Clear();
    tool.OnMouseMove();
    EXPECT_EQ(tool.hoverVertex.vertex, 1);
    EXPECT_EQ(tool.result.redrawMask, EditCallbackInfo::kRedrawActive);
    EXPECT_NE(scene.document->findTemp("Highlight"), nullptr);
    tool.result.Clear();
    tool.OnMouseMove();
    EXPECT_EQ(tool.result.redrawMask, 0);  // the same vertex again

    gIniInfo.HighlightOver = false;
    // The old highlight is removed by hand, so that finding none below proves that the move over
    // vertex 2 made no new one.
    scene.document->deleteTempByType(1);
    tool.view.curPoint = PixelOfVertex(2);
    tool.OnMouseMove();
    EXPECT_EQ(tool.hoverVertex.vertex, -1);
    EXPECT_EQ(tool.result.redrawMask, 0);
    EXPECT_EQ(scene.document->findTemp("Highlight"), nullptr);
}

TEST_F(WireTool, TheBandOnAPaneIsToggledAndGoneAfterTheRelease)
{
    Build({{0, 0, 0}, {40, 0, 0}, {0, 40, 0}, {40, 40, 0}}, {{0, 2, 3, 1}});
    tool.mode = 1;
    scene.InvalidateGeometry();
    drag.Press(PixelOfVertex(0));
    // The overlay's lines toggle: drawing the same line again takes it out. One entry after a move
    // therefore means that the previous band was removed when the new one was drawn.
    EXPECT_EQ(scene.overlay.lines.size(), 1u);
    drag.Move(MPixelPoint{300, 200});
    ASSERT_EQ(scene.overlay.lines.size(), 1u);
    EXPECT_EQ(std::get<2>(scene.overlay.lines.begin()->first), 300);
    drag.Move(PixelOfVertex(3));  // snaps to the vertex
    EXPECT_EQ(scene.document->findTemp("TempWire")->vertices[1].pos, (MPoint{40, 40, 0}));
    drag.Release(PixelOfVertex(3));
    EXPECT_TRUE(scene.overlay.IsClear());
}

// --- mode 0 ---------------------------------------------------------------------------

TEST_F(WireTool, VertexWiresFillNotchesAndPairsAndTurnLinesToTheCamera)
{
    // made lists faces the wire must add, and faces_after is the live total: the notch goes from 2
    // to 3, the pair from 2 to 4, and three lines shrink to 1 triangle, whose winding is checked
    // after the loop.
    struct Case {
        const char* name;
        std::vector<MPoint> vertices;
        std::vector<Corners> faces;
        int from, to;
        std::vector<Corners> made;
        int faces_after;
    };
    // A (0) C (1) B (2), and P, Q or D beside them.
    const std::vector<Case> cases = {
        {"notch", {{0, 0, 0}, {40, 0, 0}, {40, 40, 0}, {20, -20, 0}, {60, 20, 0}}, {{0, 1, 3}, {1, 2, 4}}, 0, 2,
         {{0, 2, 1}}, 3},
        // ABC and ACD over AC, wire B -> D: both triangles, lying on the pair.
        {"pair", {{0, 0, 0}, {40, 0, 0}, {40, 40, 0}, {0, 40, 0}}, {{0, 1, 2}, {0, 2, 3}}, 1, 3, {{1, 3, 2}, {3, 1, 0}},
         4},
        // Lines A-C and C-B and an existing line A-B: one triangle, no lines.
        {"lines", {{0, 0, 0}, {40, 0, 0}, {40, 40, 0}}, {{0, 1}, {1, 2}, {0, 2}}, 0, 2, {}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scene.document->getObject(0)->ClearAll();
        Build(c.vertices, c.faces);
        Drag(PixelOfVertex(c.from), PixelOfVertex(c.to));
        for (const Corners& f : c.made)
            EXPECT_TRUE(HasFace(f));
        EXPECT_EQ(object->liveFaceCount, c.faces_after);
        EXPECT_TRUE(tool.result.updateUndo);
        EXPECT_EQ(beeps, 0);
    }
    // CountFace takes a bit for the corner count: 2 for lines, 4 for triangles, 8 for quads. The
    // mesh here is that of the last case, where one triangle replaced the three lines around it.
    EXPECT_EQ(object->CountFace(2), 0);
    const Corners triangle = HasFace({0, 2, 1}) ? Corners{0, 2, 1} : Corners{0, 1, 2};
    EXPECT_TRUE(FacesCamera(triangle));
}

TEST_F(WireTool, AVertexWireFailsOnAnotherObjectAndOnEmptySpace)
{
    Build({{0, 0, 0}, {40, 0, 0}, {0, 40, 0}}, {{0, 2, 1}});
    auto* other = new MObject(scene.document.get());
    // A face refers to vertices of its own object, so a wire that ends on this one has nothing to
    // span. It must fail just as the wire into empty space does, with one beep each.
    other->AddVertex(MPoint{80, 0, 0});
    other->AddVertex(MPoint{80, 40, 0});
    other->AddFace4(2, 0, 1, 0, 0);
    scene.document->addObject(other, nullptr, false);
    for (const MPixelPoint end : {Pixel(MPoint{80, 40, 0}), MPixelPoint{400, 400}}) {
        tool.result.Clear();
        Drag(PixelOfVertex(1), end);
        EXPECT_EQ(tool.result.message, L"面を張ることができませんでした");
        EXPECT_FALSE(tool.result.updateUndo);
        EXPECT_EQ(object->liveFaceCount, 1);
    }
    EXPECT_EQ(beeps, 2);
}

TEST_F(WireTool, AnEdgeWireIntoEmptySpaceAddsAVertexAtTheEdgesDepth)
{
    Build({{0, 0, 0}, {40, 0, 0}}, {{0, 1}});
    // The new vertex 2 takes x and y from the pointer and its depth from the edge, which lies at z
    // = 0. The line is used up by the triangle, hence one face and no lines.
    Drag(Between(0, 1), Pixel(MPoint{20, 30, 0}));
    ASSERT_EQ(object->liveVertexCount, 3);
    EXPECT_NEAR(object->vertices[2].pos.x, 20.0f, 0.5f);
    EXPECT_NEAR(object->vertices[2].pos.y, 30.0f, 0.5f);
    EXPECT_NEAR(object->vertices[2].pos.z, 0.0f, 1e-3f);
    EXPECT_EQ(object->liveFaceCount, 1);
    EXPECT_EQ(object->CountFace(2), 0);
    const Corners made = HasFace({0, 2, 1}) ? Corners{0, 2, 1} : Corners{1, 2, 0};
    EXPECT_TRUE(FacesCamera(made));
    EXPECT_TRUE(tool.result.updateUndo);
}

TEST_F(WireTool, AnEdgeWireWithShiftOrCtrlReleasesWhereThePreviewShowed)
{
    Build({{0, 0, 0}, {40, 0, 0}}, {{0, 1}});
    tool.option.shiftKey = 1;
    scene.InvalidateGeometry();
    // Pressed at x = 10 and released over (30, 30): Shift puts the vertex at the middle of the
    // edge, exactly (20, 0, 0), instead of under the pointer. Ctrl below keeps it on the edge
    // beside the pointer, so it comes out at (30, 0, 0) within the pixel rounding.
    drag.Press(Between(0, 1, 0.25f));
    drag.Move(Pixel(MPoint{30, 30, 0}));
    EXPECT_EQ(scene.document->findTemp("TempWire")->vertices[1].pos, (MPoint{20, 0, 0}));
    drag.Release(Pixel(MPoint{30, 30, 0}));
    EXPECT_EQ(object->vertices[2].pos, (MPoint{20, 0, 0}));

    scene.document->getObject(0)->ClearAll();
    Build({{0, 0, 0}, {40, 0, 0}}, {{0, 1}});
    tool.option.shiftKey = 0;
    tool.option.ctrlKey = 1;
    Drag(Between(0, 1, 0.25f), Pixel(MPoint{30, 30, 0}));
    EXPECT_NEAR(object->vertices[2].pos.x, 30.0f, 0.5f);
    EXPECT_NEAR(object->vertices[2].pos.y, 0.0f, 1e-3f);
}

TEST_F(WireTool, TheRightButtonBuildsTheTriangleAndTheReleaseDoesNothing)
{
    // The edge 0-1 of a triangle, and a free vertex 3 below it.
    Build({{0, 0, 0}, {40, 0, 0}, {20, 30, 0}, {20, -30, 0}}, {{0, 2, 1}});
    object->AddFace4(1, 3, 0, 0, 0);
    scene.InvalidateGeometry();
    drag.Press(Between(0, 1));
    ASSERT_EQ(tool.view.pickEdge.face, 0);
    // The right button, pressed during the left drag, builds the triangle at once on the move.
    // rightActionDone then marks the drag as spent, so the release over empty space adds no
    // further vertex or face.
    tool.option.rightButton = 1;
    drag.Move(PixelOfVertex(3));
    EXPECT_TRUE(tool.rightActionDone);
    EXPECT_TRUE(tool.result.updateUndo);
    ASSERT_EQ(object->CountFace(4), 2);
    // Wound against the triangle across the shared edge.
    EXPECT_TRUE(HasFace({1, 3, 0}) || HasFace({0, 1, 3}) || HasFace({3, 0, 1}));
    tool.option.rightButton = 0;
    tool.result.Clear();
    const int vertices = object->liveVertexCount;
    drag.Release(Pixel(MPoint{100, 100, 0}));
    EXPECT_EQ(object->liveVertexCount, vertices);
    EXPECT_FALSE(tool.result.updateUndo);
}

// --- mode 1 ---------------------------------------------------------------------------

TEST_F(WireTool, AQuadDividesAlongTheWireWithItsCornersValues)
{
    // A B C D.
    Build({{0, 0, 0}, {0, 40, 0}, {40, 40, 0}, {40, 0, 0}}, {{0, 1, 2, 3}});
    // Corner k is vertex k here, so the checks below can work out the expected values from the
    // vertex number: vertex 2 must carry UV (0.2, 0.4) in both triangles.
    for (int k = 0; k < 4; ++k)
        Paint(0, k, 0.1f * float(k), 0.2f * float(k), 0xff000010u + uint32_t(k));
    object->faces[0].material = 3;
    tool.mode = 1;
    Drag(PixelOfVertex(2), PixelOfVertex(0));
    ASSERT_TRUE(HasFace({0, 1, 2}));
    ASSERT_TRUE(HasFace({0, 2, 3}));
    EXPECT_EQ(object->liveFaceCount, 2);
    for (const Corners& t : {Corners{0, 1, 2}, Corners{0, 2, 3}}) {
        const MFace& f = FaceOf(t);
        EXPECT_EQ(f.material, 3);
        for (int v : t) {
            EXPECT_EQ(UvAt(f, v), (MCoordinate{0.1f * float(v), 0.2f * float(v)}));
            EXPECT_EQ(ColorAt(f, v), 0xff000010u + uint32_t(v));
        }
    }
    EXPECT_TRUE(tool.result.updateUndo);
    EXPECT_EQ(tool.view.pickVertex.vertex, -1);

    // Neighbouring corners divide nothing.
    scene.document->getObject(0)->ClearAll();
    Build({{0, 0, 0}, {0, 40, 0}, {40, 40, 0}, {40, 0, 0}}, {{0, 1, 2, 3}});
    tool.result.Clear();
    // A cut from 0 to 1 would run along an existing side, so the release refuses it and the quad
    // stays whole.
    Drag(PixelOfVertex(0), PixelOfVertex(1));
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(tool.result.message, L"面を分割できませんでした");
    EXPECT_EQ(object->liveFaceCount, 1);
    EXPECT_FALSE(tool.result.updateUndo);
}

// --- mode 2 ---------------------------------------------------------------------------

TEST_F(WireTool, AnInsertedVertexSplitsTheTriangleAndTheQuadWithPerFaceUVs)
{
    // The triangle (0, 1, 4) and the quad (1, 0, 2, 3) share the edge 0-1.
    Build({{0, 0, 0}, {40, 0, 0}, {0, -40, 0}, {40, -40, 0}, {20, 30, 0}}, {{0, 4, 1}, {1, 3, 2, 0}});
    // The ends of the edge differ from face to face: vertex 1 has UV (1, 0) in the triangle and
    // (0, 1) in the quad, while vertex 0 has (0, 0) in both. The new vertex must therefore get
    // (0.5, 0) in one face and (0, 0.5) in the other.
    Paint(0, 0, 0, 0, 0xff0000ffu);
    Paint(0, 2, 1, 0, 0xffff0000u);
    Paint(1, 0, 0, 1, 0xff00ff00u);
    Paint(1, 3, 0, 0, 0xff00ff00u);
    tool.mode = 2;
    tool.option.shiftKey = 1;
    // Shift moves the vertex from the pressed 0.3 to the middle of the edge. The triangle becomes
    // two triangles and the quad three.
    Drag(Between(0, 1, 0.3f), Between(0, 1, 0.3f));
    ASSERT_EQ(object->liveVertexCount, 6);
    EXPECT_EQ(object->vertices[5].pos, (MPoint{20, 0, 0}));
    EXPECT_EQ(object->CountFace(4), 5);  // 2 + 3 triangles
    EXPECT_EQ(object->CountFace(8), 0);
    // The plain averages of each face's ends of the edge.
    const MFace& t = FaceOf({5, 0, 4});
    EXPECT_EQ(UvAt(t, 5), (MCoordinate{0.5f, 0}));
    const MFace& q = FaceOf({5, 1, 3});
    EXPECT_EQ(UvAt(q, 5), (MCoordinate{0, 0.5f}));
    EXPECT_EQ(ColorAt(q, 5), 0xff00ff00u);
    // Half of 0xff is 127.5, which rounds up to 0x80 in the two channels that differ; the equal
    // top bytes stay 0xff.
    EXPECT_EQ(ColorAt(t, 5), 0xff800080u);
    EXPECT_EQ(UvAt(q, 1), (MCoordinate{0, 1}));
    EXPECT_TRUE(tool.result.updateUndo);
    EXPECT_EQ(tool.view.pickEdge.face, -1);
}

TEST_F(WireTool, InsertingIntoALineOrAZeroLengthEdge)
{
    Build({{0, 0, 0}, {40, 0, 0}}, {{0, 1}});
    tool.mode = 2;
    tool.option.ctrlKey = 1;
    Drag(Between(0, 1, 0.25f), Between(0, 1, 0.25f));
    EXPECT_EQ(object->CountFace(2), 2);
    EXPECT_TRUE(HasFace({2, 0}));
    EXPECT_TRUE(HasFace({2, 1}));
    EXPECT_NEAR(object->vertices[2].pos.x, 10.0f, 0.5f);

    // Corners 0 and 1 coincide: equal weights, no NaN.
    scene.document->getObject(0)->ClearAll();
    Build({{10, 10, 0}, {10, 10, 0}, {40, 40, 0}}, {{0, 1, 2}});
    // Weighting by distance would divide 0 by 0 on this edge. Equal weights give UV (0.5, 0.5) and
    // 0x80 in each channel, from 127.5.
    Paint(0, 0, 0, 0, 0xff000000u);
    Paint(0, 1, 1, 1, 0xffffffffu);
    tool.option.ctrlKey = 0;
    tool.option.shiftKey = 1;
    Drag(PixelOfVertex(0), PixelOfVertex(0));
    ASSERT_EQ(object->CountFace(4), 2);
    const MFace& f = FaceOf({3, 2, 0});
    EXPECT_EQ(UvAt(f, 3), (MCoordinate{0.5f, 0.5f}));
    EXPECT_EQ(ColorAt(f, 3) & 0xffffffu, 0x808080u);
}

// --- modes 3 and 4 ------------------------------------------------------------------

TEST_F(WireTool, ASwapTwiceComesBackAndAMergeMakesOneQuad)
{
    // The quad A B C D split along A-C.
    Build({{0, 0, 0}, {0, 40, 0}, {40, 40, 0}, {40, 0, 0}}, {{0, 1, 2}, {0, 2, 3}});
    // Corner 2 of face 1 is vertex 3, which the picked triangle does not have, so its colour can
    // be followed through the swap.
    Paint(1, 2, 0.5f, 0.5f, 0xff123456u);
    tool.mode = 3;
    Drag(Between(0, 2), Between(0, 2));
    EXPECT_EQ(object->liveFaceCount, 2);
    EXPECT_FALSE(HasFace({0, 1, 2}));
    // (P[s + 2], P[s], Q[t + 2]) and (P[s + 2], Q[t + 2], P[s + 1]) of the
    // picked (0, 1, 2) at its side 2 -> 0.
    EXPECT_TRUE(HasFace({1, 2, 3}));
    EXPECT_TRUE(HasFace({1, 3, 0}));
    EXPECT_TRUE(tool.result.updateUndo);
    // D's colour came with it from the second triangle.
    for (int f = 0; f < object->faceSlots; ++f)
        if (object->faces[f].numVertex == 3 && CornerOf(object->faces[f], 3) >= 0) {
            EXPECT_EQ(ColorAt(object->faces[f], 3), 0xff123456u);
        }
    // The shared edge is now 1-3, so the second drag has to grab that one to bring the diagonal
    // 0-2 back.
    Drag(Between(1, 3), Between(1, 3));
    EXPECT_EQ(object->liveFaceCount, 2);
    EXPECT_TRUE(HasFace({0, 1, 2}) || HasFace({1, 2, 0}) || HasFace({2, 0, 1}));

    // Not coplanar: still one quad.
    object->SetVertexPos(1, MPoint{0, 40, 15});
    tool.mode = 4;
    const int before = object->liveFaceCount;
    ASSERT_EQ(before, 2);
    Drag(Between(0, 2), Between(0, 2));
    EXPECT_EQ(object->liveFaceCount, 1);
    EXPECT_EQ(object->CountFace(8), 1);
    EXPECT_TRUE(tool.result.updateUndo);
}

TEST_F(WireTool, APressOnAnOpenEdgeOrTheRightButtonLeavesThePairAlone)
{
    Build({{0, 0, 0}, {0, 40, 0}, {40, 40, 0}, {40, 0, 0}}, {{0, 1, 2}, {0, 2, 3}});
    tool.mode = 4;
    Drag(Between(0, 1), Between(0, 1));  // open edge
    EXPECT_EQ(object->liveFaceCount, 2);
    EXPECT_FALSE(tool.result.updateUndo);
    scene.InvalidateGeometry();
    drag.Press(Between(0, 2));
    EXPECT_EQ(scene.overlay.plainLines.size(), 1u);  // the preview of the edge that goes
    // The right button calls the merge off for the whole drag: it is up again before the release,
    // yet the pair stays.
    tool.option.rightButton = 1;
    drag.Move(Between(0, 2));
    tool.option.rightButton = 0;
    drag.Release(Between(0, 2));
    EXPECT_EQ(object->liveFaceCount, 2);
}

// --- symmetry -------------------------------------------------------------------------

class WireSymmetry : public WireTool {
protected:
    void SetUp() override
    {
        // GoogleTest calls SetUp virtually, so the base version runs only if it is called here;
        // symmetry is then set on top of its options.
        WireTool::SetUp();
        tool.option.symmetry = 1;
    }
};

TEST_F(WireSymmetry, TheMirrorImageIsEditedToo)
{
    // Quads right (0 1 2 3) and left (4 5 6 7), mirrored across x = 0.
    const std::vector<MPoint> v = {{10, 0, 0},  {10, 40, 0},  {50, 40, 0},  {50, 0, 0},
                                   {-10, 0, 0}, {-50, 0, 0}, {-50, 40, 0}, {-10, 40, 0}};
    Build(v, {{0, 1, 2, 3}, {4, 5, 6, 7}});
    tool.mode = 1;
    // The mirror pairs are 0 and 4, 1 and 7, 2 and 6, 3 and 5, so the cut from 2 to 0 is repeated
    // from 6 to 4 and two quads become four triangles.
    Drag(PixelOfVertex(2), PixelOfVertex(0));
    EXPECT_EQ(object->CountFace(4), 4);
    EXPECT_TRUE(HasFace({0, 1, 2}));
    // The same diagonal mirrored: from -10,0 to -50,40.
    EXPECT_TRUE(HasFace({4, 5, 6}) || HasFace({6, 7, 4}) || HasFace({4, 6, 7}) || HasFace({6, 4, 5}));

    // Mode 2 on the bottom edge of the right quad's triangle: both halves.
    scene.document->getObject(0)->ClearAll();
    Build(v, {{0, 1, 2, 3}, {4, 5, 6, 7}});
    tool.mode = 2;
    tool.option.shiftKey = 1;
    // The middle of edge 0-3 is (30, 0, 0), and that of its mirror image 4-5 is (-30, 0, 0). Each
    // quad falls into three triangles, which makes 6.
    Drag(Between(0, 3), Between(0, 3));
    ASSERT_EQ(object->liveVertexCount, 10);
    EXPECT_EQ(object->vertices[8].pos, (MPoint{30, 0, 0}));
    EXPECT_EQ(object->vertices[9].pos, (MPoint{-30, 0, 0}));
    EXPECT_EQ(object->CountFace(4), 6);

    // Modes 3 and 4 on a mirrored pair of triangle pairs.
    scene.document->getObject(0)->ClearAll();
    Build(v, {{0, 1, 2}, {0, 2, 3}, {4, 6, 7}, {4, 5, 6}});
    tool.mode = 4;
    tool.option.shiftKey = 0;
    // Removing 0-2 also removes its image 4-6, so four triangles become two quads.
    Drag(Between(0, 2), Between(0, 2));
    EXPECT_EQ(object->liveFaceCount, 2);
    EXPECT_EQ(object->CountFace(8), 2);
}

TEST_F(WireSymmetry, SelfMirroredQuadsAndTrianglesTakeBothNewVertices)
{
    // A self-mirrored middle quad between the mirrored side quads.
    const std::vector<MPoint> v = {{-10, 0, 0}, {10, 0, 0},  {10, 40, 0},  {-10, 40, 0},
                                   {30, 0, 0},  {30, 40, 0}, {-30, 0, 0}, {-30, 40, 0}};
    Build(v, {{0, 1, 2, 3}, {1, 4, 5, 2}, {0, 3, 7, 6}});
    tool.mode = 2;
    tool.option.shiftKey = 1;
    // Edge 1-2 and its mirror image 0-3 both belong to the middle quad. It takes both new vertices
    // and is cut between them into two quads, while each side quad has just one of them and gives
    // three triangles.
    Drag(Between(1, 2), Between(1, 2));
    ASSERT_EQ(object->liveVertexCount, 10);
    EXPECT_EQ(object->vertices[8].pos, (MPoint{10, 20, 0}));
    EXPECT_EQ(object->vertices[9].pos, (MPoint{-10, 20, 0}));
    EXPECT_EQ(object->CountFace(8), 2);  // the middle quad in two
    EXPECT_EQ(object->CountFace(4), 6);  // each side quad in three

    // The triangle (A, P, A') with P on the plane, cut along v-e.
    scene.document->getObject(0)->ClearAll();
    Build({{20, 0, 0}, {0, 40, 0}, {-20, 0, 0}}, {{0, 1, 2}});
    // Vertex 3 lands on side 0-1 and vertex 4 on side 1-2. The cut between them leaves the tip (3,
    // 1, 4) and the quad (0, 3, 4, 2) below it.
    Drag(Between(0, 1), Between(0, 1));
    ASSERT_EQ(object->liveVertexCount, 5);
    EXPECT_EQ(object->vertices[3].pos, (MPoint{10, 20, 0}));
    EXPECT_EQ(object->vertices[4].pos, (MPoint{-10, 20, 0}));
    EXPECT_TRUE(HasFace({3, 1, 4}));
    EXPECT_TRUE(HasFace({0, 3, 4, 2}));
    EXPECT_EQ(object->liveFaceCount, 2);
}

TEST_F(WireSymmetry, TheNewVertexSnapsToThePlaneOnlyOnEdgesThatLieThere)
{
    gIniInfo.SnapSymmetryCenter = true;
    tool.mode = 2;
    // Two triangles mirroring each other across their shared edge on x = 0.
    Build({{0, 0, 0}, {0, 40, 0}, {30, 20, 0}, {-30, 20, 0}}, {{0, 1, 2}, {1, 0, 3}});
    // The press is one unit off the edge, within SelectLineDistance. A vertex on the plane is its
    // own mirror image, so a single one is added, at x exactly 0, and it splits both triangles in
    // two.
    Drag(Pixel(MPoint{1, 20, 0}), Pixel(MPoint{1, 20, 0}));
    ASSERT_EQ(object->liveVertexCount, 5);  // one vertex only
    EXPECT_EQ(object->vertices[4].pos.x, 0.0f);
    EXPECT_EQ(object->CountFace(4), 4);

    // An open edge off the plane with no mirror face: the vertex stays.
    scene.document->getObject(0)->ClearAll();
    Build({{20, 0, 0}, {20, 40, 0}, {50, 20, 0}}, {{0, 1, 2}});
    Drag(Pixel(MPoint{20, 20, 0}), Pixel(MPoint{20, 20, 0}));
    ASSERT_EQ(object->liveVertexCount, 4);
    EXPECT_NEAR(object->vertices[3].pos.x, 20.0f, 0.5f);

    // An open edge with both ends on the plane snaps.
    scene.document->getObject(0)->ClearAll();
    Build({{0, 0, 0}, {0, 40, 0}, {30, 20, 0}}, {{0, 1, 2}});
    Drag(Pixel(MPoint{1, 20, 0}), Pixel(MPoint{1, 20, 0}));
    ASSERT_EQ(object->liveVertexCount, 4);
    EXPECT_EQ(object->vertices[3].pos.x, 0.0f);
}

TEST_F(WireSymmetry, MirroredTrianglesOfModeZeroWithOneCornerOnThePlane)
{
    // A line from the plane to x = 40, its mirror partner's end at -40.
    Build({{0, 0, 0}, {40, 0, 0}, {-40, 0, 0}}, {{0, 1}, {2, 0}});
    // Corner 0 lies on the plane and is its own mirror image, so both new triangles share it. Just
    // two vertices are added: 3 under the pointer and 4 as its image.
    Drag(Between(0, 1), Pixel(MPoint{20, 30, 0}));
    ASSERT_EQ(object->liveVertexCount, 5);
    EXPECT_NEAR(object->vertices[4].pos.x, -object->vertices[3].pos.x, 1e-4f);
    EXPECT_EQ(object->CountFace(4), 2);
    // Both lines are covered now: the picked one and its mirror.
    EXPECT_EQ(object->CountFace(2), 0);
}

// --- out of memory --------------------------------------------------------------------

TEST_F(WireTool, AShortageTakesTheEditBackAndReportsIt)
{
    struct Case {
        const char* name;
        int mode;
        int shift;
    };
    for (const Case& c : {Case{"divide", 1, 0}, Case{"insert", 2, 1}, Case{"swap", 3, 0}, Case{"edge wire", 0, 0}}) {
        SCOPED_TRACE(c.name);
        scene.document->getObject(0)->ClearAll();
        if (c.mode == 0)
            Build({{0, 0, 0}, {40, 0, 0}}, {{0, 1}});
        else if (c.mode == 1)
            Build({{0, 0, 0}, {0, 40, 0}, {40, 40, 0}, {40, 0, 0}}, {{0, 1, 2, 3}});
        else
            Build({{0, 0, 0}, {0, 40, 0}, {40, 40, 0}, {40, 0, 0}}, {{0, 1, 2}, {0, 2, 3}});
        // The edge wire adds one face, the others two.
        LeaveFreeFaceSlots(c.mode == 0 ? 0 : 1);
        object->UpdateRelation(false);
        const int faces = object->liveFaceCount, vertices = object->liveVertexCount;
        std::vector<MFace> before(object->faces.GetItems(), object->faces.GetItems() + object->faceSlots);
        tool.mode = c.mode;
        tool.option.shiftKey = uint8_t(c.shift);
        scene.InvalidateGeometry();
        const MPixelPoint from = c.mode == 1 ? PixelOfVertex(2) : c.mode == 0 ? Between(0, 1) : Between(0, 2);
        const MPixelPoint to = c.mode == 1 ? PixelOfVertex(0) : c.mode == 0 ? Pixel(MPoint{20, 30, 0}) : from;
        // The press and the move run with memory available, and the result is cleared after them,
        // so the error flag checked below comes from the release, where the mesh is edited.
        drag.Press(from);
        drag.Move(to);
        tool.result.Clear();
        FailAllocationsAfter(0, 1000000);
        drag.Release(to);
        StopFailingAllocations();
        EXPECT_TRUE(tool.result.errorFlags & EditCallbackInfo::kErrorMemory);
        EXPECT_FALSE(tool.result.updateUndo);
        EXPECT_EQ(object->liveFaceCount, faces);
        EXPECT_EQ(object->liveVertexCount, vertices);
        // The totals alone would miss a face put back in another slot or with its corners turned,
        // so each slot that was in use, deleted ones included, must hold the same corners in the
        // same order.
        for (size_t f = 0; f < before.size(); ++f) {
            EXPECT_EQ(object->faces[int(f)].numVertex, before[f].numVertex) << f;
            EXPECT_TRUE(std::equal(before[f].index, before[f].index + 4, object->faces[int(f)].index)) << f;
        }
    }
}

} // namespace
