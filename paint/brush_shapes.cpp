/*
 * Builds the stamps used for painting. MakePenBrush lays out a PenDisc and hands it to the plain
 * or the crayon maker, which fills a square of bytes pixel by pixel; the figure and texture makers
 * copy a list item instead. Each result is a new brush that shares no memory with its source, so
 * the list item may change or go afterwards.
 */
#include "paint/brush_shapes.h"

#include <algorithm>
#include <cmath>

namespace {

// The pens' disc: n pixels from the centre pixel to the edge, m = 2n - 1
// across; pixel centres lie at column + 0.5, row + 0.5.
struct PenDisc {
    // The members are initialised in declaration order, radius, reach, side, and each builds on
    // the one before. A radius of 2.5 gives reach 3 and side 5.
    explicit PenDisc(double radiusIn)
        : radius(std::max(1.0, radiusIn)), reach(std::max(1, int(std::ceil(radius)))), side(2 * reach - 1)
    {
    }
    // Squared distance from the disc's centre, or -1 outside the disc.
    double Distance2(int column, int row) const
    {
        const double dx = side / 2.0 - (column + 0.5), dy = side / 2.0 - (row + 0.5);
        const double d2 = dx * dx + dy * dy;
        // The edge itself is outside: with radius 2.5 a corner of the 5 x 5 square has 4 + 4 = 8,
        // not below 6.25.
        return d2 < radius * radius ? d2 : -1.0;
    }
    // 1 at the centre falling to 0 at the edge.
    double Falloff(double d2) const
    {
        const double t = 1.0 - d2 / (radius * radius);
        return t * t;
    }

    double radius;
    int reach;
    int side;
};

int RoundEven(double value)
{
    return int(std::nearbyint(value));
}

// StampBrush accepts a crayon only with power-of-two sides, so the disc's side goes up to the next
// size offered: 5 becomes 16, 33 becomes 64.
int CrayonSide(int side)
{
    for (const int s : {16, 32, 64, 128})
        if (s >= side)
            return s;
    return 256;
}

std::unique_ptr<BrushOption> MakePlainPen(const PenDisc& disc, double power, bool diffuse)
{
    auto brush = std::make_unique<BrushOption>();
    brush->kind = kBrushPlain;
    brush->width = brush->height = disc.side;
    // Puts the disc's centre pixel on the painted one: reach 3 gives -2, and the centre is column
    // 2.
    brush->offsetX = brush->offsetY = 1 - disc.reach;
    brush->values.assign(size_t(disc.side) * size_t(disc.side), 0);
    // The flat pen drops the fraction: full power gives 255, half power 127.75 and so 127. At full
    // power the diffuse pen rounds 255.5 to 256 in its centre, which the clamp brings back to 255.
    const double full = power * 0.01 * 255.5;
    for (int row = 0; row < disc.side; ++row)
        for (int column = 0; column < disc.side; ++column) {
            const double d2 = disc.Distance2(column, row);
            if (d2 < 0.0)
                continue;
            const int value = diffuse ? RoundEven(disc.Falloff(d2) * full) : int(full);
            brush->values[size_t(row * disc.side + column)] = uint8_t(std::clamp(value, 0, 255));
        }
    return brush;
}

std::unique_ptr<BrushOption> MakeCrayonPen(const PenDisc& disc, double power, bool diffuse, BrushRandom& random)
{
    auto brush = std::make_unique<BrushOption>();
    brush->kind = kBrushCrayon;
    const int s = CrayonSide(disc.side);
    brush->width = brush->height = s;
    brush->offsetX = brush->offsetY = 1 - disc.reach;
    brush->values.resize(size_t(s) * size_t(s));
    for (uint8_t& paper : brush->values) {
        // One draw per paper pixel, row by row, so the same generator state gives the same paper.
        // Both forms yield 128 to 255; the diffuse one is 255 whenever bit 0x2000 is set.
        const int v = random.Next();
        if (!diffuse)
            paper = uint8_t(((v >> 7) & 0x7F) | 0x80);
        else
            paper = (v & 0x2000) ? 255 : uint8_t(((v >> 6) | 0x80) & 0xFF);
    }
    brush->extra.assign(size_t(s) * size_t(s), 0);
    const double full = power * 0.01 * 255;
    for (int row = 0; row < disc.side; ++row)
        for (int column = 0; column < disc.side; ++column) {
            const double d2 = disc.Distance2(column, row);
            if (d2 < 0.0)
                continue;
            const int value = RoundEven(diffuse ? disc.Falloff(d2) * full : full);
            // The disc starts in the top-left corner of the s x s block, so rows step by s while
            // the offset follows the disc's reach.
            brush->extra[size_t(row * s + column)] = uint8_t(std::clamp(value, 0, 255));
        }
    return brush;
}

}  // namespace

std::unique_ptr<BrushOption> MakePenBrush(BrushPen pen, double radius, double power, BrushRandom& random)
{
    const PenDisc disc(radius);
    switch (pen) {
    case kPenFlat: return MakePlainPen(disc, power, false);
    case kPenDiffuse: return MakePlainPen(disc, power, true);
    case kPenCrayon: return MakeCrayonPen(disc, power, false, random);
    case kPenDiffuseCrayon: return MakeCrayonPen(disc, power, true, random);
    }
    return nullptr;
}

std::unique_ptr<BrushOption> MakeFigureBrush(const BrushOption& figure, double power)
{
    auto brush = std::make_unique<BrushOption>();
    brush->kind = kBrushPlain;
    brush->width = figure.width;
    brush->height = figure.height;
    brush->offsetX = figure.offsetX;
    brush->offsetY = figure.offsetY;
    // A fixed-point factor with 256 as one: power 50 gives 128, and a coverage of 200 becomes (128
    // x 200) >> 8 = 100.
    const int scale = RoundEven(power * 0.01 * 256);
    brush->values.resize(figure.values.size());
    for (size_t i = 0; i < figure.values.size(); ++i)
        brush->values[i] = uint8_t(std::min(255, (scale * figure.values[i]) >> 8));
    return brush;
}

std::unique_ptr<BrushOption> MakeTextureBrush(const BrushOption& texture)
{
    auto brush = std::make_unique<BrushOption>();
    brush->kind = kBrushTexture;
    brush->width = texture.width;
    brush->height = texture.height;
    brush->offsetX = texture.offsetX;
    brush->offsetY = texture.offsetY;
    brush->values = texture.values;
    brush->extra = texture.extra;
    return brush;
}
