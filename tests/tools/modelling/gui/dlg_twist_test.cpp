/*
 * Checks that the twist dialog keeps its six coordinates within limits and reads them back as a
 * begin and an end point, and that its captions follow the language. The second test changes
 * global settings by hand and restores them at its end.
 */
#include "tools/modelling/gui/dlg_twist.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include <QGroupBox>
#include <QTest>

#include "settings/fixed_text.h"
#include "settings/settings_paths.h"
#include "settings/settings_record.h"
#include "ui/gui/max_edit.h"
#include "ui/gui/max_number_edit.h"
#include "ui/gui/vcl_label.h"

namespace {

TEST(DlgTwist, SixLimitedEditsWithTwoDecimalsReadBackAsTheTwoPoints)
{
    TDlgTwist dialog(nullptr);
    EXPECT_EQ(dialog.size(), QSize(209, 185));
    EXPECT_EQ(dialog.GroupOption->geometry(), QRect(8, 8, 193, 129));
    dialog.SetBegin(1.5f, -2.0f, 3.25f);
    dialog.SetEnd(0.0f, 0.0f, 100.0f);
    EXPECT_EQ(dialog.GetBegin(), (MPoint{1.5f, -2.0f, 3.25f}));
    EXPECT_EQ(dialog.GetEnd(), (MPoint{0, 0, 100}));
    EXPECT_EQ(dialog.EditBeginZ->GetEdit()->GetText(), L"3.25");
    EXPECT_EQ(dialog.EditEndZ->GetEdit()->GetText(), L"100.00");
    TMaxNumberEdit* edits[6] = {dialog.EditBeginX, dialog.EditBeginY, dialog.EditBeginZ,
                                dialog.EditEndX,   dialog.EditEndY,   dialog.EditEndZ};
    for (TMaxNumberEdit* edit : edits) {
        // Both limits are tried on each edit: 20000 is cut to 10000 and -12345.678 to -10000.
        edit->SetPosition(20000);
        EXPECT_EQ(edit->GetPosition(), 10000.0);
        edit->SetPosition(-12345.678);
        EXPECT_EQ(edit->GetPosition(), -10000.0);
        EXPECT_EQ(edit->parentWidget(), dialog.GroupOption);
    }
    // The loop left all six edits at the lower limit, so both points must consist of that value.
    EXPECT_EQ(dialog.GetBegin(), (MPoint{-10000, -10000, -10000}));
    EXPECT_EQ(dialog.GetEnd(), (MPoint{-10000, -10000, -10000}));
    EXPECT_EQ(dialog.EditEndX->geometry(), QRect(112, 40, 64, 20));
}

TEST(DlgTwist, JapaneseAndEnglishCaptions)
{
    // The globals are copied before being changed; the checks below do not leave the test early,
    // so the restoring lines at the end are reached.
    const std::wstring savedFolder = gProgramFolder;
    wchar_t savedLanguage[MIniInfo::kNameCapacity];
    SetFixedText(savedLanguage, gIniInfo.Language);
    gProgramFolder = L"" ZR_SOURCE_DIR;
    for (const wchar_t* language : {L"", L"English"}) {
        // Set before the dialog is built, so that its captions come out in this language.
        SetFixedText(gIniInfo.Language, language);
        TDlgTwist dialog(nullptr);
        EXPECT_EQ(dialog.windowTitle(), QString::fromWCharArray(*language ? L"Twist" : L"ねじれ"));
        EXPECT_EQ(dialog.LabelBegin->GetCaption(), *language ? L"Start" : L"開始位置");
        dialog.show();
        if (const char* out = std::getenv("ZR_SCREENSHOT_DIR"))
            dialog.grab().save(QString(out) + "/twist" + QString::fromWCharArray(language) + ".png");
    }
    gProgramFolder = savedFolder;
    SetFixedText(gIniInfo.Language, savedLanguage);
}

} // namespace
