#pragma once
// D3D9Room: room for plain items that grows without clearing them and is
// kept from use to use, so that drawing again touches no fresh pages. Large
// rooms are whole pages, which the system backs with huge pages: a first
// touch of each small page costs more than filling it.
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <type_traits>

#include "platform/memory.h"

template <typename T>
class D3D9Room {
    static_assert(std::is_trivially_copyable_v<T>);

public:
    D3D9Room() = default;
    D3D9Room(const D3D9Room&) = delete;
    D3D9Room& operator=(const D3D9Room&) = delete;
    ~D3D9Room() { Free(items_, size_); }

    // Room for count items, the first `keep` carried over when it grows;
    // false (the room as it was) when it cannot be had.
    bool Reserve(size_t count, size_t keep)
    {
        if (count <= size_)
            return true;
        const size_t size = std::max(count, size_ + size_ / 2);
        const size_t bytes = size * sizeof(T);
        if (bytes / sizeof(T) != size)
            return false;
        T* grown = static_cast<T*>(bytes >= kPageBytes ? VirtualAllocPages(bytes) : HeapAllocBytes(bytes));
        if (!grown)
            return false;
        if (keep > 0)
            std::memcpy(grown, items_, keep * sizeof(T));
        Free(items_, size_);
        items_ = grown;
        size_ = size;
        return true;
    }
    T* Items() const { return items_; }

private:
    static constexpr size_t kPageBytes = size_t(2) << 20;
    static void Free(T* items, size_t size)
    {
        if (!items)
            return;
        if (size * sizeof(T) >= kPageBytes)
            VirtualFreePages(items, size * sizeof(T));
        else
            HeapFreeBytes(items);
    }

    T* items_ = nullptr;
    size_t size_ = 0;
};
