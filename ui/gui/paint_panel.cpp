/*
 * Draws a panel through its OnPaint event and runs the two QScrollBar children that stand in for a
 * window's own scroll bars. A user action on a bar becomes a scroll request, the matching
 * TMaxControlScrollBar turns that into a new position, and OnScroll then reports it. The other way
 * round, a TMaxControlScrollBar calls back through WindowScrollBar and ShowScrollBar to set values
 * and visibility. The two shown flags decide the client area, the bars' places and the painting of
 * the corner between them.
 */
#include "ui/gui/paint_panel.h"

#include <algorithm>
#include <optional>

namespace {

// The standard scroll bars' thickness at 96 dpi.
constexpr int kScrollBarSize = 17;

// The scroll request of a scroll bar's action.
std::optional<unsigned> ScrollRequestOf(int action)
{
    // An action with no counterpart, such as SliderNoAction, gives no request, so the caller does
    // not scroll.
    switch (action) {
    case QAbstractSlider::SliderSingleStepSub: return SB_LINEUP;
    case QAbstractSlider::SliderSingleStepAdd: return SB_LINEDOWN;
    case QAbstractSlider::SliderPageStepSub: return SB_PAGEUP;
    case QAbstractSlider::SliderPageStepAdd: return SB_PAGEDOWN;
    case QAbstractSlider::SliderMove: return SB_THUMBTRACK;
    case QAbstractSlider::SliderToMinimum: return SB_TOP;
    case QAbstractSlider::SliderToMaximum: return SB_BOTTOM;
    default: return std::nullopt;
    }
}

} // namespace

TPaintPanel::TPaintPanel(QWidget* parent, QObject* owner)
    : TPanel(parent, owner),
      FHorzScrollBar(std::make_unique<TMaxControlScrollBar>()),
      FVertScrollBar(std::make_unique<TMaxControlScrollBar>()),
      horzBar(new QScrollBar(Qt::Horizontal, this)),
      vertBar(new QScrollBar(Qt::Vertical, this)),
      horzWindowBar(*horzBar),
      vertWindowBar(*vertBar)
{
    // The widgets start hidden to agree with the shown flags, because ShowScrollBar returns early
    // when a flag does not change.
    horzBar->hide();
    vertBar->hide();
    for (auto [bar, kind] : {std::pair{horzBar, SB_HORZ}, std::pair{vertBar, SB_VERT}}) {
        const int barKind = kind;
        connect(bar, &QAbstractSlider::actionTriggered, this, [this, barKind](int action) {
            if (const std::optional<unsigned> request = ScrollRequestOf(action))
                Scrolled(barKind, *request);
        });
        // Qt has no slider action for letting go of the thumb, so the end of a drag comes from
        // this separate signal.
        connect(bar, &QAbstractSlider::sliderReleased, this,
                [this, barKind] { Scrolled(barKind, SB_THUMBPOSITION); });
    }
    // This comes last because SetWindow calls straight back into ShowScrollBar, which needs the
    // bars and flags to be set up.
    FHorzScrollBar->SetWindow(this, SB_HORZ);
    FVertScrollBar->SetWindow(this, SB_VERT);
}

TPaintPanel::~TPaintPanel() = default;

void TPaintPanel::SetEraseBkGround(bool value)
{
    // Field and attribute must change together: PaintClient reads the field, while Qt reads the
    // attribute to decide whether to clear the widget before painting.
    FEraseBkGround = value;
    // Not erasing keeps the last picture under what OnPaint draws.
    setAttribute(Qt::WA_OpaquePaintEvent, !value);
}

void TPaintPanel::SetHorzScrollBar(TMaxControlScrollBar* bar)
{
    // Once attached, the new object pushes its own values and visibility to the bar. After a null,
    // Scrolled ignores this bar's actions.
    FHorzScrollBar.reset(bar);
    if (bar)
        bar->SetWindow(this, SB_HORZ);
}

void TPaintPanel::SetVertScrollBar(TMaxControlScrollBar* bar)
{
    FVertScrollBar.reset(bar);
    if (bar)
        bar->SetWindow(this, SB_VERT);
}

TRect TPaintPanel::ClientRect() const
{
    TRect r = TPanel::ClientRect();
    // A rectangle from 0 to 200 ends at 183 with the vertical bar shown. One only 10 wide becomes
    // empty instead of getting a right edge left of its left one.
    if (vertShown)
        r.Right = std::max(r.Left, r.Right - kScrollBarSize);
    if (horzShown)
        r.Bottom = std::max(r.Top, r.Bottom - kScrollBarSize);
    return r;
}

TWindowScrollBar& TPaintPanel::WindowScrollBar(int kind)
{
    return kind == SB_VERT ? vertWindowBar : horzWindowBar;
}

void TPaintPanel::ShowScrollBar(int kind, bool show)
{
    // The flags are kept apart from QWidget::isVisible, which is false for a shown bar while the
    // panel itself is hidden.
    bool& shown = kind == SB_VERT ? vertShown : horzShown;
    if (shown == show)
        return;
    shown = show;
    PlaceScrollBars();
    update();
}

void TPaintPanel::PlaceScrollBars()
{
    // Each bar gives up its end to the other when both are shown. With a 200 by 100 panel and a
    // border of 2, the vertical bar is at (181, 2), 17 by 79, and the horizontal one at (2, 81),
    // 179 by 17, which leaves a free square at (181, 81).
    const int b = BorderWidth();
    const int w = width(), h = height();
    const int t = kScrollBarSize;
    vertBar->setGeometry(w - b - t, b, t, std::max(0, h - 2 * b - (horzShown ? t : 0)));
    horzBar->setGeometry(b, h - b - t, std::max(0, w - 2 * b - (vertShown ? t : 0)), t);
    vertBar->setVisible(vertShown);
    horzBar->setVisible(horzShown);
}

void TPaintPanel::Scrolled(int kind, unsigned request)
{
    TMaxControlScrollBar* bar = kind == SB_VERT ? FVertScrollBar.get() : FHorzScrollBar.get();
    if (!bar)
        return;
    // The position must be updated before OnScroll runs, so that a handler reading the bar gets
    // the new one.
    bar->UpdateScrollInfo(0, request);
    OnScroll(this);
    if (bar->GetTracking())
        repaint();
}

void TPaintPanel::Paint(TCanvas& canvas)
{
    TPanel::Paint(canvas);
    // Neither bar covers the square where they would meet, so it is filled here, after the base
    // class has painted.
    if (horzShown && vertShown) {
        const int b = BorderWidth();
        canvas.Brush.Color = clBtnFace;
        canvas.FillRect({width() - b - kScrollBarSize, height() - b - kScrollBarSize, width() - b, height() - b});
    }
}

void TPaintPanel::PaintClient(TCanvas& canvas)
{
    if (FEraseBkGround)
        TPanel::PaintClient(canvas);
    OnPaint(this);
}

void TPaintPanel::resizeEvent(QResizeEvent* event)
{
    // No layout manages the bars, so each resize has to place them again.
    PlaceScrollBars();
    TPanel::resizeEvent(event);
}

void TPaintPanel::enterEvent(QEnterEvent*)
{
    OnMouseEnter(this);
}

void TPaintPanel::leaveEvent(QEvent*)
{
    OnMouseLeave(this);
}
