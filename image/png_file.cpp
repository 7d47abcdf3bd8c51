/*
 * Moves pictures between PNG files and DibStream images through libpng. ReadPng and WritePng work
 * on an open FILE; libpng's own complaints and the checks made here both end in png_error, which
 * jumps back to the setjmp of the running function, where the libpng structures are freed and an
 * error code is picked. Reading fills a local image that is swapped into the caller's on success.
 * The path functions hand ReadPngImage or WritePngImage to the shared file helpers.
 */
#include "image/png_file.h"

#include "image/dib_stream.h"

#include <csetjmp>
#include <png.h>

// libpng reports failures by longjmp: the functions that call it create no
// object with a destructor between their setjmp and their last libpng call.

namespace {

struct PngStream {
    FILE* file;
    // Set after setjmp and read after the jump back, when a plain local could have lost its value,
    // hence volatile. It tells a failure of the file from data that libpng refuses.
    volatile bool failed;
};

// libpng requires that its error handler does not return. The message is dropped.
[[noreturn]] void OnPngError(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

void OnPngWarning(png_structp, png_const_charp) {}

// The callback cannot return a short count, so it has to leave through png_error; the flag is set
// first because nothing after that call runs.
void ReadPngData(png_structp png, png_bytep out, size_t bytes)
{
    auto* stream = static_cast<PngStream*>(png_get_io_ptr(png));
    if (std::fread(out, 1, bytes, stream->file) != bytes) {
        stream->failed = true;
        png_error(png, "short read");
    }
}

void WritePngData(png_structp png, png_bytep bytes, size_t count)
{
    auto* stream = static_cast<PngStream*>(png_get_io_ptr(png));
    if (std::fwrite(bytes, 1, count, stream->file) != count) {
        stream->failed = true;
        png_error(png, "short write");
    }
}

// Needed although empty: for a null flush callback libpng installs its own, which takes the I/O
// pointer for a FILE, and here it is a PngStream.
void FlushPngData(png_structp) {}

// Sets the unpacking of the file's colour type and returns the depth of the
// image that holds it.
int ChooseReadLayout(png_structp png, png_infop info)
{
    const int colorType = png_get_color_type(png, info);
    const int bitDepth = png_get_bit_depth(png, info);
    const bool transparent = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    if (bitDepth == 16)
        png_set_scale_16(png);
    switch (colorType) {
    case PNG_COLOR_TYPE_PALETTE:
        if (!transparent) {
            // Spreads 1-, 2- and 4-bit indices to a byte each without changing their values, so
            // they still fit the file's palette.
            png_set_packing(png);
            return 8;
        }
        png_set_palette_to_rgb(png);
        break;
    case PNG_COLOR_TYPE_GRAY:
        if (!transparent) {
            // Unlike packing, this also scales the values: 7 in a 4-bit image becomes 7 * 17 =
            // 119.
            png_set_expand_gray_1_2_4_to_8(png);
            return 8;
        }
        png_set_gray_to_rgb(png);
        break;
    case PNG_COLOR_TYPE_GRAY_ALPHA:
        png_set_gray_to_rgb(png);
        break;
    case PNG_COLOR_TYPE_RGB:
        // Only switches the swap on, so the second call at the end, reached by an RGB image with a
        // transparent colour, does not undo it.
        png_set_bgr(png);
        if (!transparent)
            return 24;
        break;
    default:
        break;
    }
    if (transparent)
        png_set_tRNS_to_alpha(png);
    png_set_bgr(png);
    return 32;
}

void CopyPalette(png_structp png, png_infop info, DibStream& image)
{
    png_colorp palette = nullptr;
    int count = 0;
    if (png_get_color_type(png, info) != PNG_COLOR_TYPE_PALETTE) {
        image.SetGrayPalette();
        return;
    }
    png_get_PLTE(png, info, &palette, &count);
    RGBQUAD* table = image.GetColorTable();
    // All 256 entries are filled, since an index in a damaged file may lie beyond a short palette;
    // such pixels come out black.
    for (int i = 0; i < 256; ++i)
        table[i] = i < count ? RGBQUAD{palette[i].blue, palette[i].green, palette[i].red, 0} : RGBQUAD{0, 0, 0, 0};
    image.GetInfo()->biClrUsed = uint32_t(count > 0 ? count : 256);
}

int ReadPng(FILE* file, DibStream& image, ImageProgressProc progress, int user)
{
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, OnPngError, OnPngWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return kDibErrorAllocate;
    }
    PngStream stream{file, false};
    volatile int error = kDibErrorInvalidImage;
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        // A file that ends early gives kDibErrorRead whatever error holds; data that was read but
        // refused gives kDibErrorInvalidImage, unless a check below stored a code of its own.
        return stream.failed ? kDibErrorRead : error;
    }
    png_set_read_fn(png, &stream, ReadPngData);
    // Only the picture's own chunks are read; the others (texts, profiles)
    // are skipped unread, so that a damaged length in one of them cannot
    // make the reader allocate what the file does not hold.
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
    png_read_info(png, info);
    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    const int depth = ChooseReadLayout(png, info);
    // Tested on the header's numbers, before they are narrowed to int and before memory is taken
    // for them.
    if (!IsImageFileSizeAllowed(width, height, depth)) {
        error = kDibErrorUnsupported;
        png_error(png, "image too large");
    }
    const int passes = png_set_interlace_handling(png);
    // Makes png_get_rowbytes count the transformations, so it must follow ChooseReadLayout and the
    // interlace call.
    png_read_update_info(png, info);
    // png_read_row writes this many bytes into an image row: 100 pixels at 24 bits must give 300.
    if (png_get_rowbytes(png, info) != size_t(width) * size_t(depth / 8))
        png_error(png, "unexpected row layout");
    if (!image.Create(int(width), int(height), depth)) {
        error = image.error;
        png_error(png, "no memory");
    }
    if (depth == 8)
        CopyPalette(png, info, image);
    const int rows = int(height);
    for (int pass = 0; pass < passes; ++pass) {
        for (int y = 0; y < rows; ++y) {
            // An interlaced file goes through the rows seven times, each pass adding its pixels to
            // those already in the row, so the rows must keep their content between passes.
            png_read_row(png, image.GetRowPtr(y), nullptr);
            // Row 5 of pass 2 in an interlaced image of 100 rows is reported as 205 of 700. A stop
            // is no libpng error, so the structures are freed here.
            if (!ContinueAfterRow(progress, user, pass * rows + y, passes * rows)) {
                png_destroy_read_struct(&png, &info, nullptr);
                return kDibErrorInterrupted;
            }
        }
    }
    png_destroy_read_struct(&png, &info, nullptr);
    return kDibErrorNone;
}

int WritePng(FILE* file, const DibStream& image, ImageProgressProc progress, int user)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, OnPngError, OnPngWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return kDibErrorAllocate;
    }
    PngStream stream{file, false};
    png_color palette[256];
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return stream.failed ? kDibErrorWrite : kDibErrorAllocate;
    }
    png_set_write_fn(png, &stream, WritePngData, FlushPngData);
    const int depth = image.GetBitCount();
    const int width = image.GetWidth();
    const int height = image.GetHeight();
    if (depth <= 8) {
        // Every index the depth can hold gets an entry, so that no pixel
        // names a colour the file lacks.
        const int entries = 1 << depth;
        // The smaller of the two keeps the loop inside both tables: a 4-bit image with 10 colours
        // writes 16 entries, the last 6 black.
        const int count = image.GetColorCount() < entries ? image.GetColorCount() : entries;
        const RGBQUAD* table = image.GetColorTable();
        for (int i = 0; i < entries; ++i)
            palette[i] =
                i < count ? png_color{table[i].rgbRed, table[i].rgbGreen, table[i].rgbBlue} : png_color{0, 0, 0};
        png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), depth, PNG_COLOR_TYPE_PALETTE,
                     PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_set_PLTE(png, info, palette, entries);
    } else {
        png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8,
                     depth == 32 ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    }
    png_write_info(png, info);
    // Image rows hold blue first and PNG wants red first; libpng swaps while writing, so the image
    // itself stays untouched.
    if (depth > 8)
        png_set_bgr(png);
    for (int y = 0; y < height; ++y) {
        png_write_row(png, image.GetRowPtr(y));
        if (!ContinueAfterRow(progress, user, y, height)) {
            png_destroy_write_struct(&png, &info);
            return kDibErrorInterrupted;
        }
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return kDibErrorNone;
}

} // namespace

// The image lives here and not in ReadPng, so that its destructor is outside the reach of the
// jump.
bool ReadPngImage(FILE* file, DibStream* dib, ImageProgressProc progress, int user)
{
    DibStream image;
    const int error = ReadPng(file, image, progress, user);
    dib->SetError(error);
    if (error != kDibErrorNone)
        return false;
    dib->Swap(image);
    return true;
}

bool LoadPngFileW(const wchar_t* path, DibStream* dib, ImageProgressProc progress, int user)
{
    return ReadImageFileW(path, dib, ReadPngImage, progress, user);
}

bool LoadPngFile(const char* path, DibStream* dib, ImageProgressProc progress, int user)
{
    return ReadImageFileA(path, dib, ReadPngImage, progress, user);
}

bool WritePngImage(FILE* file, DibStream* dib, ImageProgressProc progress, int user)
{
    if (!dib->HasBits()) {
        dib->SetError(kDibErrorWrite);
        return false;
    }
    // 5-5-5 pixels have no PNG layout: they are written from a 24-bit copy.
    DibReference converted;
    if (dib->GetBitCount() == 16) {
        converted = ConvertedCopy(dib, 24);
        if (!converted)
            return false;
    }
    // The copy, if one was made, lives until the function returns; the caller's image keeps its 16
    // bits.
    const int error = WritePng(file, converted ? *converted : *dib, progress, user);
    if (error != kDibErrorNone) {
        dib->SetError(error);
        return false;
    }
    return true;
}

bool SavePngFileW(const wchar_t* path, DibStream* dib, ImageProgressProc progress, int user)
{
    return WriteImageFileW(path, dib, WritePngImage, progress, user);
}
