#include "tools/modelling/command_knife_process.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "model/document.h"
#include "model/geometry.h"
#include "model/object.h"
#include "model/picking.h"
#include "model/scene.h"
#include "tests/tools/recording_option_panel.h"
#include "tests/tools/tool_scene.h"
#include "tools/tool_services.h"

namespace {

// Live faces as their corner counts, in slot order.
std::vector<int> FaceSizes(const MObject* o)
{
    std::vector<int> sizes;
    for (int f = 0; f < o->faceSlots; ++f)
        if (o->faces[f].numVertex > 0)
            sizes.push_back(o->faces[f].numVertex);
    return sizes;
}

// Every edge of the live faces runs once each way: closed and consistently
// oriented, with no vertex left on the side of a face.
bool IsClosed(const MObject* o)
{
    std::map<std::pair<int, int>, int> directed;
    for (int f = 0; f < o->faceSlots; ++f) {
        const MFace& face = o->faces[f];
        for (int k = 0; k < face.numVertex; ++k)
            ++directed[{face.index[k], face.index[(k + 1) % face.numVertex]}];
    }
    for (const auto& [edge, count] : directed) {
        const auto back = directed.find({edge.second, edge.first});
        if (count != 1 || back == directed.end() || back->second != 1)
            return false;
    }
    return true;
}

float SumArea(const MObject* o)
{
    float area = 0.0f;
    for (int f = 0; f < o->faceSlots; ++f) {
        const MFace& face = o->faces[f];
        for (int k = 1; k + 1 < face.numVertex; ++k) {
            const MPoint a = o->vertices[face.index[0]].pos;
            const MPoint u = o->vertices[face.index[k]].pos - a, v = o->vertices[face.index[k + 1]].pos - a;
            const MPoint c{u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x};
            area += 0.5f * c.Length();
        }
    }
    return area;
}

// A cube of side 2 s centred at the origin, faces outward and clockwise
// seen from outside.
MObject* BuildCube(ToolScene& scene, float s)
{
    return scene.Build({{-s, -s, -s}, {s, -s, -s}, {s, s, -s}, {-s, s, -s},
                        {-s, -s, s}, {s, -s, s}, {s, s, s}, {-s, s, s}},
                       {{4, 7, 6, 5}, {1, 2, 3, 0}, {5, 6, 2, 1}, {0, 3, 7, 4}, {7, 3, 2, 6}, {0, 4, 5, 1}});
}

class KnifeTool : public ::testing::Test {
protected:
    void SetUp() override
    {
        scene.Attach(tool);
        scene.Scene()->SetZoom(4.0f);
        scene.document->initSceneSize(ToolScene::kWidth, ToolScene::kHeight);
        gIniInfo.SelectLineDistance = 4.0f;
        gIniInfo.SymmetryDistance = 0.01f;
        tool.optionPanel = &panel;
        tool.mode = CommandKnifeProcess::kModeKnife;
        previousBeep = SetToolBeep([this] { ++beeps; });
    }
    void TearDown() override { SetToolBeep(previousBeep); }
    MObject* Object() const { return scene.document->getObject(0); }
    // A knife line from a to b in world points of the current pane.
    void Cut(const MPoint& a, const MPoint& b)
    {
        const MPixelPoint pa = scene.PixelOf(a), pb = scene.PixelOf(b);
        drag.Press(pa);
        drag.Move(pb);
        scene.InvalidateGeometry();
        drag.Release(pb);
        scene.InvalidateGeometry();
    }

    ToolScene scene{2};
    CommandKnifeProcess tool;
    RecordingOptionPanel panel;
    LeftDrag drag{tool};
    MBeepHandler previousBeep;
    int beeps = 0;
};

TEST_F(KnifeTool, AQuadSplitsByTheEdgesTheLineCrosses)
{
    struct Case {
        const char* what;
        MPoint a, b;
        std::vector<int> sizes;
    } cases[] = {
        {"opposite edges", {4.5f, -5, 0}, {4.5f, 15, 0}, {4, 4}},
        {"adjacent edges", {-2, 4, 0}, {4, -2, 0}, {3, 4, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ToolScene local{2};
        local.Attach(tool);
        local.Scene()->SetZoom(4.0f);
        local.document->initSceneSize(ToolScene::kWidth, ToolScene::kHeight);
        MObject* o = local.Build({{0, 0, 0}, {0, 10, 0}, {10, 10, 0}, {10, 0, 0}}, {{0, 1, 2, 3}});
        const MPixelPoint pa = local.PixelOf(c.a), pb = local.PixelOf(c.b);
        drag.Press(pa);
        drag.Move(pb);
        drag.Release(pb);
        EXPECT_EQ(FaceSizes(o), c.sizes);
        EXPECT_EQ(o->CountVertex(), 6);
        EXPECT_NEAR(SumArea(o), 100.0f, 1e-3f);
        EXPECT_TRUE(tool.result.updateUndo);
        EXPECT_EQ(tool.result.redrawMask, EditCallbackInfo::kRedrawAll);
        EXPECT_EQ(local.document->findTemp("TempKnife"), nullptr);
    }
    scene.Attach(tool);
}

TEST_F(KnifeTool, ATriangleCrossedOnTwoEdgesGivesATriangleAndAQuad)
{
    MObject* o = scene.Build({{0, 0, 0}, {5, 10, 0}, {10, 0, 0}}, {{0, 1, 2}});
    Cut({-1, 5, 0}, {11, 5, 0});
    EXPECT_EQ(FaceSizes(o), (std::vector<int>{3, 4}));
    // The triangle is the tip above the line.
    const MFace& tip = o->faces[1];
    EXPECT_EQ(tip.index[1], 1);
    // The line lies on a pixel row, within half a pixel of y = 5.
    EXPECT_EQ(o->vertices[tip.index[0]].pos.y, o->vertices[tip.index[2]].pos.y);
    EXPECT_NEAR(o->vertices[tip.index[0]].pos.y, 5.0f, 0.25f);
    EXPECT_NEAR(SumArea(o), 50.0f, 1e-3f);
}

TEST_F(KnifeTool, ALineEndingInsideAFaceLeavesTheMeshClosed)
{
    MObject* o = BuildCube(scene, 10);
    // Down through the top edge of the front and back faces, ending in them.
    Cut({2, 15, 0}, {2, 3, 0});
    EXPECT_TRUE(tool.result.updateUndo);
    EXPECT_TRUE(IsClosed(o));
    EXPECT_NEAR(SumArea(o), 6 * 400.0f, 0.05f);
    // The top is split; its two neighbours took the new corners as
    // triangles rather than leaving them on their sides.
    int unused = 0;
    for (int v = 0; v < o->vertexSlots; ++v)
        unused += o->vertices[v].refCount == 1;
    EXPECT_EQ(unused, 0);
    EXPECT_EQ(o->CountVertex(), 10);
}

TEST_F(KnifeTool, AZeroLengthLineFailsAndChangesNothing)
{
    MObject* o = BuildCube(scene, 10);
    const int vertices = o->vertexSlots, faces = o->faceSlots;
    const MPixelPoint p = scene.PixelOf(MPoint{3, 10, 0});
    drag.Press(p);
    drag.Release(p);
    EXPECT_EQ(tool.result.message, L"切断できる面はありませんでした");
    EXPECT_EQ(beeps, 1);
    EXPECT_FALSE(tool.result.updateUndo);
    EXPECT_EQ(tool.result.redrawMask, EditCallbackInfo::kRedrawActive);
    EXPECT_EQ(o->vertexSlots, vertices);
    EXPECT_EQ(o->faceSlots, faces);

    // A line crossing a single edge of an open face splits nothing either,
    // and leaves no vertex behind.
    ToolScene local{2};
    local.Attach(tool);
    local.Scene()->SetZoom(4.0f);
    local.document->initSceneSize(ToolScene::kWidth, ToolScene::kHeight);
    MObject* quad = local.Build({{0, 0, 0}, {0, 10, 0}, {10, 10, 0}, {10, 0, 0}}, {{0, 1, 2, 3}});
    const MPixelPoint a = local.PixelOf(MPoint{5, 5, 0}), b = local.PixelOf(MPoint{5, 15, 0});
    drag.Press(a);
    drag.Move(b);
    drag.Release(b);
    EXPECT_EQ(beeps, 2);
    EXPECT_EQ(quad->vertexSlots, 4);
    EXPECT_EQ(quad->CountVertex(), 4);
    EXPECT_EQ(FaceSizes(quad), (std::vector<int>{4}));
    scene.Attach(tool);
}

TEST_F(KnifeTool, FrontOnlyLeavesAFaceSeenFromBehind)
{
    // Two separate quads, the near one facing the viewer, the far one away.
    MObject* o = scene.Build({{0, 0, 5}, {0, 10, 5}, {10, 10, 5}, {10, 0, 5},
                              {0, 0, -5}, {0, 10, -5}, {10, 10, -5}, {10, 0, -5}},
                             {{0, 1, 2, 3}, {4, 7, 6, 5}});
    EnsureObjectProjection(o, scene.Scene(), 10);
    ASSERT_TRUE(o->GetCurrentGeometry()->faceFlags[0] & MGEOM_FACE_FRONT);
    ASSERT_FALSE(o->GetCurrentGeometry()->faceFlags[1] & MGEOM_FACE_FRONT);
    tool.option.frontOnly = 1;
    Cut({5, -5, 0}, {5, 15, 0});
    EXPECT_EQ(FaceSizes(o), (std::vector<int>{4, 4, 4}));
    EXPECT_EQ(o->faces[1].numVertex, 4);  // the far quad, whole
    tool.option.frontOnly = 0;
    Cut({2, -5, 0}, {2, 15, 0});
    EXPECT_EQ(FaceSizes(o).size(), 5u);
    EXPECT_EQ(o->faces[1].numVertex, 0);
}

TEST_F(KnifeTool, SymmetryCutsTheMirrorFaceThatFacesAway)
{
    // Seen from the left pane: a quad at x = -10 facing it and its mirror
    // at x = 10 facing away, both side by side in z.
    ToolScene left{3};
    left.Attach(tool);
    left.Scene()->SetZoom(4.0f);
    left.document->initSceneSize(ToolScene::kWidth, ToolScene::kHeight);
    MObject* o = left.Build({{-10, 0, 0}, {-10, 10, 0}, {-10, 10, 10}, {-10, 0, 10},
                             {10, 0, 0}, {10, 10, 0}, {10, 10, 10}, {10, 0, 10}},
                            {{0, 1, 2, 3}, {4, 7, 6, 5}});
    EnsureObjectProjection(o, left.Scene(), 10);
    const bool firstFaces = o->GetCurrentGeometry()->faceFlags[0] & MGEOM_FACE_FRONT;
    ASSERT_NE(firstFaces, bool(o->GetCurrentGeometry()->faceFlags[1] & MGEOM_FACE_FRONT));
    tool.option.frontOnly = 1;
    tool.option.symmetry = 1;
    const MPixelPoint a = left.PixelOf(MPoint{0, -5, 3}), b = left.PixelOf(MPoint{0, 15, 3});
    drag.Press(a);
    drag.Move(b);
    drag.Release(b);
    ASSERT_EQ(FaceSizes(o), (std::vector<int>{4, 4, 4, 4}));
    // The cuts mirror each other: new vertices in pairs at (+-10, y, 3).
    std::multiset<std::pair<int, int>> cuts;
    for (int v = 8; v < o->vertexSlots; ++v) {
        const MPoint p = o->vertices[v].pos;
        EXPECT_NEAR(std::fabs(p.x), 10.0f, 1e-4f);
        EXPECT_NEAR(p.z, 3.0f, 0.25f);
        EXPECT_EQ(p.z, o->vertices[8].pos.z);
        cuts.insert({int(std::lround(p.y)), p.x > 0 ? 1 : -1});
    }
    EXPECT_EQ(cuts, (std::multiset<std::pair<int, int>>{{0, -1}, {0, 1}, {10, -1}, {10, 1}}));
    scene.Attach(tool);
}

TEST_F(KnifeTool, EachFaceInterpolatesItsOwnUVsAndColours)
{
    // Two quads stacked in y; the shared edge is a UV seam, and the corners
    // carry colours with alpha.
    MObject* o = scene.Build({{0, 0, 0}, {0, 10, 0}, {10, 10, 0}, {10, 0, 0}, {0, 20, 0}, {10, 20, 0}},
                             {{0, 1, 2, 3}, {1, 4, 5, 2}});
    MFace& low = o->faces[0];
    MFace& high = o->faces[1];
    const MCoordinate lowUV[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    const MCoordinate highUV[4] = {{0, 2}, {0, 3}, {1, 3}, {1, 2}};
    for (int c = 0; c < 4; ++c) {
        low.uv[c] = lowUV[c];
        high.uv[c] = highUV[c];
        low.color[c] = c < 2 ? 0x00000000u : 0xFFFFFFFFu;
        high.color[c] = 0x80FF0000u;
    }
    Cut({2.5f, -5, 0}, {2.5f, 25, 0});
    ASSERT_EQ(FaceSizes(o), (std::vector<int>{4, 4, 4, 4}));
    // The line runs down a pixel column near x = 2.5.
    const MPixelPoint column = scene.PixelOf(MPoint{2.5f, 10, 0});
    const float x = scene.Scene()->PixelToWorld(column.x, column.y, 0.0f).x;
    const uint32_t byte = uint32_t(std::lrint(x / 10.0f * 255.0f));
    int checked = 0;
    for (int f = 2; f < o->faceSlots; ++f) {
        const MFace& face = o->faces[f];
        for (int c = 0; c < 4; ++c) {
            const MPoint p = o->vertices[face.index[c]].pos;
            if (std::fabs(p.y - 10.0f) > 1e-3f || std::fabs(p.x - x) > 1e-3f)
                continue;
            // On the seam: the low faces see v = 1, the high ones v = 2.
            const bool isLow = f < 4;
            EXPECT_NEAR(face.uv[c].u, x / 10.0f, 1e-4f);
            EXPECT_NEAR(face.uv[c].v, isLow ? 1.0f : 2.0f, 1e-4f);
            EXPECT_EQ(face.color[c], isLow ? byte * 0x01010101u : 0x80FF0000u);
            ++checked;
        }
    }
    EXPECT_EQ(checked, 4);
}

TEST_F(KnifeTool, InPerspectiveTheNewVerticesLieUnderTheLine)
{
    ToolScene persp{0};
    persp.Attach(tool);
    MScene* s = persp.Scene();
    const MPoint ahead = s->GetLookAtPos();
    // A quad leaning away from the camera, so screen and edge fractions differ.
    MObject* o = persp.Build({ahead + MPoint{-40, -40, -60}, ahead + MPoint{-40, 40, 60},
                              ahead + MPoint{40, 40, 60}, ahead + MPoint{40, -40, -60}},
                             {{0, 1, 2, 3}, {0, 3, 2, 1}});
    const MPixelPoint a{250, 100}, b{390, 380};
    drag.Press(a);
    drag.Move(b);
    drag.Release(b);
    ASSERT_GT(o->vertexSlots, 4);
    const float dx = float(b.x - a.x), dy = float(b.y - a.y);
    for (int v = 4; v < o->vertexSlots; ++v) {
        if (o->vertices[v].refCount == 0)
            continue;
        const MPixelPoint p = persp.PixelOf(o->vertices[v].pos);
        const float off = std::fabs((float(p.x - a.x) * dy - float(p.y - a.y) * dx) / std::sqrt(dx * dx + dy * dy));
        EXPECT_LE(off, 1.0f) << v;
    }
    scene.Attach(tool);
}

TEST_F(KnifeTool, TheOptionPanelChoosesTheModeAndShiftKeepsTheLineAxisAligned)
{
    tool.Activate([this](MOptionControl* c) { tool.OnOptionPanelEvent(c); });
    ASSERT_NE(panel.GetSpeedButton(2), nullptr);
    EXPECT_EQ(panel.GetSpeedButton(0)->GetRect().width, 112);
    EXPECT_EQ(panel.GetSpeedButton(1)->GetHint(),
              L"四角形面の向かい合う辺同士を結んで\n連続的に面を切断していきます");
    EXPECT_TRUE(panel.GetSpeedButton(0)->GetDown());
    EXPECT_NE(scene.document->findTemp("TempKnife"), nullptr);
    tool.SetMode(2);
    EXPECT_TRUE(panel.GetSpeedButton(2)->GetDown());
    EXPECT_EQ(tool.result.message, L"Ｌ：消去する辺を指定");
    tool.CycleMode(nullptr);
    EXPECT_EQ(tool.mode, CommandKnifeProcess::kModeKnife);
    EXPECT_TRUE(panel.GetSpeedButton(0)->GetDown());

    // As far sideways as down: a horizontal line.
    tool.option.shiftKey = 1;
    drag.Press(MPixelPoint{100, 100});
    drag.Move(MPixelPoint{140, 140});
    EXPECT_EQ(tool.view.curPoint, (MPixelPoint{140, 100}));
    const MObject* line = scene.document->findTemp("TempKnife");
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(scene.PixelOf(line->vertices[1].pos), (MPixelPoint{140, 100}));
    drag.Move(MPixelPoint{120, 160});
    EXPECT_EQ(tool.view.curPoint, (MPixelPoint{100, 160}));
    // Without hardware drawing the line is drawn straight onto the pane,
    // each move taking the last one away; the pane is not redrawn for it,
    // and the release leaves it clear.
    using Line = RecordingOverlay::Bar;
    EXPECT_EQ(scene.overlay.lines.size(), 1u);
    EXPECT_EQ(scene.overlay.lines.count(Line{100, 100, 100, 160}), 1u);
    EXPECT_EQ(line->faceSlots, 0);
    EXPECT_EQ(tool.result.redrawMask, 0);
    drag.Release(MPixelPoint{100, 160});
    EXPECT_TRUE(scene.overlay.IsClear());

    // A hardware pane draws it as the line object, redrawn at each move.
    tool.option.shiftKey = 0;
    tool.view.hardwareRenderer = true;
    drag.Press(MPixelPoint{100, 100});
    drag.Move(MPixelPoint{150, 120});
    line = scene.document->findTemp("TempKnife");
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->faceSlots, 1);
    EXPECT_EQ(tool.result.redrawMask, EditCallbackInfo::kRedrawActive);
    EXPECT_TRUE(scene.overlay.IsClear());
}

} // namespace
