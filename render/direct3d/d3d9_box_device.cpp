// The Direct3D paint box's device, its textures and its shaders.
#include "render/direct3d/d3d9_box_device.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "foundation/debug_print.h"
#include "foundation/text_encoding.h"
#include "model/mapping.h"
#include "platform/debug_output.h"
#include "platform/dynamic_library.h"
#include "render/direct3d/rend_d3d9.h"
#include "render/direct3d/rend_d3d9_replay.h"
#include "settings/settings_paths.h"
#include "settings/settings_record.h"

// Runs a paint box on Direct3D 9: boxes share one process-wide Direct3D object, and under it a box
// owns a device, the texture formats and limits found for it, and its shaders. CreateDevice
// queries the adapter, loads the shader compiler when needed and compiles this table by key; a
// frame is then BeginPaint, drawing, EndPaint. BeginPaint also brings a lost device back.
// ReleaseDevice drops the shader objects but keeps their compiled code, so FindShader can remake
// them on the next device without compiling.
const D3D9ShaderFile ShaderFileTable[14] = {
    {1, L"vs.fx", 0},        {2, L"vs_c.fx", 0},      {3, L"vs_l.fx", 0},      {4, L"vs_lc.fx", 0},
    {6, L"vs_const.fx", 0},  {7, L"ps_const.fx", 1},  {8, L"phong.fx", 1},     {9, L"phong_t.fx", 1},
    {10, L"phong_l.fx", 1},  {11, L"phong_lt.fx", 1}, {13, L"blinn.fx", 1},    {14, L"blinn_t.fx", 1},
    {15, L"blinn_l.fx", 1},  {16, L"blinn_lt.fx", 1},
};

namespace {

IDirect3D9* gDirect3D = nullptr;
// A box built while no Direct3D object could be made is not counted, so this can be lower than the
// size of gLiveBoxes.
int gBoxCount = 0;
// Adapter 0's mode, read when the Direct3D object is made and zeroed if that query fails. Its
// Format is the display and back buffer format in the checks below.
D3DDISPLAYMODE gDisplayMode{};
bool gDriverLogged = false;
bool gNonPowerOfTwoLogged = false;
// Holds addresses that are compared but not followed, so IsLive can be asked about a box that is
// already gone.
std::set<const D3D9BoxDevice*> gLiveBoxes;

class ProgramLibrary : public D3D9CompilerSource {
public:
    void* Load() override
    {
        // The temporary strings live until the end of the full expression, so both c_str()
        // pointers stay valid during the call.
        return LoadDynamicLibrary(WideToUtf8((gProgramFolder + L"/libzrlibd3d.so").c_str()).c_str());
    }
    void* GetProc(void* library, const char* name) override { return GetDynamicProc(library, name); }
    void Free(void* library) override { FreeDynamicLibrary(library); }
};

template <typename T>
void ReleaseInto(T*& object)
{
    // Takes the pointer by reference and nulls it, so a second call on the same pointer does
    // nothing.
    if (object)
        object->Release();
    object = nullptr;
}

std::wstring Formatted(const char* format, unsigned value)
{
    // The format must take exactly one unsigned. Text beyond 95 characters is cut off by snprintf.
    char text[96];
    std::snprintf(text, sizeof text, format, value);
    return AnsiToWide(text);
}

} // namespace

D3D9CompilerSource& ProgramCompilerSource()
{
    static ProgramLibrary source;
    return source;
}

TD3D9ShaderInfo::~TD3D9ShaderInfo()
{
    ReleaseInto(code);
    ReleaseInto(constantTable);
    ReleaseInto(vertexShader);
    ReleaseInto(pixelShader);
}

int CheckDirect3D9(D3D9Platform& platform)
{
    int level = 0;
    if (IDirect3D9* d3d = CreateDirect3D9(platform, D3D_SDK_VERSION)) {
        D3DCAPS9 caps{};
        // Asking for the HAL caps of adapter 0 is enough to decide; no device is created. The
        // object is a temporary one, separate from gDirect3D.
        level = SUCCEEDED(d3d->GetDeviceCaps(0, D3DDEVTYPE_HAL, &caps)) ? 0x902 : 0;
        d3d->Release();
    }
    if (level == 0)
        DebugPrint(L"DirectX 9 is not available on this PC.", 1);
    return level;
}

IDirect3D9* D3D9BoxDevice::Direct3D()
{
    return gDirect3D;
}

int D3D9BoxDevice::BoxCount()
{
    return gBoxCount;
}

bool D3D9BoxDevice::IsLive(const D3D9BoxDevice* box)
{
    return box && gLiveBoxes.count(box) != 0;
}

// The box keeps a reference to compiler and calls it again in the destructor, so the source must
// outlive the box.
D3D9BoxDevice::D3D9BoxDevice(D3D9Platform& platform, D3D9CompilerSource& compiler) : compiler_(compiler)
{
    // When creation failed for an earlier box, the pointer is still null and this box tries again.
    if (!gDirect3D) {
        gDirect3D = CreateDirect3D9(platform, D3D_SDK_VERSION);
        if (gDirect3D && FAILED(gDirect3D->GetAdapterDisplayMode(0, &gDisplayMode)))
            gDisplayMode = {};
    }
    if (gDirect3D)
        ++gBoxCount;
    gLiveBoxes.insert(this);
}

D3D9BoxDevice::~D3D9BoxDevice()
{
    // The recordings hold shaders and textures of the device.
    replay_.reset();
    RendD3D9::ReleaseKeptTiles(this);
    // From here IsLive is false for this box, so ReleaseD3D9Entry releases a texture directly
    // instead of calling back into a half-destroyed box.
    gLiveBoxes.erase(this);
    // The records hold code buffers and constant tables that came from the compiler library, so
    // they go before the library is unloaded.
    DeleteShaders();
    if (compilerLibrary)
        compiler_.Free(compilerLibrary);
    compilerLibrary = nullptr;
    ReleaseDevice();
    // The decrement comes last in the chain, so the count moves only while the object exists and
    // cannot drop below zero.
    if (gDirect3D && gBoxCount > 0 && --gBoxCount == 0) {
        const UINT left = gDirect3D->Release();
        gDirect3D = nullptr;
        if (left != 0)
            OutputDebugStringW(Formatted("IDirect3D9::Release() : reference count = %u\r\n", left).c_str());
    }
}

bool D3D9BoxDevice::CheckDevice(int deviceType)
{
    if (!gDirect3D || (deviceType != 0 && deviceType != 1))
        return false;
    const D3DDEVTYPE type = deviceType == 0 ? D3DDEVTYPE_HAL : D3DDEVTYPE_REF;
    if (FAILED(gDirect3D->CheckDeviceType(0, type, gDisplayMode.Format, gDisplayMode.Format, TRUE)))
        return false;
    if (!gDriverLogged) {
        // Set before the query, so the driver is looked up once per process even if the identifier
        // cannot be read.
        gDriverLogged = true;
        D3DADAPTER_IDENTIFIER9 id{};
        if (SUCCEEDED(gDirect3D->GetAdapterIdentifier(0, 0, &id))) {
            DebugPrint((L"Direct3D Driver: " + AnsiToWide(id.Driver)).c_str(), 1);
            DebugPrint((L"    " + AnsiToWide(id.Description)).c_str(), 1);
        }
    }
    return true;
}

D3DPRESENT_PARAMETERS D3D9BoxDevice::PresentParameters(bool multisample) const
{
    // Needs gDirect3D: CreateDevice checks it, and BeginPaint gets here only with a device. Fields
    // not set below stay zero, which for MultiSampleType means no multisampling.
    D3DPRESENT_PARAMETERS p{};
    p.BackBufferFormat = gDisplayMode.Format;
    p.SwapEffect = D3DSWAPEFFECT_DISCARD;
    p.Windowed = TRUE;
    p.EnableAutoDepthStencil = TRUE;
    p.AutoDepthStencilFormat = D3DFMT_D16;
    // Takes the deepest format that works both as a depth surface and together with the display
    // format as render target. D16 stays when none of the three passes.
    for (D3DFORMAT depth : {D3DFMT_D32, D3DFMT_D24X8, D3DFMT_D16})
        if (SUCCEEDED(gDirect3D->CheckDeviceFormat(0, D3DDEVTYPE_HAL, gDisplayMode.Format, D3DUSAGE_DEPTHSTENCIL,
                                                   D3DRTYPE_SURFACE, depth)) &&
            SUCCEEDED(gDirect3D->CheckDepthStencilMatch(0, D3DDEVTYPE_HAL, gDisplayMode.Format, gDisplayMode.Format,
                                                        depth))) {
            p.AutoDepthStencilFormat = depth;
            break;
        }
    if (multisample && gIniInfo.Direct3DAntiAlias &&
        SUCCEEDED(gDirect3D->CheckDeviceMultiSampleType(0, D3DDEVTYPE_HAL, gDisplayMode.Format, TRUE,
                                                        D3DMULTISAMPLE_2_SAMPLES, nullptr)))
        p.MultiSampleType = D3DMULTISAMPLE_2_SAMPLES;
    // The back buffer is the window's client area.
    int w = 0, h = 0;
    // GetClientSize is pure virtual, so this must not be reached from the base constructor or
    // destructor.
    GetClientSize(w, h);
    // Without the clamp a negative size would turn into a huge unsigned one. For a windowed
    // device, zero makes Direct3D take the size from the window.
    p.BackBufferWidth = static_cast<UINT>(std::max(w, 0));
    p.BackBufferHeight = static_cast<UINT>(std::max(h, 0));
    return p;
}

bool D3D9BoxDevice::CreateDevice()
{
    if (!gDirect3D)
        return false;
    if (FDevice)
        ReleaseDevice();
    D3DPRESENT_PARAMETERS params = PresentParameters(true);
    // Software vertex processing is tried only after mixed processing has failed.
    if (FAILED(gDirect3D->CreateDevice(0, D3DDEVTYPE_HAL, DeviceWindow(), D3DCREATE_MIXED_VERTEXPROCESSING, &params,
                                       &FDevice)) &&
        FAILED(gDirect3D->CreateDevice(0, D3DDEVTYPE_HAL, DeviceWindow(), D3DCREATE_SOFTWARE_VERTEXPROCESSING,
                                       &params, &FDevice))) {
        FDevice = nullptr;
        return false;
    }
    // One row per D3D9TextureDesc kind, at index kind - 1, best choice first. The short third row
    // is filled up with zeros, which equal D3DFMT_UNKNOWN and end the search. An adapter without
    // R8G8B8 textures, for example, gets X8R8G8B8 for kind 1 if it supports that.
    static const D3DFORMAT kPreferences[3][8] = {
        {D3DFMT_R8G8B8, D3DFMT_X8R8G8B8, D3DFMT_A8R8G8B8, D3DFMT_R5G6B5, D3DFMT_X1R5G5B5, D3DFMT_A1R5G5B5,
         D3DFMT_X4R4G4B4, D3DFMT_A4R4G4B4},
        {D3DFMT_A8R8G8B8, D3DFMT_A4R4G4B4, D3DFMT_A1R5G5B5, D3DFMT_R8G8B8, D3DFMT_X8R8G8B8, D3DFMT_R5G6B5,
         D3DFMT_X1R5G5B5, D3DFMT_X4R4G4B4},
        {D3DFMT_A8R8G8B8, D3DFMT_A4R4G4B4},
    };
    for (int kind = 0; kind < 3; ++kind) {
        FTextureFormat[kind] = D3DFMT_UNKNOWN;
        for (D3DFORMAT f : kPreferences[kind]) {
            if (f == D3DFMT_UNKNOWN)
                break;
            if (SUCCEEDED(gDirect3D->CheckDeviceFormat(0, D3DDEVTYPE_HAL, gDisplayMode.Format, 0, D3DRTYPE_TEXTURE,
                                                       f))) {
                FTextureFormat[kind] = f;
                break;
            }
        }
    }
    D3DCAPS9 caps{};
    if (FAILED(FDevice->GetDeviceCaps(&caps))) {
        // Without caps the box assumes modest limits and power-of-two textures, and does without
        // shaders.
        FNonPowerOfTwo = false;
        FMaxTextureWidth = FMaxTextureHeight = 1024;
        FMaxPrimitiveCount = 4096;
        FShaderEnabled = false;
    } else {
        // The POW2 bit means that sizes must be powers of two. A device that lifts this only under
        // conditions sets the bit too and so counts as restricted.
        FNonPowerOfTwo = !(caps.TextureCaps & D3DPTEXTURECAPS_POW2);
        if (FNonPowerOfTwo && !gNonPowerOfTwoLogged) {
            gNonPowerOfTwoLogged = true;
            OutputDebugStringW(L"This Direct3D device supports non-pow-texture.\r\n");
        }
        FMaxTextureWidth = static_cast<int>(caps.MaxTextureWidth);
        FMaxTextureHeight = static_cast<int>(caps.MaxTextureHeight);
        // The cap is an unsigned 32-bit value: 0xFFFFFFFF becomes 2147483647 here, where a plain
        // cast would give -1.
        FMaxPrimitiveCount = static_cast<int>(std::min<DWORD>(caps.MaxPrimitiveCount, 0x7FFFFFFF));
        // Shader versions compare as numbers: 3.0 (0xFFFF0300) passes, 1.4 (0xFFFF0104) does not.
        // Compile targets ps_2_0, hence the bound.
        FShaderEnabled = caps.PixelShaderVersion >= D3DPS_VERSION(2, 0);
    }
    if (FShaderEnabled && !compilerLibrary)
        LoadCompiler();
    // Tested again because LoadCompiler clears FShaderEnabled when the library is absent, and a
    // loaded library may still lack this export.
    if (FShaderEnabled && CompileShaderFromFile) {
        const std::wstring folder = gIniInfo.HLSLDir;
        for (const D3D9ShaderFile& row : ShaderFileTable) {
            // A record from an earlier device is kept as it is; its shader object is made again
            // when FindShader is called with restore set.
            if (FindShader(row.key, false))
                continue;
            // Joined without adding a separator, so HLSLDir has to end with one. A file that fails
            // to compile does not fail CreateDevice; FindShader then returns null for its key.
            const std::wstring path = folder + row.file;
            if (row.kind == 0)
                CompileVertexShader(path.c_str(), row.key);
            else
                CompilePixelShader(path.c_str(), row.key);
        }
    }
    return true;
}

void D3D9BoxDevice::LoadCompiler()
{
    compilerLibrary = compiler_.Load();
    if (!compilerLibrary) {
        DebugPrint(L"Not found 'zrlibd3d.dll'", 0);
        FShaderEnabled = false;
        return;
    }
    // Matched by index with kZrlibd3dExports, so both lists must keep the same order. A missing
    // export leaves its pointer null, and Compile tests the pointers it uses.
    void** entries[5] = {reinterpret_cast<void**>(&GetLastErrorMsg), reinterpret_cast<void**>(&AssembleShaderFromFile),
                         reinterpret_cast<void**>(&AssembleShaderFromFileW),
                         reinterpret_cast<void**>(&CompileShaderFromFile),
                         reinterpret_cast<void**>(&CompileShaderFromFileW)};
    for (int i = 0; i < 5; ++i) {
        *entries[i] = compiler_.GetProc(compilerLibrary, kZrlibd3dExports[i]);
        if (!*entries[i])
            DebugPrint((L"zrlibd3d:" + AnsiToWide(kZrlibd3dExports[i]) + L" none.\n").c_str(), 0);
    }
}

RendD3D9Replay& D3D9BoxDevice::Replay()
{
    if (!replay_)
        replay_ = std::make_unique<RendD3D9Replay>();
    return *replay_;
}

void D3D9BoxDevice::ReleaseDevice()
{
    if (!FDevice)
        return;
    // Recordings refer to objects of this device and must let go before it is released. The replay
    // object itself stays for the next device.
    if (replay_)
        replay_->Forget();
    ReleaseDeviceShaders();
    if (whiteTexture) {
        whiteTexture->ReleaseDeviceTexture(this);
        delete whiteTexture;
        whiteTexture = nullptr;
    }
    // Release returns the references that remain; a count above zero means something still holds
    // the device.
    const UINT left = FDevice->Release();
    FDevice = nullptr;
    FInScene = false;
    if (left != 0)
        OutputDebugStringW(Formatted("IDirect3D9Device::Release() : reference count = %u\r\n", left).c_str());
}

bool D3D9BoxDevice::BeginPaint()
{
    if (!FDevice)
        return false;
    // A scene left open by a frame that did not reach EndPaint is closed first, since BeginScene
    // fails inside an open scene.
    if (FInScene) {
        FDevice->EndScene();
        FInScene = false;
    }
    const HRESULT level = FDevice->TestCooperativeLevel();
    // Reset fails while default-pool resources are alive, so the recordings give up their vertex
    // buffers before it is tried.
    if (level != D3D_OK && replay_)
        replay_->Forget();
    // A lost device cannot be reset yet. The frame is skipped, and the next BeginPaint asks again.
    if (level == D3DERR_DEVICELOST) {
        DebugPrint(L"Direct3D device lost.", 1);
        return false;
    }
    if (level == D3DERR_DEVICENOTRESET) {
        // The parameters are built anew, so the back buffer takes the current client size.
        // Textures from CreateTexture are in the managed pool and survive the reset.
        D3DPRESENT_PARAMETERS params = PresentParameters(false);
        const HRESULT hr = FDevice->Reset(&params);
        if (FAILED(hr)) {
            DebugPrint(Formatted("Failed to reset Direct3D9 device. (%08x)", static_cast<unsigned>(hr)).c_str(), 1);
            return false;
        }
    } else if (FAILED(level)) {
        return false;
    }
    const uint32_t c = Color;
    // Swaps red and blue and sets full alpha: 0x00336699 (red 0x99, green 0x66, blue 0x33) becomes
    // 0xFF996633.
    const D3DCOLOR argb = 0xFF000000u | ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
    FDevice->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, argb, 1.0f, 0);
    const HRESULT hr = FDevice->BeginScene();
    if (FAILED(hr)) {
        DebugPrint(Formatted("Failed IDirect3DDevice9::BeginScene(). (%08x)", static_cast<unsigned>(hr)).c_str(), 1);
        return false;
    }
    FInScene = true;
    return true;
}

bool D3D9BoxDevice::EndPaint()
{
    if (!FDevice)
        return false;
    // FInScene is not checked, so call this only after BeginPaint returned true. Present has to
    // come after EndScene.
    FDevice->EndScene();
    FInScene = false;
    const HRESULT hr = FDevice->Present(nullptr, nullptr, nullptr, nullptr);
    if (hr == D3DERR_DEVICELOST)
        DebugPrint(L"Direct3D device lost.", 1);
    return SUCCEEDED(hr);
}

IDirect3DTexture9* D3D9BoxDevice::CreateTexture(D3D9TextureDesc& desc)
{
    // Cleared first, so every failing return leaves the format unknown.
    desc.format = D3DFMT_UNKNOWN;
    if (!FDevice)
        return nullptr;
    IDirect3DTexture9* texture = nullptr;
    if (desc.kind >= 1 && desc.kind <= 3) {
        const D3DFORMAT format = FTextureFormat[desc.kind - 1];
        // The managed pool lets SetDibToTexture9 lock the texture for writing.
        if (SUCCEEDED(FDevice->CreateTexture(desc.width, desc.height, desc.levels, 0, format, D3DPOOL_MANAGED,
                                             &texture, nullptr)))
            desc.format = format;
        else
            texture = nullptr;
    }
    if (!texture) {
        OutputDebugStringW(L"TD3D9PaintBox::CreateTexture : Failed.\n");
        return nullptr;
    }
    // The caller hands the texture back through ReleaseTexture, which takes it out of this set and
    // drops one reference.
    textures.insert(texture);
    return texture;
}

void D3D9BoxDevice::ReleaseTexture(IDirect3DTexture9* texture)
{
    if (!texture)
        return;
    textures.erase(texture);
    texture->Release();
}

TD3D9ShaderInfo* D3D9BoxDevice::Compile(const wchar_t* path, int key, int kind)
{
    if (!CompileShaderFromFile || !FDevice)
        return nullptr;
    ID3DXBuffer* code = nullptr;
    ID3DXConstantTable* table = nullptr;
    const std::string narrow = WideToUtf8(path);
    // A shader file must have its entry function named VS or PS, according to kind.
    const HRESULT hr = CompileShaderFromFile(narrow.c_str(), kind == 0 ? "VS" : "PS", kind == 0 ? "vs_2_0" : "ps_2_0",
                                             &code, &table);
    if (FAILED(hr)) {
        DebugPrint(kind == 0 ? L"Failed to compile vertex shader." : L"Failed to compile pixel shader.", 1);
        const char* message = GetLastErrorMsg ? GetLastErrorMsg() : nullptr;
        DebugPrint(AnsiToWide(message ? message : "").c_str(), 0);
        // Either output may be set even though the call failed, so both are released if present.
        ReleaseInto(code);
        ReleaseInto(table);
        return nullptr;
    }
    IDirect3DVertexShader9* vs = nullptr;
    IDirect3DPixelShader9* ps = nullptr;
    const auto* words = code ? static_cast<const DWORD*>(code->GetBufferPointer()) : nullptr;
    const HRESULT made = kind == 0 ? FDevice->CreateVertexShader(words, &vs) : FDevice->CreatePixelShader(words, &ps);
    if (FAILED(made)) {
        ReleaseInto(code);
        ReleaseInto(table);
        return nullptr;
    }
    // The record takes over the code, the table and the shader; its destructor releases them. Keys
    // are not checked for duplicates here, and FindShader returns the first match.
    auto* info = new TD3D9ShaderInfo;
    info->kind = static_cast<uint8_t>(kind);
    info->path = path;
    info->key = key;
    info->code = code;
    info->constantTable = table;
    info->vertexShader = vs;
    info->pixelShader = ps;
    shaders.push_back(info);
    return info;
}

TD3D9ShaderInfo* D3D9BoxDevice::CompileVertexShader(const wchar_t* path, int key)
{
    return Compile(path, key, 0);
}

TD3D9ShaderInfo* D3D9BoxDevice::CompilePixelShader(const wchar_t* path, int key)
{
    return Compile(path, key, 1);
}

TD3D9ShaderInfo* D3D9BoxDevice::FindShader(int key, bool restore)
{
    // With restore false, the returned record may have no shader object for the current device.
    // With restore true, a failed restore gives null although the record exists.
    for (TD3D9ShaderInfo* info : shaders)
        if (info->key == key)
            return !restore || RestoreShader(info) ? info : nullptr;
    return nullptr;
}

bool D3D9BoxDevice::RestoreShader(TD3D9ShaderInfo* record)
{
    if (!FDevice || !record)
        return false;
    // Rebuilds the shader from the kept code, without the compiler library. A shader that already
    // exists counts as success.
    const auto* words = record->code ? static_cast<const DWORD*>(record->code->GetBufferPointer()) : nullptr;
    if (record->kind == 0)
        return record->vertexShader || SUCCEEDED(FDevice->CreateVertexShader(words, &record->vertexShader));
    return record->pixelShader || SUCCEEDED(FDevice->CreatePixelShader(words, &record->pixelShader));
}

void D3D9BoxDevice::ReleaseDeviceShaders()
{
    // Leaves code and constantTable in place, because RestoreShader needs the code on the next
    // device.
    for (TD3D9ShaderInfo* info : shaders) {
        ReleaseInto(info->vertexShader);
        ReleaseInto(info->pixelShader);
    }
}

void D3D9BoxDevice::DeleteShaders()
{
    for (TD3D9ShaderInfo* info : shaders)
        delete info;
    shaders.clear();
}
