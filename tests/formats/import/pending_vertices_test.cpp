#include "formats/import/pending_vertices.h"

#include <gtest/gtest.h>

#include "model/document.h"
#include "model/object.h"
#include "platform/memory.h"

namespace {

// The same points through AddVertex and through PendingVertices, with the
// growth of a full buffer failing once: the same records, uids and
// capacity, the point that found no room left out in both.
TEST(PendingVerticesTest, AddsAsAddVertexDoesAlsoWhenTheBufferCannotGrow)
{
    MDocument oneByOne, pending;
    MObject* a = oneByOne.getObject(0);
    MObject* b = pending.getObject(0);
    ASSERT_TRUE(a->ResizeVertexBuffer(64, true) && b->ResizeVertexBuffer(64, true));
    ASSERT_EQ(a->GetVertexCapacity(), 64);
    auto point = [](int i) { return MPoint{float(i), float(i % 7), -float(i)}; };
    {
        PendingVertices added(*b, nullptr);
        for (int i = 0; i < 200; ++i) {
            const bool failing = i == 64;
            if (failing)
                FailAllocationsAfter(0, 1);
            a->AddVertex(point(i));
            if (failing)
                FailAllocationsAfter(0, 1);
            added.Add(point(i));
            StopFailingAllocations();
        }
        EXPECT_EQ(b->vertexSlots, 0);
        EXPECT_EQ(added.Count(), 199);
        added.Commit();
        added.Commit();
    }
    ASSERT_EQ(a->vertexSlots, 199);
    ASSERT_EQ(b->vertexSlots, a->vertexSlots);
    EXPECT_EQ(b->liveVertexCount, a->liveVertexCount);
    EXPECT_EQ(b->nextVertexUID, a->nextVertexUID);
    EXPECT_EQ(b->GetVertexCapacity(), a->GetVertexCapacity());
    EXPECT_EQ(a->vertices[64].pos, point(65));
    for (int i = 0; i < a->vertexSlots; ++i) {
        EXPECT_EQ(b->vertices[i].pos, a->vertices[i].pos) << i;
        EXPECT_EQ(b->vertices[i].uid, a->vertices[i].uid) << i;
        EXPECT_EQ(b->vertices[i].refCount, a->vertices[i].refCount) << i;
    }
}

} // namespace
