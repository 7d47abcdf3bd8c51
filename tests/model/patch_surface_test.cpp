// B-spline patch surfaces: the evaluated blocks against closed forms of the
// uniform cubic B-spline, the border rules of both patch types, seam welding,
// triangle filling, and the freeze, whose polygons must be exactly the
// surface that was displayed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "foundation/debug_print.h"
#include "foundation/octree.h"
#include "mesh_checks.h"
#include "model/object.h"
#include "model/patch_holder.h"
#include "model/patch_surface.h"
#include "platform/debug_output.h"
#include "platform/memory.h"

namespace {

struct Mesh {
    std::vector<MPoint> points;
    std::vector<std::vector<int>> faces;
};

std::unique_ptr<MObject> Build(const Mesh& m, int type, int n)
{
    auto o = std::make_unique<MObject>();
    for (const MPoint& p : m.points)
        o->AddVertex(p);
    for (const std::vector<int>& f : m.faces)
        EXPECT_GE(o->AddFace(int(f.size()), f.data()), 0);
    o->patchType = uint8_t(type);
    o->patchSegment = n;
    return o;
}

// (w+1) x (h+1) vertices at (i, j, z(i, j)), quads wound counter-clockwise.
template <typename Z>
Mesh Grid(int w, int h, Z z)
{
    Mesh m;
    for (int j = 0; j <= h; ++j)
        for (int i = 0; i <= w; ++i)
            m.points.push_back({float(i), float(j), z(i, j)});
    for (int j = 0; j < h; ++j) {
        for (int i = 0; i < w; ++i) {
            const int v = j * (w + 1) + i;
            m.faces.push_back({v, v + 1, v + w + 2, v + w + 1});
        }
    }
    return m;
}

float PatchBumps(int i, int j)
{
    return 0.3f * std::sin(1.3f * float(i) + 0.4f) * std::cos(0.9f * float(j) - 0.2f) + 0.05f * float(i * j);
}

// The cube (+-1)^3, every face wound outwards.
Mesh Cube()
{
    Mesh m;
    for (int v = 0; v < 8; ++v)
        m.points.push_back({v & 1 ? 1.0f : -1.0f, v & 2 ? 1.0f : -1.0f, v & 4 ? 1.0f : -1.0f});
    m.faces = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    return m;
}

// A triangle with a quad on each of its edges, the gaps between the quads
// open; lift raises the outer vertices unevenly, turn rotates the corner
// lists of the quads (quad k by k + turn) so that they meet the triangle
// with different edges.
Mesh TriangleInQuads(float lift, int turn = 0)
{
    Mesh m;
    const MPoint corner[3] = {{0.0f, 0.0f, 0.0f}, {4.0f, 0.0f, 0.1f * lift}, {2.0f, 3.5f, -0.2f * lift}};
    m.points.assign(corner, corner + 3);
    m.faces.push_back({0, 1, 2});
    for (int k = 0; k < 3; ++k) {
        const MPoint& p = corner[k];
        const MPoint& q = corner[(k + 1) % 3];
        const MPoint d = q - p;
        const MPoint out = MPoint{d.y, -d.x, 0.0f} * (2.0f / d.Length());
        const int base = int(m.points.size());
        m.points.push_back(p + out + MPoint{0.0f, 0.0f, lift * float(k + 1) * 0.3f});
        m.points.push_back(q + out + MPoint{0.0f, 0.0f, -lift * float(k + 1) * 0.2f});
        std::vector<int> quad = {(k + 1) % 3, k, base, base + 1};
        std::rotate(quad.begin(), quad.begin() + (k + turn) % 4, quad.end());
        m.faces.push_back(quad);
    }
    return m;
}

bool PointsNear(const MPoint& a, const MPoint& b, float tolerance)
{
    return std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance &&
           std::fabs(a.z - b.z) <= tolerance;
}

#define EXPECT_POINT_NEAR(a, b, tol)                                                                 \
    EXPECT_PRED3(PointsNear, a, b, tol) << "(" << (a).x << ", " << (a).y << ", " << (a).z << ") vs (" << (b).x \
                                  << ", " << (b).y << ", " << (b).z << ")"

const MPoint& At(const MPatch& patch, int face, int r, int c)
{
    return patch.blocks[face][PatchPointIndex(patch.segment, r, c)];
}

// The uniform cubic B-spline of a 4x4 net at (u, v), in double.
MPoint UniformBSpline(const MPoint net[16], double u, double v)
{
    auto basis = [](double t, double b[4]) {
        b[0] = (1 - t) * (1 - t) * (1 - t) / 6;
        b[1] = (3 * t * t * t - 6 * t * t + 4) / 6;
        b[2] = (-3 * t * t * t + 3 * t * t + 3 * t + 1) / 6;
        b[3] = t * t * t / 6;
    };
    double bu[4], bv[4], p[3] = {0, 0, 0};
    basis(u, bu);
    basis(v, bv);
    for (int a = 0; a < 4; ++a) {
        for (int b = 0; b < 4; ++b) {
            const double w = bv[a] * bu[b];
            p[0] += w * net[4 * a + b].x;
            p[1] += w * net[4 * a + b].y;
            p[2] += w * net[4 * a + b].z;
        }
    }
    return {float(p[0]), float(p[1]), float(p[2])};
}

// --- what the freeze must reproduce -------------------------------------------

using Key = std::tuple<float, float, float>;

Key KeyOf(const MPoint& p)
{
    return {p.x, p.y, p.z};
}

// A polygon by its corner positions, from the smallest corner on, so that
// the same polygon started elsewhere compares equal.
std::vector<Key> PolygonOf(std::vector<Key> corners)
{
    std::rotate(corners.begin(), std::min_element(corners.begin(), corners.end()), corners.end());
    return corners;
}

struct PatchFaces {
    std::set<Key> points;
    std::map<std::vector<Key>, int> polygons;
};

// The polygons a freeze must give for the displayed blocks.
PatchFaces Displayed(const MObject& o, const MPatch& patch)
{
    PatchFaces s;
    const int n = patch.segment;
    for (int f = 0; f < o.faceSlots; ++f) {
        if (!patch.blocks[f])
            continue;
        const bool quad = o.faces[f].numVertex == 4;
        auto p = [&](int r, int c) { return KeyOf(At(patch, f, r, c)); };
        for (int r = 0; r <= n; ++r)
            for (int c = 0; c <= (quad ? n : n - r); ++c)
                s.points.insert(p(r, c));
        for (int r = 0; r < n; ++r) {
            for (int c = 0; c < (quad ? n : n - r); ++c) {
                if (quad) {
                    ++s.polygons[PolygonOf({p(r, c), p(r, c + 1), p(r + 1, c + 1), p(r + 1, c)})];
                    continue;
                }
                ++s.polygons[PolygonOf({p(r, c), p(r + 1, c), p(r, c + 1)})];
                if (c < n - r - 1)
                    ++s.polygons[PolygonOf({p(r + 1, c), p(r + 1, c + 1), p(r, c + 1)})];
            }
        }
    }
    return s;
}

PatchFaces Polygons(const MObject& o)
{
    PatchFaces s;
    for (int v = 0; v < o.vertexSlots; ++v)
        if (o.vertices[v].refCount > 0)
            s.points.insert(KeyOf(o.vertices[v].pos));
    for (int f = 0; f < o.faceSlots; ++f) {
        const MFace& face = o.faces[f];
        std::vector<Key> corners;
        for (int c = 0; c < face.numVertex; ++c)
            corners.push_back(KeyOf(o.vertices[face.index[c]].pos));
        if (!corners.empty())
            ++s.polygons[PolygonOf(corners)];
    }
    return s;
}

// The records and bookkeeping a failed call must leave as they were.
struct PatchSnapshot {
    explicit PatchSnapshot(const MObject& o)
        : vertices(o.vertices.begin(), o.vertices.begin() + o.vertexSlots),
          faces(o.faces.begin(), o.faces.begin() + o.faceSlots),
          counts{o.vertexSlots, o.faceSlots, o.liveVertexCount, o.liveFaceCount, int(o.nextVertexUID),
                 int(o.nextFaceUID), o.patchType}
    {
        for (int v = 0; v < o.vertexSlots; ++v) {
            const MRelateFaceForVertex& list = o.faceLists[v];
            lists.emplace_back(list.faces(), list.faces() + list.count);
        }
    }

    bool operator==(const PatchSnapshot& other) const
    {
        return vertices.size() == other.vertices.size() && faces.size() == other.faces.size() &&
               std::memcmp(vertices.data(), other.vertices.data(), vertices.size() * sizeof(MVertex)) == 0 &&
               std::memcmp(faces.data(), other.faces.data(), faces.size() * sizeof(MFace)) == 0 &&
               lists == other.lists && counts == other.counts;
    }

    std::vector<MVertex> vertices;
    std::vector<MFace> faces;
    std::vector<std::vector<int32_t>> lists;
    std::vector<int> counts;
};

// Quiets the debug log and the debugger output, keeping what they got.
class Quiet {
public:
    Quiet()
    {
        SetDebugPrintSink([this](const wchar_t* text, int) { log += text; });
        SetDebugOutputSink([this](std::wstring_view text) { debugger += text; });
    }
    ~Quiet()
    {
        StopFailingAllocations();
        SetDebugPrintSink({});
        SetDebugOutputSink({});
    }

    std::wstring log;
    std::wstring debugger;
};

// --- evaluation ---------------------------------------------------------------

TEST(PatchSurface, NoSegmentsGiveNoSurface)
{
    auto o = Build(Grid(2, 2, PatchBumps), 1, 3);
    MPatch patch(o.get());
    ASSERT_TRUE(o->UpdateRelation(true));
    ASSERT_TRUE(o->SetPatch(&patch));
    ASSERT_EQ(patch.count, 4);
    o->patchSegment = 0;
    EXPECT_FALSE(o->SetPatch(&patch));
    EXPECT_EQ(patch.count, 0);
    EXPECT_EQ(patch.blocks.GetCount(), 0);
    EXPECT_EQ(o->CountPatchPolygons(1, 0), 0);
    EXPECT_EQ(o->CountPatchPolygons(2, 0), 0);
}

// A lone quad: every corner has both sides open, so no corner is flagged and
// block corner k is (25 C(k) + 5 C(k+1) + 5 C(k-1) + C(k+2)) / 36 for type 1
// and (35 C(k) + C(k+1) - C(k+2) + C(k-1)) / 36 for type 2.
TEST(PatchSurface, LoneQuadCornersFollowTheBorderRule)
{
    const Mesh quad{{{0.0f, 0.0f, 0.0f}, {3.0f, 0.5f, 1.0f}, {3.5f, 4.0f, -1.0f}, {-0.5f, 2.5f, 2.0f}}, {{0, 1, 2, 3}}};
    for (int type : {1, 2}) {
        for (int n : {1, 4}) {
            SCOPED_TRACE("type " + std::to_string(type) + ", n " + std::to_string(n));
            auto o = Build(quad, type, n);
            ASSERT_TRUE(o->UpdateRelation(true));
            MPoint net[16];
            uint8_t flags[4] = {9, 9, 9, 9};
            ASSERT_TRUE(o->GetPatchControlNet(0, net, flags));
            EXPECT_EQ(std::vector<int>(flags, flags + 4), std::vector<int>(4, 0));
            MPatch patch(o.get());
            ASSERT_TRUE(o->SetPatch(&patch));
            const int cornerAt[4][2] = {{0, 0}, {0, n}, {n, n}, {n, 0}};
            for (int k = 0; k < 4; ++k) {
                auto c = [&](int j) { return quad.points[(k + j + 4) % 4]; };
                const MPoint expected = type == 1 ? (c(0) * 25 + c(1) * 5 + c(-1) * 5 + c(2)) / 36.0f
                                                  : (c(0) * 35 + c(1) - c(2) + c(-1)) / 36.0f;
                EXPECT_POINT_NEAR(At(patch, 0, cornerAt[k][0], cornerAt[k][1]), expected, 1e-5f);
            }
        }
    }
}

// Type 2 extrapolates linearly, and a B-spline reproduces linear functions:
// a lone parallelogram is its own surface.
TEST(PatchSurface, ExtrapolatedBorderReproducesAParallelogram)
{
    const MPoint c0{1.0f, 2.0f, 0.5f}, c1{5.0f, 3.0f, 1.5f}, c3{0.0f, 5.0f, -0.5f};
    const Mesh m{{c0, c1, c1 + c3 - c0, c3}, {{0, 1, 2, 3}}};
    for (int n : {1, 2, 4, 7}) {
        SCOPED_TRACE(n);
        auto o = Build(m, 2, n);
        ASSERT_TRUE(o->UpdateRelation(true));
        MPatch patch(o.get());
        ASSERT_TRUE(o->SetPatch(&patch));
        for (int r = 0; r <= n; ++r) {
            for (int c = 0; c <= n; ++c) {
                const MPoint expected = c0 + (c1 - c0) * (float(c) / float(n)) + (c3 - c0) * (float(r) / float(n));
                EXPECT_POINT_NEAR(At(patch, 0, r, c), expected, 2e-5f);
            }
        }
    }
}

// Inside a regular grid every net point is a real vertex and no corner is
// flagged: the surface is the plain uniform B-spline of the 16 vertices.
TEST(PatchSurface, InteriorOfARegularGridIsTheUniformBSpline)
{
    const Mesh grid = Grid(5, 5, PatchBumps);
    for (int type : {1, 2}) {
        auto o = Build(grid, type, 4);
        ASSERT_TRUE(o->UpdateRelation(true));
        MPatch patch(o.get());
        ASSERT_TRUE(o->SetPatch(&patch));
        for (int j = 1; j <= 3; ++j) {
            for (int i = 1; i <= 3; ++i) {
                const int f = j * 5 + i;
                MPoint net[16];
                uint8_t flags[4];
                ASSERT_TRUE(o->GetPatchControlNet(f, net, flags));
                EXPECT_EQ(std::vector<int>(flags, flags + 4), std::vector<int>(4, 0));
                // Net row a, column b is the vertex one ring out from the quad.
                for (int a = 0; a < 4; ++a)
                    for (int b = 0; b < 4; ++b)
                        EXPECT_EQ(KeyOf(net[4 * a + b]), KeyOf(grid.points[(j - 1 + a) * 6 + i - 1 + b]));
                for (int r = 0; r <= 4; ++r)
                    for (int c = 0; c <= 4; ++c)
                        EXPECT_POINT_NEAR(At(patch, f, r, c), UniformBSpline(net, c / 4.0, r / 4.0), 2e-5f);
            }
        }
    }
}

// Three quads meet at every cube corner: each corner is synthesised (all
// flags set), and by the cube's symmetry the welded corner points lie on the
// corner diagonals, all at one distance, with every seam shared.
TEST(PatchSurface, CubeCornersAreWeldedSymmetrically)
{
    for (int type : {1, 2}) {
        auto o = Build(Cube(), type, 3);
        ASSERT_TRUE(o->UpdateRelation(true));
        for (int f = 0; f < 6; ++f) {
            MPoint net[16];
            uint8_t flags[4];
            ASSERT_TRUE(o->GetPatchControlNet(f, net, flags));
            EXPECT_EQ(std::vector<int>(flags, flags + 4), std::vector<int>(4, 1)) << "face " << f;
            // The two corners beside and the vertex beyond sum to the corner.
            const int outer[4] = {0, 3, 15, 12};
            for (int k = 0; k < 4; ++k)
                EXPECT_POINT_NEAR(net[outer[k]], o->vertices[o->faces[f].index[k]].pos * 0.33333334f, 1e-6f);
        }
        MPatch patch(o.get());
        ASSERT_TRUE(o->SetPatch(&patch));
        const int n = 3;
        const float s = At(patch, 0, 0, 0).x / o->vertices[o->faces[0].index[0]].pos.x;
        EXPECT_GT(s, 0.1f);
        EXPECT_LT(s, 1.0f);
        for (int f = 0; f < 6; ++f) {
            const MFace& face = o->faces[f];
            for (int k = 0; k < 4; ++k) {
                const MPoint& corner = patch.blocks[f][PatchQuadEdgeIndex(n, k, 0)];
                EXPECT_POINT_NEAR(corner, o->vertices[face.index[k]].pos * s, 1e-5f);
                const MEdgeLink& link = face.edgeLink[k];
                for (int i = 0; i <= n; ++i)
                    EXPECT_EQ(KeyOf(patch.blocks[f][PatchQuadEdgeIndex(n, k, i)]),
                              KeyOf(patch.blocks[link.face][PatchQuadEdgeIndex(n, link.edge, n - i)]));
            }
        }
    }
}

// A triangle surrounded by quads takes its border from theirs; flat
// neighbours keep it flat. A triangle beside an open edge or a line gets no
// surface at all.
TEST(PatchSurface, TrianglesAreFilledOnlyWhenSurroundedByQuads)
{
    for (int n : {1, 2, 4, 6}) {
        for (float lift : {0.0f, 1.0f}) {
            std::vector<MPoint> first;
            for (int turn : {0, 1}) {
                SCOPED_TRACE("n " + std::to_string(n) + ", turn " + std::to_string(turn));
                auto o = Build(TriangleInQuads(lift, turn), 1, n);
                ASSERT_TRUE(o->UpdateRelation(true));
                MPatch patch(o.get());
                ASSERT_TRUE(o->SetPatch(&patch));
                ASSERT_NE(patch.blocks[0], nullptr);
                const MFace& t = o->faces[0];
                for (int i = 0; i < 3; ++i) {
                    const MEdgeLink& link = t.edgeLink[i];
                    ASSERT_GE(link.face, 1);
                    for (int k = 0; k <= n; ++k)
                        EXPECT_EQ(KeyOf(patch.blocks[0][PatchTriangleEdgeIndex(n, i, k)]),
                                  KeyOf(patch.blocks[link.face][PatchQuadEdgeIndex(n, link.edge, n - k)]));
                }
                for (int r = 0; r <= n; ++r) {
                    for (int c = 0; c <= n; ++c) {
                        const MPoint& p = At(patch, 0, r, c);
                        if (r + c > n) {
                            EXPECT_EQ(KeyOf(p), KeyOf(MPoint{})) << "unused point " << r << ", " << c;
                        } else if (lift == 0.0f) {
                            EXPECT_NEAR(p.z, 0.0f, 1e-6f) << r << ", " << c;
                        }
                    }
                }
                // How the neighbours number their corners does not matter.
                const std::vector<MPoint> points(patch.blocks[0], patch.blocks[0] + PatchBlockPoints(n));
                if (first.empty())
                    first = points;
                for (size_t i = 0; i < points.size(); ++i)
                    EXPECT_POINT_NEAR(points[i], first[i], 2e-5f);
            }
        }
    }
    // An open edge, then a line along that edge instead of a quad.
    Mesh open = TriangleInQuads(1.0f);
    open.faces.pop_back();
    Mesh lined = open;
    lined.faces.push_back({0, 2});
    for (const Mesh& m : {open, lined}) {
        auto o = Build(m, 1, 4);
        ASSERT_TRUE(o->UpdateRelation(true));
        MPatch patch(o.get());
        ASSERT_TRUE(o->SetPatch(&patch));
        EXPECT_EQ(patch.blocks[0], nullptr);
        EXPECT_NE(patch.blocks[1], nullptr);
        EXPECT_EQ(o->CountPatchPolygons(1, 0), 2 * 16);
    }
}

TEST(PatchSurface, PolygonCounts)
{
    // Two quads enclosing a triangle: one quad runs along two of its edges.
    const Mesh enclosed{{{0, 0, 0}, {2, 0, 0}, {1, 1, 0}, {1, -2, 0}, {3, 2, 0}, {-1, 2, 0}},
                        {{0, 1, 2}, {2, 1, 0, 3}, {0, 2, 4, 5}}};
    auto o = Build(enclosed, 1, 4);
    EXPECT_EQ(o->CountPatchPolygons(-1, 0), 48);
    EXPECT_EQ(o->CountPatchPolygons(2, 2), 12);
    EXPECT_EQ(o->CountPatchPolygons(0, 0), 0);
    EXPECT_EQ(o->CountPatchPolygons(1, 100000), INT_MAX);

    const Mesh two{{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 0, 0}}, {{0, 1, 2}, {1, 4, 2, 3}}};
    auto c = Build(two, 3, 2);
    EXPECT_EQ(c->CountPatchPolygons(-1, 0), 28);
    EXPECT_EQ(c->CountPatchPolygons(3, 1), 7);
    EXPECT_EQ(c->CountPatchPolygons(3, 40), INT_MAX);
}

TEST(PatchSurface, SegmentSetterStoresNegativeAsOne)
{
    const int cases[][2] = {{-5, 1}, {-1, 1}, {0, 0}, {1, 1}, {16, 16}};
    for (const auto& [given, stored] : cases) {
        MObject o;
        o.SetPatchSegment(given);
        EXPECT_EQ(o.patchSegment, stored);
        EXPECT_EQ(o.modified, 1);
    }
}

// The scratch is the call's own: two threads evaluating their own objects
// get exactly what one thread gets.
TEST(PatchSurface, EvaluationIsReentrant)
{
    std::vector<Mesh> meshes = {Grid(6, 5, PatchBumps), TriangleInQuads(1.0f)};
    std::vector<std::vector<MPoint>> expected;
    auto evaluate = [](const Mesh& m, std::vector<MPoint>& out) {
        auto o = Build(m, 2, 5);
        MPatch patch(o.get());
        if (!o->UpdateRelation(true) || !o->SetPatch(&patch))
            return false;
        out.clear();
        for (int f = 0; f < patch.count; ++f)
            if (patch.blocks[f])
                out.insert(out.end(), patch.blocks[f], patch.blocks[f] + PatchBlockPoints(5));
        return true;
    };
    for (const Mesh& m : meshes)
        ASSERT_TRUE(evaluate(m, expected.emplace_back()));
    bool same[2] = {true, true};
    std::vector<std::thread> threads;
    for (int t = 0; t < 2; ++t) {
        threads.emplace_back([&, t] {
            std::vector<MPoint> got;
            for (int round = 0; round < 200 && same[t]; ++round)
                same[t] = evaluate(meshes[t], got) && got.size() == expected[t].size() &&
                          std::memcmp(got.data(), expected[t].data(), got.size() * sizeof(MPoint)) == 0;
        });
    }
    for (std::thread& t : threads)
        t.join();
    EXPECT_TRUE(same[0]);
    EXPECT_TRUE(same[1]);
}

// Every allocation of the evaluation in turn fails: the call then fails as a
// whole and leaves no block behind.
TEST(PatchSurface, ShortageFailsTheWholeEvaluation)
{
    Quiet quiet;
    Mesh m = TriangleInQuads(1.0f);
    auto o = Build(m, 1, 4);
    ASSERT_TRUE(o->UpdateRelation(true));
    MPatch reference(o.get());
    ASSERT_TRUE(o->SetPatch(&reference));
    const PatchSnapshot before(*o);
    int failures = 0;
    for (long k = 0;; ++k) {
        MPatch patch(o.get());
        FailAllocationsAfter(k, 1);
        const bool done = o->SetPatch(&patch);
        StopFailingAllocations();
        EXPECT_TRUE(PatchSnapshot(*o) == before);
        if (done) {
            for (int f = 0; f < o->faceSlots; ++f) {
                ASSERT_EQ(patch.blocks[f] == nullptr, reference.blocks[f] == nullptr);
                if (patch.blocks[f]) {
                    EXPECT_EQ(std::memcmp(patch.blocks[f], reference.blocks[f], 25 * sizeof(MPoint)), 0);
                }
            }
            break;
        }
        ++failures;
        EXPECT_EQ(patch.count, 0);
        EXPECT_EQ(patch.blocks.GetCount(), 0);
    }
    // Tables, four blocks, the weld's three arrays and the six border arrays.
    EXPECT_GE(failures, 13);
    EXPECT_NE(quiet.debugger.find(L"MObject::SetPatch() : Not enough memory\r\n"), std::wstring::npos);
}

TEST(PatchSurface, HugeSegmentCountIsRefused)
{
    Quiet quiet;
    auto o = Build(Grid(2, 2, PatchBumps), 1, 1 << 20);
    ASSERT_TRUE(o->UpdateRelation(true));
    MPatch patch(o.get());
    EXPECT_FALSE(o->SetPatch(&patch));
    EXPECT_EQ(patch.count, 0);
    const PatchSnapshot before(*o);
    EXPECT_FALSE(o->FreezePatch());
    EXPECT_TRUE(PatchSnapshot(*o) == before);
}

// --- freezing -----------------------------------------------------------------

struct FreezeCase {
    const char* name;
    Mesh mesh;
};

std::vector<FreezeCase> FreezeCases()
{
    return {{"grid", Grid(4, 3, PatchBumps)},
            {"cube", Cube()},
            {"triangle", TriangleInQuads(1.0f)},
            {"turned", TriangleInQuads(1.0f, 1)}};
}

// The frozen polygons are exactly the displayed blocks: one vertex per
// distinct surface point, one polygon per grid cell, seams shared.
TEST(PatchFreeze, FrozenSurfaceIsTheDisplayedOne)
{
    for (const FreezeCase& fc : FreezeCases()) {
        for (int type : {1, 2}) {
            for (int n : {1, 2, 3, 4, 7}) {
                SCOPED_TRACE(std::string(fc.name) + ", type " + std::to_string(type) + ", n " + std::to_string(n));
                auto o = Build(fc.mesh, type, n);
                auto shown = Build(fc.mesh, type, n);
                ASSERT_TRUE(shown->UpdateRelation(false));
                MPatch patch(shown.get());
                ASSERT_TRUE(shown->SetPatch(&patch));
                const PatchFaces expected = Displayed(*shown, patch);

                ASSERT_TRUE(o->FreezePatch());
                EXPECT_EQ(o->patchType, 0);
                EXPECT_TRUE(mesh_checks::IsConsistent(*o));
                const PatchFaces frozen = Polygons(*o);
                EXPECT_EQ(o->liveVertexCount, int(expected.points.size()));
                EXPECT_EQ(o->vertexSlots, o->liveVertexCount);
                EXPECT_TRUE(frozen.points == expected.points);
                EXPECT_TRUE(frozen.polygons == expected.polygons);
                if (std::string(fc.name) == "cube") {
                    EXPECT_TRUE(mesh_checks::IsClosed(*o));
                }
            }
        }
    }
}

// New faces take the old face's material and UVs interpolated at their
// corners: bilinear over a quad, barycentric over a triangle.
TEST(PatchFreeze, NewFacesTakeMaterialAndInterpolatedUV)
{
    const int n = 4;
    Mesh m = TriangleInQuads(0.0f);
    auto o = Build(m, 2, n);
    const MCoordinate uv[4] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 0.5f}, {0.0f, 1.0f}};
    for (int f = 0; f < 4; ++f) {
        o->faces[f].material = 10 + f;
        std::copy(uv, uv + 4, o->faces[f].uv);
    }
    auto shown = Build(m, 2, n);
    ASSERT_TRUE(shown->UpdateRelation(true));
    MPatch patch(shown.get());
    ASSERT_TRUE(shown->SetPatch(&patch));
    ASSERT_TRUE(o->FreezePatch());
    // Each block point is the corner of faces from its own block; its UV
    // there follows from its (r, c).
    std::map<Key, std::vector<std::pair<int, MCoordinate>>> expected;
    for (int f = 0; f < 4; ++f) {
        const bool quad = f > 0;
        for (int r = 0; r <= n; ++r) {
            for (int c = 0; c <= (quad ? n : n - r); ++c) {
                const float s = c / float(n), t = r / float(n);
                const MCoordinate want = quad ? MCoordinate{s, t * (1.0f - s) + (0.5f * t) * s}
                                              : MCoordinate{1.0f * t + 1.0f * s, 0.5f * s};
                expected[KeyOf(At(patch, f, r, c))].push_back({10 + f, want});
            }
        }
    }
    int corners = 0;
    for (int f = 0; f < o->faceSlots; ++f) {
        const MFace& face = o->faces[f];
        for (int c = 0; c < face.numVertex; ++c, ++corners) {
            const auto& options = expected[KeyOf(o->vertices[face.index[c]].pos)];
            const bool found = std::any_of(options.begin(), options.end(), [&](const auto& e) {
                return e.first == face.material && std::fabs(e.second.u - face.uv[c].u) < 1e-5f &&
                       std::fabs(e.second.v - face.uv[c].v) < 1e-5f;
            });
            EXPECT_TRUE(found) << "face " << f << " corner " << c << " material " << face.material << " uv "
                               << face.uv[c].u << ", " << face.uv[c].v;
        }
    }
    EXPECT_EQ(corners, 3 * 16 * 4 + 3 * 16);
}

// Lines, triangles beside open edges, one-corner faces and vertices no face
// uses have no surface; the freeze keeps them, records and ids included.
TEST(PatchFreeze, FacesWithoutSurfaceSurvive)
{
    Mesh m = Grid(3, 2, PatchBumps);
    const int base = int(m.points.size());
    m.points.push_back({-1.0f, 0.5f, 0.0f});
    m.points.push_back({9.0f, 9.0f, 9.0f});
    m.points.push_back({-3.0f, -3.0f, 0.0f});
    m.faces.push_back({0, 4, base});      // triangle on the grid's open edge
    m.faces.push_back({5, 10});           // line across the grid
    m.faces.push_back({base + 1});        // one-corner face
    m.points.push_back({7.0f, -7.0f, 1.0f});
    for (int type : {1, 2}) {
        auto o = Build(m, type, 3);
        for (int f = 6; f < 9; ++f) {
            MFace& face = o->faces[f];
            face.material = 3;
            face.select = 1;
            face.color[0] = 0xFF0000FFu;
            face.uv[0] = {0.25f, 0.75f};
            face.edgeSelect[0] = 1;
        }
        o->vertices[base].select = 1;
        o->vertices[base].weight = 0.5f;
        std::vector<MFace> carried(o->faces.begin() + 6, o->faces.begin() + 9);
        std::vector<std::vector<MVertex>> corners;
        for (const MFace& face : carried)
            corners.emplace_back(face.numVertex);
        for (size_t i = 0; i < carried.size(); ++i)
            for (int c = 0; c < carried[i].numVertex; ++c)
                corners[i][c] = o->vertices[carried[i].index[c]];
        const MVertex lone = o->vertices[base + 3];

        ASSERT_TRUE(o->FreezePatch());
        EXPECT_TRUE(mesh_checks::IsConsistent(*o));
        EXPECT_EQ(o->CountFace(15), 6 * 9 + 3);
        for (size_t i = 0; i < carried.size(); ++i) {
            const int f = o->getFaceIndexByID(carried[i].uid);
            ASSERT_GE(f, 0) << "carried face " << i;
            const MFace& face = o->faces[f];
            ASSERT_EQ(face.numVertex, carried[i].numVertex);
            EXPECT_EQ(face.material, 3);
            EXPECT_EQ(face.select, 1);
            EXPECT_EQ(face.color[0], 0xFF0000FFu);
            EXPECT_EQ(face.uv[0], (MCoordinate{0.25f, 0.75f}));
            EXPECT_EQ(face.edgeSelect[0], 1);
            for (int c = 0; c < face.numVertex; ++c) {
                const MVertex& v = o->vertices[face.index[c]];
                EXPECT_EQ(v.uid, corners[i][c].uid);
                EXPECT_EQ(KeyOf(v.pos), KeyOf(corners[i][c].pos));
                EXPECT_EQ(v.select, corners[i][c].select);
                EXPECT_EQ(v.weight, corners[i][c].weight);
            }
        }
        const int v = o->getVertexIndexByID(lone.uid);
        ASSERT_GE(v, 0);
        EXPECT_EQ(KeyOf(o->vertices[v].pos), KeyOf(lone.pos));
        EXPECT_EQ(o->vertices[v].refCount, 1);
    }
}

TEST(PatchFreeze, NothingToFreeze)
{
    auto none = Build(Grid(2, 2, PatchBumps), 0, 4);
    const PatchSnapshot plain(*none);
    EXPECT_TRUE(none->FreezePatch());
    EXPECT_TRUE(PatchSnapshot(*none) == plain);

    MObject empty;
    empty.patchType = 1;
    EXPECT_TRUE(empty.FreezePatch());
    EXPECT_EQ(empty.patchType, 1);

    // Catmull-Clark with no levels only clears the type.
    auto ccs = Build(Grid(2, 2, PatchBumps), 3, 0);
    PatchSnapshot before(*ccs);
    EXPECT_TRUE(ccs->FreezePatch());
    EXPECT_EQ(ccs->patchType, 0);
    before.counts.back() = 0;
    EXPECT_TRUE(PatchSnapshot(*ccs) == before);
}

// Catmull-Clark is subdivided once per level, each quad into four.
TEST(PatchFreeze, CatmullClarkSubdividesOncePerLevel)
{
    auto o = Build(Grid(2, 2, PatchBumps), 3, 2);
    ASSERT_TRUE(o->FreezePatch());
    EXPECT_EQ(o->patchType, 0);
    EXPECT_EQ(o->CountFace(8), 4 * 4 * 4);
    EXPECT_TRUE(mesh_checks::IsConsistent(*o));
}

// A vertex octree follows the frozen vertices.
TEST(PatchFreeze, OctreeIsRebuilt)
{
    auto o = Build(Grid(3, 3, PatchBumps), 1, 2);
    ASSERT_TRUE(o->CreateOctree());
    ASSERT_TRUE(o->FreezePatch());
    ASSERT_NE(o->octree, nullptr);
    std::vector<MOctree*> nodes;
    o->octree->CollectNodes(nodes);
    std::vector<int> items;
    for (MOctree* node : nodes)
        items.insert(items.end(), node->Items().begin(), node->Items().end());
    std::sort(items.begin(), items.end());
    std::vector<int> live(size_t(o->vertexSlots));
    for (int i = 0; i < o->vertexSlots; ++i)
        live[i] = i;
    EXPECT_EQ(items, live);
}

// Every allocation of the freeze in turn fails: a failed freeze leaves the
// object exactly as it was, a finished one is the full surface.
TEST(PatchFreeze, ShortageLeavesTheObjectAsItWas)
{
    Quiet quiet;
    Mesh m = TriangleInQuads(1.0f);
    m.points.push_back({-5.0f, -5.0f, 0.0f});
    m.faces.push_back({3, int(m.points.size()) - 1});
    // A vertex of many faces keeps its face list on the heap.
    for (int k = 0; k < 20; ++k)
        m.faces.push_back({0, int(m.points.size()) - 1});
    for (int n : {1, 3}) {
        SCOPED_TRACE(n);
        auto reference = Build(m, 2, n);
        ASSERT_TRUE(reference->FreezePatch());
        const PatchFaces done = Polygons(*reference);
        auto o = Build(m, 2, n);
        // The freeze rebuilds the relation first; so does the snapshot.
        ASSERT_TRUE(o->UpdateRelation(true));
        const PatchSnapshot before(*o);
        int failures = 0;
        for (long k = 0; k < 400; ++k) {
            FailAllocationsAfter(k, 1);
            const bool frozen = o->FreezePatch();
            StopFailingAllocations();
            if (frozen) {
                EXPECT_TRUE(mesh_checks::IsConsistent(*o));
                const PatchFaces got = Polygons(*o);
                EXPECT_TRUE(got.points == done.points && got.polygons == done.polygons) << "failing at " << k;
                o = Build(m, 2, n);
                ASSERT_TRUE(o->UpdateRelation(true));
                continue;
            }
            ++failures;
            EXPECT_TRUE(PatchSnapshot(*o) == before) << "failing at " << k;
            EXPECT_TRUE(mesh_checks::IsConsistent(*o));
        }
        EXPECT_GE(failures, 20);
        EXPECT_NE(quiet.log.find(L"MObject::FreezePatch() : Not enough memory."), std::wstring::npos);
    }
}

} // namespace
