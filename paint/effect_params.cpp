/*
 * Turns the dialog's settings into the typed record of one effect and later runs the effect from
 * that record. MakeEffectParams converts the units and stores the index together with its block;
 * ApplyEffect switches on the same index and takes the block back as the type that belongs to it.
 * The two switches must therefore agree on the type for each index, or the effect returns false
 * without running. The record carries its own values, so it can be built on one thread and run on
 * another.
 */
#include "paint/effect_params.h"

#include <cmath>
#include <numbers>

#include "image/dib_stream.h"
#include "paint/effect_basic.h"
#include "platform/codepage.h"

namespace {

// Calculates in double and narrows last; 180 gives pi.
float Radians(double degrees)
{
    return float(degrees * std::numbers::pi / 180.0);
}

// The number edits' integer parameters are their values cut toward zero.
int32_t Whole(double value)
{
    return int32_t(value);
}

// get_if yields null when the block holds another type, and the entry is then not called. The
// entry receives a pointer into params, so params must live until it returns.
template <typename Params, typename Entry>
bool RunEntry(Entry entry, const EffectParams& params, EffectProgressFunc progress, void* user, DibStream* image)
{
    const Params* block = std::get_if<Params>(&params.block);
    return block && entry(progress, user, image, block);
}

}  // namespace

bool MakeEffectParams(int index, const EffectSettings& s, int width, int height, EffectParams& out)
{
    // The centre is in pixel coordinates: a width of 128 gives 63.5, between pixels 63 and 64, and
    // a width of 5 gives pixel 2.
    const float centerX = float(width - 1) / 2.0f, centerY = float(height - 1) / 2.0f;
    EffectBlock block;
    switch (index) {
    // The setting is an exponent: 0 gives factor 1 and no change, 1 gives 2, -1 gives 0.5.
    case kEffectBrighten: block = BrightenParams{float(std::pow(2.0, s.brighten))}; break;
    // Inverting has no values, so the block stays monostate and ApplyEffect does not look at it.
    case kEffectInvert: break;
    case kEffectMirror: block = MirrorParams{s.mirrorX, s.mirrorY}; break;
    case kEffectCloud: block = CloudParams{float(s.cloudAlpha), s.cloudColor, s.cloudSeed}; break;
    case kEffectRipple:
        block = RippleParams{centerX, centerY, float(s.rippleLength), Radians(s.rippleAmplitude),
                             Radians(s.ripplePhase), kEffectWrapBoth};
        break;
    case kEffectRotate: block = RotateParams{Radians(s.rotateAngle), kEffectWrapBoth}; break;
    case kEffectWave:
        block = WaveParams{float(s.waveLength), float(s.waveAmplitude), Radians(s.wavePhase), Radians(s.waveAngle),
                           kEffectWrapBoth};
        break;
    case kEffectWhirl: {
        const float turn = Radians(s.whirlAngle);
        // The dialog's angle runs from 0.01 to 100 and has no sign, so the direction comes from
        // the flag alone.
        block = WhirlParams{centerX, centerY, s.whirlClockwise ? -turn : turn, kEffectWrapBoth};
        break;
    }
    case kEffectMozaic: block = MozaicParams{Whole(s.mozaicPixel)}; break;
    case kEffectDiffuse: block = EffectRadiusParams{Whole(s.diffuse), kEffectWrapBoth}; break;
    case kEffectCompose: {
        // The whole name, never cut: a cut one would name another file.
        bool lossy = false;
        ComposeParams compose;
        compose.path = WideToMultiByte(CodePage::Ansi, s.composeFile, lossy);
        // A NUL inside the name would end it early for code that reads it as a C string, which
        // again would name another file.
        if (lossy || s.composeFile.find(L'\0') != std::wstring::npos)
            return false;
        compose.amount = float(s.composeValue);
        // Mode 1 repeats the loaded picture as tiles, mode 0 fits its size to the image.
        compose.mode = s.composeTile ? 1 : 0;
        block = std::move(compose);
        break;
    }
    case kEffectMotionBlur:
        block = MotionBlurParams{Whole(s.motionBlurSpeed), Radians(s.motionBlurAngle), kEffectWrapBoth};
        break;
    case kEffectBlur: block = EffectRadiusParams{Whole(s.blurPixel), kEffectWrapBoth}; break;
    // These three have no value to set and share a record that holds just the wrap flags.
    case kEffectWeakBlur:
    case kEffectWeakSharpen:
    case kEffectEdge: block = EffectFlagsParams{kEffectWrapBoth}; break;
    // Both range effects read the same setting, as they share one group in the dialog.
    case kEffectBrightMax:
    case kEffectBrightMin: block = EffectRadiusParams{Whole(s.brightRangePixel), kEffectWrapBoth}; break;
    case kEffectEmboss:
        block = EmbossParams{float(s.embossPower), Whole(s.embossPixel), Radians(s.embossAngle), kEffectWrapBoth};
        break;
    case kEffectNoise: block = NoiseParams{Whole(s.noisePower)}; break;
    default: return false;
    }
    // out is written only here, so a failed call leaves the caller's record as it was.
    out.index = index;
    out.block = std::move(block);
    return true;
}

// Changes the image in place. progress and user go through to the library filters alone; the
// effects computed by the paint code do not receive them.
bool ApplyEffect(const EffectParams& params, EffectProgressFunc progress, void* user, DibStream* image)
{
    if (!image || !image->HasBits())
        return false;
    switch (params.index) {
    case kEffectBrighten: {
        const auto* block = std::get_if<BrightenParams>(&params.block);
        return block && BrightenImage(image, block->factor);
    }
    case kEffectInvert: return image->Invert();
    case kEffectMirror: {
        const auto* block = std::get_if<MirrorParams>(&params.block);
        return block && MirrorImage(image, block->mirrorX, block->mirrorY);
    }
    case kEffectCloud: {
        const auto* block = std::get_if<CloudParams>(&params.block);
        return block && FractalCloud(image, block->strength, block->color, block->seed);
    }
    case kEffectRipple: return RunEntry<RippleParams>(EffectRipple, params, progress, user, image);
    case kEffectRotate: return RunEntry<RotateParams>(EffectRotate, params, progress, user, image);
    case kEffectWave: return RunEntry<WaveParams>(EffectWave, params, progress, user, image);
    case kEffectWhirl: return RunEntry<WhirlParams>(EffectWhirl, params, progress, user, image);
    case kEffectMozaic: return RunEntry<MozaicParams>(EffectMozaic, params, progress, user, image);
    case kEffectDiffuse: return RunEntry<EffectRadiusParams>(EffectDiffuse, params, progress, user, image);
    case kEffectCompose: return RunEntry<ComposeParams>(EffectCompose, params, progress, user, image);
    case kEffectMotionBlur: return RunEntry<MotionBlurParams>(EffectMotionBlur, params, progress, user, image);
    case kEffectBlur: return RunEntry<EffectRadiusParams>(EffectBlur, params, progress, user, image);
    case kEffectWeakBlur: return RunEntry<EffectFlagsParams>(EffectWeakBlur, params, progress, user, image);
    case kEffectWeakSharpen: return RunEntry<EffectFlagsParams>(EffectWeakSharpen, params, progress, user, image);
    case kEffectBrightMax: return RunEntry<EffectRadiusParams>(EffectBrightMax, params, progress, user, image);
    case kEffectBrightMin: return RunEntry<EffectRadiusParams>(EffectBrightMin, params, progress, user, image);
    case kEffectEmboss: return RunEntry<EmbossParams>(EffectEmboss, params, progress, user, image);
    case kEffectNoise: return RunEntry<NoiseParams>(EffectNoise, params, progress, user, image);
    case kEffectEdge: return RunEntry<EffectFlagsParams>(EffectEdge, params, progress, user, image);
    default: return false;
    }
}
