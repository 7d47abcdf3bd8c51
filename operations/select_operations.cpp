/*
 * Changes the document's selection marks by walking the slots of each object and adding, deleting
 * or flipping marks. The Execute methods choose the objects and leave the walking to shared
 * helpers, except for the two clear operations that handle their marks themselves. Empty slots are
 * passed over: a vertex counts when its refCount is not 0, a face when its numVertex is not 0.
 * Finish comes last in each successful run, because it brings the undo level in step with the
 * marks as they then are.
 */
#include "operations/select_operations.h"

#include "model/document.h"
#include "model/document_selection.h"
#include "model/mesh_records.h"
#include "model/object.h"
#include "operations/operation_support.h"
#include "settings/settings_record.h"
#include "tools/edit_callback_info.h"
#include "tools/edit_option.h"

namespace {

// A kind the select-all family touches: its edit button is down, or the
// buttons are not consulted at all.
bool KindEnabled(uint8_t button)
{
    // With SelectOption at 0 this is true for every kind, whatever the buttons say.
    return button || !gIniInfo.SelectOption;
}

// The edges of a face: one per corner, a line only its first.
int EdgeCount(const MFace& face)
{
    return face.numVertex > 2 ? face.numVertex : 1;
}

// The selection operations keep the current undo level's selection in step
// instead of recording a level of their own.
void Finish(MDocument* doc, EditCallbackInfo* info)
{
    doc->UpdateCurrentUndo(true);
    info->redrawMask = EditCallbackInfo::kRedrawAll;
}

// Adds marks and removes none, so elements already selected stay so. Hidden vertices and faces are
// left out, and a hidden face's edges with them. The edge test reads the editFace button directly:
// with SelectOption at 0 and editFace down, vertices and faces are selected but edges are not,
// while with editFace up all three kinds are.
void SelectAllOf(MDocument* doc, int index, const EditOption& option)
{
    const MObject* object = doc->getObject(index);
    if (KindEnabled(option.editVertex))
        for (int v = 0; v < object->vertexSlots; ++v)
            if (object->vertices[v].refCount != 0 && !object->vertices[v].hidden)
                doc->addSelectVertex({index, v}, true);
    // Edges are the face mode's borders, not its selection.
    if (KindEnabled(option.editEdge) && !option.editFace)
        for (int f = 0; f < object->faceSlots; ++f) {
            const MFace& face = object->faces[f];
            if (face.numVertex == 0 || face.hidden)
                continue;
            for (int e = 0; e < EdgeCount(face); ++e)
                doc->addSelectLine({index, f, e}, true);
        }
    if (KindEnabled(option.editFace))
        for (int f = 0; f < object->faceSlots; ++f)
            if (object->faces[f].numVertex != 0 && !object->faces[f].hidden)
                doc->addSelectFace({index, f}, true);
}

// Flips each vertex in use exactly once, so running it twice restores the marks. Hidden vertices
// keep the state they have.
void InvertVerticesOf(MDocument* doc, int index)
{
    const MObject* object = doc->getObject(index);
    for (int v = 0; v < object->vertexSlots; ++v) {
        if (object->vertices[v].refCount == 0 || object->vertices[v].hidden)
            continue;
        if (doc->isSelectVertex({index, v}))
            doc->deleteSelectVertex({index, v}, true);
        else
            doc->addSelectVertex({index, v}, true);
    }
}

// The same flip for faces; edge and vertex marks are not adjusted to the new face selection.
void InvertFacesOf(MDocument* doc, int index)
{
    const MObject* object = doc->getObject(index);
    for (int f = 0; f < object->faceSlots; ++f) {
        if (object->faces[f].numVertex == 0 || object->faces[f].hidden)
            continue;
        if (doc->isSelectFace({index, f}))
            doc->deleteSelectFace({index, f}, true);
        else
            doc->addSelectFace({index, f}, true);
    }
}

// The current object for the variants that refuse a locked one; reports
// the refusal in info. Null also for an invisible object, which is no error.
MObject* EditableCurrentObject(MDocument* doc, EditCallbackInfo* info)
{
    MObject* object = UnlockedCurrentObject(doc, info);
    return object && object->visible ? object : nullptr;
}

// Adds or deletes marks on the visible faces of the current material and on their corners, as far
// as the buttons allow. Edge marks are left alone. The object filter comes from the options here,
// unlike the fixed one in ProcessSelectAll.
void WalkCurrentMaterial(MDocument* doc, const EditOption& option, bool select)
{
    const int material = doc->currentMaterial;
    const bool faces = KindEnabled(option.editFace);
    const bool vertices = KindEnabled(option.editVertex);
    for (MObjectIterator it(doc, EditableFilter(&option)); !it.IsEnd(); it.Advance()) {
        const MObject* object = it.GetObject();
        for (int f = 0; f < object->faceSlots; ++f) {
            const MFace& face = object->faces[f];
            if (face.numVertex == 0 || face.hidden || face.material != material)
                continue;
            if (faces)
                select ? doc->addSelectFace({it.index, f}, true) : doc->deleteSelectFace({it.index, f}, true);
            if (!vertices)
                continue;
            // A vertex shared by several faces is met several times, which is harmless as the mark
            // is set or deleted and not flipped. When clearing, a vertex shared with a face of
            // another material loses its mark too.
            for (int c = 0; c < face.numVertex; ++c) {
                const int v = face.index[c];
                // A visible face can have a hidden corner, so the vertex is tested on its own.
                if (object->vertices[v].hidden)
                    continue;
                select ? doc->addSelectVertex({it.index, v}, true) : doc->deleteSelectVertex({it.index, v}, true);
            }
        }
    }
}

} // namespace

void ProcessSelectAll::Execute(MDocument* doc, ViewContext*, EditOption* option, EditCallbackInfo* info)
{
    // option is dereferenced for its buttons and must not be null.
    for (MObjectIterator it(doc, kIterateVisible | kIterateUnlocked); !it.IsEnd(); it.Advance())
        SelectAllOf(doc, it.index, *option);
    Finish(doc, info);
}

void ProcessSelectClear::Execute(MDocument* doc, ViewContext*, EditOption*, EditCallbackInfo* info)
{
    // One call for the whole document, with neither the edit buttons nor an object filter
    // consulted.
    doc->clearSelect(1 | 2 | 4 | 16);
    Finish(doc, info);
}

void ProcessSelectInvertVertex::Execute(MDocument* doc, ViewContext*, EditOption*, EditCallbackInfo* info)
{
    // Without objects there is nothing to flip, so the undo level is not refreshed and no redraw
    // is asked for.
    if (doc->countObject() == 0)
        return;
    for (MObjectIterator it(doc, kIterateVisible | kIterateUnlocked); !it.IsEnd(); it.Advance())
        InvertVerticesOf(doc, it.index);
    Finish(doc, info);
}

void ProcessSelectInvertFace::Execute(MDocument* doc, ViewContext*, EditOption*, EditCallbackInfo* info)
{
    if (doc->countObject() == 0)
        return;
    for (MObjectIterator it(doc, kIterateVisible | kIterateUnlocked); !it.IsEnd(); it.Advance())
        InvertFacesOf(doc, it.index);
    Finish(doc, info);
}

void ProcessSelectAllCurrentObject::Execute(MDocument* doc, ViewContext*, EditOption* option, EditCallbackInfo* info)
{
    // A refused object leaves the marks, the undo level and the redraw mask as they were.
    if (!EditableCurrentObject(doc, info))
        return;
    SelectAllOf(doc, doc->currentObject, *option);
    Finish(doc, info);
}

void ProcessSelectClearCurrentObject::Execute(MDocument* doc, ViewContext*, EditOption*, EditCallbackInfo* info)
{
    const MObject* object = EditableCurrentObject(doc, info);
    if (!object)
        return;
    // Hidden elements too: a mark left under a hidden face would come back
    // selected when the face is shown.
    const int index = doc->currentObject;
    // The buttons are not consulted here: vertex, face and edge marks all go.
    for (int v = 0; v < object->vertexSlots; ++v)
        if (object->vertices[v].refCount != 0)
            doc->deleteSelectVertex({index, v}, true);
    for (int f = 0; f < object->faceSlots; ++f) {
        const MFace& face = object->faces[f];
        if (face.numVertex == 0)
            continue;
        doc->deleteSelectFace({index, f}, true);
        // Uses the same edge numbering as SelectAllOf, so each edge mark set there is reached: 0
        // to 2 for a triangle, 0 alone for a line.
        for (int e = 0; e < EdgeCount(face); ++e)
            doc->deleteSelectLine({index, f, e}, true);
    }
    Finish(doc, info);
}

// Refuses only a missing object. Lock and visibility are not tested, in contrast to the select-all
// and clear variants for the current object, so a locked object's marks can be flipped.
void ProcessSelectInvertCurObjVertex::Execute(MDocument* doc, ViewContext*, EditOption*, EditCallbackInfo* info)
{
    if (!doc->getCurrentObject()) {
        info->errorFlags |= EditCallbackInfo::kErrorNoObject;
        return;
    }
    InvertVerticesOf(doc, doc->currentObject);
    Finish(doc, info);
}

// Follows the same rule as the vertex variant: a missing object is an error, a locked or invisible
// one is not.
void ProcessSelectInvertCurObjFace::Execute(MDocument* doc, ViewContext*, EditOption*, EditCallbackInfo* info)
{
    if (!doc->getCurrentObject()) {
        info->errorFlags |= EditCallbackInfo::kErrorNoObject;
        return;
    }
    InvertFacesOf(doc, doc->currentObject);
    Finish(doc, info);
}

void ProcessSelectCurrentMaterial::Execute(MDocument* doc, ViewContext*, EditOption* option, EditCallbackInfo* info)
{
    WalkCurrentMaterial(doc, *option, true);
    Finish(doc, info);
}

// Shares its walk with the selecting variant, so the buttons limit what is cleared: a kind whose
// button is up keeps its marks unless SelectOption is 0.
void ProcessSelectClearCurrentMaterial::Execute(MDocument* doc, ViewContext*, EditOption* option,
                                                EditCallbackInfo* info)
{
    WalkCurrentMaterial(doc, *option, false);
    Finish(doc, info);
}

ZR_OPERATION_GETTER(ProcessSelectAll)
ZR_OPERATION_GETTER(ProcessSelectClear)
ZR_OPERATION_GETTER(ProcessSelectInvertVertex)
ZR_OPERATION_GETTER(ProcessSelectInvertFace)
ZR_OPERATION_GETTER(ProcessSelectAllCurrentObject)
ZR_OPERATION_GETTER(ProcessSelectClearCurrentObject)
ZR_OPERATION_GETTER(ProcessSelectInvertCurObjVertex)
ZR_OPERATION_GETTER(ProcessSelectInvertCurObjFace)
ZR_OPERATION_GETTER(ProcessSelectCurrentMaterial)
ZR_OPERATION_GETTER(ProcessSelectClearCurrentMaterial)
