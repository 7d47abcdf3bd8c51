// Welding: OptimizeVertex against a slot-by-slot brute force of the rule,
// and the mending of faces whose corners met.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "foundation/bounding_box.h"
#include "foundation/debug_print.h"
#include "foundation/thread_pool.h"
#include "mesh_checks.h"
#include "model/object.h"
#include "platform/debug_output.h"
#include "platform/memory.h"

namespace {

// The rule, written as plainly as possible: vertices in slot order, each
// compared with every survivor so far; of those closer than d, the first by
// (cell of an n^3 grid over the box in z, y, x order, then slot) wins.
std::vector<int> BruteWeld(const MObject& o, float d, const unsigned char* filter, int* merged)
{
    std::vector<int> map(size_t(o.vertexSlots));
    for (int i = 0; i < o.vertexSlots; ++i)
        map[i] = i;
    *merged = 0;
    MBoundingBox box;
    for (int i = 0; i < o.vertexSlots; ++i)
        if (o.vertices[i].refCount > 0)
            box.Extend(o.vertices[i].pos);
    if (!box.IsValid())
        return map;
    const double eighth = o.vertexSlots * 0.125;
    int k = int(std::floor(std::cbrt(eighth)));
    while (double(k + 1) * (k + 1) * (k + 1) <= eighth)
        ++k;
    while (double(k) * k * k > eighth)
        --k;
    const int n = std::min(16, k + 1);
    const MPoint size = box.max - box.min;
    auto axis = [n](float r, float s) {
        if (!(s > 0.0f))
            return 0;
        const float v = r / s * float(n);
        // An infinite box side gives NaN; such points sit in cell 0.
        return !(v >= 0.0f) ? 0 : std::min(n - 1, v >= float(n) ? n : int(v));
    };
    auto cellOf = [&](const MPoint& p) {
        return axis(p.x - box.min.x, size.x) + n * axis(p.y - box.min.y, size.y) +
               n * n * axis(p.z - box.min.z, size.z);
    };
    std::vector<int> survivors;
    for (int i = 0; i < o.vertexSlots; ++i) {
        if (o.vertices[i].refCount <= 0 || (filter && !filter[i]))
            continue;
        const MPoint& p = o.vertices[i].pos;
        int best = -1, bestCell = 0;
        for (int s : survivors) {
            const MPoint& q = o.vertices[s].pos;
            const float dx = p.x - q.x, dy = p.y - q.y, dz = p.z - q.z;
            if (!(std::sqrt(dx * dx + dy * dy + dz * dz) < d))
                continue;
            const int cell = cellOf(q);
            if (best < 0 || cell < bestCell || (cell == bestCell && s < best))
                best = s, bestCell = cell;
        }
        if (best >= 0) {
            map[i] = best;
            ++*merged;
        } else {
            survivors.push_back(i);
        }
    }
    return map;
}

// Every vertex gets a face of one corner of its own: such faces are never
// mended, so afterwards face k names exactly the vertex its vertex welded to.
struct PointSet {
    MObject object;
    std::vector<int> faceOf;

    explicit PointSet(const std::vector<MPoint>& points, const std::vector<int>& deleted = {})
    {
        for (const MPoint& p : points)
            faceOf.push_back(object.AddFace4(1, object.AddVertex(p), -1, -1, -1));
        for (int v : deleted) {
            object.DeleteFace(faceOf[v], true);
            faceOf[v] = -1;
        }
    }

    // Welds and checks every vertex against the brute force.
    void WeldAndCompare(float d, const unsigned char* filter = nullptr)
    {
        int expectedMerged;
        const std::vector<int> expected = BruteWeld(object, d, filter, &expectedMerged);
        std::vector<MPoint> before;
        for (int i = 0; i < object.vertexSlots; ++i)
            before.push_back(object.vertices[i].pos);
        ASSERT_EQ(object.OptimizeVertex(d, filter), expectedMerged);
        for (size_t v = 0; v < faceOf.size(); ++v) {
            if (faceOf[v] < 0)
                continue;
            ASSERT_EQ(object.faces[faceOf[v]].index[0], expected[v]) << "vertex " << v;
            // Welded vertices lost their only face and are gone.
            ASSERT_EQ(object.vertices[v].refCount > 0, expected[v] == int(v)) << "vertex " << v;
        }
        for (int i = 0; i < object.vertexSlots; ++i)
            ASSERT_EQ(std::memcmp(&object.vertices[i].pos, &before[i], sizeof(MPoint)), 0)
                << "welding never moves vertex " << i;
        ASSERT_TRUE(mesh_checks::IsConsistent(object));
    }
};

class ObjectWeldTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetDebugPrintSink([this](const wchar_t* text, int) { debugLog += text; });
        SetDebugOutputSink([this](std::wstring_view text) { debugOut += text; });
    }
    void TearDown() override
    {
        StopFailingAllocations();
        SetDebugPrintSink({});
        SetDebugOutputSink({});
    }
    std::wstring debugLog, debugOut;
};

TEST_F(ObjectWeldTest, AgreesWithTheBruteForceOnRandomSets)
{
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    struct Case {
        const char* name;
        int count;
        float spread;
        float d;
    };
    // Dense sets give several survivors in reach of one vertex, so the scan
    // order decides; the far one reaches the 128-bit cell keys.
    const Case cases[] = {
        {"dense", 3000, 1.0f, 0.05f},
        {"sparse", 6000, 1.0f, 0.004f},
        {"negative and shifted", 2000, -40.0f, 1.5f},
        {"far apart", 2000, 2.0e5f, 0.05f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<MPoint> points;
        for (int i = 0; i < c.count; ++i) {
            const int kind = int(rng() % 10);
            if (i < 4 || kind < 6) {
                points.push_back({unit(rng) * c.spread, unit(rng) * c.spread, unit(rng) * c.spread});
                continue;
            }
            // Near an earlier point: exactly, at the distance, just below and
            // just above it along an axis, or anywhere within two distances.
            MPoint p = points[rng() % points.size()];
            const float step = kind == 6   ? 0.0f
                               : kind == 7 ? c.d
                               : kind == 8 ? std::nextafter(c.d, 0.0f)
                                           : std::nextafter(c.d, 2 * c.d);
            float* axis = rng() % 3 == 0 ? &p.x : rng() % 2 ? &p.y : &p.z;
            *axis += rng() % 2 ? step : -step;
            if (rng() % 3 == 0) {
                p.x += (unit(rng) - 0.5f) * 4 * c.d;
                p.y += (unit(rng) - 0.5f) * 4 * c.d;
            }
            points.push_back(p);
        }
        std::vector<int> deleted;
        for (int i = 0; i < c.count; i += 37)
            deleted.push_back(i);
        PointSet set(points, deleted);
        std::vector<unsigned char> filter(size_t(c.count));
        for (auto& f : filter)
            f = rng() % 5 != 0;
        PointSet filtered(points, deleted);
        ASSERT_NO_FATAL_FAILURE(set.WeldAndCompare(c.d));
        ASSERT_NO_FATAL_FAILURE(filtered.WeldAndCompare(c.d, filter.data()));
    }
}

TEST_F(ObjectWeldTest, CopiesByTheWallsOfTheCoarseCellsAgreeWithTheBruteForce)
{
    // Exact copies are settled on a grid of cells 256 distances wide (4 for
    // 0.01) unless some other position comes near them: here many copies
    // sit just inside or outside a wall, near copies reach across walls,
    // and later copies of welded vertices meet survivors added after them.
    std::mt19937 rng(11);
    const float d = 0.01f;
    const float offsets[] = {0.2f * d, 0.9f * d, 1.01f * d, 2.0f, 4.0f - 1.01f * d, 4.0f - 0.5f * d, 4.0f - 0.2f * d};
    std::vector<MPoint> points;
    for (int i = 0; i < 4000; ++i) {
        const int kind = int(rng() % 10);
        if (i < 4 || kind < 4) {
            float c[3];
            for (float& v : c)
                v = float(int(rng() % 6) - 3) * 4.0f + offsets[rng() % 7];
            points.push_back({c[0], c[1], c[2]});
        } else if (kind < 8) {
            points.push_back(points[rng() % points.size()]);
        } else {
            MPoint p = points[rng() % points.size()];
            float* axis = rng() % 3 == 0 ? &p.x : rng() % 2 ? &p.y : &p.z;
            *axis += (rng() % 2 ? 1.0f : -1.0f) * d * (0.3f + 0.69f * float(rng() % 100) / 100.0f);
            points.push_back(p);
        }
    }
    std::vector<int> deleted;
    for (int i = 5; i < 4000; i += 53)
        deleted.push_back(i);
    PointSet set(points, deleted);
    ASSERT_NO_FATAL_FAILURE(set.WeldAndCompare(d));
    std::vector<unsigned char> filter(points.size());
    for (auto& f : filter)
        f = rng() % 4 != 0;
    PointSet filtered(points, deleted);
    ASSERT_NO_FATAL_FAILURE(filtered.WeldAndCompare(d, filter.data()));
    // Negative zero is another position than zero, also among copies.
    PointSet zeros({{0, 0, 0}, {-0.0f, 0, 0}, {0, 0, 0}, {-0.0f, 0, 0}, {9, 9, 9}, {9, 9, 9}});
    ASSERT_NO_FATAL_FAILURE(zeros.WeldAndCompare(d));
}

TEST_F(ObjectWeldTest, TheFirstSurvivorInScanOrderWinsOverNearerAndLowerOnes)
{
    // 16 slots give a 2 x 2 x 2 scan grid over the box 0..4 (cells split at 2).
    std::vector<MPoint> points = {
        {2.6f, 0.2f, 0.0f}, // 0: cell 1 (x = 1)
        {1.4f, 0.0f, 0.0f}, // 1: cell 0
        {0.0f, 4.0f, 4.0f}, // 2: these two set the box
        {4.0f, 0.0f, 4.0f}, // 3
        {1.5f, 2.3f, 0.0f}, // 4: cell 2 (y = 1)
        {2.3f, 1.5f, 0.0f}, // 5: cell 1 (x = 1)
        {2.1f, 0.1f, 0.0f}, // 6: 0.51 from 0, 0.71 from 1
        {1.85f, 1.95f, 0.0f}, // 7: 0.50 from 4, 0.64 from 5
    };
    while (points.size() < 16)
        points.push_back({0.0f, 4.0f, 4.0f});
    PointSet set(points);
    ASSERT_NO_FATAL_FAILURE(set.WeldAndCompare(0.8f));
    EXPECT_EQ(set.object.faces[set.faceOf[6]].index[0], 1) << "cell 0 is read before cell 1";
    EXPECT_EQ(set.object.faces[set.faceOf[7]].index[0], 5) << "x is read before y";
    // The chain 0 <- 5 is not followed: a welded vertex is no survivor.
    PointSet chain({{0, 0, 0}, {0.7f, 0, 0}, {1.4f, 0, 0}});
    ASSERT_NO_FATAL_FAILURE(chain.WeldAndCompare(1.0f));
    EXPECT_EQ(chain.object.faces[2].index[0], 2);
}

TEST_F(ObjectWeldTest, EdgeCasesOfTheDistance)
{
    const float big = std::numeric_limits<float>::max();
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        std::vector<MPoint> points;
        float d;
        int merged;
    };
    const Case cases[] = {
        {"exactly the distance apart", {{0, 0, 0}, {0.25f, 0, 0}}, 0.25f, 0},
        {"zero distance", {{1, 1, 1}, {1, 1, 1}}, 0.0f, 0},
        {"NaN distance", {{1, 1, 1}, {1, 1, 1}}, nan, 0},
        {"tiny distance, exact copies", {{1, 2, 3}, {1, 2, 3}, {1, 2, 3.0000002f}}, 1.0e-30f, 1},
        // The far corner of the box: a distance below the float spacing there
        // must still find the copy.
        {"copies at the box maximum", {{0, 0, 0}, {1, 1, 1}, {1, 1, 1}}, 1.0e-8f, 1},
        // Squares that overflow are no distance below infinity.
        {"infinite distance", {{-1e18f, 0, 0}, {0, 0, 0}, {1e18f, 5, 5}, {3, 3, 3}, {big, 0, 0}}, inf, 3},
        {"non-finite positions never weld", {{nan, 0, 0}, {nan, 0, 0}, {inf, 0, 0}, {inf, 0, 0}, {0, 0, 0}},
         1.0f, 0},
        {"one point", {{5, 5, 5}}, 1.0f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PointSet set(c.points);
        ASSERT_NO_FATAL_FAILURE(set.WeldAndCompare(c.d));
        int merged = 0;
        for (int v = 0; v < int(c.points.size()); ++v)
            merged += set.object.faces[set.faceOf[v]].index[0] != v;
        EXPECT_EQ(merged, c.merged);
    }
    PointSet none({{0, 0, 0}, {0, 0, 0}});
    const unsigned char zeros[2] = {0, 0};
    EXPECT_EQ(none.object.OptimizeVertex(1.0f, zeros), 0);
    MObject empty;
    EXPECT_EQ(empty.OptimizeVertex(1.0f, nullptr), 0);
}

TEST_F(ObjectWeldTest, TwoTrianglesWithDuplicatedEdgeVerticesShareTheEdge)
{
    MObject o;
    const int a0 = o.AddVertex({0, 0, 0}), a1 = o.AddVertex({1, 0, 0}), a2 = o.AddVertex({0, 1, 0});
    const int b0 = o.AddVertex({1.05f, 0, 0}), b1 = o.AddVertex({0, 1.05f, 0}), b2 = o.AddVertex({1, 1, 0});
    o.AddFace4(3, a0, a1, a2, -1);
    o.AddFace4(3, b0, b2, b1, -1);
    o.ClearModified();
    EXPECT_EQ(o.OptimizeVertex(0.1f, nullptr), 2);
    EXPECT_TRUE(o.modified);
    EXPECT_EQ(o.CountFace(15), 2);
    EXPECT_EQ(o.vertices[b0].refCount, 0);
    EXPECT_EQ(o.vertices[b1].refCount, 0);
    EXPECT_EQ(o.faces[1].index[0], a1);
    EXPECT_EQ(o.faces[1].index[1], b2);
    EXPECT_EQ(o.faces[1].index[2], a2);
    EXPECT_EQ(o.vertices[a1].refCount, 3);
    EXPECT_TRUE(mesh_checks::IsConsistent(o));
    // A welded vertex that no face used stays.
    MObject loose;
    loose.AddVertex({0, 0, 0});
    loose.AddVertex({0, 0, 0});
    EXPECT_EQ(loose.OptimizeVertex(0.1f, nullptr), 1);
    EXPECT_EQ(loose.CountVertex(), 2);
}

// The quad (0, 1, 2, 3) on a unit square with one corner moved onto another.
TEST_F(ObjectWeldTest, CollapsedFacesAreMended)
{
    const MPoint square[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    const MCoordinate uv[4] = {{0, 0}, {0.5f, 0}, {1, 1}, {0, 0.5f}};
    struct Case {
        const char* name;
        int moved, onto;
        bool triangle;
        int corners[3];
        MCoordinate uv[3];
    };
    const MCoordinate mid12{0.75f, 0.5f}, mid01{0.25f, 0}, mid23{0.5f, 0.75f}, mid30{0, 0.25f};
    const Case cases[] = {
        {"corner 1 onto 2", 1, 2, true, {0, 2, 3}, {uv[0], mid12, uv[3]}},
        {"corner 1 onto 0", 1, 0, true, {0, 2, 3}, {mid01, uv[2], uv[3]}},
        {"corner 3 onto 2", 3, 2, true, {0, 1, 2}, {uv[0], uv[1], mid23}},
        {"corner 3 onto 0", 3, 0, true, {0, 1, 2}, {mid30, uv[1], uv[2]}},
        {"corner 2 onto 0", 2, 0, false, {}, {}},
        {"corner 3 onto 1", 3, 1, false, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MObject o;
        for (int k = 0; k < 4; ++k)
            o.AddVertex(square[k]);
        // The moved corner names a later copy of the corner it lands on, so
        // the lower slot survives.
        const int copy = o.AddVertex(square[c.onto]);
        int corners[4] = {0, 1, 2, 3};
        corners[c.moved] = copy;
        const int quad = o.AddFace(4, corners);
        o.faces[quad].material = 3;
        std::copy(uv, uv + 4, o.faces[quad].uv);
        ASSERT_EQ(o.OptimizeVertex(0.01f, nullptr), 1);
        EXPECT_EQ(o.faces[quad].numVertex, 0);
        EXPECT_EQ(o.CountFace(15), c.triangle ? 1 : 0);
        if (c.triangle) {
            const MFace& t = o.faces[o.faceSlots - 1];
            ASSERT_EQ(t.numVertex, 3);
            EXPECT_EQ(t.material, 3);
            EXPECT_EQ(t.color[0], 0xFFFFFFFFu);
            for (int k = 0; k < 3; ++k) {
                EXPECT_EQ(t.index[k], c.corners[k]) << k;
                EXPECT_EQ(t.uv[k], c.uv[k]) << k;
            }
        }
        EXPECT_TRUE(mesh_checks::IsConsistent(o));
    }
    // Lines and triangles with two corners welded are deleted.
    MObject o;
    o.AddVertex({0, 0, 0});
    o.AddVertex({0, 0, 0});
    o.AddVertex({1, 0, 0});
    o.AddFace4(2, 0, 1, -1, -1);
    o.AddFace4(3, 0, 2, 1, -1);
    EXPECT_EQ(o.OptimizeVertex(0.5f, nullptr), 1);
    EXPECT_EQ(o.CountFace(15), 0);
    EXPECT_TRUE(mesh_checks::IsConsistent(o));
}

// The records and face lists of an object, for exact comparison.
struct Records {
    std::vector<MVertex> vertices;
    std::vector<MFace> faces;
    std::vector<std::vector<int>> lists;

    explicit Records(const MObject& o)
        : vertices(o.vertices.GetItems(), o.vertices.GetItems() + o.vertexSlots),
          faces(o.faces.GetItems(), o.faces.GetItems() + o.faceSlots)
    {
        for (int i = 0; i < o.vertexSlots; ++i)
            lists.emplace_back(o.faceLists[i].faces(), o.faceLists[i].faces() + o.faceLists[i].count);
    }
    bool operator==(const Records& r) const
    {
        return vertices.size() == r.vertices.size() && faces.size() == r.faces.size() && lists == r.lists &&
               std::memcmp(vertices.data(), r.vertices.data(), vertices.size() * sizeof(MVertex)) == 0 &&
               std::memcmp(faces.data(), r.faces.data(), faces.size() * sizeof(MFace)) == 0;
    }
};

// The face pass done plainly: each moved corner through ReplaceFaceVertex
// in face order, then the face mended at once.
void WeldCornerByCorner(MObject& o, const std::vector<int>& map)
{
    const int faceCount = o.faceSlots;
    auto mid = [](MCoordinate a, MCoordinate b) { return MCoordinate{(a.u + b.u) / 2, (a.v + b.v) / 2}; };
    for (int f = 0; f < faceCount; ++f) {
        const int n = o.faces[f].numVertex;
        if (n <= 0)
            continue;
        for (int j = 0; j < n; ++j)
            if (map[o.faces[f].index[j]] != o.faces[f].index[j])
                o.ReplaceFaceVertex(f, j, map[o.faces[f].index[j]], true);
        const MFace face = o.faces[f];
        const int* c = face.index;
        if ((n == 2 && c[0] == c[1]) || (n == 3 && (c[0] == c[1] || c[1] == c[2] || c[0] == c[2]))) {
            o.DeleteFace(f, false);
        } else if (n == 4 && (c[1] == c[0] || c[1] == c[2] || c[3] == c[2] || c[3] == c[0])) {
            const bool a = c[1] == c[0] || c[1] == c[2];
            int t[3] = {c[0], a ? c[2] : c[1], a ? c[3] : c[2]};
            MCoordinate uv[3] = {face.uv[0], a ? face.uv[2] : face.uv[1], a ? face.uv[3] : face.uv[2]};
            if (a && c[1] == c[0])
                uv[0] = mid(face.uv[0], face.uv[1]);
            if (a && c[1] != c[0])
                uv[1] = mid(face.uv[1], face.uv[2]);
            if (!a && c[3] == c[0])
                uv[0] = mid(face.uv[0], face.uv[3]);
            if (!a && c[3] != c[0])
                uv[2] = mid(face.uv[2], face.uv[3]);
            if (t[0] != t[1] && t[1] != t[2] && t[0] != t[2]) {
                const int added = o.AddFace(3, t);
                o.faces[added].material = face.material;
                std::copy(uv, uv + 3, o.faces[added].uv);
            }
            o.DeleteFace(f, false);
        } else if (n == 4 && (c[0] == c[2] || c[1] == c[3])) {
            o.DeleteFace(f, false);
        }
    }
}

// A 24 x 24 quad grid, a fan and lines, with copies of some vertices put in
// for corners: near their originals (the seams of an import) or near a
// neighbouring corner of the same face (so that it collapses).
void BuildSeamedMesh(MObject& o, std::mt19937& rng)
{
    constexpr int kSide = 25;
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x)
            o.AddVertex({float(x), float(y), 0});
    auto copyOf = [&](int v) {
        const MPoint p = o.vertices[v].pos;
        return o.AddVertex({p.x + 0.01f * float(rng() % 3), p.y, p.z + 0.01f});
    };
    for (int y = 0; y + 1 < kSide; ++y)
        for (int x = 0; x + 1 < kSide; ++x) {
            int c[4] = {y * kSide + x, y * kSide + x + 1, (y + 1) * kSide + x + 1, (y + 1) * kSide + x};
            const int roll = int(rng() % 8);
            if (roll < 3)
                c[rng() % 4] = copyOf(c[rng() % 4]);
            else if (roll == 3)
                c[1] = copyOf(c[rng() % 2 == 0 ? 0 : 2]);
            const int f = o.AddFace(roll == 4 ? 3 : 4, c);
            for (int k = 0; k < 4; ++k)
                o.faces[f].uv[k] = {float(rng() % 16) / 16, float(k) / 4};
            o.faces[f].material = int(rng() % 3);
        }
    // Twenty triangles around one centre, each with its own copy of it.
    const int centre = o.AddVertex({40, 40, 0});
    for (int k = 0; k < 20; ++k)
        o.AddFace4(3, copyOf(centre), o.AddVertex({41.0f + k, 40, 0}), o.AddVertex({41.0f + k, 41, 0}), -1);
    o.AddFace4(2, 0, copyOf(0), -1, -1);
    o.AddFace4(2, 1, copyOf(2), -1, -1);
    o.DeleteFace(7, true);
}

TEST_F(ObjectWeldTest, FacePassMatchesCornerByCornerReplacement)
{
    std::mt19937 rng(12);
    MObject o;
    BuildSeamedMesh(o, rng);
    std::unique_ptr<MObject> reference(o.Clone());
    ASSERT_TRUE(reference->RebuildFaceLists());
    int merged;
    const std::vector<int> map = BruteWeld(*reference, 0.05f, nullptr, &merged);
    WeldCornerByCorner(*reference, map);
    const Records expected(*reference);
    const Records before(o);

    std::unique_ptr<MObject> welded(o.Clone());
    ASSERT_TRUE(welded->RebuildFaceLists());
    ASSERT_EQ(welded->OptimizeVertex(0.05f, nullptr), merged);
    EXPECT_TRUE(Records(*welded) == expected);
    EXPECT_TRUE(mesh_checks::IsConsistent(*welded));
    EXPECT_GT(welded->CountFace(4), 0);

    // Under a shortage anywhere the result is the plain one, or nothing
    // changed, or (a triangle could not be added) a consistent mesh.
    for (long k = 0; k < 40; ++k) {
        std::unique_ptr<MObject> copy(o.Clone());
        ASSERT_TRUE(copy->RebuildFaceLists());
        FailAllocationsAfter(k, 1);
        const int got = copy->OptimizeVertex(0.05f, nullptr);
        StopFailingAllocations();
        const Records result(*copy);
        ASSERT_TRUE(mesh_checks::IsConsistent(*copy)) << k;
        if (got == 0) {
            ASSERT_TRUE(result == before) << k;
        } else {
            ASSERT_EQ(got, merged) << k;
            const bool triangleLost = debugOut.find(L"MObject::AddFace() : Not enough memory.") != std::wstring::npos;
            ASSERT_TRUE(result == expected || triangleLost) << k;
        }
        debugOut.clear();
    }
}

TEST_F(ObjectWeldTest, ManyCornersAreMendedOnAllThreadsAsOnOne)
{
    // Every quad of a 130 x 130 grid with corners of its own, as a DXF file
    // gives them: some copies a little off, quads whose corners meet after
    // most of the others (so one big batch is moved before they are mended)
    // and lines and deleted faces among them.
    std::mt19937 rng(21);
    MObject o;
    constexpr int kCells = 130;
    auto at = [](int x, int y) { return MPoint{float(x), float((x * 3 + y * 5) % 7) * 0.25f, float(y)}; };
    for (int y = 0; y < kCells; ++y)
        for (int x = 0; x < kCells; ++x) {
            int c[4];
            const int grid[4][2] = {{x, y}, {x + 1, y}, {x + 1, y + 1}, {x, y + 1}};
            for (int k = 0; k < 4; ++k) {
                MPoint p = at(grid[k][0], grid[k][1]);
                if (rng() % 9 == 0)
                    p.z += 0.0004f;
                c[k] = o.AddVertex(p);
            }
            const bool meet = y == kCells - 3 && x % 40 == 0;
            if (meet)
                c[3] = o.AddVertex(at(grid[2][0], grid[2][1]));
            const int f = o.AddFace(rng() % 50 == 0 ? 2 : 4, c);
            for (int k = 0; k < 4; ++k)
                o.faces[f].uv[k] = {float(rng() % 16) / 16, float(k) / 4};
        }
    for (int f = 5; f < o.faceSlots; f += 997)
        o.DeleteFace(f, true);
    // Some vertices stay out of the weld; the change marks start clear, so
    // that the marks of the corners that stay show.
    std::vector<unsigned char> filter(size_t(o.vertexSlots));
    for (auto& f : filter)
        f = rng() % 10 != 0;
    auto weld = [&](int threads) {
        SetSharedThreadCount(threads);
        std::unique_ptr<MObject> welded(o.Clone());
        EXPECT_TRUE(welded->RebuildFaceLists());
        for (int i = 0; i < welded->vertexSlots; ++i)
            welded->vertices[i].changed = 0;
        const int merged = welded->OptimizeVertex(0.001f, filter.data());
        SetSharedThreadCount(0);
        EXPECT_TRUE(mesh_checks::IsConsistent(*welded));
        return std::make_pair(merged, Records(*welded));
    };
    const auto one = weld(1);
    const auto all = weld(0);
    EXPECT_GT(one.first, kCells * kCells);
    EXPECT_EQ(all.first, one.first);
    EXPECT_TRUE(all.second == one.second);
}

TEST_F(ObjectWeldTest, ShortageChangesNothing)
{
    std::vector<MPoint> points;
    for (int i = 0; i < 300; ++i)
        points.push_back({float(i % 17), float(i % 5), 0.0f});
    for (long k = 0;; ++k) {
        PointSet set(points);
        FailAllocationsAfter(k, 1000000);
        const int merged = set.object.OptimizeVertex(0.5f, nullptr);
        StopFailingAllocations();
        if (merged > 0) {
            EXPECT_GT(k, 3);
            break;
        }
        for (int v = 0; v < int(points.size()); ++v)
            ASSERT_EQ(set.object.faces[set.faceOf[v]].index[0], v) << "after " << k << " allocations";
        ASSERT_NE(debugLog.find(L"MObject::OptimizeVertex() : not enough memory."), std::wstring::npos);
    }
}

} // namespace
