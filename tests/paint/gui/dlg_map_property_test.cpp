/*
 * Checks the tool window that edits a mapping's position, size, angle and repeat and stays open
 * after each apply. The fixture hooks two counters to it, one for the apply handler and one for
 * the edits' change events, so a test can tell values set by the program from changes reported to
 * the owner, and an accepted apply from a refused one. Message boxes are collected by the fake
 * services, where their text and icon can be read. Values go in through the setters or single
 * edits, and a click on the OK button sends them through the size check to the handler.
 */
#include "paint/gui/dlg_map_property.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QGroupBox>

#include "tests/platform/fake_ui_services.h"
#include "ui/gui/max_number_edit.h"
#include "ui/gui/vcl_button.h"

namespace {

class DlgMapPropertyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dialog.SetApplyHandler([this] { ++applies; });
        for (TMaxNumberEdit* edit : Edits())
            edit->OnChange = [this](QObject*) { ++changes; };
    }
    // Each edit whose change event is counted. One missing from this list could fire during a
    // setter without the zero check on changes noticing.
    std::vector<TMaxNumberEdit*> Edits() const
    {
        return {dialog.EditPosX,  dialog.EditPosY,  dialog.EditPosZ, dialog.EditSizeX,   dialog.EditSizeY,
                dialog.EditSizeZ, dialog.EditHead,  dialog.EditPich, dialog.EditBank,    dialog.EditRepeatU,
                dialog.EditRepeatV};
    }

    // Declared before the dialog, so it is constructed first and destroyed last, and the dialog
    // has the fake services for its whole life.
    FakeUiServices ui;
    TDlgMapProperty dialog{nullptr};
    int applies = 0;
    int changes = 0;
};

TEST_F(DlgMapPropertyTest, AFloatingToolWindowWithApplyAndNoCancel)
{
    EXPECT_EQ(dialog.objectName(), "DlgMapProperty");
    EXPECT_EQ(dialog.windowTitle().toStdWString(), L"マッピングの詳細設定");
    EXPECT_EQ(dialog.size(), QSize(305, 174));
    EXPECT_EQ(dialog.windowFlags() & Qt::Tool, Qt::Tool);
    EXPECT_TRUE(dialog.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(dialog.OkBtn->text().toStdWString(), L"適用");
    EXPECT_EQ(dialog.OkBtn->geometry(), QRect(208, 136, 75, 25));
    EXPECT_TRUE(dialog.BtnCancel->isHidden());
    EXPECT_TRUE(dialog.GroupRepeat->isHidden());
    EXPECT_EQ(dialog.GroupTransform->geometry(), QRect(8, 8, 289, 113));
    struct Bounds {
        TMaxNumberEdit* edit;
        double min, max, start;
        QRect place;
    };
    // Samples from the groups: position and size share one range, angles stop at half a turn
    // either way, and a repeat starts at 0.01 so that it can never be zero.
    const Bounds bounds[] = {
        {dialog.EditPosX, -10000, 10000, 1, QRect(28, 32, 64, 20)},
        {dialog.EditSizeZ, -10000, 10000, 1, QRect(104, 80, 64, 20)},
        {dialog.EditPich, -180, 180, 0, QRect(216, 56, 57, 20)},
        {dialog.EditRepeatV, 0.01, 1000, 1, QRect(128, 20, 64, 20)},
    };
    for (const Bounds& b : bounds) {
        SCOPED_TRACE(b.edit->objectName().toStdString());
        EXPECT_EQ(b.edit->GetMin(), b.min);
        EXPECT_EQ(b.edit->GetMax(), b.max);
        EXPECT_EQ(b.edit->GetPosition(), b.start);
        EXPECT_EQ(b.edit->geometry(), b.place);
    }
    EXPECT_EQ(dialog.EditRepeatU->GetPrintFormat(), L"%.2lf");
    EXPECT_EQ(dialog.EditHead->GetPrintFormat(), L"%.1lf");
}

TEST_F(DlgMapPropertyTest, TheSettersShowTheValuesWithoutAChangeAndTheGettersReadThemBack)
{
    // The values have exact float forms and no more decimals than the edits print, so they can be
    // compared for equality after the round trip.
    dialog.SetPosition(MPoint{1.5f, -2, 300});
    dialog.SetSize(MPoint{-40, 50.5f, 60});
    dialog.SetAngle(ZRAngle(-170, 45.5f, 12));
    dialog.SetRepeat(MPoint2{2.25f, 0.5f});
    // Setters must not raise the change event, or an owner that fills the window would get its own
    // values back as edits.
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(applies, 0);
    EXPECT_EQ(dialog.GetPosition(), (MPoint{1.5f, -2, 300}));
    EXPECT_EQ(dialog.GetSize(), (MPoint{-40, 50.5f, 60}));
    const ZRAngle a = dialog.GetAngle();
    EXPECT_EQ(a.head, -170.0f);
    EXPECT_EQ(a.pitch, 45.5f);
    EXPECT_EQ(a.bank, 12.0f);
    EXPECT_EQ(dialog.GetRepeat().x, 2.25f);
    EXPECT_EQ(dialog.GetRepeat().y, 0.5f);
    // Out of range values are clamped, as typed ones are.
    dialog.SetAngle(ZRAngle(400, 0, 0));
    // An angle is clamped and not wrapped: 400 gives 180, not 40.
    EXPECT_EQ(dialog.GetAngle().head, 180.0f);
}

TEST_F(DlgMapPropertyTest, ApplyReachesTheHandlerUnlessASizeIsZero)
{
    dialog.ShowWindow();
    // The starting sizes are not zero, so the first apply passes without a box, and the window
    // stays open for the next one.
    dialog.OkBtn->click();
    EXPECT_EQ(applies, 1);
    EXPECT_TRUE(ui.boxes.empty());
    EXPECT_TRUE(dialog.isVisible());

    for (TMaxNumberEdit* zero : {dialog.EditSizeX, dialog.EditSizeY, dialog.EditSizeZ}) {
        SCOPED_TRACE(zero->objectName().toStdString());
        ui.boxes.clear();
        // Resets all three sizes before one is zeroed, so each pass proves that this one field
        // alone blocks the apply. The count of applies therefore stays at 1 through the loop.
        dialog.SetSize(MPoint{10, 10, 10});
        zero->SetPosition(0);
        dialog.OkBtn->click();
        EXPECT_EQ(applies, 1);
        ASSERT_EQ(ui.boxes.size(), 1u);
        EXPECT_EQ(ui.boxes[0].text, L"大きさに0は設定できません");
        EXPECT_EQ(ui.boxes[0].caption, L"サイズエラー");
        EXPECT_EQ(ui.boxes[0].icon, MBoxIcon::Warning);
    }
    // A negative size mirrors and is accepted.
    dialog.SetSize(MPoint{10, -10, 10});
    dialog.OkBtn->click();
    EXPECT_EQ(applies, 2);
}

TEST_F(DlgMapPropertyTest, ClosingOnlyHidesTheWindow)
{
    dialog.ShowWindow();
    ASSERT_TRUE(dialog.isVisible());
    // The dialog is a member of the fixture. If Qt deleted it on close, it would be destroyed a
    // second time with the fixture.
    EXPECT_FALSE(dialog.testAttribute(Qt::WA_DeleteOnClose));
    dialog.close();
    QApplication::processEvents();
    EXPECT_FALSE(dialog.isVisible());
    dialog.ShowWindow();
    EXPECT_TRUE(dialog.isVisible());
    // The handler must survive hiding and showing again, as it is installed only once in SetUp.
    dialog.OkBtn->click();
    EXPECT_EQ(applies, 1);
}

} // namespace
