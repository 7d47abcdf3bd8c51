#pragma once
// What the image file readers and writers share: the progress callback, the
// bound on what a file may unpack to, the opening of a file for a reader and
// the replacing of one by a writer, converted copies for the writers,
// buffered byte reads for the decoders and the fields of file headers.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

class DibStream;

// Called after each row with the fraction done; false stops the operation.
using ImageProgressProc = bool (*)(float fraction, int user);

// True to go on: no callback, or the callback's answer for row of rows.
inline bool ContinueAfterRow(ImageProgressProc progress, int user, int row, int rows)
{
    return !progress || progress(float(row) / float(rows), user);
}

// The most pixel bytes an image read from a file may hold. A few bytes of
// run-length or deflate data can describe a huge picture; past this bound
// the reader refuses the file before allocating it.
constexpr int64_t kMaxImageFileBytes = int64_t(1) << 29;

// Whether an image of width x height at bitCount fits kMaxImageFileBytes.
bool IsImageFileSizeAllowed(int64_t width, int64_t height, int bitCount);

// Reads an image from an open stream; on failure it leaves its code in the
// image and the image as it was.
using ImageReader = bool (*)(FILE* file, DibStream* dib, ImageProgressProc progress, int user);

// Opens the file (error 3 when it cannot be) and reads it with read.
bool ReadImageFileW(const wchar_t* path, DibStream* dib, ImageReader read, ImageProgressProc progress, int user);
bool ReadImageFileA(const char* path, DibStream* dib, ImageReader read, ImageProgressProc progress, int user);

// Writes an image to an open stream; on failure it leaves its code in the
// image.
using ImageWriter = bool (*)(FILE* file, DibStream* dib, ImageProgressProc progress, int user);

// Writes the file beside path and renames it over path once complete, so
// that a failed save leaves the old file as it was (the rules are those of
// WriteFileReplacing): the writer's code when it fails, error 3 when the
// file cannot be made, 5 when the bytes do not reach the disk.
bool WriteImageFileW(const wchar_t* path, DibStream* dib, ImageWriter write, ImageProgressProc progress, int user);
bool WriteImageFileA(const char* path, DibStream* dib, ImageWriter write, ImageProgressProc progress, int user);

// A reference to an image, released when it ends.
struct DibReleaser {
    void operator()(DibStream* dib) const;
};
using DibReference = std::unique_ptr<DibStream, DibReleaser>;

// A copy of dib converted to bitCount for a writer that has no layout for
// dib's own depth; null, with the failure's code on dib, when it cannot be
// made.
DibReference ConvertedCopy(DibStream* dib, int bitCount);

// The folder of the JPEG and PNG codec libraries, a setting the program
// keeps; the codecs are linked into the library, so it changes nothing.
void SetDibCodecDirectory(const wchar_t* dir);
std::wstring GetDibCodecDirectory();

// Bytes between the current position and the end; -1 when the stream cannot
// tell (the position is then where it was).
int64_t RemainingFileBytes(FILE* file);

// Buffered reads for decoders that take a few bytes at a time.
class FileByteReader {
public:
    explicit FileByteReader(FILE* file) : file_(file) {}
    FileByteReader(const FileByteReader&) = delete;
    FileByteReader& operator=(const FileByteReader&) = delete;

    // False at the end of the stream or on a read error.
    bool ReadByte(uint8_t& out)
    {
        if (pos_ == len_ && !Refill())
            return false;
        out = buffer_[pos_++];
        return true;
    }
    // All n bytes or false (the bytes that were there are consumed).
    bool Read(void* out, size_t n);

private:
    bool Refill();

    FILE* file_;
    size_t pos_ = 0;
    size_t len_ = 0;
    uint8_t buffer_[1 << 16];
};

// Little- and big-endian fields of the file headers.
inline uint16_t GetLE16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
inline uint32_t GetLE32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
inline uint16_t GetBE16(const uint8_t* p) { return uint16_t(p[0] << 8 | p[1]); }
inline uint32_t GetBE32(const uint8_t* p)
{
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}
inline void PutLE16(uint8_t* p, uint32_t v)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}
inline void PutLE32(uint8_t* p, uint32_t v)
{
    PutLE16(p, v);
    PutLE16(p + 2, v >> 16);
}
