// blinn.fx: Blinn lighting per pixel by the material's constants.
// Written in GLSL 3.30; the device supplies the version and outColor and
// calls the entry PS.
uniform vec4 BaseColor;
uniform float Diffuse;
uniform vec4 Ambient;
uniform vec4 Specular;
uniform float SpecularPower;
uniform float Emissive;
uniform vec4 LightDir;
uniform vec4 ViewDir;
uniform sampler2D Texture0;
uniform sampler2D Texture1;

in vec3 vNormal;
in vec2 vTexCoord;
in vec4 vColor;

// Blinn: the normal against the half way of light and view.
float Highlight(vec3 n, float d, vec3 l, vec3 v)
{
    return dot(n, normalize(l + v));
}

// C x ke + A x ka, plus C x d x kd where the light falls, plus the highlight
// s^p x ks on every channel where s > 0, clamped to 1.
vec3 Lit(vec3 c)
{
    vec3 n = normalize(vNormal);
    vec3 l = LightDir.xyz;
    vec3 v = ViewDir.xyz;
    float d = dot(l, n);
    vec3 color = c * Emissive + Ambient.rgb;
    if (d > 0.0)
        color += c * d * Diffuse;
    if (Specular.x != 0.0) {
        float s = Highlight(n, d, l, v);
        if (s > 0.0)
            color += vec3(pow(s, SpecularPower) * Specular.x);
    }
    return min(color, vec3(1.0));
}

void PS()
{
    outColor = vec4(Lit(BaseColor.rgb), BaseColor.a);
}
