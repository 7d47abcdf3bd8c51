#pragma once
// DibStream: the bitmap of the whole program. It holds a packed
// device-independent bitmap in two blocks, the header (a 40-byte
// BITMAPINFOHEADER followed by its colour table) and the pixel rows, so a
// codec or a drawing layer can take it as it is. Reference counted; failures
// leave a code in `error`.
#include <cstddef>
#include <cstdint>
#include <cstdio>

struct BITMAPINFOHEADER {
    uint32_t biSize;
    int32_t biWidth;
    // Positive: rows stored bottom-up; negative: top-down.
    int32_t biHeight;
    uint16_t biPlanes;
    uint16_t biBitCount;
    uint32_t biCompression;
    uint32_t biSizeImage;
    int32_t biXPelsPerMeter;
    int32_t biYPelsPerMeter;
    uint32_t biClrUsed;
    uint32_t biClrImportant;
};
static_assert(sizeof(BITMAPINFOHEADER) == 40);

struct RGBQUAD {
    uint8_t rgbBlue;
    uint8_t rgbGreen;
    uint8_t rgbRed;
    uint8_t rgbReserved;
};
static_assert(sizeof(RGBQUAD) == 4);

// How a block was allocated, and so how it is freed. The library allocates
// every block itself as kDibProcessHeap; the others are adopted by Attach.
enum DibBlockKind : int32_t {
    kDibBorrowed = 0,        // not owned: never freed
    kDibCHeap = 1,           // malloc / free
    kDibLocalMoveable = 2,
    kDibGlobalMoveable = 3,
    kDibLocalFixed = 4,
    kDibGlobalFixed = 5,
    kDibProcessHeap = 6,
};

// Last-error codes; GetDibErrorName gives their fixed names.
enum DibError : int32_t {
    kDibErrorNone = 0,
    kDibErrorSome = 1,
    kDibErrorAllocate = 2,
    kDibErrorOpen = 3,
    kDibErrorRead = 4,
    kDibErrorWrite = 5,
    kDibErrorInvalidImage = 6,
    kDibErrorUnsupported = 7,
    kDibErrorNotMatchType = 8,
    kDibErrorInterrupted = 9,
};

// The largest pixel block the library makes: its size must fit biSizeImage
// and every row offset an int.
constexpr int64_t kMaxDibImageBytes = 0x7FFFFFFF;

// Null for an unknown kind, a size of 0 or a failed heap.
void* AllocDibBlock(int kind, size_t bytes);
void FreeDibBlock(void* block, int kind);
const char* GetDibErrorName(int code);

// Bytes per row for the depth, or -1 when the row would not fit an int.
int64_t DibStrideFor(int64_t width, int bitCount);

class DibStream {
public:
    DibStream() = default;
    DibStream(const DibStream&) = delete;
    DibStream& operator=(const DibStream&) = delete;
    virtual ~DibStream();

    int AddRef();
    // The last reference deletes the object; returns the count left.
    int Release();

    void FreeHeader();
    void FreeBits();
    void Clear();
    // Adopts both blocks (the caller gives up ownership); false and no
    // change when either is null.
    bool Attach(BITMAPINFOHEADER* newHeader, int newHeaderKind, void* newBits, int newBitsKind);
    bool CopyFrom(const BITMAPINFOHEADER* source, const void* sourceBits);
    // Null, with error 2 on this object, when memory runs out.
    DibStream* Clone();
    // Exchanges the blocks of two images (reference counts and error codes
    // stay): a finished conversion or read takes over its result this way.
    void Swap(DibStream& other);

    // A negative height makes a top-down image. The pixels are not cleared.
    bool Create(int width, int height, int bitCount);
    // False for a depth other than 1, 4, 8, 16, 24 or 32, a width that is
    // not positive, a height of 0 or an image larger than kMaxDibImageBytes.
    static bool FillInfoHeader(BITMAPINFOHEADER* out, int width, int height, int bitCount);
    BITMAPINFOHEADER* CreateInfo(int width, int height, int bitCount);
    static uint8_t* AllocBits(const BITMAPINFOHEADER* info);

    // Accessors: the image must not be empty.
    bool HasBits() const { return bits != nullptr; }
    int GetWidth() const { return header->biWidth; }
    int GetHeight() const { return header->biHeight < 0 ? -header->biHeight : header->biHeight; }
    int GetBitCount() const { return header->biBitCount; }
    BITMAPINFOHEADER* GetInfo() const { return header; }
    uint8_t* GetBits() const { return bits; }
    RGBQUAD* GetColorTable() const
    {
        return reinterpret_cast<RGBQUAD*>(reinterpret_cast<uint8_t*>(header) + header->biSize);
    }
    int GetColorCount() const;
    int GetStride() const { return int(DibStrideFor(header->biWidth, header->biBitCount)); }
    size_t GetImageSize() const;
    void SetError(int code) { error = code; }
    bool IsTopDown() const { return header->biHeight < 0; }
    bool IsBottomUp() const { return header->biHeight > 0; }
    // Row y counted from the top of the picture, whatever the storage order.
    uint8_t* GetRowPtr(int y) const;
    // The byte holding pixel x of row y; null for an unknown depth.
    uint8_t* GetPixelPtr(int x, int y) const;

    void SetGrayPalette();
    bool SetTopDown(bool topDown);

    // 32-bit images: the fourth byte of each pixel as an 8-bit grey image.
    DibStream* ExtractAlpha() const;
    bool SetAlpha(const DibStream* alpha);

    // BMP files (bmp_file.cpp). depthMask bits accept 1, 4, 8, 16, 24 and
    // 32 bits per pixel (0x01 to 0x20).
    bool LoadBmpFileW(const wchar_t* path, int depthMask);
    bool LoadBmpFile(const char* path, int depthMask);
    bool SaveBmpFileW(const wchar_t* path);
    bool ReadBmp(FILE* file, int depthMask);
    bool WriteBmp(FILE* file);

    // Depth conversion (depth_conversion.cpp). method: bits 0-15 choose
    // grey levels (0), the fixed palette (1) or a median-cut palette (2);
    // bits 16-23 the colour count of the 8-bit median cut (0 = 256). On
    // failure the image keeps its old contents.
    bool ConvertBitCount(int bitCount, int method);
    bool ConvertTo1();
    bool ConvertTo4(int method);
    bool ConvertTo8(int method);
    bool ConvertTo4MedianCut();
    bool ConvertTo8MedianCut(int method);
    bool ConvertTo16(int method);
    bool ConvertTo24();
    bool ConvertTo32();
    // Packed pixel arrays of width x height entries in storage order, freed
    // with FreeDibBlock(kDibProcessHeap); null (error 2) when memory runs
    // out, null without error for an unknown source depth.
    uint8_t* ToGray8();
    uint8_t* ToBgr24();
    uint32_t* ToBgra32();

    // Geometry and colours (dib_transform.cpp); false and no change
    // without bits.
    bool Resize(int width, int height);
    bool HalveSize();
    bool ResizeCanvas(int width, int height, uint32_t fill);
    DibStream* CopyRect(int x, int y, int width, int height) const;
    bool Scroll(int dx, int dy);
    bool Invert();
    bool ApplyBrightness(float factor);
    bool ApplyLookupTable(const unsigned char table[256]);
    // An array of the row addresses, top row first; returns the row count
    // (0 and a null array when memory runs out).
    int GetRowPointers(uint8_t*** rows) const;
    static void FreeRowPointers(uint8_t** rows);

    int32_t refCount = 1;
    BITMAPINFOHEADER* header = nullptr;
    uint8_t* bits = nullptr;
    int32_t headerKind = kDibBorrowed;
    int32_t bitsKind = kDibBorrowed;
    int32_t error = kDibErrorNone;

private:
    // Installs a new bits block and the size fields of a new info header;
    // the colour table and its length stay.
    void ReplaceBits(const BITMAPINFOHEADER& info, uint8_t* newBits);
};

// Coordinate wrapping of the effect filters: flag 1 wraps x, flag 2 wraps y;
// without its flag a coordinate is clamped to the image.
int WrapCoordinateX(int value, int size, int flags);
int WrapCoordinateY(int value, int size, int flags);

struct DibKeyValue {
    int32_t key;
    int32_t value;
};
// Partial bubble sort: positions 0 to n end up holding the n + 1 records
// with the largest values, in decreasing order. Returns &pairs[n]; n < count.
DibKeyValue* SelectLargestPairs(DibKeyValue* pairs, int count, int n);
