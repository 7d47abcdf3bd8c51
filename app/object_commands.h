#pragma once
// The object panel's commands on a document: new, clone, delete, the drop
// that moves an object with its subtree or merges it into another, merge
// all, the show and lock commands and the right-button menu's settings.
// Questions and messages go through platform/ui_services.h; each command
// reports whether it changed the document, and the panel then tells the
// main window.
#include "foundation/point.h"

class MDocument;
class MObject;

// The clone dialog's answers.
struct MCloneRequest {
    int count = 1;
    // 0 offset by k x offset, 1 centred on the origin, 2 mirrored in X.
    int mode = 0;
    MPoint offset{0.0f, 0.0f, 0.0f};
};

// A new default object named "obj%d", appended and made current; -1, after
// the "MemoryErr" box, when the document refuses it.
int CreateObjectItem(MDocument& document);

// count copies of the object in slot source, each placed in the world where
// the source is. A clone that cannot be made or stored ends the loop after
// the "MemoryErr" box; the copies made before stay. True when any was added.
bool CloneObjectItem(MDocument& document, int source, const MCloneRequest& request);

// Deletes the object in slot n; when it has descendants the user is asked
// whether they go too ("DelChildObj"), else they move up a level. Every
// object left keeps its place in the world.
bool DeleteObjectItem(MDocument& document, int n);

// Merges source into target (asked with "MergeMat" unless ctrl): the
// source's faces keep their place in the world, its children keep theirs.
// The target becomes current.
bool MergeObjectOnto(MDocument& document, int source, int target, bool ctrl);

// Moves source with its subtree next to target at target's depth (behind
// target's subtree when target lies below, in front of it when above);
// refused with "NotSwapChild" when source is an ancestor of target. The
// moved objects keep their place in the world; source stays current.
bool MoveObjectBetween(MDocument& document, int source, int target);

// Merges every other object (with visibleOnly only the shown ones) into the
// object in slot a, after the question; a becomes current.
bool MergeAllObjects(MDocument& document, int a, bool visibleOnly);

// "カレントオブジェクトのみ表示する" and the others of the misc menu.
void ShowOnlyCurrentObject(MDocument& document);
void ShowAllObjects(MDocument& document);
void LockAllButCurrentObject(MDocument& document);
void UnlockAllObjects(MDocument& document);

// A patch item's tag (count x 100 + type; Catmull-Clark's hundreds the
// level) on the object.
void ApplyPatchTag(MObject& object, int tag);
// The patch segments as a division count: a Catmull-Clark level becomes
// 2, 4, 8 or 16.
int PatchDivisionOfLevel(int level);

// The margin columns of the object list: a press with Alt sets all others,
// without it toggles and starts a drag that paints the new state over every
// row passed; one undo step at the release.
class MObjectMargin {
public:
    enum Column { kNone, kVisible, kLock };
    struct Result {
        bool changed = false;
        bool redraw = false;
        bool recordUndo = false;
    };
    // x in list client coordinates; the visibility column 2 <= x < 18, the
    // lock column 24 <= x < 40.
    static Column ColumnAt(int x);
    Result Press(MDocument& document, int slot, int x, bool alt);
    Result Move(MDocument& document, int slot, int x);
    // A release on a row after a toggling press records its step.
    Result Release(int slot);
    // 0 none, 1 showing, 2 hiding, 3 locking, 4 unlocking.
    int dragMode = 0;
};
