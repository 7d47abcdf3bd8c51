#pragma once
// The software renderer's per-vertex lighting: one colour 0xAARRGGBB for a
// unit world normal under the scene's light direction, view direction and
// ambient colour, by the material's shader. Each channel is clamped to
// 0..255 before packing, so a value outside 0..1 (materials from a file may
// hold them) never spills into the next byte.
#include <cstdint>

#include "foundation/point.h"

class MMaterial;
class MScene;

namespace RendZRR {

using LightFunction = uint32_t (*)(const MPoint& normal, const MScene* scene, const float color[3],
                                   float alphaFactor, const MMaterial* material);

uint32_t LightClassic(const MPoint& normal, const MScene* scene, const float color[3], float alphaFactor,
                      const MMaterial* material);
uint32_t LightConstant(const MPoint& normal, const MScene* scene, const float color[3], float alphaFactor,
                       const MMaterial* material);
uint32_t LightLambert(const MPoint& normal, const MScene* scene, const float color[3], float alphaFactor,
                      const MMaterial* material);
uint32_t LightPhong(const MPoint& normal, const MScene* scene, const float color[3], float alphaFactor,
                    const MMaterial* material);
uint32_t LightBlinn(const MPoint& normal, const MScene* scene, const float color[3], float alphaFactor,
                    const MMaterial* material);

// By shader: Classic, Constant, Lambert, Phong, Blinn, then Phong for 5 to 7.
extern const LightFunction VertexLightOne[8];
// The table's entry; a shader outside 0..7 (only a file brings one) is lit
// as Phong, like 5 to 7.
LightFunction GetVertexLight(int shader);

// The preview shading: k = 0.8 max(0, L.n) + 0.2 on the colour, opaque.
uint32_t LightPreview(const MPoint& normal, const MScene* scene, const float color[3]);

// round(v x 255) clamped to 0..255; halves go to the even neighbour.
uint32_t ColorByte(float v);

} // namespace RendZRR
