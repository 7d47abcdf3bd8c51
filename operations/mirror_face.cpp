/*
 * Works through the editable objects one at a time in two passes. The first gives each corner of a
 * selected face one reflected twin, the second adds each selected face again on those twins. An
 * array indexed by old vertex links the passes: it starts as marks and ends as new vertex numbers.
 * UpdateCurrentUndo runs after the dialog is answered and before anything is added, so a cancelled
 * dialog changes nothing.
 */
#include "operations/mirror_face.h"

#include <vector>

#include "foundation/debug_print.h"
#include "model/document.h"
#include "model/document_selection.h"
#include "model/object.h"
#include "operations/operation_dialogs.h"
#include "operations/operation_support.h"
#include "tools/edit_callback_info.h"

int mirrorPlane = 0;

namespace {

MPoint Mirrored(MPoint p, int plane)
{
    if (plane == 0)
        p.x = -p.x;
    else if (plane == 1)
        p.y = -p.y;
    else
        p.z = -p.z;
    return p;
}

// False when the per-vertex array cannot be had.
bool MirrorObject(MDocument* doc, int index, int plane)
{
    MObject* object = doc->getObject(index);
    // Both slot counts are read before anything is added, so neither loop reaches the copies it
    // makes.
    const int faceCount = object->faceSlots;
    std::vector<int> image;
    if (!MarkSelectedCorners(doc, index, faceCount, image))
        return false;
    const int vertexCount = object->vertexSlots;
    for (int v = 0; v < vertexCount; ++v) {
        if (image[size_t(v)] != kMarkedCorner)
            continue;
        // Held by value, so it stays usable even if AddVertex moves the vertex array.
        const MVertex source = object->vertices[v];
        const int added = object->AddVertex(Mirrored(source.pos, plane));
        if (added < 0)
            return false;
        CopyVertexMarks(source, object->vertices[added]);
        // The mark gives way to the twin's number, so faces that shared a corner share its twin
        // too.
        image[size_t(v)] = added;
    }
    for (int f = 0; f < faceCount; ++f) {
        if (object->faces[f].numVertex == 0 || !doc->isSelectFace({index, f}))
            continue;
        const MFace source = object->faces[f];
        const int n = source.numVertex;
        // Corner 0 stays, the others run the other way round.
        int corners[4] = {};
        // For a quad the corners 0, 1, 2, 3 go to places 0, 3, 2, 1, for a triangle to 0, 2, 1;
        // the UVs below move the same way.
        for (int i = 0; i < n; ++i)
            corners[(n - i) % n] = image[size_t(source.index[i])];
        const int added = object->AddFace(n, corners);
        if (added < 0)
            return false;
        MFace& copy = object->faces[added];
        copy.material = source.material;
        for (int i = 0; i < n; ++i)
            copy.uv[(n - i) % n] = source.uv[i];
    }
    return true;
}

} // namespace

bool ProcessMirrorFace::IsEnabled(MDocument*, int, int, int selectedFaces)
{
    return selectedFaces != 0;
}

void ProcessMirrorFace::Execute(MDocument* doc, ViewContext*, EditOption* option, EditCallbackInfo* info)
{
    if (!IsEnabled(doc, 0, 0, doc->countSelectFace())) {
        info->errorFlags |= EditCallbackInfo::kErrorNoFace;
        return;
    }
    const auto answer = MirrorDialog().Run({mirrorPlane});
    if (!answer)
        return;
    const int plane = answer->plane >= 0 && answer->plane <= 2 ? answer->plane : 0;
    mirrorPlane = plane;
    doc->UpdateCurrentUndo(true);
    for (MObjectIterator it(doc, EditableFilter(option)); !it.IsEnd(); it.Advance())
        if (!MirrorObject(doc, it.index, plane)) {
            DebugPrint(L"Not enough memory in ProcessMirrorFace.", 0);
            info->errorFlags |= EditCallbackInfo::kErrorMemory;
            break;
        }
    // Also reached after a memory failure, since copies added up to then stay in the document.
    info->updateUndo = true;
    info->redrawMask = EditCallbackInfo::kRedrawAll;
}

ZR_OPERATION_GETTER(ProcessMirrorFace)
