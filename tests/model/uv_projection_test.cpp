/*
 * Checks how a material's flat, cylindrical or spherical projection turns points into UVs,
 * starting with single points and going on to faces, subdivision faces, objects and whole
 * documents. UV slots are filled with a marker value before each call, so a test can tell a
 * computed result from a slot that was left alone. The round projections have a seam where u jumps
 * by a whole turn; a first point gets its u in 0..1, and later points are shifted to stay near it.
 * Materials built by the helper belong to the test, which deletes them, while those added to a
 * document are left to the document.
 */
#include "model/uv_projection.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include "foundation/matrix.h"
#include "model/document.h"
#include "model/material.h"
#include "model/object.h"
#include "model/subdiv_face.h"

namespace {

constexpr double kTwoPi = 6.283185307179586;
// Far from the UVs expected in these tests and exact in a float, so comparing with == is enough to
// spot an unwritten slot.
constexpr float kUnwritten = -77.0f;
const MCoordinate kMarker{kUnwritten, kUnwritten};

// A material projecting with the box (position, scale, angle).
MMaterial* NewProjection(int type, const MPoint& position = {},
                         const MPoint& scale = {1.0f, 1.0f, 1.0f}, const ZRAngle& angle = {})
{
    // The caller owns the result. UpdateTransforms has to follow the four assignments, because the
    // tests go on to use the projectionMatrix that goes with this box.
    auto* m = new MMaterial;
    m->projectionType = type;
    m->projectionPosition = position;
    m->projectionScale = scale;
    m->projectionAngle = angle;
    m->UpdateTransforms();
    return m;
}

// A null referenceU makes p a first point; otherwise it points to the u that p's own u should stay
// near. If the projection writes nothing, the result equals kMarker.
MCoordinate Project(const MMaterial& m, const MPoint& p, const float* referenceU = nullptr)
{
    float uv[2] = {kUnwritten, kUnwritten};
    ProjectMaterialUV(&p, uv, referenceU, &m);
    return {uv[0], uv[1]};
}

// A point of the unit box round its Y axis at turn t (u = t, 0 on +Z).
MPoint AtTurn(double t, float y = 0.0f)
{
    // A quarter turn, t = 0.25, gives (1, y, 0), so turns run from +Z towards +X.
    return {float(std::sin(kTwoPi * t)), y, float(std::cos(kTwoPi * t))};
}

struct PointCase {
    const char* name;
    MPoint p;
    MCoordinate uv;
};

void ExpectCases(int type, const std::vector<PointCase>& cases)
{
    // The helper's default box sits at the origin with unit scale and no rotation, so the case
    // points are already in projection space.
    const MMaterial* m = NewProjection(type);
    for (const PointCase& c : cases) {
        const MCoordinate uv = Project(*m, c.p);
        EXPECT_NEAR(uv.u, c.uv.u, 1e-6f) << c.name;
        EXPECT_NEAR(uv.v, c.uv.v, 1e-6f) << c.name;
    }
    delete m;
}

// With p scaled by the box, u is (x + 1) / 2 and v is (1 - y) / 2, so v grows downwards. The point
// (300, -500) scales to (3, -5) and gives u = 2 and v = 3, which must not be clamped.
TEST(UVProjectionTest, FlatMapsTheBoxFaceOntoTheUnitSquareWithoutClamping)
{
    // The default box: 100 each way about the origin.
    const MMaterial* m = NewProjection(MMaterial::kPlanar, {}, {100.0f, 100.0f, 100.0f});
    const struct {
        MPoint p;
        MCoordinate uv;
    } cases[] = {
        {{-100, 100, 0}, {0.0f, 0.0f}},
        {{100, -100, 0}, {1.0f, 1.0f}},
        {{0, 0, 0}, {0.5f, 0.5f}},
        {{50, 0, -900}, {0.75f, 0.5f}}, // z plays no part
        {{300, -500, 0}, {2.0f, 3.0f}}, // outside the box
    };
    for (const auto& c : cases)
        EXPECT_EQ(Project(*m, c.p), c.uv) << c.p.x << ", " << c.p.y;
    delete m;
}

TEST(UVProjectionTest, ThePointGoesThroughTheInverseOfTheBoxTransform)
{
    // Offset, three different scales and three angles together make a skipped inverse or a wrong
    // order of steps show up in the result.
    const MMaterial* m = NewProjection(MMaterial::kPlanar, {10, 20, 30}, {5, 10, 2},
                                       ZRAngle(90.0f, 30.0f, 45.0f));
    // A point given in projection space, carried to the world by the box.
    MPoint world;
    ZRMatrix::TransformPoint(world, m->projectionMatrix, {0.5f, -0.25f, 0.7f});
    const MCoordinate uv = Project(*m, world);
    // From the local point (0.5, -0.25, 0.7): u = (0.5 + 1) / 2 = 0.75 and v = (1 + 0.25) / 2 =
    // 0.625.
    EXPECT_NEAR(uv.u, 0.75f, 1e-5f);
    EXPECT_NEAR(uv.v, 0.625f, 1e-5f);
    delete m;
}

// Here u is the turn about Y and v is (1 - y) / 2, unclamped, so y = -3 gives 2. The point (-1, 0,
// 1) lies at turn -0.125 and is raised by one to 0.875. On the axis there is no direction to
// measure, and u comes out as 0.75.
TEST(UVProjectionTest, CylinderRunsRoundTheYAxisFromPlusZ)
{
    ExpectCases(MMaterial::kCylindrical,
                {
                    {"front", {0, 0, 1}, {0.0f, 0.5f}},
                    {"back", {0, 0, -1}, {0.5f, 0.5f}},
                    {"+x on z = 0", {1, 0, 0}, {0.25f, 0.5f}},
                    {"-x on z = 0", {-1, 0, 0}, {0.75f, 0.5f}},
                    {"negative turn raised", {-1, 0, 1}, {0.875f, 0.5f}},
                    {"top rim", {0, 1, 1}, {0.0f, 0.0f}},
                    {"below the box", {0, -3, 1}, {0.0f, 2.0f}},
                    {"on the axis", {0, 0.5f, 0}, {0.75f, 0.25f}},
                });
}

// Only the direction from the centre counts, not the distance. v falls from 0.5 at the equator by
// the elevation over 180 degrees: 45 degrees up gives 0.25, the top pole 0. Poles and centre have
// no turn and get u = 0.75.
TEST(UVProjectionTest, SphereHasItsPolesOnY)
{
    ExpectCases(MMaterial::kSpherical,
                {
                    {"top pole", {0, 1, 0}, {0.75f, 0.0f}},
                    {"bottom pole", {0, -2, 0}, {0.75f, 1.0f}},
                    {"equator +x", {1, 0, 0}, {0.25f, 0.5f}},
                    {"equator -x", {-1, 0, 0}, {0.75f, 0.5f}},
                    {"equator front", {0, 0, 3}, {0.0f, 0.5f}},
                    {"45 degrees up", {0, 1, 1}, {0.0f, 0.25f}},
                    {"45 degrees down behind", {0, -1, -1}, {0.5f, 0.75f}},
                    {"centre", {0, 0, 0}, {0.75f, 0.5f}},
                });
}

// A whole turn is added or taken away when u is more than half a turn from the reference. For the
// cylinder axis, 0.75 is 0.65 away from 0.1 and becomes -0.25; turn 0.02 beside 0.97 becomes 1.02.
// Results may therefore leave 0..1.
TEST(UVProjectionTest, ALaterPointFollowsTheReferenceAcrossTheSeam)
{
    const MMaterial* cylinder = NewProjection(MMaterial::kCylindrical);
    const MMaterial* sphere = NewProjection(MMaterial::kSpherical);
    const struct {
        const char* name;
        const MMaterial* m;
        MPoint p;
        float reference;
        float u;
    } cases[] = {
        // A point on the axis: 0.75 for the cylinder, -0.25 for the sphere,
        // which only a first point lifts into 0..1.
        {"cylinder axis near 0.1", cylinder, {0, 1, 0}, 0.1f, -0.25f},
        {"cylinder axis near 0.9", cylinder, {0, 1, 0}, 0.9f, 0.75f},
        {"sphere axis near 0.1", sphere, {0, 1, 0}, 0.1f, -0.25f},
        {"sphere axis near 0.9", sphere, {0, 1, 0}, 0.9f, 0.75f},
        {"just past the seam", cylinder, AtTurn(0.02), 0.97f, 1.02f},
        {"just before the seam", sphere, AtTurn(0.97), 0.02f, -0.03f},
        {"within half a turn", cylinder, AtTurn(0.4), 0.0f, 0.4f},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(Project(*c.m, c.p, &c.reference).u, c.u, 1e-5f) << c.name;
    }
    // A flat projection has no seam.
    const MMaterial* flat = NewProjection(MMaterial::kPlanar);
    // The plain result is (1 + 1) / 2 = 1, four away from the reference, so any shift towards it
    // would show.
    const float far = 5.0f;
    EXPECT_EQ(Project(*flat, {1, 0, 0}, &far).u, 1.0f);
    delete cylinder;
    delete sphere;
    delete flat;
}

TEST(UVProjectionTest, NoProjectionLeavesThePointUnwritten)
{
    // Besides kFaceUV, values outside the known projection types must also write nothing.
    for (int type : {int(MMaterial::kFaceUV), 4, -1}) {
        const MMaterial* m = NewProjection(type);
        EXPECT_EQ(Project(*m, {0.5f, 0.5f, 0.5f}), kMarker) << type;
        delete m;
    }
}

// An object with one vertex per point and a face of those corners.
struct OneFace {
    explicit OneFace(const std::vector<MPoint>& points)
    {
        // Vertices are added in order to an empty object, so corner i names vertex i. The markers
        // go in after AddFace, over whatever it left in the four UV slots.
        std::vector<int> v;
        for (const MPoint& p : points)
            v.push_back(object.AddVertex(p));
        face = object.AddFace(int(v.size()), v.data());
        for (MCoordinate& uv : Face().uv)
            uv = kMarker;
    }
    MFace& Face() { return object.faces[face]; }

    MObject object;
    int face;
};

TEST(UVProjectionTest, AFaceComparesEveryCornerWithCornerZero)
{
    const MMaterial* m = NewProjection(MMaterial::kCylindrical);
    // A quad across the seam keeps its u continuous.
    OneFace quad({AtTurn(0.97, 1), AtTurn(0.02, 1), AtTurn(0.02, -1), AtTurn(0.97, -1)});
    ApplyMaterialProjectionFace(&quad.object, &quad.Face(), m);
    // Corner 0 sets the reference 0.97, which lifts both corners at turn 0.02 to 1.02. Heights 1
    // and -1 give v = 0 and 1.
    const float expected[4][2] = {{0.97f, 0}, {1.02f, 0}, {1.02f, 1}, {0.97f, 1}};
    for (int c = 0; c < 4; ++c) {
        EXPECT_NEAR(quad.Face().uv[c].u, expected[c][0], 1e-5f) << c;
        EXPECT_NEAR(quad.Face().uv[c].v, expected[c][1], 1e-6f) << c;
    }

    // Corner 2 comes out at -0.1, within half a turn of corner 0 although
    // more than half a turn from corner 1: it stays.
    OneFace fan({AtTurn(0.1), AtTurn(0.45), AtTurn(0.9)});
    // Chaining from corner to corner would give 0.9 instead, as that is only 0.45 away from corner
    // 1.
    ApplyMaterialProjectionFace(&fan.object, &fan.Face(), m);
    EXPECT_NEAR(fan.Face().uv[0].u, 0.1f, 1e-5f);
    EXPECT_NEAR(fan.Face().uv[1].u, 0.45f, 1e-5f);
    EXPECT_NEAR(fan.Face().uv[2].u, -0.1f, 1e-5f);
    delete m;
}

TEST(UVProjectionTest, AFaceGetsUVsForItsCornersOnly)
{
    const MMaterial* sphere = NewProjection(MMaterial::kSpherical);

    // The sphere's pole at corner 0 is lifted to 0.75; a later one follows.
    OneFace line({{0, 1, 0}, {0, -1, 0}});
    // Both ends are poles. Corner 1 starts from -0.25, a whole turn away from the 0.75 of corner
    // 0, and is raised to match it.
    ApplyMaterialProjectionFace(&line.object, &line.Face(), sphere);
    EXPECT_EQ(line.Face().uv[0], (MCoordinate{0.75f, 0.0f}));
    EXPECT_EQ(line.Face().uv[1], (MCoordinate{0.75f, 1.0f}));
    EXPECT_EQ(line.Face().uv[2], kMarker);
    EXPECT_EQ(line.Face().uv[3], kMarker);

    OneFace triangle({{0, 0, 1}, {1, 0, 0}, {0, 1, 0}});
    ApplyMaterialProjectionFace(&triangle.object, &triangle.Face(), sphere);
    EXPECT_EQ(triangle.Face().uv[1], (MCoordinate{0.25f, 0.5f}));
    // The pole keeps its raw -0.25 here: it is a later corner, and corner 0 has u = 0, less than
    // half a turn away.
    EXPECT_EQ(triangle.Face().uv[2], (MCoordinate{-0.25f, 0.0f}));
    EXPECT_EQ(triangle.Face().uv[3], kMarker);

    // Left alone: a deleted face, no projection, a corner naming no vertex.
    OneFace other({{0, 0, 1}, {1, 0, 0}, {0, 1, 0}});
    MFace& face = other.Face();
    const MMaterial* none = NewProjection(MMaterial::kFaceUV);
    ApplyMaterialProjectionFace(&other.object, &face, none);
    // Zero corners marks a deleted face. The count goes back to 3 afterwards, so that the bad
    // indices below are the sole reason for leaving the face alone.
    face.numVertex = 0;
    ApplyMaterialProjectionFace(&other.object, &face, sphere);
    face.numVertex = 3;
    // With three vertices, 3 is the first index past the end. The bad index sits at corner 2 after
    // two valid ones, so the indices must be checked before the first UV is written.
    for (int bad : {-1, 3, INT_MAX}) {
        face.index[2] = bad;
        ApplyMaterialProjectionFace(&other.object, &face, sphere);
    }
    face.index[2] = 2;
    // Five corners is more than the four a face has room for. The markers checked below have to
    // survive all the calls above, not just this one.
    face.numVertex = 5;
    ApplyMaterialProjectionFace(&other.object, &face, sphere);
    for (const MCoordinate& uv : face.uv)
        EXPECT_EQ(uv, kMarker);
    delete sphere;
    delete none;
}

TEST(UVProjectionTest, ASubdivisionFaceTakesItsCornersFromThePointArray)
{
    const MMaterial* m =
        NewProjection(MMaterial::kCylindrical, {5, 0, 0}, {2, 2, 2}, ZRAngle(0, 0, 90));
    std::vector<MPoint> points;
    // The points are laid out in projection space and carried out by the box, so the expected u is
    // the turn itself and height 0.5 gives v = 0.25 whatever the box is.
    for (double t : {0.3, 0.96, 0.03, 0.5, 0.7})
        ZRMatrix::TransformPoint(points.emplace_back(), m->projectionMatrix, AtTurn(t, 0.5f));
    MSubdivFace face{};
    // The corners skip around the array, so using the corner number as the point index would fail.
    // They pick turns 0.96, 0.03, 0.7 and 0.3.
    const int32_t corners[4] = {1, 2, 4, 0};
    for (int c = 0; c < 4; ++c) {
        face.index[c] = corners[c];
        face.uv[c] = kMarker;
    }
    ApplyMaterialProjectionSubdiv(points.data(), int(points.size()), &face, m);
    // Against 0.96, turn 0.03 becomes 1.03 and 0.3 becomes 1.3, while 0.7 is only 0.26 away and
    // stays.
    const float u[4] = {0.96f, 1.03f, 0.7f, 1.3f};
    for (int c = 0; c < 4; ++c) {
        EXPECT_NEAR(face.uv[c].u, u[c], 1e-5f) << c;
        EXPECT_NEAR(face.uv[c].v, 0.25f, 1e-5f) << c;
        float one[2];
        // Corner 0 is projected as a first point and the others against its finished u; the face
        // call must give exactly the same floats.
        ProjectMaterialUV(&points[corners[c]], one, c == 0 ? nullptr : &face.uv[0].u, m);
        EXPECT_EQ(face.uv[c], (MCoordinate{one[0], one[1]})) << "as one point: " << c;
    }

    // An index outside the array leaves the face alone.
    MSubdivFace outside = face;
    for (MCoordinate& uv : outside.uv)
        uv = kMarker;
    // An index equal to the count is the first invalid one. It is put at the last corner, so
    // writing as it goes would already have changed the first three.
    outside.index[3] = int32_t(points.size());
    ApplyMaterialProjectionSubdiv(points.data(), int(points.size()), &outside, m);
    for (const MCoordinate& uv : outside.uv)
        EXPECT_EQ(uv, kMarker);
    delete m;
}

TEST(UVProjectionTest, SphericalUVTurnsTheDirectionBackByTheAngle)
{
    const MPoint centre{10, -20, 30};
    const ZRAngle angle(30.0f, -20.0f, 60.0f);
    ZRMatrix turn;
    turn.SetRotation(angle);
    const MPoint local[3] = {{3, 0, 0}, {0, 0, 4}, {0, 2, 2}};
    std::vector<MPoint> world;
    for (const MPoint& d : local) {
        MPoint w;
        // TransformVector turns the offset without moving it; the centre is added afterwards.
        // SetSphericalUV has to undo both to get back to the local directions.
        ZRMatrix::TransformVector(w, turn, d);
        world.push_back(centre + w);
    }
    OneFace tri(world);
    // Cleared because adding the vertices and the face may have set it, and the check below is
    // about SetSphericalUV alone.
    tri.object.modified = 0;
    tri.object.SetSphericalUV(&centre, &angle);
    EXPECT_TRUE(tri.object.modified);
    // The offsets point along +X, along +Z and 45 degrees up from +Z; their lengths 3, 4 and 2.8
    // play no part.
    const MCoordinate expected[3] = {{0.25f, 0.5f}, {0.0f, 0.5f}, {0.0f, 0.25f}};
    for (int c = 0; c < 3; ++c) {
        EXPECT_NEAR(tri.Face().uv[c].u, expected[c].u, 1e-5f) << c;
        EXPECT_NEAR(tri.Face().uv[c].v, expected[c].v, 1e-5f) << c;
    }
    EXPECT_EQ(tri.Face().uv[3], kMarker);

    // A sphere material of unit scale with the same box gives the same UVs.
    const MMaterial* m = NewProjection(MMaterial::kSpherical, centre, {1, 1, 1}, angle);
    OneFace same(world);
    ApplyMaterialProjectionFace(&same.object, &same.Face(), m);
    for (int c = 0; c < 3; ++c) {
        EXPECT_NEAR(same.Face().uv[c].u, tri.Face().uv[c].u, 1e-5f) << c;
        EXPECT_NEAR(same.Face().uv[c].v, tri.Face().uv[c].v, 1e-5f) << c;
    }
    delete m;
}

class UVProjectionDocumentTest : public ::testing::Test {
protected:
    // A triangle in object at corners (-50, 50), (50, 50), (50, -50) of the
    // default box's front face, with the given material index.
    static int AddTriangle(MObject* object, int material)
    {
        const int v0 = object->AddVertex({-50, 50, 0});
        const int v1 = object->AddVertex({50, 50, 0});
        const int v2 = object->AddVertex({50, -50, 0});
        // A triangle uses three of the four index arguments, so the last is -1.
        const int f = object->AddFace4(3, v0, v1, v2, -1);
        object->faces[f].material = material;
        for (MCoordinate& uv : object->faces[f].uv)
            uv = kMarker;
        return f;
    }

    static bool Projected(const MFace& face)
    {
        // In a box of 100 each way, x = -50 gives (-0.5 + 1) / 2 = 0.25 and y = 50 gives (1 - 0.5)
        // / 2 = 0.25. The fourth slot must still hold the marker, since the face is a triangle.
        const MCoordinate expected[3] = {{0.25f, 0.25f}, {0.75f, 0.25f}, {0.75f, 0.75f}};
        for (int c = 0; c < 3; ++c)
            if (std::fabs(face.uv[c].u - expected[c].u) > 1e-6f ||
                std::fabs(face.uv[c].v - expected[c].v) > 1e-6f)
                return false;
        return face.uv[3] == kMarker;
    }
    static bool Untouched(const MFace& face)
    {
        for (const MCoordinate& uv : face.uv)
            if (uv != kMarker)
                return false;
        return true;
    }

    MDocument doc;
};

TEST_F(UVProjectionDocumentTest, OnlyFacesOfAProjectingDocumentMaterialChange)
{
    auto* flat = new MMaterial;
    flat->projectionType = MMaterial::kPlanar;
    flat->UpdateTransforms();
    ASSERT_EQ(doc.addMaterial(flat), 0);
    // A material left at its defaults is valid but must not project, which case 1 relies on.
    ASSERT_EQ(doc.addMaterial(new MMaterial), 1);
    auto* gone = new MMaterial;
    gone->projectionType = MMaterial::kSpherical;
    ASSERT_EQ(doc.addMaterial(gone), 2);
    // Index 2 now names a deleted material and index 3 lies past the end; a face with either must
    // be skipped like one with a negative index.
    ASSERT_TRUE(doc.deleteMaterial(2));

    MObject* object = doc.getObject(0);
    ASSERT_NE(object, nullptr);
    const struct {
        int material;
        bool projected;
    } cases[] = {{0, true}, {1, false}, {-1, false}, {-2, false},
                 {2, false}, {3, false}, {INT_MAX, false}, {INT_MIN, false}};
    std::vector<int> faces;
    for (const auto& c : cases)
        faces.push_back(AddTriangle(object, c.material));
    // This face has the projecting material, so nothing but its deletion can keep it untouched.
    // The markers are written again after DeleteFace, in case that changed the UVs.
    const int deleted = AddTriangle(object, 0);
    ASSERT_TRUE(object->DeleteFace(deleted, false));
    for (MCoordinate& uv : object->faces[deleted].uv)
        uv = kMarker;

    object->ApplyMaterialProjection();
    for (size_t i = 0; i < faces.size(); ++i) {
        const MFace& face = object->faces[faces[i]];
        EXPECT_EQ(cases[i].projected ? Projected(face) : Untouched(face), true)
            << "material " << cases[i].material;
    }
    EXPECT_TRUE(Untouched(object->faces[deleted]));
}

TEST_F(UVProjectionDocumentTest, TheDocumentAppliesEveryObjectAndAFreeObjectNone)
{
    auto* flat = new MMaterial;
    flat->projectionType = MMaterial::kPlanar;
    flat->UpdateTransforms();
    ASSERT_EQ(doc.addMaterial(flat), 0);

    MObject* first = doc.getObject(0);
    auto* second = new MObject(&doc);
    auto* dropped = new MObject(&doc);
    ASSERT_GE(doc.addObject(dropped, nullptr, false), 0);
    ASSERT_GE(doc.addObject(second, nullptr, false), 0);
    // Going through the document's objects must pass over this empty slot and still reach the
    // others.
    ASSERT_TRUE(doc.deleteObject(doc.getObjectIndex(dropped))); // leaves an empty slot
    const int f1 = AddTriangle(first, 0);
    const int f2 = AddTriangle(second, 0);

    // An object made without a document has no material list in which to look up index 0, so its
    // face stays as it is.
    MObject loose;
    const int f3 = AddTriangle(&loose, 0);
    loose.ApplyMaterialProjection();
    EXPECT_TRUE(Untouched(loose.faces[f3]));

    doc.applyMaterialProjection();
    EXPECT_TRUE(Projected(first->faces[f1]));
    EXPECT_TRUE(Projected(second->faces[f2]));
}

} // namespace
