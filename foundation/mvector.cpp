/*
 * Counts how many vectors hold each shared page buffer, keyed by its address in one process-wide
 * map under one mutex. A block with no entry counts as shared with nobody.
 */
#include "foundation/mvector.h"

#include <mutex>
#include <unordered_map>

namespace {

struct SharedCounts {
    std::mutex mutex;
    std::unordered_map<const void*, int> counts;
};

// Never destroyed: a vector may let go of its buffer during exit.
SharedCounts& Shared()
{
    static SharedCounts* shared = new SharedCounts;
    return *shared;
}

} // namespace

void MSharedPages::Hold(const void* block, int holders)
{
    SharedCounts& s = Shared();
    std::lock_guard<std::mutex> lock(s.mutex);
    int& count = s.counts[block];
    // A new key reads as 0, so a first share with holders 2 stores 2; a further one gives 2 + 2 -
    // 1 = 3.
    count = count == 0 ? holders : count + holders - 1;
}

int MSharedPages::Release(const void* block)
{
    SharedCounts& s = Shared();
    std::lock_guard<std::mutex> lock(s.mutex);
    const auto it = s.counts.find(block);
    if (it == s.counts.end())
        return 0;
    if (--it->second > 0)
        return it->second;
    s.counts.erase(it);
    return 0;
}

bool MSharedPages::TakeIfAlone(const void* block)
{
    SharedCounts& s = Shared();
    std::lock_guard<std::mutex> lock(s.mutex);
    const auto it = s.counts.find(block);
    if (it == s.counts.end())
        return true;
    if (it->second > 1)
        return false;
    // A stale entry would miscount a later buffer at the same address.
    s.counts.erase(it);
    return true;
}
