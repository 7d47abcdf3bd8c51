#pragma once
// TLabel: the VCL's static text. With AutoSize (the default) it takes the
// size of its caption in its font, keeping its top and its left (its right
// when right-justified).
#include <string>

#include <QLabel>

#include "settings/localize.h"
#include "ui/gui/vcl_control.h"

class TLabel : public QLabel, public TVclComponent, public MLocalizedControl {
    Q_OBJECT
public:
    explicit TLabel(QWidget* parent = nullptr, QObject* owner = nullptr);

    void SetCaption(const std::wstring& caption);
    std::wstring GetCaption() const { return text().toStdWString(); }
    void SetAlignment(TAlignment value);
    void SetAutoSize(bool value);

    MControlTextKind GetTextKind() const override { return MControlTextKind::Caption; }
    void SetText(const std::wstring& text) override { SetCaption(text); }
    void SetHint(const std::wstring& hint) override { setToolTip(QString::fromStdWString(hint)); }
    int GetItemCount() const override { return 0; }
    void SetItem(int, const std::wstring&) override {}

protected:
    // A new font resizes an auto-sized label, as a new caption does.
    void changeEvent(QEvent* event) override;
    // A plain caption sits on the font's baseline, as the canvas puts texts.
    void paintEvent(QPaintEvent* event) override;

private:
    void FitSize();

    bool FAutoSize = true;
};
