/*
 * Places small meshes in a scene, aims the pointer at the pixel of a known world point and checks
 * which vertex, edge or face a search names, with -1 for none. PickAt hands the pointer over
 * through the tool's view, and the fixture keeps the results from one pick to the next. Options
 * and geometry have to be set before the pick. The last test covers the sorting of integer pairs
 * alone.
 */
#include "tools/element_picking.h"

#include <gtest/gtest.h>

#include "model/document.h"
#include "model/material.h"
#include "tests/tools/tool_scene.h"
#include "tools/command_process.h"

namespace {

class ElementPicking : public ::testing::Test {
protected:
    void SetUp() override
    {
        scene.Attach(tool);
        gIniInfo.SelectVertexDistance = 4.5f;
        gIniInfo.SelectLineDistance = 4.0f;
    }
    bool PickAt(MPixelPoint p)
    {
        tool.view.curPoint = p;
        return tool.PickElement(&vertex, &edge, &face, &hit, &edgeHit, &depth);
    }

    ToolScene scene{2};
    CommandProcess tool;
    MSelectVertex vertex{};
    MSelectLine edge{};
    MSelectFace face{};
    MPoint hit;
    MEdgeHit edgeHit;
    float depth = 0.0f;
};

TEST_F(ElementPicking, AShownFaceHidesTheVertexBehindItUnlessVerticesAreDrawnOverFaces)
{
    // Asks which sign of z lies farther from the viewer instead of assuming it; a larger depth is
    // farther.
    const float behind = DepthOf(scene, {0, 0, 100}) > DepthOf(scene, {0, 0, 0}) ? 100.0f : -100.0f;
    // The one-corner face {4} makes the fifth vertex a candidate; it lies behind the middle of the
    // quad, away from the quad's corners.
    scene.Build({{0, 0, 0}, {0, 100, 0}, {100, 100, 0}, {100, 0, 0}, {50, 50, behind}}, {{0, 1, 2, 3}, {4}});
    const MPixelPoint at = scene.PixelOf({50, 50, behind});
    struct Case {
        bool showFace, overwriteFace;
        bool picked;
    };
    for (const Case& c : {Case{true, false, false}, Case{true, true, true}, Case{false, false, true}}) {
        tool.option.editVertex = 1;
        tool.option.showFace = c.showFace;
        tool.option.overwriteFace = c.overwriteFace;
        EXPECT_EQ(PickAt(at), c.picked) << c.showFace << c.overwriteFace;
        EXPECT_EQ(vertex.vertex, c.picked ? 4 : -1);
        EXPECT_EQ(face.face, -1);  // a face only hides when faces are not edited
    }
    tool.option.editFace = 1;
    tool.option.overwriteFace = 0;
    tool.option.showFace = 1;
    // vertex still names 4 from the last case, so the -1 below shows that a pick clears what it
    // does not find.
    EXPECT_TRUE(PickAt(at));
    EXPECT_EQ(vertex.vertex, -1);
    EXPECT_EQ(face.face, 0);
}

TEST_F(ElementPicking, AnEdgeRightUnderThePointerIsPicked)
{
    scene.Build({{0, 0, 0}, {100, 0, 0}}, {{0, 1}});
    tool.option.editEdge = 1;
    const MPixelPoint on = scene.PixelOf({50, 0, 0});
    // The edge runs at this same height, so its distance from the pointer is exactly zero, which
    // must count as a hit.
    ASSERT_EQ(scene.Scene()->PixelToScreen(on.x, on.y, 0.0f).y, 0.0f);
    EXPECT_TRUE(PickAt(on));
    EXPECT_EQ(edge.face, 0);
    EXPECT_EQ(edge.line, 0);
    EXPECT_NEAR(edgeHit.t, 0.5f, 0.01f);
    EXPECT_FALSE(PickAt({on.x, on.y + 5}));
}

TEST_F(ElementPicking, TheObjectMetFirstKeepsATiedVertex)
{
    // Vertices count only where a face uses them.
    scene.Build({{0, 0, 0}}, {{0}});
    auto* second = new MObject(scene.document.get());
    second->AddVertex({0, 0, 0});
    second->AddFace4(1, 0, 0, 0, 0);
    ASSERT_EQ(scene.document->addObject(second, nullptr, false), 1);
    tool.option.editVertex = 1;
    // Both vertices are equally near, so an equal distance must not replace the earlier find.
    EXPECT_TRUE(PickAt(scene.PixelOf({0, 0, 0})));
    EXPECT_EQ(vertex.object, 0);
}

TEST_F(ElementPicking, FrontOnlyLeavesBackFacesAndTheirVerticesOut)
{
    scene.Build({{0, 0, 0}, {100, 0, 0}, {100, 100, 0}, {0, 100, 0}}, {{0, 1, 2, 3}});  // turned away
    tool.option.editVertex = tool.option.editFace = 1;
    EXPECT_TRUE(PickAt(scene.PixelOf({50, 50, 0})));
    EXPECT_EQ(face.face, 0);
    tool.option.frontOnly = 1;
    // frontOnly changes which elements count, so geometry worked out for the earlier pick is
    // discarded first.
    scene.InvalidateGeometry();
    EXPECT_FALSE(PickAt(scene.PixelOf({50, 50, 0})));
    EXPECT_FALSE(PickAt(scene.PixelOf({0, 0, 0})));
}

TEST_F(ElementPicking, TheHighlightOfATriangleIsOneFaceOverItsThreeCorners)
{
    scene.Build({{0, 0, 0}, {0, 100, 0}, {100, 0, 0}}, {{0, 1, 2}});
    // Null asks for a new object; vertex and edge are -1, so only face 0 of object 0 is named.
    MObject* h = tool.BuildHighlight(nullptr, {-1, -1}, {-1, -1, -1}, {0, 0});
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->CountVertex(), 3);
    ASSERT_EQ(h->faceSlots, 1);
    EXPECT_EQ(h->faces[0].numVertex, 3);
    const MMaterial* m = scene.document->getTempMaterial(h->faces[0].material);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->alpha, 0.5f);
    // A pick that names nothing leaves the reused object empty.
    EXPECT_EQ(tool.BuildHighlight(h, {0, 9}, {-1, -1, -1}, {-1, -1}), h);
    // The mesh has three vertices, so vertex 9 does not exist; the corners from the first call
    // must be gone too.
    EXPECT_EQ(h->CountVertex(), 0);
}

TEST_F(ElementPicking, DocumentSearchesTakeTheNearestOverAllObjects)
{
    const float nearer = DepthOf(scene, {0, 0, 100}) < DepthOf(scene, {0, 0, 0}) ? 100.0f : -100.0f;
    scene.Build({{0, 0, 0}, {0, 100, 0}, {100, 100, 0}, {100, 0, 0}, {0, 200, 0}, {100, 200, 0}},
                {{0, 1, 2, 3}, {4, 5}});
    auto* front = new MObject(scene.document.get());
    for (MPoint p : {MPoint{0, 0, nearer}, MPoint{0, 100, nearer}, MPoint{100, 100, nearer}, MPoint{100, 0, nearer}})
        front->AddVertex(p);
    // Covers the same square as object 0's quad but nearer, and is added later, so a search that
    // stopped at its first hit would fail.
    front->AddFace4(4, 0, 1, 2, 3);
    ASSERT_EQ(scene.document->addObject(front, nullptr, false), 1);

    tool.view.curPoint = scene.PixelOf({50, 50, 0});
    MSelectFace hitFace{};
    ASSERT_TRUE(PickFrontFace(scene.document.get(), &tool.view, &hitFace, 6, false, nullptr));
    EXPECT_EQ(hitFace.object, 1);
    scene.document->setCurrentObjectIndex(0);
    // With the flag true the search keeps to the current object, so object 1 no longer wins
    // although it is nearer.
    ASSERT_TRUE(PickFrontFaceInto(scene.document.get(), &tool.view, 6, true, nullptr));
    EXPECT_EQ(tool.view.pickFace.object, 0);

    // 6 pixels off the line face: beyond the pick distance of 4, within 1.8 x 4.
    const MPixelPoint onLine = scene.PixelOf({50, 200, 0});
    tool.view.curPoint = MPixelPoint{onLine.x, onLine.y - 6};
    MEdgePoint hit;
    float t = -1.0f;
    PickNearestEdge(scene.document.get(), &tool.view, &tool.option, &hit, false, &t);
    EXPECT_EQ(tool.view.pickEdge.object, 0);
    EXPECT_EQ(tool.view.pickEdge.face, 1);
    EXPECT_NEAR(hit.world.x, 50.0f, 1.0f);
    EXPECT_NEAR(t, 0.5f, 0.01f);
    PickNearestEdge(scene.document.get(), &tool.view, &tool.option, &hit, true, nullptr);
    // With the flag true the same pointer position yields no edge, and the earlier face 1 is
    // cleared instead of being kept.
    EXPECT_EQ(tool.view.pickEdge.face, -1);
}

TEST(SortIntPairs, ByFirstThenSecond)
{
    MVector<MIntPair> pairs;
    for (MIntPair p : {MIntPair{1, 5}, MIntPair{0, 9}, MIntPair{1, 2}})
        pairs.Add(p);
    SortIntPairs(pairs);
    // The order becomes (0, 9), (1, 2), (1, 5): a tie in first is settled by second.
    EXPECT_EQ(pairs[0].first, 0);
    EXPECT_EQ(pairs[1].second, 2);
    EXPECT_EQ(pairs[2].second, 5);
}

} // namespace
