/*
 * Checks how TFormSnap windows snap while being dragged, accept dropped files on behalf of an
 * owner, and raise key events. Most snapping cases go through DragBy, which works out where a drag
 * would put the window and lets SnapMovingRect correct that rectangle; one test sends a real mouse
 * drag to the caption instead. Positions are compared in parent coordinates when the form has a
 * parent window, and in screen coordinates when it floats.
 */
#include "ui/gui/form_snap.h"

#include <gtest/gtest.h>

#include <QDropEvent>
#include <QMimeData>
#include <QTest>
#include <QUrl>

namespace {

// A stand-in for the main window: records what is dropped on it.
class DropOwner : public QWidget {
public:
    // A form with this owner is expected to accept drops as well, while a form without an owner
    // does not.
    DropOwner() { setAcceptDrops(true); }
    QList<QUrl> dropped;

protected:
    void dragEnterEvent(QDragEnterEvent* event) override { event->acceptProposedAction(); }
    void dropEvent(QDropEvent* event) override
    {
        dropped = event->mimeData()->urls();
        event->acceptProposedAction();
    }
};

// The rectangle a caption drag by (dx, dy) leaves the window at.
QRect DragBy(TFormSnap& form, QPoint delta)
{
    // SnapMovingRect works on screen coordinates, but pos() is relative to the parent window, so
    // the rectangle is converted both ways. Without a parent, pos() is already a screen position.
    // The form itself is not moved, so successive calls start from the same place.
    QWidget* parent = form.GetParentWindow();
    QRect rect(form.pos() + delta, form.size());
    if (parent)
        rect.moveTopLeft(parent->mapToGlobal(rect.topLeft()));
    form.SnapMovingRect(rect);
    if (parent)
        rect.moveTopLeft(parent->mapFromGlobal(rect.topLeft()));
    return rect;
}

} // namespace

TEST(FormSnap, InsideAParentItSnapsToTheClientEdgesAndToSiblings)
{
    QWidget parent;
    parent.resize(400, 300);
    TFormSnap a(nullptr), b(nullptr);
    a.SetParentWindow(&parent);
    b.SetParentWindow(&parent);
    a.SetClientSize(60, 40);
    b.SetClientSize(80, 100);
    b.move(100, 50);
    parent.show();
    a.show();
    b.show();
    ASSERT_EQ(a.GetParentWindow(), &parent);
    EXPECT_EQ(a.ClientWidth(), 60);

    // This puts a beside b vertically: b starts at 50 with a client height of 100.
    a.move(0, 60);
    const int w = a.width();
    // The right edge of b is at 100 + b.width(). A drag ending 2 pixels past it is pulled back,
    // and the next line shows that 3 pixels is already too far.
    EXPECT_EQ(DragBy(a, {100 + b.width() + 2, 0}).left(), 100 + b.width());
    EXPECT_EQ(DragBy(a, {100 + b.width() + 3, 0}).left(), 100 + b.width() + 3);
    // The right side of a would end 2 pixels short of the parent's width of 400, so it is pulled
    // onto that edge.
    EXPECT_EQ(DragBy(a, {400 - w - 2, 0}).left(), 400 - w);
    // This would end at (-30, -20). Leaving the parent is corrected over more than the 2 pixels
    // that count inside it.
    EXPECT_EQ(DragBy(a, {-30, -80}).topLeft(), QPoint(0, 0));
    // A hidden sibling is no edge.
    b.hide();
    // The same drag snapped while b was visible.
    EXPECT_EQ(DragBy(a, {100 + b.width() + 2, 0}).left(), 100 + b.width() + 2);

    // Floating it moves freely, and keeps its client size.
    a.SetParentWindow(nullptr);
    EXPECT_EQ(a.GetParentWindow(), nullptr);
    EXPECT_TRUE(a.isWindow());
    EXPECT_EQ(a.ClientWidth(), 60);
    a.move(500, 500);
    // One pixel from the screen origin would snap inside a parent, yet here the position stays at
    // (1, 1).
    EXPECT_EQ(DragBy(a, {1 - 500, 1 - 500}).topLeft(), QPoint(1, 1));
}

TEST(FormSnap, CaptionDragMovesAndSnaps)
{
    QWidget parent;
    parent.resize(400, 300);
    TFormSnap form(nullptr);
    form.setWindowTitle("Tool");
    form.SetParentWindow(&parent);
    form.SetClientSize(60, 40);
    form.move(50, 50);
    parent.show();
    form.show();
    QWidget* caption = form.childAt(20, 5);
    ASSERT_NE(caption, nullptr);
    // Pressed at x = 20 and moved 49 pixels left, the form would go from 50 to 1, which is close
    // enough to the edge to end at 0.
    QTest::mousePress(caption, Qt::LeftButton, {}, QPoint(20, 5));
    QMouseEvent move(QEvent::MouseMove, QPointF(20 - 49, 5), caption->mapToGlobal(QPointF(20 - 49, 5)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(caption, &move);
    QTest::mouseRelease(caption, Qt::LeftButton, {}, QPoint(20 - 49, 5));
    EXPECT_EQ(form.pos(), QPoint(0, 50));  // 1 px from the left edge snapped onto it
}

TEST(FormSnap, DroppedFilesReachTheOwnerForm)
{
    DropOwner owner;
    TFormSnap form(&owner);
    EXPECT_EQ(form.OwnerForm, &owner);
    EXPECT_TRUE(form.acceptDrops());
    // The events hold only a pointer to the data, so it must outlive both of them.
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile("/tmp/a.zro")});
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&form, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&form, &drop);
    EXPECT_EQ(owner.dropped, QList<QUrl>{QUrl::fromLocalFile("/tmp/a.zro")});

    TFormSnap orphan(nullptr);
    EXPECT_EQ(orphan.OwnerForm, nullptr);
    EXPECT_FALSE(orphan.acceptDrops());
}

TEST(FormSnap, KeysRaiseItsKeyEventsAndItKnowsItsControls)
{
    TFormSnap form(nullptr);
    std::vector<uint16_t> keys;
    form.OnKeyDown = [&keys](QObject*, uint16_t& key, TShiftState) { keys.push_back(key); };
    // Setting bit 0x1000 tells key-up entries from key-down entries in the shared list. It is set
    // on a copy, so the key passed by reference stays unchanged.
    form.OnKeyUp = [&keys](QObject*, uint16_t& key, TShiftState) { keys.push_back(uint16_t(key | 0x1000)); };
    QTest::keyClick(&form, Qt::Key_F5);
    // 0x74 is the Windows virtual key code of F5, so Qt's own key value must have been translated.
    EXPECT_EQ(keys, (std::vector<uint16_t>{0x74, 0x1074}));
    // The client widget is the parent and deletes the control, so the test does not.
    QWidget* control = new QWidget(form.Client());
    EXPECT_TRUE(IsOnToolWindow(control));
    QWidget other;
    EXPECT_FALSE(IsOnToolWindow(&other));
}
