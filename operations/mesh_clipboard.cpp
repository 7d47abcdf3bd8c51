/*
 * Moves selected faces between documents by way of a byte block on the clipboard. Cut and copy
 * share CopySelection, which gathers the faces of all the editable objects into one temporary
 * mesh, has WriteClipboardMesh turn it into bytes and offers them to the clipboard. Paste runs the
 * other way: ReadClipboardMesh checks and unpacks the bytes, and a single new object is built from
 * the records, added to the document and selected. Materials travel by name, since their slot
 * numbers mean nothing in another document.
 */
#include "operations/mesh_clipboard.h"

#include <new>
#include <string>
#include <vector>

#include "foundation/debug_print.h"
#include "model/document.h"
#include "model/document_selection.h"
#include "model/material.h"
#include "model/mesh_records.h"
#include "model/object.h"
#include "operations/mesh_clipboard_block.h"
#include "operations/operation_support.h"
#include "platform/ui_services.h"
#include "settings/language.h"
#include "settings/machine_facts.h"
#include "tools/edit_callback_info.h"

namespace {

// Appends the selected faces of the object in slot index, with the corners
// they use, to mesh; the faces copied go to copied.
bool GatherObject(MDocument* doc, int index, MObject& mesh, std::vector<MSelectFace>& copied)
{
    // On false, the faces gathered so far stay in mesh and in copied, and the two still agree.
    const MObject* object = doc->getObject(index);
    std::vector<unsigned char> corners;
    // Maps a vertex slot of the object to its slot in mesh, -1 where it was not copied. If slots
    // 2, 5 and 7 become 0, 1 and 2, the face 2 7 5 is added as 0 2 1. The map is made anew for
    // each object because mesh collects several.
    std::vector<int> remap;
    try {
        corners.assign(size_t(object->vertexSlots), 0);
        remap.assign(size_t(object->vertexSlots), -1);
    } catch (const std::bad_alloc&) {
        return false;
    }
    doc->getSelectVertexArray(index, corners.data(), int(corners.size()), 4);
    for (int v = 0; v < object->vertexSlots; ++v) {
        const MVertex& source = object->vertices[v];
        // Slots with no references are passed over even when marked.
        if (!corners[size_t(v)] || source.refCount == 0)
            continue;
        const int added = mesh.AddVertex(source.pos);
        if (added < 0)
            return false;
        MVertex& target = mesh.vertices[added];
        target.weight = source.weight;
        target.hidden = source.hidden;
        target.fixed = source.fixed;
        remap[size_t(v)] = added;
    }
    for (int f = 0; f < object->faceSlots; ++f) {
        const MFace& source = object->faces[f];
        if (source.numVertex == 0 || !doc->isSelectFace({index, f}))
            continue;
        int corner[4] = {};
        bool complete = true;
        for (int c = 0; c < source.numVertex; ++c) {
            corner[c] = remap[size_t(source.index[c])];
            complete = complete && corner[c] >= 0;
        }
        // A face with a corner that was not copied is left out of copied too, so a cut does not
        // delete it.
        if (!complete)
            continue;
        const int added = mesh.AddFace(source.numVertex, corner);
        if (added < 0)
            return false;
        MFace& target = mesh.faces[added];
        target.material = source.material;
        for (int c = 0; c < source.numVertex; ++c)
            target.uv[c] = source.uv[c];
        copied.push_back({index, f});
    }
    return true;
}

// The result is indexed by material slot, as MFace::material is. An unused slot keeps an empty
// name so that later ones do not shift: with slots 0 and 2 in use, entry 1 is empty.
std::vector<std::string> MaterialNames(const MDocument* doc)
{
    std::vector<std::string> names(size_t(doc->materialCount));
    for (int m = 0; m < doc->materialCount; ++m)
        if (doc->isValidMaterial(m))
            names[size_t(m)] = doc->materials[m]->name;
    return names;
}

} // namespace

bool ProcessCutCopy::IsEnabled(MDocument*, int, int, int selectedFaces)
{
    return selectedFaces != 0;
}

void ProcessCutCopy::CopySelection(MDocument* doc, ViewContext*, EditOption* option, EditCallbackInfo* info, bool cut)
{
    MObject mesh;
    std::vector<MSelectFace> copied;
    for (MObjectIterator it(doc, EditableFilter(option)); !it.IsEnd(); it.Advance()) {
        if (it.GetObject()->vertexSlots == 0)
            continue;
        if (!GatherObject(doc, it.index, mesh, copied)) {
            // What was gathered is still placed, and cut deletes just that.
            info->errorFlags |= EditCallbackInfo::kErrorMemory;
            DebugPrint(L"Not enough memory in ProcessCutCopy.", 1);
            break;
        }
    }
    if (cut) {
        info->updateUndo = true;
        info->redrawMask = EditCallbackInfo::kRedrawAll;
    }
    // Without a face nothing is offered, and the clipboard keeps what it had.
    if (copied.empty())
        return;
    const std::vector<uint8_t> block = WriteClipboardMesh(mesh, MaterialNames(doc));
    if (!GetUiServices().OfferClipboardData(kZorvaneObjectMimeType, block) || !cut)
        return;
    // Deletion waits until the gathering is over and the clipboard has accepted the block. The
    // entries are slot numbers in the source objects, not in mesh.
    for (const MSelectFace& face : copied)
        doc->getObject(face.object)->DeleteFace(face.face, true);
}

void ProcessCut::Execute(MDocument* doc, ViewContext* view, EditOption* option, EditCallbackInfo* info)
{
    CopySelection(doc, view, option, info, true);
}

void ProcessCopy::Execute(MDocument* doc, ViewContext* view, EditOption* option, EditCallbackInfo* info)
{
    CopySelection(doc, view, option, info, false);
}

bool ProcessPaste::IsEnabled(MDocument*, int, int, int)
{
    return GetUiServices().HasClipboardData(kZorvaneObjectMimeType);
}

void ProcessPaste::Execute(MDocument* doc, ViewContext*, EditOption*, EditCallbackInfo* info)
{
    std::vector<uint8_t> bytes;
    if (!GetUiServices().ReadClipboardData(kZorvaneObjectMimeType, bytes))
        return;
    ClipboardMesh block;
    // A refused block ends here, before the document is touched.
    if (!ReadClipboardMesh(bytes.data(), bytes.size(), &block)) {
        ShowMessageBox(GetLangText("PasteIncompatible",
                                   L"バージョン違いで互換性がないため、データの貼り付けはできません。"),
                       L"Zorvane", MBoxIcon::Warning);
        return;
    }
    // The object belongs to this function until addObject succeeds, so each failure before that
    // deletes it.
    auto* object = new MObject;
    const int vertexCount = int(block.vertices.size());
    const int faceCount = int(block.faces.size());
    // Room is made before the selection is cleared, so a shortage here leaves the selection as it
    // was.
    if ((vertexCount > 0 && !object->ResizeVertexBuffer(vertexCount, true)) ||
        (faceCount > 0 && !object->ResizeFaceBuffer(faceCount, true))) {
        delete object;
        ShowOperationMemoryBox();
        return;
    }
    doc->clearSelect(1 | 2 | 4);

    // Translates material slots of the source to those of this document. If the block names "a"
    // and "b" and this document has "b" in slot 4, a face with material 1 gets material 4.
    std::vector<int> materials;
    materials.reserve(block.materialNames.size());
    for (const std::string& name : block.materialNames)
        materials.push_back(doc->getMaterialIndexByName(name.c_str()));

    // Face records refer to vertices by position in the block, so every vertex record is added, in
    // order; skipping one would shift the corners of the faces.
    for (const ClipboardMeshVertex& record : block.vertices) {
        const int v = object->AddVertex({record.x, record.y, record.z});
        MVertex& vertex = object->vertices[v];
        vertex.weight = record.weight;
        vertex.hidden = record.hidden;
        vertex.fixed = record.fixed;
    }
    for (const ClipboardMeshFace& record : block.faces) {
        // AddFace refuses bad corners itself; a count it does not know
        // would have it read past the record's four.
        if (record.count < 1 || record.count > 4)
            continue;
        const int f = object->AddFace(record.count, record.index);
        // A refused face is dropped by itself; the rest of the block is still pasted.
        if (f < 0)
            continue;
        MFace& face = object->faces[f];
        // A negative material leaves the face with what AddFace gave it. An index beyond the
        // block's names becomes -1 instead of reading past the table.
        if (record.material >= 0)
            face.material = size_t(record.material) < materials.size() ? materials[size_t(record.material)] : -1;
        for (int c = 0; c < record.count; ++c)
            face.uv[c] = {record.u[c], record.v[c]};
        face.hidden = record.hidden;
        face.fixed = record.fixed;
    }

    doc->setUniqueObjectName(object, false);
    const int index = doc->addObject(object, nullptr, false);
    if (index < 0) {
        delete object;
        info->errorFlags |= EditCallbackInfo::kErrorMemory;
        return;
    }
    // Selection entries name the object by its document index, which is known only after
    // addObject.
    doc->setCurrentObjectIndex(index);
    for (int v = 0; v < object->vertexSlots; ++v)
        doc->addSelectVertex({index, v}, false);
    for (int f = 0; f < object->faceSlots; ++f)
        if (object->faces[f].numVertex != 0)
            doc->addSelectFace({index, f}, false);
    info->updateUndo = true;
    info->currentObjectChanged = true;
    info->redrawMask = EditCallbackInfo::kRedrawAll;
}

ZR_OPERATION_GETTER(ProcessCut)
ZR_OPERATION_GETTER(ProcessCopy)
ZR_OPERATION_GETTER(ProcessPaste)
