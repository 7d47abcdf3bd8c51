/*
 * Checks that the scale dialog gives the same kind of factors whether rates or sizes are typed,
 * and that its buttons report to the owner through a callback.
 */
#include "tools/modelling/gui/dlg_scale.h"

#include <gtest/gtest.h>

#include <vector>

#include <QTest>

#include "ui/gui/max_number_edit.h"
#include "ui/gui/vcl_button.h"
#include "ui/gui/vcl_speed_button.h"

namespace {

TEST(DlgScale, RateAndSizeModesAndApplyResetsTheFactors)
{
    std::vector<MScaleWindowButton> events;
    MPoint scaleAtApply;
    // The callback is created before the dialog it has to read, so it goes through this pointer,
    // which is set right after construction.
    TDlgScale* window = nullptr;
    TDlgScale dialog(nullptr, [&](MScaleWindowButton b) {
        events.push_back(b);
        if (b == MScaleWindowButton::Apply)
            scaleAtApply = window->GetScale();
    });
    window = &dialog;
    EXPECT_TRUE(dialog.windowFlags() & Qt::WindowStaysOnTopHint);
    dialog.SetSize(MPoint{40, 20, 0}, false);
    dialog.SetScale(MPoint{2, 1, 1});
    EXPECT_EQ(dialog.GetScale(), (MPoint{2, 1, 1}));

    QTest::mouseClick(dialog.BtnSize, Qt::LeftButton);
    EXPECT_FALSE(dialog.EditScale[0]->isVisibleTo(&dialog));
    EXPECT_TRUE(dialog.EditSize[0]->isVisibleTo(&dialog));
    // The shown size, and any size over a zero base, give 1.
    EXPECT_EQ(dialog.GetScale(), (MPoint{1, 1, 1}));
    // The factor is the typed size over the base size: 80 over 40 gives 2, and the untouched 20
    // over 20 gives 1.
    dialog.EditSize[0]->SetPosition(80);
    dialog.EditSize[2]->SetPosition(5);
    EXPECT_EQ(dialog.GetScale(), (MPoint{2, 1, 1}));

    QTest::mouseClick(dialog.BtnApply, Qt::LeftButton);
    ASSERT_EQ(events.size(), 1u);
    // Read during the callback, because the factors are back at 1 once Apply is done.
    EXPECT_EQ(scaleAtApply, (MPoint{2, 1, 1}));
    QTest::mouseClick(dialog.BtnRate, Qt::LeftButton);
    EXPECT_EQ(dialog.GetScale(), (MPoint{1, 1, 1}));

    QTest::mouseClick(dialog.BtnCenterLocal, Qt::LeftButton);
    EXPECT_EQ(events.back(), MScaleWindowButton::CentreLocal);
    dialog.SetCentre(MPoint{1, 2, 3});
    EXPECT_EQ(dialog.GetCentre(), (MPoint{1, 2, 3}));
}

} // namespace
