// link: zr_ui
// Reads the input as a colour library file: every colour is a plain 24-bit
// window-system colour.
#include <cstdlib>
#include <vector>

#include "fuzz/stream_input.h"
#include "ui/color_library.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FILE* file = OpenInputStream(data, size);
    if (!file)
        return 0;
    std::vector<ColorCategory> categories;
    ReadColorLibrary(file, categories);
    std::fclose(file);
    for (const ColorCategory& category : categories)
        for (const ColorItem& item : category.Items)
            if (item.Color > 0xFFFFFF)
                std::abort();
    return 0;
}
