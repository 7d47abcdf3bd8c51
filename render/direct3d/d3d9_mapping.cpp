// The Direct3D 9 textures of texture maps: sized for the box's device, made
// in the format of their kind and filled by the copier of the image's depth;
// and each box's 1 x 1 white texture.
#include <algorithm>
#include <cstring>

#include "image/dib_stream.h"
#include "model/mapping.h"
#include "platform/debug_output.h"
#include "render/direct3d/d3d9_box_device.h"
#include "render/texture_buffer.h"
#include "settings/settings_record.h"

namespace {

// A texture outlives its box only when the box went without the main window
// freeing the maps first; the texture then goes alone.
void ReleaseD3D9Entry(MMapping::TextureHandleObject& entry)
{
    auto* texture = reinterpret_cast<IDirect3DTexture9*>(entry.textureHandle);
    auto* box = static_cast<D3D9BoxDevice*>(entry.ownerDevice);
    // The owner is only an address until IsLive confirms it. A live box must also drop the texture
    // from its set, so the release goes through it.
    if (D3D9BoxDevice::IsLive(box))
        box->ReleaseTexture(texture);
    else if (texture)
        texture->Release();
    // Zeroed so that the same entry cannot release its texture a second time.
    entry.textureHandle = 0;
}

// Runs during static initialisation and tells MMapping how to free entries of the Direct3D 9 kind.
const bool kReleaseRegistered = [] {
    MMapping::RegisterDeviceTextureRelease(MMapping::kApiDirect3D9, ReleaseD3D9Entry);
    return true;
}();

void Put16(uint8_t* p, uint32_t v)
{
    // Written byte by byte, low byte first, so the result depends neither on the host's byte order
    // nor on alignment. Bits above 16 are dropped.
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

void Put32(uint8_t* p, uint32_t v)
{
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
    p[2] = static_cast<uint8_t>(v >> 16);
    p[3] = static_cast<uint8_t>(v >> 24);
}

// put(texel, source pixel) for every texel of width x height over the
// image's rows in memory order.
template <typename Put>
void ForEachTexel(const DibStream* dib, int pixelBytes, uint8_t* bits, int pitch, int width, int height, Put put)
{
    const int iw = dib->GetWidth(), ih = dib->GetHeight();
    const size_t stride = size_t(dib->GetStride());
    const uint8_t* image = dib->GetBits();
    for (int i = 0; i < height; ++i) {
        // Nearest-neighbour scaling: a 5-pixel side stretched to 8 texels reads pixels 0, 0, 1, 1,
        // 2, 3, 3, 4. The 64-bit product cannot overflow, and the result stays below ih because i
        // is below height.
        const int sy = static_cast<int>(int64_t(i) * ih / height);
        const uint8_t* row = image + size_t(sy) * stride;
        // Rows are stepped by the pitch, which may be larger than the bytes of the texels in a
        // row.
        uint8_t* out = bits + size_t(i) * pitch;
        for (int j = 0; j < width; ++j) {
            const int sx = static_cast<int>(int64_t(j) * iw / width);
            // put receives the start of the output row and the texel index, because only it knows
            // the size of a texel.
            put(out, row + size_t(sx) * pixelBytes, j);
        }
    }
}

// A colour image (B, G, R[, A]) into one of the colour formats.
bool CopyColour(const DibStream* dib, int pixelBytes, uint8_t* bits, int pitch, int width, int height,
                uint32_t format)
{
    const bool alpha = pixelBytes == 4;
    switch (format) {
    case D3DFMT_R8G8B8:
        ForEachTexel(dib, pixelBytes, bits, pitch, width, height, [](uint8_t* o, const uint8_t* p, int j) {
            // Image and texture both store B, G, R, so the three bytes are copied unchanged.
            std::memcpy(o + j * 3, p, 3);
        });
        return true;
    case D3DFMT_A8R8G8B8:
    case D3DFMT_X8R8G8B8:
        ForEachTexel(dib, pixelBytes, bits, pitch, width, height, [alpha](uint8_t* o, const uint8_t* p, int j) {
            o[j * 4] = p[0], o[j * 4 + 1] = p[1], o[j * 4 + 2] = p[2], o[j * 4 + 3] = alpha ? p[3] : 255;
        });
        return true;
    case D3DFMT_R5G6B5:
        ForEachTexel(dib, pixelBytes, bits, pitch, width, height, [](uint8_t* o, const uint8_t* p, int j) {
            // Keeps the top 5, 6 and 5 bits: red 0xFF, green 0x80, blue 0x40 gives 0xF800 | 0x0400
            // | 0x0008 = 0xFC08.
            Put16(o + j * 2, (p[2] >> 3) << 11 | (p[1] >> 2) << 5 | (p[0] >> 3));
        });
        return true;
    case D3DFMT_X1R5G5B5:
        ForEachTexel(dib, pixelBytes, bits, pitch, width, height, [](uint8_t* o, const uint8_t* p, int j) {
            Put16(o + j * 2, (p[2] >> 3) << 10 | (p[1] >> 3) << 5 | (p[0] >> 3));
        });
        return true;
    case D3DFMT_A1R5G5B5:
        ForEachTexel(dib, pixelBytes, bits, pitch, width, height, [alpha](uint8_t* o, const uint8_t* p, int j) {
            // One bit of alpha: 128 and above moves bit 7 up to bit 15, 127 and below gives 0.
            // Images without alpha become opaque.
            const uint32_t a = alpha ? (p[3] & 0x80u) << 8 : 0x8000u;
            Put16(o + j * 2, a | (p[2] >> 3) << 10 | (p[1] >> 3) << 5 | (p[0] >> 3));
        });
        return true;
    case D3DFMT_A4R4G4B4:
    case D3DFMT_X4R4G4B4:
        ForEachTexel(dib, pixelBytes, bits, pitch, width, height, [alpha](uint8_t* o, const uint8_t* p, int j) {
            const uint32_t a = alpha ? (p[3] >> 4u) << 12 : 0xF000u;
            // Green's upper four bits already sit at bits 4 to 7, so they are masked without a
            // shift.
            Put16(o + j * 2, a | (p[2] >> 4) << 8 | (p[1] & 0xF0) | (p[0] >> 4));
        });
        return true;
    case D3DFMT_A8:
        // With no alpha to copy, control leaves the switch and the fill below makes the texture
        // fully opaque.
        if (!alpha)
            break;
        ForEachTexel(dib, pixelBytes, bits, pitch, width, height, [](uint8_t* o, const uint8_t* p, int j) {
            o[j] = p[3];
        });
        return true;
    default:
        return false;
    }
    std::memset(bits, 255, size_t(pitch) * height);
    return true;
}

} // namespace

bool MMapping::CopyDib8ToTexture9(uint8_t* bits, int pitch, int width, int height, uint32_t format)
{
    // The 8-bit value is used directly as alpha, with white as the colour; no palette is
    // consulted.
    switch (format) {
    case D3DFMT_A8R8G8B8:
        ForEachTexel(dib, 1, bits, pitch, width, height, [](uint8_t* o, const uint8_t* p, int j) {
            // A pixel of 0x80 becomes 0x80FFFFFF, stored as FF FF FF 80.
            Put32(o + j * 4, 0x00FFFFFFu | uint32_t(p[0]) << 24);
        });
        return true;
    case D3DFMT_A1R5G5B5:
        ForEachTexel(dib, 1, bits, pitch, width, height, [](uint8_t* o, const uint8_t* p, int j) {
            Put16(o + j * 2, p[0] >= 128 ? 0xFFFF : 0x7FFF);
        });
        return true;
    case D3DFMT_A4R4G4B4:
    case D3DFMT_X4R4G4B4:
        ForEachTexel(dib, 1, bits, pitch, width, height, [](uint8_t* o, const uint8_t* p, int j) {
            // Alpha keeps its top four bits: 0x9C gives 0x9FFF.
            Put16(o + j * 2, (p[0] >> 4u) << 12 | 0x0FFF);
        });
        return true;
    case D3DFMT_A8:
        ForEachTexel(dib, 1, bits, pitch, width, height, [](uint8_t* o, const uint8_t* p, int j) { o[j] = p[0]; });
        return true;
    case D3DFMT_R8G8B8:
    case D3DFMT_X8R8G8B8:
    case D3DFMT_R5G6B5:
    case D3DFMT_X1R5G5B5:
        // These formats have no alpha to hold the image, so the texture becomes plain white and
        // the copy still counts as done.
        std::memset(bits, 255, size_t(pitch) * height);
        return true;
    default:
        return false;
    }
}

bool MMapping::CopyDib24ToTexture9(uint8_t* bits, int pitch, int width, int height, uint32_t format)
{
    return CopyColour(dib, 3, bits, pitch, width, height, format);
}

bool MMapping::CopyDib32ToTexture9(uint8_t* bits, int pitch, int width, int height, uint32_t format)
{
    return CopyColour(dib, 4, bits, pitch, width, height, format);
}

bool MMapping::UpdateD3D9Texture(D3D9BoxDevice* box)
{
    (void)kReleaseRegistered;
    return dib ? SetD3D9Texture(box) : false;
}

IDirect3DTexture9* MMapping::GetD3D9Texture(D3D9BoxDevice* box)
{
    const TextureHandleObject* entry = FindDeviceTexture(box);
    // The entry found for this box may belong to another API, whose handle must not be read as a
    // Direct3D 9 texture.
    return entry && entry->apiKind == kApiDirect3D9 ? reinterpret_cast<IDirect3DTexture9*>(entry->textureHandle)
                                                    : nullptr;
}

IDirect3DTexture9* MMapping::CreateD3D9Texture(D3D9BoxDevice* box, int width, int height)
{
    D3D9TextureDesc desc;
    desc.width = width;
    desc.height = height;
    // A single level, because SetDibToTexture9 fills level 0 only.
    desc.levels = 1;
    switch (GetKind()) {
    case 1:
        // A 32-bit image asks for a format with alpha, other depths for an opaque one. A map whose
        // kind is neither 1 nor 2 gets no texture, which makes SetD3D9Texture fail.
        desc.kind = imageBitCount == 32 ? 2 : 1;
        break;
    case 2:
        desc.kind = 3;
        break;
    default:
        return nullptr;
    }
    return box->CreateTexture(desc);
}

bool MMapping::SetDibToTexture9(IDirect3DTexture9* texture, int bitCount)
{
    // Size and format are read from the texture itself, so the copy follows what was really
    // created and scales the image to fit.
    D3DSURFACE_DESC desc{};
    if (FAILED(texture->GetLevelDesc(0, &desc)))
        return false;
    D3DLOCKED_RECT locked{};
    if (FAILED(texture->LockRect(0, &locked, nullptr, 0))) {
        OutputDebugStringW(L"MMapping::SetDibToTexture9 : Failed D3DTexture9::LockRect().\r\n");
        return false;
    }
    auto* bits = static_cast<uint8_t*>(locked.pBits);
    const int w = static_cast<int>(desc.Width), h = static_cast<int>(desc.Height);
    bool ok = false;
    if (bitCount == 8)
        ok = CopyDib8ToTexture9(bits, locked.Pitch, w, h, desc.Format);
    else if (bitCount == 24)
        ok = CopyDib24ToTexture9(bits, locked.Pitch, w, h, desc.Format);
    else if (bitCount == 32)
        ok = CopyDib32ToTexture9(bits, locked.Pitch, w, h, desc.Format);
    // Reached after a failed copy or an unknown bit depth too, because the texture must not stay
    // locked.
    texture->UnlockRect(0);
    return ok;
}

bool MMapping::SetD3D9Texture(D3D9BoxDevice* box)
{
    if (!box || !dib || !dib->HasBits())
        return false;
    int w = imageWidth, h = imageHeight;
    if (!box->FNonPowerOfTwo) {
        w = NextTextureSize(w, 2);
        h = NextTextureSize(h, 2);
    }
    const int limit = gIniInfo.Direct3DMaxTextureSize;
    // The smallest value wins: a width of 3000 with a setting of 2048 and a device limit of 4096
    // gives 2048, and the copy then scales the image down.
    w = std::min({w, limit, box->FMaxTextureWidth});
    h = std::min({h, limit, box->FMaxTextureHeight});
    // A texture that already has the wanted size is kept, and only its pixels are written again.
    IDirect3DTexture9* texture = GetD3D9Texture(box);
    if (texture) {
        D3DSURFACE_DESC desc{};
        if (FAILED(texture->GetLevelDesc(0, &desc))) {
            ReleaseDeviceTexture(box);
            return false;
        }
        if (static_cast<int>(desc.Width) != w || static_cast<int>(desc.Height) != h) {
            // The entry lets go of the old texture now, so that a failure
            // below gives nothing back twice.
            box->ReleaseTexture(texture);
            FindDeviceTexture(box)->textureHandle = 0;
            texture = nullptr;
        }
    }
    if (!texture && w > 0 && h > 0)
        texture = CreateD3D9Texture(box, w, h);
    if (texture && SetDibToTexture9(texture, dib->GetBitCount())) {
        // An entry may be left from the old texture, so a new one is added only when none is
        // found. Storing the handle passes ownership to the entry.
        TextureHandleObject* entry = FindDeviceTexture(box);
        if (!entry)
            entry = AddDeviceTexture(kApiDirect3D9, box);
        if (entry) {
            entry->textureHandle = reinterpret_cast<uintptr_t>(texture);
            return true;
        }
    }
    if (TextureHandleObject* entry = FindDeviceTexture(box)) {
        // Cleared before the entry is released, so that a reused texture is given back once, by
        // the call below, and not also through the entry.
        entry->textureHandle = 0;
        ReleaseDeviceTexture(box);
    }
    if (texture)
        box->ReleaseTexture(texture);
    OutputDebugStringW(L"MMapping::SetD3D9Texture : Failed.\r\n");
    return false;
}

IDirect3DTexture9* D3D9BoxDevice::GetWhiteTexture()
{
    // ReleaseDevice deletes the white texture, so the next device makes its own here.
    if (!whiteTexture) {
        auto* image = new DibStream;
        if (!image->Create(1, 1, 32)) {
            image->Release();
            return nullptr;
        }
        Put32(image->GetPixelPtr(0, 0), 0xFFFFFFFFu);
        // The map takes over the image: from here on, failure deletes just the map.
        auto* map = new MTexture(image);
        if (!map->SetD3D9Texture(this)) {
            delete map;
            return nullptr;
        }
        // Stored only after the upload succeeded, so a failed attempt is repeated on the next
        // call.
        whiteTexture = map;
    }
    return whiteTexture->GetD3D9Texture(this);
}
