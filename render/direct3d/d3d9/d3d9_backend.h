#pragma once
// What lies under the Direct3D 9 layer: the platform, which tells whether a
// device can be had and with what, and the back end of one device, which
// puts its draws on the screen (OpenGL 3.3) or into a list (tests).
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "render/direct3d/d3d9/d3d9_types.h"

class IDirect3DTexture9;
class D3D9Shader;
struct D3D9DeviceState;

// What the platform's graphics can do, found once by a short-lived context.
struct D3D9AdapterInfo {
    D3DDISPLAYMODE mode{};
    int maxTextureSize = 0;
    bool twoSamples = false;
    bool nonPowerOfTwo = true;
    // GL_VENDOR and GL_RENDERER of the probe's context.
    std::string vendor, renderer;
};

class D3D9Backend {
public:
    virtual ~D3D9Backend() = default;
    virtual void Clear(DWORD flags, D3DCOLOR color, float z) = 0;
    virtual void BeginScene() {}
    virtual void EndScene() {}
    virtual void Present() {}
    // vertexCount vertices of the state's declaration at stride bytes.
    virtual void Draw(const D3D9DeviceState& state, D3DPRIMITIVETYPE type, UINT vertexCount, const void* vertices,
                      UINT stride) = 0;
    // Compiles a shader's text; false with the compiler's log.
    virtual bool CompileShader(D3D9Shader& shader, std::string& log) = 0;
    virtual void ShaderGone(D3D9Shader& shader) = 0;
    virtual void TextureGone(IDirect3DTexture9& texture) = 0;

    // Vertices (bytes of them) and their indices kept for draws that come
    // again, 0 when they cannot be kept. Here they stay in memory and are
    // drawn as any other draw.
    virtual uintptr_t KeepVertices(const uint8_t* vertices, size_t bytes, const uint32_t* indices,
                                   size_t indexCount);
    // indexCount indices from firstIndex, which count vertices of stride
    // bytes from offset.
    virtual void DrawKept(const D3D9DeviceState& state, D3DPRIMITIVETYPE type, UINT indexCount, uintptr_t kept,
                          size_t offset, size_t firstIndex, UINT stride);
    virtual void FreeKept(uintptr_t kept);
    // Whether DrawKeptCovering leaves out the triangles of a triangle list
    // of the state that cover no pixel centre; a recording then keeps its
    // positions and indices for it.
    virtual bool DropsUncoveredKept(const D3D9DeviceState&) const { return false; }
    // DrawKept of a triangle list given the positions of its distinct
    // vertices (three floats each) and its indices: here all of them.
    virtual void DrawKeptCovering(const D3D9DeviceState& state, UINT indexCount, uintptr_t kept, size_t offset,
                                  size_t firstIndex, UINT stride, const float* positions, UINT distinct,
                                  const uint32_t* indices)
    {
        (void)positions, (void)distinct, (void)indices;
        DrawKept(state, D3DPT_TRIANGLELIST, indexCount, kept, offset, firstIndex, stride);
    }
    // How many kept vertex buffers there are.
    virtual size_t KeptCount() const { return kept_.size(); }

private:
    struct Kept {
        std::vector<uint8_t> vertices;
        std::vector<uint32_t> indices;
    };
    std::map<uintptr_t, Kept> kept_;
    uintptr_t nextKept_ = 0;
};

// Appends count vertices of stride bytes from `from` to the run of `unique`
// distinct vertices at run, which has room for count more: a vertex equal to
// one of the run's last few is drawn by that one's index, since the
// triangles of a face repeat its corners. Writes count indices into the run;
// returns its new length.
uint32_t D3D9IndexVertices(const uint8_t* from, UINT count, UINT stride, uint8_t* run, uint32_t unique,
                           uint32_t* indices);

class D3D9Platform {
public:
    // False when no OpenGL 3.3 core context can be made.
    virtual bool Probe(D3D9AdapterInfo& info) = 0;
    // The back end of a device drawing in window; null when it cannot draw.
    virtual std::shared_ptr<D3D9Backend> CreateBackend(void* window, bool twoSamples) = 0;

protected:
    ~D3D9Platform() = default;
};
