// Materials of the OpenGL renderer: the fixed-function material by shader,
// the texture or the combined texture and alpha map, transparency.
#include "image/dib_stream.h"
#include "model/document.h"
#include "model/mapping.h"
#include "model/material.h"
#include "platform/memory.h"
#include "render/draw_flags.h"
#include "render/opengl/gl_lib.h"
#include "render/opengl/rend_gl_internal.h"
#include "render/texture_buffer.h"
#include "settings/settings_record.h"

namespace RendGLTL {

namespace {

// Turns a document material into fixed-function GL state. SetMaterial first chooses the texture
// through SetMaterialTexture, then sends the colours by shader and lastly decides on blending,
// which depends on whether that texture has alpha. A colour image with an alpha image is merged
// into texture object 0 by UploadMasked; other textures come from the mapping itself. What is
// loaded and switched on is remembered in gRenderGLInfo, which saves repeated uploads but must be
// kept in step with GL.
constexpr float kBlack[4] = {0.0f, 0.0f, 0.0f, 1.0f};
constexpr float kWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};
constexpr float kGrey[4] = {0.2f, 0.2f, 0.2f, 1.0f};

MMapping* DocumentMapping(int index)
{
    // Negative indices mean no mapping and are not passed to the document.
    return index >= 0 ? gRenderGLInfo.document->getMapping(index) : nullptr;
}

bool HasImage(const MMapping* mapping)
{
    return mapping && mapping->dib && mapping->dib->HasBits();
}

void SetBlend(bool on)
{
    // Blending and the alpha test switch together. The other passes read blendOn to decide whether
    // there is anything to turn off, so changes have to be recorded there.
    const GLEntries& gl = GL();
    if (on) {
        gl.glEnable(GL_BLEND);
        gl.glEnable(GL_ALPHA_TEST);
    } else {
        gl.glDisable(GL_BLEND);
        gl.glDisable(GL_ALPHA_TEST);
    }
    gRenderGLInfo.blendOn = on;
}

void UploadMasked(const DibStream* image, const DibStream* alpha, bool bgra)
{
    RenderGLInfo& info = gRenderGLInfo;
    const GLEntries& gl = GL();
    int w = 0, h = 0;
    uint8_t* texels = bgra ? CreateBGRATextureBuffer(image, alpha, w, h, info.lib->maxTextureSize,
                                                     info.lib->nonPowerOfTwo)
                           : CreateRGBATextureBuffer(image, alpha, w, h, info.lib->maxTextureSize,
                                                     info.lib->nonPowerOfTwo);
    // Without a buffer, texture object 0 and its recorded size stay as they were.
    if (!texels)
        return;
    const GLenum format = bgra ? GL_BGRA_EXT : GL_RGBA;
    ++info.lib->texelsSent;
    gl.glBindTexture(GL_TEXTURE_2D, 0);
    // Storage is reused when the size matches the last upload: 512 by 256 after 512 by 256 is
    // overwritten in place, any other size gets new storage and is recorded.
    if (gIniInfo.EnableSubImage && w == info.texture0Width && h == info.texture0Height) {
        gl.glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, w, h, format, GL_UNSIGNED_BYTE, texels);
    } else {
        info.texture0Width = w;
        info.texture0Height = h;
        gl.glTexImage2D(GL_TEXTURE_2D, 0, 4, w, h, 0, format, GL_UNSIGNED_BYTE, texels);
    }
    HeapFreeBytes(texels);
}

void TextureOn(bool hasAlpha)
{
    GL().glEnable(GL_TEXTURE_2D);
    // Acts on the bound texture object, so the wanted texture must be bound before TextureOn is
    // called.
    SetTextureParameters();
    gRenderGLInfo.textureOn = true;
    gRenderGLInfo.textureHasAlpha = hasAlpha;
}

void TextureOff()
{
    GL().glDisable(GL_TEXTURE_2D);
    gRenderGLInfo.textureOn = false;
    gRenderGLInfo.textureHasAlpha = false;
}

} // namespace

float ClampShininess(float value)
{
    // Written as a negation so that NaN also gives 0; a value such as 200 becomes 128.
    if (!(value >= 0.0f))
        return 0.0f;
    return value > 128.0f ? 128.0f : value;
}

int MaterialBucket(int material, int materialCount, int tempCount)
{
    // With 3 materials and 2 temporary ones, 0 to 2 keep their number, -1 gives bucket 3, -2 gives
    // 4 and -3 gives 5. Both 7 and -4 lie outside and give 3.
    if (material >= 0)
        return material < materialCount ? material : materialCount;
    if (material < -1 - tempCount)
        return materialCount;
    return materialCount - material - 1;
}

int BucketMaterial(int bucket, int materialCount)
{
    // Inverse of MaterialBucket for valid indices: with 3 materials, bucket 5 gives -3. An index
    // that was out of range comes back as -1.
    return bucket < materialCount ? bucket : -1 - (bucket - materialCount);
}

void UploadMaskedTextureRGBA(const DibStream* image, const DibStream* alpha)
{
    UploadMasked(image, alpha, false);
}

void UploadMaskedTextureBGRA(const DibStream* image, const DibStream* alpha)
{
    UploadMasked(image, alpha, true);
}

bool IsTransparentMaterial(const MMaterial* material)
{
    // An alpha map index counts even if its image cannot be used. The material must not be null.
    if (material->alpha < 1.0f || material->alphaMapping >= 0)
        return true;
    const MMapping* texture = DocumentMapping(material->textureMapping);
    return HasImage(texture) && texture->dib->GetBitCount() == 32;
}

void SetMaterialTexture(const MMaterial* material)
{
    RenderGLInfo& info = gRenderGLInfo;
    if (!material) {
        if (info.textureOn)
            GL().glDisable(GL_TEXTURE_2D);
        info.textureOn = info.textureHasAlpha = false;
        return;
    }
    MMapping* texture = DocumentMapping(material->textureMapping);
    MMapping* alpha = DocumentMapping(material->alphaMapping);
    // The order decides: both images merged, then the texture alone, then the alpha map alone,
    // then none.
    if (HasImage(texture) && HasImage(alpha)) {
        // Compares image pointers, not contents. InitFrame and RenderBackImage clear them, so a
        // match means an upload made since then in this frame.
        if (texture->dib == info.maskedColourImage && alpha->dib == info.maskedAlphaImage) {
            GL().glBindTexture(GL_TEXTURE_2D, 0);
        } else {
            if (gIniInfo.GLUseBGRATexture)
                UploadMaskedTextureBGRA(texture->dib, alpha->dib);
            else
                UploadMaskedTextureRGBA(texture->dib, alpha->dib);
            info.maskedColourImage = texture->dib;
            info.maskedAlphaImage = alpha->dib;
        }
        TextureOn(true);
        return;
    }
    if (texture && texture->GetGLTexture(info.lib) != 0) {
        // The alpha of a 32-bit texture is not flagged here; IsTransparentMaterial finds it from
        // the bit count.
        TextureOn(false);
        return;
    }
    if (alpha && alpha->GetGLTexture(info.lib) != 0) {
        TextureOn(true);
        return;
    }
    TextureOff();
}

void SetMaterial(const MMaterial* material, int drawFlags)
{
    RenderGLInfo& info = gRenderGLInfo;
    const GLEntries& gl = GL();
    const auto materialfv = info.glMaterialfv;
    // Must precede SetBlend at the end, which reads textureHasAlpha.
    if (drawFlags & kDrawTexture)
        SetMaterialTexture(material);
    // The simple mode sends colours alone and leaves lighting, blending and shininess as they are;
    // no material means white.
    if (!(drawFlags & kDrawPrecise)) {
        const float diffuse[4] = {material ? material->color[0] : 1.0f, material ? material->color[1] : 1.0f,
                                  material ? material->color[2] : 1.0f, 1.0f};
        materialfv(GL_FRONT_AND_BACK, GL_AMBIENT, kBlack);
        materialfv(GL_FRONT_AND_BACK, GL_SPECULAR, kBlack);
        materialfv(GL_FRONT_AND_BACK, GL_EMISSION, kGrey);
        materialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, diffuse);
        return;
    }
    if (!material) {
        materialfv(GL_FRONT_AND_BACK, GL_AMBIENT, kBlack);
        materialfv(GL_FRONT_AND_BACK, GL_SPECULAR, kBlack);
        materialfv(GL_FRONT_AND_BACK, GL_EMISSION, kGrey);
        materialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, kWhite);
        // A constant material before this one may have switched lighting off.
        gl.glEnable(GL_LIGHTING);
        if (info.blendOn)
            SetBlend(false);
        return;
    }
    const float* c = material->color;
    const float a = material->alpha;
    if (material->shader == MMaterial::kConstant) {
        const float colour[4] = {c[0], c[1], c[2], a};
        materialfv(GL_FRONT_AND_BACK, GL_AMBIENT, kBlack);
        materialfv(GL_FRONT_AND_BACK, GL_SPECULAR, kBlack);
        materialfv(GL_FRONT_AND_BACK, GL_EMISSION, kBlack);
        materialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, colour);
        // Without lighting GL shows the current colour unchanged, so the material's colour goes in
        // through glColor4f.
        gl.glDisable(GL_LIGHTING);
        gl.glColor4f(colour[0], colour[1], colour[2], colour[3]);
    } else {
        const float amb = material->ambient;
        const float spc = material->specular;
        const float emi = material->emissive;
        const float dif = material->diffuse;
        const float ambient[4] = {amb, amb, amb, 1.0f};
        const float specular[4] = {spc, spc, spc, 1.0f};
        // Emission and diffuse are tinted by the colour: 0.5 with an emissive of 0.4 gives 0.2.
        // Alpha goes into the diffuse colour, the one GL takes a lit vertex's alpha from.
        const float emission[4] = {c[0] * emi, c[1] * emi, c[2] * emi, 1.0f};
        const float diffuse[4] = {c[0] * dif, c[1] * dif, c[2] * dif, a};
        materialfv(GL_FRONT_AND_BACK, GL_AMBIENT, ambient);
        if (material->shader == MMaterial::kLambert) {
            // With black specular the shininess has no effect, so it is not sent.
            materialfv(GL_FRONT_AND_BACK, GL_SPECULAR, kBlack);
        } else {
            materialfv(GL_FRONT_AND_BACK, GL_SPECULAR, specular);
            // Shaders other than Blinn double the power before it is clamped: 80 becomes 160 and
            // is sent as 128.
            const float power = material->shader == MMaterial::kBlinn ? material->power : material->power * 2.0f;
            gl.glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, ClampShininess(power));
        }
        materialfv(GL_FRONT_AND_BACK, GL_EMISSION, emission);
        materialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, diffuse);
        gl.glEnable(GL_LIGHTING);
        gl.glColor4f(diffuse[0], diffuse[1], diffuse[2], diffuse[3]);
    }
    SetBlend(IsTransparentMaterial(material) || info.textureHasAlpha);
}

} // namespace RendGLTL
