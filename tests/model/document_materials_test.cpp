/*
 * Checks the material list of a document together with what refers to it by index: the faces of
 * its objects and the current material. Deleting leaves an empty slot, while moving and compacting
 * renumber, so the tests compare slots, face indices, current index and modified marks after an
 * operation. Refused calls are checked through the captured messages and through what they leave
 * unchanged. The last test runs random sequences of these operations against a simple model that
 * tracks materials by uid.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "foundation/debug_print.h"
#include "model/document.h"
#include "model/material.h"
#include "model/object.h"
#include "platform/debug_output.h"
#include "platform/memory.h"

namespace {

// Captures the messages of both debug channels and builds documents with named materials and small
// objects. Both sinks are global and capture the fixture, so they are removed after each test.
class DocumentMaterialsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetDebugOutputSink([this](std::wstring_view text) { debugOut += text; });
        SetDebugPrintSink([this](const wchar_t* text, int) { debugLog.push_back(text); });
    }
    void TearDown() override
    {
        // Done first so that the remaining cleanup does not run with allocations still failing.
        StopFailingAllocations();
        SetDebugOutputSink({});
        SetDebugPrintSink({});
    }

    // Adds a material named name and returns it.
    static MMaterial* Add(MDocument& doc, const char* name)
    {
        // The document owns the material after a successful add. New materials go to the end of
        // the list, so the tests know the index from the order of the calls, also when earlier
        // slots are empty.
        auto* m = new MMaterial;
        m->SetName(name);
        EXPECT_GE(doc.addMaterial(m), 0);
        return m;
    }

    // A new object in doc with one triangle per given material index.
    static MObject* AddObjectWithFaces(MDocument& doc, const std::vector<int>& materials)
    {
        // The faces share the same three vertices, because the tests look at material indices and
        // not at shape. The object belongs to the document once added.
        auto* object = new MObject(&doc);
        EXPECT_GE(doc.addObject(object, nullptr, false), 0);
        const int v0 = object->AddVertex({0, 0, 0});
        const int v1 = object->AddVertex({1, 0, 0});
        const int v2 = object->AddVertex({0, 1, 0});
        for (int material : materials) {
            // Three corners; the fourth index is unused and given as -1.
            const int f = object->AddFace4(3, v0, v1, v2, -1);
            EXPECT_GE(f, 0);
            // Written directly, without a check, so that tests can plant indices that name no
            // material.
            object->faces[f].material = material;
        }
        return object;
    }

    // Covers every face slot, deleted faces included, so position f in the result is always face
    // f.
    static std::vector<int> FaceMaterials(const MObject* object)
    {
        std::vector<int> out;
        for (int f = 0; f < object->faceSlots; ++f)
            out.push_back(object->faces[f].material);
        return out;
    }

    // An empty slot shows as "-", which lets a test compare names and gaps in one step.
    static std::vector<std::string> SlotNames(const MDocument& doc)
    {
        std::vector<std::string> out;
        for (int i = 0; i < doc.materialCount; ++i)
            out.push_back(doc.materials[i] ? doc.materials[i]->name : "-");
        return out;
    }

    // One running text, so a test clears it before a call whose whole output it compares; debugLog
    // keeps one entry for each message.
    std::wstring debugOut;
    std::vector<std::wstring> debugLog;
};

using Names = std::vector<std::string>;
using Indices = std::vector<int>;

// Uids start at 1, and 0 marks a material that has none yet. The counter stays above the highest
// uid seen: 7 raises it to 8, and a later 3 leaves it there.
TEST_F(DocumentMaterialsTest, AddMaterialStoresAndAssignsUids)
{
    MDocument doc;
    auto* first = new MMaterial;
    EXPECT_EQ(doc.addMaterial(first), 0);
    EXPECT_EQ(first->uid, 1);
    EXPECT_EQ(first->state, 1);
    EXPECT_EQ(first->document, &doc);
    EXPECT_EQ(doc.nextMaterialUid, 2);
    EXPECT_TRUE(doc.materialListChanged);

    // A material with a uid keeps it and raises the counter past it.
    auto* seventh = new MMaterial;
    seventh->uid = 7;
    EXPECT_EQ(doc.addMaterial(seventh), 1);
    EXPECT_EQ(seventh->uid, 7);
    EXPECT_EQ(doc.nextMaterialUid, 8);
    auto* third = new MMaterial;
    third->uid = 3;
    EXPECT_EQ(doc.addMaterial(third), 2);
    EXPECT_EQ(doc.nextMaterialUid, 8);

    // An empty slot is allowed; a stored material is not stored twice.
    EXPECT_EQ(doc.addMaterial(nullptr), 3);
    // A second add returns the slot the material already has, so the count stays at 4 with the
    // empty slot included.
    EXPECT_EQ(doc.addMaterial(seventh), 1);
    EXPECT_NE(debugOut.find(L"MDocument::addMaterial() : Material already exists"), std::wstring::npos);
    EXPECT_EQ(doc.materialCount, 4);
    EXPECT_EQ(doc.materials[3], nullptr);
}

// A failed add must leave the material as it was, with no uid, state or document, and must not use
// up a uid: the counter stays at 2, where the first add put it.
TEST_F(DocumentMaterialsTest, AddMaterialThatCannotGrowTheListFailsAndChangesNothing)
{
    MDocument doc;
    MMaterial* kept = Add(doc, "kept");
    // Reset so that a wrongly reported change would show.
    doc.materialListChanged = false;
    auto* refused = new MMaterial;
    FailAllocationsAfter(0, 1000);
    EXPECT_EQ(doc.addMaterial(refused), -1);
    StopFailingAllocations();
    EXPECT_EQ(doc.materialCount, 1);
    EXPECT_EQ(doc.materials[0], kept);
    EXPECT_EQ(refused->state, 0);
    EXPECT_EQ(refused->uid, 0);
    EXPECT_EQ(refused->document, nullptr);
    EXPECT_EQ(doc.nextMaterialUid, 2);
    EXPECT_FALSE(doc.materialListChanged);
    EXPECT_FALSE(debugLog.empty());
    // Still the caller's.
    delete refused;
}

// Index -1 stands for the default material and -2 - n for temporary slot n, but only when the
// caller allows special indices. An empty or missing slot gives null and a message in either case.
TEST_F(DocumentMaterialsTest, GetMaterialResolvesSpecialIndicesOnlyWhenAllowed)
{
    MDocument doc;
    MMaterial* a = Add(doc, "a");
    MMaterial* b = Add(doc, "b");
    ASSERT_TRUE(doc.deleteMaterial(1));
    (void)b;
    auto* temp = new MMaterial;
    // Slot 0 of the temporary list, reached as -2; the null after it is slot 1, reached as -3.
    ASSERT_TRUE(doc.tempMaterials.Add(temp));
    ASSERT_TRUE(doc.tempMaterials.Add(nullptr));

    const struct {
        int index;
        bool allowSpecial;
        MMaterial* expected;
    } cases[] = {
        {0, false, a},     {0, true, a},
        {1, true, nullptr}, // deleted
        {2, true, nullptr}, // past the list
        {-1, true, GetDefaultMaterial()},
        {-1, false, nullptr},
        {-2, true, temp},  {-2, false, nullptr},
        {-3, true, nullptr}, // empty temporary slot
        {-4, true, nullptr}, // past the temporary list
    };
    for (const auto& c : cases) {
        debugOut.clear();
        EXPECT_EQ(doc.getMaterial(c.index, c.allowSpecial), c.expected) << c.index << " " << c.allowSpecial;
        // A successful lookup must print nothing, so the whole output is compared and not just
        // searched.
        const std::wstring message = L"MDocument::getMaterial() : Illegal index " + std::to_wstring(c.index) + L".\r\n";
        EXPECT_EQ(debugOut, c.expected ? L"" : message) << c.index;
    }
}

// An index without a material is stored as -1, so later code can use any current index that is not
// negative. Even -1 itself is reported as illegal, and the list counts as changed each time.
TEST_F(DocumentMaterialsTest, CurrentMaterialIsAlwaysAValidIndexOrNone)
{
    MDocument doc;
    MMaterial* a = Add(doc, "a");
    Add(doc, "b");
    Add(doc, "c");
    ASSERT_TRUE(doc.deleteMaterial(2));
    const struct {
        int index;
        int stored;
        bool reported;
    } cases[] = {
        {0, 0, false}, {1, 1, false}, {2, -1, true}, {3, -1, true}, {-1, -1, true}, {-7, -1, true},
    };
    for (const auto& c : cases) {
        doc.materialListChanged = false;
        debugOut.clear();
        doc.setCurrentMaterialIndex(c.index);
        EXPECT_EQ(doc.currentMaterial, c.stored) << c.index;
        EXPECT_TRUE(doc.materialListChanged);
        EXPECT_EQ(debugOut.find(L"MDocument::setCurrentMaterialIndex() : Illegal index") == 0, c.reported)
            << c.index;
    }
    doc.setCurrentMaterialIndex(0);
    EXPECT_EQ(doc.getCurrentMaterial(), a);
    doc.setCurrentMaterialIndex(-1);
    EXPECT_EQ(doc.getCurrentMaterial(), nullptr);
}

// Face i names material i here, so deleting a material must turn exactly that face to -1.
TEST_F(DocumentMaterialsTest, DeletingMovesTheCurrentMaterialAndClearsItsFaces)
{
    // In the third case, deleting 2 leaves current 1 alone; deleting 1 then finds only the empty
    // slot 2 after it and falls back to 0. In the fourth, nothing is left and the result is -1.
    const struct {
        int current;
        Indices deletions;
        int expectedCurrent;
    } cases[] = {
        // The next valid material after the deleted one, else the one before.
        {1, {1}, 2},
        {2, {2}, 1},
        {1, {2, 1}, 0},
        {0, {1, 2, 0}, -1},
        // Deleting another material leaves the current one alone.
        {0, {2}, 0},
    };
    for (const auto& c : cases) {
        MDocument doc;
        Add(doc, "a");
        Add(doc, "b");
        Add(doc, "c");
        MObject* object = AddObjectWithFaces(doc, {0, 1, 2, -1});
        doc.setCurrentMaterialIndex(c.current);
        Indices faces = {0, 1, 2, -1};
        for (int index : c.deletions) {
            ASSERT_TRUE(doc.deleteMaterial(index));
            faces[size_t(index)] = -1;
        }
        EXPECT_EQ(doc.currentMaterial, c.expectedCurrent) << c.current;
        EXPECT_EQ(FaceMaterials(object), faces);
        // Slots stay until compaction.
        EXPECT_EQ(doc.materialCount, 3);
    }
}

// Merging moves the faces and the current index from source to destination and then empties the
// source slot. Faces 0, 1, 2, 1 become 0, 2, 2, 2 when 1 is merged into 2.
TEST_F(DocumentMaterialsTest, MergeGivesTheSourceFacesToTheDestination)
{
    MDocument doc;
    Add(doc, "a");
    Add(doc, "b");
    Add(doc, "c");
    MObject* user = AddObjectWithFaces(doc, {0, 1, 2, 1});
    MObject* bystander = AddObjectWithFaces(doc, {0, 2});
    // Drops the marks left from building the objects, so the ones checked below come from the
    // merge: it must mark the object whose faces changed and leave the bystander alone.
    doc.clearModified();
    doc.setCurrentMaterialIndex(1);

    ASSERT_TRUE(doc.mergeMaterial(1, 2));
    EXPECT_EQ(FaceMaterials(user), (Indices{0, 2, 2, 2}));
    EXPECT_EQ(FaceMaterials(bystander), (Indices{0, 2}));
    EXPECT_EQ(user->modified, 1);
    EXPECT_EQ(bystander->modified, 0);
    EXPECT_EQ(doc.currentMaterial, 2);
    EXPECT_EQ(SlotNames(doc), (Names{"a", "-", "c"}));

    // Refused: a bad destination, a bad source; merging into itself keeps
    // the material and its faces.
    debugOut.clear();
    // Slot 1 is empty since the merge. As a destination it gives one message; as a source it gives
    // two, because the source is looked up through getMaterial, which reports first.
    EXPECT_FALSE(doc.mergeMaterial(0, 1));
    EXPECT_EQ(debugOut, L"MDocument::mergeMaterial() : Illegal dest index 1.\r\n");
    debugOut.clear();
    EXPECT_FALSE(doc.mergeMaterial(1, 0));
    EXPECT_EQ(debugOut, L"MDocument::getMaterial() : Illegal index 1.\r\n"
                        L"MDocument::mergeMaterial() : Illegal source index 1.\r\n");
    // Source and destination being equal must be caught before the source is deleted, or the
    // material would vanish together with its faces' indices.
    EXPECT_TRUE(doc.mergeMaterial(2, 2));
    EXPECT_EQ(SlotNames(doc), (Names{"a", "-", "c"}));
    EXPECT_EQ(FaceMaterials(user), (Indices{0, 2, 2, 2}));
    debugOut.clear();
    EXPECT_FALSE(doc.deleteMaterial(1));
    EXPECT_EQ(debugOut, L"MDocument::deleteMaterial() : Illegal index 1.\r\n");
}

// A move takes one slot out and puts it back at the target, and the slots between shift by one.
// Moving 0 to 2 turns A B C into B C A, so faces on A go to 2, on B to 0 and on C to 1; the
// current index follows its material in the same way.
TEST_F(DocumentMaterialsTest, MoveShiftsTheSlotsBetweenAndRenumbersLikewise)
{
    const struct {
        int from, to;
        Names slots;
        // The faces of A, B and C, in that order, and the current material
        // that was B.
        Indices faces;
        int current;
    } cases[] = {
        {0, 2, {"B", "C", "A"}, {2, 0, 1}, 0},
        {2, 0, {"C", "A", "B"}, {1, 2, 0}, 2},
        {1, 2, {"A", "C", "B"}, {0, 2, 1}, 2},
        {1, 1, {"A", "B", "C"}, {0, 1, 2}, 1},
    };
    for (const auto& c : cases) {
        MDocument doc;
        Add(doc, "A");
        Add(doc, "B");
        Add(doc, "C");
        MObject* object = AddObjectWithFaces(doc, {0, 1, 2, -1});
        // Has no face with a material, so no move may mark it as modified.
        MObject* other = AddObjectWithFaces(doc, {-1});
        doc.setCurrentMaterialIndex(1);
        doc.clearModified();
        ASSERT_TRUE(doc.moveMaterialIndex(c.from, c.to));
        EXPECT_EQ(SlotNames(doc), c.slots) << c.from << " " << c.to;
        Indices expected = c.faces;
        expected.push_back(-1);
        EXPECT_EQ(FaceMaterials(object), expected) << c.from << " " << c.to;
        EXPECT_EQ(doc.currentMaterial, c.current);
        // Expected for the move from 1 to 1 as well, although no index changes there.
        EXPECT_EQ(object->modified, 1);
        EXPECT_EQ(other->modified, 0);
        EXPECT_TRUE(doc.materialListChanged);
    }

    MDocument doc;
    Add(doc, "A");
    // With one slot, 1 is just past the end and -1 just before the start; the target is checked as
    // strictly as the source.
    for (const auto& bad : {std::pair{0, 1}, std::pair{-1, 0}}) {
        debugOut.clear();
        EXPECT_FALSE(doc.moveMaterialIndex(bad.first, bad.second));
        EXPECT_EQ(debugOut, L"MDocument::moveMaterialIndex() : Invalid index " + std::to_wstring(bad.first) + L" " +
                                std::to_wstring(bad.second) + L".\r\n");
    }
}

// Compacting shifts the remaining materials down and renumbers faces and current index to match.
// After A is deleted, B moves from 1 to 0, and so do the two faces on it and the current index.
TEST_F(DocumentMaterialsTest, CompactClosesEmptySlotsAndRenumbersFaces)
{
    MDocument doc;
    Add(doc, "A");
    Add(doc, "B");
    MObject* object = AddObjectWithFaces(doc, {0, 1, 1, -1});
    doc.setCurrentMaterialIndex(1);
    ASSERT_TRUE(doc.deleteMaterial(0));
    doc.compactMaterial();
    EXPECT_EQ(SlotNames(doc), (Names{"B"}));
    EXPECT_EQ(FaceMaterials(object), (Indices{-1, 0, 0, -1}));
    EXPECT_EQ(doc.currentMaterial, 0);

    // An unstored material is dropped; faces beyond the list lose theirs.
    MMaterial* unstored = Add(doc, "C");
    Add(doc, "D");
    // Compacting goes by the state and not just by null slots, so C is dropped although its slot
    // still holds a pointer. D moves from 2 to 1, and the current index with it.
    unstored->state = 0;
    object->faces[0].material = 9;
    doc.setCurrentMaterialIndex(2);
    doc.compactMaterial();
    EXPECT_EQ(SlotNames(doc), (Names{"B", "D"}));
    EXPECT_EQ(FaceMaterials(object), (Indices{-1, 0, 0, -1}));
    EXPECT_EQ(doc.currentMaterial, 1);

    ASSERT_TRUE(doc.deleteMaterial(0));
    ASSERT_TRUE(doc.deleteMaterial(1));
    // With no material left the array itself is given up, so the pointer is null and not just the
    // count zero.
    doc.compactMaterial();
    EXPECT_EQ(doc.materialCount, 0);
    EXPECT_EQ(doc.materials, nullptr);
    EXPECT_EQ(doc.currentMaterial, -1);
}

// The new material takes over the slot, so faces keep their index and now show the new material.
TEST_F(DocumentMaterialsTest, ReplaceKeepsTheSlotAndTheNewMaterialsUid)
{
    MDocument doc;
    Add(doc, "old");
    MObject* object = AddObjectWithFaces(doc, {0});
    auto* fresh = new MMaterial;
    fresh->SetName("new");
    // Unlike addMaterial, replacing does not hand out a uid: the 0 set here is still 0 afterwards.
    fresh->uid = 0;
    doc.materialListChanged = false;
    ASSERT_TRUE(doc.replaceMaterial(0, fresh));
    EXPECT_EQ(doc.materials[0], fresh);
    EXPECT_EQ(fresh->state, 1);
    EXPECT_EQ(fresh->document, &doc);
    EXPECT_EQ(fresh->uid, 0);
    EXPECT_TRUE(doc.materialListChanged);
    EXPECT_EQ(FaceMaterials(object), (Indices{0}));

    // Bad slots, a null material and one stored elsewhere are refused.
    auto* other = new MMaterial;
    debugOut.clear();
    // A refused material stays with the caller, which is why the same one can still be added
    // below.
    EXPECT_FALSE(doc.replaceMaterial(1, other));
    EXPECT_EQ(debugOut, L"MDocument::getMaterial() : Illegal index 1.\r\n"
                        L"MDocument::replaceMaterial() : Invalid index 1.\r\n");
    EXPECT_FALSE(doc.replaceMaterial(0, nullptr));
    ASSERT_EQ(doc.addMaterial(other), 1);
    // By now the material sits in slot 1. Accepting it here would put one material in two slots.
    EXPECT_FALSE(doc.replaceMaterial(0, other));
    EXPECT_EQ(doc.materials[0], fresh);
    // Replacing a material by itself changes nothing.
    EXPECT_TRUE(doc.replaceMaterial(0, fresh));
    EXPECT_STREQ(doc.materials[0]->name, "new");
}

// A face may name a filled slot or -1, and anything else becomes -1. The special indices from -2
// down, which getMaterial can accept, are not allowed on faces.
TEST_F(DocumentMaterialsTest, ValidateClearsFacesThatNameNoMaterial)
{
    MDocument doc;
    Add(doc, "A");
    Add(doc, "B");
    Add(doc, "C");
    ASSERT_TRUE(doc.deleteMaterial(1));
    // With A, an empty slot and C in the list, 3 and 1000 lie past the end, 1 is the empty slot,
    // and -2 and -5 are negative but not -1.
    MObject* object = AddObjectWithFaces(doc, {0, 2, -1, 3, 1, 1000, -2, -5});
    object->faces[1].material = 1;
    doc.clearModified();
    // Faces 0 and 2 are fine; 1 names the empty slot (set after the delete).
    doc.validateFaceMaterial();
    EXPECT_EQ(FaceMaterials(object), (Indices{0, -1, -1, -1, -1, -1, -1, -1}));
    EXPECT_EQ(object->modified, 1);

    // An object that needs no repair must not be marked as modified; its faces also show that slot
    // 2, beyond the empty one, is still accepted.
    MObject* clean = AddObjectWithFaces(doc, {0, 2, -1});
    doc.clearModified();
    doc.validateFaceMaterial();
    EXPECT_EQ(FaceMaterials(clean), (Indices{0, 2, -1}));
    EXPECT_EQ(clean->modified, 0);
}

// Objects with enough faces to be checked in pieces on the pool.
TEST_F(DocumentMaterialsTest, ValidateClearsBadFacesOfBigObjects)
{
    MDocument doc;
    Add(doc, "A");
    Add(doc, "B");
    ASSERT_TRUE(doc.deleteMaterial(1));
    std::vector<int> materials(200000);
    // Every thousandth face is bad: f = 999 is a multiple of 3 and names the empty slot 1, while f
    // = 1999 is not and names 1999, far past the list. The other faces alternate between -1 on
    // even and 0 on odd positions.
    for (size_t f = 0; f < materials.size(); ++f)
        materials[f] = f % 1000 == 999 ? (f % 3 == 0 ? 1 : int(f)) : (f % 2 ? 0 : -1);
    MObject* bad = AddObjectWithFaces(doc, materials);
    // A deleted face keeps its index.
    bad->faces[1999].numVertex = 0;
    MObject* clean = AddObjectWithFaces(doc, std::vector<int>(140000, 0));
    doc.clearModified();

    doc.validateFaceMaterial();
    // Wrong faces are counted and checked once, so a failure gives one line and not up to 200000.
    int wrong = 0;
    for (size_t f = 0; f < materials.size(); ++f) {
        const int expected = f == 1999 ? materials[f] : materials[f] == 0 ? 0 : -1;
        wrong += bad->faces[int(f)].material != expected;
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(bad->modified, 1);
    EXPECT_EQ(clean->modified, 0);
    EXPECT_EQ(FaceMaterials(clean), std::vector<int>(140000, 0));
}

// countMaterial counts filled slots, and with true it adds one if a face has no material.
// countUsedMaterial counts the slots that faces name and can fill a flag for each slot.
TEST_F(DocumentMaterialsTest, CountsOfMaterialsAndTheirUse)
{
    MDocument doc;
    Add(doc, "A");
    Add(doc, "B");
    Add(doc, "C");
    Add(doc, "D");
    ASSERT_TRUE(doc.deleteMaterial(3));
    MObject* object = AddObjectWithFaces(doc, {0, 2, 2});
    EXPECT_EQ(doc.countMaterial(false), 3);
    EXPECT_EQ(doc.countMaterial(true), 3);

    const struct {
        int index;
        bool used;
    } uses[] = {{0, true}, {1, false}, {2, true}, {3, false}, {-1, false}, {4, false}};
    for (const auto& u : uses)
        EXPECT_EQ(doc.isUsedMaterial(u.index), u.used) << u.index;

    // One flag for each of the 4 slots and one more for "no material". The 9s show what was
    // written: with false the fifth entry must stay 9, so a caller then needs room only for the
    // slots.
    char flags[5] = {9, 9, 9, 9, 9};
    EXPECT_EQ(doc.countUsedMaterial(false, flags), 2);
    EXPECT_EQ(std::vector<int>(flags, flags + 5), (std::vector<int>{1, 0, 1, 0, 9}));

    // A face without material counts with countNoMaterial; a face on the
    // empty slot still marks it used, one past the list marks nothing.
    object->faces[0].material = -1;
    object->faces[1].material = 3;
    object->faces[2].material = 4;
    // Three filled slots plus one for the face at -1.
    EXPECT_EQ(doc.countMaterial(true), 4);
    EXPECT_EQ(doc.countUsedMaterial(false, nullptr), 1);
    std::fill(flags, flags + 5, 9);
    // The used slot 3 and the entry for no material make 2. The face naming 4 adds nothing,
    // although 4 is also the position of the extra flag.
    EXPECT_EQ(doc.countUsedMaterial(true, flags), 2);
    EXPECT_EQ(std::vector<int>(flags, flags + 5), (std::vector<int>{0, 0, 0, 1, 1}));
    // A deleted face does not count.
    ASSERT_TRUE(object->DeleteFace(0, false));
    // The deleted face was the one at -1. The face naming 4 is left, so an index past the list
    // does not count as having no material.
    EXPECT_EQ(doc.countMaterial(true), 3);

    // When memory runs out the count is 0, the same as for nothing used, and the message is what
    // tells the two apart.
    FailAllocationsAfter(0, 1);
    EXPECT_EQ(doc.countUsedMaterial(true, flags), 0);
    StopFailingAllocations();
    ASSERT_FALSE(debugLog.empty());
    EXPECT_EQ(debugLog.back(), L"[MDocument] countUsedMaterial : not enough memory.\n");
}

// Lookup ignores case but compares the text, not the number, so mat4 does not match mat04. Deleted
// and null names find nothing.
TEST_F(DocumentMaterialsTest, NamesAreFoundWithoutCaseAndMadeUnique)
{
    MDocument doc;
    Add(doc, "mat1");
    Add(doc, "MAT2");
    Add(doc, "mat04");
    Add(doc, "gone");
    ASSERT_TRUE(doc.deleteMaterial(3));
    EXPECT_EQ(doc.getMaterialIndexByName("Mat2"), 1);
    EXPECT_EQ(doc.getMaterialIndexByName("mat4"), -1);
    EXPECT_EQ(doc.getMaterialIndexByName("gone"), -1);
    EXPECT_EQ(doc.getMaterialIndexByName(nullptr), -1);

    char name[MDocument::kUniqueMaterialNameSize];
    // mat1 is taken, and mat2 is too because MAT2 differs only in case, so mat3 is the first free
    // name.
    ASSERT_TRUE(doc.makeUniqueMaterialName(name, sizeof name));
    EXPECT_STREQ(name, "mat3");
    auto* fresh = new MMaterial;
    doc.setUniqueMaterialName(fresh);
    EXPECT_STREQ(fresh->name, "mat3");
    ASSERT_GE(doc.addMaterial(fresh), 0);
    // The material is in the list now and its own mat3 counts as taken, so it gets mat4; mat04
    // does not stand in the way. That frees mat3 again for the checks below.
    doc.setUniqueMaterialName(fresh);
    EXPECT_STREQ(fresh->name, "mat4");

    // A name that would be cut is not handed out.
    char small[4] = {'x', 'x', 'x', 'x'};
    // mat3 needs five characters with its terminator. Four are refused and the buffer is left as
    // an empty string, while five are just enough.
    EXPECT_FALSE(doc.makeUniqueMaterialName(small, sizeof small));
    EXPECT_STREQ(small, "");
    char exact[5];
    EXPECT_TRUE(doc.makeUniqueMaterialName(exact, sizeof exact));
    EXPECT_STREQ(exact, "mat3");
}

// Random sequences of list operations against a model of the list: after
// every step each face must still name the material it named before (by
// uid), or none once that material is gone.
TEST_F(DocumentMaterialsTest, RandomEditsKeepEveryFaceOnItsMaterial)
{
    // The fixed seed makes every run take the same steps, so the round and step in a failure
    // message can be reproduced.
    std::mt19937 random(4114);
    for (int round = 0; round < 20; ++round) {
        MDocument doc;
        // The uid in each slot (0 for an empty one), and the uid each face
        // of each object refers to (0 for none).
        std::vector<int> slots;
        std::vector<MObject*> objects;
        std::vector<std::vector<int>> faceUids;
        // The model holds the current material by uid as well, with 0 for none, so moving and
        // compacting need no change to it.
        int currentUid = 0;

        // The uid is read after the add, because addMaterial assigns it. A failing ASSERT leaves
        // only this lambda, not the test.
        const auto addOne = [&] {
            auto* m = new MMaterial;
            const int index = doc.addMaterial(m);
            ASSERT_EQ(index, int(slots.size()));
            slots.push_back(m->uid);
        };
        for (int i = 0; i < 4; ++i)
            addOne();
        for (int o = 0; o < 3; ++o) {
            std::vector<int> materials;
            std::vector<int> uids;
            for (int f = 0; f < 12; ++f) {
                // Gives -1 up to the last slot: with four slots the remainder is 0 to 4, and one
                // is taken off.
                const int index = int(random() % (slots.size() + 1)) - 1;
                materials.push_back(index);
                uids.push_back(index < 0 ? 0 : slots[size_t(index)]);
            }
            objects.push_back(AddObjectWithFaces(doc, materials));
            faceUids.push_back(uids);
        }

        for (int step = 0; step < 60; ++step) {
            const int count = int(slots.size());
            // Compacting can empty the list, so 0 serves as the pick then; the cases that need an
            // existing slot check count themselves.
            const int pick = count > 0 ? int(random() % unsigned(count)) : 0;
            switch (random() % 7) {
            case 0:
                addOne();
                break;
            case 1: // insert: add, then move into place
                addOne();
                // The pick was drawn before the add, so it lies at or before the new last slot. On
                // an empty list this is a move from 0 to 0.
                if (doc.moveMaterialIndex(int(slots.size()) - 1, pick)) {
                    const int uid = slots.back();
                    slots.pop_back();
                    slots.insert(slots.begin() + pick, uid);
                }
                break;
            case 2:
                if (count > 0) {
                    const int uid = slots[size_t(pick)];
                    // Deleting must succeed exactly when the slot is filled.
                    ASSERT_EQ(doc.deleteMaterial(pick), uid != 0);
                    // Leaves the switch early. Going on with uid 0 would treat the faces and the
                    // current material that have none as users of this slot.
                    if (uid == 0)
                        break;
                    for (auto& uids : faceUids)
                        for (int& faceUid : uids)
                            faceUid = faceUid == uid ? 0 : faceUid;
                    slots[size_t(pick)] = 0;
                    // The first material after it becomes current, else
                    // the nearest one before it.
                    if (currentUid == uid) {
                        currentUid = 0;
                        for (int i = pick + 1; i < count && !currentUid; ++i)
                            currentUid = slots[size_t(i)];
                        for (int i = pick - 1; i >= 0 && !currentUid; --i)
                            currentUid = slots[size_t(i)];
                    }
                }
                break;
            case 3:
                if (count > 1) {
                    const int dest = int(random() % unsigned(count));
                    const int source = pick;
                    // Equal source and destination are valid too and return true, but then the
                    // model must stay as it is.
                    const bool valid = slots[size_t(source)] != 0 && slots[size_t(dest)] != 0;
                    EXPECT_EQ(doc.mergeMaterial(source, dest), valid);
                    if (valid && source != dest) {
                        for (auto& uids : faceUids)
                            for (int& uid : uids)
                                uid = uid == slots[size_t(source)] ? slots[size_t(dest)] : uid;
                        if (currentUid == slots[size_t(source)])
                            currentUid = slots[size_t(dest)];
                        // Cleared last, because the steps above still compare with the uid in this
                        // slot.
                        slots[size_t(source)] = 0;
                    }
                }
                break;
            case 4:
                if (count > 0) {
                    const int to = int(random() % unsigned(count));
                    // Moving an empty slot is allowed and must succeed like any other move.
                    ASSERT_TRUE(doc.moveMaterialIndex(pick, to));
                    const int uid = slots[size_t(pick)];
                    slots.erase(slots.begin() + pick);
                    slots.insert(slots.begin() + to, uid);
                }
                break;
            case 5:
                doc.compactMaterial();
                // Drops the empty slots and keeps the order of the rest. The face uids stay the
                // same; it is the document that has to renumber its indices.
                slots.erase(std::remove(slots.begin(), slots.end(), 0), slots.end());
                break;
            case 6:
                if (count > 0) {
                    doc.setCurrentMaterialIndex(pick);
                    // An empty slot gives uid 0 here, matching the -1 that the document stores for
                    // it.
                    currentUid = slots[size_t(pick)];
                }
                break;
            }
            ASSERT_EQ(doc.materialCount, int(slots.size())) << round << " " << step;
            for (size_t i = 0; i < slots.size(); ++i) {
                const MMaterial* m = doc.materials[i];
                ASSERT_EQ(m ? m->uid : 0, slots[i]) << round << " " << step << " slot " << i;
            }
            for (size_t o = 0; o < objects.size(); ++o) {
                for (size_t f = 0; f < faceUids[o].size(); ++f) {
                    const int index = objects[o]->faces[int(f)].material;
                    // Guards the lookup that follows. A face must not name an empty slot either,
                    // since the uid is read through the pointer without a check.
                    ASSERT_LT(index, doc.materialCount);
                    const int uid = index < 0 ? 0 : doc.materials[index]->uid;
                    ASSERT_EQ(uid, faceUids[o][f]) << round << " " << step << " object " << o << " face " << f;
                }
            }
            const int current = doc.currentMaterial;
            ASSERT_LT(current, doc.materialCount);
            // The current index follows the same rule: it is negative or names a filled slot.
            ASSERT_EQ(current < 0 ? 0 : doc.materials[current]->uid, currentUid) << round << " " << step;
        }
    }
}

} // namespace
