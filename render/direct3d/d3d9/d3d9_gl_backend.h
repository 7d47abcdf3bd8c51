#pragma once
// The OpenGL 3.3 core back end of a device: Direct3D 9's fixed-function
// pipeline (one directional light, the material, two texture stages, alpha
// test) in GLSL, the compiled shaders linked in pairs on first use, and one
// streaming buffer for every draw. It runs in the context of the window the
// platform made it for, which is current around each frame.
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "render/direct3d/d3d9/d3d9.h"
#include "render/direct3d/d3d9/d3d9_backend.h"
#include "render/direct3d/d3d9/d3d9_gl_entries.h"
#include "render/direct3d/d3d9/d3d9_gl_shaders.h"
#include "render/pixel_coverage.h"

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
    // Kept vertices are buffers of the context, written once; those given
    // up are kept a while for the next vertices that fit them, which are
    // written in place: a new buffer is cleared before it is written.
    uintptr_t KeepVertices(const uint8_t* vertices, size_t bytes, const uint32_t* indices,
                           size_t indexCount) override;
    void DrawKept(const D3D9DeviceState& state, D3DPRIMITIVETYPE type, UINT indexCount, uintptr_t kept,
                  size_t offset, size_t firstIndex, UINT stride) override;
    void FreeKept(uintptr_t kept) override;
    size_t KeptCount() const override { return keptBuffers_.size(); }
    // As the draws of the frame do: a replay of a dense mesh seen from afar
    // then costs the rasterizer what drawing it does, not every triangle.
    bool DropsUncoveredKept(const D3D9DeviceState& state) const override { return DropsUncovered(state); }
    // The positions are taken to the window and the triangles tested on
    // every core, their order kept; the indices left are streamed.
    void DrawKeptCovering(const D3D9DeviceState& state, UINT indexCount, uintptr_t kept, size_t offset,
                          size_t firstIndex, UINT stride, const float* positions, UINT distinct,
                          const uint32_t* indices) override;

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

    // Consecutive list draws of the same state are put together, each
    // vertex equal to one of the last few drawn by its index, and drawn as
    // one, up to kPendingBytes: the batches of 2048 vertices cost one
    // buffer write and one draw per few megabytes instead of each, and the
    // corners the triangles of a face share are shaded once.
    static constexpr size_t kPendingBytes = size_t(4) << 20;
    bool SameState(const D3D9DeviceState& s) const;
    void Keep(const D3D9DeviceState& s);
    void FlushPending();
    void DropPendingOf(const void* object);
    // Room for count more vertices of stride bytes in the pending draw;
    // false when it cannot be had.
    bool ReservePending(size_t count, UINT stride);
    // Whether a triangle list of the state leaves out its triangles that
    // cover no pixel centre: with the fixed-function vertex stage, whose
    // positions are known here, and single-sample pixels.
    bool DropsUncovered(const D3D9DeviceState& s) const;
    // Of count indices from first, the triangles that may cover a pixel
    // centre moved to the front; vertices from `fresh` on are new to the
    // pending draw. How many indices are kept.
    size_t KeepCovering(size_t first, size_t count, uint32_t fresh);
    // indexCount indices when indices is given, else the vertices in order.
    void Submit(const D3D9DeviceState& s, D3DPRIMITIVETYPE type, UINT vertexCount, const void* vertices,
                UINT stride, UINT indexCount = 0, const uint32_t* indices = nullptr);
    // Writes bytes into the streaming buffer bound at target, which grows
    // to hold them and is otherwise written in place: a buffer made anew
    // is allocated and cleared before it is written.
    void Stream(GLenum target, GLuint buffer, GLsizeiptr& size, GLsizeiptr bytes, const void* data);

    // The state's pipeline, program and textures for a draw.
    bool Apply(const D3D9DeviceState& s);
    bool EnsureReady();
    void FlushDeletions();
    void ApplyFixedStates(const D3D9DeviceState& state);
    // The fixed program for the state's stages, specular sum and alpha
    // test, made on first use; null when it cannot be made.
    struct FixedProgram;
    FixedProgram* FixedProgramFor(const D3D9DeviceState& state);
    // Its uniforms.
    void ApplyFixedFunction(const D3D9DeviceState& state, FixedProgram& program);
    Program* UserProgram(const D3D9DeviceState& state);
    void BindTexture(int stage, IDirect3DTexture9* texture, const D3D9DeviceState& state);
    // Attributes at base bytes into the bound buffer.
    void SetVertexLayout(const D3D9DeviceState& state, UINT stride, size_t base);
    GLint Location(Program& program, const std::string& name);

    GL33Entries gl_;
    std::function<bool()> isCurrent_;
    bool ready_ = false;
    GLuint vao_ = 0, buffer_ = 0, indexBuffer_ = 0;
    GLsizeiptr bufferSize_ = 0, indexBufferSize_ = 0;
    struct FixedProgram {
        GLuint name = 0;
        // Of the fixed uniforms, in their order.
        std::vector<GLint> locations;
    };
    // The stage values, the specular sum and the alpha test.
    using FixedKey = std::pair<std::array<uint32_t, D3D9GLSL::kFixedStageValues>, int>;
    GLuint fixedVertex_ = 0;
    std::map<FixedKey, FixedProgram> fixedPrograms_;
    const FixedProgram* lastFixed_ = nullptr;
    std::vector<float> lastUniforms_;
    // By vertex and pixel shader object: a pixel shader's handle names its
    // variant with the alpha test, untestedPixel_ the one without.
    std::map<std::pair<uintptr_t, uintptr_t>, Program> programs_;
    std::map<uintptr_t, GLuint> untestedPixel_;
    std::map<const IDirect3DTexture9*, Texture> textures_;
    struct KeptBuffers {
        GLuint vertices = 0, indices = 0;
        GLsizeiptr vertexBytes = 0, indexBytes = 0;
    };
    // A few given-up buffers, the latest last.
    static constexpr size_t kSpareBuffers = 2;
    // Kept buffers by the name of their vertex buffer.
    std::map<uintptr_t, KeptBuffers> keptBuffers_;
    std::vector<KeptBuffers> spareBuffers_;
    std::vector<GLuint> deadTextures_, deadShaders_, deadPrograms_, deadBuffers_;
    bool pending_ = false;
    D3D9DeviceState pendingState_;
    uint64_t pendingGenerations_[kD3DStages] = {};
    D3DPRIMITIVETYPE pendingType_ = D3DPT_TRIANGLELIST;
    UINT pendingStride_ = 0;
    // The pending draw's distinct vertices and its indices.
    D3D9Room<uint8_t> pendingVertices_;
    D3D9Room<uint32_t> pendingIndices_;
    uint32_t pendingUnique_ = 0;
    size_t pendingIndexCount_ = 0;
    // Window positions of the pending vertices when its triangles are
    // tested, two floats each; a not-a-number x for one that cannot be told.
    std::optional<PixelWindowTransform> pendingWindow_;
    D3D9Room<float> pendingWindowPositions_;
    // A covering replay's window positions and indices.
    D3D9Room<float> keptWindowPositions_;
    D3D9Room<uint32_t> keptCovering_;
    // Sampling of the frame's target: centres are tested only when each
    // pixel has one sample and the sub-pixel grid has 8 bits or more.
    bool singleSample_ = false;
    const void* lastLayout_ = nullptr;
    UINT lastStride_ = 0;
};
