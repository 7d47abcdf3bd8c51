// Triangle scan conversion: which pixels a triangle covers (edge stepping,
// left-inclusive right-exclusive spans, top row in, bottom row out), the
// hand-overs between the calls, shared edges, and huge coordinates.
#include <functional>
#include <limits>
#include <map>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "zrr_test_util.h"

namespace {

using zrrtest::Frame;
using zrrtest::MakeFrame;

constexpr uint32_t kTriangleWhite = 0xFFFFFFFFu;

// Each row's covered columns as "x0-x1" runs; rows without pixels are left out.
std::map<int, std::string> Spans(const Frame& f)
{
    std::map<int, std::string> rows;
    for (int y = 0; y < f.height; ++y) {
        std::string s;
        for (int x = 0; x < f.width; ++x) {
            if (f.Pixel(x, y) == 0)
                continue;
            int e = x;
            while (e + 1 < f.width && f.Pixel(e + 1, y) != 0)
                ++e;
            s += (s.empty() ? "" : ",") + std::to_string(x) + "-" + std::to_string(e);
            x = e;
        }
        if (!s.empty())
            rows[y] = s;
    }
    return rows;
}

std::map<int, std::string> Draw(int w, int h, const std::function<void()>& draw)
{
    const Frame f = MakeFrame(24, w, h);
    zrrSetColor(kTriangleWhite);
    draw();
    return Spans(f);
}

TEST(Triangles, CoverageFollowsTheEdgeWalkAndSpanRule)
{
    struct Case {
        const char* name;
        int v[6];
        std::map<int, std::string> expected;
        bool complete = true;  // else only the listed rows are checked ("" = empty)
    } cases[] = {
        {"right angle", {0, 0, 4, 0, 0, 4}, {{0, "0-3"}, {1, "0-2"}, {2, "0-1"}, {3, "0-0"}}},
        // The long edge lags the exact line: x = 0, 2, 3, 5 on rows 0 to 3.
        {"shallow edge lags", {0, 0, 8, 0, 8, 4}, {{0, "0-7"}, {1, "2-7"}, {2, "3-7"}, {3, "5-7"}}},
        // Both edges leave the top vertex at x 2, so row 1 is empty.
        {"empty top row", {2, 1, 10, 3, 5, 9}, {{1, ""}, {2, "2-4"}}, false},
        {"flat", {0, 5, 9, 5, 3, 5}, {}},
        {"point", {4, 4, 4, 4, 4, 4}, {}},
        // The steep edge visits x = 0, 0, 1, 1, 2, 2, 3, 3 on rows 0 to 7.
        {"steep edge", {0, 0, 4, 8, 0, 8}, {{2, "0-0"}, {3, "0-0"}, {4, "0-1"}, {5, "0-1"}, {6, "0-2"}, {7, "0-2"}}},
    };
    for (const Case& c : cases) {
        const int* v = c.v;
        // Any vertex order draws the same pixels.
        const int orders[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
        for (const auto& o : orders) {
            const auto spans = Draw(12, 12, [&] {
                zrrTriangle(v[2 * o[0]], v[2 * o[0] + 1], v[2 * o[1]], v[2 * o[1] + 1], v[2 * o[2]], v[2 * o[2] + 1]);
            });
            if (c.complete) {
                EXPECT_EQ(spans, c.expected) << c.name << " order " << o[0] << o[1] << o[2];
                continue;
            }
            for (const auto& [row, s] : c.expected)
                EXPECT_EQ(spans.count(row) ? spans.at(row) : "", s) << c.name << " row " << row;
        }
    }
}

TEST(Triangles, EdgesAreClippedAtRowZeroAndTheBottom)
{
    // A vertex far above and one far below: only rows 0..maxY are touched,
    // and row 0 starts where the unclipped edges cross it.
    const auto spans = Draw(40, 10, [] { zrrTriangle(0, -10, 30, 20, 0, 20); });
    ASSERT_EQ(spans.size(), 10u);
    // Right edge (0,-10)-(30,20) at row 0: x = 0 - (30 * -10) / 30 = 10.
    EXPECT_EQ(spans.at(0), "0-9");
    // Nothing drawn outside 0..maxY, and a triangle wholly below draws nothing.
    EXPECT_TRUE(Draw(10, 10, [] { zrrTriangle(0, 10, 9, 10, 0, 20); }).empty());
    EXPECT_TRUE(Draw(10, 10, [] { zrrTriangle(0, -20, 9, -20, 0, -1); }).empty());
}

TEST(Triangles, FloatCallsRoundAndCentredCallsTurnYUp)
{
    // 640 x 480, centred y 0, 10, 20: rows 220 to 239 at most.
    const Frame f = MakeFrame(24, 640, 480);
    zrrSetColor(kTriangleWhite);
    zrrTriangle3ctfg(-50, 0, 0.5f, kTriangleWhite, 0, 0, 0, 10, 0.5f, kTriangleWhite, 1, 0, 50, 20, 0.5f, kTriangleWhite, 1, 1);
    const auto spans = Spans(f);
    ASSERT_FALSE(spans.empty());
    EXPECT_GE(spans.begin()->first, 220);
    EXPECT_LE(spans.rbegin()->first, 239);
    EXPECT_EQ(spans.count(230), 1u);

    // Float walk: halves round to even, so 0.5 and 2.5 give columns 0 and 2.
    EXPECT_EQ(Draw(8, 8, [] { zrrTrianglef(0.5f, 0.4f, 4.5f, 0.4f, 0.5f, 4.4f); }),
              Draw(8, 8, [] { zrrTriangle(0, 0, 4, 0, 0, 4); }));
    // A middle vertex just below maxYF suppresses the middle-to-bottom edge,
    // although it rounds onto the last row: row 19 stays empty.
    const auto cut = Draw(20, 20, [] { zrrTrianglef(0, 10, 15, 19.3f, 0, 40); });
    EXPECT_EQ(cut.count(19), 0u);
    EXPECT_EQ(cut.count(18), 1u);
    EXPECT_EQ(cut.begin()->first, 11);  // row 10 holds only the top vertex
}

TEST(Triangles, HandOversDrawAsTheSimplerCall)
{
    // Without Z testing the depth calls draw as their plain twins and leave
    // the Z buffer alone; with the default texture the textured calls draw
    // in the current colour.
    const int v[6] = {1, 1, 14, 3, 4, 12};
    const auto plain = Draw(16, 16, [&] { zrrTriangle(v[0], v[1], v[2], v[3], v[4], v[5]); });
    ASSERT_FALSE(plain.empty());
    for (int zTest = 0; zTest < 2; ++zTest) {
        const Frame f = MakeFrame(24, 16, 16);
        zrrSetColor(kTriangleWhite);
        zrrZTestEnable(zTest);
        zrrTriangle3(v[0], v[1], 0.5f, v[2], v[3], 0.5f, v[4], v[5], 0.5f);
        EXPECT_EQ(Spans(f), plain);
        EXPECT_EQ(f.Depth(5, 5), zTest ? 0.5f : 1.0f);
    }
    EXPECT_EQ(Draw(16, 16, [&] { zrrTrianglet(v[0], v[1], 0, 0, v[2], v[3], 1, 0, v[4], v[5], 0, 1); }), plain);
    EXPECT_EQ(Draw(16, 16, [&] {
                  zrrTriangle3ct(v[0], v[1], 0.5f, kTriangleWhite, 0, 0, v[2], v[3], 0.5f, kTriangleWhite, 1, 0, v[4], v[5], 0.5f,
                                 kTriangleWhite, 0, 1);
              }),
              plain);

    // An alpha map alone keeps the textured path: at 32 bits the texture
    // writer puts 255 in the fourth byte, the flat one the colour's alpha.
    const uint8_t alpha[1] = {255};
    for (bool withMap : {false, true}) {
        const Frame f = MakeFrame(32, 16, 16);
        zrrSetColor(0x80FFFFFFu);
        if (withMap)
            zrrSetAlphaMap(alpha, 1, 1, 1);
        zrrTrianglet(v[0], v[1], 0, 0, v[2], v[3], 1, 0, v[4], v[5], 0, 1);
        EXPECT_EQ(f.Pixel(5, 5), withMap ? 0xFFFFFFFFu : 0x80FFFFFFu);
    }
}

// Triangles that tile the frame buffer, sharing every inner edge, must
// together cover each pixel exactly once.
TEST(Triangles, SharedEdgesCoverEachPixelExactlyOnce)
{
    using Tri = std::function<void(float, float, float, float, float, float)>;
    const uint32_t w = kTriangleWhite;
    const std::vector<std::pair<const char*, Tri>> calls = {
        {"zrrTriangle", [](float a, float b, float c, float d, float e, float f) {
             zrrTriangle(int(a), int(b), int(c), int(d), int(e), int(f)); }},
        {"zrrTrianglef", [](float a, float b, float c, float d, float e, float f) { zrrTrianglef(a, b, c, d, e, f); }},
        {"zrrTriangle3f", [](float a, float b, float c, float d, float e, float f) {
             zrrTriangle3f(a, b, 0.5f, c, d, 0.5f, e, f, 0.5f); }},
        {"zrrTrianglecf", [w](float a, float b, float c, float d, float e, float f) {
             zrrTrianglecf(a, b, w, c, d, w, e, f, w); }},
        {"zrrTriangle3c", [w](float a, float b, float c, float d, float e, float f) {
             zrrTriangle3c(int(a), int(b), 0.5f, w, int(c), int(d), 0.5f, w, int(e), int(f), 0.5f, w); }},
        {"zrrTriangle3ctfg", [w](float a, float b, float c, float d, float e, float f) {
             // The same frame positions through the centre transform (48 x 40).
             zrrTriangle3ctfg(a - 24, 20 - b, 0.5f, w, 0, 0, c - 24, 20 - d, 0.5f, w, 0, 0, e - 24, 20 - f, 0.5f, w, 0, 0); }},
    };
    std::mt19937 rng(5);
    const int W = 48, H = 40, N = 6;
    for (const auto& [name, draw] : calls) {
        for (int round = 0; round < 4; ++round) {
            // A grid from outside the buffer to outside it; inner vertices
            // jittered, fractional for the float calls. They stay clear of
            // the last half row: a middle vertex below maxYF drops its
            // lower edge (see FloatCallsRoundAndCentredCallsTurnYUp).
            const bool integral = std::string(name) == "zrrTriangle" || std::string(name) == "zrrTriangle3c";
            float gx[N + 1][N + 1], gy[N + 1][N + 1];
            std::uniform_real_distribution<float> jitter(-2.0f, 2.0f);
            for (int j = 0; j <= N; ++j)
                for (int i = 0; i <= N; ++i) {
                    float x = -7.0f + float(i) * (W + 14.0f) / N, y = -5.0f + float(j) * (H + 10.0f) / N;
                    if (i > 0 && i < N && j > 0 && j < N) {
                        x += jitter(rng);
                        y += jitter(rng);
                    }
                    gx[j][i] = integral ? float(int(x)) : x;
                    gy[j][i] = integral ? float(int(y)) : y;
                }
            std::vector<int> count(size_t(W) * H, 0);
            for (int j = 0; j < N; ++j)
                for (int i = 0; i < N; ++i) {
                    const bool diagonal = rng() & 1;
                    const int a[2] = {i, j}, b[2] = {i + 1, j}, c[2] = {i + 1, j + 1}, d[2] = {i, j + 1};
                    const int* tris[2][3] = {{a, b, diagonal ? c : d}, {diagonal ? a : b, c, d}};
                    for (auto& t : tris) {
                        Frame f = MakeFrame(8, W, H);
                        zrrSetColor(kTriangleWhite);
                        draw(gx[t[0][1]][t[0][0]], gy[t[0][1]][t[0][0]], gx[t[1][1]][t[1][0]], gy[t[1][1]][t[1][0]],
                             gx[t[2][1]][t[2][0]], gy[t[2][1]][t[2][0]]);
                        for (int y = 0; y < H; ++y)
                            for (int x = 0; x < W; ++x)
                                count[size_t(y) * W + x] += f.Pixel(x, y) != 0;
                    }
                }
            int wrong = 0;
            for (int y = 0; y < H; ++y)
                for (int x = 0; x < W; ++x)
                    if (count[size_t(y) * W + x] != 1 && wrong++ < 3)
                        ADD_FAILURE() << name << ": pixel " << x << "," << y << " covered "
                                      << count[size_t(y) * W + x] << " times";
            if (wrong)
                break;
        }
    }
}

// Vertex coordinates far outside the buffer must neither overflow the edge
// products nor leave the row table: up to +-2^30 they are walked exactly,
// beyond that (or not a number) the triangle is refused.
TEST(Triangles, HugeCoordinatesAreWalkedExactlyOrRefused)
{
    const int G = 1 << 30;
    auto all = [](int w, int h) {
        std::map<int, std::string> m;
        for (int y = 0; y < h; ++y)
            m[y] = "0-" + std::to_string(w - 1);
        return m;
    };
    EXPECT_EQ(Draw(16, 12, [&] { zrrTriangle(-G, -G, G, -G, 8, G); }), all(16, 12));
    EXPECT_EQ(Draw(16, 12, [&] { zrrTriangle3c(-G, -8, 0.5f, kTriangleWhite, G, -8, 0.5f, kTriangleWhite, 0, G, 0.5f, kTriangleWhite); }),
              all(16, 12));
    EXPECT_EQ(Draw(16, 12, [&] { zrrTrianglef(-1e9f, -1e9f, 1e9f, -1e9f, 8, 1e9f); }), all(16, 12));
    // The row where a huge edge meets the buffer is exact: this edge crosses
    // row 0 at x = 8 after the 64-bit clipping product.
    const auto cut = Draw(16, 12, [&] { zrrTriangle(-1000000000, 0, 8, 0, -1000000000, 1000000000); });
    EXPECT_EQ(cut.at(0), "0-7");

    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    const std::vector<std::function<void()>> refused = {
        [] { zrrTriangle(INT32_MIN, 0, INT32_MAX, 0, 0, INT32_MAX); },
        [&] { zrrTriangle(-G - 1, 0, 5, 0, 0, 5); },
        [&] { zrrTrianglef(-inf, 0, 5, 0, 0, 5); },
        [&] { zrrTrianglecf(nan, 0, kTriangleWhite, 5, 0, kTriangleWhite, 0, 5, kTriangleWhite); },
        [&] { zrrTriangle3f(0, 0, 0.5f, 1e30f, 0, 0.5f, 0, 5, 0.5f); },
        [&] { zrrTriangle3ctfg(0, 0, 0.5f, kTriangleWhite, 0, 0, 3e9f, 0, 0.5f, kTriangleWhite, 1, 0, 0, -5e9f, 0.5f, kTriangleWhite, 0, 1); },
    };
    for (size_t i = 0; i < refused.size(); ++i)
        EXPECT_TRUE(Draw(16, 12, refused[i]).empty()) << i;

    // Depth, colour and texture values of any size cannot break the walk.
    const uint8_t texel[16] = {1, 2, 3, 255, 4, 5, 6, 255, 7, 8, 9, 255, 10, 11, 12, 255};
    const Frame f = MakeFrame(32, 16, 12);
    zrrSetTexture(texel, 2, 2, 8);
    zrrAlphaEnable(1);
    zrrTriangle3ctf(0, 0, -1e38f, kTriangleWhite, -1e30f, nan, 16, 0, 1e38f, kTriangleWhite, inf, 1e20f, 0, 12, nan, kTriangleWhite, 3e9f, -inf);
    zrrTrianglet(0, 0, 1e10f, -1e10f, 16, 0, -3e9f, 7e9f, 0, 12, 0.5f, 0.5f);
    EXPECT_FALSE(Spans(f).empty());
}

}  // namespace
