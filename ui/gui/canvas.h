#pragma once
// The drawing surface of the controls: GDI's calls and pixel rules over a
// QPainter. Rectangles include their left and top edges and exclude their
// right and bottom ones; a line covers its first point and stops before its
// last. Pen, brush and font are plain values read at each call, as the
// VCL's canvas objects are read when it draws. No antialiasing.
#include <memory>
#include <string>
#include <vector>

#include <QImage>

#include "ui/gui/vcl_font.h"
#include "ui/vcl_colors.h"

class QPainter;
class QPaintDevice;

struct TPoint {
    int X = 0;
    int Y = 0;
    bool operator==(const TPoint&) const = default;
};

struct TRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;

    int Width() const { return Right - Left; }
    int Height() const { return Bottom - Top; }
    bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
    bool operator==(const TRect&) const = default;
};

enum TPenStyle { psSolid, psClear };
enum TBrushStyle { bsSolid, bsClear };
enum TCopyMode { cmSrcCopy, cmNotSrcCopy };

struct TPen {
    TColor Color = clBlack;
    int Width = 1;
    TPenStyle Style = psSolid;
};

struct TBrush {
    TColor Color = clWhite;
    TBrushStyle Style = bsSolid;
    // A pattern tiled from the device's origin instead of Color.
    QImage Bitmap;
};

// Background modes of text.
enum { TRANSPARENT = 1, OPAQUE = 2 };

// DrawText formats.
enum : unsigned {
    DT_LEFT = 0x0,
    DT_CENTER = 0x1,
    DT_RIGHT = 0x2,
    DT_VCENTER = 0x4,
    DT_BOTTOM = 0x8,
    DT_WORDBREAK = 0x10,
    DT_SINGLELINE = 0x20,
    DT_NOCLIP = 0x100,
    DT_CALCRECT = 0x400,
    DT_NOPREFIX = 0x800,
};

// DrawFrameControl kinds and states.
enum : unsigned {
    DFC_BUTTON = 4,
    DFCS_BUTTONCHECK = 0x0,
    DFCS_BUTTONPUSH = 0x10,
    DFCS_INACTIVE = 0x100,
    DFCS_PUSHED = 0x200,
    DFCS_CHECKED = 0x400,
    DFCS_ADJUSTRECT = 0x2000,
};

class TCanvas {
public:
    // Draws with a painter that stays the caller's.
    explicit TCanvas(QPainter& painter);
    // Opens its own painter on the device for the canvas's life.
    explicit TCanvas(QPaintDevice& device);
    ~TCanvas();
    TCanvas(const TCanvas&) = delete;
    TCanvas& operator=(const TCanvas&) = delete;

    QPainter& Painter() { return *painter; }

    void MoveTo(int x, int y);
    void LineTo(int x, int y);
    TPoint PenPos() const { return penPos; }

    void FillRect(const TRect& rect);
    // A one-pixel frame in the brush.
    void FrameRect(const TRect& rect);
    // Outline in the pen inside the rectangle, interior in the brush.
    void Rectangle(int left, int top, int right, int bottom);
    void Ellipse(int left, int top, int right, int bottom);
    void Polygon(const std::vector<TPoint>& points);
    // GDI's Polyline: each segment as LineTo draws it (its last point left
    // out), the pen position unchanged.
    void Polyline(const TPoint* points, int count);
    void SetPixel(int x, int y, TColor color);

    // Text in Font; the background in Brush.Color unless the mode is
    // TRANSPARENT or the brush is clear.
    void TextOut(int x, int y, const std::wstring& text);
    int TextWidth(const std::wstring& text);
    int TextHeight(const std::wstring& text);
    // With DT_CALCRECT only measures, setting rect's right and bottom.
    void DrawText(const std::wstring& text, TRect& rect, unsigned format);
    // Returns the previous mode.
    int SetBkMode(int mode);

    // Images at their own size or stretched, in CopyMode.
    void Draw(int x, int y, const QImage& image);
    void StretchDraw(const TRect& rect, const QImage& image);

    // The window system's classic frames: push-button faces and check boxes.
    // With DFCS_ADJUSTRECT rect becomes the face inside the frame.
    void DrawFrameControl(TRect& rect, unsigned kind, unsigned state);

    TPen Pen;
    TBrush Brush;
    TFont Font;
    TCopyMode CopyMode = cmSrcCopy;

private:
    void Fill(int left, int top, int right, int bottom, TColor color);
    void FillWithBrush(int left, int top, int right, int bottom);
    void ApplyFont();
    QImage CopyModeImage(const QImage& image) const;

    std::unique_ptr<QPainter> ownPainter;
    QPainter* painter;
    TPoint penPos;
    int bkMode = OPAQUE;
};
