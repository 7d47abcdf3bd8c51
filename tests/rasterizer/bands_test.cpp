// Drawing with a runner gives the frame buffer and Z buffer of drawing on
// one thread, byte for byte: every kind of call, state changes between
// them, overlapping and blended triangles, textures, calls partly or wholly
// outside the frame, and the calls that draw at once amid kept ones.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <random>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "tests/rasterizer/zrr_test_util.h"

namespace bands_test {

using zrrtest::Frame;

// Runs the tasks on `threads` threads (the caller one of them), each taking
// the next task number; with reverse, on the caller alone from the last.
struct Runner {
    int threads = 1;
    bool reverse = false;
    // Counts runs, not tasks. It lets a test tell when the kept calls were really drawn.
    std::atomic<int> calls{0};

    static void Run(void* context, int32_t count, ZrrTaskFunc task, void* data)
    {
        auto* self = static_cast<Runner*>(context);
        self->calls.fetch_add(1);
        if (self->reverse) {
            // Runs the tasks in the opposite of the usual order, so a result that depends on the
            // order shows up on every run and not just by luck of timing.
            for (int32_t i = count - 1; i >= 0; --i)
                task(data, i);
            return;
        }
        std::atomic<int32_t> next{0};
        auto work = [&] {
            // Each fetch_add hands out a different number, so no task runs twice. A thread stops
            // at its first number that is not below count: with 3 tasks and 2 threads, next ends
            // at 5.
            for (int32_t i; (i = next.fetch_add(1)) < count;)
                task(data, i);
        };
        std::vector<std::thread> others;
        // Starts at 1 because the caller does its own share below.
        for (int t = 1; t < self->threads; ++t)
            others.emplace_back(work);
        work();
        // The workers use next, which lives on this stack frame, and the caller of Run counts on
        // finished tasks, so all threads must end before the return.
        for (std::thread& t : others)
            t.join();
    }
};

// Texels and an alpha map that stay alive through the test.
struct Maps {
    std::vector<uint8_t> texture, alpha, image24, image32, mask;
    Maps()
    {
        // A fixed seed gives the same bytes in every run.
        std::mt19937 r(7);
        texture.resize(13 * 11 * 4);
        for (uint8_t& b : texture)
            b = uint8_t(r());
        alpha.resize(9 * 5);
        for (uint8_t& b : alpha)
            b = uint8_t(r());
        // Rows are padded to a multiple of 4 bytes: 6 pixels of 3 bytes make 18, rounded up to 20,
        // and 5 rows need 100 bytes. The sizes must agree with the 6, 5, 24 passed to zrrImage2D.
        image24.resize(((3 * 6 + 3) & ~3) * 5);
        for (uint8_t& b : image24)
            b = uint8_t(r());
        image32.resize(4 * 7 * 4);
        for (uint8_t& b : image32)
            b = uint8_t(r());
        mask.resize(3 * 20);
        for (uint8_t& b : mask)
            b = uint8_t(r());
    }
};

const Maps& TheMaps()
{
    // Built on first use and never changed, so every picture is drawn from the same texels at the
    // same addresses.
    static const Maps maps;
    return maps;
}

// A stream of calls from the seed, the same on every run. Positions fall
// mostly inside a w x h frame, some beyond it, a few far beyond or NaN.
class Scene {
public:
    Scene(unsigned seed, int w, int h) : r(seed), w(w), h(h) {}

    void Draw(int calls)
    {
        const Maps& m = TheMaps();
        for (int i = 0; i < calls; ++i) {
            // Sets the mix in percent: 10 for state changes, clears and images, 12 for colours, 8
            // for lines, 6 for boxes, 2 for points and the other 62 for triangles. In 4000 calls
            // that is about 2480 triangles, enough to overlap heavily.
            const int kind = Pick(100);
            if (kind < 3) {
                zrrAlphaEnable(Pick(2));
            } else if (kind < 5) {
                zrrZTestEnable(Pick(4) != 0);
            } else if (kind < 6) {
                zrrZBufferEnable(Pick(2));
            } else if (kind < 8) {
                if (Pick(3) == 0)
                    zrrSetTexture(nullptr, 0, 0, 0);
                else
                    zrrSetTexture(m.texture.data(), 13, 11, 13 * 4);
            } else if (kind < 9) {
                if (Pick(2) == 0)
                    zrrSetAlphaMap(nullptr, 0, 0, 0);
                else
                    zrrSetAlphaMap(m.alpha.data(), 9, 5, 9);
            } else if (kind < 10) {
                // Clears are kept rare, one in eight of this one percent or about 5 in 4000 calls,
                // because each wipes out what the earlier calls drew and with it any difference.
                if (Pick(8) == 0)
                    zrrClear();
                else if (Pick(2) == 0)
                    zrrBitmap1(X(), Y(), 20, 3, m.mask.data());
                else if (Pick(2) == 0)
                    zrrImage2D(X(), Y(), X(), Y(), 6, 5, 24, m.image24.data());
                else
                    zrrImage2D3(X(), Y(), X(), Y(), Z(), 7, 4, 32, m.image32.data());
            } else if (kind < 22) {
                zrrSetColor(Colour());
            } else if (kind < 30) {
                Line();
            } else if (kind < 36) {
                Box();
            } else if (kind < 38) {
                zrrPut(X(), Y());
            } else {
                Triangle();
            }
        }
    }

    // Many small triangles over the frame, Gouraud with depth.
    void Mesh(int triangles)
    {
        // The other two corners lie within 10 pixels of the first on each axis, so one triangle
        // covers little of the frame and the number of calls is what counts.
        for (int i = 0; i < triangles; ++i) {
            const float x = Fx(), y = Fy();
            zrrTriangle3cf(x, y, Z(), Colour(), x + Small(), y + Small(), Z(), Colour(), x + Small(), y + Small(),
                           Z(), Colour());
        }
    }

private:
    // The result is 0 to n - 1. The remainder is taken unsigned so that it cannot be negative, and
    // n must not be 0.
    int Pick(int n) { return int(r() % unsigned(n)); }
    // From 20 pixels left of the frame to 19 past its width: for w = 131 that is -20 to 150.
    int X() { return Pick(w + 40) - 20; }
    int Y() { return Pick(h + 40) - 20; }
    float Fx()
    {
        // One position in 200 is either 3.0e9, which does not fit a 32-bit int, or NaN.
        if (Pick(200) == 0)
            return Pick(2) ? 3.0e9f : NAN;
        // Steps of an eighth of a pixel, which a float holds exactly, from -20 to just under w +
        // 20.
        return float(Pick((w + 40) * 8) - 160) / 8.0f;
    }
    float Fy()
    {
        if (Pick(200) == 0)
            return Pick(2) ? -3.0e9f : NAN;
        return float(Pick((h + 40) * 8) - 160) / 8.0f;
    }
    float Small() { return float(Pick(200) - 100) / 10.0f; }
    float Z() { return float(Pick(1000)) / 1000.0f; }
    // Runs from -20.00 to 19.99, so most texture coordinates lie well outside 0 to 1.
    float Uv() { return float(Pick(4000) - 2000) / 100.0f; }
    uint32_t Colour()
    {
        const uint32_t c = uint32_t(r());
        // A third of the colours are made opaque. The others keep a random alpha, which matters
        // while blending is enabled.
        return Pick(3) == 0 ? (c & 0x00FFFFFFu) | 0xFF000000u : c;
    }

    void Line()
    {
        const int x1 = X(), y1 = Y(), x2 = X(), y2 = Y();
        const float z1 = Z(), z2 = Z();
        switch (Pick(6)) {
        case 0: zrrLine(x1, y1, x2, y2); break;
        // The compiler chooses the order in which these arguments draw their random numbers.
        // Pictures of one build can be compared with each other, but a stored picture from another
        // compiler may not match.
        case 1: zrrLinef(Fx(), Fy(), Fx(), Fy()); break;
        case 2: zrrLinefg(Fx() - w / 2, Fy() - h / 2, Fx() - w / 2, Fy() - h / 2); break;
        case 3: zrrLine3(x1, y1, z1, x2, y2, z2); break;
        case 4: zrrLine3f(Fx(), Fy(), z1, Fx(), Fy(), z2); break;
        default: zrrLine3fg(Fx() - w / 2, Fy() - h / 2, z1, Fx() - w / 2, Fy() - h / 2, z2); break;
        }
    }

    void Box()
    {
        // The far corner is 0 to 29 pixels further on, so a box can shrink to one column, one row
        // or a single position.
        const int x1 = X(), y1 = Y(), x2 = x1 + Pick(30), y2 = y1 + Pick(30);
        switch (Pick(6)) {
        case 0: zrrBox(x1, y1, x2, y2); break;
        case 1: zrrBoxf(float(x1) + 0.5f, float(y1) - 0.5f, float(x2), float(y2)); break;
        case 2: zrrBoxfg(float(x1 - w / 2), float(h / 2 - y1), float(x2 - w / 2), float(h / 2 - y2)); break;
        case 3: zrrBox3(x1, y1, x2, y2, Z()); break;
        case 4: zrrBox3f(float(x1), float(y1), float(x2) + 0.5f, float(y2), Z()); break;
        default: zrrBox3fg(float(x1 - w / 2), float(h / 2 - y1), float(x2 - w / 2), float(h / 2 - y2), Z()); break;
        }
    }

    void Triangle()
    {
        // Large ones now and then, so that a call spans many bands.
        const float spread = Pick(10) == 0 ? float(std::max(w, h)) : 25.0f;
        float x[3], y[3];
        x[0] = Fx();
        y[0] = Fy();
        // The offsets run from -25.0 to 24.9 for the usual spread. If the first corner is NaN, the
        // other two become NaN as well on that axis.
        for (int k = 1; k < 3; ++k) {
            x[k] = x[0] + float(Pick(int(spread) * 20) - int(spread) * 10) / 10.0f;
            y[k] = y[0] + float(Pick(int(spread) * 20) - int(spread) * 10) / 10.0f;
        }
        int ix[3], iy[3];
        for (int k = 0; k < 3; ++k) {
            // Converting NaN or a float beyond the int range is undefined in C++, so such corners
            // get a fixed far position that still fits an int.
            ix[k] = std::isfinite(x[k]) && std::fabs(x[k]) < 1e9f ? int(x[k]) : 2000000000;
            iy[k] = std::isfinite(y[k]) && std::fabs(y[k]) < 1e9f ? int(y[k]) : -2000000000;
        }
        // The fg forms get coordinates from the middle of the frame with y pointing up: at 131 x
        // 97 the point (0, 0) is passed as (-65.5, 48.5).
        const float gx = float(w) / 2, gy = float(h) / 2;
        const float z0 = Z(), z1 = Z(), z2 = Z();
        const uint32_t c0 = Colour(), c1 = Colour(), c2 = Colour();
        // Depths, colours and texture coordinates are drawn even for the forms that ignore them,
        // so the choice of form does not shift the random numbers of later calls.
        const float u0 = Uv(), v0 = Uv(), u1 = Uv(), v1 = Uv(), u2 = Uv(), v2 = Uv();
        // The 24 must match the number of branches, the default being number 23.
        switch (Pick(24)) {
        case 0: zrrTriangle(ix[0], iy[0], ix[1], iy[1], ix[2], iy[2]); break;
        case 1: zrrTrianglef(x[0], y[0], x[1], y[1], x[2], y[2]); break;
        case 2: zrrTrianglefg(x[0] - gx, gy - y[0], x[1] - gx, gy - y[1], x[2] - gx, gy - y[2]); break;
        case 3: zrrTriangle3(ix[0], iy[0], z0, ix[1], iy[1], z1, ix[2], iy[2], z2); break;
        case 4: zrrTriangle3f(x[0], y[0], z0, x[1], y[1], z1, x[2], y[2], z2); break;
        case 5: zrrTriangle3fg(x[0] - gx, gy - y[0], z0, x[1] - gx, gy - y[1], z1, x[2] - gx, gy - y[2], z2); break;
        case 6: zrrTrianglec(ix[0], iy[0], c0, ix[1], iy[1], c1, ix[2], iy[2], c2); break;
        case 7: zrrTrianglecf(x[0], y[0], c0, x[1], y[1], c1, x[2], y[2], c2); break;
        case 8:
            zrrTrianglecfg(x[0] - gx, gy - y[0], c0, x[1] - gx, gy - y[1], c1, x[2] - gx, gy - y[2], c2);
            break;
        case 9: zrrTrianglet(ix[0], iy[0], u0, v0, ix[1], iy[1], u1, v1, ix[2], iy[2], u2, v2); break;
        case 10: zrrTriangletf(x[0], y[0], u0, v0, x[1], y[1], u1, v1, x[2], y[2], u2, v2); break;
        case 11:
            zrrTriangletfg(x[0] - gx, gy - y[0], u0, v0, x[1] - gx, gy - y[1], u1, v1, x[2] - gx, gy - y[2], u2,
                           v2);
            break;
        case 12:
            zrrTrianglect(ix[0], iy[0], c0, u0, v0, ix[1], iy[1], c1, u1, v1, ix[2], iy[2], c2, u2, v2);
            break;
        case 13: zrrTrianglectf(x[0], y[0], c0, u0, v0, x[1], y[1], c1, u1, v1, x[2], y[2], c2, u2, v2); break;
        case 14:
            zrrTrianglectfg(x[0] - gx, gy - y[0], c0, u0, v0, x[1] - gx, gy - y[1], c1, u1, v1, x[2] - gx,
                            gy - y[2], c2, u2, v2);
            break;
        case 15: zrrTriangle3c(ix[0], iy[0], z0, c0, ix[1], iy[1], z1, c1, ix[2], iy[2], z2, c2); break;
        case 16: zrrTriangle3cf(x[0], y[0], z0, c0, x[1], y[1], z1, c1, x[2], y[2], z2, c2); break;
        case 17:
            zrrTriangle3cfg(x[0] - gx, gy - y[0], z0, c0, x[1] - gx, gy - y[1], z1, c1, x[2] - gx, gy - y[2], z2,
                            c2);
            break;
        case 18: zrrTriangle3t(ix[0], iy[0], z0, u0, v0, ix[1], iy[1], z1, u1, v1, ix[2], iy[2], z2, u2, v2); break;
        case 19: zrrTriangle3tf(x[0], y[0], z0, u0, v0, x[1], y[1], z1, u1, v1, x[2], y[2], z2, u2, v2); break;
        case 20:
            zrrTriangle3tfg(x[0] - gx, gy - y[0], z0, u0, v0, x[1] - gx, gy - y[1], z1, u1, v1, x[2] - gx,
                            gy - y[2], z2, u2, v2);
            break;
        case 21:
            zrrTriangle3ct(ix[0], iy[0], z0, c0, u0, v0, ix[1], iy[1], z1, c1, u1, v1, ix[2], iy[2], z2, c2, u2, v2);
            break;
        case 22:
            zrrTriangle3ctf(x[0], y[0], z0, c0, u0, v0, x[1], y[1], z1, c1, u1, v1, x[2], y[2], z2, c2, u2, v2);
            break;
        default:
            zrrTriangle3ctfg(x[0] - gx, gy - y[0], z0, c0, u0, v0, x[1] - gx, gy - y[1], z1, c1, u1, v1, x[2] - gx,
                             gy - y[2], z2, c2, u2, v2);
            break;
        }
    }

    std::mt19937 r;
    int w, h;
};

struct Picture {
    std::vector<uint8_t> bits;
    std::vector<float> depths;
};

// The frame and Z buffer after the scene, drawn with the runner (none: on
// this thread alone).
template <class Draw>
Picture Render(int bpp, int w, int h, Runner* runner, const Draw& draw)
{
    zrrtest::ResetState();
    // With reverse, threads stays at 1, so a fixed 4 is passed and the rasterizer is still told of
    // several threads.
    if (runner)
        zrrSetRunner(&Runner::Run, runner, runner->reverse ? 4 : runner->threads);
    zrrSetRenderBpp(bpp);
    // An EXPECT and not an ASSERT, because an ASSERT returns without a value and this function
    // gives back a Picture.
    EXPECT_EQ(zrrInitBuffer(w, h), 1);
    zrrSetColor(0xFF203040u);
    zrrClear();
    draw();
    // Asking for the frame makes the rasterizer draw the calls it has kept, so this comes before
    // the copying and before the runner is taken away.
    const Frame f = Frame::Get();
    Picture p;
    // Takes whole rows by stride, so bytes beyond the last pixel of a row are compared too.
    p.bits.assign(f.bits, f.bits + size_t(f.stride) * f.height);
    if (const float* z = zrrGetZBuffer())
        p.depths.assign(z, z + size_t(w) * h);
    // The runner belongs to the calling test and may go away after this, so the rasterizer must
    // not hold on to its address.
    zrrSetRunner(nullptr, nullptr, 0);
    zrrtest::ResetState();
    return p;
}

void ExpectSame(const Picture& one, const Picture& many)
{
    // Must stop the comparison on a mismatch, and so must the depth check below: memcmp reads as
    // many floats from the second buffer as the first one has.
    ASSERT_EQ(one.bits.size(), many.bits.size());
    EXPECT_TRUE(one.bits == many.bits) << "frame buffers differ";
    ASSERT_EQ(one.depths.size(), many.depths.size());
    EXPECT_EQ(std::memcmp(one.depths.data(), many.depths.data(), one.depths.size() * sizeof(float)), 0)
        << "Z buffers differ";
}

struct Case {
    int bpp, w, h;
};

TEST(Bands, EveryKindOfCallGivesTheFrameOfOneThread)
{
    // All four depths at an odd width, then a low frame, one smaller than many of the shapes drawn
    // on it, and a taller one.
    const Case cases[] = {{8, 131, 97}, {16, 131, 97}, {24, 131, 97}, {32, 131, 97}, {24, 64, 17}, {32, 7, 7},
                          {24, 300, 401}};
    for (const Case& c : cases) {
        for (unsigned seed = 1; seed <= 3; ++seed) {
            SCOPED_TRACE(testing::Message() << c.bpp << " bits " << c.w << " x " << c.h << " seed " << seed);
            // Makes a new Scene for each picture, which restarts the generator. A shared one would
            // carry on in its stream and draw something else the second time.
            auto draw = [&] { Scene(seed, c.w, c.h).Draw(4000); };
            const Picture one = Render(c.bpp, c.w, c.h, nullptr, draw);
            Runner threads;
            threads.threads = 6;
            ExpectSame(one, Render(c.bpp, c.w, c.h, &threads, draw));
            Runner reverse;
            reverse.reverse = true;
            ExpectSame(one, Render(c.bpp, c.w, c.h, &reverse, draw));
        }
    }
}

TEST(Bands, ADenseMeshBeyondOneStoreGivesTheFrameOfOneThread)
{
    auto draw = [] {
        // With blending on, the result depends on the order of overlapping triangles, so a full
        // store has to be drawn completely before newer calls.
        zrrAlphaEnable(1);
        Scene(11, 320, 200).Mesh(400000);
    };
    const Picture one = Render(32, 320, 200, nullptr, draw);
    Runner threads;
    threads.threads = 4;
    const Picture many = Render(32, 320, 200, &threads, draw);
    ExpectSame(one, many);
    // The store filled at least once before the frame was asked for.
    EXPECT_GE(threads.calls.load(), 2);
}

TEST(Bands, TheCallsThatNeedThePixelsDrawTheKeptOnes)
{
    Runner threads;
    threads.threads = 3;
    zrrtest::ResetState();
    zrrSetRunner(&Runner::Run, &threads, 3);
    ASSERT_EQ(zrrInitBuffer(40, 40), 1);
    zrrSetColor(0xFF000000u);
    zrrClear();
    zrrSetColor(0xFF00FF00u);
    zrrBox(0, 0, 39, 39);
    // The clear and the box have only been kept so far; no pixel has been asked for.
    EXPECT_EQ(threads.calls.load(), 0);
    const Frame f = Frame::Get();
    EXPECT_EQ(threads.calls.load(), 1);
    EXPECT_EQ(f.Pixel(20, 20), 0x00FF00u);
    zrrSetColor(0xFFFF0000u);
    zrrBox3(0, 0, 39, 39, 0.5f);
    // Asking for the Z buffer draws the kept box as well, and f still shows the result because it
    // points at the same frame. The index is row 20 times width 40 plus column 20, or 820.
    EXPECT_EQ(zrrGetZBuffer()[20 * 40 + 20], 0.5f);
    EXPECT_EQ(f.Pixel(20, 20), 0xFF0000u);
    // A runner no longer set draws on the caller.
    zrrSetRunner(nullptr, nullptr, 0);
    // Remembered after the runner is removed: the blue box must reach the frame with no further
    // run and without asking for the frame again.
    const int before = threads.calls.load();
    zrrSetColor(0xFF0000FFu);
    zrrBox(0, 0, 39, 39);
    EXPECT_EQ(f.Pixel(20, 20), 0x0000FFu);
    EXPECT_EQ(threads.calls.load(), before);
    zrrtest::ResetState();
}

}  // namespace bands_test
