#include "tools/symmetry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "model/object.h"
#include "settings/settings_record.h"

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

} // namespace
