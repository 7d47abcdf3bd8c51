#pragma once
// The brushes the brush panel builds: the four round pens from a radius and
// a power, and the figure and texture brushes from a list item. Powers are
// percentages (1..100).
#include <cstdint>
#include <memory>

#include "paint/brush_option.h"

enum BrushPen : int32_t { kPenFlat = 0, kPenDiffuse = 1, kPenCrayon = 2, kPenDiffuseCrayon = 3 };

// The C library's rand: 15-bit values from a seed (1 unless seeded), so a
// crayon's paper can be repeated.
class BrushRandom {
public:
    explicit BrushRandom(uint32_t seed = 1) : state(seed) {}
    int Next()
    {
        state = state * 22695477u + 1u;
        return int((state >> 16) & 0x7FFFu);
    }

private:
    uint32_t state;
};

// A radius below 1 paints as 1. The crayon pens draw a new paper from random.
std::unique_ptr<BrushOption> MakePenBrush(BrushPen pen, double radius, double power, BrushRandom& random);
// A plain stamp of the figure's coverage scaled by the power.
std::unique_ptr<BrushOption> MakeFigureBrush(const BrushOption& figure, double power);
// The texture's pattern as it is; the power does not apply.
std::unique_ptr<BrushOption> MakeTextureBrush(const BrushOption& texture);
