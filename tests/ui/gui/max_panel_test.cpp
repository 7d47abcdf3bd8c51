/*
 * Checks the panel classes by the pixels they paint, the positions of their children after
 * scrolling and the mouse events they raise. Paint tests render a widget into an image and probe
 * single pixels on both sides of each edge. Scroll tests use content taller than the panel, so
 * there is something to scroll, and compare the children's tops after each call. The steps within
 * a test build on one another, since each scroll starts where the last one stopped.
 */
#include "ui/gui/max_panel.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QTest>

#include "ui/gui/max_group_box.h"
#include "widget_test_support.h"

namespace {

std::vector<int> Tops(const std::vector<QWidget*>& children)
{
    std::vector<int> tops;
    for (const QWidget* child : children)
        tops.push_back(child->y());
    return tops;
}

TEST(TPanel, PaintsBevelsFaceAndClientEdge)
{
    TPanel panel;
    panel.resize(40, 30);
    panel.SetColor(RGB(10, 20, 30));
    // System colours are resolved to plain RGB first, because that is what the grabbed pixels
    // hold.
    const TColor light = ColorToRGB(clBtnHighlight), shadow = ColorToRGB(clBtnShadow);
    QImage image = Grab(panel);
    // The default is one raised bevel, a ring one pixel wide, light at the left and top and dark
    // at the right and bottom.
    EXPECT_EQ(PixelAt(image, 0, 0), light);
    EXPECT_EQ(PixelAt(image, 0, 28), light);
    EXPECT_EQ(PixelAt(image, 0, 29), shadow);  // the bottom ring covers the corners
    EXPECT_EQ(PixelAt(image, 39, 0), shadow);
    EXPECT_EQ(PixelAt(image, 39, 29), shadow);
    EXPECT_EQ(PixelAt(image, 1, 1), RGB(10, 20, 30));

    // Two bevels make two rings: the outer at x 0 and 39, the inner at 1 and 38, with the face
    // from 2 on. Lowering a bevel swaps its colours.
    panel.SetBevelOuter(bvLowered);
    panel.SetBevelInner(bvRaised);
    image = Grab(panel);
    EXPECT_EQ(PixelAt(image, 0, 5), shadow);
    EXPECT_EQ(PixelAt(image, 39, 5), light);
    EXPECT_EQ(PixelAt(image, 1, 5), light);
    EXPECT_EQ(PixelAt(image, 38, 5), shadow);
    EXPECT_EQ(PixelAt(image, 2, 5), RGB(10, 20, 30));

    panel.SetBevelOuter(bvNone);
    panel.SetBevelInner(bvNone);
    panel.SetBorderStyle(bsSingle);
    // The single border is two pixels wide on each side, so 40 x 30 leaves a client area from (2,
    // 2) to (38, 28).
    EXPECT_EQ(panel.ClientRect(), (TRect{2, 2, 38, 28}));
    image = Grab(panel);
    EXPECT_EQ(PixelAt(image, 0, 5), shadow);
    EXPECT_EQ(PixelAt(image, 1, 5), ColorToRGB(cl3DDkShadow));
    EXPECT_EQ(PixelAt(image, 39, 5), light);
    EXPECT_EQ(PixelAt(image, 38, 5), ColorToRGB(cl3DLight));
    EXPECT_EQ(PixelAt(image, 2, 5), RGB(10, 20, 30));
}

TEST(TPanel, MouseEventsComeInClientCoordinates)
{
    TPanel panel;
    panel.SetBorderStyle(bsSingle);
    panel.show();
    TPoint down, up;
    int clicks = 0;
    panel.OnMouseDown = [&down](QObject*, TMouseButton, TShiftState, int x, int y) { down = {x, y}; };
    panel.OnMouseUp = [&up](QObject*, TMouseButton, TShiftState, int x, int y) { up = {x, y}; };
    panel.OnClick = [&clicks](QObject*) { ++clicks; };
    // The widget point (10, 12) less the two-pixel edge is (8, 10) for the handlers.
    QTest::mouseClick(&panel, Qt::LeftButton, {}, QPoint(10, 12));
    EXPECT_EQ(down, (TPoint{8, 10}));
    EXPECT_EQ(up, (TPoint{8, 10}));
    EXPECT_EQ(clicks, 1);
}

// Two children at 8 to 58 and 70 to 120 in a panel 100 high. With a margin of 8 below, the content
// ends at 128, which leaves 28 pixels to scroll. The panel owns the children as their Qt parent.
struct PanelColumn {
    PanelColumn()
    {
        panel.resize(200, 100);
        for (int top : {8, 70}) {
            auto* child = new QWidget(&panel);
            child->setGeometry(4, top, 150, 50);
            children.push_back(child);
        }
    }
    TMaxPanel panel;
    std::vector<QWidget*> children;
};

TEST(TMaxPanel, ScrollingStopsAtTheContentBorder)
{
    PanelColumn c;
    TRect area;
    c.panel.GetScrollableArea(area);
    EXPECT_EQ(area, (TRect{0, 0, 200, 128}));

    c.panel.ScrollV(-30);  // the top child already sits at 8: nothing moves down
    EXPECT_EQ(Tops(c.children), (std::vector<int>{8, 70}));
    // A positive amount moves the children up.
    c.panel.ScrollV(10);
    EXPECT_EQ(Tops(c.children), (std::vector<int>{-2, 60}));
    // Only 18 of the 1000 pixels are left: the last child ends at 42 + 50 = 92, which is 100 - 8.
    c.panel.ScrollV(1000);  // the last child's bottom stops 8 above the panel's
    EXPECT_EQ(Tops(c.children), (std::vector<int>{-20, 42}));
    c.panel.GetScrollableArea(area);
    // The area moves with the children: its top is -20 - 8 and its bottom 92 + 8.
    EXPECT_EQ(area, (TRect{0, -28, 200, 100}));
    c.panel.ScrollV(-1000);
    EXPECT_EQ(Tops(c.children), (std::vector<int>{8, 70}));
}

TEST(TMaxPanel, DraggingTheBackgroundScrollsWithASizingCursor)
{
    PanelColumn c;
    c.panel.show();
    std::vector<int> events;
    c.panel.OnMouseDown = [&events](QObject*, TMouseButton, TShiftState, int, int) { events.push_back(1); };
    c.panel.OnMouseMove = [&events](QObject*, TShiftState, int, int) { events.push_back(2); };
    c.panel.OnMouseUp = [&events](QObject*, TMouseButton, TShiftState, int, int) { events.push_back(3); };

    // The children end at x 154, so x 180 hits the bare panel.
    QTest::mousePress(&c.panel, Qt::LeftButton, {}, QPoint(180, 60));
    EXPECT_EQ(GetScreenCursor(), crSizeNS);
    QTest::mouseMove(&c.panel, QPoint(180, 55));
    EXPECT_EQ(Tops(c.children), (std::vector<int>{3, 65}));
    // The mouse goes down 35 pixels but the children only 5, back to their start.
    QTest::mouseMove(&c.panel, QPoint(180, 90));  // down as far as the border allows
    EXPECT_EQ(Tops(c.children), (std::vector<int>{8, 70}));
    QTest::mouseRelease(&c.panel, Qt::LeftButton, {}, QPoint(180, 90));
    EXPECT_EQ(GetScreenCursor(), crDefault);
    QTest::mouseMove(&c.panel, QPoint(180, 10));
    EXPECT_EQ(Tops(c.children), (std::vector<int>{8, 70})) << "no scrolling after the release";
    // The last 2 is the move after the release, which still raises the event although it scrolls
    // nothing.
    EXPECT_EQ(events, (std::vector<int>{1, 2, 2, 3, 2}));
}

TEST(TMaxPanel, ScrollingKeepsAChainOfGroupsPacked)
{
    TMaxPanel panel;
    panel.resize(200, 150);
    TMaxGroupBox a(&panel), b(&panel);
    a.setGeometry(0, 8, 180, 100);
    // This group starts on top of the first one. Its final place has to come from the chain, 8
    // pixels below the group before it.
    b.setGeometry(0, 0, 180, 100);
    a.SetNextGroup(&b);
    panel.show();
    panel.ScrollV(40);
    EXPECT_EQ(a.y(), -32);
    EXPECT_EQ(b.y(), -32 + 100 + 8);
    // A minimized group is shorter, and the next one must close the gap at once, without another
    // scroll.
    a.SetMinimized(true);
    EXPECT_EQ(b.y(), -32 + a.height() + 8);
}

TEST(TMaxControlBox, PaintsNothingOfItsOwn)
{
    QWidget form;
    form.resize(100, 100);
    form.setAutoFillBackground(true);
    QPalette palette = form.palette();
    palette.setColor(QPalette::Window, QColor(250, 0, 0));
    form.setPalette(palette);
    TMaxControlBox box(&form);
    box.move(10, 10);
    EXPECT_EQ(box.width(), 64);
    // The form is red and the box is given blue, so a blue pixel would show that the box had
    // painted itself.
    box.SetColor(RGB(0, 0, 250));
    const QImage image = Grab(form);
    for (const QPoint p : {QPoint(10, 10), QPoint(40, 40), QPoint(73, 73)})
        EXPECT_EQ(PixelAt(image, p.x(), p.y()), RGB(250, 0, 0)) << p.x() << "," << p.y();
}

} // namespace
