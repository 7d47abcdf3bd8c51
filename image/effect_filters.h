#pragma once
// The image effect filters: sixteen effects that change a DibStream in place
// (ripple, rotate, wave, whirl, mosaic, diffuse, composition of a second
// picture, motion blur, blur, weak blur, weak sharpen, brightness maximum
// and minimum, emboss, noise, edge extraction). Each effect has an entry
// that takes its parameter record and a worker that takes the same values as
// arguments.
//
// Every entry and worker returns true when the filter ran to its end or had
// nothing to do, and false for a parameter it refuses or a depth it does not
// handle (the image is then unchanged), for a stop asked by the progress
// callback (the rows finished so far keep their new values) and when memory
// runs out (the image unchanged). x is the column from the left and y the
// row from the top whatever the storage order; positions are single
// precision. The filters keep no state between calls: each run draws its
// random numbers from a generator of its own that starts at the same seed,
// so a run can be repeated.
#include <cstdint>
#include <string>

class DibStream;

// Called after each finished row (or band) with the fraction done; false
// stops the filter.
using EffectProgressFunc = bool (*)(float progress, void* user);

// Edge flags: a set bit wraps its axis round (a position past one edge
// continues at the other), a clear bit clamps it to the first or last pixel.
enum EffectEdgeFlags : int32_t { kEffectWrapX = 1, kEffectWrapY = 2, kEffectWrapBoth = 3 };

// Radii, lengths and powers above this are refused: the window sums and the
// random offsets of the filters must stay exact in 64 bits.
constexpr int32_t kMaxEffectExtent = 1 << 20;

struct RippleParams {
    float centerX = 0.0f, centerY = 0.0f;
    float waveLength = 0.0f;  // pixels
    float amplitude = 0.0f;   // radians
    float phase = 0.0f;       // radians
    int32_t edgeFlags = kEffectWrapBoth;
};

struct RotateParams {
    float angle = 0.0f;  // radians
    int32_t edgeFlags = kEffectWrapBoth;
};

struct WaveParams {
    float waveLength = 0.0f;  // pixels
    float amplitude = 0.0f;   // pixels
    float phase = 0.0f;       // radians
    float direction = 0.0f;   // radians
    int32_t edgeFlags = kEffectWrapBoth;
};

struct WhirlParams {
    float centerX = 0.0f, centerY = 0.0f;
    float turn = 0.0f;  // radians per pixel of distance from the centre
    int32_t edgeFlags = kEffectWrapBoth;
};

struct MozaicParams {
    int32_t cellSize = 1;  // pixels
};

// Diffuse, blur, brightness maximum and minimum.
struct EffectRadiusParams {
    int32_t radius = 0;  // pixels
    int32_t edgeFlags = kEffectWrapBoth;
};

// The second picture is read from path (8-bit text in the ANSI code page)
// when that is not empty, else taken from image.
struct ComposeParams {
    std::string path;
    DibStream* image = nullptr;
    float amount = 1.0f;  // 0 to 1: the weight of the second picture
    int32_t mode = 0;     // 0 resize the second picture to the image, 1 tile it
};

struct MotionBlurParams {
    int32_t length = 1;  // pixels
    float angle = 0.0f;  // radians
    int32_t edgeFlags = kEffectWrapBoth;
};

struct EmbossParams {
    float power = 1.0f;
    int32_t height = 1;       // pixels
    float lightAngle = 0.0f;  // radians
    int32_t edgeFlags = kEffectWrapBoth;
};

struct NoiseParams {
    int32_t power = 0;
};

// Weak blur, weak sharpen, edge extraction.
struct EffectFlagsParams {
    int32_t edgeFlags = kEffectWrapBoth;
};

// Depths: ripple, rotate, wave, whirl, mosaic, diffuse, brightness maximum
// and minimum take 1, 4, 8, 16, 24 and 32 bits; motion blur, blur and emboss
// 8, 16, 24, 32; compose, weak blur, weak sharpen, noise and edge extraction
// 8, 24, 32. 8-bit pixels are grey levels (only the brightness extremes
// consult the palette), 16-bit pixels three 5-bit channels.

bool EffectRipple(EffectProgressFunc progress, void* user, DibStream* image, const RippleParams* params);
bool RippleFilter(EffectProgressFunc progress, void* user, DibStream* image, float centerX, float centerY,
                  float waveLength, float amplitude, float phase, int edgeFlags);

bool EffectRotate(EffectProgressFunc progress, void* user, DibStream* image, const RotateParams* params);
bool RotateFilter(EffectProgressFunc progress, void* user, DibStream* image, float angle, int edgeFlags);

bool EffectWave(EffectProgressFunc progress, void* user, DibStream* image, const WaveParams* params);
bool WaveFilter(EffectProgressFunc progress, void* user, DibStream* image, float waveLength, float amplitude,
                float phase, float direction, int edgeFlags);

bool EffectWhirl(EffectProgressFunc progress, void* user, DibStream* image, const WhirlParams* params);
bool WhirlFilter(EffectProgressFunc progress, void* user, DibStream* image, float centerX, float centerY,
                 float turn, int edgeFlags);

// In place; progress after each band of cells.
bool EffectMozaic(EffectProgressFunc progress, void* user, DibStream* image, const MozaicParams* params);
bool MozaicFilter(EffectProgressFunc progress, void* user, DibStream* image, int cellSize);

bool EffectDiffuse(EffectProgressFunc progress, void* user, DibStream* image, const EffectRadiusParams* params);
bool DiffuseFilter(EffectProgressFunc progress, void* user, DibStream* image, int radius, int edgeFlags);

// No progress calls. False, image unchanged, when the second picture is
// missing, cannot be loaded (an extension without a reader included) or
// cannot be converted, or when amount lies outside 0 to 1.
bool EffectCompose(EffectProgressFunc progress, void* user, DibStream* image, const ComposeParams* params);
bool ComposeImageFile(EffectProgressFunc progress, void* user, DibStream* image, const char* path, float amount,
                      int mode);
bool ComposeImage(EffectProgressFunc progress, void* user, DibStream* image, DibStream* second, float amount,
                  int mode);

bool EffectMotionBlur(EffectProgressFunc progress, void* user, DibStream* image, const MotionBlurParams* params);
bool MotionBlurFilter(EffectProgressFunc progress, void* user, DibStream* image, int length, float angle,
                      int edgeFlags);

// Box blur; its time does not grow with the radius.
bool EffectBlur(EffectProgressFunc progress, void* user, DibStream* image, const EffectRadiusParams* params);
bool BlurFilter(EffectProgressFunc progress, void* user, DibStream* image, int radius, int edgeFlags);

bool EffectWeakBlur(EffectProgressFunc progress, void* user, DibStream* image, const EffectFlagsParams* params);
bool WeakBlurFilter(EffectProgressFunc progress, void* user, DibStream* image, int edgeFlags);

bool EffectWeakSharpen(EffectProgressFunc progress, void* user, DibStream* image, const EffectFlagsParams* params);
bool WeakSharpenFilter(EffectProgressFunc progress, void* user, DibStream* image, int edgeFlags);

// The brightest or darkest pixel (by luminance 73 R + 146 G + 37 B) of the
// box around each pixel, the first in reading order among equals; time
// does not grow with the radius.
bool EffectBrightMax(EffectProgressFunc progress, void* user, DibStream* image, const EffectRadiusParams* params);
bool BrightMaxFilter(EffectProgressFunc progress, void* user, DibStream* image, int radius, int edgeFlags);
bool EffectBrightMin(EffectProgressFunc progress, void* user, DibStream* image, const EffectRadiusParams* params);
bool BrightMinFilter(EffectProgressFunc progress, void* user, DibStream* image, int radius, int edgeFlags);

bool EffectEmboss(EffectProgressFunc progress, void* user, DibStream* image, const EmbossParams* params);
bool EmbossFilter(EffectProgressFunc progress, void* user, DibStream* image, float power, int height,
                  float lightAngle, int edgeFlags);

// In place.
bool EffectNoise(EffectProgressFunc progress, void* user, DibStream* image, const NoiseParams* params);
bool NoiseFilter(EffectProgressFunc progress, void* user, DibStream* image, int power);

bool EffectEdge(EffectProgressFunc progress, void* user, DibStream* image, const EffectFlagsParams* params);
bool EdgeFilter(EffectProgressFunc progress, void* user, DibStream* image, int edgeFlags);

// The samplers of the filters that read at computed positions: the position
// is wrapped or clamped per axis by the edge flags, then the 1-, 4-, 8- and
// 16-bit samplers give the palette index, byte or word of the nearest pixel
// (the position cut to whole numbers) and the 24- and 32-bit samplers blend
// the four pixels around it in 1/256 steps: blue | green << 8 | red << 16,
// and the fourth byte << 24 at 32 bits. A position that is not finite reads
// at 0. The source must have bits of the sampler's depth.
int SampleBit(const DibStream* source, float x, float y, int edgeFlags);
int SampleNibble(const DibStream* source, float x, float y, int edgeFlags);
int SampleByte(const DibStream* source, float x, float y, int edgeFlags);
int SampleWord(const DibStream* source, float x, float y, int edgeFlags);
uint32_t SampleBgr24(const DibStream* source, float x, float y, int edgeFlags);
uint32_t SampleBgra32(const DibStream* source, float x, float y, int edgeFlags);
