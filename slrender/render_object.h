#pragma once
// MSLRenderTriangle and MSLRenderObject: one mesh object of the document made
// ready for the offline scanline renderer. Faces are split into fan
// triangles, projected, cut at the camera's near plane and culled when they
// face away; every triangle carries per corner what the render pass
// interpolates, with the face's material and its screen box.
#include <cstdint>
#include <deque>
#include <vector>

#include "foundation/bounding_box.h"
#include "foundation/point.h"

class MObject;
class MScene;

struct MSLRenderTriangle {
    MSLRenderTriangle(int32_t objectIndex, int32_t faceIndex, int32_t material)
        : objectIndex(objectIndex), faceIndex(faceIndex), material(material)
    {
    }

    int32_t objectIndex;
    // In the object that was built (a frozen copy for mirror, patch and lathe).
    int32_t faceIndex;
    // Document coordinates.
    MPoint normals[3];
    MPoint positions[3];
    // View space: z is the distance in front of the camera.
    MPoint viewPoints[3];
    // Screen space: x and y from the view centre in pixels, y upwards; depth.
    MPoint screenPoints[3];
    float invZ[3] = {};
    MPoint2 uvs[3];
    // 8 bits a channel, red in the lowest byte, as in the face record.
    uint32_t colors[3] = {};
    // -1 for none.
    int32_t material;
    // The screen points' box cut by the render's clip box; empty when the
    // triangle misses it.
    MBoundingBox box;
};

// Per axis the larger minimum and the smaller maximum; a result that is not
// valid becomes the canonical empty box.
void IntersectBox(MBoundingBox& box, const MBoundingBox& clip);

class MSLRenderObject {
public:
    MSLRenderObject() = default;
    MSLRenderObject(const MSLRenderObject&) = delete;
    MSLRenderObject& operator=(const MSLRenderObject&) = delete;
    virtual ~MSLRenderObject();

    // Called once on a new render object. scene is sized to the render; clip
    // is the screen box of the render rectangle with depth 0 to 1. True also
    // when no triangle results; false, with no triangles, when memory is
    // short.
    bool Build(MScene* scene, MObject* object, int32_t objectIndex, const MBoundingBox& clip);

    int32_t objectIndex = -1;
    // Valid only while Build runs.
    MObject* object = nullptr;
    // In build order; they point into blocks the object owns, so they stay
    // put for the object's life.
    std::vector<MSLRenderTriangle*> triangles;

private:
    std::deque<MSLRenderTriangle> store;
};
