#pragma once
// RenderD3D9VertexBuffer: the vertices of one primitive list in the
// program's memory, drawn with DrawPrimitiveUP when the caller flushes.
// Batches of up to 2048 vertices use the inline region of their format, so
// a frame normally allocates nothing.
#include <cstddef>
#include <cstdint>

#include "render/direct3d/d3d9/d3d9_types.h"

class IDirect3DDevice9;
class IDirect3DVertexDeclaration9;

// The declaration elements of a batch format, ended by D3DDECL_END; null
// for a format the batch does not know.
const D3DVERTEXELEMENT9* D3D9FormatElements(DWORD format);

class RenderD3D9VertexBuffer {
public:
    static constexpr int kInlineVertices = 2052;
    static constexpr int kInlineCapacity = 2048;

    RenderD3D9VertexBuffer();
    RenderD3D9VertexBuffer(const RenderD3D9VertexBuffer&) = delete;
    RenderD3D9VertexBuffer& operator=(const RenderD3D9VertexBuffer&) = delete;
    ~RenderD3D9VertexBuffer();

    bool Begin(int primitiveType, int capacity);
    // Null for a format the batch does not know or heap storage that cannot
    // be had.
    uint8_t* Lock(DWORD format);
    void Flush();
    uint8_t* FlushAndLock();
    void ReleaseDeclaration();

    // The bytes per vertex of a format, 0 for one the batch does not know.
    static int StrideOf(DWORD format);

    // The frame's device.
    IDirect3DDevice9* device = nullptr;
    D3DPRIMITIVETYPE primitiveType = D3DPT_TRIANGLELIST;
    DWORD format = 0;
    int stride = 0;
    uint8_t* writePointer = nullptr;
    uint8_t* heap = nullptr;
    size_t heapSize = 0;
    int vertexCount = 0;
    int capacity = 0;
    bool locked = false;
    IDirect3DVertexDeclaration9* declaration = nullptr;

private:
    uint8_t* InlineRegion(DWORD format);

    uint8_t* inline_;
};
