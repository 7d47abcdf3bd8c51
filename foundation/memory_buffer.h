#pragma once
// MMemory: a growable byte buffer with a write position, in which the
// exporters of chunked files assemble a chunk before they know its length.
// The appends are virtual so that a subclass can write big-endian values.
#include <cstdint>

class MMemory {
public:
    MMemory() = default;
    MMemory(const MMemory&) = delete;
    MMemory& operator=(const MMemory&) = delete;
    virtual ~MMemory();

    // Every call returns the new length, or -1 when the memory could not be
    // had; the bytes written so far are then kept as they were and the
    // buffer remembers the failure (IsFailed) until SetLength succeeds.
    virtual int SetLength(int n);
    virtual int Append(const void* bytes, int n);
    virtual int AppendByte(uint8_t value);
    virtual int AppendShort(uint16_t value);
    virtual int AppendInt(uint32_t value);
    virtual int AppendFloat(float value);

    bool IsFailed() const { return failed; }

    int capacity = 0;
    int length = 0;
    uint8_t* data = nullptr;

protected:
    // Makes room for n more bytes, growing by a quarter plus extra + 64.
    bool Grow(int n, int extra);
    // Stores the low `size` bytes of value at the write position, least
    // significant first.
    int AppendLittleEndian(uint32_t value, int size);

private:
    bool failed = false;
};

// Steps along the integer line from (x1, y1) to (x2, y2), always from the end
// with the smaller major coordinate, and reports every interval-th point and
// the last one to the callback (every point when interval is 1 or less).
void WalkLine(void (*callback)(int x, int y, void* user), int x1, int y1, int x2, int y2, int interval,
              void* user);
