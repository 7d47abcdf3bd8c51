/*
 * Scrolls a panel by moving its direct children, with no separate scroll offset: the children's
 * own positions are the state. A left press on the panel starts a drag, each move passes the
 * distance since the last one to ScrollV, and the release ends it.
 */
#include "ui/gui/max_panel.h"

#include <algorithm>


namespace {

// Content keeps this distance to the panel's edges.
constexpr int kScrollBorder = 8;

QList<QWidget*> ChildControls(const QWidget& panel)
{
    return panel.findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
}

} // namespace

TMaxPanel::TMaxPanel(QWidget* parent, QObject* owner) : TPanel(parent, owner) {}

// The cursor belongs to the whole screen, so a panel destroyed in mid-drag has to give it back.
TMaxPanel::~TMaxPanel()
{
    if (dragging)
        SetScreenCursor(savedCursor);
}

// The limit is how far content reaches past the border on the side being revealed. In a panel 100
// high, a child at y = 8 with height 200 gives 208 - 100 + 8 = 116, so a delta of 150 moves it by
// 116 and its bottom ends at 92. Content that already fits gives a limit of 0 and stays put.
void TMaxPanel::ScrollV(int delta)
{
    const QList<QWidget*> children = ChildControls(*this);
    if (delta == 0 || children.isEmpty())
        return;
    int shift;
    if (delta < 0) {
        int limit = 0;
        for (const QWidget* child : children)
            limit = std::min(limit, child->y() - kScrollBorder);
        shift = std::max(delta, limit);
    } else {
        int limit = 0;
        for (const QWidget* child : children)
            limit = std::max(limit, child->y() + child->height() - height() + kScrollBorder);
        shift = std::min(delta, limit);
    }
    if (shift == 0)
        return;
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        (*it)->move((*it)->x(), (*it)->y() - shift);
}

void TMaxPanel::GetScrollableArea(TRect& out) const
{
    out = {0, 0, width(), height()};
    for (const QWidget* child : ChildControls(*this)) {
        out.Top = std::min(out.Top, child->y() - kScrollBorder);
        out.Bottom = std::max(out.Bottom, child->y() + child->height() + kScrollBorder);
    }
}

void TMaxPanel::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    if (button == mbLeft && !dragging) {
        // Qt holds the mouse for the widget that took the press.
        dragging = true;
        lastY = y;
        savedCursor = GetScreenCursor();
        SetScreenCursor(crSizeNS);
    }
    TPanel::MouseDown(button, shift, x, y);
}

void TMaxPanel::MouseMove(TShiftState shift, int x, int y)
{
    if (dragging) {
        // Moving the mouse down gives a negative delta, which moves the content down with it.
        ScrollV(lastY - y);
        lastY = y;
    }
    TPanel::MouseMove(shift, x, y);
}

void TMaxPanel::MouseUp(TMouseButton button, TShiftState shift, int x, int y)
{
    if (button == mbLeft && dragging) {
        dragging = false;
        SetScreenCursor(savedCursor);
    }
    TPanel::MouseUp(button, shift, x, y);
}

TMaxControlBox::TMaxControlBox(QWidget* parent, QObject* owner) : TPanel(parent, owner)
{
    resize(64, 64);
}

void TMaxControlBox::PaintClient(TCanvas&) {}
