/*
 * Replaces two triangles that share an edge with one quad. Execute checks the selection, finds the
 * shared edge through the relation links, adds the quad and only then deletes the triangles, so a
 * refused selection or a failed AddFace leaves both in place.
 */
#include "operations/merge_face3.h"

#include "model/document.h"
#include "model/document_selection.h"
#include "model/object.h"
#include "operations/operation_support.h"
#include "tools/edit_callback_info.h"

namespace {

void ShowNoPairBox()
{
    ShowOperationBox("MergeFace3", L"三角形面の合成", "MergeFace3NoPair",
                     L"同一オブジェクトの接する２つの三角形面を選択していません");
}

} // namespace

bool ProcessMergeFace3::IsEnabled(MDocument*, int, int, int selectedFaces)
{
    return selectedFaces == 2;
}

void ProcessMergeFace3::Execute(MDocument* doc, ViewContext*, EditOption*, EditCallbackInfo* info)
{
    // IsEnabled looks only at the face count, so zeros do for the others. Past this test the
    // iterator has two faces to give.
    if (!IsEnabled(doc, 0, 0, doc->countSelectFace())) {
        ShowNoPairBox();
        return;
    }
    doc->UpdateCurrentUndo(true);
    MSelectFaceIterator it(doc);
    const MSelectFace a = it.Get();
    it.Advance();
    const MSelectFace b = it.Get();
    MObject* object = a.object == b.object ? doc->getObject(a.object) : nullptr;
    if (!object || object->faces[a.face].numVertex != 3 || object->faces[b.face].numVertex != 3 ||
        !object->UpdateRelation(false)) {
        ShowNoPairBox();
        return;
    }
    // Copies, so the corner table below stays valid if AddFace moves the face array.
    const MFace first = object->faces[a.face];
    const MFace second = object->faces[b.face];
    int k = 0;
    while (k < 3 && first.edgeLink[k].face != b.face)
        ++k;
    if (k == 3) {
        ShowNoPairBox();
        return;
    }
    // Edge e runs from corner e to the next one. With A = 0 1 2 and B = 2 1 3, k is 1 and j is 0,
    // which gives the quad 0 1 3 2.
    const int j = first.edgeLink[k].edge;
    // B's corner opposite the shared edge fills the gap in A's winding.
    const struct {
        const MFace* face;
        int corner;
    } corners[4] = {{&first, (k + 2) % 3}, {&first, k}, {&second, (j + 2) % 3}, {&first, (k + 1) % 3}};
    int index[4];
    for (int c = 0; c < 4; ++c)
        index[c] = corners[c].face->index[corners[c].corner];
    const int quad = object->AddFace(4, index);
    if (quad < 0) {
        info->errorFlags |= EditCallbackInfo::kErrorMemory;
        return;
    }
    MFace& merged = object->faces[quad];
    merged.material = first.material;
    // Along the shared edge A's UVs and colours are kept; B supplies only its far corner.
    for (int c = 0; c < 4; ++c) {
        merged.uv[c] = corners[c].face->uv[corners[c].corner];
        merged.color[c] = corners[c].face->color[corners[c].corner];
    }
    object->DeleteFace(a.face, false);
    object->DeleteFace(b.face, false);
    info->updateUndo = true;
    info->redrawMask = EditCallbackInfo::kRedrawAll;
}

ZR_OPERATION_GETTER(ProcessMergeFace3)
