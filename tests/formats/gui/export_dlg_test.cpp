/*
 * Runs the seven export option dialogs and checks their opening state, what OK and Cancel do to
 * the option values and the ini file, and what a later run remembers. The fixture redirects the
 * program folder, ini path and texture folder, which are globals, to test values and puts them
 * back afterwards. Tests of a full run go through RunHost, which installs a real dialog host and
 * works the modal form from a timer. The others create the forms directly and examine or draw
 * them.
 */
#include "formats/gui/export_dlg.h"

#include <filesystem>
#include <memory>
#include <set>

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QImage>
#include <QLineEdit>
#include <QTimer>
#include <QtTest/QTest>

#include "../import/import_test_support.h"
#include "formats/gui/export_dialog_host.h"
#include "formats/gui/radio_group.h"
#include "settings/ini_file.h"
#include "settings/settings_paths.h"
#include "settings/settings_record.h"
#include "ui/gui/max_edit.h"
#include "ui/gui/max_number_edit.h"
#include "ui/gui/vcl_button.h"

namespace {

// A program folder whose Data holds the shipped AxisInfo.txt, and an ini.
class ExportDlgTest : public testing::Test {
protected:
    // The old globals are saved before anything is changed. AxisInfo.txt has to be in Data before
    // a dialog opens, as the templates and starting axes come from it.
    void SetUp() override
    {
        savedFolder = gProgramFolder;
        savedIni = gIniPath;
        savedTexture = gIniInfo.TextureDir;
        std::filesystem::create_directories(folder.File("Data"));
        std::filesystem::copy_file(ZR_SOURCE_DIR "/data/AxisInfo.txt", folder.File("Data/AxisInfo.txt"));
        gProgramFolder = ImportTempFolder::Wide(folder.Path());
        gIniPath = folder.WideFile("Zorva.ini");
        wcscpy(gIniInfo.TextureDir, L"/usr/share/textures");
    }
    // gtest runs this even after a fatal failure in the test body, so the redirected globals do
    // not reach the next test.
    void TearDown() override
    {
        gProgramFolder = savedFolder;
        gIniPath = savedIni;
        wcscpy(gIniInfo.TextureDir, savedTexture.c_str());
    }

    // Runs the export with the real host; act works on the shown dialog and
    // then presses OK unless it closed the dialog itself.
    template <class Act>
    bool RunHost(MExportDialogKind kind, MExportOptionValues& values, Act act)
    {
        // Queued before RunExportDialog, which blocks in the dialog's event loop; the timer fires
        // inside that loop. A failed ASSERT here or in act returns from its own lambda and not
        // from the test.
        QTimer::singleShot(0, [act] {
            auto* dialog = qobject_cast<TExportDlg*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            act(*dialog);
            if (dialog->isVisible())
                QTest::mouseClick(dialog->OkBtn, Qt::LeftButton);
        });
        TExportDialogHost host(nullptr);
        // The host is a local object and is registered by pointer, so it is taken out again before
        // this function returns.
        SetExportDialogHost(&host);
        const bool ok = RunExportDialog(kind, values);
        SetExportDialogHost(nullptr);
        return ok;
    }

    ImportTempFolder folder;
    // What the globals held before SetUp.
    std::wstring savedFolder, savedIni, savedTexture;
};

TEST_F(ExportDlgTest, SevenDialogsOpenAsTheirTableSays)
{
    // The state in which each form opens. An empty template name means that none is selected, and
    // DXF then starts with right, up, front.
    const struct {
        MExportDialogKind kind;
        const char* caption;
        const wchar_t* selected;
        int packed;
        bool flipX;
        const char* scaleText;
    } rows[] = {
        {MExportDialogKind::Cob, "COB Export", L"trueSpace", PackAxes(0, 4, 2), true, "0.0100"},
        {MExportDialogKind::Dxf, "DXF Export", L"", PackAxes(1, 2, 4), false, "1.000"},
        {MExportDialogKind::Pov, "POV Export", L"POV-Ray", PackAxes(1, 2, 5), true, "1.000"},
        {MExportDialogKind::Rds, "RDS Export", L"RayDream", PackAxes(0, 4, 2), true, "0.100"},
        {MExportDialogKind::Sce, "SCE Export", L"SoftF/X", PackAxes(0, 5, 2), false, "1.000"},
        {MExportDialogKind::Suf, "SUF Export", L"DoGA CGA System", PackAxes(4, 1, 2), true, "1.000"},
        {MExportDialogKind::X, "X Export", L"Direct3D", PackAxes(1, 2, 5), true, "0.0100"},
    };
    for (const auto& row : rows) {
        std::unique_ptr<TExportDlg> d(CreateExportDialog(row.kind, nullptr));
        // The starting values go straight into the form, with no host and no OK, so this checks
        // the opening state alone.
        d->SetExportValues(MakeExportOptionValues(row.kind));
        EXPECT_EQ(d->windowTitle().toStdString(), row.caption);
        EXPECT_EQ(d->SelectedTemplateName(), row.selected) << row.caption;
        EXPECT_EQ(PackAxes(d->axisX, d->axisY, d->axisZ), row.packed) << row.caption;
        EXPECT_EQ(d->CheckFlipX->isChecked(), row.flipX) << row.caption;
        // The text is compared rather than the number, so the count of decimals matters: 0.0100
        // for COB and X, 0.100 for RDS.
        EXPECT_EQ(QString::fromStdWString(d->EditScale->GetEdit()->GetText()).toStdString(), row.scaleText) << row.caption;
        // The whole scale sits in the first field. SetFileOptionScale would split 0.01 into 1 and
        // -2, but these forms open with the power at 0.
        EXPECT_EQ(d->EditDigit->GetPosition(), 0.0) << row.caption;
        EXPECT_TRUE(d->BtnCancel && d->BtnHelp);
    }
}

TEST_F(ExportDlgTest, OkReturnsTheFormAndWritesKeysCancelWritesNothing)
{
    MExportOptionValues values;
    EXPECT_FALSE(RunHost(MExportDialogKind::X, values, [](TExportDlg& d) {
        // The cast holds because the kind X creates a TExpXDlg. The check is ticked so that the
        // cancelled run has a change to lose.
        static_cast<TExpXDlg&>(d).CheckNormal->setChecked(true);
        QTest::mouseClick(d.BtnCancel, Qt::LeftButton);
    }));
    EXPECT_FALSE(MIniFile(gIniPath).ReadBool(L"Direct3D", L"Normal", false));
    // Esc cancels as well.
    EXPECT_FALSE(RunHost(MExportDialogKind::X, values, [](TExportDlg& d) { QTest::keyClick(&d, Qt::Key_Escape); }));

    ASSERT_TRUE(RunHost(MExportDialogKind::X, values, [](TExportDlg& d) {
        auto& x = static_cast<TExpXDlg&>(d);
        x.CheckNormal->setChecked(true);
        x.CheckVertCol->setChecked(true);
        // X starts with axes 1, 2, 5 and flip X, which gives the rows (1,0,0), (0,1,0), (0,0,-1).
        // That is a mirror, so the faces already flip, and this tick turns the flip off.
        x.CheckInvertFace->setChecked(true);
    }));
    EXPECT_TRUE(values.checkNormal && values.checkVertCol && !values.checkUV);
    EXPECT_FLOAT_EQ(values.scale, 0.01f);
    // X opens with the face-flip result 1; the invert check toggles it.
    EXPECT_FALSE(values.conversion.flipFaces);
    // Opened after OK, so it reads what the dialog stored.
    const MIniFile ini(gIniPath);
    EXPECT_TRUE(ini.ReadBool(L"Direct3D", L"Normal", false));
    EXPECT_TRUE(ini.ReadBool(L"Direct3D", L"VertexColor", false));
    // The default passed is true, so false proves that the key was written even for an unticked
    // box.
    EXPECT_FALSE(ini.ReadBool(L"Direct3D", L"OutUV", true));
}

TEST_F(ExportDlgTest, DxfRemembersItsTemplateByName)
{
    MExportOptionValues values;
    ASSERT_TRUE(RunHost(MExportDialogKind::Dxf, values, [](TExportDlg& d) {
        auto& dxf = static_cast<TExpDxfDlg&>(d);
        EXPECT_EQ(dxf.RadioReturn->GetItemIndex(), 1);
        dxf.ComboAxisTemplete->setCurrentIndex(dxf.ComboAxisTemplete->findText("LightWave3D"));
        // Called directly, so the template's axes are taken over without relying on a signal from
        // the combo box.
        dxf.ComboAxisTempleteChange();
        dxf.RadioReturn->SetItemIndex(2);
        dxf.CheckLayerName->setChecked(true);
    }));
    // The template is stored by name and not by its position in the list.
    EXPECT_EQ(MIniFile(gIniPath).ReadString(L"DXF", L"ExportAxis", L""), L"LightWave3D");
    EXPECT_EQ(values.returnCode, 2);
    // A second dialog, so what it shows was kept from the first run.
    ASSERT_TRUE(RunHost(MExportDialogKind::Dxf, values, [](TExportDlg& d) {
        EXPECT_EQ(d.SelectedTemplateName(), L"LightWave3D");
        EXPECT_EQ(PackAxes(d.axisX, d.axisY, d.axisZ), PackAxes(1, 2, 5));
        auto& dxf = static_cast<TExpDxfDlg&>(d);
        EXPECT_EQ(dxf.RadioReturn->GetItemIndex(), 2);
        EXPECT_TRUE(dxf.CheckLayerName->isChecked());
    }));

    // A name the file no longer has leaves right, up, front; OK then stores "".
    MIniFile ini(gIniPath);
    ini.WriteString(L"DXF", L"ExportAxis", L"Gone");
    // WriteString is not enough here; the change must be in the file before the next dialog opens
    // it.
    ASSERT_TRUE(ini.UpdateFile());
    ASSERT_TRUE(RunHost(MExportDialogKind::Dxf, values, [](TExportDlg& d) {
        EXPECT_EQ(d.SelectedTemplateName(), L"");
        EXPECT_EQ(PackAxes(d.axisX, d.axisY, d.axisZ), PackAxes(1, 2, 4));
    }));
    // The default "x" tells a stored empty name from a missing key.
    EXPECT_EQ(MIniFile(gIniPath).ReadString(L"DXF", L"ExportAxis", L"x"), L"");
}

TEST_F(ExportDlgTest, FolderBoxesOfferTheProgramFolderAndTheStoredOne)
{
    MExportOptionValues values;
    ASSERT_TRUE(RunHost(MExportDialogKind::Cob, values, [](TExportDlg& d) {
        auto& cob = static_cast<TExpCobDlg&>(d);
        // Nothing has been stored yet, so the box offers just the program's texture folder.
        ASSERT_EQ(cob.ComboTexturePath->count(), 1);
        EXPECT_EQ(cob.ComboTexturePath->currentText(), "/usr/share/textures");
        EXPECT_EQ(cob.ComboUnit->currentText(), "cm");
        // Typed text, not a list entry. The path must come back with its final slash.
        cob.ComboTexturePath->setEditText("/data/tex/");
        // Entry 4 is the one that reads "inch" when the dialog opens again.
        cob.ComboUnit->setCurrentIndex(4);
    }));
    EXPECT_EQ(values.texturePath, L"/data/tex/");
    EXPECT_EQ(MIniFile(gIniPath).ReadInteger(L"trueSpace", L"Unit", 0), 4);
    ASSERT_TRUE(RunHost(MExportDialogKind::Cob, values, [](TExportDlg& d) {
        auto& cob = static_cast<TExpCobDlg&>(d);
        // The program's folder stays first; the stored one is added after it and selected.
        ASSERT_EQ(cob.ComboTexturePath->count(), 2);
        EXPECT_EQ(cob.ComboTexturePath->itemText(0), "/usr/share/textures");
        EXPECT_EQ(cob.ComboTexturePath->currentIndex(), 1);
        EXPECT_EQ(cob.ComboTexturePath->currentText(), "/data/tex/");
        EXPECT_EQ(cob.ComboUnit->currentText(), "inch");
    }));
    ASSERT_TRUE(RunHost(MExportDialogKind::Sce, values, [](TExportDlg& d) {
        // The path typed for COB does not appear here, so the formats do not share a stored
        // folder.
        EXPECT_EQ(static_cast<TExpSceDlg&>(d).ComboTexturePath->count(), 1);
    }));
}

TEST_F(ExportDlgTest, SufScaleAndPovModeWithinTheRun)
{
    MExportOptionValues values;
    ASSERT_TRUE(RunHost(MExportDialogKind::Suf, values, [](TExportDlg& d) {
        // The scale and the attribute check must both survive into the next SUF dialog.
        d.EditScale->SetPosition(3.5);
        static_cast<TExpSufDlg&>(d).CheckAtr->setChecked(false);
    }));
    ASSERT_TRUE(RunHost(MExportDialogKind::Suf, values, [](TExportDlg& d) {
        EXPECT_EQ(d.EditScale->GetPosition(), 3.5);
        EXPECT_FALSE(static_cast<TExpSufDlg&>(d).CheckAtr->isChecked());
        // The scale outlives its dialog, so 1 is put back, the value the opening-state table
        // expects for SUF.
        d.EditScale->SetPosition(1.0);
    }));
    ASSERT_TRUE(RunHost(MExportDialogKind::Pov, values, [](TExportDlg& d) {
        auto& pov = static_cast<TExpPovDlg&>(d);
        EXPECT_EQ(pov.RadioObject->GetItemIndex(), 0);
        // The choice reaches the option values of this run, but the next POV dialog starts at 0
        // again.
        pov.RadioObject->SetItemIndex(1);
    }));
    EXPECT_EQ(values.radioObject, 1);
    ASSERT_TRUE(RunHost(MExportDialogKind::Pov, values, [](TExportDlg& d) {
        EXPECT_EQ(static_cast<TExpPovDlg&>(d).RadioObject->GetItemIndex(), 0);
    }));
}

// Every form draws in both languages; the pictures go to ZR_SCREENSHOT_DIR
// when it is set, for looking at them.
TEST_F(ExportDlgTest, EveryFormDrawsInBothLanguages)
{
    const char* shotDir = std::getenv("ZR_SCREENSHOT_DIR");
    // Without the variable the pictures land in the temporary folder.
    const std::string dir = shotDir ? shotDir : folder.File("shots");
    std::filesystem::create_directories(dir);
    // The built-in texts, then the English ones.
    std::filesystem::create_directories(folder.File("Data/English"));
    // Has to be copied before a form is made with the language set to English.
    std::filesystem::copy_file(ZR_SOURCE_DIR "/data/English/fileio.txt", folder.File("Data/English/fileio.txt"));
    // Copied out, because the loop overwrites the array in place.
    const std::wstring savedLanguage = gIniInfo.Language;
    for (const wchar_t* language : {L"", L"English"}) {
        wcscpy(gIniInfo.Language, language);
        for (MExportDialogKind kind : {MExportDialogKind::Cob, MExportDialogKind::Dxf, MExportDialogKind::Pov,
                                       MExportDialogKind::Rds, MExportDialogKind::Sce, MExportDialogKind::Suf,
                                       MExportDialogKind::X}) {
            // A new form for each language and kind, so it is built after the language has been
            // set.
            std::unique_ptr<TExportDlg> d(CreateExportDialog(kind, nullptr));
            d->SetExportValues(MakeExportOptionValues(kind));
            d->show();
            // The form's object name, with "_en" for English, gives each picture a name of its
            // own.
            const std::string name = dir + "/" + d->objectName().toStdString() + (language[0] ? "_en" : "") + ".png";
            const QImage shot = d->grab().toImage();
            // The grab must cover the whole form.
            EXPECT_EQ(shot.size(), d->size()) << name;
            // A form that drew nothing is one colour; captions and frames give several.
            std::set<QRgb> colours;
            // Steps of 2 look at a quarter of the pixels, which is enough to find three colours.
            for (int y = 0; y < shot.height(); y += 2)
                for (int x = 0; x < shot.width(); x += 2)
                    colours.insert(shot.pixel(x, y));
            EXPECT_GE(colours.size(), 3u) << name;
            EXPECT_TRUE(shot.save(QString::fromStdString(name)));
        }
    }
    // TearDown does not restore the language. The checks in the loop are EXPECTs, which do not
    // leave the test, so a failed one still gets here.
    wcscpy(gIniInfo.Language, savedLanguage.c_str());
}

} // namespace
