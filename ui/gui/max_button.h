#pragma once
// TMaxButton: the speed button of the tool, mode and command panels. Buttons
// with the same GroupIndex on one parent form a group of which one at a time
// is down (none, with AllowAllUp, which the group shares); a glyph replaces
// the captions; a second caption is drawn at the right.
#include <string>

#include <QAbstractButton>
#include <QImage>

#include "settings/localize.h"
#include "ui/gui/vcl_control.h"

enum TMaxButtonStyle { mbsDefault = 0, mbsGradation = 1, mbsInvert = 2 };
enum TButtonState { bsUp, bsDisabled, bsDown, bsExclusive };

class TMaxButton : public TControlOf<QAbstractButton>, public MLocalizedControl {
    Q_OBJECT
public:
    explicit TMaxButton(QWidget* parent = nullptr, QObject* owner = nullptr);

    bool GetDown() const { return FDown; }
    void SetDown(bool value);
    int GetGroupIndex() const { return FGroupIndex; }
    void SetGroupIndex(int value);
    bool GetAllowAllUp() const { return FAllowAllUp; }
    void SetAllowAllUp(bool value);

    const std::wstring& GetCaption() const { return FCaption; }
    void SetCaption(const std::wstring& caption);
    const std::wstring& GetCaption2() const { return FCaption2; }
    void SetCaption2(const std::wstring& caption);
    TAlignment GetAlignment() const { return FAlignment; }
    void SetAlignment(TAlignment value);
    TMaxButtonStyle GetStyle() const { return FStyle; }
    void SetStyle(TMaxButtonStyle value);
    // The button keeps its own copy; a null image removes the glyph.
    void SetGlyph(const QImage& glyph);
    void SetDownGlyph(const QImage& glyph);
    const QImage& GetGlyph() const { return FGlyph; }
    const QImage& GetDownGlyph() const { return FDownGlyph; }

    TButtonState GetState() const { return FState; }

    // The group broadcast to the buttons of the parent.
    void UpdateExclusive();
    void UpdateTracking() {}

    // A click, by the mouse or by the program: Qt's clicked, which raises
    // OnClick, so that a handler may be connected either way.
    void Click() override;

    TNotifyEvent OnMouseEnter;
    TNotifyEvent OnMouseLeave;

    MControlTextKind GetTextKind() const override { return MControlTextKind::Button; }
    void SetText(const std::wstring& text) override { SetCaption(text); }
    void SetHint(const std::wstring& hint) override;
    int GetItemCount() const override { return 0; }
    void SetItem(int, const std::wstring&) override {}

protected:
    void Paint(TCanvas& canvas) override;
    void PaintDefaultButton(TCanvas& canvas);
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // Another button of the parent went down or changed its group settings.
    void CMButtonPressed(int groupIndex, TMaxButton* sender);
    bool Inside(int x, int y) const;
    bool PressedLook() const { return FState == bsDown || FDown; }
    void PaintGradation(TCanvas& canvas, TColor base);
    void PaintCaptions(TCanvas& canvas);

    TAlignment FAlignment = taCenter;
    bool FAllowAllUp = false;
    std::wstring FCaption;
    std::wstring FCaption2;
    bool FDown = false;
    QImage FGlyph;
    QImage FDownGlyph;
    int FGroupIndex = 0;
    TMaxButtonStyle FStyle = mbsDefault;
    bool tracking = false;
    TButtonState FState = bsUp;
};
