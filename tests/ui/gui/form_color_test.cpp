/*
 * Checks the colour form without showing it: the colour it exchanges as a number, the alpha and
 * bump levels it keeps in an edit and a slider each, and its layout when parts are hidden. Levels
 * run from 0 to 255 outside, but the edits and sliders hold fractions from 0 to 1, so a value can
 * change slightly on the way through.
 */
#include "ui/gui/form_color.h"

#include <gtest/gtest.h>

#include "ui/gui/max_color_panel.h"
#include "ui/gui/max_number_edit.h"
#include "ui/gui/max_track.h"
#include "ui/gui/vcl_label.h"

TEST(FormColor, ExchangesRgbValuesWithRedAndBlueSwapped)
{
    TFormColor form(nullptr);
    // Here red is the high byte, whereas RGB() puts red in the low byte, so the form swaps the two
    // on the way in and out.
    form.SetColorRGB(0xFF0000);
    EXPECT_EQ(form.ColorPanel->GetColor(), RGB(255, 0, 0));
    EXPECT_EQ(form.GetColorRGB(), 0xFF0000u);
    form.ColorPanel->SetColor(RGB(0, 0, 255));
    EXPECT_EQ(form.GetColorRGB(), 0x0000FFu);
    form.SetColorRGB(0x00FF00);
    EXPECT_EQ(form.ColorPanel->GetColor(), RGB(0, 255, 0));
}

TEST(FormColor, LevelsAndSlidersFollowEachOther)
{
    TFormColor form(nullptr);
    EXPECT_EQ(form.GetAlphaLevel(), 255);
    EXPECT_EQ(form.GetBumpLevel(), 255);

    form.SetAlphaLevel(128);
    EXPECT_EQ(form.GetAlphaLevel(), 128);  // shown as 0.50
    EXPECT_FLOAT_EQ(form.TrackAlpha->GetPosition(), 0.5f);
    EXPECT_EQ(form.GetBumpLevel(), 255);

    form.SetBumpLevel(0);
    EXPECT_EQ(form.GetBumpLevel(), 0);
    EXPECT_FLOAT_EQ(form.TrackBump->GetPosition(), 0.0f);

    // The slider sets the edit, which does not echo back into the slider.
    int trackChanges = 0;
    form.TrackBump->FSetPosition(0.25f);
    // The edit holds 0.25, and 0.25 * 255 = 63.75 rounds to 64.
    EXPECT_EQ(form.GetBumpLevel(), 64);
    EXPECT_FLOAT_EQ(form.TrackBump->GetPosition(), 0.25f);
    // Replaces the edit's handler with one that counts and then calls the original, so the link to
    // the slider stays. An echo from the slider would raise the count above 1.
    form.EditAlpha->OnChange = [&](QObject* sender) {
        ++trackChanges;
        form.EditAlphaChange(sender);
    };
    form.TrackAlpha->FSetPosition(1.0f);
    EXPECT_EQ(trackChanges, 1);
    EXPECT_EQ(form.GetAlphaLevel(), 255);
}

TEST(FormColor, VisiblePartsStackFromTheTop)
{
    // The colour part is 148 high and each level row 24: 148 + 24 + 24 = 196, with the bump row at
    // 148 + 24 = 172. A bumpTop of -1 is not compared, as that row is hidden.
    const struct {
        bool color, alpha, bump;
        int height;
        int bumpTop;
        bool colorShown;
    } cases[] = {
        {true, true, true, 196, 172, true},
        {true, false, true, 172, 148, true},
        {false, true, true, 48, 24, false},
        {false, false, true, 24, 0, false},
        {true, false, false, 148, -1, true},
        // Without any part the window would have no height to show.
        {false, false, false, 148, -1, true},
    };
    // One form goes through the cases in turn, so parts hidden by one case must come back in a
    // later one.
    TFormColor form(nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.color << c.alpha << c.bump);
        form.SetVisibleParts(c.color, c.alpha, c.bump);
        EXPECT_EQ(form.height(), c.height);
        EXPECT_EQ(form.width(), 210);
        EXPECT_EQ(form.ColorPanel->isVisibleTo(&form), c.colorShown);
        EXPECT_EQ(form.EditAlpha->isVisibleTo(&form), c.alpha);
        EXPECT_EQ(form.LabelBump->isVisibleTo(&form), c.bump);
        if (c.bump) {
            EXPECT_EQ(form.EditBump->y(), c.bumpTop);
            EXPECT_EQ(form.TrackBump->y(), c.bumpTop + 3);
            EXPECT_EQ(form.LabelBump->y(), c.bumpTop + 3);
        }
    }
}
