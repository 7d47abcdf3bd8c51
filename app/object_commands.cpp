/*
 * Carries out the object panel's commands on a document, from creating and merging objects to the
 * icons in the list's margin. An object's parent follows from its depth and its place in the list,
 * so removing one can give others a new parent; deleting and merging therefore set up an
 * MObjectHierarchy before the change and call KeepGlobalMatrix after it. Commands that shift slots
 * keep object pointers and look the index up again at the end. The margin remembers in dragMode
 * what a press began, so Press, Move and Release must come in that order.
 */
#include "app/object_commands.h"

#include <cstring>
#include <memory>

#include "foundation/matrix.h"
#include "foundation/mvector.h"
#include "model/document.h"
#include "model/document_selection.h"
#include "model/mesh_records.h"
#include "model/object.h"
#include "model/object_hierarchy.h"
#include "platform/codepage.h"
#include "platform/ui_services.h"
#include "settings/language.h"

namespace {

void ShowMemoryError()
{
    ShowMessageBox(GetLangText("MemoryErr", L"メモリが不足しています。"), L"Zorvane", MBoxIcon::Warning);
}

bool AskYesNo(const std::wstring& text, const char* captionKey, const wchar_t* caption)
{
    return AskQuestion(text, GetLangText(captionKey, caption), MBoxButtons::YesNo) == MBoxAnswer::Yes;
}

std::wstring WideName(const MObject& object)
{
    return MultiByteToWide(CodePage::Ansi, object.name);
}

ZRMatrix GlobalOf(const MDocument& document, const MObject* object)
{
    ZRMatrix m;
    document.getGlobalMatrix(m.m, object);
    return m;
}

// The inverse is built from scaling, rotation and translation, so it holds for matrices made up of
// just these three.
ZRMatrix InverseOf(const ZRMatrix& m)
{
    ZRMatrix inverse;
    inverse.SetInverseTransform(m.GetScaling(), m.GetRotation(), m.GetTranslation());
    return inverse;
}

// The local transform that puts object at global under the parent it has
// in the list now.
void PlaceAtGlobal(MDocument& document, MObject& object, const ZRMatrix& global)
{
    ZRMatrix local = global;
    // The object must be in the list already, or its parent cannot be found. The local matrix is
    // the global one followed by the parent's inverse: with the parent moved by 10 and the object
    // to stand at 15, it moves by 5. Without a parent the global matrix serves as it is.
    if (const MObject* parent = document.getParentObject(&object)) {
        const ZRMatrix parentInverse = InverseOf(GlobalOf(document, parent));
        MultiplyMatrix4x4(local.m, global.m, parentInverse.m);
    }
    object.SetTransform(local.GetScaling(), local.GetRotation(), local.GetTranslation());
}

// MergeObject with the source's vertices carried from its placement into
// the target's; nothing moves when both are placed alike.
bool MergePlaced(MDocument& document, MObject& target, MObject& source)
{
    // Both placements are taken before the merge, while the two objects are still as the user sees
    // them.
    const ZRMatrix sourceGlobal = GlobalOf(document, &source);
    const ZRMatrix targetGlobal = GlobalOf(document, &target);
    if (!target.MergeObject(&source))
        return false;
    // An exact comparison of the bytes: placements that differ only by rounding are still carried
    // over, which costs time but moves nothing visibly.
    if (std::memcmp(sourceGlobal.m, targetGlobal.m, sizeof sourceGlobal.m) == 0)
        return true;
    ZRMatrix carry;
    MultiplyMatrix4x4(carry.m, sourceGlobal.m, InverseOf(targetGlobal).m);
    // MergeObject compacts the target first, so the source's vertices are
    // the last ones, in the source's order.
    int appended = source.CountVertex();
    // Counts down from the last slot until the source's vertices are done: with 8 vertices of the
    // target and 4 appended, slots 11 to 8 are moved. Going further would shift the target's own
    // vertices.
    for (int i = target.vertexSlots - 1; i >= 0 && appended > 0; --i, --appended) {
        MPoint p;
        ZRMatrix::TransformPoint(p, carry, target.vertices[i].pos);
        target.SetVertexPos(i, p);
    }
    target.SetModified();
    return true;
}

void SetVisible(MObject& object, bool shown)
{
    object.visible = shown ? 15 : 0;
    object.SetModified();
}

void SetLock(MObject& object, bool locked)
{
    object.lock = locked ? 1 : 0;
    object.SetModified();
}

// Whether any object but the one in slot except satisfies test.
template <typename Test>
bool AnyOther(const MDocument& document, int except, Test test)
{
    for (int i = 0; i < document.objectCount; ++i)
        if (i != except && document.objects[i] && test(*document.objects[i]))
            return true;
    return false;
}

// An except of -1 matches no slot, so apply then runs on every object; ShowAllObjects and
// UnlockAllObjects use it that way.
template <typename Apply>
void ForEachOther(MDocument& document, int except, Apply apply)
{
    for (int i = 0; i < document.objectCount; ++i)
        if (i != except && document.objects[i])
            apply(*document.objects[i]);
}

// The slot after the last object deeper than the one in slot index (empty
// slots inside count to the run).
int EndOfDeeperRun(const MDocument& document, int index)
{
    // The slot at index must hold an object. Depths 0, 1, 2, empty, 1, 0 give 5 from slot 0: the
    // empty slot lies inside the run. With 0, 1, empty, 0 the result is 2, as an empty slot at the
    // end is not counted in.
    const int depth = document.objects[index]->depth;
    int end = index + 1;
    for (int j = index + 1; j < document.objectCount; ++j) {
        const MObject* object = document.objects[j];
        if (!object)
            continue;
        if (object->depth <= depth)
            break;
        end = j + 1;
    }
    return end;
}

} // namespace

int CreateObjectItem(MDocument& document)
{
    auto object = std::make_unique<MObject>(&document);
    document.setUniqueObjectName(object.get(), false);
    const int slot = document.addObject(object.get(), nullptr, false);
    if (slot < 0) {
        ShowMemoryError();
        return -1;
    }
    // The document holds the object from here on; on the failure path above it is still freed by
    // the unique_ptr.
    object.release();
    document.setCurrentObjectIndex(slot);
    return slot;
}

bool CloneObjectItem(MDocument& document, int source, const MCloneRequest& request)
{
    const MObject* original = document.getObject(source);
    if (!original)
        return false;
    // Taken once, before any clone joins the list, and used for each of them.
    const ZRMatrix global = GlobalOf(document, original);
    bool added = false;
    MPoint step = request.offset;
    // The step grows by the offset each round, so an offset of 10 with a count of 3 puts the
    // clones at 10, 20 and 30. Only mode 0 uses it. When memory runs out, the clones made so far
    // stay and the result is still true.
    for (int k = 0; k < request.count; ++k, step += request.offset) {
        std::unique_ptr<MObject> clone(original->Clone());
        if (!clone) {
            ShowMemoryError();
            break;
        }
        if (request.mode == 0)
            clone->MoveVertices(step);
        else if (request.mode == 1)
            clone->CenterVertices(7);
        else if (request.mode == 2)
            clone->FlipVertices(1);
        document.setUniqueObjectName(clone.get(), true);
        if (document.addObject(clone.get(), nullptr, false) < 0) {
            ShowMemoryError();
            break;
        }
        // Appended at the source's depth, the clone may have another parent
        // than the source: its transform is the one that puts it where the
        // source is in the world.
        PlaceAtGlobal(document, *clone, global);
        clone->SetModified();
        // Between addObject and this line both the document and the unique_ptr hold the clone;
        // leaving the loop in between would free an object that is in the list.
        clone.release();
        added = true;
    }
    return added;
}

bool DeleteObjectItem(MDocument& document, int n)
{
    MObject* object = document.getObject(n);
    if (!object)
        return false;
    // Must exist before the first deletion, as KeepGlobalMatrix at the end is there to hold the
    // remaining objects in place under their new parents.
    MObjectHierarchy hierarchy(&document);
    MVector<MObject*> descendants;
    bool withChildren = false;
    // The descendants are collected as pointers while their parent is still in the list; once it
    // is gone they could no longer be found through it. Without children nothing is asked.
    if (document.getChildObjects(object, descendants, true) > 0)
        withChildren = AskYesNo(GetLangText("DelChildObj", L"子オブジェクトも削除しますか？"), "Object", L"確認");
    if (!document.deleteObject(n))
        return false;
    int deleted = 0;
    if (withChildren) {
        // Each index is looked up right before its deletion instead of being remembered from
        // before.
        for (int i = 0; i < descendants.GetCount(); ++i)
            if (document.deleteObject(document.getObjectIndex(descendants[i])))
                ++deleted;
    }
    if (!document.getCurrentObject()) {
        int next = -1;
        // Steps over the slots of the deleted subtree: with object 2 and its children 3 and 4
        // gone, the search starts at 5 and then goes back from 1. With no object left, -1 is set.
        for (int i = n + 1 + deleted; i < document.objectCount && next < 0; ++i)
            if (document.objects[i])
                next = i;
        for (int i = n - 1; i >= 0 && next < 0; --i)
            if (document.objects[i])
                next = i;
        document.setCurrentObjectIndex(next);
    }
    hierarchy.KeepGlobalMatrix();
    return true;
}

bool MergeObjectOnto(MDocument& document, int source, int target, bool ctrl)
{
    MObject* from = document.getObject(source);
    MObject* to = document.getObject(target);
    if (!from || !to || from == to)
        return false;
    if (!ctrl &&
        !AskYesNo(FormatLangText("MergeMat", L"%1を%2に合成しますか？", {WideName(*from), WideName(*to)}), "Object",
                  L"確認"))
        return false;
    MObjectHierarchy hierarchy(&document);
    // A failed merge leaves the source in the list; it is deleted only once the target has its
    // geometry. After that, from must not be used any more.
    if (!MergePlaced(document, *to, *from))
        return false;
    document.deleteObject(source);
    hierarchy.KeepGlobalMatrix();
    document.setCurrentObjectIndex(document.getObjectIndex(to));
    return true;
}

bool MoveObjectBetween(MDocument& document, int source, int target)
{
    MObject* moved = document.getObject(source);
    MObject* anchor = document.getObject(target);
    if (!moved || !anchor || moved == anchor)
        return false;
    // The list shows every object of the source's deeper run as its subtree,
    // a level skipped in the depths or not.
    const int blockEnd = EndOfDeeperRun(document, source);
    // The ancestor test follows the parents, the range test the slots of the block. Both are
    // needed, since an object lying in the run need not count as a descendant when the depths skip
    // a level, and a block cannot be moved into itself.
    if (document.isAncestorObject(moved, anchor) || (target > source && target < blockEnd)) {
        ShowMessageBox(GetLangText("NotSwapChild", L"子オブジェクトと入れ替えることはできません"),
                       GetLangText("Object", L"オブジェクト合成"), MBoxIcon::Warning);
        return false;
    }
    // The block is the source and its subtree; it moves as one rotation of
    // the slots, which is what stepping each element by neighbour swaps
    // amounts to.
    const int before = target > source ? EndOfDeeperRun(document, target) : target;
    // Moving down, the block goes behind the target's whole subtree: with the target in slot 3 and
    // its children in 4 and 5, before is 6. Moving up, it goes in front of the target. The last
    // argument shifts the block's depths so that the source ends up at the anchor's depth: from 0
    // to 1 it is +1.
    if (!MObjectHierarchy::MoveRun(document, source, blockEnd, before, anchor->depth - moved->depth))
        return false;
    document.setCurrentObjectIndex(document.getObjectIndex(moved));
    return true;
}

bool MergeAllObjects(MDocument& document, int a, bool visibleOnly)
{
    MObject* into = document.getObject(a);
    if (!into)
        return false;
    const std::wstring question =
        visibleOnly ? FormatLangText("MergeAllVisObj", L"可視オブジェクトを%1に合成しますか？", {WideName(*into)})
                    : FormatLangText("MergeAllObj", L"すべてのオブジェクトを%1に合成しますか？", {WideName(*into)});
    if (!AskYesNo(question, "Object", L"オブジェクト合成"))
        return false;
    MObjectHierarchy hierarchy(&document);
    // The iterator goes on from its slot index after the object there has been deleted, so other
    // is not touched after that. An object that cannot be merged stays in the list and the loop
    // continues.
    for (MObjectIterator it(&document, 0); !it.IsEnd(); it.Advance()) {
        MObject* other = it.GetObject();
        if (other == into || (visibleOnly && other->visible == 0))
            continue;
        if (MergePlaced(document, *into, *other))
            document.deleteObject(it.index);
    }
    hierarchy.KeepGlobalMatrix();
    document.setCurrentObjectIndex(document.getObjectIndex(into));
    return true;
}

void ShowOnlyCurrentObject(MDocument& document)
{
    // With no current object no slot matches, and all of them are hidden.
    for (int i = 0; i < document.objectCount; ++i)
        if (document.objects[i])
            SetVisible(*document.objects[i], i == document.currentObject);
}

void ShowAllObjects(MDocument& document)
{
    ForEachOther(document, -1, [](MObject& object) { SetVisible(object, true); });
}

void LockAllButCurrentObject(MDocument& document)
{
    // As in ShowOnlyCurrentObject, no current object means that none is left out: all are locked.
    for (int i = 0; i < document.objectCount; ++i)
        if (document.objects[i])
            SetLock(*document.objects[i], i != document.currentObject);
}

void UnlockAllObjects(MDocument& document)
{
    ForEachOther(document, -1, [](MObject& object) { SetLock(object, false); });
}

int PatchDivisionOfLevel(int level)
{
    // Levels 1 to 4 stand for 2, 4, 8 and 16 divisions; any other level counts as 1.
    switch (level) {
    case 4: return 16;
    case 3: return 8;
    case 2: return 4;
    default: return 2;
    }
}

void ApplyPatchTag(MObject& object, int tag)
{
    // Read before patchType changes, because type 3 stores a level where the other types store the
    // number itself. The tag holds the type in its last two digits and the segments above them:
    // 402 sets type 2 with 4 segments. Tag 0 sets type 0 and keeps the segments, so an object of
    // type 3 at level 3 passes on 8.
    int segments = object.patchType == 3 ? PatchDivisionOfLevel(object.patchSegment) : object.patchSegment;
    const int code = tag % 100;
    if (code <= 3)
        object.patchType = uint8_t(code);
    if (code >= 1 && code <= 3)
        segments = tag / 100;
    object.SetPatchSegment(segments);
    object.SetModified();
}

MObjectMargin::Column MObjectMargin::ColumnAt(int x)
{
    // Two icons 16 pixels wide, at 2 to 17 and 24 to 39; the gap between them belongs to neither.
    if (x >= 2 && x < 18)
        return kVisible;
    if (x >= 24 && x < 40)
        return kLock;
    return kNone;
}

MObjectMargin::Result MObjectMargin::Press(MDocument& document, int slot, int x, bool alt)
{
    Result result;
    MObject* object = document.getObject(slot);
    if (slot < 0 || !object)
        return result;
    // Cleared before the column is tested, so that a press beside the icons does not let Move
    // carry on an earlier drag.
    dragMode = 0;
    const Column column = ColumnAt(x);
    if (column == kNone)
        return result;
    if (column == kVisible) {
        if (alt) {
            // Alone shown, the others come back; otherwise it is shown alone.
            const bool othersShown = AnyOther(document, slot, [](const MObject& o) { return o.visible != 0; });
            const bool showOthers = object->visible != 0 && !othersShown;
            SetVisible(*object, true);
            ForEachOther(document, slot, [&](MObject& o) { SetVisible(o, showOthers); });
        } else {
            object->visible ^= 15;
            object->SetModified();
            // The new state of the pressed object becomes what the drag spreads to other rows: 1
            // shows, 2 hides, 3 locks and 4 unlocks. 0 means no drag.
            dragMode = (object->visible & 15) ? 1 : 2;
        }
    } else {
        if (alt) {
            // If this object is the only unlocked one, the others are unlocked too; otherwise it
            // alone stays unlocked.
            const bool othersUnlocked = AnyOther(document, slot, [](const MObject& o) { return o.lock == 0; });
            const bool unlockOthers = object->lock == 0 && !othersUnlocked;
            SetLock(*object, false);
            ForEachOther(document, slot, [&](MObject& o) { SetLock(o, !unlockOthers); });
        } else {
            SetLock(*object, object->lock == 0);
            dragMode = object->lock ? 3 : 4;
        }
    }
    result.changed = true;
    result.redraw = column == kVisible;
    // An Alt press is complete at once and records its step here. A plain press leaves that to
    // Release, so a sweep over many rows makes a single undo step.
    result.recordUndo = dragMode == 0;
    return result;
}

MObjectMargin::Result MObjectMargin::Move(MDocument& document, int slot, int x)
{
    Result result;
    MObject* object = document.getObject(slot);
    if (slot < 0 || !object)
        return result;
    const Column column = ColumnAt(x);
    // Acts only in the column where the drag began and only on an object not yet in the wanted
    // state, so crossing a row again changes nothing and asks for no redraw.
    if (dragMode == 1 && column == kVisible && (object->visible & 15) == 0) {
        object->visible |= 15;
        result.changed = true;
    } else if (dragMode == 2 && column == kVisible && (object->visible & 15) != 0) {
        object->visible &= ~15;
        result.changed = true;
    } else if (dragMode == 3 && column == kLock && object->lock == 0) {
        object->lock = 1;
        result.changed = true;
    } else if (dragMode == 4 && column == kLock && object->lock != 0) {
        object->lock = 0;
        result.changed = true;
    }
    if (result.changed) {
        object->SetModified();
        result.redraw = dragMode == 1 || dragMode == 2;
    }
    return result;
}

MObjectMargin::Result MObjectMargin::Release(int slot)
{
    Result result;
    // The step that Press put off. After an Alt press dragMode is 0 and the step is not recorded
    // twice.
    if (slot >= 0 && dragMode != 0)
        result.recordUndo = true;
    return result;
}
