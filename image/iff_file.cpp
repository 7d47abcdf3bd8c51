#include "image/iff_file.h"

#include "image/dib_stream.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

constexpr int kBmhdBytes = 20;
constexpr uint32_t kCamgHam = 0x800;
constexpr uint32_t kCamgExtraHalfBrite = 0x80;
constexpr uint8_t kMaskPlane = 1;

bool IsId(const uint8_t* p, const char* id)
{
    return std::memcmp(p, id, 4) == 0;
}

// An 8 x 8 bit matrix held one row a byte, transposed: bit c of byte r
// becomes bit r of byte c. Turns eight pixels (the first in the top byte)
// into their eight plane bytes (plane j in byte j, the first pixel in the
// top bit), and back.
uint64_t Transpose8x8(uint64_t x)
{
    uint64_t t = (x ^ (x >> 7)) & 0x00AA00AA00AA00AAull;
    x ^= t ^ (t << 7);
    t = (x ^ (x >> 14)) & 0x0000CCCC0000CCCCull;
    x ^= t ^ (t << 14);
    t = (x ^ (x >> 28)) & 0x00000000F0F0F0F0ull;
    x ^= t ^ (t << 28);
    return x;
}

uint64_t LoadBigEndian64(const uint8_t* p)
{
    uint64_t v = 0;
    for (int i = 0; i < 8; ++i)
        v = v << 8 | p[i];
    return v;
}

void StoreBigEndian64(uint8_t* p, uint64_t v)
{
    for (int i = 7; i >= 0; --i, v >>= 8)
        p[i] = uint8_t(v);
}

int RowBytes(int width)
{
    return (width + 15) / 16 * 2;
}

// The image depth that holds planes: 1, 4, 8 or 24; 0 for more than 24.
int DepthForPlanes(int planes)
{
    if (planes == 1)
        return 1;
    if (planes <= 4)
        return 4;
    if (planes <= 8)
        return 8;
    return planes <= 24 ? 24 : 0;
}

// The data of one chunk read through a buffer, never past its end.
class ChunkReader {
public:
    ChunkReader(FILE* file, int64_t size) : in_(file), left_(size) {}

    bool ReadByte(uint8_t& out)
    {
        if (left_ <= 0 || !in_.ReadByte(out))
            return false;
        --left_;
        return true;
    }
    bool Read(uint8_t* out, size_t n)
    {
        if (int64_t(n) > left_ || !in_.Read(out, n))
            return false;
        left_ -= int64_t(n);
        return true;
    }

private:
    FileByteReader in_;
    int64_t left_;
};

// ByteRun1 data as one stream of bytes: a run may cross the end of a plane
// row and go on in the next, even of the next picture row.
class ByteRun1Reader {
public:
    explicit ByteRun1Reader(ChunkReader& in) : in_(in) {}

    bool Fill(uint8_t* out, size_t n)
    {
        while (n > 0) {
            if (literal_ == 0 && repeat_ == 0 && !NextControl())
                return false;
            if (literal_ > 0) {
                const size_t take = std::min(n, size_t(literal_));
                if (!in_.Read(out, take))
                    return false;
                literal_ -= int(take);
                out += take;
                n -= take;
            } else {
                const size_t take = std::min(n, size_t(repeat_));
                std::memset(out, value_, take);
                repeat_ -= int(take);
                out += take;
                n -= take;
            }
        }
        return true;
    }

private:
    bool NextControl()
    {
        uint8_t control;
        do {
            if (!in_.ReadByte(control))
                return false;
        } while (control == 128);
        if (control < 128) {
            literal_ = control + 1;
            return true;
        }
        repeat_ = 257 - control;
        return in_.ReadByte(value_);
    }

    ChunkReader& in_;
    int literal_ = 0;
    int repeat_ = 0;
    uint8_t value_ = 0;
};

// What the chunks before the BODY told.
struct IlbmState {
    bool haveHeader = false;
    IffBitmapHeader bmhd{};
    RGBQUAD colors[256];
    int colorCount = 0;
};

IffBitmapHeader ParseBmhd(const uint8_t* p)
{
    IffBitmapHeader h;
    h.width = GetBE16(p);
    h.height = GetBE16(p + 2);
    h.x = int16_t(GetBE16(p + 4));
    h.y = int16_t(GetBE16(p + 6));
    h.planes = p[8];
    h.masking = p[9];
    h.compression = p[10];
    h.pad = p[11];
    h.transparentColor = GetBE16(p + 12);
    h.xAspect = p[14];
    h.yAspect = p[15];
    h.pageWidth = int16_t(GetBE16(p + 16));
    h.pageHeight = int16_t(GetBE16(p + 18));
    return h;
}

// One picture row from its plane rows: each channel's eight planes turned
// into bytes of pixel values, then packed into the image row.
void PlanesToRow(const std::vector<std::vector<uint8_t>>& planeRows, int planes, int depth, int width,
                 std::vector<uint8_t>* channels, uint8_t* row)
{
    const int rowBytes = int(planeRows[0].size());
    const int channelCount = depth == 24 ? 3 : 1;
    for (int c = 0; c < channelCount; ++c) {
        const int first = 8 * c;
        const int last = std::min(planes, first + 8);
        uint8_t* values = channels[c].data();
        for (int b = 0; b < rowBytes; ++b) {
            uint64_t x = 0;
            for (int p = first; p < last; ++p)
                x |= uint64_t(planeRows[size_t(p)][size_t(b)]) << (8 * (p - first));
            StoreBigEndian64(values + 8 * b, Transpose8x8(x));
        }
    }
    switch (depth) {
    case 1:
        std::memset(row, 0, size_t(width + 7) / 8);
        for (int x = 0; x < width; ++x)
            if (channels[0][size_t(x)] != 0)
                row[x >> 3] |= uint8_t(0x80 >> (x & 7));
        break;
    case 4:
        std::memset(row, 0, size_t(width + 1) / 2);
        for (int x = 0; x < width; ++x)
            row[x >> 1] |= uint8_t((channels[0][size_t(x)] & 15) << ((x & 1) ? 0 : 4));
        break;
    case 8:
        std::memcpy(row, channels[0].data(), size_t(width));
        break;
    default:
        // Planes 0-7 hold red, 8-15 green, 16-23 blue.
        for (int x = 0; x < width; ++x) {
            row[3 * x] = channels[2][size_t(x)];
            row[3 * x + 1] = channels[1][size_t(x)];
            row[3 * x + 2] = channels[0][size_t(x)];
        }
        break;
    }
}

// Decodes the BODY data into image, which the BMHD shaped. The error code,
// 0 when every row was read.
int ReadIffBody(ChunkReader& in, const IffBitmapHeader& h, DibStream& image, ImageProgressProc progress, int user)
{
    const int width = h.width;
    const int height = h.height;
    const int rowBytes = RowBytes(width);
    // A mask plane follows the image planes of each row; it is read past.
    const int storedPlanes = h.planes + (h.masking == kMaskPlane ? 1 : 0);
    std::vector<std::vector<uint8_t>> planeRows(size_t(std::max(storedPlanes, 1)),
                                                std::vector<uint8_t>(size_t(rowBytes)));
    std::vector<uint8_t> channels[3];
    for (auto& channel : channels)
        channel.resize(size_t(rowBytes) * 8);
    ByteRun1Reader packed(in);
    const int depth = image.GetBitCount();
    for (int y = 0; y < height; ++y) {
        for (int p = 0; p < storedPlanes; ++p) {
            uint8_t* target = planeRows[size_t(p)].data();
            if (!(h.compression == 0 ? in.Read(target, size_t(rowBytes)) : packed.Fill(target, size_t(rowBytes))))
                return kDibErrorRead;
        }
        PlanesToRow(planeRows, h.planes, depth, width, channels, image.GetRowPtr(y));
        if (!ContinueAfterRow(progress, user, y, height))
            return kDibErrorInterrupted;
    }
    return kDibErrorNone;
}

bool ReadAt(FILE* file, int64_t offset, uint8_t* out, size_t n)
{
    return std::fseek(file, long(offset), SEEK_SET) == 0 && std::fread(out, 1, n, file) == n;
}

// The BODY of a FORM whose BMHD was read: checked against the chunk's size,
// then decoded into a new image.
int ReadBodyChunk(FILE* file, int64_t size, const IlbmState& s, DibStream& image, ImageProgressProc progress,
                  int user)
{
    const IffBitmapHeader& h = s.bmhd;
    const int depth = DepthForPlanes(h.planes);
    if (depth == 0)
        return kDibErrorUnsupported;
    // A header of no planes (a colour-map file) has no picture to decode.
    if (h.width == 0 || h.height == 0 || h.planes == 0)
        return kDibErrorInvalidImage;
    if (!IsImageFileSizeAllowed(h.width, h.height, depth))
        return kDibErrorUnsupported;
    // The data must be there before the image is made: raw rows whole,
    // ByteRun1 at least two bytes for every 128 it unpacks to.
    const int storedPlanes = h.planes + (h.masking == kMaskPlane ? 1 : 0);
    const int64_t unpacked = int64_t(h.height) * storedPlanes * RowBytes(h.width);
    const int64_t needed = h.compression == 0 ? unpacked : (unpacked + 127) / 128 * 2;
    if (size < needed)
        return kDibErrorRead;
    if (!image.Create(h.width, h.height, depth))
        return image.error;
    if (depth <= 8) {
        const int count = std::min(s.colorCount, image.GetColorCount());
        std::memcpy(image.GetColorTable(), s.colors, sizeof(RGBQUAD) * size_t(count));
    }
    ChunkReader in(file, size);
    return ReadIffBody(in, h, image, progress, user);
}

// Walks the top-level chunks and the chunks of each ILBM FORM up to the
// first BODY after a BMHD. The error code, 0 when that BODY was read whole.
int ReadIlbm(FILE* file, DibStream& image, ImageProgressProc progress, int user)
{
    const int64_t fileSize = RemainingFileBytes(file);
    if (fileSize < 0)
        return kDibErrorRead;
    const long base = std::ftell(file);
    int result = kDibErrorInvalidImage;
    int64_t offset = 0;
    uint8_t chunk[8];
    while (offset + 8 <= fileSize && ReadAt(file, base + offset, chunk, 8)) {
        const int64_t size = GetBE32(chunk + 4);
        const int64_t next = offset + 8 + size + (size & 1);
        if (!IsId(chunk, "FORM")) {
            offset = next;
            continue;
        }
        uint8_t type[4];
        if (std::fread(type, 1, 4, file) != 4 || !IsId(type, "ILBM"))
            return kDibErrorInvalidImage;
        const int64_t formEnd = std::min(offset + 8 + size, fileSize);
        IlbmState s;
        for (int64_t at = offset + 12; at + 8 <= formEnd;) {
            if (!ReadAt(file, base + at, chunk, 8))
                return kDibErrorRead;
            const int64_t chunkSize = GetBE32(chunk + 4);
            const int64_t dataSize = std::min(chunkSize, formEnd - (at + 8));
            uint8_t data[kBmhdBytes];
            if (IsId(chunk, "BMHD")) {
                if (dataSize < kBmhdBytes || std::fread(data, 1, kBmhdBytes, file) != kBmhdBytes)
                    return kDibErrorInvalidImage;
                s.bmhd = ParseBmhd(data);
                s.haveHeader = true;
                if (DepthForPlanes(s.bmhd.planes) == 0)
                    result = kDibErrorUnsupported;
            } else if (IsId(chunk, "CMAP") && s.haveHeader) {
                s.colorCount = int(std::min<int64_t>(dataSize / 3, 256));
                for (int i = 0; i < s.colorCount; ++i) {
                    if (std::fread(data, 1, 3, file) != 3)
                        return kDibErrorRead;
                    s.colors[i] = RGBQUAD{data[2], data[1], data[0], 0};
                }
            } else if (IsId(chunk, "CAMG")) {
                // Hold-and-modify and half-bright pictures are not plain
                // colour indices: refused rather than shown wrong.
                if (dataSize >= 4 && std::fread(data, 1, 4, file) == 4 &&
                    (GetBE32(data) & (kCamgHam | kCamgExtraHalfBrite)) != 0)
                    return kDibErrorUnsupported;
            } else if (IsId(chunk, "DCOL")) {
                return kDibErrorUnsupported;
            } else if (IsId(chunk, "BODY") && s.haveHeader) {
                return ReadBodyChunk(file, dataSize, s, image, progress, user);
            }
            at += 8 + chunkSize + (chunkSize & 1);
        }
        offset = next;
    }
    return result;
}

// The pixel values of one picture row, padded with zeros to whole plane
// bytes: one channel of indices, or red, green and blue.
void RowToChannels(const DibStream& image, int y, std::vector<uint8_t>* channels)
{
    const uint8_t* row = image.GetRowPtr(y);
    const int width = image.GetWidth();
    switch (image.GetBitCount()) {
    case 1:
        for (int x = 0; x < width; ++x)
            channels[0][size_t(x)] = (row[x >> 3] >> (7 - (x & 7))) & 1;
        break;
    case 4:
        for (int x = 0; x < width; ++x)
            channels[0][size_t(x)] = (x & 1) ? row[x >> 1] & 15 : row[x >> 1] >> 4;
        break;
    case 8:
        std::memcpy(channels[0].data(), row, size_t(width));
        break;
    default: {
        const int step = image.GetBitCount() / 8;
        for (int x = 0; x < width; ++x, row += step) {
            channels[0][size_t(x)] = row[2];
            channels[1][size_t(x)] = row[1];
            channels[2][size_t(x)] = row[0];
        }
        break;
    }
    }
}

bool WriteBody(iff_outstream& out, const DibStream& image, int planes)
{
    const int width = image.GetWidth();
    const int height = image.GetHeight();
    const int rowBytes = RowBytes(width);
    const int64_t length = int64_t(height) * planes * rowBytes;
    if (length > 0x7FFFFFF0 || !out.WriteId("BODY") || !out.WriteLong(int32_t(length)))
        return false;
    uint8_t* body = out.Extend(int(length));
    if (!body)
        return false;
    std::vector<uint8_t> channels[3];
    for (auto& channel : channels)
        channel.assign(size_t(rowBytes) * 8, 0);
    for (int y = 0; y < height; ++y) {
        RowToChannels(image, y, channels);
        // Each channel's eight pixels at a time become the bytes of its
        // (up to) eight planes.
        uint8_t* rowPlanes = body + int64_t(y) * planes * rowBytes;
        for (int first = 0; first < planes; first += 8) {
            const uint8_t* values = channels[first / 8].data();
            const int count = std::min(8, planes - first);
            for (int b = 0; b < rowBytes; ++b) {
                const uint64_t bytes = Transpose8x8(LoadBigEndian64(values + 8 * b));
                for (int j = 0; j < count; ++j)
                    rowPlanes[size_t(first + j) * size_t(rowBytes) + size_t(b)] = uint8_t(bytes >> (8 * j));
            }
        }
    }
    // Plane rows are of even length, so the body needs no pad byte.
    return true;
}

} // namespace

int iff_outstream::AppendShort(uint16_t value)
{
    const uint8_t bytes[2] = {uint8_t(value >> 8), uint8_t(value)};
    return Append(bytes, 2);
}

int iff_outstream::AppendInt(uint32_t value)
{
    const uint8_t bytes[4] = {uint8_t(value >> 24), uint8_t(value >> 16), uint8_t(value >> 8), uint8_t(value)};
    return Append(bytes, 4);
}

uint8_t* iff_outstream::Extend(int n)
{
    const int at = length;
    if (n < 0 || !Grow(n, n))
        return nullptr;
    length += n;
    return data + at;
}

bool ReadIffImage(FILE* file, DibStream* dib, ImageProgressProc progress, int user)
{
    DibStream image;
    const int error = ReadIlbm(file, image, progress, user);
    if (error != kDibErrorNone) {
        dib->SetError(error);
        return false;
    }
    dib->Swap(image);
    dib->SetError(kDibErrorNone);
    return true;
}

bool LoadIffFileW(const wchar_t* path, DibStream* dib, ImageProgressProc progress, int user)
{
    return ReadImageFileW(path, dib, ReadIffImage, progress, user);
}

bool LoadIffFile(const char* path, DibStream* dib, ImageProgressProc progress, int user)
{
    return ReadImageFileA(path, dib, ReadIffImage, progress, user);
}

bool WriteIffImage(iff_outstream* out, DibStream* dib)
{
    if (!dib->HasBits()) {
        dib->SetError(kDibErrorWrite);
        return false;
    }
    // 16-bit images are written from a 24-bit copy; 32-bit rows give their
    // colours and drop the alpha.
    DibReference converted;
    if (dib->GetBitCount() == 16) {
        converted = ConvertedCopy(dib, 24);
        if (!converted)
            return false;
    }
    const DibStream& image = converted ? *converted : *dib;
    const int depth = image.GetBitCount();
    const int planes = depth == 32 ? 24 : depth;
    const int width = image.GetWidth();
    const int height = image.GetHeight();
    bool ok = width <= 0xFFFF && height <= 0xFFFF;
    ok = ok && out->WriteId("ILBM") && out->WriteId("BMHD") && out->WriteLong(kBmhdBytes) &&
         out->WriteWord(int16_t(width)) && out->WriteWord(int16_t(height)) && out->WriteWord(0) &&
         out->WriteWord(0) && out->WriteByte(uint8_t(planes)) && out->WriteByte(0) && out->WriteByte(0) &&
         out->WriteByte(0) && out->WriteWord(0) && out->WriteByte(1) && out->WriteByte(1) &&
         out->WriteWord(int16_t(width)) && out->WriteWord(int16_t(height));
    if (ok && depth <= 8) {
        const int entries = 1 << depth;
        const int count = std::min(image.GetColorCount(), entries);
        const RGBQUAD* table = image.GetColorTable();
        ok = out->WriteId("CMAP") && out->WriteLong(3 * entries);
        for (int i = 0; ok && i < entries; ++i) {
            const RGBQUAD c = i < count ? table[i] : RGBQUAD{0, 0, 0, 0};
            ok = out->WriteByte(c.rgbRed) && out->WriteByte(c.rgbGreen) && out->WriteByte(c.rgbBlue);
        }
    }
    ok = ok && WriteBody(*out, image, planes);
    if (!ok)
        dib->SetError(width > 0xFFFF || height > 0xFFFF ? kDibErrorUnsupported : kDibErrorAllocate);
    return ok;
}

bool WriteIffFile(FILE* file, DibStream* dib, ImageProgressProc, int)
{
    iff_outstream contents;
    if (!WriteIffImage(&contents, dib))
        return false;
    uint8_t form[8] = {'F', 'O', 'R', 'M'};
    const uint32_t length = uint32_t(contents.GetLength());
    for (int i = 0; i < 4; ++i)
        form[4 + i] = uint8_t(length >> (24 - 8 * i));
    if (std::fwrite(form, 1, sizeof(form), file) != sizeof(form) ||
        std::fwrite(contents.GetBuffer(), 1, length, file) != length) {
        dib->SetError(kDibErrorWrite);
        return false;
    }
    return true;
}

bool SaveIffFileW(const wchar_t* path, DibStream* dib, int, int)
{
    return WriteImageFileW(path, dib, WriteIffFile, nullptr, 0);
}
