/*
 * Finds projected geometry that no longer fits its object or camera and marks it for projecting
 * again. MScene::ProjectObject stamps each projection with the object's change count and a key of
 * the camera values; a mismatch in either resets the geometry's state to 0.
 */
#include "model/projection_key.h"

#include <cstring>

#include "model/document.h"
#include "model/object.h"
#include "model/scene.h"

bool MProjectionKey::operator==(const MProjectionKey& other) const
{
    // Bit for bit, so that no rounding passes for the same camera.
    return scene == other.scene && sceneType == other.sceneType && ortho == other.ortho &&
           std::memcmp(viewMatrix, other.viewMatrix, sizeof viewMatrix) == 0 &&
           std::memcmp(&scale3D, &other.scale3D, sizeof scale3D) == 0 &&
           std::memcmp(&nearZ, &other.nearZ, sizeof nearZ) == 0;
}

MProjectionKey ProjectionKeyOf(const MScene& scene)
{
    MProjectionKey key;
    key.scene = &scene;
    key.sceneType = scene.GetSceneType();
    // InitSize refreshes the matrix and scale3D, so a key taken between a camera change and
    // InitSize still describes the old view.
    std::memcpy(key.viewMatrix, scene.viewMatrix.m, sizeof key.viewMatrix);
    key.scale3D = scene.scale3D;
    key.nearZ = scene.nearZ;
    key.ortho = scene.ortho;
    return key;
}

int InvalidateStaleGeometry(MObject& object, const MProjectionKey& key)
{
    int dropped = 0;
    for (MObject* mesh : {&object, object.companion}) {
        if (!mesh)
            continue;
        MGeometry* g = mesh->GetCurrentGeometry();
        // The companion is judged by its own change count, not the object's. Geometry already at
        // state 0 is not counted.
        if (g->state != 0 && (g->projectedChange != mesh->changeCount || !(g->projectedKey == key))) {
            g->state = 0;
            ++dropped;
        }
    }
    return dropped;
}

int InvalidateStaleProjections(MDocument& document)
{
    // One key serves the whole pass; currentScene must not be null.
    const MProjectionKey key = ProjectionKeyOf(*document.currentScene);
    int dropped = 0;
    for (int i = 0; i < document.objectCount; ++i)
        if (MObject* object = document.objects[i])
            dropped += InvalidateStaleGeometry(*object, key);
    for (int i = 0; i < document.tempObjects.GetCount(); ++i)
        if (MObject* object = document.tempObjects[i])
            dropped += InvalidateStaleGeometry(*object, key);
    return dropped;
}
