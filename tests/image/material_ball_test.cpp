// The material preview ball: its square, its stripes, its lighting by the
// shading models, its maps, and its drawing on a worker thread. Built into
// the ThreadSanitizer binary as well.
#include "image/material_ball.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <ostream>
#include <future>
#include <vector>

#include "foundation/thread.h"
#include "image/dib_stream.h"
#include "model/material.h"

namespace {

struct BallBytes {
    int blue, green, red;
    bool operator==(const BallBytes&) const = default;
};

std::ostream& operator<<(std::ostream& out, const BallBytes& b)
{
    return out << "(" << b.blue << ", " << b.green << ", " << b.red << ")";
}

// A bottom-up 24-bit canvas with every byte at fill.
struct Canvas {
    DibStream dib;
    Canvas(int width, int height, uint8_t fill = 77)
    {
        dib.Create(width, height, 24);
        std::memset(dib.GetBits(), fill, dib.GetImageSize());
    }
    // Pixel (i, j) of the ball's square: row i from the top, column j.
    BallBytes At(int i, int j) const
    {
        const int side = std::min(dib.GetWidth(), dib.GetHeight());
        const uint8_t* p = dib.GetBits() + size_t(side - 1 - i) * size_t(dib.GetStride()) + 3 * size_t(j);
        return BallBytes{p[0], p[1], p[2]};
    }
};

int Stripe(int i, int j)
{
    return ((i + j) & 16) ? 128 : 0;
}

const float kFront[3] = {0.0f, 0.0f, 1.0f};
const float kWhite[3] = {1.0f, 1.0f, 1.0f};
const float kDim[3] = {0.1f, 0.1f, 0.1f};
const float kNone[3] = {0.0f, 0.0f, 0.0f};

void SetColour(MMaterial& m, float red, float green, float blue)
{
    m.color[0] = red;
    m.color[1] = green;
    m.color[2] = blue;
}

// Lambert: diffuse 0.8, ambient 0.6 of a 0.1 grey, colour (1, 0.5, 0.25):
// 0.06 + 0.8 (n . L) times the colour.
struct LambertMaterial : MMaterial {
    LambertMaterial()
    {
        shader = kLambert;
        SetColour(*this, 1.0f, 0.5f, 0.25f);
        diffuse = 0.8f;
        ambient = 0.6f;
    }
};

const MMaterial* Lambert()
{
    static const LambertMaterial material;
    return &material;
}

struct PixelCase {
    const char* where;
    int i, j;
    BallBytes expected;
};

TEST(MaterialBallTest, LambertShadingFollowsTheAngleToTheLight)
{
    // Side 65: centre and radius 32. n . L is 1 at the centre, 0.866 half
    // way to the right rim (n.x = 0.5) and 0 at the rims, which keep the
    // ambient 0.06.
    const float right[3] = {4.0f, 0.0f, 0.0f};
    struct LightCase {
        const float* direction;
        std::vector<PixelCase> pixels;
    };
    const LightCase lights[] = {
        {kFront, {{"centre", 32, 32, {66, 117, 219}}, {"half way", 32, 48, {59, 104, 192}}, {"left rim", 32, 0, {15, 15, 15}}}},
        {right, {{"centre", 32, 32, {15, 15, 15}}, {"right rim", 32, 64, {66, 117, 219}}, {"left rim", 32, 0, {15, 15, 15}}}},
    };
    for (const LightCase& light : lights) {
        Canvas canvas(65, 65);
        ASSERT_TRUE(DrawMaterialBall(&canvas.dib, Lambert(), light.direction, kWhite, kDim, nullptr, nullptr, nullptr));
        for (const PixelCase& p : light.pixels)
            EXPECT_EQ(canvas.At(p.i, p.j), p.expected) << p.where << ", light x " << light.direction[0];
    }
}

TEST(MaterialBallTest, PhongHighlightLiesWhereTheNormalHalvesLightAndView)
{
    MMaterial grey;
    grey.shader = MMaterial::kPhong;
    SetColour(grey, 0.2f, 0.2f, 0.2f);
    grey.diffuse = 0.5f;
    grey.ambient = 0.0f;
    grey.specular = 1.0f;
    grey.power = 20.0f;
    // Facing the light: the full highlight on top of 0.1 is capped at 1;
    // half way out the reflection is 0.5^20 and only 0.1 x 0.866 is left.
    Canvas front(65, 65);
    ASSERT_TRUE(DrawMaterialBall(&front.dib, &grey, kFront, kWhite, kNone, nullptr, nullptr, nullptr));
    EXPECT_EQ(front.At(32, 32), (BallBytes{255, 255, 255}));
    EXPECT_EQ(front.At(32, 48), (BallBytes{22, 22, 22}));

    // A black material shows the highlight alone: 0.5 at its peak, 127.5
    // rounded to the even 128.
    MMaterial black;
    black.shader = MMaterial::kPhong;
    SetColour(black, 0.0f, 0.0f, 0.0f);
    black.ambient = 0.0f;
    black.specular = 0.5f;
    black.power = 20.0f;
    ASSERT_TRUE(DrawMaterialBall(&front.dib, &black, kFront, kWhite, kNone, nullptr, nullptr, nullptr));
    EXPECT_EQ(front.At(32, 32), (BallBytes{128, 128, 128}));

    // Light from the upper right front: the peak has the normal (0.325,
    // 0.325, 0.888), 10.4 pixels right of and above the centre.
    const float upperRight[3] = {1.0f, 1.0f, 1.0f};
    Canvas lit(65, 65);
    ASSERT_TRUE(DrawMaterialBall(&lit.dib, &black, upperRight, kWhite, kNone, nullptr, nullptr, nullptr));
    int bestI = 0, bestJ = 0, best = -1;
    for (int i = 0; i < 65; ++i)
        for (int j = 0; j < 65; ++j)
            if ((i - 32) * (i - 32) + (j - 32) * (j - 32) < 32 * 32 && lit.At(i, j).red > best)
                best = lit.At(i, j).red, bestI = i, bestJ = j;
    EXPECT_NEAR(best, 128, 5);  // the nearest pixel to the peak
    EXPECT_NEAR(bestI, 32 - 10.4, 1.0);
    EXPECT_NEAR(bestJ, 32 + 10.4, 1.0);
    EXPECT_EQ(lit.At(32, 32).red, 0);  // R . V = 0.577 there, and 0.577^20 is 2e-5
}

TEST(MaterialBallTest, TheSquareLiesInTheFirstStoredRowsAndColumnsOverStripes)
{
    // 100 x 60: a ball of 60 in the first 60 columns; the rest unchanged.
    Canvas canvas(100, 60);
    ASSERT_TRUE(DrawMaterialBall(&canvas.dib, Lambert(), kFront, kWhite, kDim, nullptr, nullptr, nullptr));
    for (int y = 0; y < 60; ++y) {
        const uint8_t* row = canvas.dib.GetBits() + size_t(y) * size_t(canvas.dib.GetStride());
        for (int x = 60; x < 100; ++x)
            ASSERT_EQ(row[3 * x], 77) << x << "," << y;
    }
    // Outside the circle: the stripes, grey 0 or 128 in all three bytes.
    const int corners[][2] = {{0, 0}, {0, 59}, {59, 0}, {59, 59}, {3, 10}, {10, 3}, {56, 50}};
    for (const auto& c : corners) {
        const int s = Stripe(c[0], c[1]);
        EXPECT_EQ(canvas.At(c[0], c[1]), (BallBytes{s, s, s})) << c[0] << "," << c[1];
    }
    EXPECT_NE(canvas.At(30, 30), (BallBytes{77, 77, 77}));
}

bool CountRows(int, void* user)
{
    ++*static_cast<int*>(user);
    return true;
}

TEST(MaterialBallTest, AnInvisibleMaterialGivesOnlyStripes)
{
    MMaterial m;
    m.alpha = 0.0005f;
    Canvas canvas(40, 40);
    int rows = 0;
    ASSERT_TRUE(DrawMaterialBall(&canvas.dib, &m, kFront, kWhite, kDim, nullptr, CountRows, &rows));
    EXPECT_EQ(rows, 0);
    for (int i = 0; i < 40; ++i)
        for (int j = 0; j < 40; ++j)
            ASSERT_EQ(canvas.At(i, j).red, Stripe(i, j)) << i << "," << j;
}

TEST(MaterialBallTest, HalfTransparentBlackLetsTheStripesThroughAtHalfStrength)
{
    MMaterial m;
    m.shader = MMaterial::kLambert;
    SetColour(m, 0.0f, 0.0f, 0.0f);
    m.alpha = 0.5f;
    Canvas canvas(65, 65);
    ASSERT_TRUE(DrawMaterialBall(&canvas.dib, &m, kFront, kWhite, kNone, nullptr, nullptr, nullptr));
    EXPECT_EQ(canvas.At(32, 48), (BallBytes{64, 64, 64}));  // over a stripe: 0.25 x 255 rounded
    EXPECT_EQ(canvas.At(32, 32), (BallBytes{0, 0, 0}));
}

bool StopAfterFirstRow(int row, void* user)
{
    *static_cast<int*>(user) = row;
    return false;
}

TEST(MaterialBallTest, ACallbackThatStopsLeavesTheOtherRowsUntouched)
{
    Canvas canvas(32, 32);
    int lastRow = -1;
    EXPECT_FALSE(DrawMaterialBall(&canvas.dib, Lambert(), kFront, kWhite, kDim, nullptr, StopAfterFirstRow, &lastRow));
    EXPECT_EQ(lastRow, 0);
    EXPECT_EQ(canvas.At(0, 0), (BallBytes{0, 0, 0}));
    for (int i = 1; i < 32; ++i)
        for (int j = 0; j < 32; ++j)
            ASSERT_EQ(canvas.At(i, j), (BallBytes{77, 77, 77})) << i << "," << j;
}

TEST(MaterialBallTest, OnlyTwentyFourBitCanvasesAreDrawn)
{
    DibStream grey;
    grey.Create(16, 16, 8);
    std::memset(grey.GetBits(), 5, grey.GetImageSize());
    EXPECT_FALSE(DrawMaterialBall(&grey, Lambert(), kFront, kWhite, kDim, nullptr, nullptr, nullptr));
    EXPECT_EQ(grey.GetBits()[0], 5);
}

// A 32-bit texture of texels (blue, green, red, alpha).
struct Texture {
    DibStream dib;
    explicit Texture(const std::vector<std::vector<uint8_t>>& texels)
    {
        dib.Create(int(texels.size()), 1, 32);
        for (size_t t = 0; t < texels.size(); ++t)
            std::memcpy(dib.GetBits() + 4 * t, texels[t].data(), 4);
    }
};

TEST(MaterialBallTest, TheTextureWrapsRoundWithoutASeam)
{
    // Red in the left half of the texture, blue in the right: the ball's
    // left half (u below 0) reads u + 1, the right part of the texture.
    MMaterial m;
    m.shader = MMaterial::kConstant;
    Texture texture({{0, 0, 255, 255}, {255, 0, 0, 255}});
    BallMaps maps;
    maps.texture = &texture.dib;
    Canvas canvas(65, 65);
    ASSERT_TRUE(DrawMaterialBall(&canvas.dib, &m, kFront, kWhite, kNone, &maps, nullptr, nullptr));
    EXPECT_EQ(canvas.At(32, 16), (BallBytes{255, 0, 0}));
    EXPECT_EQ(canvas.At(32, 48), (BallBytes{0, 0, 255}));
    // Half a turn of offset swaps the halves.
    maps.textureU = 0.5f;
    ASSERT_TRUE(DrawMaterialBall(&canvas.dib, &m, kFront, kWhite, kNone, &maps, nullptr, nullptr));
    EXPECT_EQ(canvas.At(32, 16), (BallBytes{0, 0, 255}));
    EXPECT_EQ(canvas.At(32, 48), (BallBytes{255, 0, 0}));
    // A texture of another depth is not used.
    DibStream grey;
    grey.Create(2, 1, 8);
    maps.texture = &grey;
    ASSERT_TRUE(DrawMaterialBall(&canvas.dib, &m, kFront, kWhite, kNone, &maps, nullptr, nullptr));
    EXPECT_EQ(canvas.At(32, 16), (BallBytes{255, 255, 255}));
}

TEST(MaterialBallTest, AlphaAndBumpMaps)
{
    DibStream clear, flat;
    clear.Create(4, 4, 8);
    std::memset(clear.GetBits(), 0, clear.GetImageSize());
    flat.Create(8, 8, 8);
    std::memset(flat.GetBits(), 140, flat.GetImageSize());

    // An alpha map of 0 hides the ball.
    BallMaps hidden;
    hidden.alpha = &clear;
    Canvas stripes(40, 40);
    ASSERT_TRUE(DrawMaterialBall(&stripes.dib, Lambert(), kFront, kWhite, kDim, &hidden, nullptr, nullptr));
    for (int i = 0; i < 40; ++i)
        for (int j = 0; j < 40; ++j)
            ASSERT_EQ(stripes.At(i, j).green, Stripe(i, j)) << i << "," << j;

    // A bump map of one grey has no slope: the shading stays as it was.
    const float light[3] = {0.3f, 0.5f, 0.8f};
    BallMaps bumped;
    bumped.bump = &flat;
    Canvas plain(41, 41), bumpy(41, 41);
    ASSERT_TRUE(DrawMaterialBall(&plain.dib, Lambert(), light, kWhite, kDim, nullptr, nullptr, nullptr));
    ASSERT_TRUE(DrawMaterialBall(&bumpy.dib, Lambert(), light, kWhite, kDim, &bumped, nullptr, nullptr));
    EXPECT_EQ(std::memcmp(plain.dib.GetBits(), bumpy.dib.GetBits(), plain.dib.GetImageSize()), 0);

    // A bump map with a slope tilts the normals.
    for (int k = 0; k < 64; ++k)
        flat.GetBits()[size_t(k / 8) * size_t(flat.GetStride()) + size_t(k % 8)] = uint8_t(30 * (k % 8));
    ASSERT_TRUE(DrawMaterialBall(&bumpy.dib, Lambert(), light, kWhite, kDim, &bumped, nullptr, nullptr));
    EXPECT_NE(std::memcmp(plain.dib.GetBits(), bumpy.dib.GetBits(), plain.dib.GetImageSize()), 0);
}

// The material dialog's preview thread: the ball drawn on a worker, the
// row callback asking whether the thread should end.
class BallThread : public FThread {
public:
    BallThread(DibStream* dib, const MMaterial* material, int holdAtRow = -1)
        : dib_(dib), material_(material), holdAtRow_(holdAtRow)
    {
    }
    bool result = false;
    std::promise<void> held;
    std::promise<void> release;

protected:
    void ThreadMain() override
    {
        result = DrawMaterialBall(dib_, material_, kFront, kWhite, kDim, nullptr, &BallThread::Row, this);
    }

private:
    static bool Row(int row, void* user)
    {
        auto* self = static_cast<BallThread*>(user);
        if (row == self->holdAtRow_) {
            self->held.set_value();
            self->release.get_future().wait();
        }
        return !self->IsFinished();
    }

    DibStream* dib_;
    const MMaterial* material_;
    int holdAtRow_;
};

TEST(MaterialBallTest, WorkerThreadsDrawTheSameBallAndStopWhenAsked)
{
    Canvas here(48, 48);
    ASSERT_TRUE(DrawMaterialBall(&here.dib, Lambert(), kFront, kWhite, kDim, nullptr, nullptr, nullptr));

    // Two workers draw from the same material at once.
    Canvas first(48, 48), second(48, 48);
    BallThread a(&first.dib, Lambert()), b(&second.dib, Lambert());
    ASSERT_TRUE(a.Execute());
    ASSERT_TRUE(b.Execute());
    a.WaitFor();
    b.WaitFor();
    EXPECT_TRUE(a.result && b.result);
    EXPECT_EQ(std::memcmp(first.dib.GetBits(), here.dib.GetBits(), here.dib.GetImageSize()), 0);
    EXPECT_EQ(std::memcmp(second.dib.GetBits(), here.dib.GetBits(), here.dib.GetImageSize()), 0);

    // Asked to end while it draws row 5: rows 0 to 5 drawn, the rest kept.
    Canvas stopped(48, 48);
    BallThread c(&stopped.dib, Lambert(), 5);
    std::future<void> held = c.held.get_future();
    ASSERT_TRUE(c.Execute());
    held.wait();
    c.SetFinished();
    c.release.set_value();
    c.WaitFor();
    EXPECT_FALSE(c.result);
    for (int i = 0; i < 48; ++i)
        for (int j = 0; j < 48; ++j)
            ASSERT_EQ(stopped.At(i, j), i <= 5 ? here.At(i, j) : (BallBytes{77, 77, 77})) << i << "," << j;
}

} // namespace
