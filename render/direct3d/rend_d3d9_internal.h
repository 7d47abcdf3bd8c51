#pragma once
// The Direct3D 9 renderer's frame record and the operations its passes
// share.
#include "foundation/matrix.h"
#include "foundation/point.h"
#include "render/direct3d/d3d9/d3d9_types.h"
#include "render/direct3d/d3d9_vertex_batch.h"

class D3D9BoxDevice;
class IDirect3DDevice9;
class IDirect3DTexture9;
class MDocument;
class MMapping;
class MMaterial;
class MObject;
class MScene;
class MSubdivObject;
struct MBlobTriangle;
struct TD3D9ShaderInfo;

// The frame being drawn; the box, device, document and scene are borrowed.
struct RenderD3D9Info {
    DWORD savedZFunc = 0;
    D3D9BoxDevice* paintBox = nullptr;
    IDirect3DDevice9* device = nullptr;
    MDocument* document = nullptr;
    MScene* scene = nullptr;
    float halfWidth = 0.0f, halfHeight = 0.0f;
    ZRMatrix screenMatrix;
    ZRMatrix worldView;
    ZRMatrix worldViewProj;
    ZRMatrix projection;
    ZRMatrix lineProjection;
    IDirect3DTexture9* boundTexture[2] = {};
    bool alphaBlendOn = false;
    int drawFlags = 0;
    RenderD3D9VertexBuffer vertexBuffer;
    // Stage 1's texture-coordinate index as the frame found it.
    DWORD stage1TexCoordIndex = 1;
};
extern RenderD3D9Info gRenderD3D9Info;

namespace RendD3D9 {

void SetupFrameStates(D3D9BoxDevice* box, MDocument* doc, int drawFlags);
// The frame's light: directional, in world space, from the scene's light
// direction under its view.
D3DLIGHT9 FrameLight(const MScene* scene);
// The shaders' light and view directions in world space, as set for every
// material of the frame.
void FrameShaderDirections(const MScene* scene, float lightDir[4], float viewDir[4]);
void SetMaterial(const MMaterial* material, int drawFlags);
void SetMaterialTextures(const MMaterial* material, int drawFlags);
void SetShaderConstants(TD3D9ShaderInfo* vs, TD3D9ShaderInfo* ps, const MMaterial* material, float diffuse,
                        float ambient, float specular, float emissive, int drawFlags);
void ClearTextures();
IDirect3DTexture9* GetMappingTexture(MMapping* mapping);
void EnableAlphaStage(bool shaders);
void DisableAlphaStage();
bool IsTransparentMaterial(const MMaterial* material);
// The transparency state a material's faces need, flushing when it changes.
void SetTransparency(const MMaterial* material);
void NoShaders();
// The frame's metaball and selected-face materials.
const MMaterial* BlobMaterial();
const MMaterial* SelectionMaterial();

void RenderBackImage(MScene* scene);
// At the frame's end: the kept background tiles the frame did not draw go.
void DropUnusedTiles();
void RenderGrid(int drawFlags);
void DrawLineList(const MPoint* positions, const MPoint* colors, int count);
void RenderFont();

void RenderObject(MObject* object, int objectIndex, int drawFlags);
void RenderObjectFlat(MObject* object, int flags);
void RenderObjectPatch(MObject* object, int flags);
void RenderCCSPatch(MObject* object, MSubdivObject* level, int flags);
void RenderLine(MObject* object, int objectIndex, int flags);
void RenderPoint(MObject* object, int objectIndex, int flags);
void RenderBlobs(int drawFlags);
void DrawBlobTriangles(const float* triangles, int count);
void BlobTriangleCallback(MBlobTriangle* triangles, int count, void* user);

// The D3DTS_ matrix of a ZRMatrix: both are row-major with row vectors.
D3DMATRIX ToD3D(const ZRMatrix& m);
// The opaque ARGB of float components, each x 255 to the nearest, halves
// to even, clamped.
D3DCOLOR ArgbOf(const float rgb[3], float alpha);
// A settings colour 0x00BBGGRR as opaque ARGB.
D3DCOLOR ArgbOfSetting(uint32_t bgr);

} // namespace RendD3D9
