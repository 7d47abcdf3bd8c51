// CanFreeze and Freeze: which settings can be frozen, the frozen object
// against what the renderers draw, the order mirror, patch, lathe, and the
// stop at the first step that fails.
#include <gtest/gtest.h>

#include <climits>
#include <memory>

#include "foundation/debug_print.h"
#include "mesh_checks.h"
#include "model/document.h"
#include "model/object.h"
#include "normal_meshes.h"
#include "platform/memory.h"
#include "surface_shapes.h"

namespace {

using mesh_checks::IsConsistent;
using surface_shapes::BuildHalfBox;
using surface_shapes::BuildProfile;
using surface_shapes::SameSurface;

class ObjectFreezeTest : public ::testing::Test {
protected:
    void SetUp() override { SetDebugPrintSink([](const wchar_t*, int) {}); }
    void TearDown() override
    {
        StopFailingAllocations();
        SetDebugPrintSink({});
    }
};

// A grid touching the plane x = 0 with a patch, beside it a profile to
// lathe, mirrored and joined.
void BuildAllThree(MObject& o)
{
    normal_meshes::BuildGrid(o, 3, 2, [](int i, int j) { return float((i * 7 + j * 3) % 4) * 0.25f; });
    BuildProfile(o, {{5, 0, 0}, {6, 1, 0}, {5, 2, 1}}, false);
    o.mirrorType = 2;
    o.patchType = 1;
    o.patchSegment = 2;
    o.latheType = 1;
    o.latheSegment = 6;
}

std::unique_ptr<MObject> CloneWithLists(const MObject& o)
{
    std::unique_ptr<MObject> copy(o.Clone());
    EXPECT_TRUE(copy && copy->RebuildFaceLists());
    return copy;
}

TEST_F(ObjectFreezeTest, CanFreezeAsksForAnActiveSettingOfTheKinds)
{
    struct Case {
        int mirror, patch, lathe, kinds;
        bool can;
    };
    const Case cases[] = {
        {0, 0, 0, 7, false}, {1, 0, 0, 2, true},  {1, 0, 0, 5, false}, {0, 3, 0, 1, true},
        {0, 1, 0, 6, false}, {0, 0, 2, 4, true},  {0, 0, 2, 3, false}, {2, 1, 3, 7, true},
        {2, 1, 3, 0, false},
    };
    for (const Case& c : cases) {
        MObject o;
        o.mirrorType = uint8_t(c.mirror);
        o.patchType = uint8_t(c.patch);
        o.latheType = uint8_t(c.lathe);
        EXPECT_EQ(o.CanFreeze(c.kinds), c.can) << c.mirror << c.patch << c.lathe << " kinds " << c.kinds;
    }
}

TEST_F(ObjectFreezeTest, NothingActiveLeavesTheGeometryAndMarksTheObject)
{
    MObject o;
    BuildHalfBox(o, 0.0f, 1);
    BuildProfile(o, {{3, 0, 0}, {3, 1, 0}}, false);
    const std::unique_ptr<MObject> before = CloneWithLists(o);
    o.modified = 0;
    EXPECT_FALSE(o.CanFreeze(7));
    EXPECT_TRUE(o.Freeze(7));
    EXPECT_TRUE(SameSurface(o, *before));
    EXPECT_EQ(o.modified, 1);
}

TEST_F(ObjectFreezeTest, FrozenMirrorIsTheCompanionTheRenderersDraw)
{
    // A joined mirror in the object's own frame under a moved and turned
    // parent: the companion is a clone outside the list that mirrors
    // through its stored world matrices, the frozen object through the
    // document's global matrices.
    MDocument doc;
    MObject* parent = new MObject(&doc);
    parent->SetTranslation({1, 0, -2});
    parent->SetRotation(ZRAngle(30, 10, 0));
    doc.addObject(parent, nullptr, false);
    MObject* o = new MObject(&doc);
    o->SetScaling({1, 2, 1});
    doc.addObject(o, parent, false);
    const float lowX[4] = {0.0f, 0.5f, 0.25f, 0.0f};
    BuildHalfBox(*o, lowX, 1);
    o->mirrorType = 2;
    o->mirrorAxis = 1 | 4 | 8;

    const MObject* companion = o->GetMirrorCompanion();
    ASSERT_NE(companion, nullptr);
    const std::unique_ptr<MObject> displayed = CloneWithLists(*companion);
    ASSERT_TRUE(o->Freeze(2));
    EXPECT_TRUE(SameSurface(*o, *displayed));
    EXPECT_TRUE(IsConsistent(*o));
    EXPECT_GT(o->liveFaceCount, 4 * 5);
}

TEST_F(ObjectFreezeTest, FrozenMirrorAndLatheAreTheDrawnClone)
{
    MObject o;
    BuildHalfBox(o, 0.0f, 1);
    BuildProfile(o, {{1.5f, 0, 0}, {2, 1, 0}, {1.5f, 2, 0}}, false);
    o.mirrorType = 2;
    o.latheType = 3;
    o.latheSegment = 7;
    // With a lathe no companion is kept; each draw makes the clone afresh.
    EXPECT_EQ(o.GetMirrorCompanion(), nullptr);
    const std::unique_ptr<MObject> displayed(o.CreateSurfaceClone());
    ASSERT_TRUE(displayed);
    EXPECT_EQ(o.mirrorType, 2);
    EXPECT_EQ(o.latheType, 3);
    ASSERT_TRUE(o.Freeze(6));
    EXPECT_TRUE(SameSurface(o, *displayed));
    EXPECT_TRUE(IsConsistent(o));
    // Two mirrored profiles of two lines, both orientations.
    EXPECT_EQ(o.CountFace(8), 5 * 2 + 4 * 7 * 2);
}

TEST_F(ObjectFreezeTest, FreezeRunsMirrorThenPatchThenLathe)
{
    MObject o;
    BuildAllThree(o);
    ASSERT_TRUE(o.CanFreeze(7));

    const std::unique_ptr<MObject> inOrder = CloneWithLists(o);
    ASSERT_TRUE(inOrder->Mirroring());
    ASSERT_TRUE(inOrder->FreezePatch());
    ASSERT_TRUE(inOrder->Lathe());
    // Patching before mirroring smooths each half on its own; lathing before
    // the patch smooths the swept rings.
    const std::unique_ptr<MObject> patchFirst = CloneWithLists(o);
    ASSERT_TRUE(patchFirst->FreezePatch());
    ASSERT_TRUE(patchFirst->Mirroring());
    ASSERT_TRUE(patchFirst->Lathe());
    const std::unique_ptr<MObject> latheFirst = CloneWithLists(o);
    ASSERT_TRUE(latheFirst->Mirroring());
    ASSERT_TRUE(latheFirst->Lathe());
    ASSERT_TRUE(latheFirst->FreezePatch());

    ASSERT_TRUE(o.Freeze(7));
    EXPECT_TRUE(SameSurface(o, *inOrder));
    EXPECT_FALSE(SameSurface(o, *patchFirst));
    EXPECT_FALSE(SameSurface(o, *latheFirst));
    EXPECT_FALSE(o.CanFreeze(7));
    EXPECT_TRUE(IsConsistent(o));
}

TEST_F(ObjectFreezeTest, FirstFailureStopsTheLaterSteps)
{
    // The mirror finds no memory: neither patch nor lathe runs, and the
    // object is not marked.
    {
        MObject built;
        BuildAllThree(built);
        const std::unique_ptr<MObject> o = CloneWithLists(built);
        const std::unique_ptr<MObject> before = CloneWithLists(*o);
        o->modified = 0;
        FailAllocationsAfter(0, LONG_MAX);
        EXPECT_FALSE(o->Freeze(7));
        StopFailingAllocations();
        EXPECT_TRUE(SameSurface(*o, *before));
        EXPECT_EQ(o->mirrorType, 2);
        EXPECT_EQ(o->patchType, 1);
        EXPECT_EQ(o->latheType, 1);
        EXPECT_EQ(o->modified, 0);
    }
    // The patch has no segments: the mirror is frozen, the lathe is not run.
    {
        MObject o;
        BuildAllThree(o);
        o.patchSegment = 0;
        const int lines = o.CountFace(2);
        EXPECT_FALSE(o.Freeze(7));
        EXPECT_EQ(o.mirrorType, 0);
        EXPECT_EQ(o.patchType, 1);
        EXPECT_EQ(o.latheType, 1);
        EXPECT_EQ(o.CountFace(2), 2 * lines);
    }
    // The lathe has too few segments: the earlier steps stay done.
    {
        MObject o;
        BuildAllThree(o);
        o.latheSegment = 2;
        EXPECT_FALSE(o.Freeze(7));
        EXPECT_EQ(o.mirrorType, 0);
        EXPECT_EQ(o.patchType, 0);
        EXPECT_EQ(o.latheType, 1);
    }
}

TEST_F(ObjectFreezeTest, ShortageAnywhereStopsAtThatStep)
{
    bool succeeded = false;
    for (long k = 0; !succeeded && k < 2000; ++k) {
        SCOPED_TRACE(k);
        MObject o;
        BuildAllThree(o);
        FailAllocationsAfter(k, 1);
        succeeded = o.Freeze(7);
        StopFailingAllocations();
        EXPECT_TRUE(IsConsistent(o));
        if (succeeded) {
            EXPECT_FALSE(o.CanFreeze(7));
        } else if (o.mirrorType != 0) {
            EXPECT_EQ(o.patchType, 1);
            EXPECT_EQ(o.latheType, 1);
        } else if (o.patchType != 0) {
            EXPECT_EQ(o.latheType, 1);
        }
    }
    EXPECT_TRUE(succeeded);
}

} // namespace
