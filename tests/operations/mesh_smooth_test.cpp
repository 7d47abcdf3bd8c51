/*
 * Checks the operation that replaces the current object's mesh by a finer, smoothed one. A fake
 * dialog supplies the division count, and Smooth sets that answer and runs the menu operation on
 * the fixture's object. Results are judged by counts that follow from the grid laid over each
 * face, by exact index lists, and by comparing snapshots of the live elements. The last test makes
 * memory run out at each successive request and demands that the object stays as it was until a
 * run gets through.
 */
#include "operations/mesh_smooth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <map>
#include <tuple>
#include <utility>
#include <vector>

#include "foundation/octree.h"
#include "operations/primitive_creators.h"
#include "platform/memory.h"
#include "tests/operations/operation_fixture.h"

namespace {

class FakeSmoothDialog : public MMeshSmoothDialog {
public:
    bool Ask(int* division) override
    {
        ++asked;
        *division = answer;
        // An answer of 0 plays the cancelled dialog.
        return answer != 0;
    }
    int answer = 4;
    int asked = 0;
};

// Every live element, compared by value.
struct MeshSnapshot {
    std::vector<MPoint> vertices;
    std::vector<std::vector<int>> faces;
    bool operator==(const MeshSnapshot&) const = default;
};

// Skips dead slots, so two snapshots can match although the slot arrays differ in length. Face
// entries keep the raw vertex indices; materials, texture coordinates and flags are not compared.
MeshSnapshot Snapshot(const MObject& object)
{
    MeshSnapshot s;
    for (int i = 0; i < object.vertexSlots; ++i)
        if (object.vertices[i].refCount > 0)
            s.vertices.push_back(object.vertices[i].pos);
    for (int f = 0; f < object.faceSlots; ++f) {
        const MFace& face = object.faces[f];
        if (face.numVertex > 0)
            s.faces.emplace_back(face.index, face.index + face.numVertex);
    }
    return s;
}

// Every edge of the faces is used exactly twice.
bool IsClosed(const MObject& object)
{
    std::map<std::pair<int, int>, int> uses;
    for (int f = 0; f < object.faceSlots; ++f) {
        const MFace& face = object.faces[f];
        for (int k = 0; k < face.numVertex; ++k) {
            const int a = face.index[k], b = face.index[(k + 1) % face.numVertex];
            // The smaller index comes first, so both directions of an edge share one key. Two
            // patches with separate vertices along their seam leave each of those edges with a
            // count of 1.
            ++uses[{std::min(a, b), std::max(a, b)}];
        }
    }
    for (const auto& [edge, count] : uses)
        if (count != 2)
            return false;
    // A mesh without faces has no edges to fail on and must not pass as closed.
    return !uses.empty();
}

class MeshSmoothTest : public OperationTest {
protected:
    void SetUp() override
    {
        OperationTest::SetUp();
        ClearObjects();
        object = AddObject(doc, "obj");
        doc.setCurrentObjectIndex(0);
        GetProcessMeshSmooth()->dialog = &dialog;
    }
    // The operation keeps a plain pointer and outlives the fixture, so it must let go before the
    // dialog is destroyed.
    void TearDown() override { GetProcessMeshSmooth()->dialog = nullptr; }

    void AddCube(const MPoint& centre)
    {
        BoxCreator box;
        box.Position = centre;
        ASSERT_TRUE(box.Build(object));
        ASSERT_EQ(object->CountVertex(), 8);
    }
    EditCallbackInfo Smooth(int division)
    {
        dialog.answer = division;
        return Run(GetProcessMeshSmooth());
    }

    FakeSmoothDialog dialog;
    MObject* object = nullptr;
};

TEST_F(MeshSmoothTest, ClosedCubeGivesTheCountedGridAndStaysClosedFarFromTheOrigin)
{
    // Around 1e5 neighbouring floats are about 0.008 apart, so seams that depended on comparing
    // computed positions closely could open there.
    for (const MPoint centre : {MPoint{0, 0, 0}, MPoint{1e5f, 1e5f, 1e5f}}) {
        SCOPED_TRACE(centre.x);
        object->ClearAll();
        AddCube(centre);
        const EditCallbackInfo info = Smooth(4);
        EXPECT_EQ(info.errorFlags, 0);
        EXPECT_TRUE(info.updateUndo);
        EXPECT_EQ(info.redrawMask, 15);
        // Division 4 lays 5 x 5 points on a face: 9 inside each of the 6 faces, 3 inside each of
        // the 12 edges and the 8 corners, 98 in all, with seam points counted once.
        EXPECT_EQ(object->CountVertex(), 6 * 9 + 12 * 3 + 8);
        // Bit n - 1 of the mask selects faces with n corners, so 1 << 3 counts quads and 1 << 1
        // lines.
        EXPECT_EQ(object->CountFace(1 << 3), 96);
        EXPECT_EQ(object->faceSlots, 96) << "compacted";
        EXPECT_TRUE(IsClosed(*object));
    }
}

TEST_F(MeshSmoothTest, NewMeshTakesFreshIdsAndItsOwnOctree)
{
    AddCube({0, 0, 0});
    ASSERT_TRUE(object->CreateOctree());
    // Read after the cube is built, so ids from here on cannot belong to its old elements.
    const uint32_t firstVertexUID = object->nextVertexUID, firstFaceUID = object->nextFaceUID;
    ASSERT_EQ(Smooth(2).errorFlags, 0);
    // 6 face centres, 12 edge midpoints and 8 corners.
    ASSERT_EQ(object->vertexSlots, 26);
    for (int i = 0; i < object->vertexSlots; ++i) {
        EXPECT_EQ(object->vertices[i].uid, firstVertexUID + uint32_t(i));
        EXPECT_EQ(object->getVertexIndexByID(object->vertices[i].uid), i);
    }
    for (int f = 0; f < object->faceSlots; ++f)
        EXPECT_EQ(object->getFaceIndexByID(object->faces[f].uid), f);
    EXPECT_EQ(object->nextFaceUID, firstFaceUID + 24);
    ASSERT_NE(object->octree, nullptr);
    std::vector<MOctree*> nodes;
    object->octree->CollectNodes(nodes);
    std::vector<int> items;
    for (MOctree* node : nodes)
        items.insert(items.end(), node->Items().begin(), node->Items().end());
    std::sort(items.begin(), items.end());
    std::vector<int> all(26);
    for (int i = 0; i < 26; ++i)
        all[size_t(i)] = i;
    // Sorting removes the node order; a vertex filed twice or left over would change the list.
    EXPECT_EQ(items, all) << "every new vertex once, none of the cube's";
}

TEST_F(MeshSmoothTest, OneTriangleAndOneQuadComeOutInGridOrder)
{
    object->AddVertex({0, 0, 0});
    object->AddVertex({0, 0, 10});
    object->AddVertex({10, 0, 0});
    object->AddFace4(3, 0, 1, 2, -1);
    Smooth(2);
    ASSERT_EQ(object->CountVertex(), 6);
    // Grid (r, c) in order: (0,0) (0,1) (0,2) (1,0) (1,1) (2,0); u = c/2
    // toward V2 (+x), v = r/2 toward V1 (+z) on the flat triangle.
    const MPoint expected[6] = {{0, 0, 0}, {5, 0, 0}, {10, 0, 0}, {0, 0, 5}, {5, 0, 5}, {0, 0, 10}};
    for (int i = 0; i < 6; ++i) {
        EXPECT_NEAR(object->vertices[i].pos.x, expected[i].x, 1e-4f) << i;
        EXPECT_NEAR(object->vertices[i].pos.z, expected[i].z, 1e-4f) << i;
    }
    // Division 2 gives 4 triangles in the winding of the source; {3, 4, 1} is the inverted one in
    // the middle.
    const std::vector<std::vector<int>> triangles = {{0, 3, 1}, {3, 4, 1}, {1, 4, 2}, {3, 5, 4}};
    EXPECT_EQ(Snapshot(*object).faces, triangles);

    object->ClearAll();
    object->AddVertex({0, 0, 0});
    object->AddVertex({10, 0, 0});
    object->AddVertex({10, 0, 10});
    object->AddVertex({0, 0, 10});
    object->AddFace4(4, 0, 1, 2, 3);
    Smooth(2);
    // Point (r, c) has index 3 * r + c, so the first cell is 0, 1, 4, 3.
    const std::vector<std::vector<int>> quads = {{0, 1, 4, 3}, {1, 2, 5, 4}, {3, 4, 7, 6}, {4, 5, 8, 7}};
    EXPECT_EQ(Snapshot(*object).faces, quads);
    for (int i = 0; i < 9; ++i) {
        EXPECT_NEAR(object->vertices[i].pos.x, 5.0f * (i % 3), 1e-4f) << i;
        EXPECT_NEAR(object->vertices[i].pos.z, 5.0f * (i / 3), 1e-4f) << i;
    }

    Smooth(16);
    // Smoothing the 2 x 2 result again gives 32 x 32 cells. Unshared seams would leave 4 * 17 * 17
    // points instead of 33 * 33.
    EXPECT_EQ(object->CountVertex(), 33 * 33);
    EXPECT_EQ(object->CountFace(1 << 3), 16 * 16 * 4);
}

TEST_F(MeshSmoothTest, FacesKeepMaterialAndInterpolatedUVs)
{
    object->AddVertex({0, 0, 0});
    object->AddVertex({10, 0, 0});
    object->AddVertex({10, 0, 10});
    object->AddVertex({0, 0, 10});
    const int f = object->AddFace4(4, 0, 1, 2, 3);
    object->faces[f].material = 2;
    const MCoordinate uv[4] = {{0, 0}, {1, 0}, {1, 0.5f}, {0, 0.5f}};
    std::copy(uv, uv + 4, object->faces[f].uv);
    object->faces[f].hidden = 1;
    Smooth(2);
    ASSERT_EQ(object->faceSlots, 4);
    const MFace& last = object->faces[3];
    EXPECT_EQ(last.material, 2);
    EXPECT_FALSE(last.hidden);
    // The last cell runs from the middle of the quad to its corner 2, so it starts at the average
    // of the four coordinates and ends at exactly {1, 0.5}.
    EXPECT_EQ(last.uv[0], (MCoordinate{0.5f, 0.25f}));
    EXPECT_EQ(last.uv[2], (MCoordinate{1.0f, 0.5f}));
}

TEST_F(MeshSmoothTest, OneDivisionKeepsPositionsAndDropsLinesAndLooseVertices)
{
    AddCube({0, 0, 0});
    // Taken before the loose vertices are added, so it holds the 8 cube corners that should
    // remain.
    std::vector<MPoint> before = Snapshot(*object).vertices;
    const int loose = object->AddVertex({500, 0, 0});
    object->AddFace4(2, 0, loose, -1, -1);
    object->AddVertex({600, 0, 0});
    object->vertices[0].select = 1;
    Smooth(1);
    EXPECT_EQ(object->CountVertex(), 8);
    EXPECT_EQ(object->CountFace(1 << 3), 6);
    EXPECT_EQ(object->CountFace(1 << 1), 0);
    std::vector<MPoint> after = Snapshot(*object).vertices;
    const auto byPosition = [](const MPoint& a, const MPoint& b) {
        return std::tie(a.x, a.y, a.z) < std::tie(b.x, b.y, b.z);
    };
    // The new mesh may number the corners differently, so both lists are sorted and compared as
    // sets of points.
    std::sort(before.begin(), before.end(), byPosition);
    std::sort(after.begin(), after.end(), byPosition);
    EXPECT_EQ(after, before);
    EXPECT_FALSE(object->vertices[0].select);
    EXPECT_TRUE(IsClosed(*object));
}

TEST_F(MeshSmoothTest, LinesOnlyEndEmptyWithAnUndoLevel)
{
    object->AddVertex({0, 0, 0});
    object->AddVertex({1, 0, 0});
    object->AddFace4(2, 0, 1, -1, -1);
    // A line counts as a face, so the run goes ahead and drops everything, whereas an object with
    // no faces at all is left alone.
    const EditCallbackInfo info = Smooth(3);
    EXPECT_TRUE(info.updateUndo);
    EXPECT_EQ(object->CountVertex(), 0);
    EXPECT_EQ(object->liveFaceCount, 0);
}

TEST_F(MeshSmoothTest, NothingHappensWithoutObjectWhenLockedCancelledOrFaceless)
{
    AddCube({0, 0, 0});
    const MeshSnapshot before = Snapshot(*object);

    object->lock = 1;
    EditCallbackInfo info = Smooth(4);
    EXPECT_EQ(info.errorFlags, EditCallbackInfo::kErrorLocked);
    // The lock is checked before the dialog opens, and so is the missing object below.
    EXPECT_EQ(dialog.asked, 0);
    object->lock = 0;

    info = Smooth(0);
    EXPECT_EQ(dialog.asked, 1);
    EXPECT_FALSE(info.updateUndo);
    EXPECT_EQ(Snapshot(*object), before);

    doc.setCurrentObjectIndex(-1);
    info = Smooth(4);
    EXPECT_EQ(info.errorFlags, EditCallbackInfo::kErrorNoObject);
    EXPECT_EQ(dialog.asked, 1);

    doc.setCurrentObjectIndex(0);
    object->ClearAll();
    object->AddVertex({0, 0, 0});
    info = Smooth(4);
    // Here the dialog does open; the lack of faces is found afterwards and is not reported as an
    // error.
    EXPECT_EQ(dialog.asked, 2);
    EXPECT_FALSE(info.updateUndo);
    EXPECT_EQ(info.errorFlags, 0);
    EXPECT_EQ(object->CountVertex(), 1);
    EXPECT_TRUE(desktop.busyChanges.empty()) << "no hourglass for a refused run";
}

TEST_F(MeshSmoothTest, ShortageAnywhereLeavesTheObjectAsItWas)
{
    AddCube({0, 0, 0});
    const MeshSnapshot before = Snapshot(*object);
    bool succeeded = false;
    int failures = 0;
    // k = 0 fails the very first request, and each pass lets one more through. The limit of 5000
    // only ends the loop if no run ever succeeds.
    for (long k = 0; k < 5000 && !succeeded; ++k) {
        SCOPED_TRACE(k);
        // Every request from the k-th on fails, so no retry gets through.
        FailAllocationsAfter(k, LONG_MAX);
        const EditCallbackInfo info = Smooth(8);
        // Switched back before the checks, which need memory themselves.
        StopFailingAllocations();
        succeeded = info.errorFlags == 0;
        if (!succeeded) {
            ++failures;
            EXPECT_EQ(info.errorFlags, EditCallbackInfo::kErrorMemory);
            EXPECT_FALSE(info.updateUndo);
            // Stops at the first difference, because later passes would start from a changed cube.
            ASSERT_EQ(Snapshot(*object), before);
        }
        // The hourglass goes back after every run, failed or not.
        ASSERT_EQ(desktop.busyChanges, (std::vector<bool>{true, false}));
        desktop.busyChanges.clear();
    }
    EXPECT_TRUE(succeeded);
    EXPECT_GE(failures, 4) << "the vectors, the normals and the growing mesh each ran short";
    // Division 8 leaves 7 x 7 points inside a face and 7 inside an edge, 386 in all.
    EXPECT_EQ(object->CountVertex(), 6 * 49 + 12 * 7 + 8);
}

} // namespace
