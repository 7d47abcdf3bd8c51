/*
 * Puts a colour panel and a library button on the common OK and Cancel dialog. The panel holds the
 * colour; GetColor and SetColor just pass through to it, so there is no second copy to keep in
 * step.
 */
#include "ui/gui/dlg_color.h"

#include <memory>

#include <QApplication>

#include "ui/gui/dlg_color_templete.h"
#include "ui/gui/max_color_panel.h"
#include "ui/gui/ui_font.h"
#include "ui/gui/vcl_speed_button.h"

TDlgColor::TDlgColor(QObject* owner)
    : TDlgOK(owner), BtnColorLibrary(new TSpeedButton(this)), ColorPanel(new TMaxColorPanel(this))
{
    setObjectName("DlgColor");
    setWindowTitle(QString::fromStdWString(L"色設定"));
    setFixedSize(223, 224);
    BtnColorLibrary->setObjectName("BtnColorLibrary");
    BtnColorLibrary->SetCaption(L"カラーライブラリ");
    BtnColorLibrary->setGeometry(16, 8, 97, 17);
    BtnColorLibrary->OnClick = [this](QObject* sender) { BtnColorLibraryClick(sender); };
    ColorPanel->setObjectName("ColorPanel");
    ColorPanel->setGeometry(8, 32, 208, 148);
    OkBtn->move(32, 192);
    BtnCancel->move(120, 192);
    Localize(L"menuproc.txt", "Color");
}

TColor TDlgColor::GetColor() const
{
    return ColorPanel->GetColor();
}

void TDlgColor::SetColor(TColor color)
{
    ColorPanel->SetColor(color);
}

void TDlgColor::BtnColorLibraryClick(QObject*)
{
    // The library is made for each click and freed at the end of this method, so SelectedColor is
    // read before that. Cancel leaves the panel's colour alone.
    const auto library = std::make_unique<TDlgColorTemplete>(qApp);
    SetFormFont(library.get());
    if (library->ShowModal() == mrOk)
        ColorPanel->SetColor(library->SelectedColor);
}
