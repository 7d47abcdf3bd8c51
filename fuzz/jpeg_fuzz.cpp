// link: zr_image
// Reads the input as a JPEG file. Nothing may be read or written outside a
// buffer; a picture that reads can be written and read again at its size.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "fuzz/image_fuzz_support.h"
#include "image/jpeg_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    DibStream image;
    FILE* file = OpenInput(data, size);
    const bool ok = ReadJpegImage(file, &image, nullptr, 0);
    std::fclose(file);
    Check(ok == image.HasBits());
    if (!ok || int64_t(image.GetWidth()) * image.GetHeight() > kRoundTripPixels)
        return 0;
    char* buffer = nullptr;
    size_t length = 0;
    FILE* out = open_memstream(&buffer, &length);
    Check(out && WriteJpegImage(out, &image, nullptr, 0) && std::fclose(out) == 0);
    FILE* in = OpenInput(reinterpret_cast<uint8_t*>(buffer), length);
    DibStream back;
    Check(ReadJpegImage(in, &back, nullptr, 0));
    std::fclose(in);
    std::free(buffer);
    Check(back.GetWidth() == image.GetWidth() && back.GetHeight() == image.GetHeight());
    return 0;
}
