/*
 * Checks three clean-up operations on the current object: deleting faces that repeat another one,
 * deleting one face of a back-to-back pair, and giving the current material to faces that have
 * none. The fixture supplies four vertices and no faces; each test adds faces by index, runs an
 * operation and looks at the remaining slots, the undo flag and the message box. Which face
 * survived is read from its second corner or its material.
 */
#include "operations/face_cleanup.h"

#include <gtest/gtest.h>

#include "tests/operations/operation_fixture.h"

namespace {

class FaceCleanupTest : public OperationTest {
protected:
    void SetUp() override
    {
        OperationTest::SetUp();
        ClearObjects();
        object = AddObject(doc, "a");
        // The points lie on y = x * x, so no three are in line and each triangle has an area.
        for (int v = 0; v < 4; ++v)
            object->AddVertex({float(v), float(v * v), 0});
        doc.setCurrentObjectIndex(0);
    }
    MObject* object = nullptr;
};

TEST_F(FaceCleanupTest, OfThreeRotationsOfATriangleTwoAreDeleted)
{
    // The first three run the same way round from different starting corners; the fourth runs the
    // other way and is no duplicate.
    object->AddFace4(3, 0, 1, 2, 0);
    object->AddFace4(3, 1, 2, 0, 0);
    object->AddFace4(3, 2, 0, 1, 0);
    object->AddFace4(3, 0, 2, 1, 0);
    const EditCallbackInfo info = Run(GetProcessDeletePiledFace());
    EXPECT_TRUE(info.updateUndo);
    EXPECT_EQ(info.redrawMask, 15);
    ASSERT_EQ(desktop.boxes.size(), 1u);
    EXPECT_EQ(desktop.boxes[0].text, L"2個の面を削除しました");
    EXPECT_EQ(desktop.boxes[0].caption, L"重なる面を削除");
    // The first and the reversed one stay, compacted.
    ASSERT_EQ(object->faceSlots, 2);
    // A second corner of 1 identifies (0, 1, 2) as the survivor; the other two rotations have 2
    // and 0 there.
    EXPECT_EQ(object->faces[0].index[1], 1);
    EXPECT_EQ(object->faces[1].index[1], 2);
}

TEST_F(FaceCleanupTest, OfAReversedPairUnifyDeletesTheLower)
{
    object->AddFace4(3, 0, 1, 2, 0);
    object->AddFace4(3, 3, 1, 0, 0);
    object->AddFace4(3, 0, 2, 1, 0);
    // The material marks this face, so it can be recognised after compaction has moved it from
    // slot 2 to slot 1.
    object->faces[2].material = 7;
    const EditCallbackInfo info = Run(GetProcessUnifyFace());
    EXPECT_TRUE(info.updateUndo);
    ASSERT_EQ(desktop.boxes.size(), 1u);
    EXPECT_EQ(desktop.boxes[0].text, L"1個の面を削除しました");
    ASSERT_EQ(object->faceSlots, 2);
    EXPECT_EQ(object->faces[1].material, 7);
}

TEST_F(FaceCleanupTest, UnifyLeavesTwoReversedCopiesOfOneFace)
{
    // The last two are rotations of each other and both reverse the first. Once face 0 is gone
    // they have no opposite left, so both stay although they coincide.
    object->AddFace4(3, 0, 1, 2, 0);
    object->AddFace4(3, 0, 2, 1, 0);
    object->AddFace4(3, 2, 1, 0, 0);
    Run(GetProcessUnifyFace());
    EXPECT_EQ(object->liveFaceCount, 2);
    EXPECT_EQ(object->faces[0].index[1], 2);
}

TEST_F(FaceCleanupTest, NothingFoundStillCompactsAndShowsTheBox)
{
    object->AddFace4(3, 0, 1, 2, 0);
    object->AddFace4(3, 1, 3, 2, 0);
    // Leaves an empty slot: faceSlots is still 2 until an operation compacts the object.
    object->DeleteFace(0, false);
    const struct {
        ProcessMenu* operation;
        const wchar_t* text;
    } cases[] = {{GetProcessDeletePiledFace(), L"重なっている面はありません"},
                 {GetProcessUnifyFace(), L"両面になっている面はありません"}};
    for (const auto& c : cases) {
        desktop.boxes.clear();
        EXPECT_FALSE(Run(c.operation).updateUndo);
        EXPECT_EQ(object->faceSlots, 1);
        ASSERT_EQ(desktop.boxes.size(), 1u);
        EXPECT_EQ(desktop.boxes[0].text, c.text);
        EXPECT_EQ(desktop.boxes[0].icon, MBoxIcon::Information);
        // Makes a new empty slot at the end, so that the second operation also has something to
        // compact.
        object->AddFace4(3, 0, 1, 3, 0);
        object->DeleteFace(object->faceSlots - 1, false);
    }
}

TEST_F(FaceCleanupTest, FacesWithoutMaterialTakeTheCurrentOne)
{
    object->AddFace4(3, 0, 1, 2, 0);
    object->AddFace4(3, 1, 3, 2, 0);
    // No material has been added yet, so there is none to paint with and a message appears
    // instead.
    EXPECT_FALSE(Run(GetProcessUnpalPaint()).updateUndo);
    ASSERT_EQ(desktop.boxes.size(), 1u);
    EXPECT_EQ(desktop.boxes[0].text, L"材質が設定されていません");
    const int m = AddMaterial(doc, "m");
    const int other = AddMaterial(doc, "other");
    object->faces[1].material = other;
    doc.setCurrentMaterialIndex(m);
    EXPECT_TRUE(Run(GetProcessUnpalPaint()).updateUndo);
    EXPECT_EQ(object->faces[0].material, m);
    EXPECT_EQ(object->faces[1].material, other);
    EXPECT_FALSE(Run(GetProcessUnpalPaint()).updateUndo);
    // Three runs but two boxes: the run that painted a face showed none.
    ASSERT_EQ(desktop.boxes.size(), 2u);
    EXPECT_EQ(desktop.boxes[1].text, L"未着色面はありません");
}

TEST_F(FaceCleanupTest, ALockedCurrentObjectIsRefusedUnchanged)
{
    object->AddFace4(3, 0, 1, 2, 0);
    object->AddFace4(3, 0, 1, 2, 0);
    object->AddFace4(3, 0, 2, 1, 0);
    // What remains is an empty slot and an unpainted reversed pair. Compacting, unifying or
    // painting would each show up in the checks below.
    object->DeleteFace(0, false);
    object->lock = 1;
    doc.setCurrentMaterialIndex(AddMaterial(doc, "m"));
    for (ProcessMenu* p : {GetProcessDeletePiledFace(), GetProcessUnifyFace(), GetProcessUnpalPaint()}) {
        const EditCallbackInfo info = Run(p);
        EXPECT_EQ(info.errorFlags, EditCallbackInfo::kErrorLocked);
        EXPECT_FALSE(info.updateUndo);
    }
    EXPECT_EQ(object->faceSlots, 3);
    EXPECT_EQ(object->faces[1].material, -1);
    doc.setCurrentObjectIndex(-1);
    EXPECT_EQ(Run(GetProcessUnifyFace()).errorFlags, EditCallbackInfo::kErrorNoObject);
}

} // namespace
