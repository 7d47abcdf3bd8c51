/*
 * Tests a group box that folds down to its header, keeps a chain of groups stacked below it and
 * paints itself in two styles. Folding, resizing, moving and changing a gap all place the next
 * group anew, and so on down the chain, so positions are checked as sums of heights and gaps. The
 * expanded height is remembered apart from the current one and returns on unfolding. Expected
 * sizes and pixel rows are worked out from FontHeight(), so they do not depend on one particular
 * font.
 */
#include "ui/gui/max_group_box.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QTest>

#include "widget_test_support.h"

namespace {

// A column of three chained groups in a form, shown or not.
struct Column {
    // The groups are 100, 120 and 140 pixels high. Only the first is given a place; linking moves
    // the others below it.
    explicit Column(bool shown)
    {
        form.resize(300, 800);
        for (int i = 0; i < 3; ++i) {
            groups[i] = new TMaxGroupBox(&form);
            groups[i]->setGeometry(0, 0, 200, 100 + 20 * i);
        }
        groups[0]->move(0, 8);
        groups[0]->SetNextGroup(groups[1]);
        groups[1]->SetNextGroup(groups[2]);
        if (shown)
            form.show();
    }
    // The form deletes the groups as its children, so plain pointers are enough.
    QWidget form;
    TMaxGroupBox* groups[3];
};

TEST(MaxGroupBox, FoldingKeepsTheExpandedHeight)
{
    // Qt holds back the resize and move events of a hidden widget until it is shown, so the
    // heights must also come out right without them.
    for (bool shown : {true, false}) {
        Column column(shown);
        TMaxGroupBox& group = *column.groups[0];
        const int folded = group.FontHeight() + 2;
        // Resizing an open group also sets the height it returns to after folding.
        group.resize(200, 245);
        group.SetMinimized(true);
        EXPECT_EQ(group.height(), folded) << shown;
        EXPECT_EQ(group.GetMaxHeight(), 245);
        group.SetMinimized(false);
        EXPECT_EQ(group.height(), 245);

        group.SetMinimized(true);
        // On a folded group this changes only the remembered height, which shows on unfolding. On
        // an open group, as with 120 below, it applies at once.
        group.SetMaxHeight(100);
        EXPECT_EQ(group.height(), folded) << "a folded group stays folded";
        group.SetMinimized(false);
        EXPECT_EQ(group.height(), 100);
        group.SetMaxHeight(120);
        EXPECT_EQ(group.height(), 120);
    }
}

TEST(MaxGroupBox, ChainedGroupsFollowAsTheFirstFolds)
{
    for (bool shown : {true, false}) {
        Column column(shown);
        TMaxGroupBox** g = column.groups;
        // Each top is the one above plus that group's height plus a gap of 8: 116 for the second
        // group and 244 for the third.
        EXPECT_EQ(g[1]->y(), 8 + 100 + 8) << shown;
        EXPECT_EQ(g[2]->y(), 8 + 100 + 8 + 120 + 8) << shown;

        g[0]->SetMinimized(true);
        const int folded = g[0]->FontHeight() + 2;
        EXPECT_EQ(g[1]->y(), 8 + folded + 8) << shown;
        EXPECT_EQ(g[2]->y(), 8 + folded + 8 + 120 + 8) << shown;

        // The gap belongs to the upper group of a pair, so this moves only the third group, and it
        // does so at once.
        g[1]->SetNextOffset(20);
        EXPECT_EQ(g[2]->y(), 8 + folded + 8 + 120 + 20) << shown;
        g[0]->SetMinimized(false);
        EXPECT_EQ(g[1]->y(), 8 + 100 + 8) << shown;
        EXPECT_EQ(g[2]->y(), 8 + 100 + 8 + 120 + 20) << shown;

        g[0]->move(0, 50);  // moving the first group moves the column
        if (!shown)
            column.form.show();  // a hidden widget hears of its moves when shown
        // The changed gap survives the move: 50 + 100 + 8 + 120 + 20 = 298.
        EXPECT_EQ(g[2]->y(), 50 + 100 + 8 + 120 + 20) << shown;
    }
}

TEST(MaxGroupBox, RefusesForeignChildrenAndNeighboursAndLoops)
{
    QWidget form, other;
    // Parents are declared before their children, so the children are destroyed first and leave
    // the parent's list. Otherwise the parent would try to delete objects that live on the stack.
    TMaxGroupBox a(&form), b(&form);
    QWidget foreignChild(&other), ownChild(&a);
    // The panel must be a child of the group itself; a refused one leaves the pointer as it was,
    // here null.
    a.SetChildPanel(&foreignChild);
    EXPECT_EQ(a.GetChildPanel(), nullptr);
    a.SetChildPanel(&ownChild);
    EXPECT_EQ(a.GetChildPanel(), &ownChild);

    // A neighbour must share the group's parent, since both are placed in the same coordinates.
    TMaxGroupBox stranger(&other);
    a.SetNextGroup(&stranger);
    EXPECT_EQ(a.GetNextGroup(), nullptr);
    a.SetNextGroup(&b);
    EXPECT_EQ(a.GetNextGroup(), &b);
    // This link would close the ring a, b, a, and a walk down the chain would not end.
    b.SetNextGroup(&a);
    EXPECT_EQ(b.GetNextGroup(), nullptr) << "a chain never leads back to its start";
    // A refused link leaves the existing one in place and does not clear it.
    a.SetNextGroup(&a);
    EXPECT_EQ(a.GetNextGroup(), &b);
}

TEST(MaxGroupBox, ChildPanelFillsTheInsideAndHidesWhenFolded)
{
    QWidget form;
    TMaxGroupBox group(&form);
    QWidget child(&group);
    group.SetChildPanel(&child);
    form.show();
    group.resize(150, 90);
    const int fh = group.FontHeight();
    // The panel leaves 2 pixels at the left, right and bottom and the header's font height at the
    // top: 150 - 4 = 146 wide.
    EXPECT_EQ(child.geometry(), QRect(2, fh, 146, 90 - fh - 2));
    EXPECT_TRUE(child.isVisible());
    group.SetMinimized(true);
    EXPECT_FALSE(child.isVisible());
    EXPECT_EQ(child.height(), 90 - fh - 2) << "the child keeps the expanded size";
    group.SetMinimized(false);
    EXPECT_TRUE(child.isVisible());
}

TEST(MaxGroupBox, HeaderClicksFoldOtherPressesAreMouseDowns)
{
    QWidget form;
    TMaxGroupBox group(&form);
    form.show();
    int downs = 0;
    group.OnMouseDown = [&downs](QObject*, TMouseButton, TShiftState, int, int) { ++downs; };

    // A left press at y 5 hits the strip that folds. It is used up there, so OnMouseDown stays
    // silent.
    QTest::mouseClick(&group, Qt::LeftButton, {}, QPoint(30, 5));
    EXPECT_TRUE(group.GetMinimized());
    QTest::mouseClick(&group, Qt::LeftButton, {}, QPoint(30, 5));
    EXPECT_FALSE(group.GetMinimized());
    EXPECT_EQ(downs, 0);

    // y 12 is already below the folding strip, so this is an ordinary press. The right press at y
    // 5 is one too, which makes two.
    QTest::mouseClick(&group, Qt::LeftButton, {}, QPoint(30, 12));
    EXPECT_FALSE(group.GetMinimized());
    QTest::mouseClick(&group, Qt::RightButton, {}, QPoint(30, 5));
    EXPECT_FALSE(group.GetMinimized());
    EXPECT_EQ(downs, 2);

    group.SetEnableMinimized(false);
    QTest::mouseClick(&group, Qt::LeftButton, {}, QPoint(30, 5));
    EXPECT_FALSE(group.GetMinimized());
    EXPECT_EQ(downs, 2) << "a header press of a fixed group does nothing";
    QTest::mouseMove(&group, QPoint(30, 5));
    // The hand marks a header that can be folded; a fixed group shows the plain arrow.
    EXPECT_EQ(group.cursor().shape(), Qt::ArrowCursor);
    group.SetEnableMinimized(true);
    QTest::mouseMove(&group, QPoint(31, 5));
    EXPECT_EQ(group.cursor().shape(), Qt::PointingHandCursor);

    // Header presses do nothing on a fixed group, so one left folded could not be opened with the
    // mouse.
    group.SetMinimized(true);
    group.SetEnableMinimized(false);
    EXPECT_FALSE(group.GetMinimized()) << "fixing a folded group unfolds it";
}

TEST(MaxGroupBox, DefaultStyleDrawsAnEtchedFrameAndTheFoldBox)
{
    QWidget form;
    TMaxGroupBox group(&form);
    group.SetColor(RGB(200, 210, 220));
    group.setGeometry(0, 0, 120, 60);
    group.SetCaption(L"   A");  // leading blanks: the background without ink
    const int fh = group.FontHeight();
    // The middle of the header: the frame's top line runs at a - 1 and the fold box is centred on
    // row a.
    const int a = fh / 2;
    const TColor back = RGB(200, 210, 220);
    const TColor shadow = ColorToRGB(clBtnShadow), light = ColorToRGB(clBtnHighlight),
                 dark = ColorToRGB(cl3DDkShadow);

    QImage image = Grab(group);
    // The frame is a shadow rectangle with a light one shifted by a pixel right and down. On the
    // left they show at x 0 and 1, on the right at 118 and 119.
    EXPECT_EQ(PixelAt(image, 0, 40), shadow);
    EXPECT_EQ(PixelAt(image, 1, 40), light);
    EXPECT_EQ(PixelAt(image, 118, 40), shadow);
    EXPECT_EQ(PixelAt(image, 119, 40), light);
    EXPECT_EQ(PixelAt(image, 60, 58), shadow);
    EXPECT_EQ(PixelAt(image, 60, 59), light);
    // The shadow ends at row 58 and the light line starts at x 1, so neither reaches this corner.
    EXPECT_EQ(PixelAt(image, 0, 59), back);
    EXPECT_EQ(PixelAt(image, 100, a - 1), shadow);  // the top line beyond the caption
    EXPECT_EQ(PixelAt(image, 19, a - 1), back) << "the caption's opaque background covers the line";
    EXPECT_EQ(PixelAt(image, 60, 30), back);

    // The fold box: a minus, and a plus when folded.
    EXPECT_EQ(PixelAt(image, 8, a), dark);
    // The box spans x 8 to 16 and rows a - 4 to a + 4, with its centre at (12, a).
    EXPECT_EQ(PixelAt(image, 16, a - 4), dark);
    EXPECT_EQ(PixelAt(image, 12, a), dark);
    EXPECT_EQ(PixelAt(image, 12, a - 1), light);
    EXPECT_EQ(PixelAt(image, 15, a), light);
    group.SetMinimized(true);
    // The image is a snapshot, so the folded state needs a new one.
    image = Grab(group);
    EXPECT_EQ(PixelAt(image, 12, a - 1), dark);
    EXPECT_EQ(PixelAt(image, 12, a + 1), dark);
    // The plus's upright covers only rows a - 1 to a + 1.
    EXPECT_EQ(PixelAt(image, 12, a + 2), light);

    // Counts dark pixels to the right of the fold box. The background has red 200, well above the
    // threshold of 100.
    int ink = 0;
    for (int y = 0; y < fh; ++y)
        for (int x = 18; x < 60; ++x)
            ink += GetRValue(PixelAt(image, x, y)) < 100;
    EXPECT_GT(ink, 0) << "the caption in the font's colour";
}

TEST(MaxGroupBox, DisabledCaptionIsEngraved)
{
    QWidget form;
    TMaxGroupBox group(&form);
    group.SetColor(RGB(200, 210, 220));
    group.setGeometry(0, 0, 120, 60);
    group.SetCaption(L"WWW");
    group.setEnabled(false);
    const QImage image = Grab(group);
    // The area starts right of the fold box and stops short of the frame's right-hand lines at x
    // 118 and 119.
    int shadowInk = 0, lightInk = 0, black = 0;
    for (int y = 0; y < group.FontHeight() + 1; ++y)
        for (int x = 18; x < 116; ++x) {
            const TColor c = PixelAt(image, x, y);
            shadowInk += c == ColorToRGB(clBtnShadow);
            lightInk += c == ColorToRGB(clBtnHighlight);
            black += GetRValue(c) < 100;
        }
    EXPECT_GT(shadowInk, 0);
    EXPECT_GT(lightInk, 0);
    EXPECT_EQ(black, 0);
}

TEST(MaxGroupBox, AliasStyleDrawsACaptionBarAndLetsTheCornerThrough)
{
    QWidget form;
    form.resize(200, 100);
    QPalette palette = form.palette();
    palette.setColor(QPalette::Window, QColor(200, 210, 220));
    form.setPalette(palette);
    // Siblings stack in order of creation, so this widget lies under the group and childAt() finds
    // it where the group lets the mouse through.
    QWidget beneath(&form);
    beneath.setGeometry(0, 0, 200, 100);
    TMaxGroupBox group(&form);
    group.SetColor(RGB(200, 210, 220));
    group.setGeometry(0, 0, 120, 60);
    group.SetStyle(mgbAlias);
    form.show();
    const int fh = group.FontHeight();
    const TColor caption = ColorToRGB(clActiveCaption);

    const QImage image = Grab(form);
    EXPECT_EQ(PixelAt(image, 0, 0), caption);
    EXPECT_EQ(PixelAt(image, 120 - fh - 3, 1), caption);
    // The bar fills rows 0 to fh + 1, so row fh + 2 is the first of the background.
    EXPECT_EQ(PixelAt(image, 60, fh + 1), caption);
    EXPECT_EQ(PixelAt(image, 60, fh + 2), RGB(200, 210, 220));
    EXPECT_EQ(PixelAt(image, 0, 30), ColorToRGB(clBtnShadow));
    EXPECT_EQ(PixelAt(image, 119, 30), ColorToRGB(clBtnHighlight));
    EXPECT_EQ(PixelAt(image, 60, 59), ColorToRGB(clBtnHighlight));
    EXPECT_EQ(PixelAt(image, 0, 59), ColorToRGB(clBtnShadow));

    // width - x + y < fh + 2 lets the mouse through.
    EXPECT_EQ(form.childAt(118, 1), &beneath);
    // Here 120 - x + y is fh + 4, not below fh + 2, so the group takes the mouse. At (118, 1) the
    // sum is only 3, which is let through.
    EXPECT_EQ(form.childAt(120 - fh - 3, 1), &group);
    EXPECT_EQ(form.childAt(118, fh + 2), &group);
    // The default style has no cut corner, so the same point now hits the group.
    group.SetStyle(mgbDefault);
    EXPECT_EQ(form.childAt(118, 1), &group);
}

TEST(MaxGroupBox, RaisesEnterAndLeave)
{
    TMaxGroupBox group;
    int enters = 0, leaves = 0;
    group.OnMouseEnter = [&enters](QObject*) { ++enters; };
    group.OnMouseLeave = [&leaves](QObject*) { ++leaves; };
    Enter(group);
    Leave(group);
    EXPECT_EQ(enters, 1);
    EXPECT_EQ(leaves, 1);
}

} // namespace
