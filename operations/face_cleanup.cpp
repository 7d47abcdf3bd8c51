/*
 * Holds three clean-up operations on the current object: deleting duplicate faces, deleting one
 * side of mutually reversed faces, and giving the current material to faces without one. Each
 * fetches the object, stops if there is none, and counts its changes while walking the face slots.
 * A count of zero ends in a message; otherwise the undo update and redraw are requested through
 * the callback info.
 */
#include "operations/face_cleanup.h"

#include <new>
#include <string>
#include <vector>

#include "model/document.h"
#include "model/object.h"
#include "operations/operation_support.h"
#include "settings/language.h"
#include "tools/edit_callback_info.h"

namespace {

// Whether g's corners, read from its corner 0, run round f from corner i.
bool SameCycle(const MFace& f, int i, const MFace& g)
{
    // Corner 0 of g is not compared, so the caller has to ensure that it equals f.index[i] and
    // that both faces have n corners. For f = (5, 7, 9) and i = 1 the order read is 7, 9, 5: g =
    // (7, 9, 5) matches, the reversed (7, 5, 9) does not.
    const int n = f.numVertex;
    for (int k = 1; k < n; ++k)
        if (f.index[(i + k) % n] != g.index[k])
            return false;
    return true;
}

// Deletes every face piled on an earlier surviving one; -1 when the chain
// table cannot be had. The survivors are chained by their corner 0 vertex,
// so a face meets only the candidates that start at one of its corners.
int DeletePiledFaces(MObject& object)
{
    // head gives the latest surviving face starting at a vertex, next the one before it, and -1
    // ends a chain. Both are allocated before the first deletion, so a failure leaves no half-done
    // work.
    std::vector<int> head, next;
    try {
        head.assign(size_t(object.vertexSlots), -1);
        next.assign(size_t(object.faceSlots), -1);
    } catch (const std::bad_alloc&) {
        return -1;
    }
    int deleted = 0;
    for (int f = 0; f < object.faceSlots; ++f) {
        const MFace& face = object.faces[f];
        const int n = face.numVertex;
        // Slots without corners hold no face and have no index[0] to chain by.
        if (n <= 0)
            continue;
        bool piled = false;
        // Each corner is tried as the start because a duplicate may begin elsewhere in the same
        // cycle. The corner counts are compared first, which keeps SameCycle within both faces'
        // corners.
        for (int i = 0; i < n && !piled; ++i)
            for (int g = head[size_t(face.index[i])]; g >= 0 && !piled; g = next[size_t(g)])
                piled = object.faces[g].numVertex == n && SameCycle(face, i, object.faces[g]);
        if (piled) {
            // A deleted face never enters a chain, so the lowest-numbered of several duplicates is
            // the one that stays.
            object.DeleteFace(f, false);
            ++deleted;
            continue;
        }
        // If faces 0 and 3 both start at vertex 5, head[5] ends as 3, next[3] as 0 and next[0] as
        // -1.
        int& first = head[size_t(face.index[0])];
        next[size_t(f)] = first;
        first = f;
    }
    return deleted;
}

// Of every pair of mutually reversed faces the lower one goes: the later
// face finds its partner already deleted.
int DeleteReversedFaces(MObject& object)
{
    int deleted = 0;
    for (int f = 0; f < object.faceSlots; ++f) {
        if (object.faces[f].numVertex <= 0)
            continue;
        // A reversed partner uses the same vertices, so the faces around one corner are enough to
        // find it.
        const MRelateFaceForVertex& list = object.faceLists[object.faces[f].index[0]];
        for (int k = 0; k < list.count; ++k) {
            const int g = list.faces()[k];
            if (g != f && object.FindReverseFace(f, g, g) >= 0) {
                // The scan stops here, so the list is not read after the deletion. If faces 2 and
                // 5 are both the reverse of 8, each is deleted in turn and 8 stays.
                object.DeleteFace(f, false);
                ++deleted;
                break;
            }
        }
    }
    return deleted;
}

void ShowCount(const char* captionKey, const wchar_t* captionDefault, const char* textKey, const wchar_t* textDefault,
               int count)
{
    ShowMessageBox(FormatLangText(textKey, textDefault, {std::to_wstring(count)}),
                   GetLangText(captionKey, captionDefault), MBoxIcon::Information);
}

void Finish(MObject& object, EditCallbackInfo* info)
{
    object.Compact(false);
    info->updateUndo = true;
    info->redrawMask = EditCallbackInfo::kRedrawAll;
}

} // namespace

void ProcessDeletePiledFace::Execute(MDocument* doc, ViewContext*, EditOption*, EditCallbackInfo* info)
{
    MObject* object = UnlockedCurrentObject(doc, info);
    if (!object)
        return;
    object->Compact(false);
    const int deleted = DeletePiledFaces(*object);
    // Tested before the zero case, since -1 is also below 1 and would otherwise be reported as
    // nothing found.
    if (deleted < 0) {
        info->errorFlags |= EditCallbackInfo::kErrorMemory;
        return;
    }
    if (deleted < 1) {
        ShowOperationBox("PiledFace", L"重なる面を削除", "PiledFaceFail", L"重なっている面はありません",
                         MBoxIcon::Information);
        return;
    }
    ShowCount("PiledFace", L"重なる面を削除", "PiledFaceResult", L"%1個の面を削除しました", deleted);
    Finish(*object, info);
}

void ProcessUnifyFace::Execute(MDocument* doc, ViewContext*, EditOption*, EditCallbackInfo* info)
{
    MObject* object = UnlockedCurrentObject(doc, info);
    if (!object)
        return;
    object->Compact(false);
    const int deleted = DeleteReversedFaces(*object);
    if (deleted < 1) {
        ShowOperationBox("UnifyFace", L"面を片面化する", "UnifyFaceFail", L"両面になっている面はありません",
                         MBoxIcon::Information);
        return;
    }
    ShowCount("UnifyFace", L"面を片面化する", "UnifyFaceResult", L"%1個の面を削除しました", deleted);
    Finish(*object, info);
}

void ProcessUnpalPaint::Execute(MDocument* doc, ViewContext*, EditOption*, EditCallbackInfo* info)
{
    MObject* object = UnlockedCurrentObject(doc, info);
    if (!object)
        return;
    // A negative index is also what marks a face as unpainted, so going on would count faces as
    // painted without changing them.
    if (doc->currentMaterial < 0) {
        ShowOperationBox("AttachMat", L"未着色面に材質を割り当てる", "NoMaterial", L"材質が設定されていません",
                         MBoxIcon::Information);
        return;
    }
    int painted = 0;
    for (int f = 0; f < object->faceSlots; ++f) {
        MFace& face = object->faces[f];
        if (face.numVertex > 0 && face.material < 0) {
            face.material = doc->currentMaterial;
            ++painted;
        }
    }
    if (painted == 0) {
        ShowOperationBox("AttachMat", L"未着色面に材質を割り当てる", "AttachMatFail", L"未着色面はありません",
                         MBoxIcon::Information);
        return;
    }
    // Painting removes no face, so the slots need no compacting here, unlike after the deletions.
    object->SetModified();
    info->updateUndo = true;
    info->redrawMask = EditCallbackInfo::kRedrawAll;
}

ZR_OPERATION_GETTER(ProcessDeletePiledFace)
ZR_OPERATION_GETTER(ProcessUnifyFace)
ZR_OPERATION_GETTER(ProcessUnpalPaint)
