#include "ui/gui/vcl_speed_button.h"

#include <gtest/gtest.h>

#include <QTest>

TEST(SpeedButton, GroupsKeepOneButtonDown)
{
    QWidget panel;
    auto* select = new TSpeedButton(&panel);
    auto* replace = new TSpeedButton(&panel);
    auto* other = new TSpeedButton(&panel);
    auto* plain = new TSpeedButton(&panel);
    for (TSpeedButton* button : {select, replace})
        button->SetGroupIndex(1);
    other->SetGroupIndex(2);
    select->SetDown(true);
    other->SetDown(true);

    int clicks = 0;
    replace->OnClick = [&](QObject*) { ++clicks; };
    QTest::mouseClick(replace, Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(replace->GetDown());
    EXPECT_FALSE(select->GetDown());
    EXPECT_TRUE(other->GetDown());  // another group

    // Without AllowAllUp the down button stays down; with it, it lifts.
    QTest::mouseClick(replace, Qt::LeftButton);
    EXPECT_TRUE(replace->GetDown());
    select->SetAllowAllUp(true);  // shared by the group
    QTest::mouseClick(replace, Qt::LeftButton);
    EXPECT_FALSE(replace->GetDown());
    EXPECT_FALSE(select->GetDown());

    // Without a group a button never stays down.
    plain->SetDown(true);
    QTest::mouseClick(plain, Qt::LeftButton);
    EXPECT_FALSE(plain->GetDown());
}
