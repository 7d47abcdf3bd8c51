/*
 * Checks the parameters of each primitive, predicts its face count and hands the building to the
 * shape generators. CreatePrimitive tests IsValid before it allocates, then lets the derived class
 * fill the new object. Build can also be called directly, and only the cylinder and the two
 * rounded shapes repeat the test there, so for the others a direct caller checks first. CountFaces
 * assumes valid parameters and must follow the generators' layout.
 */
#include "operations/primitive_creators.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "model/object.h"
#include "model/primitive_shapes.h"

namespace {

// A NaN compares false and is refused; infinity passes.
bool Positive(float value) { return value > 0.0f; }

bool PositiveSize(const MPoint& size)
{
    return Positive(size.x) && Positive(size.y) && Positive(size.z);
}

// A face count formula evaluated without wrapping: counts beyond an int
// cannot be built anyway.
int FaceCount(double n) { return int(std::clamp(n, double(INT_MIN), double(INT_MAX))); }

// The corners of a box of the creator's size about its position.
void BoxCorners(const PrimitiveCreator& c, MPoint& min, MPoint& max)
{
    // Position is the middle: a size of 200 about 0 runs from -100 to 100.
    const MPoint half = c.Size * 0.5f;
    min = c.Position - half;
    max = c.Position + half;
}

} // namespace

MObject* PrimitiveCreator::CreatePrimitive() const
{
    if (!IsValid())
        return nullptr;
    auto* object = new MObject;
    Build(object);
    return object;
}

bool FlatCreator::IsValid() const
{
    // Size.y is left out because a plane has no thickness.
    return SegX >= 1 && SegZ >= 1 && Positive(Size.x) && Positive(Size.z) && Orientation >= 0 &&
           Orientation <= 2;
}

bool FlatCreator::Build(MObject* object) const
{
    return BuildPlane(object, Position, Size.x, Size.z, SegX, SegZ, Orientation, UVMapping);
}

// One factor is made double before multiplying: 100000 by 100000 would overflow an int, but here
// it is clamped to INT_MAX.
int FlatCreator::CountFaces() const { return FaceCount(double(SegX) * SegZ); }

bool BoxCreator::IsValid() const { return SegX >= 1 && SegY >= 1 && SegZ >= 1 && PositiveSize(Size); }

bool BoxCreator::Build(MObject* object) const
{
    MPoint min, max;
    BoxCorners(*this, min, max);
    return BuildSegmentedBox(object, min, max, SegX, SegY, SegZ, UVMapping);
}

int BoxCreator::CountFaces() const
{
    // Three pairs of opposite sides: segments 1, 2, 3 give 2 * (2 * (1 + 3) + 1 * 3) = 22.
    return FaceCount(2.0 * (double(SegY) * (double(SegX) + SegZ) + double(SegX) * SegZ));
}

SphereCreator::SphereCreator()
{
    // The inherited count of 1 would fail IsValid; the other round shapes raise theirs for the
    // same reason.
    SegX = 8;
    SegY = 4;
}

// SegY must reach 2 even with AllQuads, where the face count no longer depends on it.
bool SphereCreator::IsValid() const { return SegX >= 3 && SegY >= 2 && PositiveSize(Size); }

bool SphereCreator::Build(MObject* object) const
{
    return BuildSphere(object, Position, Size, SegX, SegY, AllQuads, UVMapping);
}

// The all-quads sphere is a box of SegX segments a side pushed onto the
// sphere: six sides of SegX x SegX.
int SphereCreator::CountFaces() const
{
    // With SegX 8 and SegY 4 this is 384 faces for all quads and 32 otherwise.
    return FaceCount(AllQuads ? 6.0 * SegX * SegX : double(SegX) * SegY);
}

CylinderCreator::CylinderCreator() { SegX = 8; }

bool CylinderCreator::IsValid() const
{
    return SegX >= 3 && SegY >= 1 && Positive(Radius) && Positive(Height);
}

bool CylinderCreator::Build(MObject* object) const
{
    return IsValid() && BuildCylinder(object, Position, Radius, Height, SegX, SegY, UVMapping);
}

// SegY rows of wall plus two caps of SegX faces each: 8 around and 1 along give 24.
int CylinderCreator::CountFaces() const { return FaceCount((SegY + 2.0) * SegX); }

TorusCreator::TorusCreator()
{
    SegX = 3;
    SegY = 3;
}

bool TorusCreator::IsValid() const
{
    // The inner radius may be 0 here, but must stay strictly below the outer one.
    return SegX >= 3 && SegY >= 3 && InnerRadius >= 0.0f && InnerRadius < OuterRadius;
}

bool TorusCreator::Build(MObject* object) const
{
    return BuildTorus(object, Position, InnerRadius, OuterRadius, SegX, SegY, UVMapping);
}

int TorusCreator::CountFaces() const { return FaceCount(double(SegX) * SegY); }

TubeCreator::TubeCreator() { SegX = 3; }

bool TubeCreator::IsValid() const
{
    // Unlike the torus, a tube needs an inner radius above 0.
    return SegX >= 3 && SegY >= 1 && Positive(Height) && InnerRadius > 0.0f &&
           InnerRadius < OuterRadius;
}

bool TubeCreator::Build(MObject* object) const
{
    return BuildTube(object, Position, InnerRadius, OuterRadius, Height, SegX, SegY, UVMapping);
}

// An outer and an inner wall of SegY rows, plus a ring at each end: 3 around and 1 along give 12.
int TubeCreator::CountFaces() const { return FaceCount((2.0 * SegY + 2) * SegX); }

ConeCreator::ConeCreator() { SegX = 3; }

bool ConeCreator::IsValid() const
{
    return SegX >= 3 && SegY >= 1 && Positive(Radius) && Positive(Height);
}

bool ConeCreator::Build(MObject* object) const
{
    return BuildCone(object, Position, Radius, Height, SegX, SegY, UVMapping);
}

// One cap only, at the base: 3 around and 1 along give 6.
int ConeCreator::CountFaces() const { return FaceCount((SegY + 1.0) * SegX); }

bool RoundBoxCreator::IsValid() const
{
    // The finite test is needed because Positive lets infinity through.
    if (SegX < 1 || SegY < 1 || SegZ < 1 || RoundSegments < 1 || !Positive(RoundRadius) ||
        !std::isfinite(RoundRadius))
        return false;
    MPoint min, max;
    BoxCorners(*this, min, max);
    const float r = RoundRadius;
    // Some flat part must remain between the roundings on each axis: an extent of 100 with radius
    // 50 gives 0 < 0 and fails. The corners include Position, so float rounding far from the
    // origin counts as well.
    return min.x + r < max.x - r && min.y + r < max.y - r && min.z + r < max.z - r;
}

bool RoundBoxCreator::Build(MObject* object) const
{
    if (!IsValid())
        return false;
    MPoint min, max;
    BoxCorners(*this, min, max);
    return BuildRoundBox(object, min, max, RoundRadius, SegX, SegY, SegZ, RoundSegments, UVMapping);
}

int RoundBoxCreator::CountFaces() const
{
    const double x = SegX, y = SegY, z = SegZ, r = RoundSegments;
    // Six flat sides, twelve rounded edges and eight corners: one segment each way with 4 round
    // segments gives 6 + 48 + 128 = 182.
    return FaceCount(2 * (y * (x + z) + x * z) + 4 * r * (x + y + z) + 8 * r * r);
}

RoundCylinderCreator::RoundCylinderCreator() { SegX = 8; }

bool RoundCylinderCreator::IsValid() const
{
    return SegX >= 3 && SegY >= 1 && RoundSegments >= 1 && Positive(Radius) && Positive(Height) &&
           Positive(RoundRadius) && RoundRadius < Radius && 2.0f * RoundRadius < Height;
}

bool RoundCylinderCreator::Build(MObject* object) const
{
    return IsValid() && BuildRoundCylinder(object, Position, Radius, Height, RoundRadius, SegX,
                                           SegY, RoundSegments);
}

int RoundCylinderCreator::CountFaces() const
{
    // Rounded rows at both ends, the wall and two caps: (8 + 1 + 2) * 8 = 88 with the default
    // counts.
    return FaceCount((2.0 * RoundSegments + SegY + 2) * SegX);
}

PrimitiveCreator* GetPrimitiveCreator(int type)
{
    static FlatCreator flat;
    static BoxCreator box;
    static SphereCreator sphere;
    static CylinderCreator cylinder;
    static TorusCreator torus;
    static TubeCreator tube;
    static ConeCreator cone;
    static RoundBoxCreator roundBox;
    static RoundCylinderCreator roundCylinder;
    // The place in this array is the type code. The dialog model casts the result to a class by
    // that code, so the order must match its switches.
    static PrimitiveCreator* const creators[9] = {&flat, &box,  &sphere,   &cylinder,     &torus,
                                                  &tube, &cone, &roundBox, &roundCylinder};
    return type >= 0 && type < 9 ? creators[type] : nullptr;
}
