#pragma once
// TButton: the VCL's push button. A click raises OnClick, then, with a
// ModalResult, ends the modal dialog it sits on with that result. The
// default button answers Enter; the cancel button answers Esc (through
// TDlgOK).
#include <string>

#include <QPushButton>

#include "settings/localize.h"
#include "ui/gui/vcl_events.h"

class TButton : public QPushButton, public TVclComponent, public MLocalizedControl {
    Q_OBJECT
public:
    explicit TButton(QWidget* parent = nullptr, QObject* owner = nullptr);

    void SetCaption(const std::wstring& caption) { setText(QString::fromStdWString(caption)); }
    std::wstring GetCaption() const { return text().toStdWString(); }

    TModalResult ModalResult = mrNone;
    bool Cancel = false;
    // The default button is Qt's default button.
    void SetDefault(bool value) { setDefault(value); }

    TNotifyEvent OnClick;

    MControlTextKind GetTextKind() const override { return MControlTextKind::Caption; }
    void SetText(const std::wstring& text) override { SetCaption(text); }
    void SetHint(const std::wstring& hint) override { setToolTip(QString::fromStdWString(hint)); }
    int GetItemCount() const override { return 0; }
    void SetItem(int, const std::wstring&) override {}
};
