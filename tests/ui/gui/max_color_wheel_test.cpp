/*
 * Drives a round hue and saturation picker through its setters and simulated mouse input, then
 * reads back hue, saturation, colour, event counts and painted pixels. Hue runs counter-clockwise
 * in degrees from the right-hand side, and saturation is the distance from the centre divided by
 * the radius. Counting handlers separate picks by mouse, which are reported, from values set by
 * code, which are not. Painted pixels are compared with the array that BuildColorWheel returns for
 * the same radius and background.
 */
#include "ui/gui/max_color_wheel.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QTest>

#include "widget_test_support.h"

namespace {

struct Picks {
    int changes = 0;
    int downs = 0;
    int ups = 0;
    int clicks = 0;
};

// The handlers keep a reference to picks, so it must live as long as the wheel can still raise
// events.
void Watch(TMaxColorCircle& wheel, Picks& picks)
{
    wheel.OnChange = [&picks](QObject*) { ++picks.changes; };
    wheel.OnMouseDown = [&picks](QObject*, TMouseButton, TShiftState, int, int) { ++picks.downs; };
    wheel.OnMouseUp = [&picks](QObject*, TMouseButton, TShiftState, int, int) { ++picks.ups; };
    wheel.OnClick = [&picks](QObject*) { ++picks.clicks; };
}

TEST(MaxColorCircle, HuesWrapAndSaturationClamps)
{
    TMaxColorCircle wheel;
    // 2 * 63 + 1: the odd width gives the disc a centre pixel at (63, 63).
    EXPECT_EQ(wheel.width(), 127);
    EXPECT_EQ(wheel.GetRadius(), 63);
    const struct {
        double in, out;
    } hues[] = {{-30.0, 330.0}, {390.0, 30.0}, {-720.0, 0.0}, {359.0, 359.0}};
    for (const auto& h : hues) {
        wheel.SetH(h.in);
        EXPECT_DOUBLE_EQ(wheel.GetH(), h.out) << h.in;
    }
    wheel.SetS(2.0);
    EXPECT_EQ(wheel.GetS(), 1.0);
    wheel.SetS(-1.0);
    EXPECT_EQ(wheel.GetS(), 0.0);
}

TEST(MaxColorCircle, ColoursGoInAndComeOutAtFullValue)
{
    TMaxColorCircle wheel;
    Picks picks;
    Watch(wheel, picks);
    wheel.SetColor(RGB(0, 0, 128));  // half value: the wheel keeps hue and saturation only
    EXPECT_DOUBLE_EQ(wheel.GetH(), 240.0);
    EXPECT_DOUBLE_EQ(wheel.GetS(), 1.0);
    EXPECT_EQ(wheel.GetHSV().V, 1.0);
    EXPECT_EQ(wheel.GetColor(), RGB(0, 0, 255));
    // RGB() holds red in the lowest byte, so this blue is 0xFF0000 as a colour value and 0x0000FF
    // here.
    EXPECT_EQ(wheel.GetDWordColor(), 0x0000FFu);
    wheel.SetDWordColor(0xFF8000u);  // orange as 0x00RRGGBB
    EXPECT_EQ(wheel.GetColor(), RGB(255, 128, 0));
    EXPECT_EQ(picks.changes, 0) << "setting from code raises no OnChange";
}

TEST(MaxColorCircle, PressesAndDragsPickTheColourUnderTheMouse)
{
    TMaxColorCircle wheel;
    Picks picks;
    Watch(wheel, picks);
    wheel.show();
    const int r = wheel.GetRadius();

    // y grows downwards, so r - 30 lies above the centre: hue 90 and saturation 30 / 63, about
    // 0.476.
    QTest::mousePress(&wheel, Qt::LeftButton, {}, QPoint(r, r - 30));  // straight above
    EXPECT_NEAR(wheel.GetH(), 90.0, 1e-9);
    EXPECT_NEAR(wheel.GetS(), 30.0 / r, 1e-12);
    EXPECT_EQ(picks.changes, 1);
    EXPECT_EQ(picks.downs, 1);

    QTest::mouseMove(&wheel, QPoint(r + 30, r));
    EXPECT_NEAR(wheel.GetH(), 0.0, 1e-9);
    // x is 63 - 200 = -137. The distance is over three radii, so saturation stops at 1 while the
    // direction still gives the hue.
    QTest::mouseMove(&wheel, QPoint(r - 200, r));  // off the disc: the rim
    EXPECT_NEAR(wheel.GetH(), 180.0, 1e-9);
    EXPECT_EQ(wheel.GetS(), 1.0);
    EXPECT_EQ(picks.changes, 3);

    QTest::mouseRelease(&wheel, Qt::LeftButton, {}, QPoint(r, r));
    EXPECT_EQ(picks.ups, 1);
    EXPECT_EQ(picks.clicks, 1);
    EXPECT_EQ(picks.changes, 3) << "the release picks nothing";
    // Straight below the centre would be hue 270, so a move that still picked would show.
    QTest::mouseMove(&wheel, QPoint(r, r + 20));
    EXPECT_NEAR(wheel.GetH(), 180.0, 1e-9) << "moves after the release pick nothing";

    QTest::mouseClick(&wheel, Qt::RightButton, {}, QPoint(r, r));
    EXPECT_EQ(picks.changes, 3) << "only the left button picks";
    EXPECT_EQ(picks.downs, 2);
}

TEST(MaxColorCircle, PaintsTheWheelAndTheCursor)
{
    TMaxColorCircle wheel;
    // The qualified call reaches the base class's SetColor, which the wheel's own SetColor for the
    // picked colour hides.
    wheel.TControlOf<QWidget>::SetColor(RGB(10, 20, 30));  // the background, not the picked colour
    wheel.SetHSV({0.0, 0.5, 1.0});
    const QImage image = Grab(wheel);
    const int r = wheel.GetRadius();
    const std::vector<uint32_t> expected = BuildColorWheel(r, RGB(10, 20, 30));
    // The array is stored row by row, 127 entries to a row.
    const auto wheelAt = [&](int x, int y) { return expected[static_cast<size_t>(y * (2 * r + 1) + x)]; };

    EXPECT_EQ(PixelAt(image, 0, 0), RGB(10, 20, 30));  // the corner is background
    EXPECT_EQ(PixelAt(image, 126, 126), RGB(10, 20, 30));
    EXPECT_EQ(PixelAt(image, 2 * r, r), RGB(255, 0, 0));
    // These points keep clear of the cursor, which lies around (95, 63).
    for (const QPoint p : {QPoint(r, 5), QPoint(20, r), QPoint(r + 10, r + 40)})
        EXPECT_EQ(PixelAt(image, p.x(), p.y()), wheelAt(p.x(), p.y())) << p.x() << "," << p.y();

    // The cursor: a square of 2 * 3 - 1 pixels, black outline, white inside,
    // centred at (r + round(31.5), r).
    const int cx = r + 32, cy = r;
    EXPECT_EQ(PixelAt(image, cx - 2, cy - 2), clBlack);
    EXPECT_EQ(PixelAt(image, cx + 2, cy + 2), clBlack);
    EXPECT_EQ(PixelAt(image, cx - 2, cy), clBlack);
    EXPECT_EQ(PixelAt(image, cx, cy), clWhite);
    EXPECT_EQ(PixelAt(image, cx + 1, cy - 1), clWhite);
    // The square reaches 2 pixels each way from its centre, so at 3 the wheel shows again.
    EXPECT_EQ(PixelAt(image, cx + 3, cy), wheelAt(cx + 3, cy));
    EXPECT_EQ(PixelAt(image, cx, cy - 3), wheelAt(cx, cy - 3));
}

TEST(MaxColorCircle, WheelFollowsTheSizeAndTinyWheelsBuildNothing)
{
    TMaxColorCircle wheel;
    wheel.resize(41, 60);
    wheel.UpdateCircle(false);
    // The shorter side, 41 of 41 by 60, sets the diameter.
    EXPECT_EQ(wheel.WheelBitmap().width(), 41);
    EXPECT_EQ(wheel.WheelBitmap().height(), 41);
    wheel.resize(2, 2);
    wheel.UpdateCircle(false);
    EXPECT_TRUE(wheel.WheelBitmap().isNull());
    wheel.grab();  // painting a wheel without a bitmap is harmless
}

} // namespace
