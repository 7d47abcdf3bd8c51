/*
 * Calls the software renderer's lighting functions directly and compares the packed colours they
 * return with values worked out beforehand. A table feeds one normal, light, view and material at
 * a time through a function pointer. Two further tests check the lookup from shader number to
 * function and the preview shading, which takes no material.
 */
#include "render/software/zrr_lighting.h"

#include <gtest/gtest.h>

#include "model/material.h"
#include "model/scene.h"

namespace {

using namespace RendZRR;

// One call and its result as 0xAARRGGBB, each channel being its value times 255, rounded. For
// "lambert lit" the ambient part is 0.6 * 0.25 = 0.15 and the diffuse part 0.8 times the colour,
// so red is 0.95 or 0xF2, green 0.55 or 0x8C, and blue 0.15 or 0x26.
struct LightCase {
    const char* name;
    LightFunction light;
    float color[3];
    MPoint normal, lightDir, view;
    float ambient, diffuse, emissive, specular, power, alpha;
    uint32_t expected;
};

// Worked by hand from the formulas, ambient colour 0.25 on every channel.
const LightCase kCases[] = {
    {"lambert lit", LightLambert, {1, 0.5f, 0}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}, 0.6f, 0.8f, 0, 0, 5, 1,
     0xFFF28C26},
    {"lambert unlit", LightLambert, {1, 0.5f, 0}, {0, 0, -1}, {0, 0, 1}, {0, 0, 1}, 0.6f, 0.8f, 0, 0, 5, 1,
     0xFF262626},
    {"phong clamps after the highlight", LightPhong, {1, 0.5f, 0}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}, 0.6f,
     0.8f, 0, 0.5f, 1, 1, 0xFFFFFFA6},
    {"phong highlight on a back face", LightPhong, {1, 0.5f, 0}, {0, 0, -1}, {0, 0, 1}, {0, 0, 1}, 0.6f,
     0.8f, 0, 0.5f, 1, 1, 0xFFA6A6A6},
    {"phong grazing light: no reflection", LightPhong, {1, 1, 1}, {0, 0, 1}, {1, 0, 0}, {0, 0, 1}, 0.6f,
     0.8f, 0, 1, 2, 1, 0xFF262626},
    {"blinn grazing light: half vector", LightBlinn, {1, 1, 1}, {0, 0, 1}, {1, 0, 0}, {0, 0, 1}, 0.6f, 0.8f,
     0, 1, 2, 1, 0xFFA6A6A6},
    {"classic", LightClassic, {1, 0.5f, 0}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}, 0.6f, 0.8f, 0, 0, 5, 1,
     0xFFD47D26},
    {"classic highlight", LightClassic, {1, 0.5f, 0}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}, 0.6f, 0.8f, 0, 0.5f, 1,
     1, 0xFFE9BE93},
    {"constant with alpha", LightConstant, {1, 0.5f, 0}, {0, 0, -1}, {0, 0, 1}, {0, 0, 1}, 0.6f, 0.8f, 0, 0,
     5, 0.5f, 0x80FF8000},
    // Values out of 0..1 clamp per channel instead of spilling over.
    {"constant out of range", LightConstant, {2, -1, 0.5f}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}, 0.6f, 0.8f, 0,
     0, 5, 3, 0xFFFF0080},
    {"classic emissive 3", LightClassic, {1, 1, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}, 0.6f, 0.8f, 3, 0, 5, 1,
     0xFFFFFFFF},
    {"lambert negative ambient", LightLambert, {1, 1, 1}, {0, 0, -1}, {0, 0, 1}, {0, 0, 1}, -2, 0.8f, 0, 0, 5,
     -1, 0x00000000},
};

TEST(ZrrLightingTest, ShadersGiveTheWorkedColours)
{
    MScene scene(nullptr);
    scene.ambientColor[0] = scene.ambientColor[1] = scene.ambientColor[2] = 0.25f;
    for (const LightCase& c : kCases) {
        MMaterial m;
        m.ambient = c.ambient;
        m.diffuse = c.diffuse;
        m.emissive = c.emissive;
        m.specular = c.specular;
        m.power = c.power;
        m.alpha = c.alpha;
        scene.lightDirWorld = c.lightDir;
        scene.viewDirection = c.view;
        EXPECT_EQ(c.light(c.normal, &scene, c.color, 1.0f, &m), c.expected) << c.name;
    }
}

// VertexLightOne is indexed straight with the five named shaders, while GetVertexLight must also
// answer for numbers that name none of them, -1 included, and falls back to Phong there.
TEST(ZrrLightingTest, TableByShaderAndUnknownShadersAsPhong)
{
    EXPECT_EQ(VertexLightOne[MMaterial::kClassic], LightClassic);
    EXPECT_EQ(VertexLightOne[MMaterial::kConstant], LightConstant);
    EXPECT_EQ(VertexLightOne[MMaterial::kLambert], LightLambert);
    EXPECT_EQ(VertexLightOne[MMaterial::kPhong], LightPhong);
    EXPECT_EQ(VertexLightOne[MMaterial::kBlinn], LightBlinn);
    for (int shader : {5, 6, 7, 8, 99, -1})
        EXPECT_EQ(GetVertexLight(shader), LightPhong) << shader;
}

TEST(ZrrLightingTest, PreviewShadingIgnoresTheMaterial)
{
    MScene scene(nullptr);
    scene.lightDirWorld = {0, 0, 1};
    const float color[3] = {1, 1, 0};
    // Facing the light gives the full colour. Facing away leaves a fifth of it, 0.2 * 255 = 51 =
    // 0x33, and the bright colour shows the clamp: 4 becomes FF, 0.5 becomes 80 and -1 becomes 00.
    EXPECT_EQ(LightPreview({0, 0, 1}, &scene, color), 0xFFFFFF00u);
    EXPECT_EQ(LightPreview({0, 0, -1}, &scene, color), 0xFF333300u) << "k = 0.2";
    const float bright[3] = {4, 0.5f, -1};
    EXPECT_EQ(LightPreview({0, 0, 1}, &scene, bright), 0xFFFF8000u);
}

} // namespace
