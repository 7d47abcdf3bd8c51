/*
 * Turns the key, focus and mouse events of a line edit into handler calls and holds its text to a
 * number or a byte length. Keys are screened in keyPressEvent before they reach the text, but the
 * limits themselves are kept in Change, which runs on textChanged and so covers pasted and
 * assigned text too. When a new text is too long, Change goes back to previousText, the text the
 * last change left behind.
 */
#include "ui/gui/max_edit.h"

#include <algorithm>

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>

#include "platform/codepage.h"
#include "ui/gui/vcl_keys.h"

bool TMaxEdit::s_bDisableAllEnterSelect = false;

namespace {

// Focus that moves inside the program's windows; a popup menu or a switch
// to another application is no entering or leaving.
bool IsFocusMove(Qt::FocusReason reason)
{
    return reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason;
}

bool IsNumberCharacter(wchar_t c)
{
    return (c >= L'0' && c <= L'9') || c == L'.' || c == L'+' || c == L'-';
}

} // namespace

// Characters that do not fit are skipped rather than ending the scan: "1-2.3.4" becomes "12.34".
// Applied to its own result it changes nothing, which is what ends the nested call in Change.
std::wstring NumberOnlyText(const std::wstring& text)
{
    std::wstring kept;
    bool point = false;
    for (wchar_t c : text) {
        if (c >= L'0' && c <= L'9') {
            kept += c;
        } else if (c == L'-' && kept.empty()) {
            kept += c;
        } else if (c == L'.' && !point) {
            point = true;
            kept += c;
        }
    }
    return kept;
}

TMaxEdit::TMaxEdit(QWidget* parent, QObject* owner)
    : QLineEdit(parent), TVclComponent(this, owner), EnterSelect(IsEnableAllEnterSelect())
{
    setMouseTracking(true);
    connect(this, &QLineEdit::textChanged, this, [this] { Change(); });
}

void TMaxEdit::SetFocusOnEnter()
{
    if (!EnterSelect || hasFocus())
        return;
    // Only while one of the program's windows is the active one, so that
    // hovering never pulls the focus from another application.
    if (!EnterOnFormNotActive && !QApplication::activeWindow())
        return;
    // The mouse may be over an inactive window of the program, and setFocus gives the keyboard
    // focus only within the active one.
    window()->activateWindow();
    setFocus(Qt::OtherFocusReason);
}

void TMaxEdit::Change()
{
    const std::wstring current = GetText();
    if (NumberOnly) {
        const std::wstring kept = NumberOnlyText(current);
        if (kept != current) {
            SetText(kept);  // the nested change handles the kept text first
        }
    }
    // A text over the limit is refused whole, not cut. With a limit of 4, adding "e" to "abcd"
    // makes 5 bytes, so "abcd" comes back and the caret goes from 5 to 4.
    if (MaxAnsiLength > 0) {
        const std::string bytes = WideToMultiByte(CodePage::Ansi, GetText());
        if (bytes.size() > static_cast<size_t>(MaxAnsiLength)) {
            const int caret = cursorPosition();
            SetText(previousText);
            setCursorPosition(std::min(caret, static_cast<int>(text().size())));
        }
    }
    OnChange(this);
    // Read again instead of taken from current, because the checks above or the handler may have
    // replaced the text.
    previousText = GetText();
}

void TMaxEdit::keyPressEvent(QKeyEvent* event)
{
    uint16_t key = VirtualKeyOf(*event);
    if (key != 0) {
        OnKeyDown(this, key, ShiftStateOf(event->modifiers()));
        if (key == 0) {
            event->accept();  // the handler took the key
            return;
        }
    }
    const QString typed = event->text();
    if (typed.size() != 1) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    wchar_t c = static_cast<wchar_t>(typed[0].unicode());
    if (c == L'\r' && ExitKey) {
        clearFocus();
        event->accept();
        return;
    }
    // Control characters such as backspace (8) have to pass, or the text could not be edited.
    if (NumberOnly && c >= 32 && !IsNumberCharacter(c)) {
        event->accept();
        return;
    }
    const wchar_t original = c;
    OnKeyPress(this, c);
    if (c == 0) {
        event->accept();
        return;
    }
    // The base class would insert the character stored in the event, so a substitute is inserted
    // here; Change still checks the resulting text.
    if (c != original && c >= 32) {
        insert(QString(QChar(static_cast<char16_t>(c))));
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void TMaxEdit::keyReleaseEvent(QKeyEvent* event)
{
    uint16_t key = VirtualKeyOf(*event);
    if (key != 0)
        OnKeyUp(this, key, ShiftStateOf(event->modifiers()));
    QLineEdit::keyReleaseEvent(event);
}

void TMaxEdit::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    // A click places the caret itself, which selecting everything would undo. Focus taken by
    // hovering arrives with OtherFocusReason and does select.
    if (AutoSelect && event->reason() != Qt::MouseFocusReason)
        selectAll();
    if (IsFocusMove(event->reason()))
        OnEnter(this);
}

void TMaxEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    if (IsFocusMove(event->reason()))
        OnExit(this);
}

void TMaxEdit::mouseMoveEvent(QMouseEvent* event)
{
    SetFocusOnEnter();
    QLineEdit::mouseMoveEvent(event);
    const QPoint p = event->position().toPoint();
    OnMouseMove(this, ShiftStateOf(event->modifiers(), event->buttons()), p.x(), p.y());
}
