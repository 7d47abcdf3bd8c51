#pragma once
// TSpeedButton: the VCL's flat tool button. Buttons with the same non-zero
// GroupIndex on one parent form a group of which at most one is down; a
// click puts a group button down, and a click on the down button lifts it
// only with AllowAllUp, which the group shares. Without a group a button
// never stays down.
#include <string>

#include <QToolButton>

#include "settings/localize.h"
#include "ui/gui/vcl_events.h"

class TSpeedButton : public QToolButton, public TVclComponent, public MLocalizedControl {
    Q_OBJECT
public:
    explicit TSpeedButton(QWidget* parent = nullptr, QObject* owner = nullptr);

    bool GetDown() const { return isChecked(); }
    // Ignored without a group; a button going down lifts the others.
    void SetDown(bool value);
    int GetGroupIndex() const { return FGroupIndex; }
    void SetGroupIndex(int value);
    bool GetAllowAllUp() const { return FAllowAllUp; }
    void SetAllowAllUp(bool value);

    void SetCaption(const std::wstring& caption) { setText(QString::fromStdWString(caption)); }
    std::wstring GetCaption() const { return text().toStdWString(); }

    TNotifyEvent OnClick;

    MControlTextKind GetTextKind() const override { return MControlTextKind::Button; }
    void SetText(const std::wstring& text) override { SetCaption(text); }
    void SetHint(const std::wstring& hint) override { setToolTip(QString::fromStdWString(hint)); }
    int GetItemCount() const override { return 0; }
    void SetItem(int, const std::wstring&) override {}

protected:
    void nextCheckState() override;

private:
    template <class F>
    void ForEachInGroup(F&& f);

    int FGroupIndex = 0;
    bool FAllowAllUp = false;
};
