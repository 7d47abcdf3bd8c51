// Compact, MergeObject, ReplaceFaceVertex and RecountVertexReference: worked
// cases, a long random sequence checked against the records before each
// edit, and merges under allocation failures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "foundation/debug_print.h"
#include "foundation/octree.h"
#include "mesh_checks.h"
#include "model/geometry.h"
#include "model/object.h"
#include "platform/debug_output.h"
#include "platform/memory.h"

namespace {

// Everything of an object that an edit may change.
struct EditSnapshot {
    // Copies of the raw records for all slots, deleted ones included, so that a change to a dead
    // slot also counts as a difference.
    std::vector<MVertex> vertices;
    std::vector<MFace> faces;
    // The face list of each vertex slot as plain numbers, in list order. They are copied out
    // because an edit may move or free the lists themselves.
    std::vector<std::vector<int>> lists;
    int vertexSlots, faceSlots, liveVertexCount, liveFaceCount;
    uint32_t nextVertexUID, nextFaceUID;
    int modified;

    explicit EditSnapshot(const MObject& o)
        : vertices(o.vertices.GetItems(), o.vertices.GetItems() + o.vertexSlots),
          faces(o.faces.GetItems(), o.faces.GetItems() + o.faceSlots),
          vertexSlots(o.vertexSlots),
          faceSlots(o.faceSlots),
          liveVertexCount(o.liveVertexCount),
          liveFaceCount(o.liveFaceCount),
          nextVertexUID(o.nextVertexUID),
          nextFaceUID(o.nextFaceUID),
          modified(o.modified)
    {
        // Goes by the slot count and not the capacity, as room beyond the slots holds no vertex.
        for (int i = 0; i < o.vertexSlots; ++i)
            lists.emplace_back(o.faceLists[i].faces(), o.faceLists[i].faces() + o.faceLists[i].count);
    }

    bool operator==(const EditSnapshot& s) const
    {
        // Sizes are compared first, so that memcmp doesn't read past the shorter array. Comparing
        // bytes covers every field of a record without naming it.
        auto same = [](const auto& a, const auto& b) {
            return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(a[0])) == 0;
        };
        return same(vertices, s.vertices) && same(faces, s.faces) && lists == s.lists &&
               vertexSlots == s.vertexSlots && faceSlots == s.faceSlots && liveVertexCount == s.liveVertexCount &&
               liveFaceCount == s.liveFaceCount && nextVertexUID == s.nextVertexUID &&
               nextFaceUID == s.nextFaceUID && modified == s.modified;
    }
};

// What Compact must make of the object in `before`: the live records in
// slot order, renumbered, lists in their order.
void ExpectCompacted(const MObject& o, const EditSnapshot& before, bool removeUnused)
{
    // Old slot to new slot, with -1 for a record that must be gone. With live vertices 0, 2 and 4
    // out of five, the map is 0, -1, 1, -1, 2.
    std::vector<int> vertexMap(before.vertices.size(), -1), faceMap(before.faces.size(), -1);
    int n = 0, m = 0;
    // A live vertex counts 1 for itself and 1 for each face corner that uses it. So 0 means
    // deleted, 1 means live but unused, and more means used; removeUnused decides about the middle
    // case.
    for (size_t i = 0; i < before.vertices.size(); ++i)
        if (before.vertices[i].refCount > 1 || (before.vertices[i].refCount == 1 && !removeUnused))
            vertexMap[i] = n++;
    for (size_t k = 0; k < before.faces.size(); ++k)
        if (before.faces[k].numVertex > 0)
            faceMap[k] = m++;
    ASSERT_EQ(o.vertexSlots, n);
    ASSERT_EQ(o.faceSlots, m);
    for (size_t i = 0; i < before.vertices.size(); ++i) {
        if (vertexMap[i] < 0)
            continue;
        // The record moves as a whole: uid, selection and marks all have to be what they were.
        ASSERT_EQ(std::memcmp(&o.vertices[vertexMap[i]], &before.vertices[i], sizeof(MVertex)), 0) << i;
        std::vector<int> list;
        // Face numbers in the list change with the faces but keep their order. An entry for a
        // deleted face would map to -1 and so fail the comparison.
        for (int f : before.lists[i])
            list.push_back(faceMap[f]);
        const MRelateFaceForVertex& now = o.faceLists[vertexMap[i]];
        ASSERT_EQ(std::vector<int>(now.faces(), now.faces() + now.count), list) << i;
    }
    for (size_t k = 0; k < before.faces.size(); ++k) {
        if (faceMap[k] < 0)
            continue;
        // Apart from its corner indices, a face must come through unchanged. Just the corners in
        // use are renumbered, and the rest have to keep their old values.
        MFace expected = before.faces[k];
        for (int c = 0; c < expected.numVertex; ++c)
            expected.index[c] = vertexMap[expected.index[c]];
        ASSERT_EQ(std::memcmp(&o.faces[faceMap[k]], &expected, sizeof(MFace)), 0) << k;
    }
    ASSERT_TRUE(mesh_checks::IsConsistent(o));
}

// What MergeObject must append after the compacted object: other's live
// vertices and faces in slot order with new uids and cleared selection.
void ExpectAppended(const MObject& o, int base, int faceBase, uint32_t firstVertexUID, uint32_t firstFaceUID,
                    const EditSnapshot& other)
{
    // Filled while the vertices are checked and then used to translate the corners of the source's
    // faces, so the vertex loop has to come first.
    std::vector<int> map(other.vertices.size(), -1);
    int n = base;
    for (size_t i = 0; i < other.vertices.size(); ++i) {
        const MVertex& from = other.vertices[i];
        if (from.refCount <= 0)
            continue;
        const MVertex& v = o.vertices[n];
        // Uids run on without gaps even where the source has deleted slots. With base 3 and first
        // uid 6, source slots 0 and 2 become slots 3 and 4 with uids 6 and 7.
        ASSERT_EQ(v.uid, firstVertexUID + uint32_t(n - base));
        ASSERT_EQ(v.pos, from.pos);
        ASSERT_EQ(v.weight, from.weight);
        ASSERT_EQ(v.hidden, from.hidden);
        ASSERT_EQ(v.fixed, from.fixed);
        ASSERT_EQ(v.select, 0);
        map[i] = n++;
    }
    ASSERT_EQ(o.vertexSlots, n);
    int m = faceBase;
    for (const MFace& from : other.faces) {
        if (from.numVertex <= 0)
            continue;
        const MFace& f = o.faces[m];
        ASSERT_EQ(f.uid, firstFaceUID + uint32_t(m - faceBase));
        ASSERT_EQ(f.numVertex, from.numVertex);
        for (int c = 0; c < f.numVertex; ++c) {
            // The corner must name the appended copy of the source's vertex, in the numbering of
            // the merged object.
            ASSERT_EQ(f.index[c], map[from.index[c]]);
            ASSERT_EQ(f.uv[c], from.uv[c]);
            ASSERT_EQ(f.color[c], from.color[c]);
        }
        ASSERT_EQ(f.material, from.material);
        ASSERT_EQ(f.hidden, from.hidden);
        ASSERT_EQ(f.fixed, from.fixed);
        ASSERT_EQ(f.select, 0);
        ASSERT_EQ(f.uvSelect, 0);
        // Links to neighbouring faces hold face numbers of the source, which would be wrong here,
        // so they have to start out empty.
        ASSERT_EQ(f.edgeLink[0].face, -1);
        ASSERT_EQ(f.changed, 1);
        ++m;
    }
    // Checked after the loop, so that neither a missing face nor an extra one gets by.
    ASSERT_EQ(o.faceSlots, m);
}

// A random object: vertices, faces of one to four corners (with a hub that
// more than 16 faces use), then some of both deleted, and odd field values.
void BuildRandom(MObject& o, std::mt19937& rng, int vertices)
{
    // The starting slots, so that the function can also add to an object that already has a mesh.
    // New vertices go to the end, which makes base up to base + vertices - 1 the range just added.
    const int base = o.vertexSlots, faceBase = o.faceSlots;
    for (int i = 0; i < vertices; ++i) {
        const int v = o.AddVertex({float(rng() % 100), float(rng() % 100), float(rng() % 100)});
        o.vertices[v].weight = float(rng() % 4);
        o.vertices[v].hidden = rng() % 5 == 0;
        o.vertices[v].fixed = rng() % 7 == 0;
        o.vertices[v].select = rng() % 3 == 0;
    }
    // Between vertices and 2 * vertices - 1 faces. With 60 vertices, at least 20 of them take the
    // hub below as first corner.
    const int faces = vertices + int(rng() % uint32_t(vertices));
    for (int k = 0; k < faces; ++k) {
        int idx[4];
        const int n = 1 + int(rng() % 4);
        // Corners are drawn one by one, so a face may name the same vertex twice. The edits have
        // to cope with such faces.
        for (int c = 0; c < n; ++c)
            idx[c] = base + int(rng() % uint32_t(vertices));
        if (k % 3 == 0)
            idx[0] = base;
        const int f = o.AddFace(n, idx);
        ASSERT_GE(f, 0);
        o.faces[f].material = int(rng() % 3) - 1;
        o.faces[f].uv[0] = {float(rng() % 8), 0.5f};
        // The last corner in use, whatever the face's size. Materials run from -1 to 1.
        o.faces[f].color[n - 1] = rng();
        o.faces[f].select = rng() % 2;
        o.faces[f].hidden = rng() % 4 == 0;
        o.faces[f].edgeSelect[0] = 1;
    }
    // The same face may be drawn twice, so up to a quarter of the faces go. The second argument,
    // drawn at random, covers both keeping and removing vertices that become unused.
    for (int k = 0; k < faces / 4; ++k)
        o.DeleteFace(faceBase + int(rng() % uint32_t(faces)), rng() % 2 == 0);
    // Starts at base + 1, which spares the hub. The test for more than one vertex keeps the
    // divisor from being 0.
    for (int k = 0; k < vertices / 10 && vertices > 1; ++k)
        o.DeleteVertex(base + 1 + int(rng() % uint32_t(vertices - 1)), rng() % 2 == 0);
}

class ObjectEditTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The two sinks catch different channels: count and index errors are looked for in
        // debugOut, shortage messages in debugLog.
        SetDebugOutputSink([this](std::wstring_view text) { debugOut += text; });
        SetDebugPrintSink([this](const wchar_t* text, int) { debugLog += text; });
    }
    void TearDown() override
    {
        // Repeated here so that a test ended early by an assertion doesn't leave failures switched
        // on. The sinks point into this fixture and have to go before it does.
        StopFailingAllocations();
        SetDebugOutputSink({});
        SetDebugPrintSink({});
    }
    std::wstring debugOut, debugLog;
};

TEST_F(ObjectEditTest, CompactRenumbersSlotsAndKeepsUids)
{
    MObject o;
    for (int i = 0; i < 5; ++i)
        o.AddVertex({float(i), 0, 0});
    o.AddFace4(3, 0, 1, 2, -1);
    o.AddFace4(3, 0, 2, 4, -1);
    o.AddFace4(2, 3, 4, -1, -1);
    // Faces go before vertices: once faces 0 and 2 are gone, nothing uses vertices 1 and 3, and
    // deleting those leaves face 1 untouched.
    o.DeleteFace(0, false);
    o.DeleteFace(2, false);
    o.DeleteVertex(1, false);
    o.DeleteVertex(3, false);
    // Taken after the deletions, as the expected result is worked out from the holes it records.
    const EditSnapshot before(o);
    ASSERT_TRUE(o.Compact(false));
    ASSERT_NO_FATAL_FAILURE(ExpectCompacted(o, before, false));
    // Old slots 0, 2 and 4 become 0, 1 and 2. Uids start at 1, so old slot 4 has uid 5 and old
    // face 1 has uid 2.
    EXPECT_EQ(o.vertices[1].pos, (MPoint{2, 0, 0}));
    EXPECT_EQ(o.vertices[2].uid, 5u);
    EXPECT_EQ(o.faces[0].uid, 2u);
    // The face was (0, 2, 4) and is now (0, 1, 2).
    EXPECT_EQ(o.faces[0].index[2], 2);
    EXPECT_EQ(o.getVertexIndexByID(5), 2);
    EXPECT_EQ(o.getFaceIndexByID(2), 0);
    // The live counts were right here, so no complaint may appear. The wrong counts set further
    // down must produce one.
    EXPECT_EQ(debugOut.find(L"Count Error"), std::wstring::npos);

    // Unused vertices go only when asked.
    o.AddVertex({9, 9, 9});
    ASSERT_TRUE(o.Compact(false));
    EXPECT_EQ(o.vertexSlots, 4);
    // The loose vertex is the fourth. It outlasts the call with false and goes with true.
    ASSERT_TRUE(o.Compact(true));
    EXPECT_EQ(o.vertexSlots, 3);
    EXPECT_TRUE(mesh_checks::IsConsistent(o));

    // Wrong live counts are reported and the compaction goes on.
    o.liveVertexCount = 7;
    o.liveFaceCount = 0;
    ASSERT_TRUE(o.Compact(false));
    EXPECT_NE(debugOut.find(L"MObject::Compact() : Vertex Count Error (3:7)\r\n"), std::wstring::npos);
    EXPECT_NE(debugOut.find(L"MObject::Compact() : Face Count Error (1:0)\r\n"), std::wstring::npos);

    // An object that never had a vertex has no arrays to clear.
    MObject empty;
    EXPECT_TRUE(empty.Compact(true));
    EXPECT_EQ(empty.vertexSlots, 0);
    EXPECT_EQ(empty.faceSlots, 0);
}

TEST_F(ObjectEditTest, CompactWithoutGapsOnlyGivesBackTheSpareRoom)
{
    // A strip of quads in heap arrays and one in page arrays, with room to
    // spare; nothing is deleted, so nothing may move.
    for (int quads : {10, 30000}) {
        MObject o;
        for (int i = 0; i <= quads; ++i) {
            // Column i has its lower vertex at 2 * i and its upper one at 2 * i + 1, and quad i
            // joins columns i and i + 1.
            o.AddVertex({float(i), 0, 0});
            o.AddVertex({float(i), 1, 0});
        }
        for (int i = 0; i < quads; ++i)
            o.AddFace4(4, 2 * i, 2 * i + 2, 2 * i + 3, 2 * i + 1);
        // 7000 records of spare room in each array, which the compaction has to give back even
        // though it moves no record.
        ASSERT_TRUE(o.ResizeVertexBuffer(o.vertexSlots + 7000, true));
        ASSERT_TRUE(o.ResizeFaceBuffer(o.faceSlots + 7000, true));
        // Gives the current view some state, so that the later check for state 0 shows that it was
        // cleared.
        ASSERT_TRUE(o.AllocGeometry());
        // A copy of the bytes, since giving back room may move the array and leave a pointer into
        // it stale.
        const std::string vertexBytes(reinterpret_cast<const char*>(o.vertices.GetItems()),
                                      size_t(o.vertexSlots) * sizeof(MVertex));
        const std::string faceBytes(reinterpret_cast<const char*>(o.faces.GetItems()),
                                    size_t(o.faceSlots) * sizeof(MFace));
        // Building the mesh marks the object modified. The mark is cleared so that the check below
        // sees one set by Compact itself.
        o.ClearModified();
        ASSERT_TRUE(o.Compact(true));
        EXPECT_EQ(o.GetVertexCapacity(), o.vertexSlots) << quads;
        EXPECT_EQ(o.GetFaceCapacity(), o.faceSlots) << quads;
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(o.vertices.GetItems()), vertexBytes.size()),
                  vertexBytes);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(o.faces.GetItems()), faceBytes.size()), faceBytes);
        // With 10 quads there are 22 vertices: vertex 20 is in the last column and belongs to quad
        // 9 alone, while vertex 18 belongs to quads 8 and 9.
        EXPECT_EQ(o.faceLists[o.vertexSlots - 2].count, 1);
        EXPECT_EQ(o.faceLists[o.vertexSlots - 4].count, 2);
        EXPECT_EQ(o.faceLists[o.vertexSlots - 4].faces()[1], quads - 1);
        EXPECT_EQ(o.GetCurrentGeometry()->state, 0);
        EXPECT_EQ(o.modified, 1);
        EXPECT_TRUE(mesh_checks::IsConsistent(o));
    }
}

TEST_F(ObjectEditTest, CompactCarriesNormalsAndOctreeAndClearsViewGeometry)
{
    MObject o;
    std::mt19937 rng(3);
    for (int i = 0; i < 300; ++i)
        o.AddVertex({float(rng() % 50), float(rng() % 50), float(rng() % 50)});
    for (int k = 0; k < 200; ++k)
        o.AddFace4(3, k, k + 1, k + 2, -1);
    // Built on the old slot numbers, before anything is deleted, so that the compaction has
    // entries to renumber and to drop.
    ASSERT_TRUE(o.CreateOctree());
    ASSERT_TRUE(o.faceNormals.SetCount(o.faceSlots));
    ASSERT_TRUE(o.cornerNormals.SetCount(o.faceSlots));
    for (int k = 0; k < o.faceSlots; ++k) {
        // Each normal carries its face's old number, so after the compaction it tells which face
        // it came from. The fourth corner normal is used because a triangle has no such corner and
        // a copy of three would miss it.
        o.faceNormals[k] = {float(k), 0, 0};
        o.cornerNormals[k].normal[3] = {0, float(k), 0};
    }
    // Deletes 67 of the 200 faces, along with vertices that lose their last one. Vertices 202 to
    // 299 were in no face from the start and are left for Compact(true) to drop.
    for (int k = 0; k < 200; k += 3)
        o.DeleteFace(k, true);
    ASSERT_TRUE(o.AllocGeometry());
    const EditSnapshot before(o);
    ASSERT_TRUE(o.Compact(true));
    ASSERT_NO_FATAL_FAILURE(ExpectCompacted(o, before, true));
    ASSERT_EQ(o.faceNormals.GetCount(), o.faceSlots);
    for (int k = 0; k < o.faceSlots; ++k) {
        // The surviving faces are 1, 2, 4, 5, 7 and so on: k = 2 gives 2 + 1 + 1 = 4 and k = 3
        // gives 3 + 1 + 1 = 5.
        const int old = k + k / 2 + 1; // faces 0, 3, 6, ... were deleted
        EXPECT_EQ(o.faceNormals[k].x, float(old));
        EXPECT_EQ(o.cornerNormals[k].normal[3].y, float(old));
    }
    std::vector<MOctree*> nodes;
    o.octree->CollectNodes(nodes);
    int items = 0;
    for (MOctree* node : nodes)
        items += node->Items().GetCount();
    // The sum rules out entries left for removed vertices. With the search below, which finds each
    // vertex in the leaf for its position under its new number, it also rules out duplicates.
    EXPECT_EQ(items, o.liveVertexCount);
    for (int i = 0; i < o.vertexSlots; ++i) {
        const MVector<int>& leaf = o.octree->FindLeaf(o.vertices[i].pos)->Items();
        EXPECT_NE(std::find(leaf.begin(), leaf.end(), i), leaf.end()) << i;
    }
    for (const MGeometry* g : o.geometry) {
        EXPECT_EQ(g->state, 0);
        EXPECT_EQ(g->points.GetCount(), 0);
    }
    EXPECT_TRUE(o.modified);
}

// Compact skips the view geometries only while none was handed out.
TEST_F(ObjectEditTest, CompactClearsEveryGeometryHandedOut)
{
    for (const int view : {0, 3}) {
        MObject o;
        o.AddVertex({0, 0, 0});
        o.AddVertex({1, 0, 0});
        o.AddVertex({0, 1, 0});
        o.AddFace4(3, 0, 1, 2, -1);
        o.SetCurrentView(view);
        // State and points are set by hand, as leftovers that the compaction must clear. A
        // geometry that had stayed empty would pass without any clearing.
        o.GetCurrentGeometry()->state = 5;
        ASSERT_TRUE(o.GetCurrentGeometry()->points.SetCount(3));
        ASSERT_TRUE(o.Compact(true));
        EXPECT_EQ(o.geometry[view]->state, 0) << view;
        EXPECT_EQ(o.geometry[view]->points.GetCount(), 0) << view;
        // And again after the first compaction.
        o.AddGeometryState(MGEOM_ALLOC_GEOMETRY);
        // There is nothing left to compact this time, but the state added since the first call
        // still has to go.
        ASSERT_TRUE(o.Compact(false));
        EXPECT_EQ(o.geometry[view]->state, 0) << view;
    }
}

TEST_F(ObjectEditTest, RandomEditsCompactionsAndMergesKeepMeshesConsistent)
{
    // A fixed seed gives the same sequence in every run, so a failing round can be repeated.
    std::mt19937 rng(2024);
    MObject o;
    ASSERT_NO_FATAL_FAILURE(BuildRandom(o, rng, 60));
    for (int round = 0; round < 300; ++round) {
        SCOPED_TRACE(round);
        // Corners moved to other vertices, checked one by one.
        for (int k = 0; k < 20 && o.faceSlots > 0 && o.vertexSlots > 0; ++k) {
            const int f = int(rng() % uint32_t(o.faceSlots));
            const int v = int(rng() % uint32_t(o.vertexSlots));
            const int corner = int(rng() % 4);
            // Worked out beforehand as the condition for success: the face has that corner and the
            // target vertex is live. A deleted face has no corners and so fails the first part.
            const bool live = o.faces[f].numVertex > corner && o.vertices[v].refCount > 0;
            const int old = live ? o.faces[f].index[corner] : -1;
            const int oldCount = live ? o.vertices[old].refCount : 0;
            const bool deleteUnused = rng() % 2 == 0;
            ASSERT_EQ(o.ReplaceFaceVertex(f, corner, v, deleteUnused), live);
            // Putting in the vertex that is already there changes no count, so the count check
            // below would not apply.
            if (live && old != v) {
                ASSERT_EQ(o.faces[f].index[corner], v);
                // A count of 2 means this corner was the last use. With deleteUnused the vertex is
                // then deleted and its count falls to 0; otherwise 2 becomes 1, or 3 becomes 2.
                ASSERT_EQ(o.vertices[old].refCount, oldCount == 2 && deleteUnused ? 0 : oldCount - 1);
            }
        }
        // Checked before the next step, so that a fault left by the corner moves isn't blamed on a
        // compaction or a merge.
        ASSERT_TRUE(mesh_checks::IsConsistent(o));
        const int what = int(rng() % 3);
        if (what == 0) {
            const bool removeUnused = rng() % 2 == 0;
            const EditSnapshot before(o);
            ASSERT_TRUE(o.Compact(removeUnused));
            ASSERT_NO_FATAL_FAILURE(ExpectCompacted(o, before, removeUnused));
        } else if (what == 1) {
            MObject other;
            BuildRandom(other, rng, 1 + int(rng() % 40));
            // Both snapshots come before the merge: one gives the expected start of the appended
            // part, the other what has to be appended.
            const EditSnapshot before(o), otherBefore(other);
            ASSERT_TRUE(o.MergeObject(&other));
            ASSERT_TRUE(EditSnapshot(other) == otherBefore) << "the argument is left as it was";
            // MergeObject compacts the target first and keeps unused vertices, so the appended
            // records start right after all the live ones, whether used or not.
            int base = 0, faceBase = 0;
            for (const MVertex& v : before.vertices)
                base += v.refCount > 0;
            for (const MFace& f : before.faces)
                faceBase += f.numVertex > 0;
            ASSERT_NO_FATAL_FAILURE(
                ExpectAppended(o, base, faceBase, before.nextVertexUID, before.nextFaceUID, otherBefore));
            ASSERT_TRUE(mesh_checks::IsConsistent(o));
        } else {
            BuildRandom(o, rng, 10);
        }
        // Keep the object moderate.
        while (o.liveVertexCount > 600)
            o.DeleteVertex(int(rng() % uint32_t(o.vertexSlots)), true);
    }
    // Looked up once at the end: the sink has collected the text of all the rounds, in which no
    // step may report an error.
    EXPECT_EQ(debugOut.find(L"Error"), std::wstring::npos);
}

TEST_F(ObjectEditTest, FailedMergeLeavesBothObjectsAsTheyWere)
{
    std::mt19937 rng(5);
    MObject reference, source;
    BuildRandom(reference, rng, 80);
    BuildRandom(source, rng, 90);
    // A vertex of the source that more faces use than a list holds inline.
    for (int k = 0; k < 20; ++k)
        source.AddFace4(3, 0, 1 + k, 2 + k, -1);
    const EditSnapshot sourceBefore(source);
    // A merge without failures gives the result that every later success has to match.
    std::unique_ptr<MObject> merged(reference.Clone());
    // A clone starts with empty face lists, while the merge and the snapshots work with full ones.
    ASSERT_TRUE(merged->RebuildFaceLists());
    ASSERT_TRUE(merged->MergeObject(&source));
    const EditSnapshot expected(*merged);

    // With one failure the later allocations succeed again, which tests undoing a half done merge.
    // With a million, whatever is tried after the first failure fails as well, so going back can't
    // depend on new memory.
    for (const long failures : {1L, 1000000L}) {
        // Moves the failure one allocation further each time, until the merge succeeds. That way
        // each allocation before that point has failed once.
        for (long k = 0;; ++k) {
            std::unique_ptr<MObject> target(reference.Clone());
            ASSERT_TRUE(target->RebuildFaceLists());
            // A clone starts out marked as modified. Clearing the mark makes a failed merge that
            // sets it show up in the comparison.
            target->ClearModified();
            const EditSnapshot targetBefore(*target);
            debugLog.clear();
            FailAllocationsAfter(k, failures);
            const bool ok = target->MergeObject(&source);
            StopFailingAllocations();
            // Comes before the branch, since the source has to stay as it was after success and
            // failure alike.
            ASSERT_TRUE(EditSnapshot(source) == sourceBefore) << "after " << k;
            if (ok) {
                EditSnapshot result(*target);
                // The target's mark was cleared before its merge and the reference's was not, so
                // this one field is left out of the comparison.
                result.modified = expected.modified;
                ASSERT_TRUE(result == expected);
                // Success at k means that the allocations 0 to k - 1 each failed once, so more
                // than 4 means at least five different points of failure.
                ASSERT_GT(k, 4) << "the shortage paths were reached";
                break;
            }
            ASSERT_TRUE(EditSnapshot(*target) == targetBefore) << "after " << k;
            ASSERT_NE(debugLog.find(L"MObject::MergeObject() : not enough memory"), std::wstring::npos) << k;
        }
    }
}

TEST_F(ObjectEditTest, MergeOfABadOrSpecialArgument)
{
    MObject o;
    std::mt19937 rng(9);
    BuildRandom(o, rng, 30);
    EXPECT_FALSE(o.MergeObject(nullptr));

    // A face of the source naming a missing vertex: nothing is appended.
    MObject bad;
    BuildRandom(bad, rng, 20);
    int f = 0;
    // Looks for a face with a corner 1 to damage, which also passes over deleted faces.
    while (f < bad.faceSlots && bad.faces[f].numVertex < 2)
        ++f;
    ASSERT_LT(f, bad.faceSlots);
    // Out of range for an object of 20 vertices. The merge can't find this out from the counts,
    // just from the face itself.
    bad.faces[f].index[1] = 500;
    const EditSnapshot before(o), badBefore(bad);
    EXPECT_FALSE(o.MergeObject(&bad));
    // Exact equality, so the compaction that a merge begins with must not show after a failure
    // either.
    EXPECT_TRUE(EditSnapshot(o) == before);
    EXPECT_TRUE(EditSnapshot(bad) == badBefore);
    EXPECT_NE(debugOut.find(L"MObject::AddFace() : Invalid vertex index (500)\r\n"), std::wstring::npos);
    EXPECT_NE(debugOut.find(L"MObject::MergeObject() : Failed to add a face.\r\n"), std::wstring::npos);

    // An empty source: this object is compacted, nothing appended.
    MObject empty;
    ASSERT_TRUE(o.MergeObject(&empty));
    // The earlier snapshot still serves, as the failed merge was just shown to have left the
    // object alone. Unused vertices are kept, as with Compact(false).
    ASSERT_NO_FATAL_FAILURE(ExpectCompacted(o, before, false));

    // Merging an object into itself doubles it.
    const EditSnapshot once(o);
    const uint32_t vertexUID = o.nextVertexUID, faceUID = o.nextFaceUID;
    ASSERT_TRUE(o.MergeObject(&o));
    // The object was just compacted, so its slots have no holes and the copies start exactly at
    // the old slot counts.
    ASSERT_NO_FATAL_FAILURE(ExpectAppended(o, once.vertexSlots, once.faceSlots, vertexUID, faceUID, once));
    EXPECT_TRUE(mesh_checks::IsConsistent(o));
}

TEST_F(ObjectEditTest, ReplaceFaceVertex)
{
    MObject o;
    for (int i = 0; i < 5; ++i)
        o.AddVertex({float(i), 0, 0});
    o.AddFace4(3, 0, 1, 2, -1);
    o.AddFace4(3, 1, 2, 3, -1);
    o.AddFace4(3, 2, 1, 0, -1);
    // Leaves a deleted face and a deleted vertex among the valid ones, for the table of bad
    // arguments below.
    o.DeleteFace(2, false);
    o.DeleteVertex(4, false);
    for (int i = 0; i < 5; ++i)
        o.vertices[i].changed = 0;
    const EditSnapshot before(o);
    // The rows are, in order: a face past the end, a negative face, the deleted face 2, a fourth
    // corner of a triangle, a negative corner, the deleted vertex 4, a vertex past the end and a
    // negative vertex.
    struct Bad {
        int f, corner, v;
    };
    for (const Bad& b : {Bad{3, 0, 0}, Bad{-1, 0, 0}, Bad{2, 0, 3}, Bad{0, 3, 3}, Bad{0, -1, 3}, Bad{0, 0, 4},
                         Bad{0, 0, 5}, Bad{0, 0, -2}}) {
        EXPECT_FALSE(o.ReplaceFaceVertex(b.f, b.corner, b.v, true)) << b.f << " " << b.corner << " " << b.v;
        EXPECT_TRUE(EditSnapshot(o) == before);
    }
    // Vertex 0 loses its only face: kept unused, or deleted.
    ASSERT_TRUE(o.ReplaceFaceVertex(0, 0, 3, false));
    EXPECT_EQ(o.vertices[0].refCount, 1);
    // Vertex 3 had 1 for itself and 1 for face 1. Face 0 now adds another, and its number goes to
    // the end of the list, which reads 1, 0.
    EXPECT_EQ(o.vertices[3].refCount, 3);
    EXPECT_EQ(o.faceLists[3].count, 2);
    EXPECT_EQ(o.faceLists[3].faces()[1], 0);
    // The marks also reach vertices 1 and 2, the other corners of the edited face, while vertex 4,
    // which has no part in it, stays unmarked.
    EXPECT_TRUE(o.vertices[1].changed && o.vertices[2].changed && !o.vertices[4].changed);
    // Puts the corner back on vertex 0, which works because the vertex was kept with a count of 1.
    // The next call moves it away again, this time deleting the vertex.
    ASSERT_TRUE(o.ReplaceFaceVertex(0, 0, 0, true));
    ASSERT_TRUE(o.ReplaceFaceVertex(0, 0, 3, true));
    EXPECT_EQ(o.vertices[0].refCount, 0);
    // Five were added, vertex 4 was deleted at the start and vertex 0 just now.
    EXPECT_EQ(o.liveVertexCount, 3);
    // The same vertex again changes no count.
    ASSERT_TRUE(o.ReplaceFaceVertex(1, 2, 3, true));
    EXPECT_EQ(o.vertices[3].refCount, 3);
    // The face list keeps its order when one entry leaves.
    ASSERT_TRUE(o.ReplaceFaceVertex(0, 1, 3, true));
    // The list was 0, 1 and loses face 0, whose corners are now 3, 3, 2. Face 1 still uses vertex
    // 1, so the vertex is not deleted even though deletion was asked for.
    EXPECT_EQ(std::vector<int>(o.faceLists[1].faces(), o.faceLists[1].faces() + o.faceLists[1].count),
              std::vector<int>{1});
    EXPECT_TRUE(mesh_checks::IsConsistent(o));
}

TEST_F(ObjectEditTest, RecountVertexReference)
{
    MObject o;
    for (int i = 0; i < 5; ++i)
        o.AddVertex({float(i), 0, 0});
    o.AddFace4(3, 0, 1, 2, -1);
    o.AddFace4(4, 0, 2, 3, 2);
    // Wrong in both directions, one count too high and one too low, so the recount has to start
    // afresh and not adjust what it finds.
    o.vertices[0].refCount = 9;
    o.vertices[2].refCount = 1;
    o.liveFaceCount = 0;
    o.RecountVertexReference();
    EXPECT_EQ(o.vertices[0].refCount, 3);
    // One for the vertex itself, one for face 0 and two for face 1, which names it at two corners:
    // corners are counted, not faces.
    EXPECT_EQ(o.vertices[2].refCount, 4);
    EXPECT_EQ(o.vertices[4].refCount, 0) << "the lone vertex is deleted";
    EXPECT_EQ(o.liveVertexCount, 4);
    EXPECT_EQ(o.liveFaceCount, 2);
    // Vertex 4 had uid 5. A deleted vertex must not be found by its uid any more.
    EXPECT_EQ(o.getVertexIndexByID(5), -1);
    EXPECT_TRUE(mesh_checks::IsConsistent(o));
}

// Big enough to be recounted in pieces on the pool: the counts are those of
// one pass over the faces, whether the faces name vertices in order (pieces
// counted apart) or all over the mesh (counts added atomically).
TEST_F(ObjectEditTest, RecountOfABigObjectCountsEveryCornerOnce)
{
    constexpr int kVertices = 140000;
    constexpr int kFaces = 140000;
    for (const bool scattered : {false, true}) {
        SCOPED_TRACE(scattered ? "scattered" : "in order");
        MObject o;
        // The full room is reserved up front, so the 140000 additions don't have to grow the
        // arrays on the way.
        ASSERT_TRUE(o.ResizeVertexBuffer(kVertices, true));
        ASSERT_TRUE(o.ResizeFaceBuffer(kFaces, true));
        for (int i = 0; i < kVertices; ++i)
            ASSERT_GE(o.AddVertex({float(i), 0, 0}), 0);
        std::mt19937 rng(11);
        for (int f = 0; f < kFaces; ++f) {
            // Stays at or below kVertices - 4, so that base + 3 is still a valid vertex. In
            // scattered mode every fifth face jumps to a random place.
            const int base = scattered && f % 5 == 0 ? int(rng() % (kVertices - 4)) : std::min(f, kVertices - 4);
            ASSERT_GE(o.AddFace4(f % 3 == 0 ? 3 : 4, base, base + 1, base + 2, f % 3 == 0 ? -1 : base + 3), 0);
        }
        // Emptied behind the object's back, so the counts of their vertices are now too high and
        // the recount has to pass over these faces.
        for (int f = 0; f < kFaces; f += 97)
            o.faces[f].numVertex = 0;
        // Indices past the last vertex: the recount must ignore these corners and still count the
        // others of the same face.
        for (int f = 5; f < kFaces; f += 101)
            o.faces[f].index[1] = kVertices + f;
        // Stale values that must be overwritten, both on vertices that stay and on any that turn
        // out to be unused.
        for (int i = 0; i < kVertices; i += 13)
            o.vertices[i].refCount = 77;

        // The plain single pass that the recount is measured against. Each vertex starts at 1 for
        // itself and gets 1 for every valid corner.
        std::vector<int> expected(kVertices, 1);
        int liveFaces = 0;
        for (int f = 0; f < kFaces; ++f) {
            const MFace& face = o.faces[f];
            if (face.numVertex <= 0)
                continue;
            ++liveFaces;
            for (int c = 0; c < std::min(face.numVertex, 4); ++c)
                if (face.index[c] >= 0 && face.index[c] < kVertices)
                    ++expected[size_t(face.index[c])];
        }
        int liveVertices = 0;
        for (int& count : expected) {
            // A vertex with nothing but its own 1 is unused. The recount deletes it, which sets
            // its count to 0.
            if (count < 2)
                count = 0;
            else
                ++liveVertices;
        }
        // Makes sure that the damage left some vertices unused, so that the deleting part of the
        // recount is really tested.
        ASSERT_LT(liveVertices, kVertices);

        o.RecountVertexReference();
        // Adds up the mismatches and checks the sum once, where a check for each vertex could
        // print 140000 failures.
        int wrong = 0;
        for (int i = 0; i < kVertices; ++i)
            wrong += o.vertices[i].refCount != expected[size_t(i)];
        EXPECT_EQ(wrong, 0);
        EXPECT_EQ(o.liveVertexCount, liveVertices);
        EXPECT_EQ(o.liveFaceCount, liveFaces);
        // Vertices were deleted, so the uid map has to be marked for rebuilding before the next
        // lookup.
        EXPECT_EQ(o.vertexUIDMapDirty, 1);
    }
}

} // namespace
