#pragma once
// An allocator for the standard containers that puts large arrays in whole
// pages, which the system backs with huge pages: such arrays are filled once,
// and in small pages the first touch of each page cost more than filling it.
#include <cstddef>
#include <new>

#include "platform/memory.h"

template <typename T>
struct PageAllocator {
    using value_type = T;
    static constexpr size_t kPageBytes = size_t(2) << 20;
    PageAllocator() = default;
    template <typename U>
    PageAllocator(const PageAllocator<U>&) {}
    T* allocate(size_t n)
    {
        void* block = n * sizeof(T) >= kPageBytes ? VirtualAllocPages(n * sizeof(T)) : HeapAllocBytes(n * sizeof(T));
        if (!block)
            throw std::bad_alloc();
        return static_cast<T*>(block);
    }
    void deallocate(T* p, size_t n)
    {
        if (n * sizeof(T) >= kPageBytes)
            VirtualFreePages(p, n * sizeof(T));
        else
            HeapFreeBytes(p);
    }
    template <typename U>
    bool operator==(const PageAllocator<U>&) const { return true; }
};
