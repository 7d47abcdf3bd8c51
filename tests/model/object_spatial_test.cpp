// The spatial helpers of MObject: octree, bounds and whole-object moves,
// quad triangulation, vertex merging, face finding and the vertex-to-face
// table.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "foundation/bounding_box.h"
#include "foundation/debug_print.h"
#include "foundation/octree.h"
#include "mesh_checks.h"
#include "model/object.h"
#include "model/object_spatial.h"
#include "platform/debug_output.h"
#include "platform/memory.h"

namespace {

// These tests build small meshes by hand, call one spatial helper and compare the result with
// values worked out beforehand, often including the slot numbers of new or deleted records. The
// fixture silences one debug sink and records the other in debugLog, which the triangulation
// shortage test reads. Tests that inject allocation failures first finish the setup that must
// succeed. After edits to faces, several tests also run mesh_checks::IsConsistent over the object.
class ObjectSpatialTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetDebugOutputSink([](std::wstring_view) {});
        SetDebugPrintSink([this](const wchar_t* text, int quiet) { debugLog.push_back({text, quiet}); });
    }
    void TearDown() override
    {
        // Also covers a test that leaves with a failed ASSERT, or ends, while allocations are
        // still set to fail.
        StopFailingAllocations();
        SetDebugOutputSink({});
        SetDebugPrintSink({});
    }
    std::vector<std::pair<std::wstring, int>> debugLog;
};

// A quad with distinct corner texture coordinates and colours.
int AddQuad(MObject& o, const MPoint (&p)[4])
{
    // The vertices are always new, so in an empty object corner c is vertex c, while further quads
    // share none. The green values 0, 40, 80 and 120 make it visible which corner a colour came
    // from.
    int v[4];
    for (int c = 0; c < 4; ++c)
        v[c] = o.AddVertex(p[c]);
    const int f = o.AddFace(4, v);
    for (int c = 0; c < 4; ++c) {
        o.faces[f].uv[c] = {float(c), float(c) / 2};
        o.faces[f].color[c] = 0xFF000000u | uint32_t(c * 40) << 8;
    }
    o.faces[f].material = 4;
    o.faces[f].select = 1;
    o.faces[f].hidden = 1;
    o.faces[f].fixed = 1;
    // The edge and uv selection are set so that the split test can show they are not passed on to
    // the triangles.
    o.faces[f].edgeSelect[2] = 1;
    o.faces[f].uvSelect = 3;
    return f;
}

// In the second case v1 is a dent. Split on v1-v3, both halves have a cross product of 1.5, while
// on v0-v2 they have -1 and 4 and face opposite ways. The third case moves the dent to v0, so the
// other diagonal is right.
TEST_F(ObjectSpatialTest, QuadsSplitAlongTheDiagonalWhoseHalvesAgree)
{
    struct Case {
        const char* name;
        MPoint p[4];
        // Quad corner numbers of the two triangles, in the order their corners must be stored.
        int corners[2][3];
    };
    const Case cases[] = {
        {"flat: both angles 0, ties take v1-v3",
         {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}},
         {{1, 2, 3}, {1, 3, 0}}},
        {"v1 reflex: halves on v1-v3 agree",
         {{0, 0, 0}, {1, 0.5f, 0}, {2, 0, 0}, {1, 2, 0}},
         {{1, 2, 3}, {1, 3, 0}}},
        {"v0 reflex: halves on v0-v2 agree",
         {{1, 0.5f, 0}, {0, 0, 0}, {2, 0, 0}, {1, 2, 0}},
         {{0, 1, 2}, {0, 2, 3}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MObject o;
        const int quad = AddQuad(o, c.p);
        // Copied, not referenced, because the split empties this record and adds faces to the same
        // array.
        const MFace before = o.faces[quad];
        ASSERT_TRUE(TriangulateQuadFace(&o, quad));
        EXPECT_EQ(o.faces[quad].numVertex, 0);
        // The deleted quad keeps slot 0 and the triangles follow in slots 1 and 2.
        ASSERT_EQ(o.faceSlots, 3);
        for (int t = 0; t < 2; ++t) {
            const MFace& f = o.faces[1 + t];
            ASSERT_EQ(f.numVertex, 3);
            for (int k = 0; k < 3; ++k) {
                const int from = c.corners[t][k];
                EXPECT_EQ(f.index[k], before.index[from]);
                EXPECT_EQ(f.uv[k], before.uv[from]);
                EXPECT_EQ(f.color[k], before.color[from]);
            }
            EXPECT_EQ(f.material, 4);
            EXPECT_EQ(f.select, 1);
            EXPECT_EQ(f.hidden, 1);
            EXPECT_EQ(f.fixed, 1);
            EXPECT_EQ(f.uvSelect, 0);
            EXPECT_EQ(f.edgeSelect[2], 0);
        }
        EXPECT_TRUE(mesh_checks::IsConsistent(o));
    }
    MObject o;
    o.AddVertex({0, 0, 0});
    o.AddVertex({1, 0, 0});
    o.AddVertex({0, 1, 0});
    o.AddFace4(3, 0, 1, 2, -1);
    // Slot 0 holds a triangle, slot 1 does not exist and the last call has no object; each must be
    // refused.
    EXPECT_FALSE(TriangulateQuadFace(&o, 0));
    EXPECT_FALSE(TriangulateQuadFace(&o, 1));
    EXPECT_FALSE(TriangulateQuadFace(nullptr, 0));
}

// Ten quads give 20 triangles, and with the 5 triangles already there the result is 25 faces.
// Without compaction the 10 deleted quads would keep their slots and faceSlots would be 35.
TEST_F(ObjectSpatialTest, TriangulateQuadsSplitsEveryQuadAndCompacts)
{
    auto build = [](MObject& o) {
        for (int k = 0; k < 10; ++k)
            AddQuad(o, {{float(k), 0, 0}, {k + 1.0f, 0, 0}, {k + 1.0f, 1, 0}, {float(k), 1, 0}});
        for (int k = 0; k < 5; ++k)
            o.AddFace4(3, 4 * k, 4 * k + 1, 4 * k + 2, -1);
    };
    MObject o;
    build(o);
    int count = -1;
    ASSERT_TRUE(o.TriangulateQuads(&count));
    EXPECT_EQ(count, 10);
    EXPECT_EQ(o.CountFace(4), 25);
    EXPECT_EQ(o.faceSlots, 25) << "compacted";
    EXPECT_TRUE(mesh_checks::IsConsistent(o));

    // A shortage stops at once, loudly, with the count so far.
    // Room for exactly three splits.
    MObject short_;
    build(short_);
    ASSERT_TRUE(short_.Compact(false));
    // Each split takes two new slots while the quad's own slot stays occupied. The 15 faces plus 6
    // spare slots allow three splits, and the fourth must grow the buffer. The resize has to come
    // before allocations are made to fail.
    ASSERT_TRUE(short_.ResizeFaceBuffer(15 + 2 * 3, true));
    FailAllocationsAfter(0, 1000000);
    ASSERT_FALSE(short_.TriangulateQuads(&count));
    StopFailingAllocations();
    EXPECT_EQ(count, 3);
    ASSERT_FALSE(debugLog.empty());
    EXPECT_EQ(debugLog.back().first, L"Not enough memory in TriangulateQuadFace.");
    // The flag recorded with the message is 0, which is the loud form.
    EXPECT_EQ(debugLog.back().second, 0);
    // The three finished splits stay in place and the other seven quads are untouched, so a
    // shortage leaves a usable object.
    EXPECT_EQ(short_.CountFace(8), 7);
    EXPECT_TRUE(mesh_checks::IsConsistent(short_));
}

// Joining two neighbouring corners turns the quad into a triangle that starts at the kept corner.
// Joining opposite corners leaves no area, so the quad goes without a replacement. If keep is not
// in the face, the corner is simply exchanged.
TEST_F(ObjectSpatialTest, MergeVertexInFace)
{
    const MPoint square[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    struct Case {
        const char* name;
        int keep, remove;
        bool folds;
        int triangle[3]; // -1: none
        // The two quad corners whose uv and colour are averaged for the first triangle corner. Not
        // read when no triangle is expected.
        int meanOf[2];
    };
    const Case cases[] = {
        {"1 into 2 (keep next)", 2, 1, true, {2, 3, 0}, {1, 2}},
        {"1 into 0 (keep before)", 0, 1, true, {0, 2, 3}, {0, 1}},
        {"0 into 2 (keep opposite)", 2, 0, true, {-1, -1, -1}, {}},
        {"0 into 4 (keep outside)", 4, 0, false, {-1, -1, -1}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MObject o;
        const int quad = AddQuad(o, square);
        // Vertex 4 belongs to no face and serves as the outside vertex of the last case.
        o.AddVertex({5, 5, 5});
        const MFace before = o.faces[quad];
        bool degenerate = false;
        ASSERT_TRUE(o.MergeVertexInFace(quad, c.keep, c.remove, true, true, &degenerate));
        EXPECT_EQ(degenerate, c.folds);
        if (!c.folds) {
            EXPECT_EQ(o.faces[quad].index[0], 4);
            EXPECT_EQ(o.vertices[0].refCount, 0) << "deleted when unused";
            continue;
        }
        EXPECT_EQ(o.faces[quad].numVertex, 0);
        // The folded quad keeps slot 0 even when deleted, so a replacement triangle lands in slot
        // 1.
        EXPECT_EQ(o.faceSlots, c.triangle[0] < 0 ? 1 : 2);
        if (c.triangle[0] >= 0) {
            const MFace& t = o.faces[1];
            EXPECT_EQ(t.material, 4);
            for (int k = 0; k < 3; ++k)
                EXPECT_EQ(t.index[k], c.triangle[k]);
            // For 1 into 2 the corners have uv (1, 0.5) and (2, 1), giving (1.5, 0.75), and green
            // 40 and 80, giving 60. The other two corners keep their values.
            const MCoordinate& a = before.uv[c.meanOf[0]];
            const MCoordinate& b = before.uv[c.meanOf[1]];
            EXPECT_EQ(t.uv[0], (MCoordinate{(a.u + b.u) / 2, (a.v + b.v) / 2}));
            auto greenOf = [&](int corner) { return before.color[corner] >> 8 & 0xFF; };
            const uint32_t green = (greenOf(c.meanOf[0]) + greenOf(c.meanOf[1])) / 2;
            EXPECT_EQ(t.color[0], 0xFF000000u | green << 8);
            EXPECT_EQ(t.uv[1], before.uv[c.triangle[1]]);
            EXPECT_EQ(t.color[2], before.color[c.triangle[2]]);
        }
        EXPECT_TRUE(mesh_checks::IsConsistent(o));
    }
    // A triangle folds when keep is another of its corners; remove must be one.
    MObject o;
    for (int i = 0; i < 4; ++i)
        o.AddVertex(square[i]);
    o.AddFace4(3, 0, 1, 2, -1);
    bool degenerate = false;
    // Vertex 3 exists but is not a corner of this face, so there is nothing to replace.
    EXPECT_FALSE(o.MergeVertexInFace(0, 1, 3, true, true, &degenerate));
    ASSERT_TRUE(o.MergeVertexInFace(0, 2, 1, true, false, &degenerate));
    EXPECT_TRUE(degenerate);
    EXPECT_EQ(o.faces[0].numVertex, 3) << "kept without deleteDegenerate";
    // This works only because the call before reported the fold and left corner 1 in place. With
    // the fourth argument false, vertex 1 stays alive at count 1 although no face uses it now.
    ASSERT_TRUE(o.MergeVertexInFace(0, 3, 1, false, false, nullptr));
    EXPECT_EQ(o.faces[0].index[1], 3);
    EXPECT_EQ(o.vertices[1].refCount, 1);
}

// The kept vertex moves, the other is deleted, and faces that used the deleted one are redirected.
// With x values 1 and 1.2 the midpoint is 1.1.
TEST_F(ObjectSpatialTest, MergeVertexJoinsTwoVerticesAtTheMidpoint)
{
    // Two triangles side by side whose shared edge is doubled: 1-4 and 2-3.
    MObject o;
    const MPoint p[6] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0.1f, 1, 0}, {1.2f, 0, 0}, {1, 1, 0}};
    for (const MPoint& q : p)
        o.AddVertex(q);
    o.AddFace4(3, 0, 1, 2, -1);
    o.AddFace4(3, 4, 5, 3, -1);
    o.AddFace4(3, 1, 4, 5, -1);
    ASSERT_TRUE(o.MergeVertex(1, 4, nullptr));
    EXPECT_EQ(o.vertices[1].pos, (MPoint{1.1f, 0, 0}));
    EXPECT_EQ(o.vertices[4].refCount, 0);
    EXPECT_EQ(o.faces[1].index[0], 1);
    EXPECT_EQ(o.faces[2].numVertex, 0) << "the face holding both folds and is deleted";
    // A given position replaces the midpoint, which would have x = 0.05 here.
    const MPoint at{0, 1, 0};
    ASSERT_TRUE(o.MergeVertex(2, 3, &at));
    EXPECT_EQ(o.vertices[2].pos, at);
    EXPECT_EQ(o.faces[1].index[2], 2);
    EXPECT_TRUE(mesh_checks::IsConsistent(o));
    EXPECT_FALSE(o.MergeVertex(2, 3, nullptr)) << "3 is gone";
    // A vertex cannot be merged with itself, and 9 in the next call lies beyond the six slots.
    EXPECT_FALSE(o.MergeVertex(2, 2, nullptr));
    EXPECT_FALSE(o.MergeVertex(2, 9, nullptr));
}

// Faces match by cyclic order, so the starting corner does not matter: 3, 2, 1 and 2, 1, 3 are
// both the reverse of 1, 2, 3. When several match, the lowest slot in the searched range is
// returned.
TEST_F(ObjectSpatialTest, FindingFacesByTheirCorners)
{
    MObject o;
    for (int i = 0; i < 6; ++i)
        o.AddVertex({float(i), float(i * i), 0});
    o.AddFace4(3, 1, 2, 3, -1); // 0
    o.AddFace4(3, 1, 2, 3, -1); // 1: the same way round
    o.AddFace4(3, 3, 2, 1, -1); // 2
    o.AddFace4(3, 2, 1, 3, -1); // 3
    o.AddFace4(4, 1, 2, 3, 4); // 4
    o.AddFace4(3, 3, 2, 1, -1); // 5, then deleted
    o.DeleteFace(5, false);
    EXPECT_EQ(o.FindReverseFace(0, -1, -1), 2);
    // The second argument is where the search starts. From 3 it finds face 3; from 4 only a quad
    // and a deleted face remain. A third argument of 1 keeps the search from reaching slot 2.
    EXPECT_EQ(o.FindReverseFace(0, 3, -1), 3);
    EXPECT_EQ(o.FindReverseFace(0, 4, -1), -1);
    EXPECT_EQ(o.FindReverseFace(0, -1, 1), -1);
    EXPECT_EQ(o.FindReverseFace(5, -1, -1), -1);
    EXPECT_EQ(o.FindReverseFace(9, -1, -1), -1);
    EXPECT_EQ(o.FindReverseFace(2, -1, -1), 0);

    const int forward[3] = {2, 3, 1};
    const int backward[3] = {2, 1, 3};
    const int quad[4] = {3, 4, 1, 2};
    const int otherQuad[4] = {1, 2, 4, 3};
    EXPECT_EQ(o.FindFace(3, forward, false, -1, -1), 0);
    EXPECT_EQ(o.FindFace(3, forward, false, 1, -1), 1);
    EXPECT_EQ(o.FindFace(3, backward, false, 4, -1), -1);
    // With the third argument true either direction counts, so face 0 matches first; with false
    // only the same direction does, which gives face 2.
    EXPECT_EQ(o.FindFace(3, backward, true, -1, -1), 0);
    EXPECT_EQ(o.FindFace(3, backward, false, -1, -1), 2);
    EXPECT_EQ(o.FindFace(4, quad, false, -1, -1), 4);
    // The same four vertices, but 1, 2, 4, 3 is neither a rotation of the quad nor of its reverse.
    EXPECT_EQ(o.FindFace(4, otherQuad, true, -1, -1), -1);
    // The array has only four elements, so a count of five must be refused before the corners are
    // read.
    EXPECT_EQ(o.FindFace(5, quad, false, -1, -1), -1);
}

TEST_F(ObjectSpatialTest, BoundsAndWholeObjectMoves)
{
    MObject o;
    MBoundingBox box;
    EXPECT_FALSE(o.GetBoundingBox(box));
    EXPECT_FALSE(o.CenterVertices(1));
    // With no axis requested there is nothing to do, so this succeeds even without vertices, where
    // centring on an axis fails.
    EXPECT_TRUE(o.CenterVertices(0));
    o.AddVertex({1, 2, 3});
    o.AddVertex({3, 6, 9});
    o.AddVertex({100, 100, 100});
    o.DeleteVertex(2, false);
    // Repeated corners make the later winding check exact: 0, 1, 0 and 0, 1, 1 react differently
    // when corners 1 and 2 are exchanged.
    o.AddFace4(3, 0, 1, 0, -1);
    o.AddFace4(3, 0, 1, 1, -1);
    ASSERT_TRUE(o.GetBoundingBox(box));
    EXPECT_EQ(box.min, (MPoint{1, 2, 3}));
    EXPECT_EQ(box.max, (MPoint{3, 6, 9}));
    // The value 5 centres x and z and leaves y alone. The centre is (2, 4, 6), so (1, 2, 3)
    // becomes (-1, 2, -3).
    ASSERT_TRUE(o.CenterVertices(5));
    EXPECT_EQ(o.vertices[0].pos, (MPoint{-1, 2, -3}));
    EXPECT_EQ(o.vertices[1].pos, (MPoint{1, 6, 3}));
    ASSERT_TRUE(o.MoveVertices({1, 1, 1}));
    EXPECT_EQ(o.vertices[1].pos, (MPoint{2, 7, 4}));
    EXPECT_EQ(o.vertices[2].pos, (MPoint{100, 100, 100})) << "deleted vertices stay";

    // Cleared so that the flag shows only what the flips below do.
    o.ClearModified();
    // The value 3 mirrors x and y. Two mirrors together are a rotation and keep the winding, so
    // the faces and the modified flag stay as they are.
    ASSERT_TRUE(o.FlipVertices(3));
    EXPECT_EQ(o.vertices[1].pos, (MPoint{-2, -7, 4}));
    EXPECT_EQ(o.faces[0].index[1], 1) << "two mirrors keep the faces";
    EXPECT_FALSE(o.modified);
    // A single mirror turns the faces inside out, so their winding is reversed with corner 0
    // staying in place: 0, 1, 0 becomes 0, 0, 1.
    ASSERT_TRUE(o.FlipVertices(1));
    EXPECT_EQ(o.vertices[1].pos, (MPoint{2, -7, 4}));
    EXPECT_EQ(o.faces[0].index[1], 0);
    EXPECT_EQ(o.faces[1].index[1], 1);
    EXPECT_EQ(o.faces[1].index[2], 1);
    EXPECT_TRUE(o.modified);
}

TEST_F(ObjectSpatialTest, OctreeHoldsEveryLiveVertexInItsLeaf)
{
    // The item total equals the live count and each live vertex is found in the leaf of its
    // current position. Together this rules out strays, duplicates and items left behind at an old
    // position.
    auto checkLeaves = [](MObject& o) {
        std::vector<MOctree*> nodes;
        o.octree->CollectNodes(nodes);
        int items = 0;
        for (MOctree* node : nodes) {
            items += node->Items().GetCount();
            if (node->HasChildren()) {
                EXPECT_EQ(node->Items().GetCount(), 0);
            }
        }
        EXPECT_EQ(items, o.liveVertexCount);
        for (int i = 0; i < o.vertexSlots; ++i) {
            if (o.vertices[i].refCount <= 0)
                continue;
            const MVector<int>& leaf = o.octree->FindLeaf(o.vertices[i].pos)->Items();
            EXPECT_NE(std::find(leaf.begin(), leaf.end(), i), leaf.end()) << i;
        }
    };
    MObject o;
    EXPECT_FALSE(o.CreateOctree());
    EXPECT_EQ(o.octree, nullptr);
    // The three remainders repeat together only after 13 * 7 * 11 = 1001 steps, so no point holds
    // more than two vertices and crowded leaves can really be split.
    for (int i = 0; i < 2000; ++i)
        o.AddVertex({float(i % 13), float(i % 7) * 3, float(i % 11) * 0.5f});
    o.DeleteVertex(5, false);
    ASSERT_TRUE(o.CreateOctree());
    ASSERT_TRUE(o.CreateOctree()) << "an attached octree is kept";
    checkLeaves(o);
    // Crowded leaves are split, down to four levels below the root.
    std::vector<MOctree*> nodes;
    o.octree->CollectNodes(nodes);
    for (MOctree* node : nodes) {
        int depth = 0;
        for (MOctree* up = node->GetParent(); up; up = up->GetParent())
            ++depth;
        EXPECT_LE(depth, 4);
        // The limit of 64 items binds only above the deepest level; a leaf at depth 4 may hold
        // more because it is not split again.
        if (!node->HasChildren() && depth < 4) {
            EXPECT_LE(node->Items().GetCount(), 64);
        }
    }
    // Vertex edits keep it current.
    o.SetVertexPos(7, {50, 50, 50});
    o.DeleteVertex(8, false);
    // Like the move to (50, 50, 50), this lies outside the range the tree was built over, and the
    // vertex must still get a leaf.
    o.AddVertex({-3, -3, -3});
    checkLeaves(o);
    // Emptying the object empties the octree, which stays attached.
    o.ClearAll();
    ASSERT_NE(o.octree, nullptr);
    o.AddVertex({1, 1, 1});
    checkLeaves(o);
    o.FreeOctree();
    EXPECT_EQ(o.octree, nullptr);

    // All at one point: the crowded child is split at the same centre to
    // the depth limit.
    MObject same;
    // More than 64 vertices at one point force splits that cannot separate them, so only the depth
    // limit ends the splitting.
    for (int i = 0; i < 100; ++i)
        same.AddVertex({2, 2, 2});
    ASSERT_TRUE(same.CreateOctree());
    MOctree* node = same.octree;
    int depth = 0;
    while (node->HasChildren()) {
        EXPECT_EQ(node->GetCentre(), (MPoint{2, 2, 2}));
        // A position equal to the centre belongs to child 7, so following that child leads to the
        // leaf with all 100 vertices.
        node = node->GetChild(7);
        ++depth;
    }
    EXPECT_EQ(depth, 4);
    EXPECT_EQ(node->Items().GetCount(), 100);
}

// Entry v is the head of the chain for vertex v, and further faces of that vertex are linked
// through next. A face that repeats a corner appears in the chain twice, as face 1 does for vertex
// 1, and deleted faces are left out.
TEST_F(ObjectSpatialTest, VertexHashChainsListTheFacesOfEachVertex)
{
    MObject o;
    for (int i = 0; i < 5; ++i)
        o.AddVertex({float(i), 0, 0});
    o.AddFace4(3, 0, 1, 2, -1);
    o.AddFace4(4, 1, 2, 3, 1);
    o.AddFace4(2, 3, 0, -1, -1);
    o.DeleteFace(2, false);
    o.AddFace4(3, 2, 1, 0, -1);
    MVertexHashObject hash;
    EXPECT_FALSE(hash.Alloc(nullptr));
    ASSERT_TRUE(hash.Build(&o));
    // One entry per vertex plus four per face slot, 21 here; the deleted face still counts towards
    // the room.
    ASSERT_EQ(hash.GetCount(), 5 + 4 * 4);
    auto chain = [&](int v) {
        std::vector<int> faces;
        // A head without faces has face -1, so both fields are tested to end an empty chain as
        // well as a finished one.
        for (int e = v; e >= 0 && hash[e].face >= 0; e = hash[e].next)
            faces.push_back(hash[e].face);
        return faces;
    };
    EXPECT_EQ(chain(0), (std::vector<int>{0, 3}));
    EXPECT_EQ(chain(1), (std::vector<int>{0, 1, 1, 3}));
    EXPECT_EQ(chain(2), (std::vector<int>{0, 1, 3}));
    EXPECT_EQ(chain(3), (std::vector<int>{1}));
    EXPECT_EQ(chain(4), (std::vector<int>{}));
    // Overflow entries are handed out in order after the vertex entries.
    EXPECT_EQ(hash[1].next, 5);
    EXPECT_EQ(hash[4].face, -1);
    EXPECT_EQ(hash[4].next, -1);
    FailAllocationsAfter(0, 1000000);
    // The table already has the right size, yet the build must fail, so each Build depends on
    // fresh memory.
    EXPECT_FALSE(hash.Build(&o));
}

} // namespace
