#pragma once
// The platform under the Direct3D 9 layer on screen: Qt's OpenGL 3.3 core
// contexts. The probe makes a short-lived context on an offscreen surface;
// a device draws in the context of its TD3D9PaintBox.
#include "render/direct3d/d3d9/d3d9_backend.h"
#include "render/direct3d/ddraw.h"

class D3D9QtPlatform : public D3D9Platform {
public:
    // The probe runs once; its answer is kept for the run.
    bool Probe(D3D9AdapterInfo& info) override;
    std::shared_ptr<D3D9Backend> CreateBackend(void* window, bool twoSamples) override;
};
D3D9QtPlatform& QtDirect3D9Platform();

// Video memory from GL_NVX_gpu_memory_info or GL_ATI_meminfo (free figures
// only) of a short-lived context; none on drivers without either (Mesa's
// llvmpipe).
class GLMemorySource : public DirectDrawMemorySource {
public:
    DDMemoryFigures Query(DWORD caps, DWORD& total, DWORD& free) override;
};
