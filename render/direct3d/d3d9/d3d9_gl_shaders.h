#pragma once
// The GLSL of the OpenGL back end: Direct3D 9's fixed-function pipeline, and
// the frame every compiled shader is wrapped in so that it keeps Direct3D's
// depth range, pixel centres, depth bias and alpha test.
#include <array>
#include <cstdint>
#include <string>

namespace D3D9GLSL {

// Attribute locations of the vertex elements, the names every vertex shader
// reads them by.
enum Attribute { kPosition = 0, kNormal = 1, kColor = 2, kTexCoord = 3 };

extern const char* const kFixedVertex;
extern const char* const kFixedPixel;
// The fixed pixel stage is made for one combination of the texture stages
// and the specular sum, which are constants of its text: the compiler then
// leaves out every operation the stages do not do.
inline constexpr size_t kFixedStageValues = 16;
std::string FixedPixelConstants(const std::array<uint32_t, kFixedStageValues>& stages, bool specular);
// Put around a compiled shader's text: before, then the text, then after.
// The text names its entry zrShaderMain (the compiler defines it as the
// entry point it was asked for).
extern const char* const kVertexBefore;
extern const char* const kVertexAfter;
extern const char* const kPixelBefore;
extern const char* const kPixelAfter;

// The pieces of a compiled pixel shader, in order, with or without the
// alpha test (a shader that may discard loses the early depth test).
struct PixelShaderParts {
    PixelShaderParts(const char* text, bool alphaTest);
    const char* parts[5];
};

} // namespace D3D9GLSL
