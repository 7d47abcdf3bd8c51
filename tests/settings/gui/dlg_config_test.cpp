/*
 * Drives TDlgConfig without showing it: SettingsToControls loads a MIniInfo, the test clicks or
 * edits widgets, ControlsToSettings stores the result, and the record is compared with the
 * expected one. The fixture sets the program folder and the data folder before a test body builds
 * its dialog. Messages the dialog raises are read from the fixture's boxes. The chosen page
 * outlives the dialog, so tests that change it go back to row 0 at the end.
 */
#include "settings/gui/dlg_config.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QTemporaryDir>

#include <cstdlib>
#include <cwchar>
#include <string>
#include <vector>

#include "formats/gui/radio_group.h"
#include "settings/settings_paths.h"
#include "settings/settings_record.h"
#include "tests/platform/fake_ui_services.h"
#include "ui/gui/max_number_edit.h"
#include "ui/gui/vcl_paint_box.h"

namespace {

// Every setting the dialog maps, for comparing two records.
#define ZR_CONFIG_FIELDS(X)                                                                     \
    X(CommandPanel) X(CommandPanelScroll) X(StatusBar) X(PanelsInMainWindow) X(WindowSavePos)   \
    X(PreviewBackColor) X(ColorObject) X(ColorSelect) X(ColorMeshYZ) X(ColorMeshZX)             \
    X(ColorMeshXY) X(ColorBlobPlus) X(ColorBlobMinus) X(ColorTemp) X(ColorUV) X(ColorAxisX)     \
    X(ColorAxisY) X(ColorAxisZ) X(ColorAxisW) X(ColorAxisActive) X(ColorHighlight)              \
    X(ColorUnactive) X(PointSize) X(PointSizePixels) X(BackLineOpacity) X(Direct3DEnable)       \
    X(Direct3DBilinear) X(Direct3DAntiAlias) X(Direct3DMaxTextureSize) X(OpenGLEnable)          \
    X(ReserveDLL) X(OpenGLBilinear) X(EnableSubImage) X(GLUseBGRATexture)                       \
    X(OpenGLMaxTextureSize) X(AutoBackup) X(ManualFileNumber) X(ImportScale) X(DropFile)        \
    X(UndoMax) X(UndoSize) X(CheckUpdate) X(CheckUpdateDays) X(HelpFormat) X(Right) X(Middle)   \
    X(RightLeft) X(AltLeft) X(AltMiddle) X(AltRight) X(Wheel) X(WheelInverse) X(WheelZoom)      \
    X(InverseMouseZoom) X(ChangeCursor) X(EnableEnterSelect) X(SelectOption) X(NoElementUnsel)  \
    X(FaceLineSelect) X(HighlightOver) X(FaceLineHighlight) X(SelectVertexDistance)             \
    X(SelectLineDistance) X(SymmetryDistance) X(SnapSymmetryCenter) X(WorldGround)              \
    X(RotateHandle) X(HandleSize) X(RotateTrackball) X(LoopPich) X(ViewCenterSelect)            \
    X(ViewRotateSpeed) X(ViewIconType) X(ZoomIconAction) X(KeyViewF1) X(KeyViewF2)              \
    X(KeyViewF3) X(F13Type)

// Kept apart from the fields above because these are character arrays, which need a string
// comparison.
#define ZR_CONFIG_TEXTS(X) \
    X(TextureDir) X(AlphaDir) X(BumpDir) X(SusieDir) X(BackupDir) X(StyleFile) X(Language) X(DefaultFont)

// Expands to one non-fatal check per name, so a single run reports each setting that differs.
// EXPECT_EQ on two arrays would compare their addresses, hence EXPECT_STREQ for the texts. A
// setting missing from both lists goes unchecked, so a new one the dialog maps has to be added
// there.
void ExpectSameSettings(const MIniInfo& a, const MIniInfo& b)
{
#define ZR_EXPECT_FIELD(name) EXPECT_EQ(a.name, b.name) << #name;
#define ZR_EXPECT_TEXT(name) EXPECT_STREQ(a.name, b.name) << #name;
    ZR_CONFIG_FIELDS(ZR_EXPECT_FIELD)
    ZR_CONFIG_TEXTS(ZR_EXPECT_TEXT)
#undef ZR_EXPECT_FIELD
#undef ZR_EXPECT_TEXT
}

// Defaults with values the lists cannot show and some of each kind changed.
void SetOddSettings(MIniInfo& s)
{
    // Comes first so that fields not set below hold known values. Two records filled by this
    // function are therefore equal, which lets a test build its expected record separately.
    s.SetDefaults();
    std::wcscpy(s.Language, L"Klingon");
    std::wcscpy(s.TextureDir, L"/data/textures/");
    std::wcscpy(s.AlphaDir, L"/data/alpha/");
    std::wcscpy(s.BumpDir, L"C:\\bump\\");
    std::wcscpy(s.BackupDir, L"/backup/");
    std::wcscpy(s.StyleFile, L"Mine.style");
    s.Direct3DMaxTextureSize = 300;
    s.OpenGLMaxTextureSize = 2048;
    s.HandleSize = 1.25f;
    s.Right = 555;
    // The same code goes into Middle and AltLeft on purpose: Middle keeps it through the dialog,
    // while AltLeft comes back as kViewActionNone.
    s.Middle = kViewActionUndo;
    s.AltLeft = kViewActionUndo;
    s.Wheel = kViewActionRotate;
    s.ZoomIconAction = kViewActionMove;
    s.ColorAxisW = 0x123456;
    s.PointSize = 3.5f;
    // The whole part of PointSize, 3 from 3.5, as loading the ini file would set it.
    s.PointSizePixels = 3;
    s.UndoSize = 48 * 1024 * 1024;
    s.StatusBar = 2;
    s.CommandPanel = 2;
    s.RotateTrackball = true;
    s.SnapSymmetryCenter = true;
    s.KeyViewF2 = 3;
    s.ChangeCursor = 2;
    s.DropFile = 2;
    s.HelpFormat = 1;
}

class DlgConfigTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The leading L"" makes the whole joined literal wide, even where ZR_FIXTURES is a narrow
        // string.
        gProgramFolder = L"" ZR_FIXTURES "/language";
        gIniInfo.Language[0] = L'\0';
        // Associations go to a data folder of the test's own.
        setenv("XDG_DATA_HOME", dataHome.path().toLocal8Bit().constData(), 1);
    }
    // The folder is a global, so it would otherwise still point at the fixtures in tests that
    // follow.
    void TearDown() override { gProgramFolder.clear(); }

    // Exists before SetUp asks for its path, and is removed with the fixture, after TearDown.
    QTemporaryDir dataHome;
    FakeUiServices boxes;
};

} // namespace

TEST_F(DlgConfigTest, SettingsSurviveAShowAndStoreUnchanged)
{
    MIniInfo shown(false);
    SetOddSettings(shown);
    TDlgConfig dialog(nullptr);
    dialog.SettingsToControls(&shown, false);
    // Odd values show as the lists say.
    EXPECT_EQ(dialog.ComboLanguage->currentIndex(), -1);
    // 300 is not in the list, so nothing is selected; the comparison below still wants 300 stored.
    EXPECT_EQ(dialog.ComboD3DMaxTex->currentIndex(), -1);
    // 1.25 shows as entry 1 although it must be stored as 1.25, so showing the nearest entry may
    // not round the setting.
    EXPECT_EQ(dialog.ComboHandleSize->currentIndex(), 1);
    EXPECT_EQ(dialog.ComboRAction->currentIndex(), 0);
    EXPECT_EQ(dialog.ComboAltLAction->currentIndex(), 0);
    EXPECT_EQ(dialog.ComboZoomIcon->currentIndex(), -1);
    EXPECT_FALSE(dialog.CheckLoopPich->isEnabled());

    // Filled with the odd values as well: a setting the dialog leaves alone keeps its value, and
    // one it writes has to be written as it was shown.
    MIniInfo stored(false);
    SetOddSettings(stored);
    dialog.ControlsToSettings(&stored);
    MIniInfo expected(false);
    SetOddSettings(expected);
    // Codes the lists do not hold are shown and stored as "none".
    expected.Right = kViewActionNone;
    // AltLeft held kViewActionUndo, which is stored as none here, while Middle keeps the same code
    // and so is not changed in the expected record.
    expected.AltLeft = kViewActionNone;
    expected.Wheel = kViewActionNone;
    ExpectSameSettings(stored, expected);
    // Filling the language box from a record must not count as a pick, which would raise the
    // restart message.
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(DlgConfigTest, DefaultsKeepTheLanguageAndTheFolders)
{
    MIniInfo shown(false);
    SetOddSettings(shown);
    TDlgConfig dialog(nullptr);
    dialog.SettingsToControls(&shown, false);
    dialog.BtnDefault->click();

    MIniInfo stored(false);
    // Starts from plain defaults, so the odd language and folders can only have come from the
    // dialog.
    stored.SetDefaults();
    dialog.ControlsToSettings(&stored);
    MIniInfo expected(false);
    expected.SetDefaults();
    // StyleFile is not among the texts kept: Mine.style gives way to the default, unlike the
    // language and the four folders.
    std::wcscpy(expected.Language, L"Klingon");
    std::wcscpy(expected.TextureDir, shown.TextureDir);
    std::wcscpy(expected.AlphaDir, shown.AlphaDir);
    std::wcscpy(expected.BumpDir, shown.BumpDir);
    std::wcscpy(expected.BackupDir, shown.BackupDir);
    // A size the defaults hold in the list replaces the odd one.
    ExpectSameSettings(stored, expected);
}

TEST_F(DlgConfigTest, TheLanguageChangesOnlyWhenTheUserPicksOne)
{
    MIniInfo s(false);
    SetOddSettings(s);
    TDlgConfig dialog(nullptr);
    // Entries 0 and 1 are both picked below, so the test stops here if the list is shorter.
    ASSERT_GE(dialog.ComboLanguage->count(), 2);
    dialog.SettingsToControls(&s, false);
    // With no entry selected, storing has to leave the name alone instead of writing an empty one.
    dialog.ControlsToSettings(&s);
    EXPECT_STREQ(s.Language, L"Klingon");

    dialog.ComboLanguage->setCurrentIndex(1);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, L"You need to reboot Zorvane.");
    EXPECT_EQ(boxes.boxes[0].caption, L"Zorvane");
    dialog.ControlsToSettings(&s);
    EXPECT_EQ(s.Language, dialog.ComboLanguage->itemText(1).toStdWString());

    // Entry 0 is stored as an empty text, not as its label, and its message is in Japanese.
    dialog.ComboLanguage->setCurrentIndex(0);
    ASSERT_EQ(boxes.boxes.size(), 2u);
    EXPECT_EQ(boxes.boxes[1].text, L"日本語表示するにはZorvaneを再起動してください。");
    dialog.ControlsToSettings(&s);
    EXPECT_STREQ(s.Language, L"");
}

TEST_F(DlgConfigTest, TheFontBoxShowsTheFaceDrawnAndKeepsTheSettingUntilOneIsPicked)
{
    MIniInfo s(false);
    s.SetDefaults();
    // The test needs a default face that the machine lacks; with another default the checks below
    // would mean nothing.
    ASSERT_STREQ(s.DefaultFont, L"Tahoma");
    TDlgConfig dialog(nullptr);
    dialog.SettingsToControls(&s, false);
    // Tahoma is missing here: the box shows what draws in its place.
    EXPECT_EQ(dialog.ComboFont->currentText(), QString("Liberation Sans"));
    dialog.ControlsToSettings(&s);
    EXPECT_STREQ(s.DefaultFont, L"Tahoma");

    // findText returns -1 for a face that is not installed, which would clear the selection, so
    // DejaVu Sans has to be present, like Liberation Sans above.
    dialog.ComboFont->setCurrentIndex(dialog.ComboFont->findText("DejaVu Sans"));
    dialog.ControlsToSettings(&s);
    EXPECT_STREQ(s.DefaultFont, L"DejaVu Sans");
    dialog.SettingsToControls(&s, false);
    EXPECT_EQ(dialog.ComboFont->currentText(), QString("DejaVu Sans"));
}

TEST_F(DlgConfigTest, ThePageIsRememberedBetweenOpenings)
{
    {
        // The inner block destroys this dialog before the next is built, so row 5 has to come from
        // something that outlives it.
        TDlgConfig dialog(nullptr);
        dialog.ListPage->setCurrentRow(5);
        // The dialog is not shown, so isVisible would be false for each page; isVisibleTo asks
        // whether the page would appear if the dialog did.
        EXPECT_TRUE(dialog.TabMouse->isVisibleTo(&dialog));
    }
    TDlgConfig dialog(nullptr);
    EXPECT_EQ(dialog.ListPage->currentRow(), 5);
    for (int i = 0; i < TDlgConfig::kPageCount; ++i)
        EXPECT_EQ(dialog.pages[i]->isVisibleTo(&dialog), i == 5) << i;
    // Puts the remembered page back for whichever test runs next in this process.
    dialog.ListPage->setCurrentRow(0);
}

TEST_F(DlgConfigTest, FoldersGetTheirSeparatorWhenLeftAndStored)
{
    TDlgConfig dialog(nullptr);
    dialog.EditTextureDir->setText("/data/tex");
    // setText does not emit editingFinished, so the signal is sent by hand to act as the user
    // leaving the field.
    emit dialog.EditTextureDir->editingFinished();
    EXPECT_EQ(dialog.EditTextureDir->text(), "/data/tex/");
    dialog.EditAlphaDir->setText("/data/alpha/");
    emit dialog.EditAlphaDir->editingFinished();
    EXPECT_EQ(dialog.EditAlphaDir->text(), "/data/alpha/");
    // No signal is sent for this field: the separator has to be added on storing. The empty folder
    // after it must stay empty, as a lone separator would name the root folder.
    dialog.EditBumpDir->setText("/data/bump");
    dialog.EditSusieDir->setText("");

    MIniInfo s(false);
    s.SetDefaults();
    dialog.ControlsToSettings(&s);
    EXPECT_STREQ(s.TextureDir, L"/data/tex/");
    EXPECT_STREQ(s.AlphaDir, L"/data/alpha/");
    EXPECT_STREQ(s.BumpDir, L"/data/bump/");
    EXPECT_STREQ(s.SusieDir, L"");
}

TEST_F(DlgConfigTest, AFolderTooLongForItsFieldIsRefused)
{
    MIniInfo s(false);
    SetOddSettings(s);
    TDlgConfig dialog(nullptr);
    dialog.SettingsToControls(&s, false);
    // kPathCapacity characters leave no place for the terminator, so this is one too many.
    dialog.EditBackupDir->setText(QString(MIniInfo::kPathCapacity, 'b'));
    dialog.OkBtn->click();
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_NE(boxes.boxes[0].text.find(L"bbbb"), std::wstring::npos);
    EXPECT_NE(dialog.result(), mrOk);
    // Storing past the refused OK must also keep the old folder, not a cut one.
    dialog.ControlsToSettings(&s);
    EXPECT_STREQ(s.BackupDir, L"/backup/");

    dialog.EditBackupDir->setText("/short/");
    dialog.OkBtn->click();
    EXPECT_EQ(dialog.result(), mrOk);
}

namespace {
std::vector<std::wstring> gHelpPages;
// Takes the place of the help viewer, keeps a copy of the page name and reports success. The
// second argument is not checked.
bool RecordHelp(const wchar_t* page, const wchar_t*)
{
    gHelpPages.push_back(page);
    return true;
}
} // namespace

TEST_F(DlgConfigTest, HelpOpensTheAnchorOfEachPage)
{
    TDlgConfig dialog(nullptr);
    dialog.OpenHelp = &RecordHelp;
    // The list is a global, so a repeated run in one process would otherwise add to the earlier
    // pages.
    gHelpPages.clear();
    for (int i = 0; i < TDlgConfig::kPageCount; ++i) {
        dialog.ListPage->setCurrentRow(i);
        dialog.BtnHelp->click();
    }
    dialog.ListPage->setCurrentRow(0);
    // One entry per row of ListPage, in order. The ninth page has no anchor and opens the top of
    // config.htm, so a new or moved page needs a change here.
    const std::vector<std::wstring> expected = {
        L"config.htm#screen", L"config.htm#view",   L"config.htm#preview",
        L"config.htm#file",   L"config.htm#system", L"config.htm#mouse",
        L"config.htm#edit",   L"config.htm#keyboard", L"config.htm"};
    EXPECT_EQ(gHelpPages, expected);
}

TEST_F(DlgConfigTest, OptionsFollowTheirSwitches)
{
    TDlgConfig dialog(nullptr);
    dialog.CheckOpenGL->setChecked(false);
    EXPECT_FALSE(dialog.ComboGLMaxTex->isEnabled());
    dialog.CheckOpenGL->setChecked(true);
    EXPECT_TRUE(dialog.CheckGLBilinear->isEnabled());
    dialog.CheckAutoBackup->setChecked(false);
    EXPECT_FALSE(dialog.EditBackupDir->isEnabled());
    EXPECT_FALSE(dialog.CheckManualFileNumber->isEnabled());
    dialog.CheckHighlightOver->setChecked(false);
    EXPECT_FALSE(dialog.CheckFaceLineHighlight->isEnabled());
    // isHidden is true for a child hidden on its own account, but not for one unseen merely
    // because the dialog is not shown.
    EXPECT_TRUE(dialog.paintColors[9]->isHidden());
    EXPECT_TRUE(dialog.fileTypeButtons[3]->isHidden());
    EXPECT_TRUE(dialog.RadioF13Type->isHidden());
}
