/*
 * Records the parent and world matrix of each object on construction, then compares those parents
 * with the list as it stands when KeepGlobalMatrix runs. The restructuring belongs between the two
 * steps. Objects whose parent differs get a new local transform through PlaceUnderParent.
 */
#include "model/object_hierarchy.h"

#include <vector>

#include "model/document.h"
#include "model/object.h"

MObjectHierarchy::MObjectHierarchy(MDocument* owner) : document(owner)
{
    if (!document)
        return;
    const int count = document->objectCount;
    const std::vector<int> parents = document->ParentSlots();
    const std::vector<MDoubleMatrix> globals = document->GlobalMatrices(parents);
    items.reserve(size_t(count));
    itemOf.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        MObject* object = document->objects[i];
        if (!object)
            continue;
        const int parent = parents[size_t(i)];
        // Empty slots get no item, so slots and items can differ: objects in slots 0 and 2 become
        // items 0 and 1.
        itemOf.emplace(object, int(items.size()));
        items.push_back({parent >= 0 ? document->objects[parent] : nullptr, globals[size_t(i)].GetFloatMatrix()});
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
        const auto found = itemOf.find(object);
        if (found == itemOf.end())
            continue;
        const MObjectHierarchyItem& item = items[size_t(found->second)];
        const int parentSlot = parents[size_t(i)];
        MObject* parent = parentSlot >= 0 ? document->objects[parentSlot] : nullptr;
        // The captured parent is only compared, never dereferenced, so it may have been deleted
        // since. An object with the same parent keeps its local matrix and follows that parent.
        if (parent == item.parent)
            continue;

        PlaceUnderParent(*document, object, item.globalMatrix.m, parentSlot, parents);
    }
}

void MObjectHierarchy::PlaceUnderParent(const MDocument& document, MObject* object, const float global[16],
                                        int parentSlot, const std::vector<int>& parents)
{
    ZRMatrix parentGlobal;
    if (parentSlot >= 0)
        document.GlobalMatrixFromParents(parentGlobal.m, parentSlot, parents);
    ZRMatrix parentInverse;
    parentInverse.SetInverseTransform(parentGlobal.GetScaling(), parentGlobal.GetRotation(),
                                      parentGlobal.GetTranslation());
    ZRMatrix local;
    // Global is local times parent global, so the inverse goes on the right: with translations
    // alone, x 12 under a parent at 10 gives local x 2.
    MultiplyMatrix4x4(local.m, global, parentInverse.m);
    object->SetTransform(local.GetScaling(), local.GetRotation(), local.GetTranslation());
}
