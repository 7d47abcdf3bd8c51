/*
 * Sets, copies, names and compares the values of a material and supplies the shared default one.
 * The projection matrices and UV transforms are derived values: InitDefault computes them after
 * their sources, and Copy takes both over together. Copy and SetName leave the material marked as
 * changed, while InitDefault clears the mark.
 */
#include "model/material.h"

#include <cstring>

#include "foundation/text_encoding.h"
#include "platform/codepage.h"

MMaterial::MMaterial()
{
    InitDefault();
}

MMaterial::~MMaterial() = default;

void MMaterial::InitDefault()
{
    changed = false;
    std::memset(name, 0, sizeof name);
    textureName.clear();
    alphaName.clear();
    bumpName.clear();
    textureMapping = alphaMapping = bumpMapping = -1;
    shader = kPhong;
    projectionType = kFaceUV;
    projectionPosition = {0.0f, 0.0f, 0.0f};
    projectionScale = {100.0f, 100.0f, 100.0f};
    projectionAngle = ZRAngle();
    uvOffset = {0.0f, 0.0f};
    uvScale = {1.0f, 1.0f};
    // Has to follow the projection and UV values above, which it reads.
    UpdateTransforms();
    for (float& c : color)
        c = 1.0f;
    alpha = 1.0f;
    diffuse = 0.8f;
    ambient = 0.6f;
    emissive = 0.0f;
    specular = 0.0f;
    power = 5.0f;
}

void MMaterial::UpdateTransforms()
{
    projectionMatrix.SetTransform(projectionScale, projectionAngle, projectionPosition);
    projectionInverse.SetInverseTransform(projectionScale, projectionAngle, projectionPosition);
    uvTransform.SetScaleOffset(uvScale, uvOffset);
    uvInverse.SetInverseScaleOffset(uvScale, uvOffset);
}

void MMaterial::Copy(const MMaterial* src)
{
    // A null source or the material itself leaves everything as it was, the changed mark included.
    if (!src || src == this)
        return;
    SetName(src->name);
    shader = src->shader;
    projectionType = src->projectionType;
    projectionPosition = src->projectionPosition;
    projectionScale = src->projectionScale;
    projectionAngle = src->projectionAngle;
    uvOffset = src->uvOffset;
    uvScale = src->uvScale;
    projectionMatrix = src->projectionMatrix;
    projectionInverse = src->projectionInverse;
    uvTransform = src->uvTransform;
    uvInverse = src->uvInverse;
    for (int c = 0; c < 3; ++c)
        color[c] = src->color[c];
    alpha = src->alpha;
    diffuse = src->diffuse;
    ambient = src->ambient;
    emissive = src->emissive;
    specular = src->specular;
    power = src->power;
    // Only the indices are taken and no image reference is counted, so they have a meaning only
    // for the mapping list that src uses.
    textureMapping = src->textureMapping;
    alphaMapping = src->alphaMapping;
    bumpMapping = src->bumpMapping;
    textureName = src->textureName;
    alphaName = src->alphaName;
    bumpName = src->bumpName;
    changed = true;
}

MMaterial* MMaterial::Clone(const MMaterial* src)
{
    if (!src)
        return nullptr;
    auto* copy = new MMaterial;
    copy->Copy(src);
    return copy;
}

void MMaterial::SetName(const char* text)
{
    if (!text)
        return;
    // A lead byte cut from its trail byte would swallow the closing quote
    // when the saved document is read back.
    const size_t n = CutOnCharBoundary(text, sizeof name - 1);
    // The regions may overlap when text points into name, for instance at the tail of the present
    // name.
    std::memmove(name, text, n);
    // At most 31 of the 32 bytes are text, so the fill always writes a terminator and also clears
    // the rest of a longer former name.
    std::memset(name + n, 0, sizeof name - n);
    changed = true;
}

bool MMaterial::IsSameAs(const MMaterial* a, const MMaterial* b)
{
    // An unstored material equals nothing, not even itself.
    if (!a || !b || a->state == 0 || b->state == 0)
        return false;
    for (int c = 0; c < 3; ++c) {
        if (a->color[c] != b->color[c])
            return false;
    }
    return a->alpha == b->alpha && a->diffuse == b->diffuse && a->ambient == b->ambient &&
           a->emissive == b->emissive && a->specular == b->specular && a->power == b->power &&
           CompareWideNoCase(a->textureName.c_str(), b->textureName.c_str()) == 0 &&
           CompareWideNoCase(a->alphaName.c_str(), b->alphaName.c_str()) == 0 &&
           CompareWideNoCase(a->bumpName.c_str(), b->bumpName.c_str()) == 0;
}

MMaterial* GetDefaultMaterial()
{
    // Made at the first call and shared by all callers, so a write through the pointer changes it
    // for every one of them.
    static MMaterial material;
    return &material;
}
