// The block pools that objects and their view geometries come from.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <set>
#include <thread>
#include <vector>

#include "model/geometry.h"
#include "model/object.h"
#include "model/object_pool.h"

TEST(MBlockPool, BlocksStayApartAcrossRegionsAndRegionsGoBack)
{
    MBlockPool pool(1000, 0.0);
    const int perRegion = pool.GetBlocksPerRegion();
    ASSERT_GT(perRegion, 100);
    const int total = 2 * perRegion + 5;
    std::vector<unsigned char*> blocks;
    for (int i = 0; i < total; ++i) {
        auto* block = static_cast<unsigned char*>(pool.Allocate());
        ASSERT_EQ(reinterpret_cast<uintptr_t>(block) % 16, 0u);
        std::memset(block, i & 0xFF, 1000);
        blocks.push_back(block);
    }
    EXPECT_EQ(pool.GetRegionCount(), 3);
    // Each block still holds its own bytes, so none overlaps another.
    std::vector<unsigned char*> sorted = blocks;
    std::sort(sorted.begin(), sorted.end());
    for (size_t i = 1; i < sorted.size(); ++i)
        EXPECT_GE(sorted[i] - sorted[i - 1], 1000);
    for (int i = 0; i < total; ++i)
        EXPECT_EQ(blocks[i][999], i & 0xFF) << i;

    std::shuffle(blocks.begin(), blocks.end(), std::mt19937(7));
    for (unsigned char* block : blocks)
        pool.Free(block);
    // Without a keep time only the newest empty region stays mapped.
    EXPECT_EQ(pool.GetRegionCount(), 1);

    // A freed block is handed out before fresh ones.
    void* a = pool.Allocate();
    void* b = pool.Allocate();
    pool.Free(a);
    EXPECT_EQ(pool.Allocate(), a);
    pool.Free(a);
    pool.Free(b);
    pool.Free(nullptr);
    EXPECT_EQ(pool.GetRegionCount(), 1);
}

TEST(MBlockPool, EmptyRegionsAreKeptForTheKeepTime)
{
    MBlockPool pool(1000, 3600.0);
    const int total = 2 * pool.GetBlocksPerRegion() + 5;
    std::vector<void*> blocks;
    for (int round = 0; round < 2; ++round) {
        for (int i = 0; i < total; ++i)
            blocks.push_back(pool.Allocate());
        EXPECT_EQ(pool.GetRegionCount(), 3) << round;
        std::set<void*> distinct(blocks.begin(), blocks.end());
        EXPECT_EQ(distinct.size(), blocks.size());
        for (void* block : blocks)
            pool.Free(block);
        blocks.clear();
        // Kept: the second round maps nothing new.
        EXPECT_EQ(pool.GetRegionCount(), 3) << round;
    }
}

TEST(MBlockPool, ThreadsGetDistinctBlocks)
{
    MBlockPool pool(288, 0.0);
    constexpr int kThreads = 4;
    constexpr int kBlocks = 5000;
    std::vector<std::vector<void*>> taken(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            // Frees along the way, so the threads also reuse each other's blocks.
            for (int i = 0; i < kBlocks; ++i) {
                taken[t].push_back(pool.Allocate());
                if (i % 3 == 2) {
                    pool.Free(taken[t][taken[t].size() - 2]);
                    taken[t].erase(taken[t].end() - 2);
                }
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    std::set<void*> distinct;
    size_t count = 0;
    for (const auto& list : taken) {
        distinct.insert(list.begin(), list.end());
        count += list.size();
    }
    EXPECT_EQ(distinct.size(), count);
    for (const auto& list : taken)
        for (void* block : list)
            pool.Free(block);
    EXPECT_EQ(pool.GetRegionCount(), 1);
}

namespace {

// Of a size of its own, so it comes from the heap.
struct LargerObject : MObject {
    char extra[64] = {};
};

} // namespace

TEST(MBlockPool, ObjectsAndGeometriesComeFromTheirPools)
{
    MBlockPool& objects = ObjectBlockPool();
    MBlockPool& geometries = GeometryBlockPool();
    const int objectRegions = objects.GetRegionCount();
    const int geometryRegions = geometries.GetRegionCount();

    // More objects than one region holds, each with its four geometries.
    std::vector<std::unique_ptr<MObject>> made;
    for (int i = 0; i < objects.GetBlocksPerRegion() + 1; ++i)
        made.emplace_back(new MObject);
    EXPECT_GT(objects.GetRegionCount(), objectRegions);
    EXPECT_GT(geometries.GetRegionCount(), geometryRegions);
    const int objectPeak = objects.GetRegionCount();
    const int geometryPeak = geometries.GetRegionCount();
    made.clear();
    EXPECT_LE(objects.GetRegionCount(), objectPeak);
    EXPECT_LE(geometries.GetRegionCount(), geometryPeak);

    const int before = objects.GetRegionCount();
    for (int i = 0; i < objects.GetBlocksPerRegion() + 1; ++i)
        made.emplace_back(new LargerObject);
    EXPECT_EQ(objects.GetRegionCount(), before);
    made.clear();
}
