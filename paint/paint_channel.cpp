/*
 * Changes the pixels of the texture, alpha and bump images and keeps two kinds of earlier state
 * for them. A backup is a clone of a whole image that can be put back at any size; a snapshot is a
 * plain copy of the pixel bytes, which strokes blend from. A stroke needs AllocBuffers and
 * TakeSnapshots first, then the Blend methods mix a colour into the image through a mask. A bucket
 * fill goes in two steps: a FloodFill method marks the matching pixels, and a Fill method colours
 * the marked ones. Methods answer false when image, size or buffers don't fit.
 */
#include "paint/paint_channel.h"

#include <cmath>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

#include "image/dib_stream.h"

namespace {

// Index 0 is the lowest byte and goes to a pixel's first byte: 0x112233 gives 0x33 for index 0,
// the blue one in these images.
uint8_t ByteOf(uint32_t color, int index)
{
    return uint8_t(color >> (8 * index));
}

// Rows of an image from the top, whatever its storage order.
struct RowWalker {
    // For a bottom-up image the top row is stored last, so walking starts there with a negative
    // stride. With 4 rows of 16 bytes, row 0 is at offset 48 and row 1 at 32.
    explicit RowWalker(const DibStream& image)
        : stride(image.IsTopDown() ? int64_t(image.GetStride()) : -int64_t(image.GetStride())),
          top(image.IsTopDown() ? image.GetBits()
                                : image.GetBits() + size_t(image.GetHeight() - 1) * size_t(image.GetStride()))
    {
    }
    uint8_t* Row(int y) const { return top + y * stride; }

    int64_t stride;
    uint8_t* top;
};

// The scanline span fill from the seed, with an explicit stack of seeds in
// place of recursion: it marks the 4-connected pixels that match, as the
// span rules do, whatever the image's size. A seed remembers the span it
// came from, so the row it came from is searched only beyond that span,
// whose pixels are all marked already.
template <typename Match>
void SpanFill(int seedX, int seedY, int width, int height, uint8_t* fillMask, Match match)
{
    struct Seed {
        int x, y;
        int fromY, fromLeft, fromRight;  // the span that pushed it
    };
    std::vector<Seed> seeds;
    // The first seed has no parent span; -1 never equals a neighbouring row, as rows below 0 are
    // skipped, so both sides are searched in full.
    seeds.push_back({seedX, seedY, -1, 0, 0});
    while (!seeds.empty()) {
        const Seed seed = seeds.back();
        seeds.pop_back();
        const int y = seed.y;
        uint8_t* marks = fillMask + size_t(y) * size_t(width);
        // Another span may have marked this pixel since it was pushed. The match test matters for
        // the first seed: with a negative tolerance not even that pixel matches, and nothing is
        // filled.
        if (marks[seed.x] || !match(seed.x, y))
            continue;
        // Widens the seed to a whole run; left is inside the span, right is one past its end.
        int left = seed.x;
        while (left > 0 && !marks[left - 1] && match(left - 1, y))
            --left;
        int right = seed.x + 1;
        while (right < width && !marks[right] && match(right, y))
            ++right;
        // Marked before the neighbours are searched, so that spans reached later see these pixels
        // as done.
        std::memset(marks + left, 1, size_t(right - left));
        for (const int next : {y - 1, y + 1}) {
            if (next < 0 || next >= height)
                continue;
            const uint8_t* nextMarks = fillMask + size_t(next) * size_t(width);
            const bool parent = next == seed.fromY;
            // One seed per run of fillable pixels beside the span.
            for (int k = left; k < right; ++k) {
                // Jumps over the part the parent covered. With a parent over columns 10 to 19 and
                // this span over 5 to 24, k goes from 10 to 19, the loop steps to 20, and only 5
                // to 9 and 20 to 24 are tested.
                if (parent && k >= seed.fromLeft && k < seed.fromRight) {
                    k = seed.fromRight - 1;
                    continue;
                }
                if (nextMarks[k] || !match(k, next))
                    continue;
                seeds.push_back({k, next, y, left, right});
                // The rest of the run is skipped, since its seed will widen over it. If columns 3
                // to 5 and 7 can be filled but 6 can't, the seeds are 3 and 7.
                while (k + 1 < right && !nextMarks[k + 1] && match(k + 1, next))
                    ++k;
            }
        }
    }
}

// Turns a power of 0 to 1 into a weight of 0 to 256, rounded; 0.5 gives 128. Full power is 256,
// not 255, so that the later shift by 8 yields the new colour exactly.
int FillWeight(float power)
{
    // Written as a negated comparison so that NaN also ends as 0.
    if (!(power > 0.0f))
        return 0;
    if (power >= 1.0f)
        return 256;
    return int(std::floor(power * 256.0f + 0.5f));
}

}  // namespace

PaintChannel::~PaintChannel()
{
    DropBackup();
}

// Keeps one level: the former backup goes first, even if the image has no pixels and no new one
// can be made.
void PaintChannel::PushBackup()
{
    DropBackup();
    if (image && image->HasBits())
        backup = image->Clone();
}

// The backup itself stays, so the same state can be restored more than once.
bool PaintChannel::PopBackup()
{
    if (!image || !backup || !backup->HasBits())
        return false;
    // Through a copy, so a shortage leaves the image as it was.
    DibStream* copy = backup->Clone();
    if (!copy || !copy->HasBits()) {
        if (copy)
            copy->Release();
        return false;
    }
    // The image object keeps its identity and only trades contents, so other holders of the
    // pointer see the restored picture. The copy now has the replaced contents and is released
    // with them.
    image->Swap(*copy);
    copy->Release();
    return true;
}

void PaintChannel::DropBackup()
{
    if (backup)
        backup->Release();
    backup = nullptr;
}

// Only reserves the memory; its contents are undefined until TakeSnapshot fills it.
void PaintChannel::AllocSnapshot()
{
    FreeSnapshot();
    if (!image || !image->HasBits())
        return;
    const size_t bytes = image->GetImageSize();
    // On a shortage the pointer is null and the size stays 0, which the blend, take and restore
    // methods check for.
    snapshot.reset(new (std::nothrow) uint8_t[bytes]);
    if (snapshot)
        snapshotSize = bytes;
}

// Does nothing if the image's byte size has changed since AllocSnapshot; new buffers are needed
// then.
void PaintChannel::TakeSnapshot()
{
    if (image && image->HasBits() && snapshot && image->GetImageSize() == snapshotSize)
        std::memcpy(snapshot.get(), image->GetBits(), snapshotSize);
}

bool PaintChannel::RestoreSnapshot()
{
    if (!image || !image->HasBits() || !snapshot || image->GetImageSize() != snapshotSize)
        return false;
    std::memcpy(image->GetBits(), snapshot.get(), snapshotSize);
    return true;
}

void PaintChannel::FreeSnapshot()
{
    snapshot.reset();
    snapshotSize = 0;
}

// The common precondition of the pixel methods. Demanding sizes above 0 also keeps the later
// remainders by width and height from dividing by zero.
bool PaintChannel::Fits(int width, int height, int bitCount) const
{
    return image && image->HasBits() && width > 0 && height > 0 && image->GetWidth() == width &&
           image->GetHeight() == height && image->GetBitCount() == bitCount;
}

// Reads old values from the snapshot, not from the image, so blending the same area again with a
// grown mask doesn't add up. Rows count in storage order here, while the fills count from the top.
bool PaintChannel::BlendBytes(int x0, int y0, int x1, int y1, int width, int height, const uint8_t* mask,
                              uint32_t color, int bytes)
{
    // With 3 bytes the pixel is still 32 bits wide, and its fourth byte is left alone.
    const int bitCount = bytes == 1 ? 8 : 32;
    if (!Fits(width, height, bitCount) || !mask || !snapshot || snapshotSize != image->GetImageSize() ||
        x0 < 0 || y0 < 0 || x1 <= x0 || y1 <= y0)
        return false;
    const size_t stride = size_t(image->GetStride());
    const int pixelBytes = bitCount / 8;
    uint8_t* bits = image->GetBits();
    const uint8_t* source = snapshot.get();
    for (int y = y0; y < y1; ++y) {
        // The rectangle may reach past the image and wraps round. At width 256, columns 250 to 259
        // write 250 to 255 and then 0 to 3; negative starts are refused above, as their remainder
        // would be negative.
        const size_t yy = size_t(y % height);
        const uint8_t* maskRow = mask + yy * size_t(width);
        uint8_t* row = bits + yy * stride;
        const uint8_t* sourceRow = source + yy * stride;
        int xx = x0 % width;
        for (int x = x0; x < x1; ++x) {
            const int m = maskRow[xx];
            const size_t at = size_t(xx) * size_t(pixelBytes);
            // Mask 0 gives the snapshot's value and 255 the colour. With old value 100, colour 200
            // and mask 51 the result is (100 * 204 + 200 * 51) / 255 = 120.
            for (int c = 0; c < bytes; ++c)
                row[at + c] = uint8_t((sourceRow[at + c] * (255 - m) + m * ByteOf(color, c)) / 255);
            if (++xx == width)
                xx = 0;
        }
    }
    return true;
}

bool PaintChannel::BlendGray(int x0, int y0, int x1, int y1, int width, int height, const uint8_t* mask, int level)
{
    return BlendBytes(x0, y0, x1, y1, width, height, mask, uint32_t(level), 1);
}

bool PaintChannel::BlendRGB(int x0, int y0, int x1, int y1, int width, int height, const uint8_t* mask,
                            uint32_t color)
{
    return BlendBytes(x0, y0, x1, y1, width, height, mask, color, 3);
}

bool PaintChannel::BlendRGBA(int x0, int y0, int x1, int y1, int width, int height, const uint8_t* mask,
                             uint32_t color)
{
    return BlendBytes(x0, y0, x1, y1, width, height, mask, color, 4);
}

// Overwrites without mask or snapshot. The pattern is packed, 3 bytes a pixel without row padding,
// and is tiled from coordinate 0 instead of the rectangle's corner, so neighbouring rectangles
// join up: at pattern width 8, x0 = 10 starts with pattern column 2.
bool PaintChannel::CopyPattern(int x0, int y0, int x1, int y1, int width, int height, int patternWidth,
                               int patternHeight, const uint8_t* pattern)
{
    if (!Fits(width, height, 32) || !pattern || patternWidth <= 0 || patternHeight <= 0 || x0 < 0 || y0 < 0 ||
        x1 <= x0 || y1 <= y0)
        return false;
    const size_t stride = size_t(image->GetStride());
    uint8_t* bits = image->GetBits();
    for (int y = y0; y < y1; ++y) {
        uint8_t* row = bits + size_t(y % height) * stride;
        const uint8_t* patternRow = pattern + size_t(y % patternHeight) * size_t(patternWidth) * 3;
        int xx = x0 % width;
        int px = x0 % patternWidth;
        for (int x = x0; x < x1; ++x) {
            // Three of the four bytes are copied; the fourth keeps its value.
            std::memcpy(row + size_t(xx) * 4, patternRow + size_t(px) * 3, 3);
            if (++xx == width)
                xx = 0;
            if (++px == patternWidth)
                px = 0;
        }
    }
    return true;
}

bool PaintChannel::FloodFillGray(int tolerance, int seedX, int seedY, int width, int height, uint8_t* fillMask)
{
    if (!Fits(width, height, 8) || !fillMask || seedX < 0 || seedY < 0 || seedX >= width || seedY >= height)
        return false;
    std::memset(fillMask, 0, size_t(width) * size_t(height));
    const RowWalker rows(*image);
    const int seed = rows.Row(seedY)[seedX];
    SpanFill(seedX, seedY, width, height, fillMask, [&](int x, int y) {
        // Compared with the seed and not with the neighbour, so a soft gradient can't carry the
        // fill away: seed 100 and tolerance 10 accept 90 to 110.
        const int d = rows.Row(y)[x] - seed;
        return (d < 0 ? -d : d) <= tolerance;
    });
    return true;
}

bool PaintChannel::FloodFillRGB(int tolerance, int seedX, int seedY, int width, int height, uint8_t* fillMask)
{
    if (!Fits(width, height, 32) || !fillMask || seedX < 0 || seedY < 0 || seedX >= width || seedY >= height)
        return false;
    std::memset(fillMask, 0, size_t(width) * size_t(height));
    const RowWalker rows(*image);
    const uint8_t* seed = rows.Row(seedY) + size_t(seedX) * 4;
    const int b = seed[0], g = seed[1], r = seed[2];
    // The tolerance is per colour on average: 10 allows a sum of 30, which a single colour may use
    // up alone.
    const int limit = 3 * tolerance;
    if (limit == 0) {
        // The common bucket fill of one exact colour: three bytes at once.
        const uint32_t colour = uint32_t(b) | uint32_t(g) << 8 | uint32_t(r) << 16;
        SpanFill(seedX, seedY, width, height, fillMask, [&](int x, int y) {
            uint32_t pixel;
            std::memcpy(&pixel, rows.Row(y) + size_t(x) * 4, 4);
            // The fourth byte is masked out, so it has no say in the match, just as in the slower
            // test below.
            return (pixel & 0xFFFFFFu) == colour;
        });
        return true;
    }
    SpanFill(seedX, seedY, width, height, fillMask, [&](int x, int y) {
        const uint8_t* p = rows.Row(y) + size_t(x) * 4;
        const int d = std::abs(p[0] - b) + std::abs(p[1] - g) + std::abs(p[2] - r);
        return d <= limit;
    });
    return true;
}

bool PaintChannel::FillBytes(uint32_t color, float power, int width, int height, const uint8_t* fillMask,
                             int bitCount, int bytes)
{
    if (!Fits(width, height, bitCount) || !fillMask)
        return false;
    const int b = FillWeight(power);
    // Per byte of the colour, what it adds: the weighed colour, the rest of
    // the old value added at each pixel.
    int added[4];
    // All four are worked out, though only the first bytes entries are used.
    for (int c = 0; c < 4; ++c)
        added[c] = b * ByteOf(color, c);
    const RowWalker rows(*image);
    for (int y = 0; y < height; ++y) {
        const uint8_t* marks = fillMask + size_t(y) * size_t(width);
        uint8_t* row = rows.Row(y);
        const auto fill = [&](auto bytesConstant, auto pixelConstant) {
            // The sizes arrive as types, which makes them compile-time constants for the inner
            // loops.
            constexpr int kBytes = decltype(bytesConstant)::value, kPixel = decltype(pixelConstant)::value;
            for (int x = 0; x < width; ++x) {
                if (!marks[x])
                    continue;
                uint8_t* p = row + size_t(x) * kPixel;
                // With old value 100, colour 200 and power 0.5 this is (25600 + 128 * 100) >> 8 =
                // 150. Weight 0 keeps the old value.
                for (int c = 0; c < kBytes; ++c)
                    p[c] = uint8_t((added[c] + (256 - b) * p[c]) >> 8);
            }
        };
        if (bytes == 1)
            fill(std::integral_constant<int, 1>{}, std::integral_constant<int, 1>{});
        else if (bytes == 3)
            fill(std::integral_constant<int, 3>{}, std::integral_constant<int, 4>{});
        else
            fill(std::integral_constant<int, 4>{}, std::integral_constant<int, 4>{});
    }
    return true;
}

bool PaintChannel::FillGray(int level, float power, int width, int height, const uint8_t* fillMask)
{
    return FillBytes(uint32_t(level), power, width, height, fillMask, 8, 1);
}

bool PaintChannel::FillRGB(uint32_t color, float power, int width, int height, const uint8_t* fillMask)
{
    return FillBytes(color, power, width, height, fillMask, 32, 3);
}

bool PaintChannel::FillRGBA(uint32_t color, float power, int width, int height, const uint8_t* fillMask)
{
    return FillBytes(color, power, width, height, fillMask, 32, 4);
}

PaintChannels::~PaintChannels() = default;

bool PaintChannels::HasImage() const
{
    return texture.image || alpha.image || bump.image;
}

// The size is recorded even when the call fails. True promises a cleared mask only: a channel
// without an image, or short of memory, simply has no snapshot, and the others still have to be
// filled by TakeSnapshots.
bool PaintChannels::AllocBuffers(int widthIn, int heightIn)
{
    FreeBuffers();
    width = widthIn;
    height = heightIn;
    if (width <= 0 || height <= 0)
        return false;
    mask.reset(new (std::nothrow) uint8_t[size_t(width) * size_t(height)]);
    if (!mask)
        return false;
    std::memset(mask.get(), 0, size_t(width) * size_t(height));
    for (PaintChannel* channel : {&texture, &alpha, &bump})
        channel->AllocSnapshot();
    return true;
}

void PaintChannels::FreeBuffers()
{
    mask.reset();
    for (PaintChannel* channel : {&texture, &alpha, &bump})
        channel->FreeSnapshot();
}

void PaintChannels::TakeSnapshots()
{
    for (PaintChannel* channel : {&texture, &alpha, &bump})
        channel->TakeSnapshot();
}

bool PaintChannels::RestoreSnapshots()
{
    bool any = false;
    // The call stands before the ||, otherwise the first success would keep the remaining channels
    // from being restored.
    for (PaintChannel* channel : {&texture, &alpha, &bump})
        any = channel->RestoreSnapshot() || any;
    return any;
}

// All three are saved together, so that PopBackups brings them back to the same moment.
void PaintChannels::PushBackups()
{
    for (PaintChannel* channel : {&texture, &alpha, &bump})
        channel->PushBackup();
}

bool PaintChannels::PopBackups()
{
    const int oldWidth = width, oldHeight = height;
    bool any = false;
    for (PaintChannel* channel : {&texture, &alpha, &bump}) {
        if (!channel->PopBackup())
            continue;
        any = true;
        // The size follows the restored images; if several are restored, the last one decides.
        width = channel->image->GetWidth();
        height = channel->image->GetHeight();
    }
    // The mask is width by height bytes, so a changed size needs new buffers. Their snapshots
    // start undefined and are taken from the restored images at once.
    if (HasBuffers() && (width != oldWidth || height != oldHeight) && AllocBuffers(width, height))
        TakeSnapshots();
    return any;
}

void PaintChannels::DropBackups()
{
    for (PaintChannel* channel : {&texture, &alpha, &bump})
        channel->DropBackup();
}

bool PaintChannels::HasBackup() const
{
    return texture.HasBackup() || alpha.HasBackup() || bump.HasBackup();
}
