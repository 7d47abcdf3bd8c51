/*
 * Gathers the selected faces of the editable objects into one new object. For each source object,
 * MoveFaces first copies the corners those faces use, then rebuilds the faces on the copies and
 * deletes the originals. The new object joins the document only after the walk, so the iterator
 * does not meet it as a source.
 */
#include "operations/face_to_new_object.h"

#include <memory>
#include <vector>

#include "foundation/debug_print.h"
#include "model/document.h"
#include "model/document_selection.h"
#include "model/object.h"
#include "operations/operation_support.h"
#include "tools/edit_callback_info.h"

namespace {

// False when a work array or a record of the new object cannot be had; the
// faces moved so far stay moved.
bool MoveFaces(MDocument* doc, int index, MObject& target)
{
    MObject* object = doc->getObject(index);
    std::vector<int> image;
    if (!MarkSelectedCorners(doc, index, object->faceSlots, image))
        return false;
    // Here image changes meaning: a marked entry becomes the index of the vertex's copy in target.
    // Faces sharing a corner therefore share one copy, while the original vertex remains for faces
    // that stay behind.
    for (int v = 0; v < object->vertexSlots; ++v) {
        if (image[size_t(v)] != kMarkedCorner)
            continue;
        const MVertex& source = object->vertices[v];
        const int added = target.AddVertex(source.pos);
        if (added < 0)
            return false;
        CopyVertexMarks(source, target.vertices[added]);
        image[size_t(v)] = added;
    }
    for (int f = 0; f < object->faceSlots; ++f) {
        const MFace& source = object->faces[f];
        // Only selected faces may go on, because image holds a usable target index just for their
        // corners.
        if (source.numVertex == 0 || !doc->isSelectFace({index, f}))
            continue;
        const int n = source.numVertex;
        int corners[4] = {};
        for (int i = 0; i < n; ++i)
            corners[i] = image[size_t(source.index[i])];
        const int added = target.AddFace(n, corners);
        if (added < 0)
            return false;
        MFace& copy = target.faces[added];
        copy.material = source.material;
        copy.hidden = source.hidden;
        for (int i = 0; i < n; ++i) {
            copy.uv[i] = source.uv[i];
            copy.color[i] = source.color[i];
        }
        // Deleting comes last because source refers to this slot. If AddFace fails, the original
        // face is still in place.
        object->DeleteFace(f, true);
    }
    return true;
}

} // namespace

bool ProcessFaceToNewObj::IsEnabled(MDocument*, int, int, int selectedFaces)
{
    return selectedFaces != 0;
}

void ProcessFaceToNewObj::Execute(MDocument* doc, ViewContext*, EditOption* option, EditCallbackInfo* info)
{
    if (!IsEnabled(doc, 0, 0, doc->countSelectFace())) {
        info->errorFlags |= EditCallbackInfo::kErrorNoFace;
        return;
    }
    doc->UpdateCurrentUndo(true);
    auto target = std::make_unique<MObject>();
    doc->setUniqueObjectName(target.get(), true);
    // On failure only the loop ends, so faces already moved still reach the document with the new
    // object.
    for (MObjectIterator it(doc, EditableFilter(option)); !it.IsEnd(); it.Advance())
        if (!MoveFaces(doc, it.index, *target)) {
            DebugPrint(L"Not enough memory in ProcessFaceToNewObj.", 0);
            info->errorFlags |= EditCallbackInfo::kErrorMemory;
            break;
        }
    // Once the document has accepted the object, release gives up ownership; otherwise target
    // destroys it.
    if (doc->addObject(target.get(), nullptr, false) >= 0)
        target.release();
    else
        info->errorFlags |= EditCallbackInfo::kErrorMemory;
    info->currentObjectChanged = true;
    info->redrawMask = EditCallbackInfo::kRedrawAll;
}

ZR_OPERATION_GETTER(ProcessFaceToNewObj)
