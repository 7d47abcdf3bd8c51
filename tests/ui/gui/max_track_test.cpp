/*
 * Checks a slider: how its bounds and position hold each other in range, which changes raise
 * OnChange, how a mouse position becomes a value and which pixels the groove and thumb cover. The
 * fixture counts OnChange and shows the control on a form at its default size of 64 x 13. The
 * default range is 0 to 1. Mouse mapping and painting both depend on a thumb six pixels wide,
 * which leaves the width less 6 as its travel.
 */
#include "ui/gui/max_track.h"

#include <gtest/gtest.h>

#include <QTest>

#include "widget_test_support.h"

namespace {

struct TrackTest : testing::Test {
    QWidget form;
    // The form owns the track as its Qt parent and deletes it.
    TMaxTrack* track = new TMaxTrack(&form);
    int changes = 0;

    void SetUp() override
    {
        track->OnChange = [this](QObject* sender) {
            EXPECT_EQ(sender, track);
            ++changes;
        };
        form.resize(200, 50);
        form.show();
    }
};

TEST_F(TrackTest, SettersClampAndOnlyThePropertySetterNotifies)
{
    EXPECT_EQ(track->size(), QSize(64, 13));
    track->FSetPosition(2.0f);
    EXPECT_EQ(track->GetPosition(), 1.0f);
    EXPECT_EQ(changes, 1);

    track->SetMax(0.5f);
    EXPECT_EQ(track->GetPosition(), 0.5f);
    EXPECT_EQ(changes, 1) << "a bound moves the position silently";

    track->SetMin(3.0f);  // above Max: Max follows, the position is raised
    EXPECT_EQ(track->GetMax(), 3.0f);
    EXPECT_EQ(track->GetPosition(), 3.0f);
    // The mirror case: a Max below Min takes Min down with it, and the position follows from 3 to
    // -1.
    track->SetMax(-1.0f);
    EXPECT_EQ(track->GetMin(), -1.0f);
    EXPECT_EQ(track->GetPosition(), -1.0f);
    track->SetPosition(-7.0f);
    EXPECT_EQ(track->GetPosition(), -1.0f);
    EXPECT_EQ(changes, 1);
}

TEST_F(TrackTest, PressAndDragMapTheMouseOntoTheRange)
{
    // A width of 73 less the thumb of 6 gives a travel of 67 pixels.
    track->resize(73, 13);
    track->SetMax(5.0f);
    track->SetMin(-5.0f);
    // The value is Min + (x - 2) / 67 * range, so x 2 is Min and x 69 is Max. At x 35 that is -5 +
    // 33 / 67 * 10, about -0.07. The points 0 and 72 lie outside the travel and are clamped.
    const struct {
        int x;
        float value;
    } presses[] = {{2, -5.0f}, {69, 5.0f}, {0, -5.0f}, {72, 5.0f}, {35, static_cast<float>(-5.0L + 33.0L / 67.0L * 10.0L)}};
    for (const auto& press : presses) {
        QTest::mousePress(track, Qt::LeftButton, {}, QPoint(press.x, 6));
        EXPECT_FLOAT_EQ(track->GetPosition(), press.value) << press.x;
        QTest::mouseRelease(track, Qt::LeftButton, {}, QPoint(press.x, 6));
    }

    std::vector<std::string> order;
    track->OnMouseDown = [&](QObject*, TMouseButton, TShiftState, int, int) { order.push_back("down"); };
    track->OnMouseUp = [&](QObject*, TMouseButton, TShiftState, int, int) { order.push_back("up"); };
    // This replaces the fixture's counting handler for the rest of the test.
    track->OnChange = [&](QObject*) { order.push_back("change"); };
    QTest::mousePress(track, Qt::LeftButton, {}, QPoint(2, 6));
    QTest::mouseMove(track, QPoint(69, 6));
    EXPECT_EQ(track->GetPosition(), 5.0f);
    QTest::mouseRelease(track, Qt::LeftButton, {}, QPoint(69, 6));
    // The press sets the position before OnMouseDown runs, so a handler there already sees the new
    // value. The release at the same x 69 changes nothing and raises only the mouse event.
    EXPECT_EQ(order, (std::vector<std::string>{"change", "down", "change", "up"}));

    // A right-button drag moves nothing.
    QTest::mousePress(track, Qt::RightButton, {}, QPoint(2, 6));
    QTest::mouseMove(track, QPoint(30, 6));
    QTest::mouseRelease(track, Qt::RightButton, {}, QPoint(30, 6));
    EXPECT_EQ(track->GetPosition(), 5.0f);
}

TEST_F(TrackTest, AnEmptyRangeMapsEverythingToMin)
{
    track->SetMax(2.0f);
    // With Min equal to Max the range is 0, and a position drawn as a share of it would divide by
    // zero.
    track->SetMin(2.0f);
    QTest::mousePress(track, Qt::LeftButton, {}, QPoint(40, 6));
    EXPECT_EQ(track->GetPosition(), 2.0f);
    QTest::mouseRelease(track, Qt::LeftButton, {}, QPoint(40, 6));
    const QImage image = Grab(*track);
    EXPECT_EQ(PixelAt(image, 0, 0), ColorToRGB(clBtnHighlight)) << "thumb at the left end";
    // The thumb covers columns 0 to 5, and the last one is its dark right edge.
    EXPECT_EQ(PixelAt(image, 5, 5), ColorToRGB(clBtnShadow));
}

TEST_F(TrackTest, GrooveAndThumbPixels)
{
    const TColor back = RGB(0, 128, 0);
    track->SetColor(back);
    track->SetPosition(0.5f);  // thumb at 0.5 * (64 - 6) = 29
    const QImage image = Grab(*track);
    // The middle row is 6, and the groove's frame runs from row 3 to row 9 around it.
    const int c = 13 / 2;
    // The probes pin down edges: columns 28 and 35 are still background, so the thumb covers
    // exactly 29 to 34, and column 62 lies just past the groove's end at 61.
    const struct {
        int x, y;
        TColor color;
    } pixels[] = {
        {10, 1, back},
        // Later lines overdraw the corners of earlier ones.
        {2, c - 3, ColorToRGB(clBtnShadow)},      {2, c + 3, ColorToRGB(clBtnHighlight)},
        {60, c - 3, ColorToRGB(clBtnShadow)},     {61, c - 3, ColorToRGB(clBtnHighlight)},
        {62, c - 3, back},  // last points excluded
        {10, c + 3, ColorToRGB(clBtnHighlight)},  {61, c + 3, ColorToRGB(clBtnHighlight)},
        {61, c - 2, ColorToRGB(clBtnHighlight)},  {61, c + 4, back},
        {10, c - 2, ColorToRGB(cl3DDkShadow)},    {3, c + 1, ColorToRGB(cl3DDkShadow)},
        {3, c + 2, ColorToRGB(clBtnFace)},
        {10, c + 2, ColorToRGB(clBtnFace)},       {60, c, ColorToRGB(clBtnFace)},
        {29, 0, ColorToRGB(clBtnHighlight)},      {29, 11, ColorToRGB(clBtnHighlight)},
        {29, 12, ColorToRGB(clBtnShadow)},
        {34, 12, ColorToRGB(clBtnShadow)},        {30, 12, ColorToRGB(clBtnShadow)},
        {34, 0, ColorToRGB(clBtnShadow)},         {31, c, ColorToRGB(clBtnFace)},
        {28, 1, back},                            {35, 1, back},
    };
    for (const auto& p : pixels)
        EXPECT_EQ(PixelAt(image, p.x, p.y), p.color) << p.x << "," << p.y;
}

} // namespace
