/*
 * Checks the dialog shown for dropped files: the modal result of each button, then its size,
 * layout and texts in Japanese and English. A modal run blocks, so each click is queued with a
 * timer before ShowModal.
 */
#include "ui/gui/dlg_drop_file.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include <QTimer>

#include "platform/debug_output.h"
#include "tests/ui/gui/color_form_support.h"
#include "ui/gui/vcl_button.h"
#include "ui/gui/vcl_label.h"

TEST(DlgDropFile, EachButtonGivesItsResult)
{
    struct Case {
        // A pointer to member lets the table name a button before any dialog exists.
        TButton* TDlgDropFile::*button;
        TModalResult result;
    };
    const Case cases[] = {
        {&TDlgDropFile::BtnOpen, mrYes},
        {&TDlgDropFile::BtnInsert, mrOk},
        {&TDlgDropFile::BtnCancel, mrCancel},
    };
    for (const Case& c : cases) {
        TDlgDropFile dialog(nullptr);
        // Passing the dialog as context drops the call if the dialog is destroyed first.
        QTimer::singleShot(0, &dialog, [&] { (dialog.*c.button)->click(); });
        EXPECT_EQ(dialog.ShowModal(), c.result);
    }
    TDlgDropFile dialog(nullptr);
    // Called through QDialog, where reject is public.
    QTimer::singleShot(0, &dialog, [&] { static_cast<QDialog&>(dialog).reject(); });
    EXPECT_EQ(dialog.ShowModal(), mrCancel);  // Esc and the close box
}

TEST(DlgDropFile, LooksAsDesignedInBothLanguages)
{
    std::wstring debug;
    // Collects debug output over both languages; a single message fails the check at the end.
    SetDebugOutputSink([&](std::wstring_view text) { debug += text; });
    for (const wchar_t* language : {L"", L"English"}) {
        // Must come before the dialog, which takes its texts while it is constructed.
        ProgramFolderScope scope(L"" ZR_SOURCE_DIR, language);
        TDlgDropFile dialog(nullptr);
        EXPECT_EQ(dialog.size(), QSize(346, 159));
        EXPECT_EQ(dialog.BtnInsert->geometry(), QRect(16, 80, 313, 25));
        if (*language) {
            EXPECT_EQ(dialog.windowTitle(), QString("Drag and drop of files"));
            EXPECT_EQ(dialog.BtnOpen->GetCaption(), L"Open: discard the file being edited");
        } else {
            EXPECT_EQ(dialog.Label1->GetCaption(), L"ファイルがドラッグ＆ドロップされました");
        }
        dialog.show();
        if (const char* out = std::getenv("ZR_SCREENSHOT_DIR"))
            dialog.grab().save(QString(out) + "/drop_file" + QString::fromWCharArray(language) + ".png");
    }
    // The sink refers to the local string, so it is removed before that string goes away.
    SetDebugOutputSink(nullptr);
    EXPECT_EQ(debug, L"");
}
