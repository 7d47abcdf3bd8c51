#include <gtest/gtest.h>

#include <random>
#include <set>

#include "foundation/thread_pool.h"
#include "model/document.h"
#include "model/geometry.h"
#include "model/picking.h"
#include "model/scene.h"
#include "tests/tools/tool_scene.h"
#include "tools/command_process.h"
#include "tests/foundation/shared_thread_count.h"

namespace {

class AreaSelect : public ::testing::Test {
protected:
    void SetUp() override
    {
        scene.Attach(tool);
        grid = BuildGrid(scene, 3, 20.0f);  // vertices (20i, 20j), i, j = 0..3
        tool.option.editVertex = 1;
    }
    // A rectangle from the world corner a to b.
    void Rect(const MPoint& a, const MPoint& b)
    {
        tool.view.pressPoint = scene.PixelOf(a);
        tool.view.curPoint = scene.PixelOf(b);
        tool.SelectRect();
    }
    // A rope through world points (closed by the tool).
    void Rope(const std::vector<MPoint>& world)
    {
        tool.ropePoints.SetCount(0);
        for (const MPoint& w : world) {
            MPoint s;
            scene.Scene()->WorldToScreen(w, nullptr, &s);
            tool.ropePoints.Add(MPoint2{s.x, s.y});
        }
        tool.EndRope();
    }
    std::set<int> SelectedVertices() const
    {
        std::set<int> out;
        for (int i = 0; i < grid->vertexSlots; ++i)
            if (scene.document->isSelectVertex({0, i}))
                out.insert(i);
        return out;
    }
    void Modifiers(bool shift, bool ctrl)
    {
        tool.option.shiftKey = shift;
        tool.option.ctrlKey = ctrl;
    }

    ToolScene scene{2};
    CommandProcess tool;
    MObject* grid = nullptr;
};

TEST_F(AreaSelect, TheRectangleWithShiftCtrlAndBoth)
{
    Rect({-5, -5, 0}, {25, 65, 0});  // columns 0 and 1
    EXPECT_EQ(SelectedVertices(), (std::set<int>{0, 1, 4, 5, 8, 9, 12, 13}));
    EXPECT_EQ(tool.result.redrawMask, 15);

    Rect({65, 65, 0}, {-5, 55, 0});  // right to left, bottom to top: the top row
    EXPECT_EQ(SelectedVertices(), (std::set<int>{12, 13, 14, 15}));

    Modifiers(true, false);
    Rect({-5, -5, 0}, {5, 5, 0});
    EXPECT_EQ(SelectedVertices(), (std::set<int>{0, 12, 13, 14, 15}));

    Modifiers(false, true);
    Rect({25, 55, 0}, {65, 65, 0});
    EXPECT_EQ(SelectedVertices(), (std::set<int>{0, 12, 13}));

    Modifiers(true, true);
    Rect({-5, 55, 0}, {5, 65, 0});
    EXPECT_EQ(SelectedVertices(), (std::set<int>{0, 13}));

    // A click-sized rectangle changes nothing, not even the clearing.
    Modifiers(false, false);
    Rect({40, 40, 0}, {40, 40, 0});
    EXPECT_EQ(SelectedVertices(), (std::set<int>{0, 13}));
}

TEST_F(AreaSelect, FacesByAllCornersOrWithIncludeAnyAndNoEdgesBesideThem)
{
    tool.option.editVertex = 0;
    tool.option.editEdge = tool.option.editFace = 1;
    Rect({-5, -5, 0}, {45, 25, 0});  // the lower two rows of vertices, columns 0-2
    EXPECT_EQ(scene.document->countSelectFace(), 2);
    EXPECT_EQ(scene.document->countSelectLine(), 0);

    tool.option.altKey = 1;  // include with [Mouse] AltLeft 0
    Rect({-5, -5, 0}, {5, 5, 0});
    EXPECT_EQ(scene.document->countSelectFace(), 1);
    EXPECT_TRUE(scene.document->isSelectFace({0, 0}));

    tool.option.editFace = 0;
    tool.option.altKey = 0;
    Rect({-5, -5, 0}, {25, 5, 0});  // vertices 0 and 1: the bottom side of face 0
    EXPECT_EQ(scene.document->countSelectLine(), 1);
}

TEST_F(AreaSelect, AnObjectGrownSinceItsProjectionCountsOnlyWhatTheProjectionHolds)
{
    tool.option.editVertex = 0;
    tool.option.editFace = 1;
    ASSERT_TRUE(EnsureObjectProjection(grid, scene.Scene(), 10));
    // Grown after the projection: the new vertices have no screen points,
    // the new faces no front flags.
    for (int i = 0; i < 200; ++i)
        grid->AddVertex({10, 10, 0});
    grid->AddFace4(3, 0, 1, 5, 0);   // 9: corners the projection holds
    grid->AddFace4(3, 0, 16, 1, 0);  // 10: a new corner
    Rect({-5, -5, 0}, {65, 65, 0});
    EXPECT_EQ(scene.document->countSelectFace(), 10);
    EXPECT_TRUE(scene.document->isSelectFace({0, 9}));
    EXPECT_FALSE(scene.document->isSelectFace({0, 10}));

    tool.option.frontOnly = 1;
    Rect({-5, -5, 0}, {65, 65, 0});
    EXPECT_EQ(scene.document->countSelectFace(), 9);
    EXPECT_FALSE(scene.document->isSelectFace({0, 9}));
}

TEST_F(AreaSelect, AFaceWithACornerNamingNoSlotIsNeverSelected)
{
    tool.option.editVertex = 0;
    tool.option.editFace = 1;
    tool.option.altKey = 1;  // include: the other corners would do
    grid->faces[4].index[2] = 1000;
    grid->faces[5].index[0] = -3;
    for (bool grown : {false, true}) {
        if (grown)
            grid->AddVertex({10, 10, 0});  // the projection no longer holds every slot
        Rect({-5, -5, 0}, {65, 65, 0});
        EXPECT_EQ(scene.document->countSelectFace(), 7) << grown;
        EXPECT_FALSE(scene.document->isSelectFace({0, 4}));
        EXPECT_FALSE(scene.document->isSelectFace({0, 5}));
    }
}

TEST_F(AreaSelect, TheRopeSelectsByTheEvenOddRule)
{
    // A figure eight round vertices 5 and 10, crossing between them.
    Rope({{15, 15, 0}, {25, 15, 0}, {35, 45, 0}, {45, 45, 0}, {45, 35, 0}, {15, 25, 0}});
    EXPECT_EQ(SelectedVertices(), (std::set<int>{5, 10}));
    Rope({{15, 15, 0}, {25, 15, 0}, {35, 35, 0}, {45, 35, 0}, {45, 45, 0}, {35, 45, 0}, {25, 25, 0},
          {15, 25, 0}});
    EXPECT_EQ(SelectedVertices(), (std::set<int>{5, 10}));

    // Twice round vertex 5: even, so outside.
    Rope({{15, 15, 0}, {25, 15, 0}, {25, 25, 0}, {15, 25, 0}, {14, 14, 0}, {26, 14, 0}, {26, 26, 0},
          {14, 26, 0}});
    EXPECT_TRUE(SelectedVertices().empty());

    // Two points: no selection at all, the old one kept.
    scene.document->addSelectVertex({0, 3}, false);
    Rope({{15, 15, 0}, {45, 45, 0}});
    EXPECT_EQ(SelectedVertices(), (std::set<int>{3}));
    EXPECT_EQ(tool.ropePoints.GetCount(), 0);
}

TEST_F(AreaSelect, ARopeCornerLevelWithAVertexCountsOnlyWhereTheRopePassesThrough)
{
    // Vertex 5 at (20, 20): a diamond whose side corners lie level with it.
    Rope({{30, 20, 0}, {20, 10, 0}, {10, 20, 0}, {20, 30, 0}});
    EXPECT_EQ(SelectedVertices(), (std::set<int>{5}));
    // A triangle above it that turns back at a corner level with it.
    Rope({{30, 20, 0}, {40, 30, 0}, {22, 30, 0}});
    EXPECT_TRUE(SelectedVertices().empty());
}

TEST(AreaSelectBehindCamera, AVertexBehindAPerspectiveCameraNeverCounts)
{
    ToolScene scene(0);
    CommandProcess tool;
    scene.Attach(tool);
    MScene* s = scene.Scene();
    const MPoint eye = s->GetCameraPos(), ahead = s->GetLookAtPos();
    const MPoint behind = eye + (eye - ahead) * 0.5f;
    // Two triangles: one in front of the camera, one with a corner behind it.
    const MPoint a = ahead + MPoint{-10, -10, 0}, b = ahead + MPoint{10, -10, 0}, c = ahead + MPoint{0, 10, 0};
    scene.Build({a, b, c, behind}, {{0, 2, 1}, {0, 3, 1}});
    tool.option.editVertex = tool.option.editFace = 1;
    tool.option.altKey = 1;  // include: any corner would do
    tool.view.pressPoint = MPixelPoint{300, 220};
    tool.view.curPoint = MPixelPoint{340, 260};  // round the view centre, where 3 projects
    tool.SelectRect();
    EXPECT_FALSE(scene.document->isSelectVertex({0, 3}));
    EXPECT_TRUE(scene.document->isSelectFace({0, 0}));
    EXPECT_FALSE(scene.document->isSelectFace({0, 1}));
}


// The selection state of one object: vertex bits, four edge bits and the
// face bit per face.
struct Selection {
    std::vector<int> vertices, edges, faces;
    bool operator==(const Selection&) const = default;
};

Selection SelectionOf(const MObject* o)
{
    Selection s;
    for (int i = 0; i < o->vertexSlots; ++i)
        s.vertices.push_back(o->vertices[i].select != 0);
    for (int f = 0; f < o->faceSlots; ++f) {
        for (int e = 0; e < 4; ++e)
            s.edges.push_back(o->faces[f].edgeSelect[e] != 0);
        s.faces.push_back(o->faces[f].select != 0);
    }
    return s;
}

// The plain rules over every slot, from the state before: the vertex marks
// (0 outside, 1 inside, 2 never counts), then vertices, edges in face and
// corner order with a rope's twin rule, or faces.
Selection PlainRules(const MObject* o, Selection s, const std::vector<int>& mark, const EditOption& option,
                     bool include, bool rope)
{
    const MGeometry* g = o->GetCurrentGeometry();
    const bool deselect = option.ctrlKey != 0;
    if (!option.shiftKey && !option.ctrlKey) {
        std::fill(s.vertices.begin(), s.vertices.end(), 0);
        std::fill(s.edges.begin(), s.edges.end(), 0);
        std::fill(s.faces.begin(), s.faces.end(), 0);
    }
    if (option.editVertex)
        for (int i = 0; i < o->vertexSlots; ++i)
            if (mark[size_t(i)] == 1)
                s.vertices[size_t(i)] = !deselect;
    for (int f = 0; f < o->faceSlots; ++f) {
        const MFace& face = o->faces[f];
        const int n = face.numVertex;
        const bool back = option.frontOnly && !(g->faceFlags[f] & MGEOM_FACE_FRONT);
        if (option.editEdge && !option.editFace && n >= 2 && !face.hidden && !(n > 2 && back)) {
            for (int e = 0; e < (n == 2 ? 1 : n); ++e) {
                const int a = mark[size_t(face.index[e])], b = mark[size_t(face.index[(e + 1) % n])];
                if (a == 2 || b == 2 || !(include ? a || b : a && b))
                    continue;
                const MEdgeLink twin = face.edgeLink[e];
                if (deselect)
                    s.edges[size_t(4 * f + e)] = 0;
                else if (!(rope && n > 2 && twin.face >= 0 && s.edges[size_t(4 * twin.face + twin.edge)]))
                    s.edges[size_t(4 * f + e)] = 1;
            }
        }
        if (option.editFace && !face.hidden && !back) {
            bool all = true, any = false, never = false;
            for (int c = 0; c < n; ++c) {
                const int m = mark[size_t(face.index[c])];
                all = all && m == 1;
                any = any || m == 1;
                never = never || m == 2;
            }
            if (!never && (include ? any : all))
                s.faces[size_t(f)] = !deselect;
        }
    }
    return s;
}

// Random objects in the front and the perspective pane: a jittered grid of
// small quads, big triangles across it, lines and point faces, corners
// behind the camera, hidden elements and a selection to start from. Each
// rectangle and rope, with every modifier and element kind, leaves what the
// plain rules leave. The last rounds make the first object a grid of 136,900
// vertices alone, which the selection cuts into ranges on several threads.
TEST(AreaSelectRandom, EverySelectionMatchesThePlainRulesOverEverySlot)
{
    std::mt19937 random(11);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    int selectedSomething = 0;
    const SharedThreadCountForScope threads(4);
    for (int round = 0; round < 51; ++round) {
        const bool perspective = round % 3 == 2;
        const bool large = round >= 48;
        ToolScene scene(perspective ? 0 : 2);
        CommandProcess tool;
        scene.Attach(tool);
        MScene* view = scene.Scene();
        const MPoint centre = perspective ? view->GetLookAtPos() : MPoint{0, 0, 0};
        std::vector<MObject*> objects{scene.document->getObject(0), new MObject(scene.document.get())};
        ASSERT_EQ(scene.document->addObject(objects[1], nullptr, false), 1);
        for (MObject* o : objects) {
            const bool plain = large && o == objects[0];
            const int side = plain ? 370 : 6 + int(unit(random) * 10);
            const float spacing = plain ? 0.8f : 12.0f;
            for (int y = 0; y < side; ++y)
                for (int x = 0; x < side; ++x)
                    o->AddVertex(centre + MPoint{(x - side / 2.0f + unit(random) * 0.6f) * spacing,
                                                 (y - side / 2.0f + unit(random) * 0.6f) * spacing,
                                                 (unit(random) - 0.5f) * 20.0f});
            if (perspective) {
                const MPoint eye = view->GetCameraPos();
                o->AddVertex(eye + (eye - centre) * 0.5f);
                o->AddVertex(eye + (eye - centre) * 0.2f + MPoint{30, 0, 0});
            }
            const int count = o->vertexSlots;
            for (int y = 0; y + 1 < side; ++y)
                for (int x = 0; x + 1 < side; ++x) {
                    const int a = y * side + x;
                    o->AddFace4(4, a, a + side, a + side + 1, a + 1);
                }
            const auto any = [&] { return int(unit(random) * float(count)) % count; };
            for (int k = 0; k < (plain ? 0 : 6); ++k) {
                o->AddFace4(3, any(), any(), any(), 0);
                o->AddFace4(2, any(), any(), 0, 0);
                o->AddFace4(1, any(), 0, 0, 0);
            }
            for (int i = 0; i < count; ++i) {
                o->vertices[i].hidden = unit(random) < 0.05f;
                o->vertices[i].select = unit(random) < 0.2f;
            }
            for (int f = 0; f < o->faceSlots; ++f) {
                o->faces[f].hidden = unit(random) < 0.05f;
                o->faces[f].select = unit(random) < 0.2f;
                for (int e = 0; e < o->faces[f].numVertex && e < 4; ++e)
                    o->faces[f].edgeSelect[e] = unit(random) < 0.1f;
            }
            // Links that do not name their edge back, as after an edit that
            // left the relation unrefreshed, in every other round: the
            // object counts as unmodified, so the selection keeps them.
            const bool oneWay = !plain && round % 2 == 0;
            if (oneWay)
                o->ClearModified();
            o->UpdateRelation(false);
            for (int k = 0; k < (oneWay ? 4 : 0); ++k) {
                const int f = int(unit(random) * float(o->faceSlots)) % o->faceSlots;
                const int g = int(unit(random) * float(o->faceSlots)) % o->faceSlots;
                o->faces[f].edgeLink[k % 4] = MEdgeLink{g, int(unit(random) * 4.0f) % 4};
            }
        }
        for (int trial = 0; trial < 6; ++trial) {
            const int kind = trial % 3;
            tool.option.editVertex = kind == 0 || unit(random) < 0.3f;
            tool.option.editEdge = kind == 1;
            tool.option.editFace = kind == 2;
            tool.option.frontOnly = unit(random) < 0.3f;
            tool.option.shiftKey = unit(random) < 0.4f;
            tool.option.ctrlKey = unit(random) < 0.3f;
            tool.option.altKey = unit(random) < 0.5f;
            const bool rope = unit(random) < 0.5f;
            for (MObject* o : objects)
                ASSERT_TRUE(EnsureObjectProjection(o, view, tool.option.frontOnly ? 10 : 2));
            const auto pixel = [&] {
                return MPixelPoint{int(unit(random) * ToolScene::kWidth), int(unit(random) * ToolScene::kHeight)};
            };
            tool.view.pressPoint = pixel();
            tool.view.curPoint = pixel();
            // A rope: a star of seven points round a random centre.
            std::vector<MPoint2> polygon;
            const MPixelPoint c = pixel();
            for (int k = 0; k < 7; ++k) {
                const float t = 6.2831853f * float(k) / 7.0f, r = 40.0f + unit(random) * 160.0f;
                const MPoint p = view->PixelToScreen(c.x + int(r * std::cos(t)), c.y + int(r * std::sin(t)), 0.0f);
                polygon.push_back(MPoint2{p.x, p.y});
            }
            const int x0 = std::min(tool.view.pressPoint.x, tool.view.curPoint.x);
            const int x1 = std::max(tool.view.pressPoint.x, tool.view.curPoint.x);
            const int y0 = std::min(tool.view.pressPoint.y, tool.view.curPoint.y);
            const int y1 = std::max(tool.view.pressPoint.y, tool.view.curPoint.y);
            const MPoint low = view->PixelToScreen(x0, y1, 0.0f), high = view->PixelToScreen(x1, y0, 0.0f);
            const auto insideRope = [&](const MPoint& p) {
                bool in = false;
                for (size_t k = 0; k < polygon.size(); ++k) {
                    const MPoint2 a = polygon[k], b = polygon[(k + 1) % polygon.size()];
                    if ((a.y > p.y) != (b.y > p.y) && p.x < a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y))
                        in = !in;
                }
                return in;
            };
            std::vector<Selection> expected;
            for (MObject* o : objects) {
                const MGeometry* g = o->GetCurrentGeometry();
                std::vector<int> mark(size_t(o->vertexSlots), 0);
                for (int i = 0; i < o->vertexSlots; ++i) {
                    const MPoint& p = g->points[i];
                    const bool clipped = g->vertexFlags[i] & MGEOM_VERTEX_CLIPPED;
                    if (o->vertices[i].hidden || (tool.option.frontOnly && !(g->vertexFlags[i] & MGEOM_VERTEX_FRONT)))
                        continue;
                    if (rope)
                        mark[size_t(i)] = !clipped && insideRope(p);
                    else if (clipped && p.z < 1.0f)
                        mark[size_t(i)] = 2;
                    else
                        mark[size_t(i)] = low.x <= p.x && p.x <= high.x && low.y <= p.y && p.y <= high.y;
                }
                expected.push_back(
                    PlainRules(o, SelectionOf(o), mark, tool.option, tool.IsIncludeModifier(), rope));
            }
            if (rope) {
                tool.ropePoints.SetCount(0);
                for (const MPoint2& p : polygon)
                    tool.ropePoints.Add(p);
                tool.ropePoints.Add(polygon[0]);
                tool.ropePoints.Add(polygon[1]);
                tool.SelectRope();
            } else {
                tool.SelectRect();
            }
            for (size_t k = 0; k < objects.size(); ++k) {
                const Selection got = SelectionOf(objects[k]);
                ASSERT_EQ(got, expected[k]) << "round " << round << ", trial " << trial << ", object " << k;
                selectedSomething += std::count(got.vertices.begin(), got.vertices.end(), 1) > 0;
            }
        }
    }
    // The areas did reach the objects.
    EXPECT_GT(selectedSomething, 100);
}

} // namespace

