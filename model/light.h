#pragma once
// The lights and the shading context with which materials are shaded outside
// the view renderers: the offline renderer and the material preview fill an
// MShadingInfo with lights, a view direction and an ambient colour and hand
// it to MMaterial::Shade, which asks each light for its direction, diffuse
// factor and attenuation at the shaded point.
#include "foundation/mvector.h"
#include "foundation/point.h"

class MScene;

class MLight {
public:
    // Kind codes of GetType and MShadingInfo::AddLight.
    enum Kind { kBase = 0, kInfinite = 1, kPoint = 2 };
    // attenuationKind.
    enum Attenuation { kNone = 0, kLinear = 1, kInverseSquare = 2 };

    MLight() = default;
    // Virtual so that the shading context can delete any kind of light.
    virtual ~MLight() = default;

    virtual int GetType() const { return kBase; }
    // The unit direction from point towards the light.
    virtual MPoint GetDirection(const MPoint& point) const = 0;
    // GetDirection (point) · normal, or 0 when that is not positive; the
    // normal is used as given.
    virtual float GetDiffuseFactor(const MPoint& point, const MPoint& normal) const;
    virtual float GetAttenuation(const MPoint& point) const;

    float diffuseColor[3] = {1.0f, 1.0f, 1.0f};
    float specularColor[3] = {1.0f, 1.0f, 1.0f};
    int attenuationKind = kNone;
    // Linear: full strength up to near, none from far on.
    float attenuationNear = 0.0f;
    float attenuationFar = 1000.0f;
    // Inverse square: the coefficient of the squared distance.
    float attenuationFactor = 0.0001f;
};

// A directional light: the same direction and strength everywhere.
class MInfiniteLight : public MLight {
public:
    int GetType() const override { return kInfinite; }
    MPoint GetDirection(const MPoint& point) const override;

    // From the shaded point towards the light, used as stored (the filling
    // code stores unit vectors).
    MPoint direction{0.0f, 0.0f, 1.0f};
};

// A light at a position, with optional distance attenuation.
class MPointLight : public MLight {
public:
    int GetType() const override { return kPoint; }
    // (0, 0, 0) for a point at the light.
    MPoint GetDirection(const MPoint& point) const override;
    float GetAttenuation(const MPoint& point) const override;

    MPoint position;
};

// The attenuation of a light at (lx, ly, lz) for point: 1 at full strength,
// 0 for no light.
float GetLightAttenuation(const MPoint& point, float lx, float ly, float lz, int kind,
                          float nearDistance, float farDistance, float factor);

class MShadingInfo {
public:
    // May change a light's diffuse factor in place before it is tested (the
    // toon option of the renderer); the result is not used.
    using LightHook = bool (*)(float* value, void* user);

    // The ambient colour of scene.
    explicit MShadingInfo(MScene* scene);
    explicit MShadingInfo(const float rgb[3]);
    MShadingInfo(const MShadingInfo&) = delete;
    MShadingInfo& operator=(const MShadingInfo&) = delete;
    // Deletes the lights.
    virtual ~MShadingInfo();

    // A new light of kind kInfinite (direction (0, 0, 1)) or kPoint (at the
    // origin), owned by the info; null for another kind or when the list
    // cannot grow.
    MLight* AddLight(int kind);

    // Null for the colour constructor.
    MScene* scene = nullptr;
    MPoint viewDirection{0.0f, 0.0f, 1.0f};
    MPtVector<MLight> lights;
    float ambientColor[3] = {0.0f, 0.0f, 0.0f};
    LightHook lightHook = nullptr;
    void* lightHookUser = nullptr;
};
