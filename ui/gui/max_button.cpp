/*
 * Runs and paints a button that can click once or stay latched. The mouse handlers move FState
 * between bsUp, bsDown and bsExclusive, while FDown alone holds the latch and changes through
 * SetDown or a sibling's broadcast. A release inside the button settles both fields first and then
 * calls Click. UpdateExclusive passes the sender to its siblings, which read its FDown and
 * FAllowAllUp, so those fields must be set before the broadcast. Paint draws a background by
 * style, then the glyph or the captions.
 */
#include "ui/gui/max_button.h"

#include <QEvent>

#include "ui/button_face.h"
#include "ui/gui/vcl_qt.h"

namespace {

// The look of a held-down speed button: button-face and highlight pixels in
// a checkerboard.
QImage DownPattern()
{
    // The even size lets copies laid side by side continue the checkerboard: pixel 7 of the first
    // row is face colour, and pixel 0 of the next copy is highlight.
    QImage pattern(8, 8, QImage::Format_RGB32);
    const QColor face = ToQColor(clBtnFace);
    const QColor highlight = ToQColor(clBtnHighlight);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            pattern.setPixelColor(x, y, (x + y) % 2 == 0 ? highlight : face);
    return pattern;
}

} // namespace

TMaxButton::TMaxButton(QWidget* parent, QObject* owner) : TControlOf<QAbstractButton>(parent, owner)
{
    SetClickEvents(false);
    setFocusPolicy(Qt::NoFocus);
    resize(64, 16);
    // QAbstractButton::click reaches OnClick too.
    connect(this, &QAbstractButton::clicked, this, [this] { OnClick(this); });
}

// Emitting the signal runs the lambda connected in the constructor, which calls OnClick. Calling
// OnClick here as well would raise it twice.
void TMaxButton::Click()
{
    emit clicked(FDown);
}

void TMaxButton::SetDown(bool value)
{
    // Without a group a button cannot latch, so SetDown(true) on an up button with index 0 ends at
    // the next test.
    if (FGroupIndex == 0)
        value = false;
    if (value == FDown)
        return;
    // Here value is false, since it differs from FDown. The member that is down refuses to go up
    // unless the group allows all up.
    if (FDown && !FAllowAllUp)
        return;  // released only by another button of its group
    // Stored before UpdateExclusive, because siblings release themselves only when they see the
    // sender's FDown set.
    FDown = value;
    if (value) {
        if (FState == bsUp)
            update();
        FState = bsExclusive;
        UpdateExclusive();
    } else {
        FState = bsUp;
        repaint();
    }
}

// The broadcast goes to the group just joined. If this button is down, a member that is down there
// is released, and the members take over this button's FAllowAllUp.
void TMaxButton::SetGroupIndex(int value)
{
    if (value == FGroupIndex)
        return;
    FGroupIndex = value;
    UpdateExclusive();
}

void TMaxButton::SetAllowAllUp(bool value)
{
    if (value == FAllowAllUp)
        return;
    FAllowAllUp = value;
    UpdateExclusive();
}

void TMaxButton::UpdateExclusive()
{
    QWidget* parent = parentWidget();
    if (FGroupIndex == 0 || !parent)
        return;
    // Only direct children of the same parent are reached, so equal group numbers under different
    // parents do not affect each other.
    for (QObject* child : parent->children())
        if (auto* button = qobject_cast<TMaxButton*>(child))
            button->CMButtonPressed(FGroupIndex, this);
}

void TMaxButton::CMButtonPressed(int groupIndex, TMaxButton* sender)
{
    if (groupIndex != FGroupIndex || sender == this)
        return;
    // A sender that is up releases nobody; its broadcast then only carries FAllowAllUp.
    if (sender->FDown && FDown) {
        FDown = false;
        FState = bsUp;
        update();
    }
    // Assigned directly, since SetAllowAllUp would start a further broadcast from each receiver
    // whose flag changes.
    FAllowAllUp = sender->FAllowAllUp;
}

void TMaxButton::SetCaption(const std::wstring& caption)
{
    FCaption = caption;
    update();
}

void TMaxButton::SetCaption2(const std::wstring& caption)
{
    FCaption2 = caption;
    update();
}

void TMaxButton::SetAlignment(TAlignment value)
{
    if (value != FAlignment) {
        FAlignment = value;
        update();
    }
}

void TMaxButton::SetStyle(TMaxButtonStyle value)
{
    if (value != FStyle) {
        FStyle = value;
        update();
    }
}

void TMaxButton::SetGlyph(const QImage& glyph)
{
    // The copy is deep, so an image built over the caller's own pixel buffer stays usable after
    // that buffer is gone.
    FGlyph = glyph.copy();
    update();
}

void TMaxButton::SetDownGlyph(const QImage& glyph)
{
    FDownGlyph = glyph.copy();
    update();
}

void TMaxButton::SetHint(const std::wstring& hint)
{
    setToolTip(QString::fromStdWString(hint));
}

// At the initial size of 64 by 16, the point (63, 16) is inside and (64, 0) is not.
bool TMaxButton::Inside(int x, int y) const
{
    // The bottom edge counts as inside, as it always has for these buttons.
    return x >= 0 && x < width() && y >= 0 && y <= height();
}

void TMaxButton::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    TControlOf::MouseDown(button, shift, x, y);
    if (button == mbLeft && isEnabled()) {
        // A latched button keeps bsExclusive while held, but tracking still starts so that the
        // release can unlatch it.
        if (!FDown) {
            FState = bsDown;
            update();
        }
        tracking = true;
    }
}

void TMaxButton::MouseMove(TShiftState shift, int x, int y)
{
    TControlOf::MouseMove(shift, x, y);
    if (!tracking)
        return;
    // An up button follows the pointer, bsDown inside and bsUp outside. A latched one stays
    // bsExclusive in both cases, so dragging causes no repaint.
    TButtonState state = FDown ? bsExclusive : bsUp;
    if (Inside(x, y))
        state = FDown ? bsExclusive : bsDown;
    if (state != FState) {
        FState = state;
        update();
    }
}

void TMaxButton::MouseUp(TMouseButton button, TShiftState shift, int x, int y)
{
    if (tracking) {
        tracking = false;
        const bool inside = Inside(x, y);
        if (FGroupIndex == 0) {
            FState = bsUp;
            if (inside)
                update();
        } else if (inside) {
            // SetDown may refuse: a latched button in a group without FAllowAllUp stays down when
            // clicked again, and Click still follows.
            SetDown(!FDown);
            if (FDown)
                repaint();
        } else {
            if (FDown)
                FState = bsExclusive;
            repaint();
        }
        // Click comes last so that its handlers find FDown and FState already settled.
        if (inside)
            Click();
    }
    TControlOf::MouseUp(button, shift, x, y);
}

void TMaxButton::enterEvent(QEnterEvent* event)
{
    TControlOf::enterEvent(event);
    OnMouseEnter(this);
}

void TMaxButton::leaveEvent(QEvent* event)
{
    TControlOf::leaveEvent(event);
    OnMouseLeave(this);
}

void TMaxButton::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange || event->type() == QEvent::EnabledChange)
        update();
    TControlOf::changeEvent(event);
}

void TMaxButton::PaintDefaultButton(TCanvas& canvas)
{
    // DFCS_ADJUSTRECT asks, as in Win32, for face to be reduced to the area within the frame, so
    // that the pattern fill below leaves the edges visible.
    unsigned state = DFCS_BUTTONPUSH | DFCS_ADJUSTRECT;
    if (FState == bsDown || FState == bsExclusive)
        state |= DFCS_PUSHED;
    TRect face{0, 0, width(), height()};
    canvas.DrawFrameControl(face, DFC_BUTTON, state);
    if (FState == bsExclusive) {
        // Built at the first latched paint and then shared by all buttons.
        static const QImage pattern = DownPattern();
        canvas.Brush.Bitmap = pattern;
        canvas.FillRect(face);
        canvas.Brush.Bitmap = QImage();
    }
}

// The dark lines are drawn after the highlights and so own the corners where they cross. The fill
// then covers only the rows and columns within the edges.
void TMaxButton::PaintGradation(TCanvas& canvas, TColor base)
{
    const int w = width();
    const int h = height();
    const auto line = [&canvas](TColor color, int x0, int y0, int x1, int y1) {
        canvas.Pen.Color = color;
        canvas.MoveTo(x0, y0);
        canvas.LineTo(x1, y1);
    };
    if (PressedLook()) {
        line(clBtnShadow, 1, 1, w, 1);
        line(clBtnShadow, 1, 1, 1, h);
        line(clBtnHighlight, 0, h - 1, w, h - 1);
        line(clBtnHighlight, w - 1, 0, w - 1, h);
        line(cl3DDkShadow, 0, 0, w, 0);
        line(cl3DDkShadow, 0, 0, 0, h);
        for (int j = 0; j <= h - 4; ++j) {
            // The shade brightens downwards: for a height of 16 it runs from 32/48 in the top row
            // to 44/48 in the last. The raised look below runs the other way, from 48/48 to 36/48.
            canvas.Brush.Color = ScaleColor(base, 2 * h + j, 3 * h);
            canvas.FillRect({2, j + 2, w - 1, j + 3});
        }
    } else {
        line(clBtnShadow, 0, h - 2, w - 1, h - 2);
        line(clBtnShadow, w - 2, 0, w - 2, h - 1);
        line(clBtnHighlight, 0, 0, w, 0);
        line(clBtnHighlight, 0, 0, 0, h);
        line(cl3DDkShadow, 0, h - 1, w, h - 1);
        line(cl3DDkShadow, w - 1, 0, w - 1, h);
        for (int i = 0; i <= h - 4; ++i) {
            canvas.Brush.Color = ScaleColor(base, 3 * h - i, 3 * h);
            canvas.FillRect({1, i + 1, w - 2, i + 2});
        }
    }
}

void TMaxButton::PaintCaptions(TCanvas& canvas)
{
    const int w = width();
    const int h = height();
    // Measured before the button's font is set, with the canvas's font of
    // the last paint.
    const int w2 = canvas.TextWidth(FCaption2);
    // Room for the second caption is taken from the right. With a width of 64 and w2 of 10, the
    // first caption spans 3 to 51 and the second 51 to 61.
    TRect rect{3, 1, w - 3 - w2, h - 2};
    unsigned format = DT_SINGLELINE | DT_VCENTER;
    switch (FAlignment) {
    case taLeftJustify:
        format |= DT_LEFT;
        break;
    case taRightJustify:
        format |= DT_RIGHT;
        break;
    case taCenter:
        format |= DT_CENTER;
        rect.Left -= 1;
        rect.Right += 1;
        break;
    }
    if (PressedLook())
        rect = {rect.Left + 2, rect.Top + 2, rect.Right + 2, rect.Bottom + 2};
    canvas.Font = FontOf(*this);
    const int previous = canvas.SetBkMode(TRANSPARENT);
    // Derived after the centring and pressed offsets, so the second caption moves along with the
    // first.
    TRect rect2{rect.Right, rect.Top, rect.Right + w2, rect.Bottom};
    const auto draw = [&](const std::wstring& text, TRect r) {
        if (isEnabled()) {
            canvas.DrawText(text, r, format);
            return;
        }
        // Disabled text looks engraved: a highlight copy one pixel down and right, then the shadow
        // copy over it. The font colour is put back because the second caption uses the same
        // canvas font.
        const TColor color = canvas.Font.Color;
        TRect shifted{r.Left + 1, r.Top + 1, r.Right + 1, r.Bottom + 1};
        canvas.Font.Color = clBtnHighlight;
        canvas.DrawText(text, shifted, format);
        canvas.Font.Color = clBtnShadow;
        canvas.DrawText(text, r, format);
        canvas.Font.Color = color;
    };
    draw(FCaption, rect);
    if (!FCaption2.empty())
        draw(FCaption2, rect2);
    canvas.SetBkMode(previous);
}

void TMaxButton::Paint(TCanvas& canvas)
{
    const int w = width();
    const int h = height();
    switch (FStyle) {
    case mbsDefault:
    case mbsInvert:
        PaintDefaultButton(canvas);
        break;
    case mbsGradation:
        PaintGradation(canvas, GradationBaseColor(GetColor()));
        break;
    }

    if (FGlyph.isNull()) {
        PaintCaptions(canvas);
        return;
    }
    const bool pressed = FState == bsDown || FState == bsExclusive;
    if (pressed && FStyle == mbsInvert) {
        // The inverted glyph stays centred without the pressed offset, and FDownGlyph is not used
        // in this style. The copy mode is restored for later drawing.
        canvas.CopyMode = cmNotSrcCopy;
        canvas.Draw((w - FGlyph.width()) / 2, (h - FGlyph.height()) / 2, FGlyph);
        canvas.CopyMode = cmSrcCopy;
    } else if (pressed && !FDownGlyph.isNull()) {
        // Pressed glyphs sit one pixel down and right: a glyph 16 wide on a button 64 wide starts
        // at 25 instead of 24.
        canvas.Draw((w - FDownGlyph.width()) / 2 + 1, (h - FDownGlyph.height()) / 2 + 1, FDownGlyph);
    } else if (pressed) {
        canvas.Draw((w - FGlyph.width()) / 2 + 1, (h - FGlyph.height()) / 2 + 1, FGlyph);
    } else {
        canvas.Draw((w - FGlyph.width()) / 2, (h - FGlyph.height()) / 2, FGlyph);
    }
}
