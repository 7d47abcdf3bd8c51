/*
 * Checks three operations on selected vertices: making a pair symmetrical, joining vertices and
 * aligning them to a point. Symmetry and joining run straight from the selection, while aligning
 * first asks through a dialog that the tests answer with a handler. A selection that cannot be
 * used shows a message box, which the tests read from the fixture's desktop, and leaves the undo
 * state alone. Several tests count these boxes, so the list has to be empty at the start of a
 * check.
 */
#include "operations/vertex_operations.h"

#include <gtest/gtest.h>

#include "operations/operation_dialogs.h"
#include "tests/operations/operation_fixture.h"

namespace {

class VertexOperationsTest : public OperationTest {
protected:
    void SetUp() override
    {
        OperationTest::SetUp();
        ClearObjects();
    }
    // Adds bare vertices in the order given, so a point's place in the list is its vertex index.
    MObject* AddPoints(const char* name, std::initializer_list<MPoint> points)
    {
        MObject* object = AddObject(doc, name);
        for (const MPoint& p : points)
            object->AddVertex(p);
        return object;
    }
};

TEST_F(VertexOperationsTest, SymmetryMovesThePairToMirrorImages)
{
    MObject* a = AddPoints("a", {{10, 2, 3}, {-6, 4, 5}});
    doc.addSelectVertex({0, 0}, true);
    doc.addSelectVertex({0, 1}, true);
    const EditCallbackInfo info = Run(GetProcessSymmetryVertex());
    EXPECT_TRUE(info.updateUndo);
    EXPECT_EQ(info.redrawMask, 15);
    // The distance from the YZ plane is averaged, (10 + 6) / 2 = 8, and each vertex keeps its
    // side. The other two coordinates become the plain averages 3 and 4.
    EXPECT_EQ(a->vertices[0].pos, (MPoint{8, 3, 4}));
    EXPECT_EQ(a->vertices[1].pos, (MPoint{-8, 3, 4}));
    EXPECT_TRUE(desktop.boxes.empty());
}

TEST_F(VertexOperationsTest, SymmetryShowsTheBoxForEveryUnusablePair)
{
    const struct {
        MPoint p, q;
        bool twoObjects;
        int selected;
    } cases[] = {
        {{1, 0, 0}, {2, 0, 0}, false, 2},   // same side
        {{0, 0, 0}, {-2, 0, 0}, false, 2},  // on the plane
        {{1, 0, 0}, {-2, 0, 0}, true, 2},   // two objects
        {{1, 0, 0}, {-2, 0, 0}, false, 1},  // one vertex
    };
    for (const auto& c : cases) {
        // Objects and boxes are cleared for each case, since the indices below assume that a is
        // object 0 and the check expects exactly one box.
        ClearObjects();
        desktop.boxes.clear();
        MObject* a = AddPoints("a", {c.p, c.q});
        doc.addSelectVertex({0, 0}, true);
        // In this case a contributes its first vertex and b its only one: two are selected, but
        // not in one object.
        if (c.twoObjects) {
            AddPoints("b", {c.q});
            doc.addSelectVertex({1, 0}, true);
        } else if (c.selected == 2) {
            doc.addSelectVertex({0, 1}, true);
        }
        const EditCallbackInfo info = Run(GetProcessSymmetryVertex());
        EXPECT_FALSE(info.updateUndo);
        ASSERT_EQ(desktop.boxes.size(), 1u);
        EXPECT_EQ(desktop.boxes[0].text, L"同一オブジェクトのＹＺ平面を挟む２頂点を選択していません");
        EXPECT_EQ(desktop.boxes[0].caption, L"頂点の対称化");
        EXPECT_EQ(a->vertices[0].pos, c.p);
    }
}

TEST_F(VertexOperationsTest, JoinMergesTheFirstObjectsVerticesAtTheirAverage)
{
    // Triangle (0, 1, 2) degenerates when 0, 1 and 2 meet; (0, 3, 4) stays.
    MObject* a = AddPoints("a", {{0, 0, 0}, {3, 0, 0}, {0, 3, 0}, {5, 5, 0}, {6, 0, 0}});
    a->AddFace4(3, 0, 1, 2, 0);
    a->AddFace4(3, 0, 3, 4, 0);
    MObject* b = AddPoints("b", {{0, 0, 0}, {9, 9, 9}});
    for (int v : {0, 1, 2})
        doc.addSelectVertex({0, v}, true);
    doc.addSelectVertex({1, 0}, true);
    doc.addSelectVertex({1, 1}, true);
    const EditCallbackInfo info = Run(GetProcessJoinVertex());
    EXPECT_TRUE(info.updateUndo);
    // The average of (0, 0, 0), (3, 0, 0) and (0, 3, 0) is (1, 1, 0). Vertex 0 survives there and
    // the other two go, leaving 3 of 5.
    EXPECT_EQ(a->vertices[0].pos, (MPoint{1, 1, 0}));
    EXPECT_EQ(a->liveVertexCount, 3);
    ASSERT_EQ(a->liveFaceCount, 1);
    // The remaining face keeps slot 1 and still refers to vertex 0.
    EXPECT_EQ(a->faces[1].index[0], 0);
    // The second object also has two selected vertices, yet it is not touched, because joining
    // stops at the first object that qualifies.
    EXPECT_EQ(b->liveVertexCount, 2);
    EXPECT_EQ(b->vertices[1].pos, (MPoint{9, 9, 9}));
}

TEST_F(VertexOperationsTest, JoinWithOneVertexInEachOfTwoObjectsShowsNo2VObj)
{
    AddPoints("a", {{0, 0, 0}});
    AddPoints("b", {{1, 0, 0}});
    doc.addSelectVertex({0, 0}, true);
    doc.addSelectVertex({1, 0}, true);
    // Two vertices are selected in total, but the pair has to lie within one object.
    EXPECT_FALSE(Run(GetProcessJoinVertex()).updateUndo);
    ASSERT_EQ(desktop.boxes.size(), 1u);
    EXPECT_EQ(desktop.boxes[0].text, L"同一オブジェクト中の２頂点を選択していません");
}

TEST_F(VertexOperationsTest, AlignAsksWithTheSelectionsExtentAndSetsTheCheckedAxes)
{
    MObject* a = AddPoints("a", {{1, 2, 3}, {5, -2, 7}, {100, 100, 100}});
    doc.addSelectVertex({0, 0}, true);
    doc.addSelectVertex({0, 1}, true);
    MAlignVertexValues asked;
    ScopedDialog<MAlignVertexValues> dialog(AlignVertexDialog(), [&](const MAlignVertexValues& v) {
        // Keeps what the dialog was opened with, so the extent can be checked after the run.
        asked = v;
        MAlignVertexValues out = v;
        out.point = {9, 8, 7};
        out.axisMask = 1 | 4;
        return std::optional(out);
    });
    const EditCallbackInfo info = Run(GetProcessAlignVertex());
    EXPECT_TRUE(info.updateUndo);
    // The extent covers the two selected vertices; the third, at 100, would have raised the
    // maximum.
    EXPECT_EQ(asked.min, (MPoint{1, -2, 3}));
    EXPECT_EQ(asked.max, (MPoint{5, 2, 7}));
    // Mask 1 | 4 sets x to 9 and z to 7, so y stays at 2 and -2.
    EXPECT_EQ(a->vertices[0].pos, (MPoint{9, 2, 7}));
    EXPECT_EQ(a->vertices[1].pos, (MPoint{9, -2, 7}));
    EXPECT_EQ(a->vertices[2].pos, (MPoint{100, 100, 100}));
}

TEST_F(VertexOperationsTest, AlignWithMaskZeroStillRecordsAnUndoLevel)
{
    MObject* a = AddPoints("a", {{1, 2, 3}});
    doc.addSelectVertex({0, 0}, true);
    ScopedDialog<MAlignVertexValues> dialog(AlignVertexDialog(), [](const MAlignVertexValues& v) {
        MAlignVertexValues out = v;
        out.point = {9, 9, 9};
        out.axisMask = 0;
        return std::optional(out);
    });
    // Accepting the dialog is enough to record a level, even though no coordinate is written.
    EXPECT_TRUE(Run(GetProcessAlignVertex()).updateUndo);
    EXPECT_EQ(a->vertices[0].pos, (MPoint{1, 2, 3}));
}

TEST_F(VertexOperationsTest, AlignWithoutAUsableVertexShowsNoSelVAndCancelRecordsNothing)
{
    MObject* a = AddPoints("a", {{1, 2, 3}});
    doc.addSelectVertex({0, 0}, true);
    // The vertex stays selected, but the lock makes it unusable, so the message appears before any
    // dialog is asked.
    a->lock = 1;
    EXPECT_FALSE(Run(GetProcessAlignVertex()).updateUndo);
    ASSERT_EQ(desktop.boxes.size(), 1u);
    EXPECT_EQ(desktop.boxes[0].text, L"有効な頂点を選択していません");
    a->lock = 0;
    EXPECT_FALSE(Run(GetProcessAlignVertex()).updateUndo);
    // Without a handler the dialog counts as cancelled. The count is still 1 from the locked run,
    // so cancelling shows no message.
    EXPECT_EQ(desktop.boxes.size(), 1u);
}

} // namespace
