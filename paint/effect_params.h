#pragma once
// The twenty image effects of the effects dialog: the values the dialog
// holds, the parameter record each effect runs with, and the run itself.
// Effects 0-3 are computed here (paint/effect_basic.h), the others by the
// image library's filters.
#include <cstdint>
#include <string>
#include <variant>

#include "image/effect_filters.h"

class DibStream;

enum EffectIndex : int {
    kEffectBrighten = 0,
    kEffectInvert,
    kEffectMirror,
    kEffectCloud,
    kEffectRipple,
    kEffectRotate,
    kEffectWave,
    kEffectWhirl,
    kEffectMozaic,
    kEffectDiffuse,
    kEffectCompose,
    kEffectMotionBlur,
    kEffectBlur,
    kEffectWeakBlur,
    kEffectWeakSharpen,
    kEffectBrightMax,
    kEffectBrightMin,
    kEffectEmboss,
    kEffectNoise,
    kEffectEdge,
    kEffectCount,
};

// The dialog's values as shown: angles in degrees, the brightness as an
// exponent of 2.
struct EffectSettings {
    double brighten = 0.0;
    bool mirrorX = false;
    bool mirrorY = false;
    double cloudAlpha = 0.5;
    uint32_t cloudColor = 0x00FFFFFF;  // window-system colour, 0x00BBGGRR
    uint32_t cloudSeed = 1;
    double rippleLength = 10.0, rippleAmplitude = 10.0, ripplePhase = 0.0;
    double rotateAngle = 0.0;
    double waveLength = 10.0, waveAmplitude = 10.0, wavePhase = 0.0, waveAngle = 0.0;
    double whirlAngle = 1.0;
    bool whirlClockwise = false;
    double mozaicPixel = 2.0;
    double diffuse = 1.0;
    std::wstring composeFile;
    double composeValue = 0.5;
    bool composeTile = true;
    double motionBlurSpeed = 1.0, motionBlurAngle = 0.0;
    double blurPixel = 1.0;
    double brightRangePixel = 1.0;
    double embossPower = 1.0, embossPixel = 1.0, embossAngle = 0.0;
    double noisePower = 1.0;
};

struct BrightenParams {
    float factor = 1.0f;
};

struct MirrorParams {
    bool mirrorX = false;
    bool mirrorY = false;
};

struct CloudParams {
    float strength = 0.5f;
    uint32_t color = 0x00FFFFFF;  // 0x00BBGGRR
    uint32_t seed = 1;
};

using EffectBlock = std::variant<std::monostate, BrightenParams, MirrorParams, CloudParams, RippleParams,
                                 RotateParams, WaveParams, WhirlParams, MozaicParams, EffectRadiusParams,
                                 ComposeParams, MotionBlurParams, EmbossParams, NoiseParams, EffectFlagsParams>;

struct EffectParams {
    int index = kEffectBrighten;
    EffectBlock block;
};

// The record of the effect for an image of width x height (the centre of
// ripple and whirl). False for an index outside the list and for a compose
// file name that the ANSI code page cannot hold.
bool MakeEffectParams(int index, const EffectSettings& settings, int width, int height, EffectParams& out);

// Runs the effect on image; progress polls for a stop (effects 0-3 run to
// their end). False when the effect failed or was stopped.
bool ApplyEffect(const EffectParams& params, EffectProgressFunc progress, void* user, DibStream* image);
