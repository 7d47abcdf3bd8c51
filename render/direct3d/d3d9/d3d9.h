#pragma once
// The program's Direct3D 9: the objects the Direct3D renderer calls, with
// reference counts and HRESULTs and Direct3D's documented defaults. The
// device keeps every state in plain C++ and hands each draw, with the state
// it sees, to a back end: OpenGL 3.3 on screen, a recorder in tests.
#include <memory>
#include <string>
#include <vector>

#include "render/direct3d/d3d9/d3d9_room.h"
#include "render/direct3d/d3d9/d3d9_types.h"
#include "render/direct3d/d3d9/d3dx.h"

class D3D9Backend;
class D3D9Platform;
class IDirect3DDevice9;

// The base of every object of the layer: one reference at creation, the last
// Release deletes.
class D3D9Unknown {
public:
    D3D9Unknown() = default;
    D3D9Unknown(const D3D9Unknown&) = delete;
    D3D9Unknown& operator=(const D3D9Unknown&) = delete;
    virtual UINT AddRef() { return ++refs_; }
    virtual UINT Release();

protected:
    virtual ~D3D9Unknown() = default;

private:
    UINT refs_ = 1;
};

// A managed texture of one level. Its texels are kept in its own format's
// bits, as a lock sees them; the back end takes them after each unlock.
class IDirect3DTexture9 : public D3D9Unknown {
public:
    HRESULT GetLevelDesc(UINT level, D3DSURFACE_DESC* desc);
    HRESULT LockRect(UINT level, D3DLOCKED_RECT* locked, const void* rect, DWORD flags);
    HRESULT UnlockRect(UINT level);

    UINT width = 0, height = 0;
    D3DFORMAT format = D3DFMT_UNKNOWN;
    int pitch = 0;
    std::vector<uint8_t> bits;
    // Counts the unlocks, so the back end uploads a changed texture once.
    uint64_t generation = 0;
    bool locked = false;
    // The back end of the device that made it, while that lives.
    std::weak_ptr<D3D9Backend> backend;

protected:
    ~IDirect3DTexture9() override;
};

// A shader made from the program text the compiler returned; the back end
// compiles it in the device's context.
class D3D9Shader : public D3D9Unknown {
public:
    // 0 vertex, 1 pixel.
    int kind = 0;
    std::string source;
    uintptr_t handle = 0;
    std::weak_ptr<D3D9Backend> backend;

protected:
    ~D3D9Shader() override;
};
class IDirect3DVertexShader9 : public D3D9Shader {};
class IDirect3DPixelShader9 : public D3D9Shader {};

// An element table; the device gives back the same object for an equal
// table, so a flush needs no new declaration.
class IDirect3DVertexDeclaration9 : public D3D9Unknown {
public:
    std::vector<D3DVERTEXELEMENT9> elements; // without the end mark
    int stride = 0;
    // Offsets of position, normal, colour and texture coordinates; -1 absent.
    int position = -1, normal = -1, color = -1, texcoord = -1;

protected:
    ~IDirect3DVertexDeclaration9() override = default;
};

// Everything a draw depends on, as the device holds it.
struct D3D9DeviceState {
    DWORD renderStates[kD3DRenderStateCount] = {};
    DWORD stageStates[kD3DStages][kD3DStageStateCount] = {};
    DWORD samplerStates[kD3DStages][kD3DSamplerStateCount] = {};
    D3DMATRIX world{}, view{}, projection{};
    D3DLIGHT9 light{};
    bool lightEnabled = false;
    D3DMATERIAL9 material{};
    IDirect3DTexture9* textures[kD3DStages] = {};
    IDirect3DVertexShader9* vertexShader = nullptr;
    IDirect3DPixelShader9* pixelShader = nullptr;
    IDirect3DVertexDeclaration9* declaration = nullptr;
    // The named constants the D3DX constant tables set, per shader kind,
    // kept across shader changes as constant registers are.
    struct Constant {
        std::string name;
        float value[16] = {};
        int count = 0;
    };
    std::vector<Constant> constants[2];
    UINT backBufferWidth = 0, backBufferHeight = 0;
};

// Whether two states draw alike, the texels of their textures aside.
bool D3D9SameDrawState(const D3D9DeviceState& a, const D3D9DeviceState& b);

// What a recording replayed in a later frame takes from that frame: each
// value of the recording's frame that a state holds (a view or projection
// transform, the light, a named constant of the values given) becomes the
// later frame's. Values the frame did not set stay as recorded.
struct D3D9FrameSwap {
    struct Matrix {
        D3DMATRIX from{}, to{};
    };
    struct Constant {
        std::string name;
        float from[16] = {}, to[16] = {};
    };
    std::vector<Matrix> views, projections;
    bool light = false;
    D3DLIGHT9 lightFrom{}, lightTo{};
    std::vector<Constant> constants;

    void Apply(D3D9DeviceState& state) const;
};

// Draws kept to be drawn again: what DrawPrimitiveUP got while the device
// recorded, consecutive list draws of one state put together, their
// vertices kept by the back end once each with the indices that repeat
// them (a face's corners are shared by its triangles). It holds the
// objects its states name.
class D3D9Recording {
public:
    struct Batch {
        D3D9DeviceState state;
        D3DPRIMITIVETYPE type = D3DPT_TRIANGLELIST;
        // Bytes into the kept vertices; the first of the batch's indices,
        // which count from its first vertex.
        size_t offset = 0;
        size_t firstIndex = 0;
        // Indices; the distinct vertices they draw.
        UINT vertexCount = 0;
        UINT distinctCount = 0;
        UINT stride = 0;
        // For a back end that leaves out triangles covering no pixel
        // centre: where the batch's positions and indices start in the
        // recording's own copies; covering false when it has none.
        bool covering = false;
        size_t firstPosition = 0, firstCoveringIndex = 0;
    };

    D3D9Recording() = default;
    D3D9Recording(const D3D9Recording&) = delete;
    D3D9Recording& operator=(const D3D9Recording&) = delete;
    ~D3D9Recording();

    const std::vector<Batch>& Batches() const { return batches_; }
    // The device's state when the recording ended.
    const D3D9DeviceState& Exit() const { return exit_; }

private:
    friend class IDirect3DDevice9;
    void Hold(const D3D9DeviceState& state);

    std::vector<Batch> batches_;
    // Three floats a distinct vertex, and the indices, of the covering
    // batches.
    std::vector<float> positions_;
    std::vector<uint32_t> indices_;
    D3D9DeviceState exit_;
    uintptr_t kept_ = 0;
    std::weak_ptr<D3D9Backend> backend_;
    std::vector<D3D9Unknown*> held_;
};

class IDirect3DDevice9 : public D3D9Unknown, public D3D9NamedConstants {
public:
    IDirect3DDevice9(std::shared_ptr<D3D9Backend> backend, const D3DCAPS9& caps,
                     const D3DPRESENT_PARAMETERS& params);

    HRESULT TestCooperativeLevel();
    HRESULT Reset(D3DPRESENT_PARAMETERS* params);
    HRESULT GetDeviceCaps(D3DCAPS9* caps);
    HRESULT Clear(DWORD count, const void* rects, DWORD flags, D3DCOLOR color, float z, DWORD stencil);
    HRESULT BeginScene();
    HRESULT EndScene();
    HRESULT Present(const void*, const void*, void*, const void*);

    HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value);
    HRESULT GetRenderState(D3DRENDERSTATETYPE state, DWORD* value);
    HRESULT SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value);
    HRESULT GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value);
    HRESULT SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value);
    HRESULT SetTransform(D3DTRANSFORMSTATETYPE type, const D3DMATRIX* matrix);
    HRESULT SetLight(DWORD index, const D3DLIGHT9* light);
    HRESULT LightEnable(DWORD index, BOOL enable);
    HRESULT SetMaterial(const D3DMATERIAL9* material);
    HRESULT SetTexture(DWORD stage, IDirect3DTexture9* texture);

    HRESULT CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                          IDirect3DTexture9** texture, void* shared);
    HRESULT CreateVertexDeclaration(const D3DVERTEXELEMENT9* elements, IDirect3DVertexDeclaration9** declaration);
    HRESULT SetVertexDeclaration(IDirect3DVertexDeclaration9* declaration);
    HRESULT CreateVertexShader(const DWORD* code, IDirect3DVertexShader9** shader);
    HRESULT CreatePixelShader(const DWORD* code, IDirect3DPixelShader9** shader);
    HRESULT SetVertexShader(IDirect3DVertexShader9* shader);
    HRESULT SetPixelShader(IDirect3DPixelShader9* shader);
    HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT primitiveCount, const void* vertices, UINT stride);

    void SetNamedConstant(int kind, const char* name, const float* values, int count) override;

    // The draws from here to EndRecording also go into recording, which
    // the caller owns.
    void BeginRecording(D3D9Recording* recording);
    // False when the back end cannot keep the vertices: the recording is
    // then not to be replayed.
    bool EndRecording();
    // The recording's draws from its kept vertices, the device left in the
    // state the recording ended in.
    HRESULT Replay(const D3D9Recording& recording);
    // The same with each batch's state, and the state left, swapped to the
    // frame of swap.
    HRESULT Replay(const D3D9Recording& recording, const D3D9FrameSwap& swap);
    // The device's own state swapped (the named constants a new frame has
    // not set yet, say).
    void SwapToFrame(const D3D9FrameSwap& swap) { swap.Apply(state_); }

    const D3D9DeviceState& State() const { return state_; }
    D3D9Backend* Backend() const { return backend_.get(); }
    // A test's stand-in for a lost device: TestCooperativeLevel answers it
    // until a Reset succeeds.
    HRESULT cooperativeLevel = D3D_OK;
    // A test's stand-in for a refused Reset.
    HRESULT resetResult = D3D_OK;

protected:
    ~IDirect3DDevice9() override;

private:
    void SetDefaults();
    void Restore(const D3D9DeviceState& state);
    // The positions and indices of the recording's triangle lists that the
    // back end draws covering only.
    void KeepCovering(D3D9Recording& recording);
    void DrawBatch(const D3D9Recording& recording, const D3D9Recording::Batch& batch, const D3D9DeviceState& state);
    void Record(D3DPRIMITIVETYPE type, UINT count, const void* vertices, UINT stride);
    template <typename Shader>
    HRESULT CreateShader(int kind, const DWORD* code, Shader** shader);

    std::shared_ptr<D3D9Backend> backend_;
    D3DCAPS9 caps_;
    D3DPRESENT_PARAMETERS params_;
    D3D9DeviceState state_;
    std::vector<IDirect3DVertexDeclaration9*> declarations_;
    bool inScene_ = false;
    D3D9Recording* recording_ = nullptr;
    // The recording's vertices once each and the indices that draw them,
    // made as it draws and handed to the back end at its end; the room is
    // the device's, kept for the next recording.
    D3D9Room<uint8_t> recordVertices_;
    D3D9Room<uint32_t> recordIndices_;
    size_t recordBytes_ = 0, recordIndexCount_ = 0;
    bool recordFailed_ = false;
};

// The Direct3D object: the adapter's display mode and formats, and the
// devices of the windows of one platform.
class IDirect3D9 : public D3D9Unknown {
public:
    explicit IDirect3D9(D3D9Platform& platform);

    HRESULT GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* mode);
    HRESULT GetAdapterIdentifier(UINT adapter, DWORD flags, D3DADAPTER_IDENTIFIER9* identifier);
    HRESULT CheckDeviceType(UINT adapter, D3DDEVTYPE type, D3DFORMAT displayFormat, D3DFORMAT backBufferFormat,
                            BOOL windowed);
    HRESULT CheckDeviceFormat(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat, DWORD usage,
                              D3DRESOURCETYPE resource, D3DFORMAT format);
    HRESULT CheckDepthStencilMatch(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat,
                                   D3DFORMAT renderFormat, D3DFORMAT depthFormat);
    HRESULT CheckDeviceMultiSampleType(UINT adapter, D3DDEVTYPE type, D3DFORMAT format, BOOL windowed,
                                       D3DMULTISAMPLE_TYPE samples, DWORD* qualities);
    HRESULT GetDeviceCaps(UINT adapter, D3DDEVTYPE type, D3DCAPS9* caps);
    // window is what the platform draws in: the paint box.
    HRESULT CreateDevice(UINT adapter, D3DDEVTYPE type, void* window, DWORD flags,
                         D3DPRESENT_PARAMETERS* params, IDirect3DDevice9** device);

    D3D9Platform& platform;
};

// The SDK version the program asks for.
inline constexpr UINT D3D_SDK_VERSION = 32;
// Null when the platform offers no Direct3D 9 (no OpenGL 3.3 core context).
IDirect3D9* CreateDirect3D9(D3D9Platform& platform, UINT sdkVersion);
