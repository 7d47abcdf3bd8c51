#pragma once
// The OpenGL 3.3 core back end of a device: Direct3D 9's fixed-function
// pipeline (one directional light, the material, two texture stages, alpha
// test) in GLSL, the compiled shaders linked in pairs on first use, and one
// streaming buffer for every draw. It runs in the context of the window the
// platform made it for, which is current around each frame.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "render/direct3d/d3d9/d3d9.h"
#include "render/direct3d/d3d9/d3d9_backend.h"
#include "render/direct3d/d3d9/d3d9_gl_entries.h"

class D3D9GLBackend : public D3D9Backend {
public:
    // isCurrent tells whether the window's context is current, so that
    // objects given up between frames are deleted at the next frame instead.
    D3D9GLBackend(const GL33Entries& gl, std::function<bool()> isCurrent);
    ~D3D9GLBackend() override;

    void Clear(DWORD flags, D3DCOLOR color, float z) override;
    void BeginScene() override;
    void EndScene() override;
    void Draw(const D3D9DeviceState& state, D3DPRIMITIVETYPE type, UINT vertexCount, const void* vertices,
              UINT stride) override;
    bool CompileShader(D3D9Shader& shader, std::string& log) override;
    void ShaderGone(D3D9Shader& shader) override;
    void TextureGone(IDirect3DTexture9& texture) override;
    // Kept vertices are buffers of the context, written once.
    uintptr_t KeepVertices(const std::vector<uint8_t>& vertices, const std::vector<uint32_t>& indices) override;
    void DrawKept(const D3D9DeviceState& state, D3DPRIMITIVETYPE type, UINT indexCount, uintptr_t kept,
                  size_t offset, size_t firstIndex, UINT stride) override;
    void FreeKept(uintptr_t kept) override;
    size_t KeptCount() const override { return keptBuffers_.size(); }

    // How many user shader pairs were linked; they are kept.
    size_t LinkedProgramCount() const { return programs_.size(); }

private:
    struct Program {
        GLuint name = 0;
        std::map<std::string, GLint> locations;
        GLint viewport = -1, alphaTest = -1;
    };
    struct Texture {
        GLuint name = 0;
        uint64_t generation = ~0ull;
        DWORD minFilter = 0, magFilter = 0, addressU = 0, addressV = 0;
    };

    // Consecutive list draws of the same state are put together and drawn
    // as one, up to kPendingBytes: the batches of 2048 vertices cost one
    // buffer write and one draw per few megabytes instead of each.
    static constexpr size_t kPendingBytes = size_t(4) << 20;
    bool SameState(const D3D9DeviceState& s) const;
    void Keep(const D3D9DeviceState& s);
    void FlushPending();
    void DropPendingOf(const void* object);
    void Submit(const D3D9DeviceState& s, D3DPRIMITIVETYPE type, UINT vertexCount, const void* vertices,
                UINT stride);

    // The state's pipeline, program and textures for a draw.
    bool Apply(const D3D9DeviceState& s);
    bool EnsureReady();
    void FlushDeletions();
    void ApplyFixedStates(const D3D9DeviceState& state);
    // The uniforms of the fixed program with (1) or without (0) alpha test.
    void ApplyFixedFunction(const D3D9DeviceState& state, int alphaTest);
    Program* UserProgram(const D3D9DeviceState& state);
    void BindTexture(int stage, IDirect3DTexture9* texture, const D3D9DeviceState& state);
    // Attributes at base bytes into the bound buffer.
    void SetVertexLayout(const D3D9DeviceState& state, UINT stride, size_t base);
    GLint Location(Program& program, const std::string& name);

    GL33Entries gl_;
    std::function<bool()> isCurrent_;
    bool ready_ = false;
    GLuint vao_ = 0, buffer_ = 0;
    GLsizeiptr bufferSize_ = 0;
    // Without and with the alpha test.
    Program fixed_[2];
    std::vector<GLint> fixedLocations_[2];
    int lastFixed_ = -1;
    std::vector<float> lastUniforms_;
    // By vertex and pixel shader object: a pixel shader's handle names its
    // variant with the alpha test, untestedPixel_ the one without.
    std::map<std::pair<uintptr_t, uintptr_t>, Program> programs_;
    std::map<uintptr_t, GLuint> untestedPixel_;
    std::map<const IDirect3DTexture9*, Texture> textures_;
    // Kept vertex buffers by name, with their index buffers.
    std::map<uintptr_t, GLuint> keptBuffers_;
    std::vector<GLuint> deadTextures_, deadShaders_, deadPrograms_, deadBuffers_;
    bool pending_ = false;
    D3D9DeviceState pendingState_;
    uint64_t pendingGenerations_[kD3DStages] = {};
    D3DPRIMITIVETYPE pendingType_ = D3DPT_TRIANGLELIST;
    UINT pendingStride_ = 0;
    std::vector<uint8_t> pendingVertices_;
    const void* lastLayout_ = nullptr;
    UINT lastStride_ = 0;
};
