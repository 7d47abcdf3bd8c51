/*
 * Drives the DoGA export form and its two helper dialogs with real Qt events, against a parts
 * library built in a temporary folder. Clicks and field edits go in, and the tests read back
 * dialog results, message boxes, the library's ini file and grabbed pixels. Where a click opens a
 * modal dialog, a zero timer is queued first, because the click does not return until that dialog
 * closes. The last test renders the forms in two languages and saves the pictures.
 */
#include <filesystem>
#include <set>

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QTimer>
#include <QtTest/QTest>

#include "../export/doga_test_support.h"
#include "formats/gui/dlg_doga_config.h"
#include "formats/gui/dlg_doga_new_folder.h"
#include "formats/gui/dlg_exp_doga.h"
#include "settings/ini_file.h"
#include "settings/settings_record.h"
#include "ui/gui/dlg_color.h"
#include "ui/gui/paint_panel.h"
#include "ui/gui/vcl_label.h"

namespace {

TEST(DlgDogaNewFolderTest, OkClosesOnlyForNamesTheLibraryTakes)
{
    FakeUiServices ui;
    TDlgDogaNewFolder dialog(nullptr);
    // These are the folders already taken, in the backslash form that the library's ini stores.
    dialog.Prefixes = {L"arms\\", L"legs\\"};
    dialog.show();
    // Fills the three fields and clicks OK. The result and the recorded boxes are cleared first,
    // so what the checks see comes from this click alone.
    auto press = [&](const char* folder, const char* name, const wchar_t* jpn) {
        dialog.setResult(mrNone);
        dialog.EditFolder->setText(folder);
        dialog.EditName->setText(name);
        dialog.EditJpnName->setText(QString::fromWCharArray(jpn));
        ui.boxes.clear();
        QTest::mouseClick(dialog.BtnOK, Qt::LeftButton);
        return dialog.result();
    };
    // Each case leaves one of the three fields empty and must bring up the same warning.
    for (auto [folder, name, jpn] : {std::tuple{"", "Robot", L"\u30ed\u30dc"}, std::tuple{"robo", "", L"x"},
                                     std::tuple{"robo", "Robot", L""}}) {
        EXPECT_NE(press(folder, name, jpn), mrOk);
        ASSERT_EQ(ui.boxes.size(), 1u);
        EXPECT_EQ(ui.boxes[0].text, L"\u3059\u3079\u3066\u306e\u9805\u76ee\u3092\u5165\u529b\u3057\u3066\u4e0b\u3055"
                                    L"\u3044\u3002");
        EXPECT_EQ(ui.boxes[0].icon, MBoxIcon::Warning);
    }
    // "arms" meets the prefix "arms\" in the list, so the box says that the folder exists.
    EXPECT_NE(press("arms", "Arms", L"\u8155"), mrOk);
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_NE(ui.boxes[0].text.find(L"\u65e2\u306b\u5b58\u5728"), std::wstring::npos);
    // A name that points out of the library folder is refused too, with one box of its own.
    EXPECT_NE(press("..", "Up", L"\u4e0a"), mrOk);
    EXPECT_EQ(ui.boxes.size(), 1u);

    dialog.show();
    // The comparison with the taken prefixes minds case, so "ARMS" passes where "arms" did not.
    EXPECT_EQ(press("ARMS", "Arms", L"\u8155"), mrOk);
    EXPECT_TRUE(ui.boxes.empty());
    EXPECT_FALSE(dialog.isVisible());
}

TEST(DlgDogaConfigTest, TheColourPanelShowsTheColour)
{
    TDlgDogaConfig dialog(nullptr);
    // The dialog's colour has red in the high byte, the reverse of the panel's: 0x73 is red here
    // and ends up as the low byte of 0x9B4A73.
    dialog.SetColor(0x734A9B);
    EXPECT_EQ(dialog.GetColor(), 0x734A9Bu);
    // The class library's colour: red in the low byte.
    EXPECT_EQ(dialog.PanelColor->GetColor(), 0x9B4A73u);
    dialog.show();
    const QImage shot = dialog.PanelColor->grab().toImage();
    // The centre is sampled so that a frame at the panel's edge cannot affect the colour.
    const QColor centre = shot.pixelColor(shot.width() / 2, shot.height() / 2);
    EXPECT_EQ(centre.red(), 0x73);
    EXPECT_EQ(centre.green(), 0x4A);
    EXPECT_EQ(centre.blue(), 0x9B);

    // A click on the panel picks the colour in the colour dialog.
    QTimer::singleShot(0, [] {
        // This runs inside the picker's own event loop. The ASSERT leaves just this lambda, not
        // the test.
        auto* picker = qobject_cast<TDlgColor*>(QApplication::activeModalWidget());
        ASSERT_NE(picker, nullptr);
        EXPECT_EQ(picker->GetColor(), 0x9B4A73u);
        // Red 1, green 2 and blue 3 in the picker's byte order, which the dialog must return as
        // 0x010203.
        picker->SetColor(0x030201);
        picker->OkBtn->click();
    });
    QTest::mouseClick(dialog.PanelColor, Qt::LeftButton);
    EXPECT_EQ(dialog.GetColor(), 0x010203u);
}

// Gives a test its own parts library on disk. As a fixture member it exists before the dialogs in
// the test body and outlives them.
class DlgExpDogaTest : public testing::Test {
protected:
    DogaLibraryFolder library;
};

TEST_F(DlgExpDogaTest, FoldersPlacesAndRegistration)
{
    auto document = std::make_unique<MDocument>();
    document->clearObject();
    MObject* o = AddTestObject(*document, "box");
    for (MPoint p : {MPoint{0, 0, 0}, MPoint{1, 0, 0}, MPoint{1, 1, 0}, MPoint{0, 1, 0}})
        o->AddVertex(p);
    // The first argument is the corner count; the triangle below fills its unused fourth index
    // with 0. The two faces make the "2" in the polygon label.
    o->AddFace4(4, 0, 1, 2, 3);
    o->AddFace4(3, 0, 1, 2, 0);
    TDlgExpDoga dialog(nullptr);
    dialog.SetDocument(document.get());
    dialog.show();
    ASSERT_EQ(dialog.ListFolder->count(), 2);
    EXPECT_EQ(dialog.ListFolder->item(0)->text().toStdWString(), L"\u8155");
    EXPECT_EQ(dialog.ListFolder->currentRow(), 0);
    EXPECT_EQ(dialog.LabelPolyCount->GetCaption(), L"2");
    // The place chosen at the start holds no part, so there is nothing to delete.
    EXPECT_FALSE(dialog.BtnDelete->isEnabled());

    // A place with a part names it with this system's separator.
    const std::string part = library.Root() + "/common/parts/arms/06.SUF";
    // The file is written after the form is shown, so the label can be right only if the form
    // looks at the disk again.
    DogaLibraryFolder::WriteFile(part, "obj suf 06 {\n}\n");
    QTest::mouseClick(dialog.PanelThumbnail, Qt::LeftButton, {}, QPoint(100, 60));
    // Places count from 0 and part files from 1, so place 5 is 06.SUF.
    EXPECT_EQ(dialog.parts.selectedPlace, 5);
    EXPECT_EQ(dialog.LabelPartsName->GetCaption(), L"arms/06.SUF");
    EXPECT_TRUE(dialog.BtnDelete->isEnabled());
    // Frees the place again, so that the file found after registering at the end must be the new
    // one.
    std::filesystem::remove(part);
    // A right click elsewhere on the panel must not move the choice.
    QTest::mouseClick(dialog.PanelThumbnail, Qt::RightButton, {}, QPoint(10, 10));
    EXPECT_EQ(dialog.parts.selectedPlace, 5);

    // Renaming: the folder field shows the prefix and cannot change.
    QTimer::singleShot(0, [] {
        auto* rename = qobject_cast<TDlgDogaNewFolder*>(QApplication::activeModalWidget());
        ASSERT_NE(rename, nullptr);
        EXPECT_FALSE(rename->EditFolder->isEnabled());
        EXPECT_EQ(rename->EditFolder->text(), "arms/");
        EXPECT_EQ(rename->EditName->text(), "Robot Arms");
        rename->EditName->setText("Arms");
        rename->EditJpnName->setText(QString::fromWCharArray(L"\u3046\u3067"));
        rename->BtnOK->click();
    });
    dialog.BtnSetFolder->click();
    EXPECT_EQ(dialog.ListFolder->item(0)->text().toStdWString(), L"\u3046\u3067");
    MIniFile ini(ImportTempFolder::Wide(library.PartsIni()));
    // The ini keeps the prefix with its backslash although the form showed "arms/". The new
    // English name is stored here, while the list shows the Japanese one.
    EXPECT_EQ(ini.ReadString(L"PartsAssembler", L"Menu1", L""), L"Arms,ARMS.BMP,arms\\");

    // A new folder is listed and chosen.
    QTimer::singleShot(0, [] {
        auto* made = qobject_cast<TDlgDogaNewFolder*>(QApplication::activeModalWidget());
        ASSERT_NE(made, nullptr);
        // The new-folder dialog is handed the prefixes in use, which its OK button checks against.
        EXPECT_EQ(made->Prefixes, (std::vector<std::wstring>{L"arms\\", L"legs\\"}));
        made->EditFolder->setText("robo");
        made->EditName->setText("Robot");
        made->EditJpnName->setText(QString::fromWCharArray(L"\u30ed\u30dc"));
        made->BtnOK->click();
    });
    dialog.BtnNewFolder->click();
    ASSERT_EQ(dialog.ListFolder->count(), 3);
    // The new folder goes to the end of the list, and the library's own selection has to follow
    // the list row.
    EXPECT_EQ(dialog.ListFolder->currentRow(), 2);
    EXPECT_EQ(dialog.parts.selectedFolder, 2);
    EXPECT_TRUE(std::filesystem::exists(library.Catalog("robo.BMP")));
    // Back to the first folder, with place 5 still chosen, so registering writes arms/06.SUF.
    dialog.ListFolder->setCurrentRow(0);
    EXPECT_EQ(dialog.parts.selectedFolder, 0);

    dialog.BtnRegister->click();
    EXPECT_EQ(dialog.result(), mrOk);
    EXPECT_TRUE(std::filesystem::exists(library.Root() + "/common/parts/arms/06.SUF"));
    ASSERT_FALSE(library.ui.boxes.empty());
    EXPECT_EQ(library.ui.boxes.back().icon, MBoxIcon::Information);
}

TEST_F(DlgExpDogaTest, ThePreviewTurnsWithTheLeftButton)
{
    auto document = std::make_unique<MDocument>();
    document->clearObject();
    MObject* o = AddTestObject(*document, "box");
    for (MPoint p : {MPoint{0, 0, 0}, MPoint{1, 0, 0}, MPoint{1, 1, 0}, MPoint{0, 1, 0}})
        o->AddVertex(p);
    o->AddFace4(4, 0, 1, 2, 3);
    TDlgExpDoga dialog(nullptr);
    dialog.SetDocument(document.get());
    dialog.show();
    // Grabbed before the drag, to compare with the picture after it.
    const QImage before = dialog.PanelRend->grab().toImage();
    QTest::mousePress(dialog.PanelRend, Qt::LeftButton, {}, QPoint(20, 50));
    // A drag event has no button as its cause but the left one as held, and this one states both.
    QMouseEvent move(QEvent::MouseMove, QPointF(60, 50), QPointF(60, 50), Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(dialog.PanelRend, &move);
    QTest::mouseRelease(dialog.PanelRend, Qt::LeftButton, {}, QPoint(60, 50));
    // The drag is 40 pixels to the right. The expected angle is 40 / sqrt(50*50 + 40*40), about
    // 0.625 radians, and the first matrix entry is its cosine.
    EXPECT_NEAR(std::acos(dialog.parts.viewMatrix(0, 0)), 40.0 / std::sqrt(2500.0 + 1600.0), 1e-5);
    const QImage after = dialog.PanelRend->grab().toImage();
    EXPECT_NE(before, after);
    // The model is drawn over the background.
    EXPECT_EQ(before.pixelColor(1, 1), QColor(0x73, 0x4A, 0x9B));
    // This point lies on the model, while the corner sampled above shows the background colour.
    EXPECT_NE(before.pixelColor(66, 50), QColor(0x73, 0x4A, 0x9B));
}

// Every DoGA form draws in both languages; the pictures go to
// ZR_SCREENSHOT_DIR when it is set, for looking at them.
TEST_F(DlgExpDogaTest, EveryFormDrawsInBothLanguages)
{
    const char* shotDir = std::getenv("ZR_SCREENSHOT_DIR");
    // Without the variable the pictures go to the test's temporary folder.
    const std::string dir = shotDir ? shotDir : library.settings.folder.File("shots");
    std::filesystem::create_directories(dir);
    std::filesystem::create_directories(library.settings.folder.File("Data/English"));
    // The English texts must be in place before the loop reaches that language; the empty language
    // name uses the built-in ones.
    std::filesystem::copy_file(ZR_SOURCE_DIR "/data/English/menuproc.txt",
                               library.settings.folder.File("Data/English/menuproc.txt"));
    auto document = std::make_unique<MDocument>();
    document->clearObject();
    MObject* o = AddTestObject(*document, "box");
    for (MPoint p : {MPoint{0, 0, 0}, MPoint{1, 0, 0}, MPoint{1, 1, 0}, MPoint{0, 1, 0}, MPoint{0, 0, 1}})
        o->AddVertex(p);
    o->AddFace4(4, 0, 1, 2, 3);
    o->AddFace4(3, 0, 1, 4, 0);
    o->AddFace4(3, 0, 4, 3, 0);
    // Place 6 holds a part, whose name the form shows.
    DogaLibraryFolder::WriteFile(library.Root() + "/common/parts/arms/06.SUF", "obj suf 06 {\n}\n");
    // A copy, since the loop writes over the global array.
    const std::wstring savedLanguage = gIniInfo.Language;
    for (const wchar_t* language : {L"", L"English"}) {
        wcscpy(gIniInfo.Language, language);
        // Shows a form, saves its picture and counts colours on every second row and column. The
        // language suffix keeps the second picture from replacing the first.
        auto shoot = [&](QWidget& d) {
            d.show();
            const std::string name = dir + "/" + d.objectName().toStdString() + (language[0] ? "_en" : "") + ".png";
            const QImage shot = d.grab().toImage();
            EXPECT_EQ(shot.size(), d.size()) << name;
            std::set<QRgb> colours;
            for (int y = 0; y < shot.height(); y += 2)
                for (int x = 0; x < shot.width(); x += 2)
                    colours.insert(shot.pixel(x, y));
            EXPECT_GE(colours.size(), 3u) << name;
            EXPECT_TRUE(shot.save(QString::fromStdString(name)));
        };
        TDlgExpDoga exp(nullptr);
        exp.SetDocument(document.get());
        exp.parts.selectedPlace = 5;
        // The place was set directly and not by a click, so the label has to be refreshed by hand.
        exp.UpdatePartName();
        shoot(exp);
        // The caption shows that the language really changed, which the colour count cannot tell.
        EXPECT_EQ(exp.BtnRegister->text(), language[0] ? "Register" : QString::fromWCharArray(L"\u767b\u9332"));
        TDlgDogaConfig config(nullptr);
        config.EditFolder->setText(QString::fromStdWString(exp.parts.cgaFolder));
        config.SetColor(exp.parts.backColor);
        shoot(config);
        TDlgDogaNewFolder folder(nullptr);
        shoot(folder);
    }
    wcscpy(gIniInfo.Language, savedLanguage.c_str());
}

} // namespace
