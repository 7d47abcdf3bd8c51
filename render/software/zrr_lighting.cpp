/*
 * Lights one vertex at a time on the CPU and packs the result into a 32-bit colour. GetVertexLight
 * turns a material's shader number into a function from VertexLightOne; that function sums its
 * terms in three float channels and hands them to Pack, which sends every channel through
 * ColorByte. Scene and material are only read and nothing is kept between calls, so vertices may
 * be lit in any order.
 */
#include "render/software/zrr_lighting.h"

#include <cmath>

#include "model/material.h"
#include "model/scene.h"

namespace RendZRR {

uint32_t ColorByte(float v)
{
    // In the default rounding mode 0.5 gives 127.5 and becomes 128, the even neighbour.
    const float scaled = std::nearbyint(v * 255.0f);
    // NaN fails both tests and ends as 0.
    if (scaled >= 255.0f)
        return 255;
    if (!(scaled > 0.0f))
        return 0;
    // Only 1 to 254 gets this far. The tests must come first, since converting a negative, too
    // large or NaN float to an unsigned integer is undefined.
    return static_cast<uint32_t>(scaled);
}

namespace {

uint32_t Pack(float alpha, const float v[3])
{
    // Alpha 1 with channels 1, 0.5 and 0 packs to 0xFFFF8000.
    return (ColorByte(alpha) << 24) | (ColorByte(v[0]) << 16) | (ColorByte(v[1]) << 8) | ColorByte(v[2]);
}

// (2 d n - L).V, the reflection of the light against the view direction.
float ReflectionTerm(const MPoint& n, float d, const MPoint& light, const MPoint& view)
{
    const MPoint r = n * (2.0f * d) - light;
    return r.Dot(view);
}

// The Lambert part shared by Lambert, Phong and Blinn, before the clamp.
void LambertChannels(const MScene* scene, const float color[3], const MMaterial* m,
                     float d, float v[3])
{
    for (int c = 0; c < 3; ++c) {
        v[c] = color[c] * m->emissive + scene->ambientColor[c] * m->ambient;
        // A light behind the surface has d below 0 and would darken the ambient part, so it adds
        // nothing.
        if (d > 0.0f)
            v[c] = v[c] + color[c] * d * m->diffuse;
    }
}

uint32_t ClampPack(float alphaFactor, const MMaterial* m, float v[3])
{
    // Cuts the top only; a negative or NaN channel passes through and becomes 0 in ColorByte.
    for (int c = 0; c < 3; ++c)
        if (v[c] > 1.0f)
            v[c] = 1.0f;
    return Pack(alphaFactor * m->alpha, v);
}

} // namespace

// Each term fills a share of the room left below 1, so ordinary inputs within 0..1 approach white
// without passing it. With colour 0.5, no emissive and ambient 0.2, v starts at 0.2; d = 0.5 at
// full diffuse adds 0.5 x 0.8 x 0.5 and gives 0.4.
uint32_t LightClassic(const MPoint& n, const MScene* scene, const float color[3], float alphaFactor,
                      const MMaterial* m)
{
    const MPoint& light = scene->lightDirWorld;
    const float d = light.Dot(n);
    const bool specular = m->specular != 0.0f;
    const float s = specular ? ReflectionTerm(n, d, light, scene->viewDirection) : 0.0f;
    // The same for all channels, so raised once. The test on s keeps pow from a negative base,
    // which gives NaN for a fractional power.
    const float highlight = specular && s > 0.0f ? std::pow(s, m->power) : 0.0f;
    float v[3];
    for (int c = 0; c < 3; ++c) {
        const float e = color[c] * m->emissive;
        v[c] = e + (1.0f - e) * scene->ambientColor[c] * m->ambient;
        if (d > 0.0f)
            v[c] = v[c] + color[c] * (1.0f - v[c]) * d * m->diffuse;
        if (specular && s > 0.0f)
            v[c] = v[c] + (1.0f - v[c]) * highlight * m->specular;
    }
    return Pack(alphaFactor * m->alpha, v);
}

uint32_t LightConstant(const MPoint&, const MScene*, const float color[3], float alphaFactor,
                       const MMaterial* m)
{
    const float v[3] = {color[0], color[1], color[2]};
    return Pack(alphaFactor * m->alpha, v);
}

uint32_t LightLambert(const MPoint& n, const MScene* scene, const float color[3], float alphaFactor,
                      const MMaterial* m)
{
    float v[3];
    LambertChannels(scene, color, m, scene->lightDirWorld.Dot(n), v);
    return ClampPack(alphaFactor, m, v);
}

// The highlight is added equally to the three channels, untinted by the colour, and may pass 1:
// 0.8 + 0.5 is cut to 1 by ClampPack.
uint32_t LightPhong(const MPoint& n, const MScene* scene, const float color[3], float alphaFactor,
                    const MMaterial* m)
{
    const MPoint& light = scene->lightDirWorld;
    const float d = light.Dot(n);
    float v[3];
    LambertChannels(scene, color, m, d, v);
    if (m->specular != 0.0f) {
        const float s = ReflectionTerm(n, d, light, scene->viewDirection);
        if (s > 0.0f) {
            const float highlight = std::pow(s, m->power) * m->specular;
            for (float& channel : v)
                channel = channel + highlight;
        }
    }
    return ClampPack(alphaFactor, m, v);
}

uint32_t LightBlinn(const MPoint& n, const MScene* scene, const float color[3], float alphaFactor,
                    const MMaterial* m)
{
    const MPoint& light = scene->lightDirWorld;
    float v[3];
    LambertChannels(scene, color, m, light.Dot(n), v);
    if (m->specular != 0.0f) {
        MPoint half = light + scene->viewDirection;
        const float length = half.Length();
        // Light and view exactly opposed sum to zero. The half vector then stays zero, s is 0 and
        // no highlight is added, instead of a division by zero.
        if (length > 0.0f)
            half /= length;
        const float s = n.Dot(half);
        if (s > 0.0f) {
            const float highlight = std::pow(s, m->power) * m->specular;
            for (float& channel : v)
                channel = channel + highlight;
        }
    }
    return ClampPack(alphaFactor, m, v);
}

// Indexed by shader number, so the order is fixed.
const LightFunction VertexLightOne[8] = {LightClassic, LightConstant, LightLambert, LightPhong,
                                         LightBlinn,   LightPhong,    LightPhong,   LightPhong};

LightFunction GetVertexLight(int shader)
{
    return shader >= 0 && shader < 8 ? VertexLightOne[shader] : LightPhong;
}

uint32_t LightPreview(const MPoint& n, const MScene* scene, const float color[3])
{
    const float d = scene->lightDirWorld.Dot(n);
    // Runs from 0.2 facing away to 1 facing the light; d = 0.5 gives 0.6.
    const float k = 0.8f * (d > 0.0f ? d : 0.0f) + 0.2f;
    const float v[3] = {color[0] * k, color[1] * k, color[2] * k};
    return Pack(1.0f, v);
}

} // namespace RendZRR
