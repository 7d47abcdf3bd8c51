/*
 * Checks MVector, a growing array that keeps its items on the heap or, when large, in memory
 * pages, and MPtVector, which owns the objects its pointers lead to. The tests pin down when a
 * buffer grows, moves between heap and pages, is given up for reuse, or is shared between vectors
 * until one of them writes. Allocation failures are a global switch that the tests turn on and
 * off; while it is on, a vector must keep its contents, count and capacity.
 */
#include "foundation/mvector.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

// Fails every allocation until it has released `releases` times.
class CountingAllocator : public MMemoryAllocator {
public:
    explicit CountingAllocator(int releases) : releasesLeft(releases) {}
    // Both return null even after the failures have stopped, so an Add that succeeds with this
    // allocator got its memory elsewhere. Its part in the tests is ReleaseMemory, which is asked
    // to free something before a retry.
    void* Alloc(size_t) override { return nullptr; }
    void* Realloc(void*, size_t) override { return nullptr; }
    bool ReleaseMemory() override
    {
        ++calls;
        // The refusal is counted too: with releases = 2 the results are true, true, false, and
        // calls ends at 3.
        if (releasesLeft == 0)
            return false;
        --releasesLeft;
        if (releasesLeft == 0 && healOnLastRelease)
            StopFailingAllocations();
        return true;
    }
    int releasesLeft;
    int calls = 0;
    bool healOnLastRelease = false;
};

// The destructor ends the failures even when an ASSERT leaves the test early; otherwise later
// allocations and later tests would go on failing.
struct FailingAllocations {
    FailingAllocations() { FailAllocationsAfter(0, LONG_MAX); }
    ~FailingAllocations() { StopFailingAllocations(); }
};

struct Record12 {
    float x, y, z;
};

TEST(MVector, GrowsByTwiceCountPlusSixteen)
{
    MVector<int> v;
    std::vector<int> capacities;
    for (int i = 0; i < 250; ++i) {
        ASSERT_TRUE(v.Add(i));
        if (capacities.empty() || capacities.back() != v.GetCapacity())
            capacities.push_back(v.GetCapacity());
    }
    // Each full buffer grows to 2 x count + 16, starting from 0: 16, then 2 x 16 + 16 = 48, 112,
    // 240 and 496.
    EXPECT_EQ(capacities, (std::vector<int>{16, 48, 112, 240, 496}));
    for (int i = 0; i < 250; ++i)
        ASSERT_EQ(v[i], i);
}

TEST(MVector, ResizeBufferKeepsCountAndSameSizeIsNoOp)
{
    MVector<int> empty;
    EXPECT_TRUE(empty.ResizeBuffer(0));
    EXPECT_EQ(empty.GetItems(), nullptr);

    MVector<int> v;
    ASSERT_TRUE(v.SetCount(10));
    int* items = v.GetItems();
    EXPECT_TRUE(v.ResizeBuffer(10));
    EXPECT_EQ(v.GetItems(), items);

    EXPECT_TRUE(v.ResizeBuffer(0));
    EXPECT_EQ(v.GetItems(), nullptr);
    EXPECT_EQ(v.GetCapacity(), 0);
    // With the buffer gone the count still says 10, so no item may be read until the count is set
    // again.
    EXPECT_EQ(v.GetCount(), 10) << "the buffer size never changes the count";

    EXPECT_TRUE(v.SetCount(0));
    EXPECT_EQ(v.GetCount(), 0);
    EXPECT_FALSE(v.ResizeBuffer(-1));
}

TEST(MVector, ChoosesHeapOrPagesByElementCount)
{
    MVector<Record12> heap;
    ASSERT_TRUE(heap.SetCount(100000));  // 1,200,000 bytes, below 0x40000 elements
    EXPECT_FALSE(heap.IsVirtualMemory());

    MVector<uint8_t> pages;
    // The default threshold counts elements, not bytes: 262144 (0x40000) single bytes go to pages,
    // while the 1.2 MB above stay on the heap.
    ASSERT_TRUE(pages.SetCount(262144));
    EXPECT_TRUE(pages.IsVirtualMemory());
}

TEST(MVector, ShrinkingFromPagesCopiesIntoTheHeap)
{
    MVector<int> v;
    ASSERT_TRUE(v.SetCount(300000));
    ASSERT_TRUE(v.IsVirtualMemory());
    for (int i = 0; i < 300000; ++i)
        v[i] = i * 7;
    ASSERT_TRUE(v.SetCount(1000));
    EXPECT_FALSE(v.IsVirtualMemory());
    for (int i = 0; i < 1000; ++i)
        ASSERT_EQ(v[i], i * 7);
}

TEST(MVector, PageBufferShrinksInPlaceAndStaysUsable)
{
    MVector<int> v;
    ASSERT_TRUE(v.SetCount(600000));
    int* items = v.GetItems();
    for (int i = 0; i < 600000; ++i)
        v[i] = i * 3;
    // Past the 64 KB grain, so pages really go; the kept part moves nowhere.
    ASSERT_TRUE(v.SetCount(300001));
    // 300001 is above the 262144 elements that choose pages, so the buffer is cut in place rather
    // than copied to the heap.
    EXPECT_TRUE(v.IsVirtualMemory());
    EXPECT_EQ(v.GetItems(), items);
    EXPECT_EQ(v.GetCapacity(), 300001);
    for (int i = 0; i < 300001; ++i)
        ASSERT_EQ(v[i], i * 3);
    // Growing again copies into fresh pages, the kept part with it.
    ASSERT_TRUE(v.SetCount(700000));
    for (int i = 0; i < 300001; ++i)
        ASSERT_EQ(v[i], i * 3);
    v[699999] = 5;
    EXPECT_EQ(v[699999], 5);
}

TEST(MVector, PageBytesMovesBigRecordArraysToPages)
{
    struct Big {
        char bytes[120];
    };
    MVector<Big> v;
    v.SetPageBytes(size_t(2) << 20);
    ASSERT_TRUE(v.SetCount(10000));  // 1.2 MB: still the heap
    EXPECT_FALSE(v.IsVirtualMemory());
    v[9999].bytes[0] = 9;
    ASSERT_TRUE(v.SetCount(20000));  // 2.4 MB: pages, zero past the copy
    EXPECT_TRUE(v.IsVirtualMemory());
    EXPECT_EQ(v[9999].bytes[0], 9);
    EXPECT_EQ(v[19999].bytes[119], 0);
    // 17477 x 120 is 2,097,240 bytes, just over the 2,097,152 of the threshold; 17476 records
    // would be under it.
    ASSERT_TRUE(v.SetCount(17477));  // still 2 MB or more: stays in its pages
    EXPECT_TRUE(v.IsVirtualMemory());
    ASSERT_TRUE(v.SetCount(100));  // back on the heap
    EXPECT_FALSE(v.IsVirtualMemory());
    EXPECT_EQ(v[99].bytes[0], 0);

    MVector<Big> moved(std::move(v));
    ASSERT_TRUE(moved.SetCount(20000));
    EXPECT_TRUE(moved.IsVirtualMemory()) << "the threshold moves with the buffer";
}

TEST(MVector, GrowingCopiesTheWholeOldBufferBeyondTheCount)
{
    // Large enough (>= 0x40000 bytes) to take the copy path, not realloc.
    MVector<int> v;
    ASSERT_TRUE(v.ResizeBuffer(70000));
    for (int i = 0; i < 70000; ++i)
        v.GetItems()[i] = i;
    ASSERT_EQ(v.GetCount(), 0);
    // Items written through GetItems do not raise the count, so copying just GetCount() items,
    // here 0, would lose all 70000 of them.
    ASSERT_TRUE(v.ResizeBuffer(80000));
    EXPECT_EQ(v.GetCount(), 0);
    EXPECT_EQ(v.GetItems()[69999], 69999);
}

TEST(MVector, RetriesAfterEachReleaseUntilNothingIsLeft)
{
    CountingAllocator allocator(2);
    MVector<int> v(&allocator);
    {
        FailingAllocations failing;
        EXPECT_FALSE(v.Add(1));
    }
    EXPECT_EQ(allocator.calls, 3) << "two releases that helped, a third that did not";
    EXPECT_EQ(v.GetCount(), 0);
    EXPECT_EQ(v.GetCapacity(), 0);

    MVector<int> unowned;
    {
        FailingAllocations failing;
        EXPECT_FALSE(unowned.Add(1));
    }

    CountingAllocator healing(2);
    healing.healOnLastRelease = true;
    MVector<int> retried(&healing);
    // Failures are on when Add starts. The second release switches them off, so the retry after it
    // finds memory and Add succeeds.
    FailingAllocations failing;
    EXPECT_TRUE(retried.Add(5));
    EXPECT_EQ(healing.calls, 2);
    EXPECT_EQ(retried[0], 5);
}

TEST(MVector, FailedGrowthLeavesContentsAndCount)
{
    // Runs once for a heap buffer of 1000 items and once for a page buffer of 300000.
    for (int pages : {0, 1}) {
        MVector<int> v;
        const int count = pages ? 300000 : 1000;
        ASSERT_TRUE(v.SetCount(count));
        for (int i = 0; i < count; ++i)
            v[i] = i;
        int* items = v.GetItems();
        {
            FailingAllocations failing;
            EXPECT_FALSE(v.SetCount(count * 3));
            EXPECT_FALSE(v.Add(-1)) << "capacity equals count, so Add must grow";
        }
        EXPECT_EQ(v.GetCount(), count) << "a failed SetCount keeps the count";
        EXPECT_EQ(v.GetCapacity(), count);
        EXPECT_EQ(v.GetItems(), items);
        EXPECT_EQ(v[count - 1], count - 1);
    }
}

TEST(MVector, HugeCountsNeverWrapToASmallBuffer)
{
    struct Face120 {
        uint8_t bytes[120];
    };
    // 120 x INT_MAX is 257,698,037,640 bytes; cut to 32 bits it would be 4,294,967,176, and the
    // write to the last record below would fall outside such a buffer.
    MVector<Face120> v;
    // INT_MAX records are about 240 GiB: either the pages are refused or the
    // whole range is really there; a wrapped 32-bit size would be neither.
    if (v.ResizeBuffer(INT_MAX)) {
        EXPECT_EQ(v.GetCapacity(), INT_MAX);
        v.GetItems()[INT_MAX - 1].bytes[119] = 1;
        EXPECT_EQ(v.GetItems()[INT_MAX - 1].bytes[119], 1);
    } else {
        EXPECT_EQ(v.GetCapacity(), 0);
        EXPECT_EQ(v.GetItems(), nullptr);
    }
}

TEST(MVector, OverwriteCountsTakeThePagesAnEmptiedVectorGaveForReuse)
{
    // Drops pages kept from earlier tests, so that the pages handed out below are the ones this
    // test gives up.
    ReleaseKeptPages();
    constexpr int kCount = 1 << 20;
    MVector<int32_t> dropped;
    ASSERT_TRUE(dropped.SetCount(kCount));
    dropped[kCount - 1] = 5;
    const int32_t* pages = dropped.GetItems();
    dropped.FreeToReuse();
    EXPECT_EQ(dropped.GetCount(), 0);
    EXPECT_EQ(dropped.GetCapacity(), 0);

    MVector<int32_t> copy;
    ASSERT_TRUE(copy.SetCountToOverwrite(kCount));
    EXPECT_EQ(copy.GetItems(), pages);
    EXPECT_TRUE(copy.IsVirtualMemory());
    EXPECT_EQ(copy.GetCount(), kCount);
    EXPECT_EQ(copy.GetCapacity(), kCount);
    ASSERT_TRUE(copy.SetCount(kCount + 1)) << "grows like any page buffer";
    // The old value is still there, as pages taken for overwriting are not zeroed; a caller of
    // SetCountToOverwrite has to write each item before relying on it. The item added by the later
    // SetCount does read as zero.
    EXPECT_EQ(copy[kCount - 1], 5);
    EXPECT_EQ(copy[kCount], 0);

    // A vector that holds a buffer is resized as SetCount does it, and a
    // small one stays on the heap.
    MVector<int32_t> small;
    ASSERT_TRUE(small.Add(3));
    ASSERT_TRUE(small.SetCountToOverwrite(4));
    EXPECT_EQ(small[0], 3);
    EXPECT_EQ(small.GetCount(), 4);
    EXPECT_FALSE(small.IsVirtualMemory());
    small.FreeToReuse();
    EXPECT_EQ(small.GetItems(), nullptr);
}

TEST(MVector, RemoveAtAndCopyFrom)
{
    MVector<int> v;
    for (int i = 0; i < 5; ++i)
        v.Add(i);
    v.RemoveAt(1);
    EXPECT_EQ(std::vector<int>(v.begin(), v.end()), (std::vector<int>{0, 2, 3, 4}));

    MVector<int> copy;
    ASSERT_TRUE(copy.CopyFrom(v));
    EXPECT_EQ(std::vector<int>(copy.begin(), copy.end()), (std::vector<int>{0, 2, 3, 4}));
    MVector<int> big;
    big.SetCount(100);
    MVector<int> target;
    target.Add(9);
    // From here to the end of the test allocations fail, so CopyFrom cannot get room for 100 items
    // and must leave the single 9 in place.
    FailingAllocations failing;
    EXPECT_FALSE(target.CopyFrom(big));
    ASSERT_EQ(target.GetCount(), 1);
    EXPECT_EQ(target[0], 9);
}

TEST(MVector, SharedPagesStayWithTheirLastHolderAndAreCopiedBeforeAWrite)
{
    constexpr int kCount = MVector<int32_t>::kPageElements;
    // Held by a pointer so that the first holder can be destroyed mid-test while another vector
    // still shares its pages.
    auto first = std::make_unique<MVector<int32_t>>();
    ASSERT_TRUE(first->SetCount(kCount));
    for (int i = 0; i < kCount; ++i)
        (*first)[i] = i;
    const int32_t* pages = first->GetItems();

    MVector<int32_t> small;
    ASSERT_TRUE(small.Add(1));
    MVector<int32_t> second;
    EXPECT_FALSE(second.ShareFrom(small)) << "only page buffers are shared";
    ASSERT_TRUE(second.Add(7));
    ASSERT_TRUE(second.ShareFrom(*first)) << "its own buffer goes";
    MVector<int32_t> third;
    ASSERT_TRUE(third.ShareFrom(second));
    for (const MVector<int32_t>* v : {first.get(), &second, &third}) {
        EXPECT_TRUE(v->IsShared());
        EXPECT_EQ(v->GetItems(), pages);
        EXPECT_EQ(v->GetCount(), kCount);
    }

    // A write copies the buffer for the writer alone.
    ASSERT_TRUE(second.Unshare());
    EXPECT_FALSE(second.IsShared());
    EXPECT_NE(second.GetItems(), pages);
    second[5] = -1;
    EXPECT_EQ((*first)[5], 5);
    EXPECT_EQ(second[kCount - 1], kCount - 1);
    // A growth or an append unshares too.
    ASSERT_TRUE(third.Add(-2));
    // The appended item landed in a copy of third's own; first still holds the original pages and
    // count.
    EXPECT_FALSE(third.IsShared());
    EXPECT_EQ(third[kCount], -2);
    EXPECT_EQ(third[kCount - 1], kCount - 1);
    EXPECT_EQ(first->GetItems(), pages);
    EXPECT_EQ(first->GetCount(), kCount);

    // The last holder keeps the pages, and takes them as its own unshared.
    MVector<int32_t> fourth;
    ASSERT_TRUE(fourth.ShareFrom(*first));
    // By now second and third have left the share, so fourth becomes the last holder and the pages
    // must live on with it.
    first.reset();
    EXPECT_EQ(fourth.GetItems(), pages);
    EXPECT_EQ(fourth[kCount - 1], kCount - 1);
    ASSERT_TRUE(fourth.Unshare());
    EXPECT_EQ(fourth.GetItems(), pages) << "nothing left to copy for";
    EXPECT_FALSE(fourth.IsShared());

    // Emptying for reuse leaves another holder's pages alone; moving takes
    // the share along.
    MVector<int32_t> fifth;
    ASSERT_TRUE(fifth.ShareFrom(fourth));
    MVector<int32_t> moved(std::move(fifth));
    EXPECT_FALSE(fifth.IsShared());
    EXPECT_TRUE(moved.IsShared());
    // moved still reads these pages, so they must not be handed out for reuse here; just fourth's
    // hold on them ends.
    fourth.FreeToReuse();
    EXPECT_EQ(fourth.GetCount(), 0);
    EXPECT_EQ(moved.GetItems(), pages);
    EXPECT_EQ(moved[kCount - 1], kCount - 1);
    ASSERT_TRUE(moved.SetCountToOverwrite(kCount)) << "an overwrite of the only holder";
    EXPECT_EQ(moved[kCount - 1], kCount - 1);
}

TEST(MVector, UnshareThatCannotHaveMemoryKeepsTheShare)
{
    constexpr int kCount = MVector<int32_t>::kPageElements;
    MVector<int32_t> first;
    ASSERT_TRUE(first.SetCount(kCount));
    first[3] = 3;
    MVector<int32_t> second;
    ASSERT_TRUE(second.ShareFrom(first));
    {
        FailingAllocations failing;
        // Unshare needs a full copy while first holds the pages. When that fails, second must stay
        // a valid sharer, and Add, which may not write into shared pages, must fail as well.
        EXPECT_FALSE(second.Unshare());
        EXPECT_FALSE(second.Add(4));
    }
    EXPECT_TRUE(second.IsShared());
    EXPECT_EQ(second.GetItems(), first.GetItems());
    EXPECT_EQ(second.GetCount(), kCount);
    EXPECT_EQ(second[3], 3);
}

// Counts its own deletions through a pointer, so the counter must outlive each object.
struct Tracked {
    explicit Tracked(int* deletions) : deletions(deletions) {}
    ~Tracked() { ++*deletions; }
    int* deletions;
};

TEST(MPtVector, ClearDeletesNonNullItemsAndRemoveDoesNot)
{
    int deletions = 0;
    MPtVector<Tracked> v;
    v.Add(new Tracked(&deletions));
    v.Add(nullptr);
    Tracked* kept = new Tracked(&deletions);
    v.Add(kept);
    v.Add(new Tracked(&deletions));
    // Takes the pointer out without deleting its object, which passes to the caller; hence the
    // delete of kept below.
    v.RemoveAt(2);
    EXPECT_EQ(deletions, 0);
    v.Clear();
    // Two objects were left beside the null entry, which adds no deletion.
    EXPECT_EQ(deletions, 2);
    EXPECT_EQ(v.GetCount(), 0);
    EXPECT_EQ(v.Pointers().GetCapacity(), 0);
    EXPECT_EQ(v.Pointers().GetItems(), nullptr);
    delete kept;

    {
        MPtVector<Tracked> scoped;
        scoped.Add(new Tracked(&deletions));
    }
    // Two from Clear, one from the delete of kept and one from the destructor of scoped make 4.
    EXPECT_EQ(deletions, 4);
}

} // namespace
