#include "formats/import/filled_faces.h"

#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "formats/import/import_faces.h"
#include "model/document.h"
#include "model/object.h"
#include "platform/memory.h"

namespace {

// Triangles (0, i, i + 1) around vertex 0, whose face list leaves its
// record at the seventeenth face.
void AddVertices(MObject& o, int triangles)
{
    for (int i = 0; i <= triangles + 1; ++i)
        o.AddVertex({float(i), float(i * i % 5), 0.0f});
}

// Fills the next free face slot past the used ones, as a reader does.
int Fill(MObject& o, int& filled, int n, const int* v)
{
    const int slot = o.faceSlots + filled;
    o.InitFaceSlot(slot, n, v, o.nextFaceUID + uint32_t(filled));
    ++filled;
    return slot;
}

void ExpectSameObject(const MObject& a, const MObject& b)
{
    ASSERT_EQ(b.faceSlots, a.faceSlots);
    EXPECT_EQ(b.liveFaceCount, a.liveFaceCount);
    EXPECT_EQ(b.nextFaceUID, a.nextFaceUID);
    for (int f = 0; f < a.faceSlots; ++f) {
        EXPECT_EQ(b.faces[f].uid, a.faces[f].uid) << f;
        EXPECT_EQ(b.faces[f].material, a.faces[f].material) << f;
        EXPECT_EQ(std::memcmp(b.faces[f].index, a.faces[f].index, sizeof a.faces[f].index), 0) << f;
    }
    for (int v = 0; v < a.vertexSlots; ++v) {
        EXPECT_EQ(b.vertices[v].refCount, a.vertices[v].refCount) << v;
        const MRelateFaceForVertex& la = a.faceLists[v];
        const MRelateFaceForVertex& lb = b.faceLists[v];
        ASSERT_EQ(lb.count, la.count) << v;
        EXPECT_EQ(std::vector<int>(lb.faces(), lb.faces() + lb.count), std::vector<int>(la.faces(), la.faces() + la.count))
            << v;
    }
}

TEST(FilledFacesTest, CommitAsAddCheckedFaceDoes)
{
    MDocument oneByOne, filledIn;
    MObject& a = *oneByOne.getObject(0);
    MObject& b = *filledIn.getObject(0);
    AddVertices(a, 30);
    AddVertices(b, 30);
    ASSERT_TRUE(b.ResizeFaceBuffer(30, false));
    int filled = 0;
    for (int i = 1; i <= 30; ++i) {
        const int v[3] = {0, i, i + 1};
        const int f = AddCheckedFace(a, 3, v);
        a.faces[f].material = i;
        EXPECT_EQ(Fill(b, filled, 3, v), i - 1);
        b.faces[i - 1].material = i;
    }
    EXPECT_EQ(b.faceSlots, 0);
    std::vector<int> dropped;
    CommitFilledFaces(b, filled, &dropped);
    EXPECT_TRUE(dropped.empty());
    ExpectSameObject(a, b);
}

// The seventeenth face's list cannot grow once: one by one it is left out.
// Together the first try fails (as a whole on the pool, for many faces),
// then the faces go one by one and that face's growth fails again.
TEST(FilledFacesTest, FaceWhoseListCannotGrowIsLeftOutAndTheLaterOnesMoveDown)
{
    for (int triangles : {30, 20000}) {
        SCOPED_TRACE(triangles);
        MDocument oneByOne, filledIn;
        MObject& a = *oneByOne.getObject(0);
        MObject& b = *filledIn.getObject(0);
        AddVertices(a, triangles);
        AddVertices(b, triangles);
        ASSERT_TRUE(b.ResizeFaceBuffer(triangles, false));
        int filled = 0;
        for (int i = 1; i <= triangles; ++i) {
            const int v[3] = {0, i, i + 1};
            if (i == 17)
                FailAllocationsAfter(0, 1);
            const int f = AddCheckedFace(a, 3, v);
            StopFailingAllocations();
            if (f >= 0)
                a.faces[f].material = i;
            b.faces[Fill(b, filled, 3, v)].material = i;
        }
        EXPECT_EQ(a.faceSlots, triangles - 1);
        std::vector<int> dropped;
        FailAllocationsAfter(0, 2);
        CommitFilledFaces(b, filled, &dropped);
        StopFailingAllocations();
        EXPECT_EQ(dropped, std::vector<int>{16});
        ExpectSameObject(a, b);
        EXPECT_EQ(b.faces[16].material, 18);
    }
}

} // namespace
