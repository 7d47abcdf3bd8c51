#include "image/jpeg_file.h"

#include "image/dib_stream.h"

#include <csetjmp>
#include <cstdio>
// clang-format off
#include <jpeglib.h>
#include <jerror.h>
// clang-format on

// libjpeg reports failures by longjmp: the functions that call it create no
// object with a destructor between their setjmp and their last libjpeg call.

namespace {

constexpr int kQuality = 90;
// A progressive file may hold any number of scans, each a pass over the
// whole picture; real files have a few dozen.
constexpr int kMaxScans = 500;

struct JpegErrorManager {
    jpeg_error_mgr manager;
    jmp_buf jump;
    // What a failure reports when the message does not tell more.
    volatile int code;
};

[[noreturn]] void Fail(j_common_ptr cinfo, int code)
{
    auto* error = reinterpret_cast<JpegErrorManager*>(cinfo->err);
    error->code = code;
    std::longjmp(error->jump, 1);
}

[[noreturn]] void OnJpegError(j_common_ptr cinfo)
{
    auto* error = reinterpret_cast<JpegErrorManager*>(cinfo->err);
    switch (error->manager.msg_code) {
    case JERR_OUT_OF_MEMORY:
    case JERR_NO_BACKING_STORE:
        Fail(cinfo, kDibErrorAllocate);
    case JERR_FILE_READ:
    case JERR_INPUT_EMPTY:
    case JERR_INPUT_EOF:
        Fail(cinfo, kDibErrorRead);
    case JERR_FILE_WRITE:
        Fail(cinfo, kDibErrorWrite);
    default:
        Fail(cinfo, error->code);
    }
}

// Warnings pass, except the end of the file inside the picture: the rows
// after it would be made up.
void OnJpegMessage(j_common_ptr cinfo, int level)
{
    if (level < 0 && cinfo->err->msg_code == JWRN_JPEG_EOF)
        Fail(cinfo, kDibErrorRead);
}

void OnJpegProgress(j_common_ptr cinfo)
{
    if (cinfo->is_decompressor && reinterpret_cast<j_decompress_ptr>(cinfo)->input_scan_number > kMaxScans)
        Fail(cinfo, kDibErrorUnsupported);
}

void InstallErrorManager(j_common_ptr cinfo, JpegErrorManager& error, int code)
{
    cinfo->err = jpeg_std_error(&error.manager);
    error.manager.error_exit = OnJpegError;
    error.manager.emit_message = OnJpegMessage;
    error.code = code;
}

// CMYK samples to blue, green, red. Files with an Adobe marker store the
// inks inverted, as Photoshop writes them.
void CmykToBgr(const uint8_t* cmyk, uint8_t* bgr, int width, bool inverted)
{
    for (int x = 0; x < width; ++x, cmyk += 4, bgr += 3) {
        const int k = inverted ? cmyk[3] : 255 - cmyk[3];
        for (int c = 0; c < 3; ++c) {
            const int ink = inverted ? cmyk[c] : 255 - cmyk[c];
            bgr[2 - c] = uint8_t((ink * k + 127) / 255);
        }
    }
}

int ReadJpeg(FILE* file, DibStream& image, ImageProgressProc progress, int user)
{
    jpeg_decompress_struct cinfo;
    JpegErrorManager error;
    jpeg_progress_mgr monitor{};
    InstallErrorManager(reinterpret_cast<j_common_ptr>(&cinfo), error, kDibErrorInvalidImage);
    if (setjmp(error.jump)) {
        jpeg_destroy_decompress(&cinfo);
        return error.code;
    }
    jpeg_create_decompress(&cinfo);
    cinfo.mem->max_memory_to_use = long(kMaxImageFileBytes);
    monitor.progress_monitor = OnJpegProgress;
    cinfo.progress = &monitor;
    jpeg_stdio_src(&cinfo, file);
    jpeg_read_header(&cinfo, TRUE);
    const bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
    const bool grey = cinfo.num_components == 1;
    cinfo.out_color_space = grey ? JCS_GRAYSCALE : cmyk ? JCS_CMYK : JCS_EXT_BGR;
    const int depth = grey ? 8 : 24;
    if (!IsImageFileSizeAllowed(cinfo.image_width, cinfo.image_height, depth))
        Fail(reinterpret_cast<j_common_ptr>(&cinfo), kDibErrorUnsupported);
    jpeg_start_decompress(&cinfo);
    const int width = int(cinfo.output_width);
    const int height = int(cinfo.output_height);
    if (!image.Create(width, height, depth))
        Fail(reinterpret_cast<j_common_ptr>(&cinfo), image.error);
    if (grey)
        image.SetGrayPalette();
    JSAMPARRAY inks = cmyk ? (*cinfo.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&cinfo), JPOOL_IMAGE,
                                                        JDIMENSION(width) * 4, 1)
                           : nullptr;
    while (int(cinfo.output_scanline) < height) {
        const int y = int(cinfo.output_scanline);
        JSAMPROW row = cmyk ? inks[0] : image.GetRowPtr(y);
        jpeg_read_scanlines(&cinfo, &row, 1);
        if (cmyk)
            CmykToBgr(inks[0], image.GetRowPtr(y), width, cinfo.saw_Adobe_marker);
        if (!ContinueAfterRow(progress, user, y, height)) {
            jpeg_destroy_decompress(&cinfo);
            return kDibErrorInterrupted;
        }
    }
    // Every row is read: whatever follows the picture is not needed.
    jpeg_destroy_decompress(&cinfo);
    return kDibErrorNone;
}

int WriteJpeg(FILE* file, const DibStream& image, ImageProgressProc progress, int user)
{
    jpeg_compress_struct cinfo;
    JpegErrorManager error;
    InstallErrorManager(reinterpret_cast<j_common_ptr>(&cinfo), error, kDibErrorWrite);
    if (setjmp(error.jump)) {
        jpeg_destroy_compress(&cinfo);
        return error.code;
    }
    jpeg_create_compress(&cinfo);
    jpeg_stdio_dest(&cinfo, file);
    const int height = image.GetHeight();
    cinfo.image_width = JDIMENSION(image.GetWidth());
    cinfo.image_height = JDIMENSION(height);
    // 32-bit rows go in as they are, the alpha byte skipped.
    const bool alpha = image.GetBitCount() == 32;
    cinfo.input_components = alpha ? 4 : 3;
    cinfo.in_color_space = alpha ? JCS_EXT_BGRX : JCS_EXT_BGR;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, kQuality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    for (int y = 0; y < height; ++y) {
        JSAMPROW row = image.GetRowPtr(y);
        jpeg_write_scanlines(&cinfo, &row, 1);
        if (!ContinueAfterRow(progress, user, y, height)) {
            jpeg_destroy_compress(&cinfo);
            return kDibErrorInterrupted;
        }
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return kDibErrorNone;
}

} // namespace

bool ReadJpegImage(FILE* file, DibStream* dib, ImageProgressProc progress, int user)
{
    DibStream image;
    const int error = ReadJpeg(file, image, progress, user);
    dib->SetError(error);
    if (error != kDibErrorNone)
        return false;
    dib->Swap(image);
    return true;
}

bool LoadJpegFileW(const wchar_t* path, DibStream* dib, ImageProgressProc progress, int user)
{
    return ReadImageFileW(path, dib, ReadJpegImage, progress, user);
}

bool LoadJpegFile(const char* path, DibStream* dib, ImageProgressProc progress, int user)
{
    return ReadImageFileA(path, dib, ReadJpegImage, progress, user);
}

bool WriteJpegImage(FILE* file, DibStream* dib, ImageProgressProc progress, int user)
{
    if (!dib->HasBits()) {
        dib->SetError(kDibErrorWrite);
        return false;
    }
    // Depths other than 24 and 32 bits are written from a 24-bit copy; the
    // image itself keeps its depth.
    DibReference converted;
    if (dib->GetBitCount() != 24 && dib->GetBitCount() != 32) {
        converted = ConvertedCopy(dib, 24);
        if (!converted)
            return false;
    }
    const int error = WriteJpeg(file, converted ? *converted : *dib, progress, user);
    if (error != kDibErrorNone) {
        dib->SetError(error);
        return false;
    }
    return true;
}

bool SaveJpegFileW(const wchar_t* path, DibStream* dib, ImageProgressProc progress, int user)
{
    return WriteImageFileW(path, dib, WriteJpegImage, progress, user);
}
