#pragma once
// MObjectHierarchy: a capture of every object's parent and global matrix, so
// that a caller can restructure the hierarchy (delete, swap, change depths)
// and then keep each object where it was in the world.
#include <unordered_map>
#include <vector>

#include "foundation/matrix.h"

class MDocument;
class MObject;

class MObjectHierarchy {
public:
    struct MObjectHierarchyItem {
        // The parent at capture time; null for none.
        MObject* parent;
        ZRMatrix globalMatrix;
    };

    explicit MObjectHierarchy(MDocument* document);
    MObjectHierarchy(const MObjectHierarchy&) = delete;
    MObjectHierarchy& operator=(const MObjectHierarchy&) = delete;

    // Gives every captured object whose parent changed the local transform
    // that puts it back at its captured global matrix under its new parent.
    // Parents come first in the list, so they are placed before their
    // children read them.
    void KeepGlobalMatrix();

    // Moves the slots [first, end) of document's list to stand before slot
    // before (at or before first, or at or after end; objectCount for the
    // end of the list) and adds depthShift to their objects' depths; the
    // current object stays current. Every object whose parent changes gets
    // the local transform that keeps its world placement, as a capture and
    // KeepGlobalMatrix would give, but with each object read once. False,
    // with nothing changed, for a range outside the list (object_list.cpp).
    static bool MoveRun(MDocument& document, int first, int end, int before, int depthShift);

private:
    // Gives object the local transform that puts it at global under the
    // parent in parentSlot (-1 for none), its ancestors read from parents.
    static void PlaceUnderParent(const MDocument& document, MObject* object, const float global[16],
                                 int parentSlot, const std::vector<int>& parents);

    MDocument* document;
    std::vector<MObjectHierarchyItem> items;
    // The item of every captured object.
    std::unordered_map<const MObject*, int> itemOf;
};
