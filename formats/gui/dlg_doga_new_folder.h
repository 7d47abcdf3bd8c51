#pragma once
// TDlgDogaNewFolder: the name of a new DoGA parts folder with its English
// and Japanese display names; also renames a folder (the caller then
// disables EditFolder and sets Renaming). OK closes only for names the
// library can take.
#include <string>
#include <vector>

#include "ui/gui/dlg_ok.h"

class QLineEdit;
class TLabel;

class TDlgDogaNewFolder : public TDlgOK {
    Q_OBJECT
public:
    explicit TDlgDogaNewFolder(QObject* owner);

    // Checks the fields (a warning keeps the dialog open) and closes with
    // mrOk when they pass.
    void BtnOKClick(QObject* sender);

    // The prefixes of the folders that exist ("robo\").
    std::vector<std::wstring> Prefixes;
    bool Renaming = false;

    TLabel* LabelFolder;
    QLineEdit* EditFolder;
    TLabel* LabelEnglish;
    QLineEdit* EditName;
    TLabel* LabelJapanese;
    QLineEdit* EditJpnName;
    TButton* BtnOK;
};
