// Which triangles may cover a pixel centre: never false for one that any
// rounding within the margin could make cover a centre, and false for most
// of a mesh finer than the pixels.
#include "render/pixel_coverage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace {

TEST(PixelCoverageTest, ATriangleIsDroppedOnlyClearOfEveryPixelCentre)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        float a[2], b[2], c[2];
        bool mayCover;
    };
    const Case cases[] = {
        {"between four centres", {0.6f, 0.6f}, {0.9f, 0.6f}, {0.6f, 0.9f}, false},
        {"a centre on its long side", {0.3f, 0.3f}, {0.7f, 0.7f}, {0.6f, 0.3f}, true},
        {"beside a centre, clear of it", {0.45f, 0.3f}, {0.9f, 0.9f}, {0.9f, 0.3f}, false},
        {"holding a centre", {0.4f, 0.4f}, {0.7f, 0.4f}, {0.4f, 0.7f}, true},
        {"a centre on a side", {0.5f, 0.3f}, {0.5f, 0.9f}, {0.2f, 0.6f}, true},
        {"a centre just beyond a side", {0.51f, 0.3f}, {0.51f, 0.9f}, {0.9f, 0.6f}, true},
        {"a centre beyond a side by more", {0.52f, 0.3f}, {0.52f, 0.9f}, {0.9f, 0.6f}, false},
        {"a centre just beyond the box", {0.51f, 0.51f}, {0.9f, 0.51f}, {0.51f, 0.9f}, true},
        {"the other winding", {0.6f, 0.6f}, {0.6f, 0.9f}, {0.9f, 0.6f}, false},
        {"far from the origin", {1000.6f, 700.6f}, {1000.9f, 700.6f}, {1000.6f, 700.9f}, false},
        {"below zero", {-0.4f, -0.4f}, {-0.1f, -0.4f}, {-0.4f, -0.1f}, false},
        {"a sliver whose box holds a centre", {0.3f, 0.3f}, {0.3f, 0.3f}, {0.7f, 0.6f}, true},
        {"wider than two pixels", {0.6f, 0.6f}, {3.0f, 0.6f}, {0.6f, 0.9f}, true},
        {"not a number", {nan, 0.6f}, {0.9f, 0.6f}, {0.6f, 0.9f}, true},
        {"not a number second", {0.6f, 0.6f}, {nan, 0.6f}, {0.6f, 0.9f}, true},
        {"not a number third, in y", {0.6f, 0.6f}, {0.9f, 0.6f}, {0.6f, nan}, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MayCoverPixelCentre(c.a, c.b, c.c), c.mayCover) << c.name;

    // The same through the index list, which keeps the order of the kept.
    std::vector<float> window;
    std::vector<uint32_t> indices;
    std::vector<uint32_t> want;
    for (const Case& c : cases) {
        const uint32_t base = static_cast<uint32_t>(window.size() / 2);
        for (const float* p : {c.a, c.b, c.c})
            window.insert(window.end(), {p[0], p[1]});
        indices.insert(indices.end(), {base, base + 1, base + 2});
        if (c.mayCover)
            want.insert(want.end(), {base, base + 1, base + 2});
    }
    indices.resize(KeepCoveringTriangles(window.data(), indices.data(), indices.size()));
    EXPECT_EQ(indices, want);
}

// Whether the closed triangle holds point s, exactly for these inputs.
bool Holds(const double a[2], const double b[2], const double c[2], const double s[2])
{
    const auto side = [&](const double* p, const double* q) {
        return (q[0] - p[0]) * (s[1] - p[1]) - (q[1] - p[1]) * (s[0] - p[0]);
    };
    const double x = side(a, b), y = side(b, c), z = side(c, a);
    return (x >= 0 && y >= 0 && z >= 0) || (x <= 0 && y <= 0 && z <= 0);
}

TEST(PixelCoverageTest, NoTriangleMovedWithinTheRoundingsCoversACentreOnceDropped)
{
    // Corners moved by the window positions' error and the rasterizer's
    // snapping to its sub-pixel grid of 8 bits, in every direction.
    const double moved = 1.0 / 128.0 + 1.0 / 512.0;
    std::mt19937 random(21);
    std::uniform_real_distribution<float> where(-3.0f, 3.0f), size(-0.8f, 0.8f);
    int dropped = 0;
    for (int t = 0; t < 20000; ++t) {
        const float a[2] = {where(random), where(random)};
        const float b[2] = {a[0] + size(random), a[1] + size(random)};
        const float c[2] = {a[0] + size(random), a[1] + size(random)};
        if (MayCoverPixelCentre(a, b, c))
            continue;
        ++dropped;
        for (int k = 0; k < 27; ++k) {
            const double d[3][2] = {{moved * (k % 3 - 1), moved * (k / 3 % 3 - 1)},
                                    {moved * (k / 9 - 1), moved * (k % 3 - 1)},
                                    {moved * (k / 3 % 3 - 1), moved * (k / 9 - 1)}};
            const double pa[2] = {a[0] + d[0][0], a[1] + d[0][1]}, pb[2] = {b[0] + d[1][0], b[1] + d[1][1]},
                         pc[2] = {c[0] + d[2][0], c[1] + d[2][1]};
            for (int j = -4; j <= 4; ++j)
                for (int i = -4; i <= 4; ++i) {
                    const double s[2] = {i + 0.5, j + 0.5};
                    ASSERT_FALSE(Holds(pa, pb, pc, s))
                        << "triangle " << t << " moved " << k << " holds centre " << i << "," << j;
                }
        }
    }
    // Triangles under a pixel mostly hold no centre.
    EXPECT_GT(dropped, 20000 / 4);
}

TEST(PixelCoverageTest, WindowPositionsFollowTheTransformAndShiftAndRefuseWhatTheyCannotTell)
{
    // Row vectors: x and y scaled to clip space over a 200 x 100 window,
    // moved by (10, 20) pixels, the pixel shift half a pixel.
    const float worldView[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 10, 20, 0, 1};
    const float projection[16] = {0.01f, 0, 0, 0, 0, 0.02f, 0, 0, 0, 0, 0.001f, 0, 0, 0, 0.5f, 1};
    const float shift[2] = {0.005f, 0.01f};
    const PixelWindowTransform transform(worldView, projection, shift, 200, 100);
    float out[2];
    const float origin[3] = {0, 0, 0};
    ASSERT_TRUE(transform.ToWindow(origin, out));
    // x: (0.1 + 0.005 + 1) * 100; y: (0.4 - 0.01 + 1) * 50.
    EXPECT_NEAR(out[0], 110.5f, 1e-3f);
    EXPECT_NEAR(out[1], 69.5f, 1e-3f);

    // Perspective: w from z, behind the eye refused.
    const float perspective[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0};
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    const float none[2] = {0, 0};
    const PixelWindowTransform eye(identity, perspective, none, 200, 100);
    const float ahead[3] = {1, 0.5f, 2}, behind[3] = {1, 0.5f, -2}, atEye[3] = {1, 0.5f, 0};
    ASSERT_TRUE(eye.ToWindow(ahead, out));
    EXPECT_NEAR(out[0], 150.0f, 1e-3f);
    EXPECT_NEAR(out[1], 62.5f, 1e-3f);
    EXPECT_FALSE(eye.ToWindow(behind, out));
    EXPECT_FALSE(eye.ToWindow(atEye, out));

    // So far out that float rounding nears the margin.
    const float far[3] = {1e9f, 0, 0};
    EXPECT_FALSE(transform.ToWindow(far, out));

    // In a run: both not numbers where refused.
    const float run[2][4] = {{1, 0.5f, 2, 7}, {1, 0.5f, -2, 7}};
    float windows[4];
    eye.ToWindow(reinterpret_cast<const uint8_t*>(run), sizeof run[0], 2, windows);
    EXPECT_NEAR(windows[0], 150.0f, 1e-3f);
    EXPECT_TRUE(std::isnan(windows[2]));
    EXPECT_TRUE(std::isnan(windows[3]));
}

} // namespace
