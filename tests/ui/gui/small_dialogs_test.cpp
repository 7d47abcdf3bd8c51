// The small dialogs: vertex alignment with its exact coordinates and its
// warning, the language choice, the texture size and the version box.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QProgressBar>
#include <QTest>

#include "platform/codepage.h"
#include "settings/settings_paths.h"
#include "settings/version_info.h"
#include "tests/platform/fake_ui_services.h"
#include "ui/gui/dlg_about.h"
#include "ui/gui/dlg_align_vertex.h"
#include "ui/gui/dlg_choose_lang.h"
#include "ui/gui/dlg_tex_size.h"
#include "ui/gui/form_progress.h"
#include "ui/gui/max_edit.h"
#include "ui/gui/max_number_edit.h"
#include "ui/gui/text_panel.h"
#include "ui/gui/vcl_label.h"
#include "ui/gui/vcl_speed_button.h"

TEST(DlgAlignVertexTest, SuggestsTheFlatAxisAndKeepsExactCoordinates)
{
    TDlgAlignVertex dialog(nullptr);
    // The spans are 10, 10 and 2, so Z is the flattest axis and the only one ticked. The mask
    // counts X as 1, Y as 2 and Z as 4.
    dialog.SetSelectionRange({1.23456f, -2, 0}, {11.23456f, 8, 2});
    EXPECT_EQ(dialog.GetAxisMask(), 4);
    EXPECT_FALSE(dialog.EditX->isEnabled());
    EXPECT_TRUE(dialog.EditZ->isEnabled());
    EXPECT_EQ(dialog.BtnMinX->GetCaption(), L"1.23");
    // The middle and the button values are the exact ones, not "%.2f".
    EXPECT_FLOAT_EQ(dialog.GetAlignPoint().x, 6.23456f);
    dialog.BtnMinX->click();
    EXPECT_EQ(dialog.EditX->GetEdit()->GetText(), L"1.23");
    // The edit shows the rounded 1.23, yet the point keeps all the digits of the button's value.
    EXPECT_FLOAT_EQ(dialog.GetAlignPoint().x, 1.23456f);
    dialog.BtnMaxY->click();
    EXPECT_FLOAT_EQ(dialog.GetAlignPoint().y, 8.0f);
    // A typed value is taken as typed.
    dialog.EditX->GetEdit()->setText("3.5");
    EXPECT_FLOAT_EQ(dialog.GetAlignPoint().x, 3.5f);
    dialog.CheckX->click();
    EXPECT_TRUE(dialog.EditX->isEnabled());
    // X joins Z: 1 + 4 = 5.
    EXPECT_EQ(dialog.GetAxisMask(), 5);
}

TEST(DlgAlignVertexTest, OkWithoutAnAxisWarnsAndStays)
{
    FakeUiServices ui;
    TDlgAlignVertex dialog(nullptr);
    dialog.SetSelectionRange({0, 0, 0}, {10, 5, 5});
    // Y and Z are equally flat at 5, and the tie goes to Y alone.
    EXPECT_EQ(dialog.GetAxisMask(), 2);
    // Unticks the only axis, leaving an empty mask for OK to refuse.
    dialog.CheckY->click();
    // A value that neither accepting nor rejecting sets, so an unchanged result shows that the
    // dialog did not finish.
    dialog.setResult(-1);
    dialog.OkBtn->click();
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].icon, MBoxIcon::Warning);
    EXPECT_EQ(ui.boxes[0].text, L"適用する軸が一つも指定されていません");
    EXPECT_EQ(ui.boxes[0].caption, L"頂点の位置を揃える");
    EXPECT_EQ(dialog.result(), -1);
    dialog.CheckX->click();
    dialog.OkBtn->click();
    EXPECT_EQ(dialog.result(), mrOk);
    // The second OK had an axis, so it added no further warning.
    EXPECT_EQ(ui.boxes.size(), 1u);
}

namespace {

// Gives each test its own program folder with an empty Data folder, where the tests place the
// language list. The program folder and the code page are global, so both have to be set before a
// dialog is built.
class DlgChooseLangTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps test programs running at the same time out of each other's folders.
        folder = std::filesystem::temp_directory_path() / ("zorva_lang_" + std::to_string(getpid()));
        std::filesystem::create_directories(folder / "Data");
        gProgramFolder = folder.wstring();
    }
    void TearDown() override
    {
        // The code page outlives the test, so the Japanese one is put back for those that follow.
        SetAnsiCodePage("CP932");
        std::filesystem::remove_all(folder);
    }
    // The temporary stream closes at the end of the statement, so the text is on disk before a
    // dialog reads it. A second call replaces the list.
    void WriteList(const char* text) { std::ofstream(folder / "Data" / "language.txt") << text; }
    std::filesystem::path folder;
};

} // namespace

TEST_F(DlgChooseLangTest, JapaneseSystemStartsWithJapanese)
{
    WriteList("English\nDeutsch\n");
    ASSERT_TRUE(SetAnsiCodePage("CP932"));
    TDlgChooseLang dialog(nullptr);
    EXPECT_TRUE(dialog.HasLanguageList());
    EXPECT_TRUE(dialog.BtnJapanese->GetDown());
    // The dialog is never shown, so isVisible would be false for all its controls; isHidden tells
    // whether the combo itself was hidden.
    EXPECT_TRUE(dialog.ComboLanguage->isHidden());
    // Japanese is reported as an empty name, not as an entry of the list.
    EXPECT_EQ(dialog.GetLanguage(), L"");
    dialog.BtnOther->click();
    EXPECT_TRUE(dialog.BtnOther->GetDown());
    EXPECT_FALSE(dialog.BtnJapanese->GetDown());
    EXPECT_FALSE(dialog.ComboLanguage->isHidden());
    // Entries keep the order of the file, so index 1 is its second line.
    dialog.ComboLanguage->setCurrentIndex(1);
    EXPECT_EQ(dialog.GetLanguage(), L"Deutsch");
}

TEST_F(DlgChooseLangTest, OtherSystemsStartWithTheFirstLanguage)
{
    WriteList("English\nDeutsch\n");
    ASSERT_TRUE(SetAnsiCodePage("CP1252"));
    TDlgChooseLang dialog(nullptr);
    EXPECT_TRUE(dialog.BtnOther->GetDown());
    EXPECT_FALSE(dialog.ComboLanguage->isHidden());
    EXPECT_EQ(dialog.GetLanguage(), L"English");
}

TEST_F(DlgChooseLangTest, EmptyOrMissingList)
{
    WriteList("");
    ASSERT_TRUE(SetAnsiCodePage("CP1252"));
    {
        TDlgChooseLang dialog(nullptr);
        // An empty file still counts as a list; only a missing one makes HasLanguageList false.
        // Both cases leave no language to name.
        EXPECT_TRUE(dialog.HasLanguageList());
        EXPECT_EQ(dialog.GetLanguage(), L"");
    }
    std::filesystem::remove(folder / "Data" / "language.txt");
    TLanguageChoiceDialog choice;
    EXPECT_FALSE(choice.HasLanguageList());
}

TEST(DlgTexSizeTest, SizesStayInRangeAndAreCutToIntegers)
{
    TDlgTexSize dialog(nullptr);
    // Starting from zero proves that GetSize writes both values.
    int width = 0, height = 0;
    dialog.GetSize(width, height);
    EXPECT_EQ(width, 64);
    EXPECT_EQ(height, 64);
    EXPECT_EQ(dialog.PanelBumpH->GetCaption(), L"-");
    dialog.SetSize(512, 256);
    dialog.GetSize(width, height);
    EXPECT_EQ(width, 512);
    EXPECT_EQ(height, 256);
    dialog.EditWidth->GetEdit()->setText("10");
    // 9999.7 is cut to the upper limit of 4096, as 10 is raised to the lower limit of 64.
    dialog.EditHeight->GetEdit()->setText("9999.7");
    dialog.GetSize(width, height);
    EXPECT_EQ(width, 64);
    EXPECT_EQ(height, 4096);
    dialog.EditWidth->GetEdit()->setText("300.9");
    dialog.GetSize(width, height);
    // The fraction is dropped, not rounded: 300.9 gives 300.
    EXPECT_EQ(width, 300);
}

TEST(DlgAboutTest, ShowsTheProductVersion)
{
    QImage icon(48, 48, QImage::Format_RGB32);
    TDlgAbout dialog(nullptr, icon);
    EXPECT_EQ(dialog.LabelVersion->GetCaption(), GetExeProductVersion());
    EXPECT_EQ(dialog.LabelTitle->GetCaption(), L"ZorvaneLE");
    dialog.show();
    // Escape closes this box with mrOk, where a plain QDialog would be rejected.
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_EQ(dialog.result(), mrOk);
}

TEST(FormProgressTest, CancelHiddenUntilTheCallerWantsIt)
{
    TFormProgress form(nullptr);
    EXPECT_TRUE(form.BtnCancel->isHidden());
    EXPECT_EQ(form.size(), QSize(236, 60));
}

TEST(FormProgressTest, ProgressInterfaceDrivesTheBarAndTheLabel)
{
    TFormProgress form(nullptr);
    form.show();
    // Driven through the interface, as a caller that knows nothing of the form would do.
    MProgress& progress = form;
    progress.SetRange(0, 100);
    progress.SetPosition(42);
    progress.SetText(L"42%");
    EXPECT_EQ(form.ProgressBar->minimum(), 0);
    EXPECT_EQ(form.ProgressBar->maximum(), 100);
    EXPECT_EQ(form.ProgressBar->value(), 42);
    EXPECT_EQ(form.LabelProgress->GetCaption(), L"42%");
    // Close has to take the form off the screen, which is why it was shown above.
    progress.Close();
    EXPECT_FALSE(form.isVisible());
}
