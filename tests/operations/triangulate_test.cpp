/*
 * Checks that triangulating replaces selected quads by triangles and leaves the rest alone. The
 * fixture holds two neighbouring quads and a triangle, so a test can select faces that need
 * splitting and faces that do not. The checks go by face slot: a split quad empties its slot and
 * its triangles are appended.
 */
#include "operations/triangulate.h"

#include <gtest/gtest.h>

#include "tests/operations/operation_fixture.h"

namespace {

class TriangulateTest : public OperationTest {
protected:
    void SetUp() override
    {
        OperationTest::SetUp();
        ClearObjects();
        object = AddObject(doc, "a");
        for (int v = 0; v < 6; ++v)
            object->AddVertex({float(v % 3), float(v / 3), 0});
        // Faces 0 and 1 are the quads, face 2 the triangle; new faces therefore start at slot 3.
        object->AddFace4(4, 0, 1, 4, 3);
        object->AddFace4(4, 1, 2, 5, 4);
        object->AddFace4(3, 0, 1, 2, 0);
    }
    MObject* object = nullptr;
};

TEST_F(TriangulateTest, TheSelectedQuadsSplitAndTheirTrianglesAreSelected)
{
    doc.addSelectFace({0, 0}, true);
    doc.addSelectFace({0, 2}, true);
    const EditCallbackInfo info = Run(GetProcessTriangulate());
    EXPECT_TRUE(info.updateUndo);
    EXPECT_EQ(info.redrawMask, 15);
    EXPECT_EQ(object->faces[0].numVertex, 0);
    EXPECT_EQ(object->faces[1].numVertex, 4);
    // Of the two selected faces the quad alone is split: 3 old slots plus 2 triangles make 5. The
    // selected triangle adds nothing.
    ASSERT_EQ(object->faceSlots, 5);
    for (int f : {3, 4}) {
        EXPECT_EQ(object->faces[f].numVertex, 3);
        EXPECT_TRUE(doc.isSelectFace({0, f}));
    }
}

TEST_F(TriangulateTest, OnlyTrianglesSelectedGivesBit2)
{
    doc.addSelectFace({0, 2}, true);
    const EditCallbackInfo info = Run(GetProcessTriangulate());
    EXPECT_EQ(info.errorFlags, EditCallbackInfo::kErrorNoFace);
    EXPECT_FALSE(info.updateUndo);
    EXPECT_EQ(object->faceSlots, 3);
}

TEST_F(TriangulateTest, LockedObjectsKeepTheirQuads)
{
    object->lock = 1;
    doc.addSelectFace({0, 0}, true);
    // A quad in a locked object does not count as a usable face, so the error is the same as with
    // no quad selected.
    EXPECT_EQ(Run(GetProcessTriangulate()).errorFlags, EditCallbackInfo::kErrorNoFace);
    EXPECT_EQ(object->faces[0].numVertex, 4);
}

} // namespace
