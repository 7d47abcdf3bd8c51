/*
 * Turns mouse presses on two stacked arrows into steps of a bounded position. A left press records
 * the arrow, steps once and starts the timer; each timeout goes through Repeat to the same Step,
 * and the release stops it. The press, move and release handlers maintain pressed, pressedButton
 * and overPressed, which Repeat and the painting read.
 */
#include "ui/gui/vcl_up_down.h"

#include <algorithm>

#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

TUpDown::TUpDown(QWidget* parent, QObject* owner)
    : QWidget(parent), TVclComponent(this, owner), repeatTimer(new QTimer(this))
{
    setMouseTracking(true);
    resize(15, 20);
    connect(repeatTimer, &QTimer::timeout, this, [this] { Repeat(); });
}

void TUpDown::SetPosition(int value)
{
    // The bounds may be crossed, and std::clamp needs them in order. With Min 10 and Max 0 the
    // range is still 0 to 10, so 15 becomes 10.
    FPosition = std::clamp(value, std::min(FMin, FMax), std::max(FMin, FMax));
}

void TUpDown::Step()
{
    bool allow = true;
    OnChanging(this, allow);
    if (!allow)
        return;
    // At a bound the position stays put, yet OnClick is still raised.
    FPosition = std::clamp(FPosition + (pressedButton == btNext ? 1 : -1), std::min(FMin, FMax),
                           std::max(FMin, FMax));
    OnClick(this, pressedButton);
}

void TUpDown::Repeat()
{
    // The first timeout comes after kFirstRepeatMs; from here on the shorter interval applies. The
    // timer keeps running while the mouse is off the arrow, so stepping resumes on return without
    // the long first delay.
    repeatTimer->setInterval(kRepeatMs);
    if (pressed && overPressed)
        Step();
}

void TUpDown::mousePressEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    OnMouseDown(this, MouseButtonOf(event->button()), ShiftStateOf(event->modifiers(), event->buttons()),
                p.x(), p.y());
    if (event->button() != Qt::LeftButton || !isEnabled())
        return;
    pressed = true;
    pressedButton = ButtonAt(p.y());
    overPressed = true;
    update();
    Step();
    repeatTimer->start(kFirstRepeatMs);
}

void TUpDown::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The arrows count every press.
    mousePressEvent(event);
}

void TUpDown::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    if (pressed) {
        const bool over = rect().contains(p) && ButtonAt(p.y()) == pressedButton;
        if (over != overPressed) {
            overPressed = over;
            update();
        }
    }
    OnMouseMove(this, ShiftStateOf(event->modifiers(), event->buttons()), p.x(), p.y());
}

void TUpDown::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    if (event->button() == Qt::LeftButton && pressed) {
        pressed = false;
        repeatTimer->stop();
        update();
    }
    OnMouseUp(this, MouseButtonOf(event->button()), ShiftStateOf(event->modifiers(), event->buttons()),
              p.x(), p.y());
}

void TUpDown::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    TCanvas canvas(painter);
    const int w = width();
    const int half = height() / 2;
    const TRect arrows[2] = {{0, 0, w, half}, {0, half, w, height()}};
    for (int i = 0; i < 2; ++i) {
        const TUDBtnType button = i == 0 ? btNext : btPrev;
        const bool down = pressed && overPressed && pressedButton == button;
        TRect face = arrows[i];
        canvas.DrawFrameControl(face, DFC_BUTTON, DFCS_BUTTONPUSH | DFCS_ADJUSTRECT | (down ? DFCS_PUSHED : 0u));
        // A small triangle, pointing up on the upper arrow.
        const TColor color = isEnabled() ? clBtnText : clGrayText;
        const int cx = (face.Left + face.Right) / 2 + (down ? 1 : 0);
        const int cy = (face.Top + face.Bottom) / 2 + (down ? 1 : 0);
        // Rows are 1, 3 and 5 pixels wide. On the upper arrow they run down from cy - 1, on the
        // lower one up from cy + 1.
        for (int row = 0; row < 3; ++row) {
            const int y = button == btNext ? cy - 1 + row : cy + 1 - row;
            canvas.Brush.Color = color;
            canvas.FillRect({cx - row, y, cx + row + 1, y + 1});
        }
    }
}
