/*
 * Checks that MObject::Clone gives a faithful but detached copy: records, counters and settings
 * are carried over, while uid and list index are reset and lookup data is left to be rebuilt. Most
 * comparisons go through a DocState snapshot of source and clone, or through the raw bytes of the
 * records. Further tests cover where the world matrices come from, a mesh large enough to be
 * copied in pieces, each allocation that can fail, and view geometries made on first use. The
 * fixture collects debug messages and memory status calls, which the shortage test reads.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "foundation/debug_print.h"
#include "model/application_hooks.h"
#include "model/document.h"
#include "model/geometry.h"
#include "model/object.h"
#include "platform/memory.h"
#include "undo_checks.h"

namespace {

using undo_checks::DocState;
using undo_checks::SameDocument;

// Wraps a single object in a document state, so that the field by field comparison made for whole
// documents also serves for one object.
DocState CopyOf(const MObject& o)
{
    DocState state;
    undo_checks::AddObject(state, o);
    return state;
}

// Five vertices, two faces, then vertex 1 and face 0 deleted.
void BuildWithHoles(MObject& o)
{
    // Vertex i gets the position (i, i * i, 1), so no two are alike and a record copied to the
    // wrong slot shows.
    for (int i = 0; i < 5; ++i)
        ASSERT_GE(o.AddVertex({float(i), float(i * i), 1}), 0);
    ASSERT_GE(o.AddFace4(3, 0, 1, 2, 0), 0);
    ASSERT_GE(o.AddFace4(4, 0, 2, 3, 4), 0);
    // Face 0 goes first: it is the one face that uses vertex 1, so deleting that vertex afterwards
    // leaves face 1 (0, 2, 3, 4) whole. The result has 5 vertex slots with 4 live and 2 face slots
    // with 1 live.
    ASSERT_TRUE(o.DeleteFace(0, false));
    ASSERT_TRUE(o.DeleteVertex(1, false));
    // Marks on the surviving records, for a copy that drops a field to be caught.
    o.vertices[3].select = 1;
    o.vertices[4].weight = 0.5f;
    o.faces[1].material = 2;
    o.faces[1].uv[2] = {0.25f, 0.75f};
    o.faces[1].edgeSelect[1] = 1;
}

class ObjectCloneTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetDebugPrintSink([this](const wchar_t* text, int quiet) { debugLog.push_back({text, quiet}); });
        // Counts the calls that pass true, as the bool adds 1 or 0.
        SetMemoryStatusLogger([this](bool once) { statusLogs += once; });
    }
    void TearDown() override
    {
        // Done here as well as in the tests, so that no test leaves failing allocations to the
        // next one. The sinks are cleared because they hold a pointer to this fixture, which is
        // about to go.
        StopFailingAllocations();
        SetDebugPrintSink({});
        SetMemoryStatusLogger({});
    }
    std::vector<std::pair<std::wstring, int>> debugLog;
    int statusLogs = 0;
};

TEST_F(ObjectCloneTest, CloneKeepsEverySlotAndSettingButNotItsPlaceInTheList)
{
    MDocument doc;
    MObject& o = *doc.getObject(0);
    BuildWithHoles(o);
    // An ASSERT inside the helper returns from the helper alone, so the caller has to stop the
    // test itself.
    ASSERT_FALSE(HasFailure());
    o.SetName("source");
    o.SetTranslation({1, 2, 3});
    o.SetRotation(ZRAngle(30, 10, 5));
    o.visible = 5;
    o.lock = 1;
    o.shading = 0;
    o.patchType = 3;
    o.patchSegment = 7;
    o.smoothAngle = 12.5f;
    o.mirrorType = 2;
    o.mirrorAxis = 4;
    o.mirrorDistance = 0.5f;
    o.latheType = 1;
    o.latheAxis = 2;
    o.latheSegment = 20;
    o.renderFlagsOn = 0x11;
    o.renderFlagsOff = 0x22;
    o.colorValid = 1;
    o.color[1] = 0.125f;
    o.selectColorValid = 1;
    o.selectColor[2] = 0.375f;
    o.folding = 1;
    o.type = 2;
    o.getVertexIndexByID(o.vertices[0].uid); // a built uid map is not copied

    std::unique_ptr<MObject> clone(o.Clone());
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->uid, 0u);
    EXPECT_EQ(clone->index, -1);
    EXPECT_EQ(clone->document, &doc);
    // uid aside, the clone is the same object field by field.
    DocState expected = CopyOf(o);
    // The clone's uid is 0 by design, so the expected state gets the same before the comparison.
    // Any other difference counts as a failure.
    expected.headers[0].uid = 0;
    EXPECT_TRUE(SameDocument(expected, CopyOf(*clone)));
    // Slots and live records differ by the hole at vertex 1: the clone keeps the hole, and with it
    // the indices that faces hold.
    EXPECT_EQ(clone->vertexSlots, 5);
    EXPECT_EQ(clone->liveVertexCount, 4);
    EXPECT_EQ(clone->vertices[1].refCount, 0) << "deleted records are copied as they are";
    EXPECT_EQ(clone->faces[0].numVertex, 0);
    EXPECT_EQ(clone->GetVertexCapacity(), 5) << "exact reservation";
    EXPECT_EQ(clone->GetFaceCapacity(), 2);
    for (int i = 0; i < clone->vertexSlots; ++i)
        EXPECT_EQ(clone->vertices[i].changed, 1);
    for (int i = 0; i < clone->faceSlots; ++i)
        EXPECT_EQ(clone->faces[i].changed, 1);
    EXPECT_EQ(clone->modified, 1);
    EXPECT_EQ(std::memcmp(clone->localMatrix.m, o.localMatrix.m, sizeof o.localMatrix.m), 0);
    EXPECT_EQ(std::memcmp(clone->localInverse.m, o.localInverse.m, sizeof o.localInverse.m), 0);

    // Face lists are empty until rebuilt; the uid maps rebuild on lookup.
    for (int i = 0; i < clone->vertexSlots; ++i)
        EXPECT_EQ(clone->faceLists[i].count, 0);
    // Needed before the lists are read. Vertex 2 was in both faces, but face 0 is deleted, so its
    // rebuilt list holds face 1 alone.
    ASSERT_TRUE(clone->RebuildFaceLists());
    EXPECT_EQ(clone->faceLists[2].count, 1);
    EXPECT_EQ(clone->faceLists[2].faces()[0], 1);
    // Has to be read before the uid lookups that follow, as a lookup is what builds the map.
    EXPECT_EQ(clone->vertexUIDMapDirty, 1);
    EXPECT_EQ(clone->getVertexIndexByID(o.vertices[4].uid), 4);
    EXPECT_EQ(clone->getFaceIndexByID(o.faces[1].uid), 1);
    // The new vertex goes into slot 5, after the copied ones, and not into the hole at slot 1. The
    // capacity was exactly 5, so this also makes the array grow.
    EXPECT_EQ(clone->AddVertex({0, 0, 0}), 5) << "the clone goes on from the source's counters";
    EXPECT_EQ(clone->vertices[5].uid, o.nextVertexUID);
}

TEST_F(ObjectCloneTest, WorldPlacementComesFromTheHierarchyWhenStored)
{
    MDocument doc;
    MObject* parent = doc.getObject(0);
    parent->SetTranslation({10, 0, 0});
    auto* child = new MObject(&doc);
    ASSERT_GE(doc.addObject(child, parent, false), 0);
    child->SetTranslation({0, 5, 0});
    child->SetScaling({2, 2, 2});

    struct Case {
        const char* what;
        MObject* source;
        bool fromHierarchy;
    };
    auto* loose = new MObject(&doc); // with a document but not in the list
    // Marker values that no hierarchy would give: finding them in the clone shows that the
    // object's own stored pair was copied.
    loose->worldMatrix.m[12] = 7;
    loose->worldInverse.m[12] = -7;
    // The document doesn't hold this object, so the test has to free it.
    std::unique_ptr<MObject> looseOwner(loose);
    MObject alone; // without a document
    // A marker that must not reach the clone: without a document the clone is expected to have an
    // identity pair instead.
    alone.worldMatrix.m[13] = 3;
    const Case cases[] = {{"stored child", child, true}, {"outside the list", loose, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<MObject> clone(c.source->Clone());
        ASSERT_NE(clone, nullptr);
        MDoubleMatrix world, inverse;
        if (c.fromHierarchy) {
            // Asks the document for the expected pair, since the child's placement depends on its
            // parent as well as on itself.
            doc.getGlobalMatrixDouble(world.m, c.source);
            doc.getGlobalInverseMatrixDouble(inverse.m, c.source);
        } else {
            world = c.source->worldMatrix;
            inverse = c.source->worldInverse;
        }
        EXPECT_EQ(std::memcmp(clone->worldMatrix.m, world.m, sizeof world.m), 0);
        EXPECT_EQ(std::memcmp(clone->worldInverse.m, inverse.m, sizeof inverse.m), 0);
        EXPECT_EQ(clone->depth, c.source->depth);
    }
    // The child's own x offset is 0 and the parent's is 10, so a clone that took the child's
    // placement alone would give 0 here.
    EXPECT_DOUBLE_EQ(std::unique_ptr<MObject>(child->Clone())->worldMatrix.m[12], 10.0);

    std::unique_ptr<MObject> clone(alone.Clone());
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->document, nullptr);
    EXPECT_EQ(std::memcmp(clone->worldMatrix.m, MDoubleMatrix().m, sizeof clone->worldMatrix.m), 0)
        << "without a document the world pair stays identity";
}

TEST_F(ObjectCloneTest, BigCloneCopiesEveryRecordAndMarksItChanged)
{
    // More records than one piece of the copy, the last piece a short one.
    constexpr int kCount = 3 * 32768 + 123;
    MObject o;
    for (int i = 0; i <= kCount; ++i)
        o.AddVertex({float(i), float(i % 7), 0});
    for (int i = 0; i < kCount; ++i)
        o.AddFace4(2, i, i + 1, -1, -1);
    // Every third record is marked unchanged, so that the clone must set the mark itself and can't
    // just inherit it. The material equal to the slot number makes misplaced faces visible.
    for (int i = 0; i < kCount; i += 3) {
        o.vertices[i].changed = 0;
        o.faces[i].changed = 0;
        o.faces[i].material = i;
    }
    std::unique_ptr<MObject> clone(o.Clone());
    ASSERT_NE(clone, nullptr);
    ASSERT_EQ(clone->vertexSlots, kCount + 1);
    ASSERT_EQ(clone->faceSlots, kCount);
    for (int i = 0; i <= kCount; ++i) {
        // The expected record is the source's with the changed mark set. All other bytes have to
        // match.
        MVertex v = o.vertices[i];
        v.changed = 1;
        ASSERT_EQ(std::memcmp(&v, &clone->vertices[i], sizeof v), 0) << "vertex " << i;
    }
    for (int i = 0; i < kCount; ++i) {
        MFace f = o.faces[i];
        f.changed = 1;
        ASSERT_EQ(std::memcmp(&f, &clone->faces[i], sizeof f), 0) << "face " << i;
    }
}

TEST_F(ObjectCloneTest, ShortageLeavesNoPartialCloneAndIsReported)
{
    MObject o;
    BuildWithHoles(o);
    ASSERT_FALSE(HasFailure());
    const DocState before = CopyOf(o);
    struct Case {
        // Allocations that go through before the single failing one: with 1, the vertex array is
        // made and its face lists fail.
        long successes;
        const wchar_t* message;
    };
    // The vertex array, its face lists, then the face array.
    const Case cases[] = {
        {0, L"MObject::Clone() : not enough memory for vertices."},
        {1, L"MObject::Clone() : not enough memory for vertices."},
        {2, L"MObject::Clone() : not enough memory for faces."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.successes);
        debugLog.clear();
        statusLogs = 0;
        FailAllocationsAfter(c.successes, 1);
        MObject* clone = o.Clone();
        StopFailingAllocations();
        EXPECT_EQ(clone, nullptr);
        // Null when the test passes, for which delete does nothing. It frees the clone if one came
        // back by mistake.
        delete clone;
        ASSERT_FALSE(debugLog.empty());
        EXPECT_EQ(debugLog.back(), (std::pair<std::wstring, int>{c.message, 1}));
        EXPECT_GE(statusLogs, 1) << "the memory status is written";
        EXPECT_TRUE(SameDocument(before, CopyOf(o)));
    }
    // The failure is set for a fourth allocation, which a clone of this object doesn't reach.
    FailAllocationsAfter(3, 1);
    std::unique_ptr<MObject> clone(o.Clone());
    StopFailingAllocations();
    EXPECT_NE(clone, nullptr) << "three allocations make a clone";
}

// Undo levels hold a clone of every object and never draw it: a clone makes
// its view geometries on first use, and weighs what its source weighs.
TEST_F(ObjectCloneTest, CloneMakesItsViewGeometriesWhenFirstUsed)
{
    MDocument doc;
    MObject* source = doc.getObject(0);
    source->AddVertex({0, 0, 0});
    source->AddVertex({1, 0, 0});
    source->AddVertex({0, 1, 0});
    ASSERT_GE(source->AddFace4(3, 0, 1, 2, -1), 0);
    std::unique_ptr<MObject> clone(source->Clone());
    ASSERT_NE(clone, nullptr);
    for (const MGeometry* g : clone->geometry)
        EXPECT_EQ(g, nullptr);
    EXPECT_EQ(clone->GetMemorySize(), source->GetMemorySize());
    // Called while all the pointers are null, which it has to tolerate.
    clone->InvalidateGeometry();

    clone->SetCurrentView(2);
    // Makes the geometry of view 2 alone: a second call returns the same one, and view 0 stays
    // null.
    MGeometry* made = clone->GetCurrentGeometry();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(clone->geometry[2], made);
    EXPECT_EQ(clone->GetCurrentGeometry(), made);
    EXPECT_EQ(clone->geometry[0], nullptr);
    ASSERT_TRUE(clone->AllocGeometry());
    EXPECT_EQ(made->state, MGEOM_ALLOC_BUFFER);
    EXPECT_EQ(made->allocatedFaces, 1);
    EXPECT_EQ(clone->AddGeometryState(MGEOM_ALLOC_GEOMETRY), made);
    clone->InvalidateGeometry();
    EXPECT_EQ(made->state, 0);
    // A fresh object has all four from the start.
    MObject fresh;
    for (const MGeometry* g : fresh.geometry)
        EXPECT_NE(g, nullptr);
}

} // namespace
