// vs_const.fx: the vertex stage of the overlays, which come in the vertex
// colour. Written in GLSL 3.30; the device supplies the version and the
// vertex inputs and calls the entry VS.
uniform mat4 WorldViewProj;

out vec4 vColor;

void VS()
{
    gl_Position = WorldViewProj * vec4(inPosition, 1.0);
    vColor = inColor;
}
