#pragma once
// The growable arrays that hold nearly every list of the program: MVector of
// plain records and MPtVector of owned pointers. Small buffers live on the
// heap, very large ones in whole pages; a failed allocation asks the owning
// object to release memory (the document drops undo levels) and tries again.
#include <bit>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "platform/memory.h"

// Implemented by the document and the mesh object, which can give memory back.
class MMemoryAllocator {
public:
    virtual void* Alloc(size_t size) = 0;
    virtual void* Realloc(void* block, size_t size) = 0;
    // True when something was released and a failed allocation may be retried.
    virtual bool ReleaseMemory() = 0;
    virtual ~MMemoryAllocator() = default;
};

// How many vectors hold each shared page buffer (mvector.cpp).
class MSharedPages {
public:
    // Adds holders - 1 to a counted block; a new one starts at holders.
    static void Hold(const void* block, int holders);
    // The holders left after one lets go; 0 when it was the last one.
    static int Release(const void* block);
    // True when no other vector holds block any more; it is then nobody's
    // to count.
    static bool TakeIfAlone(const void* block);
};

template <typename T>
class MVector {
    static_assert(std::is_trivially_copyable_v<T>, "MVector moves its elements as raw bytes");

public:
    // Buffers of this many bytes or more are never resized in place.
    static constexpr size_t kInPlaceLimitBytes = 0x40000;
    // Buffers of this many elements or more come from whole pages.
    static constexpr int kPageElements = 0x40000;

    explicit MVector(MMemoryAllocator* allocator = nullptr) : allocator_(allocator) {}
    MVector(const MVector&) = delete;
    MVector& operator=(const MVector&) = delete;
    MVector(MVector&& other) noexcept { TakeFrom(other); }
    MVector& operator=(MVector&& other) noexcept
    {
        if (this != &other) {
            FreeBuffer();
            TakeFrom(other);
        }
        return *this;
    }
    virtual ~MVector()
    {
        FreeBuffer();
        count_ = 0;
    }

    MMemoryAllocator* GetAllocator() const { return allocator_; }
    void SetAllocator(MMemoryAllocator* allocator) { allocator_ = allocator; }
    // Buffers of at least this many bytes (a power of two) come from whole
    // pages too, for arrays of big records that are filled once: a heap
    // block would first be zeroed or faulted in 4 KB at a time.
    void SetPageBytes(size_t bytes) { pageShift_ = uint8_t(std::countr_zero(bytes)); }

    int GetCount() const { return count_; }
    int GetCapacity() const { return capacity_; }
    bool IsVirtualMemory() const { return virtual_; }
    // A shared buffer is read only: the element accessors do not check, so a
    // holder calls Unshare before it writes through them. Growing, shrinking,
    // removing and copying into the vector unshare it themselves.
    bool IsShared() const { return shared_; }
    T* GetItems() { return items_; }
    const T* GetItems() const { return items_; }
    T& operator[](int index) { return items_[index]; }
    const T& operator[](int index) const { return items_[index]; }
    T* begin() { return items_; }
    T* end() { return items_ + count_; }
    const T* begin() const { return items_; }
    const T* end() const { return items_ + count_; }

    // Sets the capacity to exactly n elements; the count is not changed. On
    // failure the vector is exactly as before.
    bool ResizeBuffer(int n)
    {
        if (n == capacity_)
            return true;
        if (n < 0)
            return false;
        const uint64_t bytes = uint64_t(n) * sizeof(T);
        if (bytes > uint64_t(PTRDIFF_MAX))
            return false;
        if (shared_ && !Unshare())
            return false;
        if (!virtual_ && bytes < kInPlaceLimitBytes) {
            if (bytes == 0) {
                HeapFreeBytes(items_);
                items_ = nullptr;
            } else {
                void* block = Retry([&] { return HeapReallocBytes(items_, bytes); });
                if (!block)
                    return false;
                items_ = static_cast<T*>(block);
            }
            capacity_ = n;
            return true;
        }
        const bool pages = n >= kPageElements || (pageShift_ != 0 && bytes >= uint64_t(1) << pageShift_);
        if (pages && n < capacity_ && virtual_) {
            // A page buffer shrinks where it is: the pages past the kept
            // part are given back, nothing is copied.
            const size_t keep = MappedBytes(n);
            if (keep < MappedBytes(capacity_))
                VirtualFreePages(reinterpret_cast<char*>(items_) + keep, MappedBytes(capacity_) - keep);
            capacity_ = n;
            return true;
        }
        void* block = nullptr;
        if (pages) {
            block = Retry([&] { return VirtualAllocPages(MappedBytes(n)); });
        } else if (n >= 1) {
            block = Retry([&] { return HeapAllocBytes(bytes); });
        }
        if (n >= 1 && !block)
            return false;
        if (items_ && n >= 1)
            std::memcpy(block, items_, size_t(n < capacity_ ? n : capacity_) * sizeof(T));
        FreeBuffer();
        items_ = static_cast<T*>(block);
        virtual_ = pages;
        capacity_ = n;
        return true;
    }

    // Appends a copy of item, growing to count × 2 + 16 when full.
    bool Add(const T& item)
    {
        if (shared_ && !Unshare())
            return false;
        if (count_ >= capacity_) {
            const int64_t grown = int64_t(count_) * 2 + 16;
            if (count_ == INT_MAX || !ResizeBuffer(grown > INT_MAX ? INT_MAX : int(grown)))
                return false;
        }
        items_[count_++] = item;
        return true;
    }

    // Resizes the buffer to n and makes n the count. On failure the count
    // stays as it was, so no element is lost or exposed uninitialised.
    bool SetCount(int n)
    {
        if (!ResizeBuffer(n))
            return false;
        count_ = n;
        return true;
    }

    // Makes an empty vector hold n elements of undefined contents, for a
    // caller that writes every one before it reads any: a page buffer may
    // reuse pages freed by FreeToReuse a moment ago, which saves their
    // clearing. A vector that holds a buffer already is resized as by
    // SetCount.
    bool SetCountToOverwrite(int n)
    {
        const uint64_t bytes = uint64_t(n) * sizeof(T);
        const bool pages = n >= kPageElements || (pageShift_ != 0 && bytes >= uint64_t(1) << pageShift_);
        if (shared_ && !Unshare())
            return false;
        if (capacity_ != 0 || !pages || bytes > uint64_t(PTRDIFF_MAX))
            return SetCount(n);
        void* block = Retry([&] { return VirtualAllocPagesToOverwrite(MappedBytes(n)); });
        if (!block)
            return false;
        items_ = static_cast<T*>(block);
        virtual_ = true;
        capacity_ = n;
        count_ = n;
        return true;
    }

    // Empties the vector; a page buffer's pages may stay mapped a while for
    // the next SetCountToOverwrite.
    void FreeToReuse()
    {
        if (shared_ && !MSharedPages::TakeIfAlone(items_))
            FreeBuffer();
        shared_ = false;
        if (virtual_) {
            VirtualFreePagesToReuse(items_, MappedBytes(capacity_));
            items_ = nullptr;
            virtual_ = false;
            capacity_ = 0;
        }
        FreeBuffer();
        count_ = 0;
    }

    // Ensures room for n elements without shrinking.
    bool Reserve(int n) { return n <= capacity_ || ResizeBuffer(n); }

    // Removes the element at index, moving the later ones down by one.
    void RemoveAt(int index)
    {
        if (shared_ && !Unshare())
            return;
        std::memmove(items_ + index, items_ + index + 1, size_t(count_ - index - 1) * sizeof(T));
        --count_;
    }

    // Makes this vector an element-for-element copy of other; false (and
    // this vector unchanged) when the memory cannot be had.
    bool CopyFrom(const MVector& other)
    {
        if (this == &other)
            return true;
        if (shared_ && !Unshare())
            return false;
        if (other.count_ > capacity_ && !ResizeBuffer(other.count_))
            return false;
        if (other.count_ > 0)
            std::memcpy(items_, other.items_, size_t(other.count_) * sizeof(T));
        count_ = other.count_;
        return true;
    }

    // Lets go of this vector's buffer and holds other's page buffer with it,
    // for a copy that is known to be equal: neither may then write to it
    // before Unshare. False, and nothing changed, unless other holds pages.
    bool ShareFrom(MVector& other)
    {
        if (this == &other || !other.virtual_ || other.items_ == items_)
            return false;
        FreeBuffer();
        MSharedPages::Hold(other.items_, 2);
        other.shared_ = true;
        items_ = other.items_;
        virtual_ = true;
        shared_ = true;
        count_ = other.count_;
        capacity_ = other.capacity_;
        return true;
    }

    // Gives this vector a buffer of its own with the same elements (the
    // shared one when no other vector holds it any more). False, the buffer
    // still shared, when the memory cannot be had.
    bool Unshare()
    {
        if (!shared_)
            return true;
        if (MSharedPages::TakeIfAlone(items_)) {
            shared_ = false;
            return true;
        }
        void* block = Retry([&] { return VirtualAllocPages(MappedBytes(capacity_)); });
        if (!block)
            return false;
        // A release on the way may have left this vector the only holder.
        if (MSharedPages::TakeIfAlone(items_)) {
            VirtualFreePages(block, MappedBytes(capacity_));
            shared_ = false;
            return true;
        }
        // The whole buffer, as a growth copies it.
        std::memcpy(block, items_, size_t(capacity_) * sizeof(T));
        MSharedPages::Release(items_);
        items_ = static_cast<T*>(block);
        shared_ = false;
        return true;
    }

private:
    template <typename Call>
    void* Retry(Call call)
    {
        void* block = call();
        while (!block && allocator_ && allocator_->ReleaseMemory())
            block = call();
        return block;
    }

    void FreeBuffer()
    {
        // Shared pages go with their last holder.
        const bool held = shared_ && MSharedPages::Release(items_) != 0;
        if (!held && virtual_)
            VirtualFreePages(items_, MappedBytes(capacity_));
        else if (!held)
            HeapFreeBytes(items_);
        items_ = nullptr;
        virtual_ = false;
        shared_ = false;
        capacity_ = 0;
    }

    void TakeFrom(MVector& other)
    {
        allocator_ = other.allocator_;
        pageShift_ = other.pageShift_;
        items_ = other.items_;
        virtual_ = other.virtual_;
        shared_ = other.shared_;
        count_ = other.count_;
        capacity_ = other.capacity_;
        other.items_ = nullptr;
        other.virtual_ = false;
        other.shared_ = false;
        other.count_ = 0;
        other.capacity_ = 0;
    }

    // A page buffer of n elements is mapped in whole steps of 64 KB, a
    // multiple of every page size Linux uses, so a shrink can give back the
    // tail from a page boundary and the length follows from the capacity.
    static size_t MappedBytes(int n)
    {
        constexpr size_t kStep = size_t(1) << 16;
        return (size_t(n) * sizeof(T) + kStep - 1) / kStep * kStep;
    }

    MMemoryAllocator* allocator_ = nullptr;
    T* items_ = nullptr;
    bool virtual_ = false;
    // The page buffer is held by other vectors too (MSharedPages counts them).
    bool shared_ = false;
    // 0, or the log2 of the byte size from which buffers take pages.
    uint8_t pageShift_ = 0;
    int count_ = 0;
    int capacity_ = 0;
};

// An array of owned pointers: clearing or destroying it deletes every
// non-null item; removing a pointer does not delete the item.
template <typename T>
class MPtVector {
public:
    MPtVector() = default;
    MPtVector(const MPtVector&) = delete;
    MPtVector& operator=(const MPtVector&) = delete;
    virtual ~MPtVector() { Clear(); }

    int GetCount() const { return pointers_.GetCount(); }
    T*& operator[](int index) { return pointers_[index]; }
    T* operator[](int index) const { return pointers_[index]; }
    T** begin() { return pointers_.begin(); }
    T** end() { return pointers_.end(); }
    T* const* begin() const { return pointers_.begin(); }
    T* const* end() const { return pointers_.end(); }

    // On failure the caller still owns item.
    bool Add(T* item) { return pointers_.Add(item); }
    bool SetCount(int n) { return pointers_.SetCount(n); }
    bool Reserve(int n) { return pointers_.Reserve(n); }
    // Takes the pointer out of the array without deleting the item.
    void RemoveAt(int index) { pointers_.RemoveAt(index); }
    MVector<T*>& Pointers() { return pointers_; }

    void Clear()
    {
        for (int i = 0; i < pointers_.GetCount(); ++i) {
            T* item = pointers_[i];
            pointers_[i] = nullptr;
            delete item;
        }
        pointers_.SetCount(0);
    }

private:
    MVector<T*> pointers_;
};
