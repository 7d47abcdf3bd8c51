/*
 * Exercises the per-view geometry buffers of an object, from allocation through projection to
 * invalidation. An object holds one geometry for each of four views, and its calls act on the
 * current one, so the tests choose a view, size its arrays, add state bits and then check which
 * views changed. Scenes run the same path in one call: ProjectObject sizes the arrays, refreshes
 * the hidden marks and writes screen points that are compared with WorldToScreenW. Allocation
 * failures are injected to check what remains after a shortage, and the patch block holder is
 * tested the same way at the end.
 */
#include "model/geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "foundation/debug_print.h"
#include "model/object.h"
#include "model/patch_holder.h"
#include "model/scene.h"
#include "platform/debug_output.h"
#include "platform/memory.h"

namespace {

// Captures both message channels for one test.
class GeometryTest : public ::testing::Test {
protected:
    // Both sinks append, so a test that checks a second message must clear the string first. Both
    // lambdas hold this fixture's address.
    void SetUp() override
    {
        SetDebugOutputSink([this](std::wstring_view text) { debugOut += text; });
        SetDebugPrintSink([this](const wchar_t* text, int quiet) {
            debugLog += text;
            quietLog = quietLog && quiet;
        });
    }
    void TearDown() override
    {
        // Repeated here because a failed ASSERT leaves the test body before its own call to stop
        // the failures, which would then hit the next test. The sinks are reset because they point
        // into this fixture.
        StopFailingAllocations();
        SetDebugOutputSink({});
        SetDebugPrintSink({});
    }

    std::wstring debugOut;
    std::wstring debugLog;
    // Starts true and drops to false at the first message with a zero quiet flag. It also stays
    // true when nothing was printed, so it means something only together with a check of debugLog.
    bool quietLog = true;
};

// n vertices on the x axis and faces triangles over consecutive ones.
void Fill(MObject& o, int vertices, int faces)
{
    // Needs at least three vertices: with two, the modulo in the face loop divides by zero.
    for (int i = 0; i < vertices; ++i)
        o.AddVertex({float(i), float(i % 3), 0.0f});
    // The start index wraps so that it never runs past the last vertex. With 6 vertices there are
    // four starts: faces 0 to 3 begin at vertices 0 to 3, and face 4 begins at 0 again.
    for (int f = 0; f < faces; ++f)
        o.AddFace4(3, f % (vertices - 2), f % (vertices - 2) + 1, f % (vertices - 2) + 2, -1);
}

TEST_F(GeometryTest, ArraysAreKeptBetweenHalfAndAllOfTheirSize)
{
    struct Case {
        int before;
        int after;
        bool kept;
    };
    // The documented 100 -> 60 and 100 -> 40, and both ends of the range.
    const Case cases[] = {
        {100, 60, true}, {100, 40, false}, {100, 50, true},  {100, 49, false},
        {100, 100, true}, {100, 101, false}, {100, 0, false}, {0, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.before) + " -> " + std::to_string(c.after));
        MObject owner;
        MGeometry g(&owner);
        ASSERT_TRUE(g.Alloc(c.before, c.before));
        const MGeomFace* faceArray = g.faceFlags.GetItems();
        const MPoint* pointArray = g.points.GetItems();
        ASSERT_TRUE(g.Alloc(c.after, c.after));
        // A kept array stays at its old size and is not trimmed: 100 -> 60 still reports 100,
        // while 100 -> 49 reports 49 because 49 is below half.
        const int expected = c.kept ? c.before : c.after;
        EXPECT_EQ(g.allocatedFaces, expected);
        EXPECT_EQ(g.allocatedVertices, expected);
        EXPECT_EQ(g.faceFlags.GetCount(), expected);
        EXPECT_EQ(g.points.GetCount(), expected);
        EXPECT_EQ(g.inverseDepth.GetCount(), expected);
        EXPECT_EQ(g.vertexFlags.GetCount(), expected);
        if (c.kept) {
            // Equal addresses show that nothing was reallocated. The opposite is not checked for
            // the other cases, since an allocator may hand out the same address again.
            EXPECT_EQ(g.faceFlags.GetItems(), faceArray);
            EXPECT_EQ(g.points.GetItems(), pointArray);
        }
        // One byte per face flag, then 12 for a point of three floats, 4 for the inverse depth and
        // 1 for the vertex flag. An expected size of 100 gives 100 * 18 = 1800 bytes.
        EXPECT_EQ(g.GetMemorySize(), uint64_t(expected) * (1 + 12 + 4 + 1));
    }
}

TEST_F(GeometryTest, FaceAndVertexArraysFollowTheRuleSeparately)
{
    MObject owner;
    MGeometry g(&owner);
    ASSERT_TRUE(g.Alloc(100, 100));
    // 40 faces is below half of 100, so the face array is remade at 40. 70 vertices lies between
    // 50 and 100, so the vertex arrays stay at 100.
    ASSERT_TRUE(g.Alloc(40, 70));
    EXPECT_EQ(g.allocatedFaces, 40);
    EXPECT_EQ(g.allocatedVertices, 100);
    g.state = 11;
    g.Clear();
    EXPECT_EQ(g.state, 0);
    EXPECT_EQ(g.allocatedFaces, 0);
    EXPECT_EQ(g.allocatedVertices, 0);
    EXPECT_EQ(g.GetMemorySize(), 0u);
}

TEST_F(GeometryTest, ShortageLeavesStateZeroAndTellsTheDebugLog)
{
    MObject owner;
    MGeometry g(&owner);
    g.state = 3;
    // One allocation gets through before the failures begin, so Alloc stops with only part of its
    // arrays made.
    FailAllocationsAfter(1, 1000);
    EXPECT_FALSE(g.Alloc(10, 10));
    StopFailingAllocations();
    EXPECT_EQ(g.state, 0);
    EXPECT_EQ(debugLog, L"[MGeometry] Alloc: not enough memory.");
    EXPECT_TRUE(quietLog);
    // Whatever was half made counts as not allocated, so the next call
    // allocates again.
    EXPECT_EQ(g.allocatedVertices, 0);
    EXPECT_TRUE(g.Alloc(10, 10));
    EXPECT_EQ(g.allocatedVertices, 10);
}

TEST_F(GeometryTest, ObjectHasOneGeometryPerViewAndCountsThemInItsSize)
{
    MObject o;
    for (int v = 0; v < 4; ++v) {
        ASSERT_NE(o.geometry[v], nullptr);
        EXPECT_EQ(o.geometry[v]->state, 0);
    }
    EXPECT_EQ(o.GetMemorySize(), 1040u);
    Fill(o, 10, 4);
    // Taken after Fill, so the later difference comes from the geometry alone: 4 face bytes plus
    // 10 vertices at 12 + 4 + 1 bytes, 174 in all.
    const uint64_t before = o.GetMemorySize();
    ASSERT_TRUE(o.AllocGeometry());
    EXPECT_EQ(o.GetMemorySize(), before + 4 + 10 * 17);
}

TEST_F(GeometryTest, StatesFollowAllocationProjectionAndInvalidation)
{
    MObject o;
    Fill(o, 6, 3);
    o.SetCurrentView(2);
    EXPECT_EQ(o.currentView, 2);
    EXPECT_EQ(o.GetCurrentGeometry(), o.geometry[2]);
    // AllocGeometry takes its sizes from the object itself, here 6 vertices and 3 faces, and gives
    // them to the current view only.
    ASSERT_TRUE(o.AllocGeometry());
    EXPECT_EQ(o.geometry[2]->state, MGEOM_ALLOC_BUFFER);
    EXPECT_EQ(o.geometry[2]->allocatedVertices, 6);
    EXPECT_EQ(o.geometry[2]->allocatedFaces, 3);
    // New bits are added to those already set and the current geometry is returned, so calls can
    // be chained. The buffer bit 1 and the two bits added here make 11.
    EXPECT_EQ(o.AddGeometryState(MGEOM_ALLOC_GEOMETRY), o.geometry[2]);
    EXPECT_EQ(o.AddGeometryState(MGEOM_ALLOC_FRONT)->state, 11);
    // Reallocation drops the projected and front states.
    ASSERT_TRUE(o.AllocGeometry());
    EXPECT_EQ(o.geometry[2]->state, 1);

    // The other views keep theirs; invalidation touches only the current one.
    o.SetCurrentView(1);
    // Views 1 and 2 are both brought to state 3 before view 2 is invalidated, so the 3 left in
    // view 1 shows that it was not touched.
    ASSERT_TRUE(o.AllocGeometry());
    o.AddGeometryState(2);
    o.SetCurrentView(2);
    o.AddGeometryState(2);
    o.InvalidateGeometry();
    EXPECT_EQ(o.geometry[2]->state, 0);
    EXPECT_EQ(o.geometry[1]->state, 3);

    // ClearAll invalidates the current view as well.
    o.SetCurrentView(1);
    o.ClearAll();
    EXPECT_EQ(o.geometry[1]->state, 0);
}

TEST_F(GeometryTest, ViewChangesAndInvalidationReachTheCompanion)
{
    MObject o;
    o.companion = new MObject;
    o.SetCurrentView(3);
    EXPECT_EQ(o.companion->currentView, 3);
    // Two of the companion's views are marked, and only view 3, which it took over from the
    // object, may be reset.
    o.companion->geometry[3]->state = 3;
    o.companion->geometry[0]->state = 3;
    o.InvalidateGeometry();
    EXPECT_EQ(o.companion->geometry[3]->state, 0);
    EXPECT_EQ(o.companion->geometry[0]->state, 3);
}

TEST_F(GeometryTest, ViewOutsideTheFourIsRefused)
{
    MObject o;
    o.SetCurrentView(1);
    // These are the nearest values on either side of the valid range 0 to 3. View 1 is set
    // beforehand so that a refused call can be told from one that falls back to 0.
    for (int bad : {-1, 4}) {
        debugOut.clear();
        o.SetCurrentView(bad);
        EXPECT_EQ(o.currentView, 1);
        EXPECT_EQ(debugOut, L"MObject::SetCurrentView() : Invalid view (" + std::to_wstring(bad) +
                                L").\r\n");
    }
}

TEST_F(GeometryTest, HiddenVerticesAreThoseNoVisibleFaceUses)
{
    MObject o;
    for (int i = 0; i < 7; ++i)
        o.AddVertex({float(i), 0.0f, 0.0f});
    o.AddFace4(3, 0, 1, 2, -1);
    const int hiddenFace = o.AddFace4(3, 2, 3, 4, -1);
    // A face of only two vertices counts as well, and it alone keeps 4 and 5 visible.
    o.AddFace4(2, 4, 5, -1, -1);
    o.faces[hiddenFace].hidden = 1;
    o.DeleteFace(o.AddFace4(3, 6, 5, 4, -1), false); // 6 left unused
    o.vertices[0].hidden = 1;                         // stale marks are recomputed
    o.UpdateHidePoints();
    // Vertex 2 is shared by a visible and a hidden face and stays visible. Vertex 3 belongs only
    // to the hidden face and vertex 6 only to the deleted one, so both are hidden.
    const uint8_t expected[] = {0, 0, 0, 1, 0, 0, 1};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(o.vertices[i].hidden, expected[i]) << "vertex " << i;
    EXPECT_EQ(debugLog, L"");
}

TEST_F(GeometryTest, FaceNamingAMissingVertexIsSkippedAndThePassGoesOn)
{
    MObject o;
    for (int i = 0; i < 6; ++i)
        o.AddVertex({float(i), 0.0f, 0.0f});
    o.AddFace4(3, 0, 1, 2, -1);
    const int bad = o.AddFace4(3, 1, 2, 3, -1);
    o.AddFace4(3, 3, 4, 5, -1);
    // The index is damaged after the face was added, so only UpdateHidePoints meets it. Vertices 1
    // and 2 are also used by face 0 and vertex 3 by face 2, so skipping face 1 hides nothing.
    o.faces[bad].index[1] = 99;
    o.UpdateHidePoints();
    EXPECT_EQ(debugLog, L"MObject::UpdateHidePoints() : Invalid vertex index (99) in face 1\r\n");
    EXPECT_TRUE(quietLog);
    // The faces after the damaged one still show their vertices.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(o.vertices[i].hidden, 0) << "vertex " << i;

    // A negative index is as bad; the damaged face uncovers nothing.
    MObject p;
    for (int i = 0; i < 4; ++i)
        p.AddVertex({float(i), 0.0f, 0.0f});
    const int f = p.AddFace4(3, 0, 1, 2, -1);
    // The bad index comes last, after the valid 0 and 1. Both must still end up hidden, so a face
    // has to be checked completely before any of its vertices is uncovered.
    p.faces[f].index[2] = -5;
    debugLog.clear();
    p.UpdateHidePoints();
    EXPECT_EQ(debugLog, L"MObject::UpdateHidePoints() : Invalid vertex index (-5) in face 0\r\n");
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(p.vertices[i].hidden, 1) << "vertex " << i;
}

TEST_F(GeometryTest, ProjectionFillsTheCurrentViewAndLeavesDeletedSlots)
{
    std::vector<std::unique_ptr<MScene>> scenes;
    scenes.emplace_back(new MScene(nullptr));
    scenes.emplace_back(new MOrthoScene(nullptr));
    scenes.emplace_back(new MLeftScene(nullptr));
    for (const auto& scene : scenes) {
        SCOPED_TRACE(scene->GetSceneType());
        scene->SetAngle(0.4f, -0.3f, 0.0f);
        scene->SetCameraDistance(600.0f);
        scene->InitSize(640, 480);
        MObject o;
        o.AddVertex({10.0f, 20.0f, 30.0f});
        o.AddVertex({-400.0f, 50.0f, -900.0f});
        o.AddVertex({0.0f, 0.0f, 5000.0f});
        o.AddVertex({1.0f, 2.0f, 3.0f});
        o.AddFace4(3, 0, 1, 2, -1);
        // No face uses vertex 3, and its slot stays in the array after the deletion, which is why
        // its mark and flags can be read below.
        o.DeleteVertex(3, false);
        o.SetCurrentView(1);
        // No AllocGeometry call comes first: ProjectObject sizes the view's arrays itself, which
        // the buffer bit in the state confirms.
        ASSERT_TRUE(scene->ProjectObject(&o));
        const MGeometry* g = o.geometry[1];
        EXPECT_EQ(g->state, MGEOM_ALLOC_BUFFER | MGEOM_ALLOC_GEOMETRY);
        EXPECT_EQ(o.geometry[0]->state, 0);
        EXPECT_EQ(o.vertices[3].hidden, 1); // the hidden marks were refreshed
        for (int i = 0; i < 3; ++i) {
            MPoint screen;
            float w;
            const bool visible = scene->WorldToScreenW(o.vertices[i].pos, nullptr, &screen, &w);
            // Depth must lie in the half-open range from 0 to 1. When the projection reports
            // failure, the short circuit keeps screen.z from being read.
            const bool clipped = !visible || screen.z < 0.0f || screen.z >= 1.0f;
            EXPECT_EQ(bool(g->vertexFlags[i] & MGEOM_VERTEX_CLIPPED), clipped) << i;
            if (!clipped) {
                // The tolerance grows with the coordinate, because points far off the screen lose
                // absolute precision: at x = 639 it is 0.64, near 0 it is 0.001.
                EXPECT_NEAR(g->points[i].x, screen.x, 1e-3f * (1 + std::fabs(screen.x)));
                EXPECT_NEAR(g->points[i].y, screen.y, 1e-3f * (1 + std::fabs(screen.y)));
                EXPECT_NEAR(g->points[i].z, screen.z, 1e-6f);
                EXPECT_FLOAT_EQ(g->inverseDepth[i], w);
            }
        }
        EXPECT_EQ(g->vertexFlags[3], 0);
    }
}

TEST_F(GeometryTest, ProjectionFailsWhenTheGeometryCannotBeSized)
{
    MScene scene(nullptr);
    scene.InitSize(100, 100);
    MObject o;
    Fill(o, 8, 2);
    FailAllocationsAfter(0, 1000);
    EXPECT_FALSE(scene.ProjectObject(&o));
    StopFailingAllocations();
    EXPECT_EQ(o.GetCurrentGeometry()->state, 0);
}

TEST_F(GeometryTest, PatchHolderOwnsItsBlocks)
{
    MObject o;
    MPatch patch(&o);
    ASSERT_TRUE(patch.Alloc(3));
    EXPECT_EQ(patch.count, 3);
    for (MPoint* block : patch.blocks)
        EXPECT_EQ(block, nullptr);
    // Blocks left in the holder are freed by the next Alloc and by the
    // destructor (the sanitizer reports a leak otherwise).
    patch.blocks[1] = static_cast<MPoint*>(HeapAllocBytes(sizeof(MPoint) * 25));
    ASSERT_TRUE(patch.Alloc(2));
    EXPECT_EQ(patch.count, 2);
    // Entry 1 held a block before the call, so the null shows that old pointers are not carried
    // over into the new array.
    EXPECT_EQ(patch.blocks[1], nullptr);
    patch.blocks[0] = static_cast<MPoint*>(HeapAllocBytes(sizeof(MPoint) * 25));
    patch.Clear();
    EXPECT_EQ(patch.count, 0);
    EXPECT_EQ(patch.blocks.GetCount(), 0);
    ASSERT_TRUE(patch.Alloc(1));
    patch.blocks[0] = static_cast<MPoint*>(HeapAllocBytes(sizeof(MPoint) * 4));
    // A negative count fails, but the old contents are still dropped: the count goes from 1 to 0.
    EXPECT_FALSE(patch.Alloc(-1));
    EXPECT_EQ(patch.count, 0);
}

} // namespace
