/*
 * Checks the nine primitive creators: the shared table that hands them out by number, the face
 * counts they announce, the vertices they place and the parameters they refuse. The table test
 * reads the shared instances, while the other tests set up creators of their own, two of them
 * through lists of named cases. For valid parameters CountFaces has to agree with what Build and
 * BuildPreview really put into an empty object. For refused ones IsValid, CreatePrimitive and
 * Build have to agree that nothing is made.
 */
#include "operations/primitive_creators.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <typeinfo>

#include "model/object.h"

namespace {

// The shared instances are only read here: tests build with their own.
TEST(PrimitiveCreatorsTest, TableHoldsTheNineWithTheirDefaults)
{
    // Row n describes type number n, so the order of the rows is part of what is tested. The
    // counts follow from the segments: the sphere has 8 x 4 = 32 faces, and the rounded box's 6 +
    // 48 + 128 fits six sides, 12 edges of 4 strips and 8 corners of 4 x 4, with the four rounding
    // segments checked further down.
    const struct {
        const std::type_info& type;
        int segX, segY, faces;
    } expected[9] = {
        {typeid(FlatCreator), 1, 1, 1},        {typeid(BoxCreator), 1, 1, 6},
        {typeid(SphereCreator), 8, 4, 32},     {typeid(CylinderCreator), 8, 1, 24},
        {typeid(TorusCreator), 3, 3, 9},       {typeid(TubeCreator), 3, 1, 12},
        {typeid(ConeCreator), 3, 1, 6},        {typeid(RoundBoxCreator), 1, 1, 6 + 48 + 128},
        {typeid(RoundCylinderCreator), 8, 1, 88},
    };
    for (int type = 0; type < 9; ++type) {
        SCOPED_TRACE("type " + std::to_string(type));
        const PrimitiveCreator* c = GetPrimitiveCreator(type);
        ASSERT_NE(c, nullptr);
        // Asking twice has to give the same pointer, so callers must not delete it, and a change
        // made through it is seen by the next one who asks.
        EXPECT_EQ(c, GetPrimitiveCreator(type)) << "one shared instance";
        // Applied to the object, typeid gives its dynamic type, so a class derived from the
        // expected one would not pass.
        EXPECT_TRUE(typeid(*c) == expected[type].type);
        EXPECT_EQ(c->SegX, expected[type].segX);
        EXPECT_EQ(c->SegY, expected[type].segY);
        EXPECT_EQ(c->SegZ, 1);
        EXPECT_EQ(c->Position, (MPoint{0, 0, 0}));
        EXPECT_EQ(c->Size, (MPoint{100, 100, 100}));
        EXPECT_TRUE(c->UVMapping);
        EXPECT_TRUE(c->IsValid());
        EXPECT_EQ(c->CountFaces(), expected[type].faces);
    }
    // The numbers directly outside 0 to 8 give null instead of reading beyond the table.
    EXPECT_EQ(GetPrimitiveCreator(-1), nullptr);
    EXPECT_EQ(GetPrimitiveCreator(9), nullptr);

    // The remaining defaults belong to the derived classes, so the base pointer has to be cast
    // first.
    const auto* tube = dynamic_cast<const TubeCreator*>(GetPrimitiveCreator(5));
    ASSERT_NE(tube, nullptr);
    EXPECT_EQ(tube->InnerRadius, 75.0f);
    EXPECT_EQ(tube->OuterRadius, 100.0f);
    EXPECT_EQ(tube->Height, 200.0f);
    const auto* roundBox = dynamic_cast<const RoundBoxCreator*>(GetPrimitiveCreator(7));
    ASSERT_NE(roundBox, nullptr);
    EXPECT_EQ(roundBox->RoundRadius, 20.0f);
    EXPECT_EQ(roundBox->RoundSegments, 4);
    EXPECT_EQ(dynamic_cast<const FlatCreator*>(GetPrimitiveCreator(0))->Orientation, 0);
    EXPECT_FALSE(dynamic_cast<const SphereCreator*>(GetPrimitiveCreator(2))->AllQuads);
}

// Holds a recipe rather than a creator: each call of make returns a new one owned by the caller,
// and name labels the failures.
struct CreatorCase {
    std::string name;
    std::function<std::unique_ptr<PrimitiveCreator>()> make;
};

// Turns a setter for one concrete creator type into a case. C has to be written out at the call,
// since it cannot be deduced from a lambda passed as a std::function. Fields the setter leaves
// alone keep their defaults.
template <typename C>
CreatorCase Case(std::string name, std::function<void(C&)> set)
{
    // The setter is captured by copy because the returned function runs long after the parameter
    // is gone.
    return {std::move(name), [set] {
                auto c = std::make_unique<C>();
                set(*c);
                return std::unique_ptr<PrimitiveCreator>(std::move(c));
            }};
}

TEST(PrimitiveCreatorsTest, CountFacesIsWhatBuildMakes)
{
    const CreatorCase cases[] = {
        Case<FlatCreator>("plane 4x3 standing", [](FlatCreator& c) { c.SegX = 4; c.SegZ = 3; c.Orientation = 2; }),
        Case<BoxCreator>("box 2x3x4", [](BoxCreator& c) { c.SegX = 2; c.SegY = 3; c.SegZ = 4; }),
        Case<SphereCreator>("sphere 12x7", [](SphereCreator& c) { c.SegX = 12; c.SegY = 7; }),
        Case<SphereCreator>("all-quads sphere 5", [](SphereCreator& c) { c.SegX = 5; c.SegY = 3; c.AllQuads = true; }),
        Case<SphereCreator>("all-quads sphere 3", [](SphereCreator& c) { c.SegX = 3; c.SegY = 8; c.AllQuads = true; }),
        Case<CylinderCreator>("cylinder 6x3", [](CylinderCreator& c) { c.SegX = 6; c.SegY = 3; }),
        Case<TorusCreator>("torus 8x5", [](TorusCreator& c) { c.SegX = 8; c.SegY = 5; c.InnerRadius = 0; }),
        Case<TubeCreator>("tube 7x2", [](TubeCreator& c) { c.SegX = 7; c.SegY = 2; }),
        Case<ConeCreator>("cone 9x4", [](ConeCreator& c) { c.SegX = 9; c.SegY = 4; }),
        Case<RoundBoxCreator>("rounded box 2x3x4 r2", [](RoundBoxCreator& c) {
            // 49.9 lies just under half the smallest side, 100 / 2 = 50. A radius of exactly half
            // is refused, as the invalid cases below show with 50 on a side of 100.
            c.SegX = 2; c.SegY = 3; c.SegZ = 4; c.RoundSegments = 2; c.Size = {300, 200, 100}; c.RoundRadius = 49.9f;
        }),
        Case<RoundCylinderCreator>("rounded cylinder 5x2x3", [](RoundCylinderCreator& c) { c.SegX = 5; c.SegY = 2; c.RoundSegments = 3; }),
    };
    for (const CreatorCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto creator = c.make();
        ASSERT_TRUE(creator->IsValid());
        MObject o;
        ASSERT_TRUE(creator->Build(&o));
        // The object starts empty, so its slot count is the number of faces Build added.
        EXPECT_EQ(o.faceSlots, creator->CountFaces());
        MObject preview;
        ASSERT_TRUE(creator->BuildPreview(&preview));
        EXPECT_EQ(preview.faceSlots, o.faceSlots);
    }
    // The all-quads case above sets SegY to 3; here it keeps its default, and the count still
    // comes from SegX alone: 6 x 5 x 5.
    SphereCreator quads;
    quads.SegX = 5;
    quads.AllQuads = true;
    EXPECT_EQ(quads.CountFaces(), 150) << "six sides of 5 x 5, whatever SegY says";
}

TEST(PrimitiveCreatorsTest, DefaultBoxIsACubeAboutItsPosition)
{
    BoxCreator box;
    box.Position = {10, 20, 30};
    // CreatePrimitive hands over a raw pointer that the caller owns.
    std::unique_ptr<MObject> o(box.CreatePrimitive());
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->vertexSlots, 8);
    EXPECT_EQ(o->faceSlots, 6);
    // Position is the box's centre and half of the size is 50: 10 - 50 = -40, 20 + 50 = 70, 30 +
    // 50 = 80. Vertex 7 has the low y and z instead, 20 - 50 = -30 and 30 - 50 = -20.
    EXPECT_EQ(o->vertices[0].pos, (MPoint{-40, 70, 80})) << "x min, y max, z max";
    EXPECT_EQ(o->vertices[7].pos, (MPoint{-40, -30, -20}));
    EXPECT_NE(o->faces[0].uv[2], (MCoordinate{0, 0})) << "UV mapping is on by default";

    // Unlike the box, the cone stands on its Position: the apex is at y = 2 + 200. Vertices 0 to 2
    // form the ring of three, so the apex is number 3 and the base centre number 4.
    ConeCreator cone;
    cone.Position = {1, 2, 3};
    cone.UVMapping = false;
    std::unique_ptr<MObject> c(cone.CreatePrimitive());
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->vertices[3].pos, (MPoint{1, 202, 3})) << "the apex above the base centre";
    EXPECT_EQ(c->vertices[4].pos, (MPoint{1, 2, 3}));
    EXPECT_EQ(c->faces[0].uv[1], (MCoordinate{0, 0}));
}

TEST(PrimitiveCreatorsTest, InvalidParametersBuildNothing)
{
    // The cases start from valid defaults and break one rule. Limits are tested on the limit
    // itself where equality is refused, such as an inner radius of 100 against an outer of 100. A
    // box height of 30 is refused because its half, 15, is below the default rounding of 20. The
    // all-quads sphere still needs a valid SegY, although its face count ignores it.
    const CreatorCase cases[] = {
        Case<FlatCreator>("plane without rows", [](FlatCreator& c) { c.SegZ = 0; }),
        Case<FlatCreator>("plane orientation 3", [](FlatCreator& c) { c.Orientation = 3; }),
        Case<BoxCreator>("box without depth segments", [](BoxCreator& c) { c.SegZ = 0; }),
        Case<BoxCreator>("box of negative width", [](BoxCreator& c) { c.Size.x = -100; }),
        Case<SphereCreator>("sphere with two around", [](SphereCreator& c) { c.SegX = 2; }),
        Case<SphereCreator>("sphere with one pole to pole", [](SphereCreator& c) { c.SegY = 1; }),
        Case<SphereCreator>("all-quads sphere with one pole to pole", [](SphereCreator& c) { c.SegY = 1; c.AllQuads = true; }),
        Case<CylinderCreator>("cylinder without bands", [](CylinderCreator& c) { c.SegY = 0; }),
        Case<CylinderCreator>("cylinder of no radius", [](CylinderCreator& c) { c.Radius = 0; }),
        Case<TorusCreator>("torus inner above outer", [](TorusCreator& c) { c.InnerRadius = 100; c.OuterRadius = 80; }),
        Case<TorusCreator>("torus of no thickness", [](TorusCreator& c) { c.InnerRadius = 100; }),
        Case<TubeCreator>("tube inner above outer", [](TubeCreator& c) { c.InnerRadius = 120; }),
        Case<TubeCreator>("tube of no thickness", [](TubeCreator& c) { c.InnerRadius = 100; }),
        Case<ConeCreator>("cone with two around", [](ConeCreator& c) { c.SegX = 2; }),
        Case<RoundBoxCreator>("rounded box radius half the size", [](RoundBoxCreator& c) { c.RoundRadius = 50; }),
        Case<RoundBoxCreator>("rounded box radius above half the size", [](RoundBoxCreator& c) { c.Size.y = 30; }),
        Case<RoundBoxCreator>("rounded box without rounding", [](RoundBoxCreator& c) { c.RoundRadius = 0; }),
        Case<RoundBoxCreator>("rounded box without rounding segments", [](RoundBoxCreator& c) { c.RoundSegments = 0; }),
        Case<RoundCylinderCreator>("rounded cylinder rounding the radius", [](RoundCylinderCreator& c) { c.RoundRadius = 100; }),
        Case<RoundCylinderCreator>("rounded cylinder rounding half the height", [](RoundCylinderCreator& c) { c.Height = 40; }),
    };
    for (const CreatorCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto creator = c.make();
        EXPECT_FALSE(creator->IsValid());
        EXPECT_EQ(creator->CreatePrimitive(), nullptr);
        // A refusing Build has to return before it adds anything, so that the caller's object is
        // not left half filled.
        MObject o;
        EXPECT_FALSE(creator->Build(&o));
        EXPECT_EQ(o.vertexSlots, 0);
        EXPECT_EQ(o.faceSlots, 0);
    }
}

} // namespace
