// The generators of the shapes round an axis: sphere, cylinder, rounded
// cylinder, torus, tube and cone. Their angles, ring heights and running u
// and v advance by repeated single-precision addition of a step computed
// once, so the bits of each vertex follow from that order. A ring vertex at
// angle phi and radius rho is (sin phi rho, y, cos phi rho): phi = 0 on +Z.
#include <cmath>
#include <initializer_list>

#include "model/object.h"
#include "model/primitive_shapes.h"
#include "model/shape_builder.h"

namespace {

// Builds closed meshes round the Y axis, first about the origin and then moved into place. A
// public generator refuses bad sizes or segment counts before dividing by them, reserves its exact
// vertex and face totals, and adds vertices in a fixed order. Faces then address those vertices by
// a computed slot, so the order of the vertex loops and the small index lambdas must change
// together. A ring stores no second vertex at the seam: the index wraps round while u runs on
// towards 1, since texture coordinates belong to face corners. The all-quad sphere instead
// reshapes a segmented box.
constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2.0 * kPi;

// The steps every round shape shares.
struct RingSteps {
    // Both counts must be nonzero, which the callers check first. The angle step is worked out in
    // double from the already rounded du and rounded once more: 4 segments give du 0.25 and dphi
    // about 1.5708.
    explicit RingSteps(int segU, int segV)
        : du(1.0f / float(segU)), dv(1.0f / float(segV)), dphi(float(double(du) * kTwoPi))
    {
    }
    // dphi must stay after du: members are initialised in the order they are declared, and dphi is
    // computed from du.
    float du, dv, dphi;
};

// Appends one ring of segU vertices.
void AddRing(ShapeBuilder& shape, int segU, float dphi, float y, float radius)
{
    // The ring stops one step short of a full turn. The faces close it by taking the column modulo
    // segU, so a closing vertex here would shift every later slot.
    float phi = 0.0f;
    for (int k = 0; k < segU; ++k, phi += dphi)
        shape.AddVertex({std::sin(phi) * radius, y, std::cos(phi) * radius});
}

// Makes a unit sphere that BuildSphere scales afterwards. Slot 0 is the top pole, then come segV -
// 1 rings from top to bottom, then the bottom pole. With segU 4 and segV 3 that is 10 vertices and
// 12 faces: 4 triangles, 4 quads, 4 triangles.
bool BuildUVSphere(ShapeBuilder& shape, int segU, int segV)
{
    const RingSteps s(segU, segV);
    if (!shape.Reserve(double(segU) * (segV - 1) + 2, double(segU) * segV))
        return false;
    const float dtheta = float(double(s.dv) * kPi);
    shape.AddVertex({0.0f, 1.0f, 0.0f});
    float theta = dtheta;
    for (int r = 1; r < segV; ++r, theta += dtheta) {
        const float st = std::sin(theta);
        const float ct = std::cos(theta);
        float phi = 0.0f;
        for (int k = 0; k < segU; ++k, phi += s.dphi)
            shape.AddVertex({std::sin(phi) * st, ct, std::cos(phi) * st});
    }
    shape.AddVertex({0.0f, -1.0f, 0.0f});

    // Rings count from 1 because the pole holds slot 0. With segU 4, ring(2, 3) is 8 and ring(2,
    // 4) wraps back to 5.
    const auto ring = [segU](int r, int k) { return (r - 1) * segU + k % segU + 1; };
    const int bottom = segU * (segV - 1) + 1;
    const float du = s.du, dv = s.dv;
    float u = 0.0f;
    // The pole is one vertex but gets its own u in each triangle, midway between the two ring
    // corners: 0.125 in the first of four.
    for (int k = 0; k < segU; ++k, u += du)
        shape.AddTriangle(0, ring(1, k + 1), ring(1, k), {u + du / 2.0f, 0.0f}, {u + du, dv}, {u, dv});
    float v = dv;
    // Not entered when segV is 2: the single ring then joins both pole fans directly.
    for (int r = 1; r <= segV - 2; ++r, v += dv) {
        u = 0.0f;
        for (int k = 0; k < segU; ++k, u += du) {
            shape.AddQuad(ring(r, k), ring(r, k + 1), ring(r + 1, k + 1), ring(r + 1, k), {u, v},
                          {u + du, v}, {u + du, v + dv}, {u, v + dv});
        }
    }
    u = 0.0f;
    for (int k = 0; k < segU; ++k, u += du) {
        shape.AddTriangle(ring(segV - 1, k), ring(segV - 1, k + 1), bottom, {u, 1.0f - dv},
                          {u + du, 1.0f - dv}, {u + du / 2.0f, 1.0f});
    }
    return shape.Ok();
}

// A segmented box pushed out onto the unit sphere.
bool BuildQuadSphere(ShapeBuilder& shape, int segU, bool uv)
{
    // The box goes straight into the builder's object, past the builder's own calls, so the
    // vertices to reshape are found by remembering the slot count from before.
    MObject* object = shape.Object();
    const int firstVertex = object->vertexSlots;
    if (!BuildSegmentedBox(object, {-1.0f, -1.0f, -1.0f}, {1.0f, 1.0f, 1.0f}, segU, segU, segU,
                           false))
        return false;
    // A point on this box has at least one coordinate of 1 or -1, so its length is never below 1
    // and the division is well defined. The corner (1, 1, 1) lands at about (0.577, 0.577, 0.577).
    for (int i = firstVertex; i < object->vertexSlots; ++i) {
        MPoint p = object->vertices[i].pos;
        NormalizeVector3(p);
        object->SetVertexPos(i, p);
    }
    // The mapping is made here, while the points still lie on the unit sphere, because BuildSphere
    // stretches and moves them only after this returns.
    if (uv) {
        const MPoint origin;
        const ZRAngle unturned;
        object->SetSphericalUV(&origin, &unturned);
    }
    return true;
}

// NaN compares false, so it is refused together with zero and negative sizes.
bool Positive(float value) { return value > 0.0f; }

} // namespace

// The all-quad form uses segU along all three box axes and ignores segV, though segV must still be
// at least 2. Radii may differ per axis, which gives an ellipsoid.
bool BuildSphere(MObject* object, const MPoint& centre, const MPoint& radii, int segU, int segV,
                 bool allQuads, bool uv)
{
    if (!object || segU < 3 || segV < 2 || !Positive(radii.x) || !Positive(radii.y) ||
        !Positive(radii.z))
        return false;
    ShapeBuilder shape(object, uv);
    if (!(allQuads ? BuildQuadSphere(shape, segU, uv) : BuildUVSphere(shape, segU, segV)))
        return false;
    shape.ScaleAndMove(radii, centre);
    return shape.Ok();
}

bool BuildCylinder(MObject* object, const MPoint& centre, float radius, float height, int segU,
                   int segV, bool uv)
{
    if (!object || segU < 3 || segV < 1 || !Positive(radius) || !Positive(height))
        return false;
    ShapeBuilder shape(object, uv);
    if (!shape.Reserve(double(segU) * (segV + 1) + 2, double(segU) * (segV + 2)))
        return false;
    const RingSteps s(segU, segV);
    const float dy = height / float(segV);
    // The centre of the top cap takes slot 0, so ring i starts at 1 + i * segU. With segU 4 and
    // segV 2 the bottom centre is slot 13.
    shape.AddVertex({0.0f, height / 2.0f, 0.0f});
    float y = height / 2.0f;
    for (int i = 0; i <= segV; ++i, y -= dy)
        AddRing(shape, segU, s.dphi, y, radius);
    shape.AddVertex({0.0f, -height / 2.0f, 0.0f});

    const auto R = [segU](int i, int k) { return 1 + i * segU + k % segU; };
    const int bottom = 1 + segU * (segV + 1);
    const float du = s.du, dv = s.dv;
    float v = 0.0f;
    for (int i = 0; i < segV; ++i, v += dv) {
        float u = 0.0f;
        for (int k = 0; k < segU; ++k, u += du) {
            shape.AddQuad(R(i, k), R(i, k + 1), R(i + 1, k + 1), R(i + 1, k), {u, v}, {u + du, v},
                          {u + du, v + dv}, {u, v + dv});
        }
    }
    float u = 0.0f;
    // The caps reuse the rim vertices of the wall. Their triangles keep v constant, 0 on top and 1
    // below, so a cap covers only a line of the texture.
    for (int k = 0; k < segU; ++k, u += du)
        shape.AddTriangle(0, R(0, k + 1), R(0, k), {u + du / 2.0f, 0.0f}, {u + du, 0.0f}, {u, 0.0f});
    u = 0.0f;
    for (int k = 0; k < segU; ++k, u += du) {
        shape.AddTriangle(bottom, R(segV, k), R(segV, k + 1), {u + du / 2.0f, 1.0f}, {u, 1.0f},
                          {u + du, 1.0f});
    }
    shape.Move(centre);
    return shape.Ok();
}

bool BuildRoundCylinder(MObject* object, const MPoint& centre, float radius, float height,
                        float roundRadius, int segU, int segV, int segR)
{
    // A rounding as wide as the radius or half the height would collapse
    // rings onto each other; a wider one turns the rims inside out.
    if (!object || segU < 3 || segV < 1 || segR < 1 || !Positive(radius) || !Positive(height) ||
        !Positive(roundRadius) || !(roundRadius < radius && 2.0f * roundRadius < height))
        return false;
    // Counts the strips between rings, one fewer than the rings. With segR 2 and segV 1 there are
    // 5 strips and 6 rings: 3 from the upper rounding, 1 from the wall, 2 from the lower rounding.
    const int bands = 2 * segR + segV;
    ShapeBuilder shape(object, false);
    if (!shape.Reserve(double(segU) * (bands + 1) + 2, double(segU) * (bands + 2)))
        return false;
    const RingSteps s(segU, segV);
    const float q = roundRadius;
    // Computed afresh from i instead of summed, so the upper and lower roundings use identical
    // angles and mirror each other.
    const auto alpha = [segR](int i) { return float(i) / float(segR) * float(kPi / 2.0); };

    shape.AddVertex({0.0f, height / 2.0f, 0.0f});
    // Runs from the cap's edge to the wall. With radius 2, height 6 and roundRadius 1, the first
    // ring has radius 1 at y 3 and the last has radius 2 at y 2.
    for (int i = 0; i <= segR; ++i) {
        const float a = alpha(i);
        AddRing(shape, segU, s.dphi, height / 2.0f - (1.0f - std::cos(a)) * q,
                radius - (1.0f - std::sin(a)) * q);
    }
    // Starts at 1 because the last ring of the rounding is already the top of the wall; starting
    // at 0 would double it and break the slot count. The ring at segV is in turn the first of the
    // lower rounding, which therefore begins at segR - 1.
    for (int i = 1; i <= segV; ++i)
        AddRing(shape, segU, s.dphi, (height - 2.0f * q) * (0.5f - float(i) / float(segV)), radius);
    for (int i = segR - 1; i >= 0; --i) {
        const float a = alpha(i);
        AddRing(shape, segU, s.dphi, -(height / 2.0f - (1.0f - std::cos(a)) * q),
                radius - (1.0f - std::sin(a)) * q);
    }
    shape.AddVertex({0.0f, -height / 2.0f, 0.0f});

    const auto R = [segU](int j, int k) { return 1 + j * segU + k % segU; };
    const int bottom = 1 + (bands + 1) * segU;
    for (int k = 0; k < segU; ++k)
        shape.AddTriangle(0, R(0, k + 1), R(0, k));
    for (int j = 0; j < bands; ++j) {
        for (int k = 0; k < segU; ++k)
            shape.AddQuad(R(j, k), R(j, k + 1), R(j + 1, k + 1), R(j + 1, k));
    }
    for (int k = 0; k < segU; ++k)
        shape.AddTriangle(R(bands, k), R(bands, k + 1), bottom);
    shape.Move(centre);
    return shape.Ok();
}

bool BuildTorus(MObject* object, const MPoint& centre, float innerRadius, float outerRadius, int segU,
                int segV, bool uv)
{
    // An inner radius above the outer one would give a negative tube radius:
    // the ring inside out.
    if (!object || segU < 3 || segV < 3 || !(innerRadius >= 0.0f && innerRadius < outerRadius))
        return false;
    ShapeBuilder shape(object, uv);
    if (!shape.Reserve(double(segU) * segV, double(segU) * segV))
        return false;
    const RingSteps s(segU, segV);
    const float dtheta = float(double(s.dv) * kTwoPi);
    // t is the tube's radius and m the distance of its centre line from the axis: radii 1 and 3
    // give 1 and 2.
    const float t = (outerRadius - innerRadius) / 2.0f;
    const float m = (outerRadius + innerRadius) / 2.0f;
    float phi = 0.0f;
    for (int i = 0; i < segU; ++i, phi += s.dphi) {
        float theta = 0.0f;
        for (int j = 0; j < segV; ++j, theta += dtheta) {
            // theta 0 is the inner rim, so rho runs from innerRadius out to outerRadius at half a
            // turn. With innerRadius 0, the segU vertices at theta 0 all lie on the axis but keep
            // separate slots.
            const float rho = m - std::cos(theta) * t;
            // Unlike AddRing, phi starts on +X and turns towards +Z. The quads below therefore
            // step along theta before phi, which keeps the same winding as the other shapes.
            shape.AddVertex({std::cos(phi) * rho, std::sin(theta) * t, std::sin(phi) * rho});
        }
    }
    const auto V = [segU, segV](int i, int j) { return (i % segU) * segV + j % segV; };
    const float du = s.du, dv = s.dv;
    float u = 0.0f;
    for (int i = 0; i < segU; ++i, u += du) {
        float v = 0.0f;
        for (int j = 0; j < segV; ++j, v += dv) {
            shape.AddQuad(V(i, j), V(i, j + 1), V(i + 1, j + 1), V(i + 1, j), {u, v}, {u, v + dv},
                          {u + du, v + dv}, {u + du, v});
        }
    }
    shape.Move(centre);
    return shape.Ok();
}

bool BuildTube(MObject* object, const MPoint& centre, float innerRadius, float outerRadius,
               float height, int segU, int segV, bool uv)
{
    // Equal radii would give rims of no width; an inner radius above the
    // outer one, or below 0, turns the walls inside out.
    if (!object || segU < 3 || segV < 1 || !Positive(height) ||
        !(innerRadius > 0.0f && innerRadius < outerRadius))
        return false;
    ShapeBuilder shape(object, uv);
    // The two walls take 2 * segU * segV quads and the two rims 2 * segU, which happens to equal
    // the vertex count.
    if (!shape.Reserve(2.0 * segU * (segV + 1.0), 2.0 * segU * (segV + 1.0)))
        return false;
    const RingSteps s(segU, segV);
    const float dy = height / float(segV);
    // The outer wall must come first: the index lambdas below expect the inner wall to start after
    // segU * (segV + 1) vertices.
    for (const float radius : {outerRadius, innerRadius}) {
        float y = height / 2.0f;
        for (int i = 0; i <= segV; ++i, y -= dy)
            AddRing(shape, segU, s.dphi, y, radius);
    }
    const int inner = segU * (segV + 1);
    const auto O = [segU](int i, int k) { return i * segU + k % segU; };
    const auto I = [segU, inner](int i, int k) { return inner + i * segU + k % segU; };
    const float du = s.du, dv = s.dv;
    float v = 0.0f;
    for (int i = 0; i < segV; ++i, v += dv) {
        float u = 0.0f;
        for (int k = 0; k < segU; ++k, u += du) {
            shape.AddQuad(O(i, k), O(i, k + 1), O(i + 1, k + 1), O(i + 1, k), {u, v}, {u + du, v},
                          {u + du, v + dv}, {u, v + dv});
            // The columns are swapped against the outer wall so that this wall faces the axis; the
            // texture corners are swapped with them.
            shape.AddQuad(I(i, k + 1), I(i, k), I(i + 1, k), I(i + 1, k + 1), {u + du, v}, {u, v},
                          {u, v + dv}, {u + du, v + dv});
        }
    }
    for (int k = 0; k < segU; ++k) {
        shape.AddQuad(O(0, k), I(0, k), I(0, k + 1), O(0, k + 1));
        shape.AddQuad(O(segV, k), O(segV, k + 1), I(segV, k + 1), I(segV, k));
    }
    shape.Move(centre);
    return shape.Ok();
}

bool BuildCone(MObject* object, const MPoint& baseCentre, float radius, float height, int segU,
               int segV, bool uv)
{
    if (!object || segU < 3 || segV < 1 || !Positive(radius) || !Positive(height))
        return false;
    ShapeBuilder shape(object, uv);
    if (!shape.Reserve(double(segU) * segV + 2, double(segU) * (segV + 1)))
        return false;
    const RingSteps s(segU, segV);
    const float dy = height / float(segV);
    float y = 0.0f;
    // Rings climb from the base, narrowing linearly: radius 2, height 4 and segV 2 give radius 2
    // at y 0 and 1 at y 2. The tip is a single vertex, not a ring of radius 0.
    for (int q = 0; q < segV; ++q, y += dy)
        AddRing(shape, segU, s.dphi, y, radius * (height - y) / height);
    shape.AddVertex({0.0f, height, 0.0f});
    shape.AddVertex({0.0f, 0.0f, 0.0f});

    const auto R = [segU](int q, int k) { return q * segU + k % segU; };
    const int apex = segU * segV;
    const int base = apex + 1;
    const float du = s.du, dv = s.dv;
    // Runs downwards because the rings go up: v is 1 at the base and 0 at the apex. The last
    // strip, made of triangles, starts at dv; with segV 1 it is the whole side.
    float w = 1.0f;
    for (int q = 0; q + 1 < segV; ++q, w -= dv) {
        float u = 0.0f;
        for (int k = 0; k < segU; ++k, u += du) {
            shape.AddQuad(R(q, k), R(q + 1, k), R(q + 1, k + 1), R(q, k + 1), {u, w}, {u, w - dv},
                          {u + du, w - dv}, {u + du, w});
        }
    }
    float u = 0.0f;
    for (int k = 0; k < segU; ++k, u += du) {
        shape.AddTriangle(R(segV - 1, k), apex, R(segV - 1, k + 1), {u, dv}, {u + du / 2.0f, 0.0f},
                          {u + du, dv});
    }
    for (int k = 0; k < segU; ++k)
        shape.AddTriangle(base, R(0, k), R(0, k + 1));
    // The cone was built standing on y 0, so its base, not its middle, ends up at the given point.
    shape.Move(baseCentre);
    return shape.Ok();
}
