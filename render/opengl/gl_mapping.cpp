// The OpenGL textures of texture maps: one name per map and GLLib, made and
// uploaded when first drawn, deleted in the context that made it.
#include "image/dib_stream.h"
#include "model/mapping.h"
#include "platform/memory.h"
#include "render/opengl/gl_lib.h"
#include "render/texture_buffer.h"
#include "settings/settings_record.h"

namespace {

// Entries outlive neither their map nor, usefully, their library: a name of
// a library that is gone went with its context.
void ReleaseGLEntry(MMapping::TextureHandleObject& entry)
{
    auto* lib = static_cast<GLLib*>(entry.ownerDevice);
    if (GLLib::IsLive(lib))
        lib->ReleaseTexture(static_cast<GLuint>(entry.textureHandle));
}

const bool kReleaseRegistered = [] {
    MMapping::RegisterDeviceTextureRelease(MMapping::kApiOpenGL, ReleaseGLEntry);
    return true;
}();

void Upload(GLLib* lib, const DibStream* color, const DibStream* alpha, bool bgra)
{
    int w = 0, h = 0;
    uint8_t* texels = bgra ? CreateBGRATextureBuffer(color, alpha, w, h, lib->maxTextureSize, lib->nonPowerOfTwo)
                           : CreateRGBATextureBuffer(color, alpha, w, h, lib->maxTextureSize, lib->nonPowerOfTwo);
    if (!texels)
        return;
    lib->gl.glTexImage2D(GL_TEXTURE_2D, 0, 4, w, h, 0, bgra ? GL_BGRA_EXT : GL_RGBA, GL_UNSIGNED_BYTE, texels);
    HeapFreeBytes(texels);
}

} // namespace

void MMapping::UploadGLTextureRGBA(GLLib* lib, const DibStream* color, const DibStream* alpha)
{
    Upload(lib, color, alpha, false);
}

void MMapping::UploadGLTextureBGRA(GLLib* lib, const DibStream* color, const DibStream* alpha)
{
    Upload(lib, color, alpha, true);
}

bool MMapping::SetGLTexture(GLLib* lib)
{
    (void)kReleaseRegistered;
    if (!dib)
        return false;
    if (HasDeviceTexture(lib))
        return true;
    if (!lib || !lib->enabled)
        return false;
    return AddDeviceTexture(kApiOpenGL, lib) != nullptr;
}

uint32_t MMapping::GetGLTexture(GLLib* lib)
{
    if (!HasDeviceTexture(lib))
        SetGLTexture(lib);
    TextureHandleObject* entry = FindDeviceTexture(lib);
    GLuint name = 0;
    if (entry && entry->textureHandle != 0 && lib->OwnsTexture(static_cast<GLuint>(entry->textureHandle))) {
        name = static_cast<GLuint>(entry->textureHandle);
    } else if (entry && lib->painting) {
        // A name of an earlier context of lib died with it: make a new one.
        lib->gl.glGenTextures(1, &name);
        entry->textureHandle = name;
        if (name != 0) {
            lib->AdoptTexture(name);
            lib->gl.glBindTexture(GL_TEXTURE_2D, name);
            const bool bgra = gIniInfo.GLUseBGRATexture;
            if (dib && dib->HasBits() && dib->GetBitCount() == 8)
                Upload(lib, nullptr, dib, bgra);
            else if (dib && dib->HasBits() && dib->GetBitCount() == 32)
                Upload(lib, dib, nullptr, bgra);
        }
    }
    if (lib && lib->loaded && lib->painting)
        lib->gl.glBindTexture(GL_TEXTURE_2D, name);
    return name;
}
