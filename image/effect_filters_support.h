#pragma once
// What the effect filter files share: the run's random generator, the work
// copy with its row addresses and samplers, the progress call after a row
// and the pixel access of the packed depths. Internal to the filters.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "image/dib_stream.h"
#include "image/effect_filters.h"
#include "image/image_file_io.h"
#include "platform/memory.h"

namespace effect {

// The generator of diffuse and noise: the C library's rand as a fresh
// thread starts it (state 1), one per run.
class Random {
public:
    int Next()
    {
        state_ = state_ * 22695477u + 1u;
        return int((state_ >> 16) & 32767u);
    }
    // Two draws as one 30-bit value, for ranges wider than one draw covers.
    int64_t NextWide()
    {
        const int64_t high = Next();
        return high << 15 | Next();
    }

private:
    uint32_t state_ = 1;
};

// Depth bits of the filters' tables.
enum DepthMask : unsigned { kDepth1 = 1, kDepth4 = 2, kDepth8 = 4, kDepth16 = 8, kDepth24 = 16, kDepth32 = 32 };
constexpr unsigned kAllDepths = 63;
constexpr unsigned kByteDepths = kDepth8 | kDepth24 | kDepth32;
constexpr unsigned kChannelDepths = kDepth8 | kDepth16 | kDepth24 | kDepth32;

inline bool HasDepth(const DibStream* image, unsigned mask)
{
    if (!image || !image->HasBits() || !image->header)
        return false;
    switch (image->GetBitCount()) {
    case 1: return (mask & kDepth1) != 0;
    case 4: return (mask & kDepth4) != 0;
    case 8: return (mask & kDepth8) != 0;
    case 16: return (mask & kDepth16) != 0;
    case 24: return (mask & kDepth24) != 0;
    case 32: return (mask & kDepth32) != 0;
    default: return false;
    }
}

// True to go on after row y of height rows.
inline bool ReportRow(EffectProgressFunc progress, void* user, int y, int height)
{
    return !progress || progress(float(y + 1) / float(height), user);
}

// Row addresses of an image from the top, whatever its storage order.
class Rows {
public:
    explicit Rows(const DibStream& image)
        : stride_(image.IsTopDown() ? ptrdiff_t(image.GetStride()) : -ptrdiff_t(image.GetStride())),
          top_(image.GetRowPtr(0))
    {
    }
    uint8_t* operator[](int y) const { return top_ + ptrdiff_t(y) * stride_; }

private:
    ptrdiff_t stride_;
    uint8_t* top_;
};

// A position wrapped or clamped on an axis of size pixels. Within one size
// past an edge the wrap is a subtraction, which gives the same float as
// the remainder.
inline float PlacePosition(float v, float size, bool wrap)
{
    if (v >= 0.0f && v < size)
        return wrap || v <= size - 1.0f ? v : size - 1.0f;
    if (!std::isfinite(v))
        return 0.0f;
    if (!wrap)
        return v < 0.0f ? 0.0f : size - 1.0f;
    if (v < 0.0f) {
        const float w = size - (-v < size ? -v : std::fmod(-v, size));
        return w == size ? 0.0f : w;
    }
    return v < size + size ? v - size : std::fmod(v, size);
}

// The image a filter reads: the work copy or the image itself.
class Source {
public:
    explicit Source(const DibStream& image, int edgeFlags = 0)
        : rows(image), width(image.GetWidth()), height(image.GetHeight()), bitCount(image.GetBitCount()),
          wrapX((edgeFlags & kEffectWrapX) != 0), wrapY((edgeFlags & kEffectWrapY) != 0),
          sizeX(float(width)), sizeY(float(height))
    {
    }

    // The pixel that holds (x, y) after wrap or clamp, and the 1/256 steps
    // from it towards the next column and row.
    struct Place {
        int x0, y0, fx, fy;
    };
    Place Locate(float x, float y) const
    {
        x = PlacePosition(x, sizeX, wrapX);
        y = PlacePosition(y, sizeY, wrapY);
        Place p;
        // A size beyond float precision may round a position up to the
        // size itself.
        p.x0 = x < sizeX ? int(x) : width - 1;
        p.y0 = y < sizeY ? int(y) : height - 1;
        if (p.x0 >= width)
            p.x0 = width - 1;
        if (p.y0 >= height)
            p.y0 = height - 1;
        p.fx = int((x - float(p.x0)) * 256.0f);
        p.fy = int((y - float(p.y0)) * 256.0f);
        p.fx = p.fx < 0 ? 0 : p.fx > 255 ? 255 : p.fx;
        p.fy = p.fy < 0 ? 0 : p.fy > 255 ? 255 : p.fy;
        return p;
    }

    // Index, byte or word of the pixel at a whole position (1 to 16 bits).
    int Value(int x, int y) const
    {
        const uint8_t* row = rows[y];
        switch (bitCount) {
        case 1: return (row[x >> 3] >> (7 - (x & 7))) & 1;
        case 4: return (x & 1) ? row[x >> 1] & 15 : row[x >> 1] >> 4;
        case 8: return row[x];
        default: return row[2 * size_t(x)] | row[2 * size_t(x) + 1] << 8;
        }
    }
    int Nearest(float x, float y) const
    {
        const Place p = Locate(x, y);
        return Value(p.x0, p.y0);
    }

    // The blended bytes of a 24- or 32-bit pixel at (x, y).
    void Bilinear(float x, float y, int channels, int* out) const
    {
        const Place p = Locate(x, y);
        const int right = p.x0 + 1 < width ? p.x0 + 1 : wrapX ? 0 : -1;
        const int down = p.y0 + 1 < height ? p.y0 + 1 : wrapY ? 0 : -1;
        const uint8_t* a = rows[p.y0] + size_t(p.x0) * size_t(channels);
        const int ix = 256 - p.fx;
        const int iy = 256 - p.fy;
        if (right >= 0 && down >= 0) {
            const uint8_t* b = rows[p.y0] + size_t(right) * size_t(channels);
            const uint8_t* c = rows[down] + size_t(p.x0) * size_t(channels);
            const uint8_t* d = rows[down] + size_t(right) * size_t(channels);
            for (int k = 0; k < channels; ++k)
                out[k] = ((ix * a[k] + p.fx * b[k]) * iy + (ix * c[k] + p.fx * d[k]) * p.fy) >> 16;
        } else if (right >= 0) {
            const uint8_t* b = rows[p.y0] + size_t(right) * size_t(channels);
            for (int k = 0; k < channels; ++k)
                out[k] = (ix * a[k] + p.fx * b[k]) >> 8;
        } else if (down >= 0) {
            const uint8_t* c = rows[down] + size_t(p.x0) * size_t(channels);
            for (int k = 0; k < channels; ++k)
                out[k] = (iy * a[k] + p.fy * c[k]) >> 8;
        } else {
            for (int k = 0; k < channels; ++k)
                out[k] = a[k];
        }
    }

    // The channels of the pixel sampled at (x, y) as the depth reads them:
    // the byte at 8 bits, red, green, blue (5 bits each) at 16, the bytes
    // blended at 24 and 32. Returns the channel count.
    int Channels(float x, float y, int* out) const
    {
        switch (bitCount) {
        case 8:
            out[0] = Nearest(x, y);
            return 1;
        case 16: {
            const int word = Nearest(x, y);
            out[0] = (word >> 10) & 31;
            out[1] = (word >> 5) & 31;
            out[2] = word & 31;
            return 3;
        }
        default:
            Bilinear(x, y, bitCount / 8, out);
            return bitCount / 8;
        }
    }

    Rows rows;
    int width, height, bitCount;
    bool wrapX, wrapY;
    float sizeX, sizeY;
};

// Scratch space of a run from the program's heap, so that a shortage gives
// a false result rather than an exception.
template <typename T>
class Buffer {
public:
    bool Allocate(size_t count)
    {
        data_.reset(static_cast<T*>(HeapAllocBytes(sizeof(T) * (count ? count : 1))));
        return data_ != nullptr;
    }
    T* Data() const { return data_.get(); }
    T& operator[](size_t i) const { return data_.get()[i]; }

private:
    struct Free {
        void operator()(T* block) const { HeapFreeBytes(block); }
    };
    std::unique_ptr<T, Free> data_;
};

// A work copy of the image for the run, released when the run ends.
class WorkCopy {
public:
    // False, with the image unchanged, when memory runs out.
    bool Make(DibStream* image)
    {
        copy_.reset(image->Clone());
        return copy_ && copy_->HasBits();
    }
    const DibStream& Image() const { return *copy_; }

private:
    DibReference copy_;
};

// The bytes of a 1- or 4-bit row that hold its pixels, set to zero before
// the pixels are set anew.
inline void ClearIndexRow(uint8_t* row, int width, int bitCount)
{
    std::memset(row, 0, (size_t(width) * size_t(bitCount) + 7) / 8);
}

// Stores pixel x of a row: a palette index, a byte or a 16-bit word.
inline void PutValue(uint8_t* row, int x, int bitCount, int value)
{
    switch (bitCount) {
    case 1: {
        const int shift = 7 - (x & 7);
        row[x >> 3] = uint8_t((row[x >> 3] & ~(1 << shift)) | (value & 1) << shift);
        break;
    }
    case 4: {
        const int shift = (x & 1) ? 0 : 4;
        row[x >> 1] = uint8_t((row[x >> 1] & ~(15 << shift)) | (value & 15) << shift);
        break;
    }
    case 8:
        row[x] = uint8_t(value);
        break;
    default:
        row[2 * size_t(x)] = uint8_t(value);
        row[2 * size_t(x) + 1] = uint8_t(value >> 8);
        break;
    }
}

// A whole-pixel coordinate wrapped or clamped as WrapCoordinateX and
// WrapCoordinateY do, for the wider range of a radius window.
inline int PlaceCoordinate(int64_t v, int size, bool wrap)
{
    if (v >= 0 && v < size)
        return int(v);
    if (!wrap)
        return v < 0 ? 0 : v >= size ? size - 1 : int(v);
    const int64_t m = v % size;
    return int(m < 0 ? m + size : m);
}

// Copies pixel (sx, sy) of the source to pixel x of an output row.
inline void CopyPixel(const Source& source, int sx, int sy, uint8_t* row, int x)
{
    if (source.bitCount <= 16) {
        PutValue(row, x, source.bitCount, source.Value(sx, sy));
        return;
    }
    const size_t bytes = size_t(source.bitCount / 8);
    std::memcpy(row + size_t(x) * bytes, source.rows[sy] + size_t(sx) * bytes, bytes);
}

// Stores channels as the depth keeps them: a byte at 8 bits, a 5-5-5 word
// with bit 15 clear at 16, bytes at 24 and 32.
inline void PutChannels(uint8_t* row, int x, int bitCount, const int* channels)
{
    switch (bitCount) {
    case 8:
        row[x] = uint8_t(channels[0]);
        break;
    case 16:
        PutValue(row, x, 16, channels[0] << 10 | channels[1] << 5 | channels[2]);
        break;
    default: {
        const int n = bitCount / 8;
        uint8_t* p = row + size_t(x) * size_t(n);
        for (int k = 0; k < n; ++k)
            p[k] = uint8_t(channels[k]);
        break;
    }
    }
}

} // namespace effect
