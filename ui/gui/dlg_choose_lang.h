#pragma once
// TDlgChooseLang: the language question of the first start, before the main
// window exists: the Japanese texts or one of the languages of
// Data/language.txt. It closes only with OK. TLanguageChoiceDialog is the
// settings' side of it.
#include <memory>
#include <string>

#include <QDialog>

#include "settings/settings_paths.h"
#include "ui/gui/vcl_events.h"

class QComboBox;
class QGroupBox;
class TButton;
class TSpeedButton;

class TDlgChooseLang : public QDialog, public TVclComponent {
    Q_OBJECT
public:
    explicit TDlgChooseLang(QObject* owner);
    ~TDlgChooseLang() override;

    bool HasLanguageList() const { return languageListRead; }
    // The chosen entry with "Other Language" down, else empty (Japanese).
    std::wstring GetLanguage() const;

    void BtnJapaneseClick();
    void BtnOtherClick();

    QGroupBox* GroupLanguage;
    TSpeedButton* BtnJapanese;
    TSpeedButton* BtnOther;
    QComboBox* ComboLanguage;
    TButton* BtnOK;

protected:
    // No close box and no Esc: only OK ends it.
    void reject() override {}

private:
    bool languageListRead = false;
};

class TLanguageChoiceDialog : public MLanguageChoiceDialog {
public:
    TLanguageChoiceDialog();
    ~TLanguageChoiceDialog() override;
    bool HasLanguageList() const override;
    void ShowModal() override;
    std::wstring GetLanguage() const override;

private:
    std::unique_ptr<TDlgChooseLang> dialog;
};
