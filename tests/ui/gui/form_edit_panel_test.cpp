/*
 * Drives a TFormEditPanel with hand-built mouse events and checks what its buttons and scale
 * picture report, display and do to the cursor. Press, DragTo and Release send events straight to
 * a widget, and only the x position varies, so a drag is the difference between two x values. A
 * test hooks the panel's handlers, plays press, move and release in that order, then compares the
 * recorded calls with the panel's text and value. The override cursor belongs to the whole
 * application, so a left press has to be followed by its release before another check can expect
 * none.
 */
#include "ui/gui/form_edit_panel.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include <QGuiApplication>
#include <QTest>

#include "platform/debug_output.h"
#include "tests/ui/gui/color_form_support.h"
#include "tests/ui/gui/widget_test_support.h"
#include "ui/gui/max_button.h"
#include "ui/gui/text_panel.h"
#include "ui/gui/vcl_paint_box.h"

namespace {

// One OnButtonDrag call. The handler receives the delta as a bare float pointer, so the three
// values are copied out while the call is running.
struct DragCall {
    int kind;
    float delta[3];
};

// The same button is given as the one that changed and as the set held down, which is how Qt
// describes a first press.
void Press(QWidget* w, int x, Qt::MouseButton button = Qt::LeftButton, Qt::KeyboardModifiers mods = {})
{
    QMouseEvent e(QEvent::MouseButtonPress, QPointF(x, 5), w->mapToGlobal(QPointF(x, 5)), button, button, mods);
    QApplication::sendEvent(w, &e);
}

// A move has no changed button. The left button appears only in the held set, and that set is what
// marks the event as a drag.
void DragTo(QWidget* w, int x, Qt::KeyboardModifiers mods = {})
{
    QMouseEvent e(QEvent::MouseMove, QPointF(x, 5), w->mapToGlobal(QPointF(x, 5)), Qt::NoButton, Qt::LeftButton,
                  mods);
    QApplication::sendEvent(w, &e);
}

// The held set is empty here because the released button no longer counts as down.
void Release(QWidget* w, int x, Qt::MouseButton button = Qt::LeftButton)
{
    QMouseEvent e(QEvent::MouseButtonRelease, QPointF(x, 5), w->mapToGlobal(QPointF(x, 5)), button, Qt::NoButton,
                  Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

} // namespace

TEST(FormEditPanel, ButtonsReportTheirKindAxisAndStartValue)
{
    TFormEditPanel panel(nullptr);
    EXPECT_EQ(panel.windowTitle(), QString::fromStdWString(L"操作パネル"));
    EXPECT_EQ(panel.ClientWidth(), 96);
    EXPECT_EQ(panel.ClientHeight(), 121);
    std::vector<int> downs;
    std::vector<DragCall> drags;
    panel.OnButtonDown = [&downs](QObject*, TMouseButton, TShiftState, int, int, int kind) { downs.push_back(kind); };
    // The value parameter is a reference, so adding the delta here decides what the panel shows
    // next.
    panel.OnButtonDrag = [&drags](QObject*, TShiftState, int, int, int kind, const float* d, float& value) {
        drags.push_back({kind, {d[0], d[1], d[2]}});
        value += d[0] + d[1] + d[2];
    };
    // Scaling (kind 1) starts from 1, while moving and rotating start from 0.
    struct Case {
        TMaxButton* button;
        int kind;
        int axis;
        const wchar_t* startText;
    };
    const Case cases[] = {
        {panel.BtnMoveX, 0, 0, L"0"},   {panel.BtnMoveY, 0, 1, L"0"},   {panel.BtnMoveZ, 0, 2, L"0"},
        {panel.BtnScaleX, 1, 0, L"1"},  {panel.BtnScaleY, 1, 1, L"1"},  {panel.BtnScaleZ, 1, 2, L"1"},
        {panel.BtnRotateX, 2, 0, L"0"}, {panel.BtnRotateY, 2, 1, L"0"}, {panel.BtnRotateZ, 2, 2, L"0"},
    };
    for (const Case& c : cases) {
        downs.clear();
        drags.clear();
        EXPECT_EQ(c.button->width(), 32);
        EXPECT_EQ(c.button->height(), 24);
        EXPECT_EQ(c.button->GetStyle(), mbsGradation);
        Press(c.button, 10);
        EXPECT_EQ(panel.PanelText->GetCaption(), c.startText);
        // overrideCursor() returns null when no override is set, so the shape is read only after a
        // test for null.
        EXPECT_EQ(QGuiApplication::overrideCursor() ? QGuiApplication::overrideCursor()->shape() : Qt::ArrowCursor,
                  Qt::SizeHorCursor);
        // From 10 to 13 is a delta of 3, expected on the button's own axis with 0 on the other
        // two.
        DragTo(c.button, 13);
        Release(c.button, 13);
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
        // ASSERT rather than EXPECT from here, since drags[0] must exist before it is read below.
        ASSERT_EQ(downs, std::vector<int>{c.kind});
        ASSERT_EQ(drags.size(), 1u);
        EXPECT_EQ(drags[0].kind, c.kind);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(drags[0].delta[i], i == c.axis ? 3.0f : 0.0f);
        // The value the handler hands back is shown.
        const float expected = (c.kind == 1 ? 1.0f : 0.0f) + 3.0f;
        // For a scale button this is 1 + 3 = 4, for the others 0 + 3 = 3.
        EXPECT_EQ(panel.GetValue(), expected);
        EXPECT_EQ(panel.PanelText->GetCaption(), std::to_wstring(int(expected)));
    }
    EXPECT_EQ(panel.BtnMoveX->GetCaption(), L"X");
    EXPECT_EQ(FontOf(*panel.BtnMoveY).Color, RGB(0, 128, 0));
}

TEST(FormEditPanel, ShiftRotateStepsFifteenPixels)
{
    TFormEditPanel panel(nullptr);
    std::vector<float> deltas;
    panel.OnButtonDrag = [&deltas](QObject*, TShiftState, int, int, int, const float* d, float& value) {
        deltas.push_back(d[2]);
        value += d[2];
    };
    // With Shift the drag is held back until a full step is reached: 15 is only 14 pixels from the
    // press at 1, so nothing is reported, while 16 completes the step and reports 15 in one call.
    Press(panel.BtnRotateZ, 1, Qt::LeftButton, Qt::ShiftModifier);
    DragTo(panel.BtnRotateZ, 15, Qt::ShiftModifier);
    EXPECT_TRUE(deltas.empty());
    DragTo(panel.BtnRotateZ, 16, Qt::ShiftModifier);
    EXPECT_EQ(deltas, std::vector<float>{15.0f});
    EXPECT_EQ(panel.PanelText->GetCaption(), L"15");
    Release(panel.BtnRotateZ, 16);
}

TEST(FormEditPanel, RightPressChangesNothing)
{
    TFormEditPanel panel(nullptr);
    int downs = 0;
    panel.OnButtonDown = [&downs](QObject*, TMouseButton, TShiftState, int, int, int) { ++downs; };
    // A complete left drag with no OnButtonDrag set first puts a known text on the panel. A left
    // press on a scale button would replace it with the start value 1, so an unchanged text shows
    // that the right press was ignored.
    Press(panel.BtnMoveX, 5);
    DragTo(panel.BtnMoveX, 9);
    Release(panel.BtnMoveX, 9);
    const std::wstring text = panel.PanelText->GetCaption();
    Press(panel.BtnScaleX, 5, Qt::RightButton);
    EXPECT_EQ(panel.PanelText->GetCaption(), text);
    EXPECT_EQ(panel.GetValue(), 0.0f);  // no drag handler moved it
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    Release(panel.BtnScaleX, 5, Qt::RightButton);
    // Only the left press on BtnMoveX was counted.
    EXPECT_EQ(downs, 1);
}

TEST(FormEditPanel, DisabledButtonsLeaveTheScalePicture)
{
    TFormEditPanel panel(nullptr);
    panel.SetButtonsEnabled(false);
    EXPECT_FALSE(panel.GetButtonsEnabled());
    EXPECT_FALSE(panel.BtnRotateY->isEnabled());
    EXPECT_TRUE(panel.ImageScale->isEnabled());
    std::vector<DragCall> drags;
    // The picture scales all three axes together: from 10 to 6 is -4, expected in each element of
    // the delta with kind 1.
    panel.OnButtonDrag = [&drags](QObject*, TShiftState, int, int, int kind, const float* d, float&) {
        drags.push_back({kind, {d[0], d[1], d[2]}});
    };
    Press(panel.ImageScale, 10);
    DragTo(panel.ImageScale, 6);
    Release(panel.ImageScale, 6);
    ASSERT_EQ(drags.size(), 1u);
    EXPECT_EQ(drags[0].kind, 1);
    EXPECT_EQ(drags[0].delta[0], -4.0f);
    EXPECT_EQ(drags[0].delta[1], -4.0f);
    EXPECT_EQ(drags[0].delta[2], -4.0f);
    panel.SetButtonsEnabled(true);
    EXPECT_TRUE(panel.BtnRotateY->isEnabled());
}

TEST(FormEditPanel, EnglishAndScreenshots)
{
    std::wstring debug;
    // Collects debug output from both passes, so anything reported while the panel is built,
    // dragged or grabbed fails the final comparison.
    SetDebugOutputSink([&](std::wstring_view text) { debug += text; });
    for (const wchar_t* language : {L"", L"English"}) {
        // Opened before the panel is constructed, because the window title is already expected in
        // the chosen language right after construction.
        ProgramFolderScope scope(L"" ZR_SOURCE_DIR, language);
        // Declared before the panel so that it is destroyed after it. A QWidget deletes the
        // children it still has, and the panel lives on the stack.
        QWidget parent;
        parent.resize(200, 200);
        TFormEditPanel panel(nullptr);
        EXPECT_EQ(panel.windowTitle(), QString::fromStdWString(*language ? L"Edit panel" : L"操作パネル"));
        panel.SetParentWindow(&parent);
        panel.move(20, 20);
        parent.show();
        panel.show();
        Press(panel.BtnMoveX, 5);
        DragTo(panel.BtnMoveX, 8);
        Release(panel.BtnMoveX, 8);
        const QImage shot = Grab(panel);
        // Two pixels more than the client width of 96.
        EXPECT_EQ(shot.width(), 98);
        // Pictures are written only when the variable is set. The language is part of the file
        // name, so the second pass does not overwrite the first.
        if (const char* out = std::getenv("ZR_SCREENSHOT_DIR"))
            shot.save(QString(out) + "/edit_panel" + QString::fromWCharArray(language) + ".png");
    }
    // The sink captures debug by reference, so it is removed before that string goes out of scope.
    SetDebugOutputSink(nullptr);
    EXPECT_EQ(debug, L"");
}
