/*
 * Checks that the face-aligning operation makes connected faces follow the winding of the
 * lowest-numbered one and reports how many it turned. Each test builds a mesh in the single
 * current object, reverses some faces, calls Run and compares corner lists taken before and after.
 * Messages collect in desktop.boxes, so an expected size counts the runs made since it was last
 * cleared.
 */
#include "operations/align_face.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "operations/primitive_creators.h"
#include "tests/operations/operation_fixture.h"

namespace {

// The corners are copied, so a list taken before Run still holds the old order afterwards.
std::vector<int> Corners(const MObject& object, int f)
{
    return {object.faces[f].index, object.faces[f].index + object.faces[f].numVertex};
}

class AlignFaceTest : public OperationTest {
protected:
    void SetUp() override
    {
        OperationTest::SetUp();
        ClearObjects();
        object = AddObject(doc, "obj");
        doc.setCurrentObjectIndex(0);
    }
    void AddBox(float x)
    {
        BoxCreator box;
        box.Position = {x, 0, 0};
        ASSERT_TRUE(box.Build(object));
    }
    // Every edge run once each way.
    bool Agrees() const
    {
        // Holds for closed meshes only: a border edge has no partner, so its count is 0 and the
        // result false. Where a reversed face meets an unreversed one, (a, b) occurs twice and (b,
        // a) not at all.
        std::vector<std::pair<int, int>> edges;
        for (int f = 0; f < object->faceSlots; ++f)
            for (int k = 0; k < object->faces[f].numVertex; ++k)
                edges.emplace_back(object->faces[f].index[k],
                                   object->faces[f].index[(k + 1) % object->faces[f].numVertex]);
        for (const auto& [a, b] : edges)
            if (std::count(edges.begin(), edges.end(), std::pair{b, a}) != 1)
                return false;
        return true;
    }
    MObject* object = nullptr;
};

TEST_F(AlignFaceTest, OneReversedFaceTurnsBackOrTurnsTheOthers)
{
    for (int reversed : {3, 0}) {
        SCOPED_TRACE(reversed);
        object->ClearAll();
        desktop.boxes.clear();
        AddBox(0);
        object->InvertFace(reversed);
        // Taken after the inversion. With reversed == 0 the turned order must survive and the
        // other five faces follow it; with 3 only that face turns.
        const std::vector<int> seed = Corners(*object, 0);
        const EditCallbackInfo info = Run(GetProcessAlignFace());
        EXPECT_TRUE(info.updateUndo);
        EXPECT_EQ(info.redrawMask, 15);
        EXPECT_TRUE(Agrees());
        EXPECT_EQ(Corners(*object, 0), seed) << "the lowest face keeps its direction";
        ASSERT_EQ(desktop.boxes.size(), 1u);
        EXPECT_EQ(desktop.boxes[0].text, reversed == 0 ? L"5個の面を反転しました" : L"1個の面を反転しました");
        EXPECT_EQ(desktop.boxes[0].caption, L"面の方向を統一する");
    }
}

TEST_F(AlignFaceTest, PiecesAreSeparateAndAgreeingFacesReportSo)
{
    AddBox(0);
    AddBox(500);
    // Each box has six faces and its own lowest one. Face 3 turns to match face 0, and faces 7 to
    // 11 turn to match the reversed face 6: 1 + 5 = 6.
    object->InvertFace(3);
    object->InvertFace(6);  // the second box's lowest face
    Run(GetProcessAlignFace());
    ASSERT_EQ(desktop.boxes.size(), 1u);
    EXPECT_EQ(desktop.boxes[0].text, L"6個の面を反転しました");
    EXPECT_TRUE(Agrees());

    const EditCallbackInfo again = Run(GetProcessAlignFace());
    EXPECT_FALSE(again.updateUndo);
    ASSERT_EQ(desktop.boxes.size(), 2u);
    EXPECT_EQ(desktop.boxes[1].text, L"面の方向は既に統一されています");
    EXPECT_EQ(desktop.boxes[1].icon, MBoxIcon::Information);
}

TEST_F(AlignFaceTest, DoubleSidedTwinAndVertexContactsAreNeverTurned)
{
    // Two squares side by side, the second with its back face: the twin
    // runs the shared edge as the first square does, yet stays.
    for (const MPoint& p : {MPoint{0, 0, 0}, MPoint{10, 0, 0}, MPoint{20, 0, 0}, MPoint{0, 0, 10},
                            MPoint{10, 0, 10}, MPoint{20, 0, 10}})
        object->AddVertex(p);
    // This square runs 1->4 and the next one 4->1, so the two already agree.
    object->AddFace4(4, 0, 1, 4, 3);
    object->AddFace4(4, 1, 2, 5, 4);
    const int twin = object->AddFace4(4, 4, 5, 2, 1);
    const std::vector<int> twinCorners = Corners(*object, twin);
    // Two triangles meeting at one vertex, wound against each other.
    const int a = object->AddVertex({900, 0, 0});
    const int b = object->AddVertex({900, 10, 0});
    const int c = object->AddVertex({910, 0, 0});
    const int d = object->AddVertex({890, 0, 0});
    const int e = object->AddVertex({890, 10, 0});
    // The triangles share vertex a but no edge, so neither can set the direction of the other.
    object->AddFace4(3, a, b, c, -1);
    const int touching = object->AddFace4(3, a, d, e, -1);
    const std::vector<int> touchingCorners = Corners(*object, touching);
    Run(GetProcessAlignFace());
    EXPECT_EQ(Corners(*object, twin), twinCorners);
    EXPECT_EQ(Corners(*object, touching), touchingCorners);
    ASSERT_EQ(desktop.boxes.size(), 1u);
    EXPECT_EQ(desktop.boxes[0].text, L"面の方向は既に統一されています");
}

TEST_F(AlignFaceTest, RefusesWithoutAnObjectAndOnALockedOne)
{
    AddBox(0);
    object->InvertFace(3);
    object->lock = 1;
    EXPECT_EQ(Run(GetProcessAlignFace()).errorFlags, EditCallbackInfo::kErrorLocked);
    // The box must still disagree, which shows that the refusal left the reversed face alone.
    EXPECT_FALSE(Agrees());
    doc.setCurrentObjectIndex(-1);
    EXPECT_EQ(Run(GetProcessAlignFace()).errorFlags, EditCallbackInfo::kErrorNoObject);
    EXPECT_TRUE(desktop.boxes.empty());
}

} // namespace
