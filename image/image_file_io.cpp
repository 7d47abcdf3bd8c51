/*
 * Runs an image reader or writer on the file at a path. Reading opens the file, calls the reader
 * and closes it whatever the result; writing goes through a ReplacingFile, committed only after
 * the writer succeeds. Failures to open or commit put a code on the image here, while a failing
 * reader or writer sets its own. The remaining functions serve those codecs with converted copies,
 * a size bound and buffered reads.
 */
#include "image/image_file_io.h"

#include "foundation/text_encoding.h"
#include "image/dib_stream.h"
#include "platform/files.h"

#include <cstring>
#include <string>

namespace {

std::wstring& CodecDirectory()
{
    // Built on the first call, so it is ready even for callers that run during static
    // initialization.
    static std::wstring directory;
    return directory;
}

bool ReadAndClose(FILE* file, DibStream* dib, ImageReader read, ImageProgressProc progress, int user)
{
    if (!file) {
        dib->SetError(kDibErrorOpen);
        return false;
    }
    const bool ok = read(file, dib, progress, user);
    std::fclose(file);
    return ok;
}

bool WriteThrough(const std::wstring& path, DibStream* dib, ImageWriter write, ImageProgressProc progress, int user)
{
    ReplacingFile target;
    FILE* file = target.Open(path);
    if (!file) {
        dib->SetError(kDibErrorOpen);
        return false;
    }
    if (!write(file, dib, progress, user))
        return false;
    if (!target.Commit()) {
        dib->SetError(kDibErrorWrite);
        return false;
    }
    return true;
}

} // namespace

void SetDibCodecDirectory(const wchar_t* dir)
{
    CodecDirectory() = dir ? dir : L"";
}

std::wstring GetDibCodecDirectory()
{
    return CodecDirectory();
}

bool ReadImageFileW(const wchar_t* path, DibStream* dib, ImageReader read, ImageProgressProc progress, int user)
{
    return ReadAndClose(path ? OpenFileW(path, "rb") : nullptr, dib, read, progress, user);
}

bool ReadImageFileA(const char* path, DibStream* dib, ImageReader read, ImageProgressProc progress, int user)
{
    return ReadAndClose(path ? OpenFileA(path, "rb") : nullptr, dib, read, progress, user);
}

bool WriteImageFileW(const wchar_t* path, DibStream* dib, ImageWriter write, ImageProgressProc progress, int user)
{
    if (!path) {
        dib->SetError(kDibErrorOpen);
        return false;
    }
    return WriteThrough(path, dib, write, progress, user);
}

bool WriteImageFileA(const char* path, DibStream* dib, ImageWriter write, ImageProgressProc progress, int user)
{
    if (!path) {
        dib->SetError(kDibErrorOpen);
        return false;
    }
    return WriteThrough(AnsiToWide(path), dib, write, progress, user);
}

void DibReleaser::operator()(DibStream* dib) const
{
    dib->Release();
}

DibReference ConvertedCopy(DibStream* dib, int bitCount)
{
    DibReference copy(dib->Clone());
    if (copy && !copy->ConvertBitCount(bitCount, 0)) {
        // The code must move to dib before reset releases the copy that holds it.
        dib->SetError(copy->error);
        copy.reset();
    }
    return copy;
}

bool IsImageFileSizeAllowed(int64_t width, int64_t height, int bitCount)
{
    if (width <= 0 || height <= 0 || width > 0x7FFFFFFF || height > 0x7FFFFFFF)
        return false;
    const int64_t stride = DibStrideFor(width, bitCount);
    // Dividing the bound avoids overflowing stride * height: at height 1000 the widest stride
    // allowed is 536870912 / 1000 = 536870 bytes.
    return stride > 0 && stride <= kMaxImageFileBytes / height;
}

int64_t RemainingFileBytes(FILE* file)
{
    const long here = std::ftell(file);
    if (here < 0 || std::fseek(file, 0, SEEK_END) != 0)
        return -1;
    const long end = std::ftell(file);
    // The position is restored before end is judged, so a failed ftell, whose -1 is below here,
    // still leaves the stream where it was.
    if (std::fseek(file, here, SEEK_SET) != 0 || end < here)
        return -1;
    return int64_t(end) - here;
}

bool FileByteReader::Refill()
{
    pos_ = 0;
    len_ = std::fread(buffer_, 1, sizeof(buffer_), file_);
    return len_ > 0;
}

bool FileByteReader::Read(void* out, size_t n)
{
    auto* to = static_cast<uint8_t*>(out);
    while (n > 0) {
        if (pos_ == len_ && !Refill())
            return false;
        // Takes what the buffer still holds, then refills: with 10 bytes left and n = 16, it
        // copies 10, then 6.
        const size_t take = len_ - pos_ < n ? len_ - pos_ : n;
        std::memcpy(to, buffer_ + pos_, take);
        pos_ += take;
        to += take;
        n -= take;
    }
    return true;
}
