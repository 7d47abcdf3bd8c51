#include "tools/symmetry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>
#include <random>
#include <vector>

#include "foundation/thread_pool.h"
#include "model/object.h"
#include "settings/settings_record.h"
#include "tests/foundation/shared_thread_count.h"
#include "tools/mirror_vertex_search.h"

namespace {

MObject* Make(const std::vector<MPoint>& vertices, const std::vector<std::vector<int>>& faces = {})
{
    auto* o = new MObject;
    for (const MPoint& p : vertices)
        o->AddVertex(p);
    for (const std::vector<int>& f : faces)
        o->AddFace(int(f.size()), f.data());
    return o;
}

std::vector<SymmetryTable> Pair(MObject& o, float tol, const std::vector<unsigned char>& selected = {},
                                int* pairs = nullptr)
{
    std::vector<SymmetryTable> table(size_t(o.vertexSlots));
    const int n = FindSymmetryVertices(&o, table.data(), selected.empty() ? nullptr : selected.data(), tol);
    if (pairs)
        *pairs = n;
    return table;
}

TEST(Symmetry, PointTestsAndTheSettingForANegativeTolerance)
{
    gIniInfo.SetDefaults();
    gIniInfo.SymmetryDistance = 5.0f;
    EXPECT_TRUE(IsMirrorPoint({10, 0, 0}, {-10, 3, 4}, -1.0f));  // distance exactly 5
    EXPECT_FALSE(IsMirrorPoint({10, 0, 0}, {-10, 3, 4}, 4.9f));
    EXPECT_TRUE(IsOnMirrorPlane({-4.0f, 9, 9}, -1.0f));
    EXPECT_FALSE(IsOnMirrorPlane({5.5f, 0, 0}, -1.0f));
}

TEST(Symmetry, KindsPartnersAndTheToleranceEdge)
{
    std::unique_ptr<MObject> o(Make({{0, 0, 0}, {10, 0, 0}, {-10, 1, 0}, {0.001f, 5, 5}, {20, 0, 0}, {-20, 0, 2}}));
    int pairs = 0;
    const auto t = Pair(*o, 2.0f, {}, &pairs);
    EXPECT_EQ(pairs, 2);
    EXPECT_EQ(t[0].kind, 1);
    EXPECT_EQ(t[0].partner, -1);
    EXPECT_EQ(t[1].partner, 2);
    EXPECT_EQ(t[2].kind, 3);
    EXPECT_EQ(t[3].kind, 2);
    EXPECT_EQ(t[3].partner, -1);
    EXPECT_EQ(t[4].partner, 5);  // exactly at the tolerance: paired here...
    // ...but not by the single search, which wants strictly closer.
    EXPECT_EQ(FindMirrorVertex({20, 0, 0}, o->vertices.GetItems(), o->vertexSlots, 4, 2.0f, nullptr), -1);
    EXPECT_EQ(FindMirrorVertex({10, 0, 0}, o->vertices.GetItems(), o->vertexSlots, 1, 2.0f, nullptr), 2);

    std::unique_ptr<MObject> oneSide(Make({{1, 0, 0}, {2, 0, 0}}));
    const auto s = Pair(*oneSide, 5.0f, {}, &pairs);
    EXPECT_EQ(pairs, 0);
    EXPECT_EQ(s[0].kind, 2);
    EXPECT_EQ(s[1].partner, -1);
}

TEST(Symmetry, TiesTakeTheLowestSlotAndAPairedVertexIsNotGivenAgain)
{
    // 1 and 2 are equally near the mirror of 0; 3 is nearest to 1 but
    // comes after 0 has taken it.
    std::unique_ptr<MObject> o(Make({{10, 0, 0}, {-10, 1, 0}, {-10, -1, 0}, {10, 1.1f, 0}}));
    const auto t = Pair(*o, 3.0f);
    EXPECT_EQ(t[0].partner, 1);
    EXPECT_EQ(t[3].partner, 2);
    EXPECT_EQ(FindMirrorVertex({10, 0, 0}, o->vertices.GetItems(), o->vertexSlots, 0, 3.0f, nullptr), 1);
}

TEST(Symmetry, SelectedVerticesPairWithEachOtherAndTheUnselected)
{
    std::unique_ptr<MObject> o(Make({{10, 0, 0}, {30, 0, 0}, {-10, 0, 0}, {-30, 0, 0}, {50, 0, 0}, {-50, 0, 0}}));
    int pairs = 0;
    const auto t = Pair(*o, 1.0f, {1, 0, 1, 1, 0, 0}, &pairs);
    EXPECT_EQ(pairs, 2);
    EXPECT_EQ(t[0].partner, 2);  // both selected: 0 waited for 2
    EXPECT_EQ(t[3].partner, 1);  // selected 3 finds unselected 1
    EXPECT_EQ(t[4].partner, -1);  // unselected vertices only get found
}

TEST(Symmetry, FacesPairReversedAndDuplicatesOneToOne)
{
    // A triangle, its mirror reversed, the same mirror again, and a mirror
    // that runs the same way round (no partner).
    std::unique_ptr<MObject> o(Make({{10, 0, 0}, {20, 0, 0}, {10, 10, 0}, {-10, 0, 0}, {-20, 0, 0}, {-10, 10, 0}},
                                    {{0, 1, 2}, {5, 4, 3}, {3, 5, 4}, {3, 4, 5}}));
    const auto v = Pair(*o, 0.5f);
    std::vector<SymmetryFaceTable> f(4);
    EXPECT_EQ(FindSymmetryFaces(o.get(), f.data(), nullptr, v.data(), 0.5f), 1);
    EXPECT_EQ(f[0].partner, 1);
    EXPECT_EQ(f[0].kind, 2);
    EXPECT_EQ(f[1].kind, 3);
    EXPECT_EQ(f[1].partner, 0);
    EXPECT_EQ(o->faces[1].index[f[1].offset], 3);  // corner 0's mirror, then backwards
    EXPECT_EQ(f[2].partner, -1);
    EXPECT_EQ(f[3].partner, -1);
    int offset = -1;
    EXPECT_EQ(FindMirrorFace(o.get(), 0, &offset, 0.5f), 1);
    EXPECT_EQ(offset, f[0].offset);
    EXPECT_EQ(FindMirrorFace(o.get(), 3, nullptr, 0.5f), -1);
}

// A grid of quads on both sides, its vertices jittered within a tenth of
// the tolerance, against a brute-force nearest search and a plain face scan.
TEST(Symmetry, AJitteredMirroredGridAgreesWithPlainSearches)
{
    const float tol = 0.5f;
    std::mt19937 random(7);
    std::uniform_real_distribution<float> jitter(-0.02f, 0.02f);
    MObject o;
    const int n = 24;
    for (int side : {1, -1})
        for (int j = 0; j <= n; ++j)
            for (int i = 0; i <= n; ++i)
                o.AddVertex({side * (1.0f + float(i)) + jitter(random), float(j) + jitter(random), jitter(random)});
    const int row = n + 1, half = row * row;
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            const int a = j * row + i;
            o.AddFace4(4, a, a + 1, a + row + 1, a + row);
            o.AddFace4(4, half + a, half + a + row, half + a + row + 1, half + a + 1);
        }
    const auto table = Pair(o, tol);
    for (int i = 0; i < o.vertexSlots; ++i) {
        // Each vertex has one mirror within tol and its neighbours lie a unit
        // away, so the nearest is unique.
        float d = 0.0f;
        const int nearest = FindMirrorVertex(o.vertices[i].pos, o.vertices.GetItems(), o.vertexSlots, i, tol, &d);
        EXPECT_EQ(table[size_t(i)].partner, nearest) << i;
    }
    std::vector<SymmetryFaceTable> faces(size_t(o.faceSlots));
    EXPECT_EQ(FindSymmetryFaces(&o, faces.data(), nullptr, table.data(), tol), n * n);
    for (int f = 0; f < o.faceSlots; ++f) {
        int offset = -1;
        EXPECT_EQ(faces[size_t(f)].partner, FindMirrorFace(&o, f, &offset, tol)) << f;
        EXPECT_EQ(faces[size_t(f)].offset, offset);
    }
}

// Points on a lattice of half units, each with mirrors a step off or none,
// so that many lie exactly on the plane, at equal distances from a mirror
// point or on top of each other, across the cells of the search; some slots
// deleted, more vertices added once the search is made, some beyond the
// box it was made for. Every answer is the plain scan's, ties and the
// tolerance's edge included.
TEST(Symmetry, TheGrowingMirrorSearchAnswersAsThePlainScan)
{
    const float tol = 0.6f;
    std::mt19937 random(11);
    std::uniform_int_distribution<int> coordinate(-40, 40), step(-1, 1);
    const auto lattice = [&] {
        return MPoint{0.5f * float(coordinate(random)), 0.5f * float(coordinate(random)),
                      0.5f * float(coordinate(random))};
    };
    MObject o;
    const auto addCluster = [&](float scale) {
        const MPoint p = lattice() * scale;
        const int first = o.AddVertex(p);
        for (int k = step(random) + 1; k >= 0; --k)
            o.AddVertex(MPoint{-p.x + 0.5f * float(step(random)), p.y + 0.5f * float(step(random)), p.z});
        if (step(random) == 0)
            o.AddVertex(MPoint{0.0f, p.y, p.z});
        return first;
    };
    for (int i = 0; i < 150; ++i)
        addCluster(1.0f);
    for (int i = 0; i < o.vertexSlots; i += 7)
        o.DeleteVertexImmediate(i);
    const int before = o.vertexSlots;
    MMirrorVertexSearch search(o, tol);
    for (int i = 0; i < 40; ++i) {
        const int first = addCluster(i % 8 == 0 ? 1.5f : 1.0f);
        for (int v = first; v < o.vertexSlots; ++v)
            search.Add(v);
    }
    std::vector<MPoint> queries;
    for (int v = 0; v < o.vertexSlots; ++v)
        queries.push_back(o.vertices[v].pos);
    for (const MPoint& p : {MPoint{0.3f, 0.25f, 0.0f}, MPoint{-90.0f, 0.0f, 0.0f}, MPoint{0.0f, 0.0f, 0.0f}})
        queries.push_back(p);
    int found = 0;
    for (size_t q = 0; q < queries.size(); ++q)
        for (const int skip : {-1, int(q)})
            for (const int below : {before, o.vertexSlots}) {
                const int plain = FindMirrorVertex(queries[q], o.vertices.GetItems(), below, skip, tol, nullptr);
                ASSERT_EQ(search.Find(queries[q], skip, below), plain) << q << ", skip " << skip << ", below " << below;
                found += plain >= 0;
            }
    EXPECT_GT(found, int(queries.size()));
}

// The face pairing by its plain rule: in face order, each free face that
// can pair takes the lowest later free face running backwards through its
// corners' mirrors.
std::vector<SymmetryFaceTable> PlainFacePairs(const MObject& o, const std::vector<SymmetryTable>& v,
                                              const unsigned char* selected, int* pairs)
{
    std::map<std::vector<int>, std::vector<int>> byCorners;
    for (int f = 0; f < o.faceSlots; ++f) {
        const MFace& face = o.faces[f];
        if (face.numVertex < 1 || face.numVertex > 4)
            continue;
        std::vector<int> key(face.index, face.index + face.numVertex);
        std::sort(key.begin(), key.end());
        byCorners[key].push_back(f);
    }
    std::vector<SymmetryFaceTable> table(size_t(o.faceSlots), SymmetryFaceTable{0, -1, 0});
    *pairs = 0;
    for (int f = 0; f < o.faceSlots; ++f) {
        const MFace& face = o.faces[f];
        const int n = face.numVertex;
        if (table[size_t(f)].kind != 0 || n < 1 || n > 4)
            continue;
        std::vector<int> m(static_cast<size_t>(n));
        int side = 0;
        bool pairable = true;
        for (int j = 0; j < n; ++j) {
            const SymmetryTable& t = v[size_t(face.index[j])];
            m[size_t(j)] = t.kind == 1 ? face.index[j] : t.partner;
            pairable = pairable && t.kind != 0 && m[size_t(j)] >= 0;
            if (side == 0 && t.kind >= 2)
                side = t.kind;
        }
        if (!pairable || side == 0)
            continue;
        std::vector<int> key = m;
        std::sort(key.begin(), key.end());
        const auto found = byCorners.find(key);
        if (found == byCorners.end())
            continue;
        for (int q : found->second) {
            const MFace& other = o.faces[q];
            if (q <= f || table[size_t(q)].kind != 0 || other.numVertex != n ||
                (selected && !selected[f] && !selected[q]))
                continue;
            int offset = -1;
            for (int e = 0; e < n && offset < 0; ++e) {
                bool match = true;
                for (int j = 0; j < n && match; ++j)
                    match = other.index[(e - j + n) % n] == m[size_t(j)];
                if (match)
                    offset = e;
            }
            if (offset < 0)
                continue;
            table[size_t(f)] = SymmetryFaceTable{side, q, offset};
            table[size_t(q)] = SymmetryFaceTable{5 - side, f, offset};
            ++*pairs;
            break;
        }
    }
    return table;
}

// A jittered mirrored grid large enough to be paired in several parallel
// parts, with what makes the order matter: duplicates and rotated copies of
// faces and mirrors appended far from their partners, triangles, lines and
// points on and off the plane, faces whose mirror runs the same way round,
// deleted faces, and a face selection.
TEST(Symmetry, FacePairsOfAMessyMeshEqualThePlainRuleInParallel)
{
    const SharedThreadCountForScope threads(4);
    const float tol = 0.5f;
    std::mt19937 random(11);
    std::uniform_real_distribution<float> jitter(-0.02f, 0.02f);
    MObject o;
    const int n = 96, row = n + 1, half = row * row;
    for (int side : {1, -1})
        for (int j = 0; j <= n; ++j)
            for (int i = 0; i <= n; ++i)
                o.AddVertex({side * (1.0f + float(i)) + jitter(random), float(j) + jitter(random), jitter(random)});
    const int plane = o.vertexSlots;
    for (int j = 0; j <= n; ++j)
        o.AddVertex({jitter(random) * 0.1f, float(j), 0.0f});
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            const int a = j * row + i;
            o.AddFace4(4, a, a + 1, a + row + 1, a + row);
            o.AddFace4(4, half + a, half + a + row, half + a + row + 1, half + a + 1);
        }
    std::uniform_int_distribution<int> cell(0, n - 1), corner(0, 3), any(0, 2 * n * n - 1);
    for (int k = 0; k < 600; ++k) {
        const int a = cell(random) * row + cell(random);
        const int quad[4] = {a, a + 1, a + row + 1, a + row};
        const int r = corner(random);
        switch (k % 6) {
        case 0: {  // a copy of a grid face or its mirror, rotated
            const MFace& f = o.faces[any(random)];
            const int c[4] = {f.index[r], f.index[(r + 1) % 4], f.index[(r + 2) % 4], f.index[(r + 3) % 4]};
            o.AddFace(4, c);
            break;
        }
        case 1: {  // a triangle and, sometimes, its mirror reversed
            const int t[3] = {quad[0], quad[1], quad[2]};
            o.AddFace(3, t);
            const int m[3] = {half + quad[2], half + quad[1], half + quad[0]};
            if (r != 0)
                o.AddFace(3, m);
            break;
        }
        case 2: {  // a mirror running the same way round: no partner
            const int m[4] = {half + quad[0], half + quad[1], half + quad[2], half + quad[3]};
            o.AddFace(4, m);
            break;
        }
        case 3: {  // a line, its mirror either way round
            const int l[2] = {quad[0], quad[1]};
            const int m[2] = {half + quad[r & 1], half + quad[1 - (r & 1)]};
            o.AddFace(2, l);
            o.AddFace(2, m);
            break;
        }
        case 4: {  // a triangle on the plane and its mirror
            const int j = cell(random);
            const int t[3] = {plane + j, j * row, plane + j + 1};
            const int m[3] = {plane + j + 1, half + j * row, plane + j};
            o.AddFace(3, t);
            o.AddFace(3, m);
            break;
        }
        default: {  // points: off the plane pair, on it never
            const int p[1] = {quad[r]};
            const int m[1] = {half + quad[r]};
            const int q[1] = {plane + cell(random)};
            o.AddFace(1, p);
            o.AddFace(1, m);
            o.AddFace(1, q);
        }
        }
    }
    // Two copies of a face, then two of its mirror: the second copy's
    // first match is taken by the first, and it takes the other.
    for (int face : {0, 0, 1, 1}) {
        const int c[4] = {o.faces[face].index[0], o.faces[face].index[1], o.faces[face].index[2],
                          o.faces[face].index[3]};
        o.AddFace(4, c);
    }
    for (int k = 0; k < 40; ++k)
        o.DeleteFace(1 + any(random), false);
    ASSERT_GT(o.faceSlots, 16384);
    const auto vertices = Pair(o, tol);
    std::vector<unsigned char> selected(size_t(o.faceSlots));
    for (unsigned char& s : selected)
        s = (random() % 3) == 0;
    const unsigned char* const selections[2] = {nullptr, selected.data()};
    std::vector<int> pairs;
    for (const unsigned char* sel : selections) {
        int expectedPairs = 0;
        const auto expected = PlainFacePairs(o, vertices, sel, &expectedPairs);
        std::vector<SymmetryFaceTable> table(size_t(o.faceSlots), SymmetryFaceTable{7, 7, 7});
        EXPECT_EQ(FindSymmetryFaces(&o, table.data(), sel, vertices.data(), tol), expectedPairs);
        int mismatches = 0;
        for (int f = 0; f < o.faceSlots; ++f) {
            const SymmetryFaceTable& a = table[size_t(f)];
            const SymmetryFaceTable& b = expected[size_t(f)];
            if (a.kind != b.kind || a.partner != b.partner || a.offset != b.offset) {
                if (++mismatches <= 5)
                    ADD_FAILURE() << "face " << f << ": " << a.kind << " " << a.partner << " " << a.offset
                                  << ", plainly " << b.kind << " " << b.partner << " " << b.offset;
            }
        }
        EXPECT_EQ(mismatches, 0);
        pairs.push_back(expectedPairs);
    }
    EXPECT_GT(pairs[0], n * n);
    EXPECT_GT(pairs[1], 0);
    EXPECT_LT(pairs[1], pairs[0]);
}

// The whole-object vertex pass by its plain rule: in slot order, each
// unpaired live vertex off the plane that may look takes the nearest free
// vertex across the plane it may take, within tol inclusive, of equal
// distances the lowest slot.
std::vector<int> PlainVertexPartners(const MObject& o, const unsigned char* selected, float tol)
{
    const auto side = [&](int i) {
        const MVertex& v = o.vertices[i];
        return v.refCount == 0 ? 0 : v.pos.x > 0.0f ? 2 : v.pos.x < 0.0f ? 3 : 1;
    };
    const auto cell = [&](const MPoint& p) {
        return std::make_tuple(int(std::floor(p.x / tol)), int(std::floor(p.y / tol)), int(std::floor(p.z / tol)));
    };
    std::map<std::tuple<int, int, int>, std::vector<int>> buckets;
    for (int i = 0; i < o.vertexSlots; ++i)
        if (side(i) >= 2)
            buckets[cell(o.vertices[i].pos)].push_back(i);
    std::vector<int> partner(size_t(o.vertexSlots), -1);
    for (int i = 0; i < o.vertexSlots; ++i) {
        if (side(i) < 2 || partner[size_t(i)] >= 0 || (selected && !selected[i]))
            continue;
        const MPoint p = o.vertices[i].pos;
        const MPoint mirror{-p.x, p.y, p.z};
        const auto [cx, cy, cz] = cell(mirror);
        int best = -1;
        float bestD2 = tol * tol;
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy)
                for (int dz = -1; dz <= 1; ++dz) {
                    const auto found = buckets.find(std::make_tuple(cx + dx, cy + dy, cz + dz));
                    if (found == buckets.end())
                        continue;
                    for (int j : found->second) {
                        if (side(j) == side(i) || partner[size_t(j)] >= 0 || j == i ||
                            (selected && selected[j] && j > i))
                            continue;
                        const MPoint d = o.vertices[j].pos - mirror;
                        const float d2 = d.x * d.x + d.y * d.y + d.z * d.z;
                        if (d2 < bestD2 || (d2 == bestD2 && (best < 0 || j < best))) {
                            bestD2 = d2;
                            best = j;
                        }
                    }
                }
        if (best >= 0) {
            partner[size_t(i)] = best;
            partner[size_t(best)] = i;
        }
    }
    return partner;
}

// A jittered mirrored grid flat in z, large enough to be searched in
// several parallel parts, with near copies of vertices on both sides (so a
// nearest one is often taken first), exact ties, vertices on the plane and
// deleted ones, with and without a selection.
TEST(Symmetry, VertexPairsOfACrowdedMeshEqualThePlainRuleInParallel)
{
    const SharedThreadCountForScope threads(4);
    const float tol = 0.3f;
    std::mt19937 random(5);
    std::uniform_real_distribution<float> jitter(-0.05f, 0.05f);
    MObject o;
    const int n = 128;
    for (int side : {1, -1})
        for (int j = 0; j <= n; ++j)
            for (int i = 0; i <= n; ++i)
                o.AddVertex({side * (0.5f + float(i)) + jitter(random), float(j) + jitter(random), 0.0f});
    std::uniform_int_distribution<int> any(0, o.vertexSlots - 1);
    for (int k = 0; k < 3000; ++k) {
        const MPoint p = o.vertices[any(random)].pos;
        o.AddVertex({p.x + jitter(random), p.y + jitter(random), 0.0f});
    }
    for (int k = 0; k < 200; ++k) {
        // Two vertices exactly as far from the mirror of a third.
        const float y = float(k % n), x = 0.5f + float(k % 7);
        o.AddVertex({x, y + 0.5f, 0.0f});
        o.AddVertex({-x, y + 0.5f + 0.125f, 0.0f});
        o.AddVertex({-x, y + 0.5f - 0.125f, 0.0f});
    }
    for (int j = 0; j <= n; ++j)
        o.AddVertex({0.0f, float(j), 0.0f});
    for (int k = 0; k < 100; ++k)
        o.DeleteVertex(any(random), false);
    ASSERT_GT(o.vertexSlots, 2 * 16384);
    std::vector<unsigned char> selected(size_t(o.vertexSlots));
    for (unsigned char& s : selected)
        s = random() % 2;
    const unsigned char* const selections[2] = {nullptr, selected.data()};
    for (const unsigned char* sel : selections) {
        const std::vector<int> expected = PlainVertexPartners(o, sel, tol);
        std::vector<SymmetryTable> table(size_t(o.vertexSlots), SymmetryTable{9, 9});
        const int pairs = FindSymmetryVertices(&o, table.data(), sel, tol);
        int mismatches = 0, expectedPairs = 0;
        for (int i = 0; i < o.vertexSlots; ++i) {
            expectedPairs += expected[size_t(i)] > i;
            if (table[size_t(i)].partner != expected[size_t(i)] && ++mismatches <= 5)
                ADD_FAILURE() << "vertex " << i << ": " << table[size_t(i)].partner << ", plainly "
                              << expected[size_t(i)];
        }
        EXPECT_EQ(mismatches, 0);
        EXPECT_EQ(pairs, expectedPairs);
        EXPECT_GT(pairs, (n + 1) * (n + 1) / 2);
    }
}

} // namespace
