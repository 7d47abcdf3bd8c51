/*
 * Paints one brush stamp, or a line of them, into the paint channels, wrapping round the image's
 * edges. PaintSegment walks a line and calls StampBrush at the spacing kept by the StrokeWalker.
 * StampBrush checks buffers and brush, raises the shared mask for plain and crayon stamps and
 * blends the chosen channels through it; a texture copies its pattern without the mask. The
 * returned bits tell which channels were painted.
 */
#include "paint/brush_stamp.h"

#include <algorithm>

#include "foundation/memory_buffer.h"
#include "paint/brush_option.h"
#include "paint/paint_channel.h"

namespace {

bool IsPowerOfTwo(int value)
{
    return value > 0 && (value & (value - 1)) == 0;
}

// The stamping loops index the blocks by width and height alone, so the block sizes have to match
// them. A texture's extra block is not used for stamping and so not checked.
bool IsWellFormed(const BrushOption& brush)
{
    if (brush.width <= 0 || brush.height <= 0)
        return false;
    const size_t pixels = size_t(brush.width) * size_t(brush.height);
    switch (brush.kind) {
    case kBrushPlain: return brush.values.size() == pixels;
    case kBrushCrayon:
        return IsPowerOfTwo(brush.width) && IsPowerOfTwo(brush.height) && brush.values.size() == pixels &&
               brush.extra.size() == pixels;
    case kBrushTexture: return brush.values.size() == pixels * 3;
    default: return false;
    }
}

// Raises the mask to the brush's coverage over the wrapped rectangle.
void RaiseMask(const PaintChannels& channels, const BrushOption& brush, int x0, int y0)
{
    // The origin comes from StampOrigin and is not negative, so the remainders below are valid
    // indices.
    const int width = channels.width, height = channels.height;
    for (int row = 0; row < brush.height; ++row) {
        const int y = y0 + row;
        uint8_t* mask = channels.mask.get() + size_t(y % height) * size_t(width);
        const uint8_t* shape = brush.kind == kBrushCrayon ? brush.extra.data() : brush.values.data();
        shape += size_t(row) * size_t(brush.width);
        // The crayon's paper is fixed to the image, not to the brush.
        const uint8_t* paper =
            brush.values.data() + size_t(y & (brush.height - 1)) * size_t(brush.width);
        int mx = x0 % width;
        for (int column = 0; column < brush.width; ++column) {
            int coverage = shape[column];
            // The paper column comes from the unwrapped image column: with side 16, column 103
            // reads 7. Coverage 200 on paper 128 gives 100.
            if (brush.kind == kBrushCrayon && coverage)
                coverage = coverage * paper[(x0 + column) & (brush.width - 1)] / 255;
            // Keeping the larger value means overlapping stamps do not add up. Nothing here clears
            // the mask, so it carries over from stamp to stamp.
            if (coverage > mask[mx])
                mask[mx] = uint8_t(coverage);
            if (++mx == width)
                mx = 0;
        }
    }
}

struct SegmentWalk {
    StrokeWalker* walker;
    PaintChannels* channels;
    const BrushOption* brush;
    const PaintInks* inks;
    int painted = 0;

    static void Step(int x, int y, void* user)
    {
        auto* walk = static_cast<SegmentWalk*>(user);
        StrokeWalker& w = *walk->walker;
        w.counter += 1.0f;
        if (w.counter < w.interval)
            return;
        // Subtracting keeps the fraction, and the counter outlives the segment, so the spacing
        // runs on across joints. From 0 with interval 2.5, pixels 3, 5, 8 and 10 get a stamp.
        w.counter -= w.interval;
        walk->painted |= StampBrush(*walk->channels, *walk->brush, *walk->inks, x, y);
    }
};

}  // namespace

int StampOrigin(int x, int offset, int size)
{
    // The 64-bit sum cannot overflow, and % keeps its sign: x 0 with offset -2 and size 256 gives
    // -2, which becomes 254. The size must be above 0, which StampBrush checks first.
    const int64_t start = (int64_t(x) + offset) % size;
    return int(start < 0 ? start + size : start);
}

int StampBrush(PaintChannels& channels, const BrushOption& brush, const PaintInks& inks, int x, int y)
{
    const int width = channels.width, height = channels.height;
    if (!channels.HasBuffers() || width <= 0 || height <= 0 || !IsWellFormed(brush))
        return 0;
    const int x0 = StampOrigin(x, brush.offsetX, width), y0 = StampOrigin(y, brush.offsetY, height);
    const int x1 = x0 + brush.width, y1 = y0 + brush.height;
    if (brush.kind == kBrushTexture) {
        if (!inks.editTexture)
            return 0;
        return channels.texture.CopyPattern(x0, y0, x1, y1, width, height, brush.width, brush.height,
                                            brush.values.data())
                   ? kPaintedTexture
                   : 0;
    }
    // Has to come before the blends, which read the mask.
    RaiseMask(channels, brush, x0, y0);
    const uint8_t* mask = channels.mask.get();
    const bool alphaEdited = inks.editAlpha && channels.alpha.image;
    int painted = 0;
    if (inks.editTexture) {
        // The alpha level travels in the colour's top byte: 0x112233 with level 128 becomes
        // 0x80112233.
        const bool withAlpha = inks.alphaFromTexture && alphaEdited;
        const bool done =
            withAlpha ? channels.texture.BlendRGBA(x0, y0, x1, y1, width, height, mask,
                                                   (inks.color & 0xFFFFFFu) | uint32_t(inks.alphaLevel & 255) << 24)
                      : channels.texture.BlendRGB(x0, y0, x1, y1, width, height, mask, inks.color);
        painted |= done ? kPaintedTexture : 0;
    }
    if (alphaEdited && channels.alpha.BlendGray(x0, y0, x1, y1, width, height, mask, inks.alphaLevel & 255))
        painted |= kPaintedAlpha;
    if (inks.editBump && channels.bump.BlendGray(x0, y0, x1, y1, width, height, mask, inks.bumpLevel & 255))
        painted |= kPaintedBump;
    return painted;
}

int StrokeWalker::PaintSegment(PaintChannels& channels, const BrushOption& brush, const PaintInks& inks, int x1,
                               int y1, int x2, int y2)
{
    SegmentWalk walk{this, &channels, &brush, &inks};
    WalkLine(&SegmentWalk::Step, x1, y1, x2, y2, 1, &walk);
    return walk.painted;
}
