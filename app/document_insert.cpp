/*
 * Brings a source document into a target. Materials go first and yield a table from source slots
 * to target slots; each object's faces are then renumbered through it before the object is cloned
 * or merged. Names and face materials are changed in the source's own objects, so the source
 * cannot be inserted a second time.
 */
#include "app/document_insert.h"

#include <algorithm>
#include <memory>

#include "model/document.h"
#include "model/material.h"
#include "model/object.h"

std::vector<int> InsertMaterials(MDocument& target, const MDocument& source)
{
    std::vector<int> table(size_t(std::max(source.materialCount, 0)), -1);
    for (int i = 0; i < source.materialCount; ++i) {
        if (!source.isValidMaterial(i))
            continue;
        const MMaterial* material = source.materials[i];
        if (material->name[0]) {
            const int existing = target.getMaterialIndexByName(material->name);
            if (existing >= 0) {
                table[size_t(i)] = existing;
                continue;
            }
        }
        std::unique_ptr<MMaterial> copy(MMaterial::Clone(material));
        if (!copy)
            continue;
        if (!copy->name[0])
            target.setUniqueMaterialName(copy.get());
        const int slot = target.addMaterial(copy.get());
        if (slot >= 0) {
            // Ownership is given up only once the target has the copy; on failure the copy is
            // freed and the table keeps -1.
            copy.release();
            table[size_t(i)] = slot;
        }
    }
    return table;
}

int MapInsertedMaterial(const std::vector<int>& table, int material)
{
    if (material < 0 || size_t(material) >= table.size())
        return -1;
    return table[size_t(material)];
}

namespace {

void MapFaceMaterials(MObject& object, const std::vector<int>& table)
{
    for (int i = 0; i < object.faceSlots; ++i) {
        MFace& face = object.faces[i];
        // Slots without vertices hold no face to renumber.
        if (face.numVertex > 0)
            face.material = MapInsertedMaterial(table, face.material);
    }
}

} // namespace

MInsertResult InsertDocument(MDocument& target, MDocument& source, const std::function<int(const char* name)>& ask)
{
    MInsertResult result;
    if (source.countObject() == 0)
        return result;
    const std::vector<int> table = InsertMaterials(target, source);
    int answer = 0;
    for (int i = 0; i < source.objectCount; ++i) {
        MObject* object = source.objects[i];
        if (!object)
            continue;
        if (!object->name[0])
            target.setUniqueObjectName(object, false);
        // The target also holds the objects added earlier in this loop, so two source objects of
        // the same name clash as well.
        const int existing = target.getObjectIndexByName(object->name);
        // The answers 6 and 7 cover a single object, so the next clash asks again; 1 and 2 stay in
        // force to the end.
        if (existing >= 0 && (answer == 0 || answer == kInsertMergeThis || answer == kInsertNewThis))
            answer = ask(object->name);
        const bool asNew = existing < 0 || answer == kInsertNewAll || answer == kInsertNewThis;
        // Renamed before cloning, so that the clone carries the unique name.
        if (existing >= 0 && asNew)
            target.setUniqueObjectName(object, false);
        MapFaceMaterials(*object, table);
        if (asNew) {
            std::unique_ptr<MObject> clone(object->Clone());
            const bool built = clone && clone->RebuildVertexUIDMap() && clone->RebuildFaceUIDMap() &&
                               clone->RebuildFaceLists();
            const int slot = built ? target.addObject(clone.get(), nullptr, false) : -1;
            if (slot < 0) {
                result.outOfMemory = true;
                break;
            }
            MObject* added = clone.release();
            added->depth = 0;
            const MObject* before = nullptr;
            // Finds the nearest object before the new one, skipping empty slots.
            for (int k = slot - 1; k >= 0 && !before; --k)
                before = target.objects[k];
            // Depth 3 after an object of depth 1 becomes 2; with no object before it, the depth
            // stays 0.
            if (object->depth > 0 && before)
                added->depth = std::min(object->depth, before->depth + 1);
        } else if (!target.objects[existing]->MergeObject(object)) {
            result.outOfMemory = true;
            break;
        }
        result.inserted = true;
    }
    // Also reached after a failure, as the loop only breaks, so the objects inserted until then
    // are tidied too.
    target.validateFaceMaterial();
    target.Compact(true);
    return result;
}
