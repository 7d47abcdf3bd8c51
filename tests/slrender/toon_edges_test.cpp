/*
 * Checks the mask of strokes drawn along edges in an image's normals and depths. Fill makes two
 * flat halves that meet between columns 14 and 15, MakeToonEdgeMask turns the jump into a stroke,
 * and MarkedColumns measures its width on the middle row. The depth or normal step sets the edge
 * strength, and strength times the largest radius sets the reach.
 */
#include "slrender/toon_edges.h"

#include <cmath>

#include <gtest/gtest.h>

#include "slrender/rendering_image.h"

namespace {

constexpr int kSize = 31;


// What the columns left of 15 and the others show.
struct Surface {
    float nx, ny, nz, depth;
};

void Fill(MSLRenderingImage& image, const Surface& left, const Surface& right)
{
    ASSERT_TRUE(image.Allocate(kSize, kSize));
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            const Surface& s = x < 15 ? left : right;
            float* n = image.normal + 3 * (y * kSize + x);
            n[0] = s.nx;
            n[1] = s.ny;
            n[2] = s.nz;
            image.depth[y * kSize + x] = s.depth;
        }
    }
}

// The marked columns of the middle row, as first and last (-1 for none).
std::pair<int, int> MarkedColumns(const MSLRenderingImage& image)
{
    int first = -1, last = -1;
    for (int x = 0; x < kSize; ++x) {
        const uint8_t m = image.mask[15 * kSize + x];
        // The mask is all or nothing: strength changes the width of a stroke, not its level.
        EXPECT_TRUE(m == 0 || m == 255);
        if (m) {
            if (first < 0)
                first = x;
            last = x;
        }
    }
    return {first, last};
}

TEST(MakeToonEdgeMask, StrokesGrowWithTheEdgeStrength)
{
    const float pi = 3.14159265f;
    // Tilts the normal away from +z, so its dot product with the left half's normal is the cosine
    // of the angle.
    const auto turned = [&](float degrees, float depth) {
        return Surface{std::sin(degrees * pi / 180), 0, std::cos(degrees * pi / 180), depth};
    };
    // Radius 10: a full-strength edge at columns 14 and 15 reaches 4..25.
    const struct {
        const char* name;
        Surface right;
        int first, last;
    } cases[] = {
        {"right angle", turned(90, 100), 4, 25},
        {"45 degrees", turned(45, 100), -1, -1},
        // s = 0.3706, strength 0.482: radius 4.82.
        {"75 degrees", turned(75, 100), 10, 19},
        // Strength (30 - 10) / 40 = 0.5: radius 5.
        {"depth step 30", turned(0, 130), 9, 20},
        {"depth step 50", turned(0, 150), 4, 25},
        {"depth step 10", turned(0, 110), -1, -1},
    };
    // Normals are measured as (1 - cosine) / 2 between 0.25 and 0.5: 45 degrees gives 0.146 and no
    // stroke, 90 degrees gives 0.5 and full strength. A radius of 4.82 reaches 4 whole columns,
    // from 14 - 4 = 10 to 15 + 4 = 19.
    for (const auto& c : cases) {
        MSLRenderingImage image;
        Fill(image, turned(0, 100), c.right);
        // A leftover value far from the edge shows that the old mask is cleared.
        image.mask[0] = 7;
        EXPECT_TRUE(MakeToonEdgeMask(&image, 0.25f, 0.5f, 10, 50, 10));
        EXPECT_EQ(MarkedColumns(image), std::make_pair(c.first, c.last)) << c.name;
        EXPECT_EQ(image.mask[0], 0) << c.name;
    }
}

TEST(MakeToonEdgeMask, ASilhouetteMarksBothSidesAndTheBorderIsNeverACentre)
{
    MSLRenderingImage image;
    Fill(image, {0, 0, 1, 100}, {0, 0, 0, EmptyDepth});
    MakeToonEdgeMask(&image, 0.25f, 0.5f, 10, 50, 0);
    // Radius 0 marks only the centres themselves: columns 14 and 15.
    EXPECT_EQ(MarkedColumns(image), std::make_pair(14, 15));
    // Row 0 has the same jump, but as a border row it starts no stroke.
    EXPECT_EQ(image.mask[0 * kSize + 14], 0);

    MSLRenderingImage thin;
    // With two rows every pixel is on the border, so the alternating depths mark nothing even at
    // radius 3.
    ASSERT_TRUE(thin.Allocate(9, 2));
    for (int i = 0; i < 18; ++i)
        thin.depth[i] = i % 2 ? EmptyDepth : 5.0f;
    MakeToonEdgeMask(&thin, 0.25f, 0.5f, 10, 50, 3);
    for (int i = 0; i < 18; ++i)
        EXPECT_EQ(thin.mask[i], 0);
}

} // namespace
