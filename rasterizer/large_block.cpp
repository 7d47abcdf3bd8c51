/*
 * Requests under 1 MiB go to malloc; larger ones are rounded up to whole 2 MiB pages.
 */
#include "rasterizer/large_block.h"

#include <sys/mman.h>

#include <cstdlib>

namespace zrr {

void* AllocateBlock(size_t bytes)
{
    constexpr size_t kHugePage = size_t(2) << 20;
    if (bytes < kHugePage / 2)
        return std::malloc(bytes);
    // aligned_alloc expects a multiple of the alignment: 3 MiB becomes 4.
    const size_t rounded = (bytes + kHugePage - 1) / kHugePage * kHugePage;
    void* block = std::aligned_alloc(kHugePage, rounded);
    if (block)
        madvise(block, rounded, MADV_HUGEPAGE);  // a hint; failure changes nothing
    return block;
}

}  // namespace zrr
