/*
 * Keeps a checked flag that clicks toggle, and paints the box and caption from it. A press sets
 * pressed and hover. Click toggles and clears both, so the MouseUp that follows does not toggle
 * again; MouseUp toggles only when pressed is still set. Both go through SetChecked, which raises
 * OnChange.
 */
#include "ui/gui/max_check.h"

#include <QEvent>

TMaxCheck::TMaxCheck(QWidget* parent, QObject* owner) : TControlOf<QWidget>(parent, owner)
{
    resize(64, 13);
}

// The early return means a handler of OnChange may set the same value again without recursion.
void TMaxCheck::SetChecked(bool value)
{
    if (value == FChecked)
        return;
    FChecked = value;
    update();
    OnChange(this);
}

void TMaxCheck::SetCaption(const std::wstring& caption)
{
    if (caption == FCaption)
        return;
    FCaption = caption;
    update();
}

void TMaxCheck::SetHint(const std::wstring& hint)
{
    setToolTip(QString::fromStdWString(hint));
}

void TMaxCheck::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange || event->type() == QEvent::EnabledChange)
        update();
    TControlOf::changeEvent(event);
}

bool TMaxCheck::Inside(int x, int y) const
{
    return x >= 0 && x < width() && y >= 0 && y < height();
}

void TMaxCheck::Click()
{
    // Cleared before SetChecked, so that OnChange handlers already see the press as finished.
    pressed = false;
    hover = false;
    SetChecked(!FChecked);
    TControlOf::Click();
}

void TMaxCheck::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    if (button == mbLeft && isEnabled()) {
        pressed = true;
        hover = true;
        repaint();
    }
    TControlOf::MouseDown(button, shift, x, y);
}

void TMaxCheck::MouseMove(TShiftState shift, int x, int y)
{
    const bool inside = Inside(x, y);
    const bool changed = inside != hover;
    hover = inside;
    if (isEnabled() && changed)
        repaint();
    TControlOf::MouseMove(shift, x, y);
}

void TMaxCheck::MouseUp(TMouseButton button, TShiftState shift, int x, int y)
{
    if (button == mbLeft && isEnabled()) {
        // After a plain click, Click has toggled and cleared pressed already;
        // the release of a double click's second press toggles here.
        if (pressed && Inside(x, y))
            SetChecked(!FChecked);
        pressed = false;
        hover = false;
    }
    TControlOf::MouseUp(button, shift, x, y);
}

void TMaxCheck::Paint(TCanvas& canvas)
{
    const int w = width();
    const int h = height();
    unsigned state = DFCS_BUTTONCHECK;
    if (FChecked)
        state |= DFCS_CHECKED;
    // The box is greyed while disabled, and also as feedback while a press is held inside;
    // dragging out restores it.
    if (!isEnabled() || (hover && pressed))
        state |= DFCS_INACTIVE;
    TRect box{0, 0, h, h};
    canvas.DrawFrameControl(box, DFC_BUTTON, state);
    canvas.Brush.Color = GetColor();
    canvas.FillRect({h, 0, w, h});

    canvas.Font = FontOf(*this);
    // VCL gives a character height as a negative Font.Height, so the sum centres the text: -11 in
    // a control 13 high gives y = 1.
    const int y = (canvas.Font.Height + h) / 2;
    const int previous = canvas.SetBkMode(TRANSPARENT);
    if (isEnabled()) {
        canvas.TextOut(h + 4, y, FCaption);
    } else {
        const TColor color = canvas.Font.Color;
        canvas.Font.Color = clBtnHighlight;
        canvas.TextOut(h + 5, y + 1, FCaption);
        canvas.Font.Color = clBtnShadow;
        canvas.TextOut(h + 4, y, FCaption);
        canvas.Font.Color = color;
    }
    canvas.SetBkMode(previous);
}
