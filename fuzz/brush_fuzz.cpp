// link: zr_paint
// Reads the input as a brush file. The figures read, written again, must
// read back to the same figures.
#include <cstdlib>

#include "fuzz/stream_input.h"
#include "paint/brush_file.h"

namespace {

// Compares the counts first, so that index i is in range for both lists in the loop. Order
// matters: the same figures in another order are not equal.
bool SameFigures(const FigureOptions& a, const FigureOptions& b)
{
    if (a.GetCount() != b.GetCount())
        return false;
    for (int i = 0; i < a.GetCount(); ++i) {
        const BrushOption& x = *a.GetItem(i);
        const BrushOption& y = *b.GetItem(i);
        if (x.width != y.width || x.height != y.height || x.offsetX != y.offsetX || x.offsetY != y.offsetY ||
            x.values != y.values)
            return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FILE* file = OpenInputStream(data, size);
    if (!file)
        return 0;
    FigureOptions figures;
    // The result is ignored because arbitrary input may be refused; whatever figures the list then
    // holds must still survive the round trip.
    ReadBrushFile(file, figures);
    std::fclose(file);
    const std::string text = FormatBrushFile(figures);
    FILE* again = OpenInputStream(reinterpret_cast<const uint8_t*>(text.data()), text.size());
    if (!again)
        return 0;
    FigureOptions reread;
    // A refusal here aborts just as a difference does, since this text came from FormatBrushFile
    // and not from the raw input.
    if (!ReadBrushFile(again, reread) || !SameFigures(figures, reread))
        std::abort();
    std::fclose(again);
    return 0;
}
