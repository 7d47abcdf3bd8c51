// link: zr_ui
// Reads the input as a command-panel style file; every icon rectangle the
// check lets through lies inside the image it was checked against.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "fuzz/stream_input.h"
#include "ui/panel_layout.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FILE* file = OpenInputStream(data, size);
    if (!file)
        return 0;
    std::vector<MPanelLayoutLine> lines;
    ReadPanelLayout(file, lines);
    std::fclose(file);
    for (const MPanelLayoutLine& line : lines)
        for (const MPanelOption& option : line.options) {
            const MIconRect& r = option.rect;
            if (IconRectInside(r, 240, 24) &&
                (r.x < 0 || r.y < 0 || r.w <= 0 || r.h <= 0 || int64_t(r.x) + r.w > 240 || int64_t(r.y) + r.h > 24))
                std::abort();
        }
    return 0;
}
