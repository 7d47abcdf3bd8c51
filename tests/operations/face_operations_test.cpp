/*
 * Checks the operations that act on the selection: delete, invert, make two-sided and paint. The
 * fixture starts with an empty document; each test adds its objects, selects vertices, edges or
 * faces by object index, runs one operation and compares the faces left. Deleting also compacts
 * the object, so the indices expected afterwards can differ from those used to build it.
 */
#include "operations/face_operations.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/operations/operation_fixture.h"

namespace {

class FaceOperationsTest : public OperationTest {
protected:
    void SetUp() override
    {
        OperationTest::SetUp();
        ClearObjects();
    }
    // The corners of every live face, in slot order.
    static std::vector<std::vector<int>> Faces(const MObject& object)
    {
        // Empty slots have no corners and are skipped, so the result can be compared with a plain
        // list.
        std::vector<std::vector<int>> out;
        for (int f = 0; f < object.faceSlots; ++f)
            if (object.faces[f].numVertex > 0)
                out.emplace_back(object.faces[f].index, object.faces[f].index + object.faces[f].numVertex);
        return out;
    }
};

TEST_F(FaceOperationsTest, DeletingAVertexTakesItsFacesAndTheVerticesLeftWithoutOne)
{
    MObject* a = AddTwoTriangles(doc, "a");
    // No face uses this vertex. It is selected too, yet it must survive: only vertices that lose
    // their last face go.
    const int lone = a->AddVertex({5, 5, 5});
    doc.addSelectVertex({0, 0}, true);
    doc.addSelectVertex({0, lone}, true);
    const EditCallbackInfo info = Run(GetProcessDelete());
    EXPECT_TRUE(info.updateUndo);
    EXPECT_EQ(info.redrawMask, 15);
    // Triangle (0, 1, 2) and vertex 0 go; compaction renumbers the rest.
    ASSERT_EQ(a->liveFaceCount, 1);
    EXPECT_EQ(a->liveVertexCount, 4);
    EXPECT_EQ(a->vertexSlots, 4);
    // Compaction may have changed its index, so the vertex is looked up by position.
    bool loneKept = false;
    for (int v = 0; v < a->vertexSlots; ++v)
        loneKept = loneKept || a->vertices[v].pos == MPoint{5, 5, 5};
    EXPECT_TRUE(loneKept);
}

TEST_F(FaceOperationsTest, DeletingAnEdgeTakesTheFacesOnBothSidesButNotAFlippedNeighbour)
{
    // Triangles 0 (0,1,2) and 1 (1,3,2) share 1-2 the other way round;
    // triangle 2 (1,2,4) runs 1->2 like triangle 0.
    MObject* a = AddTwoTriangles(doc, "a");
    a->AddVertex({2, 2, 0});
    a->AddFace4(3, 1, 2, 4, 0);
    // Object 0, face 0, edge 1, which runs 1->2. Triangle 1 contains 2->1 and counts as the other
    // side.
    doc.addSelectLine({0, 0, 1}, true);
    Run(GetProcessDelete());
    // This is the former (1, 2, 4), not triangle 0: vertices 0 and 3 lost their faces and went, so
    // 1, 2 and 4 became 0, 1 and 2.
    EXPECT_EQ(Faces(*a), (std::vector<std::vector<int>>{{0, 1, 2}}));
}

TEST_F(FaceOperationsTest, DeletingTheEdgeOfALineTakesTheLine)
{
    MObject* a = AddObject(doc, "a");
    a->AddVertex({0, 0, 0});
    a->AddVertex({1, 0, 0});
    // A face with two corners is a line. When it goes, neither end has a face left, so both
    // vertices go with it.
    a->AddFace4(2, 0, 1, 0, 0);
    doc.addSelectLine({0, 0, 0}, true);
    Run(GetProcessDelete());
    EXPECT_EQ(a->liveFaceCount, 0);
    EXPECT_EQ(a->liveVertexCount, 0);
}

TEST_F(FaceOperationsTest, DeleteLeavesLockedAndInvisibleObjects)
{
    MObject* a = AddTwoTriangles(doc, "a");
    MObject* b = AddTwoTriangles(doc, "b");
    // One object is locked and the other hidden, so each condition is tested by itself.
    a->lock = 1;
    b->visible = 0;
    doc.addSelectFace({0, 0}, true);
    doc.addSelectFace({1, 0}, true);
    Run(GetProcessDelete());
    EXPECT_EQ(a->liveFaceCount, 2);
    EXPECT_EQ(b->liveFaceCount, 2);
}

TEST_F(FaceOperationsTest, InvertReversesOnlyTheSelectedFaces)
{
    MObject* a = AddTwoTriangles(doc, "a");
    doc.addSelectFace({0, 1}, true);
    const EditCallbackInfo info = Run(GetProcessInvertFace());
    EXPECT_TRUE(info.updateUndo);
    // Inverting keeps the first corner in place: (1, 3, 2) becomes (1, 2, 3).
    EXPECT_EQ(Faces(*a), (std::vector<std::vector<int>>{{0, 1, 2}, {1, 2, 3}}));
}

TEST_F(FaceOperationsTest, WithoutASelectedFaceTheFaceOperationsReportBit2)
{
    AddTwoTriangles(doc, "a");
    for (ProcessMenu* p : {GetProcessInvertFace(), GetProcessBothFace(), GetProcessPaintFace()}) {
        const EditCallbackInfo info = Run(p);
        EXPECT_EQ(info.errorFlags, EditCallbackInfo::kErrorNoFace);
        EXPECT_FALSE(info.updateUndo);
    }
}

TEST_F(FaceOperationsTest, BothSidedAddsTheReversedQuadWithReversedUVs)
{
    MObject* a = AddObject(doc, "a");
    for (int v = 0; v < 4; ++v)
        a->AddVertex({float(v & 1), float(v >> 1), 0});
    // The vertices are numbered row by row, so the order 0, 1, 3, 2 goes round the square instead
    // of crossing it.
    const int f = a->AddFace4(4, 0, 1, 3, 2);
    a->faces[f].material = 3;
    for (int c = 0; c < 4; ++c)
        a->faces[f].uv[c] = {float(c), float(10 + c)};
    doc.addSelectFace({0, f}, true);
    const EditCallbackInfo info = Run(GetProcessBothFace());
    EXPECT_TRUE(info.updateUndo);
    ASSERT_EQ(a->liveFaceCount, 2);
    const MFace& twin = a->faces[1];
    // The twin lists the corners fully backwards, so its corner c is the source's corner 3 - c.
    // The UVs must follow the same rule: corner 0 gets (3, 13).
    EXPECT_EQ(std::vector<int>(twin.index, twin.index + 4), (std::vector<int>{2, 3, 1, 0}));
    EXPECT_EQ(twin.material, 3);
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ(twin.uv[c], (MCoordinate{float(3 - c), float(13 - c)}));
    EXPECT_FALSE(doc.isSelectFace({0, 1}));
}

TEST_F(FaceOperationsTest, BothSidedAddsNoDuplicateForATwinAtEitherIndex)
{
    // Face 1 is the twin of face 0 (higher index) and of face 2 (lower).
    MObject* a = AddObject(doc, "a");
    for (int v = 0; v < 3; ++v)
        a->AddVertex({float(v), float(v * v), 0});
    a->AddFace4(3, 0, 1, 2, 0);
    a->AddFace4(3, 0, 2, 1, 0);
    a->AddFace4(3, 1, 2, 0, 0);
    for (int f = 0; f < 3; ++f)
        doc.addSelectFace({0, f}, true);
    // Each selected face already has its opposite, so nothing is added, yet the operation still
    // asks for an undo step.
    const EditCallbackInfo info = Run(GetProcessBothFace());
    EXPECT_TRUE(info.updateUndo);
    EXPECT_EQ(a->liveFaceCount, 3);
}

TEST_F(FaceOperationsTest, PaintingWithoutACurrentMaterialLeavesTheFacesWithoutOne)
{
    MObject* a = AddTwoTriangles(doc, "a");
    const int m = AddMaterial(doc, "m");
    a->faces[0].material = m;
    a->faces[1].material = m;
    doc.addSelectFace({0, 0}, true);
    doc.setCurrentMaterialIndex(-1);
    Run(GetProcessPaintFace());
    EXPECT_EQ(a->faces[0].material, -1);
    EXPECT_EQ(a->faces[1].material, m);
    doc.setCurrentMaterialIndex(m);
    // Face 0 is still selected from before, so the second run has to paint it as well.
    doc.addSelectFace({0, 1}, true);
    a->faces[0].material = -1;
    Run(GetProcessPaintFace());
    EXPECT_EQ(a->faces[0].material, m);
}

} // namespace
