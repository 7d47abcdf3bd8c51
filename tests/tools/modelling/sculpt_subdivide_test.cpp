#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>
#include <vector>

#include "platform/memory.h"
#include "tests/model/mesh_checks.h"
#include "tests/tools/modelling/sculpt_scene.h"
#include "tools/modelling/sculpt_subdivide.h"

namespace {

// Codes of the expected corners: old corners 0-3, vertices on edges 10-13,
// the centre of a quad 20.
constexpr int M = 10;
constexpr int E = 20;

struct SplitRow {
    int corners;
    unsigned splitEdges;
    std::vector<std::vector<int>> faces;
};

class SculptSubdivide : public SculptTest {
protected:
    void SetUp() override
    {
        SculptTest::SetUp();
        tool.strokeWeights = &weights;
    }
    void TearDown() override { tool.strokeWeights = nullptr; }
    // One weight per slot from a linear function of the position, so that
    // any interpolation along edges or across a quad must give the same
    // function at the new place.
    static float Linear(const MPoint& p) { return 0.01f * p.x + 0.02f * p.y + 0.3f; }
    static MCoordinate LinearUV(const MPoint& p) { return MCoordinate{p.x / 20.0f, 0.5f - p.y / 40.0f}; }
    void FillWeights()
    {
        weights.SetCount(Object()->vertexSlots);
        for (int v = 0; v < Object()->vertexSlots; ++v)
            weights[v] = Linear(At(v));
    }
    void FillUVs()
    {
        MObject* o = Object();
        for (int f = 0; f < o->faceSlots; ++f)
            for (int c = 0; c < o->faces[f].numVertex; ++c)
                o->faces[f].uv[c] = LinearUV(At(o->faces[f].index[c]));
    }
    // Brush far above (centre) with radius R.
    void Brush(const MPoint& centre, float R)
    {
        tool.worldRadius = R;
        tool.lastDabPoint = centre;
    }
    // Live faces as corner lists.
    std::vector<std::vector<int>> Faces() const
    {
        std::vector<std::vector<int>> out;
        const MObject* o = Object();
        for (int f = 0; f < o->faceSlots; ++f)
            if (o->faces[f].numVertex > 0)
                out.push_back(std::vector<int>(o->faces[f].index, o->faces[f].index + o->faces[f].numVertex));
        return out;
    }
    // How many live faces use each edge.
    std::map<std::pair<int, int>, int> EdgeUses() const
    {
        std::map<std::pair<int, int>, int> uses;
        for (const std::vector<int>& f : Faces())
            for (size_t k = 0; k < f.size(); ++k)
                ++uses[std::minmax(f[k], f[(k + 1) % f.size()])];
        return uses;
    }
    // Two quads side by side, 10 wide, sharing the edge x = 0.
    void TwoQuads()
    {
        MObject* o = Object();
        for (const MPoint& p : {MPoint{-10, 0, 0}, MPoint{0, 0, 0}, MPoint{10, 0, 0}, MPoint{-10, 10, 0},
                                MPoint{0, 10, 0}, MPoint{10, 10, 0}})
            o->AddVertex(p);
        o->AddFace4(4, 0, 3, 4, 1);
        o->AddFace4(4, 1, 4, 5, 2);
    }

    MVector<float> weights;
};

TEST_F(SculptSubdivide, EveryRowOfTheSplitTableGivesItsFacesInOrder)
{
    const std::vector<SplitRow> rows = {
        {3, 0b010, {{2, 0, M + 1}, {0, 1, M + 1}}},
        {3, 0b101, {{1, 2, M + 2, M + 0}, {0, M + 0, M + 2}}},
        {3, 0b111, {{0, M + 0, M + 2}, {1, M + 1, M + 0}, {2, M + 2, M + 1}, {M + 0, M + 1, M + 2}}},
        {4, 0b0100, {{2, M + 2, 1}, {3, 0, M + 2}, {0, 1, M + 2}}},
        {4, 0b1010, {{0, 1, M + 1, M + 3}, {2, 3, M + 3, M + 1}}},
        {4, 0b0110, {{2, M + 2, M + 1}, {1, M + 1, M + 2, 3}, {1, 3, 0}}},
        {4, 0b0011, {{1, M + 1, M + 0}, {0, M + 0, M + 1, 2}, {0, 2, 3}}},
        {4, 0b1001, {{0, M + 0, M + 3}, {1, 3, M + 3, M + 0}, {1, 2, 3}}},
        {4, 0b1011, {{2, 3, M + 3, M + 1}, {0, M + 0, M + 3}, {1, M + 1, M + 0}, {M + 3, M + 0, M + 1}}},
        {4, 0b1111, {{0, M + 0, E, M + 3}, {1, M + 1, E, M + 0}, {2, M + 2, E, M + 1}, {3, M + 3, E, M + 2}}},
    };
    const MPoint square[4] = {{0, 0, 0}, {0, 10, 0}, {10, 10, 0}, {10, 0, 0}};
    for (const SplitRow& row : rows) {
        ClearObject();
        MObject* o = Object();
        for (int c = 0; c < row.corners; ++c)
            o->AddVertex(square[c]);
        const int corners[4] = {0, 1, 2, 3};
        o->AddFace(row.corners, corners);
        o->faces[0].material = 3;
        o->faces[0].color[0] = 0x01020304u;
        o->faces[0].color[1] = 0xFF0406FFu;
        FillWeights();
        SubdivEdgeTable table;
        ASSERT_TRUE(table.Init(o->vertexSlots, o->faceSlots));
        std::map<int, int> code{{0, 0}, {1, 1}, {2, 2}, {3, 3}};
        for (int k = 0; k < row.corners; ++k)
            if (row.splitEdges & (1u << k)) {
                const int v = o->AddVertex((square[k] + square[(k + 1) % row.corners]) * 0.5f);
                weights.Add(0.0f);
                ASSERT_GE(table.Insert(k, (k + 1) % row.corners, v, 0.5f), 0);
                code[v] = M + k;
                EXPECT_EQ(FindSplitVertex(table, (k + 1) % row.corners, k), v);
            }
        int first = -1, end = -1;
        bool outOfMemory = false;
        ASSERT_TRUE(tool.ReplaceSplitFace(o, 0, table, &first, &end, &outOfMemory)) << row.splitEdges;
        EXPECT_EQ(o->faces[0].numVertex, 0);
        if (o->vertexSlots > int(code.size()))
            code[o->vertexSlots - 1] = E;
        std::vector<std::vector<int>> got;
        for (int f = first; f < end; ++f) {
            std::vector<int> face;
            for (int c = 0; c < o->faces[f].numVertex; ++c)
                face.push_back(code.count(o->faces[f].index[c]) ? code[o->faces[f].index[c]] : -1);
            got.push_back(face);
            EXPECT_EQ(o->faces[f].material, 3);
        }
        EXPECT_EQ(got, row.faces) << row.corners << " corners, edges " << row.splitEdges;
        EXPECT_EQ(int(weights.GetCount()), o->vertexSlots);
        // The vertex on edge 0 takes the bytes' mean, rounded down.
        if (row.splitEdges & 1u) {
            for (int f = first; f < end; ++f)
                for (int c = 0; c < o->faces[f].numVertex; ++c)
                    if (code[o->faces[f].index[c]] == M + 0) {
                        EXPECT_EQ(o->faces[f].color[c], 0x80030481u);
                    }
        }
    }
}

TEST_F(SculptSubdivide, ASharedEdgeGetsOneVertexAndNewVerticesTakeInterpolatedWeights)
{
    TwoQuads();
    FillWeights();
    Brush(MPoint{0, 5, 50}, 100.0f);
    // Edges of 10 against 0.09 x 100: split once; the halves of 5 stay.
    EXPECT_TRUE(tool.AutoSubdivide(Object(), -1, MPoint{0, 5, 50}, 0.09f, false));
    const std::vector<std::vector<int>> faces = Faces();
    EXPECT_EQ(faces.size(), 8u);
    for (const std::vector<int>& f : faces)
        EXPECT_EQ(f.size(), 4u);
    EXPECT_EQ(Object()->CountVertex(), 15);
    // Closed inside: every edge inside the outline has two faces.
    for (const auto& [edge, uses] : EdgeUses()) {
        const MPoint a = At(edge.first), b = At(edge.second);
        const bool outline = (a.x == b.x && std::fabs(a.x) == 10.0f) || (a.y == b.y && (a.y == 0.0f || a.y == 10.0f));
        EXPECT_EQ(uses, outline ? 1 : 2) << edge.first << "-" << edge.second;
    }
    ASSERT_EQ(weights.GetCount(), Object()->vertexSlots);
    for (int v = 0; v < Object()->vertexSlots; ++v)
        EXPECT_NEAR(weights[v], Linear(At(v)), 1e-6f) << v;
}

TEST_F(SculptSubdivide, UVsHiddenAndSelectedFlagsSurviveTheSplit)
{
    TwoQuads();
    FillWeights();
    FillUVs();
    Object()->faces[1].hidden = 1;
    Object()->faces[0].select = 1;
    Brush(MPoint{-5, 5, 50}, 100.0f);
    EXPECT_TRUE(tool.AutoSubdivide(Object(), -1, MPoint{-5, 5, 50}, 0.09f, false));
    // The hidden quad is not examined but its split edge splits it.
    int hidden = 0, visible = 0;
    const MObject* o = Object();
    for (int f = 0; f < o->faceSlots; ++f) {
        const MFace& face = o->faces[f];
        if (face.numVertex == 0)
            continue;
        MPoint c;
        for (int k = 0; k < face.numVertex; ++k) {
            const MPoint p = At(face.index[k]);
            c += p;
            EXPECT_NEAR(face.uv[k].u, LinearUV(p).u, 1e-6f);
            EXPECT_NEAR(face.uv[k].v, LinearUV(p).v, 1e-6f);
        }
        c /= float(face.numVertex);
        EXPECT_EQ(face.hidden != 0, c.x > 0.0f) << f;
        EXPECT_EQ(face.select != 0, c.x < 0.0f) << f;
        (face.hidden ? hidden : visible) += 1;
    }
    EXPECT_EQ(visible, 4);
    EXPECT_EQ(hidden, 3);
}

TEST_F(SculptSubdivide, ThePickedFaceAndItsMirrorAreInsideTheBrushWhereverTheyAre)
{
    MObject* o = Object();
    // Every quad winds the same way, so the one at -x is the mirror.
    const auto quad = [o](float x0, float y0, float size) {
        const int a = o->AddVertex(MPoint{x0, y0, 0}), b = o->AddVertex(MPoint{x0, y0 + size, 0});
        const int c = o->AddVertex(MPoint{x0 + size, y0 + size, 0}), d = o->AddVertex(MPoint{x0 + size, y0, 0});
        o->AddFace4(4, a, b, c, d);
    };
    quad(10, 0, 10);    // 0: picked, far from the brush
    quad(-20, 0, 10);   // 1: its mirror
    quad(40, 0, 10);    // 2: far and not picked
    quad(0, 112, 10);   // 3: between R and 1.5 R, edges below twice the level
    quad(20, 100, 20);  // 4: between R and 1.5 R, edges of twice the level
    ASSERT_EQ(o->faceSlots, 5);
    const MPoint centre{5, 144, 0};
    Brush(centre, 20.0f);
    FillWeights();
    EXPECT_TRUE(tool.AutoSubdivide(o, 0, centre, 0.4f, true));
    const int parts[5] = {4, 4, 1, 1, 4};
    int split[5] = {0, 0, 0, 0, 0};
    for (const std::vector<int>& f : Faces()) {
        MPoint c;
        for (int v : f)
            c += At(v);
        c /= float(f.size());
        const int which = c.y > 100 ? (c.x < 12 ? 3 : 4) : c.x > 30 ? 2 : c.x > 0 ? 0 : 1;
        ++split[which];
    }
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ(split[k], parts[k]) << k;
    // Without symmetry the mirror stays whole.
    ClearObject();
    quad(10, 0, 10);
    quad(-20, 0, 10);
    FillWeights();
    EXPECT_TRUE(tool.AutoSubdivide(o, 0, centre, 0.4f, false));
    EXPECT_EQ(Faces().size(), 5u);
}

TEST_F(SculptSubdivide, ShortEdgesMergeAtTheirMidpointWithTheMeanWeight)
{
    MObject* o = Object();
    for (const MPoint& p : {MPoint{0, 0, 0}, MPoint{0, 10, 0}, MPoint{10, 10, 0}, MPoint{10, 0, 0},
                            MPoint{11, 0, 0}, MPoint{11, 10, 0}})
        o->AddVertex(p);
    o->AddFace4(4, 0, 1, 2, 3);
    o->AddFace4(4, 3, 2, 5, 4);
    FillWeights();
    weights[2] = 0.2f;
    weights[5] = 0.6f;
    MVector<int> kept;
    EXPECT_TRUE(tool.CollapseShortEdges(o, 0, o->faceSlots, nullptr, 2.0f, &kept));
    // 2-5 and 3-4 were 1 long: the thin quad is gone, the lower indices kept.
    EXPECT_EQ(Faces(), (std::vector<std::vector<int>>{{0, 1, 2, 3}}));
    EXPECT_EQ(At(2), (MPoint{10.5f, 10, 0}));
    EXPECT_EQ(At(3), (MPoint{10.5f, 0, 0}));
    EXPECT_FLOAT_EQ(weights[2], 0.4f);
    EXPECT_EQ(o->vertices[4].refCount, 0);
    EXPECT_EQ(o->vertices[5].refCount, 0);
    std::vector<int> keptList(kept.begin(), kept.end());
    std::sort(keptList.begin(), keptList.end());
    EXPECT_EQ(keptList, (std::vector<int>{2, 3}));
    // With a mask that leaves the faces out nothing merges.
    EXPECT_FALSE(tool.CollapseShortEdges(o, 0, o->faceSlots, std::vector<unsigned char>(8, 0).data(), 20.0f, nullptr));
}

TEST_F(SculptSubdivide, AnEdgeShorterThanHalfTheLevelThatASplitMadeIsMerged)
{
    // Edges of 6, 10.4 and 10.4 against 0.09 x 100: the two long ones split,
    // and the 3 between their midpoints is below 4.5.
    MObject* o = Object();
    for (const MPoint& p : {MPoint{0, 0, 0}, MPoint{6, 0, 0}, MPoint{3, 10, 0}})
        o->AddVertex(p);
    o->AddFace4(3, 0, 1, 2, 0);
    FillWeights();
    Brush(MPoint{3, 5, 50}, 100.0f);
    EXPECT_TRUE(tool.AutoSubdivide(o, -1, MPoint{3, 5, 50}, 0.09f, false));
    std::vector<std::vector<int>> faces = Faces();
    ASSERT_EQ(faces.size(), 1u);
    ASSERT_EQ(faces[0].size(), 3u);
    std::vector<int>& f = faces[0];
    std::rotate(f.begin(), std::find(f.begin(), f.end(), 0), f.end());
    EXPECT_EQ(f[1], 1);
    EXPECT_EQ(At(f[2]), (MPoint{3, 5, 0}));
    EXPECT_NEAR(weights[f[2]], Linear(MPoint{3, 5, 0}), 1e-6f);
}

TEST_F(SculptSubdivide, AShortEdgeWhoseEndsShareAThirdNeighbourIsNotMerged)
{
    // A closed tetrahedron whose edge 0-1 is short: merging it would leave
    // the other two faces back to back on the same three corners. The same
    // short edge at the tip of an open fan merges.
    MObject* o = Object();
    for (const MPoint& p : {MPoint{0, 0, 0}, MPoint{1, 0, 0}, MPoint{0, 20, 0}, MPoint{0, 0, 20}})
        o->AddVertex(p);
    o->AddFace4(3, 0, 1, 2, 0);
    o->AddFace4(3, 0, 2, 3, 0);
    o->AddFace4(3, 0, 3, 1, 0);
    o->AddFace4(3, 1, 3, 2, 0);
    FillWeights();
    const std::vector<MPoint> before = {At(0), At(1), At(2), At(3)};
    EXPECT_FALSE(tool.CollapseShortEdges(o, 0, o->faceSlots, nullptr, 2.0f, nullptr));
    EXPECT_EQ(Faces().size(), 4u);
    EXPECT_EQ((std::vector<MPoint>{At(0), At(1), At(2), At(3)}), before);
    EXPECT_TRUE(mesh_checks::IsSound(*o));

    o->DeleteFace(3, false);
    EXPECT_TRUE(tool.CollapseShortEdges(o, 0, o->faceSlots, nullptr, 2.0f, nullptr));
    EXPECT_EQ(Faces(), (std::vector<std::vector<int>>{{0, 2, 3}}));
    EXPECT_EQ(At(0), (MPoint{0.5f, 0, 0}));
    EXPECT_TRUE(mesh_checks::IsSound(*o));
    EXPECT_TRUE(mesh_checks::IsConsistent(*o));
}

TEST_F(SculptSubdivide, WithMemoryShortTheWeightsStillMatchTheSlots)
{
    bool reported = false;
    for (long successes = 0; successes < 24; ++successes) {
        tool.OnLeftButtonUp();  // ends the stroke: its lists go
        tool.strokeWeights = &weights;
        ClearObject();
        TwoQuads();
        FillWeights();
        weights.ResizeBuffer(weights.GetCount());  // full: the next weight must grow it
        Brush(MPoint{0, 5, 50}, 100.0f);
        tool.result.Clear();
        FailAllocationsAfter(successes, 1L << 30);
        tool.AutoSubdivide(Object(), -1, MPoint{0, 5, 50}, 0.09f, false);
        StopFailingAllocations();
        EXPECT_EQ(weights.GetCount(), Object()->vertexSlots) << successes;
        reported = reported || (tool.result.errorFlags & EditCallbackInfo::kErrorMemory) != 0;
    }
    EXPECT_TRUE(reported);
}

} // namespace
