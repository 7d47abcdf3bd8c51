// The same-name question of an insert: its label and its four answers.
#include <gtest/gtest.h>

#include <cstdlib>

#include <QTimer>

#include "app/gui/dlg_overwrite_obj.h"
#include "tests/ui/gui/color_form_support.h"
#include "ui/gui/vcl_button.h"
#include "ui/gui/vcl_label.h"

// Opens the question box modally and presses its buttons from queued timers, checking that merge,
// new, merge all and new all come back as four different modal results. The object name is put
// into the label in the language in force.
TEST(DlgOverwriteObj, NameInTheLabelAndFourAnswers)
{
    TDlgOverwriteObj dialog(nullptr);
    dialog.SetObjectName("obj2");
    EXPECT_EQ(dialog.LabelObject->GetCaption(), L"obj2は既に存在しています");
    const std::pair<TButton*, TModalResult> answers[] = {
        {dialog.BtnMerge, mrYes}, {dialog.BtnNewObject, mrNo}, {dialog.BtnAllMerge, mrOk},
        {dialog.BtnAllNewObject, mrCancel}};
    for (const auto& [button, result] : answers) {
        QTimer::singleShot(0, button, [button] { button->click(); });
        EXPECT_EQ(dialog.ShowModal(), result);
    }
    // Esc does not close it: an answer is needed.
    QTimer::singleShot(0, &dialog, [&] {
        // Called through QDialog, which is where Esc ends up; reject is virtual, so the dialog's
        // own handling still runs. The dialog must stay open, and the merge click then ends
        // ShowModal.
        static_cast<QDialog&>(dialog).reject();
        EXPECT_TRUE(dialog.isVisible());
        dialog.BtnMerge->click();
    });
    EXPECT_EQ(dialog.ShowModal(), mrYes);
}

TEST(DlgOverwriteObj, BothLanguages)
{
    for (const wchar_t* language : {L"", L"English"}) {
        // Comes before the dialog, whose texts depend on the language the scope sets.
        ProgramFolderScope scope(L"" ZR_SOURCE_DIR, language);
        TDlgOverwriteObj dialog(nullptr);
        dialog.SetObjectName("Arm");
        EXPECT_EQ(dialog.LabelObject->GetCaption(), *language ? L"Arm already exists." : L"Armは既に存在しています");
        dialog.show();
        if (const char* out = std::getenv("ZR_SCREENSHOT_DIR"))
            dialog.grab().save(QString(out) + "/overwrite_obj" + QString::fromWCharArray(language) + ".png");
    }
}
