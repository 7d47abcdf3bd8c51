/*
 * Paints one wireframe frame of the document's current scene, back to front, as there is no depth
 * test. Render first fills the shared gRenderInfo, from which the line, grid, metaball and label
 * routines take their canvas, scene and flags, so they work only within a frame and only one frame
 * can be drawn at a time. World lines are clipped, cut to the drawing limit and turned into pixels
 * before they reach the canvas. Routines that change the pen or font put the old one back.
 */
#include "render/gdi/gdi_render.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "image/dib_stream.h"
#include "model/blob.h"
#include "model/blob_polygonizer.h"
#include "model/document.h"
#include "model/object.h"
#include "model/scene.h"
#include "render/draw_flags.h"
#include "render/gdi/gdi_render_internal.h"
#include "render/view_contract.h"
#include "settings/settings_record.h"
#include "ui/gui/dib_draw.h"

namespace RendGDI {

RenderGDIInfo gRenderInfo;

bool ScreenToPixel(const MPoint& screen, TPoint& pixel)
{
    const MScene* scene = gRenderInfo.scene;
    // Range-checked as floats: a far point must not overflow the integer.
    const float x = scene->centerX + std::nearbyint(screen.x);
    const float y = scene->centerY - std::nearbyint(screen.y);
    // Written as a negated range test so that a NaN, which fails each comparison, is refused too.
    // With the centre at (400, 300), the point (10.4, 10.4) becomes pixel (410, 290).
    if (!(x >= -kLimit && x <= kLimit && y >= -kLimit && y <= kLimit))
        return false;
    pixel = {static_cast<int>(x), static_cast<int>(y)};
    return true;
}

void Render(TCanvas& target, MDocument* doc, int drawFlags)
{
    MScene* scene = doc->currentScene;
    const int flags = drawFlags & ~kDrawFace;
    // Must come before any drawing call, since the routines below read their canvas and scene from
    // it.
    gRenderInfo = {&target, doc, scene, flags};

    target.Brush.Style = bsSolid;
    target.Brush.Color = gIniInfo.PreviewBackColor;
    target.FillRect({0, 0, scene->width, scene->height});
    if (flags & kDrawBackImage)
        RenderBackImage(target, scene);
    RenderGrid(flags);
    if (flags & kDrawAxis)
        for (int axis = 0; axis < 3; ++axis)
            DrawWorldLineColored({0.0f, 0.0f, 0.0f}, AxisEnd(axis), AxisColor(axis));
    RenderFaultPoint();
    if (flags & (kDrawVertex | kDrawEdge)) {
        for (int i = 0; i < doc->objectCount; ++i) {
            MObject* object = doc->objects[i];
            if (!object || object->visible == 0)
                continue;
            // A copy for each object, so that the restriction to selected parts does not carry
            // over to the next one.
            int f = flags;
            if (i != doc->currentObject && (drawFlags & kDrawUncurrentHidden))
                f |= kDrawSelectOnly;
            RenderObject(object, i, f);
        }
        if (flags & kDrawEdge)
            RenderBlobs();
    }
    // Temporary objects are outside the vertex and edge test above, but RenderObject still applies
    // the flags to each. The index -1 means that no selected edges are looked up.
    for (int k = 0; k < doc->tempObjects.GetCount(); ++k)
        if (MObject* temp = doc->tempObjects[k])
            RenderObject(temp, -1, flags);
    RenderFont();
}

void DrawWorldLine(const MPoint& a, const MPoint& b)
{
    MPoint sa, sb;
    if (!gRenderInfo.scene->ClipLineToScreen(a, b, &sa, &sb))
        return;
    // Cut to the drawing limit: first the start against x, dropping a
    // segment wholly beyond, then the end; the same for y.
    const auto clip = [](float& a0, float& a1, float& b0, float& b1) {
        // The division is never by zero, because the end is known to lie on the other side of the
        // bound or on it. A start at -3000 with its end at 1000 moves 952/4000 of the way: if the
        // other coordinate runs from 0 to 400, it becomes about 95.
        for (float bound : {-kLimit, kLimit}) {
            const bool beyond = bound < 0 ? a0 < bound : a0 > bound;
            if (!beyond)
                continue;
            if (bound < 0 ? b0 < bound : b0 > bound)
                return false;
            a1 += (bound - a0) / (b0 - a0) * (b1 - a1);
            a0 = bound;
        }
        // The start is now within the limit, so part of the segment remains and the end only has
        // to be pulled in.
        for (float bound : {-kLimit, kLimit}) {
            if (bound < 0 ? b0 < bound : b0 > bound) {
                b1 += (bound - b0) / (a0 - b0) * (a1 - b1);
                b0 = bound;
            }
        }
        return true;
    };
    // The second call swaps the roles of x and y and works on the points already cut in x.
    if (!clip(sa.x, sa.y, sb.x, sb.y) || !clip(sa.y, sa.x, sb.y, sb.x))
        return;
    TPoint points[2];
    if (!ScreenToPixel(sa, points[0]) || !ScreenToPixel(sb, points[1]))
        return;
    gRenderInfo.target->Polyline(points, 2);
}

void DrawWorldLineColored(const MPoint& a, const MPoint& b, uint32_t color)
{
    TCanvas& canvas = *gRenderInfo.target;
    const TPen kept = canvas.Pen;
    canvas.Pen = {color, 0, psSolid};
    DrawWorldLine(a, b);
    canvas.Pen = kept;
}

// Each plane has its own flag and colour; the pen is saved once around all of them.
void RenderGrid(int flags)
{
    TCanvas& canvas = *gRenderInfo.target;
    const TPen kept = canvas.Pen;
    for (int plane = 0; plane < kGridPlaneCount; ++plane) {
        if (!(flags & GridPlaneFlag(plane)))
            continue;
        canvas.Pen = {GridPlaneColor(plane), 0, psSolid};
        ForEachGridLine(plane, gIniInfo.MeshSize2, gIniInfo.MeshInterval,
                        [](const MPoint& a, const MPoint& b) { DrawWorldLine(a, b); });
    }
    canvas.Pen = kept;
}

void RenderBlobs()
{
    MBlobObject* blobs = gRenderInfo.document->blobs;
    if (!blobs || blobs->CountBlob() == 0)
        return;
    // In simple display the proxy meshes stand in for the surface, and the polygonizer does not
    // run at all.
    if (gRenderInfo.drawFlags & kDrawSimpleBlob) {
        for (int i = 0; i < blobs->CountSlots(); ++i) {
            MBlob* blob = blobs->GetBlob(i);
            if (!blob)
                continue;
            // The proxy is built before it is read and may still be null afterwards.
            blob->BuildProxy();
            if (blob->proxy)
                RenderObject(blob->proxy, -1, gRenderInfo.drawFlags);
        }
        return;
    }
    TCanvas& canvas = *gRenderInfo.target;
    const TPen kept = canvas.Pen;
    canvas.Pen = {gIniInfo.ColorBlobPlus, 0, psSolid};
    // Room for 64 triangles at a time, matching the count passed to Polygonize. The callback
    // ignores its user pointer and reads gRenderInfo directly.
    std::vector<MBlobTriangle> batch(64);
    blobs->Polygonize(static_cast<float>(gIniInfo.BlobGrid), batch.data(), 64, DrawBlobTriangles, &gRenderInfo);
    canvas.Pen = kept;
}

void DrawBlobTriangles(MBlobTriangle* triangles, int count, void*)
{
    const MScene* scene = gRenderInfo.scene;
    // The sign of a cross product of two edges tells the facing. Pixels (0,0), (10,0), (0,10) give
    // -100 and are drawn; with the last two swapped the result is 100 and the triangle is skipped.
    // A triangle without area gives 0 and is kept.
    const bool frontOnly = (gRenderInfo.drawFlags & kDrawFrontOnly) != 0;
    for (int t = 0; t < count; ++t) {
        TPoint p[4];
        bool visible = true;
        // Stops at the first corner that cannot be placed; the whole triangle is then dropped, not
        // cut.
        for (int k = 0; k < 3 && visible; ++k) {
            MPoint screen;
            visible = scene->WorldToScreen(triangles[t].p[k], nullptr, &screen) && ScreenToPixel(screen, p[k]);
        }
        if (!visible)
            continue;
        // Pixels run with y down, so a front triangle turns the other way.
        if (frontOnly && int64_t(p[1].X - p[2].X) * (p[0].Y - p[1].Y) - int64_t(p[0].X - p[1].X) * (p[1].Y - p[2].Y) > 0)
            continue;
        // Repeats the first corner to close the outline.
        p[3] = p[0];
        gRenderInfo.target->Polyline(p, 4);
    }
}

void RenderFont()
{
    MDocument* doc = gRenderInfo.document;
    if (doc->stringObjects.GetCount() == 0)
        return;
    TCanvas& canvas = *gRenderInfo.target;
    const TFont kept = canvas.Font;
    canvas.Font.Name = L"Arial";
    // In GDI a negative height sets the character height, not the height of the cell with its
    // leading.
    canvas.Font.Height = -12;
    canvas.Font.Color = clBlack;
    // Keeps the drawing visible between the letters; the old mode is put back at the end.
    const int mode = canvas.SetBkMode(TRANSPARENT);
    const MScene* scene = gRenderInfo.scene;
    for (int i = 0; i < doc->stringObjects.GetCount(); ++i) {
        const MStringObject* label = doc->stringObjects[i];
        if (!label)
            continue;
        int pixel[2];
        LabelPixel(scene->centerX, scene->centerY, label->x, label->y, pixel);
        canvas.TextOut(pixel[0], pixel[1], label->text);
    }
    canvas.SetBkMode(mode);
    canvas.Font = kept;
}

// Places each picture by two opposite corners of its box. A picture wholly inside the pane is
// stretched in one piece; one that crosses the border is cut, and its source rectangle is reduced
// in proportion. Reversed corners mirror the picture in both cases.
void RenderBackImage(TCanvas& target, MScene* scene)
{
    for (int i = 0; i < scene->backImages.GetCount(); ++i) {
        const MBackImage* image = scene->backImages[i];
        if (!image || !image->bitmap || !image->bitmap->HasBits())
            continue;
        const MBoundingBox2& r = image->placement;
        if (r.min.x == r.max.x || r.min.y == r.max.y)
            continue;
        const float corner1[2] = {r.min.x, r.min.y};
        const float corner2[2] = {r.max.x, r.max.y};
        int p1[2], p2[2];
        scene->Plane2DToScreenXY(corner1, nullptr, p1);
        scene->Plane2DToScreenXY(corner2, nullptr, p2);
        // A far-off corner saturates; keep the box's sizes within an int.
        for (int* v : {&p1[0], &p1[1], &p2[0], &p2[1]})
            *v = std::clamp(*v, -(1 << 24), 1 << 24);
        const int minx = std::min(p1[0], p2[0]), maxx = std::max(p1[0], p2[0]);
        const int miny = std::min(p1[1], p2[1]), maxy = std::max(p1[1], p2[1]);
        const int width = scene->width, height = scene->height;
        DibStream& dib = *image->bitmap;
        const bool leftToRight = p1[0] < p2[0];
        if (minx >= 0 && maxx < width && miny >= 0 && maxy < height) {
            // (x1, y1) is the picture's bottom-left corner, (x2, y2) its
            // top-right one: reversed corners mirror it.
            const int x = leftToRight ? minx : maxx;
            const int y = p2[1] < p1[1] ? miny : maxy;
            DrawDibStreamStretch(target, x, y, leftToRight ? maxx - minx : -(maxx - minx),
                                 p2[1] < p1[1] ? maxy - miny : -(maxy - miny), dib);
            continue;
        }
        // Besides pictures off the pane, this drops those that shrink to no pixels in one
        // direction, as the mappings below divide by these sizes.
        if (maxx < 0 || minx >= width || maxy < 0 || miny >= height || maxx == minx || maxy == miny)
            continue;
        const int W = dib.GetWidth(), H = dib.GetHeight();
        // Maps a pane x to a picture column. For a box from -100 to 300 and a picture 200 wide,
        // pane x 0 is column 50.
        const auto fx = [&](float v) {
            return static_cast<int>(std::nearbyint((v - minx) / float(maxx - minx) * float(W)));
        };
        const auto fy = [&](float v) {
            return static_cast<int>(std::nearbyint((v - miny) / float(maxy - miny) * float(H)));
        };
        TRect d{minx, miny, maxx, maxy};
        TRect s{0, 0, W, H};
        // True when the box's lower corner is also lower on the screen, the upright case;
        // otherwise a cut at the top takes rows from the other end of the source.
        const bool bottomUp = p1[1] > p2[1];
        // In the example above the source starts at column 50; mirrored, it would end at 200 - 50
        // = 150 instead. An edge exactly at 0 comes through here too, but nothing is cut off.
        if (!(minx > 0 && minx < width)) {
            d.Left = 0;
            (leftToRight ? s.Left : s.Right) = leftToRight ? fx(0) : W - fx(0);
        }
        if (!(miny > 0 && miny < height)) {
            d.Top = 0;
            (bottomUp ? s.Top : s.Bottom) = bottomUp ? fy(0) : H - fy(0);
        }
        // With a pane 200 wide, the same box has its right edge cut at column 150, so columns 50
        // to 150 fill the pane.
        if (!(maxx > 0 && maxx < width)) {
            d.Right = width;
            (leftToRight ? s.Right : s.Left) = leftToRight ? fx(width) : W - fx(width);
        }
        if (!(maxy > 0 && maxy < height)) {
            d.Bottom = height;
            (bottomUp ? s.Bottom : s.Top) = bottomUp ? fy(height) : H - fy(height);
        }
        // Swapped edges make the width passed below negative, which mirrors the picture. This must
        // follow the cuts, which rely on ordered edges.
        if (!leftToRight)
            std::swap(d.Left, d.Right);
        if (p1[1] < p2[1])
            std::swap(d.Top, d.Bottom);
        DrawDibStreamRect(target, d.Left, d.Top, d.Right - d.Left, d.Bottom - d.Top, s.Left, s.Top,
                          s.Right - s.Left, s.Bottom - s.Top, dib);
    }
}

} // namespace RendGDI
