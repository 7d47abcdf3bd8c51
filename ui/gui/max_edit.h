#pragma once
// TMaxEdit: the single-line edit of the forms. It can take the focus when
// the mouse merely moves over it (enter select), give the focus up on
// Enter, keep only the characters of a decimal number, and limit its text
// to a length in bytes of the ANSI code page.
#include <string>

#include <QLineEdit>

#include "ui/gui/vcl_events.h"

class TMaxEdit : public QLineEdit, public TVclComponent {
    Q_OBJECT
public:
    explicit TMaxEdit(QWidget* parent = nullptr, QObject* owner = nullptr);

    // The class-wide switch that edits made afterwards take EnterSelect from.
    static void EnableAllEnterSelect() { s_bDisableAllEnterSelect = false; }
    static void DisableAllEnterSelect() { s_bDisableAllEnterSelect = true; }
    static bool IsEnableAllEnterSelect() { return !s_bDisableAllEnterSelect; }

    std::wstring GetText() const { return text().toStdWString(); }
    void SetText(const std::wstring& value) { setText(QString::fromStdWString(value)); }
    // 0: no limit.
    void SetMaxLength(int value) { setMaxLength(value > 0 ? value : 32767); }
    int GetMaxLength() const { return maxLength() == 32767 ? 0 : maxLength(); }

    // Takes the focus for a mouse move over the edit when EnterSelect is on,
    // unless another application is in the foreground (EnterOnFormNotActive
    // takes it then as well).
    void SetFocusOnEnter();

    bool AutoSelect = true;
    bool EnterSelect;
    bool EnterOnFormNotActive = false;
    bool ExitKey = false;
    bool NumberOnly = false;
    int MaxAnsiLength = 0;

    TNotifyEvent OnChange;
    TNotifyEvent OnEnter;
    TNotifyEvent OnExit;
    TKeyEvent OnKeyDown;
    TKeyEvent OnKeyUp;
    TKeyPressEvent OnKeyPress;
    TMouseMoveEvent OnMouseMove;

protected:
    // Runs on every change of the text, typed or set.
    virtual void Change();

    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    static bool s_bDisableAllEnterSelect;

    std::wstring previousText;
};

// The text a number-only edit keeps: digits, a '-' before anything else
// and the first '.'.
std::wstring NumberOnlyText(const std::wstring& text);
