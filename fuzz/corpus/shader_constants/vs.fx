// vs.fx: the vertex stage of the lit shaders. The clip position, and the
// world normal, texture coordinates and colour for the pixel stage.
// Written in GLSL 3.30; the device supplies the version, the vertex inputs
// (inPosition, inNormal, inColor, inTexCoord) and calls the entry VS.
uniform mat4 WorldViewProj;
uniform mat4 WorldView;

out vec3 vNormal;
out vec2 vTexCoord;
out vec4 vColor;

void VS()
{
    gl_Position = WorldViewProj * vec4(inPosition, 1.0);
    vNormal = inNormal;
    vTexCoord = inTexCoord;
    vColor = inColor;
}
