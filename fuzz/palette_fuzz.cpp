// link: zr_ui
// Reads the input as a palette file. A palette read whole must write a file
// that reads back to the same entries.
#include <cstdlib>
#include <vector>

#include "fuzz/stream_input.h"
#include "ui/palette_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FILE* file = OpenInputStream(data, size);
    if (!file)
        return 0;
    std::vector<PaletteEntry> entries;
    const bool ok = ReadPalette(file, entries);
    std::fclose(file);
    if (!ok)
        return 0;
    const std::string text = FormatPalette(entries);
    FILE* again = OpenInputStream(reinterpret_cast<const uint8_t*>(text.data()), text.size());
    if (!again)
        return 0;
    std::vector<PaletteEntry> reread;
    if (!ReadPalette(again, reread) || reread != entries)
        std::abort();
    std::fclose(again);
    return 0;
}
