/*
 * Clicks through the rotation dialog's centre and axis buttons and checks the centre, axis and
 * angle it hands back.
 */
#include "tools/modelling/gui/dlg_rotate.h"

#include <gtest/gtest.h>

#include <QTest>

#include "ui/gui/max_number_edit.h"
#include "ui/gui/vcl_button.h"
#include "ui/gui/vcl_speed_button.h"

namespace {

TEST(DlgRotate, TheCentreButtonsAndTheRecordItGivesBack)
{
    TDlgRotate dialog(nullptr);
    EXPECT_EQ(dialog.GetAxis(), 1);
    EXPECT_EQ(dialog.BtnAxisX->size(), QSize(73, 73));
    // The first point belongs to the selection button, which is the initial choice, and the second
    // to the local one.
    dialog.SetCentres(MPoint{1.5f, 2, 3}, MPoint{-4, 5, 6});
    EXPECT_EQ(dialog.GetCentre(), (MPoint{1.5f, 2, 3}));
    QTest::mouseClick(dialog.BtnCenterLocal, Qt::LeftButton);
    EXPECT_EQ(dialog.GetCentre(), (MPoint{-4, 5, 6}));
    QTest::mouseClick(dialog.BtnCenterZero, Qt::LeftButton);
    EXPECT_EQ(dialog.GetCentre(), (MPoint{0, 0, 0}));
    QTest::mouseClick(dialog.BtnCenterSelect, Qt::LeftButton);
    EXPECT_EQ(dialog.GetCentre(), (MPoint{1.5f, 2, 3}));

    QTest::mouseClick(dialog.BtnAxisZ, Qt::LeftButton);
    EXPECT_EQ(dialog.GetAxis(), 3);
    // The axis buttons exclude one another: pressing Z releases X.
    EXPECT_FALSE(dialog.BtnAxisX->GetDown());
    dialog.EditAngle->SetPosition(200);  // beyond the range
    EXPECT_FLOAT_EQ(dialog.GetAngle(), 180.0f);
    dialog.EditAngle->SetPosition(-45);
    EXPECT_FLOAT_EQ(dialog.GetAngle(), -45.0f);
}

} // namespace
