/*
 * Renders small scenes through MSLRenderer and checks the pixels that come out. A test builds a
 * TestScene, adds materials before the quads that name them by index, renders, and then reads
 * colour with PixelBGRA and depth or normals straight from the image buffers. Most of the checks
 * rest on geometry placed in whole or half screen units, so covered pixels and expected values can
 * be worked out by hand. The last cases follow control instead of pixels: cancelling, the progress
 * calls and a failed allocation.
 */
#include "slrender/renderer.h"

#include <limits>

#include <gtest/gtest.h>

#include "image/dib_stream.h"
#include "model/mapping.h"
#include "platform/memory.h"
#include "platform/rect.h"
#include "render_scenes.h"

using render_scenes::PixelBGRA;
using render_scenes::TestScene;

namespace {

// Renders the whole 64 x 48 frame.
bool RenderAll(TestScene& s, MSLRenderingImage& image, int workers = 1)
{
    // The two null arguments of Render stand for the rectangle and the progress callback, so the
    // full frame is drawn and nothing can stop it.
    MSLRenderer renderer(&s.doc);
    renderer.workerCount = workers;
    return renderer.Render(&image, s.width, s.height, nullptr, nullptr);
}

// A texture of width x 1 texels whose red, green and blue bytes are the
// given levels and whose alpha is 255.
int AddStripTexture(TestScene& s, int material, const std::vector<uint8_t>& levels)
{
    auto* dib = new DibStream;
    // EXPECT is used because the ASSERT macros return without a value, which a function returning
    // int cannot do.
    EXPECT_TRUE(dib->Create(int(levels.size()), 1, 32));
    for (size_t x = 0; x < levels.size(); ++x) {
        uint8_t* p = dib->GetPixelPtr(int(x), 0);
        // Equal colour bytes make the result independent of channel order, so a test may read
        // whichever channel it likes.
        p[0] = p[1] = p[2] = levels[x];
        p[3] = 255;
    }
    EXPECT_TRUE(s.doc.mappings.Add(new MTexture(dib)));
    MMaterial* m = s.doc.getMaterial(material, false);
    m->textureName = L"strip.png";
    // The index of the mapping just added is the count minus one, so it has to be read after Add.
    m->textureMapping = s.doc.mappings.GetCount() - 1;
    return m->textureMapping;
}

TEST(MSLRenderer, AnEmptyPixelHasNoColourNoNormalAndTheEmptyDepth)
{
    TestScene s(true);
    // Pixel centres lie on whole screen units, so corners at 10.5 keep the edges between them:
    // columns run from 32 - 10.5 = 21.5 to 42.5 and rows from 24 - 10.5 = 13.5 to 34.5.
    s.AddQuad(-10.5f, -10.5f, 10.5f, 10.5f, 100.0f, s.AddMaterial(1, 1, 1));
    MSLRenderingImage image;
    ASSERT_TRUE(RenderAll(s, image));
    const float* p = PixelBGRA(image, 0, 0);
    EXPECT_EQ(p[0], 0.0f);
    EXPECT_EQ(p[3], 0.0f);
    EXPECT_EQ(image.normal[0], 0.0f);
    EXPECT_EQ(image.normal[2], 0.0f);
    EXPECT_EQ(image.depth[0], EmptyDepth);
    // The quad covers columns 22..42 and rows 14..34 exactly.
    for (int y = 0; y < 48; ++y) {
        for (int x = 0; x < 64; ++x) {
            const bool inside = x >= 22 && x <= 42 && y >= 14 && y <= 34;
            EXPECT_EQ(PixelBGRA(image, x, y)[3], inside ? 1.0f : 0.0f) << x << "," << y;
        }
    }
}

TEST(MSLRenderer, CompositesFragmentsFrontToBack)
{
    struct Layer {
        float z, r, g, b, alpha;
    };
    struct Case {
        const char* name;
        std::vector<Layer> layers;
        float red, green, blue, alpha, depth;
        bool normalZero;
    };
    // A layer adds (1 - alpha so far) * its own alpha: 0.9, then 0.09 and 0.009, for 0.999 in all.
    // The sums are kept in float and in compositing order because alpha is later compared exactly.
    const float a2 = (1.0f - 0.9f) * 0.9f;
    const float A2 = 0.9f + a2;
    const float a3 = (1.0f - A2) * 0.9f;
    const float A3 = A2 + a3;
    // Colours are expected divided by the gathered alpha: three red layers give 1 and not 0.999.
    // The limit works upwards only, as red 2.5 comes out as 1 while green -0.5 is kept.
    const Case cases[] = {
        {"half over opaque", {{100, 1, 0, 0, 0.5f}, {200, 0, 0, 1, 1}}, 0.5f, 0, 0.5f, 1, 100, false},
        // The fourth layer lies behind an alpha of 0.999 and is never taken.
        {"three layers of 0.9",
         {{100, 1, 0, 0, 0.9f}, {200, 1, 0, 0, 0.9f}, {300, 1, 0, 0, 0.9f}, {400, 0, 1, 0, 1}},
         1, 0, 0, A3, 100, false},
        // Consumed without colour or depth: the depth is the next surface's,
        // the normal stays zero.
        {"zero-alpha front", {{50, 1, 1, 1, 0}, {150, 0, 1, 0, 1}}, 0, 1, 0, 1, 150, true},
        {"above one is clamped", {{100, 2.5f, -0.5f, 1, 1}}, 1, -0.5f, 1, 1, 100, false},
    };
    for (const Case& c : cases) {
        // A new scene for each case keeps the layers of one case out of the next.
        TestScene s(true);
        for (const Layer& l : c.layers)
            s.AddQuad(-10.5f, -10.5f, 10.5f, 10.5f, l.z, s.AddMaterial(l.r, l.g, l.b, l.alpha));
        MSLRenderingImage image;
        ASSERT_TRUE(RenderAll(s, image)) << c.name;
        // Off the quad's diagonal, which both its triangles contain.
        const float* p = PixelBGRA(image, 30, 20);
        EXPECT_NEAR(p[2], c.red, 1e-6) << c.name;
        EXPECT_NEAR(p[1], c.green, 1e-6) << c.name;
        EXPECT_NEAR(p[0], c.blue, 1e-6) << c.name;
        EXPECT_EQ(p[3], c.alpha) << c.name;
        // Depth has one float a pixel, row by row, so column 30 of row 20 is at 20 * 64 + 30. It
        // is that of the nearest layer that adds colour, not a blend of the layers.
        EXPECT_NEAR(image.depth[20 * 64 + 30], c.depth, 1e-3) << c.name;
        const float* n = image.normal + 3 * (20 * 64 + 30);
        EXPECT_EQ(n[0] == 0 && n[1] == 0 && n[2] == 0, c.normalZero) << c.name;
    }
}

TEST(MSLRenderer, OfCoincidentTrianglesTheLaterOneIsTaken)
{
    for (const bool ortho : {false, true}) {
        TestScene s(ortho);
        // Both quads use the same corners and depth, so only the order of adding can decide. Red
        // goes in first and green second, and green has to win in perspective as well as in
        // orthographic view.
        s.AddQuad(-10.5f, -10.5f, 10.5f, 10.5f, 400.0f, s.AddMaterial(1, 0, 0));
        s.AddQuad(-10.5f, -10.5f, 10.5f, 10.5f, 400.0f, s.AddMaterial(0, 1, 0));
        MSLRenderingImage image;
        ASSERT_TRUE(RenderAll(s, image));
        const float* p = PixelBGRA(image, 30, 20);
        EXPECT_EQ(p[1], 1.0f) << ortho;
        EXPECT_EQ(p[2], 0.0f) << ortho;
    }
}

TEST(MSLRenderer, TextureCoordinatesWrapIntoTheUnitRange)
{
    // u = -0.25, 1.0 and 2.5 sample texels 3, 0 and 2 of four.
    const struct {
        float u;
        float level;
    } cases[] = {{-0.25f, 200}, {1.0f, 20}, {2.5f, 140}};
    // Wrapping keeps the fraction above the next lower whole number: -0.25 becomes 0.75, and 0.75
    // * 4 is texel 3; 2.5 becomes 0.5 and gives texel 2; 1.0 becomes 0 and starts again at texel
    // 0.
    for (const auto& c : cases) {
        TestScene s(true);
        const int m = s.AddMaterial(1, 1, 1);
        AddStripTexture(s, m, {20, 80, 140, 200});
        MObject* o = s.AddQuad(-10.5f, -10.5f, 10.5f, 10.5f, 100.0f, m);
        // With one UV on all corners the whole quad samples a single texel, so the pixel chosen
        // below does not matter. The white constant material then shows the level as level / 255.
        for (MCoordinate& uv : o->faces[0].uv)
            uv = {c.u, 0.0f};
        MSLRenderingImage image;
        ASSERT_TRUE(RenderAll(s, image));
        EXPECT_FLOAT_EQ(PixelBGRA(image, 32, 24)[2], c.level / 255.0f) << c.u;
    }
}

TEST(MSLRenderer, TextureCoordinatesThatAreNotFiniteSampleAsZero)
{
    // Texel 0 of the strip is 20, texel 1 is 80; infinities wrap to 0.
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    const struct {
        float u, v, level;
    } cases[] = {{nan, nan, 20}, {nan, 0.6f, 20}, {0.25f, nan, 80}, {inf, -inf, 20}};
    // The strip is one texel high, so v cannot change the level. The case with a NaN only in v
    // shows that u is still used: 0.25 * 4 is texel 1, level 80.
    for (const auto& c : cases) {
        TestScene s(true);
        const int m = s.AddMaterial(1, 1, 1);
        AddStripTexture(s, m, {20, 80, 140, 200});
        MObject* o = s.AddQuad(-10.5f, -10.5f, 10.5f, 10.5f, 100.0f, m);
        for (MCoordinate& uv : o->faces[0].uv)
            uv = {c.u, c.v};
        MSLRenderingImage image;
        ASSERT_TRUE(RenderAll(s, image));
        EXPECT_FLOAT_EQ(PixelBGRA(image, 32, 24)[2], c.level / 255.0f) << c.u << " " << c.v;
    }
}

TEST(MSLRenderer, AMapOfAnotherDepthIsNotSampled)
{
    TestScene s(true);
    const int m = s.AddMaterial(1, 1, 1);
    // Black texels tell the outcomes apart: a sampled map would turn the pixel to 0, while the
    // white material alone gives 1.
    AddStripTexture(s, m, {0, 0});
    // Depth here means bits per pixel. The strip is made with 32 and converted to 24 after it has
    // been assigned to the material, so the material still refers to it during the render.
    ASSERT_TRUE(s.doc.mappings[0]->dib->ConvertBitCount(24, 0));
    s.AddQuad(-10.5f, -10.5f, 10.5f, 10.5f, 100.0f, m);
    MSLRenderingImage image;
    ASSERT_TRUE(RenderAll(s, image));
    EXPECT_EQ(PixelBGRA(image, 32, 24)[2], 1.0f);
}

TEST(MSLRenderer, AnAlphaMapScalesTheFragmentAlpha)
{
    TestScene s(true);
    const int m = s.AddMaterial(1, 1, 1);
    auto* dib = new DibStream;
    ASSERT_TRUE(dib->Create(1, 1, 8));
    // The grey palette makes the index stored in a pixel its grey level as well, so byte 51 means
    // 51 / 255 = 0.2. With a material alpha of 1 that is also the final alpha.
    dib->SetGrayPalette();
    dib->GetBits()[0] = 51;
    ASSERT_TRUE(s.doc.mappings.Add(new MAlphaMap(dib)));
    MMaterial* material = s.doc.getMaterial(m, false);
    material->alphaName = L"alpha.bmp";
    material->alphaMapping = 0;
    s.AddQuad(-10.5f, -10.5f, 10.5f, 10.5f, 100.0f, m);
    MSLRenderingImage image;
    ASSERT_TRUE(RenderAll(s, image));
    EXPECT_FLOAT_EQ(PixelBGRA(image, 30, 20)[3], 0.2f);
}

TEST(MSLRenderer, AFaceWithoutAStoredMaterialIsShadedWithADefault)
{
    TestScene s(true);
    // Index -1 names no material and 17 is one that the test never adds. Only alpha is checked,
    // which leaves the colour of the default open. The second quad covers columns 2 to 11, so
    // column 5 lies inside it.
    s.AddQuad(-10.5f, -10.5f, 10.5f, 10.5f, 100.0f, -1);
    s.AddQuad(-30.5f, -10.5f, -20.5f, 10.5f, 100.0f, 17);
    MSLRenderingImage image;
    ASSERT_TRUE(RenderAll(s, image));
    EXPECT_EQ(PixelBGRA(image, 32, 24)[3], 1.0f);
    EXPECT_EQ(PixelBGRA(image, 5, 24)[3], 1.0f);
}

// Returns false, which stops the render, as soon as the number of finished rows reaches the limit
// that user points to.
bool CancelAt(int done, int, void* user)
{
    return done < *static_cast<int*>(user);
}

TEST(MSLRenderer, ACancelLeavesTheLaterRowsZero)
{
    for (const int stopRow : {0, 20}) {
        for (const int workers : {1, 3}) {
            TestScene s(true);
            // The quad reaches past the top and bottom of the frame, so the alpha in column 20
            // tells for each row whether it was rendered.
            s.AddQuad(-31.5f, -24.5f, 31.5f, 24.5f, 100.0f, s.AddMaterial(1, 1, 1));
            MSLRenderer renderer(&s.doc);
            renderer.workerCount = workers;
            // The callback takes a pointer to a non-const int, so the constant loop value is
            // copied. The copy must outlive the call to Render.
            int stop = stopRow;
            RenderProgress progress{CancelAt, &stop};
            MSLRenderingImage image;
            EXPECT_FALSE(renderer.Render(&image, 64, 48, nullptr, &progress));
            // A cancelled render still keeps its image. This has to hold before the loop reads
            // pixels, also for a stop at row 0, where no row is drawn at all.
            ASSERT_EQ(image.width, 64);
            for (int y = 0; y < 48; ++y)
                EXPECT_EQ(PixelBGRA(image, 20, y)[3], y < stopRow ? 1.0f : 0.0f) << stopRow << " " << y;
        }
    }
}

// Appends to the vector without a lock, so it relies on the renderer not running the callback on
// two workers at once.
bool CountCalls(int done, int total, void* user)
{
    auto* calls = static_cast<std::vector<std::pair<int, int>>*>(user);
    calls->push_back({done, total});
    return true;
}

TEST(MSLRenderer, ProgressRunsBeforeEachRowAndOnceAtTheEnd)
{
    TestScene s(false);
    std::vector<std::pair<int, int>> calls;
    RenderProgress progress{CountCalls, &calls};
    MSLRenderer renderer(&s.doc);
    renderer.workerCount = 2;
    // Right and bottom are exclusive: 20 - 4 = 16 columns and 15 - 10 = 5 rows. The progress total
    // is therefore 5, not the 48 rows of the frame, and the five rows give six calls, in order
    // even with two workers.
    const RECT rect{4, 10, 20, 15};
    MSLRenderingImage image;
    ASSERT_TRUE(renderer.Render(&image, 64, 48, &rect, &progress));
    const std::vector<std::pair<int, int>> expected = {{0, 5}, {1, 5}, {2, 5}, {3, 5}, {4, 5}, {5, 5}};
    EXPECT_EQ(calls, expected);
    EXPECT_EQ(image.width, 16);
    EXPECT_EQ(image.height, 5);
}

TEST(MSLRenderer, AnImageThatCannotBeAllocatedFailsTheRender)
{
    TestScene s(false);
    MSLRenderer renderer(&s.doc);
    MSLRenderingImage image;
    // Armed only after the scene and renderer exist, so the first allocation inside Render is the
    // one that fails. The check that follows is an EXPECT, because an ASSERT would return before
    // failures are switched off again.
    FailAllocationsAfter(0, 1);
    EXPECT_FALSE(renderer.Render(&image, 64, 48, nullptr, nullptr));
    StopFailingAllocations();
    EXPECT_EQ(image.rgba, nullptr);
}

} // namespace

namespace {

TEST(MSLRenderer, TrianglesSharingAnEdgeLeaveNoHoleBetweenThem)
{
    // Squares whose diagonals run through pixel centres, as a cube's face
    // seen straight on: each is covered without a gap along its diagonal.
    const struct {
        float x0, y0, size, z;
    } squares[] = {{-200, -150, 300, 1500}, {-173, -121, 290, 1200}, {-310, -230, 470, 3100}, {5, -200, 310, 900}};
    for (const auto& q : squares) {
        TestScene s(false, 640, 480);
        s.AddQuad(q.x0, q.y0, q.x0 + q.size, q.y0 + q.size, q.z, -1);
        MSLRenderingImage image;
        MSLRenderer renderer(&s.doc);
        ASSERT_TRUE(renderer.Render(&image, 640, 480, nullptr, nullptr));
        int holes = 0;
        // Walks the diagonal from the lower left corner, leaving out both ends. For the first
        // square k = 1 is screen (-199, -149), which is column 121 and row 389. Holes are counted
        // so that a broken diagonal reports one failure instead of hundreds.
        for (int k = 1; k < int(q.size); ++k) {
            const int x = s.Column(q.x0 + float(k)), y = s.Row(q.y0 + float(k));
            holes += image.depth[y * 640 + x] == EmptyDepth;
        }
        EXPECT_EQ(holes, 0) << q.x0;
    }
}

} // namespace
