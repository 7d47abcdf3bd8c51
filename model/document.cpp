/*
 * Builds and tears down the document, serves as its allocator, tracks change flags, switches
 * views, keeps the two file names and prints the memory report. The constructor fills the scenes,
 * lights, first object and metaballs before it takes the first undo snapshot, and the destructor
 * undoes this in an order that keeps the undo buffer pointer valid or null. Allocation and undo
 * history are tied together: a failed request discards old undo levels until it succeeds or too
 * few remain. The change queries and the report walk slot arrays whose entries may be null, so
 * those loops test the pointer first.
 */
#include "model/document.h"

#include <cwchar>

#include "foundation/debug_print.h"
#include "model/blob.h"
#include "model/document_registry.h"
#include "model/image_library.h"
#include "model/mapping.h"
#include "model/material.h"
#include "model/object.h"
#include "model/scene.h"
#include "model/undo_buffer.h"
#include "platform/memory.h"
#include "settings/settings_record.h"

namespace {

// The vector must not be zero, since it is divided by its own length. For (0.5, 0.5, 1) the length
// is about 1.225, which gives roughly (0.408, 0.408, 0.816).
MPoint UnitVector(float x, float y, float z)
{
    const MPoint v{x, y, z};
    return v / v.Length();
}

// Rounds down: 1535 bytes give 1 and 1023 give 0.
uint64_t KiloBytes(uint64_t bytes)
{
    return bytes >> 10;
}

// One line of the memory report: a count and a byte total shown in KB.
void PrintCountLine(const wchar_t* format, int count, uint64_t bytes)
{
    wchar_t line[128];
    // The buffer size is passed in characters, not bytes. The cast matches %llu on platforms where
    // uint64_t is a different type from unsigned long long.
    std::swprintf(line, sizeof line / sizeof line[0], format, count,
                  static_cast<unsigned long long>(KiloBytes(bytes)));
    DebugPrint(line, 1);
}

void PrintSizeLine(const wchar_t* format, uint64_t kiloBytes)
{
    wchar_t line[128];
    std::swprintf(line, sizeof line / sizeof line[0], format,
                  static_cast<unsigned long long>(kiloBytes));
    DebugPrint(line, 1);
}

} // namespace

MDocument::MDocument()
{
    RegisterLiveDocument(this);
    // Gives the selection slots this document as their allocator, so their growth can also fall
    // back on dropping undo levels.
    for (int i = 0; i < kSelectMemorySlots; ++i) {
        selectVertexMemory[i].SetAllocator(this);
        selectFaceMemory[i].SetAllocator(this);
    }

    scenes[0] = new MScene(this);
    scenes[1] = new MTopScene(this);
    scenes[2] = new MFrontScene(this);
    scenes[3] = new MLeftScene(this);
    currentView = 0;
    // currentScene is a second pointer to an owned slot, so it has to change whenever currentView
    // or that slot does.
    currentScene = scenes[0];

    lightDirections[0] = UnitVector(0.5f, 0.5f, 1.0f);
    lightDirections[1] = UnitVector(-1.0f, 1.0f, 0.5f);
    lightDirections[2] = UnitVector(-0.5f, -0.5f, -1.0f);
    const float colors[kLightCount][3] = {{1.0f, 1.0f, 1.0f}, {0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f}};
    for (int i = 0; i < kLightCount; ++i) {
        for (int c = 0; c < 3; ++c)
            lightColors[i][c] = colors[i][c];
    }
    // All three lights get a direction and colour above, but only the first is in use at the
    // start.
    lightCount = 1;

    MObject* first = new MObject(this);
    // On failure the list has not taken the object, so it is still owned here and currentObject
    // keeps its initial -1.
    if (addObject(first, nullptr, false) < 0) {
        // The document stays usable without its first object.
        delete first;
    } else {
        // The list was empty before the call, so the object sits in slot 0.
        currentObject = 0;
        first->SetName("obj1");
    }

    blobs = new MBlobObject;
    currentMaterial = -1;
    undoBuffer = new MUndoBuffer;
    // Taken after the first object and the metaballs exist, because the snapshot copies them and
    // forms the state the first undo returns to.
    undoBuffer->SetCurrent(CreateUndoObject(L""));

    // Reset last, so the construction steps above do not count as edits or changes.
    editCount = 0;
    selectionChanged = false;
    objectListChanged = false;
    materialListChanged = false;
}

MDocument::~MDocument()
{
    UnregisterLiveDocument(this);
    // Iterates by reference so that the slots themselves become null, not a copy of each pointer.
    for (MScene*& scene : scenes) {
        delete scene;
        scene = nullptr;
    }
    currentScene = nullptr;
    tempObjects.Clear();
    clearObject();
    delete blobs;
    blobs = nullptr;
    // Cleared first so that no release during the teardown reaches a half
    // deleted buffer.
    MUndoBuffer* undo = undoBuffer;
    undoBuffer = nullptr;
    delete undo;
    mappings.Clear();
    clearMaterial();
}

// --- allocation ------------------------------------------------------------------

void* MDocument::Alloc(size_t size)
{
    // Ends because each retry costs one undo level. With three levels there are at most three
    // attempts: two drops leave one level, and the next failure returns null.
    for (;;) {
        if (void* block = HeapAllocBytes(size))
            return block;
        if (!ReleaseMemory())
            return nullptr;
    }
}

void* MDocument::Realloc(void* block, size_t size)
{
    // The same block is passed on each retry, which relies on a failed HeapReallocBytes leaving it
    // intact.
    for (;;) {
        if (void* grown = HeapReallocBytes(block, size))
            return grown;
        if (!ReleaseMemory())
            return nullptr;
    }
}

bool MDocument::ReleaseMemory()
{
    // The pointer is null early in construction and late in destruction, when allocations must
    // simply fail rather than touch the history.
    if (!undoBuffer || undoBuffer->GetUndoCount() < 2)
        return false;
    return undoBuffer->DeleteOldest();
}

// --- change state ----------------------------------------------------------------

void MDocument::clearModified()
{
    selectionChanged = false;
    objectListChanged = false;
    materialListChanged = false;
    for (int i = 0; i < objectCount; ++i) {
        if (MObject* object = objects[i]) {
            object->ClearModified();
            object->ClearSelectionChanged();
        }
    }
    for (int i = 0; i < materialCount; ++i) {
        if (materials[i])
            materials[i]->changed = false;
    }
    for (MObject* object : tempObjects) {
        if (object)
            object->ClearModified();
    }
    for (MMaterial* material : tempMaterials) {
        if (material)
            material->changed = false;
    }
    for (MScene* scene : scenes)
        scene->changed = false;
}

bool MDocument::isObjectModified() const
{
    for (int i = 0; i < objectCount; ++i) {
        if (objects[i] && objects[i]->modified)
            return true;
    }
    return false;
}

bool MDocument::isMaterialModified(bool includeTemp) const
{
    for (int i = 0; i < materialCount; ++i) {
        if (materials[i] && materials[i]->changed)
            return true;
    }
    if (includeTemp) {
        // Only the longer-lived group 2 counts; the tools' previews do not.
        for (const MMaterial* material : tempMaterials) {
            // The type is a bit mask, so a material of type 3 counts as well as one of type 2,
            // while type 1 does not.
            if (material && material->changed && (material->type & 2))
                return true;
        }
    }
    return false;
}

bool MDocument::isSceneModified() const
{
    for (const MScene* scene : scenes) {
        if (scene->changed)
            return true;
    }
    return false;
}

void MDocument::setSceneModified()
{
    for (MScene* scene : scenes)
        scene->changed = true;
}

// --- scenes ----------------------------------------------------------------------

bool MDocument::replaceCurrentScene(MScene* scene)
{
    // Passing the scene already in place succeeds without work; going on would delete it and then
    // store the dead pointer.
    if (!scene || scene == scenes[currentView])
        return scene != nullptr;
    delete scenes[currentView];
    scenes[currentView] = scene;
    currentScene = scene;
    return true;
}

int MDocument::getSceneIndex(const MScene* scene) const
{
    if (!scene)
        return -1;
    for (int i = 0; i < kViewCount; ++i) {
        if (scenes[i] == scene)
            return i;
    }
    return -1;
}

void MDocument::initSceneSize(int width, int height)
{
    currentScene->InitSize(width, height);
    currentScene->SetAmbientColor(ambientColor);
    currentScene->SetLightDirection(lightDirections[0]);
}

bool MDocument::setCurrentView(int view)
{
    // Checked before anything is written, so a refused view leaves the document and its objects in
    // agreement.
    if (view < 0 || view >= kViewCount)
        return false;
    currentView = view;
    currentScene = scenes[view];
    for (int i = 0; i < objectCount; ++i) {
        if (objects[i])
            objects[i]->SetCurrentView(view);
    }
    for (MObject* object : tempObjects) {
        if (object)
            object->SetCurrentView(view);
    }
    return true;
}

// --- names and paths -------------------------------------------------------------

void MDocument::setFileName(const std::wstring& path)
{
    fileName = path;
    // Keeps at most one of the two names non-empty. An empty path leaves the import name alone.
    if (!fileName.empty())
        importFileName.clear();
}

void MDocument::setImportFileName(const std::wstring& path)
{
    // Silently ignored once the document has a file name of its own.
    if (fileName.empty())
        importFileName = path;
}

// --- diagnostics -----------------------------------------------------------------

uint64_t MDocument::ReportMemoryStatus() const
{
    DebugPrint(L"Memory status", 1);
    // Megabytes to kilobytes: 2048 becomes 2097152. A negative setting is shown as 0, as the
    // unsigned cast would otherwise make it huge.
    PrintSizeLine(L" Physical memory : %llu KB\n",
                    uint64_t(gIniInfo.PhysicalMemoryMB > 0 ? gIniInfo.PhysicalMemoryMB : 0) << 10);
    PrintSizeLine(L" Maximum undo size : %llu KB\n",
                    KiloBytes(uint64_t(gIniInfo.UndoSize > 0 ? gIniInfo.UndoSize : 0)));

    int objectTotal = 0;
    uint64_t objectBytes = 0;
    for (int i = 0; i < objectCount; ++i) {
        if (objects[i]) {
            // Counts filled slots, so the figure can be lower than objectCount.
            ++objectTotal;
            objectBytes += objects[i]->GetMemorySize();
        }
    }
    PrintCountLine(L" Objects[%d] : %llu KB\n", objectTotal, objectBytes);

    int tempTotal = 0;
    uint64_t tempBytes = 0;
    for (const MObject* object : tempObjects) {
        if (object) {
            ++tempTotal;
            tempBytes += object->GetMemorySize();
        }
    }
    PrintCountLine(L" Temporary objects[%d] : %llu KB\n", tempTotal, tempBytes);

    int materialTotal = 0;
    uint64_t materialBytes = 0;
    for (int i = 0; i < materialCount; ++i) {
        if (materials[i]) {
            ++materialTotal;
            materialBytes += materials[i]->GetMemorySize();
        }
    }
    PrintCountLine(L" Materials[%d] : %llu KB\n", materialTotal, materialBytes);

    int tempMaterialTotal = 0;
    uint64_t tempMaterialBytes = 0;
    for (const MMaterial* material : tempMaterials) {
        if (material) {
            ++tempMaterialTotal;
            tempMaterialBytes += material->GetMemorySize();
        }
    }
    PrintCountLine(L" Temporary materials[%d] : %llu KB\n", tempMaterialTotal, tempMaterialBytes);

    const MImageLibrary& images = GetImageLibrary();
    int mappingTotal = 0;
    uint64_t mappingBytes = 0;
    for (const MMapping* mapping : mappings) {
        // Entries without an image are left out of both the count and the bytes.
        if (mapping && mapping->dib) {
            ++mappingTotal;
            const int64_t height = images.GetHeight(mapping->dib);
            // The height may be negative, so its magnitude gives the row count: height -256 with a
            // stride of 1024 adds 262144 bytes, or 256 KB.
            const int64_t rows = height < 0 ? -height : height;
            const int64_t stride = images.GetStride(mapping->dib);
            mappingBytes += uint64_t(rows) * uint64_t(stride > 0 ? stride : 0);
        }
    }
    PrintCountLine(L" Mapping images[%d] : %llu KB\n", mappingTotal, mappingBytes);

    int undoTotal = 0;
    uint64_t undoBytes = 0;
    if (undoBuffer) {
        for (int i = 0; i < undoBuffer->GetMaxLevel(); ++i) {
            // Undo and redo levels share the loop; either may be null at a given depth.
            for (const MUndoObject* level : {undoBuffer->GetUndo(i), undoBuffer->GetRedo(i)}) {
                if (level) {
                    ++undoTotal;
                    undoBytes += level->size;
                }
            }
        }
    }
    PrintCountLine(L" Undo buffer[%d] : %llu KB\n", undoTotal, undoBytes);

    // Summed in bytes before conversion, so the total may exceed the sum of the printed lines: two
    // entries of 1000 bytes each print 0 KB, yet together give 1 KB.
    const uint64_t total =
        objectBytes + tempBytes + materialBytes + tempMaterialBytes + mappingBytes + undoBytes;
    PrintSizeLine(L" Total used : %llu KB\n", KiloBytes(total));
    return total;
}

// --- materials -------------------------------------------------------------------

void MDocument::clearMaterial()
{
    for (int i = 0; i < materialCount; ++i)
        delete materials[i];
    // The array came from Alloc and is freed as a heap block, while the materials in it were made
    // with new and are deleted one by one first.
    HeapFreeBytes(materials);
    materials = nullptr;
    materialCount = 0;
}
