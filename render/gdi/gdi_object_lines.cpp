// The GDI renderer's objects: edges as closed polylines (selected edges in
// a second pass) and vertex marks as filled squares.
#include <memory>
#include <new>
#include <vector>

#include "foundation/color.h"
#include "model/document.h"
#include "model/geometry.h"
#include "model/object.h"
#include "model/picking.h"
#include "model/scene.h"
#include "render/draw_flags.h"
#include "render/gdi/gdi_render_internal.h"
#include "render/view_contract.h"

namespace RendGDI {

// Draws one object in the order flags, projection, front marks, edges, vertices. The vertex
// squares come last so that they cover the line ends. An index of -1 is used for objects outside
// the document's list, such as temporary ones and metaball proxies.
void RenderObject(MObject* object, int index, int flags)
{
    const int f = ObjectDrawFlags(object, flags);
    if (!gRenderInfo.scene->ProjectObject(object))
        return;
    // The line and point passes below test the front marks, so these must be brought up to date
    // first.
    if (f & kDrawFrontOnly)
        UpdateFront(object);
    // An object that forces faces is shown by its edges.
    if (((f & kDrawEdge) && (object->visible & 0x02)) || ((f & kDrawFace) && (object->visible & 0x0C)))
        RenderObjectLine(object, index, f);
    if ((f & kDrawVertex) && (object->visible & 0x01))
        RenderObjectPoint(object, index, f);
}

namespace {

TColor LineColor(const MObject* object, int f, int index)
{
    float rgb[3];
    ObjectLineColor(object, f, index, gRenderInfo.document->currentObject, rgb);
    return ColorToRGB32(rgb);
}

// The pixels of a face's corners closed by the first one again; false when
// a corner names no vertex, is clipped or lies outside the drawing limit.
bool FacePixels(const MFace& face, const std::vector<TPoint>& pixels, const std::vector<uint8_t>& usable,
                TPoint out[5])
{
    // The caller must have limited the face to 4 corners: with the closing point that fills all 5
    // places of the output.
    for (int k = 0; k < face.numVertex; ++k) {
        const int v = face.index[k];
        if (v < 0 || v >= static_cast<int>(usable.size()) || !usable[v])
            return false;
        out[k] = pixels[v];
    }
    out[face.numVertex] = out[0];
    return true;
}

} // namespace

// Works in two passes over the faces: all outlines in the normal colour, then the selected edges
// on top in the selection colour. Since there is no depth test, doing both in one pass would let a
// neighbour's normal edge cover a selected one that they share.
void RenderObjectLine(MObject* object, int index, int f)
{
    const MGeometry* g = object->GetCurrentGeometry();
    const int vertexSlots = object->vertexSlots;
    const int faceCount = object->faceSlots;
    // The per-object buffers; a shortage skips the object's edges this frame.
    std::vector<TPoint> pixels;
    std::vector<uint8_t> usable;
    std::vector<uint8_t> masks;
    try {
        pixels.resize(size_t(vertexSlots));
        usable.resize(size_t(vertexSlots));
        // Without an index there is no selection to ask for, and the masks stay empty.
        if (index >= 0)
            masks.resize(size_t(faceCount));
    } catch (const std::bad_alloc&) {
        return;
    }
    const MVertex* vertices = object->vertices.GetItems();
    // Works out each vertex's pixel once, as several faces can share it. The pixel of an unusable
    // vertex is never read, because FacePixels checks this mark first.
    for (int i = 0; i < vertexSlots; ++i)
        usable[i] = vertices[i].refCount > 0 && !(g->vertexFlags[i] & MGEOM_VERTEX_CLIPPED) &&
                    ScreenToPixel(g->points[i], pixels[i]);
    const bool withMasks = index >= 0 && faceCount > 0 &&
                           gRenderInfo.document->getSelectLineArray(index, masks.data(), faceCount, 7);

    TCanvas& canvas = *gRenderInfo.target;
    const TPen kept = canvas.Pen;
    const MFace* faces = object->faces.GetItems();
    const bool frontOnly = (f & kDrawFrontOnly) != 0;
    // The limit of 2 to 4 corners also protects the corner array. Both passes use this test, so
    // they agree on which faces count.
    const auto skipped = [&](int i) {
        const MFace& face = faces[i];
        return face.hidden || face.numVertex < 2 || face.numVertex > 4 ||
               (frontOnly && !(g->faceFlags[i] & MGEOM_FACE_FRONT));
    };
    TPoint corners[5];
    if (!(f & kDrawSelectOnly)) {
        canvas.Pen = {LineColor(object, f, index), 0, psSolid};
        for (int i = 0; i < faceCount; ++i) {
            if (skipped(i))
                continue;
            if (!FacePixels(faces[i], pixels, usable, corners)) {
                // Clears the mask so that the second pass does not try the same unusable face
                // again.
                if (withMasks)
                    masks[i] = 0;
                continue;
            }
            // A face with the full mask 15 is left to the second pass, which draws its whole
            // outline. A partly selected face is drawn here completely and partly overdrawn later.
            if (!withMasks || masks[i] != 15)
                canvas.Polyline(corners, faces[i].numVertex + 1);
        }
    }
    if (withMasks) {
        float rgb[3];
        object->GetSelectColor(rgb);
        canvas.Pen = {ColorToRGB32(rgb), 0, psSolid};
        for (int i = 0; i < faceCount; ++i) {
            // The corners must be fetched again: the array holds one face at a time, and with the
            // select-only flag the first pass did not run.
            if (masks[i] == 0 || skipped(i) || !FacePixels(faces[i], pixels, usable, corners))
                continue;
            const int n = faces[i].numVertex;
            if (masks[i] == 15) {
                canvas.Polyline(corners, n + 1);
                continue;
            }
            // Bit k stands for the edge from corner k to the next one. Mask 5 on a quad draws
            // edges 0-1 and 2-3; for the last edge the next corner is the repeated first one.
            for (int k = 0; k < n; ++k)
                if (masks[i] & (1u << k))
                    canvas.Polyline(corners + k, 2);
        }
    }
    canvas.Pen = kept;
}

void RenderObjectPoint(MObject* object, int index, int f)
{
    TCanvas& canvas = *gRenderInfo.target;
    // The whole brush is kept, since its style, bitmap and colour all change below.
    const TBrush kept = canvas.Brush;
    const TColor normal = LineColor(object, f, index);
    float rgb[3];
    object->GetSelectColor(rgb);
    const TColor select = ColorToRGB32(rgb);
    const int h = PointHalfSize();
    const MGeometry* g = object->GetCurrentGeometry();
    const MVertex* vertices = object->vertices.GetItems();
    const bool frontOnly = (f & kDrawFrontOnly) != 0;
    canvas.Brush.Style = bsSolid;
    canvas.Brush.Bitmap = QImage();
    for (int i = 0; i < object->vertexSlots; ++i) {
        const MVertex& v = vertices[i];
        const MGeomVertex flags = g->vertexFlags[i];
        // Clipping is tested before the position is used, and a hidden vertex gets no mark even
        // when it is selected.
        if (v.refCount == 0 || v.hidden || (flags & MGEOM_VERTEX_CLIPPED) ||
            (frontOnly && !(flags & MGEOM_VERTEX_FRONT)))
            continue;
        const bool selected = (v.select & 1) != 0;
        if (!selected && (f & kDrawSelectOnly))
            continue;
        TPoint p;
        if (!ScreenToPixel(g->points[i], p))
            continue;
        canvas.Brush.Color = selected ? select : normal;
        // The right and bottom edges of a filled rectangle are exclusive, hence the 1 added: a
        // half size of 2 gives a square of 5 pixels centred on the vertex.
        canvas.FillRect({p.X - h, p.Y - h, p.X + h + 1, p.Y + h + 1});
    }
    canvas.Brush = kept;
}

} // namespace RendGDI
