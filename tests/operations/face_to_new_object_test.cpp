/*
 * Checks that selected faces, even from several objects, move into one new object appended to the
 * document, with their material, visibility, UVs, colours and vertex weights. The two source
 * objects lie at different heights, so a moved vertex shows where it came from.
 */
#include "operations/face_to_new_object.h"

#include <gtest/gtest.h>

#include "tests/operations/operation_fixture.h"

namespace {

class FaceToNewObjectTest : public OperationTest {
protected:
    void SetUp() override
    {
        OperationTest::SetUp();
        ClearObjects();
    }
};

TEST_F(FaceToNewObjectTest, TheSelectedFacesOfTwoObjectsMoveWithTheirAttributes)
{
    MObject* a = AddTwoTriangles(doc, "body2");
    MObject* b = AddTwoTriangles(doc, "b", 5.0f);
    a->faces[1].material = 3;
    a->faces[1].hidden = 1;
    // Each corner gets its own UV and colour, so swapped corners would be noticed.
    for (int c = 0; c < 3; ++c) {
        a->faces[1].uv[c] = {float(c), 1};
        a->faces[1].color[c] = 0xff000010u + uint32_t(c);
    }
    // Vertex 3 is the second corner of face 1, which is why the weight is looked up through
    // index[1] below.
    a->vertices[3].weight = 0.5f;
    doc.addSelectFace({0, 1}, true);
    doc.addSelectFace({1, 0}, true);
    doc.setCurrentObjectIndex(0);
    const EditCallbackInfo info = Run(GetProcessFaceToNewObj());
    EXPECT_TRUE(info.currentObjectChanged);
    EXPECT_EQ(info.redrawMask, 15);
    EXPECT_EQ(info.errorFlags, 0);
    ASSERT_EQ(doc.countObject(), 3);
    EXPECT_EQ(doc.currentObject, 0);
    MObject* moved = doc.getObject(2);
    // The name is that of the source "body2" with its number raised by one.
    EXPECT_STREQ(moved->name, "body3");
    ASSERT_EQ(moved->liveFaceCount, 2);
    // Three vertices come from each object; nothing is shared between them.
    EXPECT_EQ(moved->liveVertexCount, 6);
    const MFace& first = moved->faces[0];
    EXPECT_EQ(first.material, 3);
    EXPECT_EQ(first.hidden, 1);
    for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(first.uv[c], (MCoordinate{float(c), 1}));
        EXPECT_EQ(first.color[c], 0xff000010u + uint32_t(c));
    }
    EXPECT_EQ(moved->vertices[first.index[1]].pos, (MPoint{1, 1, 0}));
    EXPECT_EQ(moved->vertices[first.index[1]].weight, 0.5f);
    EXPECT_EQ(moved->vertices[moved->faces[1].index[0]].pos, (MPoint{0, 0, 5}));
    // The sources lose the faces and the vertices only those faces used.
    EXPECT_EQ(a->liveFaceCount, 1);
    // Vertices 1 and 2 are still used by the remaining triangle, so only vertex 3 leaves.
    EXPECT_EQ(a->liveVertexCount, 3);
    EXPECT_EQ(b->liveFaceCount, 1);
}

TEST_F(FaceToNewObjectTest, WithoutASelectedFaceBit2AndNoObject)
{
    AddTwoTriangles(doc, "a");
    EXPECT_EQ(Run(GetProcessFaceToNewObj()).errorFlags, EditCallbackInfo::kErrorNoFace);
    EXPECT_EQ(doc.countObject(), 1);
}

} // namespace
