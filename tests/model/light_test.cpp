/*
 * Checks how lights shade a point and how a shading info collects and owns them. Table-driven
 * cases compare attenuation, direction and diffuse factor with values worked out by hand. An info
 * starts from an ambient colour or from a scene, gains lights through AddLight or its list, and
 * destroys them with itself. The last tests let a document fill an info: directions given relative
 * to the camera are turned into world space, and an info that already has lights receives only the
 * view direction.
 */
#include "model/light.h"

#include <gtest/gtest.h>

#include <string>

#include "model/document.h"
#include "model/scene.h"
#include "platform/debug_output.h"
#include "platform/memory.h"

namespace {

// Compares each coordinate separately, so a failure shows which axis is off.
void ExpectPoint(const MPoint& actual, const MPoint& expected, float tolerance = 1e-6f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Counts its destructions; its extra member makes it larger than the light
// it derives from, so deleting it as a plain block would show under ASan.
class CountedLight : public MPointLight {
public:
    explicit CountedLight(int& counter) : deleted(counter) {}
    ~CountedLight() override { ++deleted; }
    // A reference rather than a copy, so the count can still be read once the light is gone. The
    // counter must outlive every light that uses it.
    int& deleted;
    std::string label = "a light that owns something";
};

TEST(LightTest, AttenuationFollowsItsKind)
{
    // Linear falls off as (far - distance) / (far - near): (20 - 15) / 10 = 0.5. Inverse square is
    // 1 / (factor * distance squared), held to at most 1: at 200 it is 1 / (0.0001 * 40000) =
    // 0.25, and at 50 it would be 4 and becomes 1.
    const struct {
        int kind;
        float nearDistance, farDistance, factor;
        float distance;
        float expected;
    } cases[] = {
        // Linear between near and far.
        {MLight::kLinear, 10, 20, 0.0001f, 5, 1.0f},
        {MLight::kLinear, 10, 20, 0.0001f, 10, 1.0f},
        {MLight::kLinear, 10, 20, 0.0001f, 15, 0.5f},
        {MLight::kLinear, 10, 20, 0.0001f, 20, 0.0f},
        {MLight::kLinear, 10, 20, 0.0001f, 35, 0.0f},
        // Inverse square: full strength within 1 / sqrt(factor).
        {MLight::kInverseSquare, 0, 1000, 0.0001f, 50, 1.0f},
        {MLight::kInverseSquare, 0, 1000, 0.0001f, 100, 1.0f},
        {MLight::kInverseSquare, 0, 1000, 0.0001f, 200, 0.25f},
        {MLight::kInverseSquare, 0, 1000, 0.0001f, 400, 0.0625f},
        // None, and kinds that do not exist.
        {MLight::kNone, 10, 20, 0.0001f, 500, 1.0f},
        {7, 10, 20, 0.0001f, 500, 1.0f},
    };
    for (const auto& c : cases) {
        MPointLight light;
        // Away from the origin, so that leaving the light's position out of the distance would
        // give wrong results.
        light.position = {1.0f, 2.0f, 3.0f};
        light.attenuationKind = c.kind;
        light.attenuationNear = c.nearDistance;
        light.attenuationFar = c.farDistance;
        light.attenuationFactor = c.factor;
        // Along a diagonal, so every coordinate takes part in the distance.
        const MPoint point = light.position + MPoint{0.6f, 0.0f, -0.8f} * c.distance;
        // The offset vector has unit length (0.36 + 0.64 = 1), so the point lies exactly
        // c.distance away from the light.
        EXPECT_NEAR(light.GetAttenuation(point), c.expected, 1e-5f) << c.kind << " at " << c.distance;
        // The free function takes the light as plain numbers. It gets the same position, 1, 2, 3,
        // and must agree with the method for every kind, including the unknown 7.
        EXPECT_NEAR(GetLightAttenuation(point, 1.0f, 2.0f, 3.0f, c.kind, c.nearDistance, c.farDistance,
                                        c.factor),
                    c.expected, 1e-5f);
    }
    // A directional light is never attenuated, whatever its fields say.
    MInfiniteLight infinite;
    // With these fields a linear light would give 0 at a distance of 5000, so a result of 1 shows
    // that they are ignored.
    infinite.attenuationKind = MLight::kLinear;
    infinite.attenuationFar = 1.0f;
    EXPECT_EQ(infinite.GetAttenuation({5000.0f, 0.0f, 0.0f}), 1.0f);
}

TEST(LightTest, NewLightsHaveTheirDefaults)
{
    MPointLight point;
    MInfiniteLight infinite;
    // Both pointers are cast to the base type because a braced list needs one common element type.
    for (const MLight* light : {static_cast<const MLight*>(&point), static_cast<const MLight*>(&infinite)}) {
        for (int c = 0; c < 3; ++c) {
            EXPECT_EQ(light->diffuseColor[c], 1.0f);
            EXPECT_EQ(light->specularColor[c], 1.0f);
        }
        EXPECT_EQ(light->attenuationKind, MLight::kNone);
        EXPECT_EQ(light->attenuationNear, 0.0f);
        EXPECT_EQ(light->attenuationFar, 1000.0f);
        EXPECT_EQ(light->attenuationFactor, 0.0001f);
    }
    EXPECT_EQ(point.GetType(), MLight::kPoint);
    EXPECT_EQ(infinite.GetType(), MLight::kInfinite);
    // The extra parentheses keep the commas inside the braces from being read as separators
    // between macro arguments.
    EXPECT_EQ(point.position, (MPoint{0.0f, 0.0f, 0.0f}));
    EXPECT_EQ(infinite.direction, (MPoint{0.0f, 0.0f, 1.0f}));
}

TEST(LightTest, DirectionAndDiffuseFactorAtAPoint)
{
    MPointLight point;
    // Five units from the origin, so the direction from there comes out as the round values 3 / 5
    // = 0.6 and 4 / 5 = 0.8.
    point.position = {3.0f, 0.0f, 4.0f};
    MInfiniteLight infinite;
    // Used as stored, even when not of unit length.
    infinite.direction = {0.0f, 0.0f, 2.0f};

    const struct {
        const MLight* light;
        MPoint point, normal;
        MPoint direction;
        float factor;
    } cases[] = {
        {&point, {0, 0, 0}, {0, 0, 1}, {0.6f, 0.0f, 0.8f}, 0.8f},
        {&point, {3, 0, 0}, {0, 0, 1}, {0.0f, 0.0f, 1.0f}, 1.0f},
        // The normal is not normalised here.
        {&point, {3, 0, 0}, {0, 0, 3}, {0.0f, 0.0f, 1.0f}, 3.0f},
        // At the light itself: no direction, no light.
        {&point, {3, 0, 4}, {0, 0, 1}, {0.0f, 0.0f, 0.0f}, 0.0f},
        // Facing away gives 0, never a negative factor.
        {&point, {0, 0, 0}, {0, 0, -1}, {0.6f, 0.0f, 0.8f}, 0.0f},
        {&point, {0, 0, 0}, {-0.8f, 0, 0.6f}, {0.6f, 0.0f, 0.8f}, 0.0f},
        {&infinite, {100, -7, 3}, {0, 0, 1}, {0.0f, 0.0f, 2.0f}, 2.0f},
        {&infinite, {0, 0, 0}, {0, 1, 0}, {0.0f, 0.0f, 2.0f}, 0.0f},
        {&infinite, {0, 0, 0}, {0, 0, -1}, {0.0f, 0.0f, 2.0f}, 0.0f},
    };
    for (const auto& c : cases) {
        ExpectPoint(c.light->GetDirection(c.point), c.direction);
        // The factor is the dot product of direction and normal, cut off at 0. Neither vector is
        // scaled to unit length here, so a normal of length 3 gives 3 and a stored direction of
        // length 2 gives 2.
        EXPECT_NEAR(c.light->GetDiffuseFactor(c.point, c.normal), c.factor, 1e-6f);
        // The tolerance above would let a tiny negative value pass. The perpendicular case, -0.48
        // + 0.48, is where rounding could produce one.
        EXPECT_GE(c.light->GetDiffuseFactor(c.point, c.normal), 0.0f);
    }
}

TEST(LightTest, AddLightMakesOnlyTheTwoKindsAndGrowsTheList)
{
    const float ambient[3] = {0.1f, 0.2f, 0.3f};
    MShadingInfo info(ambient);
    EXPECT_EQ(info.scene, nullptr);
    EXPECT_EQ(info.viewDirection, (MPoint{0.0f, 0.0f, 1.0f}));
    EXPECT_EQ(info.lights.GetCount(), 0);
    EXPECT_EQ(info.ambientColor[0], 0.1f);
    EXPECT_EQ(info.ambientColor[2], 0.3f);

    // Neither of the two real kinds is among these values. A refused kind must return null and
    // also leave the list as it was.
    for (int kind : {0, 3, -1}) {
        EXPECT_EQ(info.AddLight(kind), nullptr) << kind;
        EXPECT_EQ(info.lights.GetCount(), 0);
    }

    // Enough lights to make the list grow while it is in use. The pointers are compared only after
    // the last add, so growth must keep both the order and the earlier entries.
    MLight* lights[17];
    for (int i = 0; i < 17; ++i) {
        lights[i] = info.AddLight(i % 2 ? MLight::kPoint : MLight::kInfinite);
        ASSERT_NE(lights[i], nullptr);
    }
    ASSERT_EQ(info.lights.GetCount(), 17);
    for (int i = 0; i < 17; ++i) {
        EXPECT_EQ(info.lights[i], lights[i]);
        EXPECT_EQ(lights[i]->GetType(), i % 2 ? MLight::kPoint : MLight::kInfinite);
    }
    // These casts rely on the type check in the loop above: even entries are infinite lights, odd
    // ones point lights.
    EXPECT_EQ(static_cast<MInfiniteLight*>(lights[0])->direction, (MPoint{0.0f, 0.0f, 1.0f}));
    EXPECT_EQ(static_cast<MPointLight*>(lights[1])->position, (MPoint{0.0f, 0.0f, 0.0f}));
}

TEST(LightTest, AddLightThatCannotBeListedIsNotKept)
{
    const float ambient[3] = {0.0f, 0.0f, 0.0f};
    MShadingInfo info(ambient);
    // Only the next allocation fails, and it is the one the list needs to take in the light. The
    // light exists by then, so AddLight has to destroy it before returning null.
    FailAllocationsAfter(0, 1);
    MLight* light = info.AddLight(MLight::kInfinite);
    StopFailingAllocations();
    // The light was freed again (the leak check of the test run sees it).
    EXPECT_EQ(light, nullptr);
    EXPECT_EQ(info.lights.GetCount(), 0);
    // The shortage leaves the info usable: the same call succeeds once memory is available again.
    EXPECT_NE(info.AddLight(MLight::kInfinite), nullptr);
}

TEST(LightTest, DestroyingAnInfoDestroysEveryLightThroughItsOwnDestructor)
{
    int deleted = 0;
    {
        const float ambient[3] = {0.0f, 0.0f, 0.0f};
        // Made on the heap so that the delete below fixes the moment of destruction, before the
        // counter is read.
        auto* info = new MShadingInfo(ambient);
        ASSERT_NE(info->AddLight(MLight::kInfinite), nullptr);
        // AddLight can make only its two own kinds, so the counted lights go straight into the
        // list. The info owns them from then on, just like those it made itself.
        ASSERT_TRUE(info->lights.Add(new CountedLight(deleted)));
        ASSERT_TRUE(info->lights.Add(new CountedLight(deleted)));
        ASSERT_NE(info->AddLight(MLight::kPoint), nullptr);
        delete info;
    }
    EXPECT_EQ(deleted, 2);
}

TEST(LightTest, InfoTakesTheAmbientColourOfItsScene)
{
    MScene scene(nullptr);
    const float rgb[3] = {0.3f, 0.4f, 0.5f};
    scene.SetAmbientColor(rgb);
    MShadingInfo info(&scene);
    EXPECT_EQ(info.scene, &scene);
    // Exact comparison is right here, because the colour is only copied and never computed with.
    EXPECT_EQ(info.ambientColor[0], 0.3f);
    EXPECT_EQ(info.ambientColor[1], 0.4f);
    EXPECT_EQ(info.ambientColor[2], 0.5f);
    EXPECT_EQ(info.viewDirection, (MPoint{0.0f, 0.0f, 1.0f}));
    EXPECT_EQ(info.lights.GetCount(), 0);
}

class ShadingInfoDocumentTest : public ::testing::Test {
protected:
    // Swallows debug messages, since these tests check none of them.
    void SetUp() override { SetDebugOutputSink([](std::wstring_view) {}); }
    void TearDown() override { SetDebugOutputSink({}); }

    // A camera turned a quarter round: world x is seen along -z, world z
    // along x, so a view direction (x, y, z) is the world direction
    // (-z, y, x).
    static void TurnCamera(MScene& scene)
    {
        // Starting from identity leaves y alone while x and z change places. The single minus sign
        // matters: using the matrix in the wrong direction would turn the view direction (0, 0,
        // -1) into world -x instead of +x.
        ZRMatrix& m = scene.viewMatrix;
        m.SetIdentity();
        m(0, 0) = 0.0f;
        m(0, 2) = -1.0f;
        m(2, 0) = 1.0f;
        m(2, 2) = 0.0f;
    }
};

TEST_F(ShadingInfoDocumentTest, DocumentLightsFollowTheCurrentCamera)
{
    MDocument doc;
    doc.lightCount = 2;
    // The camera has to be turned before initShadingInfo runs, because the directions are worked
    // out from the view matrix at that moment.
    TurnCamera(*doc.currentScene);
    MShadingInfo info(doc.currentScene);
    doc.initShadingInfo(&info);

    // Looking down the camera's -z axis, which is world +x.
    ExpectPoint(info.viewDirection, {1.0f, 0.0f, 0.0f});
    ASSERT_EQ(info.lights.GetCount(), 2);
    for (int i = 0; i < 2; ++i) {
        const MLight* light = info.lights[i];
        ASSERT_EQ(light->GetType(), MLight::kInfinite);
        // A stored direction (x, y, z) becomes (x, y, -z) in view space, and the quarter turn
        // makes that (z, y, x) in world space.
        const MPoint& d = doc.lightDirections[i];
        // z negated in view space, then turned to world space.
        ExpectPoint(static_cast<const MInfiniteLight*>(light)->direction, {d.z, d.y, d.x});
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(light->diffuseColor[c], doc.lightColors[i][c]);
    }
}

TEST_F(ShadingInfoDocumentTest, AnInfoWithLightsOnlyGetsItsViewDirection)
{
    MDocument doc;
    // Three document lights are available, so a list that still holds one entry afterwards shows
    // that none of them was added.
    doc.lightCount = 3;
    TurnCamera(*doc.currentScene);
    MShadingInfo info(doc.currentScene);
    MLight* own = info.AddLight(MLight::kPoint);
    doc.initShadingInfo(&info);
    ASSERT_EQ(info.lights.GetCount(), 1);
    EXPECT_EQ(info.lights[0], own);
    ExpectPoint(info.viewDirection, {1.0f, 0.0f, 0.0f});
}

} // namespace
