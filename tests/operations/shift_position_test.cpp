/*
 * Checks the operation that shifts an object so that the centre, minimum or maximum of its extent
 * lands on the origin. RunWith answers the dialog with an action and an axis mask and can hand
 * back the values the dialog was opened with. The tests then compare exact vertex positions, and
 * also cover a locked object, a cancelled dialog and an object without vertices.
 */
#include "operations/shift_position.h"

#include <gtest/gtest.h>

#include "operations/operation_dialogs.h"
#include "tests/operations/operation_fixture.h"

namespace {

class ShiftPositionTest : public OperationTest {
protected:
    void SetUp() override
    {
        OperationTest::SetUp();
        ClearObjects();
        box = AddObject(doc, "box");
        box->AddVertex({2, -4, 6});
        box->AddVertex({4, 0, 10});
        box->AddVertex({3, -1, 7});
        doc.setCurrentObjectIndex(0);
    }
    // Action 0 uses the centre, 1 the minimum and 2 the maximum; axes is a mask with 1 for x, 2
    // for y and 4 for z. The copy in asked is taken before the answer is filled in.
    EditCallbackInfo RunWith(int action, int axes, MShiftPosValues* asked = nullptr)
    {
        ScopedDialog<MShiftPosValues> dialog(ShiftPosDialog(), [&](const MShiftPosValues& v) {
            if (asked)
                *asked = v;
            MShiftPosValues out = v;
            out.action = action;
            out.axes = axes;
            return std::optional(out);
        });
        return Run(GetProcessShiftPos());
    }
    MObject* box = nullptr;
};

TEST_F(ShiftPositionTest, TheCentreGoesToTheOriginOnEveryAxis)
{
    MShiftPosValues asked;
    const EditCallbackInfo info = RunWith(0, 7, &asked);
    EXPECT_TRUE(info.updateUndo);
    EXPECT_EQ(asked.min, (MPoint{2, -4, 6}));
    EXPECT_EQ(asked.max, (MPoint{4, 0, 10}));
    // The extent runs from (2, -4, 6) to (4, 0, 10), so its centre (3, -2, 8) is subtracted. The
    // average of the three vertices would differ in y and z.
    EXPECT_EQ(box->vertices[0].pos, (MPoint{-1, -2, -2}));
    EXPECT_EQ(box->vertices[1].pos, (MPoint{1, 2, 2}));
    EXPECT_EQ(box->vertices[2].pos, (MPoint{0, 1, -1}));
}

TEST_F(ShiftPositionTest, MinimumAndMaximumOnTheCheckedAxesOnly)
{
    RunWith(1, 1 | 4);
    EXPECT_EQ(box->vertices[0].pos, (MPoint{0, -4, 0}));
    // Works on the positions left by the first run. The maximum of y is already 0, so nothing
    // moves.
    RunWith(2, 2);
    EXPECT_EQ(box->vertices[0].pos, (MPoint{0, -4, 0}));
    EXPECT_EQ(box->vertices[1].pos, (MPoint{2, 0, 4}));
    // An accepted dialog records an undo level even with no axis checked.
    EXPECT_TRUE(RunWith(0, 0).updateUndo);
}

TEST_F(ShiftPositionTest, NoVertexLockedAndCancel)
{
    box->lock = 1;
    EXPECT_EQ(RunWith(0, 7).errorFlags, EditCallbackInfo::kErrorLocked);
    EXPECT_EQ(box->vertices[0].pos, (MPoint{2, -4, 6}));
    box->lock = 0;
    // No handler is in place here, which counts as cancelling.
    EXPECT_FALSE(Run(GetProcessShiftPos()).updateUndo);
    EXPECT_EQ(box->vertices[0].pos, (MPoint{2, -4, 6}));
    for (int v = 0; v < 3; ++v)
        box->DeleteVertex(v, false);
    EXPECT_FALSE(RunWith(0, 7).updateUndo);
    // A single box shows that the locked and cancelled runs opened none.
    ASSERT_EQ(desktop.boxes.size(), 1u);
    EXPECT_EQ(desktop.boxes[0].text, L"頂点が存在しません");
    EXPECT_EQ(desktop.boxes[0].caption, L"位置合わせ");
}

} // namespace
