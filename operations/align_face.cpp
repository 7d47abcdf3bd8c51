/*
 * Gives neighbouring faces of the current object a consistent winding. AlignObjectFaces floods
 * from a seed face across shared edges, finds neighbours through per-vertex face chains and turns
 * those that run an edge the same way as the face they were reached from. ProcessAlignFace runs it
 * on the unlocked current object, after the undo update, and reports the result.
 */
#include "operations/align_face.h"

#include <string>

#include "model/document.h"
#include "model/object.h"
#include "model/object_spatial.h"
#include "operations/operation_support.h"
#include "platform/ui_services.h"
#include "settings/language.h"
#include "tools/edit_callback_info.h"

namespace {

// Whether a face through g's first corner runs g's corners backwards: the
// chain holds every such face, so the whole object need not be searched.
bool HasReverseFace(const MObject* object, const MVertexHashObject& chains, int g)
{
    for (int e = object->faces[g].index[0]; e >= 0; e = chains[e].next) {
        const int h = chains[e].face;
        if (h >= 0 && h != g && object->FindReverseFace(g, h, h) == h)
            return true;
    }
    return false;
}

} // namespace

// Returns the number of faces turned, or -1 when memory is short; by then Compact has run, but no
// face has been turned.
int AlignObjectFaces(MObject* object)
{
    object->Compact(false);
    const int F = object->faceSlots;
    MVector<uint8_t> visited(object);
    MVector<int> stack(object);
    MVertexHashObject chains;
    if (!visited.SetCount(F) || !stack.SetCount(F) || !chains.Build(object))
        return -1;
    for (uint8_t& v : visited)
        v = 0;
    int flips = 0;
    // The lowest-numbered face of each connected patch is its seed and keeps its winding, so the
    // rest follow it.
    for (int s = 0; s < F; ++s) {
        if (visited[s] || object->faces[s].numVertex < 3)
            continue;
        visited[s] = 1;
        stack[0] = s;
        int top = 0;
        while (top >= 0) {
            const int f = stack[top];
            // Pushes start on the slot just popped. A face is marked visited as it is pushed, so
            // it enters once and F entries are enough.
            int write = top;
            const MFace& face = object->faces[f];
            const int n = face.numVertex;
            for (int j = 0; j < n; ++j) {
                const int c = face.index[j], d = face.index[(j + 1) % n];
                for (int e = c; e >= 0; e = chains[e].next) {
                    const int g = chains[e].face;
                    // Faces below s are already visited or have under three corners; this also
                    // drops a negative face number.
                    if (g <= s || visited[g] || object->faces[g].numVertex < 3)
                        continue;
                    const MFace& other = object->faces[g];
                    const int m = other.numVertex;
                    for (int i = 0; i < m; ++i) {
                        const int a = other.index[i], b = other.index[(i + 1) % m];
                        // Consistent neighbours run a shared edge in opposite directions: if f has
                        // 1 to 2, g should have 2 to 1, and a g with 1 to 2 is turned.
                        if (a == c && b == d) {
                            visited[g] = 1;
                            stack[write++] = g;
                            // A face with a reverse twin keeps its winding, but is still pushed,
                            // so its own neighbours align to it.
                            if (!HasReverseFace(object, chains, g)) {
                                object->InvertFace(g);
                                ++flips;
                            }
                            break;
                        }
                        if (b == c && a == d) {
                            visited[g] = 1;
                            stack[write++] = g;
                            break;
                        }
                    }
                }
            }
            top = write - 1;
        }
    }
    if (flips > 0)
        object->SetModified();
    return flips;
}

void ProcessAlignFace::Execute(MDocument* doc, ViewContext*, EditOption*, EditCallbackInfo* info)
{
    MObject* object = UnlockedCurrentObject(doc, info);
    if (!object)
        return;
    doc->UpdateCurrentUndo(true);
    const int flips = AlignObjectFaces(object);
    if (flips < 0) {
        info->errorFlags |= EditCallbackInfo::kErrorMemory;
        return;
    }
    const wchar_t* caption = GetLangText("AlignFace", L"面の方向を統一する");
    // Nothing was turned, so neither an undo update nor a redraw is requested.
    if (flips == 0) {
        ShowMessageBox(GetLangText("AlignFaceFail", L"面の方向は既に統一されています"), caption,
                       MBoxIcon::Information);
        return;
    }
    ShowMessageBox(FormatLangText("AlignFaceResult", L"%1個の面を反転しました", {std::to_wstring(flips)}), caption,
                   MBoxIcon::Information);
    info->updateUndo = true;
    info->redrawMask = EditCallbackInfo::kRedrawAll;
}

ZR_OPERATION_GETTER(ProcessAlignFace)
