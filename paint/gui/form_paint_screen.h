/*
 * Declares the adapter that lets the core work without knowing any widget. The core calls it
 * through the MPaintWindowScreen interface, and each call ends at a control, a companion panel or
 * the canvas image of one form. It holds no state besides the reference to that form, so it never
 * has to be brought up to date.
 */
#pragma once
// What the paint window's core asks of its form, answered from the form's
// controls, companion panels and canvas.
#include "paint/gui/form_paint.h"
#include "paint/paint_window_screen.h"

// Nested in the form and its friend, which gives it access to private members such as canvasImage
// and rebuildingCanvas.
class TFormPaint::Screen : public MPaintWindowScreen {
public:
    explicit Screen(TFormPaint& form) : form(form) {}
    virtual ~Screen() = default;

    int GetClientWidth() const override;
    int GetClientHeight() const override;
    int GetScrollPosX() const override;
    int GetScrollPosY() const override;
    void SetScrollRanges(int horizontalMax, int horizontalPage, int verticalMax, int verticalPage) override;
    void ShowImage(const DibStream& picture, int x, int y) override;
    void ShowNoImage(const std::wstring& line1, const std::wstring& line2) override;
    void SetCaption(const std::wstring& caption) override;
    void SetZoomDisplay(double trackPosition, const std::wstring& text) override;

    void SetCommandEnabled(PaintCommand command, bool enabled) override;
    void SetChannelEnabled(PaintChannelIndex channel, bool enabled) override;
    bool IsChannelEdited(PaintChannelIndex channel) const override;
    PaintChannelIndex GetViewedChannel() const override;
    bool IsRealtime() const override;

    uint32_t GetColorRGB() const override;
    int GetAlphaLevel() const override;
    int GetBumpLevel() const override;
    void SetColorRGB(uint32_t color) override;
    void SetAlphaLevel(int level) override;
    void SetBumpLevel(int level) override;
    void SetVisibleParts(bool color, bool alpha, bool bump) override;

    int GetBrushMode() const override;
    float GetBrushInterval() const override;
    float GetBrushPower() const override;
    int GetPaintRange() const override;
    const BrushOption* GetBrush() const override;
    bool GetRegenerateAfterStroke() const override;
    void RebuildBrush() override;

    // These three wait for the user; nullopt means that nothing is to be done.
    std::optional<TexSizeAnswer> AskTexSize(const TexSizeRequest& request) override;
    std::optional<ScrollAnswer> AskScroll(const ScrollRequest& request) override;
    std::optional<EffectParams> AskEffect(DibStream* image) override;

    void OnImageChanged() override;

private:
    // Not owned: the form owns this object, and has to outlive it.
    TFormPaint& form;
};
