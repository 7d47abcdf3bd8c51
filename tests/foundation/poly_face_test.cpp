#include "foundation/poly_face.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace {

struct Tri {
    int a, b, c;
    bool operator==(const Tri& o) const { return a == o.a && b == o.b && c == o.c; }
};

std::ostream& operator<<(std::ostream& os, const Tri& t)
{
    return os << "(" << t.a << ", " << t.b << ", " << t.c << ")";
}

std::vector<Tri> Triangulate(const std::vector<MPoint>& corners)
{
    MPolyFace face(nullptr);
    for (const MPoint& p : corners)
        face.AddPoint(p);
    MVector<MTriIndex> out;
    const int count = face.Triangulate(&out);
    EXPECT_EQ(count, out.GetCount());
    std::vector<Tri> tris;
    for (const MTriIndex& t : out)
        tris.push_back({t.index[0], t.index[1], t.index[2]});
    return tris;
}

// Twice the signed area in the plane spanned by axes u and v.
double SignedArea2(const MPoint& a, const MPoint& b, const MPoint& c, int u = 0, int v = 1)
{
    const float* pa = &a.x;
    const float* pb = &b.x;
    const float* pc = &c.x;
    return (double(pb[u]) - pa[u]) * (double(pc[v]) - pa[v]) -
           (double(pb[v]) - pa[v]) * (double(pc[u]) - pa[u]);
}

double PolygonArea2(const std::vector<MPoint>& p, int u = 0, int v = 1)
{
    double sum = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        const float* a = &p[i].x;
        const float* b = &p[(i + 1) % p.size()].x;
        sum += double(a[u]) * b[v] - double(b[u]) * a[v];
    }
    return sum;
}

// A sound triangulation of a simple polygon: n - 2 triangles using every
// corner index in range, each wound like the polygon, whose unsigned areas
// add up to the polygon's (so none overlap).
void ExpectSoundTriangulation(const std::vector<MPoint>& p, const std::vector<Tri>& tris,
                              int u = 0, int v = 1)
{
    const int n = int(p.size());
    ASSERT_EQ(int(tris.size()), n - 2);
    const double area = PolygonArea2(p, u, v);
    const double sign = area > 0 ? 1 : -1;
    double sum = 0;
    int wrong = 0;
    for (const Tri& t : tris) {
        ASSERT_TRUE(t.a >= 0 && t.a < n && t.b >= 0 && t.b < n && t.c >= 0 && t.c < n);
        const double a = SignedArea2(p[t.a], p[t.b], p[t.c], u, v);
        if (a * sign < -1e-9 * std::fabs(area))
            ++wrong;
        sum += std::fabs(a);
    }
    EXPECT_EQ(wrong, 0) << "triangles wound against the polygon";
    EXPECT_NEAR(sum, std::fabs(area), 1e-4 * std::fabs(area));
}

TEST(PolyFace, WorkedExamples)
{
    struct Case {
        const char* name;
        std::vector<MPoint> corners;
        std::vector<Tri> expect;
    } cases[] = {
        {"triangle", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}}},
        {"unit square", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {{0, 1, 3}, {1, 2, 3}}},
        {"arrow", {{0, 0, 0}, {4, -2, 0}, {2, 0, 0}, {4, 2, 0}}, {{0, 1, 2}, {2, 3, 0}}},
        {"pentagon",
         {{0, 0, 0}, {2, -1, 0}, {4, 0, 0}, {3, 2, 0}, {1, 2, 0}},
         {{0, 1, 4}, {4, 1, 3}, {1, 2, 3}}},
        // Clockwise square: the normal along +z leaves the points unturned.
        {"clockwise square", {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}}, {{0, 1, 3}, {1, 2, 3}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Triangulate(c.corners), c.expect) << c.name;
    }
}

TEST(PolyFace, FewerThanThreeCornersGiveNothing)
{
    for (int n = 0; n < 3; ++n) {
        std::vector<MPoint> corners;
        for (int i = 0; i < n; ++i)
            corners.push_back({float(i), float(i * i), 0});
        EXPECT_TRUE(Triangulate(corners).empty()) << n;
    }
}

TEST(PolyFace, AppendsToTrianglesAlreadyInTheList)
{
    MPolyFace face(nullptr);
    for (const MPoint& p : {MPoint{0, 0, 0}, MPoint{2, -1, 0}, MPoint{4, 0, 0}, MPoint{3, 2, 0},
                            MPoint{1, 2, 0}})
        EXPECT_GT(face.AddPoint(p), 0);
    EXPECT_EQ(face.GetPointCount(), 5);
    MVector<MTriIndex> out;
    for (int i = 0; i < 5; ++i)
        out.Add(MTriIndex{{-1, -1, -1}});
    EXPECT_EQ(face.Triangulate(&out), 8);
    EXPECT_EQ(out[4].index[0], -1);
    EXPECT_EQ(out[5].index[0], 0);
    EXPECT_EQ(out[7].index[2], 3);
}

TEST(PolyFace, PolygonInAPlaneContainingTheZAxisIsTurnedFirst)
{
    // An L shape in the plane x = 0: seen along z it is a line.
    const std::vector<MPoint> corners = {{0, 0, 0}, {0, 3, 0}, {0, 3, 1}, {0, 1, 1},
                                         {0, 1, 3}, {0, 0, 3}};
    const std::vector<Tri> tris = Triangulate(corners);
    ExpectSoundTriangulation(corners, tris, 1, 2);
}

TEST(PolyFace, RepeatedCornerIsNeverTheSplitPointOfItsCopy)
{
    // A triangular lobe hangs from corner 1, which the outline passes again as
    // corner 4. Point 4 lies on the ear at 0 (at its corner 1) and would
    // otherwise be taken as the end of a zero-length diagonal.
    const std::vector<MPoint> corners = {{0, 0, 0},  {2, -1, 0}, {3, -3, 0}, {4, -2, 0},
                                         {2, -1, 0}, {4, 1, 0},  {1, 2, 0}};
    const std::vector<Tri> tris = Triangulate(corners);
    ASSERT_EQ(tris.size(), corners.size() - 2);
    EXPECT_EQ(tris[0], (Tri{0, 1, 6}));
    for (const Tri& t : tris) {
        const bool has1 = t.a == 1 || t.b == 1 || t.c == 1;
        const bool has4 = t.a == 4 || t.b == 4 || t.c == 4;
        EXPECT_FALSE(has1 && has4) << t;
    }
}

// Corners at increasing angles around the origin, no gap reaching 180
// degrees, so the origin sees the whole outline and the polygon is simple.
std::vector<MPoint> StarPolygon(int n, std::mt19937& rng, bool clockwise)
{
    std::uniform_real_distribution<double> unit(0, 1);
    std::vector<MPoint> p;
    for (int i = 0; i < n; ++i) {
        const double a = 2 * M_PI * (i + 0.9 * unit(rng)) / n;
        const double r = 0.2 + unit(rng);
        p.push_back({float(r * std::cos(a)), float(r * std::sin(a)), 0});
    }
    if (clockwise)
        std::reverse(p.begin(), p.end());
    return p;
}

TEST(PolyFace, RandomStarPolygonsAreSoundlyDivided)
{
    std::mt19937 rng(2024);
    for (int n : {5, 6, 8, 13, 40, 100, 400, 1500, 3000}) {
        for (int round = 0; round < (n < 500 ? 40 : 2); ++round) {
            for (bool clockwise : {false, true}) {
                const std::vector<MPoint> p = StarPolygon(n, rng, clockwise);
                SCOPED_TRACE(::testing::Message() << "n " << n << " round " << round);
                ExpectSoundTriangulation(p, Triangulate(p));
            }
        }
    }
}

bool Cross(const MPoint& a, const MPoint& b, const MPoint& c, const MPoint& d)
{
    const double d1 = SignedArea2(a, b, c), d2 = SignedArea2(a, b, d);
    const double d3 = SignedArea2(c, d, a), d4 = SignedArea2(c, d, b);
    return ((d1 < 0 && d2 > 0) || (d1 > 0 && d2 < 0)) && ((d3 < 0 && d4 > 0) || (d3 > 0 && d4 < 0));
}

// Random points joined in random order, then untangled by reversing the run
// between any two crossing edges until none cross: a simple polygon with
// long edges and deep pockets, unlike the star outlines.
std::vector<MPoint> UntangledPolygon(int n, std::mt19937& rng)
{
    std::uniform_int_distribution<int> grid(0, 1 << 16);
    std::vector<MPoint> p;
    for (int i = 0; i < n; ++i)
        p.push_back({float(grid(rng)) / 65536, float(grid(rng)) / 65536, 0});
    for (bool changed = true; changed;) {
        changed = false;
        for (int i = 0; i < n; ++i)
            for (int j = i + 2; j < n; ++j) {
                if (i == 0 && j == n - 1)
                    continue;
                if (Cross(p[i], p[i + 1], p[j], p[(j + 1) % n])) {
                    std::reverse(p.begin() + i + 1, p.begin() + j + 1);
                    changed = true;
                }
            }
    }
    return p;
}

TEST(PolyFace, LeftmostCornerInsideTheEarIsNotTakenAcrossAnEdge)
{
    // Corner 4 is the leftmost one inside the ear at 0, but the edge 2-3
    // enters the ear through its open side and runs between 0 and 4, so the
    // diagonal 0-4 would cross it and a triangle would come out inverted.
    const std::vector<MPoint> p = {{0, 0, 0},        {1, -3, 0}, {1, -3.085f, 0},
                                   {2.2f, -0.24f, 0}, {2, -1, 0}, {10, 3, 0}};
    const std::vector<Tri> tris = Triangulate(p);
    ExpectSoundTriangulation(p, tris);
    EXPECT_EQ(tris, (std::vector<Tri>{{0, 1, 3}, {1, 2, 3}, {0, 3, 5}, {3, 4, 5}}));
}

TEST(PolyFace, RandomSimplePolygonsAreSoundlyDivided)
{
    std::mt19937 rng(77);
    for (int n : {6, 9, 15, 30, 60}) {
        for (int round = 0; round < 60; ++round) {
            const std::vector<MPoint> p = UntangledPolygon(n, rng);
            SCOPED_TRACE(::testing::Message() << "n " << n << " round " << round);
            ExpectSoundTriangulation(p, Triangulate(p));
        }
    }
}

TEST(PolyFace, TiltedPolygonIsDividedInItsOwnPlane)
{
    std::mt19937 rng(99);
    for (int round = 0; round < 10; ++round) {
        const std::vector<MPoint> flat = StarPolygon(60, rng, round % 2 == 0);
        // Into the plane spanned by (1, 0, 1) and (0, 1, 1), keeping the outline.
        std::vector<MPoint> tilted;
        for (const MPoint& q : flat)
            tilted.push_back({q.x, q.y, q.x + q.y});
        const std::vector<Tri> tris = Triangulate(tilted);
        ExpectSoundTriangulation(flat, tris);
    }
}

TEST(PolyFace, TenThousandCornerCombIsSoundlyDivided)
{
    // Deep pockets all along one side: many splits, and a long list of
    // pending parts.
    std::vector<MPoint> p;
    const int teeth = 2500;
    for (int i = 0; i < teeth; ++i) {
        p.push_back({float(2 * i), 0, 0});
        p.push_back({float(2 * i) + 0.5f, 10, 0});
        p.push_back({float(2 * i) + 1.0f, 1, 0});
        p.push_back({float(2 * i) + 1.5f, 10, 0});
    }
    p.push_back({float(2 * teeth), -5, 0});
    p.push_back({0, -5, 0});
    std::reverse(p.begin(), p.end());
    ExpectSoundTriangulation(p, Triangulate(p));
}

} // namespace
