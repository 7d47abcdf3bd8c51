// The Direct3D object, textures and shaders of the layer.
#include <algorithm>
#include <cstdio>

#include "render/direct3d/d3d9/d3d9.h"
#include "render/direct3d/d3d9/d3d9_backend.h"

namespace {

// A format can be a texture exactly when it has a texel size, so a new case in D3DFormatBytes also
// makes CheckDeviceFormat accept that format.
bool IsTextureFormat(D3DFORMAT format)
{
    return D3DFormatBytes(format) != 0;
}

} // namespace

// Depth formats such as D3DFMT_D24X8 fall to the default and give 0, which IsTextureFormat reads
// as a refusal.
int D3DFormatBytes(D3DFORMAT format)
{
    switch (format) {
    case D3DFMT_A8R8G8B8:
    case D3DFMT_X8R8G8B8:
        return 4;
    case D3DFMT_R8G8B8:
        return 3;
    case D3DFMT_R5G6B5:
    case D3DFMT_X1R5G5B5:
    case D3DFMT_A1R5G5B5:
    case D3DFMT_A4R4G4B4:
    case D3DFMT_X4R4G4B4:
        return 2;
    case D3DFMT_A8:
        return 1;
    default:
        return 0;
    }
}

UINT D3D9Unknown::Release()
{
    // The new count is held in a local because refs_ no longer exists once the object has deleted
    // itself.
    const UINT left = --refs_;
    if (left == 0)
        delete this;
    return left;
}

IDirect3DTexture9::~IDirect3DTexture9()
{
    // The texture refers to the back end weakly, so it may outlive it. The lock gives null once
    // the back end is gone, and otherwise keeps it alive through the call.
    if (auto b = backend.lock())
        b->TextureGone(*this);
}

HRESULT IDirect3DTexture9::GetLevelDesc(UINT level, D3DSURFACE_DESC* desc)
{
    if (level != 0 || !desc)
        return D3DERR_INVALIDCALL;
    *desc = {format, width, height};
    return D3D_OK;
}

// Only the whole of level 0 can be locked: a part given by rect is refused, and so is a second
// lock before UnlockRect. The caller gets a pointer straight into bits, with rows Pitch bytes
// apart.
HRESULT IDirect3DTexture9::LockRect(UINT level, D3DLOCKED_RECT* lockedRect, const void* rect, DWORD)
{
    if (level != 0 || !lockedRect || rect || locked)
        return D3DERR_INVALIDCALL;
    locked = true;
    lockedRect->Pitch = pitch;
    lockedRect->pBits = bits.data();
    return D3D_OK;
}

HRESULT IDirect3DTexture9::UnlockRect(UINT level)
{
    if (level != 0 || !locked)
        return D3DERR_INVALIDCALL;
    locked = false;
    // Each successful unlock counts as a change, since the caller wrote through a raw pointer and
    // nothing here can tell whether the texels differ.
    ++generation;
    return D3D_OK;
}

D3D9Shader::~D3D9Shader()
{
    if (auto b = backend.lock())
        b->ShaderGone(*this);
}

IDirect3D9* CreateDirect3D9(D3D9Platform& platform, UINT sdkVersion)
{
    // The probe's answer is used only as a test that the platform works; the methods below probe
    // again for the values they need.
    D3D9AdapterInfo info;
    if (sdkVersion != D3D_SDK_VERSION || !platform.Probe(info))
        return nullptr;
    return new IDirect3D9(platform);
}

IDirect3D9::IDirect3D9(D3D9Platform& p) : platform(p) {}

HRESULT IDirect3D9::GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* mode)
{
    D3D9AdapterInfo info;
    if (adapter != 0 || !mode || !platform.Probe(info))
        return D3DERR_INVALIDCALL;
    *mode = info.mode;
    return D3D_OK;
}

HRESULT IDirect3D9::GetAdapterIdentifier(UINT adapter, DWORD, D3DADAPTER_IDENTIFIER9* identifier)
{
    D3D9AdapterInfo info;
    if (adapter != 0 || !identifier || !platform.Probe(info))
        return D3DERR_INVALIDCALL;
    // Both strings are cut to fit the record's arrays and always end in a zero, so at most 511
    // characters of each survive.
    std::snprintf(identifier->Driver, sizeof identifier->Driver, "%s", info.vendor.c_str());
    std::snprintf(identifier->Description, sizeof identifier->Description, "%s", info.renderer.c_str());
    return D3D_OK;
}

HRESULT IDirect3D9::CheckDeviceType(UINT adapter, D3DDEVTYPE type, D3DFORMAT displayFormat,
                                    D3DFORMAT backBufferFormat, BOOL)
{
    return adapter == 0 && type == D3DDEVTYPE_HAL && displayFormat == D3DFMT_X8R8G8B8 &&
                   backBufferFormat == D3DFMT_X8R8G8B8
               ? D3D_OK
               : D3DERR_NOTAVAILABLE;
}

HRESULT IDirect3D9::CheckDeviceFormat(UINT adapter, D3DDEVTYPE, D3DFORMAT adapterFormat, DWORD usage,
                                      D3DRESOURCETYPE resource, D3DFORMAT format)
{
    // The display format must be X8R8G8B8 for either question below: a depth surface, or a plain
    // texture. For example, usage 0 with D3DRTYPE_TEXTURE and D3DFMT_A8 passes, since that format
    // has a size of 1 byte.
    if (adapter != 0 || adapterFormat != D3DFMT_X8R8G8B8)
        return D3DERR_NOTAVAILABLE;
    if (usage == D3DUSAGE_DEPTHSTENCIL)
        return resource == D3DRTYPE_SURFACE && format == D3DFMT_D24X8 ? D3D_OK : D3DERR_NOTAVAILABLE;
    return usage == 0 && resource == D3DRTYPE_TEXTURE && IsTextureFormat(format) ? D3D_OK : D3DERR_NOTAVAILABLE;
}

HRESULT IDirect3D9::CheckDepthStencilMatch(UINT adapter, D3DDEVTYPE, D3DFORMAT adapterFormat,
                                           D3DFORMAT renderFormat, D3DFORMAT depthFormat)
{
    return adapter == 0 && adapterFormat == D3DFMT_X8R8G8B8 && renderFormat == D3DFMT_X8R8G8B8 &&
                   depthFormat == D3DFMT_D24X8
               ? D3D_OK
               : D3DERR_NOTAVAILABLE;
}

HRESULT IDirect3D9::CheckDeviceMultiSampleType(UINT adapter, D3DDEVTYPE, D3DFORMAT, BOOL,
                                               D3DMULTISAMPLE_TYPE samples, DWORD* qualities)
{
    D3D9AdapterInfo info;
    if (adapter != 0 || !platform.Probe(info))
        return D3DERR_INVALIDCALL;
    // Two samples depend on the platform's answer; other counts above none are refused. The
    // quality count is written on a refusal too, as 0, but not when the call itself is invalid.
    const bool ok = samples == D3DMULTISAMPLE_NONE || (samples == D3DMULTISAMPLE_2_SAMPLES && info.twoSamples);
    if (qualities)
        *qualities = ok ? 1 : 0;
    return ok ? D3D_OK : D3DERR_NOTAVAILABLE;
}

HRESULT IDirect3D9::GetDeviceCaps(UINT adapter, D3DDEVTYPE, D3DCAPS9* caps)
{
    D3D9AdapterInfo info;
    if (adapter != 0 || !caps || !platform.Probe(info))
        return D3DERR_INVALIDCALL;
    // The flag states a restriction, so it is set when the platform lacks textures of any size.
    caps->TextureCaps = info.nonPowerOfTwo ? 0 : D3DPTEXTURECAPS_POW2;
    // A negative size is raised to 0 first, as the cast to an unsigned DWORD would turn it into a
    // huge limit.
    caps->MaxTextureWidth = caps->MaxTextureHeight = static_cast<DWORD>(std::max(info.maxTextureSize, 0));
    caps->MaxPrimitiveCount = 0xFFFFF;
    caps->MaxActiveLights = 8;
    caps->VertexShaderVersion = D3DVS_VERSION(2, 0);
    caps->PixelShaderVersion = D3DPS_VERSION(2, 0);
    return D3D_OK;
}

// The result is set to null before anything else is checked, so each later failure leaves the
// caller with null and not a stale pointer.
HRESULT IDirect3D9::CreateDevice(UINT adapter, D3DDEVTYPE type, void* window, DWORD, D3DPRESENT_PARAMETERS* params,
                                 IDirect3DDevice9** device)
{
    if (!device)
        return D3DERR_INVALIDCALL;
    *device = nullptr;
    // GetDeviceCaps also does the checking of the adapter number and the probe, so neither is
    // tested again here.
    D3DCAPS9 caps{};
    if (!params || !window || FAILED(GetDeviceCaps(adapter, type, &caps)))
        return D3DERR_INVALIDCALL;
    // An unsupported sample count comes back as D3DERR_INVALIDCALL, not as the D3DERR_NOTAVAILABLE
    // of the check itself; that code is left for a back end that could not be made.
    if (params->MultiSampleType != D3DMULTISAMPLE_NONE &&
        FAILED(CheckDeviceMultiSampleType(adapter, type, params->BackBufferFormat, TRUE, params->MultiSampleType,
                                          nullptr)))
        return D3DERR_INVALIDCALL;
    auto backend = platform.CreateBackend(window, params->MultiSampleType == D3DMULTISAMPLE_2_SAMPLES);
    if (!backend)
        return D3DERR_NOTAVAILABLE;
    *device = new IDirect3DDevice9(std::move(backend), caps, *params);
    return D3D_OK;
}
