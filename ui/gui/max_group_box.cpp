/*
 * Folds a group to its caption line and passes each change of height or position on to the child
 * panel and the next group. Height changes made by the class go through SetHeightNow and end in
 * Resized, either by way of resizeEvent or directly when Qt would send no event at once. Resized
 * records the expanded height, lays out the panel, moves the next group and renews the mask, in
 * that order. Each moved group then moves its own successor, so a change runs down the whole
 * column. FMinimized decides whether a height counts as the expanded one, so it has to be set
 * before the height changes.
 */
#include "ui/gui/max_group_box.h"

#include <algorithm>

#include <QFontMetrics>
#include <QRegion>

#include "ui/gui/vcl_font.h"

namespace {

// The header band that folds the group when clicked.
constexpr int kHeaderHeight = 12;

} // namespace

TMaxGroupBox::TMaxGroupBox(QWidget* parent, QObject* owner) : TControlOf<QWidget>(parent, owner)
{
    resize(185, 105);
    // The new widget is still hidden, so the resize has not yet reached Resized, which otherwise
    // records the height.
    FMaxHeight = height();
}

void TMaxGroupBox::SetHint(const std::wstring& hint)
{
    setToolTip(QString::fromStdWString(hint));
}

void TMaxGroupBox::SetCaption(const std::wstring& text)
{
    if (text == FCaption)
        return;
    FCaption = text;
    update();
}

int TMaxGroupBox::FontHeight() const
{
    return QFontMetrics(ToQFont(FontOf(*this))).height();
}

// While the group is folded the value is only stored; the next unfolding applies it.
void TMaxGroupBox::SetMaxHeight(int value)
{
    FMaxHeight = value;
    if (!FMinimized)
        SetHeightNow(value);
}

void TMaxGroupBox::SetMinimized(bool value)
{
    if (value == FMinimized)
        return;
    if (value) {
        // The height is saved and the flag set before resizing, since Resized would otherwise
        // record the folded height as the expanded one. With a font height of 13, a group 105 high
        // keeps 105 in FMaxHeight and shrinks to 15.
        FMaxHeight = height();
        FMinimized = true;
        SetHeightNow(FontHeight() + 2);
    } else {
        FMinimized = false;
        SetHeightNow(FMaxHeight);
    }
}

void TMaxGroupBox::SetEnableMinimized(bool value)
{
    if (value == FEnableMinimized)
        return;
    FEnableMinimized = value;
    // With folding off a header click could no longer open a folded group, so it is opened here.
    if (!value)
        SetMinimized(false);
}

// A null or foreign widget is ignored and the old panel stays. An accepted panel is laid out at
// the next resize or UpdateChildPanel call, not here.
void TMaxGroupBox::SetChildPanel(QWidget* control)
{
    if (control && control->parentWidget() == this)
        FChildPanel = control;
}

void TMaxGroupBox::SetNextGroup(QWidget* control)
{
    if (!control || control == this || control->parentWidget() != parentWidget())
        return;
    // A chain leading back here would move its groups for ever.
    for (auto* group = qobject_cast<TMaxGroupBox*>(control); group;
         group = qobject_cast<TMaxGroupBox*>(group->FNextGroup.data())) {
        // With A chained to B and B to C, setting A as the next group of C is refused when the
        // walk from A reaches B, whose next group is C. As no ring is ever stored, the walk itself
        // ends.
        if (group->FNextGroup == this)
            return;
    }
    FNextGroup = control;
    UpdateNextGroup();
}

void TMaxGroupBox::SetNextOffset(int value)
{
    FNextOffset = value;
    UpdateNextGroup();
}

void TMaxGroupBox::SetStyle(TMaxGroupBoxStyle value)
{
    if (value == FStyle)
        return;
    FStyle = value;
    UpdateMask();
    update();
}

void TMaxGroupBox::UpdateChildPanel()
{
    if (!FChildPanel)
        return;
    const int fh = FontHeight();
    // FMaxHeight is used instead of height(), so a folded group's hidden panel keeps its expanded
    // size. For width 185, FMaxHeight 105 and font height 13 the panel is 181 by 90 at (2, 13).
    FChildPanel->setGeometry(2, fh, width() - 4, FMaxHeight - fh - 2);
    FChildPanel->setVisible(!FMinimized);
}

void TMaxGroupBox::UpdateNextGroup()
{
    if (!FNextGroup)
        return;
    QWidget* next = FNextGroup;
    // At y 10 with height 105 and offset 8 the next group goes to 123; once this one folds to 15,
    // it goes to 33.
    const int top = y() + height() + FNextOffset;
    if (next->y() == top)
        return;
    next->move(next->x(), top);
    // A visible group continues the chain from its own moveEvent. A hidden one gets that event
    // only when shown, so it is told directly.
    if (!next->isVisible()) {
        if (auto* group = qobject_cast<TMaxGroupBox*>(next))
            group->UpdateNextGroup();
    }
}

void TMaxGroupBox::SetHeightNow(int value)
{
    // Resizing to the present height sends no event, yet a changed FMinimized still has to show or
    // hide the panel; a hidden widget's event would come too late. In both cases Resized is called
    // by hand.
    const bool unchanged = value == height();
    resize(width(), value);
    if (unchanged || !isVisible())
        Resized();
}

void TMaxGroupBox::Resized()
{
    if (!FMinimized)
        FMaxHeight = height();
    UpdateChildPanel();
    UpdateNextGroup();
    UpdateMask();
    update();
}

void TMaxGroupBox::UpdateMask()
{
    if (FStyle != mgbAlias) {
        clearMask();
        return;
    }
    // The points where width - x + y < fh + 2.
    const int w = width();
    const int fh = FontHeight();
    QRegion region(0, 0, w, height());
    for (int y = 0; y < fh + 2 && y < height(); ++y) {
        // The first column to cut in row y. For width 185 and font height 13, row 0 loses columns
        // 171 to 184, row 13 only column 184, and row 14 nothing. The clamp to 0 below serves
        // groups narrower than the corner.
        const int cut = w + y - fh - 1;
        if (cut < w)
            region -= QRegion(std::max(cut, 0), y, w - std::max(cut, 0), 1);
    }
    setMask(region);
}

void TMaxGroupBox::resizeEvent(QResizeEvent*)
{
    Resized();
}

void TMaxGroupBox::moveEvent(QMoveEvent*)
{
    UpdateNextGroup();
}

// The cut corner is measured in font heights, so a new font needs a new mask; the enabled state
// only alters how the caption is drawn.
void TMaxGroupBox::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::EnabledChange)
        update();
    else if (event->type() == QEvent::FontChange)
        UpdateMask();
    QWidget::changeEvent(event);
}

void TMaxGroupBox::enterEvent(QEnterEvent*)
{
    OnMouseEnter(this);
}

void TMaxGroupBox::leaveEvent(QEvent*)
{
    OnMouseLeave(this);
}

void TMaxGroupBox::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    // A left press in the header ends here even when folding is disabled, so the base class
    // handler does not see it.
    if (button == mbLeft && y < kHeaderHeight) {
        if (FEnableMinimized)
            SetMinimized(!FMinimized);
        return;
    }
    TControlOf<QWidget>::MouseDown(button, shift, x, y);
}

void TMaxGroupBox::MouseMove(TShiftState shift, int x, int y)
{
    const bool overHeader = FEnableMinimized && y >= 0 && y < kHeaderHeight;
    setCursor(overHeader ? Qt::PointingHandCursor : Qt::ArrowCursor);
    TControlOf<QWidget>::MouseMove(shift, x, y);
}

void TMaxGroupBox::Paint(TCanvas& canvas)
{
    // The erased background.
    canvas.Brush.Color = GetColor();
    canvas.FillRect({0, 0, width(), height()});
    if (FStyle == mgbAlias)
        PaintAlias(canvas);
    else
        PaintDefault(canvas);
}

void TMaxGroupBox::PaintDefault(TCanvas& canvas)
{
    const int w = width(), h = height();
    const int fh = FontHeight();
    const int a = fh / 2;
    // An etched frame whose top line runs through the middle of the caption.
    canvas.Brush.Color = clBtnHighlight;
    canvas.FrameRect({1, a, w, h});
    canvas.Brush.Color = clBtnShadow;
    canvas.FrameRect({0, a - 1, w - 1, h - 1});

    canvas.Pen.Color = cl3DDkShadow;
    canvas.Brush.Color = clBtnHighlight;
    canvas.Rectangle(8, a - 4, 17, a + 5);
    canvas.MoveTo(10, a);
    canvas.LineTo(15, a);
    // The upright stroke turns the minus into a plus while the group is folded.
    if (FMinimized) {
        canvas.MoveTo(12, a - 2);
        canvas.LineTo(12, a + 2);
    }

    canvas.Brush.Color = GetColor();
    canvas.Font = FontOf(*this);
    TRect text{18, 0, w - 4, fh};
    if (isEnabled()) {
        canvas.DrawText(FCaption, text, 0);
        return;
    }
    TRect shifted{text.Left + 1, text.Top + 1, text.Right + 1, text.Bottom + 1};
    canvas.Font.Color = clBtnHighlight;
    canvas.DrawText(FCaption, shifted, 0);
    // The second pass must be transparent, or its text background would cover the highlight copy
    // drawn one pixel to the right and below.
    const int mode = canvas.SetBkMode(TRANSPARENT);
    canvas.Font.Color = clBtnShadow;
    canvas.DrawText(FCaption, text, 0);
    canvas.SetBkMode(mode);
}

void TMaxGroupBox::PaintAlias(TCanvas& canvas)
{
    const int w = width(), h = height();
    const int fh = FontHeight();
    canvas.Pen.Color = clBtnHighlight;
    canvas.MoveTo(0, h - 1);
    canvas.LineTo(w, h - 1);
    canvas.MoveTo(w - 1, fh);
    canvas.LineTo(w - 1, h);
    canvas.Pen.Color = clBtnShadow;
    canvas.MoveTo(0, fh);
    canvas.LineTo(0, h);

    canvas.Pen.Color = clActiveCaption;
    canvas.Brush.Color = clActiveCaption;
    // The slanted edge ends just left of the pixels UpdateMask cuts away: at width 185 and font
    // height 13 it starts at column 170, and the cut at 171.
    canvas.Polygon({{0, 0}, {w - fh - 2, 0}, {w - 1, fh + 1}, {0, fh + 1}});

    const int mode = canvas.SetBkMode(TRANSPARENT);
    canvas.Font = FontOf(*this);
    TRect text{3, 1, w - fh - 2, fh};
    if (isEnabled()) {
        canvas.Font.Color = clCaptionText;
        canvas.DrawText(FCaption, text, 0);
    } else {
        TRect shifted{text.Left + 1, text.Top + 1, text.Right + 1, text.Bottom + 1};
        canvas.Font.Color = clBtnHighlight;
        canvas.DrawText(FCaption, shifted, 0);
        canvas.Font.Color = clBtnShadow;
        canvas.DrawText(FCaption, text, 0);
    }
    canvas.SetBkMode(mode);
}
