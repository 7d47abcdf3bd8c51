/*
 * Tests TMaxColorPanel, which ties a colour wheel, a value bar, three number fields and an HSV/RGB
 * unit list to a single colour. A colour is set from code, by typing, or by picking on the wheel
 * or bar, and each test checks that the other parts follow and how often OnChange is raised. The
 * Fixture shows a panel, counts its changes and reads back the displayed texts and labels. Tests
 * that use the RGB fields first switch the unit with the Down key, because the panel starts in
 * HSV.
 */
#include "ui/gui/max_color_panel.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QTest>

#include "ui/gui/max_color_bar.h"
#include "ui/gui/max_color_wheel.h"
#include "ui/gui/max_edit.h"
#include "ui/gui/max_number_edit.h"
#include "widget_test_support.h"

namespace {

// The counter is initialised before the constructor body runs, although it is declared after the
// panel, so the handler can use it at once.
struct Fixture {
    Fixture()
    {
        panel.OnChange = [this](QObject*) { ++changes; };
        panel.show();
    }
    // Joins the displayed texts, as in "330 100 100", so the rounding done for display is part of
    // what is compared.
    std::string Texts() const
    {
        std::string s;
        for (int i = 0; i < 3; ++i)
            s += (i ? " " : "") + panel.Edit(i)->GetEdit()->text().toStdString();
        return s;
    }
    std::string Labels() const
    {
        std::string s;
        for (int i = 0; i < 3; ++i)
            s += panel.Label(i)->text().toStdString();
        return s;
    }
    // Selecting everything makes the first key replace the old text. The panel reacts to each key,
    // so there is no Enter or focus change to send.
    void Type(int edit, const char* text)
    {
        TMaxEdit* field = panel.Edit(edit)->GetEdit();
        field->setFocus();
        field->selectAll();
        QTest::keyClicks(field, text);
    }

    TMaxColorPanel panel;
    int changes = 0;
};

TEST(MaxColorPanel, ColoursGoInAndComeBackOut)
{
    // HSV texts are degrees and two percentages. For RGB(10, 20, 200), the value is 200 / 255 =
    // 78%, the saturation is 190 / 200 = 95%, and the hue is 240 - 60 * 10 / 190 = 236.8, shown as
    // 237.
    struct Case {
        TColor color;
        const char* hsvTexts;
        const char* rgbTexts;
    };
    const Case cases[] = {
        {RGB(255, 0, 128), "330 100 100", "255 0 128"},
        {RGB(10, 20, 200), "237 95 78", "10 20 200"},
        {RGB(128, 128, 128), "0 0 50", "128 128 128"},
        {RGB(0, 0, 0), "0 0 0", "0 0 0"},
        {RGB(255, 255, 255), "0 0 100", "255 255 255"},
    };
    for (const Case& c : cases) {
        Fixture f;
        EXPECT_EQ(f.Labels(), "HSV");
        // Leaves out changes raised while the panel was being set up.
        f.changes = 0;
        f.panel.SetColor(c.color);
        EXPECT_EQ(f.panel.GetColor(), c.color);
        EXPECT_EQ(f.Texts(), c.hsvTexts);
        EXPECT_EQ(f.changes, 1) << "one change, one OnChange";
        EXPECT_EQ(f.panel.ValueBar()->GetMinColor(), clBlack);
        // The bar runs from black to the wheel's colour at full value, so the position on it is
        // the value.
        EXPECT_EQ(f.panel.ValueBar()->GetMaxColor(), f.panel.Wheel()->GetColor());

        f.panel.UnitList()->setFocus();
        QTest::keyClick(f.panel.UnitList(), Qt::Key_Down);
        EXPECT_EQ(f.Labels(), "RGB");
        EXPECT_EQ(f.Texts(), c.rgbTexts);
        EXPECT_EQ(f.panel.GetColor(), c.color) << "changing the unit keeps the colour";
        // The limits of the fields change together with the unit.
        EXPECT_EQ(f.panel.Edit(0)->GetMax(), 255.0);
    }
}

TEST(MaxColorPanel, DWordColoursAndHueAndSaturationAlone)
{
    Fixture f;
    // A DWORD colour has red in the high byte of the three, while RGB() puts it in the lowest, so
    // the two must be converted.
    f.panel.SetDWordColor(0x00FF8000u);
    EXPECT_EQ(f.panel.GetColor(), RGB(255, 128, 0));
    EXPECT_EQ(f.panel.GetDWordColor(), 0x00FF8000u);
    f.panel.SetColor(RGB(0, 0, 128));
    // Only hue and saturation are taken; the 0 given as value is ignored and blue 128 becomes
    // green 128. GetHSV then reports V as 1, although the third field shows 50.
    f.panel.SetHSV({120.0, 1.0, 0.0});  // the value stays
    EXPECT_EQ(f.panel.GetColor(), RGB(0, 128, 0));
    EXPECT_EQ(f.panel.GetHSV().V, 1.0);
    EXPECT_EQ(f.Texts(), "120 100 50");
}

TEST(MaxColorPanel, TypedValuesAreClampedAndShownBack)
{
    Fixture f;
    f.panel.SetColor(RGB(255, 0, 0));
    // The third digit would make 400, which is cut to the highest hue, 359, and written back into
    // the field.
    f.Type(0, "400");
    EXPECT_EQ(f.panel.Edit(0)->GetEdit()->text(), QString("359"));
    EXPECT_DOUBLE_EQ(f.panel.Wheel()->GetH(), 359.0);
    f.Type(2, "50");
    EXPECT_DOUBLE_EQ(f.panel.ValueBar()->GetPosition(), 0.5);
    EXPECT_EQ(f.panel.GetColor(), HSVToRGB({359.0, 1.0, 0.5}));

    f.panel.UnitList()->setFocus();
    QTest::keyClick(f.panel.UnitList(), Qt::Key_Down);
    f.panel.SetColor(RGB(0, 0, 0));
    f.changes = 0;
    // Passes through 2 and then 25, which accounts for the two changes expected below.
    f.Type(0, "25");
    EXPECT_EQ(f.Texts(), "25 0 0") << "25/255 comes back as 25";
    EXPECT_EQ(f.panel.GetColor(), RGB(25, 0, 0));
    EXPECT_EQ(f.changes, 2) << "one OnChange per typed digit";
    // The typed RGB values are turned back into hue and saturation, so the bar ends in full red
    // rather than in the dark red itself.
    EXPECT_EQ(f.panel.ValueBar()->GetMaxColor(), RGB(255, 0, 0));
}

TEST(MaxColorPanel, PicksOnTheWheelAndTheBar)
{
    Fixture f;
    f.panel.SetColor(RGB(255, 255, 255));
    f.changes = 0;
    // The point is 30 pixels above the centre at (63, 63), and the distance from there to x = 126
    // is 63. That gives a saturation of 30 / 63 = 47.6%, shown as 48.
    QTest::mouseClick(f.panel.Wheel(), Qt::LeftButton, {}, QPoint(63, 33));  // straight above the centre
    EXPECT_NEAR(f.panel.GetHSV().H, 90.0, 1e-9);
    EXPECT_EQ(f.changes, 1);
    EXPECT_EQ(f.Texts(), "90 48 100");
    EXPECT_EQ(f.panel.ValueBar()->GetMaxColor(), f.panel.Wheel()->GetColor());

    QTest::mousePress(f.panel.ValueBar(), Qt::LeftButton, {}, QPoint(63, 8));
    EXPECT_EQ(f.Texts(), "90 48 50");
    QTest::mouseMove(f.panel.ValueBar(), QPoint(0, 8));
    QTest::mouseRelease(f.panel.ValueBar(), Qt::LeftButton, {}, QPoint(0, 8));
    // At value 0 the colour is plain black, yet hue and saturation are still shown, so they cannot
    // have been worked out again from the RGB colour.
    EXPECT_EQ(f.Texts(), "90 48 0");
    EXPECT_EQ(f.panel.GetColor(), clBlack);
    // One for the click on the wheel, one for the press on the bar and one for the move; the
    // releases add none.
    EXPECT_EQ(f.changes, 3);

    f.panel.SetColorFromPosition(126, 63);  // from code, in wheel coordinates
    EXPECT_NEAR(f.panel.GetHSV().H, 0.0, 1e-9);
    // Only looks up the wheel's colour: the result is full red although the panel's value is 0,
    // and the change count below includes just the call before it.
    EXPECT_EQ(f.panel.GetRGBFromPosition(126, 63), RGB(255, 0, 0));
    EXPECT_EQ(f.changes, 4);
}

TEST(MaxColorPanel, SwatchAndBarShowTheColour)
{
    Fixture f;
    f.panel.SetColor(RGB(200, 100, 50));
    const QImage image = Grab(f.panel);
    // Two points of the swatch, one well inside and one near its corner.
    EXPECT_EQ(PixelAt(image, 170, 20), RGB(200, 100, 50));
    EXPECT_EQ(PixelAt(image, 136, 3), RGB(200, 100, 50));
    EXPECT_EQ(PixelAt(image, 127 - 5 - 1, 132), f.panel.Wheel()->GetColor())
        << "the bar ends in the hue at full value";
    // The ramp has 117 steps, so one step from black is about 255 / 117 = 2 in red and less than 1
    // in blue, which is cut to 0.
    const TColor first = PixelAt(image, 5, 132);  // one step of the ramp from black
    EXPECT_LE(GetRValue(first), 4);
    EXPECT_LE(GetGValue(first), 4);
    EXPECT_EQ(GetBValue(first), 0);
}

TEST(MaxColorPanel, ChannelNamesAreTheHints)
{
    Fixture f;
    MLocalizedControl& control = f.panel;
    EXPECT_EQ(control.GetTextKind(), MControlTextKind::ColorPanel);
    EXPECT_EQ(f.panel.Edit(0)->toolTip(), QString::fromWCharArray(L"色相"));
    EXPECT_EQ(f.panel.Edit(2)->toolTip(), QString::fromWCharArray(L"明度"));
    // Items 0 to 2 name the HSV channels and 3 to 5 the RGB ones, in the order of the fields.
    const wchar_t* names[] = {L"Hue", L"Saturation", L"Value", L"Red", L"Green", L"Blue"};
    for (int i = 0; i < 6; ++i)
        control.SetItem(i, names[i]);
    EXPECT_EQ(f.panel.Edit(1)->toolTip(), QString("Saturation"));
    // The bar sets the value channel, so it has the same hint as the third field in HSV.
    EXPECT_EQ(f.panel.ValueBar()->toolTip(), QString("Value"));
    f.panel.UnitList()->setFocus();
    // Switching the unit has to replace the hints with items 3 to 5.
    QTest::keyClick(f.panel.UnitList(), Qt::Key_Down);
    EXPECT_EQ(f.panel.Edit(0)->toolTip(), QString("Red"));
    EXPECT_EQ(f.panel.Edit(2)->toolTip(), QString("Blue"));
}

} // namespace
