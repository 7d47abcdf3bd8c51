// The wire gizmos of the projection shapes, in projection space where the
// box spans -1..1. An arrowhead (an apex joined to two strokes) marks the
// direction of growing u or v.
#include <cmath>
#include <numbers>

#include "model/object.h"
#include "paint/command_map_common_process.h"

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

void AddLine(MObject* temp, int a, int b)
{
    temp->AddFace4(2, a, b, 0, 0);
}

// A ring of n points given by point(k), closed by n lines; the index of
// its first point.
template <class Point>
int AddLoop(MObject* temp, int n, Point point)
{
    // Taken before the points are added; the lines count on AddVertex filling consecutive slots
    // from here.
    const int first = temp->vertexSlots;
    for (int k = 0; k < n; ++k)
        temp->AddVertex(point(k));
    for (int k = 0; k < n; ++k)
        AddLine(temp, first + k, first + (k + 1) % n);
    return first;
}

// Hangs the strokes on a vertex that already exists, such as a ring point; the overload below
// first adds an apex of its own.
void AddArrowhead(MObject* temp, int apex, const MPoint& a, const MPoint& b)
{
    AddLine(temp, apex, temp->AddVertex(a));
    AddLine(temp, apex, temp->AddVertex(b));
}

void AddArrowhead(MObject* temp, const MPoint& apex, const MPoint& a, const MPoint& b)
{
    AddArrowhead(temp, temp->AddVertex(apex), a, b);
}

} // namespace

void CommandMapCommonProcess::BuildFlatGizmo(MObject* temp)
{
    const MPoint square[4] = {{-1, 1, 0}, {1, 1, 0}, {1, -1, 0}, {-1, -1, 0}};
    AddLoop(temp, 4, [&](int k) { return square[k]; });
    // The strokes start left of the apex, so the heads on the top and bottom sides point to +x;
    // those on the left and right sides have strokes above the apex and point to -y.
    AddArrowhead(temp, MPoint{0, 1, 0}, MPoint{-0.05f, 1.05f, 0}, MPoint{-0.05f, 0.95f, 0});
    AddArrowhead(temp, MPoint{0, -1, 0}, MPoint{-0.05f, -1.05f, 0}, MPoint{-0.05f, -0.95f, 0});
    AddArrowhead(temp, MPoint{1, 0, 0}, MPoint{1.05f, 0.05f, 0}, MPoint{0.95f, 0.05f, 0});
    AddArrowhead(temp, MPoint{-1, 0, 0}, MPoint{-1.05f, 0.05f, 0}, MPoint{-0.95f, 0.05f, 0});
}

void CommandMapCommonProcess::BuildCylinderGizmo(MObject* temp)
{
    int rings[2];
    for (int r = 0; r < 2; ++r) {
        const float y = r == 0 ? 1.0f : -1.0f;
        rings[r] = AddLoop(temp, 16, [y](int k) {
            // Steps of 22.5 degrees, so k = 4 is a quarter turn and lands on (0, y, 1).
            const float t = float(k) * kPi / 8.0f;
            return MPoint{std::cos(t), y, std::sin(t)};
        });
    }
    // Both rings use the same angles, so equal offsets lie above each other and every fourth pair
    // gives an upright.
    for (int k = 0; k < 16; k += 4)
        AddLine(temp, rings[0] + k, rings[1] + k);
    // Ring points 4 and 12 lie at z = 1 and z = -1.
    AddArrowhead(temp, rings[0] + 4, MPoint{-0.05f, 0.95f, 1}, MPoint{-0.05f, 1.05f, 1});
    // Mirrored in x against the head at z = 1, so both point the same way round the axis.
    AddArrowhead(temp, rings[0] + 12, MPoint{0.05f, 0.95f, -1}, MPoint{0.05f, 1.05f, -1});
    AddArrowhead(temp, rings[1] + 4, MPoint{-0.05f, -0.95f, 1}, MPoint{-0.05f, -1.05f, 1});
    AddArrowhead(temp, rings[1] + 12, MPoint{0.05f, -0.95f, -1}, MPoint{0.05f, -1.05f, -1});
    AddArrowhead(temp, MPoint{1, 0, 0}, MPoint{1, 0.05f, 0.05f}, MPoint{1, 0.05f, -0.05f});
    AddArrowhead(temp, MPoint{-1, 0, 0}, MPoint{-1, 0.05f, -0.05f}, MPoint{-1, 0.05f, 0.05f});
}

void CommandMapCommonProcess::BuildSphereGizmo(MObject* temp)
{
    int meridians[4];
    for (int m = 0; m < 4; ++m) {
        const float a = float(m) * kPi / 2.0f;
        meridians[m] = temp->vertexSlots;
        // Nine points from pole to pole, ends included, with i = 4 on the equator. Each meridian
        // has its own pole vertices.
        for (int i = 0; i <= 8; ++i) {
            const float t = float(i) * kPi / 8.0f;
            temp->AddVertex(MPoint{std::sin(t) * std::cos(a), std::cos(t), std::sin(t) * std::sin(a)});
        }
        // Eight lines without wrapping, as a meridian is an open half circle.
        for (int i = 0; i < 8; ++i)
            AddLine(temp, meridians[m] + i, meridians[m] + i + 1);
    }
    // The middle points of the meridians at 0 and 180 degrees.
    AddArrowhead(temp, meridians[0] + 4, MPoint{1, 0.05f, 0.05f}, MPoint{1, 0.05f, -0.05f});
    AddArrowhead(temp, meridians[2] + 4, MPoint{-1, 0.05f, -0.05f}, MPoint{-1, 0.05f, 0.05f});
    // Rings at 45, 90 and 135 degrees from the top pole, with radii of about 0.71, 1 and 0.71; 0
    // and 180 are left out because a ring there would shrink to a point.
    for (int c = 1; c <= 3; ++c) {
        const float t = float(c) * kPi / 4.0f, r = std::sin(t), y = std::cos(t);
        AddLoop(temp, 16, [r, y](int k) {
            const float a = float(k) * kPi / 8.0f;
            return MPoint{r * std::cos(a), y, r * std::sin(a)};
        });
    }
    AddArrowhead(temp, MPoint{0, 0, 1}, MPoint{-0.05f, 0.05f, 1}, MPoint{-0.05f, -0.05f, 1});
    AddArrowhead(temp, MPoint{0, 0, -1}, MPoint{0.05f, 0.05f, -1}, MPoint{0.05f, -0.05f, -1});
}

// An unknown kind returns before temp is touched.
void CommandMapCommonProcess::BuildProjectionGizmo(int kind, MObject* temp, const ZRMatrix& forward)
{
    switch (kind) {
    case kGizmoFlat: BuildFlatGizmo(temp); break;
    case kGizmoCylinder: BuildCylinderGizmo(temp); break;
    case kGizmoSphere: BuildSphereGizmo(temp); break;
    default: return;
    }
    // Runs over every used vertex in temp, not just those added here, so temp should arrive empty
    // or its earlier points would be transformed as well.
    for (int v = 0; v < temp->vertexSlots; ++v)
        if (temp->vertices[v].refCount > 0) {
            MPoint p;
            ZRMatrix::TransformPoint(p, forward, temp->vertices[v].pos);
            temp->SetVertexPos(v, p);
        }
    temp->visible = 2;
    temp->renderFlagsOn |= 0x400002;
}
