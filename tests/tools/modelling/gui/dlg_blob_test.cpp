/*
 * Drives the three clay dialogs, two for the grid spacing and one for the properties, both
 * directly and through their modal Ask functions. The direct tests set values and read them back,
 * which shows the limits, the number formats and the enabled state of the edits. The modal tests
 * queue a zero-delay timer before the Ask call, because that call does not return until the dialog
 * is closed. The caption tests change the global language and program folder through a guard
 * object and can also write screenshots.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include <QApplication>
#include <QGroupBox>
#include <QTimer>

#include "settings/fixed_text.h"
#include "settings/language.h"
#include "settings/settings_paths.h"
#include "settings/settings_record.h"
#include "tests/platform/fake_ui_services.h"
#include "tools/modelling/gui/dlg_blob_grid.h"
#include "tools/modelling/gui/dlg_blob_property.h"
#include "ui/gui/max_edit.h"
#include "ui/gui/max_number_edit.h"
#include "ui/gui/text_panel.h"
#include "ui/gui/vcl_font.h"
#include "ui/gui/vcl_label.h"

namespace {

// The language of one test, put back afterwards.
class BlobDialogLanguage {
public:
    // The folder is saved in the initialiser list, before the body overwrites it.
    BlobDialogLanguage() : savedFolder(gProgramFolder)
    {
        SetFixedText(savedLanguage, gIniInfo.Language);
        // The empty wide literal joins with the string literal of the macro and makes the whole
        // path wide. Language files are then looked up below the source tree.
        gProgramFolder = L"" ZR_SOURCE_DIR;
    }
    // Runs however the test body is left, so the changed globals do not reach later tests. The
    // table goes back to the empty name, while the folder and the language record get their saved
    // values.
    ~BlobDialogLanguage()
    {
        GetLanguageTable().SetLanguage(L"");
        gProgramFolder = savedFolder;
        SetFixedText(gIniInfo.Language, savedLanguage);
    }
    // The dialogs' sections and the key texts of command.txt.
    void Set(const wchar_t* language)
    {
        // The record and the language table are separate state, and both have to name the same
        // language before a dialog is built.
        SetFixedText(gIniInfo.Language, language);
        GetLanguageTable().SetLanguage(language);
        // The empty name stands for the Japanese captions, for which no key file is loaded.
        if (*language)
            GetLanguageTable().LoadKeyFile(L"command.txt");
    }

private:
    std::wstring savedFolder;
    // As large as the name capacity of the settings record, so any name held there fits.
    wchar_t savedLanguage[MIniInfo::kNameCapacity];
};

// Shows the dialog in any case, but writes a picture only when the environment variable names a
// folder. The language is appended to the name: blob_config gives blob_config.png for the empty
// name and blob_configEnglish.png for English.
void SaveBlobDialogShot(QWidget& dialog, const char* name, const wchar_t* language)
{
    dialog.show();
    if (const char* out = std::getenv("ZR_SCREENSHOT_DIR"))
        dialog.grab().save(QString(out) + "/" + name + QString::fromWCharArray(language) + ".png");
}

TEST(DlgBlobGrid, BothGridDialogsLimitTheSpacingAndShowItInTheirFormat)
{
    struct Row {
        std::unique_ptr<TDlgBlobGrid> dialog;
        const wchar_t* title;
        const wchar_t* text;
    };
    // The same value 12.34 is shown with one decimal by the display settings and with two by the
    // polygonise dialog.
    Row rows[2] = {{std::make_unique<TDlgBlobConfig>(nullptr), L"粘土の表示設定", L"12.3"},
                   {std::make_unique<TDlgBlobPolygonise>(nullptr), L"粘土のポリゴン化", L"12.34"}};
    for (Row& r : rows) {
        TDlgBlobGrid& d = *r.dialog;
        EXPECT_EQ(d.windowTitle(), QString::fromWCharArray(r.title));
        EXPECT_EQ(d.GroupSetting->title(), QString::fromWCharArray(L"設定"));
        EXPECT_EQ(d.LabelGrid->GetCaption(), L"格子の間隔");
        EXPECT_EQ(d.EditGrid->parentWidget(), d.GroupSetting);
        d.SetGrid(12.34f);
        EXPECT_EQ(d.EditGrid->GetEdit()->GetText(), r.text);
        // The spacing is held within 1 to 1000: 0.5 comes back as 1 and 2000 as 1000.
        d.SetGrid(0.5f);
        EXPECT_EQ(d.GetGrid(), 1.0);
        d.SetGrid(2000.0f);
        EXPECT_EQ(d.GetGrid(), 1000.0);
        EXPECT_DOUBLE_EQ(d.EditGrid->Increment, 0.1);
        d.show();
        // Lets the pending show and focus events run before the focus is asked for.
        QApplication::processEvents();
        QWidget* focus = d.focusWidget();
        ASSERT_NE(focus, nullptr);
        // The number edit contains a text edit, so the focus may sit on that child instead of the
        // control itself.
        EXPECT_TRUE(focus == d.EditGrid || d.EditGrid->isAncestorOf(focus)) << focus->objectName().toStdString();
    }
}

TEST(DlgBlobGrid, AskReturnsTheTypedGridOnOkAndNothingOnCancel)
{
    for (const bool ok : {true, false}) {
        // Fires inside the event loop of the modal dialog opened below, when the dialog is the
        // active modal widget.
        QTimer::singleShot(0, [ok] {
            auto* dialog = qobject_cast<TDlgBlobGrid*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            // Differs from the 25 passed in, so the result on OK must come from the dialog, and
            // Cancel must give no value rather than the old one.
            dialog->SetGrid(40.0f);
            (ok ? static_cast<QPushButton*>(dialog->OkBtn) : dialog->BtnCancel)->click();
        });
        const std::optional<double> grid = AskBlobPolygonise(nullptr, 25.0);
        EXPECT_EQ(grid, ok ? std::optional<double>(40.0) : std::nullopt);
    }
}

TEST(DlgBlobGrid, JapaneseAndEnglishCaptions)
{
    BlobDialogLanguage language;
    for (const wchar_t* name : {L"", L"English"}) {
        // Has to come before the dialogs are constructed, so that their captions are looked up in
        // this language.
        language.Set(name);
        TDlgBlobConfig config(nullptr);
        config.SetGrid(25.0f);
        TDlgBlobPolygonise polygonise(nullptr);
        polygonise.SetGrid(25.0f);
        EXPECT_EQ(config.windowTitle(), QString::fromWCharArray(*name ? L"Clay Display Settings" : L"粘土の表示設定"));
        EXPECT_EQ(polygonise.LabelNote2->GetCaption(), *name ? L"results with more polygons" : L"多い精密なものになります");
        SaveBlobDialogShot(config, "blob_config", name);
        SaveBlobDialogShot(polygonise, "blob_polygonise", name);
    }
}

TEST(DlgBlobProperty, TheWeightFollowsTheShapeAndTheValuesReadBack)
{
    TDlgBlobProperty dialog(nullptr);
    EXPECT_EQ(dialog.PanelType->GetCaption(), L"不明");
    const wchar_t* names[9] = {L"球", L"円筒", L"直方体", L"ドーナツ型", L"円錐", L"ピラミッド", L"筒", L"丸い箱", L"丸い円筒"};
    for (int type = 1; type <= 9; ++type) {
        dialog.SetType(type);
        EXPECT_EQ(dialog.PanelType->GetCaption(), names[type - 1]);
    }
    // Types outside 1 to 9 are ignored: the caption stays at that of type 9, the last one set by
    // the loop.
    dialog.SetType(0);
    dialog.SetType(10);
    EXPECT_EQ(dialog.PanelType->GetCaption(), L"丸い円筒");

    BlobPropertyValues sphere;
    sphere.type = 1;
    sphere.position = MPoint{1.5f, -2.0f, 30.0f};
    sphere.size = MPoint{100.0f, 50.0f, 25.0f};
    sphere.angle = ZRAngle(-90.0f, 45.0f, 180.0f);
    sphere.density = -2.5f;
    dialog.SetValues(sphere);
    // hasWeight is not set for the sphere, so the weight cannot be edited and its label takes the
    // same colour as the note text.
    EXPECT_FALSE(dialog.EditWeight->isEnabled());
    EXPECT_FALSE(dialog.LabelWeight->isEnabled());
    EXPECT_EQ(FontOf(*dialog.LabelWeight).Color, FontOf(*dialog.LabelNote1).Color);
    EXPECT_EQ(dialog.PanelType->GetCaption(), L"球");
    EXPECT_EQ(dialog.EditPosX->GetEdit()->GetText(), L"1.5");
    EXPECT_EQ(dialog.EditDensity->GetEdit()->GetText(), L"-2.500");
    // The record passed in supplies what the dialog does not edit for this shape; the weight comes
    // back as the sphere had it.
    const BlobPropertyValues back = dialog.GetValues(sphere);
    EXPECT_EQ(back.position, sphere.position);
    EXPECT_EQ(back.size, sphere.size);
    EXPECT_EQ(back.angle.head, -90.0f);
    EXPECT_EQ(back.angle.pitch, 45.0f);
    EXPECT_EQ(back.angle.bank, 180.0f);
    EXPECT_EQ(back.density, -2.5f);
    EXPECT_EQ(back.weight, sphere.weight);

    BlobPropertyValues tube = sphere;
    tube.type = 7;
    tube.hasWeight = true;
    tube.weight = 0.4f;
    dialog.SetValues(tube);
    EXPECT_TRUE(dialog.EditWeight->isEnabled());
    EXPECT_TRUE(dialog.LabelWeight->isEnabled());
    EXPECT_EQ(FontOf(*dialog.LabelWeight).Color, FontOf(*dialog.LabelDensity).Color);
    EXPECT_EQ(dialog.EditWeight->GetEdit()->GetText(), L"0.400");
    dialog.EditWeight->SetPosition(0.9);
    // The weight edit stops at 0.5, so 0.9 is cut down to that.
    EXPECT_EQ(dialog.GetValues(tube).weight, 0.5f);

    // The ranges of the edits.
    struct Range {
        TMaxNumberEdit* edit;
        double min, max;
    };
    const Range ranges[] = {{dialog.EditPosX, -10000, 10000}, {dialog.EditSizeZ, -10000, 10000},
                            {dialog.EditHead, -180, 180},     {dialog.EditPich, -180, 180},
                            {dialog.EditWeight, 0, 0.5},      {dialog.EditDensity, -100, 100}};
    for (const Range& r : ranges) {
        // A million lies beyond the limit of every edit in the table, so the position read back is
        // the limit itself, first the upper and then the lower one.
        r.edit->SetPosition(1e6);
        EXPECT_EQ(r.edit->GetPosition(), r.max) << r.edit->objectName().toStdString();
        r.edit->SetPosition(-1e6);
        EXPECT_EQ(r.edit->GetPosition(), r.min) << r.edit->objectName().toStdString();
    }
}

TEST(DlgBlobProperty, OkWithASizeOfZeroWarnsAndKeepsTheDialogOpen)
{
    // Records message boxes in place of showing them; it has to exist before the dialog can warn.
    FakeUiServices ui;
    BlobPropertyValues box;
    box.type = 3;
    box.size = MPoint{100.0f, 100.0f, 100.0f};
    bool stayedOpen = false;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<TDlgBlobProperty*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        // The first OK meets a height of 0 and is refused; after the height is set to 20 the
        // second OK closes the dialog and lets the Ask call return.
        dialog->EditSizeY->SetPosition(0);
        dialog->OkBtn->click();
        stayedOpen = dialog->isVisible();
        dialog->EditSizeY->SetPosition(20);
        dialog->OkBtn->click();
    });
    const std::optional<BlobPropertyValues> typed = AskBlobProperty(nullptr, box);
    EXPECT_TRUE(stayedOpen);
    // Exactly one box: the second OK gave no warning.
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].caption, L"サイズエラー");
    EXPECT_EQ(ui.boxes[0].text, L"大きさに0は設定できません");
    EXPECT_EQ(ui.boxes[0].icon, MBoxIcon::Warning);
    ASSERT_TRUE(typed);
    // Only y was typed; x and z keep the 100 they were opened with.
    EXPECT_EQ(typed->size, (MPoint{100.0f, 20.0f, 100.0f}));
}

TEST(DlgBlobProperty, JapaneseAndEnglishCaptions)
{
    BlobDialogLanguage language;
    for (const wchar_t* name : {L"", L"English"}) {
        language.Set(name);
        TDlgBlobProperty dialog(nullptr);
        BlobPropertyValues torus;
        torus.type = 4;
        torus.position = MPoint{-120.0f, 35.5f, 0.0f};
        torus.size = MPoint{100.0f, 100.0f, 100.0f};
        torus.angle = ZRAngle(30.0f, 0.0f, -45.0f);
        torus.hasWeight = true;
        dialog.SetValues(torus);
        EXPECT_EQ(dialog.windowTitle(), QString::fromWCharArray(*name ? L"Clay Details" : L"粘土の詳細設定"));
        EXPECT_EQ(dialog.PanelType->GetCaption(), *name ? L"Torus" : L"ドーナツ型");
        EXPECT_EQ(dialog.LabelPich->GetCaption(), *name ? L"Pitch" : L"ﾋﾟｯﾁ");
        SaveBlobDialogShot(dialog, "blob_property", name);
        // The same values without a weight, so that the second picture shows the weight edit
        // disabled.
        BlobPropertyValues cone = torus;
        cone.type = 5;
        cone.hasWeight = false;
        dialog.SetValues(cone);
        SaveBlobDialogShot(dialog, "blob_property_cone", name);
    }
}

} // namespace
