// Resampling, canvas changes, rectangle copies, scrolling and colour changes
// of a DibStream, and the coordinate helpers of the effect filters. Every
// geometric change builds the new pixels first, so a failure changes nothing.
#include "image/dib_stream.h"

#include "platform/memory.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

// Deleter that gives a block from HeapAllocBytes back through HeapFreeBytes, so early returns need
// no cleanup code.
struct HeapFree {
    void operator()(void* block) const { HeapFreeBytes(block); }
};
template <typename T>
using HeapBlock = std::unique_ptr<T, HeapFree>;

// No constructor runs on the block, so T must be a plain type whose elements the caller fills
// before reading. The result is null when the allocation fails, and callers test for that.
template <typename T>
HeapBlock<T> AllocArray(size_t count)
{
    return HeapBlock<T>(static_cast<T*>(HeapAllocBytes(sizeof(T) * count)));
}

// Holds a new pixel block until ReplaceBits takes it through release(); on an earlier return the
// block is freed here.
struct DibBitsFree {
    void operator()(uint8_t* block) const { FreeDibBlock(block, kDibProcessHeap); }
};
using DibBits = std::unique_ptr<uint8_t, DibBitsFree>;

// One output column or row of the resampler: the source sample and its
// successor, weighted 256ths.
struct ResampleEntry {
    int32_t index;
    uint16_t weight0;
    uint16_t weight1;
};

// The fraction t between two samples goes through the curve t * t * (3 - 2t), which is flat at
// both ends. At t = 0.25 the curve gives 0.15625, so weight1 is 40 and weight0 216. The two
// weights add up to 256 in each case, which the final shift in Resize relies on.
ResampleEntry EntryAt(double position, int sourceSize)
{
    ResampleEntry entry;
    entry.index = int32_t(position);
    const double t = position - entry.index;
    entry.weight1 = uint16_t(int(t * t * (3 - 2 * t) * 256));
    entry.weight0 = uint16_t(256 - entry.weight1);
    // A position on or past the last sample takes the last sample whole,
    // through the pair that ends there; a single sample pairs with itself.
    if (sourceSize == 1) {
        entry = ResampleEntry{0, 256, 0};
    } else if (entry.index >= sourceSize - 1) {
        // Naming the pair's first sample keeps index + 1 inside the source, so the blending loop
        // needs no bounds test of its own.
        entry = ResampleEntry{sourceSize - 2, 0, 256};
    }
    return entry;
}

// Output positions spread evenly from the first to the last source sample;
// a single output takes the middle of the source.
void BuildResampleTable(ResampleEntry* table, int size, int sourceSize)
{
    // Handled apart because the step below divides by size - 1. With four source samples the
    // position is 1.5, which blends samples 1 and 2 at 128 each.
    if (size == 1) {
        table[0] = EntryAt((sourceSize - 1) / 2.0, sourceSize);
        return;
    }
    const double step = double(sourceSize - 1) / double(size - 1);
    double position = 0.0;
    for (int i = 0; i < size; ++i) {
        table[i] = EntryAt(position, sourceSize);
        position += step;
    }
    // Adding step repeatedly gathers rounding error and may stop just short of the end, so the
    // last entry is set from the exact position.
    table[size - 1] = EntryAt(sourceSize - 1, sourceSize);
}

// The leftmost pixel sits in the highest bit of its byte: x = 10 reads byte 1 shifted right by 5.
int BitAt(const uint8_t* row, int x)
{
    return (row[x >> 3] >> (7 - (x & 7))) & 1;
}

void SetBit(uint8_t* row, int x, int value)
{
    const auto mask = uint8_t(0x80 >> (x & 7));
    row[x >> 3] = uint8_t(value ? row[x >> 3] | mask : row[x >> 3] & ~mask);
}

// Even columns use the high half of the byte, odd columns the low half.
int NibbleAt(const uint8_t* row, int x)
{
    return (x & 1) ? row[x >> 1] & 15 : row[x >> 1] >> 4;
}

// The value must fit in four bits. At an odd column it is not masked, so higher bits would run
// into the left neighbour's half.
void SetNibble(uint8_t* row, int x, int value)
{
    uint8_t& byte = row[x >> 1];
    byte = uint8_t((x & 1) ? (byte & 0xF0) | value : (byte & 0x0F) | (value << 4));
}

// Copies `count` pixels from column sx of one row to column dx of another.
void CopyPixels(const uint8_t* source, int sx, uint8_t* target, int dx, int count, int bitCount)
{
    // Below 8 bits the two columns may start at different places within a byte, so pixels move one
    // at a time instead of as bytes.
    if (bitCount == 1) {
        for (int i = 0; i < count; ++i)
            SetBit(target, dx + i, BitAt(source, sx + i));
    } else if (bitCount == 4) {
        for (int i = 0; i < count; ++i)
            SetNibble(target, dx + i, NibbleAt(source, sx + i));
    } else {
        const size_t bytes = size_t(bitCount / 8);
        std::memmove(target + dx * bytes, source + sx * bytes, size_t(count) * bytes);
    }
}

// Brings a coordinate into 0 to size - 1 for a positive size. With size 10 and wrap set, 23 gives
// 3, -3 gives 7 and -10 gives 0; clamped, they give 9, 0 and 0.
int WrapCoordinate(int value, int size, bool wrap)
{
    if (!wrap)
        return value < 0 ? 0 : value >= size ? size - 1 : value;
    if (value >= size)
        return value % size;
    if (value >= 0)
        return value;
    // Negating in 64 bits keeps the smallest int from overflowing.
    const int remainder = int(-int64_t(value) % size);
    return remainder == 0 ? 0 : size - remainder;
}

} // namespace

// Each axis gets a table of sample pairs first, so the pixel loops look positions up instead of
// computing them. The old pixels stay in place until ReplaceBits at the end.
bool DibStream::Resize(int width, int height)
{
    if (!bits || width <= 0 || height <= 0)
        return false;
    const int oldWidth = GetWidth();
    const int oldHeight = GetHeight();
    if (width == oldWidth && height == oldHeight)
        return true;
    // An exact halving averages 2 x 2 blocks instead. When HalveSize declines, as it does for
    // palette depths, the pixels are still untouched and the general path takes over. The 64-bit
    // products keep a large width from overflowing.
    if (2 * int64_t(width) == oldWidth && 2 * int64_t(height) == oldHeight && HalveSize())
        return true;
    const int bitCount = GetBitCount();
    BITMAPINFOHEADER info;
    // The sign of the height carries the storage order, so the result keeps the order of the
    // source.
    if (!FillInfoHeader(&info, width, IsTopDown() ? -height : height, bitCount))
        return false;
    HeapBlock<ResampleEntry> columns = AllocArray<ResampleEntry>(size_t(width));
    HeapBlock<ResampleEntry> rows = AllocArray<ResampleEntry>(size_t(height));
    // The pixel block is requested once both tables exist, so a single null test covers all three
    // allocations.
    DibBits newBits(columns && rows ? AllocBits(&info) : nullptr);
    if (!newBits) {
        error = kDibErrorAllocate;
        return false;
    }
    BuildResampleTable(columns.get(), width, oldWidth);
    BuildResampleTable(rows.get(), height, oldHeight);
    const size_t oldStride = size_t(GetStride());
    const size_t newStride = size_t(DibStrideFor(width, bitCount));
    if (bitCount <= 16) {
        // Palette indices and packed words cannot be blended: the nearer
        // sample is taken.
        auto nearest = [](const ResampleEntry& entry) { return entry.index + (entry.weight0 < 128 ? 1 : 0); };
        // CopyPixels writes pixels and not the padding at the row ends, so the block is cleared
        // beforehand.
        std::memset(newBits.get(), 0, size_t(info.biSizeImage));
        for (int y = 0; y < height; ++y) {
            const uint8_t* source = bits + size_t(nearest(rows.get()[y])) * oldStride;
            uint8_t* target = newBits.get() + size_t(y) * newStride;
            for (int x = 0; x < width; ++x)
                CopyPixels(source, nearest(columns.get()[x]), target, x, 1, bitCount);
        }
    } else {
        const int channels = bitCount / 8;
        // A source of one column or row pairs each sample with itself.
        const size_t nextColumn = oldWidth > 1 ? size_t(channels) : 0;
        // A zero offset makes the second read hit the same row again, which keeps a one-row source
        // inside its block.
        const size_t nextRow = oldHeight > 1 ? oldStride : 0;
        for (int y = 0; y < height; ++y) {
            const ResampleEntry& row = rows.get()[y];
            const uint8_t* source0 = bits + size_t(row.index) * oldStride;
            const uint8_t* source1 = source0 + nextRow;
            uint8_t* target = newBits.get() + size_t(y) * newStride;
            for (int x = 0; x < width; ++x) {
                const ResampleEntry& column = columns.get()[x];
                const uint8_t* p0 = source0 + size_t(column.index) * channels;
                const uint8_t* p1 = source1 + size_t(column.index) * channels;
                for (int c = 0; c < channels; ++c) {
                    // Each horizontal blend is scaled by 256 and the vertical one by 256 again,
                    // hence the shift by 16. The largest sum, 255 * 256 * 256, fits an int.
                    // Samples 100 and 200 weighted 216 and 40 give 29600, and with equal rows the
                    // result is 115.
                    const int upper = p0[c] * column.weight0 + p0[c + nextColumn] * column.weight1;
                    const int lower = p1[c] * column.weight0 + p1[c + nextColumn] * column.weight1;
                    *target++ = uint8_t((upper * row.weight0 + lower * row.weight1) >> 16);
                }
            }
            // After the inner loop target stands just past the last pixel, so this clears the
            // row's padding.
            std::memset(target, 0, newStride - size_t(width) * channels);
        }
    }
    // Ownership passes on here, after the last read of the old pixels.
    ReplaceBits(info, newBits.release());
    return true;
}

// Each output channel is the mean of a 2 x 2 block, cut down to a whole number: 10, 20, 30 and 41
// add up to 101 and give 25. Depths other than 24 and 32 return false without setting error.
bool DibStream::HalveSize()
{
    if (!bits || (GetBitCount() != 24 && GetBitCount() != 32))
        return false;
    // An odd size rounds down, so a width of 5 gives 2 and the last column is left out.
    const int width = GetWidth() / 2;
    const int height = GetHeight() / 2;
    const int channels = GetBitCount() / 8;
    BITMAPINFOHEADER info;
    if (!FillInfoHeader(&info, width, IsTopDown() ? -height : height, GetBitCount()))
        return false;
    DibBits newBits(AllocBits(&info));
    if (!newBits) {
        error = kDibErrorAllocate;
        return false;
    }
    const size_t oldStride = size_t(GetStride());
    const size_t newStride = size_t(DibStrideFor(width, GetBitCount()));
    for (int j = 0; j < height; ++j) {
        const uint8_t* upper = bits + size_t(2 * j) * oldStride;
        const uint8_t* lower = upper + oldStride;
        uint8_t* target = newBits.get() + size_t(j) * newStride;
        for (int i = 0; i < width; ++i, upper += 2 * channels, lower += 2 * channels) {
            for (int c = 0; c < channels; ++c)
                *target++ = uint8_t((upper[c] + upper[c + channels] + lower[c] + lower[c + channels]) >> 2);
        }
        std::memset(target, 0, newStride - size_t(width) * channels);
    }
    ReplaceBits(info, newBits.release());
    return true;
}

// Keeps the pixels at their scale and centres them, cropping an axis that shrinks and padding one
// that grows. The fill is a raw pixel value of the image's depth: a palette index up to 8 bits,
// the pixel's bytes above that.
bool DibStream::ResizeCanvas(int width, int height, uint32_t fill)
{
    if (!bits || width <= 0 || height <= 0)
        return false;
    const int bitCount = GetBitCount();
    BITMAPINFOHEADER info;
    if (!FillInfoHeader(&info, width, IsTopDown() ? -height : height, bitCount))
        return false;
    DibBits newBits(AllocBits(&info));
    if (!newBits) {
        error = kDibErrorAllocate;
        return false;
    }
    const size_t newStride = size_t(DibStrideFor(width, bitCount));
    uint8_t* target = newBits.get();
    switch (bitCount) {
    // A nonzero fill of whatever value sets all the bits.
    case 1: std::memset(target, fill ? 0xFF : 0, info.biSizeImage); break;
    // Multiplying by 17 puts the index in both halves of the byte: 5 becomes 0x55.
    case 4: std::memset(target, int((fill & 15) * 17), info.biSizeImage); break;
    case 8: std::memset(target, int(fill & 255), info.biSizeImage); break;
    default: {
        const int bytes = bitCount / 8;
        uint8_t pixel[4];
        // The lowest byte of the fill comes first in memory; the copy below takes as many of the
        // four bytes as the depth uses.
        for (int i = 0; i < 4; ++i)
            pixel[i] = uint8_t(fill >> (8 * i));
        for (int y = 0; y < height; ++y) {
            uint8_t* row = target + size_t(y) * newStride;
            for (int x = 0; x < width; ++x)
                std::memcpy(row + size_t(x) * bytes, pixel, size_t(bytes));
            std::memset(row + size_t(width) * bytes, 0, newStride - size_t(width) * bytes);
        }
    }
    }
    const int oldWidth = GetWidth();
    const int oldHeight = GetHeight();
    // On each axis at least one of the two offsets is zero. Going from 10 to 7 columns skips 1
    // source column; going from 7 to 10 leaves 1 filled column on the left and 2 on the right.
    const int sourceX = width < oldWidth ? (oldWidth - width) / 2 : 0;
    const int targetX = width < oldWidth ? 0 : (width - oldWidth) / 2;
    // Rows count in storage order here, so the spare row of an odd difference falls at the top of
    // the screen in a bottom-up image and at the bottom in a top-down one.
    const int sourceY = height < oldHeight ? (oldHeight - height) / 2 : 0;
    const int targetY = height < oldHeight ? 0 : (height - oldHeight) / 2;
    const int copyWidth = std::min(width, oldWidth);
    const int copyHeight = std::min(height, oldHeight);
    const size_t oldStride = size_t(GetStride());
    for (int y = 0; y < copyHeight; ++y) {
        CopyPixels(bits + size_t(sourceY + y) * oldStride, sourceX, target + size_t(targetY + y) * newStride,
                   targetX, copyWidth, bitCount);
    }
    ReplaceBits(info, newBits.release());
    return true;
}

// Returns a new stream of the same depth that the caller owns. A rectangle reaching outside the
// image gives null instead of being clipped.
DibStream* DibStream::CopyRect(int x, int y, int width, int height) const
{
    // The sums are taken in 64 bits so that a huge width or height cannot wrap round and pass the
    // test.
    if (!bits || width <= 0 || height <= 0 || x < 0 || y < 0 || int64_t(x) + width > GetWidth()
        || int64_t(y) + height > GetHeight())
        return nullptr;
    auto copy = std::make_unique<DibStream>();
    if (!copy->Create(width, height, GetBitCount()))
        return nullptr;
    std::memset(copy->bits, 0, copy->GetImageSize());
    if (GetBitCount() <= 8) {
        // The smaller of the two counts keeps the copy within both colour tables.
        const int entries = std::min(copy->GetColorCount(), GetColorCount());
        std::memcpy(copy->GetColorTable(), GetColorTable(), sizeof(RGBQUAD) * size_t(entries));
    }
    for (int i = 0; i < height; ++i)
        CopyPixels(GetRowPtr(y + i), x, copy->GetRowPtr(i), 0, width, GetBitCount());
    return copy.release();
}

// Pixels pushed out at one edge come back at the opposite one. The work is done in place, so both
// scratch buffers are obtained before the first pixel changes.
bool DibStream::Scroll(int dx, int dy)
{
    if (!bits)
        return false;
    const int width = GetWidth();
    const int height = GetHeight();
    // Positive dy moves the picture down on screen in either storage order.
    if (IsBottomUp())
        dy = -dy;
    // The remainder of a negative number is negative, so the size is added and the remainder taken
    // again. For a width of 10, -3 becomes 7, and a multiple of 10 becomes 0, which skips the
    // pass.
    dx = int(((int64_t(dx) % width) + width) % width);
    dy = int(((int64_t(dy) % height) + height) % height);
    const int bitCount = GetBitCount();
    const size_t stride = size_t(GetStride());
    HeapBlock<uint8_t> scratchRow;
    HeapBlock<uint8_t> scratchBits;
    if (dx > 0)
        scratchRow = AllocArray<uint8_t>(bitCount <= 4 ? size_t(width) : stride);
    if (dy > 0)
        scratchBits = AllocArray<uint8_t>(stride * size_t(height));
    if ((dx > 0 && !scratchRow) || (dy > 0 && !scratchBits)) {
        error = kDibErrorAllocate;
        return false;
    }
    for (int r = 0; dx > 0 && r < height; ++r) {
        uint8_t* row = bits + size_t(r) * stride;
        uint8_t* scratch = scratchRow.get();
        if (bitCount <= 4) {
            // One byte per pixel while the row turns.
            for (int x = 0; x < width; ++x)
                scratch[x] = uint8_t(bitCount == 1 ? BitAt(row, x) : NibbleAt(row, x));
            // Reading from scratch matters because the row is overwritten as the loop runs.
            for (int x = 0; x < width; ++x) {
                const int value = scratch[x];
                const int to = (x + dx) % width;
                if (bitCount == 1)
                    SetBit(row, to, value);
                else
                    SetNibble(row, to, value);
            }
        } else {
            // With width 10 and dx 3, the first 7 pixels move to column 3 and the last 3 go to
            // column 0.
            const size_t bytes = size_t(bitCount / 8);
            std::memcpy(scratch, row, size_t(width) * bytes);
            std::memcpy(row + size_t(dx) * bytes, scratch, size_t(width - dx) * bytes);
            std::memcpy(row, scratch + size_t(width - dx) * bytes, size_t(dx) * bytes);
        }
    }
    if (dy > 0) {
        // Rows turn the same way as columns, but on a copy of the whole block; dy already counts
        // storage rows here.
        std::memcpy(scratchBits.get(), bits, stride * size_t(height));
        std::memcpy(bits + size_t(dy) * stride, scratchBits.get(), size_t(height - dy) * stride);
        std::memcpy(bits, scratchBits.get() + size_t(height - dy) * stride, size_t(dy) * stride);
    }
    return true;
}

// Complements the stored bytes as they are, row padding included. At palette depths this flips the
// indices and leaves the colour table alone.
bool DibStream::Invert()
{
    if (!bits)
        return false;
    const size_t size = GetImageSize();
    for (size_t i = 0; i < size; ++i)
        bits[i] = uint8_t(~bits[i]);
    return true;
}

namespace {

// Applies the table to the blue, green and red values of the image: the
// colour table for palette depths, the pixels for 24 and 32 bits.
bool ApplyToChannels(DibStream& image, const uint8_t table[256])
{
    const int bitCount = image.GetBitCount();
    if (bitCount == 1 || bitCount == 4 || bitCount == 8) {
        // Changing an entry recolours the pixels that use it, so the pixel data stays as it is.
        RGBQUAD* colors = image.GetColorTable();
        for (int i = 0; i < image.GetColorCount(); ++i) {
            colors[i].rgbBlue = table[colors[i].rgbBlue];
            colors[i].rgbGreen = table[colors[i].rgbGreen];
            colors[i].rgbRed = table[colors[i].rgbRed];
        }
        return true;
    }
    // Packed 16-bit words do not hold a channel per byte, so the table cannot be applied to them.
    if (bitCount != 24 && bitCount != 32)
        return false;
    // At 32 bits the step of four passes over the fourth byte, which keeps its value.
    const int bytes = bitCount / 8;
    for (int y = 0; y < image.GetHeight(); ++y) {
        uint8_t* pixel = image.GetRowPtr(y);
        for (int x = 0; x < image.GetWidth(); ++x, pixel += bytes) {
            pixel[0] = table[pixel[0]];
            pixel[1] = table[pixel[1]];
            pixel[2] = table[pixel[2]];
        }
    }
    return true;
}

} // namespace

// A factor above 1 moves each level part of the way to 255, and one below 1 scales it towards 0.
// Level 100 becomes 177 at factor 2 and 50 at factor 0.5; factor 0 gives black.
bool DibStream::ApplyBrightness(float factor)
{
    if (!bits || factor < 0)
        return false;
    if (factor == 1)
        return true;
    uint8_t table[256];
    const float toWhite = 1.0f - 1.0f / factor;
    for (int v = 0; v < 256; ++v) {
        const int value = factor > 1 ? v + int(toWhite * float(255 - v)) : int(factor * float(v) + 0.5f);
        table[v] = uint8_t(std::clamp(value, 0, 255));
    }
    return ApplyToChannels(*this, table);
}

// One table serves blue, green and red alike and must hold 256 entries, since a channel byte can
// index any of them.
bool DibStream::ApplyLookupTable(const unsigned char table[256])
{
    if (!bits)
        return false;
    return ApplyToChannels(*this, table);
}

// Returns the number of rows, or 0 with a null table when memory runs out. The entries point into
// this image's own pixels, so they go stale once the pixel block is replaced, as Resize does. The
// caller releases the table with FreeRowPointers.
int DibStream::GetRowPointers(uint8_t*** rows) const
{
    const int height = GetHeight();
    auto* table = static_cast<uint8_t**>(HeapAllocBytes(sizeof(uint8_t*) * size_t(height)));
    *rows = table;
    if (!table)
        return 0;
    for (int y = 0; y < height; ++y)
        table[y] = GetRowPtr(y);
    return height;
}

// Frees the pointer table alone; the pixels still belong to the image.
void DibStream::FreeRowPointers(uint8_t** rows)
{
    HeapFreeBytes(rows);
}

// Bit 1 of the flags selects wrapping for columns; without it the position is clamped.
int WrapCoordinateX(int value, int size, int flags)
{
    return WrapCoordinate(value, size, (flags & 1) != 0);
}

// Rows look at bit 2, so the two axes can behave differently.
int WrapCoordinateY(int value, int size, int flags)
{
    return WrapCoordinate(value, size, (flags & 2) != 0);
}

// Reorders the array in place so that its first n + 1 entries are the largest in falling order,
// and returns the last of these. n must be from 0 to count - 1. Values 3, 9, 5, 7 with n = 1
// become 9, 7, 3, 5 and the result points at 7.
DibKeyValue* SelectLargestPairs(DibKeyValue* pairs, int count, int n)
{
    for (int i = 0; i <= n; ++i) {
        // Each pass runs from the end and carries the largest remaining value to position i. The
        // strict comparison leaves equal neighbours in their order.
        for (int j = count - 1; j > i; --j) {
            if (pairs[j - 1].value < pairs[j].value)
                std::swap(pairs[j - 1], pairs[j]);
        }
    }
    return pairs + n;
}
