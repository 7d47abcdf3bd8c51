#include "platform/memory.h"

#include <atomic>
#include <cstdlib>
#include <sys/mman.h>
#include <unistd.h>

namespace {

std::atomic<bool> gFailureArmed{false};
std::atomic<long> gSuccessesLeft{0};
std::atomic<long> gFailuresLeft{0};

constexpr size_t kHugePageBytes = size_t(2) << 20;

bool ShouldFail()
{
    if (!gFailureArmed.load(std::memory_order_relaxed))
        return false;
    if (gSuccessesLeft.fetch_sub(1) > 0)
        return false;
    if (gFailuresLeft.fetch_sub(1) > 0)
        return true;
    gFailureArmed.store(false);
    return false;
}

} // namespace

void* HeapAllocBytes(size_t bytes)
{
    return ShouldFail() ? nullptr : std::malloc(bytes);
}

void* HeapReallocBytes(void* block, size_t bytes)
{
    return ShouldFail() ? nullptr : std::realloc(block, bytes);
}

void HeapFreeBytes(void* block)
{
    std::free(block);
}

void* VirtualAllocPages(size_t bytes)
{
    return bytes == 0 || ShouldFail() ? nullptr : VirtualAllocPoolPages(bytes);
}

void* VirtualAllocPoolPages(size_t bytes)
{
    if (bytes == 0)
        return nullptr;
    void* block = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (block == MAP_FAILED)
        return nullptr;
    // Page buffers hold the big mesh arrays, which are filled front to back
    // once: in 4 KB pages the first touch of each page cost more than filling
    // it (a 1M-face document load spent most of its time in page faults).
    if (bytes >= kHugePageBytes)
        madvise(block, bytes, MADV_HUGEPAGE);
    return block;
}

void VirtualFreePages(void* block, size_t bytes)
{
    if (block)
        munmap(block, bytes);
}

size_t PageBytes()
{
    static const size_t bytes = size_t(sysconf(_SC_PAGESIZE));
    return bytes;
}

bool PrefaultPages(void* block, size_t bytes)
{
    return madvise(block, bytes, MADV_POPULATE_WRITE) == 0;
}

void FailAllocationsAfter(long successes, long failures)
{
    gSuccessesLeft.store(successes);
    gFailuresLeft.store(failures);
    gFailureArmed.store(true);
}

void StopFailingAllocations()
{
    gFailureArmed.store(false);
}
