// The canvas: conversions between client and image pixels at the zoom, the
// scroll ranges, the zoomed picture of the viewed image and the mouse.
#include <algorithm>
#include <cstring>
#include <vector>

#include "image/dib_stream.h"
#include "paint/paint_window.h"
#include "settings/language.h"

namespace {

// Division rounding towards minus infinity, with the non-negative rest:
// points left of or above the canvas keep their distance.
int64_t FloorDiv(int64_t value, int64_t divisor, int64_t& rest)
{
    // Integer division truncates towards zero, so -5 by 4 first gives -1 with rest -1; the
    // correction below makes it -2 with rest 3. The divisor must be positive.
    int64_t q = value / divisor;
    rest = value % divisor;
    if (rest < 0) {
        rest += divisor;
        --q;
    }
    return q;
}

// Source pixels of count consecutive destination pixels from start with
// the fixed-point step 4096 / zoom; -1 where the source has none.
void SourceSteps(int64_t start, int64_t startRest, int32_t zoom, int count, int limit, std::vector<int>& out)
{
    out.resize(size_t(count));
    const int64_t step = kPaintZoomUnit / zoom, stepRest = kPaintZoomUnit % zoom;
    int64_t at = start, rest = startRest;
    for (int i = 0; i < count; ++i) {
        // The range test runs on the 64-bit value, so narrowing to int happens for valid source
        // indexes alone.
        out[size_t(i)] = at >= 0 && at < limit ? int(at) : -1;
        at += step;
        rest += stepRest;
        // One subtraction is enough, because rest and stepRest both stay below zoom. At zoom 8192
        // the step is 0 with rest 4096, so the index advances after every second destination
        // pixel.
        if (rest >= zoom) {
            rest -= zoom;
            ++at;
        }
    }
}

}  // namespace

// Adds the scroll position first, then scales. The remainder, counted in 1/zoom of an image pixel,
// lets ImageToScreen return to the same client pixel: at zoom 8192 without scrolling, x = 5
// becomes 2 with remainder 4096, and 2 * 8192 + 4096 over 4096 is 5 again.
ImagePoint MPaintWindow::ScreenToImage(int x, int y) const
{
    ImagePoint point;
    int64_t rest = 0;
    // Widened before the multiplication, since canvas positions from 524288 upwards times 4096 no
    // longer fit in 32 bits.
    point.x = int32_t(FloorDiv((int64_t(screen.GetScrollPosX()) + x) * kPaintZoomUnit, zoom, rest));
    point.xRemainder = int32_t(rest);
    point.y = int32_t(FloorDiv((int64_t(screen.GetScrollPosY()) + y) * kPaintZoomUnit, zoom, rest));
    point.yRemainder = int32_t(rest);
    return point;
}

void MPaintWindow::ImageToScreen(const ImagePoint& point, int& x, int& y) const
{
    int64_t rest = 0;
    x = int(FloorDiv(int64_t(point.x) * zoom + point.xRemainder, kPaintZoomUnit, rest) - screen.GetScrollPosX());
    y = int(FloorDiv(int64_t(point.y) * zoom + point.yRemainder, kPaintZoomUnit, rest) - screen.GetScrollPosY());
}

void MPaintWindow::UpdateScrollBars()
{
    const DibStream* image = GetEditedImage();
    if (!image || !image->HasBits()) {
        screen.SetScrollRanges(0, 1, 0, 1);
        return;
    }
    // Ranges are in zoomed pixels, so they must be set again whenever the zoom or the image size
    // changes: 1024 image pixels at zoom 2048 give 512.
    screen.SetScrollRanges(int(int64_t(image->GetWidth()) * zoom / kPaintZoomUnit), screen.GetClientWidth(),
                           int(int64_t(image->GetHeight()) * zoom / kPaintZoomUnit), screen.GetClientHeight());
}

// Nearest-pixel sampling of the requested client rectangle alone, so the cost follows the window
// and not the zoomed image. Positions outside the image come out black; on false there is nothing
// to show.
bool MPaintWindow::SampleCanvas(const PaintRect& rect, DibStream& picture) const
{
    const DibStream* image = GetEditedImage();
    if (!image || !image->HasBits() || rect.IsEmpty())
        return false;
    const int sourceBits = image->GetBitCount();
    if (sourceBits != 8 && sourceBits != 24 && sourceBits != 32)
        return false;
    const int width = rect.right - rect.left, height = rect.bottom - rect.top;
    const bool gray = sourceBits == 8;
    if (!picture.Create(width, height, gray ? 8 : 24))
        return false;
    if (gray)
        picture.SetGrayPalette();

    // The corner's remainders carry the phase within a source pixel, so a partial redraw picks the
    // same pixels as a full one.
    const ImagePoint origin = ScreenToImage(rect.left, rect.top);
    std::vector<int> columns, rows;
    SourceSteps(origin.x, origin.xRemainder, zoom, width, image->GetWidth(), columns);
    SourceSteps(origin.y, origin.yRemainder, zoom, height, image->GetHeight(), rows);
    const int bytes = sourceBits / 8;
    const size_t lineBytes = size_t(width) * (gray ? 1 : 3);
    for (int row = 0; row < height; ++row) {
        uint8_t* out = picture.GetRowPtr(row);
        if (rows[size_t(row)] < 0) {
            std::memset(out, 0, lineBytes);
            continue;
        }
        const uint8_t* in = image->GetRowPtr(rows[size_t(row)]);
        if (gray) {
            for (int column = 0; column < width; ++column) {
                const int sx = columns[size_t(column)];
                // The byte is copied as a grey level, without a look at the source image's own
                // palette.
                out[column] = sx < 0 ? 0 : in[sx];
            }
            continue;
        }
        for (int column = 0; column < width; ++column, out += 3) {
            const int sx = columns[size_t(column)];
            if (sx < 0) {
                out[0] = out[1] = out[2] = 0;
                continue;
            }
            // The source steps by 3 or 4 bytes while the output steps by 3, which drops the fourth
            // byte of 32-bit pixels.
            const uint8_t* pixel = in + size_t(sx) * size_t(bytes);
            out[0] = pixel[0];
            out[1] = pixel[1];
            out[2] = pixel[2];
        }
    }
    return true;
}

void MPaintWindow::DrawImage(const PaintRect& rect)
{
    // DrawTouched can pass rectangles partly or wholly off the canvas. With a client width of 800,
    // a left edge of 900 gives right <= left, which SampleCanvas refuses as empty.
    PaintRect clipped{std::max(rect.left, 0), std::max(rect.top, 0), std::min(rect.right, screen.GetClientWidth()),
                      std::min(rect.bottom, screen.GetClientHeight())};
    DibStream picture;
    if (SampleCanvas(clipped, picture))
        screen.ShowImage(picture, clipped.left, clipped.top);
}

void MPaintWindow::DrawCanvas()
{
    if (!channels.HasImage()) {
        screen.ShowNoImage(GetLangText("NoMapping1", L"現在の材質にはマッピング画像が"),
                           GetLangText("NoMapping2", L"設定されていません"));
        return;
    }
    DrawImage(PaintRect{0, 0, screen.GetClientWidth(), screen.GetClientHeight()});
}

void MPaintWindow::CanvasMouseDown(int button, unsigned shift, int x, int y)
{
    BeginStroke(button, shift, ScreenToImage(x, y));
}

void MPaintWindow::CanvasMouseMove(unsigned shift, int x, int y)
{
    // Joins the previous point to this one. PaintSegments drops the pair when no stroke is running
    // and moves lastPoint on after painting, so successive moves form a connected line.
    MVector<ImagePoint> pair;
    pair.Add(lastPoint);
    pair.Add(ScreenToImage(x, y));
    PaintSegments(shift, pair);
}

void MPaintWindow::CanvasMouseUp(int button, unsigned shift, int x, int y)
{
    // The release position adds no segment, as EndStroke ignores its point.
    EndStroke(button, shift, ScreenToImage(x, y));
}
