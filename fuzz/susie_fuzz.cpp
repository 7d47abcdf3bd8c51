// link: zr_image
// Takes the input as a plug-in's reply: its first two bytes give the size of
// the info block, the rest after it is the bits block, each copied into a
// buffer of exactly its size. Nothing may be read outside the blocks; a
// refused reply leaves the image as it was.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "fuzz/image_fuzz_support.h"
#include "image/susie_plugin.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    const size_t infoSize = std::min<size_t>(size - 2, size_t(data[0] | data[1] << 8));
    std::vector<uint8_t> info(data + 2, data + 2 + infoSize);
    std::vector<uint8_t> bits(data + 2 + infoSize, data + size);
    DibStream image;
    image.Create(1, 1, 24);
    const uint8_t* before = image.GetBits();
    const bool ok = CopySusieBitmap(&image, info.data(), info.size(), bits.data(), bits.size());
    Check(ok ? image.GetBits() != before : image.GetBits() == before);
    if (ok)
        PixelColours(image);
    return 0;
}
