// link: zr_image
// Reads the input as a BMP file of any depth. Nothing may be read or written
// outside a buffer; a picture that reads is written and read back the same,
// and a refused one leaves the image as it was.
#include <cstdint>
#include <cstdio>

#include "fuzz/image_fuzz_support.h"
#include "image/dib_stream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    DibStream image;
    FILE* file = OpenInput(data, size);
    const bool ok = image.ReadBmp(file, 0x3F);
    std::fclose(file);
    Check(ok == image.HasBits());
    if (ok) {
        CheckRoundTrip(
            image, [](FILE* out, DibStream& d) { return d.WriteBmp(out); },
            [](FILE* in, DibStream& d) { return d.ReadBmp(in, 0x3F); });
    }
    return 0;
}
