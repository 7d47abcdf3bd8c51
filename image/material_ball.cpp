/*
 * Draws a lit ball pixel by pixel, finding the surface normal from the circle equation instead of
 * from a mesh. Each pixel inside the circle gets a normal and, when maps are given, a map
 * position; the bump map then tilts the normal, the texture and alpha maps scale colour and
 * opacity, and the material's Shade does the lighting. The result is blended over the striped
 * background, which also fills the pixels outside the ball. Finished rows are reported through the
 * callback, which can end the drawing.
 */
#include "image/material_ball.h"

#include <cmath>
#include <cstdint>

#include "foundation/point.h"
#include "image/dib_stream.h"
#include "model/light.h"
#include "model/material.h"

namespace {

constexpr float kPi = 3.1415927f;
constexpr float kTwoPi = 6.2831855f;

// The stripes behind the ball: grey 128 where bit 4 of i + j is set.
bool OnStripe(int i, int j)
{
    // Sums from 0 to 15 are dark and 16 to 31 grey, then it repeats. As i + j is constant along a
    // diagonal, the stripes slant.
    return ((i + j) & 16) != 0;
}

// A map coordinate plus its offset, wrapped into [0, 1).
float WrapUnit(float a)
{
    // A NaN or infinity would otherwise reach the conversion to int in Texel, where the result is
    // undefined.
    if (!std::isfinite(a))
        return 0.0f;
    if (a >= 1.0f)
        return std::fmod(a, 1.0f);
    // Going down to the next lower integer gives the wrap: -0.25 - (-1) = 0.75.
    if (a < 0.0f)
        return a - std::floor(a);
    return a;
}

// A map in use, addressed in its stored rows.
struct BallMap {
    const uint8_t* bits = nullptr;
    int width = 0, height = 0;
    size_t stride = 0;
    float offsetU = 0.0f, offsetV = 0.0f;

    void Take(const DibStream* map, int bitCount, float u, float v)
    {
        // A refused map leaves bits null, so the object tests as false and the drawing passes over
        // it.
        if (!map || !map->header || !map->HasBits() || map->GetBitCount() != bitCount)
            return;
        bits = map->GetBits();
        width = map->GetWidth();
        height = map->GetHeight();
        stride = size_t(map->GetStride());
        offsetU = u;
        offsetV = v;
    }
    explicit operator bool() const { return bits != nullptr; }

    // Column and row of the texel at (u, v); a rounding up to the size
    // itself stays on the last texel.
    void Texel(float u, float v, int& column, int& row) const
    {
        // For example u = -0.25 without offset wraps to 0.75, which is column 192 of a map 256
        // wide.
        column = int(WrapUnit(u + offsetU) * float(width));
        row = int(WrapUnit(v + offsetV) * float(height));
        column = column < width ? column : width - 1;
        row = row < height ? row : height - 1;
    }
    uint8_t Byte(int column, int row) const { return bits[size_t(row) * stride + size_t(column)]; }
};

// The normal tilted by the slopes of the bump map at (u, v).
void Bump(const BallMap& map, float u, float v, MPoint& n)
{
    int p, q;
    map.Texel(u, v, p, q);
    // Neighbours wrap round at the edges, so the slopes carry on across the seam of a tiled map.
    const int right = p + 1 < map.width ? p + 1 : 0;
    const int left = p > 0 ? p - 1 : map.width - 1;
    const int below = q + 1 < map.height ? q + 1 : 0;
    const int above = q > 0 ? q - 1 : map.height - 1;
    // The difference across two texels, scaled to the range -2 to 2: a right neighbour of 255 and
    // a left one of 0 give 2.
    const float du = float(map.Byte(right, q) - map.Byte(left, q)) / 255.0f * 2.0f;
    const float dv = float(map.Byte(p, below) - map.Byte(p, above)) / 255.0f * 2.0f;
    const float h = std::sqrt(n.x * n.x + n.z * n.z);
    MPoint t{0.0f, 0.0f, 1.0f};
    MPoint b{1.0f, 0.0f, 0.0f};
    // Straight up or down h is 0 and the division below would fail, so the fixed axes set above
    // serve there.
    if (h > 0.0f) {
        const float ay = std::fabs(n.y);
        t = MPoint{ay * n.x / h, -h, ay * n.z / h};
        b = t.Cross(n);
    }
    n = n + b * du + t * dv;
    NormalizeVector3(n);
}

uint8_t ToByte(float value)
{
    // The test is written as not greater than 0 so that NaN also becomes 0. In the default
    // rounding mode 0.5 gives 127.5 and then 128, the same grey as the bare stripes.
    const float v = std::nearbyint(value * 255.0f);
    return uint8_t(!(v > 0.0f) ? 0.0f : v > 255.0f ? 255.0f : v);
}

} // namespace

bool DrawMaterialBall(DibStream* dib, const MMaterial* material, const float lightDirection[3],
                      const float lightColor[3], const float ambient[3], const BallMaps* maps,
                      BallRowCallback rowCallback, void* user)
{
    if (!dib || !dib->header || !dib->HasBits() || dib->GetBitCount() != 24 || !material)
        return false;
    const int side = dib->GetWidth() < dib->GetHeight() ? dib->GetWidth() : dib->GetHeight();
    const size_t stride = size_t(dib->GetStride());
    // Row 0 of the square is the top of the ball, and goes to the last of the side stored rows:
    // with a side of 100, row 0 is stored row 99.
    auto squareRow = [&](int i) { return dib->GetBits() + size_t(side - 1 - i) * stride; };
    auto background = [&](uint8_t* p, int i, int j) { p[0] = p[1] = p[2] = OnStripe(i, j) ? 128 : 0; };

    // A material this transparent needs no lighting: the whole square becomes stripes, and
    // rowCallback is not called.
    if (material->alpha <= 0.001f) {
        for (int i = 0; i < side; ++i)
            for (int j = 0; j < side; ++j)
                background(squareRow(i) + 3 * size_t(j), i, j);
        return true;
    }

    MPoint light{lightDirection[0], lightDirection[1], lightDirection[2]};
    NormalizeVector3(light);
    // The centre lies midway between the outermost pixels: a side of 4 gives 1.5, so x runs from
    // -1.5 to 1.5. A side of 1 gives a radius of 0, which is why k avoids the division.
    const float c = float(side - 1) * 0.5f;
    const float r = c;
    const float k = r > 0.0f ? 1.0f / r : 0.0f;
    MShadingInfo info(ambient);
    auto* sun = static_cast<MInfiniteLight*>(info.AddLight(MLight::kInfinite));
    if (!sun)
        return false;
    sun->direction = light;
    for (int ch = 0; ch < 3; ++ch)
        sun->diffuseColor[ch] = lightColor[ch];

    BallMap texture, alphaMap, bump;
    if (maps) {
        texture.Take(maps->texture, 32, maps->textureU, maps->textureV);
        alphaMap.Take(maps->alpha, 8, maps->alphaU, maps->alphaV);
        bump.Take(maps->bump, 8, maps->bumpU, maps->bumpV);
    }

    for (int i = 0; i < side; ++i) {
        uint8_t* p = squareRow(i);
        for (int j = 0; j < side; ++j, p += 3) {
            const float x = float(j) - c;
            const float y = c - float(i);
            // The square of the depth towards the viewer; below 0 the pixel is outside the ball.
            // With r = 1.5 the corner pixel gives 2.25 - 2.25 - 2.25 = -2.25.
            const float s = r * r - x * x - y * y;
            if (s < 0.0f) {
                background(p, i, j);
                continue;
            }
            // A ball of one pixel faces the viewer.
            MPoint n = r > 0.0f ? MPoint{x * k, y * k, std::sqrt(s) * k} : MPoint{0.0f, 0.0f, 1.0f};
            float u = 0.0f, v = 0.0f;
            if (maps) {
                // u from -0.25 at the left rim to 0.25 at the right, v from
                // 0 at the top pole to 1 at the bottom.
                u = n.z != 0.0f ? std::atan2(n.x, n.z) / kTwoPi : n.x > 0.0f ? 0.25f : 0.75f;
                v = n.y != 0.0f ? std::fabs(std::atan2(std::sqrt(n.x * n.x + n.z * n.z), n.y) / kPi) : 0.5f;
            }
            // Done after u and v are found, so that the tilt changes the lighting but not the
            // place where the maps are read.
            if (bump)
                Bump(bump, u, v, n);
            NormalizeVector3(n);

            // Kept as red, green, blue, while a texel is stored blue first; hence the crossed
            // indexes below.
            float base[3] = {material->color[0], material->color[1], material->color[2]};
            float a = material->alpha;
            if (texture) {
                int column, row;
                texture.Texel(u, v, column, row);
                // Rows of 32-bit pixels need no padding, so width times 4 is the distance between
                // rows.
                const uint8_t* t = texture.bits + (size_t(column) + size_t(row) * size_t(texture.width)) * 4;
                base[2] *= float(t[0]) / 255.0f;
                base[1] *= float(t[1]) / 255.0f;
                base[0] *= float(t[2]) / 255.0f;
                a *= float(t[3]) / 255.0f;
            }
            if (alphaMap) {
                int column, row;
                alphaMap.Texel(u, v, column, row);
                // Opacities multiply: a material at 0.8 under a map value of 51 comes to 0.8 * 0.2
                // = 0.16.
                a *= float(alphaMap.Byte(column, row)) / 255.0f;
            }
            if (a <= 0.0f) {
                background(p, i, j);
                continue;
            }
            float out[6];
            material->Shade(out, &info, &light, &n, base);
            const float g = OnStripe(i, j) ? 0.5f : 0.0f;
            for (int ch = 0; ch < 3; ++ch) {
                // Shade fills two colours of three channels, which are added. The sum is cut to 1
                // before the blend, so that at half opacity an overbright 1.6 counts as 0.5 and
                // not 0.8.
                float colour = out[ch] + out[3 + ch];
                colour = colour > 1.0f ? 1.0f : colour;
                // Full colour over a grey stripe at half opacity gives (1 - 0.5) * 0.5 + 0.5 =
                // 0.75.
                if (a < 1.0f)
                    colour = (colour - g) * a + g;
                p[2 - ch] = ToByte(colour);
            }
        }
        // Asked only once row i is complete, so after a stop rows 0 to i hold the new picture.
        if (rowCallback && !rowCallback(i, user))
            return false;
    }
    return true;
}
