/*
 * Reads and writes TGA pictures. Reading parses the header, checks type, depth and size, reads or
 * skips the colour map, confirms that enough pixel data follows, and only then creates the image
 * and fills its rows. The file position carries over from step to step, so their order must stay
 * as it is. Decoding fills a local image that is swapped into the caller's only on success.
 * Writing puts header and colour map into one buffer, then sends the rows from the bottom up.
 */
#include "image/tga_file.h"

#include "image/dib_stream.h"

#include <cstring>
#include <vector>

namespace {

constexpr size_t kHeaderBytes = 18;
constexpr uint8_t kTopRowFirst = 0x20;
constexpr int kPacketPixels = 128;

struct TgaHeader {
    int idLength;
    int mapType;
    int imageType;
    int mapLength;
    int mapEntryBits;
    int width;
    int height;
    int pixelDepth;
    int descriptor;
};

TgaHeader ParseHeader(const uint8_t* h)
{
    return TgaHeader{h[0], h[1], h[2], GetLE16(h + 5), h[7], GetLE16(h + 12), GetLE16(h + 14), h[16], h[17]};
}

bool Skip(FILE* file, int64_t bytes)
{
    // fseek can move past the end of a file without failing, so the distance is first compared
    // with what is left.
    const int64_t remaining = RemainingFileBytes(file);
    return bytes <= remaining && std::fseek(file, long(bytes), SEEK_CUR) == 0;
}

// Map entries are whole bytes; entries of 15 bits take two.
int64_t MapBytes(const TgaHeader& h)
{
    // The entry size is rounded up to bytes: 256 entries of 15 bits take 512 bytes.
    return h.mapType != 0 ? int64_t(h.mapLength) * ((h.mapEntryBits + 7) / 8) : 0;
}

// Reads the colour map of 24- or 32-bit entries. The first 256 entries are
// kept in table (blue, green, red, alpha); an index holds no more.
bool ReadColorMap(FILE* file, const TgaHeader& h, RGBQUAD table[256])
{
    const int entryBytes = h.mapEntryBits / 8;
    // The whole map is read, even entries past the 256 that are kept, because the pixel data
    // starts right after it. ReadTga lets only 24 and 32 bits through to here, so entryBytes is
    // exactly 3 or 4.
    std::vector<uint8_t> map(size_t(h.mapLength) * size_t(entryBytes));
    if (std::fread(map.data(), 1, map.size(), file) != map.size())
        return false;
    // Entries that a short map does not fill stay black.
    std::memset(table, 0, 256 * sizeof(RGBQUAD));
    for (int i = 0; i < h.mapLength && i < 256; ++i) {
        const uint8_t* e = map.data() + size_t(i) * size_t(entryBytes);
        table[i] = RGBQUAD{e[0], e[1], e[2], uint8_t(entryBytes == 4 ? e[3] : 0)};
    }
    return true;
}

// Rows in file order into stored rows.
int ReadRawRows(FILE* file, DibStream& image, int bytesPerPixel)
{
    // Rows in the file have no padding, while stored rows lie stride bytes apart, so each row is
    // read separately.
    const size_t rowBytes = size_t(image.GetWidth()) * size_t(bytesPerPixel);
    const size_t stride = size_t(image.GetStride());
    for (int row = 0; row < image.GetHeight(); ++row) {
        if (std::fread(image.GetBits() + size_t(row) * stride, 1, rowBytes, file) != rowBytes)
            return kDibErrorRead;
    }
    return kDibErrorNone;
}

// Packets of run-length pixel data, running on across row ends; the last
// row full ends the decoding, so packets past it are never read.
int ReadRleRows(FILE* file, DibStream& image, int bytesPerPixel, bool topRowFirst)
{
    FileByteReader in(file);
    const int width = image.GetWidth();
    const int height = image.GetHeight();
    int row = 0;
    int x = 0;
    // Rows are counted from the top here. In a picture of 10 rows stored bottom row first, file
    // row 0 goes to row 9 and file row 2 to row 7.
    uint8_t* target = image.GetRowPtr(topRowFirst ? 0 : height - 1);
    uint8_t pixel[4];
    while (row < height) {
        uint8_t packet;
        if (!in.ReadByte(packet))
            return kDibErrorRead;
        // The low seven bits hold the count less one and the top bit marks a run: 0x83 repeats one
        // pixel 4 times, 0x03 is followed by 4 separate pixels.
        const int count = (packet & 0x7F) + 1;
        const bool run = (packet & 0x80) != 0;
        if (run && !in.Read(pixel, size_t(bytesPerPixel)))
            return kDibErrorRead;
        // The row test also stops a packet that claims more pixels than the picture has left,
        // which would otherwise write past the image.
        for (int i = 0; i < count && row < height; ++i) {
            uint8_t* to = target + size_t(x) * size_t(bytesPerPixel);
            if (run)
                std::memcpy(to, pixel, size_t(bytesPerPixel));
            else if (!in.Read(to, size_t(bytesPerPixel)))
                return kDibErrorRead;
            if (++x == width) {
                x = 0;
                // After the last row there is no next row to point at, so target is left alone and
                // both loops end.
                if (++row < height)
                    target = image.GetRowPtr(topRowFirst ? row : height - 1 - row);
            }
        }
    }
    return kDibErrorNone;
}

// Colour-mapped rows with a map of 32-bit entries: each index becomes its
// entry, an index past the map (0, 0, 0, 0).
int ReadMappedRows32(FILE* file, DibStream& image, const TgaHeader& h, const RGBQUAD table[256])
{
    // Only raw type 1 pictures come here, since ReadTga accepts run-length mapped ones with 24-bit
    // entries only. Each index is one byte in the file and becomes four bytes in the image.
    const int width = image.GetWidth();
    std::vector<uint8_t> indices(static_cast<size_t>(width));
    const size_t stride = size_t(image.GetStride());
    for (int row = 0; row < image.GetHeight(); ++row) {
        if (std::fread(indices.data(), 1, indices.size(), file) != indices.size())
            return kDibErrorRead;
        auto* target = reinterpret_cast<RGBQUAD*>(image.GetBits() + size_t(row) * stride);
        for (int x = 0; x < width; ++x)
            target[x] = indices[size_t(x)] < h.mapLength ? table[indices[size_t(x)]] : RGBQUAD{0, 0, 0, 0};
    }
    return kDibErrorNone;
}

bool IsTrueColorDepth(int depth)
{
    return depth == 16 || depth == 24 || depth == 32;
}

// Reads the picture into image; the error code, 0 when all of it was read.
int ReadTga(FILE* file, DibStream& image)
{
    uint8_t raw[kHeaderBytes];
    if (std::fread(raw, 1, sizeof(raw), file) != sizeof(raw))
        return kDibErrorRead;
    const TgaHeader h = ParseHeader(raw);
    if (!Skip(file, h.idLength))
        return kDibErrorRead;
    const bool compressed = h.imageType >= 9;
    const bool mapped = h.imageType == 1 || h.imageType == 9;
    const bool grey = h.imageType == 3 || h.imageType == 11;
    switch (h.imageType) {
    case 1:
        if (h.pixelDepth != 8 || h.mapType == 0 || (h.mapEntryBits != 24 && h.mapEntryBits != 32))
            return kDibErrorUnsupported;
        break;
    case 2:
        if (!IsTrueColorDepth(h.pixelDepth))
            return kDibErrorUnsupported;
        break;
    case 3:
        if (h.pixelDepth != 8)
            return kDibErrorUnsupported;
        break;
    case 9:
        // ReadRleRows stores the decoded index bytes as they are and looks up no entries, so a map
        // of 32-bit entries, which needs a 32-bit image, is refused here.
        if (h.pixelDepth != 8 || h.mapType == 0 || h.mapEntryBits != 24)
            return kDibErrorSome;
        break;
    case 10:
        if (!IsTrueColorDepth(h.pixelDepth))
            return kDibErrorSome;
        break;
    case 11:
        if (h.pixelDepth != 8)
            return kDibErrorSome;
        break;
    default:
        return kDibErrorSome;
    }
    // The row readers count on at least one pixel; with a width of 0, x in ReadRleRows would never
    // equal the width.
    if (h.width == 0 || h.height == 0)
        return kDibErrorInvalidImage;
    // A map with 32-bit entries turns the 8-bit indices into a 32-bit image that keeps the alpha
    // of each entry; with 24-bit entries the image stays at 8 bits with a palette.
    const int imageDepth = mapped && h.mapEntryBits == 32 ? 32 : h.pixelDepth;
    if (!IsImageFileSizeAllowed(h.width, h.height, imageDepth))
        return kDibErrorUnsupported;

    RGBQUAD table[256];
    // Both branches leave the file at the first byte of pixel data. A true-colour or grey file may
    // carry a map too, which is passed over.
    if (mapped) {
        if (!ReadColorMap(file, h, table))
            return kDibErrorRead;
    } else if (!Skip(file, MapBytes(h))) {
        return kDibErrorRead;
    }
    // The pixel data must be in the file before its image is made: raw rows
    // whole, run-length data at least a packet of one pixel per 128.
    const int bytesPerPixel = h.pixelDepth / 8;
    const int64_t pixels = int64_t(h.width) * h.height;
    // For 100 x 100 pixels of 24 bits, raw data needs 30000 bytes. Run-length data needs at least
    // (10000 + 127) / 128 = 79 packets of 1 + 3 bytes, 316 in all.
    const int64_t needed = compressed ? (pixels + kPacketPixels - 1) / kPacketPixels * (1 + bytesPerPixel)
                                      : pixels * bytesPerPixel;
    if (RemainingFileBytes(file) < needed)
        return kDibErrorRead;

    // Raw rows go to stored rows in file order, so their image is top-down
    // when the file starts with the top row; decoded rows are placed by row.
    const bool topRowFirst = (h.descriptor & kTopRowFirst) != 0;
    if (!image.Create(h.width, topRowFirst && !compressed ? -h.height : h.height, imageDepth))
        return image.error;
    if (grey) {
        image.SetGrayPalette();
    } else if (mapped && imageDepth == 8) {
        const int entries = h.mapLength < 256 ? h.mapLength : 256;
        for (RGBQUAD& entry : table)
            entry.rgbReserved = 0;
        // All 256 entries are copied, so an index past a short map finds the black that
        // ReadColorMap left there.
        std::memcpy(image.GetColorTable(), table, sizeof(table));
        image.GetInfo()->biClrUsed = uint32_t(entries);
    }
    // bytesPerPixel is the file's, 1 for these pictures, while the image has 4 bytes a pixel, so
    // the plain row readers cannot fill it.
    if (imageDepth == 32 && mapped)
        return ReadMappedRows32(file, image, h, table);
    return compressed ? ReadRleRows(file, image, bytesPerPixel, topRowFirst)
                      : ReadRawRows(file, image, bytesPerPixel);
}

bool ReadTgaWithoutProgress(FILE* file, DibStream* dib, ImageProgressProc, int)
{
    return ReadTgaImage(file, dib, 0, 0);
}

} // namespace

int TgaBytesPerPixel(int bits)
{
    switch (bits) {
    case 8: return 1;
    case 16: return 2;
    case 24: return 3;
    case 32: return 4;
    default: return 0;
    }
}

bool ReadTgaImage(FILE* file, DibStream* dib, int, int)
{
    dib->SetError(kDibErrorSome);
    DibStream image;
    // ReadTga returns its code instead of setting it on dib, because it works on the local image
    // and its early exits come before that image is created.
    const int error = ReadTga(file, image);
    dib->SetError(error);
    if (error != kDibErrorNone)
        return false;
    dib->Swap(image);
    return true;
}

bool LoadTgaFileW(const wchar_t* path, DibStream* dib, int, int)
{
    return ReadImageFileW(path, dib, ReadTgaWithoutProgress, nullptr, 0);
}

bool LoadTgaFile(const char* path, DibStream* dib, int, int)
{
    return ReadImageFileA(path, dib, ReadTgaWithoutProgress, nullptr, 0);
}

bool WriteTgaImage(FILE* file, DibStream* dib, ImageProgressProc progress, int user)
{
    if (!dib->HasBits()) {
        dib->SetError(kDibErrorWrite);
        return false;
    }
    // The header holds sizes of 16 bits.
    if (dib->GetWidth() > 0xFFFF || dib->GetHeight() > 0xFFFF) {
        dib->SetError(kDibErrorUnsupported);
        return false;
    }
    // 1- and 4-bit images are written from a 24-bit copy; the other depths
    // are the file's own pixel layouts.
    DibReference converted;
    // converted holds the copy until the function returns, because image below refers to it.
    if (dib->GetBitCount() < 8) {
        converted = ConvertedCopy(dib, 24);
        if (!converted)
            return false;
    }
    const DibStream& image = converted ? *converted : *dib;
    const int depth = image.GetBitCount();
    const int colors = depth == 8 ? (image.GetColorCount() < 256 ? image.GetColorCount() : 256) : 0;
    // The header and the colour map, blue, green, red an entry.
    std::vector<uint8_t> header(kHeaderBytes + size_t(colors) * 3);
    // The buffer starts zeroed, so fields not set here are 0: no ID text and an origin of 0, 0.
    // Type 1 is colour-mapped, type 2 true colour.
    header[1] = depth == 8 ? 1 : 0;
    header[2] = depth == 8 ? 1 : 2;
    PutLE16(&header[5], uint32_t(colors));
    header[7] = depth == 8 ? 24 : 0;
    PutLE16(&header[12], uint32_t(image.GetWidth()));
    PutLE16(&header[14], uint32_t(image.GetHeight()));
    header[16] = uint8_t(depth);
    // The low bits of the descriptor give the alpha bits of a pixel. The kTopRowFirst bit stays
    // clear, which matches the loop below writing the bottom row first.
    header[17] = depth == 32 ? 8 : 0;
    const RGBQUAD* table = depth == 8 ? image.GetColorTable() : nullptr;
    for (int i = 0; i < colors; ++i) {
        uint8_t* entry = &header[kHeaderBytes + 3 * size_t(i)];
        entry[0] = table[i].rgbBlue;
        entry[1] = table[i].rgbGreen;
        entry[2] = table[i].rgbRed;
    }
    int error = std::fwrite(header.data(), 1, header.size(), file) == header.size() ? kDibErrorNone : kDibErrorWrite;
    const int height = image.GetHeight();
    // Only the pixels of a row are written, without the padding of the stored row.
    const size_t rowBytes = size_t(image.GetWidth()) * size_t(depth / 8);
    for (int row = 0; row < height && error == kDibErrorNone; ++row) {
        if (std::fwrite(image.GetRowPtr(height - 1 - row), 1, rowBytes, file) != rowBytes)
            error = kDibErrorWrite;
        else if (!ContinueAfterRow(progress, user, row, height))
            error = kDibErrorInterrupted;
    }
    // The code goes to the caller's dib even when the rows came from the converted copy.
    if (error != kDibErrorNone) {
        dib->SetError(error);
        return false;
    }
    return true;
}

bool SaveTgaFileW(const wchar_t* path, DibStream* dib, ImageProgressProc progress, int user)
{
    return WriteImageFileW(path, dib, WriteTgaImage, progress, user);
}
