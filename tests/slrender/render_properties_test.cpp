// Properties that hold for any scene: a rectangle is a crop of the frame,
// the worker count changes no byte, and coverage alone sets the alpha of an
// opaque scene.
#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "platform/rect.h"
#include "render_scenes.h"
#include "slrender/render_sequence.h"
#include "slrender/renderer.h"

using render_scenes::TestScene;

namespace {

// A lit sphere with a highlight before a part-transparent quad and a floor.
void BuildMixedScene(TestScene& s, bool opaque)
{
    // Larger depths lie farther away. The sphere, centred at 2500, reaches from about 2000 to
    // 3000, and the last quad at 1800 lies nearer than all of it. When opaque is false, that
    // quad's alpha of 0.4 lets what is behind it show through.
    const int shiny = s.AddMaterial(0.9f, 0.5f, 0.2f, 1.0f, MMaterial::kPhong);
    MMaterial* m = s.doc.getMaterial(shiny, false);
    m->specular = 0.8f;
    m->ambient = 0.3f;
    render_scenes::AddSphere(s, s.WorldAt(0, 0, 2500), 500, 24, shiny);
    s.AddQuad(-40.5f, -30.5f, 40.5f, -5.5f, 3000, s.AddMaterial(0.2f, 0.8f, 0.3f, 1.0f, MMaterial::kLambert));
    s.AddQuad(-20.25f, -3.75f, 2.5f, 14.25f, 1800, s.AddMaterial(0.3f, 0.3f, 1.0f, opaque ? 1.0f : 0.4f));
}

TEST(RenderProperties, ARectangleIsExactlyTheCropOfTheFrame)
{
    TestScene s(false);
    BuildMixedScene(s, false);
    MSLRenderer renderer(&s.doc);
    MSLRenderingImage full, part;
    ASSERT_TRUE(renderer.Render(&full, 64, 48, nullptr, nullptr));
    // Right and bottom are exclusive, which gives 45 - 13 = 32 columns and 31 - 7 = 24 rows. The
    // frame size passed with the rectangle stays 64 x 48, so the rectangle selects pixels and does
    // not scale them.
    const RECT rect{13, 7, 45, 31};
    ASSERT_TRUE(renderer.Render(&part, 64, 48, &rect, nullptr));
    ASSERT_EQ(part.width, 32);
    ASSERT_EQ(part.height, 24);
    for (int y = 0; y < part.height; ++y) {
        // Row 0 of the part is row 7 of the frame, starting 4 x 13 = 52 floats in for colour and
        // 39 for normals. Rows are compared one at a time because the two images differ in width.
        const int fy = y + rect.top;
        EXPECT_EQ(std::memcmp(part.rgba + y * part.rgbaStride, full.rgba + fy * full.rgbaStride + 4 * rect.left,
                              sizeof(float) * 4 * 32),
                  0)
            << y;
        EXPECT_EQ(std::memcmp(part.normal + y * part.normalStride,
                              full.normal + fy * full.normalStride + 3 * rect.left, sizeof(float) * 3 * 32),
                  0)
            << y;
        // Depth rows are packed without a stride, so the first one starts at 7 x 64 + 13 = 461 in
        // the frame.
        EXPECT_EQ(std::memcmp(part.depth + y * 32, full.depth + fy * 64 + rect.left, sizeof(float) * 32), 0) << y;
    }
}

TEST(RenderProperties, AnyNumberOfWorkersGivesTheBytesOfOne)
{
    TestScene s(false);
    BuildMixedScene(s, false);
    MSLRenderOptions options;
    options.toonEdge = true;
    // The picture made by one worker is the reference. Only the worker count changes afterwards,
    // so any difference comes from how the work was divided.
    options.workerCount = 1;
    MSLRenderImages one;
    ASSERT_TRUE(RenderImage(one, &s.doc, 0, 64, 48, options));
    for (const int workers : {2, 3, 8}) {
        options.workerCount = workers;
        MSLRenderImages many;
        ASSERT_TRUE(RenderImage(many, &s.doc, 0, 64, 48, options));
        // The work image is compared as well, since a difference there could vanish when it is
        // reduced to the final picture.
        EXPECT_TRUE(render_scenes::SameBuffers(*one.workImage, *many.workImage)) << workers;
        EXPECT_TRUE(render_scenes::SameBuffers(*one.image, *many.image)) << workers;
    }
}

TEST(RenderProperties, TheAlphaOfAnOpaqueSceneIsItsCoverage)
{
    for (const bool antiAlias : {false, true}) {
        TestScene s(false);
        // With every material opaque, no blending can add alpha values of its own.
        BuildMixedScene(s, true);
        MSLRenderOptions options;
        options.antiAlias = antiAlias;
        MSLRenderImages images;
        ASSERT_TRUE(RenderImage(images, &s.doc, 0, 64, 48, options));
        ASSERT_EQ(images.image->width, 64);
        EXPECT_EQ(images.workImage->width, antiAlias ? 128 : 64);
        EXPECT_EQ(images.workImage == images.image, !antiAlias);
        std::set<float> alphas;
        for (int i = 0; i < 64 * 48; ++i)
            alphas.insert(images.image->rgba[4 * i + 3]);
        // With anti-aliasing each pixel averages 2 x 2 samples, so two covered samples give 0.5.
        // Quarters are exact in binary, which allows comparison without a tolerance.
        const std::set<float> allowed =
            antiAlias ? std::set<float>{0.0f, 0.25f, 0.5f, 0.75f, 1.0f} : std::set<float>{0.0f, 1.0f};
        for (float a : alphas)
            EXPECT_TRUE(allowed.count(a)) << antiAlias << " " << a;
        // Together with the membership check above, equal sizes mean that every allowed value
        // really occurs, partial coverage included.
        EXPECT_EQ(alphas.size(), allowed.size()) << antiAlias;
    }
}

} // namespace
