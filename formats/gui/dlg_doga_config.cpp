/*
 * Builds a small dialog for a folder path and a background colour, and keeps the colour in step
 * with the panel that shows it. The folder lives just in the text of EditFolder, while the colour
 * is a field that SetColor changes, whether the caller or the nested colour dialog supplies it.
 * Red and blue are exchanged on the way to the panel and on both ways through the colour dialog,
 * so the field stays in 0xRRGGBB order.
 */
#include "formats/gui/dlg_doga_config.h"

#include <QLineEdit>

#include "ui/gui/dlg_color.h"
#include "ui/gui/file_dialogs.h"
#include "ui/gui/paint_panel.h"
#include "ui/gui/select_folder.h"
#include "ui/gui/ui_font.h"
#include "ui/gui/vcl_label.h"

namespace {

// 0xRRGGBB and the class library's 0x00BBGGRR exchange red and blue.
uint32_t SwapRedBlue(uint32_t c)
{
    // Green stays in place and the top byte is dropped. 0x112233 becomes 0x332211, and a second
    // call restores it, so one function serves both directions.
    return (c & 0xFF00u) | (c >> 16 & 0xFFu) | (c & 0xFFu) << 16;
}

} // namespace

TDlgDogaConfig::TDlgDogaConfig(QObject* owner) : TDlgOK(owner)
{
    setObjectName("DlgDogaConfig");
    setWindowTitle(QString::fromWCharArray(L"環境設定"));
    setFixedSize(324, 124);

    LabelFolder = new TLabel(this, this);
    LabelFolder->setObjectName("LabelFolder");
    LabelFolder->SetCaption(L"DOGACGAフォルダ");
    LabelFolder->move(8, 10);
    EditFolder = new QLineEdit(this);
    EditFolder->setObjectName("EditFolder");
    EditFolder->setGeometry(8, 28, 240, 21);
    BtnLoad = new TButton(this, this);
    BtnLoad->setObjectName("BtnLoad");
    BtnLoad->SetCaption(L"参照");
    BtnLoad->setGeometry(252, 27, 64, 23);
    BtnLoad->OnClick = [this](QObject* s) { BtnLoadClick(s); };
    FolderDlg = new TMaxFolderDialog(this);

    LabelBkColor = new TLabel(this, this);
    LabelBkColor->setObjectName("LabelBkColor");
    LabelBkColor->SetCaption(L"背景色");
    LabelBkColor->move(8, 64);
    PanelColor = new TPaintPanel(this, this);
    PanelColor->setObjectName("PanelColor");
    PanelColor->setGeometry(80, 60, 56, 22);
    PanelColor->SetBevelOuter(bvLowered);
    PanelColor->setCursor(Qt::PointingHandCursor);
    PanelColor->OnClick = [this](QObject* s) { PanelColorClick(s); };

    BtnOK = OkBtn;
    BtnOK->setObjectName("BtnOK");
    BtnOK->setGeometry(160, 92, 75, 25);
    BtnCancel->SetCaption(L"キャンセル");
    BtnCancel->setGeometry(241, 92, 75, 25);
    // Needs PanelColor to exist already, since SetColor writes to it.
    SetColor(0);
    Localize(L"menuproc.txt", "DogaConfig");
}

void TDlgDogaConfig::SetColor(uint32_t value)
{
    color = value & 0xFFFFFFu;
    PanelColor->SetColor(SwapRedBlue(color));
    PanelColor->update();
}

void TDlgDogaConfig::BtnLoadClick(QObject*)
{
    std::wstring folder = EditFolder->text().toStdWString();
    // The edit keeps its text unless SelectFolder returns true.
    if (SelectFolder(FolderDlg, folder))
        EditFolder->setText(QString::fromStdWString(folder));
}

void TDlgDogaConfig::PanelColorClick(QObject*)
{
    TDlgColor dialog(nullptr);
    SetFormFont(&dialog);
    dialog.SetColor(SwapRedBlue(color));
    if (dialog.ShowModal() == mrOk)
        SetColor(SwapRedBlue(dialog.GetColor()));
}
