/*
 * Checks page allocation, the store of freed blocks kept for reuse, and the hook that makes
 * allocations fail on demand. The store and the hook's counters outlive a single call, so the
 * tests empty or use them up around their own steps. Blocks move from an allocation to the store
 * and back to a caller that accepts old contents, and marker bytes and addresses show which path a
 * block took.
 */
#include "platform/memory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// The permissions /proc/self/maps shows for the mapping that holds address.
std::string PermissionsOf(const void* address)
{
    // The kernel lists one mapping on each line as begin-end in hex, with end exclusive, then four
    // permission letters such as rw-p.
    std::ifstream maps("/proc/self/maps");
    std::string line;
    const auto target = reinterpret_cast<uintptr_t>(address);
    while (std::getline(maps, line)) {
        uintptr_t begin = 0, end = 0;
        // Four letters and the terminator; the %4s width keeps sscanf inside the array.
        char perms[5] = {};
        if (std::sscanf(line.c_str(), "%lx-%lx %4s", &begin, &end, perms) == 3 && begin <= target &&
            target < end)
            return perms;
    }
    return "";
}

TEST(VirtualMemory, PagesAreReadWriteAndNeverExecutable)
{
    const size_t bytes = 1 << 20;
    auto* block = static_cast<uint8_t*>(VirtualAllocPages(bytes));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block[bytes - 1], 0) << "fresh pages are zero-filled";
    block[bytes - 1] = 5;
    // The fourth letter only tells private from shared mappings, so it is left out.
    EXPECT_EQ(PermissionsOf(block).substr(0, 3), "rw-");
    VirtualFreePages(block, bytes);
}

TEST(VirtualMemory, BlocksFreedForReuseComeBackOnlyToCallersThatOverwrite)
{
    // A block left in the store by earlier code in the same process could otherwise satisfy the
    // requests below.
    ReleaseKeptPages();
    const size_t mb = size_t(1) << 20;
    auto* kept = static_cast<uint8_t*>(VirtualAllocPages(8 * mb));
    ASSERT_NE(kept, nullptr);
    kept[0] = 7;
    // The marks sit at the starts of the two pieces cut later, at offsets 0 and 3 MB.
    kept[3 * mb] = 8;
    VirtualFreePagesToReuse(kept, 8 * mb);

    auto* fresh = static_cast<uint8_t*>(VirtualAllocPages(8 * mb));
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh, kept) << "the kept block is still mapped";
    EXPECT_EQ(fresh[0], 0) << "zero-filled pages never come from the kept blocks";
    VirtualFreePages(fresh, 8 * mb);

    // The smallest fitting block, cut: the rest stays for the next request.
    auto* head = static_cast<uint8_t*>(VirtualAllocPagesToOverwrite(3 * mb));
    ASSERT_EQ(head, kept);
    EXPECT_EQ(head[0], 7) << "the old contents are still in place";
    auto* rest = static_cast<uint8_t*>(VirtualAllocPagesToOverwrite(4 * mb));
    // Cutting 3 MB from 8 leaves 5 MB at offset 3 MB; this request takes 4 of them and leaves 1.
    ASSERT_EQ(rest, kept + 3 * mb);
    EXPECT_EQ(rest[0], 8);
    // The last megabyte was too small to keep.
    auto* after = static_cast<uint8_t*>(VirtualAllocPagesToOverwrite(4 * mb));
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(after[0], 0);
    VirtualFreePages(head, 3 * mb);
    VirtualFreePages(rest, 4 * mb);
    VirtualFreePages(after, 4 * mb);

    // Small blocks go back at once, and so does everything on release.
    auto* small = static_cast<uint8_t*>(VirtualAllocPages(mb));
    ASSERT_NE(small, nullptr);
    small[0] = 9;
    VirtualFreePagesToReuse(small, mb);
    auto* big = static_cast<uint8_t*>(VirtualAllocPages(4 * mb));
    ASSERT_NE(big, nullptr);
    big[0] = 9;
    VirtualFreePagesToReuse(big, 4 * mb);
    ReleaseKeptPages();
    for (size_t bytes : {mb, 4 * mb}) {
        auto* block = static_cast<uint8_t*>(VirtualAllocPagesToOverwrite(bytes));
        ASSERT_NE(block, nullptr);
        // A 9 here would mean that the block had survived in the store.
        EXPECT_EQ(block[0], 0) << bytes;
        VirtualFreePages(block, bytes);
    }
}

TEST(AllocationFailures, FailOnDemandThenRecover)
{
    // One allocation succeeds, then two fail. Heap and page requests share the count, so the
    // second heap call and the page call use up the failures.
    FailAllocationsAfter(1, 2);
    void* first = HeapAllocBytes(16);
    EXPECT_NE(first, nullptr);
    EXPECT_EQ(HeapAllocBytes(16), nullptr);
    EXPECT_EQ(VirtualAllocPages(4096), nullptr);
    void* after = HeapAllocBytes(16);
    EXPECT_NE(after, nullptr) << "the failures are used up";
    HeapFreeBytes(first);
    HeapFreeBytes(after);

    // A kept block is no way around the hook.
    void* kept = VirtualAllocPages(size_t(4) << 20);
    ASSERT_NE(kept, nullptr);
    VirtualFreePagesToReuse(kept, size_t(4) << 20);
    FailAllocationsAfter(0, 1);
    EXPECT_EQ(VirtualAllocPagesToOverwrite(size_t(4) << 20), nullptr);
    // The refused request left the kept block in the store, so the retry gets the same address.
    void* taken = VirtualAllocPagesToOverwrite(size_t(4) << 20);
    EXPECT_EQ(taken, kept);
    VirtualFreePages(taken, size_t(4) << 20);

    // The 100 pending failures must be cancelled, or they would reach later allocations.
    // Reallocating null then acts as a plain allocation.
    FailAllocationsAfter(0, 100);
    StopFailingAllocations();
    void* healed = HeapReallocBytes(nullptr, 8);
    EXPECT_NE(healed, nullptr);
    HeapFreeBytes(healed);
}

} // namespace
