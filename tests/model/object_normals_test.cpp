/*
 * Checks how MObject computes and caches its face and corner normals, how InvertFace reorders a
 * face, and how edge links hold up under edits. The usual path is to build a grid, run
 * UpdateGouraudNormal, move vertices, and run it again, so that the second pass works from change
 * marks. Its result is then compared bit for bit with a full pass on a clone. To see which cache
 * entries a pass wrote, several tests first overwrite the cache with a value no normal can have.
 * SetModified followed by ClearModified drops the valid flags and so lets the next pass redo the
 * marked parts.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "foundation/debug_print.h"
#include "foundation/geometry_queries.h"
#include "model/object.h"
#include "model/smooth_normals.h"
#include "normal_meshes.h"
#include "platform/debug_output.h"
#include "platform/memory.h"

namespace {

using normal_meshes::BuildGrid;
using normal_meshes::SameBits;

// Collects both debug channels, so that a test can check the exact messages or that there were
// none.
class ObjectNormalsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetDebugOutputSink([this](std::wstring_view text) { debugOut += text; });
        SetDebugPrintSink([this](const wchar_t* text, int quiet) {
            debugLog.push_back(text);
            quietFlags.push_back(quiet);
        });
    }
    void TearDown() override
    {
        // Turned off here too, so that a test ending early cannot leave later tests without
        // memory.
        StopFailingAllocations();
        // Both sinks capture this fixture and would write to a destroyed object if they stayed
        // installed.
        SetDebugOutputSink({});
        SetDebugPrintSink({});
    }

    std::wstring debugOut;
    // Runs parallel to quietFlags: entry i of both comes from the same debug print call.
    std::vector<std::wstring> debugLog;
    std::vector<int> quietFlags;
};

// Components of a unit normal lie between -1 and 1, so an entry still equal to this was not
// written by a pass.
const MPoint kPoison{9.0f, 9.0f, 9.0f};

float Bumps(int i, int j)
{
    // Height of grid point (i, j), between -0.3 and 0.3. The uneven surface gives neighbouring
    // faces different normals, so a stale or misplaced entry shows up in a comparison.
    return 0.3f * std::sin(1.7f * float(i)) * std::cos(1.1f * float(j));
}

// Face and corner normals of a fresh copy of o, computed in one full pass.
std::unique_ptr<MObject> FreshNormals(const MObject& o)
{
    std::unique_ptr<MObject> copy(o.Clone());
    EXPECT_TRUE(copy && copy->RebuildFaceLists());
    // The angle keeps its value. The call matters for its side effect, the request for a smooth
    // pass over the whole copy instead of one led by change marks.
    copy->SetSmoothAngle(copy->smoothAngle);
    EXPECT_TRUE(copy->UpdateGouraudNormal());
    return copy;
}

// Every face normal and every used corner normal of o has the bits of the
// fresh computation on a copy.
::testing::AssertionResult MatchesFresh(const MObject& o)
{
    const std::unique_ptr<MObject> fresh = FreshNormals(o);
    for (int f = 0; f < o.faceSlots; ++f) {
        const MFace& face = o.faces[f];
        if (!SameBits(o.faceNormals[f], fresh->faceNormals[f]))
            return ::testing::AssertionFailure() << "face normal " << f;
        // Lines and deleted slots are compared by face normal alone. A pass writes no corner
        // normals for them, so those entries can hold older values.
        if (face.numVertex < 3)
            continue;
        for (int k = 0; k < face.numVertex; ++k) {
            if (!SameBits(o.cornerNormals[f].normal[k], fresh->cornerNormals[f].normal[k]))
                return ::testing::AssertionFailure() << "corner normal " << f << "." << k;
        }
    }
    return ::testing::AssertionSuccess();
}

TEST_F(ObjectNormalsTest, InvertingCarriesCornerDataAndEdgeFlagsAlong)
{
    MObject o;
    for (int i = 0; i < 4; ++i)
        o.AddVertex({float(i & 1), float(i >> 1), 0.0f});
    const int tri = o.AddFace4(3, 0, 1, 2, -1);
    const int quad = o.AddFace4(4, 0, 2, 3, 1);
    for (int f : {tri, quad}) {
        MFace& face = o.faces[f];
        // Gives the corners and edges distinct values, so that the checks below can tell where
        // each one went. The link faces 40 to 43 do not exist; they are there to show whether
        // links get moved.
        for (int k = 0; k < 4; ++k) {
            face.uv[k] = {float(k), float(10 * k)};
            face.color[k] = 0x100u + uint32_t(k);
            face.edgeSelect[k] = uint8_t(k + 1);
            face.edgeLink[k] = {40 + k, k};
        }
        face.uvSelect = 0x2;
    }
    // Only edge 0 (a-b) of the triangle selected.
    o.faces[tri].edgeSelect[1] = o.faces[tri].edgeSelect[2] = 0;
    MPoint before;
    o.GetFaceNormal(&before, tri);
    // Cleared so that the marks checked later can come only from InvertFace.
    for (MVertex& v : o.vertices)
        v.changed = 0;
    o.modified = 0;

    ASSERT_TRUE(o.InvertFace(tri));
    const MFace& t = o.faces[tri];
    // Corner 0 stays and the others reverse: new corner k takes old corner (n - k) % n. For the
    // triangle 0, 1, 2 becomes 0, 2, 1, and uv and color follow the same rule.
    EXPECT_EQ(t.index[0], 0);
    EXPECT_EQ(t.index[1], 2);
    EXPECT_EQ(t.index[2], 1);
    EXPECT_EQ(t.uv[1], (MCoordinate{2.0f, 20.0f}));
    EXPECT_EQ(t.uv[2], (MCoordinate{1.0f, 10.0f}));
    EXPECT_EQ(t.color[1], 0x102u);
    EXPECT_EQ(t.color[2], 0x101u);
    // The selected edge a-b is now b-a, edge 2.
    EXPECT_EQ(t.edgeSelect[0], 0);
    EXPECT_EQ(t.edgeSelect[1], 0);
    // An edge starts at its corner, so edge flags follow another rule than corner data: new edge k
    // takes old edge n - 1 - k. With n = 3 the flags 1, 0, 0 become 0, 0, 1.
    EXPECT_EQ(t.edgeSelect[2], 1);
    EXPECT_EQ(t.uvSelect, 0x2);
    // Links stay at their old positions and are not reversed with the edges, so entry 1 still
    // holds 40 + 1.
    EXPECT_EQ(t.edgeLink[1].face, 41);
    MPoint after;
    o.GetFaceNormal(&after, tri);
    // Reversing the corner order turns the normal round exactly, without rounding differences.
    EXPECT_EQ(after, -before);
    EXPECT_TRUE(o.vertices[0].changed && o.vertices[1].changed && o.vertices[2].changed);
    // Vertex 3 belongs to the quad alone, so inverting the triangle must leave it unmarked.
    EXPECT_FALSE(o.vertices[3].changed);
    EXPECT_TRUE(o.modified);

    ASSERT_TRUE(o.InvertFace(quad));
    const MFace& q = o.faces[quad];
    // The same rules with n = 4: corners 0, 2, 3, 1 become 0, 1, 3, 2, and edge flags 1, 2, 3, 4
    // become 4, 3, 2, 1.
    EXPECT_EQ(q.index[0], 0);
    EXPECT_EQ(q.index[1], 1);
    EXPECT_EQ(q.index[2], 3);
    EXPECT_EQ(q.index[3], 2);
    EXPECT_EQ(q.uv[1], (MCoordinate{3.0f, 30.0f}));
    EXPECT_EQ(q.color[3], 0x101u);
    EXPECT_EQ(q.edgeSelect[0], 4);
    EXPECT_EQ(q.edgeSelect[1], 3);
    EXPECT_EQ(q.edgeSelect[2], 2);
    EXPECT_EQ(q.edgeSelect[3], 1);
    EXPECT_TRUE(debugOut.empty());
}

TEST_F(ObjectNormalsTest, InvertingRefusesLinesDeletedFacesAndBadIndices)
{
    MObject o;
    for (int i = 0; i < 3; ++i)
        o.AddVertex({float(i), 0.0f, 0.0f});
    const int line = o.AddFace4(2, 0, 1, -1, -1);
    const int gone = o.AddFace4(3, 0, 1, 2, -1);
    o.DeleteFace(gone, false);
    o.faces[line].edgeSelect[0] = 1;
    const MFace lineBefore = o.faces[line];

    EXPECT_FALSE(o.InvertFace(line));
    // A refused face must stay unchanged in all its bytes, edge flags included.
    EXPECT_EQ(std::memcmp(&o.faces[line], &lineBefore, sizeof(MFace)), 0);
    // A deleted slot has a valid index, so it is refused without a message, like a line. Only an
    // index outside the slots is reported.
    EXPECT_FALSE(o.InvertFace(gone));
    EXPECT_TRUE(debugOut.empty());

    EXPECT_FALSE(o.InvertFace(-1));
    // Deleting a face keeps its slot, so faceSlots is still 2 and that is the first index out of
    // range.
    EXPECT_FALSE(o.InvertFace(o.faceSlots));
    EXPECT_EQ(debugOut, L"MObject::InvertFace() : Invalid face index(-1).\r\n"
                        L"MObject::InvertFace() : Invalid face index(2).\r\n");
}

// The quad's normal comes from the diagonal split whose halves agree better.
TEST_F(ObjectNormalsTest, QuadNormalsFollowTheBetterSplit)
{
    // flat means that both splits give the same normal; split02 names the diagonal whose result is
    // expected, 0-2 or else 1-3.
    struct Case {
        MPoint p[4];
        bool flat;
        bool split02;
    };
    // In the second case the 0-2 halves have normals along (0, 0, 1) and (1, -1, 1), with a cosine
    // of about 0.58. The 1-3 halves, along (1, 0, 1) and (0, -1, 1), reach 0.5, so 0-2 wins. In
    // the third case the cosines are about -0.45 for 0-2 and 0 for 1-3, so 1-3 wins.
    const Case cases[] = {
        // Flat and not square: every half has the same normal.
        {{{0, 0, 0}, {0, 2, 0}, {3, 1, 0}, {3, 0, 0}}, true, true},
        // Corner 3 raised: the 0-2 halves meet at a smaller angle.
        {{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 1}}, false, true},
        // Corners 0 and 2 raised above the 1-3 diagonal.
        {{{0, 0, 1}, {1, 0, 0}, {2, 0, 1}, {1, 2, 0}}, false, false},
    };
    for (const Case& c : cases) {
        MObject o;
        for (const MPoint& p : c.p)
            o.AddVertex(p);
        o.AddFace4(4, 0, 1, 2, 3);
        MPoint n012, n023, n123, n130;
        GetTriangleNormal(n012, c.p[0], c.p[1], c.p[2]);
        GetTriangleNormal(n023, c.p[0], c.p[2], c.p[3]);
        GetTriangleNormal(n123, c.p[1], c.p[2], c.p[3]);
        GetTriangleNormal(n130, c.p[1], c.p[3], c.p[0]);
        // A split's normal is the normalized sum of its halves' normals. Summing in the same order
        // as here matters for the exact comparison below.
        MPoint on02 = n012 + n023, on13 = n123 + n130;
        NormalizeVector3(on02);
        NormalizeVector3(on13);
        MPoint n;
        o.GetFaceNormal(&n, 0);
        EXPECT_EQ(n, c.split02 ? on02 : on13);
        if (c.flat) {
            EXPECT_EQ(n012, n023);
            EXPECT_EQ(n123, n012);
            EXPECT_EQ(n, n012);
        } else {
            // Shows that the two splits really differ, as otherwise the check above would pass
            // whichever one was used.
            EXPECT_NE(on02, on13);
        }
    }
}

TEST_F(ObjectNormalsTest, FaceNormalOfEveryKindOfSlot)
{
    MObject o;
    o.AddVertex({0, 0, 0});
    o.AddVertex({1, 0, 0});
    o.AddVertex({0, 1, 0});
    o.AddVertex({1, 1, 0});
    const int tri = o.AddFace4(3, 0, 1, 2, -1);
    const int line = o.AddFace4(2, 0, 1, -1, -1);
    const int gone = o.AddFace4(3, 1, 3, 2, -1);
    o.DeleteFace(gone, false);
    // Takes a slot of its own and not the deleted one: the checks below expect a zero normal for
    // gone and +Z for this face.
    const int flat = o.AddFace4(4, 0, 2, 3, 1);

    MPoint n;
    // Counter-clockwise seen from +Z faces -Z.
    EXPECT_EQ(*o.GetFaceNormal(&n, tri), (MPoint{0, 0, -1}));
    EXPECT_EQ(*o.GetFaceNormal(&n, flat), (MPoint{0, 0, 1}));
    // Lines, deleted slots and indices on either side of the valid range give the zero vector.
    for (int f : {line, gone, -1, o.faceSlots})
        EXPECT_EQ(*o.GetFaceNormal(&n, f), MPoint{});

    // Into a caller's array: every slot, no caches, no marks.
    for (MVertex& v : o.vertices)
        v.changed = 0;
    // Filled with poison so that a slot the pass skipped would not look like a zero normal.
    std::vector<MPoint> out(o.faceSlots, kPoison);
    ASSERT_TRUE(o.UpdateFaceNormal(out.data()));
    for (int f = 0; f < o.faceSlots; ++f)
        EXPECT_EQ(out[f], *o.GetFaceNormal(&n, f)) << f;
    EXPECT_EQ(o.faceNormals.GetCount(), 0);
    EXPECT_FALSE(o.faceNormalsValid);
    for (const MVertex& v : o.vertices)
        EXPECT_FALSE(v.normalDirty);
}

TEST_F(ObjectNormalsTest, FacePassRecomputesOnlyFacesAtTheMovedVertex)
{
    MObject o;
    BuildGrid(o, 6, 6, Bumps);
    ASSERT_TRUE(o.UpdateGouraudNormal());
    o.ClearModified();
    // The valid flag is still set, so the pass below has to notice the move by itself; what it
    // leaves alone keeps the poison.
    for (MPoint& n : o.faceNormals)
        n = kPoison;

    // Rows hold 7 vertices for 6 cells, so vertex (3, 3) has index 24.
    const int moved = 3 * 7 + 3;
    o.SetVertexPos(moved, {3.0f, 3.0f, 1.0f});
    o.SetModified();
    // Clearing a modified object drops faceNormalsValid, but the mark on the moved vertex has to
    // outlast it, since the pass finds the faces to redo from that.
    o.ClearModified();
    ASSERT_TRUE(o.UpdateFaceNormal(nullptr));

    // The four quads round vertex (3, 3) and the nine vertices they use.
    const std::set<int> around = {2 * 6 + 2, 2 * 6 + 3, 3 * 6 + 2, 3 * 6 + 3};
    std::set<int> marked;
    for (int f : around) {
        for (int k = 0; k < 4; ++k)
            marked.insert(o.faces[f].index[k]);
    }
    MPoint n;
    for (int f = 0; f < o.faceSlots; ++f) {
        if (around.count(f)) {
            EXPECT_EQ(o.faceNormals[f], *o.GetFaceNormal(&n, f)) << f;
            EXPECT_TRUE(o.faces[f].changed);
        } else {
            EXPECT_EQ(o.faceNormals[f], kPoison) << f;
        }
    }
    // A new face normal affects the smoothing at each corner of that face. The marks therefore
    // reach the nine vertices of the four quads, not just the one that moved.
    for (int v = 0; v < o.vertexSlots; ++v)
        EXPECT_EQ(o.vertices[v].normalDirty != 0, marked.count(v) == 1) << v;
    EXPECT_TRUE(o.faceNormalsValid);
}

TEST_F(ObjectNormalsTest, SmoothPassRecomputesOnlyCornersAtMarkedVertices)
{
    MObject o;
    BuildGrid(o, 6, 6, Bumps);
    ASSERT_TRUE(o.UpdateGouraudNormal());
    o.ClearModified();
    for (MFaceNormal& c : o.cornerNormals) {
        for (MPoint& p : c.normal)
            p = kPoison;
    }

    const int moved = 3 * 7 + 3;
    o.SetVertexPos(moved, {3.0f, 3.0f, 1.0f});
    o.SetModified();
    o.ClearModified();
    ASSERT_TRUE(o.UpdateFaceNormal(nullptr));
    // Copied between the two passes, because the smooth pass clears the marks when it succeeds.
    std::vector<bool> marked(o.vertexSlots);
    for (int v = 0; v < o.vertexSlots; ++v)
        marked[v] = o.vertices[v].normalDirty != 0;
    ASSERT_TRUE(o.UpdateGouraudNormal());

    const std::unique_ptr<MObject> fresh = FreshNormals(o);
    int rewritten = 0;
    for (int f = 0; f < o.faceSlots; ++f) {
        for (int k = 0; k < 4; ++k) {
            const MPoint& got = o.cornerNormals[f].normal[k];
            if (marked[o.faces[f].index[k]]) {
                EXPECT_TRUE(SameBits(got, fresh->cornerNormals[f].normal[k])) << f << "." << k;
                ++rewritten;
            } else {
                // Faces next to the moved ones changed their neighbours'
                // groups only at marked vertices.
                EXPECT_EQ(got, kPoison) << f << "." << k;
            }
        }
    }
    // Nine interior vertices of four corners each.
    EXPECT_EQ(rewritten, 36);
    // A finished smooth pass uses up the change marks of vertices and faces, so the next one
    // starts from nothing.
    for (const MVertex& v : o.vertices)
        EXPECT_FALSE(v.changed || v.normalDirty);
    for (const MFace& f : o.faces)
        EXPECT_FALSE(f.changed);
    EXPECT_TRUE(o.smoothNormalsValid);
}

// A ridge along x = 8 much sharper than a 45 degree smoothing angle, so that
// the vertices on it keep a group for each side.
float Ridge(int i, int j)
{
    // The base height is 6.3 at i = 7, 7.2 at i = 8 and 6.3 again at i = 9. A slope of 0.9 is
    // about 42 degrees, so the two sides' normals differ by about 84 degrees. The sine term varies
    // the faces along the ridge.
    return 0.9f * float(i <= 8 ? i : 16 - i) + 0.1f * std::sin(float(j));
}

TEST_F(ObjectNormalsTest, PassOverMovedVerticesEqualsAFullPassAcrossCreases)
{
    // Large enough that a few moved vertices are numbered apart from the slots.
    constexpr int kCells = 40;
    // Vertex (x, y) has index y * kRow + x, while quad (x, y) has index y * kCells + x.
    constexpr int kRow = kCells + 1;
    // moved and to run parallel: vertex moved[k] goes to position to[k].
    struct Case {
        const char* name;
        std::vector<int> moved;
        std::vector<MPoint> to;
    };
    // These moves change which faces smooth together. Raising a vertex can open or close a crease,
    // and moving vertex (4, 3) onto (5, 3) collapses the edge between them, which leaves
    // degenerate triangles inside the quads there.
    const std::vector<Case> cases = {
        {"a ridge vertex raised", {5 * kRow + 8}, {{8.0f, 5.0f, 9.0f}}},
        {"a vertex beside the ridge lifted level with it", {7 * kRow + 7}, {{7.0f, 7.0f, 7.2f}}},
        {"a vertex moved onto its neighbour", {3 * kRow + 4}, {{5.0f, 3.0f, Ridge(5, 3)}}},
        {"two ridge vertices and a mesh corner",
         {2 * kRow + 8, 12 * kRow + 8, kCells},
         {{8.0f, 2.0f, 5.0f}, {8.5f, 12.0f, 7.0f}, {float(kCells), 0.0f, -1.0f}}},
    };
    std::vector<Case> all = cases;
    // Every third vertex: most of the mesh is treated.
    Case many{"every third vertex", {}, {}};
    for (int v = 0; v < kRow * kRow; v += 3) {
        many.moved.push_back(v);
        // The lift cycles through 0 to 1.2 with v % 5, so neighbouring moved vertices do not rise
        // together.
        many.to.push_back({float(v % kRow), float(v / kRow), Ridge(v % kRow, v / kRow) + 0.3f * float(v % 5)});
    }
    all.push_back(many);

    for (const Case& c : all) {
        SCOPED_TRACE(c.name);
        MObject o;
        BuildGrid(o, kCells, kCells, Ridge);
        o.SetSmoothAngle(45.0f);
        ASSERT_TRUE(o.UpdateGouraudNormal());
        o.ClearModified();
        // The ridge splits: at a vertex on it the two sides keep their own
        // normals, which differ.
        const int ridge = 5 * kRow + 8;
        // Vertex (8, 5) is corner 3 of the quad on its left and corner 0 of the quad on its right.
        ASSERT_FALSE(SameBits(o.cornerNormals[5 * kCells + 7].normal[3], o.cornerNormals[5 * kCells + 8].normal[0]));
        EXPECT_EQ(o.faces[5 * kCells + 7].index[3], ridge);
        EXPECT_EQ(o.faces[5 * kCells + 8].index[0], ridge);

        for (size_t k = 0; k < c.moved.size(); ++k)
            o.SetVertexPos(c.moved[k], c.to[k]);
        o.SetModified();
        o.ClearModified();
        ASSERT_TRUE(o.UpdateGouraudNormal());
        EXPECT_TRUE(MatchesFresh(o));
        // A second edit on top of the first.
        o.SetVertexPos(c.moved[0], o.vertices[c.moved[0]].pos + MPoint{0.0f, 0.0f, -2.0f});
        // Without ClearModified this time, so the pass must pick up the move from an object that
        // is still marked modified.
        o.SetModified();
        ASSERT_TRUE(o.UpdateGouraudNormal());
        EXPECT_TRUE(MatchesFresh(o));
    }
}

TEST_F(ObjectNormalsTest, NormalArraysGrowingOntoPagesKeepTheirEntriesAndZeroTheRest)
{
    MObject o;
    BuildGrid(o, 8, 8, Bumps);
    ASSERT_TRUE(o.UpdateGouraudNormal());
    // Copied out, because growing moves the arrays and would leave pointers into them dangling.
    const std::vector<MPoint> faceBefore(o.faceNormals.begin(), o.faceNormals.begin() + 64);
    const std::vector<MFaceNormal> cornerBefore(o.cornerNormals.begin(), o.cornerNormals.begin() + 64);
    // Lines get no normals written: what they hold is what growing left.
    const auto addLines = [&](int count) {
        // The indices wrap at 81, the vertex count of the 8 by 8 grid, so both ends of a line
        // exist and differ.
        for (int i = 0; i < count; ++i)
            o.AddFace4(2, i % 81, (i + 1) % 81, -1, -1);
    };
    const auto check = [&](int quads) {
        // The first 64 slots are the grid and must keep their bits. The last quads slots hold new
        // faces with real normals, and the slots between are lines, which must read as zero.
        for (int f = 0; f < o.faceSlots; ++f) {
            if (f < 64) {
                ASSERT_TRUE(SameBits(o.faceNormals[f], faceBefore[f])) << f;
                for (int k = 0; k < 4; ++k)
                    ASSERT_TRUE(SameBits(o.cornerNormals[f].normal[k], cornerBefore[f].normal[k])) << f;
            } else if (f < o.faceSlots - quads) {
                ASSERT_TRUE(SameBits(o.faceNormals[f], MPoint{})) << f;
                for (int k = 0; k < 4; ++k)
                    ASSERT_TRUE(SameBits(o.cornerNormals[f].normal[k], MPoint{})) << f;
            }
        }
        EXPECT_TRUE(MatchesFresh(o));
    };

    // From heap blocks onto pages, then from pages onto larger pages.
    addLines(MVector<MFaceNormal>::kPageElements);
    ASSERT_TRUE(o.UpdateGouraudNormal());
    ASSERT_TRUE(o.cornerNormals.IsVirtualMemory() && o.faceNormals.IsVirtualMemory());
    check(0);
    // The lines added next bring the slots to held + 5, past what the corner array can hold, so it
    // has to grow again.
    const int held = o.cornerNormals.GetCapacity();
    addLines(held - o.faceSlots + 5);
    // The new quad shares no vertex with the grid, so the grid's saved normals still apply after
    // it is added.
    const int far = o.AddVertex({20, 20, 0});
    o.AddVertex({20, 21, 0});
    o.AddVertex({21, 21, 1});
    o.AddVertex({21, 20, 0});
    o.AddFace4(4, far, far + 1, far + 2, far + 3);
    ASSERT_TRUE(o.UpdateGouraudNormal());
    ASSERT_GT(o.cornerNormals.GetCapacity(), held);
    check(1);
}

TEST_F(ObjectNormalsTest, SmoothingAngleChangeAsksForAFullPass)
{
    MObject o;
    // A ridge along x = 2: the two slopes meet at 45 degrees.
    BuildGrid(o, 4, 2, [](int i, int) { return i <= 2 ? 0.0f : float(i - 2); });
    ASSERT_TRUE(o.UpdateGouraudNormal());
    o.ClearModified();
    const int ridgeFace = 1; // quad (1, 0), its corners 2 and 3 on the ridge
    // Taken before the angle changes, when the flat side and the slope are still smoothed together
    // here.
    const MPoint smoothed = o.cornerNormals[ridgeFace].normal[2];

    o.SetSmoothAngle(30.0f);
    EXPECT_EQ(o.smoothAngle, 30.0f);
    EXPECT_TRUE(o.smoothNormalsReset);
    EXPECT_FALSE(o.smoothNormalsValid);
    // The angle affects cached normals but not the mesh data, so it must not mark the object
    // modified.
    EXPECT_FALSE(o.modified);
    // An entry the pass failed to rewrite would keep the poison and fail the comparison with the
    // fresh copy.
    for (MFaceNormal& c : o.cornerNormals) {
        for (MPoint& p : c.normal)
            p = kPoison;
    }
    ASSERT_TRUE(o.UpdateGouraudNormal());
    EXPECT_FALSE(o.smoothNormalsReset);
    EXPECT_TRUE(MatchesFresh(o));
    // The crease is now kept.
    EXPECT_EQ(o.cornerNormals[ridgeFace].normal[2], o.faceNormals[ridgeFace]);
    // Confirms that the corner was blended before; otherwise the previous check would prove
    // nothing about the new angle.
    EXPECT_NE(smoothed, o.faceNormals[ridgeFace]);
}

// A modified object whose face normals are still marked valid (no clearing
// of change marks since the last pass) must not lose the moves made since.
TEST_F(ObjectNormalsTest, ModifiedObjectGetsItsFaceNormalsRecomputed)
{
    MObject o;
    BuildGrid(o, 5, 5, Bumps);
    ASSERT_TRUE(o.UpdateGouraudNormal());
    ASSERT_TRUE(o.faceNormalsValid);

    // Vertex 14 is grid point (2, 2) in rows of 6, so the move only changes its height.
    o.SetVertexPos(14, {2.0f, 2.0f, 2.0f});
    o.SetModified();
    ASSERT_TRUE(o.UpdateGouraudNormal());
    EXPECT_TRUE(MatchesFresh(o));

    // Clearing drops the valid flags once more, and recomputing an unmoved mesh must give the same
    // bits.
    o.ClearModified();
    ASSERT_TRUE(o.UpdateGouraudNormal());
    EXPECT_TRUE(MatchesFresh(o));
}

TEST_F(ObjectNormalsTest, CachesAreKeptWhileNothingChanged)
{
    MObject empty;
    ASSERT_TRUE(empty.UpdateFaceNormal(nullptr));
    // With no faces there is nothing to allocate, but the caches still have to count as valid.
    EXPECT_TRUE(empty.faceNormalsValid);
    EXPECT_EQ(empty.faceNormals.GetCount(), 0);
    EXPECT_TRUE(empty.UpdateGouraudNormal());
    EXPECT_TRUE(empty.smoothNormalsValid);

    MObject o;
    BuildGrid(o, 3, 3, Bumps);
    ASSERT_TRUE(o.UpdateGouraudNormal());
    o.ClearModified();
    // The arrays cover the face array's capacity, not only the faces.
    EXPECT_EQ(o.faceNormals.GetCount(), o.GetFaceCapacity());
    EXPECT_EQ(o.cornerNormals.GetCount(), o.GetFaceCapacity());
    o.faceNormals[0] = kPoison;
    o.cornerNormals[0].normal[0] = kPoison;
    // Nothing has changed since the last pass, so it must return without touching the arrays, and
    // the poison stays.
    ASSERT_TRUE(o.UpdateGouraudNormal());
    EXPECT_EQ(o.faceNormals[0], kPoison);
    EXPECT_EQ(o.cornerNormals[0].normal[0], kPoison);

    // Clearing the marks of a changed object drops both sets.
    o.SetModified();
    o.ClearModified();
    EXPECT_FALSE(o.faceNormalsValid || o.smoothNormalsValid || o.relationValid);
}

TEST_F(ObjectNormalsTest, ShortageLeavesTheNormalsInvalidAndRetrySucceeds)
{
    MObject o;
    BuildGrid(o, 4, 4, Bumps);
    FailAllocationsAfter(0, LONG_MAX);
    // The smooth pass brings the face normals up to date first, so the first shortage is reported
    // by UpdateFaceNormal.
    EXPECT_FALSE(o.UpdateGouraudNormal());
    StopFailingAllocations();
    EXPECT_FALSE(o.faceNormalsValid || o.smoothNormalsValid);
    ASSERT_EQ(debugLog, std::vector<std::wstring>{L"MObject::UpdateFaceNormal() : not enough memory."});
    EXPECT_EQ(quietFlags, std::vector<int>{1});

    // With valid face normals in place, the next shortage strikes the smooth pass's own
    // allocations.
    ASSERT_TRUE(o.UpdateFaceNormal(nullptr));
    FailAllocationsAfter(0, LONG_MAX);
    EXPECT_FALSE(o.UpdateGouraudNormal());
    StopFailingAllocations();
    EXPECT_EQ(debugLog.back(), L"MObject::UpdateGouraudNormal() : not enough memory.");
    EXPECT_FALSE(o.smoothNormalsValid);
    // The change marks survive a failed pass.
    EXPECT_TRUE(o.vertices[0].normalDirty);

    // Succeeds from the marks left by the failed attempt, with no further edit to trigger it.
    ASSERT_TRUE(o.UpdateGouraudNormal());
    EXPECT_TRUE(MatchesFresh(o));
}

// --- random edits --------------------------------------------------------------

// Every link of o has the values of a fresh relation of a copy, and pairs
// two faces running the edge in opposite directions.
::testing::AssertionResult RelationMatchesFresh(const MObject& o)
{
    std::unique_ptr<MObject> fresh(o.Clone());
    if (!fresh || !fresh->UpdateRelation(true))
        return ::testing::AssertionFailure() << "no fresh relation";
    for (int f = 0; f < o.faceSlots; ++f) {
        const MFace& face = o.faces[f];
        for (int k = 0; k < 4; ++k) {
            const MEdgeLink& got = face.edgeLink[k];
            const MEdgeLink& want = fresh->faces[f].edgeLink[k];
            // The edge number counts only when a face is linked; with a negative face it may
            // differ.
            if (got.face != want.face || (got.face >= 0 && got.edge != want.edge))
                return ::testing::AssertionFailure() << "link " << f << "." << k;
            if (got.face < 0)
                continue;
            const MFace& other = o.faces[got.face];
            const int n = face.numVertex, m = other.numVertex;
            // Edge k runs from corner k to the next one, wrapping at the face's own corner count.
            // Triangles 0, 1, 2 and 1, 0, 3 share edge 0: one runs it from 0 to 1, the other from
            // 1 to 0. The link back must also name this face and edge.
            if (face.index[k] != other.index[(got.edge + 1) % m] ||
                face.index[(k + 1) % n] != other.index[got.edge] ||
                other.edgeLink[got.edge].face != f || other.edgeLink[got.edge].edge != k)
                return ::testing::AssertionFailure() << "link " << f << "." << k << " is not mutual";
        }
    }
    return ::testing::AssertionSuccess();
}

TEST_F(ObjectNormalsTest, NormalsAndRelationsStayRightThroughRandomEdits)
{
    // The fixed seed repeats the same edits on each run with the same library, so the step number
    // in a failure leads back to it.
    std::mt19937 rng(20240611);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    MObject o;
    BuildGrid(o, 12, 12, Bumps);
    // Some triangles and lines among the quads.
    for (int j = 0; j < 12; j += 3)
        o.AddFace4(3, j * 13, j * 13 + 14, j * 13 + 1, -1);
    o.AddFace4(2, 0, 100, -1, -1);

    const auto liveVertex = [&]() {
        // Deletions can use up the vertices, so new ones are added when few are left. The search
        // below needs at least one slot with a positive refCount to end.
        if (o.liveVertexCount < 4)
            o.AddVertex({unit(rng) * 12, unit(rng) * 12, 0.0f});
        for (;;) {
            const int v = int(rng() % unsigned(o.vertexSlots));
            if (o.vertices[v].refCount > 0)
                return v;
        }
    };
    for (int step = 0; step < 3000; ++step) {
        // Out of 100 draws, 45 move a vertex, 15 add a face, 15 delete one, 5 change the angle, 5
        // invert a face and 15 clear the change marks.
        const unsigned op = rng() % 100;
        if (op < 45) {
            const int v = liveVertex();
            MPoint p = o.vertices[v].pos;
            p.z += unit(rng) - 0.5f;
            if (op < 5)
                p = o.vertices[liveVertex()].pos; // folds and degenerate faces
            o.SetVertexPos(v, p);
            o.SetModified();
        } else if (op < 60) {
            int corners[4];
            // Two to four corners, so lines come up as well. Drawn from live vertices, the corners
            // can repeat.
            const int n = 2 + int(rng() % 3);
            for (int k = 0; k < n; ++k)
                corners[k] = op < 55 ? liveVertex() : o.AddVertex({unit(rng) * 12, unit(rng) * 12, unit(rng)});
            o.AddFace(n, corners);
        } else if (op < 75) {
            // May pick a slot that is already deleted, so repeated deletion is exercised too.
            const int f = int(rng() % unsigned(o.faceSlots));
            o.DeleteFace(f, rng() % 2 == 0);
        } else if (op < 80) {
            o.SetSmoothAngle(unit(rng) * 180.0f);
        } else if (op < 85) {
            o.InvertFace(int(rng() % unsigned(o.faceSlots)));
        } else {
            // The document clears the change marks before each command.
            o.ClearModified();
        }
        // The intervals 7 and 11 share no factor, so the two checks fall at shifting distances
        // from each other and first meet at step 76. Several edits pile up between checks, as they
        // would between redraws.
        if (step % 7 == 6) {
            ASSERT_TRUE(o.UpdateGouraudNormal());
            ASSERT_TRUE(MatchesFresh(o)) << "step " << step;
        }
        if (step % 11 == 10) {
            ASSERT_TRUE(o.UpdateRelation(false));
            ASSERT_TRUE(RelationMatchesFresh(o)) << "step " << step;
        }
    }
    // The holder, with arrays of its own, agrees with the incremental result.
    ASSERT_TRUE(o.UpdateGouraudNormal());
    MNormalInfo info;
    ASSERT_TRUE(info.Build(&o));
    for (int f = 0; f < o.faceSlots; ++f) {
        const int n = o.faces[f].numVertex;
        // The n >= 3 test in the loop condition skips lines and deleted slots, whose corner
        // entries are not defined by a pass.
        for (int k = 0; n >= 3 && k < n; ++k)
            EXPECT_TRUE(SameBits(info.normals[f].normal[k], o.cornerNormals[f].normal[k])) << f << "." << k;
    }
    // The indices drawn above are within range, so none of the edits may report an error.
    EXPECT_TRUE(debugOut.empty()) << std::string(debugOut.begin(), debugOut.end());
}

} // namespace
