/*
 * Builds a fixed-size modal box in its constructor and leaves the rest to the button and QDialog.
 * The dialog has no Qt parent; the owner goes to TVclComponent instead. OK, the close box and Esc
 * all end it with mrOk, since reject is overridden, so the result tells a caller nothing.
 */
#include "ui/gui/dlg_about.h"

#include <QFrame>
#include <QLabel>
#include <QPixmap>

#include "settings/localize.h"
#include "settings/version_info.h"
#include "ui/gui/vcl_button.h"
#include "ui/gui/vcl_font.h"
#include "ui/gui/vcl_label.h"
#include "ui/gui/vcl_localize.h"

TDlgAbout::TDlgAbout(QObject* owner, const QImage& icon)
    : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      TVclComponent(this, owner)
{
    setObjectName("DlgAbout");
    setWindowTitle(QString::fromWCharArray(L"バージョン情報"));
    setFixedSize(313, 210);
    SetFont(*this, TFont{});

    Bevel1 = new QFrame(this);
    Bevel1->setObjectName("Bevel1");
    Bevel1->setFrameShape(QFrame::Box);
    Bevel1->setFrameShadow(QFrame::Sunken);
    Bevel1->setGeometry(8, 8, 297, 153);

    ImageIcon = new QLabel(this);
    ImageIcon->setObjectName("ImageIcon");
    // The label does not scale its contents, so an icon larger than 48 by 48 is cut off.
    ImageIcon->setPixmap(QPixmap::fromImage(icon));
    ImageIcon->setGeometry(24, 24, 48, 48);

    LabelTitle = new TLabel(this, this);
    LabelTitle->setObjectName("LabelTitle");
    LabelTitle->SetCaption(L"ZorvaneLE");
    SetFont(*LabelTitle, TFont{L"Times New Roman", -32, 0, clBlack});
    LabelTitle->setGeometry(88, 28, 200, 40);

    LabelVersion = new TLabel(this, this);
    LabelVersion->setObjectName("LabelVersion");
    LabelVersion->SetAlignment(taRightJustify);
    SetFont(*LabelVersion, TFont{L"Tahoma", -11, 0, clGray});
    LabelVersion->setGeometry(88, 124, 200, 16);

    BtnOk = new TButton(this, this);
    BtnOk->setObjectName("BtnOk");
    BtnOk->SetCaption(L"OK");
    BtnOk->SetDefault(true);
    BtnOk->Cancel = true;
    BtnOk->ModalResult = mrOk;
    BtnOk->setGeometry(119, 172, 75, 25);

    TWindowLocalizer window(*this);
    LocalizeForm(L"menuproc.txt", "About", window);
    // Set after LocalizeForm, so the version is what the label shows even if the language file has
    // a text for it.
    LabelVersion->SetCaption(GetExeProductVersion());
}

TDlgAbout::~TDlgAbout() = default;
