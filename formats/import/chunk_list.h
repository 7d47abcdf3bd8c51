#pragma once
// ChunkList: an array a reader appends to and reads back in order, held in
// blocks that never move. It grows without copying what it holds and
// without touching more memory than it fills; the blocks grow with it up to
// 1 MB each.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/memory.h"

template <typename T>
class ChunkList {
    static_assert(std::is_trivially_copyable_v<T>, "ChunkList keeps raw elements");

public:
    ChunkList() = default;
    ChunkList(const ChunkList&) = delete;
    ChunkList& operator=(const ChunkList&) = delete;
    ChunkList(ChunkList&& other) noexcept { *this = std::move(other); }
    ChunkList& operator=(ChunkList&& other) noexcept
    {
        if (this != &other) {
            Clear();
            blocks = std::move(other.blocks);
            next = std::exchange(other.next, nullptr);
            room = std::exchange(other.room, 0);
            count = std::exchange(other.count, 0);
        }
        return *this;
    }
    ~ChunkList() { Clear(); }

    // Throws std::bad_alloc when a block cannot be had.
    void push_back(const T& item)
    {
        if (room == 0)
            Grow(1);
        *next++ = item;
        --room;
        ++count;
    }
    // Room for n elements in a row, in one block, to be written at once.
    T* Append(size_t n)
    {
        if (room < n)
            Grow(n);
        T* run = next;
        next += n;
        room -= n;
        count += n;
        return run;
    }

    size_t size() const { return count; }
    bool empty() const { return count == 0; }

    // run(items, n) for each block's elements, in order.
    template <typename Run>
    void ForEachRun(const Run& run) const
    {
        for (size_t k = 0; k < blocks.size(); ++k)
            if (const size_t n = Used(k))
                run(static_cast<const T*>(blocks[k].items), n);
    }
    template <typename Run>
    void ForEachRun(const Run& run)
    {
        for (size_t k = 0; k < blocks.size(); ++k)
            if (const size_t n = Used(k))
                run(blocks[k].items, n);
    }

    void Clear()
    {
        for (const Block& block : blocks)
            HeapFreeBytes(block.items);
        blocks.clear();
        next = nullptr;
        room = 0;
        count = 0;
    }

private:
    struct Block {
        T* items;
        size_t used;
        size_t capacity;
    };

    static constexpr size_t kFirstBlock = std::max<size_t>((size_t(4) << 10) / sizeof(T), 1);
    static constexpr size_t kLargestBlock = std::max<size_t>((size_t(1) << 20) / sizeof(T), 1);

    size_t Used(size_t k) const { return k + 1 == blocks.size() ? blocks[k].capacity - room : blocks[k].used; }

    void Grow(size_t n)
    {
        const size_t capacity = std::max(n, std::clamp(count, kFirstBlock, kLargestBlock));
        if (capacity > size_t(PTRDIFF_MAX) / sizeof(T))
            throw std::bad_alloc();
        // Reserved first, so that a new block is never lost.
        blocks.reserve(blocks.size() + 1);
        T* items = static_cast<T*>(HeapAllocBytes(capacity * sizeof(T)));
        if (!items)
            throw std::bad_alloc();
        if (!blocks.empty())
            blocks.back().used = blocks.back().capacity - room;
        blocks.push_back({items, 0, capacity});
        next = items;
        room = capacity;
    }

    std::vector<Block> blocks;
    T* next = nullptr;
    size_t room = 0;
    size_t count = 0;
};
