/*
 * Joins an edit and a spin button into one numeric input. Typed text is parsed, clamped and
 * snapped into FPosition, then formatted back into the edit, whose change event becomes this
 * control's OnChange. Spin clicks and vertical drags on the button take the same route through
 * AddPosition. Until CommitText runs, on leaving the edit or on a spin click, the edit's text can
 * differ from FPosition, so reads go through GetPosition.
 */
#include "ui/gui/max_number_edit.h"

#include <cmath>
#include <cstdlib>

#include <QEvent>

#include "foundation/debug_print.h"
#include "ui/gui/max_edit.h"

// The child controls' events are passed on with this control as the sender. Each lambda looks up
// the outer event when it fires, so handlers assigned after construction are still reached.
TMaxNumberEdit::TMaxNumberEdit(QWidget* parent, QObject* owner)
    : TControlOf<QWidget>(parent, owner), edit(new TMaxEdit(this, this)), upDown(new TUpDown(this, this))
{
    edit->NumberOnly = true;
    edit->setAttribute(Qt::WA_InputMethodEnabled, false);
    edit->OnChange = [this](QObject*) { OnChange(this); };
    edit->OnEnter = [this](QObject*) { OnEnter(this); };
    edit->OnExit = [this](QObject*) { EditExit(); };
    edit->OnKeyPress = [this](QObject*, wchar_t& key) { OnKeyPress(this, key); };
    edit->OnKeyDown = [this](QObject*, uint16_t& key, TShiftState shift) { OnKeyDown(this, key, shift); };
    edit->OnKeyUp = [this](QObject*, uint16_t& key, TShiftState shift) { OnKeyUp(this, key, shift); };
    edit->OnMouseMove = [this](QObject*, TShiftState shift, int x, int y) { EditMouseMove(shift, x, y); };

    upDown->OnMouseDown = [this](QObject*, TMouseButton button, TShiftState, int, int y) {
        UpDownMouseDown(button, y);
    };
    upDown->OnMouseMove = [this](QObject*, TShiftState shift, int, int y) { UpDownMouseMove(shift, y); };
    upDown->OnMouseUp = [this](QObject*, TMouseButton button, TShiftState, int, int) { UpDownMouseUp(button); };
    upDown->OnClick = [this](QObject*, TUDBtnType button) { UpDownClick(button); };
    upDown->OnChanging = [this](QObject*, bool& allow) { UpDownChanging(allow); };
    // The spin button holds no value of its own. A range of -1 to 1 around 0 leaves room for one
    // step either way, and UpDownChanging puts it back to 0.
    upDown->SetMin(-1);
    upDown->SetMax(1);
    upDown->SetPosition(0);

    resize(64, 20);
    FSetPosition(0.0);
}

// Zero and negative values are clamped but not snapped. The second clamp is needed because
// snapping can move a value that was in range past a bound.
double TMaxNumberEdit::ClampAndSnap(double value) const
{
    value = ClampNumber(value, FMin, FMax);
    if (FExponential && value > 0.0)
        value = ClampNumber(SnapExponential(value, Increment, FMantissa), FMin, FMax);
    return value;
}

// With bounds 0 to 1, a typed 5 reads as 1 while the text still shows 5. An empty text gives the
// stored value.
double TMaxNumberEdit::GetPosition() const
{
    double value = FPosition;
    if (!edit->text().isEmpty())
        ParseNumber(edit->GetText(), value);  // a failed parse keeps the stored value
    return ClampAndSnap(value);
}

void TMaxNumberEdit::FSetPosition(double value)
{
    FPosition = ClampAndSnap(value);
    edit->SetText(FormatNumber(FPosition, format));
}

// The edit's handler is taken out while the text changes and put back afterwards. Without the last
// step the control would stop reporting later typing.
void TMaxNumberEdit::SetPosition(double value)
{
    const TNotifyEvent change = edit->OnChange;
    edit->OnChange = nullptr;
    FSetPosition(value);
    edit->OnChange = change;
}

// A maximum below the minimum pulls the minimum down with it, so the bounds stay ordered. From
// bounds 0 to 1 and position 0, SetMax(-2) leaves both bounds and the position at -2, without
// OnChange.
void TMaxNumberEdit::SetMax(double value)
{
    if (FMin > value)
        FMin = value;
    FMax = value;
    if (FPosition > FMax)
        SetPosition(FMax);
}

void TMaxNumberEdit::SetMin(double value)
{
    if (FMax < value)
        FMax = value;
    FMin = value;
    if (FPosition < FMin)
        SetPosition(FMin);
}

// Switching on snaps the stored value at once and can raise OnChange; switching off leaves value
// and text as they are.
void TMaxNumberEdit::SetExponential(bool value)
{
    if (value == FExponential)
        return;
    FExponential = value;
    if (value)
        FSetPosition(FPosition);
}

void TMaxNumberEdit::SetMantissa(double value)
{
    if (value > 0.0)
        FMantissa = value;
}

// The text is parsed first, so FPrintFormat and the parsed format change together or not at all.
// The stored value is then shown again, which replaces typed text that was not committed.
void TMaxNumberEdit::SetPrintFormat(const std::wstring& text)
{
    MPrintFormat parsed;
    if (!ParsePrintFormat(text, parsed)) {
        DebugPrint(L"TMaxNumberEdit::SetPrintFormat() : Unsupported print format.\r\n", 1);
        return;
    }
    FPrintFormat = text;
    format = parsed;
    SetPosition(FPosition);
}

// Starts from what the edit shows, not from FPosition. With Increment 0.01, 3 steps add 0.03; in
// exponential mode with Increment 2, -1 step multiplies by 0.5.
void TMaxNumberEdit::AddPosition(int steps)
{
    if (FExponential)
        FSetPosition(std::pow(Increment, steps) * GetPosition());
    else
        FSetPosition(GetPosition() + steps * Increment);
}

void TMaxNumberEdit::CommitText()
{
    if (edit->text().isEmpty())
        return;
    double typed = 0.0;
    if (ParseNumber(edit->GetText(), typed))
        FSetPosition(typed);
    else
        SetPosition(GetPosition());
}

// Commits before OnExit, so its handler reads a value that is already clamped and shown.
void TMaxNumberEdit::EditExit()
{
    CommitText();
    OnExit(this);
}

void TMaxNumberEdit::EditMouseMove(TShiftState shift, int x, int y)
{
    if (edit->EnterSelect && !edit->hasFocus())
        edit->SetFocusOnEnter();
    OnMouseMove(this, shift, x, y);
}

// Committing first makes the step start from the typed number.
void TMaxNumberEdit::UpDownClick(TUDBtnType button)
{
    CommitText();
    AddPosition(button == btNext ? 1 : -1);
}

void TMaxNumberEdit::UpDownChanging(bool& allowChange)
{
    // Back to 0 every time, so that the spin button never reaches a limit.
    const auto changing = upDown->OnChanging;
    // The handler is off during the reset so that setting the position cannot lead back into this
    // method.
    upDown->OnChanging = nullptr;
    upDown->SetPosition(0);
    upDown->OnChanging = changing;
    // During a drag the value follows the mouse, so the button's own step is refused.
    if (dragging)
        allowChange = false;
}

void TMaxNumberEdit::UpDownMouseDown(TMouseButton button, int y)
{
    if (button != mbLeft)
        return;
    dragAnchor = y;
    dragging = false;
}

// Pressed at y = 50, a move to 47 does nothing and a move to 45 starts the drag with 45 as anchor,
// without changing the value. A move to 42 then adds 3 steps. Moving up increases the value.
void TMaxNumberEdit::UpDownMouseMove(TShiftState shift, int y)
{
    if (!UpDownDragEnabled || !(shift & ssLeft))
        return;
    if (dragging) {
        AddPosition(dragAnchor - y);
        dragAnchor = y;
    } else if (std::abs(dragAnchor - y) > 4) {
        // The first pixels only tell a drag from a press on the arrow.
        dragging = true;
        dragAnchor = y;
        if (GetScreenCursor() != crSizeNS) {
            savedCursor = GetScreenCursor();
            SetScreenCursor(crSizeNS);
        }
    }
}

// A press that did not become a drag leaves here early, so OnEndUpDown marks the end of a real
// drag only.
void TMaxNumberEdit::UpDownMouseUp(TMouseButton button)
{
    if (button != mbLeft || !dragging)
        return;
    dragging = false;
    if (GetScreenCursor() == crSizeNS) {
        SetScreenCursor(savedCursor);
        savedCursor = crDefault;
    }
    OnEndUpDown(this);
}

// The spin button keeps 15 pixels at the right; at width 64 the edit gets 49.
void TMaxNumberEdit::resizeEvent(QResizeEvent* event)
{
    TControlOf::resizeEvent(event);
    const int w = width();
    const int h = height();
    edit->setGeometry(0, 0, w - 15, h);
    upDown->setGeometry(edit->width(), 0, 15, h);
}

void TMaxNumberEdit::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::EnabledChange) {
        edit->setEnabled(isEnabled());
        upDown->setEnabled(isEnabled());
    }
    TControlOf::changeEvent(event);
}

bool TMaxNumberEdit::GetAutoSelect() const { return edit->AutoSelect; }
void TMaxNumberEdit::SetAutoSelect(bool value) { edit->AutoSelect = value; }
bool TMaxNumberEdit::GetEnterSelect() const { return edit->EnterSelect; }
void TMaxNumberEdit::SetEnterSelect(bool value) { edit->EnterSelect = value; }
bool TMaxNumberEdit::GetEnterOnFormNotActive() const { return edit->EnterOnFormNotActive; }
void TMaxNumberEdit::SetEnterOnFormNotActive(bool value) { edit->EnterOnFormNotActive = value; }
int TMaxNumberEdit::GetMaxLength() const { return edit->GetMaxLength(); }
void TMaxNumberEdit::SetMaxLength(int value) { edit->SetMaxLength(value); }
bool TMaxNumberEdit::GetReadOnly() const { return edit->isReadOnly(); }
void TMaxNumberEdit::SetReadOnly(bool value) { edit->setReadOnly(value); }
