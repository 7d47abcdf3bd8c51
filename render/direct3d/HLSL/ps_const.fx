// ps_const.fx: the vertex colour as it comes. Written in GLSL 3.30; the
// device supplies the version and outColor and calls the entry PS.
in vec4 vColor;

void PS()
{
    outColor = vColor;
}
