/*
 * Checks a list box that sets aside a band at the left of its rows, with its own colour and mouse
 * events. The fixture puts rows 20 pixels high beside a band 44 wide, so x tells which side a
 * point hits and y / 20 gives the row. Band events are logged as text while ordinary presses and
 * clicks are counted, which shows that a press goes to one side and not to both. Mouse input goes
 * to the viewport, the child widget that shows the rows, and keys go to the list itself. The later
 * tests cover the wheel policies, the preview hook and item texts set through the localisation
 * interface.
 */
#include "ui/gui/max_list_box.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include "widget_test_support.h"

namespace {

// Writes each event as one line, such as "down 1 10,25" for row 1 at (10, 25), so that kind, order
// and position are compared in one step.
struct MarginLog {
    std::vector<std::string> lines;
    void Add(const char* what, int index, int x, int y)
    {
        lines.push_back(std::string(what) + " " + std::to_string(index) + " " + std::to_string(x) + "," +
                        std::to_string(y));
    }
};

// A form holding a list of rows 20 pixels high, with a band of 44 pixels.
struct ListBoxFixture {
    // The handlers capture this and write to the fixture's own members, so the fixture must stay
    // where it was built.
    explicit ListBoxFixture(int rows = 5)
    {
        form.resize(300, 300);
        list = new TMaxListBox(&form);
        // Five rows end at y 100, which leaves empty space below them for presses that hit no row.
        list->setGeometry(0, 0, 200, 150);
        list->SetItemHeight(20);
        list->SetLeftMargin(44);
        for (int i = 0; i < rows; ++i)
            list->addItem(QString("row %1").arg(i));
        list->OnMarginMouseDown = [this](QObject*, int i, TMouseButton, TShiftState, int x, int y) {
            log.Add("down", i, x, y);
        };
        list->OnMarginMouseMove = [this](QObject*, int i, TShiftState, int x, int y) { log.Add("move", i, x, y); };
        list->OnMarginMouseUp = [this](QObject*, int i, TMouseButton, TShiftState, int x, int y) {
            log.Add("up", i, x, y);
        };
        list->OnMouseDown = [this](QObject*, TMouseButton, TShiftState, int, int) { ++mouseDowns; };
        list->OnClick = [this](QObject*) { ++clicks; };
        form.show();
    }
    QWidget* Rows() { return list->viewport(); }

    QWidget form;
    TMaxListBox* list;
    MarginLog log;
    int mouseDowns = 0;
    int clicks = 0;
};

TEST(MaxListBox, PressesInTheBandGoToTheMarginEvents)
{
    ListBoxFixture f;
    // x 10 is inside the band and 25 / 20 gives row 1.
    QTest::mousePress(f.Rows(), Qt::LeftButton, {}, QPoint(10, 25));
    EXPECT_EQ(f.list->GetItemIndex(), -1) << "a press in the band selects nothing";
    QTest::mouseRelease(f.Rows(), Qt::LeftButton, {}, QPoint(10, 25));
    EXPECT_EQ(f.log.lines, (std::vector<std::string>{"down 1 10,25", "up 1 10,25"}));
    EXPECT_EQ(f.mouseDowns, 0);

    // x 50 is past the band and 45 / 20 gives row 2, so this is a normal click that selects and
    // adds nothing to the log.
    QTest::mouseClick(f.Rows(), Qt::LeftButton, {}, QPoint(50, 45));
    EXPECT_EQ(f.list->GetItemIndex(), 2);
    EXPECT_EQ(f.mouseDowns, 1);
    EXPECT_EQ(f.clicks, 1);
    EXPECT_EQ(f.log.lines.size(), 2u);

    f.log.lines.clear();
    // y 140 is past the last row's end at 100; the events still come, with index -1.
    QTest::mouseClick(f.Rows(), Qt::LeftButton, {}, QPoint(10, 140));  // below the last row
    EXPECT_EQ(f.log.lines, (std::vector<std::string>{"down -1 10,140", "up -1 10,140"}));
}

TEST(MaxListBox, DragFromTheBandStaysWithTheBandUntilRelease)
{
    ListBoxFixture f;
    // The press decides who owns the drag. Until the release, moves at x 120 still go to the band
    // with the row under the mouse, 65 / 20 = 3.
    QTest::mousePress(f.Rows(), Qt::LeftButton, {}, QPoint(10, 5));
    QTest::mouseMove(f.Rows(), QPoint(30, 25));
    QTest::mouseMove(f.Rows(), QPoint(120, 65));  // into the rows, button held
    QTest::mouseRelease(f.Rows(), Qt::LeftButton, {}, QPoint(120, 65));
    // Not logged, since the release ended the band's hold; the next move is logged without a
    // button because it is over the band.
    QTest::mouseMove(f.Rows(), QPoint(121, 66));  // the rows again
    QTest::mouseMove(f.Rows(), QPoint(20, 66));   // a hover over the band
    EXPECT_EQ(f.log.lines, (std::vector<std::string>{"down 0 10,5", "move 1 30,25", "move 3 120,65",
                                                     "up 3 120,65", "move 3 20,66"}));
    EXPECT_EQ(f.list->GetItemIndex(), -1);
}

TEST(MaxListBox, DoubleClickInTheBandIsAMarginPress)
{
    ListBoxFixture f;
    int dbl = 0;
    f.list->OnDblClick = [&dbl](QObject*) { ++dbl; };
    // A double click in the band arrives as a press there and OnDblClick stays silent; at x 60 it
    // belongs to the rows.
    QTest::mouseDClick(f.Rows(), Qt::LeftButton, {}, QPoint(10, 25));
    EXPECT_EQ(f.log.lines.front(), "down 1 10,25");
    EXPECT_EQ(dbl, 0);
    QTest::mouseDClick(f.Rows(), Qt::LeftButton, {}, QPoint(60, 25));
    EXPECT_EQ(dbl, 1);
}

TEST(MaxListBox, RowsDrawTheBandThenTheRowFromTheMargin)
{
    ListBoxFixture f;
    f.list->SetMarginColor(RGB(250, 0, 0));
    f.list->SetItemIndex(1);
    std::vector<std::pair<int, TRect>> drawn;
    std::vector<TOwnerDrawState> states;
    // The canvas exists only while a row is being drawn, so the handler fetches it on each call
    // and keeps no pointer.
    f.list->OnDrawItem = [&](QObject*, int index, TRect rect, TOwnerDrawState state) {
        drawn.emplace_back(index, rect);
        states.push_back(state);
        TCanvas& canvas = *f.list->Canvas();
        canvas.Brush.Color = (state & odSelected) ? RGB(0, 0, 250) : RGB(0, 250, 0);
        canvas.FillRect(rect);
    };
    const QImage image = Grab(*f.list->viewport());
    ASSERT_GE(drawn.size(), 5u);
    // The expected top comes from the index passed in each call: row 3 starts at 60. The left edge
    // is 44, so a handler that fills its rectangle leaves the band alone.
    for (const auto& [index, rect] : drawn) {
        EXPECT_EQ(rect.Left, 44);
        EXPECT_EQ(rect.Top, 20 * index);
        EXPECT_EQ(rect.Height(), 20);
    }
    EXPECT_TRUE(states[1] & odSelected);
    EXPECT_FALSE(states[0] & odSelected);
    // Pixels 43 and 44 lie on either side of the band's edge. The band keeps its colour beside row
    // 1 too, although that row is selected.
    EXPECT_EQ(PixelAt(image, 0, 5), RGB(250, 0, 0));
    EXPECT_EQ(PixelAt(image, 43, 25), RGB(250, 0, 0));
    EXPECT_EQ(PixelAt(image, 44, 5), RGB(0, 250, 0));
    EXPECT_EQ(PixelAt(image, 44, 25), RGB(0, 0, 250));
    // The rectangle is given as left, top, right and bottom, so row 2 runs from 40 to 60.
    EXPECT_EQ(f.list->ItemRect(2), (TRect{44, 40, f.list->viewport()->width(), 60}));
    EXPECT_EQ(f.list->Canvas(), nullptr) << "no canvas outside drawing";
}

TEST(MaxListBox, DefaultRowsShowTheSelectionBesideTheBand)
{
    ListBoxFixture f;
    f.list->SetMarginColor(RGB(250, 0, 0));
    f.list->SetItemIndex(0);
    f.list->clearFocus();
    const QImage image = Grab(*f.list->viewport());
    EXPECT_EQ(PixelAt(image, 10, 10), RGB(250, 0, 0));
    // x 150 is well to the right of the short text, so the pixel shows the row's fill.
    EXPECT_EQ(PixelAt(image, 150, 2), ColorToRGB(clHighlight));
    EXPECT_EQ(PixelAt(image, 150, 22), ToTColor(f.list->palette().color(QPalette::Base)));
}

TEST(MaxListBox, TypedLettersCanBeSwitchedOff)
{
    // Starts without the numbered rows, so the three names are the whole list and c can only find
    // index 2.
    ListBoxFixture f(0);
    for (const char* name : {"apple", "banana", "cherry"})
        f.list->addItem(name);
    f.list->setFocus();
    f.list->SetItemIndex(0);
    f.list->SetEnableKeyboard(false);
    QTest::keyClick(f.list, Qt::Key_C);
    EXPECT_EQ(f.list->GetItemIndex(), 0) << "no incremental search";
    QTest::keyClick(f.list, Qt::Key_Down);
    EXPECT_EQ(f.list->GetItemIndex(), 1) << "arrow keys still move";
    f.list->SetEnableKeyboard(true);
    QTest::keyClick(f.list, Qt::Key_C);
    EXPECT_EQ(f.list->GetItemIndex(), 2);
    // The Down key and the second C; neither SetItemIndex() nor the C typed while the keyboard was
    // off counts.
    EXPECT_EQ(f.clicks, 2) << "each move of the selection by key is a click";
}

// A form that records the wheel turns that reach it.
class WheelForm : public QWidget {
public:
    int turns = 0;

protected:
    void wheelEvent(QWheelEvent* event) override
    {
        ++turns;
        event->accept();
    }
};

// Sends one wheel notch towards the user straight to the target, whatever lies at globalPos. The
// point may fall outside the target, which is how a turn away from the list is staged.
void Turn(QWidget* target, QPoint globalPos)
{
    QWheelEvent wheel(target->mapFromGlobal(globalPos), globalPos, QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(target, &wheel);
}

TEST(MaxListBox, WheelPolicies)
{
    WheelForm form;
    form.resize(400, 300);
    TMaxListBox list(&form);
    list.setGeometry(0, 0, 150, 100);
    // Sixty rows in a list 100 pixels high leave plenty to scroll.
    for (int i = 0; i < 60; ++i)
        list.addItem(QString::number(i));
    int scrolls = 0;
    list.OnScroll = [&scrolls](QObject*) { ++scrolls; };
    form.show();
    QScrollBar* bar = list.verticalScrollBar();
    const QPoint over = list.viewport()->mapToGlobal(QPoint(20, 20));
    const QPoint away = form.mapToGlobal(QPoint(300, 250));

    list.SetMouseWheel(mwDisable);
    Turn(list.viewport(), over);
    EXPECT_EQ(bar->value(), 0);

    list.SetMouseWheel(mwEnable);
    Turn(list.viewport(), over);
    const int scrolled = bar->value();
    EXPECT_GT(scrolled, 0);

    list.SetMouseWheel(mwOnlyOnControl);
    Turn(list.viewport(), over);
    EXPECT_GT(bar->value(), scrolled);
    // Still 0 after three turns, so the one under mwDisable was swallowed and not passed up to the
    // form.
    EXPECT_EQ(form.turns, 0);
    const int before = bar->value();
    Turn(list.viewport(), away);  // handed to the list while the pointer is elsewhere
    EXPECT_EQ(bar->value(), before);
    EXPECT_EQ(form.turns, 1) << "the turn goes to the form";
    EXPECT_EQ(scrolls, 0) << "wheel scrolling is not a scroll-bar message";

    // Acts on the bar directly, like a step with its arrow, and this is what OnScroll reports.
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(scrolls, 1);
}

TEST(MaxListBox, PreviewCanTakeLeftPresses)
{
    ListBoxFixture f;
    int previewed = 0;
    // Returning true takes the event away from the list. Only presses are taken here, so the press
    // neither selects a row nor raises OnMouseDown.
    f.list->OnPreviewMessage = [&previewed](QObject*, QEvent& event) {
        ++previewed;
        return event.type() == QEvent::MouseButtonPress;
    };
    QTest::mousePress(f.Rows(), Qt::LeftButton, {}, QPoint(60, 25));
    EXPECT_EQ(f.list->GetItemIndex(), -1);
    EXPECT_EQ(f.mouseDowns, 0);
    QTest::mouseRelease(f.Rows(), Qt::LeftButton, {}, QPoint(60, 25));
    // The press and the release; the release is previewed as well, though it is not taken.
    EXPECT_EQ(previewed, 2);
    QTest::mouseClick(f.Rows(), Qt::LeftButton, {}, QPoint(10, 25));
    EXPECT_EQ(f.log.lines.front(), "down 1 10,25") << "the band is the list's own";
    EXPECT_EQ(previewed, 2);
}

TEST(MaxListBox, LocalisesItsItems)
{
    ListBoxFixture f(2);
    // The calls go through the localisation interface, so they use only what that type offers.
    MLocalizedControl& control = *f.list;
    EXPECT_EQ(control.GetTextKind(), MControlTextKind::ListBox);
    EXPECT_EQ(control.GetItemCount(), 2);
    control.SetItem(1, L"second");
    // Only rows 0 and 1 exist; an index past the end leaves the text set just before untouched.
    control.SetItem(5, L"ignored");
    EXPECT_EQ(f.list->item(1)->text(), QString("second"));
}

} // namespace
