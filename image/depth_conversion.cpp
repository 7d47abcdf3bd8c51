// Pixel-depth conversions of a DibStream. Each conversion reads the source
// through a packed pixel array, builds the new image beside the old one and
// takes it over only once it is complete, so a failure leaves the picture.
#include "image/dib_stream.h"
#include "image/median_cut.h"

#include "platform/memory.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

// The weights add up to 256, so the shift brings the sum back to 0 to 255 and equal channels keep
// their value. Pure red gives 255 * 73 >> 8 = 72.
int GreyOf(int blue, int green, int red)
{
    return (red * 73 + green * 146 + blue * 37) >> 8;
}

// Frees with the same heap kind that the To... methods allocate with, so the arrays they return
// can be held in a PixelArray.
struct ArrayFree {
    void operator()(void* block) const { FreeDibBlock(block, kDibProcessHeap); }
};
template <typename T>
using PixelArray = std::unique_ptr<T, ArrayFree>;

// The colour table widened to every index the depth can hold; indices
// beyond the image's own table read black.
void FullColorTable(const DibStream& image, RGBQUAD table[256])
{
    // An 8-bit image with a table of 10 colours gets those 10 and 246 black entries, so a pixel of
    // value 200 is still a valid index for the callers.
    const int entries = 1 << image.GetBitCount();
    const int count = std::min(image.GetColorCount(), entries);
    std::memset(table, 0, sizeof(RGBQUAD) * 256);
    std::memcpy(table, image.GetColorTable(), sizeof(RGBQUAD) * size_t(count > 0 ? count : 0));
}

// Calls emit(x, index) for the colour indices of one stored row of a 1-,
// 4- or 8-bit image.
template <typename Emit>
void ForEachIndex(const uint8_t* row, int width, int bitCount, Emit emit)
{
    // The leftmost pixel sits in the highest bits of its byte. At 1 bit, x = 10 is byte 1 shifted
    // right by 5; at 4 bits, x = 3 is the low half of byte 1.
    for (int x = 0; x < width; ++x) {
        int index;
        if (bitCount == 1)
            index = (row[x >> 3] >> (7 - (x & 7))) & 1;
        else if (bitCount == 4)
            index = (x & 1) ? row[x >> 1] & 15 : row[x >> 1] >> 4;
        else
            index = row[x];
        emit(x, index);
    }
}

bool IsPaletteDepth(int bitCount)
{
    return bitCount == 1 || bitCount == 4 || bitCount == 8;
}

bool IsKnownDepth(int bitCount)
{
    return IsPaletteDepth(bitCount) || bitCount == 16 || bitCount == 24 || bitCount == 32;
}

// Five bits become the upper five of eight and the low three stay 0, so full intensity is 248 and
// not 255. The top bit of the word is ignored.
void Unpack555(uint16_t word, uint8_t& blue, uint8_t& green, uint8_t& red)
{
    blue = uint8_t((word & 31) << 3);
    green = uint8_t(((word >> 5) & 31) << 3);
    red = uint8_t(((word >> 10) & 31) << 3);
}

uint16_t ReadWord(const uint8_t* p)
{
    return uint16_t(p[0] | (p[1] << 8));
}

// Zeroes the bytes between the pixels and the end of each row, so that the padding has a defined
// value. usedBytes must not exceed the stride. An 8-bit row 5 pixels wide has a stride of 8, so 3
// bytes are cleared.
void ClearRowPadding(DibStream& image, int usedBytes)
{
    const size_t stride = size_t(image.GetStride());
    if (stride == size_t(usedBytes))
        return;
    for (int row = 0; row < image.GetHeight(); ++row)
        std::memset(image.GetBits() + row * stride + usedBytes, 0, stride - usedBytes);
}

// The 8 x 8 ordered-dither thresholds: floor(Bayer index x 51 / 64).
constexpr uint8_t kDitherThreshold[8][8] = {
    {0, 25, 6, 31, 1, 27, 7, 33},   {38, 12, 44, 19, 39, 14, 46, 20},
    {9, 35, 3, 28, 11, 36, 4, 30},  {47, 22, 41, 15, 49, 23, 43, 17},
    {2, 27, 8, 34, 0, 26, 7, 32},   {40, 15, 47, 21, 39, 13, 45, 19},
    {11, 37, 5, 31, 10, 35, 3, 29}, {50, 24, 43, 18, 48, 23, 42, 16},
};

} // namespace

// Returns width x height grey bytes without row padding, in the stored row order, in a block the
// caller must free. Null comes back for an unknown depth, and with kDibErrorAllocate set when
// there is no memory.
uint8_t* DibStream::ToGray8()
{
    const int bitCount = GetBitCount();
    if (!IsKnownDepth(bitCount))
        return nullptr;
    const int width = GetWidth();
    const int height = GetHeight();
    auto* grey = static_cast<uint8_t*>(AllocDibBlock(kDibProcessHeap, size_t(width) * size_t(height)));
    if (!grey) {
        error = kDibErrorAllocate;
        return nullptr;
    }
    // For palette images the grey of each colour is worked out once, and the pixels then only look
    // it up.
    uint8_t tableGrey[256] = {};
    if (IsPaletteDepth(bitCount)) {
        RGBQUAD table[256];
        FullColorTable(*this, table);
        for (int i = 0; i < 256; ++i)
            tableGrey[i] = uint8_t(GreyOf(table[i].rgbBlue, table[i].rgbGreen, table[i].rgbRed));
    }
    const size_t stride = size_t(GetStride());
    for (int row = 0; row < height; ++row) {
        const uint8_t* source = bits + row * stride;
        uint8_t* target = grey + size_t(row) * size_t(width);
        if (IsPaletteDepth(bitCount)) {
            ForEachIndex(source, width, bitCount, [&](int x, int index) { target[x] = tableGrey[index]; });
        } else if (bitCount == 16) {
            for (int x = 0; x < width; ++x) {
                const uint16_t word = ReadWord(source + 2 * x);
                // These are the weights of GreyOf times 8, which gives the same result as widening
                // each channel to eight bits first. White comes out as 31 * 2048 >> 8 = 248.
                target[x] = uint8_t((((word >> 10) & 31) * 584 + ((word >> 5) & 31) * 1168 + (word & 31) * 296) >> 8);
            }
        } else {
            const int step = bitCount / 8;
            // Steps by 3 or 4 bytes, so the fourth byte of a 32-bit pixel is passed over.
            for (int x = 0; x < width; ++x, source += step)
                target[x] = uint8_t(GreyOf(source[0], source[1], source[2]));
        }
    }
    return grey;
}

// Returns three bytes a pixel in the order blue, green, red, packed without row padding and in the
// stored row order. The caller owns the block, and failures are reported as in ToGray8.
uint8_t* DibStream::ToBgr24()
{
    const int bitCount = GetBitCount();
    if (!IsKnownDepth(bitCount))
        return nullptr;
    const int width = GetWidth();
    const int height = GetHeight();
    auto* bgr = static_cast<uint8_t*>(AllocDibBlock(kDibProcessHeap, size_t(width) * size_t(height) * 3));
    if (!bgr) {
        error = kDibErrorAllocate;
        return nullptr;
    }
    // Filled only for palette depths, which are also the only ones that read it.
    RGBQUAD table[256];
    if (IsPaletteDepth(bitCount))
        FullColorTable(*this, table);
    const size_t stride = size_t(GetStride());
    for (int row = 0; row < height; ++row) {
        const uint8_t* source = bits + row * stride;
        uint8_t* target = bgr + size_t(row) * size_t(width) * 3;
        if (IsPaletteDepth(bitCount)) {
            ForEachIndex(source, width, bitCount, [&](int x, int index) {
                target[3 * x] = table[index].rgbBlue;
                target[3 * x + 1] = table[index].rgbGreen;
                target[3 * x + 2] = table[index].rgbRed;
            });
        } else if (bitCount == 16) {
            for (int x = 0; x < width; ++x)
                Unpack555(ReadWord(source + 2 * x), target[3 * x], target[3 * x + 1], target[3 * x + 2]);
        } else if (bitCount == 24) {
            // Only the pixel bytes are copied, because the source rows may end in padding and the
            // packed ones do not.
            std::memcpy(target, source, size_t(width) * 3);
        } else {
            for (int x = 0; x < width; ++x, source += 4, target += 3) {
                target[0] = source[0];
                target[1] = source[1];
                target[2] = source[2];
            }
        }
    }
    return bgr;
}

// Returns one 32-bit word a pixel, with blue in the lowest byte and alpha in the highest. Sources
// of other depths get alpha 255, while a 32-bit source keeps its fourth byte as it is. Ownership
// and failures are as in ToGray8.
uint32_t* DibStream::ToBgra32()
{
    const int bitCount = GetBitCount();
    if (!IsKnownDepth(bitCount))
        return nullptr;
    const int width = GetWidth();
    const int height = GetHeight();
    auto* bgra = static_cast<uint32_t*>(AllocDibBlock(kDibProcessHeap, size_t(width) * size_t(height) * 4));
    if (!bgra) {
        error = kDibErrorAllocate;
        return nullptr;
    }
    uint32_t table[256] = {};
    if (IsPaletteDepth(bitCount)) {
        RGBQUAD colors[256];
        FullColorTable(*this, colors);
        for (int i = 0; i < 256; ++i)
            table[i] = colors[i].rgbBlue | (colors[i].rgbGreen << 8) | (colors[i].rgbRed << 16) | 0xFF000000u;
    }
    const size_t stride = size_t(GetStride());
    for (int row = 0; row < height; ++row) {
        const uint8_t* source = bits + row * stride;
        uint32_t* target = bgra + size_t(row) * size_t(width);
        if (IsPaletteDepth(bitCount)) {
            ForEachIndex(source, width, bitCount, [&](int x, int index) { target[x] = table[index]; });
        } else if (bitCount == 16) {
            for (int x = 0; x < width; ++x) {
                uint8_t blue, green, red;
                Unpack555(ReadWord(source + 2 * x), blue, green, red);
                target[x] = blue | (green << 8) | (red << 16) | 0xFF000000u;
            }
        } else if (bitCount == 24) {
            for (int x = 0; x < width; ++x, source += 3)
                target[x] = source[0] | (source[1] << 8) | (source[2] << 16) | 0xFF000000u;
        } else {
            // Copying the bytes gives the same words as the shifts above because the platform is
            // little-endian.
            std::memcpy(target, source, size_t(width) * 4);
        }
    }
    return bgra;
}

// The low 16 bits of method choose the algorithm, and their meaning depends on the target depth; 8
// bits also reads a colour count from the bits above. Depths 1, 24 and 32 ignore method. An image
// without bits or an unlisted depth returns false and leaves the error value alone.
bool DibStream::ConvertBitCount(int bitCount, int method)
{
    if (!bits)
        return false;
    switch (bitCount) {
    case 1: return ConvertTo1();
    case 4: return ConvertTo4(method);
    case 8: return ConvertTo8(method);
    case 16: return ConvertTo16(method);
    case 24: return ConvertTo24();
    case 32: return ConvertTo32();
    default: return false;
    }
}

// Turns the image into black and white by error diffusion: the grey level lost or gained at each
// pixel is shared among twelve neighbours not yet visited, with weights that add up to 42. The
// errors are kept in forty-seconds, so nothing is lost to rounding on the way.
bool DibStream::ConvertTo1()
{
    PixelArray<uint32_t> bgra(ToBgra32());
    if (!bgra)
        return false;
    const int width = GetWidth();
    const int height = GetHeight();
    // Three rows of errors in forty-seconds: this row and the next two.
    auto* errors = static_cast<int32_t*>(HeapAllocBytes(sizeof(int32_t) * 3 * size_t(width)));
    if (!errors) {
        error = kDibErrorAllocate;
        return false;
    }
    std::unique_ptr<int32_t, decltype(&HeapFreeBytes)> errorRows(errors, &HeapFreeBytes);
    std::memset(errors, 0, sizeof(int32_t) * 3 * size_t(width));
    DibStream result;
    // Passing biHeight with its sign keeps the row order of the source, so rows can be written in
    // the order they are stored.
    if (!result.Create(width, header->biHeight, 1)) {
        error = result.error;
        return false;
    }
    // The loop below only sets bits, so the rows must start at zero; this clears the padding as
    // well.
    std::memset(result.bits, 0, result.GetImageSize());
    int32_t* e0 = errors;
    int32_t* e1 = errors + width;
    int32_t* e2 = errors + 2 * size_t(width);
    const size_t stride = size_t(result.GetStride());
    for (int y = 0; y < height; ++y) {
        const uint32_t* source = bgra.get() + size_t(y) * size_t(width);
        uint8_t* target = result.bits + y * stride;
        const bool row1 = y + 1 < height;
        const bool row2 = y + 2 < height;
        for (int x = 0; x < width; ++x) {
            const int32_t e = e0[x];
            // Splits the collected error into whole grey levels and a remainder that is carried
            // on. An error of 100 gives q = 2 and r = 16; one of -100 gives -2 and -16.
            const int32_t q = e / 42;
            const int32_t r = e - 42 * q;
            const uint32_t pixel = source[x];
            int32_t v = q + GreyOf(pixel & 255, (pixel >> 8) & 255, (pixel >> 16) & 255);
            // A set bit stands for 255, so a value of 200 leaves an error of -55 to pass on. Below
            // 128 the bit stays 0 and the whole value is the error.
            if (v >= 128) {
                target[x >> 3] |= uint8_t(0x80 >> (x & 7));
                v -= 255;
            }
            int32_t f = 42 * v + r;
            // Adds a share to a neighbour inside the image and takes it off f. For one outside, f
            // keeps the share, and so the final call passes it on to the last neighbour. If that
            // one is missing too, the rest is dropped.
            auto give = [&](int32_t* rowErrors, bool rowInside, int column, int32_t share) {
                if (rowInside && column >= 0 && column < width) {
                    rowErrors[column] += share;
                    f -= share;
                }
            };
            give(e0, true, x + 1, 8 * v);
            give(e0, true, x + 2, 4 * v);
            give(e1, row1, x - 2, 2 * v);
            give(e1, row1, x - 1, 4 * v);
            give(e1, row1, x, 8 * v);
            give(e1, row1, x + 1, 4 * v);
            give(e1, row1, x + 2, 2 * v);
            give(e2, row2, x - 2, v);
            give(e2, row2, x - 1, 2 * v);
            give(e2, row2, x, 4 * v);
            give(e2, row2, x + 1, 2 * v);
            // The last neighbour takes what is left, the shares of the
            // missing neighbours included.
            give(e2, row2, x + 2, f);
        }
        // The three rows change places: the next row's errors come to the front, and the row just
        // used is cleared to collect errors for the row two further down.
        int32_t* used = e0;
        e0 = e1;
        e1 = e2;
        e2 = used;
        std::memset(e2, 0, sizeof(int32_t) * size_t(width));
    }
    Swap(result);
    return true;
}

// Method 2 picks a palette from the image's own colours. Any other method reduces to 16 greys,
// using the upper four bits of each grey value as the index.
bool DibStream::ConvertTo4(int method)
{
    if ((method & 0xFFFF) == 2)
        return ConvertTo4MedianCut();
    PixelArray<uint8_t> grey(ToGray8());
    if (!grey)
        return false;
    const int width = GetWidth();
    DibStream result;
    if (!result.Create(width, header->biHeight, 4)) {
        error = result.error;
        return false;
    }
    result.SetGrayPalette();
    const size_t stride = size_t(result.GetStride());
    const int usedBytes = (width + 1) / 2;
    for (int y = 0; y < GetHeight(); ++y) {
        const uint8_t* source = grey.get() + size_t(y) * size_t(width);
        uint8_t* target = result.bits + y * stride;
        // Two pixels share a byte, the left one in the upper half: greys 0x9C and 0x47 become
        // 0x94.
        for (int x = 0; x + 1 < width; x += 2)
            target[x >> 1] = uint8_t((source[x] & 0xF0) | (source[x + 1] >> 4));
        // With an odd width the last pixel has no partner, and the lower half of its byte is 0.
        if (width & 1)
            target[width >> 1] = uint8_t(source[width - 1] & 0xF0);
    }
    ClearRowPadding(result, usedBytes);
    Swap(result);
    return true;
}

// Method 2 goes to the median cut, with the whole value passed on because its upper bits hold the
// colour count. Method 1 dithers onto a fixed colour cube, and the others store grey values as the
// indices.
bool DibStream::ConvertTo8(int method)
{
    if ((method & 0xFFFF) == 2)
        return ConvertTo8MedianCut(method);
    method &= 0xFFFF;
    const int width = GetWidth();
    const int height = GetHeight();
    DibStream result;
    if (method == 1) {
        PixelArray<uint8_t> bgr(ToBgr24());
        if (!bgr)
            return false;
        if (!result.Create(width, header->biHeight, 8)) {
            error = result.error;
            return false;
        }
        RGBQUAD* table = result.GetColorTable();
        // The cube has six levels for each channel, 51 apart, with the index red + 6 * green + 36
        // * blue. Entry 5 is pure red and entry 215 is white. The pixel loop below must use the
        // same formula.
        for (int k = 0; k < 216; ++k)
            table[k] = RGBQUAD{uint8_t(51 * (k / 36)), uint8_t(51 * ((k / 6) % 6)), uint8_t(51 * (k % 6)), 0};
        uint8_t level[256];
        uint8_t remainder[256];
        for (int c = 0; c < 256; ++c) {
            // A value of 255 has level 5 and remainder 0, and 0 is never above a threshold, so
            // adding one step below cannot go past level 5.
            level[c] = uint8_t(c / 51);
            remainder[c] = uint8_t(c % 51);
        }
        const size_t stride = size_t(result.GetStride());
        for (int y = 0; y < height; ++y) {
            const uint8_t* source = bgr.get() + size_t(y) * size_t(width) * 3;
            uint8_t* target = result.bits + y * stride;
            const uint8_t* thresholds = kDitherThreshold[y & 7];
            for (int x = 0; x < width; ++x, source += 3) {
                // The threshold depends only on the position in the 8 x 8 pattern. A channel of
                // 120 has level 2 and remainder 18: a threshold of 12 raises it to 3, while one of
                // 25 leaves it at 2.
                const int d = thresholds[x & 7];
                const int blue = level[source[0]] + (remainder[source[0]] > d);
                const int green = level[source[1]] + (remainder[source[1]] > d);
                const int red = level[source[2]] + (remainder[source[2]] > d);
                target[x] = uint8_t(red + 6 * green + 36 * blue);
            }
        }
        ClearRowPadding(result, width);
        Swap(result);
        return true;
    }
    PixelArray<uint8_t> grey(ToGray8());
    if (!grey)
        return false;
    if (!result.Create(width, header->biHeight, 8)) {
        error = result.error;
        return false;
    }
    const size_t stride = size_t(result.GetStride());
    for (int y = 0; y < height; ++y)
        std::memcpy(result.bits + y * stride, grey.get() + size_t(y) * size_t(width), size_t(width));
    ClearRowPadding(result, width);
    Swap(result);
    return true;
}

namespace {

// Quantises the image's colours into `cut` and makes `result` at the depth
// with the palette of the boxes and unused entries black.
bool BuildMedianCut(DibStream& source, const uint8_t* bgr, int maxColors, int bitCount,
                    dibmedian::mediancut& cut, DibStream& result)
{
    // A failed quantisation is reported on the source image as a lack of memory, since callers
    // look for the error there and drop the result.
    if (!cut.Quantize(bgr, source.GetWidth(), source.GetHeight(), maxColors)) {
        source.SetError(kDibErrorAllocate);
        return false;
    }
    if (!result.Create(source.GetWidth(), source.GetInfo()->biHeight, bitCount)) {
        source.SetError(result.error);
        return false;
    }
    RGBQUAD* table = result.GetColorTable();
    // Only the palette is filled here. The callers write the pixels, because the packing differs
    // with the depth, and need `cut` afterwards to look up each index.
    const int entries = result.GetColorCount();
    for (int i = 0; i < entries; ++i)
        table[i] = i < cut.GetBoxCount() ? cut.GetColor(i) : RGBQUAD{0, 0, 0, 0};
    return true;
}

} // namespace

// Asks for at most 16 colours, so that every index fits in half a byte.
bool DibStream::ConvertTo4MedianCut()
{
    PixelArray<uint8_t> bgr(ToBgr24());
    if (!bgr)
        return false;
    dibmedian::mediancut cut;
    DibStream result;
    if (!BuildMedianCut(*this, bgr.get(), 16, 4, cut, result))
        return false;
    const int width = GetWidth();
    const size_t stride = size_t(result.GetStride());
    for (int y = 0; y < GetHeight(); ++y) {
        const uint8_t* source = bgr.get() + size_t(y) * size_t(width) * 3;
        uint8_t* target = result.bits + y * stride;
        // The pointer moves two pixels at a time, so after the loop it stands on the unpaired last
        // pixel of an odd row, which the next statement reads.
        for (int x = 0; x + 1 < width; x += 2, source += 6)
            target[x >> 1] = uint8_t((cut.GetIndex(source) << 4) | cut.GetIndex(source + 3));
        if (width & 1)
            target[width >> 1] = uint8_t(cut.GetIndex(source) << 4);
    }
    ClearRowPadding(result, (width + 1) / 2);
    Swap(result);
    return true;
}

bool DibStream::ConvertTo8MedianCut(int method)
{
    // Bits 16 to 23 hold the colour limit: 0x00400002 asks for 64 colours. Eight bits cannot hold
    // 256, so 0 stands for it.
    int maxColors = (method >> 16) & 0xFF;
    if (maxColors == 0)
        maxColors = 256;
    PixelArray<uint8_t> bgr(ToBgr24());
    if (!bgr)
        return false;
    dibmedian::mediancut cut;
    DibStream result;
    if (!BuildMedianCut(*this, bgr.get(), maxColors, 8, cut, result))
        return false;
    const int width = GetWidth();
    const size_t stride = size_t(result.GetStride());
    for (int y = 0; y < GetHeight(); ++y) {
        const uint8_t* source = bgr.get() + size_t(y) * size_t(width) * 3;
        uint8_t* target = result.bits + y * stride;
        for (int x = 0; x < width; ++x, source += 3)
            target[x] = uint8_t(cut.GetIndex(source));
    }
    ClearRowPadding(result, width);
    Swap(result);
    return true;
}

// Packs each pixel into five bits a channel. Method 1 carries the lost low bits on to the next
// pixel; any other method just cuts them off.
bool DibStream::ConvertTo16(int method)
{
    PixelArray<uint32_t> bgra(ToBgra32());
    if (!bgra)
        return false;
    const int width = GetWidth();
    DibStream result;
    if (!result.Create(width, header->biHeight, 16)) {
        error = result.error;
        return false;
    }
    const bool carry = (method & 0xFFFF) == 1;
    // The carries run on over the whole image, from row to row.
    int carryBlue = 0, carryGreen = 0, carryRed = 0;
    const size_t stride = size_t(result.GetStride());
    for (int y = 0; y < GetHeight(); ++y) {
        const uint32_t* source = bgra.get() + size_t(y) * size_t(width);
        uint8_t* target = result.bits + y * stride;
        for (int x = 0; x < width; ++x) {
            int blue = source[x] & 255;
            int green = (source[x] >> 8) & 255;
            int red = (source[x] >> 16) & 255;
            if (carry) {
                // The limit of 255 keeps a bright channel plus its carry from spilling into a
                // sixth bit of the word.
                blue = std::min(blue + carryBlue, 255);
                green = std::min(green + carryGreen, 255);
                red = std::min(red + carryRed, 255);
                // The three bits about to be cut off go to the next pixel. Two pixels of 100 give
                // 12 with 4 left over, then 104 gives 13 with nothing left, so the average stays
                // at 12.5.
                carryBlue = blue & 7;
                carryGreen = green & 7;
                carryRed = red & 7;
            }
            // Blue takes the lowest five bits and red ends at bit 14, the layout that Unpack555
            // reads; bit 15 stays 0.
            const int word = (blue >> 3) | ((green >> 3) << 5) | ((red >> 3) << 10);
            target[2 * x] = uint8_t(word);
            target[2 * x + 1] = uint8_t(word >> 8);
        }
    }
    ClearRowPadding(result, 2 * width);
    Swap(result);
    return true;
}

// Copies the packed rows into rows with padding. A 24-bit source takes the same path and gets
// fresh bits.
bool DibStream::ConvertTo24()
{
    PixelArray<uint8_t> bgr(ToBgr24());
    if (!bgr)
        return false;
    const int width = GetWidth();
    DibStream result;
    if (!result.Create(width, header->biHeight, 24)) {
        error = result.error;
        return false;
    }
    const size_t stride = size_t(result.GetStride());
    const size_t rowBytes = size_t(width) * 3;
    for (int y = 0; y < GetHeight(); ++y)
        std::memcpy(result.bits + y * stride, bgr.get() + y * rowBytes, rowBytes);
    ClearRowPadding(result, int(rowBytes));
    Swap(result);
    return true;
}

bool DibStream::ConvertTo32()
{
    // 32-bit rows have no padding, so the array is the new bits as it is.
    BITMAPINFOHEADER* info = CreateInfo(GetWidth(), header->biHeight, 32);
    if (!info)
        return false;
    // The pixels are read while the old header and bits are still in place; only Attach below
    // replaces them. Until then a failure leaves the picture untouched.
    uint32_t* bgra = ToBgra32();
    if (!bgra) {
        // The new header does not belong to the image yet, so it has to be freed here.
        FreeDibBlock(info, kDibProcessHeap);
        return false;
    }
    Attach(info, kDibProcessHeap, bgra, kDibProcessHeap);
    return true;
}
