// The transform handles: built of temporary objects for every pane drawn,
// and hit-tested by the material of the knob face under the pointer.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "foundation/color.h"
#include "model/document.h"
#include "model/material.h"
#include "model/object.h"
#include "model/picking.h"
#include "model/scene.h"
#include "settings/settings_record.h"
#include "tools/command_process.h"
#include "tools/handle_info.h"

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
// Screen length below which an axis points too much at the viewer to pick.
constexpr float kMinAxisPixels = 8.0f;
// Indexed by axis number 0 to 2, so one loop over the axes can test info.parts and HitTestHandle
// can turn a material slot back into the part it stands for.
constexpr int kAxisBits[3] = {kHandleAxisX, kHandleAxisY, kHandleAxisZ};

// The conditional yields a reference to the chosen component, so one assignment sets it and the
// other two stay 0. Axis 0 is x, 1 is y, and any other value lands in z.
MPoint AxisVector(int axis, float length)
{
    MPoint v{0.0f, 0.0f, 0.0f};
    (axis == 0 ? v.x : axis == 1 ? v.y : v.z) = length;
    return v;
}

// A point of the handle's own frame in world space, from base.
MPoint FramePoint(const HandleInfo& info, const MPoint& base, const MPoint& offset)
{
    MPoint turned;
    // The matrix turns the offset alone and base is added afterwards, so a turned frame swings a
    // knob's corners about base and leaves base where it is.
    ZRMatrix::TransformVector(turned, info.matrix, offset);
    return base + turned;
}

// The axis lines, the knobs and HideViewAlignedAxes take the tip from here, so a knob sits where
// its line ends and is tested at that same point.
MPoint AxisEnd(const HandleInfo& info, int axis)
{
    return FramePoint(info, info.center, AxisVector(axis, info.axisLength[axis]));
}

// Adds vertices at base + the turned offsets and faces over them (indices
// of the knob's own vertices), each with the material.
class KnobBuilder {
public:
    // first is taken from the object's vertex count at construction, so a builder must be made
    // before its own vertices are added, and two builders must not add to one object in turns. If
    // the centre cube has filled slots 0 to 7, the next knob starts with first = 8 and its Face(0,
    // 1, 2) uses vertices 8, 9 and 10.
    KnobBuilder(MObject* object, const HandleInfo& info, const MPoint& base, int material)
        : object(object), info(info), base(base), material(material), first(object->vertexSlots)
    {
    }
    void Vertex(const MPoint& offset) { object->AddVertex(FramePoint(info, base, offset)); }
    // Leaving d out makes a triangle; the 0 then passed as the fourth corner is a filler, since
    // the count given is 3.
    void Face(int a, int b, int c, int d = -1)
    {
        const int n = d < 0 ? 3 : 4;
        const int face = object->AddFace4(n, first + a, first + b, first + c, d < 0 ? 0 : first + d);
        // The material is more than colour: HitTestHandle tells the parts apart by it. A face that
        // could not be added has a negative index and is skipped.
        if (face >= 0)
            object->faces[face].material = material;
    }

private:
    MObject* object;
    // Held by reference, so the HandleInfo must outlive the builder.
    const HandleInfo& info;
    MPoint base;
    int material;
    int first;
};

// h is half the side, so the cube measures 2h along each axis of the handle's frame.
void AddCube(MObject* handle, const HandleInfo& info, const MPoint& center, float h, int material)
{
    KnobBuilder b(handle, info, center, material);
    // The index encodes the signs: bit 0 makes x negative, bit 1 y and bit 2 z. Corner 5 (binary
    // 101) is therefore (-1, 1, -1). The quads below depend on this order.
    static const float kCorners[8][3] = {{1, 1, 1},  {-1, 1, 1},  {1, -1, 1},  {-1, -1, 1},
                                         {1, 1, -1}, {-1, 1, -1}, {1, -1, -1}, {-1, -1, -1}};
    for (const auto& c : kCorners)
        b.Vertex(MPoint{c[0] * h, c[1] * h, c[2] * h});
    // Two rows for z, two for x and two for y. The six turn the same way seen from outside, so
    // reversing a single row would make that side face inwards.
    static const int kQuads[6][4] = {{1, 0, 2, 3}, {4, 5, 7, 6}, {0, 4, 6, 2},
                                     {3, 7, 5, 1}, {0, 1, 5, 4}, {6, 7, 3, 2}};
    for (const auto& q : kQuads)
        b.Face(q[0], q[1], q[2], q[3]);
}

// The cone is centred on the axis end: its base lies l before it and its tip l beyond. With the
// move handle's r of 1.2 knob sizes, l is 2.16 and the whole cone 4.32 knob sizes long.
void AddCone(MObject* handle, const HandleInfo& info, int axis, float r, int material)
{
    KnobBuilder b(handle, info, AxisEnd(info, axis), material);
    const float l = 1.8f * r;
    for (int i = 0; i < 16; ++i) {
        const float t = 2.0f * kPi * float(i) / 16.0f;
        const float c = r * std::cos(t), s = r * std::sin(t);
        // The three forms are the same circle with its coordinates rotated cyclically, not
        // swapped. That keeps the winding, so the faces below serve all three axes.
        b.Vertex(axis == 0 ? MPoint{-l, c, s} : axis == 1 ? MPoint{s, -l, c} : MPoint{c, s, -l});
    }
    // Vertex 16 is the middle of the base and vertex 17 the tip, after the 16 rim points 0 to 15.
    b.Vertex(AxisVector(axis, -l));
    b.Vertex(AxisVector(axis, l));
    for (int i = 0; i < 16; ++i) {
        // The remainder closes the rim: at i = 15 the next point is 0.
        const int j = (i + 1) % 16;
        // Base and side run along the same rim edge in opposite directions, which makes both face
        // outwards.
        b.Face(16, i, j);
        b.Face(17, j, i);
    }
}

// The axis chooses the place and nothing of the shape: the poles lie along the frame's y on each
// sphere.
void AddSphere(MObject* handle, const HandleInfo& info, int axis, float r, int material)
{
    KnobBuilder b(handle, info, AxisEnd(info, axis), material);
    // Seven rings of eight points fill vertices 0 to 55. Rings 0 and 8 would shrink to a point, so
    // they are added once each as the poles 56 and 57.
    for (int i = 1; i <= 7; ++i)
        for (int j = 0; j < 8; ++j) {
            const float a = kPi * float(i) / 8.0f, o = 2.0f * kPi * float(j) / 8.0f;
            b.Vertex(MPoint{r * std::sin(a) * std::cos(o), r * std::cos(a), r * std::sin(a) * std::sin(o)});
        }
    b.Vertex(MPoint{0.0f, r, 0.0f});
    b.Vertex(MPoint{0.0f, -r, 0.0f});
    // Rings count from 1 and columns wrap, so v(3, 8) is v(3, 0), vertex 16.
    const auto v = [](int i, int j) { return (i - 1) * 8 + (j % 8); };
    for (int i = 1; i <= 6; ++i)
        for (int j = 0; j < 8; ++j)
            b.Face(v(i + 1, j), v(i + 1, j + 1), v(i, j + 1), v(i, j));
    // Ring 1 closes to the upper pole and ring 7 to the lower one, with triangles in opposite
    // column order so that both caps face outwards.
    for (int j = 0; j < 8; ++j) {
        b.Face(56, v(1, j), v(1, j + 1));
        b.Face(57, v(7, j + 1), v(7, j));
    }
}

// A flat band around the handle's centre. Its radius is the length of the axis it turns about; r
// affects just the width of the band.
void AddRing(MObject* handle, const HandleInfo& info, int axis, float r, int material)
{
    KnobBuilder b(handle, info, info.center, material);
    const float length = info.axisLength[axis];
    const float w = axis == 0 ? 0.6f * r * gIniInfo.HandleSize : 0.6f * r;
    for (int i = 0; i < 32; ++i) {
        const float t = 2.0f * kPi * float(i) / 32.0f;
        const float c = length * std::cos(t), s = length * std::sin(t);
        // Points are stored in pairs, 2i at +w and 2i + 1 at -w, which the faces below count on.
        for (float side : {w, -w})
            b.Vertex(axis == 0 ? MPoint{side, c, s} : axis == 1 ? MPoint{s, side, c} : MPoint{c, s, side});
    }
    // The remainder joins the last pair to the first: i = 31 gives corners 62, 0, 1 and 63.
    for (int i = 0; i < 32; ++i)
        b.Face(2 * i, (2 * i + 2) % 64, (2 * i + 3) % 64, 2 * i + 1);
}

} // namespace

// Sizes the handle from the screen so that it looks equally large at different zooms. The measure
// is taken at the scene's rotation centre, not at the handle's own centre.
HandleInfo* InitHandleInfo(HandleInfo* out, MDocument* document, const MPoint& center)
{
    out->matrix.SetIdentity();
    // Turns on the five low bits, the same ones BuildHandleBase tests in activePart.
    // HideViewAlignedAxes later clears those of axes that can't be picked.
    out->parts = 31;
    out->activePart = 0;
    // -1 leaves the choice of spheres or rings to the settings; see BuildRotateHandle.
    out->rotateStyle = -1;
    out->center = center;
    const MScene* scene = document->currentScene;
    const MPoint r = scene->rotationCenter;
    MPoint s;
    scene->WorldToScreen(r, nullptr, &s);
    // A step of 70 both across and up is about 99 screen units long. Keeping s.z unprojects the
    // second point at the same depth, so the length holds no difference in depth.
    const MPoint w = scene->ViewToWorld(scene->ScreenToView(MPoint{s.x + 70.0f, s.y + 70.0f, s.z}));
    const float length = (w - r).Length();
    for (float& a : out->axisLength)
        a = length;
    // The builders derive their knob sizes from this one. With a length of 100 and a HandleSize of
    // 1 it is 5.5.
    out->knobSize = length * 0.055f * gIniInfo.HandleSize;
    return out;
}

// Clears part bits and sets none, so it has to run before a Build function reads info.parts. The
// line of a hidden axis is still drawn unless kHandleLinesOfPartsOnly is set.
void CommandProcess::HideViewAlignedAxes(HandleInfo& info)
{
    const MScene* scene = document->currentScene;
    MPoint c;
    const bool centerShown = scene->WorldToScreen(info.center, nullptr, &c);
    for (int axis = 0; axis < 3; ++axis) {
        MPoint e;
        const bool endShown = scene->WorldToScreen(AxisEnd(info, axis), nullptr, &e);
        const float dx = e.x - c.x, dy = e.y - c.y;
        // A tip 3 across and 4 up from the centre is 5 away and loses its knob; at 6 and 8 the
        // distance is 10 and it stays. When the centre itself does not project, the three axes are
        // dropped together.
        if (!centerShown || !endShown || std::sqrt(dx * dx + dy * dy) < kMinAxisPixels)
            info.parts &= ~kAxisBits[axis];
    }
}

// Makes what the three handle kinds share and returns "Handle" for the caller to add knobs to, or
// null. The materials are made even then, and materials[] receives slot 0 for the centre, 1 to 3
// for the axes and 4 for the rotate circle.
MObject* CommandProcess::BuildHandleBase(HandleInfo& info, int materials[5], bool makeRotateCircle)
{
    const uint32_t axisColors[3] = {gIniInfo.ColorAxisX, gIniInfo.ColorAxisY, gIniInfo.ColorAxisZ};
    if (MObject* lines = document->createTemp("ThreeLineHandle", 1)) {
        lines->visible = 2;
        lines->colorValid = 1;
        lines->color[0] = lines->color[1] = lines->color[2] = 0.5f;
        lines->selectColorValid = 1;
        lines->renderFlagsOn |= 0x400002;
        lines->renderFlagsOff |= 0x2000;
        // The centre is vertex 0; each axis line is a face of two corners from it to a tip.
        lines->AddVertex(info.center);
        for (int axis = 0; axis < 3; ++axis) {
            if (!(info.parts & kAxisBits[axis]) && (info.parts & kHandleLinesOfPartsOnly))
                continue;
            const int end = lines->AddVertex(AxisEnd(info, axis));
            const int face = lines->AddFace4(2, 0, end, 0, 0);
            if (face >= 0 && (info.activePart & kAxisBits[axis])) {
                // The object has one select colour for its lines, so with several active axes the
                // last one would decide it for them all.
                RGB32ToColor(axisColors[axis], lines->selectColor);
                lines->faces[face].select = 1;
                lines->faces[face].edgeSelect[0] = 1;
            }
        }
    }
    // Created ahead of "Handle" to stand before it in the temporary list. BuildRotateHandle finds
    // it by name and fills it.
    if (makeRotateCircle)
        document->createTemp("RotateCircle", 1);
    MObject* handle = document->createTemp("Handle", 1);
    if (handle) {
        handle->visible = 12;
        handle->renderFlagsOn |= 0x810004;
        handle->renderFlagsOff |= 0x2000;
    }
    const int active = info.activePart;
    // Slot 0 lights up for any active part, the others just for their own bit: an activePart of 4
    // lights slots 0 and 2.
    const bool lit[5] = {(active & 31) != 0, (active & 2) != 0, (active & 4) != 0, (active & 8) != 0,
                         (active & 16) != 0};
    const uint32_t plain[5] = {gIniInfo.ColorAxisW, gIniInfo.ColorAxisX, gIniInfo.ColorAxisY, gIniInfo.ColorAxisZ,
                               gIniInfo.ColorAxisW};
    for (int k = 0; k < 5; ++k) {
        auto* material = new MMaterial;
        RGB32ToColor(lit[k] ? gIniInfo.ColorAxisActive : plain[k], material->color);
        material->diffuse = 0.5f;
        material->ambient = 0.0f;
        material->emissive = 0.5f;
        material->specular = 0.0f;
        materials[k] = document->addTempMaterial(material);
        // On -1 the document has not taken the material, so it must be freed here; otherwise the
        // pointer must not be deleted.
        if (materials[k] == -1)
            delete material;
    }
    // The active axis gets a square tube from centre to tip. It shares the axis knob's material,
    // so a hit on the tube counts as a hit on that axis.
    if (handle && (active & (kHandleAxisX | kHandleAxisY | kHandleAxisZ))) {
        const int axis = (active & kHandleAxisX) ? 0 : (active & kHandleAxisY) ? 1 : 2;
        const float s = 0.2f * info.knobSize;
        KnobBuilder tube(handle, info, info.center, materials[axis + 1]);
        static const float kSquare[4][2] = {{1, -1}, {1, 1}, {-1, 1}, {-1, -1}};
        // Corners 0 to 3 lie at the centre and 4 to 7 at the tip, so corner i and corner i + 4
        // share an edge along the axis.
        for (float along : {0.0f, info.axisLength[axis]})
            for (const auto& q : kSquare) {
                const float u = q[0] * s, v = q[1] * s;
                // Each axis lists its square in its own order.
                tube.Vertex(axis == 0 ? MPoint{along, u, v}
                            : axis == 1 ? MPoint{u, along, -v}
                                        : MPoint{u, v, along});
            }
        // Four side walls with open ends. The minus on v for the y axis makes up for swapping two
        // coordinates, so this one face list turns the same way on each axis.
        tube.Face(0, 4, 5, 1);
        tube.Face(1, 5, 6, 2);
        tube.Face(2, 6, 7, 3);
        tube.Face(3, 7, 4, 0);
    }
    // Kept for HitTestHandle, which reports this point for the centre knob.
    handleCenter = info.center;
    return handle;
}

// Cones on the axes. Without a handle object no knobs are added, but the material slots are still
// handed back.
void CommandProcess::BuildMoveHandle(HandleInfo& info, int* materials)
{
    int m[5] = {-1, -1, -1, -1, -1};
    MObject* handle = BuildHandleBase(info, m, false);
    if (handle) {
        if (info.parts & kHandleCenter)
            AddCube(handle, info, info.center, info.knobSize, m[0]);
        for (int axis = 0; axis < 3; ++axis)
            if (info.parts & kAxisBits[axis])
                AddCone(handle, info, axis, 1.2f * info.knobSize, m[axis + 1]);
    }
    // The caller's array needs room for five entries, although HitTestHandle reads just the first
    // four.
    if (materials)
        std::copy(m, m + 5, materials);
}

void CommandProcess::BuildScaleHandle(HandleInfo& info, int* materials)
{
    int m[5] = {-1, -1, -1, -1, -1};
    MObject* handle = BuildHandleBase(info, m, false);
    if (handle) {
        if (info.parts & kHandleCenter)
            AddCube(handle, info, info.center, info.knobSize, m[0]);
        // The axis cubes are as large as the centre one; the material is what tells them apart.
        for (int axis = 0; axis < 3; ++axis)
            if (info.parts & kAxisBits[axis])
                AddCube(handle, info, AxisEnd(info, axis), info.knobSize, m[axis + 1]);
    }
    if (materials)
        std::copy(m, m + 5, materials);
}

void CommandProcess::BuildRotateHandle(HandleInfo& info, int* materials)
{
    // A style of 0 means spheres and any other value rings; -1 in info defers to the settings.
    const int style = info.rotateStyle == -1 ? gIniInfo.RotateHandle : info.rotateStyle;
    const bool circle = (info.parts & kHandleRotate) != 0;
    int m[5] = {-1, -1, -1, -1, -1};
    MObject* handle = BuildHandleBase(info, m, circle && style == 0);
    if (handle) {
        if (info.parts & kHandleCenter)
            AddCube(handle, info, info.center, info.knobSize, m[0]);
        const float r = 1.2f * info.knobSize;
        for (int axis = 0; axis < 3; ++axis) {
            if (!(info.parts & kAxisBits[axis]))
                continue;
            if (style == 0)
                AddSphere(handle, info, axis, r, m[axis + 1]);
            else
                AddRing(handle, info, axis, r, m[axis + 1]);
        }
    }
    if (circle) {
        // In ring style the circle follows "Handle" in the temporary list.
        MObject* ring = style == 0 ? document->findTemp("RotateCircle") : document->createTemp("RotateCircle", 1);
        if (ring) {
            ring->visible = 2;
            ring->renderFlagsOn |= 0x410002;
            ring->colorValid = 1;
            RGB32ToColor((info.activePart & kHandleRotate) ? gIniInfo.ColorAxisW : gIniInfo.ColorAxisActive,
                         ring->color);
            MPoint d = document->currentScene->GetCameraPos() - info.center;
            const float length = d.Length();
            // With the camera exactly at the centre there is no direction, and the zero vector
            // avoids a division by 0.
            d = length > 0.0f ? d / length : MPoint{0.0f, 0.0f, 0.0f};
            // The cross product takes the axis that d leans on less. For d = (0, 1, 0) it uses z
            // and gives (1, 0, 0); crossing with y would give a zero vector and no circle.
            const MPoint a = std::fabs(d.y) > std::fabs(d.z) ? d.Cross(MPoint{0.0f, 0.0f, 1.0f})
                                                             : d.Cross(MPoint{0.0f, 1.0f, 0.0f});
            // d is a unit vector at right angles to a, so b is as long as a and the points form a
            // circle facing the camera.
            const MPoint b = a.Cross(d);
            const int first = ring->vertexSlots;
            for (int i = 0; i < 32; ++i) {
                const float t = 2.0f * kPi * float(i) / 32.0f, c = std::cos(t), s = std::sin(t);
                ring->AddVertex(info.center + MPoint{info.axisLength[0] * (a.x * c + b.x * s),
                                                     info.axisLength[1] * (a.y * c + b.y * s),
                                                     info.axisLength[2] * (a.z * c + b.z * s)});
            }
            for (int i = 0; i < 32; ++i) {
                // Faces of two corners draw the outline as 32 segments; the remainder ties the
                // last one to the first point.
                const int face = ring->AddFace4(2, first + i, first + (i + 1) % 32, 0, 0);
                if (face >= 0)
                    ring->faces[face].material = m[4];
            }
        }
    }
    if (materials)
        std::copy(m, m + 5, materials);
}

// Returns the part under the pointer, or 0. materials holds the first four slots from the Build
// call that made the present handle, and out is written when a face of "Handle" is hit, not for
// the circle.
int CommandProcess::HitTestHandle(const int materials[4], MPoint* out)
{
    MScene* scene = document->currentScene;
    const MPoint p = scene->PixelToScreen(view.curPoint.x, view.curPoint.y, 0.0f);
    int part = 0;
    if (MObject* ring = document->findTemp("RotateCircle")) {
        if (EnsureObjectProjection(ring, scene, 2)) {
            MLineHit hit;
            const float d = GetNearLine2D(ring, scene, p, &hit, 4);
            if (hit.face >= 0 && d < gIniInfo.SelectLineDistance) {
                part = kHandleRotate;
                // In this style a hit on the circle ends the search. Otherwise it is remembered as
                // a fallback and a knob in front of the pointer takes precedence.
                if (gIniInfo.RotateHandle == 1)
                    return part;
            }
        }
    }
    MObject* handle = document->findTemp("Handle");
    if (!handle || !EnsureObjectProjection(handle, scene, 10))
        return part;
    MPoint hit;
    const int face = GetFrontFace(handle, scene, p, &hit, 7);
    if (face < 0)
        return part;
    if (out)
        *out = hit;
    const int material = handle->faces[face].material;
    if (material == materials[0]) {
        // The centre knob reports the projected centre in place of the point hit, so the result
        // doesn't depend on where on the cube the pointer is.
        if (out)
            scene->WorldToScreen(handleCenter, nullptr, out);
        return kHandleCenter;
    }
    for (int axis = 0; axis < 3; ++axis)
        if (material == materials[axis + 1])
            return kAxisBits[axis];
    // A face whose material is in none of the four slots gives the circle's result.
    return part;
}
