// Strokes of the canvas and of the map-paint tool: pens, figures and
// textures stamped along segments, the bucket fill and the colour pick.
#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "image/dib_stream.h"
#include "paint/brush_option.h"
#include "paint/paint_window.h"

namespace {

bool Inside(const DibStream* image, const ImagePoint& point)
{
    // The image must not be null; callers check that first.
    return point.x >= 0 && point.y >= 0 && point.x < image->GetWidth() && point.y < image->GetHeight();
}

}  // namespace

PaintInks MPaintWindow::CurrentInks() const
{
    PaintInks inks;
    inks.editTexture = screen.IsChannelEdited(kPaintTexture);
    inks.editAlpha = screen.IsChannelEdited(kPaintAlpha);
    inks.editBump = screen.IsChannelEdited(kPaintBump);
    inks.alphaFromTexture = alphaFromTexture;
    // Clearing the top byte leaves room for FillAt to put the alpha level in bits 24 to 31.
    inks.color = screen.GetColorRGB() & 0xFFFFFFu;
    inks.alphaLevel = std::clamp(screen.GetAlphaLevel(), 0, 255);
    inks.bumpLevel = std::clamp(screen.GetBumpLevel(), 0, 255);
    return inks;
}

// Returns true once strokeMode is painting or picking. On false, BeginStroke still has to tell a
// pending question from a refused press, which it does through strokeState.
bool MPaintWindow::StartStroke(int button, const ImagePoint& point)
{
    if (!GetEditedImage())
        return false;
    if (strokeMode != kStrokeNone && button == strokeButton) {
        // The same button cannot go down twice: its release was lost (the
        // map-paint tool's over no face), so that stroke ends here.
        EndStroke(strokeButton, 0, point);
    } else if (strokeMode != kStrokeNone) {
        // Another button during a stroke: the rest of it paints nothing.
        strokeState = kStrokeIdle;
        // strokeMode and strokeButton stay as they are, so releasing the first button still ends
        // the stroke in EndStroke.
        return false;
    }
    if (button != kButtonLeft && button != kButtonRight)
        return false;
    if (!paintingMode) {
        // The press paints nothing here; EndStroke calls BeginPainting when the button is
        // released.
        PreparePaintQuestion();
        strokeState = kStrokeQuestion;
        return false;
    }
    if (button == kButtonLeft) {
        if (channels.HasBuffers())
            std::memset(channels.mask.get(), 0, size_t(channels.width) * size_t(channels.height));
        // Taken before the first pixel changes, so one undo takes back the whole stroke or fill.
        // Picking changes no pixels and takes none.
        TakeUndoSnapshot();
        strokeMode = kStrokePainting;
        lastPoint = point;
    } else {
        strokeMode = kStrokePicking;
    }
    return true;
}

void MPaintWindow::BeginStroke(int button, unsigned shift, const ImagePoint& point)
{
    if (!StartStroke(button, point)) {
        // The question state must survive this return, because EndStroke looks for it at the
        // release.
        if (strokeState != kStrokeQuestion)
            strokeState = kStrokeIdle;
        return;
    }
    walker.Begin(screen.GetBrushInterval());
    // Must be set before the first PaintSegments call, which returns at once in another state.
    // strokeButton is what StartStroke later compares to detect a lost release.
    strokeState = kStrokeRunning;
    strokeButton = button;
    if (strokeMode == kStrokePicking) {
        PickColor(point);
        return;
    }
    switch (screen.GetBrushMode()) {
    case 1: {
        MVector<ImagePoint> pair;
        // The same point twice makes a segment of no length, so a click without movement still
        // reaches the walker. The left-button bit is added because PaintSegments demands it and
        // the caller's shift may lack it.
        pair.Add(point);
        pair.Add(point);
        PaintSegments(shift | kPaintLeftButton, pair);
        break;
    }
    case 2: FillAt(point); break;
    default: break;
    }
}

// Takes points as separate pairs: four points are the segments 0-1 and 2-3, with nothing drawn
// between 1 and 2, and an odd last point is not painted. When picking, only the last point counts.
void MPaintWindow::PaintSegments(unsigned shift, const MVector<ImagePoint>& points)
{
    if (strokeState != kStrokeRunning || !channels.HasImage() || points.GetCount() == 0)
        return;
    if (strokeMode == kStrokePicking) {
        if (shift & kPaintRightButton)
            PickColor(points[points.GetCount() - 1]);
        return;
    }
    const BrushOption* brush = screen.GetBrush();
    if (strokeMode != kStrokePainting || !(shift & kPaintLeftButton) || screen.GetBrushMode() != 1 || !brush)
        return;
    const PaintInks inks = CurrentInks();
    const int viewedBit = ViewedChannelBit();
    DibStream* viewed = GetEditedImage();
    for (int i = 0; i + 1 < points.GetCount(); i += 2) {
        const ImagePoint& a = points[i];
        const ImagePoint& b = points[i + 1];
        // Reset for each segment, so the canvas is redrawn just for segments that changed the
        // viewed channel; paint in other channels is not visible there.
        lastTouched = nullptr;
        const int painted = walker.PaintSegment(channels, *brush, inks, a.x, a.y, b.x, b.y);
        if (painted & viewedBit)
            lastTouched = viewed;
        // The box spans the brush at both ends, with right and bottom excluded. A brush 32 wide
        // with offset -16, moved from x = 100 to 110, covers 84 to 126.
        if (lastTouched)
            DrawTouched(std::min(a.x, b.x) + brush->offsetX, std::min(a.y, b.y) + brush->offsetY,
                        std::max(a.x, b.x) + brush->offsetX + brush->width,
                        std::max(a.y, b.y) + brush->offsetY + brush->height);
        lastPoint = b;
    }
    if (screen.IsRealtime())
        screen.OnImageChanged();
}

int MPaintWindow::StampBrush(int x, int y)
{
    const BrushOption* brush = screen.GetBrush();
    if (!brush)
        return 0;
    // The leading :: selects the free function, which this member's name would otherwise hide.
    // Nothing is drawn here; lastTouched just records that the viewed image changed.
    const int painted = ::StampBrush(channels, *brush, CurrentInks(), x, y);
    if (painted & ViewedChannelBit())
        lastTouched = GetEditedImage();
    return painted;
}

void MPaintWindow::DrawTouched(int x0, int y0, int x1, int y1)
{
    const int width = channels.width, height = channels.height;
    // A box as large as the image in one direction redraws everything. Smaller ones cross each
    // edge at most once, which the two ranges per axis below rely on.
    if (width <= 0 || height <= 0 || x1 - x0 >= width || y1 - y0 >= height) {
        DrawCanvas();
        return;
    }
    const int left = StampOrigin(x0, 0, width), top = StampOrigin(y0, 0, height);
    const int right = left + (x1 - x0), bottom = top + (y1 - y0);
    // The parts past the right and bottom edges wrap to the left and top.
    const int xs[2][2] = {{left, std::min(right, width)}, {0, right - width}};
    const int ys[2][2] = {{top, std::min(bottom, height)}, {0, bottom - height}};
    for (const auto& xr : xs) {
        for (const auto& yr : ys) {
            // With width 256, a box from 240 to 270 splits into 240..256 and 0..14. Without a
            // crossing, the second range ends at 0 or below and is skipped; a box over a corner
            // gives four parts.
            if (xr[1] <= xr[0] || yr[1] <= yr[0])
                continue;
            PaintRect rect;
            ImageToScreen(MakeImagePoint(xr[0], yr[0]), rect.left, rect.top);
            ImageToScreen(MakeImagePoint(xr[1], yr[1]), rect.right, rect.bottom);
            DrawImage(rect);
        }
    }
}

// The viewed channel alone decides the filled area; each edited channel is then filled through
// that one mask, so their shapes agree even where their contents differ.
void MPaintWindow::FillAt(const ImagePoint& point)
{
    DibStream* viewed = GetEditedImage();
    const int width = channels.width, height = channels.height;
    if (!viewed || !Inside(viewed, point) || width <= 0 || height <= 0)
        return;
    // A failed allocation yields null and skips the fill instead of throwing.
    std::unique_ptr<uint8_t[]> fillMask(new (std::nothrow) uint8_t[size_t(width) * size_t(height)]);
    if (!fillMask)
        return;
    const int tolerance = std::clamp(screen.GetPaintRange(), 0, 255);
    const bool seeded = screen.GetViewedChannel() == kPaintTexture
                            ? channels.texture.FloodFillRGB(tolerance, point.x, point.y, width, height, fillMask.get())
                            : ViewedChannel()->FloodFillGray(tolerance, point.x, point.y, width, height,
                                                             fillMask.get());
    if (!seeded)
        return;
    const PaintInks inks = CurrentInks();
    const float power = screen.GetBrushPower();
    const bool alphaEdited = inks.editAlpha && channels.alpha.image;
    if (inks.editTexture && channels.texture.image) {
        // When alpha comes from the texture, its level goes into the colour's top byte: level 128
        // with 0xFF8000 gives 0x80FF8000. The alpha channel gets the same level below, keeping
        // both in step.
        if (alphaFromTexture && alphaEdited)
            channels.texture.FillRGBA(inks.color | uint32_t(inks.alphaLevel) << 24, power, width, height,
                                      fillMask.get());
        else
            channels.texture.FillRGB(inks.color, power, width, height, fillMask.get());
    }
    if (alphaEdited)
        channels.alpha.FillGray(inks.alphaLevel, power, width, height, fillMask.get());
    if (inks.editBump && channels.bump.image)
        channels.bump.FillGray(inks.bumpLevel, power, width, height, fillMask.get());
    DrawCanvas();
    screen.OnImageChanged();
}

// Reads from each bound channel at once, whichever is viewed or ticked for editing. Each image is
// checked for bounds and depth by itself, and a control keeps its value where its image doesn't
// qualify.
void MPaintWindow::PickColor(const ImagePoint& point)
{
    const DibStream* viewed = GetEditedImage();
    if (!viewed || !Inside(viewed, point))
        return;
    auto inside = [&](const DibStream* image) { return image && image->HasBits() && Inside(image, point); };
    if (const DibStream* texture = channels.texture.image; inside(texture) && texture->GetBitCount() >= 24) {
        const uint8_t* pixel = texture->GetPixelPtr(point.x, point.y);
        // Pixels are stored blue, green, red: bytes 0x10, 0x20, 0x30 become 0x302010.
        screen.SetColorRGB(uint32_t(pixel[2]) << 16 | uint32_t(pixel[1]) << 8 | pixel[0]);
    }
    if (const DibStream* alpha = channels.alpha.image; inside(alpha) && alpha->GetBitCount() == 8)
        screen.SetAlphaLevel(*alpha->GetPixelPtr(point.x, point.y));
    if (const DibStream* bump = channels.bump.image; inside(bump) && bump->GetBitCount() == 8)
        screen.SetBumpLevel(*bump->GetPixelPtr(point.x, point.y));
}

void MPaintWindow::EndStroke(int button, unsigned, const ImagePoint&)
{
    if (strokeState == kStrokeQuestion) {
        // Cleared before BeginPainting, so the question is finished whatever its outcome. No
        // stroke starts here; painting needs a new press.
        strokeState = kStrokeIdle;
        BeginPainting();
        return;
    }
    if (button == kButtonLeft && strokeMode == kStrokePainting) {
        // Fills are left out because FillAt has already reported its change.
        if (channels.HasImage() && screen.GetBrushMode() == 1) {
            if (screen.GetRegenerateAfterStroke())
                screen.RebuildBrush();
            screen.OnImageChanged();
        }
        strokeMode = kStrokeNone;
        strokeState = kStrokeIdle;
    } else if (button == kButtonRight && strokeMode == kStrokePicking) {
        strokeMode = kStrokeNone;
        strokeState = kStrokeIdle;
    }
}
