/*
 * Joins the close corners of two triangles, with a prepared answer standing in for the dialog. The
 * tests compare the live vertex count with the 6 at the start and check the result box and the
 * error flags.
 */
#include "operations/join_near_vertex.h"

#include <gtest/gtest.h>

#include "operations/operation_dialogs.h"
#include "tests/operations/operation_fixture.h"

namespace {

class JoinNearVertexTest : public OperationTest {
protected:
    void SetUp() override
    {
        OperationTest::SetUp();
        ClearObjects();
        // Two triangles whose shared corners are split 0.00005 and 0.5 apart.
        object = AddObject(doc, "a");
        // Vertices 1 and 3 form the pair 0.00005 apart, 2 and 4 the pair 0.5 apart.
        for (const MPoint& p : {MPoint{0, 0, 0}, MPoint{1, 0, 0}, MPoint{0, 1, 0}, MPoint{1.00005f, 0, 0},
                                MPoint{0.5f, 1, 0}, MPoint{1, 1, 0}})
            object->AddVertex(p);
        object->AddFace4(3, 0, 1, 2, 0);
        object->AddFace4(3, 3, 5, 4, 0);
        doc.setCurrentObjectIndex(0);
    }
    EditCallbackInfo RunWith(float distance, bool selectedOnly)
    {
        // Holds the answer in the dialog slot for the length of this scope, so Run has to be
        // called inside it.
        ScopedDialog<MJoinNearValues> dialog(JoinNearVertexDialog(), [=](const MJoinNearValues&) {
            return std::optional(MJoinNearValues{distance, selectedOnly});
        });
        return Run(GetProcessJoinNearVertex());
    }
    MObject* object = nullptr;
};

TEST_F(JoinNearVertexTest, DistanceZeroJoinsWithinTheLeastDistance)
{
    const EditCallbackInfo info = RunWith(0.0f, false);
    EXPECT_TRUE(info.updateUndo);
    // Vertices 1 and 3 became one although the distance given was 0, since a small minimum
    // applies.
    EXPECT_EQ(object->liveVertexCount, 5);
    ASSERT_EQ(desktop.boxes.size(), 1u);
    EXPECT_EQ(desktop.boxes[0].text, L"1個の頂点をくっつけました");
    EXPECT_EQ(desktop.boxes[0].icon, MBoxIcon::Information);
}

TEST_F(JoinNearVertexTest, ALargerDistanceJoinsMore)
{
    RunWith(0.6f, false);
    // Vertex 4 lies 0.5 from both 2 and 5, yet the three do not collapse into one: 6 - 2 = 4.
    EXPECT_EQ(object->liveVertexCount, 4);
}

TEST_F(JoinNearVertexTest, SelectionOnlyWithNothingSelectedFails)
{
    EXPECT_FALSE(RunWith(0.6f, true).updateUndo);
    EXPECT_EQ(object->liveVertexCount, 6);
    ASSERT_EQ(desktop.boxes.size(), 1u);
    EXPECT_EQ(desktop.boxes[0].text, L"１つもくっつけることができませんでした");
    // This face has the corners 3, 5 and 4. With vertex 1 selected as well, both ends of the
    // closest pair are in the selection, so a selected face counts through its corners.
    doc.addSelectFace({0, 1}, true);
    doc.addSelectVertex({0, 1}, true);
    EXPECT_TRUE(RunWith(0.0f, true).updateUndo);
    EXPECT_EQ(object->liveVertexCount, 5);
}

TEST_F(JoinNearVertexTest, ALockedOrMissingObjectIsRefused)
{
    object->lock = 1;
    EXPECT_EQ(RunWith(0.6f, false).errorFlags, EditCallbackInfo::kErrorLocked);
    EXPECT_EQ(object->liveVertexCount, 6);
    // Index -1 means no current object, which is reported with a different flag from a locked one.
    doc.setCurrentObjectIndex(-1);
    EXPECT_EQ(RunWith(0.6f, false).errorFlags, EditCallbackInfo::kErrorNoObject);
}

} // namespace
