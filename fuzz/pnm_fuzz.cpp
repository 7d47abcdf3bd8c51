// link: zr_image
// Reads the input as a PPM or PGM file, binary or text. Nothing may be read
// or written outside a buffer; a picture that reads is written and read back
// the same.
#include <cstdint>
#include <cstdio>

#include "fuzz/image_fuzz_support.h"
#include "image/pnm_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    DibStream image;
    FILE* file = OpenInput(data, size);
    const bool ok = ReadPnmImage(file, &image, nullptr, 0);
    std::fclose(file);
    Check(ok == image.HasBits());
    if (ok) {
        const bool grey = image.GetBitCount() == 8;
        CheckRoundTrip(
            image,
            [grey](FILE* out, DibStream& d) {
                return grey ? WritePgmImage(out, &d, nullptr, 0) : WritePpmImage(out, &d, nullptr, 0);
            },
            [](FILE* in, DibStream& d) { return ReadPnmImage(in, &d, nullptr, 0); });
    }
    return 0;
}
