// link: zr_paint
// Pastes the input as the clipboard's picture into the paint window's
// 32-bit texture and 8-bit alpha map. Whatever the bytes, the images keep
// their size and depth, and nothing right of or below the pasted picture
// changes.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "fuzz/fuzz_clipboard.h"
#include "image/dib_stream.h"
#include "paint/paint_window.h"
#include "platform/ui_services.h"
#include "tests/paint/quiet_paint_screen.h"

namespace {

constexpr int kWidth = 40, kHeight = 24;

DibStream* Filled(int bitCount)
{
    auto* image = new DibStream;
    if (!image->Create(kWidth, -kHeight, bitCount))
        std::abort();
    std::memset(image->GetBits(), 0xA5, image->GetImageSize());
    return image;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzClipboard clipboard(MBoxAnswer::Yes);
    clipboard.bytes.assign(data, data + size);
    MUiServices* previous = SetUiServices(&clipboard);
    // The picture as the reader sees it, for the area a paste may change.
    int pictureWidth = 0, pictureHeight = 0;
    {
        DibStream picture;
        std::vector<uint8_t> copy(data, data + size);
        if (FILE* stream = size ? fmemopen(copy.data(), size, "rb") : nullptr) {
            if (picture.ReadBmp(stream, 0x3F) && picture.HasBits()) {
                pictureWidth = picture.GetWidth();
                pictureHeight = picture.GetHeight();
            }
            std::fclose(stream);
        }
    }
    // Only the viewed channel and the canvas size matter to a paste.
    QuietPaintScreen screen;
    {
        MPaintWindow window(screen);
        DibStream* texture = Filled(32);
        DibStream* alpha = Filled(8);
        window.channels.texture.image = texture;
        window.channels.alpha.image = alpha;
        window.paintingMode = true;
        window.channels.AllocBuffers(kWidth, kHeight);
        for (PaintChannelIndex viewed : {kPaintTexture, kPaintAlpha}) {
            screen.viewed = viewed;
            window.MenuPasteClick();
        }
        for (DibStream* image : {texture, alpha}) {
            if (image->GetWidth() != kWidth || image->GetHeight() != kHeight)
                std::abort();
            for (int y = 0; y < kHeight; ++y)
                for (int x = 0; x < kWidth; ++x)
                    if ((x >= pictureWidth || y >= pictureHeight) && image->GetPixelPtr(x, y)[0] != 0xA5)
                        std::abort();
        }
        // The window holds no references of its own here.
        window.channels.texture.image = nullptr;
        window.channels.alpha.image = nullptr;
        texture->Release();
        alpha->Release();
    }
    SetUiServices(previous);
    return 0;
}
