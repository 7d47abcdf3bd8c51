/*
 * Drives MObject through building, deleting, counting, naming, transforming and running short of
 * memory, and compares its arrays, reference counts, uids and messages with worked-out values. A
 * live vertex holds one reference for itself plus those of the faces using it, so a count of 0
 * marks a deleted slot; a deleted face has numVertex 0. The fixture hooks the debug output, debug
 * log and memory-status sinks so that a test can read what a call reported. Failure tests take a
 * Snapshot, make allocations fail and demand an equal Snapshot afterwards; the bulk tests use the
 * same comparison to hold threaded commits to the result of single adds.
 */
#include "model/object.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "foundation/debug_print.h"
#include "foundation/thread_pool.h"
#include "model/application_hooks.h"
#include "model/document.h"
#include "platform/codepage.h"
#include "platform/debug_output.h"
#include "platform/memory.h"
#include "settings/settings_record.h"

namespace {

// Captures the debugger output, the debug log and the memory-status calls.
class ObjectTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Output is appended, not replaced, so a test that compares debugOut as a whole must clear
        // it after any earlier step that may have reported something.
        SetDebugOutputSink([this](std::wstring_view text) { debugOut += text; });
        SetDebugPrintSink([this](const wchar_t* text, int quiet) {
            debugLog.push_back(text);
            quietFlags.push_back(quiet);
        });
        SetMemoryStatusLogger([this](bool once) { memoryLogs.push_back(once); });
    }
    void TearDown() override
    {
        // Runs even when an ASSERT has left the test early, so a simulated shortage cannot leak
        // into the next test. The sinks must go too: their lambdas hold this fixture, which is
        // destroyed after each test.
        StopFailingAllocations();
        SetDebugOutputSink({});
        SetDebugPrintSink({});
        SetMemoryStatusLogger({});
    }

    // Filled only through the sinks. debugLog and quietFlags grow together, so entry i of one
    // belongs to entry i of the other; memoryLogs keeps the flag of each memory-status call.
    std::wstring debugOut;
    std::vector<std::wstring> debugLog;
    std::vector<int> quietFlags;
    std::vector<bool> memoryLogs;
};

// The face indices of vertex v's list, in order.
std::vector<int> FaceList(const MObject& o, int v)
{
    // The entries are copied out, so the result stays valid when the list later moves between its
    // inline storage and a heap block.
    const MRelateFaceForVertex& list = o.faceLists[v];
    return {list.faces(), list.faces() + list.count};
}

// Everything a failed operation must leave as it was.
struct Snapshot {
    // Compares the used slots as raw bytes, deleted ones included, so a change to any field of a
    // vertex or face shows up without naming the fields here. Slots at or beyond vertexSlots and
    // faceSlots are not looked at, only the capacities are.
    explicit Snapshot(const MObject& o)
        : vertexSlots(o.vertexSlots),
          faceSlots(o.faceSlots),
          liveVertices(o.liveVertexCount),
          liveFaces(o.liveFaceCount),
          vertexCapacity(o.GetVertexCapacity()),
          faceCapacity(o.GetFaceCapacity()),
          nextVertexUID(o.nextVertexUID),
          nextFaceUID(o.nextFaceUID),
          vertexBytes(reinterpret_cast<const char*>(o.vertices.GetItems()),
                      reinterpret_cast<const char*>(o.vertices.GetItems() + o.vertexSlots)),
          faceBytes(reinterpret_cast<const char*>(o.faces.GetItems()),
                    reinterpret_cast<const char*>(o.faces.GetItems() + o.faceSlots))
    {
        // The lists are taken entry by entry because their storage may be inline or on the heap;
        // the same faces in the same order count as equal wherever they are kept.
        for (int v = 0; v < o.vertexSlots; ++v)
            lists.push_back(FaceList(o, v));
    }
    bool operator==(const Snapshot&) const = default;

    int vertexSlots, faceSlots, liveVertices, liveFaces, vertexCapacity, faceCapacity;
    uint32_t nextVertexUID, nextFaceUID;
    std::string vertexBytes, faceBytes;
    std::vector<std::vector<int>> lists;
};

// Fills the arrays to capacity so that the next add must grow them.
void FillToCapacity(MObject& o)
{
    // An ASSERT here leaves only this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE to
    // stop as well.
    ASSERT_EQ(o.AddVertex({0, 0, 0}), 0);
    ASSERT_EQ(o.AddVertex({1, 0, 0}), 1);
    ASSERT_EQ(o.AddFace4(2, 0, 1, -1, -1), 0);
    // The first add into an empty object makes room for 64 slots, so this ends with 64 vertices,
    // and the loop below with 64 faces that all use vertices 0 and 1.
    while (o.vertexSlots < o.GetVertexCapacity())
        ASSERT_GE(o.AddVertex({float(o.vertexSlots), 0, 0}), 0);
    while (o.faceSlots < o.GetFaceCapacity())
        ASSERT_GE(o.AddFace4(2, 0, 1, -1, -1), 0);
}

TEST_F(ObjectTest, DefaultFaceAndNewObjectDefaults)
{
    MFace expected;
    // Clearing the whole struct, padding included, is what makes the memcmp below meaningful; the
    // fields that are not zero are then set one by one.
    std::memset(static_cast<void*>(&expected), 0, sizeof expected);
    for (MEdgeLink& link : expected.edgeLink)
        link.face = -1;
    expected.material = -1;
    EXPECT_EQ(std::memcmp(&DefaultFace, &expected, sizeof(MFace)), 0);

    // Red sits in the lowest byte: 0xE5 is 229, 0x7F is 127 and 0xB2 is 178. Both colours are set
    // before the object is built, since its colour fields must already hold them right after
    // construction.
    gIniInfo.ColorObject = 0x00B27FE5; // R 229, G 127, B 178
    gIniInfo.ColorSelect = 0x00B2E57F;
    MObject o;
    EXPECT_EQ(o.index, -1);
    EXPECT_EQ(o.document, nullptr);
    EXPECT_EQ(o.vertexSlots, 0);
    EXPECT_EQ(o.CountVertex(), 0);
    EXPECT_EQ(o.nextVertexUID, 1u);
    EXPECT_EQ(o.nextFaceUID, 1u);
    EXPECT_STREQ(o.name, "");
    EXPECT_EQ(o.visible, 15);
    EXPECT_EQ(o.shading, 1);
    EXPECT_EQ(o.patchSegment, 4);
    EXPECT_EQ(o.smoothAngle, 59.5f);
    EXPECT_EQ(o.mirrorDistance, 3.4e34f);
    EXPECT_EQ(o.mirrorAxis, 1);
    EXPECT_EQ(o.latheAxis, 1);
    EXPECT_EQ(o.latheSegment, 12);
    EXPECT_EQ(o.scaling, (MPoint{1, 1, 1}));
    EXPECT_EQ(o.color[0], 229.0f / 255.0f);
    EXPECT_EQ(o.color[1], 127.0f / 255.0f);
    EXPECT_EQ(o.color[2], 178.0f / 255.0f);
    EXPECT_EQ(o.selectColor[0], 127.0f / 255.0f);
    EXPECT_EQ(o.GetMemorySize(), 1040u);
}

TEST_F(ObjectTest, ColourByValidityCode)
{
    // Three pure colours, red, green and blue, so that each expected triple below shows which
    // setting it came from.
    gIniInfo.ColorObject = 0x000000FF;
    gIniInfo.ColorSelect = 0x0000FF00;
    gIniInfo.ColorTemp = 0x00FF0000;
    MObject o;
    const float own[3] = {0.25f, 0.5f, 0.75f};
    o.SetObjectColor(own);
    std::memcpy(o.selectColor, own, sizeof own);
    // Code 0 takes the colour from the settings, 1 the object's own, and 2 the temporary colour
    // for both kinds. Code 7 stands for a value outside these and must behave like 1.
    struct Case {
        int valid;
        float object[3], select[3];
    } cases[] = {
        {0, {1, 0, 0}, {0, 1, 0}},
        {1, {0.25f, 0.5f, 0.75f}, {0.25f, 0.5f, 0.75f}},
        {2, {0, 0, 1}, {0, 0, 1}},
        {7, {0.25f, 0.5f, 0.75f}, {0.25f, 0.5f, 0.75f}},
    };
    for (const Case& c : cases) {
        o.colorValid = c.valid;
        o.selectColorValid = c.valid;
        float got[3], sel[3];
        o.GetObjectColor(got);
        o.GetSelectColor(sel);
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(got[k], c.object[k]) << "valid " << c.valid;
            EXPECT_EQ(sel[k], c.select[k]) << "valid " << c.valid;
        }
    }
}

TEST_F(ObjectTest, SlotsAndUidsAreNeverReused)
{
    MObject o;
    EXPECT_EQ(o.AddVertex({1, 2, 3}), 0);
    EXPECT_EQ(o.vertices[0].uid, 1u);
    EXPECT_EQ(o.vertices[0].refCount, 1);
    EXPECT_EQ(o.vertices[0].changed, 1);
    EXPECT_TRUE(o.DeleteVertex(0, false));
    // Slot 0 is free again, yet the new vertex gets slot 1 and uid 2, so an index or uid held
    // elsewhere never comes to mean a different vertex.
    EXPECT_EQ(o.AddVertex({4, 5, 6}), 1);
    EXPECT_EQ(o.vertices[1].uid, 2u);
    EXPECT_EQ(o.getVertexIndexByID(1), -1);
    EXPECT_EQ(o.getVertexIndexByID(2), 1);
    EXPECT_EQ(o.CountVertex(), 1);
    // The lookups above had to bring the uid map up to date, which leaves it clean.
    EXPECT_EQ(o.vertexUIDMapDirty, 0);

    EXPECT_FALSE(o.DeleteVertex(0, false));
    EXPECT_NE(debugOut.find(L"MObject::DeleteVertex() : Vertex already deleted.\r\n"), std::wstring::npos);
    // Two slots exist, so index 2 is the first one past the end.
    EXPECT_FALSE(o.DeleteVertex(2, false));
    EXPECT_NE(debugOut.find(L"MObject::DeleteVertex() : Invalid index.\r\n"), std::wstring::npos);
}

TEST_F(ObjectTest, AddFaceRejectsBadCornersAndChangesNothing)
{
    MObject o;
    for (int i = 0; i < 4; ++i)
        o.AddVertex({float(i), 0, 0});
    ASSERT_EQ(o.AddFace4(3, 0, 1, 2, -1), 0);
    ASSERT_TRUE(o.DeleteVertex(3, false));
    // Each case has one thing wrong. The bad corner comes last in the first case and in the middle
    // of the second, so corners already looked at must not have gained a reference; the five
    // corners of the fourth case are all valid, so only the count can be refused.
    struct Case {
        int n;
        int v[5];
        const wchar_t* message;
    } cases[] = {
        {3, {0, 1, 3}, L"MObject::AddFace() : Vertex(3) already deleted.\r\n"},
        {3, {0, 9, 2}, L"MObject::AddFace() : Invalid vertex index (9)\r\n"},
        {2, {-1, 0}, L"MObject::AddFace() : Invalid vertex index (-1)\r\n"},
        {5, {0, 1, 2, 0, 1}, L"MObject::AddFace() : Invalid vertex count (5)\r\n"},
        {0, {}, L"MObject::AddFace() : Invalid vertex count (0)\r\n"},
    };
    for (const Case& c : cases) {
        const Snapshot before(o);
        debugOut.clear();
        EXPECT_EQ(o.AddFace(c.n, c.v), -1);
        EXPECT_EQ(debugOut, c.message);
        // The Snapshot also holds nextFaceUID, so a rejected face must not use up a uid.
        EXPECT_TRUE(Snapshot(o) == before);
    }
}

TEST_F(ObjectTest, NewFaceStartsFromDefaultFace)
{
    MObject o;
    for (int i = 0; i < 3; ++i)
        o.AddVertex({float(i), 0, 0});
    // Corners are given in falling order to show that they are stored as passed and not sorted.
    const int f = o.AddFace4(3, 2, 1, 0, -1);
    ASSERT_EQ(f, 0);
    const MFace& face = o.faces[f];
    EXPECT_EQ(face.uid, 1u);
    EXPECT_EQ(face.numVertex, 3);
    EXPECT_EQ(face.index[0], 2);
    EXPECT_EQ(face.index[2], 0);
    EXPECT_EQ(face.material, -1);
    // Corner 3 is unused by a triangle, but its edge link must still read as no neighbour.
    EXPECT_EQ(face.edgeLink[3].face, -1);
    // DefaultFace holds zero in both the colours and the change mark, so these two values must be
    // set by the add itself after the copy.
    EXPECT_EQ(face.color[1], 0xFFFFFFFFu);
    EXPECT_EQ(face.changed, 1);
    EXPECT_EQ(face.reserved[0] | face.reserved[1] | face.reserved[2], 0);
    EXPECT_EQ(o.vertices[1].refCount, 2);
    EXPECT_EQ(FaceList(o, 1), std::vector<int>{0});
}

TEST_F(ObjectTest, DeleteVertexWithAndWithoutItsFaces)
{
    // Vertex 0 is the centre of a fan of three triangles; 4 also serves a line.
    MObject o;
    for (int i = 0; i < 5; ++i)
        o.AddVertex({float(i), 0, 0});
    o.AddFace4(3, 0, 1, 2, -1);
    o.AddFace4(3, 0, 2, 3, -1);
    o.AddFace4(3, 0, 3, 4, -1);
    o.AddFace4(2, 4, 1, -1, -1);
    // One for the vertex itself and one for each of the three triangles.
    EXPECT_EQ(o.vertices[0].refCount, 4);

    debugOut.clear();
    // A vertex still in use is a normal refusal, not an error: the call returns false without a
    // message and removes nothing.
    EXPECT_FALSE(o.DeleteVertex(0, false));
    EXPECT_EQ(debugOut, L"");
    EXPECT_EQ(o.CountFace(15), 4);

    // Removes faces 0, 1 and 2, and with each face the corners that no other face uses. Vertices 1
    // and 4 survive because face 3, the line, still refers to them.
    EXPECT_TRUE(o.DeleteVertex(0, true));
    EXPECT_EQ(debugOut, L"");
    EXPECT_EQ(o.vertices[0].refCount, 0);
    EXPECT_EQ(o.faceLists[0].count, 0);
    EXPECT_EQ(o.CountFace(15), 1);
    // 2 and 3 were used only by the fan; 1 and 4 keep the line.
    EXPECT_EQ(o.vertices[2].refCount, 0);
    EXPECT_EQ(o.vertices[3].refCount, 0);
    EXPECT_EQ(o.vertices[1].refCount, 2);
    EXPECT_EQ(o.vertices[4].refCount, 2);
    EXPECT_EQ(FaceList(o, 4), std::vector<int>{3});
    EXPECT_EQ(o.CountVertex(), 2);
    EXPECT_EQ(debugOut, L"");
}

TEST_F(ObjectTest, DeleteFaceAndItsUnusedVertices)
{
    for (bool deleteVertices : {false, true}) {
        MObject o;
        for (int i = 0; i < 4; ++i)
            o.AddVertex({float(i), 0, 0});
        o.AddFace4(3, 0, 1, 2, -1);
        o.AddFace4(3, 1, 3, 2, -1);
        // Both triangles share vertices 1 and 2, so only vertex 0 loses its last face. With
        // deleteVertices its own reference goes as well, leaving 0 and three live vertices;
        // without it the count stays at 1 and all four live.
        EXPECT_TRUE(o.DeleteFace(0, deleteVertices));
        EXPECT_EQ(o.vertices[0].refCount, deleteVertices ? 0 : 1);
        EXPECT_EQ(o.CountVertex(), deleteVertices ? 3 : 4);
        EXPECT_EQ(o.vertices[1].refCount, 2);
        EXPECT_EQ(FaceList(o, 1), std::vector<int>{1});
        // A zero corner count alone marks the face as deleted; code that walks the slots must test
        // it, because the old corner indices are still there.
        EXPECT_EQ(o.faces[0].numVertex, 0);
        EXPECT_EQ(o.faces[0].index[1], 1) << "the other fields stay";
        EXPECT_FALSE(o.DeleteFace(0, deleteVertices));
        EXPECT_EQ(o.getFaceIndexByID(1), -1);
        EXPECT_EQ(o.getFaceIndexByID(2), 1);
    }
    MObject o;
    debugOut.clear();
    EXPECT_FALSE(o.DeleteFace(0, true));
    EXPECT_EQ(debugOut, L"MObject::DeleteFace() : Invalid index (0).\r\n");
}

TEST_F(ObjectTest, AHubsFaceListKeepsItsOrderThroughRemovalsAtEitherEndAndAppends)
{
    // Removals near the front leave room before the list, removals near the
    // back after it; appends then reuse it. The list must read as the plain
    // ordered model at every step, and the block must be freed whole.
    MObject o;
    // Every face added below has the hub as a corner, so the hub's list must equal model, a plain
    // vector that gets the same appends and removals.
    const int hub = o.AddVertex({0, 0, 0});
    std::vector<int> model;
    int rim = o.AddVertex({1, 0, 0});
    // Each triangle shares one rim vertex with the one before it, so rim lists stay short while
    // the hub's list grows by one per call.
    const auto add = [&] {
        const int next = o.AddVertex({float(rim), 1, 0});
        const int f = o.AddFace4(3, hub, rim, next, -1);
        ASSERT_GE(f, 0);
        model.push_back(f);
        rim = next;
    };
    const auto remove = [&](size_t at) {
        const int f = model[at];
        model.erase(model.begin() + std::ptrdiff_t(at));
        // The rim vertices stay for the faces added later.
        ASSERT_TRUE(o.DeleteFace(f, false));
    };
    // A full block, so the first appends after removals at the front must
    // take the room back.
    for (int i = 0; i < 256; ++i)
        add();
    // With 256 faces in a block of 256 there is no free entry left, so room for later appends can
    // come only from removals or a bigger block.
    ASSERT_EQ(o.faceLists[hub].capacity, 256);
    // The fixed seed makes each run repeat the same sequence of removals and appends.
    std::mt19937 random(7);
    for (int round = 0; round < 40; ++round) {
        for (int k = 0; k < 12 && !model.empty(); ++k) {
            // Covers the first entry, the last, one a third of the way in, which lies nearer the
            // front, and a random one, so entries are moved from either side.
            switch (random() % 4) {
            case 0: remove(0); break;
            case 1: remove(model.size() - 1); break;
            case 2: remove(model.size() / 3); break;
            default: remove(random() % model.size()); break;
            }
        }
        // The bound is drawn again on every pass, so the loop ends at the first draw that is not
        // above k. That gives runs averaging fewer than the 12 removals, so the list shrinks over
        // the rounds and the loop above has to check for an empty model.
        for (int k = 0; k < int(random() % 30); ++k)
            add();
        ASSERT_EQ(FaceList(o, hub), model) << "round " << round;
        ASSERT_EQ(o.vertices[hub].refCount, int(model.size()) + 1);
    }
    // Removing only from the front leaves the last two entries far from where the list began,
    // after which ClearAll must still release the block itself and not the shifted list.
    while (model.size() > 2)
        remove(0);
    EXPECT_EQ(FaceList(o, hub), model);
    o.ClearAll();
}

TEST_F(ObjectTest, DeleteVertexImmediateOnlyForUnusedVertices)
{
    MObject o;
    for (int i = 0; i < 3; ++i)
        o.AddVertex({float(i), 0, 0});
    o.AddFace4(2, 0, 1, -1, -1);
    // Vertex 0 has a count of 2, its own reference and the line's. Unlike DeleteVertex without its
    // faces, this call reports the refusal.
    EXPECT_FALSE(o.DeleteVertexImmediate(0));
    EXPECT_EQ(debugOut, L"MObject::DeleteVertexImmediate(0) : Invalid vertex reference count 2.\r\n");
    EXPECT_TRUE(o.DeleteVertexImmediate(2));
    EXPECT_EQ(o.vertices[2].refCount, 0);
    EXPECT_EQ(o.CountVertex(), 2);
    // Neither a vertex already deleted nor an index past the three slots may be touched.
    EXPECT_FALSE(o.DeleteVertexImmediate(2));
    EXPECT_FALSE(o.DeleteVertexImmediate(7));
}

TEST_F(ObjectTest, LongFaceListsGrowGeometricallyAndKeepTheirOrder)
{
    MObject o;
    const int hub = o.AddVertex({0, 0, 0});
    std::vector<int> capacities;
    const int kFaces = 1000;
    for (int i = 0; i < kFaces; ++i) {
        const int v = o.AddVertex({float(i), 1, 0});
        ASSERT_EQ(o.AddFace4(2, hub, v, -1, -1), i);
        const MRelateFaceForVertex& list = o.faceLists[hub];
        // Records a capacity only when it differs from the last one, so capacities lists the heap
        // blocks in turn; inline storage is left out.
        if (list.onHeap && (capacities.empty() || capacities.back() != list.capacity))
            capacities.push_back(list.capacity);
    }
    // Each move to a bigger block doubles it, so a valence of 1000 costs six
    // moves instead of one per face.
    EXPECT_EQ(capacities, (std::vector<int>{32, 64, 128, 256, 512, 1024}));
    EXPECT_EQ(o.vertices[hub].refCount, kFaces + 1);

    // Removal keeps the order of the rest; down to 3 entries the block stays.
    for (int f = 0; f < kFaces; ++f) {
        // One face near the front, one in the middle and the last stay, so the removals leave gaps
        // around each survivor.
        if (f != 10 && f != 500 && f != 999) {
            // Each line is the only user of its rim vertex, so that vertex goes with it. Three
            // lines, their three rim vertices and the hub are left: four vertices, and a hub count
            // of 1 + 3.
            ASSERT_TRUE(o.DeleteFace(f, true));
        }
    }
    EXPECT_EQ(FaceList(o, hub), (std::vector<int>{10, 500, 999}));
    EXPECT_TRUE(o.faceLists[hub].onHeap);
    EXPECT_EQ(o.vertices[hub].refCount, 4);
    EXPECT_EQ(o.CountVertex(), 4);

    // Takes the last three lines and their rim vertices along; with its list empty, the hub must
    // also give up its heap block.
    EXPECT_TRUE(o.DeleteVertex(hub, true));
    EXPECT_EQ(o.CountFace(15), 0);
    EXPECT_EQ(o.CountVertex(), 0);
    EXPECT_FALSE(o.faceLists[hub].onHeap);
}

TEST_F(ObjectTest, RebuildFaceListsMatchesIncrementalLists)
{
    MObject o;
    for (int i = 0; i < 6; ++i)
        o.AddVertex({float(i), 0, 0});
    // All 40 triangles meet at vertex 0, and the other corners run round vertices 1 to 5: k = 4
    // gives 5 and 1. After 14 of them are deleted below, vertex 0 still has 26 faces, more than a
    // list holds inline.
    for (int k = 0; k < 40; ++k)
        o.AddFace4(3, 0, 1 + k % 5, 1 + (k + 1) % 5, -1);
    o.AddFace4(4, 2, 2, 3, 2); // a corner used three times
    // Deleted faces keep their corner indices, so a rebuild that did not skip them would bring
    // them back into the lists.
    for (int k = 0; k < 40; k += 3)
        o.DeleteFace(k, false);
    std::vector<std::vector<int>> incremental;
    for (int v = 0; v < o.vertexSlots; ++v)
        incremental.push_back(FaceList(o, v));
    ASSERT_TRUE(o.RebuildFaceLists());
    for (int v = 0; v < o.vertexSlots; ++v)
        EXPECT_EQ(FaceList(o, v), incremental[v]) << "vertex " << v;
}

TEST_F(ObjectTest, UidMaps)
{
    MObject o;
    for (int i = 0; i < 4; ++i)
        o.AddVertex({float(i), 0, 0});
    // A document read back carries uids of its own.
    o.vertices[1].uid = 50;
    o.vertices[3].uid = 50;
    // Uids written straight into the slots bypass the map, so it has to be marked dirty by hand.
    o.vertexUIDMapDirty = 1;
    // The uids are now 1, 50, 3, 50. A duplicate makes the rebuild report failure and leaves the
    // map dirty, yet lookups still answer, with the later slot 3 winning for 50. The counter rises
    // to one above the largest uid, 51.
    EXPECT_FALSE(o.RebuildVertexUIDMap());
    EXPECT_EQ(o.vertexUIDMapDirty, 1);
    EXPECT_EQ(o.getVertexIndexByID(50), 3);
    EXPECT_EQ(o.getVertexIndexByID(1), 0);
    EXPECT_EQ(o.nextVertexUID, 51u);

    o.vertices[3].uid = 60;
    EXPECT_TRUE(o.RebuildVertexUIDMap());
    EXPECT_EQ(o.vertexUIDMapDirty, 0);
    EXPECT_EQ(o.getVertexIndexByID(50), 1);
    EXPECT_EQ(o.getVertexIndexByID(60), 3);
    // Slot 1 had uid 2 until it was overwritten with 50, so nothing answers to 2 any more.
    EXPECT_EQ(o.getVertexIndexByID(2), -1);

    // A record whose uid changed behind the clean map is still found, and
    // the inconsistency is reported.
    o.vertices[3].uid = 61;
    debugOut.clear();
    EXPECT_EQ(o.getVertexIndexByID(60), 3);
    EXPECT_EQ(debugOut, L"MObject::getVertexIndexByID() : Illegal uid of vertex.\r\n");

    // The reader raises the counter for every face uid it reads.
    o.AddFace4(2, 0, 1, -1, -1);
    o.AddFace4(2, 1, 2, -1, -1);
    o.faces[0].uid = 7;
    o.faces[1].uid = 40;
    // Writing the uids directly does not move the counter. Raised past 40, it gives the next face
    // 41; otherwise a new face could repeat a uid already in use.
    o.RaiseNextFaceUID(7);
    o.RaiseNextFaceUID(40);
    const int f = o.AddFace4(2, 2, 3, -1, -1);
    EXPECT_EQ(o.faces[f].uid, 41u);
    EXPECT_EQ(o.getFaceIndexByID(40), 1);
    EXPECT_EQ(o.getFaceIndexByID(41), 2);
}

TEST_F(ObjectTest, CountFaceByKind)
{
    MObject o;
    for (int i = 0; i < 4; ++i)
        o.AddVertex({float(i), 0, 0});
    o.AddFace4(1, 0, -1, -1, -1);
    o.AddFace4(2, 0, 1, -1, -1);
    o.AddFace4(3, 0, 1, 2, -1);
    o.AddFace4(3, 1, 2, 3, -1);
    o.AddFace4(4, 0, 1, 2, 3);
    // Each corner count has its own bit: 1 for one corner, 2 for two, 4 for three and 8 for four.
    // So 12 takes the two triangles and the quad, 3 in all, and 15 takes every face.
    const struct {
        int kinds, count;
    } cases[] = {{1, 1}, {2, 1}, {4, 2}, {8, 1}, {12, 3}, {15, 5}, {0, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(o.CountFace(c.kinds), c.count) << "kinds " << c.kinds;
    EXPECT_EQ(debugOut, L"");

    o.liveFaceCount = 4; // out of step, as a damaged count would be
    // Only a request for all kinds can be compared with liveFaceCount, so this partial count stays
    // silent. The full count below reports the mismatch but still returns the 5 faces it found.
    EXPECT_EQ(o.CountFace(4), 2);
    EXPECT_EQ(debugOut, L"");
    EXPECT_EQ(o.CountFace(15), 5);
    EXPECT_EQ(debugOut, L"MObject::CountFace() : Face Count Error\r\n");
    o.liveFaceCount = 5;
}

// Needed for characters of several bytes, as the string constructor with a count repeats only a
// single char.
std::string Repeat(const std::string& s, int n)
{
    std::string out;
    for (int i = 0; i < n; ++i)
        out += s;
    return out;
}

TEST_F(ObjectTest, NameIsCutOnACharacterBoundary)
{
    // The code page is shared state, so it is saved here and put back at the end.
    const std::string previous = GetAnsiCodePageName();
    // "\x82\xa0" is one CP932 character; "\xe3\x81\x82" one UTF-8 character.
    const std::string sjis62 = std::string(62, 'a');
    const std::string sjis61 = std::string(61, 'a');
    const std::string utf61 = std::string(61, 'a');
    // The name holds 63 bytes and a terminator. In CP932, 62 letters plus a two-byte character
    // would need 64, so the character is dropped whole, while 61 + 2 fits exactly. In UTF-8, 22
    // characters of three bytes are 66 bytes, so 21 remain. The literals are split before "b"
    // because b is a hex digit and would otherwise become part of the escape.
    const struct {
        const char* codePage;
        std::string input, expected;
    } cases[] = {
        {"CP932", std::string(100, 'x'), std::string(63, 'x')},
        {"CP932", sjis62 + "\x82\xa0" "b", sjis62},
        {"CP932", sjis61 + "\x82\xa0" "b", sjis61 + "\x82\xa0"},
        {"CP932", std::string(31, '\x82') + std::string(1, '\xa0'), std::string(31, '\x82') + "\xa0"},
        {"UTF-8", utf61 + "\xe3\x81\x82", utf61},
        {"UTF-8", std::string(60, 'a') + "\xe3\x81\x82", std::string(60, 'a') + "\xe3\x81\x82"},
        {"UTF-8", Repeat("\xe3\x81\x82", 22), Repeat("\xe3\x81\x82", 21)},
        {"UTF-8", std::string(60, 'a') + "\xf0\x9f\x98\x80", std::string(60, 'a')},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(SetAnsiCodePage(c.codePage));
        MObject o;
        o.SetName(c.input.c_str());
        EXPECT_EQ(std::string(o.name), c.expected) << c.codePage << " " << c.input.size();
        EXPECT_EQ(o.modified, 1);
        EXPECT_EQ(o.name[63], 0);
    }
    SetAnsiCodePage(previous.c_str());
}

TEST_F(ObjectTest, TypeIsSetOnce)
{
    // Type 0 means not yet set, so setting it first leaves the way open for 2; once nonzero, the
    // type ignores later values, 0 included.
    const struct {
        unsigned char first, second, expected;
    } cases[] = {{0, 2, 2}, {1, 2, 1}, {3, 0, 3}};
    for (const auto& c : cases) {
        MObject o;
        o.SetType(c.first);
        o.SetType(c.second);
        EXPECT_EQ(o.type, c.expected);
    }
}

TEST_F(ObjectTest, TransformSettersMarkAndUpdateTheMatrices)
{
    MObject o;
    o.SetTransform({2, 2, 2}, ZRAngle(90, 0, 0), {1, 2, 3});
    // Setting the whole transform updates the matrices without marking the object as modified,
    // whereas SetTranslation below also sets the mark.
    EXPECT_EQ(o.modified, 0);
    // The translation is held in elements 12 to 14, so m[12] is its x part.
    EXPECT_EQ(o.localMatrix.m[12], 1.0);
    // localInverse undoes localMatrix.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            double sum = 0;
            for (int k = 0; k < 4; ++k)
                sum += o.localMatrix(r, k) * o.localInverse(k, c);
            EXPECT_NEAR(sum, r == c ? 1.0 : 0.0, 1e-12);
        }
    o.SetTranslation({5, 0, 0});
    EXPECT_EQ(o.modified, 1);
    EXPECT_EQ(o.localMatrix.m[12], 5.0);
    double rot[16];
    o.GetRotationMatrix(rot);
    // The rotation matrix leaves out both the translation of 5 and the scale of 2; with the scale,
    // the magnitude checked in rot[2] would be 2 instead of 1.
    EXPECT_EQ(rot[12], 0.0);
    EXPECT_EQ(rot[15], 1.0);
    EXPECT_NEAR(rot[0], 0.0, 1e-15) << "head 90 turns X away, without scale";
    // Only the size is checked, so the test does not depend on which way the head angle turns.
    EXPECT_NEAR(std::abs(rot[2]), 1.0, 1e-15);
}

TEST_F(ObjectTest, MemoryEstimateIn64Bits)
{
    MObject o;
    for (int i = 0; i < 3; ++i)
        o.AddVertex({float(i), 0, 0});
    o.AddFace4(3, 0, 1, 2, -1);
    // 1040 for the object itself, 108 for each vertex slot and 120 for each face slot: 1040 + 324
    // + 120 = 1484.
    EXPECT_EQ(o.GetMemorySize(), 1040u + 3 * 108 + 120);
    // The first lookup of each kind builds its uid map, which adds 16 per slot to the estimate:
    // 1040 + 372 + 136 = 1548.
    o.getVertexIndexByID(1);
    o.getFaceIndexByID(1);
    EXPECT_EQ(o.GetMemorySize(), 1040u + 3 * (108 + 16) + (120 + 16));

    // Forty million slots estimate above 4 GiB; a 32-bit sum would wrap.
    MObject big;
    // Only the counts are set, nothing is allocated: 40,000,000 * 228 is 9,120,000,000 bytes, more
    // than 32 bits can hold.
    big.vertexSlots = 40'000'000;
    big.faceSlots = 40'000'000;
    EXPECT_EQ(big.GetMemorySize(), 1040u + 40'000'000ull * (108 + 120));
    // Put back before big is destroyed, as no arrays stand behind these counts.
    big.vertexSlots = 0;
    big.faceSlots = 0;
}

TEST_F(ObjectTest, ChangeMarksDropDerivedCaches)
{
    MObject o;
    // Starts from a clean mark, so that what is dropped below is due to the SetModified and
    // ClearModified pair.
    o.ClearModified();
    o.relationValid = o.faceNormalsValid = o.smoothNormalsValid = 1;
    o.companion = new MObject;
    o.SetModified();
    o.ClearModified();
    EXPECT_EQ(o.modified, 0);
    EXPECT_EQ(o.relationValid | o.faceNormalsValid | o.smoothNormalsValid, 0);
    EXPECT_EQ(o.companion, nullptr);

    for (bool faceLineSelect : {true, false}) {
        gIniInfo.FaceLineSelect = faceLineSelect;
        // The round with FaceLineSelect on keeps the companion, so a new one is made only when it
        // is gone; replacing it outright would lose the old object.
        if (!o.companion)
            o.companion = new MObject;
        o.ClearSelectionChanged(); // not set: nothing happens
        EXPECT_NE(o.companion, nullptr);
        o.SetSelectionChanged();
        o.ClearSelectionChanged();
        EXPECT_EQ(o.selectionChanged, 0);
        EXPECT_EQ(o.companion != nullptr, faceLineSelect);
    }
    // The settings are global, so the value is put back for the tests that follow.
    gIniInfo.FaceLineSelect = true;
}

TEST_F(ObjectTest, ObjectInADocument)
{
    MDocument doc;
    auto* o = new MObject(&doc);
    const int slot = doc.addObject(o, nullptr, false);
    // The object must not land in slot 0, because 0 serves below as an index that belongs to
    // something else.
    ASSERT_GE(slot, 1);
    debugOut.clear();
    EXPECT_EQ(o->getIndex(), slot);
    EXPECT_EQ(debugOut, L"");

    // An index that names another object is reported but still returned.
    o->index = 0;
    EXPECT_EQ(o->getIndex(), 0);
    EXPECT_EQ(debugOut, L"MObject::getIndex() : Not correspond to the actual index.\r\n");
    // Restored so that the object and the document agree again before the remaining calls and the
    // document's destruction.
    o->index = slot;

    // Memory comes from the document, which has no undo level to give up.
    EXPECT_FALSE(o->ReleaseMemory());
    void* block = o->Alloc(64);
    ASSERT_NE(block, nullptr);
    block = o->Realloc(block, 4096);
    ASSERT_NE(block, nullptr);
    HeapFreeBytes(block);
}

// --- memory shortage --------------------------------------------------------------

// An object whose memory release the test controls: each release may end the
// simulated shortage.
class ReleasingObject : public MObject {
public:
    // Returning false tells the failing operation to give up; returning true makes it try again,
    // which now succeeds because the simulated shortage has been ended.
    bool ReleaseMemory() override
    {
        ++releaseCalls;
        if (releasesLeft == 0)
            return false;
        --releasesLeft;
        StopFailingAllocations();
        return true;
    }
    int releasesLeft = 0;
    int releaseCalls = 0;
};

TEST_F(ObjectTest, FailedGrowthLeavesTheObjectAsItWas)
{
    ReleasingObject o;
    ASSERT_NO_FATAL_FAILURE(FillToCapacity(o));
    const Snapshot before(o);

    // No allocation succeeds from here on until StopFailingAllocations is called.
    FailAllocationsAfter(0, LONG_MAX);
    debugOut.clear();
    EXPECT_EQ(o.AddVertex({9, 9, 9}), -1);
    EXPECT_EQ(o.AddFace4(3, 0, 1, 2, -1), -1);
    StopFailingAllocations();
    EXPECT_TRUE(Snapshot(o) == before);
    EXPECT_EQ(debugOut, L"MObject::AddVertex() : Not enough memory.\r\n"
                        L"MObject::AddFace() : Not enough memory.\r\n");
    ASSERT_EQ(debugLog.size(), 2u);
    // Both arrays hold 64 full slots, and growth asks for twice that plus 64 spare: 2 * 64 + 64 =
    // 192.
    EXPECT_EQ(debugLog[0], L"MObject::ResizeVertexBuffer() : Not enough memory. (size=192)");
    EXPECT_EQ(debugLog[1], L"MObject::ResizeFaceBuffer() : Not enough memory. (size=192)");
    EXPECT_EQ(quietFlags, (std::vector<int>{1, 1}));
    EXPECT_EQ(memoryLogs, (std::vector<bool>{true, true}));
    EXPECT_GE(o.releaseCalls, 2) << "each shortage asks the owner first";

    // The vertex array grows but the face-list array cannot: no message, and
    // the usable capacity stays as it was.
    debugLog.clear();
    // One allocation is let through and all later ones fail, which stops the resize between its
    // two arrays.
    FailAllocationsAfter(1, LONG_MAX);
    EXPECT_FALSE(o.ResizeVertexBuffer(0, false));
    StopFailingAllocations();
    EXPECT_TRUE(debugLog.empty());
    EXPECT_TRUE(Snapshot(o) == before);

    // A release that ends the shortage lets the same calls succeed.
    o.releasesLeft = 2;
    FailAllocationsAfter(0, LONG_MAX);
    const int v = o.AddVertex({9, 9, 9});
    // The release inside AddVertex ended the first shortage, so it has to be started again for the
    // face. Each call uses up one of the two releases.
    FailAllocationsAfter(0, LONG_MAX);
    const int f = o.AddFace4(3, 0, 1, v, -1);
    StopFailingAllocations();
    EXPECT_EQ(v, before.vertexSlots);
    EXPECT_EQ(f, before.faceSlots);
    EXPECT_EQ(o.releasesLeft, 0);
    EXPECT_EQ(o.CountVertex(), before.liveVertices + 1);
    EXPECT_EQ(o.vertices[v].refCount, 2);
}

TEST_F(ObjectTest, FailedFaceListGrowthLeavesTheObjectAsItWas)
{
    // Vertex 0 already has 16 faces, so one more corner needs a heap block;
    // vertex 1's list has room, and must not be touched either.
    ReleasingObject o;
    for (int i = 0; i < 18; ++i)
        o.AddVertex({float(i), 0, 0});
    for (int i = 0; i < 16; ++i)
        o.AddFace4(2, 0, 2 + i, -1, -1);
    // Gives the face array room in advance, so the only allocation the next add needs is the block
    // for vertex 0's list.
    ASSERT_TRUE(o.ResizeFaceBuffer(100, true));
    const Snapshot before(o);
    FailAllocationsAfter(0, LONG_MAX);
    // Vertex 1 is the first corner, so an add that updated corners one at a time would already
    // have changed it before failing on vertex 0.
    EXPECT_EQ(o.AddFace4(3, 1, 0, 17, -1), -1);
    StopFailingAllocations();
    EXPECT_TRUE(Snapshot(o) == before);
    EXPECT_FALSE(o.faceLists[0].onHeap);
    EXPECT_EQ(o.releaseCalls, 1);

    // Exactly one allocation fails. No releases are left, so the first call is not retried and
    // returns -1, while the second finds memory and takes slot 16.
    FailAllocationsAfter(0, 1);
    EXPECT_EQ(o.AddFace4(3, 1, 0, 17, -1), -1);
    EXPECT_EQ(o.AddFace4(3, 1, 0, 17, -1), 16) << "the shortage is over";
    EXPECT_EQ(FaceList(o, 0).size(), 17u);
    EXPECT_TRUE(o.faceLists[0].onHeap);
}

// The fan's centre, 30 rim vertices and the 3000 further vertices that the strip adds after vertex
// 30.
constexpr int kBulkVertices = 3031;

// A fan of 60 triangles round vertex 0 (more than a list holds inline), a
// quad with a repeated corner, then a strip of 3000 lines whose faces use
// nearby vertices, with a line from the last vertex back to the fan's centre
// amid them.
std::vector<std::array<int, 5>> BulkFaces()
{
    std::vector<std::array<int, 5>> faces;
    // The rim has 30 vertices and k runs to 59, so the fan goes round twice; at k = 29 the
    // triangle closes from vertex 30 back to 1.
    for (int k = 0; k < 60; ++k)
        faces.push_back({3, 0, 1 + k % 30, 1 + (k + 1) % 30, -1});
    faces.push_back({4, 5, 5, 6, 7});
    for (int k = 30; k < kBulkVertices - 1; ++k) {
        faces.push_back({2, k, k + 1, -1, -1});
        if (k == 2000)
            faces.push_back({2, kBulkVertices - 1, 0, -1, -1});
    }
    return faces;
}

// The first `single` faces added one by one, the rest written into slots and
// committed on pool (or one by one without it).
int BuildBulk(MObject& o, int single, FThreadPool* pool)
{
    const std::vector<std::array<int, 5>> faces = BulkFaces();
    for (int i = 0; i < kBulkVertices; ++i)
        o.AddVertex({float(i), float(i % 3), 0});
    // Room for all 3062 faces is made first, because the slots beyond faceSlots are written below
    // before any commit. The exact size also gives every object built here the same capacity.
    EXPECT_TRUE(o.ResizeFaceBuffer(int(faces.size()), true));
    for (int k = 0; k < single; ++k)
        EXPECT_EQ(o.AddFace(faces[k][0], &faces[k][1]), k);
    const int rest = int(faces.size()) - single;
    for (int k = 0; k < rest; ++k) {
        const std::array<int, 5>& f = faces[size_t(single + k)];
        // faceSlots does not move until the commit, so the slot is counted from it with k. Uids
        // are taken one at a time in face order, which gives the same numbers as single adds.
        o.InitFaceSlot(o.faceSlots + k, f[0], &f[1], o.TakeFaceUIDs(1));
    }
    // Without a pool the written slots are left uncommitted, and their number is returned so that
    // the caller can commit them itself.
    return pool ? o.CommitFaceSlots(rest, *pool) : rest;
}

TEST_F(ObjectTest, FacesCommittedOnThreadsMatchSingleAdds)
{
    MObject single;
    BuildBulk(single, int(BulkFaces().size()), nullptr);
    FThreadPool pool(4);
    // From empty lists, and onto lists that already hold faces, one of them
    // on the heap.
    for (int first : {0, 20, 59, 1500}) {
        MObject bulk;
        EXPECT_EQ(BuildBulk(bulk, first, &pool), int(BulkFaces().size()) - first);
        // Equality covers the order within each face list, so the outcome may not depend on which
        // thread reaches a vertex first.
        EXPECT_TRUE(Snapshot(bulk) == Snapshot(single)) << first << " faces added singly";
        EXPECT_EQ(bulk.faceUIDMapDirty, 1);
        EXPECT_EQ(bulk.modified, 1);
    }
}

TEST_F(ObjectTest, FacesCommittedOnThreadsUnderShortageCommitNoneOrRetry)
{
    MObject single;
    BuildBulk(single, int(BulkFaces().size()), nullptr);
    FThreadPool pool(4);
    ReleasingObject o;
    // Ten faces are added and 3052 slots are written but not committed, so the Snapshot holds the
    // state just before the commit, with those uids already taken.
    const int rest = BuildBulk(o, 10, nullptr);
    const Snapshot before(o);
    FailAllocationsAfter(0, LONG_MAX);
    EXPECT_EQ(o.CommitFaceSlots(rest, pool), 0);
    StopFailingAllocations();
    EXPECT_TRUE(Snapshot(o) == before) << "every task took its references back";
    EXPECT_EQ(o.releaseCalls, 1);

    // Memory comes back once something is released.
    o.releasesLeft = 1;
    FailAllocationsAfter(0, LONG_MAX);
    // The failed commit left the written slots intact, so the same call can be repeated without
    // filling them again. One release ends the shortage and the retry commits every face.
    EXPECT_EQ(o.CommitFaceSlots(rest, pool), rest);
    StopFailingAllocations();
    EXPECT_EQ(o.releaseCalls, 2);
    EXPECT_TRUE(Snapshot(o) == Snapshot(single));
}

TEST_F(ObjectTest, RebuildFaceListsUnderShortageLeavesEmptyLists)
{
    MObject o;
    for (int i = 0; i < 20; ++i)
        o.AddVertex({float(i), 0, 0});
    for (int i = 1; i < 20; ++i)
        o.AddFace4(2, 0, i, -1, -1);
    // Vertex 0 has 19 faces, more than a list holds inline, so the rebuild needs a heap block for
    // it.
    FailAllocationsAfter(0, LONG_MAX);
    EXPECT_FALSE(o.RebuildFaceLists());
    StopFailingAllocations();
    // A failed rebuild empties every list, including those of vertices with a single face, rather
    // than leaving some filled and others not. The faces themselves remain, so a later rebuild
    // restores everything.
    for (int v = 0; v < o.vertexSlots; ++v)
        EXPECT_EQ(o.faceLists[v].count, 0);
    EXPECT_TRUE(o.RebuildFaceLists());
    EXPECT_EQ(FaceList(o, 0).size(), 19u);
    // Line i has face index i - 1, so vertex 5 is used by face 4 alone.
    EXPECT_EQ(FaceList(o, 5), std::vector<int>{4});
}

TEST_F(ObjectTest, BufferGrowthRules)
{
    MObject o;
    // The steps build on each other, so their order matters. Without exact, a size below the
    // capacity changes nothing even if size plus spare would exceed it (10 + 64 against 64), while
    // a size equal to the capacity does grow.
    const struct {
        int size;
        bool exact;
        int capacity;
    } steps[] = {
        {0, true, 0},      // twice nothing
        {0, false, 64},    // plus the spare slots
        {10, false, 64},   // already larger
        {64, true, 64},    // target = size = C: nothing to do
        {64, false, 128},  // size 64 + 64 spare
        {0, false, 128},   // room for one more
        {500, true, 500},  // exact reservation
    };
    for (const auto& s : steps) {
        ASSERT_TRUE(o.ResizeVertexBuffer(s.size, s.exact));
        ASSERT_TRUE(o.ResizeFaceBuffer(s.size, s.exact));
        EXPECT_EQ(o.GetVertexCapacity(), s.capacity) << s.size << " " << s.exact;
        EXPECT_EQ(o.GetFaceCapacity(), s.capacity) << s.size << " " << s.exact;
        // The vertices and their face lists share one index, so both arrays must always have the
        // same length.
        EXPECT_EQ(o.vertices.GetCount(), o.faceLists.GetCount());
    }
    for (int i = 0; i < 500; ++i)
        ASSERT_EQ(o.AddVertex({0, 0, 0}), i);
    EXPECT_EQ(o.GetVertexCapacity(), 500);
    // The 500 slots are full, so this add grows the arrays by the general rule to 1064.
    o.AddVertex({0, 0, 0});
    EXPECT_EQ(o.GetVertexCapacity(), 2 * 500 + 64);
    // Slot 500 holds the vertex just added. The slots after it must come out of the growth
    // cleared, reading as unused vertices with empty lists.
    for (int i = 501; i < o.GetVertexCapacity(); ++i) {
        EXPECT_EQ(o.vertices[i].refCount, 0);
        EXPECT_EQ(o.faceLists[i].count, 0);
    }
}

} // namespace
