// The view settings dialog on a scene of its own: how it shows the zoom and
// the angles, the clamp of the zoom, the mode it opens in and keeps, and how
// the zoom and the field of view follow each other.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include <QRadioButton>

#include "app/gui/dlg_set_view.h"
#include "model/document.h"
#include "model/scene.h"
#include "settings/settings_record.h"
#include "tests/ui/gui/color_form_support.h"
#include "ui/gui/max_edit.h"
#include "ui/gui/max_number_edit.h"
#include "ui/gui/max_track.h"
#include "ui/gui/vcl_button.h"

namespace {

// Sets values on a scene, opens the view dialog on it and compares the text shown in the edits
// with the numbers the dialog and scene return. The fixture prepares a 400 by 300 scene and puts
// the stored mode back to field of view before each of its tests, because OK may write that
// global. Edits act on the scene while the dialog is open, which the test of zoom against field of
// view relies on.
std::wstring Shown(const TMaxNumberEdit* edit)
{
    return edit->GetEdit()->GetText();
}

class DlgSetViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The dialog opens in this mode for a perspective scene, so a mode stored by an earlier
        // test would change the outcome.
        gIniInfo.SetViewPersType = TDlgSetView::kModeFOV;
        doc.setCurrentView(0);
        doc.initSceneSize(400, 300);
        scene = doc.scenes[0];
    }
    MDocument doc;
    MScene* scene = nullptr;
};

TEST_F(DlgSetViewTest, TheZoomIsShownAsMantissaAndPowerOfTen)
{
    struct Case {
        float zoom;
        const wchar_t* mantissa;
        const wchar_t* power;
    };
    // Zoom is mantissa times ten to the power: 0.500 with 1 is 5, 0.400 with -1 is 0.04, and 2.500
    // with 2 is 250.
    const Case cases[] = {{5.0f, L"0.500", L"1"}, {0.04f, L"0.400", L"-1"}, {250.0f, L"2.500", L"2"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zoom);
        scene->SetZoom(c.zoom);
        TDlgSetView dialog(nullptr);
        dialog.SetScene(scene);
        EXPECT_EQ(Shown(dialog.EditZoom), c.mantissa);
        EXPECT_EQ(Shown(dialog.EditZoomDigit), c.power);
        EXPECT_FLOAT_EQ(dialog.GetZoom(), c.zoom);
    }
}

TEST_F(DlgSetViewTest, AProductBeyondTheRangeIsClampedAndTheMantissaRewritten)
{
    TDlgSetView dialog(nullptr);
    dialog.SetScene(scene);
    // The dialog opens by field of view, so it is switched to zoom before the zoom fields are
    // used.
    dialog.RadioZoomClick();
    dialog.EditZoomDigit->SetPosition(-15);
    dialog.EditZoom->SetPosition(0.01);
    // 0.01 times 10 to the -15 is 1e-17, below the lower limit, so the zoom becomes 1e-15 and the
    // mantissa is rewritten to 1. At the other end 500 times 10 to the 15 is cut to 1e15.
    EXPECT_FLOAT_EQ(dialog.GetZoom(), 1e-15f);
    EXPECT_EQ(Shown(dialog.EditZoom), L"1.000");
    dialog.EditZoomDigit->SetPosition(15);
    dialog.EditZoom->SetPosition(500);
    EXPECT_FLOAT_EQ(dialog.GetZoom(), 1e15f);
    EXPECT_EQ(Shown(dialog.EditZoom), L"1.000");
}

TEST_F(DlgSetViewTest, AnglesAreShownWrappedInDegrees)
{
    // The scene takes radians. A heading of 200 degrees lies past 180 and is shown as 200 - 360 =
    // -160, while -30 is already in range.
    scene->SetAngle(200.0f * 3.14159265f / 180.0f, -30.0f * 3.14159265f / 180.0f, 0.0f);
    TDlgSetView dialog(nullptr);
    dialog.SetScene(scene);
    EXPECT_EQ(Shown(dialog.EditHead), L"-160.0");
    EXPECT_EQ(Shown(dialog.EditPich), L"-30.0");
    EXPECT_NEAR(dialog.GetAngles().GetHead(kAngleDegrees), -160.0f, 1e-3f);
}

TEST_F(DlgSetViewTest, AnOrthographicSceneOpensByZoomAndKeepsTheStoredMode)
{
    scene->SetOrtho(true, true);
    TDlgSetView dialog(nullptr);
    dialog.SetScene(scene);
    EXPECT_TRUE(dialog.RadioZoom->isChecked());
    EXPECT_FALSE(dialog.RadioFOV->isEnabled());
    EXPECT_TRUE(dialog.EditZoom->isEnabled());
    EXPECT_FALSE(dialog.EditFOV->isEnabled());
    dialog.OkBtn->click();
    // In an orthographic view zoom is forced, so OK must not store it over the mode the user chose
    // for perspective.
    EXPECT_EQ(gIniInfo.SetViewPersType, TDlgSetView::kModeFOV);

    // In perspective OK stores the mode chosen.
    scene->SetOrtho(false, true);
    // A new dialog, so the mode it opens in is taken from the setting that the orthographic OK
    // left alone.
    TDlgSetView perspective(nullptr);
    perspective.SetScene(scene);
    EXPECT_TRUE(perspective.RadioFOV->isChecked());
    EXPECT_TRUE(perspective.RadioFOV->isEnabled());
    perspective.RadioZoom->click();
    perspective.OkBtn->click();
    EXPECT_EQ(gIniInfo.SetViewPersType, TDlgSetView::kModeZoom);
}

TEST_F(DlgSetViewTest, FieldOfViewAndZoomFollowEachOther)
{
    TDlgSetView dialog(nullptr);
    dialog.SetScene(scene);
    // Mantissa and power are joined, so a change in either one is noticed.
    const std::wstring zoomShown = Shown(dialog.EditZoom) + Shown(dialog.EditZoomDigit);
    // Kept to check that changing the field of view alters the zoom and leaves the camera at its
    // distance.
    const float distance = scene->GetCameraDistance();
    dialog.EditFOV->FSetPosition(30);
    // The edit works in degrees and the scene in radians.
    EXPECT_NEAR(scene->GetFOV() * 180.0f / 3.14159265f, 30.0f, 1e-3f);
    EXPECT_NE(Shown(dialog.EditZoom) + Shown(dialog.EditZoomDigit), zoomShown);
    // Shown to three places of the mantissa.
    EXPECT_NEAR(dialog.GetZoom(), scene->zoom, scene->zoom * 1e-3f);
    EXPECT_NEAR(scene->GetCameraDistance(), distance, distance * 1e-5f);

    const std::wstring fovShown = Shown(dialog.EditFOV);
    dialog.RadioZoomClick();
    // Now the other way round: the zoom is edited, and the field of view shown must follow the
    // scene to within a hundredth of a degree.
    dialog.EditZoom->FSetPosition(0.9);
    EXPECT_NE(Shown(dialog.EditFOV), fovShown);
    EXPECT_NEAR(dialog.EditFOV->GetPosition(), scene->GetFOV() * 180.0f / 3.14159265f, 0.01);
}

TEST(DlgSetView, BothLanguages)
{
    for (const wchar_t* language : {L"", L"English"}) {
        ProgramFolderScope scope(L"" ZR_SOURCE_DIR, language);
        MDocument doc;
        TDlgSetView dialog(nullptr);
        // A new document already has a scene in slot 0, so the titles can be checked without the
        // fixture's setup.
        dialog.SetScene(doc.scenes[0]);
        EXPECT_EQ(dialog.windowTitle(), QString::fromWCharArray(*language ? L"View Settings" : L"視点の設定"));
        dialog.show();
        if (const char* out = std::getenv("ZR_SCREENSHOT_DIR"))
            dialog.grab().save(QString(out) + "/set_view" + QString::fromWCharArray(language) + ".png");
    }
}

} // namespace
