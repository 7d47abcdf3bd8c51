// A long random sequence of adds, deletes and lookups on one object, checked
// against a plain reference model: the touched records after every step, the
// whole object every few thousand steps.
#include "model/object.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <vector>

#include "platform/debug_output.h"
#include "platform/memory.h"

namespace {

// Model works out reference counts, face lists and uids with plain vectors, and the test body
// sends its operations to both the MObject and the model. An add reaches the model only after the
// object accepted it, so a refused add must leave the object's counters as they were. Model
// methods note the slots they change in two sets, which CheckTouched compares and then empties;
// CheckAll compares whole arrays instead. Slots are never reused in the model, so an index stays
// valid as a key after a delete.
struct ModelVertex {
    uint32_t uid;
    // A live vertex counts 1 for itself plus 1 for each face corner on it. A vertex used by two
    // triangles has 3, and 1 means live but unused.
    int refCount; // 0 = deleted
    // Holds one entry per corner, so a face that uses this vertex twice is listed twice.
    std::vector<int> faces;
};

struct ModelFace {
    uint32_t uid;
    int n; // 0 = deleted
    int index[4];
};

// The rules of reference counting and face lists, written as plainly as
// possible.
struct Model {
    std::vector<ModelVertex> v;
    std::vector<ModelFace> f;
    uint32_t nextVertexUID = 1, nextFaceUID = 1;
    int liveVertices = 0, liveFaces = 0;
    // Slots changed since the last CheckTouched. Being sets, they have a slot checked once even if
    // one operation touched it several times.
    std::set<int> touchedVertices, touchedFaces;

    bool IsLiveVertex(int i) const { return i >= 0 && i < int(v.size()) && v[i].refCount > 0; }

    int AddVertex()
    {
        v.push_back({nextVertexUID++, 1, {}});
        ++liveVertices;
        touchedVertices.insert(int(v.size()) - 1);
        return int(v.size()) - 1;
    }

    // The caller must pass valid vertex indices, as nothing is checked here. With corners 5, 5, 6
    // the count of vertex 5 rises by 2 and its list gets the slot twice.
    int AddFace(int n, const int* idx)
    {
        const int slot = int(f.size());
        ModelFace face{nextFaceUID++, n, {0, 0, 0, 0}};
        for (int c = 0; c < n; ++c) {
            face.index[c] = idx[c];
            ++v[idx[c]].refCount;
            v[idx[c]].faces.push_back(slot);
            touchedVertices.insert(idx[c]);
        }
        f.push_back(face);
        ++liveFaces;
        touchedFaces.insert(slot);
        return slot;
    }

    // Leaves the face list and touchedVertices alone; callers deal with both. Calling it on a dead
    // vertex would lower liveVertices a second time.
    void KillVertex(int i)
    {
        v[i].refCount = 0;
        --liveVertices;
    }

    // Gives back one count and one list entry per corner. With deleteVertices, a vertex that falls
    // to 1 dies too: for a face 5, 5, 6 that is the only user of vertex 5, the count goes 3, 2, 1
    // and then to 0.
    bool DeleteFace(int slot, bool deleteVertices)
    {
        if (slot < 0 || slot >= int(f.size()) || f[slot].n == 0)
            return false;
        ModelFace& face = f[slot];
        for (int c = 0; c < face.n; ++c) {
            ModelVertex& vertex = v[face.index[c]];
            touchedVertices.insert(face.index[c]);
            // A vertex that is already dead keeps its count of 0, but its list entry is still
            // removed below.
            if (vertex.refCount > 0) {
                --vertex.refCount;
                if (vertex.refCount == 0 || (vertex.refCount == 1 && deleteVertices))
                    KillVertex(face.index[c]);
            }
            // Erases only the first match, so a repeated corner loses one entry per pass and the
            // other entries keep their order.
            auto it = std::find(vertex.faces.begin(), vertex.faces.end(), slot);
            if (it != vertex.faces.end())
                vertex.faces.erase(it);
        }
        face.n = 0;
        --liveFaces;
        touchedFaces.insert(slot);
        return true;
    }

    // Refuses a vertex still used by faces unless deleteFaces is set. Those faces go with
    // deleteVertices on, so neighbours left unused die as well: deleting one corner of a lone
    // triangle removes all three vertices.
    bool DeleteVertex(int i, bool deleteFaces)
    {
        if (!IsLiveVertex(i))
            return false;
        if (v[i].refCount > 1) {
            if (!deleteFaces)
                return false;
            // A copy is needed because DeleteFace erases from this very list. A face listed twice
            // is harmless, since the second DeleteFace finds n at 0 and returns false.
            const std::vector<int> faces = v[i].faces;
            for (int face : faces)
                DeleteFace(face, true);
        }
        v[i].faces.clear();
        // After its faces are deleted the vertex has normally been killed by DeleteFace already;
        // this step is for one that had no faces.
        if (v[i].refCount == 1)
            KillVertex(i);
        touchedVertices.insert(i);
        return true;
    }
};

class ObjectRandomTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The text is gathered so that CheckAll can search it for error messages.
        SetDebugOutputSink([this](std::wstring_view text) { debugOut += text; });
    }
    void TearDown() override
    {
        StopFailingAllocations();
        // The sink captures this, so it must be removed before the fixture is destroyed.
        SetDebugOutputSink({});
    }

    // Deleted vertices are compared too: the object must keep their uid and show an empty face
    // list.
    void CheckVertex(int i)
    {
        const ModelVertex& m = model.v[i];
        const MVertex& v = object.vertices[i];
        ASSERT_EQ(v.refCount, m.refCount) << "vertex " << i;
        ASSERT_EQ(v.uid, m.uid) << "vertex " << i;
        const MRelateFaceForVertex& list = object.faceLists[i];
        ASSERT_EQ(std::vector<int>(list.faces(), list.faces() + list.count), m.faces) << "vertex " << i;
    }

    void CheckFace(int i)
    {
        const ModelFace& m = model.f[i];
        const MFace& f = object.faces[i];
        ASSERT_EQ(f.numVertex, m.n) << "face " << i;
        ASSERT_EQ(f.uid, m.uid) << "face " << i;
        for (int c = 0; c < m.n; ++c)
            ASSERT_EQ(f.index[c], m.index[c]) << "face " << i;
    }

    // Slot counts include deleted records, so this also demands that deletes neither shrink nor
    // reuse slots. The uid counters show that a failed add used up no uid.
    void CheckCounters()
    {
        ASSERT_EQ(object.vertexSlots, int(model.v.size()));
        ASSERT_EQ(object.faceSlots, int(model.f.size()));
        ASSERT_EQ(object.liveVertexCount, model.liveVertices);
        ASSERT_EQ(object.liveFaceCount, model.liveFaces);
        ASSERT_EQ(object.nextVertexUID, model.nextVertexUID);
        ASSERT_EQ(object.nextFaceUID, model.nextFaceUID);
    }

    // An ASSERT in a helper only leaves that helper, so each call is wrapped to pass the failure
    // up and stop the test.
    void CheckTouched()
    {
        ASSERT_NO_FATAL_FAILURE(CheckCounters());
        for (int i : model.touchedVertices)
            ASSERT_NO_FATAL_FAILURE(CheckVertex(i));
        for (int i : model.touchedFaces)
            ASSERT_NO_FATAL_FAILURE(CheckFace(i));
        model.touchedVertices.clear();
        model.touchedFaces.clear();
    }

    void CheckAll()
    {
        ASSERT_NO_FATAL_FAILURE(CheckCounters());
        for (int i = 0; i < object.vertexSlots; ++i)
            ASSERT_NO_FATAL_FAILURE(CheckVertex(i));
        for (int i = 0; i < object.faceSlots; ++i)
            ASSERT_NO_FATAL_FAILURE(CheckFace(i));
        // Spare slots are empty.
        ASSERT_EQ(object.vertices.GetCount(), object.faceLists.GetCount());
        for (int i = object.vertexSlots; i < object.GetVertexCapacity(); ++i) {
            ASSERT_EQ(object.vertices[i].refCount, 0);
            ASSERT_EQ(object.faceLists[i].count, 0);
        }
        for (int i = object.faceSlots; i < object.GetFaceCapacity(); ++i)
            ASSERT_EQ(object.faces[i].numVertex, 0);
        // Every live record is found by its uid.
        for (int i = 0; i < object.vertexSlots; ++i) {
            if (model.v[i].refCount > 0) {
                ASSERT_EQ(object.getVertexIndexByID(model.v[i].uid), i);
            }
        }
        for (int i = 0; i < object.faceSlots; ++i) {
            if (model.f[i].n > 0) {
                ASSERT_EQ(object.getFaceIndexByID(model.f[i].uid), i);
            }
        }
        ASSERT_EQ(object.CountVertex(), model.liveVertices);
        ASSERT_EQ(object.CountFace(15), model.liveFaces);
        // Faces are appended in slot order and removals keep the order, so
        // rebuilding from scratch gives the same lists.
        ASSERT_TRUE(object.RebuildFaceLists());
        for (int i = 0; i < object.vertexSlots; ++i)
            ASSERT_NO_FATAL_FAILURE(CheckVertex(i));
        ASSERT_EQ(debugOut.find(L"Error"), std::wstring::npos) << std::string(debugOut.begin(), debugOut.end());
    }

    MObject object;
    Model model;
    std::wstring debugOut;
};

TEST_F(ObjectRandomTest, TwoHundredThousandOperationsKeepEveryInvariant)
{
    // The fixed seed repeats the same sequence on each run, so a reported step number can be
    // reached again.
    std::mt19937 rng(20240611);
    auto chance = [&](int percent) { return int(rng() % 100) < percent; };
    // Vertex slots that were live when added; dead ones are dropped when met.
    std::vector<int> live;
    // Dead entries are replaced by the last one and dropped, which is cheap because order does not
    // matter. The size test keeps the list from running empty, which would make the next remainder
    // a division by zero.
    auto pickLive = [&]() {
        for (;;) {
            const size_t k = rng() % live.size();
            if (model.IsLiveVertex(live[k]) || live.size() == 1)
                return live[k];
            live[k] = live.back();
            live.pop_back();
        }
    };
    // No hub yet; IsLiveVertex(-1) is false, so the first use picks one, and a deleted hub is
    // replaced the same way.
    int hub = -1;
    int failedAdds = 0, heapLists = 0;

    for (int step = 0; step < 200000; ++step) {
        const int roll = int(rng() % 100);
        // Keep the object moderate: above 3000 live vertices, mostly delete.
        const bool crowded = model.liveVertices > 3000;
        // Adds sometimes meet a shortage; they must then change nothing.
        const bool adding = roll < 65 || model.liveVertices < 8;
        // An injected failure need not hit an allocation, so an add may still succeed. The reverse
        // is asserted below: an add with valid input may fail only when a failure was injected.
        const bool injectFailure = adding && chance(20);
        if (injectFailure)
            FailAllocationsAfter(long(rng() % 3), 1);

        // Below 8 live vertices the roll is ignored and a vertex is added, so the later branches
        // always have live vertices to pick. When crowded, rolls 10 to 29 add faces instead.
        if (roll < (crowded ? 10 : 30) || model.liveVertices < 8) {
            const int expected = int(model.v.size());
            const int got = object.AddVertex({float(rng() % 1000), float(step), 0});
            if (got < 0) {
                ASSERT_TRUE(injectFailure);
                ++failedAdds;
            } else {
                ASSERT_EQ(got, expected);
                model.AddVertex();
                live.push_back(got);
            }
        } else if (roll < 65) {
            int idx[4];
            const int n = 1 + int(rng() % 4);
            // The same vertex may be picked more than once, so faces with repeated corners occur.
            for (int c = 0; c < n; ++c)
                idx[c] = pickLive();
            // Some faces share one hub vertex, so its list moves to the heap.
            if (chance(15)) {
                if (!model.IsLiveVertex(hub))
                    hub = pickLive();
                idx[0] = hub;
            }
            const bool bad = chance(3);
            // Spoils the last corner with an index past the end or with -1. This comes after the
            // hub choice, so with n = 1 it replaces the hub.
            if (bad)
                idx[n - 1] = chance(50) ? int(model.v.size()) + 5 : -1;
            const int expected = int(model.f.size());
            const int got = object.AddFace(n, idx);
            // Tested before the shortage case, because bad input must be refused whether or not a
            // failure was injected, and such a refusal is not counted in failedAdds.
            if (bad) {
                ASSERT_EQ(got, -1);
            } else if (got < 0) {
                ASSERT_TRUE(injectFailure);
                ++failedAdds;
            } else {
                ASSERT_EQ(got, expected);
                model.AddFace(n, idx);
            }
        } else if (roll < 85) {
            // Reaches up to two slots past the end and also deleted slots, where both sides must
            // return false.
            const int slot = int(rng() % (model.f.size() + 2));
            const bool deleteVertices = chance(50);
            ASSERT_EQ(object.DeleteFace(slot, deleteVertices), model.DeleteFace(slot, deleteVertices));
        } else if (roll < 95) {
            const int slot = chance(80) ? pickLive() : int(rng() % (model.v.size() + 2));
            const bool deleteFaces = chance(60);
            ASSERT_EQ(object.DeleteVertex(slot, deleteFaces), model.DeleteVertex(slot, deleteFaces));
        } else if (roll < 97) {
            const int slot = pickLive();
            const bool unused = model.v[slot].refCount == 1;
            ASSERT_EQ(object.DeleteVertexImmediate(slot), unused);
            if (unused) {
                model.KillVertex(slot);
                // KillVertex does not record the slot, so it is added here to have CheckTouched
                // compare it.
                model.touchedVertices.insert(slot);
                }
        } else if (roll < 99) {
            const int slot = pickLive();
            object.SetVertexPos(slot, {1, 2, 3});
            // The model holds no positions, so the result is compared here at once.
            ASSERT_EQ(object.vertices[slot].pos, (MPoint{1, 2, 3}));
        } else {
            // Lookups rebuild a dirty map, so they are kept rare.
            const int v = int(rng() % model.v.size());
            ASSERT_EQ(object.getVertexIndexByID(model.v[v].uid), model.v[v].refCount > 0 ? v : -1);
            if (!model.f.empty()) {
                const int f = int(rng() % model.f.size());
                ASSERT_EQ(object.getFaceIndexByID(model.f[f].uid), model.f[f].n > 0 ? f : -1);
            }
            ASSERT_EQ(object.getVertexIndexByID(model.nextVertexUID), -1);
        }
        // Must come before the checks: CheckAll expects RebuildFaceLists to succeed, and an
        // injected failure may still be waiting.
        StopFailingAllocations();

        ASSERT_NO_FATAL_FAILURE(CheckTouched()) << "step " << step;
        if (step % 5000 == 4999) {
            ASSERT_NO_FATAL_FAILURE(CheckAll()) << "step " << step;
            // Adds up over the full checks, so a long-lived heap list counts repeatedly; only a
            // total above zero matters.
            for (int i = 0; i < object.vertexSlots; ++i)
                heapLists += object.faceLists[i].onHeap;
        }
    }
    ASSERT_NO_FATAL_FAILURE(CheckAll());
    // The sequence really exercised the shortage and heap-list paths.
    EXPECT_GT(failedAdds, 0);
    EXPECT_GT(heapLists, 0);
    // Deleted faces keep their slots, so this counts successful adds. At least 35 of 100 rolls try
    // to add a face, about 70000 in all, before the bad and failed ones.
    EXPECT_GT(object.faceSlots, 50000);
}

} // namespace
