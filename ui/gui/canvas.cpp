/*
 * Carries out GDI-style drawing calls on a QPainter. Thin lines, frames and plain rectangles come
 * down to filled pixel rectangles, which keeps their edges exact; thick lines, ellipses, polygons,
 * text and images go to Qt's own drawing, with the painter's pen, brush or font set just before
 * where one is needed. The pen position and the text background mode carry over from call to call.
 * The classic frames are built from the same fills and lines, and rely on a line leaving out its
 * last point.
 */
#include "ui/gui/canvas.h"

#include <algorithm>
#include <cstdlib>

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPolygon>

#include "ui/gui/vcl_qt.h"

namespace {

QRect ToQRect(int left, int top, int right, int bottom)
{
    return QRect(left, top, right - left, bottom - top);
}

int QtTextFlags(unsigned format)
{
    // The tests run in order, so DT_CENTER wins over DT_RIGHT, and left, whose flag is zero, is
    // what remains.
    int flags = 0;
    if (format & DT_CENTER)
        flags |= Qt::AlignHCenter;
    else if (format & DT_RIGHT)
        flags |= Qt::AlignRight;
    else
        flags |= Qt::AlignLeft;
    if (format & DT_SINGLELINE) {
        flags |= Qt::TextSingleLine;
        if (format & DT_VCENTER)
            flags |= Qt::AlignVCenter;
        else if (format & DT_BOTTOM)
            flags |= Qt::AlignBottom;
        else
            flags |= Qt::AlignTop;
    } else {
        flags |= Qt::AlignTop;
    }
    if (format & DT_WORDBREAK)
        flags |= Qt::TextWordWrap;
    if (!(format & DT_NOPREFIX))
        flags |= Qt::TextShowMnemonic;
    return flags;
}

} // namespace

TCanvas::TCanvas(QPainter& painter_) : painter(&painter_) {}

// ownPainter is declared before painter and so is initialised first, which lets painter point at
// it.
TCanvas::TCanvas(QPaintDevice& device)
    : ownPainter(std::make_unique<QPainter>(&device)), painter(ownPainter.get())
{
}

// Defined here because unique_ptr needs the complete QPainter type to delete it, and the header
// only declares that class.
TCanvas::~TCanvas() = default;

// An empty or reversed rectangle paints nothing; its corners are not swapped.
void TCanvas::Fill(int left, int top, int right, int bottom, TColor color)
{
    if (right > left && bottom > top)
        painter->fillRect(ToQRect(left, top, right, bottom), ToQColor(color));
}

void TCanvas::FillWithBrush(int left, int top, int right, int bottom)
{
    if (Brush.Style == bsClear || right <= left || bottom <= top)
        return;
    if (Brush.Bitmap.isNull())
        Fill(left, top, right, bottom, Brush.Color);
    else
        painter->fillRect(ToQRect(left, top, right, bottom), QBrush(Brush.Bitmap));
}

void TCanvas::MoveTo(int x, int y)
{
    penPos = {x, y};
}

void TCanvas::LineTo(int x, int y)
{
    const TPoint from = penPos;
    // The position moves even when a clear pen draws nothing, so a chain of calls stays joined.
    penPos = {x, y};
    if (Pen.Style == psClear)
        return;
    if (Pen.Width > 1) {
        QPen pen(ToQColor(Pen.Color), Pen.Width, Qt::SolidLine, Qt::FlatCap);
        painter->setPen(pen);
        painter->drawLine(from.X, from.Y, x, y);
        return;
    }
    // Axis-parallel lines as spans; the rest stepped along the major axis.
    if (from.Y == y) {
        // From 2 to 5 covers 2, 3 and 4; from 5 back to 2 covers 5, 4 and 3, hence the shift by
        // one in the other branch.
        if (from.X < x)
            Fill(from.X, y, x, y + 1, Pen.Color);
        else
            Fill(x + 1, y, from.X + 1, y + 1, Pen.Color);
        return;
    }
    if (from.X == x) {
        if (from.Y < y)
            Fill(x, from.Y, x + 1, y, Pen.Color);
        else
            Fill(x, y + 1, x + 1, from.Y + 1, Pen.Color);
        return;
    }
    const int dx = x - from.X;
    const int dy = y - from.Y;
    // Never zero here, because lines with an equal coordinate have already returned; the divisions
    // below depend on it.
    const int steps = std::max(std::abs(dx), std::abs(dy));
    const QColor color = ToQColor(Pen.Color);
    for (int i = 0; i < steps; ++i) {
        // Rounded to the nearest pixel, halves away from the start.
        const int px = from.X + (2 * dx * i + (dx > 0 ? steps : -steps)) / (2 * steps);
        const int py = from.Y + (2 * dy * i + (dy > 0 ? steps : -steps)) / (2 * steps);
        painter->fillRect(px, py, 1, 1, color);
    }
}

void TCanvas::Polyline(const TPoint* points, int count)
{
    if (count < 2)
        return;
    const TPoint kept = penPos;
    penPos = points[0];
    // With a thin pen each segment starts on the pixel the one before left out, so the joints have
    // no gaps.
    for (int i = 1; i < count; ++i)
        LineTo(points[i].X, points[i].Y);
    penPos = kept;
}

void TCanvas::FillRect(const TRect& rect)
{
    FillWithBrush(rect.Left, rect.Top, rect.Right, rect.Bottom);
}

void TCanvas::FrameRect(const TRect& r)
{
    if (r.IsEmpty())
        return;
    Fill(r.Left, r.Top, r.Right, r.Top + 1, Brush.Color);
    Fill(r.Left, r.Bottom - 1, r.Right, r.Bottom, Brush.Color);
    Fill(r.Left, r.Top, r.Left + 1, r.Bottom, Brush.Color);
    Fill(r.Right - 1, r.Top, r.Right, r.Bottom, Brush.Color);
}

void TCanvas::Rectangle(int left, int top, int right, int bottom)
{
    if (right <= left || bottom <= top)
        return;
    // A width below 1 still gives one pixel. With a clear pen the interior takes the whole
    // rectangle.
    const int w = Pen.Style == psClear ? 0 : std::max(1, Pen.Width);
    FillWithBrush(left + w, top + w, right - w, bottom - w);
    if (w == 0)
        return;
    Fill(left, top, right, top + w, Pen.Color);
    Fill(left, bottom - w, right, bottom, Pen.Color);
    Fill(left, top, left + w, bottom, Pen.Color);
    Fill(right - w, top, right, bottom, Pen.Color);
}

void TCanvas::Ellipse(int left, int top, int right, int bottom)
{
    if (right <= left || bottom <= top)
        return;
    painter->setPen(Pen.Style == psClear ? QPen(Qt::NoPen) : QPen(ToQColor(Pen.Color), Pen.Width));
    if (Brush.Style == bsClear)
        painter->setBrush(Qt::NoBrush);
    else if (Brush.Bitmap.isNull())
        painter->setBrush(ToQColor(Brush.Color));
    else
        painter->setBrush(QBrush(Brush.Bitmap));
    // Qt draws a one-pixel outline one pixel past a rectangle's right and bottom, so both sizes
    // are one less to stay inside.
    painter->drawEllipse(QRect(left, top, right - left - 1, bottom - top - 1));
}

void TCanvas::Polygon(const std::vector<TPoint>& points)
{
    if (points.size() < 2)
        return;
    QPolygon polygon;
    for (const TPoint& p : points)
        polygon << QPoint(p.X, p.Y);
    painter->setPen(Pen.Style == psClear ? QPen(Qt::NoPen) : QPen(ToQColor(Pen.Color), Pen.Width));
    if (Brush.Style == bsClear)
        painter->setBrush(Qt::NoBrush);
    else if (Brush.Bitmap.isNull())
        painter->setBrush(ToQColor(Brush.Color));
    else
        painter->setBrush(QBrush(Brush.Bitmap));
    painter->drawPolygon(polygon);
}

void TCanvas::SetPixel(int x, int y, TColor color)
{
    Fill(x, y, x + 1, y + 1, color);
}

void TCanvas::ApplyFont()
{
    // Whole pixels in the text colour, as the controls' drawing expects.
    QFont font = ToQFont(Font);
    font.setStyleStrategy(QFont::NoAntialias);
    painter->setFont(font);
    painter->setPen(ToQColor(Font.Color));
}

void TCanvas::TextOut(int x, int y, const std::wstring& text)
{
    ApplyFont();
    const QString qtext = QString::fromStdWString(text);
    const QFontMetrics metrics(painter->font());
    if (bkMode == OPAQUE && Brush.Style != bsClear)
        Fill(x, y, x + metrics.horizontalAdvance(qtext), y + metrics.height(), Brush.Color);
    painter->drawText(x, y + metrics.ascent(), qtext);
    // The pen position ends at the text's right edge, still at its top.
    penPos = {x + metrics.horizontalAdvance(qtext), y};
}

int TCanvas::TextWidth(const std::wstring& text)
{
    return QFontMetrics(ToQFont(Font)).horizontalAdvance(QString::fromStdWString(text));
}

int TCanvas::TextHeight(const std::wstring& text)
{
    const QFontMetrics metrics(ToQFont(Font));
    return text.empty() ? metrics.height()
                        : metrics.boundingRect(QString::fromStdWString(text)).height();
}

void TCanvas::DrawText(const std::wstring& text, TRect& rect, unsigned format)
{
    ApplyFont();
    const QString qtext = QString::fromStdWString(text);
    const int flags = QtTextFlags(format);
    const QRect area = ToQRect(rect.Left, rect.Top, rect.Right, rect.Bottom);
    if (format & DT_CALCRECT) {
        // The text is laid out within the incoming rectangle, so with DT_WORDBREAK its width
        // decides where lines break.
        const QRect bounds = painter->fontMetrics().boundingRect(area, flags, qtext);
        rect.Right = rect.Left + bounds.width();
        rect.Bottom = rect.Top + bounds.height();
        return;
    }
    // The background covers only the text's bounds and is cut to the area, even with DT_NOCLIP.
    if (bkMode == OPAQUE && Brush.Style != bsClear)
        painter->fillRect(painter->fontMetrics().boundingRect(area, flags, qtext) & area,
                          ToQColor(Brush.Color));
    // Saving confines the clip to this call; intersecting respects a narrower clip already set.
    painter->save();
    if (!(format & DT_NOCLIP))
        painter->setClipRect(area, Qt::IntersectClip);
    // Moved onto GDI's baseline, the text is clipped to the area (unless told
    // not to), not to the moved one.
    const int shift = qtext.isEmpty() ? 0 : GdiBaselineShift(painter->font(), qtext, flags, area.height());
    painter->drawText(area.translated(0, shift), flags | Qt::TextDontClip, qtext);
    painter->restore();
}

int TCanvas::SetBkMode(int mode)
{
    const int previous = bkMode;
    bkMode = mode;
    return previous;
}

QImage TCanvas::CopyModeImage(const QImage& image) const
{
    if (CopyMode != cmNotSrcCopy)
        return image;
    // RGB32 has no alpha channel, so the inverted image is drawn opaque.
    QImage inverted = image.convertToFormat(QImage::Format_RGB32);
    inverted.invertPixels();
    return inverted;
}

void TCanvas::Draw(int x, int y, const QImage& image)
{
    if (!image.isNull())
        painter->drawImage(x, y, CopyModeImage(image));
}

void TCanvas::StretchDraw(const TRect& rect, const QImage& image)
{
    if (!image.isNull() && !rect.IsEmpty())
        painter->drawImage(ToQRect(rect.Left, rect.Top, rect.Right, rect.Bottom), CopyModeImage(image));
}

namespace {

// Two-pixel bevel: outer pair, then inner pair, top-left and bottom-right.
void DrawBevel(TCanvas& canvas, const TRect& r, TColor outerTopLeft, TColor outerBottomRight,
               TColor innerTopLeft, TColor innerBottomRight)
{
    TColor colors[2][2] = {{outerTopLeft, outerBottomRight}, {innerTopLeft, innerBottomRight}};
    for (int ring = 0; ring < 2; ++ring) {
        const int l = r.Left + ring, t = r.Top + ring, rt = r.Right - ring, b = r.Bottom - ring;
        // A rectangle too small for the inner ring gets only the outer one.
        if (rt <= l || b <= t)
            return;
        canvas.Pen.Color = colors[ring][0];
        canvas.MoveTo(l, b - 1);
        canvas.LineTo(l, t);
        canvas.LineTo(rt - 1, t);
        // The second colour is drawn last and takes the shared corners. In a 10 by 10 rectangle at
        // the origin it starts again at (0, 9), and the closing line aims at row -1 so that (9, 0)
        // is included.
        canvas.Pen.Color = colors[ring][1];
        canvas.MoveTo(l, b - 1);
        canvas.LineTo(rt - 1, b - 1);
        canvas.LineTo(rt - 1, t - 1);
    }
}

} // namespace

void TCanvas::DrawFrameControl(TRect& rect, unsigned kind, unsigned state)
{
    if (kind != DFC_BUTTON || rect.IsEmpty())
        return;
    const TPen savedPen = Pen;
    // LineTo follows the pen's width and style, so the bevel needs the default pen; the caller's
    // is put back at the end.
    Pen = TPen{};
    // DFCS_BUTTONCHECK is zero, so a state without the push bit is drawn as a check box.
    if (state & DFCS_BUTTONPUSH) {
        Fill(rect.Left, rect.Top, rect.Right, rect.Bottom, clBtnFace);
        if (state & DFCS_PUSHED)
            DrawBevel(*this, rect, cl3DDkShadow, clBtnHighlight, clBtnShadow, cl3DLight);
        else
            DrawBevel(*this, rect, clBtnHighlight, cl3DDkShadow, cl3DLight, clBtnShadow);
        // Two pixels is the bevel's thickness, one for each ring.
        if (state & DFCS_ADJUSTRECT)
            rect = {rect.Left + 2, rect.Top + 2, rect.Right - 2, rect.Bottom - 2};
    } else {
        // A check box: a sunken square with a tick.
        const bool inactive = state & DFCS_INACTIVE;
        Fill(rect.Left, rect.Top, rect.Right, rect.Bottom, inactive ? clBtnFace : clWindow);
        DrawBevel(*this, rect, clBtnShadow, clBtnHighlight, cl3DDkShadow, cl3DLight);
        if (state & DFCS_CHECKED) {
            // The tick: a seven-pixel-wide, three-pixel-thick stroke.
            const TColor tick = inactive ? clGrayText : clWindowText;
            const int x0 = rect.Left + (rect.Width() - 7) / 2;
            // The column tops run 0, 1, 2, 1, 0, -1, -2 from y0: down to the third column, then
            // up. The 2 added here makes room for that rise, so the tick fills a 7 by 7 square.
            const int y0 = rect.Top + (rect.Height() - 7) / 2 + 2;
            for (int i = 0; i < 7; ++i) {
                const int y = i < 3 ? y0 + i : y0 + 4 - i;
                Fill(x0 + i, y, x0 + i + 1, y + 3, tick);
            }
        }
        if (state & DFCS_ADJUSTRECT)
            rect = {rect.Left + 2, rect.Top + 2, rect.Right - 2, rect.Bottom - 2};
    }
    Pen = savedPen;
}
