/*
 * Paints a one-line caption inside a bevel and reports the mouse entering and leaving. The setters
 * of painted values store the value and call update() only when it really changes, so assigning
 * the same caption repeatedly costs no repaint. Paint then reads the stored fields: background
 * first, then PaintText, which subclasses can override and which picks the horizontal or vertical
 * routine, then the bevel, and OnPaint last.
 */
#include "ui/gui/text_panel.h"

#include <QFontMetrics>

#include "ui/gui/vcl_font.h"
#include "ui/gui/vcl_qt.h"

TTextPanel::TTextPanel(QWidget* parent, QObject* owner) : TControlOf<QWidget>(parent, owner)
{
    resize(96, 17);
}

void TTextPanel::SetCaption(const std::wstring& text)
{
    if (text == FCaption)
        return;
    FCaption = text;
    update();
}

void TTextPanel::SetHint(const std::wstring& hint)
{
    setToolTip(QString::fromStdWString(hint));
}

void TTextPanel::SetAlignment(TAlignment value)
{
    if (value == FAlignment)
        return;
    FAlignment = value;
    update();
}

void TTextPanel::SetBevelInner(TBevelCut value)
{
    if (value == FBevelInner)
        return;
    FBevelInner = value;
    update();
}

void TTextPanel::SetTextMargin(int value)
{
    if (value == FTextMargin)
        return;
    FTextMargin = value;
    update();
}

void TTextPanel::SetTextStyle(TTextPanelTextStyle value)
{
    if (value == FTextStyle)
        return;
    FTextStyle = value;
    update();
}

int TTextPanel::FontHeight() const
{
    return QFontMetrics(ToQFont(FontOf(*this))).height();
}

void TTextPanel::Paint(TCanvas& canvas)
{
    const int w = width(), h = height();
    canvas.Brush.Color = GetColor();
    canvas.FillRect({1, 1, w - 1, h - 1});
    PaintText(canvas);
    if (FBevelInner == bvLowered || FBevelInner == bvRaised) {
        const TColor topLeft = FBevelInner == bvLowered ? clBtnShadow : clBtnHighlight;
        const TColor bottomRight = FBevelInner == bvLowered ? clBtnHighlight : clBtnShadow;
        canvas.Pen.Color = topLeft;
        canvas.MoveTo(0, 0);
        canvas.LineTo(w, 0);
        canvas.MoveTo(0, 0);
        canvas.LineTo(0, h);
        // Drawn second, so the two corners both colours share, top right and bottom left, take
        // this one.
        canvas.Pen.Color = bottomRight;
        canvas.MoveTo(0, h - 1);
        canvas.LineTo(w, h - 1);
        canvas.MoveTo(w - 1, 0);
        canvas.LineTo(w - 1, h);
    }
    OnPaint(this);
}

void TTextPanel::PaintText(TCanvas& canvas)
{
    if (FTextStyle == tptsHorizonal)
        PaintHorizonalText(canvas);
    else if (FTextStyle == tptsVertical)
        PaintVerticalText(canvas);
}

void TTextPanel::PaintHorizonalText(TCanvas& canvas)
{
    // A width of 96 and a margin of 4 leave the text x from 5 to 91; the extra 1 is the bevel's
    // pixel.
    TRect rect{FTextMargin + 1, 1, width() - FTextMargin - 1, height() - 1};
    unsigned format = DT_SINGLELINE | DT_VCENTER;
    if (FAlignment == taRightJustify)
        format |= DT_RIGHT;
    else if (FAlignment == taCenter)
        format |= DT_CENTER;
    canvas.Font = FontOf(*this);
    canvas.DrawText(FCaption, rect, format);
}

void TTextPanel::PaintVerticalText(TCanvas& canvas)
{
    // The font turned a quarter clockwise: the text runs down, the tops of
    // its letters face right and the text cell lies left of x.
    const TFont font = FontOf(*this);
    const QFont qfont = ToQFont(font);
    const QFontMetrics metrics(qfont);
    const QString text = QString::fromStdWString(FCaption);
    // After the turn the cell spans x - FontHeight() to x, so this centres it: width 21 and font
    // height 15 give x = 18, a cell from 3 to 18.
    const int x = (width() + FontHeight() + 1) / 2;
    int y;
    int start;  // along the text, from the reference point
    const int length = metrics.horizontalAdvance(text);
    // With height 100, margin 4 and text length 40 the text runs from 56 to 96 right-justified, 30
    // to 70 centred and 4 to 44 otherwise.
    switch (FAlignment) {
    case taRightJustify:
        y = height() - FTextMargin;
        start = -length;
        break;
    case taCenter:
        y = height() / 2;
        start = -length / 2;
        break;
    default:
        y = FTextMargin;
        start = 0;
        break;
    }
    QPainter& painter = canvas.Painter();
    // Undoes the move and turn afterwards, because the bevel and OnPaint use the same painter in
    // panel coordinates.
    painter.save();
    painter.setFont(qfont);
    painter.setPen(ToQColor(font.Color));
    painter.translate(x, y);
    painter.rotate(90);
    painter.drawText(start, metrics.ascent(), text);
    painter.restore();
}

void TTextPanel::enterEvent(QEnterEvent*)
{
    OnMouseEnter(this);
}

void TTextPanel::leaveEvent(QEvent*)
{
    OnMouseLeave(this);
}
