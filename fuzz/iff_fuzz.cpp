// link: zr_image
// Reads the input as an IFF ILBM file. Nothing may be read or written
// outside a buffer; a picture that reads is written and read back the same.
#include <cstdint>
#include <cstdio>

#include "fuzz/image_fuzz_support.h"
#include "image/iff_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    DibStream image;
    FILE* file = OpenInput(data, size);
    const bool ok = ReadIffImage(file, &image, nullptr, 0);
    std::fclose(file);
    Check(ok == image.HasBits());
    if (ok) {
        CheckRoundTrip(
            image, [](FILE* out, DibStream& d) { return WriteIffFile(out, &d, nullptr, 0); },
            [](FILE* in, DibStream& d) { return ReadIffImage(in, &d, nullptr, 0); });
    }
    return 0;
}
