/*
 * Checks the marching-cubes polygoniser at three levels: its lookup tables, the cutting of a
 * single cell, and whole runs over blob lists. A whole-run test fills an MBlobObject, and the
 * Polygonize helper gathers what the callback delivers into a Surface. Weld then joins the loose
 * triangles into a mesh, so that closedness, facing and the number of pieces can be tested, while
 * NearSurface measures the corners against the summed field itself. The last tests provoke bad
 * sizes and allocation failures under a fixture that captures the debug output; there a run that
 * fails has to deliver nothing at all.
 */
#include "model/blob_polygonizer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <numeric>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "foundation/debug_print.h"
#include "model/blob.h"
#include "model/object.h"
#include "platform/memory.h"
#include "tests/model/mesh_checks.h"

namespace {

using Triangles = std::vector<MBlobTriangle>;

// What one run returned and delivered through its callback.
struct Surface {
    // With a callback, a completed run returns 0 whether or not it made triangles, and a refused
    // or starved one returns -1. Without a callback the result is the number of triangles written;
    // the tests of that form call the blob list directly.
    int result = 0;
    Triangles triangles;
    std::vector<int> batches;
};

// The triangles are copied out during the call, because a long run fills the same buffer again for
// its next batch. The user pointer must lead to a live Surface, as it is dereferenced without a
// check.
void Receive(MBlobTriangle* buffer, int count, void* user)
{
    auto& run = *static_cast<Surface*>(user);
    run.batches.push_back(count);
    run.triangles.insert(run.triangles.end(), buffer, buffer + count);
}

// A surface larger than the buffer arrives in several batches, which Receive strings together in
// order: 150 triangles at the default capacity come as 64, 64 and 22.
Surface Polygonize(MBlobObject& blobs, float cellSize, int capacity = 64)
{
    Surface run;
    std::vector<MBlobTriangle> buffer(capacity);
    run.result = blobs.Polygonize(cellSize, buffer.data(), capacity, Receive, &run);
    return run;
}

// There is no tolerance, so points match only when their coordinates compare equal. A NaN
// coordinate makes a point differ even from itself.
bool Same(const MPoint& a, const MPoint& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

bool Same(const MBlobTriangle& a, const MBlobTriangle& b)
{
    return Same(a.p[0], b.p[0]) && Same(a.p[1], b.p[1]) && Same(a.p[2], b.p[2]);
}

// Order counts as well: the same triangles delivered in another sequence are a different list.
bool Same(const Triangles& a, const Triangles& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (!Same(a[i], b[i]))
            return false;
    }
    return true;
}

// The triangles as one mesh, corners that lie at the same point joined. A
// triangle whose corners snapped together (a sample at the iso-value) is
// left out: it runs each of its edges both ways, so the mesh around it
// closes without it.
std::unique_ptr<MObject> Weld(const Triangles& triangles)
{
    auto object = std::make_unique<MObject>();
    // The key is the exact position, so corners join only if neighbouring cells compute the
    // crossing on their shared edge to equal floats. A difference in the last bit would leave two
    // vertices and an open edge, which the closedness checks then report.
    std::map<std::tuple<float, float, float>, int> index;
    for (const MBlobTriangle& t : triangles) {
        int corners[3];
        for (int c = 0; c < 3; ++c) {
            const MPoint& p = t.p[c];
            // The 0 is a placeholder. try_emplace inserts only a point not met before, and the new
            // vertex's index replaces the placeholder at once; a known point keeps the index it
            // has.
            auto [it, added] = index.try_emplace({p.x, p.y, p.z}, 0);
            if (added)
                it->second = object->AddVertex(p);
            corners[c] = it->second;
        }
        if (corners[0] != corners[1] && corners[1] != corners[2] && corners[2] != corners[0]) {
            EXPECT_GE(object->AddFace(3, corners), 0);
        }
    }
    return object;
}

// Pieces of a mesh joined through shared vertices.
int CountComponents(const MObject& o)
{
    // Union-find: each vertex starts as its own root, each face hangs the roots of its other
    // corners under the root of its first, and the roots left at the end are the pieces. A vertex
    // that no face uses counts as a piece of its own.
    std::vector<int> parent(o.vertexSlots);
    std::iota(parent.begin(), parent.end(), 0);
    const auto root = [&](int v) {
        // Walking up also points v at its grandparent, which keeps the chains short without
        // changing the root that is found.
        while (parent[v] != v)
            v = parent[v] = parent[parent[v]];
        return v;
    };
    for (int f = 0; f < o.faceSlots; ++f) {
        const MFace& face = o.faces[f];
        for (int c = 1; c < face.numVertex; ++c)
            parent[root(face.index[c])] = root(face.index[0]);
    }
    int n = 0;
    for (int v = 0; v < o.vertexSlots; ++v)
        n += root(v) == v;
    return n;
}

// The blobs are sampled with the matrices they hold, so these must be up to date; the tests get
// here after a Polygonize run, which refreshes them.
float Field(const MBlobObject& blobs, const MPoint& p)
{
    float sum = 0.0f;
    for (int i = 0; i < blobs.CountSlots(); ++i) {
        if (const MBlob* blob = blobs.GetBlob(i))
            sum += blob->GetValue(p);
    }
    return sum;
}

// The nearest crossing of the summed field's 0.5 level along the line from p
// in direction d (unit), found by bisection; infinity when none lies within
// reach.
double CrossingAlong(const MBlobObject& blobs, const MPoint& p, const double d[3], double reach)
{
    // Positive inside the surface, negative outside, so a crossing shows as a change of sign.
    const auto f = [&](double t) {
        return double(Field(blobs, {float(p.x + d[0] * t), float(p.y + d[1] * t),
                                    float(p.z + d[2] * t)})) -
               0.5;
    };
    if (f(0.0) == 0.0)
        return 0.0;
    const int steps = 64;
    // The search goes outwards on both sides at once, so the first change of sign is the nearest
    // crossing to within one step; a reach of 6 gives steps of 0.09375. Two crossings inside the
    // same step cancel out and go unseen.
    for (int k = 1; k <= steps; ++k) {
        for (const double sign : {1.0, -1.0}) {
            double a = sign * reach * (k - 1) / steps, b = sign * reach * k / steps;
            const bool aBelow = f(a) < 0;
            if (aBelow == (f(b) < 0))
                continue;
            // The end that replaces a has a's sign and the other end keeps the opposite one, so
            // the crossing stays between them. Forty halvings shrink the bracket about 1e12 times,
            // far below float precision.
            for (int i = 0; i < 40; ++i) {
                const double m = (a + b) / 2;
                ((f(m) < 0) == aBelow ? a : b) = m;
            }
            return std::fabs((a + b) / 2);
        }
    }
    return std::numeric_limits<double>::infinity();
}

// How far p lies from the true surface: the nearest crossing along the
// field's gradient or along a grid axis (the line a vertex was cut on).
double DistanceToSurface(const MBlobObject& blobs, const MPoint& p, double reach)
{
    const float h = float(reach * 1e-3);
    // Central differences along each axis. The division by 2h is left out, since the vector is
    // scaled to unit length below and only its direction matters.
    double n[3] = {Field(blobs, p + MPoint{h, 0, 0}) - Field(blobs, p - MPoint{h, 0, 0}),
                   Field(blobs, p + MPoint{0, h, 0}) - Field(blobs, p - MPoint{0, h, 0}),
                   Field(blobs, p + MPoint{0, 0, h}) - Field(blobs, p - MPoint{0, 0, h})};
    const double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    double best = std::numeric_limits<double>::infinity();
    // Where the field is flat the gradient has no direction, and dividing by a length of 0 would
    // give NaN. The three axes are then the only lines tried.
    if (length > 0.0) {
        for (double& c : n)
            c /= length;
        best = CrossingAlong(blobs, p, n, reach);
    }
    const double axes[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (const auto& axis : axes)
        best = std::min(best, CrossingAlong(blobs, p, axis, reach));
    return best;
}

// Every corner lies within `within` (half a cell unless given) of the true
// surface.
::testing::AssertionResult NearSurface(const MBlobObject& blobs, const Triangles& triangles,
                                       float cellSize, double within = -1.0)
{
    // A negative value stands for the default, which depends on the cell: a cell of 6 allows 3.
    if (within < 0.0)
        within = 0.5 * cellSize;
    for (size_t t = 0; t < triangles.size(); ++t) {
        for (const MPoint& p : triangles[t].p) {
            const double d = DistanceToSurface(blobs, p, cellSize);
            // Written as a negated comparison so that a NaN distance fails too. The search reaches
            // one cell, so a corner with no crossing within that reach gives infinity and fails as
            // well.
            if (!(d <= within)) {
                return ::testing::AssertionFailure()
                       << "triangle " << t << " corner (" << p.x << ", " << p.y << ", " << p.z
                       << ") lies " << d << " from the surface";
            }
        }
    }
    return ::testing::AssertionSuccess();
}

// CreateObject gives null (an object it gives is freed).
bool MakesNoObject(MBlobObject& blobs, float cellSize)
{
    return std::unique_ptr<MObject>(blobs.CreateObject(cellSize)) == nullptr;
}

// The list takes ownership of the new blob. The returned pointer lets a test change the blob
// afterwards and is valid only as long as the list keeps it.
template <typename Shape>
Shape* AddBlob(MBlobObject& blobs, MPoint position, MPoint scale, float power = 1.0f)
{
    auto* blob = new Shape;
    blob->position = position;
    blob->scale = scale;
    blob->power = power;
    EXPECT_GE(blobs.AddBlob(blob), 0);
    return blob;
}

MBlob* MakeShape(int type)
{
    switch (type) {
    case 1: return new MBlobSphere;
    case 2: return new MBlobCylinder;
    case 3: return new MBlobBox;
    case 4: return new MBlobTorus;
    case 5: return new MBlobCone;
    case 6: return new MBlobPyramid;
    case 7: return new MBlobTube;
    case 8: return new MBlobRoundCube;
    default: return new MBlobRoundCylinder;
    }
}

// The sphere's field (1 - d^2)^2 is 0.5 at local distance d = 0.541196.
const double kSphereReach = std::sqrt(1.0 - std::sqrt(0.5));

// --- tables and the cell step -------------------------------------------------

TEST(BlobPolygonizerTableTest, EdgeTableFollowsTheCornerBits)
{
    EXPECT_EQ(kBlobEdgeTable[0], 0x000);
    EXPECT_EQ(kBlobEdgeTable[1], 0x109);
    EXPECT_EQ(kBlobEdgeTable[2], 0x203);
    // Each bit stands for one crossed edge. 0x109 holds edges 0, 3 and 8, and 0x203 holds 0, 1 and
    // 9; with both corners inside, edge 0 between them is no longer crossed, and the exclusive or
    // of the two leaves 0x30A.
    EXPECT_EQ(kBlobEdgeTable[3], 0x30A);
    // Index 255 - i swaps inside and outside at all eight corners, which leaves the same edges
    // crossed.
    for (int i = 0; i < 256; ++i)
        EXPECT_EQ(kBlobEdgeTable[i], kBlobEdgeTable[255 - i]) << i;
}

TEST(BlobPolygonizerTableTest, EveryRowUsesExactlyTheCrossingEdges)
{
    for (int i = 0; i < 256; ++i) {
        const auto& row = kBlobTriangleTable[i];
        unsigned used = 0;
        int k = 0;
        for (; k < 16 && row[k] >= 0; ++k)
            used |= 1u << row[k];
        // Five triangles fill 15 entries, so the sixteenth must be the end mark. RowTriangles has
        // no bound of its own and relies on meeting it.
        EXPECT_EQ(row[15], -1) << i;
        EXPECT_EQ(k % 3, 0) << i;
        EXPECT_EQ(used, kBlobEdgeTable[i]) << i;
    }
    EXPECT_EQ(kBlobTriangleTable[0][0], -1);
    EXPECT_EQ(kBlobTriangleTable[255][0], -1);
}

// Triangles compared as turning the same way, whichever corner comes first.
std::vector<std::vector<int>> RowTriangles(int index)
{
    std::vector<std::vector<int>> out;
    const auto& row = kBlobTriangleTable[index];
    for (int k = 0; row[k] >= 0; k += 3) {
        std::vector<int> t{row[k], row[k + 1], row[k + 2]};
        // Rotation keeps the winding while it brings the smallest edge to the front: {8, 3, 0}
        // becomes {0, 8, 3}, but the mirrored {8, 0, 3} becomes {0, 3, 8} and still compares as
        // different.
        while (t[0] != std::min({t[0], t[1], t[2]}))
            std::rotate(t.begin(), t.begin() + 1, t.end());
        out.push_back(t);
    }
    return out;
}

TEST(BlobPolygonizerTableTest, SimpleCasesHaveTheTextbookTriangles)
{
    const std::vector<std::vector<int>> r1{{0, 8, 3}};
    const std::vector<std::vector<int>> r2{{0, 1, 9}};
    const std::vector<std::vector<int>> r3{{1, 8, 3}, {1, 9, 8}};
    const std::vector<std::vector<int>> r7{{2, 8, 3}, {2, 10, 8}, {8, 10, 9}};
    // Row 254 has only corner 0 on the other side, like row 1, so it uses the same three edges
    // with the winding reversed.
    const std::vector<std::vector<int>> r254{{0, 3, 8}};
    EXPECT_EQ(RowTriangles(1), r1);
    EXPECT_EQ(RowTriangles(2), r2);
    EXPECT_EQ(RowTriangles(3), r3);
    EXPECT_EQ(RowTriangles(7), r7);
    EXPECT_EQ(RowTriangles(254), r254);
}

// Random corner values on a small grid, cut cell by cell as the polygoniser
// cuts them, must close up whatever the cases met: a wrong or mis-wound row
// leaves an edge run twice or not at all.
TEST(BlobPolygonizerTableTest, CellsOfARandomFieldCloseUp)
{
    constexpr int n = 9;
    // The fixed seed repeats the same fields on each run, so a failing round can be met again.
    std::mt19937 rng(7);
    // Values near the iso-value would snap to corners and fold the mesh.
    std::uniform_real_distribution<float> low(0.0f, 0.45f), high(0.55f, 1.0f);
    std::vector<bool> seen(256);
    for (int round = 0; round < 20; ++round) {
        // The outermost layer keeps the value 0. The surface therefore cannot run off the grid,
        // where it would be open however good the tables are.
        std::vector<float> v(n * n * n, 0.0f);
        for (int z = 1; z < n - 1; ++z)
            for (int y = 1; y < n - 1; ++y)
                for (int x = 1; x < n - 1; ++x)
                    v[(z * n + y) * n + x] = rng() % 2 ? high(rng) : low(rng);
        Triangles triangles;
        // Corners 2, 3, 6 and 7 of a cell lie at z - 1, so the first cell starts at z = 1. The
        // corner order has to match the numbering the tables use.
        for (int z = 1; z < n; ++z) {
            for (int y = 0; y + 1 < n; ++y) {
                for (int x = 0; x + 1 < n; ++x) {
                    const int at[8][3] = {{x, y, z},         {x + 1, y, z},
                                          {x + 1, y, z - 1}, {x, y, z - 1},
                                          {x, y + 1, z},     {x + 1, y + 1, z},
                                          {x + 1, y + 1, z - 1}, {x, y + 1, z - 1}};
                    MBlobGridCell cell;
                    for (int k = 0; k < 8; ++k) {
                        cell.p[k] = {float(at[k][0]), float(at[k][1]), float(at[k][2])};
                        cell.value[k] = v[(at[k][2] * n + at[k][1]) * n + at[k][0]];
                    }
                    seen[BlobCellIndex(cell.value, 0.5f)] = true;
                    MBlobTriangle out[5];
                    const int made = PolygoniseCell(cell, 0.5f, out);
                    triangles.insert(triangles.end(), out, out + made);
                }
            }
        }
        const auto mesh = Weld(triangles);
        ASSERT_TRUE(mesh_checks::IsClosed(*mesh)) << "round " << round;
    }
    // Twenty rounds of 8 x 8 x 8 cells give 10240 chances to meet the 254 cases. Cases 0 and 255
    // are left out because they have no triangles to check.
    for (int i = 1; i < 255; ++i)
        EXPECT_TRUE(seen[i]) << "case " << i << " never met";
}

TEST(BlobPolygonizerCellTest, InterpolationSnapsToEndsNearTheIsoValue)
{
    // The rows cover a value at or within 1e-5 of the iso-value at either end, two nearly equal
    // values whose difference is no use as a divisor, and plain interpolation. In the last row
    // (0.5 - 0.25) / (1.25 - 0.25) = 0.25, a quarter of the way from a to b.
    const MPoint a{0, 0, 0}, b{10, 20, -40};
    const struct {
        float s1, s2;
        MPoint expected;
    } cases[] = {
        {0.5f, 0.0f, a},          {0.500009f, 1.0f, a},       {0.0f, 0.499995f, b},
        {0.3f, 0.300005f, a},     {0.0f, 1.0f, {5, 10, -20}}, {1.0f, 0.0f, {5, 10, -20}},
        {0.25f, 1.25f, {2.5f, 5, -10}},
    };
    for (const auto& c : cases) {
        MPoint out;
        InterpolateIsoEdge(out, 0.5f, a, b, c.s1, c.s2);
        EXPECT_TRUE(Same(out, c.expected)) << c.s1 << " " << c.s2 << ": (" << out.x << ", "
                                           << out.y << ", " << out.z << ")";
    }
}

// The corners run round the lower face as 0 to 3 and round the upper face as 4 to 7, the same
// order as in the random grid above.
MBlobGridCell UnitCell(const float values[8])
{
    const MPoint corners[8] = {{0, 0, 0}, {1, 0, 0}, {1, 0, -1}, {0, 0, -1},
                               {0, 1, 0}, {1, 1, 0}, {1, 1, -1}, {0, 1, -1}};
    MBlobGridCell cell;
    for (int k = 0; k < 8; ++k) {
        cell.p[k] = corners[k];
        cell.value[k] = values[k];
    }
    return cell;
}

TEST(BlobPolygonizerCellTest, ACornerAtTheIsoValueCarriesTheSurface)
{
    // Corner 0 at the iso-value, all others outside: every crossing snaps to it.
    const float values[8] = {0.500004f, 0, 0, 0, 0, 0, 0, 0};
    MBlobTriangle out[5];
    // The three edges at corner 0 are crossed, but all cuts land on the corner itself. The
    // collapsed triangle is still counted as made; such triangles are what Weld drops.
    ASSERT_EQ(PolygoniseCell(UnitCell(values), 0.5f, out), 1);
    for (const MPoint& p : out[0].p)
        EXPECT_TRUE(Same(p, {0, 0, 0}));
}

TEST(BlobPolygonizerCellTest, TrianglesFaceAwayFromTheInside)
{
    // One corner inside: the triangle cuts it off and faces the other corners.
    for (int inside = 0; inside < 8; ++inside) {
        float values[8] = {};
        values[inside] = 1.0f;
        const MBlobGridCell cell = UnitCell(values);
        MBlobTriangle out[5];
        ASSERT_EQ(PolygoniseCell(cell, 0.5f, out), 1);
        MPoint normal;
        GetTriangleNormal(normal, out[0].p[0], out[0].p[1], out[0].p[2]);
        const MPoint centre = (out[0].p[0] + out[0].p[1] + out[0].p[2]) / 3.0f;
        // With corner 0 inside, the cuts lie at (0.5, 0, 0), (0, 0.5, 0) and (0, 0, -0.5). Their
        // centre is (1/6, 1/6, -1/6), and the normal has to point that way from the corner rather
        // than back at it.
        EXPECT_GT(normal.Dot(centre - cell.p[inside]), 0.0f) << "corner " << inside;
    }
}

// --- whole runs ---------------------------------------------------------------

TEST(BlobPolygonizeTest, OneSphereGivesAClosedSphereOfTheIsoRadius)
{
    for (const float cell : {25.0f, 7.0f}) {
        SCOPED_TRACE("cell " + std::to_string(cell));
        MBlobObject blobs;
        const MPoint centre{13.0f, -7.5f, 31.25f};
        AddBlob<MBlobSphere>(blobs, centre, {100, 100, 100});
        const Surface run = Polygonize(blobs, cell);
        ASSERT_EQ(run.result, 0);
        ASSERT_GT(run.triangles.size(), 20u);
        const auto mesh = Weld(run.triangles);
        EXPECT_TRUE(mesh_checks::IsClosed(*mesh));
        EXPECT_EQ(CountComponents(*mesh), 1);
        EXPECT_TRUE(mesh_checks::FacesOutwards(*mesh, mesh_checks::Centre(centre)));
        for (const MBlobTriangle& t : run.triangles) {
            for (const MPoint& p : t.p) {
                const MPoint d = p - centre;
                const double r = std::sqrt(double(d.x) * d.x + double(d.y) * d.y + double(d.z) * d.z);
                // The radius is 54.12 for a scale of 100. The allowance grows with the cell: 12.5
                // at a cell of 25 and 3.5 at a cell of 7.
                ASSERT_NEAR(r, 100 * kSphereReach, 0.5 * cell);
            }
        }
    }
}

TEST(BlobPolygonizeTest, CreateObjectHoldsTheTrianglesThreeVerticesAFace)
{
    MBlobObject blobs;
    AddBlob<MBlobSphere>(blobs, {5, 0, -3}, {100, 100, 100});
    const Surface run = Polygonize(blobs, 25.0f);
    std::unique_ptr<MObject> object(blobs.CreateObject(25.0f));
    ASSERT_NE(object, nullptr);
    ASSERT_EQ(object->CountFace(15), int(run.triangles.size()));
    // CreateObject does not join corners, so 100 triangles would have 300 vertices. Face f also
    // has to be triangle f of the callback run, corner by corner.
    EXPECT_EQ(object->CountVertex(), 3 * object->CountFace(15));
    for (int f = 0; f < object->faceSlots; ++f) {
        const MFace& face = object->faces[f];
        ASSERT_EQ(face.numVertex, 3);
        for (int c = 0; c < 3; ++c)
            EXPECT_TRUE(Same(object->vertices[face.index[c]].pos, run.triangles[f].p[c]));
    }
    EXPECT_TRUE(mesh_checks::FacesOutwards(*object, mesh_checks::Centre({5, 0, -3})));
}

TEST(BlobPolygonizeTest, EveryShapeGivesAClosedSurfaceNearItsField)
{
    for (int type = 1; type <= 9; ++type) {
        SCOPED_TRACE("type " + std::to_string(type));
        MBlobObject blobs;
        MBlob* blob = MakeShape(type);
        blob->position = {-3.5f, 12.0f, 4.25f};
        blob->scale = {100, 80, 120};
        // Uneven scales and a turn on all three axes, so a mistake in the blob's bounds or
        // matrices shows as a cut-off or misplaced surface.
        blob->angle = {20, 35, -10};
        ASSERT_GE(blobs.AddBlob(blob), 0);
        const float cell = 6.0f;
        const Surface run = Polygonize(blobs, cell);
        ASSERT_EQ(run.result, 0);
        ASSERT_FALSE(run.triangles.empty());
        EXPECT_TRUE(mesh_checks::IsClosed(*Weld(run.triangles)));
        // The cylinder, the cone, the pyramid and the tube fall from full
        // strength to 0 within less than a cell at their ends, where a
        // straight cut between two samples can miss by more than half a
        // cell; it still stays within the cell it was cut in.
        const bool steep = type == 2 || type == 5 || type == 6 || type == 7;
        // At the cylinder's end the field drops from 0.5 at local height 0.525 to 0 at 0.55. With
        // a y scale of 80 that is 2 units, a third of the cell.
        EXPECT_TRUE(NearSurface(blobs, run.triangles, cell, steep ? cell : 0.5 * cell));
    }
}

TEST(BlobPolygonizeTest, OverlappingBallsMergeIntoOneClosedSurface)
{
    for (const float apart : {80.0f, 300.0f}) {
        SCOPED_TRACE("apart " + std::to_string(apart));
        MBlobObject blobs;
        AddBlob<MBlobSphere>(blobs, {-apart / 2, 1.5f, 0}, {100, 100, 100});
        AddBlob<MBlobSphere>(blobs, {apart / 2, 1.5f, 0}, {100, 100, 100});
        const float cell = 8.0f;
        const Surface run = Polygonize(blobs, cell);
        const auto mesh = Weld(run.triangles);
        EXPECT_TRUE(mesh_checks::IsClosed(*mesh));
        EXPECT_TRUE(NearSurface(blobs, run.triangles, cell));
        // Close balls join into one piece; far ones stay two.
        EXPECT_EQ(CountComponents(*mesh), apart < 100 ? 1 : 2);
    }
}

TEST(BlobPolygonizeTest, NegativeBlobCarvesAHollowAndAloneMakesNothing)
{
    {
        MBlobObject blobs;
        AddBlob<MBlobSphere>(blobs, {0, 0, 0}, {100, 100, 100}, -1.0f);
        const Surface run = Polygonize(blobs, 10.0f);
        EXPECT_EQ(run.result, 0);
        EXPECT_TRUE(run.batches.empty());
        EXPECT_TRUE(MakesNoObject(blobs, 10.0f));
    }
    MBlobObject blobs;
    const MPoint centre{2.5f, -1.0f, 3.0f};
    AddBlob<MBlobSphere>(blobs, centre, {100, 100, 100});
    // At the common centre the fields cancel, 1 - 1 = 0, so the middle is outside. The small
    // ball's field ends at radius 50, which leaves the outer skin at about 54.1 where it was.
    AddBlob<MBlobSphere>(blobs, centre, {50, 50, 50}, -1.0f);
    const float cell = 5.0f;
    const Surface run = Polygonize(blobs, cell);
    const auto mesh = Weld(run.triangles);
    EXPECT_TRUE(mesh_checks::IsClosed(*mesh));
    EXPECT_EQ(CountComponents(*mesh), 2);
    EXPECT_TRUE(NearSurface(blobs, run.triangles, cell));
    // The outer skin faces out, the hollow's skin faces in towards the centre.
    const auto inside = [centre](const MPoint& p) {
        const MPoint d = p - centre;
        // The hollow's skin lies at a radius of about 34.4 and the outer one at about 54.1, so 40
        // separates them even with the half-cell error of 2.5.
        const bool hollow = d.Dot(d) < 40.0f * 40.0f;
        // The point returned is the one a face must look away from. For the hollow it is twice as
        // far out as p, so looking away from it means looking towards the centre.
        return hollow ? centre + d * 2.0f : centre;
    };
    EXPECT_TRUE(mesh_checks::FacesOutwards(*mesh, inside));
}

TEST(BlobPolygonizeTest, NoBlobOrOnlyEmptySlotsGiveNothing)
{
    MBlobObject blobs;
    MBlobTriangle buffer[4];
    Surface run;
    // Having nothing to cut is a success with result 0, unlike the -1 of a refusal. After the
    // deletions below the list still has slots, but they are empty and must give the same answer.
    EXPECT_EQ(blobs.Polygonize(10.0f, buffer, 4, Receive, &run), 0);
    EXPECT_TRUE(MakesNoObject(blobs, 10.0f));
    AddBlob<MBlobSphere>(blobs, {0, 0, 0}, {100, 100, 100});
    AddBlob<MBlobBox>(blobs, {50, 0, 0}, {100, 100, 100});
    blobs.DeleteBlob(0);
    blobs.DeleteBlob(1);
    EXPECT_EQ(blobs.Polygonize(10.0f, buffer, 4, Receive, &run), 0);
    EXPECT_TRUE(MakesNoObject(blobs, 10.0f));
    EXPECT_TRUE(run.batches.empty());
}

TEST(BlobPolygonizeTest, BatchesNeverExceedTheCapacity)
{
    MBlobObject blobs;
    AddBlob<MBlobSphere>(blobs, {0, 0, 0}, {100, 100, 100});
    AddBlob<MBlobTorus>(blobs, {60, 10, 0}, {120, 120, 120});
    // The buffer is large enough for one batch, which gives the reference order that the small
    // capacities must reproduce.
    const Surface whole = Polygonize(blobs, 9.0f, 100000);
    ASSERT_EQ(whole.batches.size(), 1u);
    ASSERT_GT(whole.triangles.size(), 64u);
    for (const int capacity : {1, 16, 64}) {
        SCOPED_TRACE("capacity " + std::to_string(capacity));
        const Surface run = Polygonize(blobs, 9.0f, capacity);
        EXPECT_EQ(run.result, 0);
        EXPECT_TRUE(Same(run.triangles, whole.triangles));
        for (size_t b = 0; b < run.batches.size(); ++b) {
            // Only the last batch may be short, and it may not be empty: a total that is an exact
            // multiple of the capacity ends with a full batch, not with an extra one of 0.
            if (b + 1 < run.batches.size())
                EXPECT_EQ(run.batches[b], capacity);
            else
                EXPECT_TRUE(run.batches[b] >= 1 && run.batches[b] <= capacity);
        }
    }
}

TEST(BlobPolygonizeTest, WithoutACallbackAFullBufferEndsTheRun)
{
    MBlobObject blobs;
    AddBlob<MBlobSphere>(blobs, {0, 0, 0}, {100, 100, 100});
    const Surface whole = Polygonize(blobs, 9.0f);
    const int total = int(whole.triangles.size());
    // The capacities stop the run early, fit it exactly and leave room to spare. Whatever fits
    // must be the first part of the full run, in the same order.
    for (const int capacity : {16, total, total + 5}) {
        std::vector<MBlobTriangle> buffer(capacity);
        const int result = blobs.Polygonize(9.0f, buffer.data(), capacity, nullptr, nullptr);
        ASSERT_EQ(result, std::min(capacity, total));
        buffer.resize(result);
        EXPECT_TRUE(Same(buffer, Triangles(whole.triangles.begin(), whole.triangles.begin() + result)));
    }
}

TEST(BlobPolygonizeTest, RunsBringTheBlobMatricesUpToDate)
{
    MBlobObject blobs;
    MBlobSphere* sphere = AddBlob<MBlobSphere>(blobs, {0, 0, 0}, {100, 100, 100});
    sphere->UpdateTransform();
    // Moving the sphere after UpdateTransform leaves its matrix stale, so the comparison below
    // succeeds only if the run rebuilt it.
    sphere->position = {40, -20, 10};
    Polygonize(blobs, 20.0f);
    ZRMatrix expected;
    expected.SetTransform(sphere->scale, sphere->angle, sphere->position);
    EXPECT_EQ(std::memcmp(sphere->world.m, expected.m, sizeof expected.m), 0);
    EXPECT_TRUE(Same(sphere->WorldToLocal({40, -20, 10}), {0, 0, 0}));
}

TEST(BlobPolygonizeTest, AFlattenedBlobAddsNothing)
{
    // A zero scale has no inverse: its stale matrices must not be sampled.
    MBlobObject alone, withFlat;
    AddBlob<MBlobSphere>(alone, {0, 0, 0}, {100, 100, 100});
    AddBlob<MBlobSphere>(withFlat, {0, 0, 0}, {100, 100, 100});
    MBlobSphere* flat = AddBlob<MBlobSphere>(withFlat, {30, 0, 0}, {100, 100, 100});
    flat->UpdateTransform();
    // The sphere first gets a valid inverse at full size. Sampling with that leftover matrix after
    // the scale is set to 0 would add a second ball, and the triangles would differ from those of
    // the lone sphere.
    ASSERT_TRUE(flat->UpdateInverse());
    flat->scale = {0, 100, 100};
    EXPECT_TRUE(Same(Polygonize(withFlat, 10.0f).triangles, Polygonize(alone, 10.0f).triangles));
}

// Spheres for which a grid sized from the float quotient of its rounded
// bounds comes out one sample short: the sphere's range would run one past
// the grid, and clamping the range alone would cut the surface open at the
// top. The surface must come out whole.
TEST(BlobPolygonizeTest, BoundsThatRoundBadlyStayInsideTheGrid)
{
    const struct {
        MPoint position;
        float scale;
        float cell;
    } cases[] = {
        {{-296.645477f, -42.3135986f, 153.630859f}, 93.3954315f, 46.3036766f},
        {{-232.052246f, -450.891083f, -242.79361f}, 149.996445f, 63.5697899f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("cell " + std::to_string(c.cell));
        MBlobObject blobs;
        AddBlob<MBlobSphere>(blobs, c.position, {c.scale, c.scale, c.scale});
        const Surface run = Polygonize(blobs, c.cell);
        ASSERT_EQ(run.result, 0);
        ASSERT_FALSE(run.triangles.empty());
        // A range cut off at the top of the grid shows here as open edges.
        EXPECT_TRUE(mesh_checks::IsClosed(*Weld(run.triangles)));
        EXPECT_TRUE(NearSurface(blobs, run.triangles, c.cell));
    }
}

class BlobPolygonizeFailureTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetDebugPrintSink([this](const wchar_t* text, int) { debugLog.push_back(text); });
    }
    void TearDown() override
    {
        // An ASSERT can leave a test while allocations are still set to fail, so that is ended
        // first. The sink is removed because it holds a pointer to this fixture.
        StopFailingAllocations();
        SetDebugPrintSink({});
    }

    // A refused run delivers nothing and leaves the buffer as it was.
    void ExpectRefused(MBlobObject& blobs, float cellSize)
    {
        // The marked triangles make a write before the refusal visible, even when the callback is
        // not called.
        const MBlobTriangle mark{{{7, 7, 7}, {8, 8, 8}, {9, 9, 9}}};
        Triangles buffer(8, mark);
        Surface run;
        EXPECT_EQ(blobs.Polygonize(cellSize, buffer.data(), 8, Receive, &run), -1) << cellSize;
        EXPECT_EQ(blobs.Polygonize(cellSize, buffer.data(), 8, nullptr, nullptr), -1) << cellSize;
        EXPECT_TRUE(run.batches.empty());
        EXPECT_TRUE(Same(buffer, Triangles(8, mark)));
        EXPECT_TRUE(MakesNoObject(blobs, cellSize));
    }

    bool Logged(const wchar_t* part) const
    {
        for (const std::wstring& line : debugLog) {
            if (line.find(part) != std::wstring::npos)
                return true;
        }
        return false;
    }

    std::vector<std::wstring> debugLog;
};

TEST_F(BlobPolygonizeFailureTest, CellSizesWithoutAGridAreRefused)
{
    MBlobObject blobs;
    AddBlob<MBlobSphere>(blobs, {0, 0, 0}, {100, 100, 100});
    for (const float cell : {0.0f, -5.0f, std::numeric_limits<float>::quiet_NaN(),
                             std::numeric_limits<float>::infinity(), 1e-40f})
        ExpectRefused(blobs, cell);
    MBlobTriangle buffer[1];
    // Receive would dereference the null user pointer, so these calls also depend on the refusal
    // coming before any delivery.
    EXPECT_EQ(blobs.Polygonize(10.0f, buffer, 0, Receive, nullptr), -1);
    EXPECT_EQ(blobs.Polygonize(10.0f, nullptr, 16, Receive, nullptr), -1);
}

TEST_F(BlobPolygonizeFailureTest, GridsAboveTheSampleCapsAreRefused)
{
    const struct {
        MPoint scale;
        float cell;
    } cases[] = {
        // 2e8 samples an axis: the sample count overflows 32 bits many times.
        {{100, 100, 100}, 1e-6f},
        {{100, 100, 100}, 1e-30f},
        // 4202 x 4202 samples in a slice, above its cap, the grid below its.
        {{2100, 2100, 1}, 1.0f},
        // 4 x 4 samples a slice but 8e7 slices.
        {{1, 1, 4e7f}, 1.0f},
    };
    for (const auto& c : cases) {
        MBlobObject blobs;
        AddBlob<MBlobSphere>(blobs, {0, 0, 0}, c.scale);
        // Cleared for each case, so that a message from the one before cannot satisfy the check.
        debugLog.clear();
        ExpectRefused(blobs, c.cell);
        EXPECT_TRUE(Logged(L"MBlobObject::Polygonize() : The grid of")) << c.cell;
    }
    // Blobs too far out for a grid at all.
    MBlobObject far;
    // Position plus scale comes to 6e38, above the largest float of about 3.4e38.
    AddBlob<MBlobSphere>(far, {3e38f, 0, 0}, {3e38f, 1, 1});
    ExpectRefused(far, 1.0f);
}

TEST_F(BlobPolygonizeFailureTest, MemoryShortageDeliversNothing)
{
    MBlobObject blobs;
    AddBlob<MBlobSphere>(blobs, {0, 0, 0}, {100, 100, 100});
    const Surface whole = Polygonize(blobs, 10.0f);
    bool succeeded = false;
    // Each round lets one more allocation through before the failure, until the run completes
    // without meeting it. Every round before that has to end with -1 and no batch; a result of 0
    // is accepted only with the whole surface.
    for (long k = 0; k < 10 && !succeeded; ++k) {
        debugLog.clear();
        FailAllocationsAfter(k, 1);
        const Surface run = Polygonize(blobs, 10.0f);
        // Allocations work again before the results are checked, so the checks themselves are not
        // hit.
        StopFailingAllocations();
        if (run.result == -1) {
            EXPECT_TRUE(run.batches.empty()) << k;
            EXPECT_TRUE(Logged(L"not enough memory")) << k;
        } else {
            EXPECT_EQ(run.result, 0);
            EXPECT_TRUE(Same(run.triangles, whole.triangles));
            succeeded = true;
        }
    }
    EXPECT_TRUE(succeeded);
}

TEST_F(BlobPolygonizeFailureTest, CreateObjectNeverReturnsAPartialSurface)
{
    MBlobObject blobs;
    AddBlob<MBlobSphere>(blobs, {0, 0, 0}, {100, 100, 100});
    const std::unique_ptr<MObject> whole(blobs.CreateObject(20.0f));
    ASSERT_NE(whole, nullptr);
    const int faces = whole->CountFace(15);
    int failures = 0;
    bool succeeded = false;
    // Building an object takes many more allocations than a bare run, hence the higher limit. Each
    // failure has to give null, and the first object returned must have the full number of faces.
    for (long k = 0; k < 2000 && !succeeded; ++k) {
        FailAllocationsAfter(k, 1);
        const std::unique_ptr<MObject> object(blobs.CreateObject(20.0f));
        StopFailingAllocations();
        if (!object) {
            ++failures;
            continue;
        }
        EXPECT_EQ(object->CountFace(15), faces) << k;
        succeeded = true;
    }
    EXPECT_TRUE(succeeded);
    // More than three failures show that the shortage struck at several different points of the
    // build.
    EXPECT_GT(failures, 3);
}

} // namespace
