// The proxy meshes of the metaball shapes: coarse local meshes of each
// shape's visible extent (about where its field reaches 0.5), placed into
// world space by MBlob::UpdateProxy.
#include <cmath>
#include <cstdint>

#include "model/blob.h"
#include "model/object.h"
#include "model/primitive_shapes.h"
#include "model/shape_builder.h"
#include "settings/settings_record.h"

namespace {

// The sphere's field is 0.5 at local distance 0.54.
constexpr float kReach = 0.54f;

// 0.351 x 0.707 and 0.35 + 0.351 x 0.707.
constexpr float kBevelHeight = 0.248157f;
// Both bevel constants place a point at 45 degrees on the rounding: 0.248157 out from the core and
// 0.248157 up give a distance of about 0.351, which is 0.54 x 0.65, where the falloff of radius
// 0.65 is about 0.5.
constexpr float kBevelReach = 0.598157f;

// A layer's kind decides how many vertices it adds, so the five layers start at vertices 0, 4, 12,
// 20 and 28. The face table relies on these numbers.
struct RoundCubeLayer {
    float y;
    float out;  // the offset of the eight-point rings; 0 for a square layer
};

// Square layers at the top and bottom, eight-point rings between.
constexpr RoundCubeLayer kRoundCubeLayers[5] = {
    {0.351f, 0.0f},
    {kBevelHeight, kBevelReach},
    {0.0f, 0.701f},
    {-kBevelHeight, kBevelReach},
    {-0.351f, 0.0f},
};

// Corner indices into the 32 layer vertices, with -1 in the fourth place marking a triangle. Each
// row runs clockwise seen from outside, so a changed row must keep that direction.
constexpr int kRoundCubeFaces[34][4] = {
    {0, 3, 2, 1},     {0, 5, 4, -1},    {0, 1, 6, 5},     {1, 7, 6, -1},    {1, 2, 8, 7},
    {2, 9, 8, -1},    {2, 3, 10, 9},    {3, 11, 10, -1},  {3, 0, 4, 11},    {4, 5, 13, 12},
    {5, 6, 14, 13},   {6, 7, 15, 14},   {7, 8, 16, 15},   {8, 9, 17, 16},   {9, 10, 18, 17},
    {10, 11, 19, 18}, {11, 4, 12, 19},  {12, 13, 21, 20}, {13, 14, 22, 21}, {14, 15, 23, 22},
    {15, 16, 24, 23}, {16, 17, 25, 24}, {17, 18, 26, 25}, {18, 19, 27, 26}, {19, 12, 20, 27},
    {28, 20, 21, -1}, {28, 21, 22, 29}, {29, 22, 23, -1}, {29, 23, 24, 30}, {30, 24, 25, -1},
    {30, 25, 26, 31}, {31, 26, 27, -1}, {31, 27, 20, 28}, {28, 29, 30, 31},
};

// Adds the layers from top to bottom and then the faces by fixed index. The mesh stays empty when
// the reservation fails.
void BuildRoundCubeMesh(MObject* object)
{
    ShapeBuilder shape(object, false);
    if (!shape.Reserve(32, 34))
        return;
    const float c = 0.35f;
    for (const RoundCubeLayer& layer : kRoundCubeLayers) {
        const float y = layer.y;
        if (layer.out == 0.0f) {
            const float square[4][2] = {{-c, -c}, {-c, c}, {c, c}, {c, -c}};
            for (const auto& xz : square)
                shape.AddVertex({xz[0], y, xz[1]});
        } else {
            const float o = layer.out;
            // The ring starts beside square corner 0 and goes round the same way as the square,
            // which keeps ring points 2k and 2k + 1 next to corner k.
            const float ring[8][2] = {{-c, -o}, {-o, -c}, {-o, c}, {-c, o},
                                      {c, o},   {o, c},   {o, -c}, {c, -o}};
            for (const auto& xz : ring)
                shape.AddVertex({xz[0], y, xz[1]});
        }
    }
    for (const auto& f : kRoundCubeFaces) {
        if (f[3] < 0)
            shape.AddTriangle(f[0], f[1], f[2]);
        else
            shape.AddQuad(f[0], f[1], f[2], f[3]);
    }
}

// Stacks four rings of eight between two poles: vertex 0 is the top, 1 to 32 are the rings and 33
// is the bottom. The faces number 8 x (1 + 3 + 1) = 40, as reserved.
void BuildRoundCylinderMesh(MObject* object)
{
    ShapeBuilder shape(object, false);
    if (!shape.Reserve(34, 40))
        return;
    struct Ring {
        float y, radius;
    };
    const Ring rings[4] = {{kBevelReach, kBevelHeight},
                           {0.35f, 0.351f},
                           {-0.35f, 0.351f},
                           {-kBevelReach, kBevelHeight}};
    shape.AddVertex({0.0f, 0.701f, 0.0f});
    for (const Ring& ring : rings) {
        for (int k = 0; k < 8; ++k) {
            const float a = float(k * 3.14159265358979323846 / 4.0);
            shape.AddVertex({ring.radius * std::cos(a), ring.y, ring.radius * std::sin(a)});
        }
    }
    shape.AddVertex({0.0f, -0.701f, 0.0f});
    for (int i = 0; i < 8; ++i) {
        // The last segment wraps to the first: i = 7 gives n = 0, so its top triangle is 0, 8, 1.
        const int n = (i + 1) % 8;
        shape.AddTriangle(0, i + 1, n + 1);
        // Each offset moves the quad down one ring; with i = 0 and o = 8 it joins vertices 10, 9,
        // 17 and 18.
        for (const int o : {0, 8, 16})
            shape.AddQuad(n + 1 + o, i + 1 + o, i + 9 + o, n + 9 + o);
        shape.AddTriangle(n + 25, i + 25, 33);
    }
}

float ChannelOf(uint32_t rgb, int shift) { return float((rgb >> shift) & 0xFF) / 255.0f; }

} // namespace

MObject* MBlob::NewProxy()
{
    delete proxy;
    // Cleared before the allocation, so that if new throws, the destructor does not delete the old
    // mesh a second time.
    proxy = nullptr;
    proxy = new MObject;
    return proxy;
}

void MBlob::UpdateProxy()
{
    if (!proxy)
        return;
    const uint32_t rgb = power >= 0.0f ? gIniInfo.ColorBlobPlus : gIniInfo.ColorBlobMinus;
    // The lowest byte of the setting is the first colour component.
    const float color[3] = {ChannelOf(rgb, 0), ChannelOf(rgb, 8), ChannelOf(rgb, 16)};
    proxy->colorValid = 1;
    proxy->SetObjectColor(color);
    // Clears only bit 0 and keeps the other visibility bits.
    proxy->visible &= uint8_t(~1u);
    // Only the forward matrix is refreshed here; GetValue still needs UpdateInverse after a change
    // of the fields.
    UpdateTransform();
    // Positions are overwritten in place, so a second run would apply the transform twice. Every
    // BuildProxy therefore starts from a new mesh.
    for (int i = 0; i < proxy->vertexSlots; ++i) {
        MPoint p;
        ZRMatrix::TransformPoint(p, world, proxy->vertices[i].pos);
        proxy->SetVertexPos(i, p);
    }
}

void MBlobSphere::BuildProxy()
{
    BuildSphere(NewProxy(), {}, {kReach, kReach, kReach}, 8, 4, false, false);
    UpdateProxy();
}

void MBlobCylinder::BuildProxy()
{
    BuildCylinder(NewProxy(), {}, kReach, 1.0f, 8, 1, false);
    UpdateProxy();
}

void MBlobBox::BuildProxy()
{
    const float half = kReach * 0.5f;
    BuildSegmentedBox(NewProxy(), {-half, -half, -half}, {half, half, half}, 1, 1, 1, false);
    UpdateProxy();
    proxy->shading = 0;
}

void MBlobTorus::BuildProxy()
{
    // With weight 0.25 the radii are 0.365 and 0.635, the places in the ring's plane where the
    // field is about 0.5.
    BuildTorus(NewProxy(), {}, 0.5f - kReach * weight, 0.5f + kReach * weight, 8, 6, false);
    UpdateProxy();
}

void MBlobCone::BuildProxy()
{
    // Half the height of 1.08 below -0.36 is -0.9, the base of the field.
    BuildCone(NewProxy(), {0.0f, -0.36f, 0.0f}, kReach, 1.08f, 8, 1, false);
    UpdateProxy();
}

void MBlobPyramid::BuildProxy()
{
    MObject* mesh = NewProxy();
    if (BuildCone(mesh, {0.0f, -0.36f, 0.0f}, kReach, 1.08f, 4, 1, false)) {
        // The cone's base ring puts its corners on the axes; the pyramid's
        // sides face them instead.
        for (int i = 0; i < 4; ++i) {
            const MPoint& v = mesh->vertices[i].pos;
            // An eighth of a turn about Y, taking (0.54, 0) in x and z to about (0.382, -0.382).
            // It must precede UpdateProxy, while the vertices are still local.
            mesh->SetVertexPos(i, {(v.z + v.x) * 0.70710677f, v.y, (v.z - v.x) * 0.70710677f});
        }
    }
    UpdateProxy();
    proxy->shading = 0;
}

void MBlobTube::BuildProxy()
{
    BuildTube(NewProxy(), {}, 0.5f - kReach * weight, 0.5f + kReach * weight, 1.08f, 8, 1, false);
    UpdateProxy();
}

void MBlobRoundCube::BuildProxy()
{
    BuildRoundCubeMesh(NewProxy());
    UpdateProxy();
}

void MBlobRoundCylinder::BuildProxy()
{
    BuildRoundCylinderMesh(NewProxy());
    UpdateProxy();
}
