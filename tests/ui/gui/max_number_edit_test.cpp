/*
 * Drives a number edit the way a user does, with key strokes, focus changes, arrow clicks and
 * mouse drags, and compares the text shown with the value the control gives back. The fixture puts
 * a plain line edit on the same active form, because moving the focus there commits typed text. A
 * counter fed by OnChange separates calls that notify from those that move the value silently.
 * Unless a test sets its own, the range is 0 to 1, the step 0.01 and the format %.2lf.
 */
#include "ui/gui/max_number_edit.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>

#include "foundation/debug_print.h"
#include "ui/gui/max_edit.h"
#include "ui/gui/vcl_keys.h"
#include "widget_test_support.h"

namespace {

struct NumberEditTest : testing::Test {
    QWidget form;
    // The form is the Qt parent of both edits and deletes them, so the fixture must not.
    TMaxNumberEdit* number = new TMaxNumberEdit(&form);
    QLineEdit* other = new QLineEdit(&form);
    int changes = 0;

    void SetUp() override
    {
        number->OnChange = [this](QObject* sender) {
            // The sender has to be the number edit itself, not the inner edit or spin button that
            // took the input.
            EXPECT_EQ(sender, number);
            ++changes;
        };
        other->move(0, 40);
        form.resize(200, 80);
        form.show();
        form.activateWindow();
        // Focus is only real in an active window, and without it no test could commit text by
        // leaving the edit. A failed ASSERT here also skips the test body.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    }

    std::wstring Shown() const { return number->GetEdit()->GetText(); }

    // Types text over the whole old text and leaves the edit.
    void TypeAndLeave(const char* text)
    {
        number->GetEdit()->setFocus();
        number->GetEdit()->selectAll();
        QTest::keyClicks(number->GetEdit(), text);
        other->setFocus();
    }

    // Both points are in the spin button's own coordinates. It is 15 x 20, so x 7 is its middle
    // column and y 5 and 15 lie in the upper and lower half.
    QPoint UpArrow() const { return {7, 5}; }
    QPoint DownArrow() const { return {7, 15}; }
};

TEST_F(NumberEditTest, StartsAtZeroInItsLayout)
{
    EXPECT_EQ(Shown(), L"0.00");
    EXPECT_EQ(number->size(), QSize(64, 20));
    // The spin button keeps its 15 pixels and the edit gets the rest: 64 - 15 = 49 here, 100 - 15
    // = 85 after the resize.
    EXPECT_EQ(number->GetEdit()->geometry(), QRect(0, 0, 49, 20));
    EXPECT_EQ(number->GetUpDown()->geometry(), QRect(49, 0, 15, 20));
    number->resize(100, 24);
    EXPECT_EQ(number->GetEdit()->geometry(), QRect(0, 0, 85, 24));
    EXPECT_EQ(number->GetUpDown()->geometry(), QRect(85, 0, 15, 24));

    number->setEnabled(false);
    EXPECT_FALSE(number->GetEdit()->isEnabled());
    EXPECT_FALSE(number->GetUpDown()->isEnabled());
}

TEST_F(NumberEditTest, SettersClampAndOnlyThePropertySetterNotifies)
{
    number->FSetPosition(5.0);
    EXPECT_EQ(Shown(), L"1.00");
    EXPECT_EQ(changes, 1);
    number->FSetPosition(1.0);
    EXPECT_EQ(changes, 1) << "the text did not change";
    number->SetPosition(-5.0);
    EXPECT_EQ(Shown(), L"0.00");
    EXPECT_EQ(changes, 1);

    number->SetMax(10.0);
    number->SetPosition(7.0);
    // The stored 7 no longer fits and is pulled down to 3.
    number->SetMax(3.0);
    EXPECT_EQ(Shown(), L"3.00");
    EXPECT_EQ(number->GetPosition(), 3.0);
    // A Min above Max takes Max along, so the range never turns inside out, and the value rises
    // from 3 to 20 with them.
    number->SetMin(20.0);
    EXPECT_EQ(number->GetMax(), 20.0);
    EXPECT_EQ(Shown(), L"20.00");
    EXPECT_EQ(changes, 1) << "bounds move the value silently";

    // A form's order: bounds first, then the value, then the format.
    TMaxNumberEdit loaded(&form);
    // This local also has the form as parent. It dies at the end of the test, before the form, and
    // its destructor takes it off the form's child list, so it is not deleted twice.
    loaded.Increment = 0.1;
    loaded.SetMantissa(1.0);
    loaded.SetMax(1000.0);
    loaded.SetMin(1.0);
    loaded.FSetPosition(1.0);
    // The format comes last and has to rewrite a text already shown: 1.00 becomes 1.0.
    loaded.SetPrintFormat(L"%.1lf");
    EXPECT_EQ(loaded.GetEdit()->GetText(), L"1.0");
}

TEST_F(NumberEditTest, TypedTextIsReadClampedAndCommittedOnLeaving)
{
    number->SetMax(100.0);
    number->SetMin(-100.0);
    number->GetEdit()->setFocus();
    number->GetEdit()->selectAll();
    QTest::keyClicks(number->GetEdit(), "250");
    EXPECT_EQ(number->GetPosition(), 100.0) << "typed but not committed, already clamped";
    EXPECT_EQ(Shown(), L"250");
    // The count after typing is the base, so the test asks for one more event from the commit
    // without fixing how many the keys raised.
    const int typed = changes;
    int exits = 0;
    number->OnExit = [&](QObject*) { ++exits; };
    other->setFocus();
    EXPECT_EQ(Shown(), L"100.00");
    EXPECT_EQ(changes, typed + 1);
    EXPECT_EQ(exits, 1);

    // Not a number: the stored value comes back without a change event.
    TypeAndLeave("-");
    EXPECT_EQ(Shown(), L"100.00");
    TypeAndLeave(".");
    EXPECT_EQ(Shown(), L"100.00");
    EXPECT_EQ(number->GetPosition(), 100.0);

    // An empty text is left empty; reading it gives the stored value.
    number->GetEdit()->setFocus();
    number->GetEdit()->selectAll();
    QTest::keyClick(number->GetEdit(), Qt::Key_Delete);
    other->setFocus();
    EXPECT_EQ(Shown(), L"");
    EXPECT_EQ(number->GetPosition(), 100.0);
}

TEST_F(NumberEditTest, ExponentialStepsAndSnaps)
{
    number->SetMax(1000.0);
    // In exponential mode Increment is a factor, and the values are Mantissa times its whole
    // powers, here 1 * 2^n.
    number->Increment = 2.0;
    number->SetMantissa(1.0);
    number->SetMin(2.0);
    number->SetExponential(true);
    EXPECT_EQ(Shown(), L"2.00");
    std::vector<std::wstring> shown;
    for (int i = 0; i < 3; ++i) {
        // Each click moves the exponent by one, so the value doubles from 2.
        QTest::mouseClick(number->GetUpDown(), Qt::LeftButton, {}, UpArrow());
        shown.push_back(Shown());
    }
    EXPECT_EQ(shown, (std::vector<std::wstring>{L"4.00", L"8.00", L"16.00"}));
    QTest::mouseClick(number->GetUpDown(), Qt::LeftButton, {}, DownArrow());
    EXPECT_EQ(Shown(), L"8.00");

    // Typed values snap to a power of two on leaving. For 5 the exponent 2.32 is cut to 2, giving
    // 4. For 7.99999999 it is a hair below 3 and a plain cut would also give 4, so the snap has to
    // forgive a tiny rounding error. Zero has no logarithm and must bypass the calculation.
    const struct {
        const char* typed;
        double min;
        const wchar_t* shown;
    } cases[] = {
        {"5", 2.0, L"4.00"},
        {"7.99999999", 2.0, L"8.00"},
        {"0.3", 0.0, L"0.50"},   // the exponent -1.74 is cut toward zero
        {"0", 0.0, L"0.00"},     // not snapped
        {"1", 2.0, L"2.00"},     // clamped to Min
    };
    for (const auto& c : cases) {
        number->SetMin(c.min);
        TypeAndLeave(c.typed);
        EXPECT_EQ(Shown(), c.shown) << c.typed;
    }

    // An unusable factor leaves the value unsnapped instead of not a number.
    number->Increment = 1.0;
    TypeAndLeave("3");
    EXPECT_EQ(Shown(), L"3.00");
}

TEST_F(NumberEditTest, ArrowClickCommitsTypedTextFirst)
{
    number->SetMax(10.0);
    number->Increment = 0.5;
    number->GetEdit()->setFocus();
    number->GetEdit()->selectAll();
    QTest::keyClicks(number->GetEdit(), "3");
    // The press has to read the typed 3 before it steps. A step from the old stored 0 would show
    // 0.50.
    QTest::mouseClick(number->GetUpDown(), Qt::LeftButton, {}, UpArrow());
    EXPECT_EQ(Shown(), L"3.50");
    QTest::mouseClick(number->GetUpDown(), Qt::LeftButton, {}, DownArrow());
    QTest::mouseClick(number->GetUpDown(), Qt::LeftButton, {}, DownArrow());
    EXPECT_EQ(Shown(), L"2.50");
    // The spin button is set back to 0 before every step, so that it never
    // stops at its limit of -1.
    EXPECT_EQ(number->GetUpDown()->GetPosition(), -1);
    // One more click from -1 must still step, 2.50 to 2.00.
    QTest::mouseClick(number->GetUpDown(), Qt::LeftButton, {}, DownArrow());
    EXPECT_EQ(Shown(), L"2.00");
}

TEST_F(NumberEditTest, DragOnTheSpinButtonStepsPerPixel)
{
    TUpDown* spin = number->GetUpDown();
    // A narrow range puts the upper bound only ten steps of 0.01 away, so the long drags below run
    // into both ends.
    number->SetMax(0.1);
    int ends = 0;
    number->OnEndUpDown = [&](QObject* sender) { ends += sender == number; };

    QTest::mousePress(spin, Qt::LeftButton, {}, QPoint(7, 5));
    EXPECT_EQ(Shown(), L"0.01") << "the press is an arrow click";
    QTest::mouseMove(spin, QPoint(7, 1));  // four pixels: still a press
    EXPECT_EQ(Shown(), L"0.01");
    EXPECT_EQ(GetScreenCursor(), crDefault);
    // How many repeats fit into this wait depends on the timer, so the test only asks that the
    // value moved on.
    QTest::qWait(TUpDown::kFirstRepeatMs + 3 * TUpDown::kRepeatMs);
    const std::wstring repeated = Shown();
    EXPECT_NE(repeated, L"0.01") << "the arrow repeats while held";

    QTest::mouseMove(spin, QPoint(7, 0));  // the fifth pixel starts the drag, uncounted
    EXPECT_EQ(Shown(), repeated);
    EXPECT_EQ(GetScreenCursor(), crSizeNS);
    QTest::mouseMove(spin, QPoint(7, -3));
    // The value is read at y -3. Going back to y -1 is two pixels down, hence two steps less,
    // compared with a tolerance because 0.01 has no exact binary form.
    double value = number->GetPosition();
    QTest::mouseMove(spin, QPoint(7, -1));
    EXPECT_NEAR(number->GetPosition(), value - 0.02, 1e-12);
    value = number->GetPosition();
    QTest::qWait(TUpDown::kFirstRepeatMs);
    EXPECT_EQ(number->GetPosition(), value) << "no arrow clicks during a drag";
    QTest::mouseMove(spin, QPoint(7, -200));
    EXPECT_EQ(Shown(), L"0.10") << "clamped to Max";
    QTest::mouseMove(spin, QPoint(7, 200));
    EXPECT_EQ(Shown(), L"0.00") << "clamped to Min";
    EXPECT_EQ(ends, 0);
    QTest::mouseRelease(spin, Qt::LeftButton, {}, QPoint(7, 200));
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(GetScreenCursor(), crDefault);

    // A press released without a drag raises nothing; the wheel changes nothing.
    QTest::mouseClick(spin, Qt::LeftButton, {}, QPoint(7, 5));
    EXPECT_EQ(ends, 1);
    QWheelEvent wheel(QPointF(5, 5), number->mapToGlobal(QPointF(5, 5)), {}, QPoint(0, 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(number->GetEdit(), &wheel);
    EXPECT_EQ(Shown(), L"0.01");

    // With drags switched off the held arrow only repeats.
    number->UpDownDragEnabled = false;
    QTest::mousePress(spin, Qt::LeftButton, {}, QPoint(7, 15));
    // This is 65 pixels upward, enough to raise the value to Max if it counted as a drag.
    QTest::mouseMove(spin, QPoint(7, -50));
    QTest::mouseRelease(spin, Qt::LeftButton, {}, QPoint(7, -50));
    EXPECT_EQ(Shown(), L"0.00");
    EXPECT_EQ(ends, 1);
}

TEST_F(NumberEditTest, PrintFormatsOutsideTheAcceptedFormsAreRefused)
{
    std::vector<std::wstring> log;
    // The sink holds a reference to the local log, so it has to be removed before the test ends.
    SetDebugPrintSink([&](const wchar_t* text, int) { log.emplace_back(text); });
    number->SetPosition(0.5);
    // The argument is a double, which %s and %n would take for a pointer and %d for an int. A
    // refused format leaves both the old format and the text in place and writes one debug line,
    // five in all.
    for (const wchar_t* format : {L"%s", L"%n", L"%d", L"%.2lf%s", L"%400.2f"}) {
        number->SetPrintFormat(format);
        EXPECT_EQ(number->GetPrintFormat(), L"%.2lf") << format;
        EXPECT_EQ(Shown(), L"0.50") << format;
    }
    EXPECT_EQ(log.size(), 5u);
    SetDebugPrintSink(nullptr);

    number->SetPrintFormat(L"%.0f");
    EXPECT_EQ(Shown(), L"0");  // 0.5 rounds to the even 0, as printf does
    // An empty format is accepted: it blanks the text but keeps the value 0.5.
    number->SetPrintFormat(L"");
    EXPECT_EQ(Shown(), L"");
    EXPECT_EQ(number->GetPosition(), 0.5);
    EXPECT_EQ(changes, 0) << "a new format shows the value silently";
}

TEST_F(NumberEditTest, KeysReachTheNumberEditsHandlers)
{
    std::vector<uint16_t> downs;
    number->OnKeyDown = [&](QObject* sender, uint16_t& key, TShiftState) {
        EXPECT_EQ(sender, number);
        downs.push_back(key);
    };
    number->OnKeyPress = [](QObject*, wchar_t& key) {
        if (key == L'5')
            key = 0;  // a handler that clears the key suppresses it
    };
    number->SetMax(1000.0);
    number->GetEdit()->setFocus();
    number->GetEdit()->selectAll();
    // Two filters leave 12 of these four keys: the handler above clears the 5, and the edit itself
    // drops the x. OnKeyDown still sees all four, letters as upper-case key codes.
    QTest::keyClicks(number->GetEdit(), "152x");
    // The Up key is reported too but does not step the value.
    QTest::keyClick(number->GetEdit(), Qt::Key_Up);
    EXPECT_EQ(Shown(), L"12");
    EXPECT_EQ(downs, (std::vector<uint16_t>{'1', '5', '2', 'X', VK_UP}));
}

TEST_F(NumberEditTest, HoverTakesTheFocusOnlyWhileTheProgramIsActive)
{
    number->SetPosition(0.25);
    other->setFocus();
    HoverTo(*number->GetEdit(), QPoint(10, 10));
    EXPECT_TRUE(number->GetEdit()->hasFocus());
    EXPECT_EQ(number->GetEdit()->selectedText(), QString("0.25")) << "AutoSelect";

    other->setFocus();
    QApplication::setActiveWindow(nullptr);  // another application in front
    HoverTo(*number->GetEdit(), QPoint(10, 10));
    // With no active window hasFocus is false for every widget. The form's focusWidget still tells
    // which child would get the focus on activation.
    EXPECT_EQ(form.focusWidget(), other);

    number->SetEnterOnFormNotActive(true);
    HoverTo(*number->GetEdit(), QPoint(10, 10));
    EXPECT_EQ(form.focusWidget(), number->GetEdit());
    // Activating the form turns the focus remembered by it into a real one.
    QApplication::setActiveWindow(&form);
    EXPECT_TRUE(number->GetEdit()->hasFocus());

    other->setFocus();
    number->SetEnterSelect(false);
    HoverTo(*number->GetEdit(), QPoint(10, 10));
    EXPECT_FALSE(number->GetEdit()->hasFocus());
}

} // namespace
