/*
 * Tests the TMaxCheck box: when mouse input toggles it, which events follow, and how box and
 * caption are painted in the checked, pressed and disabled states. The fixture counts OnChange and
 * OnClick separately, because a toggle does not always come with a click. The painting tests grab
 * the widget and sample pixels inside a square box whose side equals the widget's height.
 */
#include "ui/gui/max_check.h"

#include <gtest/gtest.h>

#include <QTest>

#include "widget_test_support.h"

namespace {

// The check box belongs to the form and is deleted with it. The form is declared first, so it
// exists when the check box is created on it.
struct CheckTest : testing::Test {
    QWidget form;
    TMaxCheck* check = new TMaxCheck(&form);
    int changes = 0;
    int clicks = 0;

    void SetUp() override
    {
        check->OnChange = [this](QObject*) { ++changes; };
        check->OnClick = [this](QObject*) { ++clicks; };
        // The sizes matter to the tests: x = 100 is outside because of the width of 80, and the
        // height of 13 is also the side of the box.
        check->resize(80, 13);
        form.resize(200, 50);
        form.show();
    }
};

TEST_F(CheckTest, EachPressAndReleaseInsideTogglesOnce)
{
    QTest::mouseClick(check, Qt::LeftButton, {}, QPoint(5, 6));
    EXPECT_TRUE(check->GetChecked());
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(clicks, 1);

    // A double click: press, release, second press (a double-click message),
    // release. The second release toggles through the mouse-up handling.
    QTest::mouseClick(check, Qt::LeftButton, {}, QPoint(5, 6));
    // The click before this cleared the box and the release after it sets it again. That makes 1 +
    // 2 = 3 changes, but only 1 + 1 = 2 clicks.
    QTest::mouseDClick(check, Qt::LeftButton, {}, QPoint(5, 6));
    QTest::mouseRelease(check, Qt::LeftButton, {}, QPoint(5, 6));
    EXPECT_TRUE(check->GetChecked());
    EXPECT_EQ(changes, 3);
    EXPECT_EQ(clicks, 2) << "the second press of a double click is followed by no click";

    // Released outside: nothing.
    QTest::mousePress(check, Qt::LeftButton, {}, QPoint(5, 6));
    // Beyond the width of 80, so the release that follows must neither toggle nor click.
    QTest::mouseMove(check, QPoint(100, 6));
    QTest::mouseRelease(check, Qt::LeftButton, {}, QPoint(100, 6));
    EXPECT_TRUE(check->GetChecked());
    EXPECT_EQ(changes, 3);

    check->SetChecked(true);
    EXPECT_EQ(changes, 3) << "an unchanged value raises nothing";
    check->SetChecked(false);
    EXPECT_EQ(changes, 4);
}

TEST_F(CheckTest, BoxShowsStateAndPressedFeedback)
{
    const int h = check->height();
    const TColor window = ColorToRGB(clWindow);
    const TColor face = ColorToRGB(clBtnFace);
    // With h = 13 this is (6, 4), a point inside the box.
    EXPECT_EQ(PixelAt(Grab(*check), h / 2, h / 2 - 2), window);

    check->SetChecked(true);
    QImage image = Grab(*check);
    EXPECT_EQ(PixelAt(image, h / 2, h / 2), ColorToRGB(clWindowText)) << "the tick";
    EXPECT_EQ(PixelAt(image, 0, 0), ColorToRGB(clBtnShadow));
    EXPECT_EQ(PixelAt(image, h - 1, h - 1), ColorToRGB(clBtnHighlight));

    // Held down over the box: shown inactive; moved off, normal again.
    QTest::mousePress(check, Qt::LeftButton, {}, QPoint(5, 6));
    // (3, 3) is inside the box but clear of the tick, so it shows the fill colour even while the
    // box is checked.
    EXPECT_EQ(PixelAt(Grab(*check), 3, 3), face);
    QTest::mouseMove(check, QPoint(5, 40));
    EXPECT_EQ(PixelAt(Grab(*check), 3, 3), window);
    // Released outside, so the box stays checked, which the grey tick tested below relies on.
    QTest::mouseRelease(check, Qt::LeftButton, {}, QPoint(5, 40));

    check->setEnabled(false);
    image = Grab(*check);
    EXPECT_EQ(PixelAt(image, 3, 3), face);
    EXPECT_EQ(PixelAt(image, h / 2, h / 2), ColorToRGB(clGrayText));
}

TEST_F(CheckTest, CaptionRightOfTheBoxInTheFontColour)
{
    TFont font;
    font.Color = clRed;
    SetFont(*check, font);
    // On a white background, any other colour right of the box must belong to the caption.
    check->SetColor(clWhite);
    check->SetCaption(L"Wire");
    // Counts the pixels from column fromX rightwards that satisfy accept, adding each bool as 0 or
    // 1.
    const auto count = [](const QImage& image, int fromX, auto accept) {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = fromX; x < image.width(); ++x)
                n += accept(PixelAt(image, x, y));
        return n;
    };
    // Loose limits, so that smoothed letter edges count as red too.
    const auto reddish = [](TColor c) { return GetRValue(c) > 200 && GetGValue(c) < 120; };
    const int h = check->height();
    QImage image = Grab(*check);
    EXPECT_GT(count(image, h + 4, reddish), 0);
    // Equal counts from h and from h + 4 mean that the four columns between, 13 to 16, are plain
    // background.
    EXPECT_EQ(count(image, h, [](TColor c) { return c != clWhite; }),
              count(image, h + 4, [](TColor c) { return c != clWhite; }))
        << "nothing is drawn between the box and the caption";

    // Disabled: embossed in highlight and shadow, no font colour.
    check->SetColor(clBlack);
    // The black background set just before lets both the white highlight and the grey shadow be
    // counted; on white the highlight could not be told from the background.
    check->setEnabled(false);
    image = Grab(*check);
    EXPECT_EQ(count(image, h, reddish), 0);
    EXPECT_GT(count(image, h, [](TColor c) { return c == ColorToRGB(clBtnShadow); }), 0);
    EXPECT_GT(count(image, h, [](TColor c) { return c == clWhite; }), 0);
}

TEST_F(CheckTest, LocalisesItsCaption)
{
    // Text set through the localisation interface becomes the caption, and the hint becomes the
    // tool tip.
    MLocalizedControl& control = *check;
    EXPECT_EQ(control.GetTextKind(), MControlTextKind::Caption);
    control.SetText(L"Symmetry");
    control.SetHint(L"Edit both halves");
    EXPECT_EQ(check->GetCaption(), L"Symmetry");
    EXPECT_EQ(check->toolTip(), QString("Edit both halves"));
}

} // namespace
