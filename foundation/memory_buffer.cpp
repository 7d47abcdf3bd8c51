/*
 * Keeps a growable byte block that is resized exactly by SetLength or extended at its end by the
 * Append methods, which all reserve room through Grow before they write. Methods returning int
 * give the new length or -1, and failed stays set after a failed append until SetLength succeeds.
 * WalkLine is separate and uses none of this state.
 */
#include "foundation/memory_buffer.h"

#include <climits>
#include <cstdint>
#include <cstring>
#include <utility>

#include "platform/memory.h"

MMemory::~MMemory()
{
    HeapFreeBytes(data);
}

int MMemory::SetLength(int n)
{
    if (n < 0)
        return -1;
    if (n == 0) {
        HeapFreeBytes(data);
        data = nullptr;
    } else {
        void* block = HeapReallocBytes(data, size_t(n));
        // data is replaced only after this check, so a failure leaves the pointer, length and
        // capacity as they were.
        if (!block) {
            failed = true;
            return -1;
        }
        data = static_cast<uint8_t*>(block);
    }
    length = capacity = n;
    failed = false;
    return length;
}

bool MMemory::Grow(int n, int extra)
{
    // The sum is taken in 64 bits because two large ints could overflow before the comparison.
    if (n < 0 || int64_t(length) + n > INT_MAX) {
        failed = true;
        return false;
    }
    if (length + n <= capacity)
        return true;
    // A caller passing extra = 0 may ask for at most 64 bytes, the margin added here. With
    // capacity 100 and extra 40 the new size is 100 + 25 + 40 + 64 = 229.
    int64_t grown = int64_t(capacity) + capacity / 4 + extra + 64;
    if (grown > INT_MAX)
        grown = INT_MAX;
    void* block = HeapReallocBytes(data, size_t(grown));
    if (!block) {
        failed = true;
        return false;
    }
    data = static_cast<uint8_t*>(block);
    capacity = int(grown);
    return true;
}

int MMemory::Append(const void* bytes, int n)
{
    if (!Grow(n, n))
        return -1;
    if (n > 0)
        std::memcpy(data + length, bytes, size_t(n));
    length += n;
    return length;
}

int MMemory::AppendLittleEndian(uint32_t value, int size)
{
    if (!Grow(size, 0))
        return -1;
    // The low byte goes first: 0x0102 with size 2 is stored as 02 01. size must not exceed 4, the
    // width of value.
    for (int i = 0; i < size; ++i)
        data[length + i] = uint8_t(value >> (8 * i));
    length += size;
    return length;
}

int MMemory::AppendByte(uint8_t value)
{
    return AppendLittleEndian(value, 1);
}

int MMemory::AppendShort(uint16_t value)
{
    return AppendLittleEndian(value, 2);
}

int MMemory::AppendInt(uint32_t value)
{
    return AppendLittleEndian(value, 4);
}

int MMemory::AppendFloat(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return AppendInt(bits);
}

void WalkLine(void (*callback)(int x, int y, void* user), int x1, int y1, int x2, int y2, int interval,
              void* user)
{
    const int dx = x1 > x2 ? x1 - x2 : x2 - x1;
    const int dy = y1 > y2 ? y1 - y2 : y2 - y1;
    // Walk along the major axis (y on a tie), from its smaller coordinate.
    const bool alongX = dx > dy;
    int major1 = alongX ? x1 : y1, minor1 = alongX ? y1 : x1;
    int major2 = alongX ? x2 : y2, minor2 = alongX ? y2 : x2;
    if (major1 > major2) {
        std::swap(major1, major2);
        std::swap(minor1, minor2);
    }
    const int majorSpan = alongX ? dx : dy;
    const int minorSpan = alongX ? dy : dx;
    const int step = minor1 < minor2 ? 1 : -1;
    int error = majorSpan / 2;
    int counter = 0;
    int minor = minor1;
    for (int major = major1; major <= major2; ++major) {
        // The last point is reported whatever the interval. From (0,0) to (4,2), interval 1 visits
        // (0,0), (1,0), (2,1), (3,1), (4,2), while interval 3 reports only (2,1) and (4,2).
        if (++counter >= interval || major == major2) {
            if (alongX)
                callback(major, minor, user);
            else
                callback(minor, major, user);
            counter = 0;
        }
        error -= minorSpan;
        if (error < 0) {
            minor += step;
            error += majorSpan;
        }
    }
}
