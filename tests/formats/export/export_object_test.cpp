/*
 * Tests the two index tables made from an object for export. MExportObject renumbers vertices in
 * the order the faces first use them and, when asked, gives a vertex one entry per distinct UV.
 * MCoordinateList collects the distinct UV pairs and keeps one index per face corner. IsBuilt
 * tells whether a table could be made.
 */
#include "formats/export/export_object.h"

#include <gtest/gtest.h>

#include "export_test_support.h"
#include "formats/export/coordinate_list.h"

namespace {

TEST(MExportObjectTest, SplitsVerticesByUVOnlyWhenAsked)
{
    auto document = MakeExportTestDocument();
    const MObject* quad = document->objects[0];

    MExportObject joined(quad, false);
    ASSERT_TRUE(joined.IsBuilt());
    EXPECT_EQ(joined.faceCount, 3);
    ASSERT_EQ(joined.vertexCount, 5);
    EXPECT_EQ(joined.vertices[1].u, 1.0f);  // the UV of its first use
    const int joinedTriangle[3] = {1, 4, 2};
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(joined.faces[1].index[k], joinedTriangle[k]);
    EXPECT_EQ(joined.faces[1].material, 1);
    EXPECT_EQ(joined.faces[2].numVertex, 2);

    MExportObject split(quad, true);
    ASSERT_TRUE(split.IsBuilt());
    // Vertex 1 at (0.5, 0) is a sixth vertex, appended at its first use.
    ASSERT_EQ(split.vertexCount, 7);
    // Entry 4 is vertex 1 again with u 0.5, entry 5 is vertex 4, and entry 2 is the quad's corner,
    // reused because its UV (1, 1) is the same.
    EXPECT_EQ(split.faces[1].index[0], 4);
    EXPECT_EQ(split.faces[1].index[1], 5);
    EXPECT_EQ(split.faces[1].index[2], 2);
    EXPECT_EQ(split.vertices[4].pos, (MPoint{1, 0, 0}));
    EXPECT_EQ(split.vertices[4].u, 0.5f);
    // The line 0 4 has UVs (0, 0): vertex 0 shares the quad's corner, vertex
    // 4 (at (1, 0) in the triangle) makes a seventh.
    EXPECT_EQ(split.faces[2].index[0], 0);
    EXPECT_EQ(split.faces[2].index[1], 6);
}

TEST(MExportObjectTest, NumbersByFirstUseAndSkipsUnusedVertices)
{
    MDocument document;
    MObject* o = AddTestObject(document, "o");
    for (int i = 0; i < 5; ++i)
        o->AddVertex(MPoint{float(i), 0, 0});
    o->AddFace4(3, 4, 2, 0, 0);
    o->faces[0].color[0] = 7;
    o->faces[0].color[1] = 8;
    // The triangle 4 2 0 fills entries 0, 1 and 2 in corner order; vertices 1 and 3 get none.
    // Colours come from the face corners, here 7 and 8.
    MExportObject table(o, false);
    ASSERT_EQ(table.vertexCount, 3);
    EXPECT_EQ(table.vertices[0].pos.x, 4.0f);
    EXPECT_EQ(table.vertices[1].pos.x, 2.0f);
    EXPECT_EQ(table.vertices[0].color, 7u);
    EXPECT_EQ(table.vertices[1].color, 8u);
}

TEST(MCoordinateListTest, DistinctPairsInFirstAppearanceOrder)
{
    MDocument document;
    MObject* o = AddTestObject(document, "o");
    for (int i = 0; i < 4; ++i)
        o->AddVertex(MPoint{float(i), 0, 0});
    o->AddFace4(4, 0, 1, 2, 3);
    SetFaceUV(*o, 0, {{0.5f, 0.5f}, {0.5f, 0.5000001f}, {0.5f, 0.5f}, {-0.0f, 0.25f}});
    o->AddFace4(3, 0, 1, 2, 0);
    SetFaceUV(*o, 1, {{0.0f, 0.25f}, {0.5f, 0.5000001f}, {1.0f, 0.0f}});
    MCoordinateList list(o);
    ASSERT_TRUE(list.IsBuilt());
    // Seven corners hold four distinct pairs. The comparison is exact, so 0.5 and 0.5000001 stay
    // apart, while -0.0 equals 0.0 and the triangle's first corner reuses entry 2.
    ASSERT_EQ(list.count, 4);
    EXPECT_EQ(list.coordinates[1].v, 0.5000001f);
    const int expected[7] = {0, 1, 0, 2, 2, 1, 3};
    const int at[7] = {0, 1, 2, 3, 4, 5, 6};
    for (int i = 0; i < 7; ++i) {
        // Indices lie four to a face even for a triangle: i 5 is face 1, corner 1, found at 1 * 4
        // + 1 = 5.
        const int f = at[i] < 4 ? 0 : 1, k = at[i] < 4 ? at[i] : at[i] - 4;
        EXPECT_EQ(list.indices[size_t(f) * 4 + size_t(k)], expected[i]) << i;
    }

    MObject* empty = AddTestObject(document, "empty");
    MCoordinateList none(empty);
    EXPECT_TRUE(none.IsBuilt());
    EXPECT_EQ(none.count, 0);
}

} // namespace
