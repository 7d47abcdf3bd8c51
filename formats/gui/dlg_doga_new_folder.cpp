/*
 * Lays out three labelled edits and closes with mrOk only once CheckDogaFolderNames accepts what
 * they hold. Prefixes and Renaming are read when OK is pressed, so the caller sets them before
 * showing the dialog and reads the edits afterwards.
 */
#include "formats/gui/dlg_doga_new_folder.h"

#include <QLineEdit>

#include "formats/export/doga_parts.h"
#include "ui/gui/vcl_label.h"

TDlgDogaNewFolder::TDlgDogaNewFolder(QObject* owner) : TDlgOK(owner)
{
    setObjectName("DlgDogaNewFolder");
    setWindowTitle(QString::fromWCharArray(L"新規フォルダの作成"));
    setFixedSize(272, 132);
    // The label and edit pointers are taken by reference, so each call fills two members of the
    // form.
    const auto row = [this](const char* labelName, const wchar_t* caption, const char* editName, int y,
                            TLabel*& label, QLineEdit*& edit) {
        label = new TLabel(this, this);
        label->setObjectName(labelName);
        label->SetCaption(caption);
        label->move(8, y + 3);
        edit = new QLineEdit(this);
        edit->setObjectName(editName);
        edit->setGeometry(104, y, 160, 21);
    };
    row("LabelFolder", L"フォルダ名", "EditFolder", 8, LabelFolder, EditFolder);
    row("LabelEnglish", L"英語表示名", "EditName", 36, LabelEnglish, EditName);
    row("LabelJapanese", L"日本語表示名", "EditJpnName", 64, LabelJapanese, EditJpnName);

    BtnOK = OkBtn;
    BtnOK->setObjectName("BtnOK");
    // With mrNone the button does not close the form by itself; BtnOKClick has to call done, which
    // leaves it room to refuse.
    BtnOK->ModalResult = mrNone;
    BtnOK->OnClick = [this](QObject* s) { BtnOKClick(s); };
    BtnOK->setGeometry(108, 100, 75, 25);
    BtnCancel->SetCaption(L"キャンセル");
    BtnCancel->setGeometry(189, 100, 75, 25);
    Localize(L"menuproc.txt", "DogaNewFolder");
}

void TDlgDogaNewFolder::BtnOKClick(QObject*)
{
    const MDogaFolderCheck check =
        CheckDogaFolderNames(EditFolder->text().toStdWString(), EditName->text().toStdWString(),
                             EditJpnName->text().toStdWString(), Prefixes, Renaming);
    if (check != MDogaFolderCheck::Ok) {
        // Returning without done keeps the form open with the typed names intact.
        ShowDogaFolderCheck(check);
        return;
    }
    done(mrOk);
}
