/*
 * Tests TMaxButton as a push button and as a member of a group in which one button stays down,
 * then checks its painting pixel by pixel. The fixture places buttons on a shared form and writes
 * their clicks and mouse-ups into one list, so both the order of events and the button they came
 * from can be compared. Mouse input comes from QTest, and painting is judged on images grabbed
 * from the widget. Several tests build on the state left by their earlier steps, so the order of
 * those steps matters.
 */
#include "ui/gui/max_button.h"

#include <gtest/gtest.h>

#include <QTest>

#include "widget_test_support.h"

namespace {

// Buttons are children of the form and are deleted with it. The handlers capture the fixture and
// append to the same events list.
struct ButtonTest : testing::Test {
    QWidget form;
    std::vector<std::string> events;

    // The name in the events is derived from the position: x = 0, 70, 140 and 210 give 1, 2, 3 and
    // 4. Steps of 70 also keep the 64 pixel wide buttons from overlapping. Group 0 means
    // ungrouped.
    TMaxButton* Make(int x, int group)
    {
        auto* button = new TMaxButton(&form);
        button->move(x, 0);
        button->SetGroupIndex(group);
        const std::string name = std::to_string(x / 70 + 1);
        button->OnClick = [this, name](QObject*) { events.push_back("click" + name); };
        button->OnMouseUp = [this, name](QObject*, TMouseButton, TShiftState, int, int) {
            events.push_back("up" + name);
        };
        return button;
    }

    void SetUp() override
    {
        form.resize(300, 40);
        form.show();
    }
};

TEST_F(ButtonTest, OneButtonOfAGroupIsDown)
{
    TMaxButton* first = Make(0, 5);
    TMaxButton* second = Make(70, 5);
    TMaxButton* third = Make(140, 5);
    TMaxButton* other = Make(210, 6);
    first->SetDown(true);
    other->SetDown(true);

    QTest::mouseClick(second, Qt::LeftButton);
    EXPECT_FALSE(first->GetDown());
    EXPECT_TRUE(second->GetDown());
    EXPECT_EQ(second->GetState(), bsExclusive);
    EXPECT_TRUE(other->GetDown()) << "another group is not touched";
    // The list has been recording since the buttons were made, so this also shows that SetDown
    // raises neither event. The click comes before the mouse-up.
    EXPECT_EQ(events, (std::vector<std::string>{"click2", "up2"}));

    events.clear();
    // Clicking the button that is already down still raises both events, although its state stays
    // as it is.
    QTest::mouseClick(second, Qt::LeftButton);
    EXPECT_TRUE(second->GetDown()) << "only another button releases it";
    EXPECT_EQ(events, (std::vector<std::string>{"click2", "up2"}));
    // Without AllowAllUp the program cannot release the last button that is down either.
    second->SetDown(false);
    EXPECT_TRUE(second->GetDown());

    // AllowAllUp set on one button passes to the whole group.
    third->SetAllowAllUp(true);
    EXPECT_TRUE(first->GetAllowAllUp());
    EXPECT_TRUE(second->GetAllowAllUp());
    EXPECT_FALSE(other->GetAllowAllUp());
    // With AllowAllUp the same click now releases the button, and no other button of the group
    // takes its place.
    QTest::mouseClick(second, Qt::LeftButton);
    EXPECT_FALSE(second->GetDown());
    EXPECT_FALSE(first->GetDown());
    EXPECT_FALSE(third->GetDown());
}

TEST_F(ButtonTest, UngroupedButtonsNeverStayDown)
{
    TMaxButton* button = Make(0, 0);
    // Group 0 has no lasting down state, so this request is dropped.
    button->SetDown(true);
    EXPECT_FALSE(button->GetDown());
    QTest::mousePress(button, Qt::LeftButton);
    // GetState follows the mouse while the button is held, whereas GetDown reports the lasting
    // state, which an ungrouped button does not get.
    EXPECT_EQ(button->GetState(), bsDown);
    QTest::mouseRelease(button, Qt::LeftButton);
    EXPECT_EQ(button->GetState(), bsUp);
    EXPECT_FALSE(button->GetDown());
    EXPECT_EQ(events, (std::vector<std::string>{"click1", "up1"}));
}

TEST_F(ButtonTest, LeavingWhilePressedCancelsTheClick)
{
    TMaxButton* plain = Make(0, 0);
    TMaxButton* grouped = Make(70, 3);
    // Put down first, so that the cancelled press further on has a state to return to.
    grouped->SetDown(true);

    QTest::mousePress(plain, Qt::LeftButton, {}, QPoint(10, 8));
    // x = 100 lies beyond the width of 64, so the button shows as up although the mouse button is
    // still held.
    QTest::mouseMove(plain, QPoint(100, 8));
    EXPECT_EQ(plain->GetState(), bsUp);
    QTest::mouseMove(plain, QPoint(10, 16));  // the bottom edge still counts as inside
    EXPECT_EQ(plain->GetState(), bsDown);
    QTest::mouseMove(plain, QPoint(10, 30));
    // Released below the 16 pixel high button: the mouse-up is raised but the click is not.
    QTest::mouseRelease(plain, Qt::LeftButton, {}, QPoint(10, 30));
    EXPECT_EQ(plain->GetState(), bsUp);

    QTest::mousePress(grouped, Qt::LeftButton, {}, QPoint(10, 8));
    QTest::mouseMove(grouped, QPoint(-20, 8));
    QTest::mouseRelease(grouped, Qt::LeftButton, {}, QPoint(-20, 8));
    EXPECT_TRUE(grouped->GetDown());
    // A cancelled press brings the grouped button back to bsExclusive, not to bsUp.
    EXPECT_EQ(grouped->GetState(), bsExclusive);
    EXPECT_EQ(events, (std::vector<std::string>{"up1", "up2"})) << "no click for either";
}

TEST_F(ButtonTest, AClickRaisesOnClickAndQtsClickedOnceEach)
{
    TMaxButton* plain = Make(0, 0);
    TMaxButton* grouped = Make(70, 4);
    // The bool sent with clicked is the state after the click, so the ungrouped button records
    // "qt" and the grouped one "qt down".
    for (TMaxButton* button : {plain, grouped})
        QObject::connect(button, &QAbstractButton::clicked,
                         [this](bool down) { events.push_back(down ? "qt down" : "qt"); });
    QTest::mouseClick(plain, Qt::LeftButton);
    QTest::mouseClick(grouped, Qt::LeftButton);
    // For each button the order is OnClick, then Qt's signal, then OnMouseUp.
    EXPECT_EQ(events, (std::vector<std::string>{"click1", "qt", "up1", "click2", "qt down", "up2"}));

    // A program's click, by either name, is the same click.
    events.clear();
    // Both calls raise OnClick and clicked but no mouse-up, as no mouse is involved.
    plain->click();
    plain->Click();
    EXPECT_EQ(events, (std::vector<std::string>{"click1", "qt", "click1", "qt"}));

    events.clear();
    plain->setEnabled(false);
    QTest::mouseClick(plain, Qt::LeftButton);
    EXPECT_TRUE(events.empty());
}

TEST_F(ButtonTest, EnterAndLeaveEvents)
{
    TMaxButton* button = Make(0, 0);
    int entered = 0, left = 0;
    // Adds 1 only when the sender is the button itself, so a wrong sender fails the count as well.
    button->OnMouseEnter = [&](QObject* sender) { entered += sender == button; };
    button->OnMouseLeave = [&](QObject* sender) { left += sender == button; };
    Enter(*button);
    Leave(*button);
    EXPECT_EQ(entered, 1);
    EXPECT_EQ(left, 1);
}

TEST_F(ButtonTest, GradientFaceFromTheBaseColour)
{
    // The button is in a group because SetDown is needed further on, and an ungrouped button would
    // refuse it.
    TMaxButton* button = Make(0, 4);
    button->SetStyle(mbsGradation);
    const int w = button->width(), h = button->height();  // 64 x 16

    // clBtnFace (240) lightened by a quarter is white at the top.
    QImage image = Grab(*button);
    EXPECT_EQ(PixelAt(image, 5, 1), RGB(255, 255, 255));
    EXPECT_EQ(PixelAt(image, 5, h - 3), RGB(191, 191, 191));  // 255 * (48 - 12) / 48

    button->SetColor(RGB(64, 64, 64));  // a plain colour is used unchanged
    image = Grab(*button);
    // The raised face starts with the full colour on row 1 and loses 1/48 of it per row, with
    // fractions cut off: row 5 is 64 * 44 / 48 = 58.67, stored as 58. The remaining points check
    // the light edges at the left and top and the dark ones at the right and bottom.
    const struct {
        int x, y;
        TColor color;
    } raised[] = {
        {5, 1, RGB(64, 64, 64)},
        {5, 2, RGB(62, 62, 62)},          // 64 * 47 / 48
        {5, h - 3, RGB(48, 48, 48)},
        {w - 3, 5, RGB(58, 58, 58)},      // 64 * 44 / 48, the last column of the face
        {0, 0, ColorToRGB(clBtnHighlight)},
        {0, h - 2, ColorToRGB(clBtnHighlight)},
        {1, h - 2, ColorToRGB(clBtnShadow)},
        {w - 2, 3, ColorToRGB(clBtnShadow)},
        {w - 1, h - 1, ColorToRGB(cl3DDkShadow)},
        {3, h - 1, ColorToRGB(cl3DDkShadow)},
    };
    for (const auto& p : raised)
        EXPECT_EQ(PixelAt(image, p.x, p.y), p.color) << "raised " << p.x << "," << p.y;

    button->SetDown(true);
    image = Grab(*button);
    // When down, the edges change places and the ramp runs the other way. The face starts at 32/48
    // on row 2 and gains 1/48 per row, so row 5 is 64 * 35 / 48 = 46.67, stored as 46.
    const struct {
        int x, y;
        TColor color;
    } pressed[] = {
        {0, 0, ColorToRGB(cl3DDkShadow)},
        {0, h - 2, ColorToRGB(cl3DDkShadow)},
        {1, 1, ColorToRGB(clBtnShadow)},
        {w - 1, 3, ColorToRGB(clBtnHighlight)},
        {3, h - 1, ColorToRGB(clBtnHighlight)},
        {5, 2, RGB(42, 42, 42)},          // 64 * 32 / 48: darker at the top
        {5, h - 2, RGB(58, 58, 58)},      // 64 * (32 + 12) / 48
        {w - 2, 5, RGB(46, 46, 46)},      // 64 * 35 / 48, the last column of the face
    };
    for (const auto& p : pressed)
        EXPECT_EQ(PixelAt(image, p.x, p.y), p.color) << "pressed " << p.x << "," << p.y;
}

TEST_F(ButtonTest, HeldDownDefaultFaceIsCheckered)
{
    TMaxButton* button = Make(0, 2);
    QImage image = Grab(*button);
    EXPECT_EQ(PixelAt(image, 0, 0), ColorToRGB(clBtnHighlight));
    EXPECT_EQ(PixelAt(image, 10, 8), PixelAt(image, 11, 8)) << "a plain face when up";

    button->SetDown(true);
    image = Grab(*button);
    EXPECT_EQ(PixelAt(image, 0, 0), ColorToRGB(cl3DDkShadow));
    // Horizontal neighbours must differ, but either of the two colours may come first, so the test
    // does not depend on where the pattern starts.
    const TColor a = PixelAt(image, 10, 8), b = PixelAt(image, 11, 8);
    EXPECT_NE(a, b);
    EXPECT_TRUE((a == ColorToRGB(clBtnFace) && b == ColorToRGB(clBtnHighlight)) ||
                (b == ColorToRGB(clBtnFace) && a == ColorToRGB(clBtnHighlight)));
    // Diagonal neighbours are equal, which tells a checkerboard from vertical stripes.
    EXPECT_EQ(PixelAt(image, 10, 8), PixelAt(image, 11, 9));
}

TEST_F(ButtonTest, GlyphCentredMovedWhenPressedInvertedForInvertStyle)
{
    TMaxButton* button = Make(0, 0);
    // A 4 x 4 glyph centred on the 64 x 16 button covers columns 30 to 33 and rows 6 to 9, so (34,
    // 10) is the first diagonal pixel outside it.
    QImage glyph(4, 4, QImage::Format_RGB32);
    glyph.fill(QColor(255, 0, 0));
    {
        // The button keeps a copy: later changes of the caller's image stay out.
        QImage mine = glyph;
        button->SetGlyph(mine);
        mine.fill(Qt::blue);
    }
    const auto redAt = [](const QImage& image, int x, int y) { return PixelAt(image, x, y) == RGB(255, 0, 0); };
    QImage image = Grab(*button);
    EXPECT_TRUE(redAt(image, 30, 6));   // (64 - 4) / 2 = 30, (16 - 4) / 2 = 6
    EXPECT_TRUE(redAt(image, 33, 9));
    EXPECT_FALSE(redAt(image, 34, 10));

    // Pressing moves the glyph one pixel right and down. It then covers 31 to 34 and 7 to 10,
    // which uncovers (30, 6) and reaches (34, 10).
    QTest::mousePress(button, Qt::LeftButton);
    image = Grab(*button);
    EXPECT_FALSE(redAt(image, 30, 6));
    EXPECT_TRUE(redAt(image, 34, 10));
    QImage down(2, 2, QImage::Format_RGB32);
    down.fill(QColor(0, 0, 255));
    // While pressed, this image replaces the normal glyph and gets the same one pixel shift. Being
    // smaller, it leaves (34, 10) clear.
    button->SetDownGlyph(down);
    image = Grab(*button);
    EXPECT_EQ(PixelAt(image, 32, 8), RGB(0, 0, 255));  // (64 - 2) / 2 + 1, (16 - 2) / 2 + 1
    EXPECT_FALSE(redAt(image, 34, 10));

    button->SetStyle(mbsInvert);
    image = Grab(*button);
    // Red inverted is cyan. It is found at the unshifted position, and it is the normal glyph
    // although a down glyph is still set.
    EXPECT_EQ(PixelAt(image, 30, 6), RGB(0, 255, 255));
    QTest::mouseRelease(button, Qt::LeftButton);
    EXPECT_TRUE(redAt(Grab(*button), 30, 6));
}

TEST_F(ButtonTest, CaptionsMoveWhenPressedAndLocalise)
{
    TMaxButton* button = Make(0, 0);
    button->resize(80, 20);
    // A red font makes the text easy to tell from the grey face and edges.
    TFont font;
    font.Color = clRed;
    SetFont(*button, font);
    button->SetCaption(L"Move");
    button->SetAlignment(taLeftJustify);
    // Searches column by column from the left and returns the first x with a mostly red pixel, or
    // -1 if there is none. The thresholds let smoothed letter edges count.
    const auto leftmostRed = [](const QImage& image) {
        for (int x = 0; x < image.width(); ++x)
            for (int y = 0; y < image.height(); ++y)
                if (GetRValue(PixelAt(image, x, y)) > 200 && GetGValue(PixelAt(image, x, y)) < 100)
                    return x;
        return -1;
    };
    const int upX = leftmostRed(Grab(*button));
    // Also stops the test when no text was found, since -1 would make the comparison below
    // meaningless.
    ASSERT_GE(upX, 3);
    QTest::mousePress(button, Qt::LeftButton);
    // The caption moves by 2 pixels when pressed, whereas the glyph moves by 1.
    EXPECT_EQ(leftmostRed(Grab(*button)), upX + 2);
    QTest::mouseRelease(button, Qt::LeftButton);

    // Goes through the localisation interface: the text arrives as the caption and the hint as the
    // tool tip.
    MLocalizedControl& control = *button;
    EXPECT_EQ(control.GetTextKind(), MControlTextKind::Button);
    control.SetText(L"Rotate");
    control.SetHint(L"Rotate the selection");
    EXPECT_EQ(button->GetCaption(), L"Rotate");
    EXPECT_EQ(button->toolTip(), QString("Rotate the selection"));
}

} // namespace
