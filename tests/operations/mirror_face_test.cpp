#include "operations/mirror_face.h"

#include <gtest/gtest.h>

#include "operations/operation_dialogs.h"
#include "tests/operations/operation_fixture.h"

namespace {

class MirrorFaceTest : public OperationTest {
protected:
    void SetUp() override
    {
        OperationTest::SetUp();
        ClearObjects();
        mirrorPlane = 0;
        // Triangle (0, 1, 2) with vertex 0 on the YZ plane, and an
        // unselected one.
        object = AddObject(doc, "a");
        object->AddVertex({0, 1, 2});
        object->AddVertex({3, 4, 5});
        object->AddVertex({6, 7, 8});
        object->AddVertex({9, 9, 9});
        const int f = object->AddFace4(3, 0, 1, 2, 0);
        object->AddFace4(3, 1, 3, 2, 0);
        object->faces[f].material = 4;
        for (int c = 0; c < 3; ++c)
            object->faces[f].uv[c] = {float(c), 0};
        object->vertices[1].weight = 0.25f;
        object->vertices[1].fixed = 1;
        doc.addSelectFace({0, f}, true);
    }
    EditCallbackInfo RunWith(std::optional<int> plane, int* shown = nullptr)
    {
        // The callback refers to this call's arguments, so it must be uninstalled on return. It
        // notes the plane the dialog opens with before answering.
        ScopedDialog<MMirrorValues> dialog(MirrorDialog(), [&](const MMirrorValues& v) {
            if (shown)
                *shown = v.plane;
            return plane ? std::optional(MMirrorValues{*plane}) : std::nullopt;
        });
        return Run(GetProcessMirrorFace());
    }
    MObject* object = nullptr;
};

TEST_F(MirrorFaceTest, AcrossYZTheCopyRunsTheOtherWayWithItsOwnVertices)
{
    const EditCallbackInfo info = RunWith(0);
    EXPECT_TRUE(info.updateUndo);
    EXPECT_EQ(info.redrawMask, 15);
    // Vertices 0, 1, 2 get images 4, 5, 6, vertex 0 too though it lies on
    // the plane.
    ASSERT_EQ(object->liveVertexCount, 7);
    // Compares equal to 0, as -0.0f == 0.0f.
    EXPECT_EQ(object->vertices[4].pos, (MPoint{-0.0f, 1, 2}));
    EXPECT_EQ(object->vertices[5].pos, (MPoint{-3, 4, 5}));
    EXPECT_EQ(object->vertices[5].weight, 0.25f);
    EXPECT_EQ(object->vertices[5].fixed, 1);
    ASSERT_EQ(object->liveFaceCount, 3);
    const MFace& copy = object->faces[2];
    // A reflection turns the winding round, so corners 1 and 2 change places, and the texture
    // coordinates have to move with them.
    EXPECT_EQ(std::vector<int>(copy.index, copy.index + 3), (std::vector<int>{4, 6, 5}));
    EXPECT_EQ(copy.material, 4);
    EXPECT_EQ(copy.uv[1], (MCoordinate{2, 0}));
    EXPECT_EQ(copy.uv[2], (MCoordinate{1, 0}));
    EXPECT_TRUE(doc.isSelectFace({0, 0}));
    EXPECT_FALSE(doc.isSelectFace({0, 2}));
}

TEST_F(MirrorFaceTest, TheOtherPlanesNegateTheirAxis)
{
    RunWith(1);
    EXPECT_EQ(object->vertices[5].pos, (MPoint{3, -4, 5}));
    RunWith(2);
    // The first run added images 4 to 6 and left the original selected, so the second adds 7 to 9,
    // and 8 is again an image of vertex 1 itself.
    EXPECT_EQ(object->vertices[8].pos, (MPoint{3, 4, -5}));
}

TEST_F(MirrorFaceTest, ThePlaneIsRememberedAndCancelKeepsIt)
{
    // No valid plane, so the 0 below must have come from the dialog.
    int shown = -1;
    RunWith(2, &shown);
    EXPECT_EQ(shown, 0);
    EXPECT_EQ(mirrorPlane, 2);
    const int faces = object->liveFaceCount;
    const EditCallbackInfo info = RunWith(std::nullopt, &shown);
    EXPECT_EQ(shown, 2);
    EXPECT_FALSE(info.updateUndo);
    EXPECT_EQ(mirrorPlane, 2);
    EXPECT_EQ(object->liveFaceCount, faces);
}

TEST_F(MirrorFaceTest, WithoutASelectedFaceBit2)
{
    doc.clearSelect(4);
    EXPECT_EQ(RunWith(0).errorFlags, EditCallbackInfo::kErrorNoFace);
    EXPECT_EQ(object->liveFaceCount, 2);
}

} // namespace
