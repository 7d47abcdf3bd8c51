#pragma once
// What the texture paint window's core asks of its form: the canvas, the
// controls that hold choices (edit check boxes, view radio buttons, the
// colour and brush panels, the menu's realtime check) and the two size
// dialogs. Questions, warnings, the busy cursor and the clipboard go through
// the platform's user services instead.
#include <cstdint>
#include <optional>
#include <string>

#include "paint/effect_params.h"

class BrushOption;
class DibStream;

// The three painted maps, in the order they are bound and saved.
enum PaintChannelIndex : int { kPaintTexture = 0, kPaintAlpha = 1, kPaintBump = 2 };

// Commands whose enabling the core decides.
enum PaintCommand : int {
    kPaintCommandReload = 0,
    kPaintCommandSave,
    kPaintCommandResize,
    kPaintCommandScroll,
    kPaintCommandEffect,
    kPaintCommandUndo,
    kPaintCommandPushBuffer,
    kPaintCommandPopBuffer,
    kPaintCommandCopy,
    kPaintCommandPaste,
    kPaintCommandCount,
};

// A canvas rectangle in client pixels, right and bottom excluded.
struct PaintRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    bool IsEmpty() const { return right <= left || bottom <= top; }
    bool operator==(const PaintRect&) const = default;
};

// The texture-size dialog's content: the preset new size and, per map, the
// size recorded at its last load or save (-1 when the map is not bound, which
// the dialog shows as "-").
struct TexSizeRequest {
    int width = 0;
    int height = 0;
    int recordedWidth[3] = {-1, -1, -1};
    int recordedHeight[3] = {-1, -1, -1};
};

// The size the user chose, 64..4096 each.
struct TexSizeAnswer {
    int width = 0;
    int height = 0;
};

// The scroll dialog's ranges (1 - size .. size - 1) and presets.
struct ScrollRequest {
    int minX = 0, maxX = 0;
    int minY = 0, maxY = 0;
    int x = 0;
    int y = 0;
};

struct ScrollAnswer {
    double x = 0.0;
    double y = 0.0;
};

class MPaintWindowScreen {
public:
    // --- Canvas ---
    virtual int GetClientWidth() const = 0;
    virtual int GetClientHeight() const = 0;
    // Positions of the horizontal and vertical scroll bars.
    virtual int GetScrollPosX() const = 0;
    virtual int GetScrollPosY() const = 0;
    virtual void SetScrollRanges(int horizontalMax, int horizontalPage, int verticalMax, int verticalPage) = 0;
    // Puts the sampled picture on the canvas with its top-left at (x, y).
    virtual void ShowImage(const DibStream& picture, int x, int y) = 0;
    // The client area in the button face colour with the two lines of the
    // no-image notice centred in grey.
    virtual void ShowNoImage(const std::wstring& line1, const std::wstring& line2) = 0;
    virtual void SetCaption(const std::wstring& caption) = 0;
    // Track position (log2 of the zoom) and the zoom text, without raising
    // the track's change event.
    virtual void SetZoomDisplay(double trackPosition, const std::wstring& text) = 0;

    // --- Controls ---
    virtual void SetCommandEnabled(PaintCommand command, bool enabled) = 0;
    // The channel's edit check box and view radio button.
    virtual void SetChannelEnabled(PaintChannelIndex channel, bool enabled) = 0;
    // The edit check box: the channel receives paint.
    virtual bool IsChannelEdited(PaintChannelIndex channel) const = 0;
    // The chosen view radio button.
    virtual PaintChannelIndex GetViewedChannel() const = 0;
    // The menu's "paint into the 3D views as you go" check.
    virtual bool IsRealtime() const = 0;

    // --- Colour panel ---
    virtual uint32_t GetColorRGB() const = 0;  // 0x00RRGGBB
    virtual int GetAlphaLevel() const = 0;     // 0..255
    virtual int GetBumpLevel() const = 0;      // 0..255
    virtual void SetColorRGB(uint32_t color) = 0;
    virtual void SetAlphaLevel(int level) = 0;
    virtual void SetBumpLevel(int level) = 0;
    virtual void SetVisibleParts(bool color, bool alpha, bool bump) = 0;

    // --- Brush panel ---
    // kBrushModeStroke (1) or kBrushModeFill (2); anything else paints nothing.
    virtual int GetBrushMode() const = 0;
    virtual float GetBrushInterval() const = 0;
    virtual float GetBrushPower() const = 0;
    virtual int GetPaintRange() const = 0;
    // Null when the panel has no brush (empty list, fill page).
    virtual const BrushOption* GetBrush() const = 0;
    virtual bool GetRegenerateAfterStroke() const = 0;
    virtual void RebuildBrush() = 0;

    // --- Dialogs: nullopt when cancelled ---
    virtual std::optional<TexSizeAnswer> AskTexSize(const TexSizeRequest& request) = 0;
    virtual std::optional<ScrollAnswer> AskScroll(const ScrollRequest& request) = 0;
    // The effects dialog over image (its preview source); the record of the
    // effect chosen with OK (MakeEffectParams of the dialog's choice, sized
    // for image), which the core then runs on image.
    virtual std::optional<EffectParams> AskEffect(DibStream* image) = 0;

    // Image pixels changed in a way the 3D views should show.
    virtual void OnImageChanged() = 0;

protected:
    ~MPaintWindowScreen() = default;
};
