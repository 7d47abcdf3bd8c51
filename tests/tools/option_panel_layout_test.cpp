#include "tools/option_panel_layout.h"

#include <gtest/gtest.h>

TEST(OptionPanelLayout, PlaceControlStacksBelowTheLowestVisibleControl)
{
    EXPECT_EQ(PlaceControl({}, -1, -1), (MPlace{8, 8}));
    const std::vector<MControlRect> others = {{8, 8, 64, 20}, {80, 8, 30, 40, false}, {8, 36, 64, 17}};
    EXPECT_EQ(PlaceControl(others, -1, -1), (MPlace{8, 61}));
    EXPECT_EQ(PlaceControl(others, 30, -1), (MPlace{30, 61}));
    EXPECT_EQ(PlaceControl(others, -5, 3), (MPlace{8, 3}));
    // Only the invisible control reaches lower: nothing below it.
    EXPECT_EQ(PlaceControl({{8, 8, 64, 20}, {8, 100, 10, 10, false}}, -1, -1), (MPlace{8, 36}));
}

TEST(OptionPanelLayout, LabelIsCentredOnItsEdit)
{
    const MLabeledEditPlace place = PlaceBesideLabel({8, 8, 12, 13}, 20);
    EXPECT_EQ(place.edit, (MPlace{28, 8}));
    EXPECT_EQ(place.labelTop, 11);
    // A label taller than the edit: the division cuts toward zero.
    EXPECT_EQ(PlaceBesideLabel({8, 8, 12, 25}, 20).labelTop, 6);
}

TEST(OptionPanelLayout, GroupButtonsStandDirectlyBelow)
{
    const MControlRect group = {8, 8, 64, 17};
    EXPECT_EQ(PlaceInGroup(group, -1, -1), (MPlace{8, 25}));
    EXPECT_EQ(PlaceInGroup(group, 72, 8), (MPlace{72, 8}));
}

TEST(OptionPanelLayout, OKButtonIsCentredOverEveryControlAndBelowTheVisibleOnes)
{
    struct Case {
        std::vector<MControlRect> others;
        MPlace expected;
    };
    const Case cases[] = {
        {{{8, 8, 32, 20}}, {0, 36}},     // right edge 40: m = -16
        {{{8, 8, 112, 20}}, {32, 36}},   // right edge 120: m = 64
        {{{8, 8, 49, 20}}, {0, 36}},     // m = 1, half of it 0
        {{{8, 8, 50, 20}}, {1, 36}},     // m = 2
        {{}, {0, 8}},
        // An invisible control moves the button right, not down.
        {{{8, 8, 32, 20}, {8, 36, 112, 60, false}}, {32, 36}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PlaceOKButton(c.others, 64), c.expected);
}

TEST(OptionPanelLayout, FitCountsOnlyVisibleControls)
{
    EXPECT_EQ(FitToControls({}), (MClientSize{8, 8}));
    EXPECT_EQ(FitToControls({{8, 8, 64, 20}, {8, 36, 200, 50, false}}), (MClientSize{80, 36}));
    EXPECT_EQ(FitToControls({{8, 8, 64, 20}, {80, 40, 10, 10}}), (MClientSize{98, 58}));
}

TEST(OptionPanelLayout, ClampKeepsTheWindowInsideTheArea)
{
    EXPECT_EQ(ClampIntoArea(64, 64, 100, 80, 0, 0, 640, 480), (MPlace{64, 64}));
    EXPECT_EQ(ClampIntoArea(600, 450, 100, 80, 0, 0, 640, 480), (MPlace{540, 400}));
    EXPECT_EQ(ClampIntoArea(-20, -5, 100, 80, 0, 0, 640, 480), (MPlace{0, 0}));
    EXPECT_EQ(ClampIntoArea(10, 10, 100, 80, 50, 30, 1000, 800), (MPlace{50, 30}));
    // Larger than the area: the top-left corner stays in view.
    EXPECT_EQ(ClampIntoArea(10, 10, 700, 500, 0, 0, 640, 480), (MPlace{0, 0}));
}
