#pragma once
// Stamping a brush into the channels, and the walk that spaces the stamps
// of a stroke. A plain or crayon stamp raises the stroke's coverage mask to
// the brush's coverage, then blends every edited channel over the stamp's
// rectangle; a texture brush copies its pattern into the texture alone.
// Stamps wrap round the image edges.
#include <cstdint>

class BrushOption;
class PaintChannels;

// What the stamps paint with.
struct PaintInks {
    bool editTexture = true;
    bool editAlpha = true;
    bool editBump = true;
    // The alpha map was taken from the texture's alpha bytes: painting alpha
    // writes those bytes too.
    bool alphaFromTexture = false;
    uint32_t color = 0;  // 0x00RRGGBB
    int alphaLevel = 255;
    int bumpLevel = 0;
};

enum PaintedChannel : int { kPaintedTexture = 1, kPaintedAlpha = 2, kPaintedBump = 4 };

// The stamp's top-left pixel for the painted pixel (x, y), within the image:
// the place that adding the image size repeatedly would reach, whatever the
// offset.
int StampOrigin(int x, int offset, int size);

// Stamps brush with its reference pixel at (x, y); the PaintedChannel bits
// of the channels it changed. Nothing for a brush whose blocks do not match
// its size and kind, or without buffers.
int StampBrush(PaintChannels& channels, const BrushOption& brush, const PaintInks& inks, int x, int y);

// Spaces the stamps of one stroke: every pixel of a segment counts 1 and a
// stamp falls where the count reaches the interval, so a stroke's first
// pixel is stamped at once and moves continue the count.
class StrokeWalker {
public:
    void Begin(float intervalIn)
    {
        interval = intervalIn;
        counter = intervalIn - 0.5f;
    }
    // Visits the segment's pixels (both ends included); the PaintedChannel
    // bits of the stamps made.
    int PaintSegment(PaintChannels& channels, const BrushOption& brush, const PaintInks& inks, int x1, int y1,
                     int x2, int y2);

    float interval = 1.0f;
    float counter = 0.5f;
};
