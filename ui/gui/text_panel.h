#pragma once
// TTextPanel: a label with a one-pixel bevel, horizontal or vertical text
// (reading from top to bottom) and a text margin. The status bar, the edit
// panel and many dialogs show values in it.
#include <string>

#include <QWidget>

#include "settings/localize.h"
#include "ui/gui/vcl_panel.h"

enum TTextPanelTextStyle { tptsHorizonal, tptsVertical };

class TTextPanel : public TControlOf<QWidget>, public MLocalizedControl {
    Q_OBJECT
public:
    explicit TTextPanel(QWidget* parent = nullptr, QObject* owner = nullptr);

    const std::wstring& GetCaption() const { return FCaption; }
    void SetCaption(const std::wstring& text);
    TAlignment GetAlignment() const { return FAlignment; }
    void SetAlignment(TAlignment value);
    // bvLowered and bvRaised draw the bevel; bvNone and bvSpace leave the
    // outer pixel unpainted.
    TBevelCut GetBevelInner() const { return FBevelInner; }
    void SetBevelInner(TBevelCut value);
    int GetTextMargin() const { return FTextMargin; }
    void SetTextMargin(int value);
    TTextPanelTextStyle GetTextStyle() const { return FTextStyle; }
    void SetTextStyle(TTextPanelTextStyle value);

    // fh: the height of the text extent of "0" in the panel's font.
    int FontHeight() const;

    TNotifyEvent OnMouseEnter;
    TNotifyEvent OnMouseLeave;
    // After the panel's own painting; GetCanvas is valid.
    TNotifyEvent OnPaint;

    MControlTextKind GetTextKind() const override { return MControlTextKind::Caption; }
    void SetText(const std::wstring& text) override { SetCaption(text); }
    void SetHint(const std::wstring& hint) override;
    int GetItemCount() const override { return 0; }
    void SetItem(int, const std::wstring&) override {}

protected:
    void Paint(TCanvas& canvas) override;
    virtual void PaintText(TCanvas& canvas);
    void PaintHorizonalText(TCanvas& canvas);
    void PaintVerticalText(TCanvas& canvas);
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    std::wstring FCaption;
    TAlignment FAlignment = taLeftJustify;
    TBevelCut FBevelInner = bvLowered;
    int FTextMargin = 4;
    TTextPanelTextStyle FTextStyle = tptsHorizonal;
};
