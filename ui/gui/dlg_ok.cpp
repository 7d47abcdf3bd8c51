/*
 * Builds the two buttons that derived dialogs share and gives them their modal results. Derived
 * constructors may move the buttons and resize the window, so the geometry here is only a default.
 */
#include "ui/gui/dlg_ok.h"

#include <QKeyEvent>

#include "settings/localize.h"
#include "ui/gui/vcl_font.h"
#include "ui/gui/vcl_localize.h"

TDlgOK::TDlgOK(QObject* owner)
    : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowCloseButtonHint),
      TVclComponent(this, owner), OkBtn(new TButton(this)), BtnCancel(new TButton(this))
{
    resize(312, 213);
    SetFont(*this, TFont{});  // Tahoma, 11 pixels

    OkBtn->setObjectName("OkBtn");
    OkBtn->SetCaption(L"OK");
    OkBtn->SetDefault(true);
    OkBtn->ModalResult = mrOk;
    OkBtn->setGeometry(152, 180, 75, 25);

    BtnCancel->setObjectName("BtnCancel");
    BtnCancel->SetCaption(L"\uff77\uff6c\uff9d\uff7e\uff99");  // ｷｬﾝｾﾙ
    BtnCancel->Cancel = true;
    BtnCancel->ModalResult = mrCancel;
    BtnCancel->setGeometry(232, 180, 75, 25);
}

TDlgOK::~TDlgOK() = default;

void TDlgOK::Localize(const wchar_t* file, const char* section)
{
    TWindowLocalizer window(*this);
    LocalizeForm(file, section, window);
}

void TDlgOK::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // Presses the first usable Cancel button through click(), so that its own handler runs
        // too. If none is visible and enabled, the key goes on to QDialog, whose Esc handling
        // calls reject() and so still ends with mrCancel.
        for (TButton* button : findChildren<TButton*>())
            if (button->Cancel && button->isEnabled() && button->isVisible()) {
                button->click();
                return;
            }
    }
    QDialog::keyPressEvent(event);
}
