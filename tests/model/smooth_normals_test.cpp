/*
 * Tests how corner normals are smoothed, both as one normal per face corner and as a table of
 * distinct normals with indices. Small meshes with hand-worked results cover angles, zero sums,
 * empty input and refused calls. Larger random meshes are checked against slow reference versions
 * written here, which group faces at a vertex in slot order. Results are mostly compared bit for
 * bit, so the order in which normals are added is part of what is tested. The fixture records
 * debug messages and undoes forced allocation failures after a test.
 */
#include "model/smooth_normals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "foundation/debug_print.h"
#include "model/object.h"
#include "normal_meshes.h"
#include "tests/foundation/shared_thread_count.h"
#include "platform/memory.h"

namespace {

using normal_meshes::BuildCube;
using normal_meshes::BuildGrid;
using normal_meshes::SameBits;

class SmoothNormalsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The sink holds a pointer to this fixture, so TearDown has to replace it before the two
        // vectors are destroyed.
        SetDebugPrintSink([this](const wchar_t* text, int quiet) {
            debugLog.push_back(text);
            quietFlags.push_back(quiet);
        });
    }
    void TearDown() override
    {
        // Allocation failure is switched on outside the fixture, so it is ended here too, in case
        // a test returns early while it is on.
        StopFailingAllocations();
        SetDebugPrintSink({});
    }

    std::vector<std::wstring> debugLog;
    // Runs parallel to debugLog: entry i is the quiet argument that came with message i.
    std::vector<int> quietFlags;
};

// A value the tests do not expect as a result, so a corner that was not written shows up as (9, 9,
// 9).
const MPoint kPoisonNormal{9.0f, 9.0f, 9.0f};

// The normals go into a separate buffer with one entry per face slot. The object's own face
// normals stay uncomputed, which NoFacesAndMissingArrays relies on.
std::vector<MPoint> FaceNormals(MObject& o)
{
    std::vector<MPoint> n(o.faceSlots);
    EXPECT_TRUE(o.UpdateFaceNormal(n.data()));
    return n;
}

// Fills the output with poison first, so that a corner the call skips cannot pass for a computed
// one.
std::vector<MFaceNormal> Corners(MObject& o, const std::vector<MPoint>& faceNormals, bool ignoreAngle)
{
    std::vector<MFaceNormal> out(o.faceSlots);
    for (MFaceNormal& c : out) {
        for (MPoint& p : c.normal)
            p = kPoisonNormal;
    }
    EXPECT_TRUE(GetGouraudNormal(&o, faceNormals.data(), out.data(), ignoreAngle));
    return out;
}

TEST_F(SmoothNormalsTest, CubeCornersKeepTheirFaceNormalsUnlessTheAngleIsIgnored)
{
    MObject o;
    BuildCube(o);
    const std::vector<MPoint> n = FaceNormals(o);

    // Neighbouring cube faces stand at 90 degrees, beyond the object's initial smoothing angle, so
    // each corner is alone in its group and keeps its face normal exactly.
    const std::vector<MFaceNormal> sharp = Corners(o, n, false);
    for (int f = 0; f < 6; ++f) {
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(sharp[f].normal[k], n[f]) << f << "." << k;
    }

    // All three corners at a vertex share the normalised sum, which points
    // out along the vertex's diagonal.
    const std::vector<MFaceNormal> round = Corners(o, n, true);
    // At the vertex (1, 1, 1) the three face normals add up to (1, 1, 1), whose length is the root
    // of 3, so each component becomes about 0.577. The other vertices differ only in signs.
    const float third = 1.0f / std::sqrt(3.0f);
    for (int f = 0; f < 6; ++f) {
        for (int k = 0; k < 4; ++k) {
            const MPoint& c = round[f].normal[k];
            const MPoint& p = o.vertices[o.faces[f].index[k]].pos;
            EXPECT_NEAR(c.x, p.x * third, 1e-6f);
            EXPECT_NEAR(c.y, p.y * third, 1e-6f);
            EXPECT_NEAR(c.z, p.z * third, 1e-6f);
            // Looks up the other corners at the same vertex. They must match to the bit, as they
            // belong to one group with a single sum.
            for (int g = 0; g < 6; ++g) {
                for (int m = 0; m < 4; ++m) {
                    if (o.faces[g].index[m] == o.faces[f].index[k]) {
                        EXPECT_TRUE(SameBits(round[g].normal[m], c));
                    }
                }
            }
        }
    }
}

// A group of one is copied without normalising, while a group of two or more is normalised. On an
// edge of the grid two normals of (0, 0, 2) add up to (0, 0, 4) and give (0, 0, 1).
TEST_F(SmoothNormalsTest, SharedCornersAreNormalisedAndLoneOnesKeptAsTheyAre)
{
    MObject o;
    BuildGrid(o, 3, 3, [](int, int) { return 0.0f; });
    // Not unit length, so normalisation shows.
    const std::vector<MPoint> n(o.faceSlots, MPoint{0.0f, 0.0f, 2.0f});
    const std::vector<MFaceNormal> c = Corners(o, n, false);
    const int grid[4] = {0, 3, 15, 12}; // the four grid corners
    for (int f = 0; f < o.faceSlots; ++f) {
        for (int k = 0; k < 4; ++k) {
            const int v = o.faces[f].index[k];
            // The grid has 4 vertices in a row, 0 to 15 in total, and only its four outer corners
            // belong to a single face.
            const bool lone = v == grid[0] || v == grid[1] || v == grid[2] || v == grid[3];
            EXPECT_EQ(c[f].normal[k], (lone ? MPoint{0, 0, 2} : MPoint{0, 0, 1})) << f << "." << k;
        }
    }
}

// Three triangles round vertex 0, with chosen face normals.
struct Fan {
    MObject o;
    Fan()
    {
        o.AddVertex({0, 0, 0});
        // Vertices 1 to 6 form the rim, two for each triangle, so no rim vertex is shared and
        // vertex 0 is the only place where faces can be grouped.
        for (int i = 0; i < 6; ++i)
            o.AddVertex({float(i), 1.0f, 0.0f});
        // Gives the faces (0, 1, 2), (0, 3, 4) and (0, 5, 6), so corner 0 of each face is the
        // shared one.
        for (int i = 0; i < 3; ++i)
            o.AddFace4(3, 0, 1 + 2 * i, 2 + 2 * i, -1);
    }
};

TEST_F(SmoothNormalsTest, OppositeNormalsCancelAndTheNextFaceOpensAGroup)
{
    Fan fan;
    const MPoint up{0, 0, 1}, side{0, 1, 0};
    const std::vector<MPoint> n = {up, -up, side};
    // With the angle ignored, -up joins up and the sum becomes zero. A zero sum has no direction
    // to compare with, so side cannot join it and starts a second group.
    const std::vector<MFaceNormal> c = Corners(fan.o, n, true);
    // The first group's sum became zero and stays so.
    EXPECT_EQ(c[0].normal[0], MPoint{});
    EXPECT_EQ(c[1].normal[0], MPoint{});
    EXPECT_EQ(c[2].normal[0], side);
    // Rim corners are alone at their vertices and keep the face normal, whatever happened at
    // vertex 0.
    EXPECT_EQ(c[0].normal[1], up);
    EXPECT_EQ(c[1].normal[2], -up);
}

TEST_F(SmoothNormalsTest, ZeroFaceNormalJoinsNoGroup)
{
    // The position matters: a zero normal in face 0 opens the first group and the later faces must
    // pass it by, while in face 1 or 2 it must not join the group already there. The other two
    // faces sum to (0, 0, 2), normalised to (0, 0, 1).
    for (int zeroFace = 0; zeroFace < 3; ++zeroFace) {
        Fan fan;
        std::vector<MPoint> n(3, MPoint{0, 0, 1});
        n[zeroFace] = MPoint{};
        const std::vector<MFaceNormal> c = Corners(fan.o, n, true);
        for (int f = 0; f < 3; ++f)
            EXPECT_EQ(c[f].normal[0], n[f]) << zeroFace << " " << f;
    }
}

TEST_F(SmoothNormalsTest, NoFacesAndMissingArrays)
{
    MObject empty;
    // With no faces there is nothing to read or write, so null arrays are accepted, whereas a null
    // object is refused.
    EXPECT_TRUE(GetGouraudNormal(&empty, nullptr, nullptr, false));
    EXPECT_FALSE(GetGouraudNormal(nullptr, nullptr, nullptr, false));
    MNormalInfo info;
    EXPECT_TRUE(info.Build(&empty));
    EXPECT_EQ(info.normals, nullptr);
    MIndexedNormalInfo indexed;
    EXPECT_TRUE(indexed.Build(&empty));
    EXPECT_EQ(indexed.normals, nullptr);
    EXPECT_EQ(indexed.count, 0);

    MObject o;
    BuildCube(o);
    std::vector<MFaceNormal> out(6);
    // The temporary vector lives until the end of the whole statement, so its data stays valid
    // during the call.
    EXPECT_FALSE(GetGouraudNormal(&o, FaceNormals(o).data(), nullptr, false));
    // Null face normals mean the object's own, which are not computed yet.
    EXPECT_FALSE(GetGouraudNormal(&o, nullptr, out.data(), false));
    ASSERT_TRUE(o.UpdateFaceNormal(nullptr));
    ASSERT_TRUE(GetGouraudNormal(&o, nullptr, out.data(), false));
    EXPECT_EQ(out[2].normal[1], o.faceNormals[2]);
    // The calls refused above for missing arguments return false without a debug message.
    EXPECT_TRUE(debugLog.empty());
}

TEST_F(SmoothNormalsTest, FailuresLeaveTheOutputAsItWas)
{
    MObject o;
    BuildCube(o);
    const std::vector<MPoint> n = FaceNormals(o);
    std::vector<MFaceNormal> out(6);
    for (MFaceNormal& c : out) {
        for (MPoint& p : c.normal)
            p = kPoisonNormal;
    }
    // True while every corner still holds the poison value, which means that none of the failed
    // calls wrote to the output.
    const auto untouched = [&] {
        for (const MFaceNormal& c : out) {
            for (const MPoint& p : c.normal) {
                if (p != kPoisonNormal)
                    return false;
            }
        }
        return true;
    };

    // The first argument is the number of allocations that still succeed. With 0 the first one
    // fails and with 1 the second, and the two messages checked below tell these cases apart.
    FailAllocationsAfter(0, LONG_MAX);
    EXPECT_FALSE(GetGouraudNormal(&o, n.data(), out.data(), false));
    FailAllocationsAfter(1, LONG_MAX);
    EXPECT_FALSE(GetGouraudNormal(&o, n.data(), out.data(), false));
    StopFailingAllocations();
    // The cube has vertices 0 to 7, so 99 is out of range. It sits in face 4, yet faces 0 to 3
    // must stay unwritten too, so a bad index has to be found before output begins.
    o.faces[4].index[2] = 99;
    EXPECT_FALSE(GetGouraudNormal(&o, n.data(), out.data(), false));
    EXPECT_TRUE(untouched());
    EXPECT_EQ(debugLog, (std::vector<std::wstring>{L"GetGouraudNormal() : not enough memory. (f=6)\n",
                                                   L"GetGouraudNormal() : not enough memory. (v=8 f=6)\n",
                                                   L"GetGouraudNormal() : Illegal index of vertex(99).\n"}));
    EXPECT_EQ(quietFlags, (std::vector<int>{1, 1, 1}));
}

// The corner normals as their definition reads: at each vertex the surfaces
// in slot order join the first group whose sum lies within the angle.
std::vector<MFaceNormal> CornersReference(const MObject& o, const MPoint* n)
{
    // The angle is in degrees and is compared through its cosine: 30 degrees gives a limit of
    // about 0.866, and a larger cosine means a smaller angle.
    const float limit = std::cos(o.smoothAngle * 0.017453292f);
    struct Group {
        MPoint sum;
        int count;
    };
    // Group numbers at each vertex in the order they were opened. The search below takes the first
    // that fits, not the closest, so this order affects the result.
    std::vector<std::vector<int>> groupsAt(o.vertexSlots);
    std::vector<Group> groups;
    // Four entries per face slot. Those left at -1, such as the fourth corner of a triangle, come
    // out as a zero normal.
    std::vector<int> joined(size_t(o.faceSlots) * 4, -1);
    for (int f = 0; f < o.faceSlots; ++f) {
        if (o.faces[f].numVertex < 3)
            continue;
        const float nn = n[f].LengthSquared();
        for (int k = 0; k < o.faces[f].numVertex; ++k) {
            std::vector<int>& at = groupsAt[o.faces[f].index[k]];
            int g = -1;
            for (int id : at) {
                const float ss = groups[id].sum.LengthSquared();
                // The comparison is with the running sum, so face order matters. With unit normals
                // in one plane at 0, 25 and 50 degrees and a limit of 30, the first two sum to
                // 12.5 degrees and 50 is left out. In the order 25, 50, 0 the sum lies at 37.5 and
                // 0 is left out instead.
                if (ss > 0.0f && nn > 0.0f && groups[id].sum.Dot(n[f]) / std::sqrt(ss * nn) >= limit) {
                    g = id;
                    break;
                }
            }
            if (g < 0) {
                g = int(groups.size());
                groups.push_back({n[f], 0});
                at.push_back(g);
            } else {
                groups[g].sum += n[f];
            }
            ++groups[g].count;
            joined[size_t(f) * 4 + k] = g;
        }
    }
    for (Group& g : groups) {
        // Waits until all faces are added, since normalising earlier would change the weight of
        // later normals. A lone normal keeps its exact bits.
        if (g.count > 1)
            NormalizeVector3(g.sum);
    }
    std::vector<MFaceNormal> out(o.faceSlots);
    for (int f = 0; f < o.faceSlots; ++f) {
        for (int k = 0; k < 4; ++k)
            out[f].normal[k] = joined[size_t(f) * 4 + k] < 0 ? MPoint{} : groups[joined[size_t(f) * 4 + k]].sum;
    }
    return out;
}

::testing::AssertionResult SameCorners(const MObject& o, const MFaceNormal* got, const std::vector<MFaceNormal>& want)
{
    for (int f = 0; f < o.faceSlots; ++f) {
        // Faces with fewer than three vertices are not compared. For a triangle the fourth corner
        // is compared as well and must be zero.
        for (int k = 0; k < 4 && o.faces[f].numVertex >= 3; ++k) {
            if (!SameBits(got[f].normal[k], want[size_t(f)].normal[k]))
                return ::testing::AssertionFailure() << "corner " << f << "." << k;
        }
    }
    return ::testing::AssertionSuccess();
}

// A mesh big enough to be grouped in several vertex ranges on the pool, its
// faces in an order unlike its vertices', creased: every pass, the full one,
// the object's own after a few moved vertices and after many, is one pass in
// face order, whatever the number of threads.
TEST_F(SmoothNormalsTest, LargeMeshesGroupAsOnePassInFaceOrder)
{
    constexpr int kSide = 330;
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> height(-0.8f, 0.8f);
    MObject o;
    for (int j = 0; j <= kSide; ++j) {
        // Random heights appear only in blocks of 7 by 5 vertices, with flat ones between them, so
        // some vertices keep one group and others need several.
        for (int i = 0; i <= kSide; ++i)
            o.AddVertex({float(i), float(j), (i / 7 + j / 5) % 3 == 0 ? height(rng) : 0.0f});
    }
    std::vector<int> cells(kSide * kSide);
    for (int c = 0; c < kSide * kSide; ++c)
        cells[size_t(c)] = c;
    // Shuffled cells make faces that share a vertex lie far apart in slot order, so grouping by
    // vertex range has to restore that order itself.
    std::shuffle(cells.begin(), cells.end(), rng);
    for (int c : cells) {
        // Turns a cell number into its first vertex. A row has 330 cells but 331 vertices, so cell
        // 331 is row 1, column 1, which is vertex 332.
        const int v = c / kSide * (kSide + 1) + c % kSide;
        if (c % 3 == 0) {
            o.AddFace4(3, v, v + kSide + 1, v + kSide + 2, -1);
            o.AddFace4(3, v, v + kSide + 2, v + 1, -1);
        } else {
            o.AddFace4(4, v, v + kSide + 1, v + kSide + 2, v + 1);
        }
    }
    o.smoothAngle = 30.0f;
    for (int threads : {1, 8}) {
        SharedThreadCountForScope pool(threads);
        // Each thread count starts from a fresh copy, because the moves below would otherwise
        // carry over into the next round.
        std::unique_ptr<MObject> clone(o.Clone());
        ASSERT_NE(clone, nullptr);
        MObject& copy = *clone;
        const std::vector<MPoint> n = FaceNormals(copy);
        std::vector<MFaceNormal> full(copy.faceSlots);
        ASSERT_TRUE(GetGouraudNormal(&copy, n.data(), full.data(), false));
        EXPECT_TRUE(SameCorners(copy, full.data(), CornersReference(copy, n.data()))) << threads;

        ASSERT_TRUE(copy.UpdateGouraudNormal());
        EXPECT_TRUE(SameCorners(copy, copy.cornerNormals.GetItems(), CornersReference(copy, n.data()))) << threads;
        for (int moved : {40, 20000}) {
            for (int i = 0; i < moved; ++i) {
                const int v = int(rng() % unsigned(copy.vertexSlots));
                copy.SetVertexPos(v, copy.vertices[v].pos + MPoint{0.0f, 0.0f, height(rng)});
            }
            copy.SetModified();
            ASSERT_TRUE(copy.UpdateGouraudNormal());
            // The reference takes the object's own face normals after the update, so this checks
            // the grouping done with them and not the face normals themselves.
            EXPECT_TRUE(SameCorners(copy, copy.cornerNormals.GetItems(),
                                    CornersReference(copy, copy.faceNormals.GetItems())))
                << threads << " " << moved;
        }
    }
    EXPECT_TRUE(debugLog.empty());
}

// --- indexed normals -----------------------------------------------------------

struct Indexed {
    int count = 0;
    // One row per face slot, with -1 in the corners a face does not use.
    std::vector<std::array<int, 4>> indices;
    std::vector<MPoint> normals;
};

// The indexed normals as their definition reads: the grouping, then every
// node compared with every earlier one.
Indexed NormalsReference(const MObject& o, const MPoint* faceNormals, bool ignoreAngle)
{
    struct Node {
        MPoint sum;
        int count;
        int next;
    };
    // Flat shading sets a limit no cosine can reach, so each corner gets its own group. Ignoring
    // the angle comes second and overrides this; its limit lies just under -1 so that rounding
    // cannot exclude opposite normals.
    float limit = o.shading == 0 ? 1.01f : std::cos(o.smoothAngle * 0.017453292f);
    if (ignoreAngle)
        limit = -1.0001f;
    // The first vertexSlots nodes are the first groups of the vertices, and further groups are
    // appended and chained through next. A vertex no face uses keeps count 0 and a zero sum, which
    // still enters the table.
    std::vector<Node> nodes(o.vertexSlots, Node{{}, 0, -1});
    Indexed r;
    r.indices.assign(o.faceSlots, {-1, -1, -1, -1});
    for (int f = 0; f < o.faceSlots; ++f) {
        const MPoint& n = faceNormals[f];
        const float nn = n.x * n.x + n.y * n.y + n.z * n.z;
        for (int k = 0; k < o.faces[f].numVertex; ++k) {
            const int v = o.faces[f].index[k];
            int joined = -1;
            if (nodes[v].count == 0) {
                nodes[v] = {n, 1, -1};
                joined = v;
            } else {
                int last = v;
                for (int i = v; i >= 0; i = nodes[i].next) {
                    const MPoint& s = nodes[i].sum;
                    const float ss = s.x * s.x + s.y * s.y + s.z * s.z;
                    // A zero or NaN length counts as cosine 0 here, so such a normal does join
                    // when the limit is 0 or less, for example when the angle is ignored.
                    // CornersReference never lets it join.
                    const float cosine = ss > 0.0f && nn > 0.0f ? s.Dot(n) / std::sqrt(ss * nn) : 0.0f;
                    if (cosine >= limit) {
                        joined = i;
                        break;
                    }
                    last = i;
                }
                if (joined < 0) {
                    nodes.push_back({n, 1, -1});
                    joined = int(nodes.size()) - 1;
                    // The chain is linked by index because push_back may move the nodes, and at
                    // the end so that older groups are tried first.
                    nodes[last].next = joined;
                } else {
                    nodes[joined].sum += n;
                    ++nodes[joined].count;
                }
            }
            r.indices[f][k] = joined;
        }
    }
    std::vector<int> output(nodes.size());
    for (size_t i = 0; i < nodes.size(); ++i) {
        if (nodes[i].count > 1)
            NormalizeVector3(nodes[i].sum);
        output[i] = -1;
        for (size_t j = 0; j < i && output[i] < 0; ++j) {
            // Sums are compared after normalising. Equality treats -0 and +0 as the same and keeps
            // the bits of the earlier one, while a NaN never equals anything and gets an entry of
            // its own.
            if (nodes[j].sum == nodes[i].sum)
                output[i] = output[j];
        }
        if (output[i] < 0) {
            output[i] = int(r.normals.size());
            r.normals.push_back(nodes[i].sum);
        }
    }
    for (int f = 0; f < o.faceSlots; ++f) {
        // Until here the rows hold node numbers; now they become positions in the table of
        // distinct normals.
        for (int k = 0; k < o.faces[f].numVertex; ++k)
            r.indices[f][k] = output[r.indices[f][k]];
    }
    r.count = int(r.normals.size());
    return r;
}

Indexed Compute(MObject& o, const MPoint* faceNormals, bool ignoreAngle)
{
    Indexed r;
    r.indices.assign(o.faceSlots, {-1, -1, -1, -1});
    r.normals.assign(size_t(o.faceSlots) * 4 + 1, kPoisonNormal);
    EXPECT_TRUE(GetIndexedGouraudNormal(&r.count, &o, faceNormals, reinterpret_cast<int(*)[4]>(r.indices.data()),
                                        r.normals.data(), o.faceSlots * 4, ignoreAngle));
    r.normals.resize(r.count);
    return r;
}

::testing::AssertionResult SameIndexed(const MObject& o, const Indexed& got, const Indexed& want)
{
    if (got.count != want.count)
        return ::testing::AssertionFailure() << "count " << got.count << " instead of " << want.count;
    for (int i = 0; i < got.count; ++i) {
        // NaNs are accepted as equal when both x components are NaN, as their bits may differ.
        // Other normals must match to the bit.
        if (!SameBits(got.normals[i], want.normals[i]) && !(std::isnan(got.normals[i].x) && std::isnan(want.normals[i].x)))
            return ::testing::AssertionFailure() << "normal " << i;
    }
    for (int f = 0; f < o.faceSlots; ++f) {
        for (int k = 0; k < o.faces[f].numVertex; ++k) {
            // Equal indices also mean that both sides number the distinct normals in the same
            // order.
            if (got.indices[f][k] != want.indices[f][k])
                return ::testing::AssertionFailure() << "index " << f << "." << k;
        }
    }
    return ::testing::AssertionSuccess();
}

// A bumpy grid with triangles, lines, deleted faces, degenerate faces and
// vertices no face uses.
void BuildMixed(MObject& o, std::mt19937& rng)
{
    std::uniform_real_distribution<float> height(-0.6f, 0.6f);
    std::vector<float> z(11 * 11);
    for (float& h : z)
        h = height(rng);
    BuildGrid(o, 10, 10, [&](int i, int j) { return z[j * 11 + i]; });
    for (int i = 0; i < 20; ++i) {
        // The grid has 11 by 11 vertices, 0 to 120. The three picks may coincide, which gives
        // degenerate faces, and the count below makes about half of the new faces lines.
        const int a = int(rng() % 121), b = int(rng() % 121), c = int(rng() % 121);
        o.AddFace4(2 + int(rng() % 2), a, b, c, -1);
    }
    for (int i = 0; i < 10; ++i)
        o.DeleteFace(int(rng() % unsigned(o.faceSlots)), false);
    o.AddVertex({50, 50, 50});
    // Puts vertex 60 on top of its neighbour 61, so an edge between them shrinks to zero length.
    o.SetVertexPos(60, o.vertices[61].pos);
}

TEST_F(SmoothNormalsTest, IndexedNormalsEqualThePlainSearch)
{
    std::mt19937 rng(7);
    const float zero = 0.0f, nan = std::numeric_limits<float>::quiet_NaN();
    for (int round = 0; round < 12; ++round) {
        MObject o;
        if (round < 2)
            BuildCube(o);
        else
            BuildMixed(o, rng);
        // Rounds 1, 4, 7 and 10 are flat, the others smooth. The angle runs from 0 to 220 degrees,
        // so limits below zero are covered as well.
        o.shading = uint8_t(round % 3 != 1);
        o.smoothAngle = float(20 * round);
        std::vector<MPoint> n = FaceNormals(o);
        if (round >= 8) {
            // Signed zeros, which compare equal, and NaNs, which equal nothing.
            for (size_t f = 0; f < n.size(); ++f) {
                // About three faces in five get a special normal and the rest keep their own.
                switch (rng() % 5) {
                case 0: n[f] = {-zero, zero, 1.0f}; break;
                case 1: n[f] = {zero, -zero, 1.0f}; break;
                case 2: n[f] = {nan, 0.0f, 1.0f}; break;
                default: break;
                }
            }
        }
        for (bool ignoreAngle : {false, true}) {
            const Indexed want = NormalsReference(o, n.data(), ignoreAngle);
            EXPECT_TRUE(SameIndexed(o, Compute(o, n.data(), ignoreAngle), want)) << round << " " << ignoreAngle;
        }
    }
}

TEST_F(SmoothNormalsTest, IndexedTableHoldsEachDistinctNormalOnce)
{
    MObject o;
    BuildCube(o);
    o.AddVertex({5, 5, 5}); // used by no face
    o.shading = 0;
    MIndexedNormalInfo info;
    ASSERT_TRUE(info.Build(&o));
    // Six face normals and the zero of the unused vertex's group.
    ASSERT_EQ(info.count, 7);
    MPoint n;
    int zeros = 0;
    for (int i = 0; i < info.count; ++i)
        zeros += info.normals[i] == MPoint{};
    EXPECT_EQ(zeros, 1);
    for (int f = 0; f < 6; ++f) {
        o.GetFaceNormal(&n, f);
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(info.normals[info.indices[f][k]], n) << f << "." << k;
    }

    // Smooth and angle ignored: one normal per cube corner.
    o.shading = 1;
    o.smoothAngle = 180.0f;
    ASSERT_TRUE(info.Build(&o));
    // At 180 degrees the three faces at a vertex join into one group, giving 8 diagonals, plus the
    // zero of the unused vertex.
    EXPECT_EQ(info.count, 9);

    // -0 and +0 are one normal; each NaN is a normal of its own.
    Fan fan;
    fan.o.shading = 0;
    const float zero = 0.0f, nan = std::numeric_limits<float>::quiet_NaN();
    const std::vector<MPoint> signedZeros = {{0, -zero, 1}, {-zero, 0, 1}, {0, 0, 1}};
    // The fan uses all its 7 vertices, so no zero entry is added, and its nine corner normals
    // compare equal.
    EXPECT_EQ(Compute(fan.o, signedZeros.data(), false).count, 1);
    const std::vector<MPoint> nans = {{nan, 0, 1}, {nan, 0, 1}, {0, 0, 1}};
    // Flat: one group per corner; the six corners of the first two faces.
    EXPECT_EQ(Compute(fan.o, nans.data(), false).count, 7);
}

TEST_F(SmoothNormalsTest, IndexedNormalsRefuseATooSmallTable)
{
    MObject o;
    BuildCube(o);
    const std::vector<MPoint> n = FaceNormals(o);
    int count = -1;
    int indices[6][4];
    MPoint normals[6];
    // Flat: six normals.
    o.shading = 0;
    // The limit counts distinct normals, not corners: a table of 5 is refused while 6 is an exact
    // fit for the cube's 24 corners.
    EXPECT_FALSE(GetIndexedGouraudNormal(&count, &o, n.data(), indices, normals, 5, false));
    ASSERT_TRUE(GetIndexedGouraudNormal(&count, &o, n.data(), indices, normals, 6, false));
    EXPECT_EQ(count, 6);
}

// Every allocation of the holders may fail; each failure leaves them empty.
TEST_F(SmoothNormalsTest, HoldersAreEmptyAfterAFailedBuild)
{
    MObject o;
    BuildCube(o);
    MNormalInfo info;
    MIndexedNormalInfo indexed;
    bool built = false;
    // Lets one more allocation succeed per round, so each allocation gets its turn to fail, until
    // both holders build. The bound of 20 stops the loop if that never happens.
    for (long successes = 0; !built; ++successes) {
        ASSERT_LT(successes, 20);
        FailAllocationsAfter(successes, LONG_MAX);
        const bool a = info.Build(&o);
        // Started again so that the second holder fails at its own allocation of that number,
        // whatever the first one used up.
        FailAllocationsAfter(successes, LONG_MAX);
        const bool b = indexed.Build(&o);
        StopFailingAllocations();
        if (!a) {
            EXPECT_EQ(info.normals, nullptr);
        }
        if (!b) {
            EXPECT_EQ(indexed.normals, nullptr);
            EXPECT_EQ(indexed.indices, nullptr);
            EXPECT_EQ(indexed.count, 0);
        }
        built = a && b;
    }
    EXPECT_EQ(indexed.count, 6);
    // Both holders must agree on the same corner, one storing the normal directly and the other
    // through its index.
    EXPECT_EQ(info.normals[3].normal[2], indexed.normals[indexed.indices[3][2]]);
}

// A million-corner export must not compare every normal with every other.
TEST_F(SmoothNormalsTest, DistinctSearchStaysLinear)
{
    MObject o;
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> height(-1.0f, 1.0f);
    std::vector<float> z(301 * 301);
    for (float& h : z)
        h = height(rng);
    // 300 by 300 quads give 360000 flat corner groups; comparing each pair would take about 65
    // billion comparisons.
    BuildGrid(o, 300, 300, [&](int i, int j) { return z[j * 301 + i]; });
    o.shading = 0;
    MIndexedNormalInfo info;
    ASSERT_TRUE(info.Build(&o));
    // Flat: as many normals as distinct face normals.
    std::vector<MPoint> n = FaceNormals(o);
    // Ordering by x, then y, then z brings equal normals together, as std::unique only removes
    // neighbours.
    std::sort(n.begin(), n.end(), [](const MPoint& a, const MPoint& b) {
        return a.x != b.x ? a.x < b.x : a.y != b.y ? a.y < b.y : a.z < b.z;
    });
    const int distinct = int(std::unique(n.begin(), n.end()) - n.begin());
    EXPECT_EQ(info.count, distinct);
}

} // namespace
