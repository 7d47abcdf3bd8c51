// The geometric effects: ripple, rotate, wave and whirl. Each output pixel
// reads the work copy at a position computed from its own.
#include <cmath>

#include "image/effect_filters.h"
#include "image/effect_filters_support.h"

namespace {

using effect::Source;

constexpr float kTwoPi = 6.2831855f;

// The centre of an image, between pixels when a side is even.
float Centre(int size)
{
    // Whole coordinates lie on the pixels themselves, so the middle of 0 to size - 1 is half of
    // size - 1: a width of 5 gives 2.0, a width of 4 gives 1.5.
    return float(size - 1) * 0.5f;
}

// Every pixel of the image takes the copy's value at map(x, y): the nearest
// pixel up to 16 bits, the blended one at 24 and 32.
template <class Map>
bool Remap(EffectProgressFunc progress, void* user, DibStream* image, int edgeFlags, const Map& map)
{
    if (!effect::HasDepth(image, effect::kAllDepths))
        return false;
    // A mapped position can lie in a row already written, so reading from the image itself would
    // pick up new pixels; the copy keeps the old ones.
    effect::WorkCopy copy;
    if (!copy.Make(image))
        return false;
    const Source source(copy.Image(), edgeFlags);
    const effect::Rows out(*image);
    const int width = source.width;
    const int height = source.height;
    const int bitCount = source.bitCount;
    int channels[4];
    for (int y = 0; y < height; ++y) {
        uint8_t* row = out[y];
        if (bitCount <= 4)
            effect::ClearIndexRow(row, width, bitCount);
        for (int x = 0; x < width; ++x) {
            float sx, sy;
            // The map runs from output to source, so every output pixel is written exactly once
            // and no holes appear, whatever the map does.
            map(float(x), float(y), sx, sy);
            // An index or a packed 16-bit word cannot be averaged as a plain number, so one
            // existing pixel is taken whole.
            if (bitCount <= 16) {
                effect::PutValue(row, x, bitCount, source.Nearest(sx, sy));
            } else {
                source.Bilinear(sx, sy, bitCount / 8, channels);
                effect::PutChannels(row, x, bitCount, channels);
            }
        }
        // A stop here leaves the rows up to y changed and the later ones as they were; nothing is
        // copied back.
        if (!effect::ReportRow(progress, user, y, height))
            return false;
    }
    return true;
}

// (cx + dx cos t - dy sin t, cy + dx sin t + dy cos t).
void Turn(float cx, float cy, float dx, float dy, float c, float s, float& sx, float& sy)
{
    // With t a quarter turn (c = 0, s = 1) the offset (1, 0) becomes (0, 1). The result is the
    // place read from, so the picture appears turned by -t.
    sx = cx + dx * c - dy * s;
    sy = cy + dx * s + dy * c;
}

} // namespace

bool RippleFilter(EffectProgressFunc progress, void* user, DibStream* image, float centerX, float centerY,
                  float waveLength, float amplitude, float phase, int edgeFlags)
{
    // The wave length is a divisor in the map. The test for zero amplitude follows it, and that
    // one succeeds without looking at the image, since every pixel would map to itself.
    if (waveLength == 0.0f)
        return false;
    if (amplitude == 0.0f)
        return true;
    return Remap(progress, user, image, edgeFlags, [&](float x, float y, float& sx, float& sy) {
        const float dx = x - centerX;
        const float dy = y - centerY;
        // The amplitude is an angle in radians, not a shift in pixels. With amplitude 0.5, wave
        // length 20 and phase 0, a pixel 5 away from the centre reads from 0.5 radians further
        // round, and one 10 away stays practically in place.
        const float t = amplitude * std::sin(phase + std::sqrt(dx * dx + dy * dy) / waveLength * kTwoPi);
        Turn(centerX, centerY, dx, dy, std::cos(t), std::sin(t), sx, sy);
    });
}

bool RotateFilter(EffectProgressFunc progress, void* user, DibStream* image, float angle, int edgeFlags)
{
    if (angle == 0.0f)
        return true;
    // Remap makes the same test, but the width and height are read from the image before Remap
    // runs.
    if (!effect::HasDepth(image, effect::kAllDepths))
        return false;
    const float cx = Centre(image->GetWidth());
    const float cy = Centre(image->GetHeight());
    // The angle is the same for all pixels, so its sine and cosine are computed once here; ripple
    // and whirl need them for each pixel.
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    return Remap(progress, user, image, edgeFlags, [&](float x, float y, float& sx, float& sy) {
        Turn(cx, cy, x - cx, y - cy, c, s, sx, sy);
    });
}

bool WaveFilter(EffectProgressFunc progress, void* user, DibStream* image, float waveLength, float amplitude,
                float phase, float direction, int edgeFlags)
{
    if (waveLength == 0.0f)
        return false;
    if (amplitude == 0.0f)
        return true;
    if (!effect::HasDepth(image, effect::kAllDepths))
        return false;
    const float cx = Centre(image->GetWidth());
    const float cy = Centre(image->GetHeight());
    const float s = std::sin(direction);
    const float c = std::cos(direction);
    return Remap(progress, user, image, edgeFlags, [&](float x, float y, float& sx, float& sy) {
        const float dx = x - cx;
        const float dy = y - cy;
        // r: the distance across the wave direction; g: along it, signed by
        // the side of the centre line.
        const float r = s * dx - c * dy;
        // By Pythagoras this is the squared distance along the direction. Rounding can bring it
        // just below zero, which the next line turns into 0 before the root.
        const float square = dx * dx + dy * dy - r * r;
        const float g = square > 0.0f ? std::sqrt(square) : 0.0f;
        const float arc = g / waveLength * kTwoPi;
        // The root lost the sign of the distance, and this restores it. Off the line r = 0, both
        // branches give phase minus the signed distance in radians, so the wave runs on through
        // the centre.
        const bool plus = std::fabs(r) * (c * dx + s * dy) <= 0.0f;
        const float v = amplitude * std::sin(plus ? phase + arc : phase - arc);
        // The shift is at right angles to the direction (c, s). With direction 0, phase 0, wave
        // length 20 and amplitude 3, a pixel at dx = -5 has v = 3 and reads 3 rows further on in
        // its own column.
        sx = x - s * v;
        sy = y + c * v;
    });
}

bool WhirlFilter(EffectProgressFunc progress, void* user, DibStream* image, float centerX, float centerY,
                 float turn, int edgeFlags)
{
    if (turn == 0.0f)
        return true;
    return Remap(progress, user, image, edgeFlags, [&](float x, float y, float& sx, float& sy) {
        const float dx = x - centerX;
        const float dy = y - centerY;
        // The angle grows in proportion to the distance, so turn is in radians per pixel: 0.01
        // gives 1 radian at a distance of 100, while the centre stays fixed.
        const float t = turn * std::sqrt(dx * dx + dy * dy);
        Turn(centerX, centerY, dx, dy, std::cos(t), std::sin(t), sx, sy);
    });
}

// The four Effect functions only unpack their parameters, which must not be null; the values are
// checked in the filters.
bool EffectRipple(EffectProgressFunc progress, void* user, DibStream* image, const RippleParams* params)
{
    return RippleFilter(progress, user, image, params->centerX, params->centerY, params->waveLength,
                        params->amplitude, params->phase, params->edgeFlags);
}

bool EffectRotate(EffectProgressFunc progress, void* user, DibStream* image, const RotateParams* params)
{
    return RotateFilter(progress, user, image, params->angle, params->edgeFlags);
}

bool EffectWave(EffectProgressFunc progress, void* user, DibStream* image, const WaveParams* params)
{
    return WaveFilter(progress, user, image, params->waveLength, params->amplitude, params->phase,
                      params->direction, params->edgeFlags);
}

bool EffectWhirl(EffectProgressFunc progress, void* user, DibStream* image, const WhirlParams* params)
{
    return WhirlFilter(progress, user, image, params->centerX, params->centerY, params->turn, params->edgeFlags);
}
