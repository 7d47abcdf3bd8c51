/*
 * Checks the import option dialogs from three sides: as widgets created directly, as pixels
 * grabbed from the axis preview, and through TImportDialogHost, which passes MImportOptionValues
 * in and out. The fixture points the global program folder and ini path at a temporary folder
 * first, because the dialogs take their axis templates and stored options from there. Host tests
 * hand a lambda to RunHost, which runs it on the open modal dialog and then presses OK, so the
 * values can be checked once the call returns.
 */
#include "formats/gui/import_dlg.h"

#include <filesystem>
#include <cwchar>
#include <memory>

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QTimer>
#include <QtTest/QTest>

#include "../import/import_test_support.h"
#include "formats/gui/import_dialog_host.h"
#include "settings/ini_file.h"
#include "settings/settings_paths.h"
#include "settings/settings_record.h"
#include "ui/gui/max_button.h"
#include "ui/gui/max_number_edit.h"
#include "ui/gui/paint_panel.h"
#include "ui/gui/text_panel.h"
#include "ui/gui/vcl_button.h"

namespace {

// A program folder whose Data holds the shipped AxisInfo.txt, and an ini.
class ImportDlgTest : public testing::Test {
protected:
    // The globals are saved before they are overwritten, and Data is created before the copy
    // because copy_file makes no parent folders.
    void SetUp() override
    {
        savedFolder = gProgramFolder;
        savedIni = gIniPath;
        std::filesystem::create_directories(folder.File("Data"));
        std::filesystem::copy_file(ZR_SOURCE_DIR "/data/AxisInfo.txt", folder.File("Data/AxisInfo.txt"));
        gProgramFolder = ImportTempFolder::Wide(folder.Path());
        gIniPath = folder.WideFile("Zorva.ini");
    }
    // Runs before the folder member is destroyed, so the globals do not keep pointing into a
    // folder whose owner is gone.
    void TearDown() override
    {
        gProgramFolder = savedFolder;
        gIniPath = savedIni;
    }

    // Runs the host with values; act works on the shown dialog, then OK.
    template <class Act>
    void RunHost(MImportOptionValues& values, Act act)
    {
        // Queued before the host starts, since the call below blocks in the dialog's modal loop;
        // the timer fires inside that loop, when the dialog is the active modal widget.
        QTimer::singleShot(0, [act] {
            auto* dialog = qobject_cast<TImportDlg*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            act(*dialog);
            // An act may have closed the dialog itself, as WindowCloseCountsAsOk does; then no OK
            // click follows.
            if (dialog->isVisible())
                QTest::mouseClick(dialog->OkBtn, Qt::LeftButton);
        });
        TImportDialogHost host(nullptr);
        host.RunImportOptionDialog(values);
    }

    ImportTempFolder folder;
    std::wstring savedFolder, savedIni;
};

TEST_F(ImportDlgTest, SixDialogsOpenAsTheirTableSays)
{
    // An empty selected name means that no template is chosen. The packed value joins the three
    // axis directions into one number, so one comparison covers all three.
    const struct {
        MImportDialogKind kind;
        const char* caption;
        const wchar_t* selected;
        int packed;
        bool flipX;
    } rows[] = {
        {MImportDialogKind::Cob, "COB Import", L"trueSpace", PackAxes(0, 4, 2), true},
        {MImportDialogKind::Dxf, "DXF Import", L"", PackAxes(1, 2, 4), false},
        {MImportDialogKind::Lwo, "LWO Import", L"LightWave3D", PackAxes(1, 2, 5), true},
        {MImportDialogKind::Obj, "OBJ Import", L"", PackAxes(1, 2, 4), false},
        {MImportDialogKind::Rok, "ROK Import", L"\u516d\u89d2\u5927\u738b", PackAxes(1, 5, 2), false},
        {MImportDialogKind::Suf, "SUF Import", L"DoGA CGA System", PackAxes(4, 1, 2), true},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.caption);
        std::unique_ptr<TImportDlg> dialog(CreateImportDialog(r.kind, nullptr));
        EXPECT_EQ(dialog->windowTitle().toStdString(), r.caption);
        EXPECT_EQ(dialog->SelectedTemplateName(), r.selected);
        EXPECT_EQ(PackAxes(dialog->axisX, dialog->axisY, dialog->axisZ), r.packed);
        EXPECT_EQ(dialog->CheckFlipX->isChecked(), r.flipX);
        EXPECT_FALSE(dialog->CheckCenter->isChecked());
        EXPECT_EQ(dialog->height(), 388);
        EXPECT_EQ(dialog->width(), r.kind == MImportDialogKind::Obj ? 417 : 241);
        EXPECT_EQ(dialog->findChild<TButton*>("BtnCancel"), nullptr);
    }
    // Without the template file the fallback directions hold.
    std::filesystem::remove(folder.File("Data/AxisInfo.txt"));
    // A new dialog is needed to see the file's absence. The template name is now empty, yet the
    // axes are still 1, 2, 5 as in the table's LWO row.
    std::unique_ptr<TImportDlg> lwo(CreateImportDialog(MImportDialogKind::Lwo, nullptr));
    EXPECT_EQ(lwo->SelectedTemplateName(), L"");
    EXPECT_EQ(PackAxes(lwo->axisX, lwo->axisY, lwo->axisZ), PackAxes(1, 2, 5));
}

TEST_F(ImportDlgTest, AxisButtonsClearTheTemplate)
{
    TImpLwoDlg dialog(nullptr);
    TButton* buttons[] = {dialog.BtnConvXY, dialog.BtnConvYZ, dialog.BtnConvZX,
                          dialog.BtnInvertX, dialog.BtnInvertY, dialog.BtnInvertZ};
    for (TButton* b : buttons) {
        // Each pass selects the template again, because the click before it cleared the combo and
        // the next button would otherwise pass without doing anything.
        dialog.SetAxis(L"LightWave3D", 0, 0, 0);
        ASSERT_EQ(dialog.SelectedTemplateName(), L"LightWave3D");
        QTest::mouseClick(b, Qt::LeftButton);
        EXPECT_EQ(dialog.ComboAxisTemplete->currentIndex(), -1) << b->objectName().toStdString();
    }
    // From 1, 2, 4 the first XY click gives 2, 1, 4. The second swaps back, and inverting Z turns
    // direction 4 into 5, giving 1, 2, 5.
    dialog.SetAxis(nullptr, 1, 2, 4);
    QTest::mouseClick(dialog.BtnConvXY, Qt::LeftButton);
    EXPECT_EQ(PackAxes(dialog.axisX, dialog.axisY, dialog.axisZ), PackAxes(2, 1, 4));
    QTest::mouseClick(dialog.BtnConvXY, Qt::LeftButton);
    QTest::mouseClick(dialog.BtnInvertZ, Qt::LeftButton);
    EXPECT_EQ(PackAxes(dialog.axisX, dialog.axisY, dialog.axisZ), PackAxes(1, 2, 5));
    // Choosing a template takes its axes.
    dialog.ComboAxisTemplete->setCurrentIndex(0);
    // Calling the handler directly makes the result independent of which combo signal it is wired
    // to. The first template carries the same axes, 0, 4, 2, as the COB dialog's trueSpace.
    dialog.ComboAxisTempleteChange();
    EXPECT_EQ(PackAxes(dialog.axisX, dialog.axisY, dialog.axisZ), PackAxes(0, 4, 2));
}

TEST_F(ImportDlgTest, PreviewLinesEndWhereTheirDirectionsPoint)
{
    TImpObjDlg dialog(nullptr);
    // Together the two mappings use each of the directions 0 to 5 once, so every preview line is
    // drawn and probed.
    const struct {
        int x, y, z;
    } mappings[] = {{1, 2, 4}, {0, 3, 5}};
    for (const auto& m : mappings) {
        dialog.SetAxis(nullptr, m.x, m.y, m.z);
        // RGB32 has no alpha, so the pixels compare equal to the opaque colours below.
        QImage image = dialog.PanelAxis->grab().toImage().convertToFormat(QImage::Format_RGB32);
        // The lines start three pixels left of the panel's middle.
        const int cx = dialog.PanelAxis->width() / 2 - 3, cy = dialog.PanelAxis->height() / 2;
        const struct {
            int axis;
            QColor color;
        } lines[] = {{m.x, QColor(255, 0, 0)}, {m.y, QColor(0, 128, 0)}, {m.z, QColor(0, 0, 255)}};
        for (const auto& line : lines) {
            int dx, dy;
            TDlgFileOption::AxisEndOffset(line.axis, dx, dy);
            // Half-way along the line and just short of its end.
            EXPECT_EQ(image.pixelColor(cx + dx / 2, cy + dy / 2), line.color) << line.axis;
            EXPECT_EQ(image.pixelColor(cx + dx * 9 / 10, cy + dy * 9 / 10), line.color) << line.axis;
        }
    }
    int dx, dy;
    // The loop above takes its probe points from AxisEndOffset itself, so fixed numbers are needed
    // to pin that function down.
    TDlgFileOption::AxisEndOffset(4, dx, dy);
    EXPECT_EQ(dx, -29);
    EXPECT_EQ(dy, 29);
    TDlgFileOption::AxisEndOffset(1, dx, dy);
    EXPECT_EQ(dx, 40);
    EXPECT_EQ(dy, 0);
}

TEST_F(ImportDlgTest, FitSizeAndResetThroughTheHost)
{
    MImportOptionValues values = MakeImportOptionValues(MImportDialogKind::Lwo);
    values.modelSize = 0.37f;
    // 200 / 0.37 is about 540.54; the scale that comes back below is the whole number 541.
    values.fitScale = 200.0f / 0.37f;
    RunHost(values, [](TImportDlg& d) {
        EXPECT_EQ(d.PanelSize->GetCaption(), L"0.370000");
        QTest::mouseClick(d.BtnFitSize, Qt::LeftButton);
        EXPECT_EQ(d.EditDigit->GetPosition(), 3.0);
        QTest::mouseClick(d.BtnReset, Qt::LeftButton);
        EXPECT_EQ(d.EditDigit->GetPosition(), 0.0);
        EXPECT_EQ(d.EditScale->GetPosition(), 1.0);
        // Fitted again after the reset, so that the returned scale comes from the fit and not from
        // the reset's 1.0.
        QTest::mouseClick(d.BtnFitSize, Qt::LeftButton);
        d.CheckCenter->setChecked(true);
    });
    EXPECT_FLOAT_EQ(values.scale, 541.0f);
    EXPECT_TRUE(values.checkCenter);
    // LightWave3D with flip X: rows for right, up, back mirrored in X.
    EXPECT_EQ(values.conversion.rowX, (MPoint{1, 0, 0}));
    EXPECT_EQ(values.conversion.rowZ, (MPoint{0, 0, -1}));
    // Both this test and WindowCloseCountsAsOk have flip X on, but Z points the other way here
    // (direction 5, not 4), and only here are the faces flipped.
    EXPECT_TRUE(values.conversion.flipFaces);
    EXPECT_EQ(values.templateName, L"LightWave3D");
}

TEST_F(ImportDlgTest, WindowCloseCountsAsOk)
{
    MImportOptionValues values = MakeImportOptionValues(MImportDialogKind::Obj);
    values.modelSize = 2.0f;
    values.fitScale = 100.0f;
    RunHost(values, [](TImportDlg& d) {
        d.CheckFlipX->setChecked(true);
        // Closing hides the dialog, so RunHost skips its OK click and the flip can reach the
        // values only through the close.
        d.close();
        EXPECT_FALSE(d.isVisible());
    });
    EXPECT_EQ(values.conversion.rowX, (MPoint{1, 0, 0}));
    EXPECT_FALSE(values.conversion.flipFaces);
}

TEST_F(ImportDlgTest, ObjDialogKeepsItsTwoIniKeys)
{
    // The two keys start with opposite values and both are toggled in the dialog, so mixing them
    // up would show.
    folder.Write("Zorva.ini", "[Wavefront OBJ]\r\nInvertV=1\r\nJoinVertex=0\r\n");
    MImportOptionValues values = MakeImportOptionValues(MImportDialogKind::Obj);
    values.modelSize = 1.0f;
    RunHost(values, [](TImportDlg& d) {
        // The cast relies on the values having been made for the Obj kind.
        auto& obj = static_cast<TImpObjDlg&>(d);
        EXPECT_TRUE(obj.CheckInvertV->isChecked());
        EXPECT_FALSE(obj.CheckJoinVertex->isChecked());
        obj.CheckInvertV->setChecked(false);
        obj.CheckJoinVertex->setChecked(true);
    });
    SaveImportOptionValues(values);
    MIniFile ini(gIniPath);
    // Each default is the opposite of the expected value, so a key missing from the ini fails the
    // check.
    EXPECT_FALSE(ini.ReadBool(L"Wavefront OBJ", L"InvertV", true));
    EXPECT_TRUE(ini.ReadBool(L"Wavefront OBJ", L"JoinVertex", false));
}

TEST_F(ImportDlgTest, EnglishTextsAndScreenshots)
{
    // Japanese as built in, then English from the shipped language folder.
    for (const wchar_t* language : {L"", L"English"}) {
        // The language folder lies in the source tree, not in the temporary folder; TearDown puts
        // the global back.
        gProgramFolder = L"" ZR_SOURCE_DIR;
        // Set before the dialog is constructed, so that its texts are built in this language.
        std::wcscpy(gIniInfo.Language, language);
        TImpObjDlg dialog(nullptr);
        MImportOptionValues values = MakeImportOptionValues(MImportDialogKind::Obj);
        values.modelSize = 123.5f;
        dialog.SetImportValues(values);
        dialog.show();
        if (language[0]) {
            EXPECT_EQ(dialog.CheckInvertV->text(), QString("Invert V"));
            EXPECT_EQ(dialog.BtnFitSize->GetCaption(), L"Fit");
            EXPECT_EQ(dialog.CheckFlipX->text(), QString("Mirror left and right"));
        }
        const QImage shot = dialog.grab().toImage();
        EXPECT_EQ(shot.width(), 417);
        // Pictures are written only when the variable is set; the width check runs either way.
        if (const char* out = std::getenv("ZR_SCREENSHOT_DIR"))
            shot.save(QString(out) + "/imp_obj_dlg" + QString::fromWCharArray(language) + ".png");
    }
    // The fixture does not save gIniInfo, so the test clears the language itself to keep English
    // out of later tests.
    gIniInfo.Language[0] = L'\0';
}

} // namespace
