#pragma once
// The device side of the Direct3D paint box: the process-wide Direct3D
// object, a box's device with its texture formats and limits, the textures
// made on it, its white texture and the shaders compiled through the shader
// compiler library. It links no GUI library; TD3D9PaintBox is this with a
// window.
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "render/direct3d/d3d9/d3d9.h"
#include "render/direct3d/d3d9/d3dx.h"

class MTexture;
class RendD3D9Replay;

// One compiled shader of a box, found by its key of the shader file table.
struct TD3D9ShaderInfo {
    TD3D9ShaderInfo() = default;
    TD3D9ShaderInfo(const TD3D9ShaderInfo&) = delete;
    TD3D9ShaderInfo& operator=(const TD3D9ShaderInfo&) = delete;
    ~TD3D9ShaderInfo();

    // 0 vertex, 1 pixel.
    uint8_t kind = 0;
    std::wstring path;
    int key = 0;
    ID3DXBuffer* code = nullptr;
    ID3DXConstantTable* constantTable = nullptr;
    IDirect3DVertexShader9* vertexShader = nullptr;
    IDirect3DPixelShader9* pixelShader = nullptr;
};

struct D3D9TextureDesc {
    // 1 colour, 2 colour with alpha, 3 alpha map.
    int kind = 0;
    int width = 0, height = 0;
    int levels = 1;
    // Out: the format the texture was made in, 0 when none was.
    D3DFORMAT format = D3DFMT_UNKNOWN;
};

// The shader files, by key.
struct D3D9ShaderFile {
    int key;
    const wchar_t* file;
    // 0 vertex, 1 pixel.
    int kind;
};
extern const D3D9ShaderFile ShaderFileTable[14];

// Where the shader compiler library comes from: the program folder by
// default, a test's table otherwise.
class D3D9CompilerSource {
public:
    // Null when the library is not there.
    virtual void* Load() = 0;
    virtual void* GetProc(void* library, const char* name) = 0;
    virtual void Free(void* library) = 0;

protected:
    ~D3D9CompilerSource() = default;
};
// libzrlibd3d.so in the program folder.
D3D9CompilerSource& ProgramCompilerSource();

// The level of Direct3D the platform offers: 0x902 when a device can be
// had, else 0 with "DirectX 9 is not available on this PC." (quiet).
int CheckDirect3D9(D3D9Platform& platform);

class D3D9BoxDevice {
public:
    // The first box makes the process-wide Direct3D object of platform.
    D3D9BoxDevice(D3D9Platform& platform, D3D9CompilerSource& compiler);
    D3D9BoxDevice(const D3D9BoxDevice&) = delete;
    D3D9BoxDevice& operator=(const D3D9BoxDevice&) = delete;
    // Shaders, the compiler library and the device go; the last box takes
    // the Direct3D object with it.
    virtual ~D3D9BoxDevice();

    // deviceType 0 (HAL) can draw on the display format.
    bool CheckDevice(int deviceType);
    // A new device for the window, its shaders compiled or kept.
    bool CreateDevice();
    void ReleaseDevice();
    bool BeginPaint();
    bool EndPaint();

    IDirect3DTexture9* CreateTexture(D3D9TextureDesc& desc);
    void ReleaseTexture(IDirect3DTexture9* texture);
    // The 1 x 1 opaque white texture of this device, made on first use.
    IDirect3DTexture9* GetWhiteTexture();

    TD3D9ShaderInfo* FindShader(int key, bool restore);
    TD3D9ShaderInfo* CompileVertexShader(const wchar_t* path, int key);
    TD3D9ShaderInfo* CompilePixelShader(const wchar_t* path, int key);
    bool RestoreShader(TD3D9ShaderInfo* record);
    void ReleaseDeviceShaders();
    void DeleteShaders();

    // The window's client size in device pixels, the back buffer's size.
    virtual void GetClientSize(int& width, int& height) const = 0;
    // What the platform draws in.
    virtual void* DeviceWindow() { return this; }

    // The recordings of this box's unchanged objects, with the vertex
    // buffers they keep; they go with the device.
    RendD3D9Replay& Replay();

    // The process-wide object; null while no box lives or none could be made.
    static IDirect3D9* Direct3D();
    static int BoxCount();
    // Whether a box lives at this address: texture maps keep entries of
    // boxes that may be gone.
    static bool IsLive(const D3D9BoxDevice* box);

    IDirect3DDevice9* FDevice = nullptr;
    D3DFORMAT FTextureFormat[3] = {};
    std::set<IDirect3DTexture9*> textures;
    bool FNonPowerOfTwo = false;
    int FMaxTextureWidth = 1024;
    int FMaxTextureHeight = 1024;
    int FMaxPrimitiveCount = 4096;
    bool FShaderEnabled = false;
    void* compilerLibrary = nullptr;
    std::vector<TD3D9ShaderInfo*> shaders;
    MTexture* whiteTexture = nullptr;
    bool FInScene = false;
    ZrGetLastErrorMsg GetLastErrorMsg = nullptr;
    ZrAssembleShaderFromFile AssembleShaderFromFile = nullptr;
    ZrAssembleShaderFromFileW AssembleShaderFromFileW = nullptr;
    ZrCompileShaderFromFile CompileShaderFromFile = nullptr;
    ZrCompileShaderFromFileW CompileShaderFromFileW = nullptr;
    // The control's colour, 0x00BBGGRR: the clear colour of each frame.
    uint32_t Color = 0;

private:
    D3DPRESENT_PARAMETERS PresentParameters(bool multisample) const;
    TD3D9ShaderInfo* Compile(const wchar_t* path, int key, int kind);
    void LoadCompiler();

    D3D9CompilerSource& compiler_;
    std::unique_ptr<RendD3D9Replay> replay_;
};
