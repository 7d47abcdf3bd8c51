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
    std::ifstream maps("/proc/self/maps");
    std::string line;
    const auto target = reinterpret_cast<uintptr_t>(address);
    while (std::getline(maps, line)) {
        uintptr_t begin = 0, end = 0;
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
    EXPECT_EQ(PermissionsOf(block).substr(0, 3), "rw-");
    VirtualFreePages(block, bytes);
}

TEST(AllocationFailures, FailOnDemandThenRecover)
{
    FailAllocationsAfter(1, 2);
    void* first = HeapAllocBytes(16);
    EXPECT_NE(first, nullptr);
    EXPECT_EQ(HeapAllocBytes(16), nullptr);
    EXPECT_EQ(VirtualAllocPages(4096), nullptr);
    void* after = HeapAllocBytes(16);
    EXPECT_NE(after, nullptr) << "the failures are used up";
    HeapFreeBytes(first);
    HeapFreeBytes(after);

    FailAllocationsAfter(0, 100);
    StopFailingAllocations();
    void* healed = HeapReallocBytes(nullptr, 8);
    EXPECT_NE(healed, nullptr);
    HeapFreeBytes(healed);
}

} // namespace
