/*
 * Tests the model behind the primitive dialog, which keeps the values of nine pages, one for each
 * creator number, and passes them to and from the shared creators. Values go in through Set, sizes
 * or a creator, and come out through Get, CountFaces or GetCreator. Several calls take a last
 * argument telling the user's change from the program's; the user's kind notifies, and with the
 * lock on it ties the box sizes. As the creators are shared by the whole run, a fixture saves and
 * restores them around each test.
 */
#include "operations/primitive_dialog_model.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "model/object.h"
#include "operations/primitive_creators.h"

namespace {

// The cast is unchecked, so T must be the class that the table holds under that number, and the
// number must be within 0 to 8, as the table gives null outside it.
template <typename T>
T& Shared(int type)
{
    return *static_cast<T*>(GetPrimitiveCreator(type));
}

// The model fills the shared creators of the run; each test puts them back
// as it found them, so that the tests after it still see the defaults.
class SavedCreators {
public:
    // Assigns the saved values into the shared objects, which keep their addresses. It runs when
    // the fixture is destroyed, so also after a test that an ASSERT has ended early.
    ~SavedCreators()
    {
        Shared<FlatCreator>(0) = flat;
        Shared<BoxCreator>(1) = box;
        Shared<SphereCreator>(2) = sphere;
        Shared<CylinderCreator>(3) = cylinder;
        Shared<TorusCreator>(4) = torus;
        Shared<TubeCreator>(5) = tube;
        Shared<ConeCreator>(6) = cone;
        Shared<RoundBoxCreator>(7) = roundBox;
        Shared<RoundCylinderCreator>(8) = roundCylinder;
    }

private:
    // These initialisers copy the creators while the fixture is constructed, before the test body
    // can change them. Numbers and types have to match those in the destructor.
    FlatCreator flat = Shared<FlatCreator>(0);
    BoxCreator box = Shared<BoxCreator>(1);
    SphereCreator sphere = Shared<SphereCreator>(2);
    CylinderCreator cylinder = Shared<CylinderCreator>(3);
    TorusCreator torus = Shared<TorusCreator>(4);
    TubeCreator tube = Shared<TubeCreator>(5);
    ConeCreator cone = Shared<ConeCreator>(6);
    RoundBoxCreator roundBox = Shared<RoundBoxCreator>(7);
    RoundCylinderCreator roundCylinder = Shared<RoundCylinderCreator>(8);
};

class PrimitiveDialogModelTest : public testing::Test {
    SavedCreators saved;
};

TEST_F(PrimitiveDialogModelTest, DefaultPagesCountTheirCreatorsFaces)
{
    MPrimitiveDialogModel model;
    EXPECT_EQ(model.GetPrimitiveType(), 0);
    // The pages have starting values of their own, not those of the shared creators: the sphere
    // page counts 64 faces where the creator's defaults give 32, the torus page 64 instead of 9.
    const int expected[kPrimitiveTypes] = {1, 6, 64, 24, 64, 32, 16, 182, 88};
    for (int type = 0; type < kPrimitiveTypes; ++type) {
        model.SetPrimitiveType(type);
        EXPECT_EQ(model.CountFaces(), expected[type]) << type;
    }
    model.SetPrimitiveType(2);
    model.SetSphereQuad(true, false);
    EXPECT_EQ(model.CountFaces(), 6 * 8 * 8) << "the all-quads sphere builds 6 U squared";
}

TEST_F(PrimitiveDialogModelTest, RefusedParametersCountNoFacesAndBuildNothing)
{
    MPrimitiveDialogModel model;
    const struct {
        int page, field;
        double value;
    } cases[] = {
        {4, TorusRangeIn, 100},  // inner not below outer
        {5, TubeRangeIn, 150},
        {7, RCubeSizeR, 100},    // rounding of half the size
        {8, RCylSizeR, 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        // A fresh model for each case keeps one refused value from reaching the next.
        MPrimitiveDialogModel fresh;
        fresh.SetPrimitiveType(c.page);
        fresh.Set(c.field, c.value, true);
        EXPECT_EQ(fresh.CountFaces(), 0);
        // -1 asks for the creator of the current page. It is returned even when its parameters are
        // refused; the refusal shows in CountFaces and in the null from CreatePrimitive.
        PrimitiveCreator* creator = fresh.GetCreator(-1);
        ASSERT_NE(creator, nullptr);
        EXPECT_EQ(std::unique_ptr<MObject>(creator->CreatePrimitive()), nullptr);
    }
    // Edits clamp to their ranges.
    model.Set(FlatSegX, 5000, true);
    // The sphere's lower limit of 3 agrees with its creator, which refuses two segments around.
    // Fields are reached by their own number, whichever page is current.
    EXPECT_EQ(model.Get(FlatSegX), 1000);
    model.Set(SphereSegX, 1, true);
    EXPECT_EQ(model.Get(SphereSegX), 3);
}

TEST_F(PrimitiveDialogModelTest, CubeLockTiesTheBoxSizesOnlyForTheUsersChange)
{
    MPrimitiveDialogModel model;
    model.boxCube = true;
    model.Set(BoxSizeY, 50, true);
    EXPECT_EQ(model.Get(BoxSizeX), 50);
    EXPECT_EQ(model.Get(BoxSizeZ), 50);
    // With the lock still on, a change by program moves X alone, so a caller can fill the three
    // sizes one after another without overwriting the others.
    model.Set(BoxSizeX, 70, false);
    EXPECT_EQ(model.Get(BoxSizeY), 50) << "a value set by program is not tied";
    EXPECT_EQ(model.Get(RCubeSizeX), 200) << "the rounded box has its own lock";
    model.roundBoxCube = true;
    model.Set(RCubeSizeZ, 120, true);
    EXPECT_EQ(model.Get(RCubeSizeX), 120);
    EXPECT_EQ(model.Get(RCubeSizeY), 120);
    EXPECT_EQ(model.Get(BoxSizeX), 70);
}

TEST_F(PrimitiveDialogModelTest, OnlyTheUsersChangesNotify)
{
    MPrimitiveDialogModel model;
    int notes = 0;
    model.onChange = [&notes] { ++notes; };
    // Four changes by program, none of which may call onChange.
    model.SetPrimitiveType(3);
    model.SetPrimitiveSize({30, 40, 0});
    model.SetControlsFromCreator(1);
    model.SetSphereQuad(true, false);
    EXPECT_EQ(notes, 0);
    // Four changes by the user, one note each. ChoosePage is the notifying counterpart of
    // SetPrimitiveType.
    model.ChoosePage(4);
    model.Set(TorusSegU, 12, true);
    model.SetFlatType(2, true);
    model.SetSphereQuad(false, true);
    EXPECT_EQ(notes, 4);
}

TEST_F(PrimitiveDialogModelTest, PrimitiveSizeFollowsEachShape)
{
    MPrimitiveDialogModel model;
    model.SetPrimitiveType(3);
    // The radius is not simply x: 30 and 0 give sqrt((900 + 0) / 2), about 21.21, and
    // GetPrimitiveSize reports that radius, so a size does not come back as it went in.
    model.SetPrimitiveSize({30, 40, 0});
    EXPECT_NEAR(model.Get(CylinderRange), 30 / std::sqrt(2.0), 1e-6);
    EXPECT_EQ(model.Get(CylinderHeight), 40);
    MPoint size;
    model.GetPrimitiveSize(size);
    EXPECT_NEAR(size.x, 30 / std::sqrt(2.0f), 1e-5f);
    EXPECT_EQ(size.y, 40);

    model.SetPrimitiveType(4);
    const float side = 50.0f;  // |v| = sqrt(3) 50
    // The outer radius is |v| / sqrt(3) = 50, and the inner one becomes four fifths of it, 40.
    model.SetPrimitiveSize({side, side, side});
    EXPECT_NEAR(model.Get(TorusRangeIn), 40, 1e-4);
    EXPECT_NEAR(model.Get(TorusRangeOut), 50, 1e-4);

    model.SetPrimitiveType(0);
    model.Set(FlatSizeX, 300, false);
    model.Set(FlatSizeZ, 120, false);
    model.GetPrimitiveSize(size);
    // A plane has no height of its own; y repeats the z size.
    EXPECT_EQ(size, (MPoint{300, 120, 120}));
}

TEST_F(PrimitiveDialogModelTest, CreatorsTakeThePageAndGiveItBack)
{
    MPrimitiveDialogModel model;
    model.Set(RCylSegU, 11.6, false);
    model.Set(RCylSizeR, 15, false);
    model.mapping = false;
    // An explicit number selects that page's creator although page 8 was never made current.
    auto* creator = dynamic_cast<RoundCylinderCreator*>(model.GetCreator(8));
    ASSERT_NE(creator, nullptr);
    EXPECT_EQ(creator->SegX, 12) << "rounded to the nearest";
    EXPECT_EQ(creator->RoundRadius, 15.0f);
    EXPECT_FALSE(creator->UVMapping);
    EXPECT_EQ(model.GetCreator(9), nullptr);

    // Writes to the shared instance directly, which is where SetControlsFromCreator reads from.
    // |(30, 30, 30)| is about 51.96, and divided by the root of 3 it is 30 again.
    auto* sphere = GetPrimitiveCreator(2);
    sphere->Size = {30, 30, 30};
    sphere->SegX = 20;
    model.SetControlsFromCreator(2);
    EXPECT_NEAR(model.Get(SphereRange), 30, 1e-4) << "|Size| over the root of 3";
    EXPECT_EQ(model.Get(SphereSegX), 20);
}

} // namespace
