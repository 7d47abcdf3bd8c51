/*
 * Collects the vertices of one primitive list in memory and draws them from there. The call order
 * is Begin for type and capacity, Lock for a write pointer, the caller's own writes with
 * vertexCount counted up, then Flush to draw. One format table supplies stride, declaration
 * elements and the place of a format's inline region, so those three cannot disagree. Batches
 * above the inline capacity go to a heap block that is kept and grown between uses.
 */
#include "render/direct3d/d3d9_vertex_batch.h"

#include <cstdlib>
#include <new>

#include "render/direct3d/d3d9/d3d9.h"

namespace {

struct BatchFormat {
    DWORD fvf;
    int stride;
    D3DVERTEXELEMENT9 elements[5];
};

constexpr D3DVERTEXELEMENT9 Element(uint16_t offset, uint8_t type, uint8_t usage)
{
    return {0, offset, type, D3DDECLMETHOD_DEFAULT, usage, 0};
}

// In the order of the inline regions.
const BatchFormat kFormats[6] = {
    {0x012, 24,
     {Element(0, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_POSITION), Element(12, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_NORMAL),
      D3DDECL_END}},
    {0x112, 32,
     {Element(0, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_POSITION), Element(12, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_NORMAL),
      Element(24, D3DDECLTYPE_FLOAT2, D3DDECLUSAGE_TEXCOORD), D3DDECL_END}},
    {0x052, 28,
     {Element(0, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_POSITION), Element(12, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_NORMAL),
      Element(24, D3DDECLTYPE_D3DCOLOR, D3DDECLUSAGE_COLOR), D3DDECL_END}},
    {0x152, 36,
     {Element(0, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_POSITION), Element(12, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_NORMAL),
      Element(24, D3DDECLTYPE_D3DCOLOR, D3DDECLUSAGE_COLOR), Element(28, D3DDECLTYPE_FLOAT2, D3DDECLUSAGE_TEXCOORD),
      D3DDECL_END}},
    {0x042, 16,
     {Element(0, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_POSITION), Element(12, D3DDECLTYPE_D3DCOLOR, D3DDECLUSAGE_COLOR),
      D3DDECL_END}},
    {0x142, 24,
     {Element(0, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_POSITION), Element(12, D3DDECLTYPE_D3DCOLOR, D3DDECLUSAGE_COLOR),
      Element(16, D3DDECLTYPE_FLOAT2, D3DDECLUSAGE_TEXCOORD), D3DDECL_END}},
};

const BatchFormat* FindFormat(DWORD fvf)
{
    for (const BatchFormat& f : kFormats)
        if (f.fvf == fvf)
            return &f;
    return nullptr;
}

// The strides add up to 160, so 2052 vertices of each format take 328320 bytes.
size_t InlineBytes()
{
    size_t bytes = 0;
    for (const BatchFormat& f : kFormats)
        bytes += size_t(RenderD3D9VertexBuffer::kInlineVertices) * f.stride;
    return bytes;
}

} // namespace

const D3DVERTEXELEMENT9* D3D9FormatElements(DWORD fvf)
{
    const BatchFormat* f = FindFormat(fvf);
    return f ? f->elements : nullptr;
}

RenderD3D9VertexBuffer::RenderD3D9VertexBuffer() : inline_(new uint8_t[InlineBytes()]) {}

RenderD3D9VertexBuffer::~RenderD3D9VertexBuffer()
{
    // The heap block comes from malloc and the inline block from new[], so each needs its own way
    // of freeing.
    std::free(heap);
    ReleaseDeclaration();
    delete[] inline_;
}

int RenderD3D9VertexBuffer::StrideOf(DWORD fvf)
{
    const BatchFormat* f = FindFormat(fvf);
    return f ? f->stride : 0;
}

// Regions lie back to back in table order, so the strides before a match give its offset. For
// 0x042 they are 24 + 32 + 28 + 36 = 120, which puts its region at byte 246240.
uint8_t* RenderD3D9VertexBuffer::InlineRegion(DWORD fvf)
{
    uint8_t* region = inline_;
    for (const BatchFormat& f : kFormats) {
        if (f.fvf == fvf)
            return region;
        region += size_t(kInlineVertices) * f.stride;
    }
    return nullptr;
}

bool RenderD3D9VertexBuffer::Begin(int type, int vertices)
{
    primitiveType = static_cast<D3DPRIMITIVETYPE>(type);
    capacity = vertices;
    return true;
}

uint8_t* RenderD3D9VertexBuffer::Lock(DWORD fvf)
{
    const int newStride = StrideOf(fvf);
    // A stride of 0 marks an unknown format; leaving here keeps the previous format and stride.
    if (newStride == 0)
        return nullptr;
    stride = newStride;
    format = fvf;
    vertexCount = 0;
    uint8_t* storage = nullptr;
    if (capacity <= kInlineCapacity) {
        storage = InlineRegion(fvf);
    } else {
        const size_t need = size_t(capacity) * size_t(stride);
        // The block only grows: 3000 vertices of 36 bytes need 108000 bytes, and a later 3000 of
        // 24 bytes reuse them. Old contents are not carried over. After a failed malloc heapSize
        // is 0, so the next Lock tries again.
        if (heapSize < need) {
            std::free(heap);
            heap = static_cast<uint8_t*>(std::malloc(need));
            heapSize = heap ? need : 0;
        }
        storage = heap;
        if (!storage)
            return nullptr;
    }
    locked = true;
    writePointer = storage;
    return storage;
}

void RenderD3D9VertexBuffer::Flush()
{
    if (!writePointer)
        return;
    locked = false;
    if (vertexCount > 0 && device) {
        IDirect3DVertexDeclaration9* next = nullptr;
        if (SUCCEEDED(device->CreateVertexDeclaration(FindFormat(format)->elements, &next))) {
            // The new declaration is set before the old one is released, so the device is not left
            // with one already given up.
            device->SetVertexDeclaration(next);
            if (declaration)
                declaration->Release();
            declaration = next;
        }
        const UINT n = static_cast<UINT>(vertexCount);
        // Vertices that do not complete a primitive are dropped: 7 line vertices give 3 lines.
        // Types other than these three count as 0 and draw nothing.
        const UINT primitives = primitiveType == D3DPT_POINTLIST      ? n
                                : primitiveType == D3DPT_LINELIST     ? n / 2
                                : primitiveType == D3DPT_TRIANGLELIST ? n / 3
                                                                      : 0;
        if (primitives > 0)
            device->DrawPrimitiveUP(primitiveType, primitives, writePointer, static_cast<UINT>(stride));
    }
    vertexCount = 0;
    writePointer = nullptr;
}

uint8_t* RenderD3D9VertexBuffer::FlushAndLock()
{
    // Type and capacity stay as Begin set them; only the pointer and the count start anew, so the
    // caller must use the returned pointer.
    const DWORD fvf = format;
    Flush();
    return Lock(fvf);
}

void RenderD3D9VertexBuffer::ReleaseDeclaration()
{
    if (declaration)
        declaration->Release();
    declaration = nullptr;
}
