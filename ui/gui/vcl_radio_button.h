#pragma once
// TRadioButton: the VCL's radio button. Buttons are not exclusive by
// themselves: the forms' click handlers check one and uncheck the others,
// as their groups span several containers. SetChecked raises no OnClick.
#include <string>

#include <QRadioButton>

#include "settings/localize.h"
#include "ui/gui/vcl_events.h"

class TRadioButton : public QRadioButton, public TVclComponent, public MLocalizedControl {
    Q_OBJECT
public:
    explicit TRadioButton(QWidget* parent = nullptr, QObject* owner = nullptr);

    bool GetChecked() const { return isChecked(); }
    void SetChecked(bool value) { setChecked(value); }
    void SetCaption(const std::wstring& caption) { setText(QString::fromStdWString(caption)); }
    // Checks the button and runs OnClick, as a user's click does: through
    // Qt's clicked, so that a handler may be connected either way.
    void Click();

    TNotifyEvent OnClick;

    MControlTextKind GetTextKind() const override { return MControlTextKind::Caption; }
    void SetText(const std::wstring& text) override { SetCaption(text); }
    void SetHint(const std::wstring& hint) override { setToolTip(QString::fromStdWString(hint)); }
    int GetItemCount() const override { return 0; }
    void SetItem(int, const std::wstring&) override {}
};
