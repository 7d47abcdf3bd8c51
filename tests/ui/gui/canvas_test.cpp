/*
 * Draws on small images through TCanvas and reads the pixels back to pin down the drawing rules:
 * which edge pixels are left out, how patterns tile, what a frame leaves of its rectangle and
 * where text sits. Most tests start from a white image, so a pixel that is not white was drawn.
 * Each canvas lives in an inner block and is gone before its image is read.
 */
#include "ui/gui/canvas.h"

#include <gtest/gtest.h>

#include <utility>

#include <QFontMetrics>
#include <QImage>

#include "ui/gui/vcl_qt.h"

namespace {

QImage Blank(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    // A new QImage holds undefined pixels, so the fill is needed before anything is compared with
    // white.
    image.fill(Qt::white);
    return image;
}

// Gives the pixel as a TColor, so it compares directly with the constants set on the pen and
// brush.
TColor At(const QImage& image, int x, int y)
{
    return ToTColor(image.pixelColor(x, y));
}

// The pixels of a row (or column) that are not white, as a string of '#'.
std::string Row(const QImage& image, int y)
{
    std::string s;
    for (int x = 0; x < image.width(); ++x)
        s += At(image, x, y) == clWhite ? '.' : '#';
    return s;
}

TEST(Canvas, LinesStopBeforeTheirLastPoint)
{
    struct Case {
        int x0, y0, x1, y1;
        std::vector<TPoint> covered;
        TPoint excluded;
    };
    // Each axis is drawn both ways, because the pixel left out is the end point and not the larger
    // coordinate: 5 to 1 covers 5 down to 2.
    const Case cases[] = {
        {1, 1, 5, 1, {{1, 1}, {4, 1}}, {5, 1}},
        {5, 2, 1, 2, {{5, 2}, {2, 2}}, {1, 2}},
        {3, 0, 3, 4, {{3, 0}, {3, 3}}, {3, 4}},
        {3, 6, 3, 2, {{3, 6}, {3, 3}}, {3, 2}},
        {0, 0, 4, 4, {{0, 0}, {3, 3}}, {4, 4}},
        {6, 0, 2, 4, {{6, 0}, {3, 3}}, {2, 4}},
    };
    for (const Case& c : cases) {
        QImage image = Blank(8, 8);
        {
            TCanvas canvas(image);
            canvas.Pen.Color = clRed;
            canvas.MoveTo(c.x0, c.y0);
            canvas.LineTo(c.x1, c.y1);
            // The pen still moves to the point left out, so a following LineTo begins by painting
            // it.
            EXPECT_EQ(canvas.PenPos(), (TPoint{c.x1, c.y1}));
        }
        for (const TPoint& p : c.covered)
            EXPECT_EQ(At(image, p.X, p.Y), clRed) << c.x0 << "," << c.y0 << " -> " << p.X << "," << p.Y;
        EXPECT_EQ(At(image, c.excluded.X, c.excluded.Y), clWhite) << c.x0 << "," << c.y0;
    }
}

TEST(Canvas, RectanglesExcludeRightAndBottom)
{
    QImage image = Blank(8, 8);
    {
        TCanvas canvas(image);
        canvas.Brush.Color = clBlack;
        // Covers columns 1 to 3 of rows 1 and 2; column 4 and row 3 stay white.
        canvas.FillRect({1, 1, 4, 3});
        canvas.Brush.Color = clRed;
        // The frame takes the brush colour, not the pen's, and its last pixel is (7,7).
        canvas.FrameRect({5, 4, 8, 8});
        canvas.Pen.Color = clBlack;
        canvas.Brush.Color = RGB(0, 0, 255);
        // The pen draws the outline and the brush fills the inside, here columns 1 and 2 of rows 5
        // and 6.
        canvas.Rectangle(0, 4, 4, 8);
    }
    EXPECT_EQ(Row(image, 0), "........");
    EXPECT_EQ(Row(image, 1), ".###....");
    EXPECT_EQ(Row(image, 2), ".###....");
    EXPECT_EQ(Row(image, 3), "........");
    EXPECT_EQ(At(image, 5, 4), clRed);
    EXPECT_EQ(At(image, 7, 7), clRed);
    EXPECT_EQ(At(image, 6, 5), clWhite);  // a frame leaves its inside alone
    EXPECT_EQ(At(image, 0, 4), clBlack);
    EXPECT_EQ(At(image, 3, 7), clBlack);
    EXPECT_EQ(At(image, 1, 5), RGB(0, 0, 255));
    EXPECT_EQ(At(image, 2, 6), RGB(0, 0, 255));
}

TEST(Canvas, PatternBrushesTileFromTheDeviceOrigin)
{
    // A checkerboard; all four pixels are set because a new QImage is not cleared.
    QImage pattern(2, 2, QImage::Format_RGB32);
    pattern.setPixelColor(0, 0, Qt::black);
    pattern.setPixelColor(1, 1, Qt::black);
    pattern.setPixelColor(1, 0, Qt::white);
    pattern.setPixelColor(0, 1, Qt::white);
    QImage image = Blank(6, 6);
    {
        TCanvas canvas(image);
        canvas.Brush.Bitmap = pattern;
        canvas.FillRect({1, 1, 5, 5});
    }
    // Pixel (x, y) takes pattern pixel (x % 2, y % 2), so row 1 is black at 1 and 3, and row 2 at
    // 2 and 4.
    EXPECT_EQ(Row(image, 1), ".#.#..");  // (1,1) is black: the tiling starts at (0,0)
    EXPECT_EQ(Row(image, 2), "..#.#.");
}

TEST(Canvas, PushFrameAdjustsToTheFace)
{
    QImage image = Blank(10, 8);
    TRect rect{0, 0, 10, 8};
    {
        TCanvas canvas(image);
        // With DFCS_ADJUSTRECT the call also changes rect, taking the two-pixel edge off each
        // side.
        canvas.DrawFrameControl(rect, DFC_BUTTON, DFCS_BUTTONPUSH | DFCS_ADJUSTRECT);
    }
    EXPECT_EQ(rect, (TRect{2, 2, 8, 6}));
    // Light at the outer top left, darkest at the outer bottom right, with the plain shadow one
    // pixel further in. ColorToRGB turns the system colours into the values that were painted.
    EXPECT_EQ(At(image, 0, 0), ColorToRGB(clBtnHighlight));
    EXPECT_EQ(At(image, 9, 7), ColorToRGB(cl3DDkShadow));
    EXPECT_EQ(At(image, 8, 6), ColorToRGB(clBtnShadow));
    EXPECT_EQ(At(image, 4, 4), ColorToRGB(clBtnFace));
}

TEST(Canvas, InvertedCopyAndTransparentText)
{
    QImage glyph(2, 1, QImage::Format_RGB32);
    glyph.setPixelColor(0, 0, QColor(255, 0, 0));
    glyph.setPixelColor(1, 0, QColor(0, 0, 0));
    QImage image = Blank(40, 20);
    {
        TCanvas canvas(image);
        // Each channel is inverted, so red (255,0,0) lands as (0,255,255) and black as white.
        canvas.CopyMode = cmNotSrcCopy;
        canvas.Draw(0, 0, glyph);
        // A black brush makes a background box behind the text show up as black pixels, which are
        // counted below.
        canvas.Brush.Color = clBlack;
        // SetBkMode returns the mode it replaces, so this also checks that a canvas starts opaque.
        EXPECT_EQ(canvas.SetBkMode(TRANSPARENT), OPAQUE);
        canvas.Font.Color = clRed;
        canvas.TextOut(4, 4, L"");  // no background box in this mode
        canvas.TextOut(4, 4, L"W");
    }
    EXPECT_EQ(At(image, 0, 0), RGB(0, 255, 255));
    EXPECT_EQ(At(image, 1, 0), clWhite);
    // The count starts at column 2, past the copied glyph. The limits for red are loose because
    // smoothed text has few pure red pixels.
    int red = 0, black = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 2; x < 40; ++x) {
            const TColor c = At(image, x, y);
            red += GetRValue(c) > 200 && GetGValue(c) < 100;
            black += c == clBlack;
        }
    EXPECT_GT(red, 0);
    EXPECT_EQ(black, 0);
}

} // namespace

namespace {

TEST(Canvas, PolylineLeavesOutItsLastPointAndKeepsThePenPosition)
{
    QImage image = Blank(8, 8);
    {
        TCanvas canvas(image);
        canvas.Pen.Color = clBlack;
        // Parks the pen away from the shape, to show that Polyline neither uses nor moves it.
        canvas.MoveTo(7, 7);
        // The last point repeats the first, so leaving it out opens no gap in the outline.
        const TPoint closed[] = {{1, 1}, {5, 1}, {5, 4}, {1, 1}};
        canvas.Polyline(closed, 4);
        EXPECT_EQ(canvas.PenPos(), (TPoint{7, 7}));
        const TPoint single[] = {{0, 6}};
        canvas.Polyline(single, 1);
    }
    EXPECT_EQ(Row(image, 1), ".#####..");
    EXPECT_EQ(At(image, 5, 3), clBlack);
    EXPECT_EQ(At(image, 5, 4), clBlack) << "a corner is the next segment's first point";
    EXPECT_EQ(At(image, 0, 6), clWhite) << "one point draws nothing";
}

} // namespace

namespace {

// The first and last rows with a glyph pixel at least a quarter dark.
std::pair<int, int> InkedRows(const QImage& image)
{
    int first = -1;
    int last = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 192) {
                if (first < 0)
                    first = y;
                last = y;
                break;
            }
    return {first, last};
}

} // namespace

// Japanese glyphs come from a taller fallback face; the canvas still sets
// them on the font's baseline, where TextOut puts them, not lower and cut
// off by the box.
TEST(Canvas, JapaneseTextSitsOnTheFontsBaseline)
{
    const std::wstring text = L"開始位置";
    const int height = QFontMetrics(ToQFont(TFont{})).height();
    QImage expected = Blank(80, 40);
    {
        TCanvas canvas(expected);
        canvas.SetBkMode(TRANSPARENT);
        canvas.TextOut(2, 10, text);
    }
    const auto [first, last] = InkedRows(expected);
    // These two make sure there is ink and that it fits the box; otherwise blank or clipped text
    // could match below.
    ASSERT_GE(first, 10);
    ASSERT_LT(last, 10 + height);
    for (const unsigned vertical : {unsigned(DT_LEFT), unsigned(DT_VCENTER | DT_SINGLELINE),
                                    unsigned(DT_BOTTOM | DT_SINGLELINE)}) {
        QImage image = Blank(80, 40);
        {
            TCanvas canvas(image);
            canvas.SetBkMode(TRANSPARENT);
            // The box is exactly one font height tall, so top, centre and bottom alignment must
            // all put the line on the same rows.
            TRect rect{2, 10, 78, 10 + height};
            canvas.DrawText(text, rect, vertical);
        }
        EXPECT_EQ(InkedRows(image), std::make_pair(first, last)) << vertical;
    }
}
