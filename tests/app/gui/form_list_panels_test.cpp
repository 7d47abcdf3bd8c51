// The object and material panels offscreen on a document of their own: the
// row drag on the real list, its drop targets and auto-scroll, the margin
// columns, the menus' tags, the properties and clone dialogs.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include "app/gui/dlg_object.h"
#include "app/gui/dlg_object_clone.h"
#include "app/gui/form_mat_panel.h"
#include "app/gui/form_obj_panel.h"
#include "app/object_commands.h"
#include "model/document.h"
#include "model/material.h"
#include "model/object.h"
#include "tests/app/gui/menu_choice.h"
#include "tests/platform/fake_ui_services.h"
#include "tests/ui/gui/color_form_support.h"
#include "ui/gui/max_check.h"
#include "ui/gui/max_edit.h"
#include "ui/gui/max_list_box.h"
#include "ui/gui/max_number_edit.h"
#include "ui/gui/vcl_button.h"
#include "ui/gui/vcl_label.h"
#include "ui/gui/text_panel.h"
#include "ui/gui/vcl_radio_button.h"
#include "ui/gui/vcl_speed_button.h"

namespace {

// Makes a unit square with one four-cornered face and adds it to the document. The returned
// pointer lets a test go on changing the object; no test deletes it.
MObject* AddObject(MDocument& doc, const char* name, int depth = 0)
{
    auto* object = new MObject(&doc);
    object->SetName(name);
    // C++ evaluates a braced list from left to right, so the indices follow the corners round the
    // square.
    const int corners[4] = {object->AddVertex({0, 0, 0}), object->AddVertex({1, 0, 0}),
                            object->AddVertex({1, 1, 0}), object->AddVertex({0, 1, 0})};
    object->AddFace(4, corners);
    doc.addObject(object, nullptr, false);
    // Set after the adding, so that the depth asked for stands whatever addObject does to the
    // object.
    object->depth = depth;
    return object;
}

// Delivers the event at once, so its effect can be checked in the next line. The point may lie
// outside the target, as y = -240 in the auto-scroll test does, and held gives the buttons that a
// drag handler sees as down.
void SendMouse(QWidget* target, QEvent::Type type, QPoint at, Qt::MouseButtons held,
               Qt::KeyboardModifiers keys = Qt::NoModifier)
{
    // In Qt a move names no button of its own, just the held ones. A release names the left
    // button, and held is then NoButton, the state after the event.
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, QPointF(at), target->mapToGlobal(QPointF(at)), button, held, keys);
    QApplication::sendEvent(target, &event);
}

// Six objects, a to f, on slots 0 to 5 of a document, shown in an object panel without a main
// window. The callbacks only take notes, so a test can compare what the panel did to the document
// with what it reported.
class ListPanels : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Cleared first, so that a to f get slots 0 to 5 whatever a new document holds.
        doc.clearObject();
        for (const char* name : {"a", "b", "c", "d", "e", "f"})
            AddObject(doc, name);
        doc.setCurrentObjectIndex(0);
        panel = std::make_unique<TFormObjPanel>(nullptr);
        panel->SetDocument([this] { return &doc; });
        panel->OnChanged = [this](bool redraw, bool record) {
            // A bool adds 0 or 1, so a report with both flags false counts in neither sum.
            redraws += redraw;
            undoSteps += record;
        };
        // Only notes the pair. The panel moves the object itself: the drag test finds the names
        // reordered though nothing here touches the document.
        panel->OnMove = [this](TFormListPanel*, int source, int target) {
            moves.push_back({source, target});
        };
        // At this height some room stays free below six rows, which the release off the rows in
        // the margin test needs, while the longer lists of other tests have to scroll.
        panel->resize(160, 220);
        panel->show();
        panel->RefreshList();
        // Lets the pending layout and paint run, so that ItemRect gives settled positions.
        QApplication::processEvents();
        list = panel->ListBoxPalette;
        // In a Qt scroll area the viewport gets the mouse events, so presses and moves go there,
        // while keys go to the list.
        viewport = list->viewport();
    }

    // The client y of the middle of a row.
    int RowMiddle(int row) const { return list->ItemRect(row).Top + 10; }
    // The row's menu, by a right click on it.
    void RightClick(int row) { QTest::mouseClick(viewport, Qt::RightButton, {}, QPoint(80, RowMiddle(row))); }
    // Goes through a real click, so the panel prepares its menu for that row as it does for a
    // user. A failed ASSERT leaves only this helper; the calling test runs on.
    void ChooseOnRow(int row, QAction* item)
    {
        RightClick(row);
        ASSERT_TRUE(ChoosePopupItem(*panel->PopupRight, *item));
    }
    void ChooseMisc(QAction* item)
    {
        QTest::mouseClick(panel->BtnMisc, Qt::LeftButton);
        ASSERT_TRUE(ChoosePopupItem(*panel->PopupMisc, *item));
    }

    // Declared before the panel: members die in reverse order, so the panel is gone before the
    // document its callback returns.
    MDocument doc;
    // Message boxes land in its boxes list, where a test can read their text and icon.
    FakeUiServices boxes;
    std::unique_ptr<TFormObjPanel> panel;
    TMaxListBox* list = nullptr;
    QWidget* viewport = nullptr;
    int redraws = 0;
    int undoSteps = 0;
    // One source and target pair for each OnMove; it stays empty when a drag ends without a move.
    std::vector<std::pair<int, int>> moves;
};

TEST_F(ListPanels, RowsFollowTheDocumentAndItsCurrentObject)
{
    ASSERT_EQ(list->count(), 6);
    // The slots keep their numbers and the rows close up. With slot 2 empty, the rows stand for
    // objects 0, 1, 3, 4 and 5, so row 2 gives 3 and FindRow(3) gives 2.
    doc.deleteObject(2);
    doc.setCurrentObjectIndex(3);
    panel->RefreshList();
    EXPECT_EQ(list->count(), 5);
    EXPECT_EQ(panel->GetItemData(2), 3);
    EXPECT_EQ(panel->FindRow(3), 2);
    EXPECT_EQ(panel->GetCurrentData(), 3);
    // A row past the end answers -1, not some slot.
    EXPECT_EQ(panel->GetItemData(9), -1);
    // A current slot without an object moves to the nearest earlier one.
    doc.setCurrentObjectIndex(2);
    // Written straight into the field as well, so the current slot is the empty one whatever the
    // setter does with it. The refresh then steps from 2 down to 1.
    doc.currentObject = 2;
    panel->RefreshList();
    EXPECT_EQ(doc.currentObject, 1);
}

// The rows are drawn from the document: a refresh that keeps the count
// still shows the new order, and the margin icons follow their objects.
TEST_F(ListPanels, AReorderOfTheSameCountShowsAfterRefreshList)
{
    // With one object hidden, the eye icons of rows 0 and 1 differ and the two margins can be told
    // apart.
    doc.objects[1]->visible = 0;
    panel->RefreshList();
    // Cuts the left 44 pixels of a row as an image. The comparison below works only if the margin
    // looks the same in selected and unselected rows, because b becomes the current object when it
    // moves to row 0.
    const auto margin = [this](int row) {
        const TRect r = list->ItemRect(row);
        return viewport->grab().toImage().copy(0, r.Top, 44, r.Bottom - r.Top);
    };
    const QImage shown = margin(0), hidden = margin(1);
    // If both margins looked alike, the comparisons after the move would prove nothing.
    ASSERT_NE(shown, hidden);
    // Puts b in front of a. There are still six rows, so the count alone would not reveal the
    // change.
    ASSERT_TRUE(MoveObjectBetween(doc, 1, 0));
    panel->RefreshList();
    ASSERT_EQ(list->count(), 6);
    ASSERT_STREQ(doc.objects[0]->name, "b");
    EXPECT_EQ(margin(0), hidden);
    EXPECT_EQ(margin(1), shown);
    // The moved object is current, and its row is the selected one.
    EXPECT_EQ(list->GetItemIndex(), 0);
}

// The current object's row is scrolled into view; a refresh that changes
// the count keeps the top row while that row shows.
TEST_F(ListPanels, RefreshListShowsTheCurrentRowAndKeepsTheTop)
{
    for (int i = 0; i < 100; ++i)
        AddObject(doc, "more");
    doc.setCurrentObjectIndex(80);
    panel->RefreshList();
    const auto inView = [this](int row) {
        const TRect r = list->ItemRect(row);
        return r.Top >= 0 && r.Bottom <= viewport->height();
    };
    ASSERT_EQ(list->GetItemIndex(), 80);
    EXPECT_TRUE(inView(80));
    QScrollBar* bar = list->verticalScrollBar();
    // Two lines further down, row 80 still shows but the top row is another one than the refresh
    // chose, so a list rebuilt from scratch would be noticed.
    bar->setValue(bar->value() + 2);
    const int top = bar->value();
    ASSERT_TRUE(inView(80));
    AddObject(doc, "last");
    panel->RefreshList();
    // 6 from SetUp, 100 more and the last one.
    EXPECT_EQ(list->count(), 107);
    EXPECT_EQ(bar->value(), top);
    EXPECT_TRUE(inView(80));
}

// Follows one drag of row 1 from press to drop. Only the vertical distance starts it: 40 pixels
// sideways and then 3 down do nothing, 4 down do.
TEST_F(ListPanels, ThreePixelsStartNoDragFour)
{
    const int y = RowMiddle(1);
    QTest::mousePress(viewport, Qt::LeftButton, {}, QPoint(80, y));
    ASSERT_TRUE(panel->IsPressed());
    EXPECT_EQ(list->GetItemIndex(), 1);
    SendMouse(viewport, QEvent::MouseMove, QPoint(120, y), Qt::LeftButton);
    SendMouse(viewport, QEvent::MouseMove, QPoint(80, y + 3), Qt::LeftButton);
    EXPECT_FALSE(panel->IsDragging());
    SendMouse(viewport, QEvent::MouseMove, QPoint(80, y + 4), Qt::LeftButton);
    EXPECT_TRUE(panel->IsDragging());
    // The start row stays selected while the pointer passes other rows.
    SendMouse(viewport, QEvent::MouseMove, QPoint(80, RowMiddle(3)), Qt::LeftButton);
    EXPECT_EQ(list->GetItemIndex(), 1);
    // Over the middle of a row the target is the row itself, drawn as a frame; one pixel below its
    // upper edge, as in the next move, it is the gap, drawn as a bar.
    EXPECT_EQ(panel->MarkerTarget().row, 3);
    EXPECT_FALSE(panel->MarkerTarget().between);
    // Ctrl down while resting turns a bar into a frame at once.
    SendMouse(viewport, QEvent::MouseMove, QPoint(80, list->ItemRect(3).Top + 1), Qt::LeftButton);
    EXPECT_TRUE(panel->MarkerTarget().between);
    QTest::keyPress(list, Qt::Key_Control);
    EXPECT_FALSE(panel->MarkerTarget().between);
    QTest::keyRelease(list, Qt::Key_Control);
    EXPECT_TRUE(panel->MarkerTarget().between);
    SendMouse(viewport, QEvent::MouseButtonRelease, QPoint(80, list->ItemRect(3).Top + 1), Qt::NoButton);
    EXPECT_FALSE(panel->IsPressed());
    // Dropped on the upper edge of a row below: just above it, so b lands
    // behind c.
    std::vector<std::string> names;
    for (int i = 0; i < doc.objectCount; ++i)
        names.push_back(doc.objects[i]->name);
    EXPECT_EQ(names, (std::vector<std::string>{"a", "c", "b", "d", "e", "f"}));
    // One drop gives one OnMove, however many mouse moves and key changes came before.
    EXPECT_EQ(moves.size(), 1u);
}

TEST_F(ListPanels, APressWithoutADragSelects)
{
    std::vector<int> picks;
    panel->OnSelect = [&picks](TFormListPanel*, int data) { picks.push_back(data); };
    QTest::mouseClick(viewport, Qt::LeftButton, {}, QPoint(80, RowMiddle(2)));
    // The list's own click and the release both report it.
    EXPECT_EQ(picks, (std::vector<int>{2, 2}));
    EXPECT_TRUE(moves.empty());
    // A drag back onto the own row does nothing.
    QTest::mousePress(viewport, Qt::LeftButton, {}, QPoint(80, RowMiddle(2)));
    // The way out to row 3 starts the drag. Back at 2 pixels below the top of the row it came
    // from, there is no target, so row is -1 and the release moves nothing.
    SendMouse(viewport, QEvent::MouseMove, QPoint(80, RowMiddle(3)), Qt::LeftButton);
    SendMouse(viewport, QEvent::MouseMove, QPoint(80, list->ItemRect(2).Top + 2), Qt::LeftButton);
    EXPECT_EQ(panel->MarkerTarget().row, -1);
    SendMouse(viewport, QEvent::MouseButtonRelease, QPoint(80, list->ItemRect(2).Top + 2), Qt::NoButton);
    EXPECT_TRUE(moves.empty());
}

TEST_F(ListPanels, HitTestOnTheRealList)
{
    // The selected row counts as the one being dragged, though no button is pressed here.
    list->SetItemIndex(2);
    const TRect r1 = list->ItemRect(1), r3 = list->ItemRect(3), r5 = list->ItemRect(5);
    // For a gap, the expected row is the place where the dragged row 2 ends up once it is taken
    // out of its old place. The gap above row 3 therefore gives 2 and the one below it 3, while
    // the gap above row 1 stays 1. Ctrl turns a gap into the row itself, and Shift turns the
    // middle of a row into a gap.
    struct Case {
        int y;
        unsigned keys;
        int row;
        bool between;
    } cases[] = {
        {r1.Top + 10, 0, 1, false},           {r1.Top + 2, 0, 1, true},
        {r1.Bottom - 2, 0, 2, true},          {r3.Top + 2, 0, 2, true},
        {r3.Bottom - 2, 0, 3, true},          {r3.Top + 2, kDropCtrl, 3, false},
        {r3.Top + 10, kDropShift, 3, true},   {r5.Bottom + 20, 0, 5, true},
        {r5.Bottom + 20, kDropCtrl, 5, false},
    };
    for (const Case& c : cases) {
        // Packs height and keys into one number to tell which case failed: y = 50 without keys
        // reads 500.
        SCOPED_TRACE(c.y * 10 + int(c.keys));
        const MListDrop t = panel->HitTestDrop(80, c.y, c.keys);
        EXPECT_EQ(t.row, c.row);
        EXPECT_EQ(t.between, c.between);
    }
    // Above the list there is no target, whereas below the last row the last one is taken.
    EXPECT_EQ(panel->HitTestDrop(80, -5, 0).row, -1);
}

TEST_F(ListPanels, AutoScrollWaitsItsDelayNeverUnderFifty)
{
    for (int i = 0; i < 30; ++i)
        AddObject(doc, "more");
    panel->RefreshList();
    QApplication::processEvents();
    int64_t now = 1000;
    // The test moves this clock by hand and calls DragTick itself, so the delays are checked to
    // the millisecond without waiting.
    panel->Clock = [&now] { return now; };
    QScrollBar* bar = list->verticalScrollBar();
    bar->setValue(10);
    // Read back from the bar, since a scroll bar clamps its value to its range.
    const int start = bar->value();
    list->SetItemIndex(12);
    QTest::mousePress(viewport, Qt::LeftButton, {}, QPoint(80, RowMiddle(12)));
    // y = half - 5 of the top zone: one line after 295 ms.
    SendMouse(viewport, QEvent::MouseMove, QPoint(80, 5), Qt::LeftButton);
    ASSERT_TRUE(panel->IsDragging());
    // One millisecond short of the 295, so nothing moves yet; the next one completes the delay and
    // scrolls one line.
    now += 294;
    panel->DragTick();
    EXPECT_EQ(bar->value(), start);
    now += 1;
    panel->DragTick();
    EXPECT_EQ(bar->value(), start - 1);
    // Far above the list: every 50 ms, never faster.
    SendMouse(viewport, QEvent::MouseMove, QPoint(80, -240), Qt::LeftButton);
    // Tests both sides of the lower limit: 49 ms after the last line nothing happens, and at 50
    // the next one goes.
    now += 49;
    panel->DragTick();
    EXPECT_EQ(bar->value(), start - 1);
    now += 1;
    panel->DragTick();
    EXPECT_EQ(bar->value(), start - 2);
    SendMouse(viewport, QEvent::MouseButtonRelease, QPoint(80, -240), Qt::NoButton);
    // Released above the list, where there is no drop target, so a drag that only scrolled leaves
    // the order alone.
    EXPECT_TRUE(moves.empty());
}

TEST_F(ListPanels, MarginDragRecordsOneStepAtTheRelease)
{
    // The lock column down five rows.
    QTest::mousePress(viewport, Qt::LeftButton, {}, QPoint(30, RowMiddle(0)));
    // The press on row 0 and the moves over rows 1 to 4 make five locked rows; row 5 must stay
    // unlocked.
    for (int row = 1; row < 5; ++row)
        SendMouse(viewport, QEvent::MouseMove, QPoint(30, RowMiddle(row)), Qt::LeftButton);
    // Nothing is recorded while the button is down. A step for each row would make the user undo
    // five times for one stroke.
    EXPECT_EQ(undoSteps, 0);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, QPoint(30, RowMiddle(4)));
    EXPECT_EQ(undoSteps, 1);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(doc.objects[i]->lock, i < 5 ? 1 : 0) << i;
    // Locking changes nothing in the views, and the panel asks for no redraw.
    EXPECT_EQ(redraws, 0);
    // Alt on the eye of the only shown object shows the others again.
    for (int i = 0; i < 6; ++i)
        doc.objects[i]->visible = i == 1 ? 15 : 0;
    // Only b is shown at this point. All six objects come back with 15, and this counts as the
    // second step.
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::AltModifier, QPoint(8, RowMiddle(1)));
    EXPECT_EQ(undoSteps, 2);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(doc.objects[i]->visible, 15);
    // A drag released off the rows records nothing.
    QTest::mousePress(viewport, Qt::LeftButton, {}, QPoint(8, RowMiddle(5)));
    // Two pixels above the lower end of the viewport, in the free room below row 5.
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, QPoint(8, viewport->height() - 2));
    EXPECT_EQ(undoSteps, 2);
}

TEST_F(ListPanels, RightMenuChecksAndTags)
{
    doc.objects[3]->patchType = 3;
    doc.objects[3]->patchSegment = 2;
    doc.objects[3]->mirrorType = 2;
    doc.objects[3]->shading = 0;
    // Queued before the click, so the checks run from the event loop once the menu is open,
    // whether the click returns at once or waits inside the menu. They also close the menu.
    QTimer::singleShot(0, [this] {
        EXPECT_TRUE(panel->MenuPatchCatmull->isChecked());
        EXPECT_TRUE(panel->MenuMirror2->isChecked());
        EXPECT_FALSE(panel->MenuShading->isChecked());
        panel->PopupRight->close();
    });
    RightClick(3);
    QApplication::processEvents();
    EXPECT_EQ(panel->GetCurrentData(), 3);
    auto* eight = panel->PopupRight->findChild<QAction*>("MenuPatchSpline1_8");
    ASSERT_NE(eight, nullptr);
    // The tag fits what the choice then stores: 801 is 8 times 100 plus 1, and the object ends
    // with segment 8 and type 1.
    EXPECT_EQ(eight->data().toInt(), 801);
    ChooseOnRow(3, eight);
    EXPECT_EQ(doc.objects[3]->patchType, 1);
    EXPECT_EQ(doc.objects[3]->patchSegment, 8);
    auto* sixteen = panel->PopupRight->findChild<QAction*>("MenuCatmull16");
    ASSERT_NE(sixteen, nullptr);
    ChooseOnRow(3, sixteen);
    EXPECT_EQ(doc.objects[3]->patchType, 3);
    // For this type the field holds a level and not the divisions: 16 is 2 to the power of 4, so 4
    // is stored.
    EXPECT_EQ(doc.objects[3]->patchSegment, 4);
    ChooseOnRow(3, panel->MenuMirror1);
    EXPECT_EQ(doc.objects[3]->mirrorType, 1);
    // One step for each of the three choices. The first click, whose menu was closed without
    // choosing, adds none.
    EXPECT_EQ(undoSteps, 3);
}

TEST_F(ListPanels, CloneAndCreateThroughTheButtons)
{
    // Takes the place of the clone dialog: true stands for OK, with the request filled in. The
    // count comes first, so 6 objects and 3 clones make 9 rows.
    panel->AskClone = [](MCloneRequest& request) {
        request = {3, 0, {10, 0, 0}};
        return true;
    };
    QTest::mouseClick(panel->BtnClone, Qt::LeftButton);
    EXPECT_EQ(list->count(), 9);
    EXPECT_EQ(undoSteps, 1);
    // False stands for a cancelled dialog, which must leave the list at 9.
    panel->AskClone = [](MCloneRequest&) { return false; };
    QTest::mouseClick(panel->BtnClone, Qt::LeftButton);
    EXPECT_EQ(list->count(), 9);
    QTest::mouseClick(panel->BtnCreate, Qt::LeftButton);
    EXPECT_EQ(list->count(), 10);
    // The new object takes slot 9, behind the nine others, and is current in the document and in
    // the panel alike.
    EXPECT_EQ(doc.currentObject, 9);
    EXPECT_EQ(panel->GetCurrentData(), 9);
}

TEST_F(ListPanels, AVanishedRowRebuildsAfterThePaint)
{
    // Changes the document without telling the panel. The paint comes upon a row that has lost its
    // object but leaves the list as it is, so the count is still 6; the rebuild waits for the
    // event loop.
    doc.deleteObject(4);
    viewport->repaint();
    EXPECT_EQ(list->count(), 6);
    QApplication::processEvents();
    EXPECT_EQ(list->count(), 5);
}

TEST_F(ListPanels, ShowColorMovesTheName)
{
    // The colour box takes the row height and 4 pixels more.
    panel->MenuShowColor->setChecked(true);
    // Choosing the item flips its check, so starting from on, this first choice gives the picture
    // without colour boxes and the next one the picture with them.
    ChooseMisc(panel->MenuShowColor);
    ASSERT_FALSE(panel->MenuShowColor->isChecked());
    const QImage without = viewport->grab().toImage();
    ChooseMisc(panel->MenuShowColor);
    const QImage with = viewport->grab().toImage();
    // Row 1 (not selected): the first dark text pixel from the margin on.
    const auto firstInk = [](const QImage& image, int y0) {
        // Starts just right of the 44-pixel margin and keeps off the upper and lower edges of the
        // row; a grey value below 100 counts as ink.
        for (int x = 45; x < image.width(); ++x)
            for (int y = y0 + 4; y < y0 + 16; ++y)
                if (qGray(image.pixel(x, y)) < 100)
                    return x;
        return -1;
    };
    const int top = list->ItemRect(1).Top;
    // Without the box, the first ink is the name, at 48 or further right.
    EXPECT_EQ(firstInk(without, top) >= 48, true);
    EXPECT_LT(firstInk(with, top), 48 + 2);  // the box's frame at 46
    // A third choice switches the boxes off again, so the item works in both directions.
    ChooseMisc(panel->MenuShowColor);
    EXPECT_FALSE(panel->MenuShowColor->isChecked());
}

TEST(MatPanel, CommitsAndMenus)
{
    MDocument doc;
    FakeUiServices boxes;
    for (const char* name : {"red", "green"}) {
        auto* material = new MMaterial();
        material->SetName(name);
        doc.addMaterial(material);
    }
    doc.setCurrentMaterialIndex(0);
    TFormMatPanel panel(nullptr);
    panel.SetDocument([&doc] { return &doc; });
    std::vector<std::wstring> steps;
    // Stands in for the owner of the panel: it notes the name of the step and refreshes the list,
    // so the counts below are those after the step.
    panel.OnCommit = [&](const std::wstring& name, bool) {
        steps.push_back(name);
        panel.RefreshList();
    };
    panel.show();
    panel.RefreshList();
    EXPECT_EQ(panel.ListBoxPalette->count(), 2);
    EXPECT_EQ(panel.GetCurrentData(), 0);
    QTest::mouseClick(panel.BtnClone, Qt::LeftButton);
    QTest::mouseClick(panel.BtnCreate, Qt::LeftButton);
    const auto deleteUnused = [&panel] {
        QTest::mouseClick(panel.BtnMisc, Qt::LeftButton);
        ASSERT_TRUE(ChoosePopupItem(*panel.PopupMisc, *panel.MenuDeleteUnused));
    };
    // Two materials from the start, one clone and one new; the last two get the generated names
    // mat1 and mat2.
    EXPECT_EQ(panel.ListBoxPalette->count(), 4);
    EXPECT_STREQ(doc.materials[panel.GetItemData(2)]->name, "mat1");
    EXPECT_STREQ(doc.materials[panel.GetItemData(3)]->name, "mat2");
    // No object uses any of the four, so all of them go, the current one included.
    deleteUnused();
    EXPECT_EQ(panel.ListBoxPalette->count(), 0);
    // The names are compared in Japanese, so this test counts on the English interface not being
    // switched on.
    EXPECT_EQ(steps, (std::vector<std::wstring>{L"材質の複製", L"新規材質", L"未使用材質の削除"}));
    // With nothing left to delete, a notice appears and no further step is recorded.
    deleteUnused();
    EXPECT_EQ(steps.size(), 3u);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, L"未使用材質はありません");
}

TEST(DlgObject, NameChecksKeepTheObjectShown)
{
    MDocument doc;
    doc.clearObject();
    AddObject(doc, "Obj1");
    AddObject(doc, "box");
    FakeUiServices boxes;
    TDlgObject dialog(nullptr);
    dialog.LoadObjects(doc.objects, doc.objectCount, 1);
    EXPECT_EQ(dialog.EditName->GetText(), L"box");
    // Differs from Obj1 only in case and still counts as the same name.
    dialog.EditName->SetText(L"obj1");
    dialog.ListBoxPalette->SetItemIndex(0);
    // The list has already moved to row 0, but the fields still belong to object 1. The check
    // fails, so the list goes back to row 1 and the field to the last accepted name.
    EXPECT_FALSE(dialog.CommitAndSwitch());
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, L"同名のオブジェクトが存在します");
    EXPECT_EQ(boxes.boxes[0].icon, MBoxIcon::Warning);
    EXPECT_EQ(dialog.ListBoxPalette->GetItemIndex(), 1);
    EXPECT_EQ(dialog.EditName->GetText(), L"box");
    // A double quote is refused, and so is the empty name below; with the duplicate that makes
    // three boxes.
    dialog.EditName->SetText(L"a\"b");
    EXPECT_FALSE(dialog.CommitAndSwitch());
    dialog.EditName->SetText(L"");
    EXPECT_FALSE(dialog.CommitAndSwitch());
    EXPECT_EQ(boxes.boxes.size(), 3u);
    // A CP932 name and blanks pass.
    dialog.EditName->SetText(L"箱  ");
    dialog.ListBoxPalette->SetItemIndex(0);
    EXPECT_TRUE(dialog.CommitAndSwitch());
    // The blanks at the end are kept, and the row shows the new name without the list being loaded
    // again.
    EXPECT_EQ(dialog.ListBoxPalette->item(1)->text(), QString::fromStdWString(L"箱  "));
}

// The dialog works on records of its own. A switch stores the fields in the record of the object
// being left, and the objects themselves change only in WriteBack.
TEST(DlgObject, EditsKeptAcrossSwitchesCancelDropsThem)
{
    MDocument doc;
    doc.clearObject();
    AddObject(doc, "a");
    AddObject(doc, "b")->patchType = 3;
    doc.objects[1]->patchSegment = 3;
    TDlgObject dialog(nullptr);
    dialog.LoadObjects(doc.objects, doc.objectCount, 0);
    dialog.CheckVisible->SetChecked(false);
    dialog.RadioMirrorJoin->Click();
    dialog.ListBoxPalette->SetItemIndex(1);
    ASSERT_TRUE(dialog.CommitAndSwitch());
    // Level 3 shows 8 divisions; 12 stores level 3, 16 level 4.
    EXPECT_EQ(dialog.EditPatchSeg->GetPosition(), 8);
    // The panel shows the polygon count for the record's type 3 and level 3, computed by the
    // object itself.
    EXPECT_EQ(dialog.PanelFacePatch->GetCaption(), std::to_wstring(doc.objects[1]->CountPatchPolygons(3, 3)));
    dialog.EditPatchSeg->SetPosition(16);
    dialog.ListBoxPalette->SetItemIndex(0);
    ASSERT_TRUE(dialog.CommitAndSwitch());
    // The controls are filled from the record and not from the object, which is still visible at
    // this point.
    EXPECT_FALSE(dialog.CheckVisible->GetChecked());
    EXPECT_TRUE(dialog.RadioMirrorJoin->GetChecked());
    EXPECT_EQ(dialog.Records()[1].patchSegments, 4);
    // Cancel: nothing reaches the objects.
    EXPECT_EQ(doc.objects[0]->visible, 15);
    EXPECT_EQ(doc.objects[1]->patchSegment, 3);
    // OK writes every record back.
    dialog.BtnOkClick();
    // Gets the same array and count as LoadObjects, so records and objects pair up by index. The
    // cleared check is stored as 0, the join radio as mirror type 2 and 16 divisions as level 4.
    dialog.WriteBack(doc.objects, doc.objectCount);
    EXPECT_EQ(doc.objects[0]->visible, 0);
    EXPECT_EQ(doc.objects[0]->mirrorType, 2);
    EXPECT_EQ(doc.objects[1]->patchSegment, 4);
}

TEST(DlgObject, PatchRadios)
{
    MDocument doc;
    doc.clearObject();
    AddObject(doc, "a")->patchSegment = 1;
    TDlgObject dialog(nullptr);
    dialog.LoadObjects(doc.objects, doc.objectCount, 0);
    // Without a patch type the division count means nothing, so the field and its label are off.
    EXPECT_FALSE(dialog.EditPatchSeg->isEnabled());
    EXPECT_FALSE(dialog.LabelPatchSeg->isEnabled());
    dialog.RadioPatchCatmull->Click();
    EXPECT_TRUE(dialog.EditPatchSeg->isEnabled());
    // The stored level 1 shows as 2 divisions, 2 to the power of 1.
    EXPECT_EQ(dialog.EditPatchSeg->GetPosition(), 2);
    EXPECT_FALSE(dialog.RadioPatchNone->GetChecked());
}

// The mode is kept outside the dialog and passes from one to the next, but only through OK. The
// first check relies on the offset mode being in force, so an earlier user of this dialog in the
// same run must not leave another one behind.
TEST(DlgObjectClone, ModeIsRememberedCountAndOffsetStartAfresh)
{
    {
        TDlgObjectClone dialog(nullptr);
        EXPECT_TRUE(dialog.RadioOffset->GetChecked());
        dialog.RadioCenter->Click();
        EXPECT_FALSE(dialog.RadioOffset->GetChecked());
        dialog.EditCount->SetPosition(5);
        dialog.EditX->SetPosition(3);
        dialog.OkBtn->click();
        EXPECT_EQ(dialog.result(), mrOk);
        EXPECT_EQ(dialog.GetRequest().count, 5);
        EXPECT_EQ(dialog.GetMode(), 1);
    }
    {
        TDlgObjectClone dialog(nullptr);
        EXPECT_TRUE(dialog.RadioCenter->GetChecked());
        // The 5 and the 3 set in the first dialog are gone: count starts at 1 and offset at 0,
        // although that dialog was closed with OK.
        EXPECT_EQ(dialog.GetCount(), 1);
        EXPECT_EQ(dialog.GetOffset().x, 0.0f);
        // Cancel keeps the mode.
        dialog.RadioMirror->Click();
        dialog.BtnCancel->click();
    }
    TDlgObjectClone dialog(nullptr);
    EXPECT_TRUE(dialog.RadioCenter->GetChecked());
    // Sets the offset mode again and confirms it, since the remembered one would otherwise reach
    // the next dialog made in this run, or this very test when it is repeated.
    dialog.RadioOffset->Click();
    dialog.OkBtn->click();
}

// The panels and dialogs in both languages, saved for a look when
// ZR_SCREENSHOT_DIR is set.
TEST(SidePanelScreens, BothLanguages)
{
    for (const wchar_t* language : {L"", L"English"}) {
        // Comes before the panels and dialogs, which take their captions from the language in
        // force when they are made. As the first local it is also destroyed last. Joining L"" to
        // the macro's narrow literal makes one wide literal.
        ProgramFolderScope scope(L"" ZR_SOURCE_DIR, language);
        MDocument doc;
        doc.clearObject();
        AddObject(doc, "body");
        // One indented and locked object, and after it a hidden one, give the pictures rows in
        // different states.
        AddObject(doc, "arm", 1)->lock = 1;
        AddObject(doc, "hidden")->visible = 0;
        for (const char* name : {"skin", "metal"}) {
            auto* material = new MMaterial();
            material->SetName(name);
            material->color[1] = 0.3f;
            doc.addMaterial(material);
        }
        doc.setCurrentObjectIndex(0);
        doc.setCurrentMaterialIndex(1);
        TFormObjPanel objects(nullptr);
        objects.SetDocument([&doc] { return &doc; });
        TFormMatPanel materials(nullptr);
        materials.SetDocument([&doc] { return &doc; });
        TDlgObject properties(nullptr);
        properties.LoadObjects(doc.objects, doc.objectCount, 0);
        TDlgObjectClone clone(nullptr);
        // An empty language name goes with the Japanese captions.
        const bool english = *language != 0;
        EXPECT_EQ(objects.BtnCreate->text(), QString::fromStdWString(english ? L"New" : L"新規"));
        EXPECT_EQ(properties.windowTitle(),
                  QString::fromStdWString(english ? L"Object Settings" : L"オブジェクト設定"));
        EXPECT_EQ(clone.windowTitle(), QString::fromStdWString(english ? L"Clone Object" : L"オブジェクトの複製"));
        // The two arrays run in step, so names[i] belongs to shots[i]. The list panels must stay
        // in the first two places, because the loop casts those without a check.
        QWidget* const shots[] = {&objects, &materials, &properties, &clone, objects.PopupMisc, objects.PopupRight,
                                  materials.PopupMisc};
        const char* const names[] = {"objpanel", "matpanel", "objprops", "objclone", "objmisc", "objmenu", "matmisc"};
        for (size_t i = 0; i < std::size(shots); ++i) {
            shots[i]->show();
            if (i < 2)
                static_cast<TFormListPanel*>(shots[i])->RefreshList();
            QApplication::processEvents();
            // Without the variable the windows are still shown and refreshed, but nothing is
            // saved. The language ends the file name, giving objpanel.png and objpanelEnglish.png.
            if (const char* out = std::getenv("ZR_SCREENSHOT_DIR"))
                shots[i]->grab().save(QString(out) + "/" + names[i] + QString::fromWCharArray(language) + ".png");
            shots[i]->hide();
        }
    }
}

} // namespace
