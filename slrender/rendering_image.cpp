#include "slrender/rendering_image.h"

#include "platform/memory.h"
#include "platform/memory_status.h"

namespace {

// Page blocks come zero-filled, so a large image costs no fill pass.
template <typename T>
T* AllocZeroed(uint64_t count)
{
    return static_cast<T*>(VirtualAllocPages(size_t(count * sizeof(T))));
}

template <typename T>
void FreeZeroed(T*& block, uint64_t count)
{
    VirtualFreePages(block, size_t(count * sizeof(T)));
    block = nullptr;
}

} // namespace

MSLRenderingImage::~MSLRenderingImage()
{
    Free();
}

bool MSLRenderingImage::Allocate(int newWidth, int newHeight)
{
    Free();
    if (newWidth <= 0 || newHeight <= 0)
        return false;
    const uint64_t pixels = uint64_t(newWidth) * uint64_t(newHeight);
    // Linux would hand out the address space and the fill would meet the
    // out-of-memory killer instead: refuse what the system cannot give.
    if (pixels * kBytesPerPixel > AvailableMemoryBytes())
        return false;
    rgba = AllocZeroed<float>(pixels * 4);
    normal = AllocZeroed<float>(pixels * 3);
    depth = AllocZeroed<float>(pixels);
    mask = AllocZeroed<uint8_t>(pixels);
    width = newWidth;
    height = newHeight;
    rgbaStride = 4 * newWidth;
    normalStride = 3 * newWidth;
    if (!rgba || !normal || !depth || !mask) {
        Free();
        return false;
    }
    return true;
}

void MSLRenderingImage::Free()
{
    const uint64_t pixels = uint64_t(width) * uint64_t(height);
    FreeZeroed(rgba, pixels * 4);
    FreeZeroed(normal, pixels * 3);
    FreeZeroed(depth, pixels);
    FreeZeroed(mask, pixels);
    width = height = rgbaStride = normalStride = 0;
}
