// phong_t.fx: Phong textured lighting per pixel by the material's constants.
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

// Phong: the light's reflection against the view direction.
float Highlight(vec3 n, float d, vec3 l, vec3 v)
{
    return dot(n * (2.0 * d) - l, v);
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

// The colour from stage 0, the alpha from stage 1 (a white texture stands
// in for a map the material has not).
void PS()
{
    vec4 texel = texture(Texture0, vTexCoord);
    float alpha = texture(Texture1, vTexCoord).a * texel.a;
    outColor = vec4(Lit(BaseColor.rgb * texel.rgb), BaseColor.a * alpha);
}
