/*
 * Computes how strongly a light reaches a point and gathers the lights and ambient colour for
 * shading. GetDirection gives the vector from the point towards the light, and GetDiffuseFactor
 * takes its dot product with the normal, cutting negative values to 0. Attenuation is a separate
 * factor, 1 unless a light overrides it.
 */
#include "model/light.h"

#include "model/scene.h"

float MLight::GetDiffuseFactor(const MPoint& point, const MPoint& normal) const
{
    const float d = GetDirection(point).Dot(normal);
    return d > 0.0f ? d : 0.0f;
}

float MLight::GetAttenuation(const MPoint&) const
{
    return 1.0f;
}

MPoint MInfiniteLight::GetDirection(const MPoint&) const
{
    return direction;
}

MPoint MPointLight::GetDirection(const MPoint& point) const
{
    const MPoint v = position - point;
    const float lengthSquared = v.LengthSquared();
    // A point exactly at the light has no direction; the zero vector avoids a division by zero and
    // makes the diffuse factor 0.
    if (lengthSquared == 0.0f)
        return {0.0f, 0.0f, 0.0f};
    const float reciprocal = 1.0f / __builtin_sqrtf(lengthSquared);
    return v * reciprocal;
}

float MPointLight::GetAttenuation(const MPoint& point) const
{
    return GetLightAttenuation(point, position.x, position.y, position.z, attenuationKind,
                               attenuationNear, attenuationFar, attenuationFactor);
}

float GetLightAttenuation(const MPoint& point, float lx, float ly, float lz, int kind,
                          float nearDistance, float farDistance, float factor)
{
    const float d = (MPoint{lx, ly, lz} - point).Length();
    switch (kind) {
    case MLight::kLinear:
        if (d <= nearDistance)
            return 1.0f;
        if (d >= farDistance)
            return 0.0f;
        // Near 100, far 300 and d 150 give 150 / 200 = 0.75. The divisor is positive here, since d
        // lies strictly between the two distances.
        return (farDistance - d) / (farDistance - nearDistance);
    case MLight::kInverseSquare: {
        // Full strength within 1 / sqrt(factor).
        const float h = d * d * factor;
        // With factor 0.01, distance 20 gives h = 4 and a quarter strength.
        return h > 1.0f ? 1.0f / h : 1.0f;
    }
    default:
        return 1.0f;
    }
}

MShadingInfo::MShadingInfo(MScene* sceneIn) : scene(sceneIn)
{
    if (scene) {
        for (int c = 0; c < 3; ++c)
            ambientColor[c] = scene->ambientColor[c];
    }
}

MShadingInfo::MShadingInfo(const float rgb[3])
{
    for (int c = 0; c < 3; ++c)
        ambientColor[c] = rgb[c];
}

// The light list deletes its lights.
MShadingInfo::~MShadingInfo() = default;

MLight* MShadingInfo::AddLight(int kind)
{
    MLight* light = nullptr;
    if (kind == MLight::kInfinite)
        light = new MInfiniteLight;
    else if (kind == MLight::kPoint)
        light = new MPointLight;
    else
        return nullptr;
    // The list owns the light only once Add succeeds, so a failed one is deleted here.
    if (!lights.Add(light)) {
        delete light;
        return nullptr;
    }
    return light;
}
