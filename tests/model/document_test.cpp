/*
 * Checks how a document is built, how it answers a memory shortage, tracks changes, swaps scenes,
 * reports its memory use and deletes what it owns. The fixture puts sinks in place before each
 * test, so log text lands in its lists, and takes them out afterwards. Shortage checks turn
 * failing allocations on for a single call and off again before they inspect the document. That
 * works because the document retries after giving up undo levels, so the number of levels left
 * shows how many retries took place. Image handles point at plain structs on the test's stack,
 * whose reference counts outlive the document.
 */
#include "model/document.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include "foundation/debug_print.h"
#include "model/application_hooks.h"
#include "model/blob.h"
#include "model/image_library.h"
#include "model/mapping.h"
#include "model/material.h"
#include "model/object.h"
#include "model/scene.h"
#include "model/undo_buffer.h"
#include "platform/debug_output.h"
#include "platform/memory.h"
#include "settings/settings_record.h"

namespace {

// A bitmap of the fake image library: the document only reads its size.
struct DocumentFakeBitmap {
    // May be negative: the memory report test uses -100 with a stride of 400 and expects 40000
    // bytes, so the sign must not reach the sum.
    int height = 0;
    int stride = 0;
    // Starts at 1 for the reference that a mapping takes over when the test stores the handle in
    // it, with no AddRef call.
    int references = 1;
};

// The handle is the struct's own address under another type. It holds only while the bitmap lives,
// and must be turned back with DocumentBitmap before any field is read.
DibStream* Handle(DocumentFakeBitmap& bitmap)
{
    return reinterpret_cast<DibStream*>(&bitmap);
}

// Drops const because the library's getters take const handles while AddRef and Release must
// change the count, and one helper serves both.
DocumentFakeBitmap& DocumentBitmap(const DibStream* handle)
{
    return *reinterpret_cast<DocumentFakeBitmap*>(const_cast<DibStream*>(handle));
}

class DocumentImageLibrary : public MImageLibrary {
public:
    DibStream* NewDibStream() override { return nullptr; }
    void AddRef(DibStream* b) override { ++DocumentBitmap(b).references; }
    // Lowers the count and frees nothing: the bitmaps are local variables of the tests, which read
    // the count after the document is gone.
    void Release(DibStream* b) override { --DocumentBitmap(b).references; }
    int GetWidth(const DibStream*) const override { return 0; }
    int GetHeight(const DibStream* b) const override { return DocumentBitmap(b).height; }
    int GetStride(const DibStream* b) const override { return DocumentBitmap(b).stride; }
    bool ConvertBitCount(DibStream*, int, int) override { return false; }
    bool SetTopDown(DibStream*, bool) override { return false; }
    bool LoadImageFile(const std::wstring&, DibStream*) override { return false; }
};

class TestMapping : public MMapping {
public:
    bool ConvertImage() override { return true; }
    int GetKind() const override { return 1; }
};

// Counts its destructions, so ownership can be checked.
class DocumentCountedBlob : public MBlobSphere {
public:
    // Keeps a reference to the caller's counter, so the counter must outlive the blob and
    // therefore the document that owns it.
    explicit DocumentCountedBlob(int& counter) : deleted(counter) {}
    ~DocumentCountedBlob() override { ++deleted; }
    int GetType() const override { return 1; }
    int& deleted;
};

// Replaces the history by n levels on the undo stack (the first push only
// makes a current one).
void PushLevels(MDocument& doc, int n, uint64_t size = MUndoObject::kBaseSize)
{
    doc.undoBuffer->ClearAll();
    // Runs n + 1 times because the last pushed level is the current one and not yet on the undo
    // stack. With n = 2 it pushes step0, step1 and step2; step2 is current, and GetUndo(0) gives
    // step1.
    for (int i = 0; i <= n; ++i) {
        auto* level = new MUndoObject;
        level->size = size;
        level->name = L"step" + std::to_wstring(i);
        doc.undoBuffer->PushUndo(level);
    }
}

// Stores a material in the list as the material list will.
void StoreMaterial(MDocument& doc, MMaterial* material)
{
    void* grown = doc.Realloc(doc.materials, sizeof(MMaterial*) * size_t(doc.materialCount + 1));
    // A failed ASSERT leaves this helper but not the test that called it. The list pointer and
    // count are still untouched at that point.
    ASSERT_NE(grown, nullptr);
    doc.materials = static_cast<MMaterial**>(grown);
    doc.materials[doc.materialCount++] = material;
    // A null material still takes up a slot. Tests store one on purpose to check that loops over
    // the list step across empty slots.
    if (material) {
        material->document = &doc;
        material->state = 1;
    }
}

class DocumentTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The sinks capture this fixture, so TearDown has to remove them before the fixture is
        // destroyed.
        SetDebugOutputSink([this](std::wstring_view text) { debugOut += text; });
        SetDebugPrintSink([this](const wchar_t* text, int quiet) {
            debugLog.push_back(text);
            quietFlags.push_back(quiet);
        });
        SetMemoryStatusLogger([](bool) {});
    }
    void TearDown() override
    {
        // Failing allocations are switched off first, so a test that ended early cannot pass the
        // shortage on to the cleanup below or to the next test.
        StopFailingAllocations();
        SetDebugOutputSink({});
        SetDebugPrintSink({});
        SetMemoryStatusLogger({});
        // Tests register an image library that is a local variable, and it is already gone when
        // TearDown runs, so the pointer to it must be cleared.
        SetImageLibrary(nullptr);
    }

    std::wstring debugOut;
    std::vector<std::wstring> debugLog;
    // Runs parallel to debugLog: entry i is the quiet flag of message i, so the two are cleared
    // together.
    std::vector<int> quietFlags;
};

TEST_F(DocumentTest, NewDocumentHoldsOneEmptyObjectOneLightAndThePerspectiveScene)
{
    MDocument doc;
    ASSERT_EQ(doc.objectCount, 1);
    MObject* first = doc.getObject(0);
    ASSERT_NE(first, nullptr);
    EXPECT_STREQ(first->name, "obj1");
    EXPECT_EQ(first->uid, 1u);
    EXPECT_EQ(first->document, &doc);
    EXPECT_EQ(first->index, 0);
    EXPECT_EQ(first->depth, 0);
    EXPECT_EQ(first->vertexSlots, 0);
    EXPECT_EQ(doc.getCurrentObject(), first);
    EXPECT_EQ(doc.nextObjectUid, 2);
    EXPECT_EQ(doc.nextMaterialUid, 1);

    EXPECT_EQ(doc.materialCount, 0);
    EXPECT_EQ(doc.currentMaterial, -1);
    EXPECT_EQ(doc.lightCount, 1);
    // The expected direction is (0.5, 0.5, 1) made unit length: 0.25 + 0.25 + 1 = 1.5, so each
    // part is divided by the root of 1.5, giving about 0.408, 0.408 and 0.816.
    const float root = std::sqrt(1.5f);
    EXPECT_FLOAT_EQ(doc.lightDirections[0].x, 0.5f / root);
    EXPECT_FLOAT_EQ(doc.lightDirections[0].y, 0.5f / root);
    EXPECT_FLOAT_EQ(doc.lightDirections[0].z, 1.0f / root);
    // Covers the whole array although lightCount is 1, so lights that are not yet in use must have
    // unit directions too.
    for (const MPoint& direction : doc.lightDirections)
        EXPECT_NEAR(direction.Length(), 1.0f, 1e-6f);
    EXPECT_EQ(doc.lightColors[0][0], 1.0f);
    EXPECT_EQ(doc.lightColors[1][1], 0.5f);
    EXPECT_EQ(doc.ambientColor[2], 0.25f);

    // Scene types by view slot. They are not the slot numbers: slot 1 holds type 2, and type 1
    // does not occur in a new document.
    const int types[] = {0, 2, 3, 4};
    for (int i = 0; i < MDocument::kViewCount; ++i) {
        ASSERT_NE(doc.scenes[i], nullptr);
        EXPECT_EQ(doc.scenes[i]->GetSceneType(), types[i]);
        EXPECT_EQ(doc.scenes[i]->document, &doc);
    }
    EXPECT_EQ(doc.currentView, 0);
    EXPECT_EQ(doc.currentScene, doc.scenes[0]);

    ASSERT_NE(doc.blobs, nullptr);
    EXPECT_EQ(doc.blobs->CountBlob(), 0);
    ASSERT_NE(doc.undoBuffer, nullptr);
    EXPECT_FALSE(doc.undoBuffer->HasUndo());
    EXPECT_FALSE(doc.undoBuffer->HasRedo());
    EXPECT_EQ(doc.editCount, 0);
    EXPECT_FALSE(doc.selectionChanged);
    EXPECT_FALSE(doc.objectListChanged);
    EXPECT_FALSE(doc.materialListChanged);
    EXPECT_TRUE(doc.fileName.empty());
    for (const MVector<MSelectID>& memory : doc.selectVertexMemory)
        EXPECT_EQ(memory.GetAllocator(), &doc);
    EXPECT_TRUE(debugOut.empty()) << "building a document reports nothing";
}

// Each failed attempt drops the oldest level and tries again, until one level is left. With 5
// levels and 2 failures, the first attempt fails and leaves 4, the second fails and leaves 3, and
// the third succeeds. With 5 failures, the fifth attempt fails with 1 level left, so the call
// returns null.
TEST_F(DocumentTest, ReleaseMemoryDropsOldestLevelsWhileTwoOrMoreExist)
{
    struct Case {
        int levels;
        long failures; // failing heap calls before the allocation would succeed
        bool allocated;
        int levelsLeft;
    };
    const Case cases[] = {
        {0, 1, false, 0}, // nothing to release: one attempt only
        {1, 1, false, 1}, // one level is never given up
        {2, 1, true, 1},
        {5, 4, true, 1},  // four releases, the fifth attempt succeeds
        {5, 5, false, 1}, // the newest level survives the shortage
        {5, 2, true, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.levels << " levels, " << c.failures << " failures");
        MDocument doc;
        PushLevels(doc, c.levels);
        ASSERT_EQ(doc.undoBuffer->GetUndoCount(), c.levels);
        // Index 0 is the newest level. The pointer is kept to show that levels are dropped from
        // the other end.
        MUndoObject* newest = doc.undoBuffer->GetUndo(0);

        FailAllocationsAfter(0, c.failures);
        void* block = doc.Alloc(64);
        StopFailingAllocations();
        EXPECT_EQ(block != nullptr, c.allocated);
        HeapFreeBytes(block);
        EXPECT_EQ(doc.undoBuffer->GetUndoCount(), c.levelsLeft);
        EXPECT_EQ(doc.undoBuffer->GetUndo(0), newest);
        if (c.levels > 0) {
            ASSERT_NE(doc.undoBuffer->GetUndo(0), nullptr);
            // Reads through the pointer as well, since an equal address alone would not show that
            // the level is intact. For 5 levels the name is step4.
            EXPECT_EQ(doc.undoBuffer->GetUndo(0)->name, L"step" + std::to_wstring(c.levels - 1));
        }
    }
}

TEST_F(DocumentTest, ReallocRetriesTheSameWayAndKeepsTheBlockOnFailure)
{
    MDocument doc;
    PushLevels(doc, 3);
    auto* block = static_cast<int*>(doc.Alloc(sizeof(int) * 4));
    ASSERT_NE(block, nullptr);
    for (int i = 0; i < 4; ++i)
        block[i] = i + 10;

    // Failures that never run out force every retry: 3 levels shrink to 2, then to 1, and then
    // Realloc gives up and returns null.
    FailAllocationsAfter(0, LONG_MAX);
    EXPECT_EQ(doc.Realloc(block, sizeof(int) * 1000), nullptr);
    StopFailingAllocations();
    EXPECT_EQ(doc.undoBuffer->GetUndoCount(), 1);
    EXPECT_EQ(block[3], 13) << "the old block stays valid";

    // The caller still owns the block after the failed call, so it can be passed in again. After
    // this success it is reached through grown alone, and that is the one pointer to free.
    auto* grown = static_cast<int*>(doc.Realloc(block, sizeof(int) * 1000));
    ASSERT_NE(grown, nullptr);
    EXPECT_EQ(grown[0], 10);
    EXPECT_EQ(grown[3], 13);
    HeapFreeBytes(grown);
}

TEST_F(DocumentTest, ShortageInAnObjectDropsUndoLevelsAndLeavesTheObjectAsItWas)
{
    MDocument doc;
    MObject* object = doc.getObject(0);
    // Fill the vertex array so the next vertex needs a larger one.
    ASSERT_GE(object->AddVertex({0, 0, 0}), 0);
    // Relies on the AddVertex call before it: an object with no slots and no capacity would end
    // this loop at once, and slots - 1 would index nothing later.
    while (object->vertexSlots < object->GetVertexCapacity())
        ASSERT_GE(object->AddVertex({1, 2, 3}), 0);
    const int slots = object->vertexSlots;
    const int capacity = object->GetVertexCapacity();
    const int live = object->CountVertex();
    // Pushed after the array is full, so the history is known to hold exactly 4 levels when the
    // shortage begins.
    PushLevels(doc, 4);

    FailAllocationsAfter(0, LONG_MAX);
    EXPECT_EQ(object->AddVertex({7, 7, 7}), -1);
    StopFailingAllocations();

    EXPECT_EQ(doc.undoBuffer->GetUndoCount(), 1) << "the object asked its document to give memory back";
    EXPECT_EQ(object->vertexSlots, slots);
    EXPECT_EQ(object->GetVertexCapacity(), capacity);
    EXPECT_EQ(object->CountVertex(), live);
    // The last slot still holds what the filling loop wrote, so the failed growth neither moved
    // nor overwrote the vertices.
    EXPECT_EQ(object->vertices[slots - 1].pos, (MPoint{1, 2, 3}));

    // Memory back: the same call succeeds and the last level is still there.
    EXPECT_EQ(object->AddVertex({7, 7, 7}), slots);
    EXPECT_EQ(doc.undoBuffer->GetUndoCount(), 1);
}

TEST_F(DocumentTest, ObjectListThatCannotGrowStaysAsItWas)
{
    MDocument doc;
    // Fill the slots the list has, so the next addition needs a new array.
    std::vector<MObject*> added{doc.getObject(0)};
    for (;;) {
        auto* object = new MObject(&doc);
        // One failure is enough to find the full list. While a slot is free, addObject needs no
        // allocation and succeeds; the first call that needs a larger array fails, and with no
        // undo levels to give up there is no retry.
        FailAllocationsAfter(0, 1);
        const int slot = doc.addObject(object, nullptr, false);
        StopFailingAllocations();
        if (slot < 0) {
            // An object that addObject refuses stays with the caller, which has to delete it.
            delete object;
            break;
        }
        added.push_back(object);
        // Stops the test if no addition ever fails, since the loop has no other end.
        ASSERT_LT(added.size(), 1000u);
    }
    // The failed addition that ended the loop left its own message, which must not be counted with
    // the one expected below.
    debugLog.clear();
    quietFlags.clear();
    PushLevels(doc, 3);
    const int count = doc.objectCount;
    const int nextUid = doc.nextObjectUid;

    // Created before the failures start, so that addObject is the call that meets them.
    auto* extra = new MObject(&doc);
    FailAllocationsAfter(0, LONG_MAX);
    EXPECT_EQ(doc.addObject(extra, doc.getObject(0), true), -1);
    StopFailingAllocations();
    delete extra;

    EXPECT_EQ(doc.undoBuffer->GetUndoCount(), 1);
    ASSERT_EQ(doc.objectCount, count);
    // Order and stored index must both survive, because an object's index has to match its slot in
    // the list.
    for (int i = 0; i < count; ++i) {
        EXPECT_EQ(doc.getObject(i), added[size_t(i)]);
        EXPECT_EQ(added[size_t(i)]->index, i);
    }
    // A refused object uses up no uid.
    EXPECT_EQ(doc.nextObjectUid, nextUid);
    EXPECT_EQ(debugLog, (std::vector<std::wstring>{L"MDocument::addObject : not enough memory."}));
    EXPECT_EQ(quietFlags, (std::vector<int>{1}));
}

TEST_F(DocumentTest, ClearModifiedResetsEveryChangeMark)
{
    MDocument doc;
    MObject* object = doc.getObject(0);
    auto* temp = new MObject(&doc);
    ASSERT_TRUE(doc.tempObjects.Add(temp));
    auto* material = new MMaterial;
    StoreMaterial(doc, material);
    StoreMaterial(doc, nullptr);
    auto* tempMaterial = new MMaterial;
    ASSERT_TRUE(doc.tempMaterials.Add(tempMaterial));

    object->SetModified();
    object->SetSelectionChanged();
    temp->SetModified();
    material->changed = true;
    tempMaterial->changed = true;
    doc.selectionChanged = doc.objectListChanged = doc.materialListChanged = true;
    EXPECT_TRUE(doc.isObjectModified());
    EXPECT_TRUE(doc.isMaterialModified(false));
    EXPECT_TRUE(doc.isSceneModified()) << "new scenes start changed";

    doc.clearModified();
    EXPECT_FALSE(object->modified);
    EXPECT_FALSE(object->selectionChanged);
    EXPECT_FALSE(temp->modified);
    EXPECT_FALSE(material->changed);
    // The flag is read directly because isMaterialModified counts temporary materials of certain
    // types only, so its answer alone would not prove that this one was reset.
    EXPECT_FALSE(tempMaterial->changed);
    EXPECT_FALSE(doc.selectionChanged || doc.objectListChanged || doc.materialListChanged);
    EXPECT_FALSE(doc.isObjectModified());
    EXPECT_FALSE(doc.isMaterialModified(true));
    EXPECT_FALSE(doc.isSceneModified());

    doc.setSceneModified();
    for (const MScene* scene : doc.scenes)
        EXPECT_TRUE(scene->changed);
}

// The document has no other materials, so the answer depends on the temporary one alone. Types 2
// and 3 count when temporaries are included; types 1 and 4 do not, and with includeTemp false type
// 2 does not either.
TEST_F(DocumentTest, ChangedTemporaryMaterialCountsOnlyInGroupTwo)
{
    struct Case {
        int type;
        bool includeTemp;
        bool modified;
    };
    const Case cases[] = {
        {1, true, false}, {2, true, true}, {3, true, true}, {4, true, false}, {2, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " includeTemp " << c.includeTemp);
        MDocument doc;
        auto* material = new MMaterial;
        material->type = c.type;
        material->changed = true;
        ASSERT_TRUE(doc.tempMaterials.Add(material));
        EXPECT_EQ(doc.isMaterialModified(c.includeTemp), c.modified);
    }
}

TEST_F(DocumentTest, ReplacingTheCurrentSceneTouchesOnlyItsSlot)
{
    MDocument doc;
    // View number and scene pointer are set together, as they must name the same slot.
    doc.currentView = 2;
    doc.currentScene = doc.scenes[2];
    MScene* others[] = {doc.scenes[0], doc.scenes[1], doc.scenes[3]};

    // Passes to the document once it is in the slot, so the test does not delete it. The scene it
    // replaces must not be used again.
    auto* scene = new MOrthoScene(&doc);
    EXPECT_TRUE(doc.replaceCurrentScene(scene));
    EXPECT_EQ(doc.currentView, 2);
    EXPECT_EQ(doc.scenes[2], scene);
    EXPECT_EQ(doc.currentScene, scene);
    EXPECT_EQ(doc.scenes[0], others[0]);
    EXPECT_EQ(doc.scenes[1], others[1]);
    EXPECT_EQ(doc.scenes[3], others[2]);

    EXPECT_FALSE(doc.replaceCurrentScene(nullptr)) << "every slot keeps a scene";
    EXPECT_EQ(doc.scenes[2], scene);
    EXPECT_TRUE(doc.replaceCurrentScene(scene)) << "the same scene is not deleted";
    EXPECT_EQ(doc.currentScene, scene);

    for (int i = 0; i < MDocument::kViewCount; ++i)
        EXPECT_EQ(doc.getSceneIndex(doc.scenes[i]), i);
    // Names this document as its own but sits in no slot, so the lookup has to go by slot and not
    // by the scene's document pointer.
    MScene foreign(&doc);
    EXPECT_EQ(doc.getSceneIndex(&foreign), -1);
    EXPECT_EQ(doc.getSceneIndex(nullptr), -1);
}

TEST_F(DocumentTest, FileNameAndImportFileName)
{
    MDocument doc;
    doc.setImportFileName(L"/models/a.obj");
    EXPECT_EQ(doc.importFileName, L"/models/a.obj");
    doc.setFileName(L"");
    EXPECT_EQ(doc.importFileName, L"/models/a.obj") << "an empty name keeps the import name";
    doc.setFileName(L"/docs/a.zro");
    EXPECT_EQ(doc.fileName, L"/docs/a.zro");
    EXPECT_TRUE(doc.importFileName.empty());
    doc.setImportFileName(L"/models/b.obj");
    EXPECT_TRUE(doc.importFileName.empty()) << "only a document without a file name keeps it";
}

TEST_F(DocumentTest, MemoryReportSumsEveryPartIn64Bits)
{
    // Declared before the document, so it is destroyed after it and can still take back bitmaps.
    DocumentImageLibrary images;
    SetImageLibrary(&images);
    // These settings are global, so the values found here are put back at the end.
    const int savedMemory = gIniInfo.PhysicalMemoryMB;
    const int savedUndo = gIniInfo.UndoSize;
    gIniInfo.UndoSize = 134217728;

    MDocument doc;
    ASSERT_GE(doc.addObject(new MObject(&doc), nullptr, false), 0);
    // Slot 1 stays in the list but empty, which is why the report says 2 objects and the second
    // one is read from slot 2.
    doc.replaceObject(1, nullptr); // an empty slot is not counted
    ASSERT_GE(doc.addObject(new MObject(&doc), nullptr, false), 0);
    ASSERT_TRUE(doc.tempObjects.Add(new MObject(&doc)));
    StoreMaterial(doc, new MMaterial);
    StoreMaterial(doc, nullptr);
    StoreMaterial(doc, new MMaterial);
    ASSERT_TRUE(doc.tempMaterials.Add(new MMaterial));

    DocumentFakeBitmap bitmap{-100, 400};
    auto* loaded = new TestMapping;
    loaded->dib = Handle(bitmap);
    ASSERT_TRUE(doc.mappings.Add(loaded));
    ASSERT_TRUE(doc.mappings.Add(new TestMapping)); // not loaded: no bitmap

    // Two levels whose sizes do not fit 32 bits: 5 GiB each, under a budget
    // that the machine's memory does not bound.
    const uint64_t huge = 5ull << 30;
    gIniInfo.PhysicalMemoryMB = 0;
    doc.undoBuffer->SetMaxSize(~0ull >> 1);
    PushLevels(doc, 2, huge);
    // Shown as 8192 * 1024 = 8388608 KB. It is set after the pushes, since the levels need 10 GiB.
    gIniInfo.PhysicalMemoryMB = 8192;
    ASSERT_EQ(doc.undoBuffer->GetUndoCount(), 2);

    const uint64_t objectBytes = doc.getObject(0)->GetMemorySize() + doc.getObject(2)->GetMemorySize();
    const uint64_t tempBytes = doc.tempObjects[0]->GetMemorySize();
    // Three materials of 464 bytes, 100 rows of 400 bytes, and 10 GiB of undo levels. In 32 bits
    // the two levels would wrap to 2 GiB.
    const uint64_t total = objectBytes + tempBytes + 3 * 464 + 40000 + 2 * huge;

    debugLog.clear();
    quietFlags.clear();
    EXPECT_EQ(doc.ReportMemoryStatus(), total);
    // Each line is cut to whole KB by itself, but the total is cut from the byte sum. The
    // materials show 0 KB, as 928 is below 1024, yet still count in the total; 40000 bytes show as
    // 39 KB.
    const std::vector<std::wstring> expected = {
        L"Memory status",
        L" Physical memory : 8388608 KB\n",
        L" Maximum undo size : 131072 KB\n",
        L" Objects[2] : " + std::to_wstring(objectBytes >> 10) + L" KB\n",
        L" Temporary objects[1] : " + std::to_wstring(tempBytes >> 10) + L" KB\n",
        L" Materials[2] : 0 KB\n",
        L" Temporary materials[1] : 0 KB\n",
        L" Mapping images[1] : 39 KB\n",
        L" Undo buffer[2] : 10485760 KB\n",
        L" Total used : " + std::to_wstring(total >> 10) + L" KB\n",
    };
    EXPECT_EQ(debugLog, expected);
    EXPECT_EQ(quietFlags, std::vector<int>(expected.size(), 1));

    gIniInfo.PhysicalMemoryMB = savedMemory;
    gIniInfo.UndoSize = savedUndo;
}

TEST_F(DocumentTest, DestructionDeletesEverythingItOwns)
{
    DocumentImageLibrary images;
    SetImageLibrary(&images);
    DocumentFakeBitmap bitmap{16, 64};
    // Lives outside the inner block because the blob raises it while the document is being
    // destroyed.
    int blobsDeleted = 0;
    {
        MDocument doc;
        ASSERT_GE(doc.addObject(new MObject(&doc), doc.getObject(0), false), 0);
        ASSERT_TRUE(doc.tempObjects.Add(new MObject(&doc)));
        ASSERT_TRUE(doc.tempMaterials.Add(new MMaterial));
        StoreMaterial(doc, new MMaterial);
        ASSERT_TRUE(doc.stringObjects.Add(new MStringObject{1.0f, 2.0f, L"label"}));
        auto* mapping = new TestMapping;
        mapping->dib = Handle(bitmap);
        ASSERT_TRUE(doc.mappings.Add(mapping));
        ASSERT_EQ(doc.blobs->AddBlob(new DocumentCountedBlob(blobsDeleted)), 0);
        PushLevels(doc, 2);
        doc.undoBuffer->GetUndo(0)->SetBlob(nullptr);
        // Gives an undo level an object of its own, so that deleting the history has to delete the
        // objects inside it too.
        ASSERT_TRUE(doc.undoBuffer->GetUndo(1)->AddObjectClone(new MObject(&doc)));
        // The leak checker reports whatever is left.
    }
    // Exactly one: 0 would mean the blob was leaked, 2 that it was deleted twice.
    EXPECT_EQ(blobsDeleted, 1);
    EXPECT_EQ(bitmap.references, 0) << "the mapping gave its bitmap back";
}

} // namespace
