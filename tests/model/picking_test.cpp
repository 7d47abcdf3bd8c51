/*
 * Tests the screen-space picking queries: nearest vertex, nearest edge, front-most face, the
 * marking of front faces, and projection on demand. The small tests write screen points straight
 * into an object's geometry, so the expected distances and depths can be worked out by hand. The
 * random test goes through a real projection instead and compares the queries with a slow
 * double-precision search over the same object. In both, the geometry must be in place before
 * front bits are computed, and front bits must be there before a query that filters on them.
 */
#include "model/picking.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "model/geometry.h"
#include "model/object.h"
#include "model/scene.h"
#include "platform/debug_output.h"
#include "settings/settings_record.h"

namespace {

// Collects the debug text the picking code writes, so a test can compare the exact message of a
// refused query. The text accumulates over a test, so it has to be cleared before each call whose
// message is checked.
class PickingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The sink holds a pointer to this fixture object, which googletest destroys after the
        // test. TearDown therefore has to replace it, or later output would be written into a dead
        // string.
        SetDebugOutputSink([this](std::wstring_view text) { debugOut += text; });
    }
    void TearDown() override { SetDebugOutputSink({}); }

    std::wstring debugOut;
};

// A geometry with the given screen points (and clipped marks) written by
// hand, as a projection would leave it.
void SetScreen(MObject& o, const std::vector<MPoint>& screen, const std::vector<int>& clipped = {})
{
    // An ASSERT in a void helper leaves the helper, not the calling test. If the allocation fails,
    // the test is marked failed but runs on without screen points.
    ASSERT_TRUE(o.AllocGeometry());
    MGeometry* g = o.AddGeometryState(MGEOM_ALLOC_GEOMETRY);
    for (size_t i = 0; i < screen.size(); ++i) {
        g->points[int(i)] = screen[i];
        g->inverseDepth[int(i)] = 1.0f;
        g->vertexFlags[int(i)] = 0;
    }
    // Runs after the loop above because that loop sets the flags to 0 and would wipe the clipped
    // mark.
    for (int i : clipped)
        g->vertexFlags[i] = MGEOM_VERTEX_CLIPPED;
}

// Fills slots 0 to n - 1 of a fresh object. The positions lie on the x axis and serve as fillers,
// since tests that call SetScreen pick by the screen points written there and not by these.
void AddVertices(MObject& o, int n)
{
    for (int i = 0; i < n; ++i)
        o.AddVertex({float(i), 0.0f, 0.0f});
}

// --- state checks ---------------------------------------------------------------

TEST_F(PickingTest, QueriesRefuseAGeometryWithoutTheStateTheyNeed)
{
    MObject o;
    AddVertices(o, 3);
    o.AddFace4(3, 0, 1, 2, -1);
    MScene scene(nullptr);
    const MPoint p{0.0f, 0.0f, 0.5f};
    struct Case {
        int state;
        int flags;
        const wchar_t* missing;
    };
    // In the state bits, 2 stands for projected points and 8 for front bits. State 1 | 8 has front
    // bits but no points and is still refused for the points, so that check comes first. State 1 |
    // 2 is enough for a plain query and fails here because flag 1 filters on front faces.
    const Case cases[] = {{0, 0, L"MGEOM_ALLOC_GEOMETRY"},
                          {1, 0, L"MGEOM_ALLOC_GEOMETRY"},
                          {1 | 8, 1, L"MGEOM_ALLOC_GEOMETRY"},
                          {1 | 2, 1, L"MGEOM_ALLOC_FRONT"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        ASSERT_TRUE(o.AllocGeometry());
        // Overwrites the state by hand, so the memory is there and the query has nothing but the
        // bits to judge by.
        o.GetCurrentGeometry()->state = c.state;
        const std::wstring tail = std::wstring(L" ") + c.missing + L" Error\r\n";

        debugOut.clear();
        float tol = 100.0f;
        EXPECT_EQ(GetNearVertex2D(&o, p, &tol, c.flags, nullptr), -1);
        // A refused query leaves the caller's tolerance as it was, so a caller cannot read a
        // changed value as a found distance.
        EXPECT_EQ(tol, 100.0f);
        EXPECT_EQ(debugOut, L"GetNearVertex2D()" + tail);

        // The hit is reset first, and the distance is the one of a miss, so
        // that no caller takes the refusal for a hit.
        debugOut.clear();
        MLineHit hit{2, 1, 0.5f};
        EXPECT_EQ(GetNearLine2D(&o, &scene, p, &hit, c.flags), kNoLineDistance);
        EXPECT_EQ(hit.face, -1);
        EXPECT_EQ(hit.corner, -1);
        EXPECT_EQ(debugOut, L"GetNearLine2D()" + tail);

        debugOut.clear();
        MPoint where{7.0f, 7.0f, 7.0f};
        EXPECT_EQ(GetFrontFace(&o, &scene, p, &where, c.flags), -1);
        // Unlike the edge hit, the output point is left untouched on refusal; the return value of
        // -1 is the sign to go by.
        EXPECT_EQ(where, (MPoint{7.0f, 7.0f, 7.0f}));
        EXPECT_EQ(debugOut, L"GetFrontFace()" + tail);
    }

    ASSERT_TRUE(o.AllocGeometry());
    debugOut.clear();
    UpdateFront(&o);
    EXPECT_EQ(debugOut, L"UpdateFront() MGEOM_ALLOC_GEOMETRY Error\r\n");
    // UpdateFront needs the projected points. Without them it reports the error and must not add
    // the front bit, or later queries with flag 1 would trust marks that were never computed.
    EXPECT_EQ(o.GetCurrentGeometry()->state, 1);
}

TEST_F(PickingTest, MissDistanceIsTheRootOfTheInitialBest)
{
    EXPECT_EQ(kNoLineDistance, std::sqrt(3.4e34f));
    MObject o;
    AddVertices(o, 2);
    SetScreen(o, {{0, 0, 0}, {10, 0, 0}});
    MScene scene(nullptr);
    MLineHit hit{3, 3, 1.0f};
    // The object has vertices but no face, so there is no edge to measure. The stale hit of face 3
    // has to come back as -1, together with the miss distance.
    EXPECT_EQ(GetNearLine2D(&o, &scene, {1, 1, 0}, &hit, 0), kNoLineDistance);
    EXPECT_EQ(hit.face, -1);
    // The root is about 1.8e17, far beyond distances on a pane, so a caller may compare it with a
    // pick radius without testing for a miss first.
    EXPECT_GT(kNoLineDistance, 1e17f);
}

// --- vertices ---------------------------------------------------------------------

TEST_F(PickingTest, VertexBoxIsInclusiveAndTheDistanceIsWrittenBack)
{
    MObject o;
    AddVertices(o, 4);
    // With the point at the origin the sums |dx| + |dy| are 5, 5.5, 6 and 4.5. Vertex 1 is outside
    // a box of 5 because its y alone is 5.5, while vertex 2 is inside although its sum is 6: the
    // box is tested per axis, the ranking uses the sum.
    SetScreen(o, {{5, 0, 0}, {0, 5.5f, 0}, {3, 3, 0}, {-4, -0.5f, 0}});
    const MPoint p{0, 0, 0};
    float tol = 5.0f;
    // Vertex 0 lies exactly tol away in x: found, with distance tol; vertex 2
    // is inside the box but farther by |dx| + |dy|; vertex 3 is the nearest.
    EXPECT_EQ(GetNearVertex2D(&o, p, &tol, 0, nullptr), 3);
    EXPECT_EQ(tol, 4.5f);
    // One byte per vertex slot; a zero takes the slot out of the search. With 2 and 3 masked out,
    // vertex 0 wins at exactly the tolerance, and at 4.999 nothing is left.
    const unsigned char onlyFirst[] = {1, 1, 0, 0};
    tol = 5.0f;
    EXPECT_EQ(GetNearVertex2D(&o, p, &tol, 0, onlyFirst), 0);
    EXPECT_EQ(tol, 5.0f);
    tol = 4.999f;
    const unsigned char notLast[] = {1, 1, 0, 0};
    EXPECT_EQ(GetNearVertex2D(&o, p, &tol, 0, notLast), -1);
    EXPECT_EQ(tol, 4.999f);

    // Null tolerance: the setting.
    const float saved = gIniInfo.SelectVertexDistance;
    // A setting of 3 leaves out vertex 0 at distance 5. A setting of 5.5 lets in both unmasked
    // vertices, at 5 and 5.5, and the nearer one is returned.
    gIniInfo.SelectVertexDistance = 3.0f;
    EXPECT_EQ(GetNearVertex2D(&o, p, nullptr, 0, onlyFirst), -1);
    gIniInfo.SelectVertexDistance = 5.5f;
    EXPECT_EQ(GetNearVertex2D(&o, p, nullptr, 0, onlyFirst), 0);
    // The setting is global and would leak into other tests. The checks above are EXPECTs, which
    // do not return early, so a failed one still gets here.
    gIniInfo.SelectVertexDistance = saved;
}

TEST_F(PickingTest, EqualVertexDistancesGoToTheLowerSlot)
{
    MObject o;
    AddVertices(o, 4);
    // Vertices 1, 2 and 3 are all at distance 3 (2 + 1, 1 + 2, 1 + 2) and vertex 0 is at 18, so
    // the answer rests on the tie rule alone.
    SetScreen(o, {{9, 9, 0}, {2, -1, 0}, {-1, 2, 0}, {1, -2, 0}});
    float tol = 10.0f;
    EXPECT_EQ(GetNearVertex2D(&o, {0, 0, 0}, &tol, 0, nullptr), 1);
    // Deleting a vertex leaves the other slots where they are. Slot 1 no longer takes part, and
    // the tie goes to slot 2 under its old number.
    o.DeleteVertex(1, false);
    tol = 10.0f;
    EXPECT_EQ(GetNearVertex2D(&o, {0, 0, 0}, &tol, 0, nullptr), 2);
}

TEST_F(PickingTest, VertexFlagsSkipBackHiddenClippedAndDeeperVertices)
{
    MObject o;
    AddVertices(o, 5);
    // 0 nearest but on no front face, 1 hidden, 2 clipped, 3 deeper than
    // the point, 4 last resort.
    SetScreen(o, {{0, 0, 0.1f}, {0.5f, 0, 0.1f}, {1, 0, 0.1f}, {1.5f, 0, 0.9f}, {2, 0, 0.1f}}, {2});
    o.vertices[1].hidden = 1;
    MGeometry* g = o.AddGeometryState(MGEOM_ALLOC_FRONT);
    // Sets the front bits by hand, without UpdateFront, so vertex 0 can be left out. The |= keeps
    // the clipped mark of vertex 2, which a plain assignment would erase.
    for (int i = 1; i < 5; ++i)
        g->vertexFlags[i] |= MGEOM_VERTEX_FRONT;
    const MPoint p{0, 0, 0.5f};
    struct Case {
        int flags;
        int expected;
    };
    // The vertices are ordered by distance and each added flag removes the nearest one left: 1
    // drops the one on no front face, 2 the hidden, 4 the clipped, 8 the one deeper than the point
    // (0.9 against 0.5). Flag 8 alone keeps vertex 0, whose depth is 0.1.
    for (const Case& c : {Case{0, 0}, Case{1, 1}, Case{1 | 2, 2}, Case{1 | 2 | 4, 3},
                          Case{1 | 2 | 4 | 8, 4}, Case{8, 0}}) {
        float tol = 10.0f;
        EXPECT_EQ(GetNearVertex2D(&o, p, &tol, c.flags, nullptr), c.expected) << c.flags;
    }
}

// --- front faces ------------------------------------------------------------------

TEST_F(PickingTest, FrontFacingFollowsTheScreenTurnOfTheCorners)
{
    // The cases need 3 + 3 + 4 + 4 + 4 = 18 corners. No two faces share a vertex, so a vertex's
    // front bit can be traced to a single face.
    MObject o;
    AddVertices(o, 18);
    struct Case {
        std::vector<MPoint> corners;
        bool front;
        const char* what;
    };
    // y up: (0,0) -> (0,1) -> (1,1) turns clockwise.
    const std::vector<Case> cases = {
        {{{0, 0, 0}, {0, 1, 0}, {1, 1, 0}}, true, "clockwise triangle"},
        {{{0, 0, 0}, {1, 1, 0}, {0, 1, 0}}, false, "counter-clockwise triangle"},
        {{{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}}, true, "clockwise quad"},
        {{{0, 0, 0}, {0, 1, 0}, {-1, 1, 0}, {-1, 0, 0}}, false, "mirrored quad"},
        {{{0, 0, 0}, {0, 1, 0}, {-1, 1, 0}, {0, 2, 0}}, true, "mirrored, second half clockwise"},
    };
    int next = 0;
    std::vector<MPoint> screen(18);
    std::vector<int> faces;
    for (const Case& c : cases) {
        int idx[4] = {-1, -1, -1, -1};
        for (size_t k = 0; k < c.corners.size(); ++k) {
            screen[next] = c.corners[k];
            idx[k] = next++;
        }
        faces.push_back(o.AddFace(int(c.corners.size()), idx));
    }
    SetScreen(o, screen);
    UpdateFront(&o);
    const MGeometry* g = o.GetCurrentGeometry();
    EXPECT_EQ(g->state, 1 | 2 | 8);
    for (size_t k = 0; k < cases.size(); ++k) {
        // A quad counts as front when either of its halves (0, 1, 2) and (0, 2, 3) turns
        // clockwise. In the last case the first half has the signed area term +1 and the second
        // -2, and that second half is enough.
        EXPECT_EQ(bool(g->faceFlags[faces[k]] & MGEOM_FACE_FRONT), cases[k].front) << cases[k].what;
        const MFace& f = o.faces[faces[k]];
        for (int c = 0; c < f.numVertex; ++c)
            EXPECT_EQ(bool(g->vertexFlags[f.index[c]] & MGEOM_VERTEX_FRONT), cases[k].front)
                << cases[k].what;
    }
}

TEST_F(PickingTest, HiddenClippedAndDeletedFacesAreNeverFront)
{
    MObject o;
    AddVertices(o, 8);
    const int line = o.AddFace4(2, 0, 1, -1, -1);
    const int hidden = o.AddFace4(3, 2, 3, 4, -1);
    const int clipped = o.AddFace4(3, 5, 6, 7, -1);
    const int deleted = o.AddFace4(3, 5, 6, 4, -1);
    o.faces[hidden].hidden = 1;
    o.DeleteFace(deleted, false);
    const MPoint cw[3] = {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}};
    // The hidden, the clipped and the deleted triangle all get clockwise screen corners, so they
    // would be front-facing by their turn. What keeps them from being marked is their hidden,
    // clipped or deleted state.
    SetScreen(o, {{0, 0, 0}, {5, 5, 0}, cw[0], cw[1], cw[2], cw[0], cw[1], cw[2]}, {7});
    MGeometry* g = o.GetCurrentGeometry();
    // Stale front bits from an earlier pass must go.
    for (int i = 0; i < 8; ++i)
        g->vertexFlags[i] |= MGEOM_VERTEX_FRONT;
    for (int f = 0; f < 4; ++f)
        g->faceFlags[f] = MGEOM_FACE_FRONT;
    UpdateFront(&o);
    // A two-corner face has no turn to test and counts as front as long as it is neither hidden
    // nor clipped.
    EXPECT_TRUE(g->faceFlags[line] & MGEOM_FACE_FRONT);
    EXPECT_FALSE(g->faceFlags[hidden] & MGEOM_FACE_FRONT);
    EXPECT_FALSE(g->faceFlags[clipped] & MGEOM_FACE_FRONT);
    EXPECT_FALSE(g->faceFlags[deleted] & MGEOM_FACE_FRONT);
    // Vertices 0 and 1 belong to the line, the one front face. The others had their bit set
    // beforehand, so this also shows that UpdateFront clears old bits and does not merely add new
    // ones.
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(bool(g->vertexFlags[i] & MGEOM_VERTEX_FRONT), i < 2) << i;
    // Clearing the front bits must leave the other vertex flags alone; the clipped mark comes from
    // the projection and later queries still need it.
    EXPECT_TRUE(g->vertexFlags[7] & MGEOM_VERTEX_CLIPPED);
}

// --- edges ------------------------------------------------------------------------

TEST_F(PickingTest, EdgesReportFaceCornerAndPlaceAlongTheEdge)
{
    MObject o;
    AddVertices(o, 6);
    o.AddFace4(2, 4, 5, -1, -1);
    o.AddFace4(4, 0, 1, 2, 3);
    SetScreen(o, {{0, 0, 0.2f}, {10, 0, 0.2f}, {10, 10, 0.2f}, {0, 10, 0.6f}, {20, 0, 0}, {20, 10, 0}});
    MScene scene(nullptr);
    MLineHit hit;
    // Near the closing edge 3 -> 0, a quarter of the way from corner 3.
    float d = GetNearLine2D(&o, &scene, {-1, 7.5f, 0}, &hit, 0);
    EXPECT_FLOAT_EQ(d, 1.0f);
    EXPECT_EQ(hit.face, 1);
    EXPECT_EQ(hit.corner, 3);
    EXPECT_FLOAT_EQ(hit.t, 0.25f);
    // The line is found like any edge, unless 0x20 skips lines.
    d = GetNearLine2D(&o, &scene, {21, 4, 0}, &hit, 0);
    EXPECT_FLOAT_EQ(d, 1.0f);
    EXPECT_EQ(hit.face, 0);
    EXPECT_EQ(hit.corner, 0);
    EXPECT_FLOAT_EQ(hit.t, 0.4f);
    d = GetNearLine2D(&o, &scene, {21, 4, 0}, &hit, 0x20);
    // With the line skipped, the nearest edge is 1 -> 2 at x = 10, and 21 - 10 gives 11.
    EXPECT_FLOAT_EQ(d, 11.0f);
    EXPECT_EQ(hit.face, 1);
    EXPECT_EQ(hit.corner, 1);
    // 0x10: the closest point on edge 2 -> 3 has depth 0.4 at its middle.
    d = GetNearLine2D(&o, &scene, {5, 11, 0.3f}, &hit, 0x10 | 0x20);
    // Edge 2 -> 3 would be 1 away, but its closest point is deeper than 0.3 and the edge drops
    // out. Edge 3 -> 0 drops out too, its closest point being corner 3 at depth 0.6. Edge 1 -> 2
    // ends at (10, 10) with depth 0.2, which is 5 across and 1 down: the root of 26.
    EXPECT_EQ(hit.corner, 1);
    EXPECT_FLOAT_EQ(d, std::sqrt(26.0f));
    d = GetNearLine2D(&o, &scene, {5, 11, 0.45f}, &hit, 0x10 | 0x20);
    EXPECT_EQ(hit.corner, 2);
    EXPECT_FLOAT_EQ(d, 1.0f);
}

TEST_F(PickingTest, EqualEdgeDistancesGoToTheFirstFaceAndCorner)
{
    MObject o;
    AddVertices(o, 3);
    o.AddFace4(3, 0, 1, 2, -1);
    o.AddFace4(3, 1, 0, 2, -1);
    // Both faces use the same three points, so every edge exists twice at the same distance. The
    // result must not depend on the order in which a search happens to visit the edges.
    SetScreen(o, {{0, 0, 0}, {10, 0, 0}, {0, 10, 0}});
    MScene scene(nullptr);
    MLineHit hit;
    // Edge 1 -> 2 is corner 1 of face 0 and, run the other way, corner 2 of
    // face 1.
    GetNearLine2D(&o, &scene, {6, 6, 0}, &hit, 0);
    EXPECT_EQ(hit.face, 0);
    EXPECT_EQ(hit.corner, 1);
    // The corner of equal distance to two edges of one face: the first edge.
    GetNearLine2D(&o, &scene, {-1, -1, 0}, &hit, 0);
    EXPECT_EQ(hit.face, 0);
    EXPECT_EQ(hit.corner, 0);
}

TEST_F(PickingTest, EdgeFiltersSkipBackHiddenAndClippedFaces)
{
    MObject o;
    AddVertices(o, 12);
    // Stacked along y: a back-facing, a hidden, one with a clipped corner
    // far to the right, and a plain front-facing triangle.
    const int back = o.AddFace4(3, 0, 2, 1, -1);
    const int hidden = o.AddFace4(3, 3, 4, 5, -1);
    const int clipped = o.AddFace4(3, 6, 7, 8, -1);
    const int plain = o.AddFace4(3, 9, 10, 11, -1);
    o.faces[hidden].hidden = 1;
    SetScreen(o, {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {0, 2, 0}, {0, 3, 0}, {1, 3, 0}, {0, 4, 0},
                  {0, 5, 0}, {100, 5, 0}, {0, 6, 0}, {0, 7, 0}, {1, 7, 0}},
              {8});
    UpdateFront(&o);
    MScene scene(nullptr);
    struct Case {
        MPoint p;
        int flags;
        int face;
        int corner;
    };
    // Points such as y = 2.4 and 4.4 sit slightly off the middle to avoid ties between faces. With
    // the hidden face skipped, y = 2.5 would be 1.5 from both (0, 1) and (0, 4); 2.4 is nearer the
    // first. In the last case the clipped face's long edges pass close to the point, but each has
    // a clipped end and is not measured, so the plain face's corner (1, 7) wins.
    const Case cases[] = {
        {{-1, 0.5f, 0}, 0, back, 2},
        {{-1, 0.5f, 0}, 1, plain, 0},
        {{-1, 2.5f, 0}, 0, hidden, 0},
        {{-1, 2.4f, 0}, 2, back, 1}, // corner (0, 1) ends two edges: the first wins
        // Without flag 4 the clipped face takes part with its one edge whose
        // ends are both visible.
        {{-1, 4.5f, 0}, 0, clipped, 0},
        {{-1, 4.4f, 0}, 4, hidden, 0},
        {{-1, 4.4f, 0}, 4 | 2, plain, 0},
        {{50, 5.5f, 0}, 0, plain, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "(" << c.p.x << ", " << c.p.y << ") flags " << c.flags);
        MLineHit hit;
        GetNearLine2D(&o, &scene, c.p, &hit, c.flags);
        EXPECT_EQ(hit.face, c.face);
        EXPECT_EQ(hit.corner, c.corner);
    }
}

TEST_F(PickingTest, FlagEightMeasuresEdgesUpToWhereTheyLeaveTheVisibleRange)
{
    // A visible end A and a clipped end B in view space. Perspective: the
    // visible part ends at the near distance (150), half way. Front view:
    // depth 0 is view z 0, also half way; the near distance (150 here) lies
    // beyond A and must not be the cut.
    struct Case {
        const char* name;
        std::function<MScene*()> make;
        MPoint a, b;
    };
    const Case cases[] = {
        {"perspective", [] { return new MScene(nullptr); }, {0, 0, 300}, {200, 0, 0}},
        {"front", [] { return new MFrontScene(nullptr); }, {0, 0, 10}, {100, 0, -10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<MScene> scene(c.make());
        scene->SetCameraDistance(1000.0f);
        scene->InitSize(640, 480);
        MObject o;
        // The ends are chosen in view space and turned back into world positions, so that
        // ProjectObject brings them to A and B again whatever the scene's own transform is.
        o.AddVertex(scene->ViewToWorld(c.a));
        o.AddVertex(scene->ViewToWorld(c.b));
        o.AddFace4(2, 0, 1, -1, -1);
        // The same edge run from B to A. It lets the test check that the reported place is counted
        // from the face's own first corner.
        o.AddFace4(2, 1, 0, -1, -1);
        ASSERT_TRUE(scene->ProjectObject(&o));
        const MGeometry* g = o.GetCurrentGeometry();
        ASSERT_FALSE(g->vertexFlags[0] & MGEOM_VERTEX_CLIPPED);
        ASSERT_TRUE(g->vertexFlags[1] & MGEOM_VERTEX_CLIPPED);
        MPoint cut;
        // The cut is half way in view space for both scenes: from z 300 to 0 at 150, and from 10
        // to -10 at 0. Its screen position has to come from the view point, as B itself has no
        // usable one.
        scene->ViewToScreen((c.a + c.b) * 0.5f, &cut);
        const MPoint& a = g->points[0];
        const float length = cut.x - a.x;
        // The tolerances below scale with this length, so a visible part shrunk to nothing would
        // make the checks meaningless.
        ASSERT_GT(length, 1.0f);

        // Half way along the visible part: a quarter of the edge from A,
        // three quarters from B in the face that starts at B.
        MLineHit hit;
        const MPoint mid{a.x + length * 0.5f, a.y, 0.5f};
        EXPECT_NEAR(GetNearLine2D(&o, scene.get(), mid, &hit, 8), 0.0f, 1e-3f * length);
        EXPECT_EQ(hit.face, 0);
        // The place is the fraction of the visible screen part times the fraction of the edge that
        // is visible: 0.5 * 0.5 = 0.25. Counted from the clipped end it is 1 - 0.25 = 0.75.
        EXPECT_NEAR(hit.t, 0.25f, 1e-4f);
        // The two faces are at equal distance and the first one wins, so it has to be hidden, with
        // flag 2 set, for its reversed twin to be reported.
        o.faces[0].hidden = 1;
        GetNearLine2D(&o, scene.get(), mid, &hit, 8 | 2);
        EXPECT_EQ(hit.face, 1);
        EXPECT_NEAR(hit.t, 0.75f, 1e-4f);
        o.faces[0].hidden = 0;

        // Past the cut the distance is to the cut point.
        const MPoint past{a.x + length * 1.5f, a.y, 0.5f};
        EXPECT_NEAR(GetNearLine2D(&o, scene.get(), past, &hit, 8), length * 0.5f, 1e-3f * length);
        EXPECT_NEAR(hit.t, 0.5f, 1e-4f);

        // Without flag 8 an edge with a clipped end is never measured.
        EXPECT_EQ(GetNearLine2D(&o, scene.get(), mid, &hit, 0), kNoLineDistance);
        EXPECT_EQ(hit.face, -1);
    }
}

// --- faces ------------------------------------------------------------------------

TEST_F(PickingTest, FrontFaceIsTheNearestUnderThePointAndTheLowerSlotOnEqualDepth)
{
    MObject o;
    AddVertices(o, 10);
    const int far = o.AddFace4(4, 0, 1, 2, 3);
    const int near = o.AddFace4(3, 4, 5, 6, -1);
    o.AddFace4(3, 4, 5, 6, -1); // a twin at the same depth
    o.AddFace4(2, 7, 8, -1, -1);
    SetScreen(o, {{-10, -10, 0.5f}, {-10, 10, 0.5f}, {10, 10, 0.5f}, {10, -10, 0.5f},
                  {0, 0, 0.2f}, {0, 5, 0.2f}, {5, 5, 0.4f}, {-20, 0, 0}, {20, 0, 0}});
    MScene scene(nullptr);
    MPoint where;
    EXPECT_EQ(GetFrontFace(&o, &scene, {1, 4, 0}, &where, 0), near);
    // The depth is interpolated over the triangle. At (1, 4) the corner (5, 5) has weight 1 / 5
    // and the other two share the rest, so the depth is 0.2 + 0.2 * (0.4 - 0.2) = 0.24, in front
    // of the quad at 0.5.
    EXPECT_FLOAT_EQ(where.z, 0.2f + 0.2f * 0.2f);
    EXPECT_EQ(where.x, 1.0f);
    EXPECT_EQ(where.y, 4.0f);
    // Point in the quad's second half (0, 2, 3) only.
    EXPECT_EQ(GetFrontFace(&o, &scene, {8, -5, 0}, &where, 0), far);
    EXPECT_FLOAT_EQ(where.z, 0.5f);
    EXPECT_EQ(GetFrontFace(&o, &scene, {30, 30, 0}, nullptr, 0), -1);
    // The output point is optional, for a hit as well as for a miss.
    EXPECT_EQ(GetFrontFace(&o, &scene, {1, 4, 0}, nullptr, 0), near);
}

TEST_F(PickingTest, QueriesStayInsideAGeometryTheObjectHasOutgrown)
{
    MObject o;
    AddVertices(o, 3);
    o.AddFace4(3, 0, 1, 2, -1);
    SetScreen(o, {{0, 0, 0}, {0, 10, 0}, {10, 10, 0}});
    UpdateFront(&o);
    // Grown after the projection: the new records have no screen points.
    for (int i = 0; i < 200; ++i)
        o.AddVertex({0.0f, 0.0f, 0.0f});
    // Each new face mixes corners that have screen points with one that has none, so checking the
    // face slot alone would not be enough: the corner indices could also run past the geometry.
    for (int i = 0; i < 200; ++i)
        o.AddFace4(3, 0, 3 + i, 2, -1);
    MScene scene(nullptr);
    MLineHit hit;
    float tol = 1000.0f;
    // Vertex 0 is at distance 6, vertex 1 at 10 and vertex 2 at 14. The wide tolerance would take
    // in any of the new vertices if the search ran on to them.
    EXPECT_EQ(GetNearVertex2D(&o, {3, 3, 0}, &tol, 7, nullptr), 0);
    GetNearLine2D(&o, &scene, {3, 3, 0}, &hit, 7);
    EXPECT_EQ(hit.face, 0);
    EXPECT_EQ(GetFrontFace(&o, &scene, {3, 5, 0}, nullptr, 7), 0);
    // No expectation follows; the call has to get through the grown object without going outside
    // the geometry's arrays.
    UpdateFront(&o);
}

// --- against a brute-force search on random meshes and views -------------------------

// The reference works in double precision from the rules: which vertex is
// clipped (in view space), which face is front-facing, distances to edges,
// the near-plane cuts and which triangle covers a point.
struct PickReference {
    // The references are borrowed, and the view points and clipped marks are computed once, in the
    // constructor. The object must therefore be projected before this is built and must not be
    // changed or projected again while it is in use.
    const MObject& o;
    const MScene& scene;
    const MGeometry& g;
    std::vector<MPoint> view; // view-space point per slot
    std::vector<bool> clipped;

    PickReference(const MObject& object, const MScene& s)
        : o(object), scene(s), g(*object.GetCurrentGeometry())
    {
        for (int i = 0; i < o.vertexSlots; ++i) {
            MPoint v;
            // v is read as a view-space point in spite of the call's name: its z is compared with
            // nearZ below, and Project does the scaling and division. No screen point is asked
            // for.
            scene.WorldToScreen(o.vertices[i].pos, &v, nullptr);
            view.push_back(v);
            bool c;
            if (scene.ortho) {
                // Parallel views see z from 0 up to but not including 30000. At 15000 the depth is
                // 0.5; at 30000 it is 1 and the vertex is clipped.
                const double depth = double(v.z) / 30000.0;
                c = depth < 0.0 || depth >= 1.0;
            } else {
                // The near test stands first, so the division runs just for a z at or beyond
                // nearZ. The second test catches a z so large that the depth rounds to 1.
                c = v.z < scene.nearZ || (double(v.z) - scene.nearZ) / v.z >= 1.0;
            }
            clipped.push_back(c);
        }
    }

    // The screen point of a view-space point.
    MPoint Project(const MPoint& v) const
    {
        if (scene.ortho)
            return {float(double(v.x) * scene.scale3D), float(double(v.y) * scene.scale3D),
                    float(double(v.z) / 30000.0)};
        // Perspective depth is 1 - nearZ / z: with nearZ 150, z 150 gives 0, 300 gives 0.5 and 600
        // gives 0.75. In this form depth varies linearly across a flat face on screen, which is
        // why the code below may interpolate it between screen points.
        return {float(double(v.x) * scene.scale3D / v.z), float(double(v.y) * scene.scale3D / v.z),
                float((double(v.z) - scene.nearZ) / v.z)};
    }

    bool AnyClipped(const MFace& f) const
    {
        for (int c = 0; c < f.numVertex; ++c)
            if (clipped[f.index[c]])
                return true;
        return false;
    }

    static double Cross(const MPoint& a, const MPoint& b, const MPoint& c)
    {
        // Twice the signed area of the triangle, negative for a clockwise turn with y up: (0,0),
        // (0,1), (1,1) gives 0 * 0 - 1 * 1 = -1. The first operand of each difference is widened
        // so that the subtraction is done in double.
        return (double(b.x) - a.x) * (double(c.y) - b.y) - (double(b.y) - a.y) * (double(c.x) - b.x);
    }

    // 1 front, 0 not, -1 too close to call.
    int Front(int f) const
    {
        const MFace& face = o.faces[f];
        // A deleted face has no corners left, which is why a count of 0 is tested along with the
        // hidden mark.
        if (face.numVertex == 0 || face.hidden || AnyClipped(face))
            return 0;
        if (face.numVertex < 3)
            return 1;
        const MPoint* p = g.points.GetItems();
        const MPoint& p0 = p[face.index[0]];
        const MPoint& p1 = p[face.index[1]];
        const MPoint& p2 = p[face.index[2]];
        const double c1 = Cross(p0, p1, p2);
        // The margin grows with the coordinates, as float rounding does. If their absolute values
        // add up to 999, scale is 0.1 and an area term within 0.01 of zero is not decided.
        const double scale = 1e-4 * (1.0 + std::fabs(p0.x) + std::fabs(p1.x) + std::fabs(p2.x) +
                                     std::fabs(p0.y) + std::fabs(p1.y) + std::fabs(p2.y));
        if (c1 < -scale * scale)
            return 1;
        // Doubt about the first half does not end the test, because a clearly clockwise second
        // half still makes the face front. The doubt counts when no half is clearly clockwise.
        bool unsure = c1 < scale * scale;
        if (face.numVertex == 4) {
            const double c2 = Cross(p0, p2, p[face.index[3]]);
            if (c2 < -scale * scale)
                return 1;
            unsure = unsure || c2 < scale * scale;
        }
        return unsure ? -1 : 0;
    }

    bool FacePasses(int f, int flags) const
    {
        const MFace& face = o.faces[f];
        if ((flags & 2) && face.hidden)
            return false;
        // Uses the marks UpdateFront left and not Front(), so reference and query filter the same
        // faces even where Front() finds the turn too close to call. The marks themselves are
        // checked separately.
        if ((flags & 1) && !(g.faceFlags[f] & MGEOM_FACE_FRONT))
            return false;
        // Flag 8 overrides flag 4: a face with a clipped corner is then cut and measured by its
        // visible part, not dropped.
        if ((flags & 4) && !(flags & 8) && AnyClipped(face))
            return false;
        return true;
    }

    int NearVertex(const MPoint& p, float tol, int flags, float* distance) const
    {
        int best = -1;
        float bestD = 0;
        for (int i = 0; i < o.vertexSlots; ++i) {
            const MVertex& v = o.vertices[i];
            const MPoint& s = g.points[i];
            if (v.refCount == 0 || ((flags & 1) && !(g.vertexFlags[i] & MGEOM_VERTEX_FRONT)) ||
                ((flags & 2) && v.hidden) || ((flags & 4) && clipped[i]) || ((flags & 8) && s.z > p.z))
                continue;
            const float dx = std::fabs(s.x - p.x), dy = std::fabs(s.y - p.y);
            // Stays in float, unlike the rest of the reference, so that the distance can be
            // compared with the query's for exact equality. The strict comparison keeps the lower
            // slot on a tie.
            if (dx <= tol && dy <= tol && (best < 0 || dx + dy < bestD)) {
                best = i;
                bestD = dx + dy;
            }
        }
        *distance = bestD;
        return best;
    }

    // The visible part of view segment u -> c as a fraction of it from u, or
    // false when it cannot be cut.
    bool Cut(const MPoint& u, const MPoint& c, double& s) const
    {
        // An edge that hardly changes in z has no usable crossing, and the division below would
        // blow up. Written as a negated comparison, the test also refuses NaN.
        if (!(std::fabs(double(u.z) - c.z) > 0.00001))
            return false;
        // A parallel view can be left on two sides, so the plane follows from the clipped end: 0
        // behind, 30000 beyond. From z 10 to -10, s is (0 - 10) / (-10 - 10) = 0.5.
        const double plane = scene.ortho ? (c.z < 0 ? 0.0 : 30000.0) : scene.nearZ;
        s = (plane - u.z) / (double(c.z) - u.z);
        return true;
    }

    MPoint CutPoint(const MPoint& u, const MPoint& c, double s) const
    {
        // The cut point is found in view space and projected afterwards. The fraction s does not
        // hold between the projected ends, since perspective division is not linear along an edge.
        return Project({float(u.x + s * (double(c.x) - u.x)), float(u.y + s * (double(c.y) - u.y)),
                        float(u.z + s * (double(c.z) - u.z))});
    }

    // Squared distance from p to screen segment ab, its parameter and depth.
    static double SegmentSq(const MPoint& p, const MPoint& a, const MPoint& b, double& t, double& z)
    {
        const double dx = double(b.x) - a.x, dy = double(b.y) - a.y;
        const double len = dx * dx + dy * dy;
        // A segment of zero length is treated as its first point. The clamp on the next line makes
        // points beyond an end measure to that end.
        t = len > 0 ? ((double(p.x) - a.x) * dx + (double(p.y) - a.y) * dy) / len : 0.0;
        t = std::fmin(1.0, std::fmax(0.0, t));
        const double qx = a.x + t * dx - p.x, qy = a.y + t * dy - p.y;
        z = a.z + t * (double(b.z) - a.z);
        return qx * qx + qy * qy;
    }

    // Distance to edge corner -> corner + 1 of face f, and its parameter
    // from the corner; false when the edge does not take part.
    bool EdgeDistance(int f, int corner, const MPoint& p, int flags, double& d, double& t) const
    {
        const MFace& face = o.faces[f];
        // The remainder closes the outline: corner 3 of a quad pairs with corner 0.
        const int a = face.index[corner], b = face.index[(corner + 1) % face.numVertex];
        double z;
        if (!clipped[a] && !clipped[b]) {
            d = SegmentSq(p, g.points[a], g.points[b], t, z);
        } else if (clipped[a] != clipped[b] && (flags & 8)) {
            // Cutting starts from the visible end, since Cut and CutPoint count from there,
            // whichever way the face runs the edge.
            const int u = clipped[a] ? b : a, c = clipped[a] ? a : b;
            double s;
            if (!Cut(view[u], view[c], s))
                return false;
            d = SegmentSq(p, g.points[u], CutPoint(view[u], view[c], s), t, z);
            // t so far covers the visible part alone. Multiplying by s turns it into a fraction of
            // the whole edge from the visible end, and the flip below counts it from the face's
            // corner if that corner is the clipped one.
            t *= s;
            if (clipped[a])
                t = 1.0 - t;
        } else {
            return false;
        }
        // The depth tested is that of the closest point, not of the edge's ends, so an edge may
        // take part for one query point and not for another. Equal depth is accepted.
        if ((flags & 0x10) && z > p.z)
            return false;
        d = std::sqrt(d);
        return true;
    }

    bool EdgeTakesPart(int f, int flags) const
    {
        const MFace& face = o.faces[f];
        return face.numVertex >= 2 && !(face.numVertex == 2 && (flags & 0x20)) && FacePasses(f, flags);
    }

    double NearLine(const MPoint& p, int flags) const
    {
        // Starts from the same value as kNoLineDistance, so a miss can be compared like any other
        // distance.
        double best = std::sqrt(3.4e34);
        for (int f = 0; f < o.faceSlots; ++f) {
            if (!EdgeTakesPart(f, flags))
                continue;
            // A line has one edge. The wrap-around in EdgeDistance would otherwise measure it a
            // second time, backwards.
            const int edges = o.faces[f].numVertex == 2 ? 1 : o.faces[f].numVertex;
            for (int e = 0; e < edges; ++e) {
                double d, t;
                if (EdgeDistance(f, e, p, flags, d, t))
                    best = std::fmin(best, d);
            }
        }
        return best;
    }

    // Covering depths of face f at p: inside with a margin (sure) and
    // within the margin (possible).
    struct Cover {
        // The two marks separate a clear hit from a point so close to an outline that float
        // rounding may decide either way. The query has to find the first kind and is allowed, but
        // not obliged, to find the second.
        bool sure = false;
        bool possible = false;
        double depth = 1e30;
    };

    static void Triangle(const MPoint& p, const MPoint& a, const MPoint& b, const MPoint& c, Cover& out)
    {
        const double area = Cross(a, b, c);
        if (std::fabs(area) < 1e-9)
            return;
        // Weights of the three corners, adding up to 1. Dividing by the signed area makes them
        // positive inside for both turns, so back-facing triangles are covered as well. The
        // smallest weight tells how far inside the point is.
        const double wa = Cross(p, b, c) / area, wb = Cross(a, p, c) / area, wc = Cross(a, b, p) / area;
        const double m = std::fmin(wa, std::fmin(wb, wc));
        const double margin = 1e-4;
        if (m < -margin)
            return;
        const double depth = wa * a.z + wb * b.z + wc * c.z;
        out.possible = true;
        // The first sure triangle replaces any depth noted by a merely possible one, even if it is
        // deeper; after that just a nearer sure one counts. Possible depths are kept only until
        // then.
        if (m > margin && (!out.sure || depth < out.depth)) {
            out.sure = true;
            out.depth = depth;
        } else if (!out.sure) {
            out.depth = std::fmin(out.depth, depth);
        }
    }

    Cover FaceCover(int f, const MPoint& p, int flags) const
    {
        Cover cover;
        const MFace& face = o.faces[f];
        static const int halves[2][3] = {{0, 1, 2}, {0, 2, 3}};
        // Runs once for a triangle and twice for a quad. For a line or a deleted face the bound is
        // 0 or less and nothing is covered.
        for (int h = 0; h < face.numVertex - 2; ++h) {
            int v[3];
            int n = 0;
            for (int k = 0; k < 3; ++k) {
                v[k] = face.index[halves[h][k]];
                n += clipped[v[k]];
            }
            if (n == 0) {
                Triangle(p, g.points[v[0]], g.points[v[1]], g.points[v[2]], cover);
                continue;
            }
            // A half with a clipped corner counts only when flag 8 asks for cutting, and one with
            // three clipped corners has no visible end to cut from.
            if (!(flags & 8) || n == 3)
                continue;
            const auto cut = [&](int from, int to) {
                double s;
                return Cut(view[from], view[to], s) ? CutPoint(view[from], view[to], s) : g.points[to];
            };
            // Turning the corners through all three starting places brings the odd one into the
            // expected position once. With one visible corner a, a smaller triangle is left; with
            // one clipped corner c, the rest is a four-cornered piece a, b, i, j, covered by two
            // triangles.
            for (int k = 0; k < 3; ++k) {
                const int a = v[k], b = v[(k + 1) % 3], c = v[(k + 2) % 3];
                if (n == 2 && !clipped[a])
                    Triangle(p, g.points[a], cut(a, b), cut(a, c), cover);
                if (n == 1 && clipped[c]) {
                    const MPoint i = cut(b, c), j = cut(a, c);
                    Triangle(p, g.points[a], g.points[b], i, cover);
                    Triangle(p, g.points[a], i, j, cover);
                }
            }
        }
        return cover;
    }
};

struct ViewKind {
    const char* name;
    std::function<MScene*()> make;
    float distance;
};

std::unique_ptr<MScene> MakeScene(const ViewKind& kind, std::mt19937& rng)
{
    std::uniform_real_distribution<float> angle(-3.0f, 3.0f), shift(-100.0f, 100.0f);
    std::unique_ptr<MScene> scene(kind.make());
    scene->SetAngle(angle(rng), angle(rng) * 0.5f, angle(rng) * 0.2f);
    scene->SetCameraDistance(kind.distance);
    scene->rotationCenter = {shift(rng), shift(rng), shift(rng)};
    scene->InitSize(640, 480);
    return scene;
}

// Vertices in a box about the origin, faces of two to four distinct random
// corners; some faces hidden or deleted and some vertices deleted.
void BuildRandomMesh(MObject& o, std::mt19937& rng, int vertices, int faces)
{
    std::uniform_real_distribution<float> coord(-500.0f, 500.0f);
    for (int i = 0; i < vertices; ++i)
        o.AddVertex({coord(rng), coord(rng), coord(rng)});
    std::uniform_int_distribution<int> pick(0, vertices - 1), kind(0, 9), percent(0, 99);
    for (int f = 0; f < faces; ++f) {
        // The generator is drawn twice: one face in ten is a line, and the rest split evenly into
        // triangles and quads.
        const int n = kind(rng) == 0 ? 2 : kind(rng) < 5 ? 3 : 4;
        int idx[4];
        for (int c = 0; c < n; ++c) {
            bool repeated;
            // Draws again until the corner differs from those before it. A quad needs four
            // different vertices, so with fewer than four in the mesh this would not end.
            do {
                idx[c] = pick(rng);
                repeated = false;
                for (int k = 0; k < c; ++k)
                    repeated = repeated || idx[k] == idx[c];
            } while (repeated);
        }
        const int face = o.AddFace(n, idx);
        if (percent(rng) < 10)
            o.faces[face].hidden = 1;
    }
    // Deletion waits until the mesh is complete, so that no freed slot can be taken by a face
    // added later.
    for (int f = 0; f < o.faceSlots; ++f)
        if (percent(rng) < 5)
            o.DeleteFace(f, false);
    for (int i = 0; i < o.vertexSlots; ++i)
        if (percent(rng) < 3 && o.vertices[i].refCount > 0)
            o.DeleteVertex(i, true);
}

// Query points: near live vertices, inside faces, and anywhere on the pane.
std::vector<MPoint> QueryPoints(const MObject& o, const MGeometry& g, std::mt19937& rng, int count)
{
    std::uniform_real_distribution<float> jitter(-6.0f, 6.0f), unit(0.0f, 1.0f), pane(-320.0f, 320.0f);
    std::uniform_int_distribution<int> vertex(0, o.vertexSlots - 1), face(0, o.faceSlots - 1);
    std::vector<MPoint> points;
    while (int(points.size()) < count) {
        // The kind follows from the number of points stored, so a rejected draw is repeated for
        // the same kind and the mix stays at a third each: 60 points are 20 of every kind. The
        // loop needs at least one live vertex and one face with three corners to finish.
        const int kind = int(points.size()) % 3;
        if (kind == 0) {
            const int i = vertex(rng);
            if (o.vertices[i].refCount == 0)
                continue;
            points.push_back({g.points[i].x + jitter(rng), g.points[i].y + jitter(rng), unit(rng)});
        } else if (kind == 1) {
            const MFace& f = o.faces[face(rng)];
            if (f.numVertex < 3)
                continue;
            MPoint c;
            // The mean of the screen corners, which lies inside a triangle and makes a hit on a
            // face likely.
            for (int k = 0; k < f.numVertex; ++k)
                c += g.points[f.index[k]] * (1.0f / float(f.numVertex));
            points.push_back({c.x, c.y, unit(rng)});
        } else {
            points.push_back({pane(rng), pane(rng), unit(rng)});
        }
    }
    return points;
}

// Points a projection can leave that no grid holds as they are: NaN and
// far out. The faces they are corners of stay findable by their other
// corners, whichever corner the odd one is, and never by the odd one.
TEST_F(PickingTest, FacesWithANaNOrFarCornerAreFoundByTheirOtherCorners)
{
    const float nan = std::nanf("");
    MObject o;
    AddVertices(o, 17);
    o.AddFace4(4, 0, 1, 5, 4);
    o.AddFace4(4, 1, 2, 6, 5);
    o.AddFace4(4, 2, 3, 7, 6);
    o.AddFace4(3, 8, 10, 11, 0);     // 3: NaN first
    o.AddFace4(4, 12, 13, 14, 8);    // 4: NaN last
    o.AddFace4(3, 15, 16, 9, 0);     // 5: a far corner
    // 1e31 fits into a float but its square does not, and comparisons with NaN are false, so both
    // corners upset bounds and distances that are computed without care.
    SetScreen(o, {{0, 0, 0.5f}, {10, 0, 0.5f}, {20, 0, 0.5f}, {30, 0, 0.5f}, {0, 10, 0.5f}, {10, 10, 0.5f},
                  {20, 10, 0.5f}, {30, 10, 0.5f}, {nan, nan, 0.5f}, {1e31f, 5, 0.5f}, {0, 40, 0.5f},
                  {10, 40, 0.5f}, {40, 0, 0.5f}, {50, 0, 0.5f}, {50, 10, 0.5f}, {60, 0, 0.5f}, {70, 0, 0.5f}});
    MScene scene(nullptr);
    struct LineCase {
        MPoint p;
        int face, corner;
    };
    for (const LineCase& c : {LineCase{{5, 41, 0}, 3, 1}, LineCase{{45, -1, 0}, 4, 0}, LineCase{{65, -1, 0}, 5, 0},
                              LineCase{{15, -1, 0}, 1, 0}}) {
        MLineHit hit;
        EXPECT_FLOAT_EQ(GetNearLine2D(&o, &scene, c.p, &hit, 0), 1.0f) << c.p.x;
        EXPECT_EQ(hit.face, c.face) << c.p.x;
        EXPECT_EQ(hit.corner, c.corner) << c.p.x;
    }
    MPoint where;
    // The half (12, 13, 14) has good corners and covers the point. The other half contains the NaN
    // corner and must not spoil the face.
    EXPECT_EQ(GetFrontFace(&o, &scene, {48, 2, 0}, &where, 0), 4);
    EXPECT_EQ(GetFrontFace(&o, &scene, {5, 5, 0}, &where, 0), 0);
    // Face 3 is a single triangle with a NaN corner, so it has no area to hit although its edge is
    // found above.
    EXPECT_EQ(GetFrontFace(&o, &scene, {5, 39, 0}, &where, 0), -1);
    float tolerance = 3.0f;
    EXPECT_EQ(GetNearVertex2D(&o, {49, 9, 0}, &tolerance, 0, nullptr), 14);
}

TEST_F(PickingTest, AgreesWithBruteForceOnRandomMeshesAndViews)
{
    const std::vector<ViewKind> kinds = {
        {"perspective near", [] { return new MScene(nullptr); }, 250.0f},
        {"perspective", [] { return new MScene(nullptr); }, 900.0f},
        {"perspective far", [] { return new MScene(nullptr); }, 3000.0f},
        {"ortho", [] { return new MOrthoScene(nullptr); }, 300.0f},
        {"top", [] { return new MTopScene(nullptr); }, 250.0f},
        {"front", [] { return new MFrontScene(nullptr); }, 10000.0f},
        {"left", [] { return new MLeftScene(nullptr); }, 300.0f},
        {"bottom", [] { return new MBottomScene(nullptr); }, 200.0f},
        {"back", [] { return new MBackScene(nullptr); }, 400.0f},
        {"right", [] { return new MRightScene(nullptr); }, 300.0f},
    };
    // The sets combine the filters, with 15 turning on all four vertex filters, so that filters
    // which work alone are also tried together.
    const int vertexFlagSets[] = {0, 1, 2, 4, 6, 7, 8 | 6, 15};
    const int lineFlagSets[] = {0, 2, 4, 6, 7, 8, 4 | 8, 2 | 4 | 8, 0x10 | 6, 0x20 | 6, 0x3F, 0x18};
    const int faceFlagSets[] = {0, 1, 6, 7, 4 | 8, 1 | 2 | 4 | 8, 8};
    // A fixed seed repeats the same generator sequence on every run, so a failure can be
    // reproduced.
    std::mt19937 rng(20240611);
    int clippedSeen = 0, cutHits = 0, faceHits = 0, cutFaceHits = 0, lineHits = 0, vertexHits = 0;
    for (const ViewKind& kind : kinds) {
        for (int round = 0; round < 3; ++round) {
            SCOPED_TRACE(std::string(kind.name) + " round " + std::to_string(round));
            std::unique_ptr<MScene> scene = MakeScene(kind, rng);
            MObject o;
            BuildRandomMesh(o, rng, 150, 220);
            o.SetCurrentView(round % 4);
            // The order matters: the projection supplies the points UpdateFront reads, and the
            // reference then takes both from the finished geometry.
            ASSERT_TRUE(scene->ProjectObject(&o));
            UpdateFront(&o);
            const MGeometry& g = *o.GetCurrentGeometry();
            ASSERT_EQ(g.state, 11);
            PickReference ref(o, *scene);

            for (int i = 0; i < o.vertexSlots; ++i) {
                if (o.vertices[i].refCount == 0)
                    continue;
                ASSERT_EQ(bool(g.vertexFlags[i] & MGEOM_VERTEX_CLIPPED), bool(ref.clipped[i])) << i;
                clippedSeen += ref.clipped[i];
            }
            for (int f = 0; f < o.faceSlots; ++f) {
                // Faces whose turn is too close to call give -1 and are passed over, as float and
                // double may rightly disagree on them.
                const int front = ref.Front(f);
                if (front >= 0) {
                    ASSERT_EQ(bool(g.faceFlags[f] & MGEOM_FACE_FRONT), bool(front)) << "face " << f;
                }
            }

            for (const MPoint& p : QueryPoints(o, g, rng, 60)) {
                for (int flags : vertexFlagSets) {
                    // Ties the tolerance to the point's random depth, which gives 2 to 12 pixels;
                    // a depth of 0.5 gives 7.
                    const float tol = 2.0f + 10.0f * p.z;
                    float expectedD, gotD = tol;
                    const int expected = ref.NearVertex(p, tol, flags, &expectedD);
                    const int got = GetNearVertex2D(&o, p, &gotD, flags, nullptr);
                    ASSERT_EQ(got, expected) << "flags " << flags;
                    if (got >= 0) {
                        EXPECT_EQ(gotD, expectedD);
                        EXPECT_FALSE((flags & 4) && ref.clipped[got]);
                        ++vertexHits;
                    }
                }
                for (int flags : lineFlagSets) {
                    MLineHit hit;
                    const float got = GetNearLine2D(&o, scene.get(), p, &hit, flags);
                    const double expected = ref.NearLine(p, flags);
                    // The allowed error is relative plus a small fixed part, 0.01 at a distance of
                    // 9. It also lets the huge miss distances compare equal.
                    ASSERT_NEAR(got, expected, 1e-3 * (1.0 + expected)) << "flags " << flags;
                    if (hit.face < 0) {
                        ASSERT_EQ(got, kNoLineDistance);
                        continue;
                    }
                    ++lineHits;
                    // The reported edge takes part and lies at the reported
                    // distance, at the reported place along it.
                    ASSERT_TRUE(ref.EdgeTakesPart(hit.face, flags));
                    double d, t;
                    ASSERT_TRUE(ref.EdgeDistance(hit.face, hit.corner, p, flags, d, t));
                    EXPECT_NEAR(d, got, 1e-3 * (1.0 + got));
                    // The place is compared when the reported edge is nearest by the reference
                    // too, to about a millionth. The looser limit above would also let through a
                    // near rival.
                    if (std::fabs(d - expected) < 1e-6 * (1 + expected)) {
                        EXPECT_NEAR(hit.t, t, 2e-3);
                    }
                    // What was measured lies on the visible part of the edge.
                    const MFace& face = o.faces[hit.face];
                    const int a = face.index[hit.corner];
                    const int b = face.index[(hit.corner + 1) % face.numVertex];
                    if (!(flags & 8)) {
                        EXPECT_FALSE(ref.clipped[a] || ref.clipped[b]);
                    } else if (ref.clipped[a] || ref.clipped[b]) {
                        ++cutHits;
                        const MPoint va = ref.view[a], vb = ref.view[b];
                        // Carries the reported place back onto the edge in view space. If the flip
                        // or the scaling by the cut fraction were wrong, the point would fall
                        // behind the near plane or behind z 0.
                        const double z = va.z + hit.t * (double(vb.z) - va.z);
                        if (scene->ortho)
                            EXPECT_GE(z, -1e-2);
                        else
                            EXPECT_GE(z, scene->nearZ * (1.0 - 1e-3));
                    }
                }
                for (int flags : faceFlagSets) {
                    MPoint where;
                    const int got = GetFrontFace(&o, scene.get(), p, &where, flags);
                    double sureBest = 1e30;
                    bool anyPossible = false;
                    for (int f = 0; f < o.faceSlots; ++f) {
                        if (o.faces[f].numVertex < 3 || !ref.FacePasses(f, flags))
                            continue;
                        const PickReference::Cover c = ref.FaceCover(f, p, flags);
                        anyPossible = anyPossible || c.possible;
                        if (c.sure)
                            sureBest = std::fmin(sureBest, c.depth);
                    }
                    if (got < 0) {
                        // A miss is accepted as long as no face clearly covers the point; a face
                        // that covers it just within the margin may be missed.
                        ASSERT_EQ(sureBest, 1e30) << "flags " << flags;
                        continue;
                    }
                    ++faceHits;
                    ASSERT_TRUE(anyPossible);
                    ASSERT_TRUE(ref.FacePasses(got, flags));
                    const PickReference::Cover c = ref.FaceCover(got, p, flags);
                    ASSERT_TRUE(c.possible) << "face " << got << " flags " << flags;
                    // The reported face need not be the reference's nearest. It may lie in front
                    // of the best sure one, when its outline passes very close to the point, but
                    // not behind it.
                    EXPECT_LE(where.z, sureBest + 1e-4);
                    EXPECT_EQ(where.x, p.x);
                    EXPECT_EQ(where.y, p.y);
                    // Faces cut at the near plane never reach behind it.
                    EXPECT_GE(where.z, -1e-4f);
                    cutFaceHits += ref.AnyClipped(o.faces[got]);
                }
            }
        }
    }
    // The runs exercised what they are for.
    EXPECT_GT(clippedSeen, 0);
    // Without these counts the loops could pass on a mesh that never produced a clipped vertex, a
    // cut edge or a hit, and so check nothing.
    EXPECT_GT(cutHits, 0);
    EXPECT_GT(cutFaceHits, 0);
    EXPECT_GT(faceHits, 0);
    EXPECT_GT(lineHits, 0);
    EXPECT_GT(vertexHits, 0);
}

} // namespace

namespace {

// Counts the projections it is asked for and can refuse them, as a shortage
// would.
class CountingScene : public MOrthoScene {
public:
    CountingScene() : MOrthoScene(nullptr) { InitSize(100, 100); }
    bool ProjectObject(MObject* object) const override
    {
        // Counts the request before looking at refuse, so a refused projection is counted too.
        ++projections;
        return !refuse && MOrthoScene::ProjectObject(object);
    }
    // Mutable because ProjectObject is const and still has to count.
    mutable int projections = 0;
    bool refuse = false;
};

TEST_F(PickingTest, EnsureObjectProjectionDoesOnlyWhatIsMissing)
{
    MObject o;
    AddVertices(o, 3);
    // AddVertices puts all points on one line; moving this one gives the triangle an area.
    o.vertices[1].pos = {0, 10, 0};
    o.AddFace4(3, 0, 1, 2, -1);
    CountingScene scene;

    // The last argument holds the wanted state bits, as in the geometry: 0 asks for nothing, 2 for
    // the projection, 10 for projection and front bits.
    EXPECT_TRUE(EnsureObjectProjection(&o, &scene, 0));
    EXPECT_EQ(scene.projections, 0);
    EXPECT_TRUE(EnsureObjectProjection(&o, &scene, 2));
    EXPECT_TRUE(EnsureObjectProjection(&o, &scene, 2));
    EXPECT_EQ(scene.projections, 1) << "kept until invalidated";
    EXPECT_EQ(o.GetCurrentGeometry()->state & MGEOM_ALLOC_FRONT, 0);
    // The projection from the earlier call is still valid, so just the front bits are added and
    // the count stays at 1.
    EXPECT_TRUE(EnsureObjectProjection(&o, &scene, 10));
    EXPECT_EQ(scene.projections, 1);
    EXPECT_NE(o.GetCurrentGeometry()->state & MGEOM_ALLOC_FRONT, 0);

    o.InvalidateGeometry();
    EXPECT_TRUE(EnsureObjectProjection(&o, &scene, 10));
    EXPECT_EQ(scene.projections, 2);
    EXPECT_NE(o.GetCurrentGeometry()->state & MGEOM_ALLOC_FRONT, 0) << "flag 8 projects first";

    o.InvalidateGeometry();
    scene.refuse = true;
    // When the projection is refused the call fails as a whole, and the front bit must stay off
    // because there are no fresh points to compute it from.
    EXPECT_FALSE(EnsureObjectProjection(&o, &scene, 10));
    EXPECT_EQ(o.GetCurrentGeometry()->state & MGEOM_ALLOC_FRONT, 0);
}

} // namespace
