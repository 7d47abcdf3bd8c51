#pragma once
// TMaxCheck: a check box drawn with the window system's check frame and its
// own caption. Every press and release inside toggles it once, also the two
// of a double click.
#include <string>

#include <QWidget>

#include "settings/localize.h"
#include "ui/gui/vcl_control.h"

class TMaxCheck : public TControlOf<QWidget>, public MLocalizedControl {
    Q_OBJECT
public:
    explicit TMaxCheck(QWidget* parent = nullptr, QObject* owner = nullptr);

    bool GetChecked() const { return FChecked; }
    // A new value is stored, painted and raises OnChange.
    void SetChecked(bool value);

    const std::wstring& GetCaption() const { return FCaption; }
    void SetCaption(const std::wstring& caption);

    TNotifyEvent OnChange;

    MControlTextKind GetTextKind() const override { return MControlTextKind::Caption; }
    void SetText(const std::wstring& text) override { SetCaption(text); }
    void SetHint(const std::wstring& hint) override;
    int GetItemCount() const override { return 0; }
    void SetItem(int, const std::wstring&) override {}

protected:
    void Paint(TCanvas& canvas) override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    void Click() override;
    void DblClick() override {}
    void changeEvent(QEvent* event) override;

private:
    bool Inside(int x, int y) const;

    bool FChecked = false;
    std::wstring FCaption;
    bool pressed = false;
    bool hover = false;
};
