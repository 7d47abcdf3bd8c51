/*
 * Owns and reshapes one in-memory bitmap kept as a header block and a pixel block, each paired
 * with a kind that decides how it is freed. New images are built in private blocks first and then
 * handed to Attach, which drops the old pair and takes ownership of the new one. Stride, row count
 * and colour count are derived from the header on demand, so the header and pixels must change
 * together. Row-wise operations work in storage order, while GetRowPtr translates from picture
 * order.
 */
#include "image/dib_stream.h"

#include "platform/memory.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

// Linux has one heap: the moveable and fixed kinds of the local, global and
// process heaps all come from it, and only the borrowed kind is left alone.
void* AllocDibBlock(int kind, size_t bytes)
{
    if (bytes == 0)
        return nullptr;
    switch (kind) {
    case kDibCHeap:
    case kDibLocalMoveable:
    case kDibGlobalMoveable:
    case kDibLocalFixed:
    case kDibGlobalFixed:
    case kDibProcessHeap:
        return HeapAllocBytes(bytes);
    default:
        return nullptr;
    }
}

// Accepts null, which lets the failure paths below free both blocks without checking which
// allocation succeeded.
void FreeDibBlock(void* block, int kind)
{
    if (!block || kind == kDibBorrowed)
        return;
    // The owned kinds are consecutive, 1 to 6, so a range test covers them; an unknown kind is
    // left alone.
    if (kind >= kDibCHeap && kind <= kDibProcessHeap)
        HeapFreeBytes(block);
}

const char* GetDibErrorName(int code)
{
    static const char* const names[] = {
        "", "some error", "allocate memory", "open file", "read file", "write file",
        "invalid image", "unsupport type", "not match type", "load interrput",
    };
    // The size is cast to int so that a negative code is compared as a signed number. The table
    // must stay in the order of DibError, because the code is the index.
    if (code < 0 || code >= int(sizeof(names) / sizeof(names[0])))
        return "(undefined)";
    return names[code];
}

int64_t DibStrideFor(int64_t width, int bitCount)
{
    // Rounds the row's bits up to whole 32-bit words: 5 pixels of 24 bits give 120 + 31 = 151,
    // shifted to 4 words, or 16 bytes. The 64-bit arithmetic lets the limit test see the true size
    // before it is narrowed to int.
    const int64_t stride = ((width * bitCount + 31) >> 5) * 4;
    return stride > 0x7FFFFFFF ? -1 : stride;
}

namespace {

bool IsDibDepth(int bitCount)
{
    switch (bitCount) {
    case 1: case 4: case 8: case 16: case 24: case 32:
        return true;
    default:
        return false;
    }
}

// Colour-table entries that FillInfoHeader declares for the depth.
uint32_t DeclaredColors(int bitCount)
{
    // The full table for the depth: 2 entries at 1 bit, 16 at 4 bits and 256 at 8 bits.
    return bitCount <= 8 ? (1u << bitCount) : 0;
}

} // namespace

DibStream::~DibStream()
{
    Clear();
}

int DibStream::AddRef()
{
    return ++refCount;
}

// An object starts with a count of 1 held by its creator. Since the last release runs delete, only
// objects made with new may be released down to zero.
int DibStream::Release()
{
    if (--refCount > 0)
        return refCount;
    delete this;
    return 0;
}

// Resetting the pointer and the kind makes a second call harmless.
void DibStream::FreeHeader()
{
    FreeDibBlock(header, headerKind);
    header = nullptr;
    headerKind = kDibBorrowed;
}

void DibStream::FreeBits()
{
    FreeDibBlock(bits, bitsKind);
    bits = nullptr;
    bitsKind = kDibBorrowed;
}

void DibStream::Clear()
{
    FreeHeader();
    FreeBits();
}

bool DibStream::Attach(BITMAPINFOHEADER* newHeader, int newHeaderKind, void* newBits, int newBitsKind)
{
    if (!newHeader || !newBits)
        return false;
    // Runs only after both pointers are checked, so a refused call keeps the old image. The new
    // blocks must not be the ones already held, as those are freed here.
    Clear();
    header = newHeader;
    headerKind = newHeaderKind;
    bits = static_cast<uint8_t*>(newBits);
    bitsKind = newBitsKind;
    return true;
}

// Each kind moves with its block, so either object still frees what it receives in the right way.
void DibStream::Swap(DibStream& other)
{
    std::swap(header, other.header);
    std::swap(headerKind, other.headerKind);
    std::swap(bits, other.bits);
    std::swap(bitsKind, other.bitsKind);
}

// The colour table must directly follow the 40-byte source header. The old image is released
// first, so a failed allocation leaves this object empty.
bool DibStream::CopyFrom(const BITMAPINFOHEADER* source, const void* sourceBits)
{
    Clear();
    uint32_t colors = source->biClrUsed;
    // A count of 0 means the full table for the depth, so an 8-bit source copies 40 + 256 * 4 =
    // 1064 bytes.
    if (colors == 0)
        colors = source->biBitCount <= 8 ? (1u << source->biBitCount) : 0;
    const size_t headerBytes = sizeof(BITMAPINFOHEADER) + size_t(colors) * sizeof(RGBQUAD);
    size_t imageBytes = source->biSizeImage;
    if (imageBytes == 0) {
        const int64_t height = source->biHeight < 0 ? -int64_t(source->biHeight) : source->biHeight;
        imageBytes = size_t(DibStrideFor(source->biWidth, source->biBitCount) * height);
    }
    auto* newHeader = static_cast<BITMAPINFOHEADER*>(AllocDibBlock(kDibProcessHeap, headerBytes));
    auto* newBits = static_cast<uint8_t*>(AllocDibBlock(kDibProcessHeap, imageBytes));
    if (!newHeader || !newBits) {
        FreeDibBlock(newHeader, kDibProcessHeap);
        FreeDibBlock(newBits, kDibProcessHeap);
        return false;
    }
    std::memcpy(newHeader, source, headerBytes);
    std::memcpy(newBits, sourceBits, imageBytes);
    return Attach(newHeader, kDibProcessHeap, newBits, kDibProcessHeap);
}

// An empty image yields an empty object, not null. The result is independent of this image and
// carries its own reference, which the caller must release.
DibStream* DibStream::Clone()
{
    auto* copy = new DibStream;
    if (!header || !bits)
        return copy;
    const size_t headerBytes = sizeof(BITMAPINFOHEADER) + size_t(GetColorCount()) * sizeof(RGBQUAD);
    const size_t imageBytes = GetImageSize();
    auto* newHeader = static_cast<BITMAPINFOHEADER*>(AllocDibBlock(kDibProcessHeap, headerBytes));
    auto* newBits = static_cast<uint8_t*>(AllocDibBlock(kDibProcessHeap, imageBytes));
    if (!newHeader || !newBits) {
        FreeDibBlock(newHeader, kDibProcessHeap);
        FreeDibBlock(newBits, kDibProcessHeap);
        delete copy;
        error = kDibErrorAllocate;
        return nullptr;
    }
    std::memcpy(newHeader, header, headerBytes);
    // The copy's table follows its 40-byte header whatever biSize said.
    std::memcpy(reinterpret_cast<uint8_t*>(newHeader) + sizeof(BITMAPINFOHEADER), GetColorTable(),
                headerBytes - sizeof(BITMAPINFOHEADER));
    // GetColorTable finds the table by adding biSize to the header address. With a source biSize
    // of 108, the table has just moved from byte 108 to byte 40, so the field must say 40.
    newHeader->biSize = sizeof(BITMAPINFOHEADER);
    std::memcpy(newBits, bits, imageBytes);
    copy->Attach(newHeader, kDibProcessHeap, newBits, kDibProcessHeap);
    return copy;
}

bool DibStream::FillInfoHeader(BITMAPINFOHEADER* out, int width, int height, int bitCount)
{
    // INT32_MIN is refused because its negation does not fit the 32-bit height, and GetHeight and
    // SetTopDown both negate it.
    if (!IsDibDepth(bitCount) || width <= 0 || height == 0 || height == INT32_MIN)
        return false;
    const int64_t stride = DibStrideFor(width, bitCount);
    const int64_t rows = height < 0 ? -int64_t(height) : height;
    if (stride < 0 || stride * rows > kMaxDibImageBytes)
        return false;
    *out = BITMAPINFOHEADER{};
    out->biSize = sizeof(BITMAPINFOHEADER);
    out->biWidth = width;
    out->biHeight = height;
    out->biPlanes = 1;
    out->biBitCount = uint16_t(bitCount);
    out->biSizeImage = uint32_t(stride * rows);
    out->biClrUsed = DeclaredColors(bitCount);
    return true;
}

BITMAPINFOHEADER* DibStream::CreateInfo(int width, int height, int bitCount)
{
    BITMAPINFOHEADER info;
    if (!FillInfoHeader(&info, width, height, bitCount))
        return nullptr;
    const size_t bytes = sizeof(BITMAPINFOHEADER) + size_t(info.biClrUsed) * sizeof(RGBQUAD);
    auto* block = static_cast<BITMAPINFOHEADER*>(AllocDibBlock(kDibProcessHeap, bytes));
    if (!block) {
        error = kDibErrorAllocate;
        return nullptr;
    }
    *block = info;
    auto* table = reinterpret_cast<RGBQUAD*>(block + 1);
    // Every caller of a 4-bit image fills its table; cleared all the same.
    std::memset(table, 0, bytes - sizeof(BITMAPINFOHEADER));
    // Entry 0 stays black from the clearing above, so a set bit shows as white. At 8 bits the
    // table is a grey ramp in which the index is the brightness.
    if (bitCount == 1) {
        table[1] = RGBQUAD{255, 255, 255, 0};
    } else if (bitCount == 8) {
        for (int i = 0; i < 256; ++i)
            table[i] = RGBQUAD{uint8_t(i), uint8_t(i), uint8_t(i), 0};
    }
    return block;
}

// Works the size out from width, height and depth and does not read biSizeImage.
uint8_t* DibStream::AllocBits(const BITMAPINFOHEADER* info)
{
    const int64_t rows = info->biHeight < 0 ? -int64_t(info->biHeight) : info->biHeight;
    const int64_t stride = DibStrideFor(info->biWidth, info->biBitCount);
    if (stride <= 0 || rows <= 0 || stride * rows > kMaxDibImageBytes)
        return nullptr;
    return static_cast<uint8_t*>(AllocDibBlock(kDibProcessHeap, size_t(stride * rows)));
}

bool DibStream::Create(int width, int height, int bitCount)
{
    Clear();
    BITMAPINFOHEADER* newHeader = CreateInfo(width, height, bitCount);
    uint8_t* newBits = newHeader ? AllocBits(newHeader) : nullptr;
    // Null pixels stand for a failure of either step. The old image is already gone by now, so the
    // object stays empty.
    if (!newBits) {
        FreeDibBlock(newHeader, kDibProcessHeap);
        error = kDibErrorAllocate;
        return false;
    }
    return Attach(newHeader, kDibProcessHeap, newBits, kDibProcessHeap);
}

int DibStream::GetColorCount() const
{
    if (header->biClrUsed != 0)
        return int(header->biClrUsed);
    return int(DeclaredColors(header->biBitCount));
}

size_t DibStream::GetImageSize() const
{
    // A header may leave this field at 0, in which case the size comes from the stride and the row
    // count.
    if (header->biSizeImage != 0)
        return header->biSizeImage;
    return size_t(GetStride()) * size_t(GetHeight());
}

uint8_t* DibStream::GetRowPtr(int y) const
{
    const size_t stride = size_t(GetStride());
    // In a bottom-up image of 10 rows, picture row 0 is stored as row 9.
    const int row = IsTopDown() ? y : GetHeight() - y - 1;
    return bits + size_t(row) * stride;
}

// Below 8 bits several pixels share the byte: x = 10 gives byte 1 at 1 bit and byte 5 at 4 bits.
// The caller still has to pick out the bits.
uint8_t* DibStream::GetPixelPtr(int x, int y) const
{
    uint8_t* row = GetRowPtr(y);
    switch (GetBitCount()) {
    case 1: return row + (x >> 3);
    case 4: return row + (x >> 1);
    case 8: return row + x;
    case 16: return row + 2 * size_t(x);
    case 24: return row + 3 * size_t(x);
    case 32: return row + 4 * size_t(x);
    default: return nullptr;
    }
}

void DibStream::SetGrayPalette()
{
    RGBQUAD* table = GetColorTable();
    const int depth = GetBitCount();
    if (depth != 1 && depth != 4 && depth != 8)
        return;
    const int levels = 1 << depth;
    // The step is 255, 17 or 1 for 1, 4 or 8 bits, so the last level of a full table is exactly
    // 255.
    const int step = 255 / (levels - 1);
    // A file may bring a shorter table: only its own entries are written.
    const int entries = std::min(levels, GetColorCount());
    for (int i = 0; i < entries; ++i) {
        const auto level = uint8_t(i * step);
        table[i] = RGBQUAD{level, level, level, 0};
    }
}

// Reverses the stored rows and flips the sign of the height together, so the picture looks the
// same afterwards. The scratch row is obtained before anything moves, so a failure changes
// nothing.
bool DibStream::SetTopDown(bool topDown)
{
    if (!bits)
        return false;
    if (IsTopDown() == topDown)
        return true;
    const size_t stride = size_t(GetStride());
    auto* scratch = static_cast<uint8_t*>(HeapAllocBytes(stride));
    if (!scratch) {
        error = kDibErrorSome;
        return false;
    }
    const int height = GetHeight();
    // Swaps pairs from the outside in; with 5 rows it makes 2 swaps and the middle row stays put.
    for (int i = 0; i < height / 2; ++i) {
        uint8_t* upper = bits + size_t(i) * stride;
        uint8_t* lower = bits + size_t(height - 1 - i) * stride;
        std::memcpy(scratch, upper, stride);
        std::memcpy(upper, lower, stride);
        std::memcpy(lower, scratch, stride);
    }
    HeapFreeBytes(scratch);
    header->biHeight = -header->biHeight;
    return true;
}

DibStream* DibStream::ExtractAlpha() const
{
    if (!bits || GetBitCount() != 32)
        return nullptr;
    auto* alpha = new DibStream;
    // Passing the signed height gives the result the same storage order, so the loop can pair rows
    // by memory position.
    if (!alpha->Create(GetWidth(), header->biHeight, 8)) {
        delete alpha;
        return nullptr;
    }
    const int width = GetWidth();
    const size_t stride = size_t(GetStride());
    // The strides differ because rows are padded separately: a width of 5 takes 20 bytes at 32
    // bits and 8 bytes at 8 bits.
    const size_t alphaStride = size_t(alpha->GetStride());
    for (int row = 0; row < GetHeight(); ++row) {
        const uint8_t* source = bits + row * stride;
        uint8_t* target = alpha->bits + row * alphaStride;
        for (int x = 0; x < width; ++x)
            target[x] = source[4 * x + 3];
    }
    return alpha;
}

// Overwrites only the fourth byte of each pixel; the colour bytes are not rescaled. A mismatch in
// size or depth is refused before anything is written.
bool DibStream::SetAlpha(const DibStream* alpha)
{
    if (!alpha || !bits || !alpha->bits || GetBitCount() != 32 || alpha->GetBitCount() != 8
        || alpha->GetWidth() != GetWidth() || alpha->GetHeight() != GetHeight())
        return false;
    const int width = GetWidth();
    const size_t stride = size_t(GetStride());
    const size_t alphaStride = size_t(alpha->GetStride());
    for (int row = 0; row < GetHeight(); ++row) {
        uint8_t* target = bits + row * stride;
        const uint8_t* source = alpha->bits + row * alphaStride;
        for (int x = 0; x < width; ++x)
            target[4 * x + 3] = source[x];
    }
    return true;
}

// Takes ownership of newBits, which must come from the process-heap kind and must not be the
// current block, since that is freed here.
void DibStream::ReplaceBits(const BITMAPINFOHEADER& info, uint8_t* newBits)
{
    BITMAPINFOHEADER kept = info;
    // The header block holds as many colour entries as the old header said.
    kept.biSize = header->biSize;
    kept.biClrUsed = header->biClrUsed;
    kept.biClrImportant = header->biClrImportant;
    *header = kept;
    FreeBits();
    bits = newBits;
    bitsKind = kDibProcessHeap;
}
