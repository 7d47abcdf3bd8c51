/*
 * Sets and clears the hidden, fixed and undeselectable marks on mesh elements. The operations walk
 * the objects slot by slot, skipping free slots, which have a refCount or numVertex of 0. Those
 * that edit attributes call SetModified just on objects they changed, and ask for an undo step
 * through info. Showing, fixing and releasing count what they touched and, at zero, report it and
 * leave info alone. Marking the selection undeselectable is treated as a selection change, so it
 * refreshes the current undo level and requests no new one.
 */
#include "operations/hide_show_fix.h"

#include "model/document.h"
#include "model/document_selection.h"
#include "model/mesh_records.h"
#include "model/object.h"
#include "operations/operation_support.h"
#include "tools/edit_callback_info.h"

namespace {

// Hides the live faces whose selection equals selected in every visible
// object.
void HideFaces(MDocument* doc, bool selected)
{
    for (MObjectIterator it(doc, kIterateVisible); !it.IsEnd(); it.Advance()) {
        MObject* object = it.GetObject();
        bool changed = false;
        for (int f = 0; f < object->faceSlots; ++f) {
            MFace& face = object->faces[f];
            // The selection is asked by object index and face slot, so the iterator's index is
            // used, not a running count.
            if (face.numVertex == 0 || doc->isSelectFace({it.index, f}) != selected)
                continue;
            face.hidden = 1;
            changed = true;
        }
        if (changed)
            object->SetModified();
    }
}

// The selection bit that the per-element deselect calls leave alone.
constexpr uint8_t kSelectFixed = 2;

} // namespace

bool ProcessHideFace::IsEnabled(MDocument*, int, int, int selectedFaces)
{
    // With no face selected, hiding has nothing to work on.
    return selectedFaces != 0;
}

void ProcessHideFace::Execute(MDocument* doc, ViewContext*, EditOption*, EditCallbackInfo* info)
{
    // Checked again because Execute may be reached without the menu's test. The vertex and edge
    // counts play no part, so zeros stand in for them.
    if (!IsEnabled(doc, 0, 0, doc->countSelectFace()))
        return;
    // Undo then brings the selection back with the faces.
    doc->UpdateCurrentUndo(true);
    HideFaces(doc, true);
    // Must follow HideFaces, which reads the selection to choose its faces.
    doc->clearSelect(1 | 2 | 4);
    info->updateUndo = true;
    info->redrawMask = EditCallbackInfo::kRedrawAll;
}

bool ProcessHideFaceUnselected::IsEnabled(MDocument*, int, int, int selectedFaces)
{
    // Without this rule an empty selection would count every face as unselected and hide them all.
    return selectedFaces != 0;
}

void ProcessHideFaceUnselected::Execute(MDocument* doc, ViewContext*, EditOption*, EditCallbackInfo* info)
{
    if (!IsEnabled(doc, 0, 0, doc->countSelectFace()))
        return;
    doc->UpdateCurrentUndo(true);
    // The selection is kept, since the selected faces are the ones that stay visible.
    HideFaces(doc, false);
    info->updateUndo = true;
    info->redrawMask = EditCallbackInfo::kRedrawAll;
}

void ProcessShowFace::Execute(MDocument* doc, ViewContext*, EditOption*, EditCallbackInfo* info)
{
    int shown = 0;
    for (MObjectIterator it(doc, kIterateVisible); !it.IsEnd(); it.Advance()) {
        MObject* object = it.GetObject();
        // The running total before this object; if it has grown afterwards, the object changed.
        const int before = shown;
        for (int f = 0; f < object->faceSlots; ++f) {
            MFace& face = object->faces[f];
            if (face.numVertex != 0 && face.hidden) {
                face.hidden = 0;
                ++shown;
            }
        }
        if (shown != before)
            object->SetModified();
    }
    // Returning here avoids an undo step that would change nothing.
    if (shown == 0) {
        ShowOperationBox("MUnhide", L"隠した面を表示", "NoHidedFace", L"隠している面はありません");
        return;
    }
    info->updateUndo = true;
    info->redrawMask = EditCallbackInfo::kRedrawAll;
}

bool ProcessFixSelect::IsEnabled(MDocument*, int selectedVertices, int selectedEdges, int selectedFaces)
{
    return selectedVertices > 0 || selectedEdges > 0 || selectedFaces > 0;
}

void ProcessFixSelect::Execute(MDocument* doc, ViewContext*, EditOption*, EditCallbackInfo* info)
{
    for (MObjectIterator it(doc, kIterateVisible); !it.IsEnd(); it.Advance()) {
        MObject* object = it.GetObject();
        for (int v = 0; v < object->vertexSlots; ++v) {
            MVertex& vertex = object->vertices[v];
            // Adds the bit to what is already selected and never selects anything new: a value of
            // 1 becomes 3, and 0 stays 0. Running it twice has no further effect.
            if (vertex.refCount != 0 && vertex.select != 0)
                vertex.select |= kSelectFixed;
        }
        for (int f = 0; f < object->faceSlots; ++f) {
            MFace& face = object->faces[f];
            if (face.numVertex == 0)
                continue;
            if (face.select != 0)
                face.select |= kSelectFixed;
            // Edge selection is stored per face side, so an edge shared by two faces is marked in
            // each face where it is selected.
            for (int e = 0; e < face.numVertex; ++e)
                if (face.edgeSelect[e] != 0)
                    face.edgeSelect[e] |= kSelectFixed;
        }
        // Reported for each visible object, whether or not it held a selected element.
        object->SetSelectionChanged();
    }
    doc->selectionChanged = true;
    // Like the selection operations: the current level takes the marks, so
    // undo does not bring back unfixed ones, and the panes show them.
    doc->UpdateCurrentUndo(true);
    info->redrawMask = EditCallbackInfo::kRedrawAll;
}

bool ProcessFix::IsEnabled(MDocument*, int selectedVertices, int, int selectedFaces)
{
    // Edges do not count, because Execute fixes just vertices and faces.
    return selectedVertices > 0 || selectedFaces > 0;
}

void ProcessFix::Execute(MDocument* doc, ViewContext*, EditOption*, EditCallbackInfo* info)
{
    int fixed = 0;
    for (MObjectIterator it(doc, kIterateVisible); !it.IsEnd(); it.Advance()) {
        MObject* object = it.GetObject();
        const int before = fixed;
        for (int v = 0; v < object->vertexSlots; ++v)
            if (object->vertices[v].refCount != 0 && doc->isSelectVertex({it.index, v})) {
                // Vertices and faces are fixed independently: fixing a face does not set the mark
                // on its vertices.
                object->vertices[v].fixed = 1;
                ++fixed;
            }
        for (int f = 0; f < object->faceSlots; ++f)
            if (object->faces[f].numVertex != 0 && doc->isSelectFace({it.index, f})) {
                object->faces[f].fixed = 1;
                ++fixed;
            }
        if (fixed != before)
            object->SetModified();
    }
    // Execute does not consult IsEnabled, so this count is what catches a selection with nothing
    // to fix.
    if (fixed == 0) {
        ShowOperationBox("MFix", L"面・頂点を固定", "NoSelVF", L"選択されている面・頂点はありません");
        return;
    }
    info->updateUndo = true;
}

void ProcessUnfix::Execute(MDocument* doc, ViewContext*, EditOption*, EditCallbackInfo* info)
{
    int released = 0;
    // The 0 lifts the visible filter used above, so elements in hidden objects are released too.
    for (MObjectIterator it(doc, 0); !it.IsEnd(); it.Advance()) {
        MObject* object = it.GetObject();
        const int before = released;
        for (int v = 0; v < object->vertexSlots; ++v)
            if (object->vertices[v].refCount != 0 && object->vertices[v].fixed) {
                object->vertices[v].fixed = 0;
                ++released;
            }
        for (int f = 0; f < object->faceSlots; ++f)
            if (object->faces[f].numVertex != 0 && object->faces[f].fixed) {
                object->faces[f].fixed = 0;
                ++released;
            }
        if (released != before)
            object->SetModified();
    }
    // As with fixing, no mark changed means a message and no undo step.
    if (released == 0) {
        ShowOperationBox("MUnfix", L"面・頂点の固定を解除", "NoFixVF", L"固定されている面・頂点はありません");
        return;
    }
    info->updateUndo = true;
}

ZR_OPERATION_GETTER(ProcessHideFace)
ZR_OPERATION_GETTER(ProcessHideFaceUnselected)
ZR_OPERATION_GETTER(ProcessShowFace)
ZR_OPERATION_GETTER(ProcessFixSelect)
ZR_OPERATION_GETTER(ProcessFix)
ZR_OPERATION_GETTER(ProcessUnfix)
