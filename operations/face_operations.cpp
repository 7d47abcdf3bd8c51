/*
 * Deletes, reverses, doubles or paints the selected faces of the editable objects; deletion also
 * acts on selected vertices and edges. Each Execute checks the selection counts through its own
 * IsEnabled, then walks the objects and addresses faces by slot, passing over slots without
 * corners. The outcome goes back through EditCallbackInfo as error flags, an undo request and a
 * redraw mask. Deletion and doubling need memory, so their helpers return false when it runs out.
 */
#include "operations/face_operations.h"

#include <new>
#include <vector>

#include "foundation/debug_print.h"
#include "model/document.h"
#include "model/document_selection.h"
#include "model/object.h"
#include "operations/operation_support.h"
#include "tools/edit_callback_info.h"

namespace {

// Whether face g runs the edge from a to b somewhere in its corner cycle.
bool RunsEdge(const MFace& g, int a, int b)
{
    // The modulo closes the cycle: triangle 4, 7, 9 runs 4 to 7, 7 to 9 and 9 to 4, but not 4 to
    // 9. A two-corner line runs its edge both ways.
    for (int c = 0; c < g.numVertex; ++c)
        if (g.index[c] == a && g.index[(c + 1) % g.numVertex] == b)
            return true;
    return false;
}

// Edges a face has for the edge selection: a line only the one of corner 0.
int EdgeCount(const MFace& face)
{
    // The two corners of a line would otherwise name the same edge twice. An empty slot gives 0,
    // so edge loops pass over it.
    return face.numVertex == 2 ? 1 : face.numVertex >= 3 ? face.numVertex : 0;
}

// Step 1 of delete in one object: the faces that are selected or touch a
// selected vertex, then the faces of the selected edges with the faces on
// their other side. False when a work array cannot be had.
bool DeleteInObject(MDocument* doc, int index, bool* deleted)
{
    MObject* object = doc->getObject(index);
    std::vector<unsigned char> marks;
    if (!SelectedVertexMarks(doc, index, 1, marks))
        return false;
    for (int f = 0; f < object->faceSlots; ++f) {
        const MFace& face = object->faces[f];
        if (face.numVertex == 0)
            continue;
        bool hit = doc->isSelectFace({index, f});
        for (int c = 0; c < face.numVertex && !hit; ++c)
            hit = marks[size_t(face.index[c])] != 0;
        if (hit && object->DeleteFace(f, true))
            *deleted = true;
    }

    // Edge deletion marks first and deletes afterwards. Were a neighbour removed as soon as it was
    // found, its own selected edges might be gone when j reached it, and the faces beyond them
    // would survive.
    std::vector<unsigned char> doomed;
    try {
        doomed.assign(size_t(object->faceSlots), 0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    for (int j = 0; j < object->faceSlots; ++j) {
        const MFace& face = object->faces[j];
        for (int k = 0; k < EdgeCount(face); ++k) {
            if (!doc->isSelectLine({index, j, k}))
                continue;
            doomed[size_t(j)] = 1;
            const int a = face.index[k];
            const int b = face.index[(k + 1) % face.numVertex];
            // A face on this edge has corner a, so the list of a is enough. A neighbour with
            // matching winding runs the edge backwards: for edge 9 to 4 of face 4, 7, 9 the search
            // is for 4 to 9, which face 4, 9, 12 has.
            const MRelateFaceForVertex& list = object->faceLists[a];
            for (int e = 0; e < list.count; ++e) {
                const int g = list.faces()[e];
                if (g != j && RunsEdge(object->faces[g], b, a))
                    doomed[size_t(g)] = 1;
            }
        }
    }
    for (int f = 0; f < object->faceSlots; ++f)
        if (doomed[size_t(f)] && object->DeleteFace(f, true))
            *deleted = true;
    return true;
}

// Whether a live face other than e runs e's corners the other way round;
// only the faces around e's first corner can.
bool HasReverseTwin(const MObject& object, int e)
{
    const MRelateFaceForVertex& list = object.faceLists[object.faces[e].index[0]];
    for (int k = 0; k < list.count; ++k) {
        const int g = list.faces()[k];
        if (g != e && object.FindReverseFace(e, g, g) >= 0)
            return true;
    }
    return false;
}

// False when a twin could not be added.
bool AddReverseTwins(MDocument* doc, int index)
{
    MObject* object = doc->getObject(index);
    // Fixed before the loop, so twins appended behind the existing slots are not visited in turn.
    const int count = object->faceSlots;
    for (int e = 0; e < count; ++e) {
        // The twin test prevents stacked duplicates: if both sides of a pair are selected, neither
        // gets another twin.
        if (object->faces[e].numVertex == 0 || !doc->isSelectFace({index, e}) || HasReverseTwin(*object, e))
            continue;
        // A copy rather than a reference, so its values stay valid should AddFace move the face
        // array.
        const MFace source = object->faces[e];
        const int n = source.numVertex;
        // Reading the corners from the end turns the winding round: 4, 5, 6, 7 becomes 7, 6, 5, 4.
        // The array size relies on faces having at most four corners.
        int corners[4] = {};
        for (int i = 0; i < n; ++i)
            corners[i] = source.index[n - 1 - i];
        const int added = object->AddFace(n, corners);
        if (added < 0)
            return false;
        MFace& twin = object->faces[added];
        // The uv values follow the same reversal, so each vertex keeps its own: corner 0 of a
        // quad's twin takes uv 3.
        twin.material = source.material;
        for (int i = 0; i < n; ++i)
            twin.uv[i] = source.uv[n - 1 - i];
    }
    return true;
}

} // namespace

bool ProcessDelete::IsEnabled(MDocument*, int selectedVertices, int selectedEdges, int selectedFaces)
{
    return selectedVertices != 0 || selectedEdges != 0 || selectedFaces != 0;
}

void ProcessDelete::Execute(MDocument* doc, ViewContext*, EditOption* option, EditCallbackInfo* info)
{
    // An empty selection ends quietly here, while the face commands below report kErrorNoFace.
    if (!IsEnabled(doc, doc->countSelectVertex(), doc->countSelectLine(), doc->countSelectFace()))
        return;
    for (MObjectIterator it(doc, EditableFilter(option)); !it.IsEnd(); it.Advance()) {
        bool deleted = false;
        // Compacting waits until both passes are over, since faces and their selection are
        // addressed by slot number. It also runs after a failure if any face was deleted.
        const bool complete = DeleteInObject(doc, it.index, &deleted);
        if (deleted)
            it.GetObject()->Compact(false);
        // Leaving only the loop lets deletions already made still be recorded for undo and
        // redrawn.
        if (!complete) {
            DebugPrint(L"Not enough memory in ProcessDelete.", 0);
            info->errorFlags |= EditCallbackInfo::kErrorMemory;
            break;
        }
    }
    info->updateUndo = true;
    info->redrawMask = EditCallbackInfo::kRedrawAll;
}

bool ProcessInvertFace::IsEnabled(MDocument*, int, int, int selectedFaces)
{
    return selectedFaces != 0;
}

void ProcessInvertFace::Execute(MDocument* doc, ViewContext*, EditOption* option, EditCallbackInfo* info)
{
    if (!IsEnabled(doc, 0, 0, doc->countSelectFace())) {
        info->errorFlags |= EditCallbackInfo::kErrorNoFace;
        return;
    }
    doc->UpdateCurrentUndo(true);
    for (MObjectIterator it(doc, EditableFilter(option)); !it.IsEnd(); it.Advance()) {
        MObject* object = it.GetObject();
        for (int f = 0; f < object->faceSlots; ++f)
            if (object->faces[f].numVertex != 0 && doc->isSelectFace({it.index, f}))
                object->InvertFace(f);
    }
    info->updateUndo = true;
    info->redrawMask = EditCallbackInfo::kRedrawAll;
}

bool ProcessBothFace::IsEnabled(MDocument*, int, int, int selectedFaces)
{
    return selectedFaces != 0;
}

void ProcessBothFace::Execute(MDocument* doc, ViewContext*, EditOption* option, EditCallbackInfo* info)
{
    if (!IsEnabled(doc, 0, 0, doc->countSelectFace())) {
        info->errorFlags |= EditCallbackInfo::kErrorNoFace;
        return;
    }
    doc->UpdateCurrentUndo(true);
    for (MObjectIterator it(doc, EditableFilter(option)); !it.IsEnd(); it.Advance()) {
        if (!AddReverseTwins(doc, it.index)) {
            DebugPrint(L"Not enough memory in ProcessBothFace.", 0);
            info->errorFlags |= EditCallbackInfo::kErrorMemory;
            return;
        }
    }
    info->updateUndo = true;
    info->redrawMask = EditCallbackInfo::kRedrawAll;
}

bool ProcessPaintFace::IsEnabled(MDocument*, int, int, int selectedFaces)
{
    return selectedFaces != 0;
}

void ProcessPaintFace::Execute(MDocument* doc, ViewContext*, EditOption* option, EditCallbackInfo* info)
{
    if (!IsEnabled(doc, 0, 0, doc->countSelectFace())) {
        info->errorFlags |= EditCallbackInfo::kErrorNoFace;
        return;
    }
    doc->UpdateCurrentUndo(true);
    const int material = doc->currentMaterial >= 0 ? doc->currentMaterial : -1;
    for (MObjectIterator it(doc, EditableFilter(option)); !it.IsEnd(); it.Advance()) {
        MObject* object = it.GetObject();
        // The material is written straight into the faces, so the object is marked modified
        // separately, once, and only if a face was painted.
        bool changed = false;
        for (int f = 0; f < object->faceSlots; ++f) {
            MFace& face = object->faces[f];
            if (face.numVertex != 0 && doc->isSelectFace({it.index, f})) {
                face.material = material;
                changed = true;
            }
        }
        if (changed)
            object->SetModified();
    }
    info->updateUndo = true;
    info->redrawMask = EditCallbackInfo::kRedrawAll;
}

ZR_OPERATION_GETTER(ProcessDelete)
ZR_OPERATION_GETTER(ProcessInvertFace)
ZR_OPERATION_GETTER(ProcessBothFace)
ZR_OPERATION_GETTER(ProcessPaintFace)
