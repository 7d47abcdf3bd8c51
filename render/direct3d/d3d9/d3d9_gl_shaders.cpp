/*
 * Holds the GLSL source for both pipelines and puts together the parts that vary. The
 * fixed-function pair is a complete vertex shader and a pixel body that needs a version line and
 * generated stage constants in front of it. User shaders are wrapped instead: their text defines
 * zrShaderMain, and the main placed after it calls that and then applies the Direct3D rules. Both
 * pipelines share the clip-space conversion and the alpha test, so a change to either macro
 * reaches fixed and user shaders alike.
 */
#include "render/direct3d/d3d9/d3d9_gl_shaders.h"

#include <string>

namespace D3D9GLSL {

// Clip space as Direct3D has it: z/w from 0 to 1 with the depth bias added,
// pixel centres on whole coordinates. zrD3DViewport: the pixel-centre shift
// in x and y (as clip space per w), depth bias, point size.
#define ZR_D3D_CLIP                                                                                        \
    "uniform vec4 zrD3DViewport;\n"                                                                        \
    "vec4 zrD3DClip(vec4 c) {\n"                                                                           \
    "    c.z = 2.0 * (c.z + zrD3DViewport.z * c.w) - c.w;\n"                                               \
    "    c.x += zrD3DViewport.x * c.w;\n"                                                                  \
    "    c.y -= zrD3DViewport.y * c.w;\n"                                                                  \
    "    return c;\n"                                                                                      \
    "}\n"

// zrD3DAlphaTest: enabled, Direct3D comparison, reference / 255.
#define ZR_D3D_ALPHA_TEST                                                                                  \
    "uniform vec4 zrD3DAlphaTest;\n"                                                                       \
    "bool zrD3DAlphaPasses(float a) {\n"                                                                   \
    "    if (zrD3DAlphaTest.x < 0.5) return true;\n"                                                       \
    "    float v = floor(a * 255.0 + 0.5) / 255.0;\n"                                                      \
    "    int f = int(zrD3DAlphaTest.y + 0.5);\n"                                                           \
    "    float r = zrD3DAlphaTest.z;\n"                                                                    \
    "    if (f == 1) return false;\n"                                                                      \
    "    if (f == 2) return v < r;\n"                                                                      \
    "    if (f == 3) return v == r;\n"                                                                     \
    "    if (f == 4) return v <= r;\n"                                                                     \
    "    if (f == 5) return v > r;\n"                                                                      \
    "    if (f == 6) return v != r;\n"                                                                     \
    "    if (f == 7) return v >= r;\n"                                                                     \
    "    return true;\n"                                                                                   \
    "}\n"

// Lighting is done in view space: pv and n are taken there by uWorldView, so uLightDir must be
// given in view space too. With lighting off, the vertex colour, or white without one, passes
// straight through; vSpecular is zeroed before that early return because the pixel stage may add
// it. A vertex without a normal gets n = 0, hence d = 0, and keeps only ambient and emissive
// light. The vertex colour can replace the diffuse material, whose alpha becomes the output alpha,
// but not the ambient one. The fixed eye vector (0, 0, -1) stands for a viewer looking along +z.
const char* const kFixedVertex =
    "#version 330 core\n"
    "layout(location = 0) in vec3 inPosition;\n"
    "layout(location = 1) in vec3 inNormal;\n"
    "layout(location = 2) in vec4 inColor;\n"
    "layout(location = 3) in vec2 inTexCoord;\n" ZR_D3D_CLIP
    "uniform mat4 uWorldView;\n"
    "uniform mat4 uProj;\n"
    // lighting, light 0 on, specular highlights, local viewer
    "uniform vec4 uLight;\n"
    "uniform vec4 uLightDir;\n"
    "uniform vec4 uLightDiffuse;\n"
    "uniform vec4 uLightSpecular;\n"
    "uniform vec4 uLightAmbient;\n"
    "uniform vec4 uAmbient;\n"
    "uniform vec4 uMatDiffuse;\n"
    "uniform vec4 uMatAmbient;\n"
    "uniform vec4 uMatSpecular;\n"
    "uniform vec4 uMatEmissive;\n"
    // power, colour vertex, vertex has colour, vertex has normal
    "uniform vec4 uMisc;\n"
    "out vec4 vDiffuse;\n"
    "out vec4 vSpecular;\n"
    "out vec2 vTexCoord;\n"
    "void main() {\n"
    "    vec4 pv = uWorldView * vec4(inPosition, 1.0);\n"
    "    gl_Position = zrD3DClip(uProj * pv);\n"
    "    gl_PointSize = zrD3DViewport.w;\n"
    "    vTexCoord = inTexCoord;\n"
    "    vec4 vertexColor = uMisc.z > 0.5 ? inColor : vec4(1.0);\n"
    "    vSpecular = vec4(0.0);\n"
    "    if (uLight.x < 0.5) { vDiffuse = vertexColor; return; }\n"
    "    vec4 md = uMisc.y > 0.5 && uMisc.z > 0.5 ? inColor : uMatDiffuse;\n"
    "    vec3 n = uMisc.w > 0.5 ? normalize(mat3(uWorldView) * inNormal) : vec3(0.0);\n"
    "    vec3 color = uMatAmbient.rgb * (uAmbient.rgb + uLightAmbient.rgb) + uMatEmissive.rgb;\n"
    "    if (uLight.y > 0.5) {\n"
    "        vec3 l = -normalize(uLightDir.xyz);\n"
    "        float d = dot(n, l);\n"
    "        if (d > 0.0) {\n"
    "            color += md.rgb * uLightDiffuse.rgb * d;\n"
    "            if (uLight.z > 0.5 && uMisc.x > 0.0) {\n"
    "                vec3 eye = uLight.w > 0.5 ? normalize(-pv.xyz) : vec3(0.0, 0.0, -1.0);\n"
    "                float s = max(dot(n, normalize(eye + l)), 0.0);\n"
    "                vSpecular.rgb = clamp(uMatSpecular.rgb * uLightSpecular.rgb * pow(s, uMisc.x), 0.0, 1.0);\n"
    "            }\n"
    "        }\n"
    "    }\n"
    "    vDiffuse = vec4(clamp(color, 0.0, 1.0), md.a);\n"
    "}\n";

// After a version line, ZR_ALPHA_TEST defined for the program that tests
// alpha (a shader that may discard loses the early depth test), and the
// constants of the stages it is made for (FixedPixelConstants).
const char* const kFixedPixel =
    ZR_D3D_ALPHA_TEST
    "in vec4 vDiffuse;\n"
    "in vec4 vSpecular;\n"
    "in vec2 vTexCoord;\n"
    "uniform sampler2D uTexture0;\n"
    "uniform sampler2D uTexture1;\n"
    "out vec4 outColor;\n"
    "vec4 arg(float a, vec4 texel, vec4 current) {\n"
    "    int k = int(a + 0.5) & 7;\n"
    "    return k == 0 ? vDiffuse : k == 2 ? texel : current;\n"
    "}\n"
    "float op(float o, float a1, float a2) {\n"
    "    int k = int(o + 0.5);\n"
    "    return k == 2 ? a1 : k == 3 ? a2 : a1 * a2;\n"
    "}\n"
    "vec3 op3(float o, vec3 a1, vec3 a2) {\n"
    "    int k = int(o + 0.5);\n"
    "    return k == 2 ? a1 : k == 3 ? a2 : a1 * a2;\n"
    "}\n"
    "void main() {\n"
    "    vec4 current = vDiffuse;\n"
    "    for (int s = 0; s < 2; ++s) {\n"
    "        vec4 c = kStage[s * 2];\n"
    "        vec4 a = kStage[s * 2 + 1];\n"
    "        if (int(c.x + 0.5) == 1) break;\n"
    "        vec4 texel = c.w < 0.5 ? vec4(1.0) : s == 0 ? texture(uTexture0, vTexCoord)\n"
    "                                                  : texture(uTexture1, vTexCoord);\n"
    "        vec3 rgb = op3(c.x, arg(c.y, texel, current).rgb, arg(c.z, texel, current).rgb);\n"
    "        float alpha = int(a.x + 0.5) == 1 ? current.a\n"
    "                    : op(a.x, arg(a.y, texel, current).a, arg(a.z, texel, current).a);\n"
    "        current = vec4(rgb, alpha);\n"
    "    }\n"
    "    if (kSpecularEnable > 0.5) current.rgb = min(current.rgb + vSpecular.rgb, vec3(1.0));\n"
    "#ifdef ZR_ALPHA_TEST\n"
    "    if (!zrD3DAlphaPasses(current.a)) discard;\n"
    "#endif\n"
    "    outColor = current;\n"
    "}\n";

// User vertex text follows this directly, so it must not bring its own version line. The attribute
// names and locations match those of kFixedVertex, which lets one vertex layout serve both kinds
// of program.
const char* const kVertexBefore =
    "#version 330 core\n"
    "layout(location = 0) in vec3 inPosition;\n"
    "layout(location = 1) in vec3 inNormal;\n"
    "layout(location = 2) in vec4 inColor;\n"
    "layout(location = 3) in vec2 inTexCoord;\n" ZR_D3D_CLIP;
// zrShaderMain leaves a Direct3D position in gl_Position, and the conversion must run exactly once
// after it. With no bias and w = 1, z = 0 becomes -1 and z = 1 stays 1, OpenGL's depth range; a
// second pass would turn that -1 into -3 and clip it. The leading newline ends a last line of user
// text that has none, even a line comment.
const char* const kVertexAfter =
    "\nvoid main() {\n"
    "    zrShaderMain();\n"
    "    gl_Position = zrD3DClip(gl_Position);\n"
    "}\n";
// After a version line, and ZR_ALPHA_TEST defined for the variant that
// tests alpha (PixelShaderParts).
const char* const kPixelBefore =
    ZR_D3D_ALPHA_TEST
    "out vec4 outColor;\n";
// The test reads outColor after the user's code has written it. Alpha is first rounded to 8-bit
// steps: 0.5 gives floor(127.5 + 0.5) = 128 and is compared as 128/255, so a reference of 128
// passes "greater or equal".
const char* const kPixelAfter =
    "\nvoid main() {\n"
    "    zrShaderMain();\n"
    "#ifdef ZR_ALPHA_TEST\n"
    "    if (!zrD3DAlphaPasses(outColor.a)) discard;\n"
    "#endif\n"
    "}\n";

// Gives kFixedPixel its stages as constants, so each different set of values needs its own
// program. The shader reads kStage[0] and [1] as colour and alpha of stage 0, and [2] and [3] for
// stage 1, so there must be 16 values. Colour values 4, 2, 0, 1 multiply the bound texture by
// vDiffuse; operation 2 takes the first argument, 3 the second. A colour operation of 1 ends the
// loop, while an alpha operation of 1 keeps the current alpha.
std::string FixedPixelConstants(const std::array<uint32_t, kFixedStageValues>& stages, bool specular)
{
    // Per stage: colour op, arg 1, arg 2, texture bound; then the alpha ones.
    std::string text = "const vec4 kStage[4] = vec4[4](";
    // Every fourth value closes the vec4 before it and opens the next, so 4, 2, 0, 1 starts the
    // text as "vec4(4.0, 2.0, 0.0, 1.0". The last vec4 is left open for the line after the loop to
    // close, along with the array.
    for (size_t i = 0; i < stages.size(); ++i)
        text += (i % 4 == 0 ? (i ? "), vec4(" : "vec4(") : ", ") + std::to_string(stages[i]) + ".0";
    text += "));\nconst float kSpecularEnable = ";
    text += specular ? "1.0;\n" : "0.0;\n";
    return text;
}

// The order matters: GLSL wants the version line first, the define must come before the #ifdef in
// kPixelAfter, and outColor must be declared before the user's text that writes it. The text has
// to define zrShaderMain and no main, which kPixelAfter supplies.
PixelShaderParts::PixelShaderParts(const char* text, bool alphaTest)
    : parts{"#version 330 core\n", alphaTest ? "#define ZR_ALPHA_TEST\n" : "", kPixelBefore, text, kPixelAfter}
{
}

} // namespace D3D9GLSL
