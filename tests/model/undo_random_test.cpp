// A thousand random edits of every kind, with random undos, redos and
// selection changes between them, against a stack of saved copies made by
// the test: every undo and redo must reach exactly the saved document, and
// the level limit must cut the history where the copies say.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "model/application_hooks.h"
#include "model/blob.h"
#include "model/document.h"
#include "model/material.h"
#include "model/object.h"
#include "model/undo_buffer.h"
#include "platform/debug_output.h"
#include "settings/settings_record.h"
#include "undo_checks.h"

namespace {

using undo_checks::DocState;
using undo_checks::IsUsable;
using undo_checks::SameDocument;
using undo_checks::SaveCopy;

// Edits are made straight on the document, without telling the undo buffer. The test calls
// UpdateUndo after a successful Edit, or UpdateCurrentUndo after a bare selection change. The
// document is held by reference and must outlive the editor.
class Editor {
public:
    explicit Editor(MDocument& d) : doc(d) {}

    // One random change of the document; false when the chosen change did
    // not apply (nothing to delete, say).
    bool Edit()
    {
        // Pick(18) gives 0 to 17, and cases sharing a body double its weight: adding vertices
        // comes up 2 times in 18, deleting a face once. Only 17 reaches default, so a selection
        // change can also become an undo step of its own.
        switch (Pick(18)) {
        case 0:
        case 1: {
            MObject* o = AnyObject();
            if (!o)
                return false;
            const int n = 1 + Pick(4);
            for (int i = 0; i < n; ++i)
                o->AddVertex(RandomPoint());
            return true;
        }
        case 2:
        case 3: {
            MObject* o = AnyObject();
            // LiveVertex dereferences the object, so a null one has to become -1 here first.
            const int v = o ? LiveVertex(o) : -1;
            if (v < 0)
                return false;
            o->SetVertexPos(v, RandomPoint());
            return true;
        }
        case 4:
        case 5: {
            MObject* o = AnyObject();
            if (!o)
                return false;
            std::vector<int> live;
            for (int v = 0; v < o->vertexSlots; ++v) {
                if (o->vertices[v].refCount > 0)
                    live.push_back(v);
            }
            const int n = 2 + Pick(3);
            if (int(live.size()) < n)
                return false;
            // Shuffling the live slots and taking the first n gives distinct corners. With live
            // slots 0, 2, 5, 7 and n = 3, the face might use 5, 0, 7.
            std::shuffle(live.begin(), live.end(), rng);
            const int f = o->AddFace(n, live.data());
            if (f < 0)
                return false;
            // These fields are written after AddFace has returned, so the undo step has to pick up
            // direct writes to a face as well. The colour slot is drawn from all four, even when
            // the face has two or three corners.
            MFace& face = o->faces[f];
            for (int c = 0; c < n; ++c)
                face.uv[c] = {Unit(), Unit()};
            face.color[Pick(4)] = rng();
            face.material = AnyMaterialIndex();
            return true;
        }
        case 6: {
            MObject* o = AnyObject();
            const int f = o ? LiveFace(o) : -1;
            return f >= 0 && o->DeleteFace(f, Pick(2) == 0);
        }
        case 7: {
            MObject* o = AnyObject();
            const int v = o ? LiveVertex(o) : -1;
            return v >= 0 && o->DeleteVertex(v, true);
        }
        case 8: {
            // Keeps the document at six objects at most, which bounds what each saved copy and
            // comparison has to cover.
            if (doc.countObject() >= 6)
                return false;
            auto* o = new MObject(&doc);
            doc.setUniqueObjectName(o, false);
            // The document owns the object once addObject succeeds; a negative result leaves it
            // with this function, which must delete it. AnyObject may pass null here when no
            // object is present.
            if (doc.addObject(o, AnyObject(), Pick(2) == 0) < 0) {
                delete o;
                return false;
            }
            if (Pick(2) == 0)
                doc.setCurrentObjectIndex(o->index);
            return true;
        }
        case 9: {
            MObject* o = AnyObject();
            // The last object is never deleted, so the vertex and face edits keep something to
            // work on.
            return o && doc.countObject() > 1 && doc.deleteObject(o->index);
        }
        case 10: {
            auto* m = new MMaterial;
            m->SetName(("mat" + std::to_string(rng() % 1000)).c_str());
            m->color[Pick(3)] = Unit();
            m->shader = Pick(5);
            if (doc.addMaterial(m) < 0) {
                delete m;
                return false;
            }
            if (Pick(2) == 0)
                doc.setCurrentMaterialIndex(doc.materialCount - 1);
            return true;
        }
        case 11: {
            const int m = AnyMaterialIndex();
            if (m < 0)
                return false;
            doc.materials[m]->diffuse = Unit();
            doc.materials[m]->textureName = L"tex" + std::to_wstring(rng() % 100) + L".png";
            return true;
        }
        case 12: {
            const int m = AnyMaterialIndex();
            return m >= 0 && doc.deleteMaterial(m);
        }
        case 13: {
            // The two new expressions have unrelated pointer types, so one is cast to the base
            // class to give the conditional a common type.
            MBlob* blob = Pick(2) == 0 ? static_cast<MBlob*>(new MBlobSphere) : new MBlobTorus;
            blob->position = RandomPoint();
            blob->power = Pick(2) == 0 ? 1.0f : -1.0f;
            if (doc.blobs->AddBlob(blob) < 0) {
                delete blob;
                return false;
            }
            return true;
        }
        case 14: {
            const int slots = doc.blobs->CountSlots();
            if (slots == 0)
                return false;
            // The draw covers all slots, including those emptied by an earlier deletion, which is
            // why GetBlob is tested for null below.
            const int i = Pick(slots);
            if (Pick(2) == 0)
                return doc.blobs->DeleteBlob(i);
            MBlob* blob = doc.blobs->GetBlob(i);
            if (!blob)
                return false;
            // The x scale falls in 0.5 to just under 1.5, and a torus weight in 0.05 to just under
            // 0.45, so neither reaches zero.
            blob->scale = {Unit() + 0.5f, 1, 1};
            blob->angle.head = Unit() * 90;
            if (auto* torus = dynamic_cast<MBlobTorus*>(blob))
                torus->weight = Unit() * 0.4f + 0.05f;
            return true;
        }
        case 15: {
            MObject* o = AnyObject();
            if (!o)
                return false;
            o->SetTranslation(RandomPoint());
            o->SetRotation(ZRAngle(Unit() * 90, 0, Unit() * 45));
            o->smoothAngle = Unit() * 90;
            o->mirrorType = uint8_t(Pick(3));
            return true;
        }
        case 16: {
            // A fan: its centre's face list outgrows the inline slots.
            MObject* o = AnyObject();
            // One fan adds 19 vertices (centre, first and 17 more) and 18 triangles, so the slot
            // limit stops repeated fans from swelling the object.
            if (!o || o->vertexSlots > 400)
                return false;
            const int centre = o->AddVertex(RandomPoint());
            const int first = o->AddVertex(RandomPoint());
            int previous = first;
            for (int i = 1; i <= 18; ++i) {
                // The last triangle reuses the first rim vertex, which closes the ring and puts
                // the centre in 18 faces.
                const int next = i == 18 ? first : o->AddVertex(RandomPoint());
                o->AddFace4(3, centre, previous, next, 0);
                previous = next;
            }
            return true;
        }
        default:
            return ChangeSelection();
        }
    }

    // Selection bytes of some vertices and faces of one object.
    bool ChangeSelection()
    {
        MObject* o = AnyObject();
        if (!o || o->vertexSlots == 0)
            return false;
        // Slots are drawn without asking whether they are live, so the select bytes of deleted
        // vertices change too. The same slot drawn twice flips back, so a call may return true
        // with less changed than it seems.
        for (int k = 0; k < 3; ++k)
            o->vertices[Pick(o->vertexSlots)].select ^= 1;
        if (o->faceSlots > 0) {
            MFace& face = o->faces[Pick(o->faceSlots)];
            face.select ^= 1;
            face.uvSelect ^= uint8_t(1 << Pick(4));
            face.edgeSelect[Pick(4)] ^= 1;
        }
        return true;
    }

    // Gives 0 to n - 1; n must be above zero, because the remainder by zero is undefined. The test
    // loop draws its own rolls here too, so one generator drives the whole sequence.
    int Pick(int n) { return int(rng() % unsigned(n)); }

private:
    // A multiple of 1/1024 from 0 up to 1023/1024, which a float holds exactly.
    float Unit() { return float(rng() % 1024) / 1024.0f; }
    MPoint RandomPoint() { return {Unit() * 10, Unit() * 10, Unit() * 10}; }

    MObject* AnyObject()
    {
        // Deleting an object can leave a null slot in the array, so the choice is made among the
        // slots that are filled.
        std::vector<MObject*> present;
        for (int i = 0; i < doc.objectCount; ++i) {
            if (doc.objects[i])
                present.push_back(doc.objects[i]);
        }
        return present.empty() ? nullptr : present[size_t(Pick(int(present.size())))];
    }

    // Draws slots until it hits a live one, which makes each live slot equally likely. The loop
    // ends only because a nonzero count promises a live slot: count and isLive must agree, or it
    // would spin for ever.
    static int PickLive(int slots, int count, auto isLive, std::mt19937& rng)
    {
        if (count == 0)
            return -1;
        for (;;) {
            const int i = int(rng() % unsigned(slots));
            if (isLive(i))
                return i;
        }
    }

    int LiveVertex(MObject* o)
    {
        return PickLive(o->vertexSlots, o->liveVertexCount, [o](int i) { return o->vertices[i].refCount > 0; },
                        rng);
    }

    int LiveFace(MObject* o)
    {
        return PickLive(o->faceSlots, o->liveFaceCount, [o](int i) { return o->faces[i].numVertex > 0; }, rng);
    }

    // A valid material, or -1 when there is none.
    int AnyMaterialIndex()
    {
        std::vector<int> valid;
        for (int i = 0; i < doc.materialCount; ++i) {
            if (doc.isValidMaterial(i))
                valid.push_back(i);
        }
        return valid.empty() ? -1 : valid[size_t(Pick(int(valid.size())))];
    }

    MDocument& doc;
    // The fixed seed lets a failure be repeated by running the same build again.
    std::mt19937 rng{20240611};
};

// The uid of the current object, -1 for none.
int64_t CurrentUid(const MDocument& doc)
{
    // The uid identifies the object across a restore; its index does not, since a restore closes
    // empty slots and so moves the objects behind them.
    const MObject* o = doc.currentObject >= 0 ? doc.objects[doc.currentObject] : nullptr;
    return o ? int64_t(o->uid) : -1;
}

bool HasObject(const DocState& state, int64_t uid)
{
    for (const auto& header : state.headers) {
        if (int64_t(header.uid) == uid)
            return true;
    }
    return false;
}

class UndoRandomTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The setting is global, so the old value is kept for TearDown to put back for later tests
        // in the same process.
        savedMemory = gIniInfo.PhysicalMemoryMB;
        gIniInfo.PhysicalMemoryMB = 0;
        // Lookups of deleted slots and the like write debugger lines; they
        // do not matter here.
        SetDebugOutputSink([](std::wstring_view) {});
        SetMemoryStatusLogger([](bool) {});
    }
    void TearDown() override
    {
        SetDebugOutputSink({});
        SetMemoryStatusLogger({});
        gIniInfo.PhysicalMemoryMB = savedMemory;
    }
    int savedMemory = 0;
};

// Invariant of the bookkeeping: copies.size() is pos + redoable + 1. Copies are never dropped from
// the front, so undoable can be smaller than pos: after 45 edits in a row pos is 45 but undoable
// 40, and copies 0 to 4 are out of reach.
TEST_F(UndoRandomTest, ThousandEditsUndoAndRedoToTheSavedCopies)
{
    constexpr int kMaxLevel = 40;
    MDocument doc;
    ASSERT_TRUE(doc.undoBuffer->SetMaxLevel(kMaxLevel));
    // 16 GiB leaves the level limit, not the size limit, to cut the history.
    doc.undoBuffer->SetMaxSize(1ull << 34);
    Editor editor(doc);

    // copies[pos] is the document now; undoable and redoable how far the
    // buffer must reach from there.
    std::vector<DocState> copies{SaveCopy(doc)};
    size_t pos = 0;
    int undoable = 0, redoable = 0, editCount = 0;

    // Everything is captured by reference, so pos and editCount must already describe the restored
    // state when this is called, while currentBefore must be read before the undo or redo. The
    // document and the buffer's own current snapshot are each compared with the saved copy.
    const auto checkRestored = [&](const char* what, int64_t currentBefore) {
        SCOPED_TRACE(what);
        EXPECT_TRUE(SameDocument(copies[pos], SaveCopy(doc)));
        EXPECT_TRUE(SameDocument(copies[pos], SaveCopy(*doc.undoBuffer->GetCurrent())));
        for (int i = 0; i < doc.objectCount; ++i) {
            // A failed ASSERT leaves only this lambda, so the loops ask HasFailure themselves
            // before going on.
            ASSERT_NE(doc.objects[i], nullptr) << "a restore closes empty slots";
            EXPECT_TRUE(IsUsable(*doc.objects[i]));
        }
        // The current object stays current if the restored state contains it; otherwise the first
        // object takes over, or -1 when there is none.
        if (HasObject(copies[pos], currentBefore))
            EXPECT_EQ(CurrentUid(doc), currentBefore);
        else
            EXPECT_EQ(doc.currentObject, doc.objectCount > 0 ? 0 : -1);
        EXPECT_EQ(doc.editCount, editCount);
    };

    int edits = 0, undos = 0, redos = 0, selections = 0, levelLimitHits = 0;
    while (edits < 1000) {
        // Out of 100 rolls, 55 try an edit, 25 an undo, 15 a redo and 5 a selection change. Only
        // edits that applied count towards the thousand.
        const int roll = editor.Pick(100);
        if (roll < 55) {
            if (!editor.Edit())
                continue;
            ASSERT_TRUE(doc.UpdateUndo(L"edit " + std::to_wstring(edits)));
            // An edit after undos discards the redo branch. With 8 copies and pos 5, the resize
            // keeps copies 0 to 5, the new one becomes number 6 and pos moves to 6.
            copies.resize(pos + 1);
            copies.push_back(SaveCopy(doc));
            ++pos;
            // Must look at undoable before it is capped below: at 40 this edit pushes out the
            // oldest level and the count stays at 40.
            levelLimitHits += undoable == kMaxLevel;
            undoable = std::min(undoable + 1, kMaxLevel);
            redoable = 0;
            ++editCount;
            ++edits;
            ASSERT_EQ(doc.undoBuffer->GetUndoCount(), undoable);
        } else if (roll < 80) {
            const int64_t current = CurrentUid(doc);
            // Called with nothing to undo as well, since it must then report false.
            ASSERT_EQ(doc.Undo(), undoable > 0);
            if (undoable == 0)
                continue;
            --pos;
            --undoable;
            ++redoable;
            --editCount;
            ++undos;
            checkRestored("undo", current);
        } else if (roll < 95) {
            const int64_t current = CurrentUid(doc);
            ASSERT_EQ(doc.Redo(), redoable > 0);
            if (redoable == 0)
                continue;
            ++pos;
            ++undoable;
            --redoable;
            ++editCount;
            ++redos;
            checkRestored("redo", current);
        } else {
            // A selection change without an undo step: the current snapshot
            // is told, and the saved copy of the present state follows.
            if (!editor.ChangeSelection())
                continue;
            // Undoable and redoable stay as they are, so the history on both sides has to survive
            // this call. Without it a later return to this position would bring back the old
            // selection bytes and miss the copy replaced below.
            doc.UpdateCurrentUndo(true);
            copies[pos] = SaveCopy(doc);
            ++selections;
        }
        // Stops at the first broken step, because every later comparison would build on a wrong
        // state.
        if (HasFailure())
            FAIL() << "after " << edits << " edits, " << undos << " undos, " << redos << " redos";
    }

    // Then all the way back and forward again.
    while (undoable > 0) {
        const int64_t current = CurrentUid(doc);
        ASSERT_TRUE(doc.Undo());
        --pos;
        --undoable;
        ++redoable;
        --editCount;
        checkRestored("final undo", current);
        ASSERT_FALSE(HasFailure());
    }
    // Here pos may still be above zero: the copies before it belong to dropped levels.
    EXPECT_FALSE(doc.Undo()) << "the oldest levels were dropped at the level limit";
    while (redoable > 0) {
        const int64_t current = CurrentUid(doc);
        ASSERT_TRUE(doc.Redo());
        ++pos;
        ++undoable;
        --redoable;
        ++editCount;
        checkRestored("final redo", current);
        ASSERT_FALSE(HasFailure());
    }
    EXPECT_FALSE(doc.Redo());
    // These floors show that the sequence really exercised each path. A thousand edits take at
    // least about 1800 rolls, so some 450 undo attempts are likely, of which those with nothing to
    // undo are not counted.
    EXPECT_GT(undos, 100);
    EXPECT_GT(redos, 50);
    EXPECT_GT(selections, 20);
    EXPECT_GT(levelLimitHits, 0);
}

} // namespace
