// The shading models of a material: each routine computes the lit colour and
// the specular colour of one surface point under the lights of a shading
// context.
//
// A light behind the surface (diffuse factor 0) adds no highlight in any
// model: with the clamped factor the mirror direction would be -L, and a
// light straight behind an object would put a full highlight on every face
// turned to the viewer.
#include <cmath>

#include "model/light.h"
#include "model/material.h"

namespace {

struct ShadePoint {
    const MMaterial& material;
    const MShadingInfo& info;
    const MPoint& point;
    const MPoint& normal;
    const float* base;
};

using ShadeRoutine = void (*)(float out[6], const ShadePoint& s);

// The specular term of one light: light colour × s^power × specular × a, for
// s > 0 only.
void AddHighlight(float out[6], const ShadePoint& s, const MLight& light, float cosine, float a)
{
    if (cosine <= 0.0f)
        return;
    const float p = float(std::pow(double(cosine), double(s.material.power)));
    for (int c = 0; c < 3; ++c)
        out[3 + c] += light.specularColor[c] * p * s.material.specular * a;
}

// The mirror direction R = 2 d N - L against the view direction.
float ReflectedCosine(const ShadePoint& s, const MLight& light, float d)
{
    const MPoint reflected = s.normal * (2.0f * d) - light.GetDirection(s.point);
    return s.info.viewDirection.Dot(reflected);
}

// The half vector of light and view direction against the normal.
float HalfwayCosine(const ShadePoint& s, const MLight& light)
{
    MPoint half = light.GetDirection(s.point) + s.info.viewDirection;
    NormalizeVector3(half);
    return s.normal.Dot(half);
}

// Lambert's colour, shared by Lambert, Phong and Blinn: the light's diffuse
// factor d0 passes through the context's hook first.
void AddLambertColor(float out[6], const ShadePoint& s, const MLight& light, float d0, float a)
{
    float d = d0;
    if (s.info.lightHook)
        s.info.lightHook(&d, s.info.lightHookUser);
    if (d > 0.0f) {
        for (int c = 0; c < 3; ++c)
            out[c] += s.base[c] * a * d * s.material.diffuse * light.diffuseColor[c];
    }
}

void StartLambert(float out[6], const ShadePoint& s)
{
    for (int c = 0; c < 3; ++c) {
        out[c] = s.base[c] * s.material.emissive + s.info.ambientColor[c] * s.material.ambient;
        out[3 + c] = 0.0f;
    }
}

// Saturates towards 1: every term covers a share of what is left below 1.
void ShadeClassic(float out[6], const ShadePoint& s)
{
    const MMaterial& m = s.material;
    for (int c = 0; c < 3; ++c) {
        float lit = s.base[c] * m.emissive;
        lit = lit + (1.0f - lit) * s.info.ambientColor[c] * m.ambient;
        out[c] = lit;
        out[3 + c] = 0.0f;
    }
    for (const MLight* light : s.info.lights) {
        if (!light)
            continue;
        const float d = light->GetDiffuseFactor(s.point, s.normal);
        const float a = light->GetAttenuation(s.point);
        if (d <= 0.0f)
            continue;
        const float k = a * d * m.diffuse;
        for (int c = 0; c < 3; ++c)
            out[c] = out[c] + (1.0f - out[c]) * s.base[c] * k * light->diffuseColor[c];
        if (m.specular != 0.0f)
            AddHighlight(out, s, *light, ReflectedCosine(s, *light, d), a);
    }
}

void ShadeConstant(float out[6], const ShadePoint& s)
{
    for (int c = 0; c < 3; ++c) {
        out[c] = s.base[c];
        out[3 + c] = 0.0f;
    }
}

void ShadeLambert(float out[6], const ShadePoint& s)
{
    StartLambert(out, s);
    for (const MLight* light : s.info.lights) {
        if (light)
            AddLambertColor(out, s, *light, light->GetDiffuseFactor(s.point, s.normal),
                            light->GetAttenuation(s.point));
    }
}

void ShadePhong(float out[6], const ShadePoint& s)
{
    StartLambert(out, s);
    for (const MLight* light : s.info.lights) {
        if (!light)
            continue;
        const float d0 = light->GetDiffuseFactor(s.point, s.normal);
        const float a = light->GetAttenuation(s.point);
        AddLambertColor(out, s, *light, d0, a);
        // The reflection takes the factor as the light gives it, not as the
        // hook changed it.
        if (s.material.specular != 0.0f && d0 > 0.0f)
            AddHighlight(out, s, *light, ReflectedCosine(s, *light, d0), a);
    }
}

void ShadeBlinn(float out[6], const ShadePoint& s)
{
    StartLambert(out, s);
    for (const MLight* light : s.info.lights) {
        if (!light)
            continue;
        const float d0 = light->GetDiffuseFactor(s.point, s.normal);
        const float a = light->GetAttenuation(s.point);
        AddLambertColor(out, s, *light, d0, a);
        if (s.material.specular != 0.0f && d0 > 0.0f)
            AddHighlight(out, s, *light, HalfwayCosine(s, *light), a);
    }
}

constexpr ShadeRoutine kShadeRoutines[8] = {ShadeClassic, ShadeConstant, ShadeLambert, ShadePhong,
                                            ShadeBlinn,   ShadePhong,    ShadePhong,   ShadePhong};

} // namespace

void MMaterial::Shade(float out[6], const MShadingInfo* info, const MPoint* point,
                      const MPoint* normal, const float baseColor[3]) const
{
    // A shader value from a damaged file must not index past the table.
    const int routine = shader >= 0 && shader < 8 ? shader : kPhong;
    kShadeRoutines[routine](out, ShadePoint{*this, *info, *point, *normal, baseColor});
}
