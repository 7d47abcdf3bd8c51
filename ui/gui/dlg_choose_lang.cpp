/*
 * Asks for a language and hands the answer back as a string, empty for Japanese. The constructor
 * reads the list file, fills the combo box and presets a button by the system's language; the
 * button clicks then only show or hide the combo box. TLanguageChoiceDialog wraps the dialog
 * behind the MLanguageChoiceDialog interface and keeps it alive after ShowModal, so that
 * GetLanguage can still read the controls.
 */
#include "ui/gui/dlg_choose_lang.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QIcon>
#include <QImage>
#include <QPainter>

#include "ui/gui/ui_font.h"
#include "ui/gui/vcl_button.h"
#include "ui/gui/vcl_font.h"
#include "ui/gui/vcl_speed_button.h"
#include "ui/small_dialog_rules.h"

namespace {

// The face of the Japanese button: the word for the language.
QIcon JapaneseFace()
{
    QImage image(64, 20, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setPen(Qt::black);
    painter.drawText(image.rect(), Qt::AlignCenter, QString::fromWCharArray(L"日本語"));
    // The painter must let go of the image before it is converted.
    painter.end();
    return QIcon(QPixmap::fromImage(image));
}

} // namespace

TDlgChooseLang::TDlgChooseLang(QObject* owner)
    : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), TVclComponent(this, owner)
{
    setObjectName("DlgChooseLang");
    setWindowTitle("Language");
    setFixedSize(242, 212);
    SetFont(*this, TFont{});

    GroupLanguage = new QGroupBox("Select your language", this);
    GroupLanguage->setObjectName("GroupLanguage");
    GroupLanguage->setGeometry(8, 8, 226, 158);
    BtnJapanese = new TSpeedButton(GroupLanguage, this);
    BtnJapanese->setObjectName("BtnJapanese");
    BtnJapanese->setIcon(JapaneseFace());
    BtnJapanese->setIconSize(QSize(64, 20));
    BtnJapanese->setToolButtonStyle(Qt::ToolButtonIconOnly);
    BtnJapanese->setGeometry(16, 24, 194, 28);
    BtnOther = new TSpeedButton(GroupLanguage, this);
    BtnOther->setObjectName("BtnOther");
    BtnOther->SetCaption(L"Other Language");
    BtnOther->setGeometry(16, 60, 194, 28);
    // One group index makes the buttons a pair of alternatives; GetLanguage therefore asks only
    // whether BtnOther is down.
    for (TSpeedButton* button : {BtnJapanese, BtnOther})
        button->SetGroupIndex(1);
    BtnJapanese->OnClick = [this](QObject*) { BtnJapaneseClick(); };
    BtnOther->OnClick = [this](QObject*) { BtnOtherClick(); };
    ComboLanguage = new QComboBox(GroupLanguage);
    ComboLanguage->setObjectName("ComboLanguage");
    ComboLanguage->setGeometry(16, 100, 194, 22);

    BtnOK = new TButton(this, this);
    BtnOK->setObjectName("BtnOK");
    BtnOK->SetCaption(L"OK");
    BtnOK->SetDefault(true);
    BtnOK->ModalResult = mrOk;
    BtnOK->setGeometry(84, 176, 75, 25);

    std::vector<std::wstring> languages;
    // Holds whether the file was read, which is separate from whether it listed any language.
    languageListRead = ReadLanguageList(gProgramFolder + L"/Data/language.txt", languages);
    for (const std::wstring& language : languages)
        ComboLanguage->addItem(QString::fromStdWString(language));
    if (!languages.empty())
        ComboLanguage->setCurrentIndex(0);
    // SetDown is paired with an explicit hide or show, so the combo box matches the preset button
    // without a click.
    if (IsJapaneseSystem()) {
        BtnJapanese->SetDown(true);
        ComboLanguage->hide();
    } else {
        BtnOther->SetDown(true);
        ComboLanguage->show();
    }
}

TDlgChooseLang::~TDlgChooseLang() = default;

std::wstring TDlgChooseLang::GetLanguage() const
{
    // An index of -1 means an empty list, so Other Language then also yields an empty string.
    if (!BtnOther->GetDown() || ComboLanguage->currentIndex() < 0)
        return {};
    return ComboLanguage->currentText().toStdWString();
}

void TDlgChooseLang::BtnJapaneseClick()
{
    // Hiding keeps the current entry, so going back to BtnOther shows the earlier choice.
    ComboLanguage->hide();
}

void TDlgChooseLang::BtnOtherClick()
{
    ComboLanguage->show();
}

TLanguageChoiceDialog::TLanguageChoiceDialog()
    : dialog(std::make_unique<TDlgChooseLang>(QCoreApplication::instance()))
{
    SetFormFont(dialog.get());
}

TLanguageChoiceDialog::~TLanguageChoiceDialog() = default;

bool TLanguageChoiceDialog::HasLanguageList() const
{
    return dialog->HasLanguageList();
}

void TLanguageChoiceDialog::ShowModal()
{
    // The result code is dropped because OK is the only way out.
    dialog->exec();
}

std::wstring TLanguageChoiceDialog::GetLanguage() const
{
    return dialog->GetLanguage();
}
