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

#include "image/dib_stream.h"
#include "paint/paint_window.h"
#include "platform/ui_services.h"

namespace {

constexpr int kWidth = 40, kHeight = 24;

class FuzzClipboard : public MUiServices {
public:
    MBoxAnswer MessageBox(const std::wstring&, const std::wstring&, MBoxIcon, MBoxButtons) override
    {
        return MBoxAnswer::Yes;
    }
    bool OpenUrl(const std::string&) override { return false; }
    bool HasClipboardData(const std::string&) override { return true; }
    bool ReadClipboardData(const std::string&, std::vector<uint8_t>& out) override
    {
        out = bytes;
        return true;
    }
    std::vector<uint8_t> bytes;
};

// Only the viewed channel and the canvas size matter to a paste.
class FuzzScreen : public MPaintWindowScreen {
public:
    int GetClientWidth() const override { return 16; }
    int GetClientHeight() const override { return 16; }
    int GetScrollPosX() const override { return 0; }
    int GetScrollPosY() const override { return 0; }
    void SetScrollRanges(int, int, int, int) override {}
    void ShowImage(const DibStream&, int, int) override {}
    void ShowNoImage(const std::wstring&, const std::wstring&) override {}
    void SetCaption(const std::wstring&) override {}
    void SetZoomDisplay(double, const std::wstring&) override {}
    void SetCommandEnabled(PaintCommand, bool) override {}
    void SetChannelEnabled(PaintChannelIndex, bool) override {}
    bool IsChannelEdited(PaintChannelIndex) const override { return true; }
    PaintChannelIndex GetViewedChannel() const override { return viewed; }
    bool IsRealtime() const override { return false; }
    uint32_t GetColorRGB() const override { return 0; }
    int GetAlphaLevel() const override { return 0; }
    int GetBumpLevel() const override { return 0; }
    void SetColorRGB(uint32_t) override {}
    void SetAlphaLevel(int) override {}
    void SetBumpLevel(int) override {}
    void SetVisibleParts(bool, bool, bool) override {}
    int GetBrushMode() const override { return 0; }
    float GetBrushInterval() const override { return 1.0f; }
    float GetBrushPower() const override { return 1.0f; }
    int GetPaintRange() const override { return 0; }
    const BrushOption* GetBrush() const override { return nullptr; }
    bool GetRegenerateAfterStroke() const override { return false; }
    void RebuildBrush() override {}
    std::optional<TexSizeAnswer> AskTexSize(const TexSizeRequest&) override { return std::nullopt; }
    std::optional<ScrollAnswer> AskScroll(const ScrollRequest&) override { return std::nullopt; }
    std::optional<EffectParams> AskEffect(DibStream*) override { return std::nullopt; }
    void OnImageChanged() override {}

    PaintChannelIndex viewed = kPaintTexture;
};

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
    FuzzClipboard clipboard;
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
    FuzzScreen screen;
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
