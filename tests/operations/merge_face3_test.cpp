/*
 * Checks how two selected triangles are merged into one quad, working on a document built in
 * memory. The tests build objects, select faces by {object, face} index, run the menu operation
 * and then read back the mesh and the message boxes recorded by the desktop fake. The selection
 * and the boxes carry over from one run to the next, so the refusal test builds its pairs step by
 * step and clears in between.
 */
#include "operations/merge_face3.h"

#include <gtest/gtest.h>

#include "tests/operations/operation_fixture.h"

namespace {

class MergeFace3Test : public OperationTest {
protected:
    void SetUp() override
    {
        OperationTest::SetUp();
        ClearObjects();
    }
    void ExpectBox()
    {
        ASSERT_EQ(desktop.boxes.size(), 1u);
        EXPECT_EQ(desktop.boxes[0].text, L"同一オブジェクトの接する２つの三角形面を選択していません");
        EXPECT_EQ(desktop.boxes[0].caption, L"三角形面の合成");
        // Emptied so that the next call counts only the box of its own run.
        desktop.boxes.clear();
    }
};

TEST_F(MergeFace3Test, TwoTrianglesBecomeOneQuadInTheFirstOnesWinding)
{
    // (a, b, c) = (0, 1, 2) and (c, b, d) = (2, 1, 3).
    MObject* a = AddObject(doc, "a");
    for (int v = 0; v < 4; ++v)
        a->AddVertex({float(v & 1), float(v >> 1), 0});
    a->AddFace4(3, 0, 1, 2, 0);
    a->AddFace4(3, 2, 1, 3, 0);
    a->faces[0].material = 5;
    a->faces[1].material = 6;
    for (int c = 0; c < 3; ++c) {
        a->faces[0].uv[c] = {float(c), 0};
        a->faces[0].color[c] = 0x100u + uint32_t(c);
        a->faces[1].uv[c] = {float(c), 1};
        a->faces[1].color[c] = 0x200u + uint32_t(c);
    }
    doc.addSelectFace({0, 0}, true);
    doc.addSelectFace({0, 1}, true);
    const EditCallbackInfo info = Run(GetProcessMergeFace3());
    EXPECT_TRUE(info.updateUndo);
    ASSERT_EQ(a->liveFaceCount, 1);
    // The quad takes the new slot 2, and slots 0 and 1 die. Vertex 3 goes between corners 1 and 2
    // of the first face, which turns 0, 1, 2 into 0, 1, 3, 2.
    const MFace& quad = a->faces[2];
    EXPECT_EQ(std::vector<int>(quad.index, quad.index + 4), (std::vector<int>{0, 1, 3, 2}));
    EXPECT_EQ(quad.material, 5);
    // Corner 3 is vertex 2, which both triangles hold: the first face's {2, 0} wins over the
    // second's {0, 1}.
    EXPECT_EQ(quad.uv[2], (MCoordinate{2, 1}));
    EXPECT_EQ(quad.uv[3], (MCoordinate{2, 0}));
    const uint32_t colours[4] = {0x100, 0x101, 0x202, 0x102};
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ(quad.color[c], colours[c]);
    EXPECT_FALSE(doc.isSelectFace({0, 2}));
    EXPECT_EQ(a->liveVertexCount, 4);
}

TEST_F(MergeFace3Test, TheBoxForEveryUnusablePair)
{
    MObject* a = AddTwoTriangles(doc, "a");
    AddTwoTriangles(doc, "b");
    // One face only.
    doc.addSelectFace({0, 0}, true);
    Run(GetProcessMergeFace3());
    ExpectBox();
    // Two objects.
    doc.addSelectFace({1, 0}, true);
    Run(GetProcessMergeFace3());
    ExpectBox();
    // Not adjacent.
    doc.clearSelect(4);
    a->AddVertex({5, 5, 5});
    a->AddVertex({6, 5, 5});
    a->AddVertex({5, 6, 5});
    a->AddFace4(3, 4, 5, 6, 0);
    doc.addSelectFace({0, 0}, true);
    doc.addSelectFace({0, 2}, true);
    Run(GetProcessMergeFace3());
    ExpectBox();
    // A quad.
    doc.clearSelect(4);
    a->AddVertex({7, 7, 7});
    // Shares the edges 4-5 and 6-4 with face 2, so the pair does touch and the fourth corner is
    // what rules it out.
    a->AddFace4(4, 4, 5, 7, 6);
    doc.addSelectFace({0, 2}, true);
    doc.addSelectFace({0, 3}, true);
    EXPECT_FALSE(Run(GetProcessMergeFace3()).updateUndo);
    ExpectBox();
    EXPECT_EQ(a->liveFaceCount, 4);
}

} // namespace
