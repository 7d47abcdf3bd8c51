// Small scenes at 64 x 48 whose every pixel follows from the geometry: the
// expected values are worked out here with a few lines of their own (ray and
// sphere, the compositing sums, the bilinear sample), never taken from a
// render. With ZR_RENDER_SHOTS set, each picture is also saved there.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "image/dib_stream.h"
#include "image/image_files.h"
#include "model/mapping.h"
#include "render_scenes.h"
#include "slrender/render_bitmaps.h"
#include "slrender/render_sequence.h"
#include "slrender/renderer.h"

using render_scenes::PixelBGRA;
using render_scenes::TestScene;

namespace {

// Does nothing unless the variable is set, and doesn't check whether the file was written, so a
// bad folder won't fail a test. It returns void because ASSERT_NE needs that.
void SaveShot(const MSLRenderingImage& image, const char* name)
{
    const char* folder = std::getenv("ZR_RENDER_SHOTS");
    if (!folder)
        return;
    DibStream* dib = MakeRenderSaveBitmap(image, kChannelRGB, 0x404040, L"bmp");
    ASSERT_NE(dib, nullptr);
    const std::string path = std::string(folder) + "/" + name + ".bmp";
    SaveImageFile(std::wstring(path.begin(), path.end()).c_str(), dib);
    // Gives back the bitmap made for saving; the rendered image itself is left alone.
    dib->Release();
}

// Renders in one pass at the scene's own size, so one image pixel is one sample. The outline test
// goes through RenderImage instead, to get the reduction to a smaller picture.
bool Render(TestScene& s, MSLRenderingImage& image, bool toon = false)
{
    MSLRenderer renderer(&s.doc);
    renderer.toon = toon;
    return renderer.Render(&image, s.width, s.height, nullptr, nullptr);
}

TEST(GoldenImages, AConstantShadedQuad)
{
    TestScene s(false);
    // Edges lie at half positions while pixels are sampled at whole ones, so no sample falls on an
    // edge and coverage is never ambiguous.
    s.AddQuad(-20.5f, -9.5f, 15.5f, 12.5f, 1000, s.AddMaterial(0.2f, 0.6f, 1.0f));
    MSLRenderingImage image;
    ASSERT_TRUE(Render(s, image));
    SaveShot(image, "constant_quad");
    for (int y = 0; y < 48; ++y) {
        for (int x = 0; x < 64; ++x) {
            // Screen origin is pixel (32, 24) with y upwards. Column 12 gives sx -20 and is
            // inside, column 11 gives -21 and is outside.
            const float sx = float(x - 32), sy = float(24 - y);
            const bool inside = sx > -20.5f && sx < 15.5f && sy > -9.5f && sy < 12.5f;
            const float* p = PixelBGRA(image, x, y);
            ASSERT_EQ(p[3], inside ? 1.0f : 0.0f) << x << "," << y;
            // Channels are stored blue, green, red, alpha, so the material's 1.0 blue comes first.
            // Exact equality holds because constant shading must pass the colour through
            // unchanged.
            EXPECT_EQ(p[0], inside ? 1.0f : 0.0f);
            EXPECT_EQ(p[1], inside ? 0.6f : 0.0f);
            EXPECT_EQ(p[2], inside ? 0.2f : 0.0f);
            if (inside) {
                EXPECT_NEAR(image.depth[y * 64 + x], 1000.0f, 0.05f);
            }
        }
    }
}

TEST(GoldenImages, ATwoLevelToonSphere)
{
    TestScene s(true);
    const int m = s.AddMaterial(1, 1, 1, 1, MMaterial::kLambert);
    s.doc.getMaterial(m, false)->diffuse = 1.0f;
    // 18 pixels, converted to world units.
    const float radius = 18.0f * s.scene->invScale3D;
    const MPoint centre = s.WorldAt(0, 0, 5000);
    render_scenes::AddSphere(s, centre, radius, 64, m);
    s.doc.lightDirections[0] = {0.6f, 0.0f, 0.8f};
    s.doc.lightColors[0][0] = s.doc.lightColors[0][1] = s.doc.lightColors[0][2] = 1.0f;
    MSLRenderingImage image;
    ASSERT_TRUE(Render(s, image, true));
    SaveShot(image, "toon_sphere");

    const MPoint& d = s.doc.lightDirections[0];
    // The light's z is negated to get the view direction, where z grows away from the viewer. The
    // light then lies on the viewer's side: at the middle of the sphere the normal is (0, 0, -1)
    // and the product with (0.6, 0, -0.8) is 0.8, the full level.
    const MPoint light = s.scene->ViewToWorldDirection({d.x, d.y, -d.z});
    // One direction serves all pixels because the rays of this scene are parallel; just the origin
    // moves with the pixel.
    const MPoint along = s.scene->ViewToWorldDirection({0, 0, 1});
    int checked[3] = {0, 0, 0};
    for (int y = 0; y < 48; ++y) {
        for (int x = 0; x < 64; ++x) {
            // The ray of the pixel against the ideal sphere.
            const MPoint origin = s.WorldAt(float(x - 32), float(24 - y), 0);
            const MPoint oc = origin - centre;
            // With a unit direction the hits are at -b ± sqrt(disc), and a negative disc means the
            // ray misses.
            const float b = oc.Dot(along);
            const float disc = b * b - (oc.LengthSquared() - radius * radius);
            const float* p = PixelBGRA(image, x, y);
            // The square root is the distance from the centre to the ray; the inner fabs keeps a
            // rounding error below zero from giving NaN. A band of 1.5 pixels on either side of
            // the radius is left out.
            if (std::fabs(std::sqrt(std::fabs(oc.LengthSquared() - b * b)) - radius) < 1.5f * s.scene->invScale3D)
                continue; // the silhouette, where the mesh and the sphere part
            if (disc < 0.0f) {
                EXPECT_EQ(p[3], 0.0f) << x << "," << y;
                continue;
            }
            // The smaller root is the front hit. Dividing the offset from the centre by the radius
            // makes it a unit normal.
            MPoint n = origin + along * (-b - std::sqrt(disc)) - centre;
            n = n / radius;
            const float diffuse = n.Dot(light);
            // Near 0 and 0.5 a slight difference between the mesh normal and the ideal one would
            // switch the level, so these pixels are not compared.
            if (std::fabs(diffuse - 0.5f) < 0.06f || std::fabs(diffuse) < 0.06f)
                continue; // the level boundaries
            const float level = diffuse > 0.5f ? 1.0f : diffuse > 0.0f ? 0.5f : 0.0f;
            ++checked[level == 1.0f ? 2 : level == 0.5f ? 1 : 0];
            EXPECT_EQ(p[3], 1.0f) << x << "," << y;
            // Red stands for all three channels, as material and light are both white.
            EXPECT_EQ(p[2], level) << x << "," << y;
        }
    }
    // Guards against the skips above emptying the test: each of the three levels must have been
    // compared on more than 15 pixels.
    for (int level = 0; level < 3; ++level)
        EXPECT_GT(checked[level], 15) << level;
}

TEST(GoldenImages, ARepeatedTexture)
{
    TestScene s(true);
    const int m = s.AddMaterial(1, 1, 1);
    auto* dib = new DibStream;
    ASSERT_TRUE(dib->Create(4, 4, 32));
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            // Blue rises and red falls with the column, green rises with the row, so swapped axes,
            // a flipped image or exchanged channels all give different values.
            uint8_t* t = dib->GetPixelPtr(x, y);
            t[0] = uint8_t(60 * x);
            t[1] = uint8_t(60 * y);
            t[2] = uint8_t(200 - 40 * x);
            t[3] = 255;
        }
    }
    // The texture is built on the same bitmap that the expected values are read from below, so dib
    // must stay alive until the test ends.
    ASSERT_TRUE(s.doc.mappings.Add(new MTexture(dib)));
    s.doc.getMaterial(m, false)->textureName = L"checker.png";
    // Index of the mapping added just above.
    s.doc.getMaterial(m, false)->textureMapping = 0;
    const float x0 = -24.5f, x1 = 23.5f, y0 = -16.5f, y1 = 15.5f;
    // The last argument repeats the texture twice across the quad in both directions.
    s.AddQuad(x0, y0, x1, y1, 100, m, nullptr, 2.0f);
    MSLRenderingImage image;
    ASSERT_TRUE(Render(s, image));
    SaveShot(image, "repeated_texture");

    const auto wrap = [](float v) { return v - std::floor(v); };
    // The modulo makes column 0 the right neighbour of column 3, so blending continues across the
    // seam between repeats.
    const auto texel = [&](int x, int y, int ch) { return float(dib->GetPixelPtr(x % 4, y % 4)[ch]); };
    for (int y = 0; y < 48; ++y) {
        for (int x = 0; x < 64; ++x) {
            const float sx = float(x - 32), sy = float(24 - y);
            if (!(sx > x0 && sx < x1 && sy > y0 && sy < y1))
                continue;
            // Texture rows start at the upper edge, hence y1 - sy. For sx = -1 the wrapped value
            // is 2 * 23.5 / 48 = 0.979, so X is 3.917: column 3 gets weight 0.083 and column 0
            // gets 0.917. No half texel is subtracted.
            const float X = wrap(2.0f * (sx - x0) / (x1 - x0)) * 4, Y = wrap(2.0f * (y1 - sy) / (y1 - y0)) * 4;
            const int tx = int(X), ty = int(Y);
            const float fx = X - float(tx), fy = Y - float(ty);
            for (int ch = 0; ch < 3; ++ch) {
                const float top = texel(tx, ty, ch) * (1 - fx) + texel(tx + 1, ty, ch) * fx;
                const float bottom = texel(tx, ty + 1, ch) * (1 - fx) + texel(tx + 1, ty + 1, ch) * fx;
                const float expected = (top * (1 - fy) + bottom * fy) / 255.0f;
                EXPECT_NEAR(PixelBGRA(image, x, y)[ch], expected, 2e-3) << x << "," << y << " " << ch;
            }
        }
    }
}

TEST(GoldenImages, AnAlphaStack)
{
    struct Layer {
        float x0, y0, x1, y1, z;
        float rgb[3];
    };
    // Listed from near to far, which the loop below relies on as it adds layers from the front.
    const Layer layers[3] = {{-25.5f, -14.5f, 4.5f, 10.5f, 100, {1, 0, 0}},
                             {-12.5f, -8.5f, 17.5f, 16.5f, 200, {0, 1, 0}},
                             {-4.5f, -18.5f, 25.5f, 6.5f, 300, {0, 0, 1}}};
    TestScene s(true);
    for (const Layer& l : layers)
        s.AddQuad(l.x0, l.y0, l.x1, l.y1, l.z, s.AddMaterial(l.rgb[0], l.rgb[1], l.rgb[2], 0.5f));
    MSLRenderingImage image;
    ASSERT_TRUE(Render(s, image));
    SaveShot(image, "alpha_stack");
    for (int y = 0; y < 48; ++y) {
        for (int x = 0; x < 64; ++x) {
            const float sx = float(x - 32), sy = float(24 - y);
            float C[3] = {0, 0, 0}, A = 0;
            bool onDiagonal = false;
            for (const Layer& l : layers) {
                if (!(sx > l.x0 && sx < l.x1 && sy > l.y0 && sy < l.y1))
                    continue;
                // Both triangles of a quad hold the pixels on its diagonal.
                const float t = (sx - l.x0) / (l.x1 - l.x0);
                // A pixel held by both triangles may blend the same layer twice, giving one layer
                // an alpha of 0.75 instead of 0.5, so it is not compared.
                onDiagonal = onDiagonal || std::fabs(l.y0 + t * (l.y1 - l.y0) - sy) < 1e-3f;
                // Each layer gets half of what the ones in front let through: 0.5, 0.25 and 0.125,
                // so A is 0.875 where all three overlap. C is the mean weighted by these shares,
                // not a premultiplied sum; there red is 0.5 / 0.875 = 0.571.
                const float a = (1 - A) * 0.5f;
                for (int ch = 0; ch < 3; ++ch)
                    C[ch] = (l.rgb[ch] * a + A * C[ch]) / (a + A);
                A += a;
            }
            if (onDiagonal)
                continue;
            const float* p = PixelBGRA(image, x, y);
            EXPECT_FLOAT_EQ(p[3], A) << x << "," << y;
            // C is in red, green, blue order, the image in blue, green, red, hence the crossed
            // indices.
            EXPECT_NEAR(p[2], C[0], 1e-6) << x << "," << y;
            EXPECT_NEAR(p[1], C[1], 1e-6) << x << "," << y;
            EXPECT_NEAR(p[0], C[2], 1e-6) << x << "," << y;
        }
    }
}

TEST(GoldenImages, ACubesOutlinesWithAntiAliasing)
{
    // A cube turned 45 degrees about the vertical: two faces meet at a
    // right angle along x = 0; its outline is the rectangle |x| < w, |y| < h.
    TestScene s(true, 128, 96);
    const float half = 12.0f / std::sqrt(2.0f);
    MObject* o = s.AddObject();
    for (int i = 0; i < 8; ++i) {
        // Bit 0 of i selects a, bit 1 the height and bit 2 b. Vertex 5 has both at +half and lands
        // at x = 24 work pixels, which is 12 final ones. Vertex 1 lands at x = 0 with the smallest
        // depth, so it belongs to the front crease.
        const float a = i & 1 ? half : -half, b = i & 4 ? half : -half;
        // The factor 2 is there because the scene is set up at 128 x 96, twice the final size.
        // Depth is not in pixels, so it needs invScale3D as well.
        o->AddVertex(s.WorldAt((a + b) / std::sqrt(2.0f) * 2, (i & 2 ? half : -half) * 2,
                               5000 + (b - a) / std::sqrt(2.0f) * 2 * s.scene->invScale3D));
    }
    const int quads[6][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 2, 6, 4}, {1, 5, 7, 3}, {0, 4, 5, 1}, {2, 3, 7, 6}};
    for (const auto& q : quads) {
        const int f = o->AddFace4(4, q[0], q[1], q[2], q[3]);
        MPoint n;
        o->GetFaceNormal(&n, f);
        // The vector from the cube's centre to the middle of the face points outwards. A normal
        // against it means the face is wound inwards and gets inverted, so the order of corners in
        // quads need not be consistent.
        MPoint mid = (o->vertices[q[0]].pos + o->vertices[q[2]].pos) * 0.5f - s.WorldAt(0, 0, 5000);
        if (n.Dot(mid) < 0)
            o->InvertFace(f);
        o->faces[f].material = s.AddMaterial(1, 1, 1);
    }
    o->shading = 0;
    MSLRenderOptions options;
    options.toonEdge = true;
    options.toonEdgeWidth = 3.0f;
    MSLRenderImages images;
    ASSERT_TRUE(RenderImage(images, &s.doc, 0, 64, 48, options));
    // Refers into images, which must therefore outlive it.
    const MSLRenderingImage& final = *images.image;
    SaveShot(final, "cube_outlines");
    // In final pixels the outline is |x| = 12, |y| = 12 / sqrt 2 and the
    // crease x = 0.
    const float w = 12.0f, h = half;
    for (int y = 0; y < 48; ++y) {
        for (int x = 0; x < 64; ++x) {
            // Final pixel (x, y) covers work pixels 2x, 2x + 1: its centre
            // lies at screen x - 32 + 0.25 in final units.
            const float sx = float(x - 32) + 0.25f, sy = float(24 - y) - 0.25f;
            const bool inside = std::fabs(sx) < w && std::fabs(sy) < h;
            float distance = std::fmin(std::fabs(std::fabs(sx) - w), std::fabs(std::fabs(sy) - h));
            // Outside, the larger overshoot is the distance. At a corner this is less than the
            // true one: 3 and 3 give 3, not 4.24, so such pixels are not yet required to be blank.
            if (!inside)
                distance = std::fmax(std::fabs(sx) - w, std::fabs(sy) - h);
            // The crease counts only within the outline, since the line x = 0 is not an edge of
            // the cube above or below it.
            if (inside)
                distance = std::fmin(distance, std::fabs(sx));
            const uint8_t mask = final.mask[y * 64 + x];
            if (distance > 3.0f) {
                EXPECT_EQ(mask, 0) << x << "," << y;
            } else if (distance < 0.75f) {
                // Column 44 has sx = 12.25, so away from the corners it is 0.25 from the right
                // side and must be strongly marked. Distances from 0.75 to 3 are left unchecked,
                // as the line fades out there.
                EXPECT_GE(mask, 191) << x << "," << y;
            }
        }
    }
}

TEST(GoldenImages, APlaneCutByTheNearPlane)
{
    // A floor at view height -h from behind the near plane (z 100) to z
    // 2000; the near plane (z 225) cuts it at screen y -15.5.
    TestScene s(false);
    const float k = s.scene->scale3D;
    const float nearZ = s.scene->nearZ;
    // Chosen so that a point at height -h on the near plane projects to -h * k / nearZ = -15.5,
    // between two pixel rows.
    const float h = 15.5f * nearZ / k;
    MObject* o = s.AddObject();
    // Two corners lie in front of the near plane and two beyond it, so the quad has to be cut, not
    // dropped or kept whole.
    const MPoint view[4] = {{-1000, -h, 100}, {-1000, -h, 2000}, {1000, -h, 2000}, {1000, -h, 100}};
    int v[4];
    for (int i = 0; i < 4; ++i)
        v[i] = o->AddVertex(s.scene->ViewToWorld(view[i]));
    o->AddFace4(4, v[0], v[1], v[2], v[3]);
    o->faces[0].material = s.AddMaterial(1, 1, 1);
    MSLRenderingImage image;
    ASSERT_TRUE(Render(s, image));
    SaveShot(image, "near_plane_cut");
    const float farY = -h * k / 2000;
    for (int y = 0; y < 48; ++y) {
        const float sy = float(24 - y);
        // With nearZ 225 the far edge is at -15.5 * 225 / 2000 = -1.74, so rows with sy from -15
        // to -2 are covered. The test doesn't depend on x: the floor must span the full width.
        const bool covered = sy >= -15.5f && sy <= farY;
        for (int x = 0; x < 64; ++x) {
            ASSERT_EQ(PixelBGRA(image, x, y)[3], covered ? 1.0f : 0.0f) << x << "," << y;
            if (covered) {
                // Inverts the projection for this row: sy = -15 gives 232.5 and sy = -2 gives
                // 1743.75. sy can't be zero here, because covered rows lie below farY, which is
                // negative. The tolerance is relative, as depth varies widely between rows.
                const float z = -h * k / sy;
                EXPECT_NEAR(image.depth[y * 64 + x], z, z * 1e-4f) << x << "," << y;
            }
        }
    }
}

} // namespace
