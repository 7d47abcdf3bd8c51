// Materials of the Direct3D 9 renderer: the device material, the textures
// of stages 0 and 1, the shaders of precise view with their constants, and
// the transparency state.
#include <algorithm>

#include "image/dib_stream.h"
#include "model/document.h"
#include "model/mapping.h"
#include "model/material.h"
#include "model/scene.h"
#include "render/direct3d/d3d9_box_device.h"
#include "render/direct3d/rend_d3d9_internal.h"
#include "render/draw_flags.h"
#include "settings/settings_record.h"

namespace RendD3D9 {

namespace {

// An index outside the document's list gives null, so a material naming map 3 in a list of three
// gets no texture and the lookup never reads past the end.
MMapping* MappingAt(int index)
{
    MDocument* doc = gRenderD3D9Info.document;
    if (index < 0 || index >= doc->mappings.GetCount())
        return nullptr;
    return doc->mappings[index];
}

DWORD FilterSetting()
{
    return gIniInfo.Direct3DBilinear ? D3DTEXF_LINEAR : D3DTEXF_POINT;
}

// Both shaders of a pair are offered the full set of values, and a name that a table does not hold
// is skipped. The vectors and floats are matched to names by position alone, so kVectors and
// kFloats must keep the order of the arrays built in SetShaderConstants.
void SetConstants(ID3DXConstantTable* table, IDirect3DDevice9* device, const D3DMATRIX& worldView,
                  const D3DMATRIX& worldViewProj, const D3DXVECTOR4 vectors[5], const float floats[3])
{
    if (!table)
        return;
    if (D3DXHANDLE h = table->GetConstantByName(nullptr, "WorldView"))
        table->SetMatrix(device, h, &worldView);
    if (D3DXHANDLE h = table->GetConstantByName(nullptr, "WorldViewProj"))
        table->SetMatrix(device, h, &worldViewProj);
    static const char* const kVectors[5] = {"BaseColor", "Ambient", "Specular", "LightDir", "ViewDir"};
    for (int i = 0; i < 5; ++i)
        if (D3DXHANDLE h = table->GetConstantByName(nullptr, kVectors[i]))
            table->SetVector(device, h, &vectors[i]);
    static const char* const kFloats[3] = {"Diffuse", "SpecularPower", "Emissive"};
    for (int i = 0; i < 3; ++i)
        if (D3DXHANDLE h = table->GetConstantByName(nullptr, kFloats[i]))
            table->SetFloat(device, h, floats[i]);
}

// Device and record change together, because SetMaterialTextures and ClearTextures decide from the
// record alone whether a bind can be skipped.
void BindStage(int stage, IDirect3DTexture9* texture)
{
    gRenderD3D9Info.device->SetTexture(static_cast<DWORD>(stage), texture);
    gRenderD3D9Info.boundTexture[stage] = texture;
}

} // namespace

// The shading model is first reduced to plain factors, which then feed both the device material
// and the shader constants. Textures are bound before that, since the pixel shader is picked by
// what stage 0 holds.
void SetMaterial(const MMaterial* material, int drawFlags)
{
    RenderD3D9Info& info = gRenderD3D9Info;
    // Vertices already queued belong to the previous material and have to be drawn before the
    // device's material changes.
    info.vertexBuffer.Flush();
    if (drawFlags & kDrawTexture)
        SetMaterialTextures(material, drawFlags);
    float diffuse = material->diffuse, ambient = material->ambient, emissive = material->emissive;
    float specular = material->specular, power = material->power;
    bool highlights = true;
    // Constant shading keeps only the emissive term, at full strength, so a colour of 0.8 stays
    // 0.8 under any light. Lambert keeps its diffuse, ambient and emissive factors and loses just
    // the highlight.
    if (material->shader == MMaterial::kConstant) {
        diffuse = ambient = specular = 0.0f;
        emissive = 1.0f;
        power = 1.0f;
        highlights = false;
    } else if (material->shader == MMaterial::kLambert) {
        specular = 0.0f;
        power = 1.0f;
        highlights = false;
    }
    const float* c = material->color;
    const float a = material->alpha;
    D3DMATERIAL9 m{};
    // Diffuse, ambient and emissive scale the colour: red 0.8 with a diffuse factor of 0.5 gives
    // 0.4. Specular is grey, so highlights do not take on the material's colour.
    m.Diffuse = {c[0] * diffuse, c[1] * diffuse, c[2] * diffuse, a};
    m.Ambient = {c[0] * ambient, c[1] * ambient, c[2] * ambient, a};
    m.Specular = {specular, specular, specular, a};
    m.Emissive = {c[0] * emissive, c[1] * emissive, c[2] * emissive, a};
    m.Power = power;
    info.device->SetMaterial(&m);
    info.device->SetRenderState(D3DRS_SPECULARENABLE, highlights ? TRUE : FALSE);
    TD3D9ShaderInfo* vs = nullptr;
    TD3D9ShaderInfo* ps = nullptr;
    if (drawFlags & kDrawPrecise) {
        // The pixel shader is 8 with stage 0 empty and 9 with a texture there, plus 5 for Blinn,
        // so a textured Blinn material asks for 14.
        const int blinn = material->shader == MMaterial::kBlinn ? 5 : 0;
        vs = info.paintBox->FindShader(1, true);
        ps = info.paintBox->FindShader((info.boundTexture[0] ? 9 : 8) + blinn, true);
    }
    SetShaderConstants(vs, ps, material, diffuse, ambient, specular, emissive, drawFlags);
}

// Both directions start in view space and are turned into world space by the inverse of the view.
// The light is negated on the way out and the view is not: under an identity view, a light
// direction of (0, 0, -1) comes out as (0, 0, 1), while the view direction stays (0, 0, -1).
void FrameShaderDirections(const MScene* scene, float lightDir[4], float viewDir[4])
{
    ZRMatrix inverse;
    ZRMatrix::GetRigidInverse(scene->viewMatrix, inverse);
    MPoint light, view;
    ZRMatrix::TransformVector(light, inverse, scene->lightDirView);
    ZRMatrix::TransformVector(view, inverse, MPoint{0.0f, 0.0f, -1.0f});
    lightDir[0] = -light.x, lightDir[1] = -light.y, lightDir[2] = -light.z, lightDir[3] = 1.0f;
    viewDir[0] = view.x, viewDir[1] = view.y, viewDir[2] = view.z, viewDir[3] = 1.0f;
}

void SetShaderConstants(TD3D9ShaderInfo* vs, TD3D9ShaderInfo* ps, const MMaterial* material, float diffuse,
                        float ambient, float specular, float emissive, int)
{
    RenderD3D9Info& info = gRenderD3D9Info;
    // SetMaterial passes two nulls when precise view is off, so this is also the ordinary way back
    // to fixed-function drawing. One usable shader is not enough; the pair is set together or not
    // at all.
    if (!vs || !vs->vertexShader || !ps || !ps->pixelShader) {
        NoShaders();
        return;
    }
    const MScene* scene = info.scene;
    float light[4], view[4];
    FrameShaderDirections(scene, light, view);
    const float* c = material->color;
    const float a = material->alpha;
    const float* A = scene->ambientColor;
    const D3DXVECTOR4 vectors[5] = {
        {c[0], c[1], c[2], a},
        {A[0] * ambient, A[1] * ambient, A[2] * ambient, a},
        {specular, specular, specular, a},
        {light[0], light[1], light[2], light[3]},
        {view[0], view[1], view[2], view[3]},
    };
    // The exponent comes from the material itself, not from the 1.0 that SetMaterial may have put
    // in the device material, and a power of 0 reaches the shaders as 0.01.
    const float floats[3] = {diffuse, std::max(material->power, 0.01f), emissive};
    const D3DMATRIX worldView = ToD3D(info.worldView);
    const D3DMATRIX worldViewProj = ToD3D(info.worldViewProj);
    SetConstants(vs->constantTable, info.device, worldView, worldViewProj, vectors, floats);
    SetConstants(ps->constantTable, info.device, worldView, worldViewProj, vectors, floats);
    info.device->SetVertexShader(vs->vertexShader);
    info.device->SetPixelShader(ps->pixelShader);
}

// Works out what each stage should hold, then touches the device only where that differs from the
// record. A null material empties both stages, and outside precise view the alpha map is left out,
// so stage 1 is empty.
void SetMaterialTextures(const MMaterial* material, int drawFlags)
{
    RenderD3D9Info& info = gRenderD3D9Info;
    IDirect3DTexture9* stage0 = nullptr;
    IDirect3DTexture9* stage1 = nullptr;
    const bool shaders = info.paintBox->FShaderEnabled;
    if (material) {
        IDirect3DTexture9* texture = nullptr;
        if (material->textureMapping >= 0)
            if (MMapping* map = MappingAt(material->textureMapping))
                texture = GetMappingTexture(map);
        stage0 = texture;
        if (drawFlags & kDrawPrecise) {
            IDirect3DTexture9* alpha = nullptr;
            if (material->alphaMapping >= 0)
                if (MMapping* map = MappingAt(material->alphaMapping))
                    alpha = GetMappingTexture(map);
            // With shaders the two stages are filled together or left empty together, white
            // standing in for the missing map. Without them, an alpha map that has no texture
            // beside it moves to stage 0, and stage 1 stays unused.
            if (shaders) {
                if (alpha && !texture)
                    stage0 = info.paintBox->GetWhiteTexture();
                stage1 = alpha ? alpha : texture ? info.paintBox->GetWhiteTexture() : nullptr;
            } else if (texture) {
                stage1 = alpha;
            } else if (alpha) {
                stage0 = alpha;
            }
        }
    }
    if (stage0 == info.boundTexture[0] && stage1 == info.boundTexture[1])
        return;
    info.vertexBuffer.Flush();
    if (stage0 != info.boundTexture[0])
        BindStage(0, stage0);
    if (stage1 != info.boundTexture[1]) {
        // Under shaders, EnableAlphaStage sets only the filters, so stage operations left by
        // fixed-function drawing have to be switched off here.
        if (!stage1 || shaders)
            DisableAlphaStage();
        BindStage(1, stage1);
        if (stage1)
            EnableAlphaStage(shaders);
    }
}

void ClearTextures()
{
    RenderD3D9Info& info = gRenderD3D9Info;
    for (int stage = 0; stage < 2; ++stage) {
        if (!info.boundTexture[stage])
            continue;
        DisableAlphaStage();
        BindStage(stage, nullptr);
    }
}

// The device texture is made on first use for this box; later calls find it and skip the update.
IDirect3DTexture9* GetMappingTexture(MMapping* mapping)
{
    D3D9BoxDevice* box = gRenderD3D9Info.paintBox;
    if (!mapping->HasDeviceTexture(box))
        mapping->UpdateD3D9Texture(box);
    return mapping->GetD3D9Texture(box);
}

void EnableAlphaStage(bool shaders)
{
    IDirect3DDevice9* device = gRenderD3D9Info.device;
    device->SetSamplerState(1, D3DSAMP_MAGFILTER, FilterSetting());
    device->SetSamplerState(1, D3DSAMP_MINFILTER, FilterSetting());
    if (shaders)
        return;
    // Stage 1 reads the first coordinate set, passes the colour through untouched and multiplies
    // the alphas: 0.5 from stage 0 and 0.5 from the map give 0.25.
    device->SetTextureStageState(1, D3DTSS_TEXCOORDINDEX, 0);
    device->SetTextureStageState(1, D3DTSS_COLORARG2, D3DTA_CURRENT);
    device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
    device->SetTextureStageState(1, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(1, D3DTSS_ALPHAARG2, D3DTA_CURRENT);
    device->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
}

// The coordinate index goes back to the value the frame started with, undoing the 0 that
// EnableAlphaStage sets.
void DisableAlphaStage()
{
    IDirect3DDevice9* device = gRenderD3D9Info.device;
    device->SetTextureStageState(1, D3DTSS_TEXCOORDINDEX, gRenderD3D9Info.stage1TexCoordIndex);
    device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
    device->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
}

// An alpha map index of 0 or more is enough, even if the map cannot be found. Otherwise the
// texture decides, and only when it has an image loaded.
bool IsTransparentMaterial(const MMaterial* material)
{
    if (material->alpha < 1.0f || material->alphaMapping >= 0)
        return true;
    const MMapping* texture = material->textureMapping >= 0 ? MappingAt(material->textureMapping) : nullptr;
    // The file's own depth: a texture's image is always made 32 bits.
    return texture && texture->dib && texture->imageBitCount == 32;
}

void SetTransparency(const MMaterial* material)
{
    RenderD3D9Info& info = gRenderD3D9Info;
    const bool transparent = IsTransparentMaterial(material);
    if (transparent == info.alphaBlendOn)
        return;
    info.vertexBuffer.Flush();
    info.alphaBlendOn = transparent;
    info.device->SetRenderState(D3DRS_ALPHABLENDENABLE, transparent ? TRUE : FALSE);
    if (transparent) {
        // Pixels with an alpha of exactly 0 are rejected, so fully clear parts of a texture leave
        // no depth behind to hide what is drawn after them.
        info.device->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
        info.device->SetRenderState(D3DRS_ALPHAREF, 0);
        info.device->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATER);
    } else {
        info.device->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
    }
}

} // namespace RendD3D9
