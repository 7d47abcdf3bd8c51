#pragma once
// The operations of the software renderer's frame, shared by its files.
#include <cstdint>

#include "foundation/point.h"

class MDocument;
class MMaterial;
class MObject;
class MScene;
class MSubdivObject;
struct MBlobTriangle;

namespace RendZRR {

// The frame being drawn, set at the start of every Render.
struct RenderZRRInfo {
    MDocument* document = nullptr;
    MScene* scene = nullptr;
    int drawFlags = 0;
};
extern RenderZRRInfo gRenderInfo;

void RenderBackImage(MScene* scene);
void RenderGrid(int flags);
void DrawWorldLine(const MPoint& a, const MPoint& b);
void DrawWorldLineColored(const MPoint& a, const MPoint& b, const float rgb[3]);
void RenderObject(MObject* object, int index, int flags);
void RenderObjectLine(MObject* object, int index, int flags);
void RenderObjectPoint(MObject* object, int index, int flags);
void RenderObjectFlat(MObject* object, int flags);
void RenderObjectPatch(MObject* object, int flags);
void RenderCCSPatch(MObject* object, MSubdivObject* subdivision, int flags);
void RenderBlobs(int flags);
void DrawBlobTriangles(MBlobTriangle* triangles, int count, void* user);
void RenderFont();

// True when the material's alpha is below 1, it has an alpha map loaded,
// or its texture came from a 32-bit file.
bool IsTransparentMaterial(const MMaterial* material);

} // namespace RendZRR
