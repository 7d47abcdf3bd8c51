// The delete-face tool.
#include "tools/modelling/command_delete_process.h"

#include "model/document.h"
#include "model/object.h"
#include "settings/language.h"
#include "settings/settings_record.h"
#include "tools/symmetry.h"

namespace {

// The face other than f whose corners are the mirror vertices of f's in
// reverse order; a corner's own vertex never counts as its mirror, so a face
// on the plane keeps no partner through it. -1 when none.
int FindDeleteMirror(const MObject* object, int f)
{
    const MFace& face = object->faces[f];
    const int n = face.numVertex;
    int m[4];
    for (int c = 0; c < n; ++c) {
        const int v = face.index[c];
        m[c] = FindMirrorVertex(object->vertices[v].pos, object->vertices.GetItems(), object->vertexSlots, v,
                                gIniInfo.SymmetryDistance, nullptr);
        if (m[c] < 0)
            return -1;
    }
    for (int g = 0; g < object->faceSlots; ++g) {
        const MFace& other = object->faces[g];
        if (g == f || other.numVertex != n)
            continue;
        for (int e = 0; e < n; ++e) {
            if (other.index[e] != m[0])
                continue;
            bool match = true;
            for (int c = 1; c < n && match; ++c)
                match = other.index[((e - c) % n + n) % n] == m[c];
            if (match)
                return g;
        }
    }
    return -1;
}

} // namespace

CommandDeleteProcess* GetCommandDeleteProcess()
{
    static CommandDeleteProcess instance;
    return &instance;
}

void CommandDeleteProcess::Activate(const MOptionChangeHandler&)
{
    ActivateFaceTool(10, GetLangText("DelMes", L"Ｌ：面を削除"));
}

void CommandDeleteProcess::OnLeftButtonDown()
{
    MObject* object = PickEditableFace(option.frontOnly);
    if (!object)
        return;
    document->UpdateCurrentUndo(true);
    if (option.symmetry) {
        const int mirror = FindDeleteMirror(object, view.pickFace.face);
        if (mirror >= 0)
            object->DeleteFace(mirror, true);
    }
    if (object->DeleteFace(view.pickFace.face, true)) {
        object->SetModified();
        result.updateUndo = true;
        result.redrawMask = EditCallbackInfo::kRedrawAll;
    }
}
