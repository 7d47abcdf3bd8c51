#pragma once
// What every view renderer shares: which flags an object is drawn with, its
// colours, the grid and axis lines, where a text label goes. The renderers
// differ only in how they put these on the pane.
#include <cstdint>

#include "foundation/point.h"

class MDocument;
class MObject;
struct MFace;

// An object's flags within the frame before its own forced and suppressed
// bits: another object than the current one loses faces under
// kDrawFaceCurrent and shows only its selection under kDrawUncurrentHidden.
int FrameObjectFlags(int frameFlags, int index, int currentIndex);
// (flags | forced) & ~suppressed.
int ObjectDrawFlags(const MObject* object, int flags);
// Whether vertices and edges take ColorUnactive instead of the object colour.
bool UsesUnactiveColor(int flags, int index, int currentIndex);

// Test hook: the next `frames` frames of the view renderers throw a
// std::runtime_error midway, so that recovering from a renderer fault is
// tested.
void FailRenderFrames(int frames);
// Where a renderer's frame meets that hook: after its setup, before the
// objects.
void RenderFaultPoint();

// Every corner of the face names one of the object's vertex slots, so that
// a damaged face never indexes past the projected points.
bool FaceCornersValid(const MFace& face, int vertexSlots);

// A settings colour 0x00BBGGRR as floats, each byte over 255.
void SettingColorToFloat(uint32_t bgr, float rgb[3]);
// A settings colour as the rasterizer's 0xAARRGGBB with the given alpha.
uint32_t SettingColorToARGB(uint32_t bgr, uint32_t alpha);
// The vertex and edge colour of an object: its own colour, or ColorUnactive.
void ObjectLineColor(const MObject* object, int flags, int index, int currentIndex, float rgb[3]);

// The planes of the grid in drawing order, with their flag bits.
inline constexpr int kGridPlaneCount = 3;
int GridPlaneFlag(int plane);
uint32_t GridPlaneColor(int plane);
// The world point of plane coordinates (u, v): XY (x, y), YZ (y, z), ZX (z, x).
MPoint GridPlanePoint(int plane, float u, float v);

// A spacing that gives more grid values than this per direction draws no
// grid: the loop would take seconds a frame, and one whose running sum stops
// growing would never end.
inline constexpr int kMaxGridValues = 10000;
// The values a = 0, S, 2S, ... (a running sum) while a <= E + 0.0001, handed
// to value(a); nothing for a spacing of 0 or less, one that is not a
// number, or one too fine for kMaxGridValues.
template <typename Value>
void ForEachGridValue(float extent, float spacing, Value&& value)
{
    if (!(spacing > 0.0f) || !(extent + 0.0001f >= 0.0f))
        return;
    if ((extent + 0.0001f) / spacing > static_cast<float>(kMaxGridValues))
        return;
    for (float a = 0.0f; a <= extent + 0.0001f; a += spacing)
        value(a);
}

// The lines of one plane in the order all renderers draw them: for each
// value a, u = a, u = -a (v from -E to E), then v = a, v = -a (u from -E to E).
template <typename Line>
void ForEachGridLine(int plane, float extent, float spacing, Line&& line)
{
    ForEachGridValue(extent, spacing, [&](float a) {
        line(GridPlanePoint(plane, a, -extent), GridPlanePoint(plane, a, extent));
        line(GridPlanePoint(plane, -a, -extent), GridPlanePoint(plane, -a, extent));
        line(GridPlanePoint(plane, -extent, a), GridPlanePoint(plane, extent, a));
        line(GridPlanePoint(plane, -extent, -a), GridPlanePoint(plane, extent, -a));
    });
}

// The far end of axis 0 (X), 1 (Y) or 2 (Z): 1.2 x MeshSize2 along it.
MPoint AxisEnd(int axis);
uint32_t AxisColor(int axis);

// The pixel of a label's top-left corner: the label position is in pixels
// from the view centre, y up.
void LabelPixel(int centerX, int centerY, float x, float y, int pixel[2]);

// The vertex mark's half size h: PointSize truncated; the mark is 2h + 1.
int PointHalfSize();
