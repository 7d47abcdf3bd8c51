#pragma once
// The operations of the software renderer's frame, shared by its files.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "foundation/mvector.h"
#include "foundation/point.h"
#include "platform/memory.h"

class MDocument;
class MMaterial;
class MObject;
class MScene;
class MSubdivObject;
struct MBlobTriangle;

namespace RendZRR {

// The frame being drawn, set at the start of every Render.
struct RenderZRRInfo {
    MDocument* document = nullptr;
    MScene* scene = nullptr;
    int drawFlags = 0;
};
extern RenderZRRInfo gRenderInfo;

void RenderBackImage(MScene* scene);
void RenderGrid(int flags);
void DrawWorldLine(const MPoint& a, const MPoint& b);
void DrawWorldLineColored(const MPoint& a, const MPoint& b, const float rgb[3]);
void RenderObject(MObject* object, int index, int flags);
void RenderObjectLine(MObject* object, int index, int flags);
void RenderObjectPoint(MObject* object, int index, int flags);
void RenderObjectFlat(MObject* object, int flags);
void RenderObjectPatch(MObject* object, int flags);
void RenderCCSPatch(MObject* object, MSubdivObject* subdivision, int flags);
void RenderBlobs(int flags);
void DrawBlobTriangles(MBlobTriangle* triangles, int count, void* user);
void RenderFont();

// A zero-filled work array of one routine, allocated through the object
// (a shortage first releases undo levels of its document) and freed with
// the routine; get() is null when it could not be had.
template <typename T>
class WorkArray {
public:
    WorkArray(MMemoryAllocator* allocator, size_t count)
        : items(static_cast<T*>(allocator->Alloc((count ? count : 1) * sizeof(T))))
    {
        if (items)
            std::memset(static_cast<void*>(items), 0, (count ? count : 1) * sizeof(T));
    }
    WorkArray(const WorkArray&) = delete;
    WorkArray& operator=(const WorkArray&) = delete;
    ~WorkArray() { HeapFreeBytes(items); }
    T* get() const { return items; }
    T& operator[](size_t i) const { return items[i]; }
    explicit operator bool() const { return items != nullptr; }

private:
    T* items;
};

// True when the material's alpha is below 1, it has an alpha map loaded,
// or its texture came from a 32-bit file.
bool IsTransparentMaterial(const MMaterial* material);

} // namespace RendZRR
