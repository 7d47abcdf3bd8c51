#pragma once
// The OpenGL renderer's frame state and the passes that share it.
#include <cstdint>

#include "foundation/matrix.h"
#include "foundation/point.h"
#include "render/opengl/gl_entries.h"

class DibStream;
class GLLib;
class MDocument;
class MMaterial;
class MObject;
class MScene;
class MSubdivObject;
struct MBlobTriangle;

// The frame being drawn; reset by every InitFrame. The library, document
// and scene are borrowed.
struct RenderGLInfo {
    GLLib* lib = nullptr;
    MDocument* document = nullptr;
    MScene* scene = nullptr;
    ZRMatrix inverseView;
    ZRMatrix projection;
    ZRMatrix lineProjection;
    int drawFlags = 0;
    float pixelToClipX = 0.0f;
    float pixelToClipY = 0.0f;
    int currentMaterial = static_cast<int>(0x80000000u);
    const DibStream* maskedColourImage = nullptr;
    const DibStream* maskedAlphaImage = nullptr;
    bool textureOn = false;
    bool blendOn = false;
    bool textureHasAlpha = false;
    int texture0Width = 0;
    int texture0Height = 0;
    // The entries called per vertex, copied from lib's table at frame start
    // (texture coordinates through a filter of what is not finite).
    void(GLAPIENTRY* glVertex3f)(GLfloat, GLfloat, GLfloat) = nullptr;
    void(GLAPIENTRY* glMaterialfv)(GLenum, GLenum, const GLfloat*) = nullptr;
    void(GLAPIENTRY* glTexCoord2f)(GLfloat, GLfloat) = nullptr;
    void(GLAPIENTRY* glNormal3f)(GLfloat, GLfloat, GLfloat) = nullptr;
};
extern RenderGLInfo gRenderGLInfo;

inline constexpr int kNoCurrentMaterial = static_cast<int>(0x80000000u);

namespace RendGL {
void RenderBackImage(RenderGLInfo* info, MScene* scene);
// The faces pass, then the edge and point passes.
void RenderObject(MObject* object, int objectIndex, int drawFlags);
void RenderObjectFaces(MObject* object, int drawFlags);
void RenderObjectWire(MObject* object, int objectIndex, int drawFlags);
} // namespace RendGL

namespace RendGLTL {

// The table of the frame's library.
const GLEntries& GL();

void InitFrame(GLLib* lib, MDocument* doc, int drawFlags);
void SetupFrameStates(GLLib* lib, MScene* scene, int drawFlags);
void SetTextureParameters();
void SetMaterial(const MMaterial* material, int drawFlags);
void SetMaterialTexture(const MMaterial* material);
void UploadMaskedTextureRGBA(const DibStream* image, const DibStream* alpha);
void UploadMaskedTextureBGRA(const DibStream* image, const DibStream* alpha);
bool IsTransparentMaterial(const MMaterial* material);
void RenderGrid(int drawFlags);
void DrawLine(const MPoint& from, const MPoint& to, const float rgb[3]);
// GL_SHININESS of a power: GL takes 0..128 and refuses the rest, which
// would leave the previous material's value.
float ClampShininess(float value);

void RenderObjectFlat(MObject* object, int drawFlags);
void RenderObjectPatch(MObject* object, int drawFlags);
bool RenderCCSPatch(MObject* object, MSubdivObject* level, int drawFlags);
void RenderObjectLine(MObject* object, int objectIndex, int drawFlags);
void RenderObjectPoint(MObject* object, int objectIndex, int drawFlags);
void RenderBlobs(int drawFlags);
void SetBlobMaterial();
void BlobTriangleCallback(MBlobTriangle* triangles, int count, void* user);
void RenderTextureFont();

// The bucket of a face's material index among materialCount materials and
// tempCount temporary ones: k for a material, then no material, then the
// temporary materials. An index outside them (a damaged file) goes to the
// bucket without material.
int MaterialBucket(int material, int materialCount, int tempCount);
// The material index a bucket stands for.
int BucketMaterial(int bucket, int materialCount);

} // namespace RendGLTL
