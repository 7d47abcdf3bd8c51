#pragma once
// MMaterial: the colour, shading coefficients, shading model, image maps and
// UV projection that faces refer to by their material index. The document
// keeps its materials in an indexed list (document_materials.cpp) and a
// second list of temporary ones for the tools.
#include <cstdint>
#include <string>

#include "foundation/affine2d.h"
#include "foundation/angle.h"
#include "foundation/matrix.h"
#include "foundation/point.h"

class MDocument;
class MShadingInfo;

class MMaterial {
public:
    // The shading models; shader values 5 to 7 shade as Phong.
    enum Shader { kClassic = 0, kConstant = 1, kLambert = 2, kPhong = 3, kBlinn = 4 };
    // projectionType: the faces' own UVs or a projection of the positions.
    enum Projection { kFaceUV = 0, kPlanar = 1, kCylindrical = 2, kSpherical = 3 };

    static constexpr int kNameSize = 32;
    // The undo budget counts every material as this many bytes.
    static constexpr uint64_t kMemorySize = 464;

    // Unstored, without uid, with every value at its default.
    MMaterial();
    MMaterial(const MMaterial&) = delete;
    MMaterial& operator=(const MMaterial&) = delete;
    virtual ~MMaterial();

    // Every value to its default except document, uid, type and state; no
    // maps and unchanged.
    void InitDefault();
    // Takes every value of src but its document, uid, type and state, and
    // marks this material changed.
    void Copy(const MMaterial* src);
    // An unstored copy without uid; null for null.
    static MMaterial* Clone(const MMaterial* src);
    // Keeps at most 31 bytes, cut on a character boundary of the ANSI code
    // page so that a double-byte character is never split.
    void SetName(const char* text);
    // Equal colour, alpha, coefficients and map files (ignoring case) of two
    // stored materials; name, shader and projection do not count.
    static bool IsSameAs(const MMaterial* a, const MMaterial* b);
    uint64_t GetMemorySize() const { return kMemorySize; }
    // Rebuilds the projection matrices and UV transforms from the projection
    // and UV values; whoever changes those calls it.
    void UpdateTransforms();

    // The lit colour into out[0..2] and the specular colour into out[3..5]
    // of one surface point under the lights of info, by the material's
    // shader; none of the pointers may be null. A shader outside 0..7 shades
    // as Phong.
    void Shade(float out[6], const MShadingInfo* info, const MPoint* point, const MPoint* normal,
               const float baseColor[3]) const;

    // Set when the material is stored in a document.
    MDocument* document = nullptr;
    // Unique within the document; 0 until one is assigned.
    int uid = 0;
    // Group bits of a temporary material; 0 for document materials.
    int type = 0;
    // Changed since the last MDocument::clearModified.
    bool changed = false;
    // 1 while stored in a document's list.
    int state = 0;
    // 8-bit text in the ANSI code page, always terminated.
    char name[kNameSize] = {};
    std::wstring textureName, alphaName, bumpName;
    // Indices into the document's mapping images; -1 none.
    int textureMapping = -1, alphaMapping = -1, bumpMapping = -1;
    int shader = kPhong;
    int projectionType = kFaceUV;
    MPoint projectionPosition;
    MPoint projectionScale{100.0f, 100.0f, 100.0f};
    // Head, pitch and bank in degrees.
    ZRAngle projectionAngle;
    MPoint2 uvOffset;
    MPoint2 uvScale{1.0f, 1.0f};
    // Derived from the values above by UpdateTransforms.
    ZRMatrix projectionMatrix, projectionInverse;
    MAffine2D uvTransform, uvInverse;
    float color[3] = {1.0f, 1.0f, 1.0f};
    float alpha = 1.0f;
    float diffuse = 0.8f;
    float ambient = 0.6f;
    float emissive = 0.0f;
    float specular = 0.0f;
    float power = 5.0f;
};

// The material of faces without one (material index -1): every value at its
// default, alive for the whole run, never stored in a document.
MMaterial* GetDefaultMaterial();
