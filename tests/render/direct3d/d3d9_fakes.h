/*
 * Stands in for everything the box device reaches outside itself. A TestBox passes the platform
 * and compiler to D3D9BoxDevice; CreateBackend then makes a RecordingBackend, which the platform
 * also keeps in last so that a test can read its clears and draws. Shader compiles go through the
 * function pointers of FakeCompiler::GetProc to static functions, which find their object through
 * Active(). LogCapture collects the messages printed meanwhile. Only one FakeCompiler may live at
 * a time, and it and the platform must outlive the boxes that refer to them.
 */
#pragma once
// A recording back end and platform for the Direct3D 9 layer, a shader
// compiler that compiles by table, and a box whose window has a set size:
// the device side runs headless and its draws land in a list.
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "foundation/debug_print.h"
#include "platform/debug_output.h"
#include "render/direct3d/d3d9/d3d9.h"
#include "render/direct3d/d3d9/d3d9_backend.h"
#include "render/direct3d/d3d9_box_device.h"
#include "render/direct3d/zrlibd3d/d3dx_objects.h"

// A copy of the device state at one draw, since the state goes on changing afterwards. The texture
// and shader pointers are bare and hold no reference: compare them, but do not follow them once
// the object may have been released.
struct RecordedDraw {
    D3DPRIMITIVETYPE type;
    UINT vertexCount;
    UINT stride;
    std::vector<uint8_t> vertices;
    DWORD renderStates[kD3DRenderStateCount];
    DWORD stageStates[kD3DStages][kD3DStageStateCount];
    IDirect3DTexture9* textures[kD3DStages];
    const D3D9Shader* vertexShader;
    const D3D9Shader* pixelShader;
    D3DMATERIAL9 material;
    std::vector<D3D9DeviceState::Constant> constants[2];
    // Stage 0's texture as the draw saw it: the renderer gives screen
    // textures back right after their draw.
    UINT texture0Width = 0, texture0Height = 0;
    std::vector<uint8_t> texture0Bits;
    // Drawn from kept vertices.
    bool kept = false;
};

class RecordingBackend : public D3D9Backend {
public:
    // Only the colour is kept; the flags and the depth are dropped.
    void Clear(DWORD, D3DCOLOR color, float) override { clears.push_back(color); }
    void Draw(const D3D9DeviceState& s, D3DPRIMITIVETYPE type, UINT count, const void* vertices,
              UINT stride) override
    {
        // The values go by position, so they must follow the field order of RecordedDraw: a field
        // added in the middle needs a value here too. The last braces are texture0Bits; kept takes
        // its default.
        RecordedDraw d{type, count, stride, {}, {}, {}, {}, s.vertexShader, s.pixelShader, s.material, {}, 0, 0, {}};
        const auto* bytes = static_cast<const uint8_t*>(vertices);
        // The cast comes before the multiplication, so the byte count is worked out in size_t and
        // not in 32-bit UINT.
        d.vertices.assign(bytes, bytes + size_t(count) * stride);
        std::memcpy(d.renderStates, s.renderStates, sizeof d.renderStates);
        std::memcpy(d.stageStates, s.stageStates, sizeof d.stageStates);
        std::memcpy(d.textures, s.textures, sizeof d.textures);
        d.constants[0] = s.constants[0];
        d.constants[1] = s.constants[1];
        // Without a texture on stage 0 the sizes stay 0 and the bits empty.
        if (const IDirect3DTexture9* t = s.textures[0]) {
            d.texture0Width = t->width;
            d.texture0Height = t->height;
            d.texture0Bits = t->bits;
        }
        d.kept = drawingKept_;
        draws.push_back(std::move(d));
    }
    bool CompileShader(D3D9Shader& shader, std::string&) override
    {
        // Handles run 1, 2, 3 within one back end and start again with the next, so equal handles
        // from two devices say nothing.
        shader.handle = ++nextHandle;
        return true;
    }
    void ShaderGone(D3D9Shader&) override { ++shadersGone; }
    void TextureGone(IDirect3DTexture9&) override { ++texturesGone; }
    void DrawKept(const D3D9DeviceState& s, D3DPRIMITIVETYPE type, UINT count, uintptr_t kept, size_t offset,
                  size_t firstIndex, UINT stride) override
    {
        ++keptDraws;
        // The base class turns the kept vertices into a plain Draw, which sees the flag and marks
        // its record. It is cleared right after, so later ordinary draws are not marked.
        drawingKept_ = true;
        D3D9Backend::DrawKept(s, type, count, kept, offset, firstIndex, stride);
        drawingKept_ = false;
    }

    std::vector<D3DCOLOR> clears;
    std::vector<RecordedDraw> draws;
    uintptr_t nextHandle = 0;
    int shadersGone = 0, texturesGone = 0;
    // Draws from kept vertices, which land in draws as well.
    int keptDraws = 0;

private:
    bool drawingKept_ = false;
};

// The public switches decide what the box finds, and a test may change them between two calls:
// available governs Probe, canCreate governs CreateBackend.
class RecordingPlatform : public D3D9Platform {
public:
    bool Probe(D3D9AdapterInfo& info) override
    {
        // Leaves before anything is written, so info keeps what the caller put there.
        if (!available)
            return false;
        info.mode = {1280, 1024, 60, D3DFMT_X8R8G8B8};
        info.maxTextureSize = 4096;
        info.twoSamples = true;
        info.nonPowerOfTwo = nonPowerOfTwo;
        info.vendor = "Recording";
        info.renderer = "recording back end";
        return true;
    }
    std::shared_ptr<D3D9Backend> CreateBackend(void*, bool samples) override
    {
        // A refusal leaves last and lastTwoSamples as the previous device set them.
        if (!canCreate)
            return nullptr;
        lastTwoSamples = samples;
        // Each device gets a fresh recorder. Shared ownership keeps it readable after its device
        // is gone, but the next CreateBackend replaces it, so a test that needs the earlier
        // records must hold its own pointer.
        last = std::make_shared<RecordingBackend>();
        return last;
    }
    bool available = true;
    bool canCreate = true;
    bool nonPowerOfTwo = true;
    bool lastTwoSamples = false;
    std::shared_ptr<RecordingBackend> last;
};

// CompileShaderFromFile by table: files named in failing fail with a
// message naming them; every call is counted by file name.
struct FakeCompiler : D3D9CompilerSource {
    // The address serves merely as a handle that is not null; GetProc and Free ignore it.
    void* Load() override { return present ? this : nullptr; }
    void* GetProc(void*, const char* name) override
    {
        if (missing.count(name))
            return nullptr;
        if (std::strcmp(name, "CompileShaderFromFile") == 0)
            return reinterpret_cast<void*>(&Compile);
        if (std::strcmp(name, "GetLastErrorMsg") == 0)
            return reinterpret_cast<void*>(&LastError);
        // Other names get a function that only fails, so that the export counts as present.
        // Calling it for real would need the proper signature.
        return reinterpret_cast<void*>(&Unused);
    }
    void Free(void*) override { ++frees; }

    // The exports are plain functions without an object parameter, so Compile and LastError reach
    // the fake's tables through this pointer. It is returned by reference for the constructor and
    // destructor to set.
    static FakeCompiler*& Active()
    {
        static FakeCompiler* active = nullptr;
        return active;
    }
    static std::string File(const char* path)
    {
        const std::string p = path;
        // "/shaders/vs.fx" gives "vs.fx". Without a slash find_last_of returns npos, and adding 1
        // wraps to 0, which keeps the whole name.
        return p.substr(p.find_last_of('/') + 1);
    }
    static HRESULT Compile(const char* path, const char* entry, const char* profile, ID3DXBuffer** code,
                           ID3DXConstantTable** table)
    {
        FakeCompiler& self = *Active();
        const std::string file = File(path);
        // Noted before the failure check, so failed compiles are in the list as well.
        self.calls.push_back(file + ":" + entry + ":" + profile);
        if (self.failing.count(file)) {
            self.error = file + " does not compile";
            // code and table are left untouched on this path; the caller must not read them after
            // a failure.
            return E_FAIL;
        }
        // Every profile other than vs_2_0 counts as a pixel shader.
        const int kind = std::string(profile) == "vs_2_0" ? 0 : 1;
        // All files share these uniforms, and the file name in the closing comment makes each text
        // different. The two objects made from it are handed to the caller.
        const std::string text = "uniform mat4 WorldViewProj; uniform mat4 WorldView; uniform vec4 BaseColor; "
                                 "uniform float Diffuse; uniform vec4 Ambient; uniform vec4 Specular; "
                                 "uniform float SpecularPower; uniform float Emissive; uniform vec4 LightDir; "
                                 "uniform vec4 ViewDir; // " + file;
        *code = new D3DXBuffer(text);
        *table = new D3DXConstantTable(kind, text);
        return D3D_OK;
    }
    // Points into error, so the text holds only until the next failing compile or the end of the
    // fake.
    static const char* LastError() { return Active()->error.c_str(); }
    static HRESULT Unused() { return E_FAIL; }

    FakeCompiler() { Active() = this; }
    // Sets null even if another fake has registered since, which is why two must not overlap.
    ~FakeCompiler() { Active() = nullptr; }

    bool present = true;
    // missing holds export names, failing holds shader file names without their folder.
    std::set<std::string> missing, failing;
    std::vector<std::string> calls;
    std::string error;
    int frees = 0;
};

class TestBox : public D3D9BoxDevice {
public:
    TestBox(D3D9Platform& platform, D3D9CompilerSource& compiler, int w = 64, int h = 48)
        : D3D9BoxDevice(platform, compiler), width(w), height(h)
    {
    }
    // The virtual call arrives here only once the base constructor has finished; before that,
    // width and height are not set either.
    void GetClientSize(int& w, int& h) const override
    {
        w = width;
        h = height;
    }
    int width, height;
};

// The debug log and the debugger output as lines, while it lives.
struct LogCapture {
    // The sinks capture this, so the object must stay where it was made and must not be copied or
    // moved.
    LogCapture()
    {
        SetDebugPrintSink([this](const wchar_t* text, int quiet) { log.push_back({text, quiet}); });
        SetDebugOutputSink([this](std::wstring_view text) { debugger.emplace_back(text); });
    }
    ~LogCapture()
    {
        // Puts in empty sinks, not the ones found at the start, so captures cannot be nested.
        SetDebugPrintSink({});
        SetDebugOutputSink({});
    }
    // The whole text has to match, a trailing line break included, along with the quiet value.
    bool Logged(const std::wstring& text, int quiet) const
    {
        for (const auto& [t, q] : log)
            if (t == text && q == quiet)
                return true;
        return false;
    }
    // Adds up both lists and ignores the quiet value, so a message sent to the log and to the
    // debugger counts as two.
    int Count(const std::wstring& text) const
    {
        int n = 0;
        for (const auto& entry : log)
            n += entry.first == text;
        for (const auto& line : debugger)
            n += line == text;
        return n;
    }
    std::vector<std::pair<std::wstring, int>> log;
    std::vector<std::wstring> debugger;
};
