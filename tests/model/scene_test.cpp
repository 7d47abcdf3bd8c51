/*
 * Checks the cameras and projections of MScene and of its orthographic and fixed-axis kinds. A
 * table gives each kind's factory and starting values, one helper moves a scene's camera away from
 * its defaults, and another picks points in front of and behind it. Conversions are then checked
 * against each other: forward against inverse, the projection matrix against the point functions,
 * the fixed views against a general scene at the same angles. The camera setters come first and
 * InitSize after them, because it derives the scales the projection needs. Further tests cover
 * clamping, copying, clipping, pixel rounding, the light and the document's own scene.
 */
#include "model/scene.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "foundation/debug_print.h"
#include "model/document.h"
#include "model/mesh_records.h"

namespace {

constexpr float kHalfPi = 1.5707964f;
constexpr float kPi = 3.1415927f;

struct Kind {
    // The number that GetSceneType must return; IsFixed also relies on the fixed views being 2 and
    // up.
    int type;
    const char* name;
    // The caller owns the returned scene; the tests put it into a unique_ptr. The document may be
    // null.
    std::function<MScene*(MDocument*)> make;
    bool orthographic;
    float distance;
    // Head and pitch are in radians and are the starting angles. The fixed views keep them for
    // good.
    float head;
    float pitch;
};

const std::vector<Kind>& Kinds()
{
    // Built on first use and kept to the end of the program, so the returned reference stays
    // valid.
    static const std::vector<Kind> kinds = {
        {0, "perspective", [](MDocument* d) { return new MScene(d); }, false, 1500.0f, 0, 0},
        {1, "ortho", [](MDocument* d) { return new MOrthoScene(d); }, true, 10000.0f, 0, 0},
        {2, "top", [](MDocument* d) { return new MTopScene(d); }, true, 10000.0f, 0, kHalfPi},
        {3, "front", [](MDocument* d) { return new MFrontScene(d); }, true, 10000.0f, 0, 0},
        {4, "left", [](MDocument* d) { return new MLeftScene(d); }, true, 10000.0f, -kHalfPi, 0},
        {5, "bottom", [](MDocument* d) { return new MBottomScene(d); }, true, 10000.0f, 0,
         -kHalfPi},
        {6, "back", [](MDocument* d) { return new MBackScene(d); }, true, 10000.0f, kPi, 0},
        {7, "right", [](MDocument* d) { return new MRightScene(d); }, true, 10000.0f, kHalfPi, 0},
    };
    return kinds;
}

bool IsFixed(const Kind& kind)
{
    return kind.type >= 2;
}

// Every component within tol of b's.
::testing::AssertionResult Near(const MPoint& a, const MPoint& b, float tol)
{
    const MPoint d = a - b;
    // A NaN in any component makes its comparison false, so it counts as a failure and not as a
    // match.
    if (std::fabs(d.x) <= tol && std::fabs(d.y) <= tol && std::fabs(d.z) <= tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs ("
                                         << b.x << ", " << b.y << ", " << b.z << ")";
}

// A camera away from every default: turned (where the kind allows it),
// shifted off its axis and looking at a point off the origin.
void PlaceCamera(MScene& scene)
{
    // Has no effect on the fixed views, which keep the angles of their axis.
    scene.SetAngle(0.7f, -0.4f, 0.3f);
    // The third component is the camera distance: 0.8 of the default gives 1200 for the
    // perspective camera and 8000 for the orthographic ones.
    scene.SetCameraOffset({30.0f, -20.0f, scene.GetCameraDistance() * 0.8f});
    // Set directly because SetRotationCenter would hold the camera in place, while here the camera
    // is meant to move along with the centre.
    scene.rotationCenter = {100.0f, 50.0f, -75.0f};
    scene.SetZoom(3.0f);
    // Comes last, since the scales are worked out from the zoom and distance set above. The odd
    // width makes the centre column a rounded value, 320.
    scene.InitSize(641, 480);
}

// Points in front of the camera, at the rotation centre and around it, and
// behind the camera.
std::vector<MPoint> SamplePoints(const MScene& scene)
{
    const MPoint eye = scene.GetCameraPos();
    // viewDirection points from the scene back towards the camera, so adding it to the eye gives
    // points behind the camera, here 400 and about 50 away.
    const MPoint back = scene.viewDirection;
    return {
        scene.rotationCenter,
        scene.rotationCenter + MPoint{120.0f, -80.0f, 45.0f},
        scene.GetLookAtPos() + MPoint{-60.0f, 33.0f, 10.0f},
        eye + back * 400.0f,
        eye + back * 50.0f + MPoint{20.0f, -15.0f, 5.0f},
    };
}

TEST(SceneTest, EveryKindStartsWithItsOwnCamera)
{
    for (const Kind& kind : Kinds()) {
        SCOPED_TRACE(kind.name);
        std::unique_ptr<MScene> scene(kind.make(nullptr));
        EXPECT_EQ(scene->GetSceneType(), kind.type);
        EXPECT_EQ(scene->IsRotatable(), !IsFixed(kind));
        EXPECT_EQ(scene->ortho, kind.orthographic);
        EXPECT_EQ(scene->GetCameraDistance(), kind.distance);
        // The near distance follows the camera distance: 225 for the perspective camera and 1500
        // for the orthographic kinds.
        EXPECT_FLOAT_EQ(scene->nearZ, 0.15f * kind.distance);
        EXPECT_EQ(scene->zoom, 5.0f);
        EXPECT_EQ(scene->savedZoom, 0.0f);
        EXPECT_EQ(scene->head, kind.head);
        EXPECT_EQ(scene->pitch, kind.pitch);
        EXPECT_EQ(scene->bank, 0.0f);
        EXPECT_TRUE(scene->changed);
        EXPECT_EQ(scene->backImages.GetCount(), 0);

        // Resetting brings back the distance and projection; the free
        // cameras then look down at -30 and +30 degrees, the fixed views
        // along their axes.
        scene->SetCameraOffset({5.0f, 6.0f, 77.0f});
        scene->SetZoom(0.5f);
        // With false as the second argument the zoom is not touched, so the 5 expected below can
        // only come from ResetView.
        scene->SetOrtho(!kind.orthographic, false);
        scene->SetAngle(0.1f, 0.2f, 0.3f);
        scene->ResetView();
        EXPECT_EQ(scene->GetCameraDistance(), kind.distance);
        EXPECT_EQ(scene->cameraOffset.x, 0.0f);
        EXPECT_EQ(scene->zoom, 5.0f);
        EXPECT_EQ(scene->ortho, kind.orthographic);
        // 0.5235988 is pi / 6, or 30 degrees.
        EXPECT_EQ(scene->head, IsFixed(kind) ? kind.head : -0.5235988f);
        EXPECT_EQ(scene->pitch, IsFixed(kind) ? kind.pitch : 0.5235988f);
        EXPECT_EQ(scene->bank, 0.0f);
    }
}

TEST(SceneTest, CloneKeepsTheClassAndTheCameraButNotThePane)
{
    for (const Kind& kind : Kinds()) {
        SCOPED_TRACE(kind.name);
        MDocument doc;
        std::unique_ptr<MScene> scene(kind.make(&doc));
        PlaceCamera(*scene);
        // These values differ from the defaults, so the checks below can tell a member that was
        // copied from one that starts afresh.
        scene->SetPickClipped(true);
        scene->savedZoom = 7.0f;
        const float light[3] = {0.1f, 0.2f, 0.3f};
        scene->SetAmbientColor(light);
        scene->SetLightDirection({1.0f, 2.0f, 2.0f});

        std::unique_ptr<MScene> copy(scene->Clone());
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->GetSceneType(), kind.type);
        EXPECT_EQ(copy->document, &doc);
        // The matrix is copied along with the camera, but the pane size and scales are not: the
        // clone needs its own InitSize before it can project.
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ(copy->viewMatrix.m[i], scene->viewMatrix.m[i]);
        EXPECT_EQ(copy->cameraOffset, scene->cameraOffset);
        EXPECT_EQ(copy->rotationCenter, scene->rotationCenter);
        EXPECT_EQ(copy->nearZ, scene->nearZ);
        EXPECT_EQ(copy->zoom, scene->zoom);
        EXPECT_EQ(copy->ortho, scene->ortho);
        EXPECT_EQ(copy->head, scene->head);
        EXPECT_EQ(copy->pitch, scene->pitch);
        EXPECT_EQ(copy->bank, scene->bank);
        EXPECT_EQ(copy->lightDirView, scene->lightDirView);
        EXPECT_EQ(copy->width, 0);
        EXPECT_EQ(copy->scale3D, 0.0f);
        EXPECT_FALSE(copy->pickClipped);
        EXPECT_EQ(copy->savedZoom, 0.0f);
        // The ambient colour starts afresh, while the light direction in view space is taken over.
        EXPECT_EQ(copy->ambientColor[0], 0.0f);

        // A copy of a free orthographic view still resets as one.
        copy->ResetView();
        EXPECT_EQ(copy->ortho, kind.orthographic);
        EXPECT_EQ(copy->GetCameraDistance(), kind.distance);
    }
}

TEST(SceneTest, CopyIntoAFixedViewKeepsItsAngles)
{
    MScene perspective(nullptr);
    PlaceCamera(perspective);
    MTopScene top(nullptr);
    // The source is turned by 0.7 and -0.4, and neither angle may reach the top view; the offset
    // and the zoom do.
    perspective.CopyTo(&top);
    EXPECT_EQ(top.head, 0.0f);
    EXPECT_EQ(top.pitch, kHalfPi);
    EXPECT_EQ(top.cameraOffset, perspective.cameraOffset);
    EXPECT_EQ(top.zoom, perspective.zoom);
}

TEST(SceneTest, CameraValuesAreClamped)
{
    MScene scene(nullptr);
    const struct {
        float distance, expected;
    } distances[] = {{0.0f, 0.01f}, {-5.0f, 0.01f}, {1e6f, 100000.0f}, {250.0f, 250.0f}};
    for (const auto& c : distances) {
        SCOPED_TRACE(c.distance);
        scene.SetCameraOffset({1.0f, 2.0f, c.distance});
        EXPECT_EQ(scene.GetCameraDistance(), c.expected);
        EXPECT_FLOAT_EQ(scene.nearZ, 0.15f * c.expected);
        EXPECT_EQ(scene.cameraOffset.x, 1.0f);
    }
    // SetCameraDistance clamps in the same way and leaves the x and y offsets alone.
    scene.SetCameraDistance(1e9f);
    EXPECT_EQ(scene.GetCameraDistance(), 100000.0f);
    EXPECT_EQ(scene.cameraOffset.y, 2.0f);

    const struct {
        float zoom, expected;
    } zooms[] = {{1e20f, 1e15f}, {0.0f, 1e-15f}, {-3.0f, 1e-15f}, {2.5f, 2.5f}};
    for (const auto& c : zooms) {
        SCOPED_TRACE(c.zoom);
        // Cleared each time round, so the check below shows that SetZoom marks the scene even when
        // the value had to be clamped.
        scene.changed = false;
        scene.SetZoom(c.zoom);
        EXPECT_EQ(scene.zoom, c.expected);
        EXPECT_TRUE(scene.changed);
    }
}

TEST(SceneTest, OrthoSwitchSavesAndRestoresThePerspectiveZoom)
{
    MScene scene(nullptr);
    scene.SetZoom(8.0f);
    scene.SetOrtho(true, true);
    EXPECT_TRUE(scene.ortho);
    // Entering the orthographic projection with keepZoom stores 8. The zoom of 2 set meanwhile is
    // dropped on the way back, when the stored 8 returns.
    EXPECT_EQ(scene.savedZoom, 8.0f);
    scene.SetZoom(2.0f);
    scene.SetOrtho(false, true);
    EXPECT_EQ(scene.zoom, 8.0f);

    scene.SetOrtho(true, false);
    scene.SetZoom(3.0f);
    scene.SetOrtho(false, false);
    EXPECT_EQ(scene.zoom, 3.0f) << "without keepZoom the zoom is left alone";

    scene.changed = false;
    // The scene is already in perspective here. Without the early exit keepZoom could bring an old
    // saved value back over the 3.
    scene.SetOrtho(false, true);
    EXPECT_FALSE(scene.changed) << "the current value does nothing";
    EXPECT_EQ(scene.zoom, 3.0f);

    MScene fresh(nullptr);
    fresh.SetZoom(4.0f);
    // A savedZoom of 0 stands for nothing stored, so restoring must not write it into the zoom.
    fresh.RestoreZoom();
    EXPECT_EQ(fresh.zoom, 4.0f) << "nothing was saved";
}

TEST(SceneTest, FieldOfViewRoundTripsThroughTheZoom)
{
    MScene scene(nullptr);
    for (float zoom : {0.3f, 5.0f, 40.0f}) {
        SCOPED_TRACE(zoom);
        scene.SetZoom(zoom);
        const float fov = scene.GetFOV();
        EXPECT_GT(fov, 0.0f);
        // Moves the zoom away first, so that the value compared below has to come from SetFOV. The
        // tolerance scales with the zoom, 5e-5 at a zoom of 5.
        scene.SetZoom(1.0f);
        scene.SetFOV(fov);
        EXPECT_NEAR(scene.zoom, zoom, zoom * 1e-5f);
    }
    scene.SetZoom(6.0f);
    scene.SetFOV(0.0f);
    EXPECT_EQ(scene.zoom, 6.0f) << "a zero angle has no zoom";
    // Written directly because SetZoom would raise 0 to 1e-15.
    scene.zoom = 0.0f;
    EXPECT_EQ(scene.GetFOV(), 0.0f);

    MOrthoScene ortho(nullptr);
    // An orthographic view has no opening angle: reading gives 0, and setting one leaves the
    // default zoom of 5.
    EXPECT_EQ(ortho.GetFOV(), 0.0f);
    ortho.SetFOV(0.5f);
    EXPECT_EQ(ortho.zoom, 5.0f);
}

TEST(SceneTest, InitSizeDerivesThePaneValues)
{
    MScene perspective(nullptr);
    perspective.InitSize(641, 480);
    EXPECT_EQ(perspective.width, 641);
    // 641 / 2 is cut to 320.
    EXPECT_EQ(perspective.centerX, 320);
    EXPECT_EQ(perspective.centerY, 240);
    // 240 is half the pane height, so the width does not affect the scale. Here scale2D is 240 * 5
    // * 0.001 = 1.2, and scale3D is 1.2 * 1500 = 1800.
    EXPECT_FLOAT_EQ(perspective.scale2D, 240.0f * 5.0f * 0.001f);
    EXPECT_FLOAT_EQ(perspective.scale3D, perspective.scale2D * 1500.0f);
    EXPECT_FLOAT_EQ(perspective.invScale3D, 1.0f / perspective.scale3D);
    EXPECT_TRUE(Near(perspective.viewDirection, {0.0f, 0.0f, 1.0f}, 1e-6f))
        << "an unturned camera sits on +z looking down -z";

    MFrontScene front(nullptr);
    front.changed = false;
    front.InitSize(300, 201);
    EXPECT_EQ(front.centerY, 100);
    // Without a perspective divide the distance does not enter, so both scales are the same.
    EXPECT_FLOAT_EQ(front.scale3D, front.scale2D);
    EXPECT_FALSE(front.changed);
}

// The central check of the projections: every kind takes world points to
// the view, the screen and the pixels and back again, also behind the camera.
TEST(SceneTest, EveryKindConvertsWorldViewScreenAndPixelBothWays)
{
    for (const Kind& kind : Kinds()) {
        SCOPED_TRACE(kind.name);
        std::unique_ptr<MScene> scene(kind.make(nullptr));
        PlaceCamera(*scene);
        // Float round-off of coordinates as large as the camera distance.
        const float tol = 2e-6f * (scene->GetCameraDistance() + 1000.0f);
        for (const MPoint& world : SamplePoints(*scene)) {
            SCOPED_TRACE(testing::Message() << world.x << ", " << world.y << ", " << world.z);
            MPoint view, screen;
            const bool inFront = scene->WorldToScreen(world, &view, &screen);
            EXPECT_TRUE(Near(scene->ViewToWorld(view), world, tol));

            MPoint viewDirection;
            // Directions are turned but not shifted, so the camera's position must drop out on the
            // way there and back.
            scene->WorldToViewDirection(world - scene->rotationCenter, &viewDirection);
            EXPECT_TRUE(Near(scene->ViewToWorldDirection(viewDirection),
                             world - scene->rotationCenter, tol));

            // View z grows away from the camera, so points behind it have a negative z and fall
            // below nearZ, here 180. The orthographic kinds do not clip in this call, and their
            // points behind the camera run through the checks below.
            if (!kind.orthographic && view.z < scene->nearZ) {
                EXPECT_FALSE(inFront);
                EXPECT_EQ(screen, (MPoint{0.0f, 0.0f, 0.0f}));
                float invZ = 0.0f;
                EXPECT_FALSE(scene->WorldToScreenW(world, nullptr, &screen, &invZ));
                EXPECT_EQ(invZ, 1.0f);
                // A clipped point has only the zero screen point, which cannot be taken back to
                // the view.
                continue;
            }
            ASSERT_TRUE(inFront);
            EXPECT_TRUE(Near(scene->ScreenToView(screen), view, tol));
            EXPECT_TRUE(Near(scene->ViewToWorld(scene->ScreenToView(screen)), world, tol));

            float invZ = 0.0f;
            MPoint screenW;
            EXPECT_TRUE(scene->WorldToScreenW(world, nullptr, &screenW, &invZ));
            EXPECT_EQ(screenW, screen);
            // The extra output is the reciprocal of view z, the factor of the perspective divide;
            // orthographic views report 1.
            EXPECT_FLOAT_EQ(invZ, kind.orthographic ? 1.0f : 1.0f / view.z);

            // Pixels: start on a whole pixel near the projected point, go to
            // the world and come back onto the same pixel and depth.
            const int px = int(std::lround(screen.x)) + scene->centerX;
            const int py = scene->centerY - int(std::lround(screen.y));
            // The pixel gives x and y only; the depth of the projected point is passed along so
            // that the way back ends at the same distance.
            const MPoint back = scene->PixelToWorld(px, py, screen.z);
            MPoint again;
            ASSERT_TRUE(scene->WorldToScreen(back, nullptr, &again));
            EXPECT_NEAR(again.x + float(scene->centerX), float(px), 2e-3f);
            EXPECT_NEAR(float(scene->centerY) - again.y, float(py), 2e-3f);
            EXPECT_NEAR(again.z, screen.z, 1e-5f);
        }
    }
}

TEST(SceneTest, PerspectiveClipsAtTheNearDistance)
{
    MScene scene(nullptr);
    scene.InitSize(400, 400);
    const MPoint eye = scene.GetCameraPos();
    // Filled beforehand to show that a clipped point is overwritten with zeros and not left as it
    // was. The point lies in front of the eye, but only half the near distance away.
    MPoint screen{9.0f, 9.0f, 9.0f};
    EXPECT_FALSE(scene.WorldToScreen(eye + MPoint{10.0f, 0.0f, -0.5f * scene.nearZ}, nullptr,
                                     &screen));
    EXPECT_EQ(screen, (MPoint{0.0f, 0.0f, 0.0f}));
    // nearZ is 0.15f x 1500, a little above 225, so the exact near point is
    // given in view space.
    EXPECT_TRUE(scene.ViewToScreen({10.0f, 0.0f, scene.nearZ}, &screen));
    // The near distance itself is still visible and has depth 0; clipping starts strictly below
    // it.
    EXPECT_EQ(screen.z, 0.0f);
    EXPECT_GT(screen.x, 0.0f);
    EXPECT_TRUE(scene.WorldToScreen(eye + MPoint{0.0f, 0.0f, 100.0f}, nullptr, nullptr))
        << "without a screen point nothing is clipped";
}

TEST(SceneTest, ProjectionMatrixGivesTheScreenPoint)
{
    for (const Kind& kind : Kinds()) {
        SCOPED_TRACE(kind.name);
        std::unique_ptr<MScene> scene(kind.make(nullptr));
        PlaceCamera(*scene);
        ZRMatrix proj;
        scene->GetProjMatrix(proj);
        for (const MPoint& world : SamplePoints(*scene)) {
            MPoint view, screen;
            // Clipped points have no screen point to compare with.
            if (!scene->WorldToScreen(world, &view, &screen))
                continue;
            const float in[4] = {view.x, view.y, view.z, 1.0f};
            float out[4] = {};
            for (int c = 0; c < 4; ++c) {
                // The view point is a row vector multiplied from the left, so element m[4 * r + c]
                // takes input r to output c. Dividing by out[3] afterwards applies the
                // perspective.
                for (int r = 0; r < 4; ++r)
                    out[c] += in[r] * proj.m[4 * r + c];
            }
            EXPECT_TRUE(Near({out[0] / out[3], out[1] / out[3], out[2] / out[3]}, screen, 1e-3f));
        }
    }
}

TEST(SceneTest, FixedViewsAgreeWithTheGeneralMatrix)
{
    for (const Kind& kind : Kinds()) {
        if (!IsFixed(kind))
            continue;
        SCOPED_TRACE(kind.name);
        std::unique_ptr<MScene> fixed(kind.make(nullptr));
        PlaceCamera(*fixed);
        EXPECT_EQ(fixed->head, kind.head) << "SetAngle leaves a fixed view as it is";
        EXPECT_EQ(fixed->pitch, kind.pitch);

        MScene general(nullptr);
        // The general scene must match PlaceCamera in all that affects the projection:
        // orthographic, the kind's own angles, and the offset, centre, zoom and pane size of the
        // fixed scene.
        general.SetOrtho(true, false);
        general.SetAngle(kind.head, kind.pitch, 0.0f);
        general.SetCameraOffset(fixed->cameraOffset);
        general.rotationCenter = fixed->rotationCenter;
        general.SetZoom(fixed->zoom);
        general.InitSize(641, 480);

        std::vector<MVertex> vertices(SamplePoints(*fixed).size());
        size_t n = 0;
        for (const MPoint& world : SamplePoints(*fixed)) {
            MPoint fixedView, fixedScreen, view, screen;
            EXPECT_TRUE(fixed->WorldToScreen(world, &fixedView, &fixedScreen));
            EXPECT_TRUE(general.WorldToScreen(world, &view, &screen));
            // Compared without a tolerance, so the fixed views' own conversions have to give the
            // same numbers as the general matrix.
            EXPECT_EQ(fixedView, view);
            EXPECT_EQ(fixedScreen, screen);
            EXPECT_EQ(fixed->ViewToWorld(view), general.ViewToWorld(view));

            MPoint fixedDirection, direction;
            fixed->WorldToViewDirection(world, &fixedDirection);
            general.WorldToViewDirection(world, &direction);
            EXPECT_EQ(fixedDirection, direction);
            vertices[n] = MVertex{};
            // A slot with refCount 0 counts as deleted, and ProjectVertices would skip it.
            vertices[n].refCount = 1;
            vertices[n++].pos = world;
        }

        std::vector<MPoint> fixedScreens(n), screens(n);
        std::vector<float> fixedDepths(n), depths(n);
        std::vector<uint8_t> fixedFlags(n, 0), flags(n, 0);
        fixed->ProjectVertices(vertices.data(), int(n), fixedScreens.data(), fixedDepths.data(),
                               fixedFlags.data());
        general.ProjectVertices(vertices.data(), int(n), screens.data(), depths.data(),
                                flags.data());
        for (size_t i = 0; i < n; ++i) {
            EXPECT_EQ(fixedScreens[i], screens[i]);
            EXPECT_EQ(fixedDepths[i], 1.0f);
            EXPECT_EQ(fixedFlags[i], flags[i]);
        }
    }

    MBottomScene bottom(nullptr);
    bottom.InitSize(100, 100);
    MPoint d;
    bottom.WorldToViewDirection({1.0f, 2.0f, 3.0f}, &d);
    // Looking up from below, view z runs along world y and view y along world z, so the view is a
    // plain swap of the two: (1, 2, 3) becomes (1, 3, 2).
    EXPECT_EQ(d, (MPoint{1.0f, 3.0f, 2.0f}));
}

TEST(SceneTest, CameraMovesKeepWhatTheyPromise)
{
    MScene scene(nullptr);
    PlaceCamera(scene);
    const MPoint eye = scene.GetCameraPos();

    // Moving the rotation centre keeps the camera where it is.
    scene.SetRotationCenter(scene.rotationCenter);
    EXPECT_TRUE(Near(scene.GetCameraPos(), eye, 1e-3f));
    EXPECT_NEAR(scene.zoom, 3.0f, 3e-5f);
    scene.InitSize(641, 480);
    scene.SetRotationCenter({-200.0f, 10.0f, 40.0f});
    EXPECT_TRUE(Near(scene.GetCameraPos(), eye, 1e-3f));
    EXPECT_EQ(scene.rotationCenter, (MPoint{-200.0f, 10.0f, 40.0f}));

    // Turning the camera turns it about its own position.
    scene.SetCameraAngle(ZRAngle(40.0f, -10.0f, 5.0f));
    EXPECT_TRUE(Near(scene.GetCameraPos(), eye, 1e-3f));
    EXPECT_FLOAT_EQ(scene.head, 40.0f * kPi / 180.0f);

    scene.SetCameraPos({1.0f, 2.0f, 3.0f});
    EXPECT_TRUE(Near(scene.GetCameraPos(), {1.0f, 2.0f, 3.0f}, 1e-3f));

    // Centring puts the point on the view axis at its distance from the
    // camera; the angles stay, so the camera moves round to face it.
    const MPoint target{50.0f, 60.0f, 70.0f};
    const float headBefore = scene.head;
    scene.CenterView(target);
    EXPECT_EQ(scene.rotationCenter, target);
    // The camera stood at (1, 2, 3), so the distance is the length of (49, 58, 67), about 101.3.
    EXPECT_FLOAT_EQ(scene.GetCameraDistance(), (target - MPoint{1.0f, 2.0f, 3.0f}).Length());
    EXPECT_TRUE(Near(scene.GetLookAtPos(), target, 1e-3f));
    EXPECT_EQ(scene.head, headBefore);
}

TEST(SceneTest, LookAtTurnsTheCameraTowardsTheTarget)
{
    MScene scene(nullptr);
    const MPoint eye = scene.GetCameraPos();
    // The target lies straight ahead of an unturned camera, which looks down -z, so the angles
    // stay 0 and only the distance changes.
    scene.SetLookAtPos(eye + MPoint{0.0f, 0.0f, -300.0f}, {0.0f, 1.0f, 0.0f});
    EXPECT_NEAR(scene.head, 0.0f, 1e-6f);
    EXPECT_NEAR(scene.pitch, 0.0f, 1e-6f);
    EXPECT_FLOAT_EQ(scene.GetCameraDistance(), 300.0f);

    const MPoint target{400.0f, -250.0f, -600.0f};
    const MPoint from = scene.GetCameraPos();
    scene.SetLookAtPos(target, {0.0f, 1.0f, 0.0f});
    MPoint d = target - from;
    NormalizeVector3(d);
    // The head is measured from -z towards +x. The pitch is positive when looking down, hence the
    // minus sign; this agrees with the top view's pitch of +pi / 2.
    EXPECT_NEAR(scene.head, std::atan2(d.x, -d.z), 1e-3f);
    EXPECT_NEAR(scene.pitch, -std::asin(d.y), 1e-3f);
    EXPECT_EQ(scene.bank, 0.0f);
    EXPECT_EQ(scene.rotationCenter, target);
    EXPECT_TRUE(Near(scene.GetCameraPos(), from, 1e-3f)) << "the camera stays put";
}

TEST(SceneTest, FixedViewsCannotBeTurnedByTheCameraOperations)
{
    MLeftScene left(nullptr);
    left.InitSize(200, 200);
    left.SetCameraAngle(ZRAngle(10.0f, 20.0f, 30.0f));
    left.SetLookAtPos({5.0f, 6.0f, 7.0f}, {0.0f, 1.0f, 0.0f});
    EXPECT_EQ(left.head, -kHalfPi);
    EXPECT_EQ(left.pitch, 0.0f);
    EXPECT_EQ(left.bank, 0.0f);

    // The swap and the matrix of the light and pick paths still agree.
    left.InitSize(200, 200);
    const MPoint world{3.0f, -4.0f, 5.0f};
    MPoint view;
    left.WorldToScreen(world, &view, nullptr);
    // Subtracting the matrix's translation from the view position leaves the turned world point,
    // which ViewToWorldDirection must then turn back.
    EXPECT_TRUE(Near(left.ViewToWorldDirection(view - left.viewMatrix.GetTranslation()), world,
                     2e-3f));
}

TEST(SceneTest, ClipLineCutsAtTheNearPlane)
{
    MScene scene(nullptr);
    scene.InitSize(400, 400);
    const MPoint eye = scene.GetCameraPos();
    const MPoint front = eye + MPoint{100.0f, 50.0f, -1000.0f};
    const MPoint behind = eye + MPoint{-100.0f, 0.0f, 500.0f};

    MPoint sa, sb;
    // In view space the line runs from z = -500 to z = 1000. With nearZ at 225 the cut comes at t
    // = (225 + 500) / 1500, about 0.48 of the way to the front point.
    ASSERT_TRUE(scene.ClipLineToScreen(behind, front, &sa, &sb));
    EXPECT_EQ(sa.z, 0.0f) << "the cut end lies on the near plane";
    MPoint frontScreen;
    scene.WorldToScreen(front, nullptr, &frontScreen);
    // The visible end must come out exactly as WorldToScreen gives it.
    EXPECT_EQ(sb, frontScreen);
    // The cut point lies on the segment in view space.
    const MPoint cut = scene.ScreenToView(sa);
    MPoint vb, vf;
    scene.WorldToScreen(behind, &vb, nullptr);
    scene.WorldToScreen(front, &vf, nullptr);
    const float t = (cut.z - vb.z) / (vf.z - vb.z);
    EXPECT_TRUE(Near(cut, vb + (vf - vb) * t, 1e-4f));

    // With the ends swapped the cut end is the second one: the outputs keep the order of the
    // inputs.
    ASSERT_TRUE(scene.ClipLineToScreen(front, behind, &sa, &sb));
    EXPECT_EQ(sb.z, 0.0f);
    // Both ends lie behind the camera, 500 and 10 away, so nothing of the line is left to draw.
    EXPECT_FALSE(scene.ClipLineToScreen(behind, eye + MPoint{0.0f, 0.0f, 10.0f}, &sa, &sb));
}

TEST(SceneTest, ProjectVerticesMarksClippedSlotsAndSkipsDeletedOnes)
{
    MScene scene(nullptr);
    scene.InitSize(400, 400);
    const MPoint eye = scene.GetCameraPos();
    // One slot for each outcome: in range, behind the camera, deleted, and in front but nearer
    // than nearZ. The refCount of 2 shows that any positive count marks a vertex in use.
    MVertex vertices[4] = {};
    vertices[0].refCount = 1;
    vertices[0].pos = eye + MPoint{10.0f, 20.0f, -600.0f};
    vertices[1].refCount = 2;
    vertices[1].pos = eye + MPoint{0.0f, 0.0f, 50.0f};
    vertices[2].refCount = 0;
    vertices[2].pos = eye + MPoint{0.0f, 0.0f, -600.0f};
    vertices[3].refCount = 1;
    vertices[3].pos = eye + MPoint{0.0f, 0.0f, -0.1f * scene.nearZ};

    MPoint screen[4];
    screen[2] = {7.0f, 7.0f, 7.0f};
    float depth[4] = {0.0f, 0.0f, 9.0f, 0.0f};
    // Bit 0x02 is the clipped mark. It starts out set on the visible vertex and unset on the
    // clipped ones, so both clearing and setting are tested, with 0x01 as a bit that must survive.
    uint8_t flags[4] = {0x02 | 0x01, 0x01, 0xFF, 0x00};
    scene.ProjectVertices(vertices, 4, screen, depth, flags);

    MPoint expected;
    float invZ = 0.0f;
    scene.WorldToScreenW(vertices[0].pos, nullptr, &expected, &invZ);
    EXPECT_TRUE(Near(screen[0], expected, 1e-6f));
    EXPECT_FLOAT_EQ(depth[0], invZ);
    EXPECT_EQ(flags[0], 0x01) << "in range: the clipped bit is cleared, others kept";
    EXPECT_EQ(screen[1], (MPoint{0.0f, 0.0f, 0.0f}));
    // A clipped slot gets the same neutral values as WorldToScreenW gives, a zero point and 1, so
    // no old values remain in the arrays.
    EXPECT_EQ(depth[1], 1.0f);
    EXPECT_EQ(flags[1], 0x03);
    EXPECT_EQ(screen[2], (MPoint{7.0f, 7.0f, 7.0f})) << "deleted slots are left alone";
    EXPECT_EQ(depth[2], 9.0f);
    EXPECT_EQ(flags[2], 0xFF);
    EXPECT_EQ(flags[3], 0x02);

    // Orthographic depth is view z / 30000: clipped behind the camera and
    // from 30000 on.
    MFrontScene front(nullptr);
    front.InitSize(400, 400);
    const MPoint frontEye = front.GetCameraPos();
    MVertex ortho[3] = {};
    // The depths come to about 0.003, below 0, and exactly 1, which is already outside.
    // ProjectVertices flags such points in orthographic views even though WorldToScreen returns
    // true for points behind the camera.
    const float distances[3] = {100.0f, -100.0f, 30000.0f};
    for (int i = 0; i < 3; ++i) {
        ortho[i].refCount = 1;
        ortho[i].pos = frontEye + MPoint{0.0f, 0.0f, -distances[i]};
    }
    MPoint orthoScreen[3];
    float orthoDepth[3];
    uint8_t orthoFlags[3] = {};
    front.ProjectVertices(ortho, 3, orthoScreen, orthoDepth, orthoFlags);
    EXPECT_EQ(orthoFlags[0], 0);
    EXPECT_EQ(orthoFlags[1], 2);
    EXPECT_EQ(orthoFlags[2], 2);
    // This array holds the reciprocal of view z, which is 1 in orthographic views, and not the
    // depth that decides the clipping.
    EXPECT_EQ(orthoDepth[0], 1.0f);
}

TEST(SceneTest, PlaneCoordinatesRoundTripAndRoundPixelsToEven)
{
    MFrontScene scene(nullptr);
    scene.rotationCenter = {12.0f, -7.0f, 0.0f};
    scene.SetZoom(2.0f);
    scene.InitSize(400, 300);
    const float plane[2] = {33.25f, -18.5f};
    float screen[2];
    int pixel[2];
    scene.Plane2DToScreenXY(plane, screen, pixel);
    float back[2];
    scene.ScreenToPlane2D(screen, back);
    EXPECT_NEAR(back[0], plane[0], 1e-4f);
    EXPECT_NEAR(back[1], plane[1], 1e-4f);
    // nearbyint rounds halves to the even neighbour in the default rounding mode. Adding 0.5 and
    // truncating would move some pixels by one.
    EXPECT_EQ(pixel[0], int(std::nearbyint(screen[0])) + 200);
    EXPECT_EQ(pixel[1], 150 - int(std::nearbyint(screen[1])));

    MPoint screen3;
    // Either output may be null; the 3D form puts the point at depth 0.
    scene.Plane2DToScreen(plane, &screen3, nullptr);
    EXPECT_EQ(screen3, (MPoint{screen[0], screen[1], 0.0f}));

    // scale2D 1 and no translation: the plane point is the screen point.
    MFrontScene unit(nullptr);
    unit.InitSize(300, 300);
    // Elements 12 and 13 are the x and y translation of the row-vector matrix.
    unit.viewMatrix.m[12] = unit.viewMatrix.m[13] = 0.0f;
    unit.scale2D = 1.0f;
    const struct {
        float x, y;
        int px, py;
    } ties[] = {{0.5f, 1.5f, 150, 148}, {2.5f, -0.5f, 152, 150}, {-1.5f, 2.4f, 148, 148}};
    for (const auto& c : ties) {
        // 0.5 rounds to 0 and 1.5 to 2, giving pixel (150, 148) around the centre (150, 150). 2.5
        // rounds to 2 and so gives 152, not 153.
        const float p[2] = {c.x, c.y};
        unit.Plane2DToScreenXY(p, nullptr, pixel);
        EXPECT_EQ(pixel[0], c.px) << c.x;
        EXPECT_EQ(pixel[1], c.py) << c.y;
    }
    // y is subtracted from the centre, so a huge negative y also ends at the upper limit.
    // Converting such a float straight to int would be undefined.
    const float far[2] = {1e30f, -1e30f};
    unit.Plane2DToScreenXY(far, nullptr, pixel);
    EXPECT_EQ(pixel[0], INT_MAX) << "far off the pane saturates instead of overflowing";
    EXPECT_EQ(pixel[1], INT_MAX);
}

TEST(SceneTest, LightDirectionIsTakenToTheViewAndTheWorld)
{
    MScene scene(nullptr);
    PlaceCamera(scene);
    scene.changed = false;
    // A zero vector cannot be normalised, so the view direction falls back to +z.
    scene.SetLightDirection({0.0f, 0.0f, 0.0f});
    EXPECT_EQ(scene.lightDirView, (MPoint{0.0f, 0.0f, 1.0f}));
    scene.SetLightDirection({3.0f, 0.0f, 4.0f});
    // (3, 0, 4) has length 5 and becomes (0.6, 0, 0.8); x and y then change sign while z stays.
    EXPECT_TRUE(Near(scene.lightDirView, {-0.6f, 0.0f, 0.8f}, 1e-6f));
    // The world direction is the view direction turned back through the camera and negated, so it
    // depends on the angles PlaceCamera set.
    EXPECT_TRUE(Near(scene.lightDirWorld, -scene.ViewToWorldDirection({-0.6f, 0.0f, 0.8f}), 1e-6f));
    EXPECT_FALSE(scene.changed);
}

TEST(SceneTest, DocumentSizesItsCurrentSceneWithItsLight)
{
    MDocument doc;
    doc.ambientColor[1] = 0.5f;
    doc.initSceneSize(800, 600);
    // A reference into the document, so it must not be used after doc is gone.
    MScene& scene = *doc.currentScene;
    EXPECT_EQ(scene.width, 800);
    EXPECT_EQ(scene.centerY, 300);
    EXPECT_EQ(scene.ambientColor[1], 0.5f);
    const MPoint light = doc.lightDirections[0];
    // The same sign change as in SetLightDirection, applied to the document's first light.
    EXPECT_TRUE(Near(scene.lightDirView, {-light.x, -light.y, light.z}, 1e-6f));
    EXPECT_EQ(doc.scenes[1]->width, 0) << "only the current scene is sized";
}

} // namespace
