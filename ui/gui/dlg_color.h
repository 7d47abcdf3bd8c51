#pragma once
// TDlgColor: the modal colour dialog of every colour-choice button: a colour
// panel and a button that opens the colour library. Callers make it with the
// application as owner, apply SetFormFont, SetColor, ShowModal, and on mrOk
// read GetColor.
#include "ui/gui/dlg_ok.h"
#include "ui/vcl_colors.h"

class TMaxColorPanel;
class TSpeedButton;

class TDlgColor : public TDlgOK {
    Q_OBJECT
public:
    explicit TDlgColor(QObject* owner);

    TColor GetColor() const;
    void SetColor(TColor color);

    TSpeedButton* BtnColorLibrary;
    TMaxColorPanel* ColorPanel;

    void BtnColorLibraryClick(QObject* sender);
};
