// Compose: the image blended with a second picture, loaded from a file or
// given, stretched to the image or tiled from its top-left corner.
#include <cmath>

#include "foundation/file_names.h"
#include "image/effect_filters.h"
#include "image/effect_filters_support.h"
#include "image/iff_file.h"
#include "image/jpeg_file.h"
#include "image/png_file.h"
#include "image/pnm_file.h"
#include "image/tga_file.h"
#include "platform/codepage.h"

namespace {

struct ComposeReader {
    const char* extension;
    bool (*load)(const char* path, DibStream* picture);
};

// The readers of the picture files, by extension in any case; the picture
// file functions have the same list, with the grey maps besides.
const ComposeReader kReaders[] = {
    {"bmp", [](const char* p, DibStream* d) { return d->LoadBmpFile(p, 0x3F); }},
    {"ppm", [](const char* p, DibStream* d) { return LoadPnmFile(p, d, nullptr, 0); }},
    {"pgm", [](const char* p, DibStream* d) { return LoadPnmFile(p, d, nullptr, 0); }},
    {"tga", [](const char* p, DibStream* d) { return LoadTgaFile(p, d, 0, 0); }},
    {"png", [](const char* p, DibStream* d) { return LoadPngFile(p, d, nullptr, 0); }},
    {"jpg", [](const char* p, DibStream* d) { return LoadJpegFile(p, d, nullptr, 0); }},
    {"jpeg", [](const char* p, DibStream* d) { return LoadJpegFile(p, d, nullptr, 0); }},
    {"iff", [](const char* p, DibStream* d) { return LoadIffFile(p, d, nullptr, 0); }},
};

// image byte <- second byte x g + image byte x (255 - g), over 255 rounded,
// so that a weight of 255 gives the second picture itself and 0 the image.
inline uint8_t Blend(int second, int own, int g)
{
    return uint8_t((second * g + own * (255 - g) + 127) / 255);
}

} // namespace

bool ComposeImage(EffectProgressFunc, void*, DibStream* image, DibStream* second, float amount, int mode)
{
    if (!effect::HasDepth(image, effect::kByteDepths))
        return false;
    if (!(amount >= 0.0f && amount <= 1.0f) || !second || !second->header || !second->HasBits())
        return false;
    if (mode != 0 && mode != 1)
        return true;
    const int g = int(amount * 255.0f + 0.5f);
    const int width = image->GetWidth();
    const int height = image->GetHeight();
    const int bitCount = image->GetBitCount();

    // The second picture at the image's depth (and for mode 0 its size).
    DibReference adapted;
    auto adapt = [&]() {
        if (!adapted)
            adapted.reset(second->Clone());
        return adapted != nullptr;
    };
    if (second->GetBitCount() != bitCount && !(adapt() && adapted->ConvertBitCount(bitCount, 0)))
        return false;
    const DibStream* picture = adapted ? adapted.get() : second;
    if (mode == 0 && (picture->GetWidth() != width || picture->GetHeight() != height)) {
        if (!adapt() || !adapted->Resize(width, height))
            return false;
        picture = adapted.get();
    }

    const effect::Rows own(*image);
    const effect::Rows other(*picture);
    const size_t rowBytes = size_t(width) * size_t(bitCount / 8);
    const size_t otherRowBytes = size_t(picture->GetWidth()) * size_t(bitCount / 8);
    const int otherHeight = picture->GetHeight();
    for (int y = 0; y < height; ++y) {
        uint8_t* target = own[y];
        const uint8_t* source = other[mode == 0 ? y : y % otherHeight];
        for (size_t j = 0, k = 0; j < rowBytes; ++j) {
            target[j] = Blend(source[k], target[j], g);
            if (++k == otherRowBytes)
                k = 0;
        }
    }
    return true;
}

bool ComposeImageFile(EffectProgressFunc progress, void* user, DibStream* image, const char* path, float amount,
                      int mode)
{
    std::string extension;
    GetFileExtensionA(extension, path);
    for (const ComposeReader& reader : kReaders) {
        if (!EqualNoCaseA(extension.c_str(), reader.extension))
            continue;
        DibReference picture(new DibStream);
        if (!reader.load(path, picture.get()) || !picture->HasBits())
            return false;
        return ComposeImage(progress, user, image, picture.get(), amount, mode);
    }
    return false;
}

bool EffectCompose(EffectProgressFunc progress, void* user, DibStream* image, const ComposeParams* params)
{
    if (!params->path.empty())
        return ComposeImageFile(progress, user, image, params->path.c_str(), params->amount, params->mode);
    return ComposeImage(progress, user, image, params->image, params->amount, params->mode);
}
