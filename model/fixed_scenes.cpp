// The free orthographic camera and the six views along the world axes.
#include "model/mesh_records.h"
#include "model/scene.h"

namespace {

constexpr float kHalfPi = 1.5707964f;
constexpr float kPi = 3.1415927f;

// View component i = sign[i] x world[axis[i]] + translation i: the products
// of the general rotation matrix for the view's angles, whose other entries
// are 0 once the orthographic round-off is dropped.
struct FixedView {
    float head;
    float pitch;
    int axis[3];
    float sign[3];
};

// Indexed by scene type - 2.
constexpr FixedView kFixedViews[6] = {
    {0.0f, kHalfPi, {0, 2, 1}, {1.0f, -1.0f, -1.0f}},   // top:    (x, -z, -y)
    {0.0f, 0.0f, {0, 1, 2}, {1.0f, 1.0f, -1.0f}},       // front:  (x, y, -z)
    {-kHalfPi, 0.0f, {2, 1, 0}, {-1.0f, 1.0f, -1.0f}},  // left:   (-z, y, -x)
    {0.0f, -kHalfPi, {0, 2, 1}, {1.0f, 1.0f, 1.0f}},    // bottom: (x, z, y)
    {kPi, 0.0f, {0, 1, 2}, {-1.0f, 1.0f, 1.0f}},        // back:   (-x, y, z)
    {kHalfPi, 0.0f, {2, 1, 0}, {1.0f, 1.0f, 1.0f}},     // right:  (z, y, x)
};

float Component(const MPoint& p, int axis)
{
    return axis == 0 ? p.x : axis == 1 ? p.y : p.z;
}

float& Component(MPoint& p, int axis)
{
    return axis == 0 ? p.x : axis == 1 ? p.y : p.z;
}

// The direction part of the swap; sign x value is exact for a sign of ±1.
MPoint SwapDirection(const FixedView& view, const MPoint& d)
{
    return {view.sign[0] * Component(d, view.axis[0]), view.sign[1] * Component(d, view.axis[1]),
            view.sign[2] * Component(d, view.axis[2])};
}

} // namespace

// --- free orthographic camera ---------------------------------------------------

MOrthoScene::MOrthoScene(MDocument* document) : MScene(document)
{
    SetCameraOffset({0.0f, 0.0f, 10000.0f});
    SetOrtho(true, false);
}

// Its own class, so that a copy of a free orthographic view resets as one.
MScene* MOrthoScene::NewScene() const
{
    return new MOrthoScene(document);
}

void MOrthoScene::ResetView()
{
    MScene::ResetView();
    SetCameraOffset({0.0f, 0.0f, 10000.0f});
    SetOrtho(true, false);
}

bool MOrthoScene::WorldToScreenW(const MPoint& world, MPoint* view, MPoint* screen,
                                 float* invZ) const
{
    if (invZ)
        *invZ = 1.0f;
    return WorldToScreen(world, view, screen);
}

// --- fixed views -----------------------------------------------------------------

MFixedScene::MFixedScene(MDocument* document, int sceneType)
    : MOrthoScene(document), type(sceneType)
{
    head = kFixedViews[type - 2].head;
    pitch = kFixedViews[type - 2].pitch;
}

void MFixedScene::ResetView()
{
    MOrthoScene::ResetView();
    head = kFixedViews[type - 2].head;
    pitch = kFixedViews[type - 2].pitch;
}

MPoint MFixedScene::SwapToView(const MPoint& world) const
{
    return SwapDirection(kFixedViews[type - 2], world) + viewMatrix.GetTranslation();
}

bool MFixedScene::WorldToScreen(const MPoint& world, MPoint* view, MPoint* screen) const
{
    const MPoint v = SwapToView(world);
    if (view)
        *view = v;
    if (screen)
        *screen = {v.x * scale3D, v.y * scale3D, v.z / kOrthoDepthRange};
    return true;
}

void MFixedScene::WorldToViewDirection(const MPoint& direction, MPoint* out) const
{
    *out = SwapDirection(kFixedViews[type - 2], direction);
}

MPoint MFixedScene::ViewToWorld(const MPoint& view) const
{
    const FixedView& fixed = kFixedViews[type - 2];
    const MPoint d = view - viewMatrix.GetTranslation();
    MPoint world;
    for (int i = 0; i < 3; ++i)
        Component(world, fixed.axis[i]) = fixed.sign[i] * Component(d, i);
    return world;
}

void MFixedScene::ProjectVertices(const MVertex* vertices, int count, MPoint* screen,
                                  float* inverseDepth, uint8_t* flags) const
{
    for (int i = 0; i < count; ++i) {
        if (vertices[i].refCount == 0)
            continue;
        const MPoint v = SwapToView(vertices[i].pos);
        screen[i] = {v.x * scale3D, v.y * scale3D, v.z / kOrthoDepthRange};
        inverseDepth[i] = 1.0f;
        const bool clipped = screen[i].z < 0.0f || screen[i].z >= 1.0f;
        flags[i] = uint8_t(clipped ? flags[i] | 2 : flags[i] & ~2);
    }
}
