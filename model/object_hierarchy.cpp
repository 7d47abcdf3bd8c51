#include "model/object_hierarchy.h"

#include <vector>

#include "model/document.h"
#include "model/object.h"

MObjectHierarchy::MObjectHierarchy(MDocument* owner) : document(owner)
{
    if (!document)
        return;
    const std::vector<int> parents = document->ParentSlots();
    items.reserve(size_t(document->objectCount));
    for (int i = 0; i < document->objectCount; ++i) {
        const MObject* object = document->objects[i];
        if (!object)
            continue;
        MObjectHierarchyItem item;
        const int parent = parents[size_t(i)];
        item.parent = parent >= 0 ? document->objects[parent] : nullptr;
        document->GlobalMatrixFromParents(item.globalMatrix.m, i, parents);
        items.emplace(object, item);
    }
}

void MObjectHierarchy::KeepGlobalMatrix()
{
    if (!document)
        return;
    const std::vector<int> parents = document->ParentSlots();
    for (int i = 0; i < document->objectCount; ++i) {
        MObject* object = document->objects[i];
        if (!object)
            continue;
        const auto found = items.find(object);
        if (found == items.end())
            continue;
        const int parentSlot = parents[size_t(i)];
        MObject* parent = parentSlot >= 0 ? document->objects[parentSlot] : nullptr;
        if (parent == found->second.parent)
            continue;

        ZRMatrix parentGlobal;
        if (parentSlot >= 0)
            document->GlobalMatrixFromParents(parentGlobal.m, parentSlot, parents);
        ZRMatrix parentInverse;
        parentInverse.SetInverseTransform(parentGlobal.GetScaling(), parentGlobal.GetRotation(),
                                          parentGlobal.GetTranslation());
        ZRMatrix local;
        MultiplyMatrix4x4(local.m, found->second.globalMatrix.m, parentInverse.m);
        object->SetTransform(local.GetScaling(), local.GetRotation(), local.GetTranslation());
    }
}
