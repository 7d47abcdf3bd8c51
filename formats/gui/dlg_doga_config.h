#pragma once
// TDlgDogaConfig: the DoGA CGA folder and the background colour of the
// parts preview and thumbnails. The caller fills EditFolder and the colour
// before showing and reads both after OK.
#include <cstdint>

#include "ui/gui/dlg_ok.h"

class QLineEdit;
class TLabel;
class TMaxFolderDialog;
class TPaintPanel;

class TDlgDogaConfig : public TDlgOK {
    Q_OBJECT
public:
    explicit TDlgDogaConfig(QObject* owner);

    // 0xRRGGBB; PanelColor shows it.
    uint32_t GetColor() const { return color; }
    void SetColor(uint32_t value);

    void BtnLoadClick(QObject* sender);
    void PanelColorClick(QObject* sender);

    TLabel* LabelFolder;
    QLineEdit* EditFolder;
    TButton* BtnLoad;
    TMaxFolderDialog* FolderDlg;
    TLabel* LabelBkColor;
    TPaintPanel* PanelColor;
    TButton* BtnOK;

private:
    uint32_t color = 0;
};
