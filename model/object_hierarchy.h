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

private:
    MDocument* document;
    std::vector<MObjectHierarchyItem> items;
    // The item of every captured object.
    std::unordered_map<const MObject*, int> itemOf;
};
