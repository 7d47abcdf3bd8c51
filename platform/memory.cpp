#include "platform/memory.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <new>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

namespace {

std::atomic<bool> gFailureArmed{false};
std::atomic<long> gSuccessesLeft{0};
std::atomic<long> gFailuresLeft{0};

constexpr size_t kHugePageBytes = size_t(2) << 20;

// Page blocks freed for reuse are kept mapped for a while from this size on:
// an undo snapshot of a big document copies every record into arrays as big
// as the ones a dropped level just gave back, and fresh pages cost the kernel
// a clearing pass before the copy writes them again. Only those blocks are
// kept: pages given back at once are what the system hands out fastest next.
constexpr size_t kKeptLeastBytes = kHugePageBytes;
constexpr int64_t kKeptNanoseconds = 5'000'000'000;

class KeptPages {
public:
    // Takes ownership of a freed block; false when it is too small to keep.
    bool Keep(void* block, size_t bytes)
    {
        bytes = WholePages(bytes);
        if (bytes < kKeptLeastBytes || bytes > Limit())
            return false;
        std::lock_guard guard(lock_);
        const int64_t now = Now();
        Trim(now, Limit() - bytes);
        try {
            blocks_.push_back({static_cast<char*>(block), bytes, now});
        } catch (const std::bad_alloc&) {
            // Frees come from destructors: the block simply goes back.
            return false;
        }
        total_ += bytes;
        return true;
    }

    // The smallest kept block of at least bytes, cut to bytes; null when
    // none is that big.
    void* Take(size_t bytes)
    {
        bytes = WholePages(bytes);
        std::lock_guard guard(lock_);
        Trim(Now(), Limit());
        auto best = blocks_.end();
        for (auto it = blocks_.begin(); it != blocks_.end(); ++it) {
            if (it->bytes >= bytes && (best == blocks_.end() || it->bytes < best->bytes))
                best = it;
        }
        if (best == blocks_.end())
            return nullptr;
        char* block = best->block;
        const size_t rest = best->bytes - bytes;
        total_ -= bytes;
        if (rest >= kKeptLeastBytes) {
            best->block += bytes;
            best->bytes = rest;
        } else {
            if (rest > 0)
                munmap(block + bytes, rest);
            total_ -= rest;
            blocks_.erase(best);
        }
        return block;
    }

    void Release()
    {
        std::lock_guard guard(lock_);
        Trim(INT64_MAX, 0);
    }

private:
    struct Block {
        char* block;
        size_t bytes;
        int64_t keptSince;
    };

    static size_t WholePages(size_t bytes)
    {
        const size_t page = PageBytes();
        return (bytes + page - 1) / page * page;
    }

    static int64_t Now()
    {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }

    // At most a sixteenth of the memory, and 1 GB.
    static size_t Limit()
    {
        static const size_t limit = [] {
            const long pages = sysconf(_SC_PHYS_PAGES);
            const long pageBytes = sysconf(_SC_PAGESIZE);
            const size_t physical = pages > 0 && pageBytes > 0 ? size_t(pages) * size_t(pageBytes) : 0;
            return std::min(physical / 16, size_t(1) << 30);
        }();
        return limit;
    }

    // Unmaps the blocks kept longer than the keep time, then the oldest ones
    // until at most keepBytes stay. The blocks are in the order they were
    // kept, so the ones to go are a prefix.
    void Trim(int64_t now, size_t keepBytes)
    {
        size_t gone = 0;
        for (; gone < blocks_.size(); ++gone) {
            const Block& b = blocks_[gone];
            if (now - b.keptSince <= kKeptNanoseconds && total_ <= keepBytes)
                break;
            munmap(b.block, b.bytes);
            total_ -= b.bytes;
        }
        blocks_.erase(blocks_.begin(), blocks_.begin() + std::ptrdiff_t(gone));
    }

    std::mutex lock_;
    std::vector<Block> blocks_;
    size_t total_ = 0;
};

// Never destroyed: blocks are freed from static destructors too.
KeptPages& Kept()
{
    static KeptPages* kept = new KeptPages;
    return *kept;
}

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
    if (ShouldFail())
        return nullptr;
    void* block = std::malloc(bytes);
    if (!block && bytes > 0) {
        // The kept blocks may be what the system lacks.
        Kept().Release();
        block = std::malloc(bytes);
    }
    return block;
}

void* HeapReallocBytes(void* block, size_t bytes)
{
    if (ShouldFail())
        return nullptr;
    void* grown = std::realloc(block, bytes);
    if (!grown && bytes > 0) {
        Kept().Release();
        grown = std::realloc(block, bytes);
    }
    return grown;
}

void HeapFreeBytes(void* block)
{
    std::free(block);
}

void* VirtualAllocPages(size_t bytes)
{
    return bytes == 0 || ShouldFail() ? nullptr : VirtualAllocPoolPages(bytes);
}

void* VirtualAllocPagesToOverwrite(size_t bytes)
{
    if (bytes == 0 || ShouldFail())
        return nullptr;
    void* block = Kept().Take(bytes);
    return block ? block : VirtualAllocPoolPages(bytes);
}

void* VirtualAllocPoolPages(size_t bytes)
{
    if (bytes == 0)
        return nullptr;
    void* block = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (block == MAP_FAILED) {
        // The kept blocks may be what the system lacks.
        Kept().Release();
        block = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    }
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

void VirtualFreePagesToReuse(void* block, size_t bytes)
{
    if (block && !Kept().Keep(block, bytes))
        munmap(block, bytes);
}

void ReleaseKeptPages()
{
    Kept().Release();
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
