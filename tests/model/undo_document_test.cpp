// The document's undo operations: recording, undo and redo of edits, the
// level and byte bounds, what a restore brings back, the selection carried
// by the current snapshot, and memory shortages at every allocation of a
// snapshot or a restore.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "foundation/debug_print.h"
#include "model/application_hooks.h"
#include "model/blob.h"
#include "model/document.h"
#include "model/material.h"
#include "model/object.h"
#include "model/undo_buffer.h"
#include "platform/debug_output.h"
#include "platform/memory.h"
#include "settings/settings_record.h"
#include "undo_checks.h"

namespace {

using undo_checks::DocState;
using undo_checks::IsUsable;
using undo_checks::SameDocument;
using undo_checks::SaveCopy;

// A quad at x in the object; returns its first vertex.
int AddUndoQuad(MObject* o, float x)
{
    // The face below names its corners v to v + 3, so the helper relies on the four vertices
    // landing in consecutive slots. Callers use the returned index the same way.
    const int v = o->AddVertex({x, 0, 0});
    o->AddVertex({x + 1, 0, 0});
    o->AddVertex({x + 1, 1, 0});
    o->AddVertex({x, 1, 0});
    // EXPECT rather than ASSERT, because a gtest ASSERT returns without a value and so cannot
    // stand in a function that returns int. The same holds for the other helpers that return
    // something.
    EXPECT_GE(o->AddFace4(4, v, v + 1, v + 2, v + 3), 0);
    return v;
}

// A fan of n triangles about one centre vertex: its face list outgrows the
// inline slots.
void AddFan(MObject* o, int n)
{
    // With n = 20 this makes 21 vertices, the centre, the first rim vertex and 19 more, and 20
    // triangles. The last triangle closes on the first rim vertex instead of adding one, and the
    // centre vertex ends up in the list of all 20 faces.
    const int centre = o->AddVertex({0, 0, 5});
    const int first = o->AddVertex({1, 0, 5});
    int previous = first;
    for (int i = 1; i <= n; ++i) {
        const int next = i == n ? first : o->AddVertex({float(i), 1, 5});
        EXPECT_GE(o->AddFace4(3, centre, previous, next, 0), 0);
        previous = next;
    }
}

// Nothing in the tests deletes the object once it is handed to the document, so the returned
// pointer is for access only. It stops being valid when the document deletes the object or a
// restore builds it anew. Without a parent the object is added at top level; with one it sits a
// level deeper.
MObject* NewUndoObject(MDocument& doc, const char* name, MObject* parent = nullptr)
{
    auto* o = new MObject(&doc);
    o->SetName(name);
    EXPECT_GE(doc.addObject(o, parent, false), 0);
    return o;
}

// Materials take slots in the order they are added, so in a new document the first is material 0
// and the second material 1. Tests that delete slot 0 and go on using index 1 count on this.
MMaterial* NewMaterial(MDocument& doc, const char* name, float red)
{
    auto* m = new MMaterial;
    m->SetName(name);
    m->color[0] = red;
    EXPECT_GE(doc.addMaterial(m), 0);
    return m;
}

class UndoDocumentTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The setting is global to the process, so the old value is kept for TearDown. A fixed
        // value keeps the tests independent of what the settings held before.
        savedMemory = gIniInfo.PhysicalMemoryMB;
        gIniInfo.PhysicalMemoryMB = 0;
        // Both sinks capture this and write into members of the fixture. They have to be removed
        // in TearDown, or output after the test would go to an object that no longer exists.
        SetDebugOutputSink([this](std::wstring_view text) { debugOut += text; });
        SetDebugPrintSink([this](const wchar_t* text, int quiet) { debugLog.push_back({text, quiet}); });
        SetMemoryStatusLogger([](bool) {});
    }
    void TearDown() override
    {
        // Comes first so that a test left early, for instance by an exception, does not keep
        // allocations failing during the rest of the teardown and in the tests that follow.
        StopFailingAllocations();
        SetDebugOutputSink({});
        SetDebugPrintSink({});
        SetMemoryStatusLogger({});
        gIniInfo.PhysicalMemoryMB = savedMemory;
    }

    bool Logged(const std::wstring& text, int quiet) const
    {
        // Text and quiet flag must both match exactly, but the line may stand anywhere among those
        // collected. Tests that ask about one particular call therefore clear debugLog before it.
        for (const auto& [line, q] : debugLog) {
            if (line == text && q == quiet)
                return true;
        }
        return false;
    }

    int savedMemory = 0;
    // All output is appended to one string without separators, so a comparison with a single
    // message only works if the string was cleared just before the call.
    std::wstring debugOut;
    std::vector<std::pair<std::wstring, int>> debugLog;
};

TEST_F(UndoDocumentTest, NewDocumentHasOneSnapshotAndNothingToUndo)
{
    MDocument doc;
    MUndoBuffer& buffer = *doc.undoBuffer;
    ASSERT_NE(buffer.GetCurrent(), nullptr);
    EXPECT_EQ(buffer.GetCurrent()->name, L"");
    // SaveCopy takes a document as well as a snapshot and gives the same kind of state for both.
    // Most tests here use this to compare the two sides directly.
    EXPECT_TRUE(SameDocument(SaveCopy(doc), SaveCopy(*buffer.GetCurrent())));
    EXPECT_EQ(buffer.GetCurrent()->GetObjectClone(0)->uid, 1u);
    EXPECT_FALSE(buffer.HasUndo());
    EXPECT_FALSE(buffer.HasRedo());
    EXPECT_FALSE(doc.Undo());
    EXPECT_FALSE(doc.Redo());
    EXPECT_EQ(doc.editCount, 0);
}

TEST_F(UndoDocumentTest, TwoEditsAndOneUndoComeBackToTheFirstEdit)
{
    MDocument doc;
    MObject* o = doc.getObject(0);
    AddUndoQuad(o, 0);
    ASSERT_TRUE(doc.UpdateUndo(L"quad"));
    const DocState afterFirst = SaveCopy(doc);
    AddUndoQuad(doc.getObject(0), 5);
    ASSERT_TRUE(doc.UpdateUndo(L"second quad"));
    const DocState afterSecond = SaveCopy(doc);
    EXPECT_EQ(doc.editCount, 2);

    ASSERT_TRUE(doc.Undo());
    EXPECT_TRUE(SameDocument(afterFirst, SaveCopy(doc)));
    EXPECT_TRUE(IsUsable(*doc.getObject(0)));
    // Before the undo the levels were the empty start and "quad", with "second quad" as the
    // current snapshot. The undo makes "quad" current, leaves the start as the one undo level and
    // moves "second quad" to the redo side.
    EXPECT_EQ(doc.undoBuffer->GetUndoCount(), 1);
    ASSERT_TRUE(doc.undoBuffer->HasRedo());
    EXPECT_EQ(doc.undoBuffer->GetRedo(0)->name, L"second quad");
    EXPECT_EQ(doc.undoBuffer->GetRedo(1), nullptr);
    EXPECT_EQ(doc.editCount, 1);

    ASSERT_TRUE(doc.Redo());
    EXPECT_TRUE(SameDocument(afterSecond, SaveCopy(doc)));
    EXPECT_EQ(doc.editCount, 2);
    ASSERT_TRUE(doc.Undo());

    // The object is fetched again instead of using o: taking back or redoing a quad changes the
    // number of vertices, and then a restore builds a new object in place of the old one.
    doc.getObject(0)->SetVertexPos(0, {9, 9, 9});
    ASSERT_TRUE(doc.UpdateUndo(L"move"));
    EXPECT_FALSE(doc.undoBuffer->HasRedo()) << "a third edit deletes the redo level";
    EXPECT_FALSE(doc.Redo());
    EXPECT_EQ(doc.undoBuffer->GetUndoCount(), 2);
}

// Four edits give states 0 to 4, with state 4 current. Three levels hold states 1 to 3 and state 0
// is dropped, so three undos end at state 1. The edit count goes from 4 down to 1, not to 0,
// because the dropped edit can no longer be taken back.
TEST_F(UndoDocumentTest, LevelLimitDropsTheOldestLevel)
{
    MDocument doc;
    ASSERT_TRUE(doc.undoBuffer->SetMaxLevel(3));
    std::vector<DocState> states{SaveCopy(doc)};
    for (int i = 0; i < 4; ++i) {
        doc.getObject(0)->AddVertex({float(i), 0, 0});
        ASSERT_TRUE(doc.UpdateUndo(L"vertex"));
        states.push_back(SaveCopy(doc));
    }
    EXPECT_EQ(doc.undoBuffer->GetUndoCount(), 3);
    for (int back = 3; back >= 1; --back) {
        ASSERT_TRUE(doc.Undo());
        EXPECT_TRUE(SameDocument(states[size_t(back)], SaveCopy(doc))) << "after " << 4 - back << " undos";
    }
    EXPECT_FALSE(doc.Undo()) << "the state of the new document was dropped";
    EXPECT_EQ(doc.editCount, 1);
}

TEST_F(UndoDocumentTest, SnapshotsInThePagesOfDroppedLevelsHoldExactlyTheirState)
{
    // Arrays of several MB, so that every dropped level leaves pages that the
    // next snapshot copies into; the object grows and shrinks between edits,
    // so a kept block is cut for a smaller array or passed over for a bigger.
    ReleaseKeptPages();
    MDocument doc;
    ASSERT_TRUE(doc.undoBuffer->SetMaxLevel(2));
    // The largest signed 64-bit value, so the byte bound never drops a level and only the limit of
    // two levels does.
    doc.undoBuffer->SetMaxSize(~0ull >> 1);
    MObject* o = doc.getObject(0);
    for (int i = 0; i < 30000; ++i)
        AddUndoQuad(o, float(i));
    ASSERT_TRUE(doc.UpdateUndo(L"quads"));
    std::vector<DocState> states{SaveCopy(doc)};
    for (int edit = 0; edit < 5; ++edit) {
        // Edits 0, 2 and 4 add 8000 quads each, edits 1 and 3 delete 12000 faces and compact the
        // object. The factor 10000 keeps the quads of different edits at different x, so that a
        // snapshot holding records of the wrong edit is noticed.
        if (edit % 2 == 0) {
            for (int i = 0; i < 8000; ++i)
                AddUndoQuad(o, float(-i - edit * 10000));
        } else {
            // The even slots 0 to 23998 are emptied, which leaves gaps all through the array.
            // Compacting then closes them, so the next snapshot needs smaller arrays than the one
            // before.
            for (int f = 0; f < 12000; ++f)
                o->DeleteFace(f * 2, true);
            o->Compact(true);
        }
        o->SetVertexPos(edit, {0, float(edit), 7});
        ASSERT_TRUE(doc.UpdateUndo(L"edit"));
        states.push_back(SaveCopy(doc));
    }
    // There are six states, 0 to 5, and state 5 is current. The two levels kept are states 4 and
    // 3, visited in that order; the redo loop below then runs through 4 and 5.
    for (int back = int(states.size()) - 2; back >= int(states.size()) - 3; --back) {
        ASSERT_TRUE(doc.Undo());
        EXPECT_TRUE(SameDocument(states[size_t(back)], SaveCopy(doc))) << "undo to state " << back;
    }
    EXPECT_FALSE(doc.Undo()) << "two levels";
    for (size_t forward = states.size() - 2; forward < states.size(); ++forward) {
        ASSERT_TRUE(doc.Redo());
        EXPECT_TRUE(SameDocument(states[forward], SaveCopy(doc))) << "redo to state " << forward;
    }
    // Pages kept for reuse outlive the document. Releasing them here keeps later tests from
    // starting with blocks left by this one, as the call at the top does for blocks left by
    // earlier tests.
    ReleaseKeptPages();
}

// The records of a level's object, as a fresh copy of the document's object
// had them when the level was made.
struct Held {
    std::vector<MVertex> vertices;
    std::vector<MFace> faces;
};

Held HeldBy(const MObject& o)
{
    // The records are read from a clone rather than from the object itself, because a snapshot
    // also stores a clone. Holds can then compare bytes without caring about anything that cloning
    // changes in a record.
    std::unique_ptr<MObject> copy(o.Clone());
    EXPECT_NE(copy, nullptr);
    return {std::vector<MVertex>(copy->vertices.begin(), copy->vertices.end()),
            std::vector<MFace>(copy->faces.begin(), copy->faces.end())};
}

// Looks at object slot 0 only. A missing level, or a level whose slot 0 is empty, counts as not
// holding the state. The sizes are compared before memcmp, which would otherwise read past the end
// of the shorter array. The comparison covers whole records, so selection marks count as well.
bool Holds(const MUndoObject* level, const Held& held)
{
    const MObject* o = level ? level->GetObjectClone(0) : nullptr;
    return o && size_t(o->vertices.GetCount()) == held.vertices.size() &&
           size_t(o->faces.GetCount()) == held.faces.size() &&
           std::memcmp(o->vertices.GetItems(), held.vertices.data(), held.vertices.size() * sizeof(MVertex)) == 0 &&
           std::memcmp(o->faces.GetItems(), held.faces.data(), held.faces.size() * sizeof(MFace)) == 0;
}

// Arrays in pages: a level holds the arrays of the level before that its
// step left alone, and a write to the current snapshot's selection copies
// them first, so every level keeps exactly its own state.
TEST_F(UndoDocumentTest, LevelsHoldTheArraysTheirStepLeftAloneWithTheLevelBefore)
{
    MDocument doc;
    doc.undoBuffer->SetMaxSize(~0ull >> 1);
    MObject* o = doc.getObject(0);
    // 261 by 261 vertices and 260 by 260 quads, 68121 and 67600 records. The sharing checked here
    // is for arrays held in pages, so the object must be large; with a much smaller grid the
    // IsShared expectations need not hold.
    constexpr int kSide = 260;
    for (int j = 0; j <= kSide; ++j) {
        for (int i = 0; i <= kSide; ++i)
            o->AddVertex({float(i), float(j), 0.0f});
    }
    for (int j = 0; j < kSide; ++j) {
        for (int i = 0; i < kSide; ++i) {
            // Rows are 261 vertices long. The quad at i = 0, j = 1 starts at v = 261 and has the
            // corners 261, 262, 523 and 522, going round the cell so that its edges do not cross.
            const int v = j * (kSide + 1) + i;
            ASSERT_GE(o->AddFace4(4, v, v + 1, v + kSide + 2, v + kSide + 1), 0);
        }
    }
    ASSERT_TRUE(doc.UpdateUndo(L"grid"));
    const Held grid = HeldBy(*o);
    auto clone = [&](const MUndoObject* level) { return level->GetObjectClone(0); };

    o->SetVertexPos(7, {0, 0, 3});
    o->SetModified();
    ASSERT_TRUE(doc.UpdateUndo(L"move"));
    const DocState movedState = SaveCopy(doc);
    const Held moved = HeldBy(*o);
    const MObject* current = clone(doc.undoBuffer->GetCurrent());
    EXPECT_TRUE(current->faces.IsShared());
    // IsShared alone would not tell with whom the array is shared. Equal addresses show that the
    // new level uses the very faces of the grid's level.
    EXPECT_EQ(current->faces.GetItems(), clone(doc.undoBuffer->GetUndo(0))->faces.GetItems());
    EXPECT_FALSE(current->vertices.IsShared()) << "the step moved one";

    // The material is written straight into the record, not through a method of the object, so
    // SetModified is called by hand before the step is recorded. This step touches faces only, so
    // vertices and faces swap roles compared with the step before.
    o->faces[9].material = 0;
    o->SetModified();
    ASSERT_TRUE(doc.UpdateUndo(L"paint"));
    const Held painted = HeldBy(*o);
    current = clone(doc.undoBuffer->GetCurrent());
    EXPECT_TRUE(current->vertices.IsShared());
    EXPECT_EQ(current->vertices.GetItems(), clone(doc.undoBuffer->GetUndo(0))->vertices.GetItems());
    EXPECT_FALSE(current->faces.IsShared());
    EXPECT_TRUE(clone(doc.undoBuffer->GetUndo(0))->faces.IsShared()) << "with the grid's level";

    // Selections written into the current snapshot, one record and all.
    ASSERT_TRUE(doc.addSelectVertex({0, 3}, true));
    EXPECT_FALSE(current->vertices.IsShared());
    // Taken from the document after the selection, and compared with the current snapshot, to show
    // that the call wrote the marks to both. The two older levels must still equal the records
    // taken before it, which fails if the marks went into an array they share.
    const Held selected = HeldBy(*o);
    EXPECT_TRUE(Holds(doc.undoBuffer->GetCurrent(), selected));
    EXPECT_TRUE(Holds(doc.undoBuffer->GetUndo(0), moved));
    EXPECT_TRUE(Holds(doc.undoBuffer->GetUndo(1), grid));

    ASSERT_TRUE(doc.Undo());
    EXPECT_TRUE(SameDocument(movedState, SaveCopy(doc)));
    EXPECT_TRUE(Holds(doc.undoBuffer->GetRedo(0), selected));
    EXPECT_TRUE(clone(doc.undoBuffer->GetCurrent())->faces.IsShared());
    // The bound is still read through o. That works because moving a vertex and painting a face
    // leave all corners alone, so the undo refilled the object instead of replacing it.
    for (int f = 0; f < o->faceSlots; ++f)
        doc.getObject(0)->faces[f].select = 1;
    // With true only the selection is brought over into the current snapshot. Every face has a new
    // mark, so the snapshot must get its own face array before the write, or the grid's level
    // would show the marks too.
    doc.UpdateCurrentUndo(true);
    EXPECT_FALSE(clone(doc.undoBuffer->GetCurrent())->faces.IsShared());
    EXPECT_TRUE(Holds(doc.undoBuffer->GetCurrent(), HeldBy(*doc.getObject(0))));
    EXPECT_TRUE(Holds(doc.undoBuffer->GetUndo(0), grid));
    // A pass that finds nothing to write leaves the share.
    ASSERT_TRUE(doc.Undo());
    EXPECT_TRUE(clone(doc.undoBuffer->GetCurrent())->faces.IsShared());
    doc.UpdateCurrentUndo(true);
    EXPECT_TRUE(clone(doc.undoBuffer->GetCurrent())->faces.IsShared());
    EXPECT_TRUE(Holds(doc.undoBuffer->GetCurrent(), grid));

    // From the grid's level the two redos pass the moved state and end at the painted one. The
    // checks cover one trace of each step: the selected vertex 3, the material of face 9 and the
    // height of vertex 7. The face marks made in the moved state do not turn up here.
    ASSERT_TRUE(doc.Redo());
    ASSERT_TRUE(doc.Redo());
    EXPECT_TRUE(Holds(doc.undoBuffer->GetCurrent(), selected));
    EXPECT_EQ(doc.getObject(0)->vertices[3].select, selected.vertices[3].select);
    EXPECT_EQ(doc.getObject(0)->faces[9].material, 0);
    EXPECT_EQ(doc.getObject(0)->vertices[7].pos.z, 3.0f);
    for (int i = 0; i < doc.objectCount; ++i)
        EXPECT_TRUE(IsUsable(*doc.getObject(i)));
}

TEST_F(UndoDocumentTest, ByteBudgetKeepsTheLevelsThatFitBesideThePresentDocument)
{
    // The budget example in units of a third of this document's estimate:
    // budget 10, levels of 4, the present document 3. The totals before the
    // newest levels are 3 and 7, before the third 11.
    MDocument doc;
    MObject* o = doc.getObject(0);
    for (int i = 0; i < 300; ++i)
        AddUndoQuad(o, float(i));
    // Whole-number division may lose up to two bytes, so the present document can be slightly more
    // than 3 units. That does not matter: its totals stay near 3, 7 and 11, well away from the
    // budget of 10.
    const uint64_t unit = o->GetMemorySize() / 3;
    MUndoBuffer& buffer = *doc.undoBuffer;
    buffer.SetMaxSize(~0ull >> 1);
    for (int i = 0; i < 5; ++i) {
        auto* level = new MUndoObject;
        level->name = L"level" + std::to_wstring(i);
        // The size is set by hand and has nothing to do with the empty level's real contents. The
        // trimming goes by this figure, which gives the test exact multiples to add up.
        level->size = 4 * unit;
        buffer.PushUndo(level);
    }
    // Replaces level4, which was pushed last and is the current snapshot at this point rather than
    // an undo level. That is why the names below run from "present" to level3 and level2.
    buffer.SetCurrent(doc.CreateUndoObject(L"present"));
    // Lowering the budget trims at once, without counting the present document. The totals before
    // the newest levels are 0, 4 and 8, all below 10; the next would be 12, so the fourth level
    // and all older ones go.
    buffer.SetMaxSize(10 * unit);
    ASSERT_EQ(buffer.GetUndoCount(), 3) << "totals 0, 4 and 8 before the newest three";

    o->SetVertexPos(0, {0, 0, 9});
    ASSERT_TRUE(doc.UpdateUndo(L"edit"));
    // The trim kept two levels of 4; the snapshot before the edit went on
    // top of them.
    ASSERT_EQ(buffer.GetUndoCount(), 3);
    EXPECT_EQ(buffer.GetUndo(0)->name, L"present");
    EXPECT_EQ(buffer.GetUndo(1)->name, L"level3");
    EXPECT_EQ(buffer.GetUndo(2)->name, L"level2");
}

TEST_F(UndoDocumentTest, SnapshotEstimateCountsClonesAndMaterials)
{
    MDocument doc;
    AddUndoQuad(doc.getObject(0), 0);
    NewMaterial(doc, "red", 1.0f);
    NewMaterial(doc, "green", 0.0f);
    // Deleting leaves slot 0 empty and the other material in slot 1, because faces refer to
    // materials by index. The snapshot must keep both slots, yet only one of them adds to the
    // size.
    ASSERT_TRUE(doc.deleteMaterial(0));
    // A level made directly is not part of the history, so the test owns it and frees it through
    // the unique_ptr.
    std::unique_ptr<MUndoObject> level(doc.CreateUndoObject(L"step"));
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->name, L"step");
    ASSERT_EQ(level->materials.GetCount(), 2);
    EXPECT_EQ(level->materials[0], nullptr) << "an empty material slot is kept";
    EXPECT_EQ(level->materials[1]->uid, doc.materials[1]->uid);
    EXPECT_EQ(level->size, 112 + level->GetObjectClone(0)->GetMemorySize() + 464);
}

TEST_F(UndoDocumentTest, UndoingADeletionBringsTheObjectBackAndKeepsTheCurrentObject)
{
    // The names stand for the object deleted, the current object before the deletion and the one
    // expected after the undo. Objects are looked up by name because their indices and addresses
    // may change on the way.
    struct Case {
        const char* deleted;
        const char* currentBefore;
        const char* currentAfter;
    };
    const Case cases[] = {
        {"child", "other", "other"}, // still there: stays current
        {"child", "child", "root"},  // current was -1 after the deletion: the first object
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.deleted + std::string(" deleted, ") + c.currentBefore + " current");
        MDocument doc;
        MObject* root = doc.getObject(0);
        root->SetName("root");
        MObject* child = NewUndoObject(doc, "child", root);
        AddUndoQuad(child, 0);
        NewUndoObject(doc, "other");
        // Saved now because the deletion below destroys the object, after which child must not be
        // read.
        const uint32_t childUid = child->uid;
        ASSERT_EQ(child->depth, 1);
        doc.setCurrentObjectIndex(doc.getObjectIndexByName(c.currentBefore));
        ASSERT_TRUE(doc.UpdateUndo(L"build"));
        const DocState built = SaveCopy(doc);

        ASSERT_TRUE(doc.deleteObject(doc.getObjectIndexByName(c.deleted)));
        ASSERT_TRUE(doc.UpdateUndo(L"delete"));
        ASSERT_TRUE(doc.Undo());

        // In the second case this comparison succeeds although the current object was "child"
        // before and is "root" now. SameDocument does not cover the current object, so it is
        // checked on its own at the end of the loop.
        EXPECT_TRUE(SameDocument(built, SaveCopy(doc)));
        const int index = doc.getObjectIndexByName("child");
        ASSERT_EQ(index, 1);
        MObject* back = doc.getObject(index);
        EXPECT_EQ(back->uid, childUid);
        EXPECT_EQ(back->depth, 1);
        EXPECT_EQ(back->index, 1);
        EXPECT_EQ(back->document, &doc);
        EXPECT_EQ(doc.getParentObject(back), doc.getObject(0));
        EXPECT_EQ(doc.currentObject, doc.getObjectIndexByName(c.currentAfter));
    }
}

TEST_F(UndoDocumentTest, RestoreClosesEmptyObjectSlots)
{
    MDocument doc;
    NewUndoObject(doc, "b");
    MObject* c = NewUndoObject(doc, "c");
    AddUndoQuad(c, 0);
    // The slots are the first object, b and c. Deleting b empties slot 1 but c stays in slot 2, so
    // the object count remains 3.
    ASSERT_TRUE(doc.deleteObject(1));
    ASSERT_EQ(doc.objectCount, 3);
    doc.setCurrentObjectIndex(2);
    ASSERT_TRUE(doc.UpdateUndo(L"delete b"));
    ASSERT_EQ(doc.undoBuffer->GetCurrent()->objects.GetCount(), 3) << "the snapshot keeps the empty slot";
    EXPECT_EQ(doc.undoBuffer->GetCurrent()->GetObjectClone(1), nullptr);
    const DocState withGap = SaveCopy(doc);

    c->SetVertexPos(0, {4, 4, 4});
    ASSERT_TRUE(doc.UpdateUndo(L"move"));
    ASSERT_TRUE(doc.Undo());
    // Holds although the saved state had three slots and the document now has two, since
    // SameDocument passes over empty object slots. The count, the index stored in the object and
    // the current object therefore need checks of their own.
    EXPECT_TRUE(SameDocument(withGap, SaveCopy(doc)));
    ASSERT_EQ(doc.objectCount, 2);
    EXPECT_STREQ(doc.getObject(1)->name, "c");
    EXPECT_EQ(doc.getObject(1)->index, 1);
    EXPECT_EQ(doc.currentObject, 1) << "the current object followed its uid down one slot";
}

TEST_F(UndoDocumentTest, RestoreKeepsMaterialSlotsAndBlobs)
{
    MDocument doc;
    MObject* o = doc.getObject(0);
    AddUndoQuad(o, 0);
    NewMaterial(doc, "gone", 0.1f);
    NewMaterial(doc, "kept", 0.2f);
    // From here slot 0 is empty and "kept" is in slot 1, which the face and the current material
    // refer to. Unlike object slots, material slots must not close up on a restore, or face
    // material 1 would point past the list.
    ASSERT_TRUE(doc.deleteMaterial(0));
    o->faces[0].material = 1;
    doc.setCurrentMaterialIndex(1);
    const int keptUid = doc.materials[1]->uid;
    auto* torus = new MBlobTorus;
    torus->position = {1, 2, 3};
    torus->weight = 0.125f;
    ASSERT_GE(doc.blobs->AddBlob(torus), 0);
    ASSERT_TRUE(doc.UpdateUndo(L"materials"));
    const DocState before = SaveCopy(doc);

    ASSERT_TRUE(doc.deleteMaterial(1));
    doc.blobs->ClearBlob();
    ASSERT_TRUE(doc.UpdateUndo(L"clear"));
    // Deleting the current material leaves none selected. The undo thus has no current material to
    // look for and takes the first valid one, which is 1 because slot 0 is empty.
    EXPECT_EQ(doc.currentMaterial, -1);
    ASSERT_TRUE(doc.Undo());

    EXPECT_TRUE(SameDocument(before, SaveCopy(doc)));
    ASSERT_EQ(doc.materialCount, 2);
    EXPECT_EQ(doc.materials[0], nullptr) << "face material indices keep their meaning";
    ASSERT_TRUE(doc.isValidMaterial(1));
    EXPECT_EQ(doc.materials[1]->uid, keptUid);
    EXPECT_EQ(doc.materials[1]->document, &doc);
    EXPECT_EQ(doc.getObject(0)->faces[0].material, 1);
    EXPECT_EQ(doc.currentMaterial, 1) << "the first valid material when the current one is gone";
    // The cast shows that the snapshot copied the blob with its own type. A copy made as a plain
    // base object would give null here. The weight 0.125 is exact in binary, so comparing it with
    // == is sound.
    auto* ring = dynamic_cast<MBlobTorus*>(doc.blobs->GetBlob(0));
    ASSERT_NE(ring, nullptr);
    EXPECT_EQ(ring->weight, 0.125f);

    // A snapshot without a metaball list restores an empty one.
    std::unique_ptr<MUndoObject> bare(new MUndoObject);
    // Restores directly, past the history, so the level stays with the test's unique_ptr. An empty
    // level must also clear the objects and materials that the document had.
    ASSERT_TRUE(doc.RestoreUndoObject(bare.get()));
    ASSERT_NE(doc.blobs, nullptr);
    EXPECT_EQ(doc.blobs->CountSlots(), 0);
    EXPECT_EQ(doc.objectCount, 0);
    EXPECT_EQ(doc.materialCount, 0);
}

TEST_F(UndoDocumentTest, RestoreRefillsObjectsWhoseCornersStayAndBuildsTheOthersAnew)
{
    MDocument doc;
    MObject* o = doc.getObject(0);
    AddFan(o, 20);
    AddUndoQuad(o, 4);
    MObject* second = NewUndoObject(doc, "second");
    AddUndoQuad(second, 1);
    ASSERT_TRUE(doc.UpdateUndo(L"build"));

    struct Step {
        const char* what;
        void (*edit)(MObject*);
        // Whether the undo refills the object instead of building it anew.
        bool refilled;
    };
    const Step steps[] = {
        {"moved vertex", [](MObject* m) { m->SetVertexPos(2, {3, 4, 5}); }, true},
        {"painted and selected",
         [](MObject* m) {
             m->faces[1].material = 0;
             m->faces[2].select = 1;
             m->vertices[0].select = 1;
         },
         true},
        {"a quad more", [](MObject* m) { AddUndoQuad(m, 8); }, false},
        {"a corner on another vertex", [](MObject* m) { m->ReplaceFaceVertex(0, 1, 5, false); }, false},
        // The corners come back, the centre's list no longer in slot order.
        {"a corner there and back",
         [](MObject* m) {
             // Face 0 is the first in the centre's list, which runs from 0 to 19. Moving the
             // corner to a vertex of the quad, face 20, takes it out of that list, and moving it
             // back does not put it in front again. Equal corner indices are thus not enough for a
             // refill.
             const int centre = m->faces[0].index[0];
             m->ReplaceFaceVertex(0, 0, m->faces[20].index[0], false);
             m->ReplaceFaceVertex(0, 0, centre, false);
         },
         false},
    };
    // The steps build on each other: each round ends with a redo, so the next one starts from the
    // edited document. Any step may have replaced object 0, which is why o is fetched again each
    // time.
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        const DocState before = SaveCopy(doc);
        o = doc.getObject(0);
        // What the object derived from its records before the edit.
        ASSERT_TRUE(o->UpdateGouraudNormal());
        // Together with the normals and the octree, this fills everything the object derives from
        // its records. Without it the checks after the undo would pass on an object that had
        // nothing outdated to drop.
        ASSERT_TRUE(o->UpdateRelation(false));
        ASSERT_TRUE(o->CreateOctree());
        step.edit(o);
        o->SetModified();
        ASSERT_TRUE(doc.UpdateUndo(L"edit"));
        // Computes the normals of the edited shape, so that normals left over by the undo would
        // differ from those of the restored records.
        ASSERT_TRUE(o->UpdateGouraudNormal());
        const DocState edited = SaveCopy(doc);

        ASSERT_TRUE(doc.Undo());
        EXPECT_TRUE(SameDocument(before, SaveCopy(doc)));
        // Only the address is compared. If the object was built anew, o may no longer point to a
        // living object, so it is fetched again before anything is read through it.
        EXPECT_EQ(doc.getObject(0) == o, step.refilled);
        EXPECT_EQ(doc.getObject(1), second) << "an object the step left alone is refilled";
        o = doc.getObject(0);
        for (int i = 0; i < doc.objectCount; ++i)
            EXPECT_TRUE(IsUsable(*doc.getObject(i)));
        for (int v = 0; v < o->vertexSlots; ++v) {
            const MRelateFaceForVertex& list = o->faceLists[v];
            EXPECT_TRUE(std::is_sorted(list.faces(), list.faces() + list.count)) << "vertex " << v;
        }
        EXPECT_EQ(o->octree, nullptr);
        EXPECT_EQ(o->relationValid, 0);
        // The normals follow the restored records, as a fresh copy's do.
        std::unique_ptr<MObject> fresh(o->Clone());
        ASSERT_TRUE(fresh && o->UpdateGouraudNormal() && fresh->UpdateGouraudNormal());
        // Faces with fewer than three corners, which include empty slots, have no corner normals
        // worth comparing and are skipped.
        for (int f = 0; f < o->faceSlots; ++f) {
            for (int k = 0; k < o->faces[f].numVertex && o->faces[f].numVertex >= 3; ++k)
                EXPECT_EQ(o->cornerNormals[f].normal[k], fresh->cornerNormals[f].normal[k]) << f << "." << k;
        }

        ASSERT_TRUE(doc.Redo());
        EXPECT_TRUE(SameDocument(edited, SaveCopy(doc)));
    }
}

TEST_F(UndoDocumentTest, SelectionGoesWithTheUndoneStateButNotWithARedo)
{
    MDocument doc;
    MObject* o = doc.getObject(0);
    AddUndoQuad(o, 0);
    ASSERT_TRUE(doc.UpdateUndo(L"quad"));
    doc.getObject(0)->SetVertexPos(1, {3, 0, 0});
    ASSERT_TRUE(doc.UpdateUndo(L"move"));

    doc.getObject(0)->vertices[0].select = 1; // no undo step
    doc.getObject(0)->faces[0].edgeSelect[2] = 1;
    ASSERT_TRUE(doc.Undo());
    EXPECT_EQ(doc.getObject(0)->vertices[0].select, 0);
    // The marks were made without an undo step, so no recorded level had them. The undo first
    // copies the selection into the snapshot it is leaving, and that snapshot becomes the redo
    // level.
    const MObject* redoLevel = doc.undoBuffer->GetRedo(0)->GetObjectClone(0);
    EXPECT_EQ(redoLevel->vertices[0].select, 1) << "the redo level keeps the selection";
    EXPECT_EQ(redoLevel->faces[0].edgeSelect[2], 1);

    doc.getObject(0)->vertices[2].select = 1; // made after the undo
    ASSERT_TRUE(doc.Redo());
    EXPECT_EQ(doc.getObject(0)->vertices[0].select, 1);
    EXPECT_EQ(doc.getObject(0)->vertices[2].select, 0);
    // Returns to the level that was current when vertex 2 was marked. The mark is absent, so the
    // redo did not store the selection before leaving it, unlike the undo above.
    ASSERT_TRUE(doc.Undo());
    EXPECT_EQ(doc.getObject(0)->vertices[2].select, 0) << "a redo does not carry it";
}

TEST_F(UndoDocumentTest, SelectionCopyFindsTheEntryAndSkipsWhatItCannotMatch)
{
    MDocument doc;
    AddUndoQuad(doc.getObject(0), 0);
    MObject* second = NewUndoObject(doc, "second");
    AddUndoQuad(second, 2);
    ASSERT_TRUE(doc.UpdateUndo(L"two"));
    MUndoObject* current = doc.undoBuffer->GetCurrent();

    // The object moved to another slot: found by its uid.
    ASSERT_TRUE(doc.swapObject(0, 1));
    second->vertices[0].select = 1;
    second->faces[0].select = 1;
    second->faces[0].uvSelect = 2;
    // Index 0 is the document's slot, where "second" is after the swap. The snapshot still has it
    // in slot 1, so the marks must arrive there; going by slot number would put them on the wrong
    // object.
    doc.UpdateCurrentUndoSelection(0);
    EXPECT_EQ(current->GetObjectClone(1)->vertices[0].select, 1);
    EXPECT_EQ(current->GetObjectClone(1)->faces[0].select, 1);
    EXPECT_EQ(current->GetObjectClone(1)->faces[0].uvSelect, 2);
    EXPECT_EQ(current->GetObjectClone(0)->vertices[0].select, 0);

    // Each case gives one change and whether the vertex and face marks are still copied after it.
    // The two arrays are matched separately: an added vertex stops the vertex marks but not those
    // of the faces, and the other way round for an added face.
    struct Case {
        const char* what;
        void (*change)(MObject*);
        int verticesCopied, facesCopied;
        const wchar_t* message;
    };
    const Case cases[] = {
        {"hidden", [](MObject* o) { o->visible = 0; }, 0, 0, L""},
        {"locked", [](MObject* o) { o->lock = 1; }, 0, 0, L""},
        {"vertex added", [](MObject* o) { o->AddVertex({7, 7, 7}); }, 0, 1,
         L"MDocument::UpdateCurrentUndoSelection() : Different number of vertices.\r\n"},
        {"face added", [](MObject* o) { o->AddFace4(2, 0, 2, 0, 0); }, 1, 0,
         L"MDocument::UpdateCurrentUndoSelection() : Different number of faces.\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case needs its own document, since a hidden or locked object or a changed count
        // would carry over into the next one.
        MDocument d;
        MObject* o = d.getObject(0);
        AddUndoQuad(o, 0);
        ASSERT_TRUE(d.UpdateUndo(L"quad"));
        c.change(o);
        o->vertices[1].select = 1;
        o->faces[0].select = 1;
        debugOut.clear();
        d.UpdateCurrentUndo(true);
        const MObject* entry = d.undoBuffer->GetCurrent()->GetObjectClone(0);
        EXPECT_EQ(entry->vertices[1].select, c.verticesCopied);
        EXPECT_EQ(entry->faces[0].select, c.facesCopied);
        EXPECT_EQ(debugOut, c.message);
    }
}

TEST_F(UndoDocumentTest, RetakenSnapshotMakesAnUnrecordedChangePartOfTheState)
{
    MDocument doc;
    AddUndoQuad(doc.getObject(0), 0);
    ASSERT_TRUE(doc.UpdateUndo(L"quad"));
    NewUndoObject(doc, "inserted"); // a change without an undo step
    // With false the whole snapshot is taken again, not just the selection. The insertion becomes
    // part of the "quad" state, so undoing "quad 2" must keep the inserted object. Without this
    // call the undo would remove it.
    doc.UpdateCurrentUndo(false);
    EXPECT_EQ(doc.undoBuffer->GetCurrent()->name, L"quad") << "the name of the step stays";
    const DocState inserted = SaveCopy(doc);
    AddUndoQuad(doc.getObject(0), 3);
    ASSERT_TRUE(doc.UpdateUndo(L"quad 2"));
    ASSERT_TRUE(doc.Undo());
    EXPECT_TRUE(SameDocument(inserted, SaveCopy(doc)));

    // Drops both stacks and leaves one current snapshot without a name. The document itself stays
    // as it is, as the last comparison shows.
    doc.ResetUndo();
    EXPECT_FALSE(doc.undoBuffer->HasUndo());
    EXPECT_FALSE(doc.undoBuffer->HasRedo());
    ASSERT_NE(doc.undoBuffer->GetCurrent(), nullptr);
    EXPECT_EQ(doc.undoBuffer->GetCurrent()->name, L"");
    EXPECT_TRUE(SameDocument(inserted, SaveCopy(*doc.undoBuffer->GetCurrent())));
}

TEST_F(UndoDocumentTest, RetakenSnapshotRefillsTheLevelAsANewOne)
{
    MDocument doc;
    AddFan(doc.getObject(0), 20);
    NewMaterial(doc, "m", 1);
    ASSERT_GE(doc.blobs->AddBlob(new MBlobSphere), 0);
    ASSERT_TRUE(doc.UpdateUndo(L"fan"));
    MUndoObject* level = doc.undoBuffer->GetCurrent();
    MObject* clone = level->objects[0];
    // The address of the vertex array shows later whether a refill wrote into the existing array
    // or made a new one. A vertex more needs an array of another size, so there the address is
    // expected to change.
    const MVertex* clonedVertices = clone->vertices.GetItems();

    struct Step {
        const char* what;
        void (*edit)(MDocument&);
        // Whether the level's clone keeps its arrays.
        bool sameArrays;
    };
    const Step steps[] = {
        {"moved vertex and material colour",
         [](MDocument& d) {
             d.getObject(0)->SetVertexPos(3, {7, 8, 9});
             d.materials[0]->color[1] = 0.5f;
         },
         true},
        {"a vertex more", [](MDocument& d) { d.getObject(0)->AddVertex({1, 2, 3}); }, false},
        {"blobs gone",
         [](MDocument& d) {
             delete d.blobs;
             d.blobs = nullptr;
         },
         true},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.edit(doc);
        const uint64_t serial = level->serial;
        doc.UpdateCurrentUndo(false);
        ASSERT_EQ(doc.undoBuffer->GetCurrent(), level) << "refilled in place";
        EXPECT_NE(level->serial, serial) << "a save point taken before must not match";
        EXPECT_EQ(level->name, L"fan");
        EXPECT_EQ(level->objects[0] == clone && clone->vertices.GetItems() == clonedVertices, step.sameArrays);
        // Later steps compare with the clone and array as this step left them. Without the update,
        // every step after the added vertex would be compared with an outdated address.
        clone = level->objects[0];
        clonedVertices = clone->vertices.GetItems();
        EXPECT_TRUE(SameDocument(SaveCopy(doc), SaveCopy(*level)));
        // A new snapshot of the same document serves as the measure: the refilled level must carry
        // the same size estimate, because the byte budget relies on that figure.
        std::unique_ptr<MUndoObject> fresh(doc.CreateUndoObject(L""));
        ASSERT_TRUE(fresh);
        EXPECT_EQ(level->size, fresh->size);
        EXPECT_EQ(level->blobs == nullptr, doc.blobs == nullptr);
    }

    // Another list of objects takes a new level, still named after the step.
    NewUndoObject(doc, "added");
    doc.UpdateCurrentUndo(false);
    // The old level may be gone now that another took its place, so the checks go through
    // GetCurrent and no longer through level.
    ASSERT_NE(doc.undoBuffer->GetCurrent(), nullptr);
    EXPECT_EQ(doc.undoBuffer->GetCurrent()->name, L"fan");
    EXPECT_TRUE(SameDocument(SaveCopy(doc), SaveCopy(*doc.undoBuffer->GetCurrent())));
    ASSERT_TRUE(doc.Undo());
}

TEST_F(UndoDocumentTest, SnapshotThatCannotBeMadeLeavesNothingBehind)
{
    MDocument doc;
    AddFan(doc.getObject(0), 20);
    NewMaterial(doc, "m", 1);
    ASSERT_GE(doc.blobs->AddBlob(new MBlobSphere), 0);
    int failures = 0;
    // Lets 0, 1, 2 and so on allocations succeed and all later ones fail, so the shortage strikes
    // at each allocation in turn. The first round that returns a level has met no failure and ends
    // the loop; the bound of 1000 stops a sweep that never gets there.
    for (long successes = 0;; ++successes) {
        ASSERT_LT(successes, 1000);
        debugLog.clear();
        FailAllocationsAfter(successes, LONG_MAX);
        MUndoObject* level = doc.CreateUndoObject(L"x");
        // Must come before any check, since SaveCopy and the test's own reports allocate too.
        StopFailingAllocations();
        if (level) {
            EXPECT_TRUE(SameDocument(SaveCopy(doc), SaveCopy(*level)));
            delete level;
            break;
        }
        ++failures;
        EXPECT_TRUE(Logged(L"MDocument::CreateUndoObject() : not enough memory.", 1));
    }
    EXPECT_GE(failures, 4) << "object arrays, material list and metaball list each allocate";
}

// A document with something of every kind, two levels below it: one undo
// level and one redo level, so no shortage can release a level.
class UndoShortageTest : public UndoDocumentTest {
protected:
    // After the three steps and the undo, the current snapshot is "third", with the start and
    // "build" below it and "quad" to redo. Dropping the oldest leaves "build" as the only undo
    // level. The edit count is 2, and states holds build, third and quad in that order. A failed
    // ASSERT only leaves this method, so callers check HasFailure afterwards.
    void Build(MDocument& doc)
    {
        MObject* o = doc.getObject(0);
        AddFan(o, 20);
        AddUndoQuad(o, 4);
        // Leaves an empty face slot, as the deletion of m1 below leaves an empty material slot, so
        // that copies and restores also meet gaps under shortage.
        o->DeleteFace(0, false);
        MObject* child = NewUndoObject(doc, "child", o);
        AddUndoQuad(child, 1);
        NewMaterial(doc, "m1", 0.5f);
        NewMaterial(doc, "m2", 0.25f);
        ASSERT_TRUE(doc.deleteMaterial(0));
        ASSERT_GE(doc.blobs->AddBlob(new MBlobBox), 0);
        ASSERT_TRUE(doc.UpdateUndo(L"build"));
        states.push_back(SaveCopy(doc));
        child->SetVertexPos(0, {0, 0, -1});
        NewUndoObject(doc, "third");
        ASSERT_GE(doc.blobs->AddBlob(new MBlobSphere), 0);
        ASSERT_TRUE(doc.UpdateUndo(L"third"));
        states.push_back(SaveCopy(doc));
        AddUndoQuad(o, 8);
        ASSERT_TRUE(doc.UpdateUndo(L"quad"));
        states.push_back(SaveCopy(doc));
        ASSERT_TRUE(doc.Undo());
        ASSERT_EQ(doc.undoBuffer->GetUndoCount(), 2);
        // Keep one undo level only, so that the document cannot release it.
        doc.undoBuffer->DeleteOldest();
    }

    // Levels are compared by address. A failed step that replaced a level by an equal copy would
    // therefore count as a change.
    struct History {
        MUndoObject* current;
        std::vector<MUndoObject*> undo, redo;
        int editCount, currentObject, currentMaterial;
        bool operator==(const History&) const = default;
    };
    static History Record(const MDocument& doc)
    {
        History h{doc.undoBuffer->GetCurrent(), {}, {}, doc.editCount, doc.currentObject, doc.currentMaterial};
        // Asks for as many levels as there can be and skips the null results for those that do not
        // exist. Index 0 is the level nearest to the current snapshot on either side.
        for (int i = 0; i < doc.undoBuffer->GetMaxLevel(); ++i) {
            if (MUndoObject* level = doc.undoBuffer->GetUndo(i))
                h.undo.push_back(level);
            if (MUndoObject* level = doc.undoBuffer->GetRedo(i))
                h.redo.push_back(level);
        }
        return h;
    }

    // Runs step with every allocation from the n-th on failing, for n = 0,
    // 1, ... until it succeeds; every failure must leave document and
    // history as they were. Returns the failures seen.
    int FailEverywhere(MDocument& doc, bool (MDocument::*step)(), const wchar_t* message)
    {
        const DocState before = SaveCopy(doc);
        const History history = Record(doc);
        int failures = 0;
        for (long successes = 0;; ++successes) {
            if (successes > 5000) {
                ADD_FAILURE() << "never succeeded";
                return failures;
            }
            debugLog.clear();
            // One document serves the whole sweep. This works only because each failed call must
            // leave it as it was; the successful call at the end does take the step, so the caller
            // finds the document moved by one level.
            FailAllocationsAfter(successes, LONG_MAX);
            const bool done = (doc.*step)();
            StopFailingAllocations();
            if (done)
                return failures;
            ++failures;
            SCOPED_TRACE(testing::Message() << "failing from allocation " << successes);
            EXPECT_TRUE(Logged(message, 1));
            EXPECT_TRUE(SameDocument(before, SaveCopy(doc)));
            EXPECT_TRUE(Record(doc) == history) << "the stacks moved";
            EXPECT_TRUE(SameDocument(before, SaveCopy(*doc.undoBuffer->GetCurrent())))
                << "the current snapshot must still mirror the document";
            // After a failure the document may no longer be in its starting state, and further
            // rounds would only repeat the same report.
            if (HasFailure())
                return failures;
        }
    }

    // Build appends three states on each call, so the indices 0 to 2 refer to the first document
    // built in a test.
    std::vector<DocState> states;
};

TEST_F(UndoShortageTest, FailedUndoAndRedoLeaveDocumentAndHistoryAsTheyWere)
{
    MDocument doc;
    Build(doc);
    ASSERT_FALSE(HasFailure());

    // Ends with an undo that succeeds, so the document is at "build", states[0], and the edit
    // count went from 2 to 1. The minimum of ten failures makes sure that the sweep really reached
    // into the restore.
    EXPECT_GE(FailEverywhere(doc, &MDocument::Undo, L"MDocument::Undo() : not enough memory."), 10);
    EXPECT_TRUE(SameDocument(states[0], SaveCopy(doc)));
    for (int i = 0; i < doc.objectCount; ++i)
        EXPECT_TRUE(IsUsable(*doc.getObject(i)));
    EXPECT_EQ(doc.editCount, 1);

    EXPECT_GE(FailEverywhere(doc, &MDocument::Redo, L"MDocument::Redo() : not enough memory."), 10);
    EXPECT_TRUE(SameDocument(states[1], SaveCopy(doc)));
    ASSERT_TRUE(doc.Redo());
    EXPECT_TRUE(SameDocument(states[2], SaveCopy(doc)));
    EXPECT_EQ(doc.editCount, 3);
}

TEST_F(UndoShortageTest, FailedRecordKeepsTheCurrentSnapshotInStepWithTheDocument)
{
    int resynchronised = 0, withoutSnapshot = 0, recordedAfterShortage = 0;
    // The number of failures decides how the step ends. After a few, allocation works again, so a
    // retry can succeed once levels have been given up; with LONG_MAX nothing can be allocated for
    // the rest of the call. Each round builds a new document because the shortage may use up its
    // history.
    for (long failures : {1L, 2L, 3L, 5L, 8L, 13L, 21L, LONG_MAX}) {
        for (long successes = 0; successes < 200; ++successes) {
            SCOPED_TRACE(testing::Message() << successes << " successes, " << failures << " failures");
            MDocument doc;
            Build(doc);
            ASSERT_FALSE(HasFailure());
            const DocState beforeEdit = SaveCopy(doc);
            AddUndoQuad(doc.getObject(0), 20);
            const DocState edited = SaveCopy(doc);
            const int editCount = doc.editCount;

            debugLog.clear();
            FailAllocationsAfter(successes, failures);
            const bool recorded = doc.UpdateUndo(L"edit");
            StopFailingAllocations();
            EXPECT_EQ(doc.editCount, editCount + 1) << "the document changed either way";
            EXPECT_TRUE(SameDocument(edited, SaveCopy(doc)));
            // The redo level goes even if the step cannot be recorded: it belongs to the state
            // before the edit and no longer follows from the present document.
            EXPECT_FALSE(doc.undoBuffer->HasRedo());
            MUndoObject* current = doc.undoBuffer->GetCurrent();
            if (recorded) {
                ASSERT_NE(current, nullptr);
                EXPECT_TRUE(SameDocument(edited, SaveCopy(*current)));
                ASSERT_TRUE(doc.undoBuffer->HasUndo());
                EXPECT_TRUE(SameDocument(beforeEdit, SaveCopy(*doc.undoBuffer->GetUndo(0))));
                // A recorded step with something in the log met a shortage on the way. An empty
                // log means that this many successes cover the whole step, which ends the inner
                // sweep for this number of failures.
                recordedAfterShortage += !debugLog.empty();
                if (debugLog.empty())
                    break; // no allocation failed any more: longer sweeps add nothing
                continue;
            }
            EXPECT_TRUE(Logged(L"MDocument::UpdateUndo() : not enough memory.", 0));
            EXPECT_FALSE(doc.undoBuffer->HasUndo()) << "every level was given up first";
            if (current) {
                ++resynchronised;
                EXPECT_TRUE(SameDocument(edited, SaveCopy(*current))) << "never the state before the edit";
            } else {
                ++withoutSnapshot;
            }
            // The next step is recorded normally and undoes to the edited
            // state, never further back.
            const DocState afterShortage = SaveCopy(doc);
            // With a current snapshot, this step pushes it and the undo returns to the edited
            // state. Without one there is nothing to push, so the step is recorded but the undo
            // must return false.
            doc.getObject(0)->SetVertexPos(0, {5, 5, 5});
            ASSERT_TRUE(doc.UpdateUndo(L"next"));
            EXPECT_EQ(doc.Undo(), current != nullptr);
            if (current) {
                EXPECT_TRUE(SameDocument(afterShortage, SaveCopy(doc)));
            }
            if (HasFailure())
                return;
        }
    }
    // The three counters prove that the sweep reached each outcome: a snapshot taken again, no
    // snapshot at all, and a step recorded despite a shortage. If one stayed at 0, the checks in
    // its branch would never have run and the test would pass without them.
    EXPECT_GT(resynchronised, 0);
    EXPECT_GT(withoutSnapshot, 0);
    EXPECT_GT(recordedAfterShortage, 0) << "a shortage met by giving up levels";
}

} // namespace
