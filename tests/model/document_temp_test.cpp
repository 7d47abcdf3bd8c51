// The tools' temporary objects and materials and the text labels: their
// settings and indices, deletion by group, name and pointer, slot reuse of
// the materials against a plain first-free-slot model, the lists left as
// they were when they cannot grow, and the current view they follow.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "foundation/debug_print.h"
#include "model/document.h"
#include "model/material.h"
#include "model/object.h"
#include "model/scene.h"
#include "platform/debug_output.h"
#include "platform/memory.h"

namespace {

// Shared by the tests in this file. The text sent to the debug output sink is collected in
// debugOut, so a test can compare a refusal's message word for word, while debug prints are
// swallowed.
class DocumentTempTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The sink captures this and appends, so text from earlier calls stays in debugOut until a
        // test clears it.
        SetDebugOutputSink([this](std::wstring_view text) { debugOut += text; });
        SetDebugPrintSink([](const wchar_t*, int) {});
    }
    void TearDown() override
    {
        // TearDown also runs after a failed ASSERT has left the test body early, so forced
        // allocation failures cannot carry over into the next test. The sinks are replaced for the
        // same reason: the first one points into this fixture, which is destroyed after each test.
        StopFailingAllocations();
        SetDebugOutputSink({});
        SetDebugPrintSink({});
    }

    // Returns a heap object that the caller owns until addTempMaterial accepts it; the tests never
    // free an accepted one themselves.
    static MMaterial* NewMaterial(int type)
    {
        auto* m = new MMaterial;
        m->type = type;
        return m;
    }

    // The slots of the temporary object list: its objects' names, "-" for
    // an empty slot; every object's index must be -2-slot.
    static std::vector<std::string> TempSlots(const MDocument& doc)
    {
        std::vector<std::string> out;
        for (int k = 0; k < doc.tempObjects.GetCount(); ++k) {
            const MObject* o = doc.tempObjects[k];
            out.push_back(o ? o->name : "-");
            if (o) {
                // EXPECT rather than ASSERT, because a fatal assertion returns without a value and
                // would not compile in a function that returns a vector.
                EXPECT_EQ(o->index, -2 - k) << o->name;
            }
        }
        return out;
    }

    std::wstring debugOut;
};

using TempNames = std::vector<std::string>;

TEST_F(DocumentTempTest, CreateTempMakesAnUnsavedObjectOfItsGroupOnTheCurrentView)
{
    MDocument doc;
    // The view is chosen before anything is created, so the currentView of 2 checked below must
    // have been taken over from the document.
    ASSERT_TRUE(doc.setCurrentView(2));
    MObject* handle = doc.createTemp("handle", 4);
    MObject* anonymous = doc.createTemp(nullptr, 1);
    ASSERT_NE(handle, nullptr);
    ASSERT_NE(anonymous, nullptr);
    EXPECT_STREQ(handle->name, "handle");
    EXPECT_STREQ(anonymous->name, "");
    EXPECT_EQ(handle->tempType, 4);
    EXPECT_EQ(handle->colorValid, 2);
    // Comparing with the whole mask demands both bits; a plain non-zero check would pass with just
    // one of them. Other flags may be set as well.
    EXPECT_EQ(handle->renderFlagsOn & 0x400002, 0x400002);
    EXPECT_EQ(handle->currentView, 2);
    EXPECT_EQ(handle->document, &doc);
    EXPECT_EQ(handle->uid, 0u);
    // The index is -2 minus the slot: slot 0 gives -2 and slot 1 gives -3. That keeps temporary
    // indices apart from stored ones, which start at 0, and from -1, which addTempMaterial returns
    // on failure.
    EXPECT_EQ(handle->index, -2);
    EXPECT_EQ(anonymous->index, -3);
    EXPECT_EQ(doc.getTemp(0), handle);
    EXPECT_EQ(doc.getTemp(1), anonymous);
    EXPECT_EQ(doc.getTemp(2), nullptr);
    EXPECT_EQ(doc.getTemp(-1), nullptr);
    // A new document already holds one stored object, and the two temporary ones are not counted
    // with it.
    EXPECT_EQ(doc.countObject(), 1);
    EXPECT_EQ(doc.findTemp("handle"), handle);
    // The name lookup is case-sensitive.
    EXPECT_EQ(doc.findTemp("Handle"), nullptr);
}

TEST_F(DocumentTempTest, SetCurrentViewSwitchesObjectsAndTemporaryObjects)
{
    MDocument doc;
    auto* second = new MObject(&doc);
    ASSERT_GE(doc.addObject(second, nullptr, false), 0);
    MObject* temp = doc.createTemp("t", 1);
    for (int view : {3, 1, 0}) {
        ASSERT_TRUE(doc.setCurrentView(view));
        EXPECT_EQ(doc.currentView, view);
        EXPECT_EQ(doc.currentScene, doc.scenes[view]);
        EXPECT_EQ(doc.objects[0]->currentView, view);
        EXPECT_EQ(second->currentView, view);
        EXPECT_EQ(temp->currentView, view);
    }
    // View 1 is set first so that a refused call which fell back to view 0 would be noticed.
    ASSERT_TRUE(doc.setCurrentView(1));
    // The nearest values on either side of the valid range 0 to 3. A refusal must leave the view,
    // the scene and the objects alone.
    for (int view : {-1, 4}) {
        EXPECT_FALSE(doc.setCurrentView(view));
        EXPECT_EQ(doc.currentView, 1);
        EXPECT_EQ(doc.currentScene, doc.scenes[1]);
        EXPECT_EQ(temp->currentView, 1);
    }
    // An object stored later joins the current view.
    auto* third = new MObject(&doc);
    ASSERT_GE(doc.addObject(third, nullptr, false), 0);
    EXPECT_EQ(third->currentView, 1);
}

TEST_F(DocumentTempTest, DeletingByTypeRemovesTheGroupsObjectsAndMaterialsAndPacksTheRest)
{
    MDocument doc;
    doc.createTemp("a", 1);
    doc.createTemp("b", 2);
    doc.createTemp("c", 1);
    // The type is a set of bits: 4 | 1 is 5, and 5 & 1 is not zero, so deleting group 1 takes this
    // object too although it also belongs to group 4.
    doc.createTemp("d", 4 | 1);
    doc.createTemp("e", 4);
    MMaterial* keep = NewMaterial(2);
    EXPECT_EQ(doc.addTempMaterial(NewMaterial(1)), -2);
    EXPECT_EQ(doc.addTempMaterial(keep), -3);
    EXPECT_EQ(doc.addTempMaterial(NewMaterial(1)), -4);

    doc.deleteTempByType(1);
    // From a, b, c, d, e only b and e remain. They move down to slots 0 and 1, and TempSlots
    // checks that their indices were rewritten to -2 and -3. An index noted before deletion by
    // type is therefore stale for objects.
    EXPECT_EQ(TempSlots(doc), (TempNames{"b", "e"}));
    // Materials keep their slots, so faces' indices stay valid.
    ASSERT_EQ(doc.tempMaterials.GetCount(), 2);
    // Slot 0 is emptied but kept because slot 1 is still in use; slot 2 was at the end and is
    // trimmed, which leaves a count of 2.
    EXPECT_EQ(doc.tempMaterials[0], nullptr);
    EXPECT_EQ(doc.getTempMaterial(-3), keep);

    // The mask 6 matches b and the kept material through bit 2, and e through bit 4, so both lists
    // end up empty. The pointer keep must not be used after this.
    doc.deleteTempByType(2 | 4);
    EXPECT_EQ(doc.tempObjects.GetCount(), 0);
    EXPECT_EQ(doc.tempMaterials.GetCount(), 0);

    // Three of types 1, 2 and 1: the one left sits in slot 0 as index -2.
    doc.createTemp("x", 1);
    doc.createTemp("y", 2);
    doc.createTemp("z", 1);
    doc.deleteTempByType(1);
    EXPECT_EQ(TempSlots(doc), (TempNames{"y"}));
}

TEST_F(DocumentTempTest, DeletingByNameTakesTheFirstMatchAndLeavesTheOtherSlots)
{
    MDocument doc;
    doc.createTemp("twin", 1);
    doc.createTemp("other", 1);
    doc.createTemp("twin", 2);
    ASSERT_TRUE(doc.deleteTemp("twin"));
    EXPECT_EQ(TempSlots(doc), (TempNames{"-", "other", "twin"}));
    // The first twin had type 1, so finding type 2 shows that the search took the lowest slot and
    // that the later twin survived.
    EXPECT_EQ(doc.findTemp("twin")->tempType, 2);
    // The last slot empties and is trimmed with the empties before it.
    ASSERT_TRUE(doc.deleteTemp("twin"));
    EXPECT_EQ(TempSlots(doc), (TempNames{"-", "other"}));
    EXPECT_EQ(doc.findTemp("other")->index, -3);

    const struct {
        const char* name;
        const wchar_t* message;
    } failures[] = {
        {nullptr, L"MDocument::deleteTemp() : Name is NULL.\r\n"},
        {"", L"MDocument::deleteTemp() : Name is NULL.\r\n"},
        {"Other", L"MDocument::deleteTemp() : Not found temporary object 'Other'.\r\n"},
    };
    for (const auto& f : failures) {
        // Cleared before each call so that the comparison covers exactly one message.
        debugOut.clear();
        EXPECT_FALSE(doc.deleteTemp(f.name));
        EXPECT_EQ(debugOut, f.message);
    }
    EXPECT_EQ(TempSlots(doc), (TempNames{"-", "other"}));
    // Slot 1 was the last one in use. Once it is empty, the trim also removes the empty slot 0, so
    // the count drops from 2 to 0.
    ASSERT_TRUE(doc.deleteTemp("other"));
    EXPECT_EQ(doc.tempObjects.GetCount(), 0);
}

TEST_F(DocumentTempTest, DeletingByPointerEmptiesTheSlotAndDropsOnlyALastOne)
{
    MDocument doc;
    MObject* first = doc.createTemp("first", 1);
    MObject* middle = doc.createTemp("middle", 1);
    MObject* last = doc.createTemp("last", 1);
    ASSERT_TRUE(doc.deleteTemp(middle));
    EXPECT_EQ(TempSlots(doc), (TempNames{"first", "-", "last"}));
    // Deleting by name would trim the empty slot 1 here as well; deleting by pointer removes slot
    // 2 and nothing more, so the count is 2.
    ASSERT_TRUE(doc.deleteTemp(last));
    // Only that slot goes; the empty one before it stays.
    EXPECT_EQ(TempSlots(doc), (TempNames{"first", "-"}));

    MDocument elsewhere;
    // This object has index -2, the same as first has in doc, so a lookup that trusted the index
    // instead of comparing pointers would delete the wrong object.
    MObject* foreign = elsewhere.createTemp("foreign", 1);
    // Built for doc but never added to a list. It lives on the stack, so a refused deletion must
    // not free it.
    MObject stored(&doc);
    const struct {
        MObject* object;
        const wchar_t* message;
    } failures[] = {
        {nullptr, L"MDocument::deleteTemp() : The target object is NULL.\r\n"},
        {foreign, L"MDocument::deleteTemp() : Not found temporary object.\r\n"},
        {doc.objects[0], L"MDocument::deleteTemp() : Not found temporary object.\r\n"},
        {&stored, L"MDocument::deleteTemp() : Not found temporary object.\r\n"},
    };
    for (const auto& f : failures) {
        debugOut.clear();
        EXPECT_FALSE(doc.deleteTemp(f.object));
        EXPECT_EQ(debugOut, f.message);
    }
    EXPECT_EQ(TempSlots(doc), (TempNames{"first", "-"}));
    EXPECT_EQ(elsewhere.getTemp(0), foreign);
    ASSERT_TRUE(doc.deleteTemp(first));
}

TEST_F(DocumentTempTest, TemporaryMaterialsReuseTheFirstEmptySlot)
{
    MDocument doc;
    MMaterial* untyped = NewMaterial(0);
    EXPECT_EQ(doc.addTempMaterial(untyped), -2);
    // Type 0 is stored as 1. A type without any bits would match no mask and could never be
    // removed by group.
    EXPECT_EQ(untyped->type, 1);
    MMaterial* second = NewMaterial(4);
    EXPECT_EQ(doc.addTempMaterial(second), -3);
    EXPECT_EQ(second->type, 4);
    EXPECT_EQ(doc.addTempMaterial(NewMaterial(1)), -4);
    ASSERT_TRUE(doc.deleteTempMaterial(second));
    EXPECT_EQ(doc.getTempMaterial(-3), nullptr);
    // Slot 1 was emptied in the middle of the list, so it is filled again before a slot 3 is
    // added, and the new material gets -3.
    EXPECT_EQ(doc.addTempMaterial(NewMaterial(1)), -3);

    // -1, 0 and 1 lie outside the temporary range, -5 means slot 3, one past the three in use, and
    // the last value means a slot far beyond the end.
    for (int index : {-1, 0, 1, -5, -2000000000})
        EXPECT_EQ(doc.getTempMaterial(index), nullptr) << index;
    EXPECT_EQ(doc.getTempMaterial(-2), untyped);
    EXPECT_EQ(doc.getMaterial(-2, true), untyped);
    EXPECT_EQ(doc.addTempMaterial(nullptr), -1);

    MMaterial outsider;
    const struct {
        MMaterial* material;
        const wchar_t* message;
    } failures[] = {
        {nullptr, L"MDocument::deleteTempMaterial() : The target material is NULL.\r\n"},
        {&outsider, L"MDocument::deleteTempMaterial() : Not found temporary material.\r\n"},
    };
    for (const auto& f : failures) {
        debugOut.clear();
        EXPECT_FALSE(doc.deleteTempMaterial(f.material));
        EXPECT_EQ(debugOut, f.message);
    }
}

// Random adds and deletions against the plain rule: the first empty slot
// from 0, else a new last one; deletions trim the empty slots at the end.
TEST_F(DocumentTempTest, TemporaryMaterialSlotsFollowAFirstFreeSlotScan)
{
    // A fixed seed repeats the same sequence on every run, so the step number printed by a failure
    // can be reached again.
    std::mt19937 rng(11);
    MDocument doc;
    std::vector<MMaterial*> model;
    auto trim = [&model] {
        while (!model.empty() && !model.back())
            model.pop_back();
    };
    for (int step = 0; step < 3000; ++step) {
        // Half of the steps add a material. Values 5 to 8 delete one by pointer, and 9 deletes by
        // type, as do 5 to 8 while the model is empty.
        const unsigned op = rng() % 10;
        if (op < 5) {
            MMaterial* m = NewMaterial(1 + int(rng() % 4));
            size_t k = 0;
            while (k < model.size() && model[k])
                ++k;
            if (k == model.size())
                model.push_back(nullptr);
            model[k] = m;
            // With the model at A, empty, C, the scan stops at k = 1 and the document must return
            // -3.
            ASSERT_EQ(doc.addTempMaterial(m), -2 - int(k)) << step;
        } else if (op < 9 && !model.empty()) {
            MMaterial* m = model[rng() % model.size()];
            // The random pick may hit an empty slot; nothing has changed then, so the step is
            // skipped.
            if (!m)
                continue;
            for (MMaterial*& slot : model) {
                if (slot == m)
                    slot = nullptr;
            }
            trim();
            ASSERT_TRUE(doc.deleteTempMaterial(m)) << step;
        } else {
            // Masks run from 1 to 3 and types from 1 to 4. Type 3 matches every mask and type 4
            // none, so type 4 leaves only by pointer and keeps gaps open below it.
            const int mask = 1 + int(rng() % 3);
            for (MMaterial*& slot : model) {
                // This reads the materials' types, so the model has to be updated before the
                // document deletes them.
                if (slot && (slot->type & mask))
                    slot = nullptr;
            }
            trim();
            doc.deleteTempMaterialByType(mask);
        }
        // The count is asserted first, so the loop below never indexes past the document's list.
        ASSERT_EQ(doc.tempMaterials.GetCount(), int(model.size())) << step;
        for (size_t k = 0; k < model.size(); ++k)
            ASSERT_EQ(doc.tempMaterials[int(k)], model[k]) << step << " " << k;
    }
}

TEST_F(DocumentTempTest, ListsThatCannotGrowStayAsTheyWere)
{
    MDocument doc;
    // The first growth of an empty list, then a full list of 16 slots.
    FailAllocationsAfter(0, 1000);
    EXPECT_EQ(doc.createTemp("refused", 1), nullptr);
    StopFailingAllocations();
    EXPECT_EQ(doc.tempObjects.GetCount(), 0);

    std::vector<MObject*> stored;
    for (int i = 0; i < 16; ++i)
        stored.push_back(doc.createTemp(("t" + std::to_string(i)).c_str(), 1));
    // The refusal below only tests growth if the list is exactly full. Should the capacity step
    // ever change, this stops the test instead of letting it pass for nothing.
    ASSERT_EQ(doc.tempObjects.Pointers().GetCapacity(), 16);
    FailAllocationsAfter(0, 1000);
    EXPECT_EQ(doc.createTemp("refused", 1), nullptr);
    StopFailingAllocations();
    ASSERT_EQ(doc.tempObjects.GetCount(), 16);
    for (int k = 0; k < 16; ++k) {
        EXPECT_EQ(doc.tempObjects[k], stored[size_t(k)]);
        EXPECT_EQ(stored[size_t(k)]->index, -2 - k);
    }
    EXPECT_EQ(doc.findTemp("refused"), nullptr);
    // The list still works: the next object takes the next slot.
    MObject* next = doc.createTemp("next", 1);
    ASSERT_NE(next, nullptr);
    // Slot 16 gives -2 - 16 = -18, so the refused call did not use up a slot.
    EXPECT_EQ(next->index, -18);

    // Made before allocations start to fail, so that only what addTempMaterial itself needs can be
    // refused.
    MMaterial* refused = NewMaterial(1);
    FailAllocationsAfter(0, 1000);
    EXPECT_EQ(doc.addTempMaterial(refused), -1);
    EXPECT_EQ(doc.addStringObject(), nullptr);
    StopFailingAllocations();
    EXPECT_EQ(doc.tempMaterials.GetCount(), 0);
    EXPECT_EQ(doc.stringObjects.GetCount(), 0);
    // Still the caller's.
    EXPECT_EQ(doc.addTempMaterial(refused), -2);
}

TEST_F(DocumentTempTest, LabelsAreAppendedEmptyAndFoundByIndex)
{
    MDocument doc;
    MStringObject* first = doc.addStringObject();
    MStringObject* second = doc.addStringObject();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->text.empty());
    second->text = L"label";
    // Labels are indexed upwards from 0, unlike temporary objects and materials, and an index
    // outside the list gives null.
    EXPECT_EQ(doc.getStringObject(0), first);
    EXPECT_EQ(doc.getStringObject(1)->text, L"label");
    EXPECT_EQ(doc.getStringObject(2), nullptr);
    EXPECT_EQ(doc.getStringObject(-1), nullptr);
}

TEST_F(DocumentTempTest, ClearTempEmptiesBothListsAndTheDocumentStaysUsable)
{
    MDocument doc;
    doc.createTemp("a", 1);
    doc.addTempMaterial(NewMaterial(1));
    doc.addTempMaterial(NewMaterial(1));
    doc.clearTemp();
    EXPECT_EQ(doc.tempObjects.GetCount(), 0);
    EXPECT_EQ(doc.tempMaterials.GetCount(), 0);
    // Both lists start again at slot 0, so the first new entry in each has index -2.
    EXPECT_EQ(doc.addTempMaterial(NewMaterial(1)), -2);
    EXPECT_EQ(doc.createTemp("b", 1)->index, -2);
}

} // namespace
