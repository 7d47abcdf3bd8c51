/*
 * Builds primitive meshes into an MObject and checks their counts, vertex order, winding, UVs and
 * refusals. A table of cases pairs a build call with the vertex and face counts that a closed
 * formula predicts and, for closed shapes, with a function that gives a point on the inner side of
 * a face. One test runs the table with memory available, another with allocations failing. The
 * remaining tests pin down what counts cannot show: the order in which vertices and faces are
 * listed, corner UVs, the weld of the rounded box and the arguments that are turned down.
 */
#include "model/primitive_shapes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "model/object.h"
#include "platform/memory.h"
#include "tests/model/mesh_checks.h"

namespace {

using mesh_checks::Centre;
using mesh_checks::FacesOutwards;
using mesh_checks::InsideOf;
using mesh_checks::IsClosed;
using mesh_checks::Ring;

// The closed count formulas of the shapes.
struct Counts {
    int vertices, faces;
};
Counts Plane(int a, int b) { return {(a + 1) * (b + 1), a * b}; }
// The sides are y + 1 closed rings of 2 (x + z) vertices, so the corner columns count once, and
// the two caps add only their interior points. A 2x3x4 box has 2*4*6 + 2*1*3 = 54 vertices and
// 2*3*6 + 2*2*4 = 52 faces.
Counts Box(int x, int y, int z) { return {2 * (y + 1) * (x + z) + 2 * (x - 1) * (z - 1), 2 * y * (x + z) + 2 * x * z}; }
// The poles are one vertex each, so v segments from pole to pole leave v - 1 rings. An 8x4 sphere
// has 8*3 + 2 = 26 vertices and 32 faces, the two pole fans included.
Counts UVSphere(int u, int v) { return {u * (v - 1) + 2, u * v}; }
// Equal to Box(u, u, u): a cube's topology with u segments along each edge, so the pole-to-pole
// count plays no part. For u = 3 that is 56 vertices and 54 faces.
Counts QuadSphere(int u) { return {4 * u * (u + 1) + 2 * (u - 1) * (u - 1), 6 * u * u}; }
// v + 1 rings and the two cap centres; the faces are v bands and two fans of u triangles. For 8x1
// that makes 18 vertices and 24 faces.
Counts Cylinder(int u, int v) { return {u * (v + 1) + 2, u * (v + 2)}; }
// Each rounding adds r bands between the flat cap and the side, hence 2r + v + 1 rings. For 8x1
// with r = 4 there are 10 rings, so 82 vertices and 88 faces.
Counts RoundCylinder(int u, int v, int r) { return {u * (2 * r + v + 1) + 2, u * (2 * r + v + 2)}; }
// Both directions wrap round, so neither needs a closing row and the two counts are equal.
Counts Torus(int u, int v) { return {u * v, u * v}; }
// Two walls of v + 1 rings each. The walls hold 2uv faces, and the flat rings that join them at
// both ends add the other 2u.
Counts Tube(int u, int v) { return {2 * u * (v + 1), 2 * u * (v + 1)}; }
// v rings, the apex and the base centre. The faces are the apex fan, v - 1 bands and the base fan,
// so a 3x1 cone has 5 vertices and 6 faces.
Counts Cone(int u, int v) { return {u * v + 2, u * (v + 1)}; }
// After the weld: the six flat grids, the inner rows of the twelve edge
// strips and the inner points of the eight corner patches.
Counts RoundBox(int x, int y, int z, int r)
{
    // For 2x3x4 with r = 3 the grids give 94 vertices, the strips 4*2*12 = 96 and the patches
    // 4*2*1 = 8, together 198. The faces are 52 flat ones, 108 in the strips and 72 in the
    // patches, 232 in all. With r = 1 the strips and patches have no inner points and both later
    // terms are 0.
    const int flats = 2 * ((x + 1) * (y + 1) + (y + 1) * (z + 1) + (x + 1) * (z + 1));
    return {flats + 4 * (r - 1) * (x + y + z + 3) + 4 * (r - 1) * (r - 2),
            2 * (x * y + y * z + x * z) + 4 * r * (x + y + z) + 8 * r * r};
}

const MPoint kC{10.0f, -20.0f, 30.0f};

// The centre line of a ring of segU segments is a polygon: the faces'
// centroids lie at the middle of its sides, cos(pi / segU) of the radius out.
InsideOf PolygonRing(MPoint c, float m, int segU)
{
    // For the 3x3 torus with m = 87.5 the factor is cos(60 degrees) = 0.5, so the inside points
    // lie 43.75 out. The full circle would miss the middle of a side by 43.75, far more than the
    // tube's radius of 12.5, and faces would be judged from the wrong side.
    return Ring(c, m * std::cos(3.14159265f / float(segU)));
}

struct ShapeCase {
    std::string name;
    // Holds the whole call with its arguments, so the counting test and the shortage test run the
    // same builds.
    std::function<bool(MObject*)> build;
    Counts expected;
    // Null for open shapes.
    InsideOf inside;
};

std::vector<ShapeCase> ShapeCases()
{
    // The lambdas in the returned table outlive these locals, so those that use them capture by
    // copy; a capture by reference would dangle.
    const MPoint lo{-100.0f, -150.0f, -200.0f}, hi{100.0f, 150.0f, 200.0f};
    const MPoint far{3000.0f, -2000.0f, 5000.0f};
    // A box of side 10000 that is not centred on the origin, from (-2000, -7000, 0) to (8000,
    // 3000, 10000): the weld must still give the formula's counts at coordinates of this size.
    const MPoint farLo = far - MPoint{5000.0f, 5000.0f, 5000.0f};
    const MPoint farHi = far + MPoint{5000.0f, 5000.0f, 5000.0f};
    // The inside points follow from how the shapes sit on kC. The cones stand on it, so theirs is
    // a quarter of the height up: 50 for a height of 200, 20 for 80. Tori and tubes use the mean
    // of inner and outer radius, such as 87.5 for 75 and 100.
    return {
        {"grid 3x2", [](MObject* o) { return BuildGridPlane(o, {0, 0, 0}, {3, 1, 2}, 3, 2, true); }, Plane(3, 2), nullptr},
        {"plane 4x5", [](MObject* o) { return BuildPlane(o, kC, 200, 100, 4, 5, 1, true); }, Plane(4, 5), nullptr},
        {"box 1x1x1", [=](MObject* o) { return BuildSegmentedBox(o, lo, hi, 1, 1, 1, true); }, Box(1, 1, 1), Centre({})},
        {"box 2x3x4", [=](MObject* o) { return BuildSegmentedBox(o, lo, hi, 2, 3, 4, true); }, Box(2, 3, 4), Centre({})},
        {"box 5x1x3", [=](MObject* o) { return BuildSegmentedBox(o, lo, hi, 5, 1, 3, false); }, Box(5, 1, 3), Centre({})},
        {"uv sphere 8x4", [](MObject* o) { return BuildSphere(o, kC, {50, 60, 70}, 8, 4, false, true); }, UVSphere(8, 4), Centre(kC)},
        {"uv sphere 3x2", [](MObject* o) { return BuildSphere(o, kC, {5, 5, 5}, 3, 2, false, true); }, UVSphere(3, 2), Centre(kC)},
        {"quad sphere 3", [](MObject* o) { return BuildSphere(o, kC, {50, 60, 70}, 3, 2, true, true); }, QuadSphere(3), Centre(kC)},
        {"quad sphere 6", [](MObject* o) { return BuildSphere(o, kC, {50, 50, 50}, 6, 9, true, false); }, QuadSphere(6), Centre(kC)},
        {"cylinder 8x1", [](MObject* o) { return BuildCylinder(o, kC, 100, 200, 8, 1, true); }, Cylinder(8, 1), Centre(kC)},
        {"cylinder 5x3", [](MObject* o) { return BuildCylinder(o, kC, 10, 50, 5, 3, false); }, Cylinder(5, 3), Centre(kC)},
        {"round cylinder 8x1x4", [](MObject* o) { return BuildRoundCylinder(o, kC, 100, 200, 20, 8, 1, 4); }, RoundCylinder(8, 1, 4), Centre(kC)},
        {"round cylinder 6x2x3", [](MObject* o) { return BuildRoundCylinder(o, kC, 40, 60, 29, 6, 2, 3); }, RoundCylinder(6, 2, 3), Centre(kC)},
        {"torus 3x3", [](MObject* o) { return BuildTorus(o, kC, 75, 100, 3, 3, true); }, Torus(3, 3), PolygonRing(kC, 87.5f, 3)},
        {"torus 8x6", [](MObject* o) { return BuildTorus(o, kC, 20, 100, 8, 6, false); }, Torus(8, 6), PolygonRing(kC, 60.0f, 8)},
        {"tube 8x1", [](MObject* o) { return BuildTube(o, kC, 75, 100, 200, 8, 1, true); }, Tube(8, 1), PolygonRing(kC, 87.5f, 8)},
        {"tube 5x3", [](MObject* o) { return BuildTube(o, kC, 10, 100, 30, 5, 3, false); }, Tube(5, 3), PolygonRing(kC, 55.0f, 5)},
        {"cone 3x1", [](MObject* o) { return BuildCone(o, kC, 100, 200, 3, 1, true); }, Cone(3, 1), Centre(kC + MPoint{0, 50, 0})},
        {"cone 8x4", [](MObject* o) { return BuildCone(o, kC, 30, 80, 8, 4, true); }, Cone(8, 4), Centre(kC + MPoint{0, 20, 0})},
        {"round box 1x1x1 r1", [=](MObject* o) { return BuildRoundBox(o, lo, hi, 20, 1, 1, 1, 1, true); }, RoundBox(1, 1, 1, 1), Centre({})},
        {"round box 2x3x4 r3", [=](MObject* o) { return BuildRoundBox(o, lo, hi, 20, 2, 3, 4, 3, true); }, RoundBox(2, 3, 4, 3), Centre({})},
        {"round box 1x2x1 r5", [=](MObject* o) { return BuildRoundBox(o, lo, hi, 99, 1, 2, 1, 5, false); }, RoundBox(1, 2, 1, 5), Centre({})},
        {"round box far out", [=](MObject* o) { return BuildRoundBox(o, farLo, farHi, 20, 3, 2, 5, 6, false); }, RoundBox(3, 2, 5, 6), Centre(far)},
    };
}

TEST(PrimitiveShapesTest, CountsFollowTheFormulasAndClosedShapesFaceOutwards)
{
    for (const ShapeCase& c : ShapeCases()) {
        SCOPED_TRACE(c.name);
        MObject o;
        ASSERT_TRUE(c.build(&o));
        EXPECT_EQ(o.vertexSlots, c.expected.vertices);
        // The slots were just compared with the same number, so together the two checks show that
        // no slot is left deleted.
        EXPECT_EQ(o.CountVertex(), c.expected.vertices);
        EXPECT_EQ(o.faceSlots, c.expected.faces);
        // A face with n corners is selected by bit n - 1 of the mask: 0b0100 takes triangles and
        // 0b1000 quads.
        EXPECT_EQ(o.CountFace(0b1100), c.expected.faces) << "triangles and quads only";
        // Spare room fails this too. For the round box the number is the one after its weld, so
        // reserving for the unwelded points would be too much.
        EXPECT_EQ(o.GetVertexCapacity(), c.expected.vertices) << "room is reserved exactly";
        EXPECT_EQ(o.GetFaceCapacity(), c.expected.faces);
        if (c.inside) {
            EXPECT_TRUE(IsClosed(o));
            EXPECT_TRUE(FacesOutwards(o, c.inside));
        }
    }
}

TEST(PrimitiveShapesTest, FlatShapesFaceTheirNamedSide)
{
    // Clockwise seen from +Y, +Z and +X: the normal rule points there.
    const MPoint normals[3] = {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}};
    for (int orientation = 0; orientation < 3; ++orientation) {
        MObject o;
        ASSERT_TRUE(BuildPlane(&o, kC, 200, 100, 2, 3, orientation, false));
        // A flat shape has no inside, so the test makes one up: a point one unit behind the face,
        // against the wanted normal. The face passes only if its winding points to the named side.
        EXPECT_TRUE(FacesOutwards(o, [&](const MPoint& p) { return p - normals[orientation]; }))
            << "orientation " << orientation;
    }
    MObject grid;
    // Both corners have y = 5, so the grid lies level and has to face +Y.
    ASSERT_TRUE(BuildGridPlane(&grid, {0, 5, 0}, {4, 5, 2}, 2, 2, false));
    EXPECT_TRUE(FacesOutwards(grid, [](const MPoint& p) { return p - MPoint{0, 1, 0}; }));
}

TEST(PrimitiveShapesTest, PlaneListsItsTopEdgeFirstStandingUp)
{
    MObject o;
    ASSERT_TRUE(BuildPlane(&o, kC, 200, 100, 1, 1, 1, true));
    ASSERT_EQ(o.vertexSlots, 4);
    // kC is (10, -20, 30), and the plane reaches 100 to either side in x and 50 in y: x runs from
    // -90 to 110, y from 30 down to -70.
    const MPoint expected[4] = {{-90, 30, 30}, {110, 30, 30}, {-90, -70, 30}, {110, -70, 30}};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(o.vertices[i].pos, expected[i]) << "vertex " << i;
    const MFace& f = o.faces[0];
    // Top left, top right, bottom right, bottom left: clockwise seen from +Z. The third corner is
    // therefore vertex 3, and its UV of (1, 1) below shows that v grows downwards.
    EXPECT_EQ(std::vector<int>(f.index, f.index + 4), (std::vector<int>{0, 1, 3, 2}));
    EXPECT_EQ(f.uv[0], (MCoordinate{0, 0}));
    EXPECT_EQ(f.uv[2], (MCoordinate{1, 1}));
}

TEST(PrimitiveShapesTest, SegmentedBoxOrderIsTheContract)
{
    MObject o;
    ASSERT_TRUE(BuildSegmentedBox(&o, {0, 0, 0}, {1, 2, 3}, 1, 1, 1, true));
    // Sides z = max, x = max, z = min, x = min, each from its top row down.
    const MPoint expected[8] = {{0, 2, 3}, {0, 0, 3}, {1, 2, 3}, {1, 0, 3},
                                {1, 2, 0}, {1, 0, 0}, {0, 2, 0}, {0, 0, 0}};
    // With one segment each side brings only its first column, an upper and a lower vertex. Its
    // far column belongs to the next side, and the last side closes on vertices 0 and 1, as in
    // face {6, 0, 1, 7}.
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(o.vertices[i].pos, expected[i]) << "vertex " << i;
    // Sides, then the top cap, then the bottom cap listed the other way round.
    const std::vector<std::vector<int>> faces = {{0, 2, 3, 1}, {2, 4, 5, 3}, {4, 6, 7, 5},
                                                 {6, 0, 1, 7}, {6, 4, 2, 0}, {1, 3, 5, 7}};
    for (int f = 0; f < 6; ++f)
        EXPECT_EQ(std::vector<int>(o.faces[f].index, o.faces[f].index + 4), faces[f]) << "face " << f;
    // The top cap's UV runs with x and z; the bottom's v runs back.
    EXPECT_EQ(o.faces[4].uv[0], (MCoordinate{0, 0}));
    // Corner 2 of the top cap is vertex 2 at (1, 2, 3), the largest x and z. On the bottom cap
    // corner 0 is at z = 3 and corner 3 at z = 0, which is why v is 1 at the smaller z there.
    EXPECT_EQ(o.faces[4].uv[2], (MCoordinate{1, 1}));
    EXPECT_EQ(o.faces[5].uv[0], (MCoordinate{0, 0}));
    EXPECT_EQ(o.faces[5].uv[3], (MCoordinate{0, 1}));

    // With interiors: the first top-interior point follows the sides.
    MObject big;
    ASSERT_TRUE(BuildSegmentedBox(&big, {0, 0, 0}, {2, 2, 2}, 2, 1, 2, false));
    // The sides take 2 * (y + 1) * (x + z) = 2*2*4 = 16 vertices, so index 16 is the first
    // interior point. Each cap has one here, and the bottom's follows at 17.
    EXPECT_EQ(big.vertices[2 * 2 * (2 + 2)].pos, (MPoint{1, 2, 1}));
    EXPECT_EQ(big.vertices[2 * 2 * (2 + 2) + 1].pos, (MPoint{1, 0, 1}));
}

TEST(PrimitiveShapesTest, UVSphereRunsFromPoleToPole)
{
    MObject o;
    // Three different radii make an axis mix-up visible. The 4*1 + 2 = 6 vertices are the top pole
    // 0, the ring 1 to 4 and the bottom pole 5.
    ASSERT_TRUE(BuildSphere(&o, kC, {2, 3, 4}, 4, 2, false, true));
    // No bands with two segments from pole to pole: two fans of four.
    ASSERT_EQ(o.faceSlots, 8);
    EXPECT_EQ(o.vertices[0].pos, (kC + MPoint{0, 3, 0}));
    EXPECT_EQ(o.vertices[5].pos, (kC + MPoint{0, -3, 0}));
    // The ring starts on +Z.
    EXPECT_NEAR(o.vertices[1].pos.z, kC.z + 4, 1e-5f);
    EXPECT_NEAR(o.vertices[2].pos.x, kC.x + 2, 1e-5f);
    // The last face of the lower fan, {4, 1, 5}, wraps from the ring's last vertex to its first;
    // no second seam vertex exists, so the seam shows only in the UVs.
    EXPECT_EQ(std::vector<int>(o.faces[0].index, o.faces[0].index + 3), (std::vector<int>{0, 2, 1}));
    EXPECT_EQ(std::vector<int>(o.faces[7].index, o.faces[7].index + 3), (std::vector<int>{4, 1, 5}));
    // A pole has no u of its own, so each fan triangle uses the middle of its segment: (0 + 0.25)
    // / 2 = 0.125.
    EXPECT_EQ(o.faces[0].uv[0], (MCoordinate{0.125f, 0.0f}));
    EXPECT_EQ(o.faces[0].uv[1], (MCoordinate{0.25f, 0.5f}));
    EXPECT_EQ(o.faces[4].uv[2], (MCoordinate{0.125f, 1.0f}));
}

TEST(PrimitiveShapesTest, QuadSphereLiesOnTheSphereWithContinuousUVs)
{
    // Equal radii, because the distance and the acos check below hold only on a true sphere.
    const float r = 50.0f;
    MObject o;
    ASSERT_TRUE(BuildSphere(&o, kC, {r, r, r}, 4, 2, true, true));
    for (int i = 0; i < o.vertexSlots; ++i)
        EXPECT_NEAR((o.vertices[i].pos - kC).Length(), r, 1e-3f) << "vertex " << i;
    for (int f = 0; f < o.faceSlots; ++f) {
        const MFace& face = o.faces[f];
        for (int c = 0; c < face.numVertex; ++c) {
            const MPoint d = o.vertices[face.index[c]].pos - kC;
            // v is the angle from the top pole as a fraction of pi. The clamp is needed because
            // rounding can push d.y / r just past 1, where acos gives NaN.
            EXPECT_NEAR(face.uv[c].v, std::acos(std::clamp(d.y / r, -1.0f, 1.0f)) / 3.14159265f, 1e-4f);
            // A face across the seam must not jump back through the texture. If its first corner
            // has u = 0.95, a neighbour at 0.05 has to be stored as 1.05, so only the first corner
            // is held to the range from 0 to 1.
            EXPECT_LE(std::fabs(face.uv[c].u - face.uv[0].u), 0.5f) << "face " << f;
        }
        EXPECT_GE(face.uv[0].u, 0.0f);
        EXPECT_LT(face.uv[0].u, 1.0f);
    }
}

TEST(PrimitiveShapesTest, RoundShapesPlaceTheirFirstVerticesAsSpecified)
{
    MObject cylinder;
    ASSERT_TRUE(BuildCylinder(&cylinder, kC, 100, 200, 8, 2, false));
    // The top centre comes first, the rings start on +Z and the bottom centre is last, at index
    // 8*3 + 1 = 25.
    EXPECT_EQ(cylinder.vertices[0].pos, (kC + MPoint{0, 100, 0}));
    EXPECT_EQ(cylinder.vertices[1].pos, (kC + MPoint{0, 100, 100}));
    EXPECT_EQ(cylinder.vertices[cylinder.vertexSlots - 1].pos, (kC + MPoint{0, -100, 0}));

    // The rounding starts on the top face, inset by the round radius.
    MObject round;
    ASSERT_TRUE(BuildRoundCylinder(&round, kC, 100, 200, 20, 8, 1, 4));
    EXPECT_EQ(round.vertices[1].pos, (kC + MPoint{0, 100, 80}));
    // Ring 0 is the inset one of radius 100 - 20 = 80; four rounding steps later ring 4 starts at
    // index 33 with the full radius.
    EXPECT_NEAR(round.vertices[1 + 4 * 8].pos.z, kC.z + 100, 1e-4f) << "full radius after the rounding";

    // The torus starts on its inner equator on +X; every vertex lies on the
    // tube of radius (outer - inner) / 2 about the centre line.
    MObject torus;
    ASSERT_TRUE(BuildTorus(&torus, kC, 60, 100, 8, 6, false));
    EXPECT_EQ(torus.vertices[0].pos, (kC + MPoint{60, 0, 0}));
    // The plain circle, not PolygonRing: vertices lie on the true centre line of radius (60 + 100)
    // / 2, and only face centroids fall inside it.
    const InsideOf line = Ring(kC, 80);
    for (int i = 0; i < torus.vertexSlots; ++i) {
        const MPoint& p = torus.vertices[i].pos;
        EXPECT_NEAR((p - line(p)).Length(), 20.0f, 1e-3f) << "vertex " << i;
    }

    // Outer rings first, the inner rings after them, top row first.
    MObject tube;
    ASSERT_TRUE(BuildTube(&tube, kC, 75, 100, 200, 8, 1, false));
    EXPECT_EQ(tube.vertices[0].pos, (kC + MPoint{0, 100, 100}));
    // Two outer rings of 8 come before this, so index 16 opens the upper inner ring and 31 ends
    // the lower one.
    EXPECT_EQ(tube.vertices[16].pos, (kC + MPoint{0, 100, 75}));
    EXPECT_NEAR(tube.vertices[31].pos.y, kC.y - 100, 1e-4f);
}

TEST(PrimitiveShapesTest, ConeBaseRingComesFirstThenApexAndBaseCentre)
{
    MObject o;
    ASSERT_TRUE(BuildCone(&o, kC, 100, 200, 3, 1, true));
    ASSERT_EQ(o.vertexSlots, 5);
    for (int k = 0; k < 3; ++k) {
        // The base lies in the plane of kC and the apex a full height above it, unlike the
        // cylinder, which is centred on kC.
        EXPECT_EQ(o.vertices[k].pos.y, kC.y);
        EXPECT_NEAR((o.vertices[k].pos - kC).Length(), 100.0f, 1e-3f);
    }
    EXPECT_EQ(o.vertices[3].pos, (kC + MPoint{0, 200, 0}));
    EXPECT_EQ(o.vertices[4].pos, kC);
    // One ring: the apex fan has v = 1 at the ring and 0 at the apex.
    const MFace& apex = o.faces[0];
    EXPECT_EQ(std::vector<int>(apex.index, apex.index + 3), (std::vector<int>{0, 3, 1}));
    EXPECT_EQ(apex.uv[0].v, 1.0f);
    EXPECT_EQ(apex.uv[1].v, 0.0f);
    EXPECT_EQ(apex.uv[2].v, 1.0f);
    // Faces 0 to 2 are the apex fan, so face 3 opens the base fan, which turns the other way round
    // to face down.
    const MFace& base = o.faces[3];
    EXPECT_EQ(std::vector<int>(base.index, base.index + 3), (std::vector<int>{4, 0, 1}));
    EXPECT_EQ(base.uv[1], (MCoordinate{0, 0})) << "the base carries no UVs";
}

// The distance from p to the box [lo, hi].
float BoxDistance(const MPoint& p, const MPoint& lo, const MPoint& hi)
{
    // On each axis at most one of the two differences is positive, and between the limits 0 wins.
    // With limits of -70 and 70, x = 100 gives 30 and x = 10 gives 0, so a point inside the box
    // has distance 0.
    const MPoint d{std::max({lo.x - p.x, 0.0f, p.x - hi.x}), std::max({lo.y - p.y, 0.0f, p.y - hi.y}),
                   std::max({lo.z - p.z, 0.0f, p.z - hi.z})};
    return d.Length();
}

TEST(PrimitiveShapesTest, RoundBoxLiesAtTheRadiusFromItsCoreWithUVsOnTheFlatSidesOnly)
{
    const MPoint lo{-100, -150, -200}, hi{100, 150, 200};
    const float r = 30;
    MObject o;
    ASSERT_TRUE(BuildRoundBox(&o, lo, hi, r, 2, 3, 4, 3, true));
    // Shrinking the box by the radius gives the core, here (-70, -120, -170) to (70, 120, 170).
    // Flats, edges and corners alike lie exactly r from it, so one check covers them.
    const MPoint in{r, r, r};
    for (int i = 0; i < o.vertexSlots; ++i)
        EXPECT_NEAR(BoxDistance(o.vertices[i].pos, lo + in, hi - in), r, 1e-3f) << "vertex " << i;
    // The top grid comes first: its corner UVs, then an edge strip without.
    EXPECT_EQ(o.faces[0].uv[2], (MCoordinate{0.5f, 0.25f}));
    // 2 * (6 + 12 + 8) = 52 faces belong to the six grids; the next one is the first of an edge
    // strip. The corner UV checked above is one cell of the 2 by 4 top grid, (1/2, 1/4).
    const int flatFaces = 2 * (2 * 3 + 3 * 4 + 2 * 4);
    EXPECT_EQ(o.faces[flatFaces].uv[2], (MCoordinate{0, 0}));
}

TEST(PrimitiveShapesTest, RoundingFinerThanTheWeldLeavesNoDegenerateFace)
{
    // Steps of about 0.00004 along the roundings: neighbours weld.
    MObject o;
    ASSERT_TRUE(BuildRoundBox(&o, {-1, -1, -1}, {1, 1, 1}, 0.001f, 1, 1, 1, 40, true));
    EXPECT_LT(o.vertexSlots, RoundBox(1, 1, 1, 40).vertices);
    EXPECT_LT(o.faceSlots, RoundBox(1, 1, 1, 40).faces) << "collapsed faces are dropped";
    // Without collapse there would be 6 flat quads and 12 strips of 40, that is 486.
    EXPECT_LT(o.CountFace(0b1000), 6 + 12 * 40) << "edge quads collapsed too";
    EXPECT_EQ(o.vertexSlots, o.CountVertex());
    // A face that loses a corner to the weld may stay only with three or more corners, and no two
    // of them may share an index.
    for (int f = 0; f < o.faceSlots; ++f) {
        const MFace& face = o.faces[f];
        ASSERT_GE(face.numVertex, 3);
        for (int a = 0; a < face.numVertex; ++a) {
            for (int b = a + 1; b < face.numVertex; ++b)
                EXPECT_NE(face.index[a], face.index[b]) << "face " << f;
        }
    }
    EXPECT_EQ(o.faces[0].uv[2], (MCoordinate{1, 1})) << "the top grid keeps its UVs";
}

TEST(PrimitiveShapesTest, RefusesWhatWouldCollapseOrTurnInsideOut)
{
    const MPoint lo{-50, -50, -50}, hi{50, 50, 50};
    // Each case breaks one limit. The limits themselves are refused too: a rounding of 50 on a box
    // of side 100 would leave no flat side, and a rounding equal to the cylinder's radius no cap.
    // Just below them the table of shapes succeeds, with 99 of 100 and 29 of 30.
    const struct {
        const char* name;
        std::function<bool(MObject*)> build;
    } cases[] = {
        {"null object", [](MObject*) { return BuildCone(nullptr, kC, 1, 1, 3, 1, false); }},
        {"grid without columns", [](MObject* o) { return BuildGridPlane(o, {0, 0, 0}, {1, 0, 1}, 0, 1, false); }},
        {"plane without rows", [](MObject* o) { return BuildPlane(o, kC, 10, 10, 1, 0, 0, false); }},
        {"plane of no size", [](MObject* o) { return BuildPlane(o, kC, 0, 10, 1, 1, 0, false); }},
        {"plane orientation 3", [](MObject* o) { return BuildPlane(o, kC, 10, 10, 1, 1, 3, false); }},
        {"box without segments", [=](MObject* o) { return BuildSegmentedBox(o, lo, hi, 1, 0, 1, false); }},
        {"box of no width", [=](MObject* o) { return BuildSegmentedBox(o, lo, {-50, 50, 50}, 1, 1, 1, false); }},
        {"box corners swapped", [=](MObject* o) { return BuildSegmentedBox(o, hi, lo, 1, 1, 1, false); }},
        {"round box radius half the size", [=](MObject* o) { return BuildRoundBox(o, lo, hi, 50, 1, 1, 1, 2, false); }},
        {"round box radius over half", [=](MObject* o) { return BuildRoundBox(o, lo, hi, 70, 1, 1, 1, 2, false); }},
        {"round box radius 0", [=](MObject* o) { return BuildRoundBox(o, lo, hi, 0, 1, 1, 1, 2, false); }},
        {"round box without rounding segments", [=](MObject* o) { return BuildRoundBox(o, lo, hi, 10, 1, 1, 1, 0, false); }},
        {"sphere with two around", [](MObject* o) { return BuildSphere(o, kC, {1, 1, 1}, 2, 4, false, false); }},
        {"quad sphere with one pole to pole", [](MObject* o) { return BuildSphere(o, kC, {1, 1, 1}, 4, 1, true, false); }},
        {"sphere mirrored", [](MObject* o) { return BuildSphere(o, kC, {1, -1, 1}, 8, 4, false, false); }},
        {"cylinder with two around", [](MObject* o) { return BuildCylinder(o, kC, 1, 1, 2, 1, false); }},
        {"cylinder of negative height", [](MObject* o) { return BuildCylinder(o, kC, 1, -1, 8, 1, false); }},
        {"round cylinder rounding the radius", [](MObject* o) { return BuildRoundCylinder(o, kC, 20, 100, 20, 8, 1, 2); }},
        {"round cylinder rounding over half the height", [](MObject* o) { return BuildRoundCylinder(o, kC, 100, 30, 16, 8, 1, 2); }},
        {"torus with two around the tube", [](MObject* o) { return BuildTorus(o, kC, 1, 2, 3, 2, false); }},
        {"torus inner over outer", [](MObject* o) { return BuildTorus(o, kC, 100, 75, 8, 8, false); }},
        {"torus of no thickness", [](MObject* o) { return BuildTorus(o, kC, 100, 100, 8, 8, false); }},
        {"torus inner below 0", [](MObject* o) { return BuildTorus(o, kC, -10, 75, 8, 8, false); }},
        {"tube inner over outer", [](MObject* o) { return BuildTube(o, kC, 100, 75, 10, 8, 1, false); }},
        {"tube of no thickness", [](MObject* o) { return BuildTube(o, kC, 75, 75, 10, 8, 1, false); }},
        {"tube closed on its axis", [](MObject* o) { return BuildTube(o, kC, 0, 75, 10, 8, 1, false); }},
        {"cone without rings", [](MObject* o) { return BuildCone(o, kC, 1, 1, 3, 0, false); }},
        {"cone of negative radius", [](MObject* o) { return BuildCone(o, kC, -1, 1, 3, 1, false); }},
    };
    for (const auto& c : cases) {
        // A fresh object per case, so zero slots afterwards prove that the arguments are checked
        // before anything is appended.
        MObject o;
        EXPECT_FALSE(c.build(&o)) << c.name;
        EXPECT_EQ(o.vertexSlots, 0) << c.name;
        EXPECT_EQ(o.faceSlots, 0) << c.name;
    }
}

TEST(PrimitiveShapesTest, ShortageRefusesBeforeAddingAnything)
{
    for (const ShapeCase& c : ShapeCases()) {
        SCOPED_TRACE(c.name);
        MObject o;
        FailAllocationsAfter(0, 1 << 20);
        // The result is kept so that the failing stretch covers the build alone and the
        // expectations run after allocations work again.
        const bool built = c.build(&o);
        StopFailingAllocations();
        EXPECT_FALSE(built);
        EXPECT_EQ(o.vertexSlots, 0);
        EXPECT_EQ(o.faceSlots, 0);
    }
}

TEST(PrimitiveShapesTest, AppendsAfterWhatTheObjectHolds)
{
    MObject o;
    ASSERT_TRUE(BuildSegmentedBox(&o, {0, 0, 0}, {1, 1, 1}, 1, 1, 1, false));
    ASSERT_TRUE(BuildCone(&o, kC, 10, 20, 3, 1, false));
    // The box brings 8 vertices and 6 faces, the cone 5 and 6, so the cone's part starts at vertex
    // 8 and face 6.
    EXPECT_EQ(o.vertexSlots, 8 + 5);
    EXPECT_EQ(o.faceSlots, 6 + 6);
    EXPECT_EQ(o.vertices[8].pos.y, kC.y) << "the cone moved only its own vertices";
    EXPECT_EQ(o.vertices[0].pos, (MPoint{0, 1, 1}));
    // The cone's indices must be offset by the 8 vertices already there, or its faces would be
    // drawn between the box's corners.
    for (int f = 6; f < 12; ++f) {
        for (int c = 0; c < o.faces[f].numVertex; ++c)
            EXPECT_GE(o.faces[f].index[c], 8);
    }
}

} // namespace
