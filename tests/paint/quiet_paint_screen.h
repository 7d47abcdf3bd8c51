/*
 * Answers a paint window's queries without a real window: getters return constants or one of three
 * public fields, and setters drop their arguments, so nothing written through the interface can be
 * read back. A test changes the fields directly, and the next getter call sees the new value.
 */
#pragma once
// A paint window screen that shows nothing and asks nothing: a canvas of
// the given size viewing one channel, no brush, every dialog cancelled. The
// benchmark and the fuzz target override what their runs need.
#include <optional>
#include <string>

#include "paint/paint_window_screen.h"

class QuietPaintScreen : public MPaintWindowScreen {
public:
    int GetClientWidth() const override { return clientWidth; }
    int GetClientHeight() const override { return clientHeight; }
    int GetScrollPosX() const override { return 0; }
    int GetScrollPosY() const override { return 0; }
    void SetScrollRanges(int, int, int, int) override {}
    void ShowImage(const DibStream&, int, int) override {}
    void ShowNoImage(const std::wstring&, const std::wstring&) override {}
    void SetCaption(const std::wstring&) override {}
    void SetZoomDisplay(double, const std::wstring&) override {}
    void SetCommandEnabled(PaintCommand, bool) override {}
    void SetChannelEnabled(PaintChannelIndex, bool) override {}
    // Holds for every channel, even one that SetChannelEnabled was just told to disable, because
    // that call is ignored.
    bool IsChannelEdited(PaintChannelIndex) const override { return true; }
    PaintChannelIndex GetViewedChannel() const override { return viewed; }
    bool IsRealtime() const override { return false; }
    uint32_t GetColorRGB() const override { return 0; }
    int GetAlphaLevel() const override { return 0; }
    int GetBumpLevel() const override { return 0; }
    // The value is dropped: after SetColorRGB(0xFF0000), GetColorRGB still returns 0.
    void SetColorRGB(uint32_t) override {}
    void SetAlphaLevel(int) override {}
    void SetBumpLevel(int) override {}
    void SetVisibleParts(bool, bool, bool) override {}
    int GetBrushMode() const override { return 0; }
    float GetBrushInterval() const override { return 1.0f; }
    float GetBrushPower() const override { return 1.0f; }
    int GetPaintRange() const override { return 0; }
    // Stays null even after RebuildBrush, so a run that needs brush data must override this.
    const BrushOption* GetBrush() const override { return nullptr; }
    bool GetRegenerateAfterStroke() const override { return false; }
    void RebuildBrush() override {}
    // An empty optional is the cancelled dialog; the request is never looked at.
    std::optional<TexSizeAnswer> AskTexSize(const TexSizeRequest&) override { return std::nullopt; }
    std::optional<ScrollAnswer> AskScroll(const ScrollRequest&) override { return std::nullopt; }
    std::optional<EffectParams> AskEffect(DibStream*) override { return std::nullopt; }
    void OnImageChanged() override {}

    // Plain ints with no range check, so zero or negative sizes reach the caller unchanged.
    int clientWidth = 16;
    int clientHeight = 16;
    PaintChannelIndex viewed = kPaintTexture;
};
