#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "foundation/debug_print.h"
#include "model/object.h"
#include "normal_meshes.h"
#include "platform/memory.h"

namespace {

class ObjectRelationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetDebugPrintSink([this](const wchar_t* text, int quiet) {
            debugLog.push_back(text);
            quietFlags.push_back(quiet);
        });
    }
    void TearDown() override
    {
        StopFailingAllocations();
        SetDebugPrintSink({});
    }

    std::vector<std::wstring> debugLog;
    std::vector<int> quietFlags;
};

MObject* Points(MObject& o, int n)
{
    for (int i = 0; i < n; ++i)
        o.AddVertex({float(i), float(i * i % 7), 0.0f});
    return &o;
}

bool Linked(const MObject& o, int f, int edge, int g, int otherEdge)
{
    return o.faces[f].edgeLink[edge].face == g && o.faces[f].edgeLink[edge].edge == otherEdge &&
           o.faces[g].edgeLink[otherEdge].face == f && o.faces[g].edgeLink[otherEdge].edge == edge;
}

TEST_F(ObjectRelationTest, OnlyOppositeEdgesAreLinked)
{
    MObject o;
    Points(o, 4);
    const int a = o.AddFace4(3, 0, 1, 2, -1);
    const int b = o.AddFace4(3, 2, 1, 3, -1);
    ASSERT_TRUE(o.UpdateRelation(false));
    EXPECT_TRUE(o.relationValid);
    // Edge 1 of a runs 1 -> 2, edge 0 of b 2 -> 1.
    EXPECT_TRUE(Linked(o, a, 1, b, 0));
    EXPECT_EQ(o.faces[a].edgeLink[0].face, -1);
    EXPECT_EQ(o.faces[a].edgeLink[2].face, -1);
    EXPECT_EQ(o.faces[b].edgeLink[1].face, -1);

    MObject same;
    Points(same, 4);
    same.AddFace4(3, 0, 1, 2, -1);
    same.AddFace4(3, 1, 2, 3, -1);
    ASSERT_TRUE(same.UpdateRelation(false));
    for (int f = 0; f < 2; ++f) {
        for (const MEdgeLink& link : same.faces[f].edgeLink)
            EXPECT_EQ(link.face, -1);
    }
}

TEST_F(ObjectRelationTest, QuadsTrianglesAndLines)
{
    MObject o;
    Points(o, 6);
    const int quad = o.AddFace4(4, 0, 1, 2, 3);
    const int line = o.AddFace4(2, 2, 1, -1, -1);
    const int tri = o.AddFace4(3, 3, 2, 4, -1);
    const int gone = o.AddFace4(3, 1, 0, 5, -1);
    o.DeleteFace(gone, false);
    o.faces[line].edgeLink[0] = {7, 3};
    o.faces[gone].edgeLink[1] = {7, 3};
    ASSERT_TRUE(o.UpdateRelation(true));
    // The quad's edge 2 (2 -> 3) against the triangle's edge 0 (3 -> 2);
    // lines and deleted faces take no part and get no links.
    EXPECT_TRUE(Linked(o, quad, 2, tri, 0));
    EXPECT_EQ(o.faces[quad].edgeLink[1].face, -1);
    EXPECT_EQ(o.faces[quad].edgeLink[0].face, -1);
    EXPECT_EQ(o.faces[line].edgeLink[0].face, -1);
    EXPECT_EQ(o.faces[gone].edgeLink[1].face, -1);
    // An unlinked edge keeps its old edge number.
    EXPECT_EQ(o.faces[line].edgeLink[0].edge, 3);
}

TEST_F(ObjectRelationTest, ThirdFaceOnAnEdgeStaysUnlinked)
{
    MObject o;
    Points(o, 5);
    const int a = o.AddFace4(3, 0, 1, 2, -1);
    const int b = o.AddFace4(3, 0, 1, 3, -1); // the same direction as a
    const int c = o.AddFace4(3, 1, 0, 4, -1);
    ASSERT_TRUE(o.UpdateRelation(true));
    // c's edge 0 (1 -> 0) takes the first waiting 0 -> 1, that of a.
    EXPECT_TRUE(Linked(o, c, 0, a, 0));
    EXPECT_EQ(o.faces[b].edgeLink[0].face, -1);
}

TEST_F(ObjectRelationTest, ValidRelationIsKeptUntilTheObjectChanges)
{
    MObject o;
    Points(o, 4);
    o.AddFace4(3, 0, 1, 2, -1);
    o.AddFace4(3, 2, 1, 3, -1);
    ASSERT_TRUE(o.UpdateRelation(false));
    o.ClearModified();
    ASSERT_TRUE(o.UpdateRelation(false));
    o.faces[0].edgeLink[1].face = 5;
    ASSERT_TRUE(o.UpdateRelation(false));
    EXPECT_EQ(o.faces[0].edgeLink[1].face, 5);
    ASSERT_TRUE(o.UpdateRelation(true));
    EXPECT_EQ(o.faces[0].edgeLink[1].face, 1);

    o.faces[0].edgeLink[1].face = 5;
    o.SetModified();
    ASSERT_TRUE(o.UpdateRelation(false));
    EXPECT_EQ(o.faces[0].edgeLink[1].face, 1);
}

TEST_F(ObjectRelationTest, ShortageLeavesTheRelationInvalid)
{
    MObject o;
    Points(o, 4);
    o.AddFace4(3, 0, 1, 2, -1);
    o.AddFace4(3, 2, 1, 3, -1);
    ASSERT_TRUE(o.UpdateRelation(false));
    o.faces[0].edgeLink[1] = {8, 8};
    FailAllocationsAfter(0, LONG_MAX);
    EXPECT_FALSE(o.UpdateRelation(true));
    StopFailingAllocations();
    EXPECT_FALSE(o.relationValid);
    EXPECT_EQ(o.faces[0].edgeLink[1].face, 8);
    EXPECT_EQ(debugLog, std::vector<std::wstring>{L"MObject::UpdateRelation() : Not enough memory."});
    EXPECT_EQ(quietFlags, std::vector<int>{1});
    ASSERT_TRUE(o.UpdateRelation(false));
    EXPECT_TRUE(Linked(o, 0, 1, 1, 0));
}

// The relation as its definition reads: per vertex the waiting edges that
// start there, walked in the order they were added.
std::vector<std::array<MEdgeLink, 4>> Reference(const MObject& o)
{
    std::vector<std::array<MEdgeLink, 4>> links(o.faceSlots);
    for (int f = 0; f < o.faceSlots; ++f) {
        for (int k = 0; k < 4; ++k)
            links[f][k] = o.faces[f].edgeLink[k];
    }
    const auto end = [&](int f, int k) { return o.faces[f].index[(k + 1) % o.faces[f].numVertex]; };
    std::vector<std::vector<std::pair<int, int>>> chains(o.vertexSlots);
    for (int f = 0; f < o.faceSlots; ++f) {
        for (MEdgeLink& link : links[f])
            link.face = -1;
        const int n = o.faces[f].numVertex;
        if (n < 3)
            continue;
        for (int i = 0; i < n; ++i) {
            const int a = o.faces[f].index[i], b = end(f, i);
            bool found = false;
            for (const auto& [g, h] : chains[b]) {
                if (g != f && links[g][h].face == -1 && end(g, h) == a) {
                    links[g][h] = {f, i};
                    links[f][i] = {g, h};
                    found = true;
                    break;
                }
            }
            if (!found)
                chains[a].push_back({f, i});
        }
    }
    return links;
}

// Random faces over few vertices: shared edges in both directions, edges of
// three and more faces, repeated corners, lines and deleted faces. Vertex 0
// is in a third of the corners, so it starts the edges of a hub; in the
// dense rounds every vertex does.
TEST_F(ObjectRelationTest, TangledMeshesLinkAsTheWalkDefines)
{
    std::mt19937 rng(11);
    for (int round = 0; round < 40; ++round) {
        MObject o;
        const int vertices = 4 + round;
        Points(o, vertices);
        for (int i = 0; i < (round % 2 ? 40 : 6) * vertices; ++i) {
            const int n = 2 + int(rng() % 3);
            int corners[4];
            for (int k = 0; k < n; ++k)
                corners[k] = rng() % 3 == 0 ? 0 : int(rng() % unsigned(vertices));
            o.AddFace(n, corners);
        }
        for (int i = 0; i < vertices; ++i)
            o.DeleteFace(int(rng() % unsigned(o.faceSlots)), false);
        for (int f = 0; f < o.faceSlots; ++f) {
            for (MEdgeLink& link : o.faces[f].edgeLink)
                link = {int(rng() % 50), int(rng() % 4)};
        }
        const std::vector<std::array<MEdgeLink, 4>> want = Reference(o);
        ASSERT_TRUE(o.UpdateRelation(true));
        for (int f = 0; f < o.faceSlots; ++f) {
            for (int k = 0; k < 4; ++k) {
                ASSERT_EQ(o.faces[f].edgeLink[k].face, want[f][k].face) << round << ": " << f << "." << k;
                ASSERT_EQ(o.faces[f].edgeLink[k].edge, want[f][k].edge) << round << ": " << f << "." << k;
            }
        }
    }
}

// Records written through the plug-in interface are not trusted: a corner
// outside the vertex slots is an end like any other.
TEST_F(ObjectRelationTest, CornerOutsideTheVertexSlotsIsHarmless)
{
    MObject o;
    Points(o, 3);
    const int a = o.AddFace4(3, 0, 1, 2, -1);
    const int b = o.AddFace4(3, 2, 1, 0, -1);
    o.faces[a].index[2] = 99;
    o.faces[b].index[0] = 99;
    ASSERT_TRUE(o.UpdateRelation(true));
    EXPECT_TRUE(Linked(o, a, 0, b, 1));
    EXPECT_TRUE(Linked(o, a, 1, b, 0));
    EXPECT_TRUE(Linked(o, a, 2, b, 2));
}

// Triangles round one hub whose winding alternates leave every hub edge
// waiting; the search for a partner must not walk them all each time.
TEST_F(ObjectRelationTest, HubWithAlternatingWindingStaysLinear)
{
    constexpr int kRim = 100000;
    MObject o;
    o.AddVertex({0, 0, 0});
    for (int i = 0; i <= kRim; ++i)
        o.AddVertex({float(i), 1.0f, 0.0f});
    for (int i = 0; i < kRim; ++i) {
        if (i % 2 == 0)
            o.AddFace4(3, 0, 1 + i, 2 + i, -1);
        else
            o.AddFace4(3, 0, 2 + i, 1 + i, -1);
    }
    ASSERT_TRUE(o.UpdateRelation(true));
    // Only the rim sides between neighbours link; each pair faces the
    // same way, so none does; the spokes run twice in one direction.
    int links = 0;
    for (int f = 0; f < o.faceSlots; ++f) {
        for (int k = 0; k < 3; ++k)
            links += o.faces[f].edgeLink[k].face >= 0;
    }
    EXPECT_EQ(links, 0);

    // The same hub wound consistently links every inner spoke.
    MObject fan;
    fan.AddVertex({0, 0, 0});
    for (int i = 0; i <= kRim; ++i)
        fan.AddVertex({float(i), 1.0f, 0.0f});
    for (int i = 0; i < kRim; ++i)
        fan.AddFace4(3, 0, 2 + i, 1 + i, -1);
    ASSERT_TRUE(fan.UpdateRelation(true));
    for (int f = 1; f < kRim; ++f)
        ASSERT_TRUE(Linked(fan, f, 2, f - 1, 0)) << f;
}

} // namespace
