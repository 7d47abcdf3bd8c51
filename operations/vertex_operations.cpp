/*
 * Moves or merges selected vertices: mirrors a pair, joins several into one, or gives them common
 * coordinates. Each Execute checks the selection first and shows a message box if it does not fit.
 * UpdateCurrentUndo comes before the first change to a mesh, and the local Finish, which asks for
 * a new undo level and a redraw, after the last.
 */
#include "operations/vertex_operations.h"

#include <vector>

#include "foundation/bounding_box.h"
#include "foundation/debug_print.h"
#include "model/document.h"
#include "model/document_selection.h"
#include "model/object.h"
#include "operations/operation_dialogs.h"
#include "operations/operation_support.h"
#include "tools/edit_callback_info.h"

namespace {

void ShowNoPairBox()
{
    ShowOperationBox("SymmetryVert", L"頂点の対称化", "NoPairSymmetryVert",
                     L"同一オブジェクトのＹＺ平面を挟む２頂点を選択していません");
}

void ShowNo2VObjBox()
{
    ShowOperationBox("JoinVertex", L"頂点をくっつける", "No2VObj", L"同一オブジェクト中の２頂点を選択していません");
}

void Finish(EditCallbackInfo* info)
{
    info->updateUndo = true;
    info->redrawMask = EditCallbackInfo::kRedrawAll;
}

} // namespace

bool ProcessSymmetryVertex::IsEnabled(MDocument*, int selectedVertices, int, int)
{
    return selectedVertices == 2;
}

void ProcessSymmetryVertex::Execute(MDocument* doc, ViewContext*, EditOption*, EditCallbackInfo* info)
{
    if (!IsEnabled(doc, doc->countSelectVertex(), 0, 0)) {
        ShowNoPairBox();
        return;
    }
    doc->UpdateCurrentUndo(true);
    MSelectVertexIterator it(doc);
    // The count of exactly 2 checked above is what makes both Get calls valid.
    const MSelectVertex p = it.Get();
    it.Advance();
    const MSelectVertex q = it.Get();
    MObject* object = p.object == q.object ? doc->getObject(p.object) : nullptr;
    if (!object || object->vertices[p.vertex].refCount == 0 || object->vertices[q.vertex].refCount == 0) {
        ShowNoPairBox();
        return;
    }
    const MPoint a = object->vertices[p.vertex].pos;
    const MPoint b = object->vertices[q.vertex].pos;
    // The product is negative only for x values on opposite sides of 0. A vertex on the plane
    // gives 0 and is refused, and so is a NaN, thanks to the negated test.
    if (!(a.x * b.x < 0.0f)) {
        ShowNoPairBox();
        return;
    }
    // Averages the distances from the plane and the y and z values. For (3,1,0) and (-5,3,0) m is
    // (4,2,0), so the vertices go to (4,2,0) and (-4,2,0). m.x has the sign of a.x, which keeps
    // each vertex on its side.
    const MPoint m{(a.x - b.x) * 0.5f, (a.y + b.y) * 0.5f, (a.z + b.z) * 0.5f};
    object->SetVertexPos(p.vertex, m);
    object->SetVertexPos(q.vertex, {-m.x, m.y, m.z});
    object->SetModified();
    Finish(info);
}

bool ProcessJoinVertex::IsEnabled(MDocument*, int selectedVertices, int, int)
{
    return selectedVertices >= 2;
}

void ProcessJoinVertex::Execute(MDocument* doc, ViewContext*, EditOption*, EditCallbackInfo* info)
{
    if (!IsEnabled(doc, doc->countSelectVertex(), 0, 0)) {
        ShowNo2VObjBox();
        return;
    }
    doc->UpdateCurrentUndo(true);
    // The first selected vertex decides the object; selected vertices in other objects are not
    // joined.
    const MSelectVertex first = MSelectVertexIterator(doc).Get();
    MObject* object = doc->getObject(first.object);
    std::vector<unsigned char> marks;
    if (!SelectedVertexMarks(doc, first.object, 1, marks)) {
        DebugPrint(L"Not enough memory in ProcessJoinVertex.", 0);
        info->errorFlags |= EditCallbackInfo::kErrorMemory;
        return;
    }
    const int k = first.vertex;
    // The sum starts with k itself and the scan at k + 1, which relies on the iterator giving the
    // lowest marked vertex first.
    MPoint sum = object->vertices[k].pos;
    int count = 1;
    for (int v = k + 1; v < object->vertexSlots; ++v)
        if (marks[size_t(v)] && object->vertices[v].refCount != 0) {
            sum = sum + object->vertices[v].pos;
            ++count;
        }
    // Tested before any merge, so the object is unchanged if its other selected vertices are
    // missing or unused.
    if (count < 2) {
        ShowNo2VObjBox();
        return;
    }
    for (int v = k + 1; v < object->vertexSlots; ++v)
        if (marks[size_t(v)] && object->vertices[v].refCount != 0)
            object->MergeVertex(k, v, nullptr);
    // The mean comes from positions read before merging: x values 0, 3 and 6 sum to 9 and put k at
    // 3.
    object->SetVertexPos(k, sum * (1.0f / float(count)));
    object->SetModified();
    Finish(info);
}

bool ProcessAlignVertex::IsEnabled(MDocument*, int selectedVertices, int, int)
{
    return selectedVertices > 0;
}

void ProcessAlignVertex::Execute(MDocument* doc, ViewContext*, EditOption* option, EditCallbackInfo* info)
{
    const int filter = EditableFilter(option);
    MBoundingBox box;
    // The box supplies the dialog's values and also shows whether there is any vertex to align; it
    // stays invalid if the filter leaves none.
    for (MObjectIterator it(doc, filter); !it.IsEnd(); it.Advance())
        for (MSelectVertexIterator v(doc, it.index); !v.IsEnd(); v.Advance())
            box.Extend(it.GetObject()->vertices[v.Get().vertex].pos);
    if (!box.IsValid()) {
        ShowOperationBox("AlignVertex", L"頂点の位置を揃える", "NoSelV", L"有効な頂点を選択していません");
        return;
    }
    doc->UpdateCurrentUndo(true);
    MAlignVertexValues request;
    request.min = box.min;
    request.max = box.max;
    const auto answer = AlignVertexDialog().Run(request);
    if (!answer)
        return;
    // The same filter as in the first walk, so the vertices moved are those that were measured.
    for (MObjectIterator it(doc, filter); !it.IsEnd(); it.Advance()) {
        MObject* object = it.GetObject();
        bool any = false;
        for (MSelectVertexIterator v(doc, it.index); !v.IsEnd(); v.Advance()) {
            const int i = v.Get().vertex;
            // A mask of 5 sets x and z to the chosen point and leaves y as it was.
            if (answer->axisMask & 1)
                object->SetVertexX(i, answer->point.x);
            if (answer->axisMask & 2)
                object->SetVertexY(i, answer->point.y);
            if (answer->axisMask & 4)
                object->SetVertexZ(i, answer->point.z);
            any = true;
        }
        // Objects without a selected vertex are not marked as modified.
        if (any)
            object->SetModified();
    }
    Finish(info);
}

ZR_OPERATION_GETTER(ProcessSymmetryVertex)
ZR_OPERATION_GETTER(ProcessJoinVertex)
ZR_OPERATION_GETTER(ProcessAlignVertex)
