// Windows BMP files: the DibStream's own layout with a 14-byte file header.
#include "image/dib_stream.h"
#include "image/image_file_io.h"

#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

constexpr uint32_t kBiRgb = 0;
constexpr uint32_t kBiRle8 = 1;
constexpr size_t kFileHeaderBytes = 14;

// Gives each depth a bit of its own, so a caller can combine those it accepts: 0x04 | 0x10 takes
// 8-bit and 24-bit files. The result 0 also marks a depth that cannot be read at all.
int DepthMaskBit(int bitCount)
{
    switch (bitCount) {
    case 1: return 0x01;
    case 4: return 0x02;
    case 8: return 0x04;
    case 16: return 0x08;
    case 24: return 0x10;
    case 32: return 0x20;
    default: return 0;
    }
}

bool ReadExactly(FILE* file, void* out, size_t bytes)
{
    return std::fread(out, 1, bytes, file) == bytes;
}

// Decodes 8-bit run-length data into cleared bits; rows count from the start
// of the block. Runs and literals that reach past the row are cut at its
// end, and a delta past the last row ends the picture: nothing is written
// outside the block.
void DecodeRle8(const uint8_t* data, size_t size, uint8_t* bits, int width, int height, size_t stride)
{
    size_t at = 0;
    int64_t x = 0;
    int64_t y = 0;
    // Only x is tested here; the loop condition keeps y inside the block. x moves on even when the
    // pixel is dropped, so the rest of an overlong literal is dropped too.
    auto put = [&](uint8_t value) {
        if (x < width)
            bits[size_t(y) * stride + size_t(x)] = value;
        ++x;
    };
    // Each step needs a pair of bytes, so a single byte left at the end is ignored.
    while (at + 1 < size && y < height) {
        const uint8_t n = data[at++];
        const uint8_t code = data[at++];
        if (n > 0) {
            for (int i = 0; i < n && x < width; ++i)
                put(code);
            continue;
        }
        // After a zero count the second byte is a command: 0 ends the row, 1 ends the picture, 2
        // moves the position, and 3 or more is the length of a literal. The bytes 3 5 0 0 write
        // three pixels of value 5 and go to the next row.
        if (code == 0) {
            x = 0;
            ++y;
        } else if (code == 1) {
            return;
        } else if (code == 2) {
            if (at + 1 >= size)
                return;
            x += data[at];
            y += data[at + 1];
            at += 2;
        } else {
            // A literal that claims more bytes than are left is cut to what is there.
            const size_t literal = code < size - at ? code : size - at;
            for (size_t i = 0; i < literal; ++i)
                put(data[at + i]);
            // Literals are padded to an even length, so 3 pixels take 4 bytes. This may carry the
            // position past the end, which the loop condition then catches.
            at += literal + (code & 1);
        }
    }
}

} // namespace

// The depth mask travels in the reader's user value.
bool DibStream::LoadBmpFileW(const wchar_t* path, int depthMask)
{
    auto read = [](FILE* file, DibStream* dib, ImageProgressProc, int mask) { return dib->ReadBmp(file, mask); };
    return ReadImageFileW(path, this, read, nullptr, depthMask);
}

bool DibStream::LoadBmpFile(const char* path, int depthMask)
{
    auto read = [](FILE* file, DibStream* dib, ImageProgressProc, int mask) { return dib->ReadBmp(file, mask); };
    return ReadImageFileA(path, this, read, nullptr, depthMask);
}

bool DibStream::SaveBmpFileW(const wchar_t* path)
{
    auto write = [](FILE* file, DibStream* dib, ImageProgressProc, int) { return dib->WriteBmp(file); };
    return WriteImageFileW(path, this, write, nullptr, 0);
}

// The picture is built in a new image and replaces this one only when it is
// complete: a damaged file leaves the old picture as it was.
bool DibStream::ReadBmp(FILE* file, int depthMask)
{
    // The pixel offset in the file header counts from the start of the BMP, which need not be the
    // start of the stream.
    const long start = std::ftell(file);
    uint8_t fileHeader[kFileHeaderBytes];
    BITMAPINFOHEADER info;
    if (start < 0 || !ReadExactly(file, fileHeader, sizeof(fileHeader))) {
        error = kDibErrorRead;
        return false;
    }
    // The letters "BM" read as a little-endian word.
    if (GetLE16(fileHeader) != 0x4D42) {
        error = kDibErrorInvalidImage;
        return false;
    }
    if (!ReadExactly(file, &info, sizeof(info))) {
        error = kDibErrorRead;
        return false;
    }
    const uint32_t offBits = GetLE32(fileHeader + 10);
    const int depth = info.biBitCount;
    // Only the 40-byte info header is taken, uncompressed or, at 8 bits, run-length coded.
    if (info.biSize != sizeof(BITMAPINFOHEADER) || DepthMaskBit(depth) == 0 ||
        (info.biCompression != kBiRgb && !(info.biCompression == kBiRle8 && depth == 8))) {
        error = kDibErrorUnsupported;
        return false;
    }
    if ((depthMask & DepthMaskBit(depth)) == 0) {
        error = kDibErrorNotMatchType;
        return false;
    }
    uint32_t colors = 0;
    if (depth <= 8) {
        // A count of 0 stands for the full table, 16 entries at 4 bits. A larger count than the
        // depth can index is refused.
        colors = info.biClrUsed != 0 ? info.biClrUsed : 1u << depth;
        if (colors > 1u << depth) {
            error = kDibErrorInvalidImage;
            return false;
        }
    }
    // INT32_MIN is refused because the negation below would overflow.
    if (info.biWidth <= 0 || info.biHeight == 0 || info.biHeight == INT32_MIN) {
        error = kDibErrorInvalidImage;
        return false;
    }
    const int height = info.biHeight < 0 ? -info.biHeight : info.biHeight;
    if (!IsImageFileSizeAllowed(info.biWidth, height, depth)) {
        error = kDibErrorUnsupported;
        return false;
    }
    const size_t stride = size_t(DibStrideFor(info.biWidth, depth));
    const size_t imageBytes = stride * size_t(height);
    // Kept before the field is overwritten, since run-length data needs the compressed size from
    // the file, while the new header needs the size of the decoded rows.
    const uint32_t compressedBytes = info.biSizeImage;
    info.biClrUsed = colors;
    info.biSizeImage = uint32_t(imageBytes);

    // Everything the header promises must be in the file before anything is
    // allocated for it.
    const int64_t remaining = RemainingFileBytes(file);
    if (remaining < int64_t(colors) * 4) {
        error = kDibErrorRead;
        return false;
    }
    const size_t headerBytes = sizeof(BITMAPINFOHEADER) + size_t(colors) * sizeof(RGBQUAD);
    DibStream image;
    auto* newHeader = static_cast<BITMAPINFOHEADER*>(AllocDibBlock(kDibProcessHeap, headerBytes));
    uint8_t* newBits = newHeader ? AllocBits(&info) : nullptr;
    // Once attached, both blocks belong to the local image, so the later error returns do not free
    // them.
    if (!image.Attach(newHeader, kDibProcessHeap, newBits, kDibProcessHeap)) {
        FreeDibBlock(newHeader, kDibProcessHeap);
        error = kDibErrorAllocate;
        return false;
    }
    *newHeader = info;
    if (!ReadExactly(file, image.GetColorTable(), size_t(colors) * sizeof(RGBQUAD))) {
        error = kDibErrorRead;
        return false;
    }
    // An offset of 0 means that the pixels follow the colour table directly, where the stream
    // already stands.
    if (offBits != 0 && std::fseek(file, start + long(offBits), SEEK_SET) != 0) {
        error = kDibErrorRead;
        return false;
    }
    const int64_t dataBytes = RemainingFileBytes(file);
    if (info.biCompression == kBiRgb) {
        if (dataBytes < int64_t(imageBytes) || !ReadExactly(file, newBits, imageBytes)) {
            error = kDibErrorRead;
            return false;
        }
    } else {
        // biSizeImage names the compressed size; a writer that left it 0
        // leaves the rest of the file to be read.
        const int64_t packed = compressedBytes != 0 ? compressedBytes : dataBytes;
        if (packed <= 0 || packed > dataBytes) {
            error = kDibErrorRead;
            return false;
        }
        std::unique_ptr<uint8_t, decltype(&std::free)> data(static_cast<uint8_t*>(std::malloc(size_t(packed))),
                                                            &std::free);
        if (!data) {
            error = kDibErrorAllocate;
            return false;
        }
        if (!ReadExactly(file, data.get(), size_t(packed))) {
            error = kDibErrorRead;
            return false;
        }
        // Pixels that the run-length data skips keep index 0.
        std::memset(newBits, 0, imageBytes);
        DecodeRle8(data.get(), size_t(packed), newBits, info.biWidth, height, stride);
        // The header was copied from the file and still says run-length coded, but the bits are
        // now plain rows.
        newHeader->biCompression = kBiRgb;
    }
    // The old picture moves into the local image and goes away with it.
    Swap(image);
    error = kDibErrorNone;
    return true;
}

bool DibStream::WriteBmp(FILE* file)
{
    if (!header || !bits) {
        error = kDibErrorWrite;
        return false;
    }
    const size_t stride = size_t(GetStride());
    const int height = GetHeight();
    const size_t imageBytes = stride * size_t(height);
    const uint32_t colors = uint32_t(GetColorCount());
    // The pixels start behind both headers and the table: with 256 colours that is 14 + 40 + 1024
    // = 1078.
    const uint32_t offBits = uint32_t(kFileHeaderBytes + sizeof(BITMAPINFOHEADER) + 4 * colors);

    uint8_t fileHeader[kFileHeaderBytes] = {'B', 'M'};
    PutLE32(fileHeader + 2, uint32_t(offBits + imageBytes));
    PutLE32(fileHeader + 10, offBits);
    // Works on a copy, so that saving does not change the header of the image in memory.
    BITMAPINFOHEADER info = *header;
    // The table is written right behind a 40-byte header, and the rows
    // bottom-up and uncompressed, whatever the held header says.
    info.biSize = sizeof(BITMAPINFOHEADER);
    info.biHeight = height;
    info.biCompression = kBiRgb;
    info.biSizeImage = uint32_t(imageBytes);

    bool ok = std::fwrite(fileHeader, 1, sizeof(fileHeader), file) == sizeof(fileHeader) &&
              std::fwrite(&info, 1, sizeof(info), file) == sizeof(info) &&
              std::fwrite(GetColorTable(), sizeof(RGBQUAD), colors, file) == colors;
    // Bottom-up rows already lie in file order and go out in one write. Top-down ones are written
    // singly, starting with the last row in memory, and stop at the first failure.
    if (IsBottomUp()) {
        ok = ok && std::fwrite(bits, 1, imageBytes, file) == imageBytes;
    } else {
        for (int y = height - 1; ok && y >= 0; --y)
            ok = std::fwrite(GetRowPtr(y), 1, stride, file) == stride;
    }
    error = ok ? kDibErrorNone : kDibErrorWrite;
    return ok;
}
