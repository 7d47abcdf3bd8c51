/*
 * Drives the polygon-creating tool through simulated presses, typed points and panel events, then
 * reads back what it did. The tool gathers points, previews them in the temporary object
 * TempCreate and writes a face into the current object once the shape has enough of them. The
 * tests check that object's faces and vertices, the winding as seen on the screen and the flags in
 * tool.result. The click helpers clear tool.result first, so its flags belong to the latest click.
 * The last test repeats one commit with allocation failing a step later each time.
 */
#include "tools/modelling/command_create_process.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <vector>

#include "model/document.h"
#include "model/object.h"
#include "model/scene.h"
#include "platform/memory.h"
#include "tests/platform/fake_ui_services.h"
#include "tests/tools/modelling/mesh_checks.h"
#include "tests/tools/recording_option_panel.h"
#include "tests/tools/tool_scene.h"

namespace {

class CreateTool : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The tool is attached and given its panel before Activate, so the tests can read the
        // panel's buttons straight away. The two global distances are set again for each test,
        // which lets a test change them without affecting the next one.
        scene.Attach(tool);
        gIniInfo.SelectVertexDistance = 4.5f;
        gIniInfo.SymmetryDistance = 0.5f;
        tool.optionPanel = &panel;
        tool.Activate(nullptr);
        tool.sideMode = CommandCreateProcess::kSideFront;
        tool.shapeMode = CommandCreateProcess::kShapeQuad;
    }
    MObject* Object(int i = 0) const { return scene.document->getObject(i); }
    // Sends a press and a release at one pixel, with all three view points equal so that no drag
    // is seen. The geometry is invalidated last, so the next click starts with it marked stale
    // after whatever this one added.
    void Click(const MPoint& world)
    {
        const MPixelPoint p = scene.PixelOf(world);
        tool.view.pressPoint = tool.view.prevPoint = tool.view.curPoint = p;
        tool.result.Clear();
        tool.OnLeftButtonDown();
        tool.OnLeftButtonUp();
        scene.InvalidateGeometry();
    }
    void RightClick()
    {
        // Cleared so that updateUndo and errorFlags tell what this press did, not the click before
        // it.
        tool.result.Clear();
        tool.OnRightButtonDown();
    }
    // Adds a typed point through the panel's OK button.
    void Type(const MPoint& p)
    {
        // Typed coordinates skip the trip through a pixel, so the symmetry test can compare
        // positions exactly. Unlike Click, this leaves tool.result as it was, and a test that
        // reads the flags must clear them itself.
        panel.GetNumberEdit(0)->SetPosition(p.x);
        panel.GetNumberEdit(1)->SetPosition(p.y);
        panel.GetNumberEdit(2)->SetPosition(p.z);
        tool.OnOptionPanelEvent(panel.GetButton(0));
    }
    // The face's signed area on the screen, x right and y up: below zero
    // when its corners run clockwise.
    float ScreenArea(const MObject* object, int face) const
    {
        const MFace& f = object->faces[face];
        // The sum comes to twice the area, but the callers use just its sign. Corners (0,0),
        // (0,40), (40,40), (40,0) give 0 - 1600 - 1600 + 0 = -3200, so that order is clockwise.
        float area = 0.0f;
        for (int i = 0; i < f.numVertex; ++i) {
            MPoint a, b;
            scene.Scene()->WorldToScreen(object->vertices[f.index[i]].pos, nullptr, &a);
            scene.Scene()->WorldToScreen(object->vertices[f.index[(i + 1) % f.numVertex]].pos, nullptr, &b);
            area += a.x * b.y - b.x * a.y;
        }
        return area;
    }
    // A removed face keeps its slot with numVertex 0, so faceSlots is no count of faces. The
    // indices come out ascending, which lets the tests take the later entry as the face in the
    // higher slot.
    std::vector<int> Faces(const MObject* object) const
    {
        std::vector<int> out;
        for (int f = 0; f < object->faceSlots; ++f)
            if (object->faces[f].numVertex)
                out.push_back(f);
        return out;
    }

    // Declared before the tool, so the tool is destroyed first and does not outlive the document
    // it is attached to.
    ToolScene scene{2};
    CommandCreateProcess tool;
    RecordingOptionPanel panel;
    // Collects the tool's message boxes in boxes, so a test can count them and read their text.
    FakeUiServices ui;
};

TEST_F(CreateTool, FourClicksMakeOneQuadRunningClockwiseOnScreenInEitherClickOrder)
{
    // This order is clockwise with x right and y up. The second pass takes the corners as 3, 2, 1,
    // 0, which is counter-clockwise, and must still end with a clockwise face.
    const std::vector<MPoint> square = {{0, 0, 0}, {0, 40, 0}, {40, 40, 0}, {40, 0, 0}};
    for (bool reversed : {false, true}) {
        ToolScene fresh{2};
        fresh.Attach(tool);
        for (int i = 0; i < 4; ++i) {
            const MPoint p = square[size_t(reversed ? 3 - i : i)];
            const MPixelPoint px = fresh.PixelOf(p);
            // Just the press is sent, which shows that the point is taken then and not on release.
            // The count runs 1, 2, 3 and then 0, because the fourth point makes the face and
            // empties the list.
            tool.view.curPoint = px;
            tool.result.Clear();
            tool.OnLeftButtonDown();
            EXPECT_EQ(tool.pointCount, (i + 1) % 4) << i;
        }
        EXPECT_TRUE(tool.result.updateUndo);
        const MObject* o = fresh.document->getObject(0);
        ASSERT_EQ(Faces(o).size(), 1u) << reversed;
        EXPECT_EQ(o->faces[0].numVertex, 4);
        // ScreenArea projects through the fixture's scene, so the same sum is worked out here with
        // the view of the fresh one.
        MPoint a, b;
        float area = 0.0f;
        for (int i = 0; i < 4; ++i) {
            fresh.Scene()->WorldToScreen(o->vertices[o->faces[0].index[i]].pos, nullptr, &a);
            fresh.Scene()->WorldToScreen(o->vertices[o->faces[0].index[(i + 1) % 4]].pos, nullptr, &b);
            area += a.x * b.y - b.x * a.y;
        }
        EXPECT_LT(area, 0.0f) << reversed;
        // The preview starts again, empty.
        EXPECT_EQ(fresh.document->findTemp("TempCreate")->vertexSlots, 0);
    }
    // The tool still points at the last fresh scene, which is gone by now, so it is bound to the
    // fixture's scene again before teardown.
    scene.Attach(tool);
}

TEST_F(CreateTool, TheShapeDecidesWhenAFaceIsMadeAndTheRightButtonFinishesOrCancels)
{
    tool.shapeMode = CommandCreateProcess::kShapeTriangle;
    Click({0, 0, 0});
    Click({0, 40, 0});
    EXPECT_EQ(Faces(Object()).size(), 0u);
    EXPECT_NE(scene.document->findTemp("TempCreate"), nullptr);
    Click({40, 0, 0});
    ASSERT_EQ(Faces(Object()).size(), 1u);
    EXPECT_EQ(Object()->faces[0].numVertex, 3);

    // A quad needs four points, so after three the right button decides: it closes them as a
    // triangle. The clicks lie far from the first triangle so that they do not land on its
    // vertices.
    tool.shapeMode = CommandCreateProcess::kShapeQuad;
    Click({100, 0, 0});
    Click({100, 40, 0});
    Click({140, 0, 0});
    RightClick();
    ASSERT_EQ(Faces(Object()).size(), 2u);
    EXPECT_EQ(Object()->faces[1].numVertex, 3);
    EXPECT_TRUE(tool.result.updateUndo);

    // Two points are too few for a face here, so the right button drops them. The object's vertex
    // count must not change, since points stay in the tool until a face is made.
    const int vertices = Object()->vertexSlots;
    Click({200, 0, 0});
    Click({200, 40, 0});
    RightClick();
    EXPECT_FALSE(tool.result.updateUndo);
    EXPECT_EQ(Faces(Object()).size(), 2u);
    EXPECT_EQ(Object()->vertexSlots, vertices);
    EXPECT_EQ(tool.pointCount, 0);
    // Cancelling removes the preview object itself, whereas a face made by the last click leaves
    // an empty one in place.
    EXPECT_EQ(scene.document->findTemp("TempCreate"), nullptr);
}

TEST_F(CreateTool, ThreeClicksInLineModeMakeTwoLinesSharingTheMiddleVertex)
{
    tool.shapeMode = CommandCreateProcess::kShapeLine;
    Click({0, 0, 0});
    Click({40, 0, 0});
    Click({40, 40, 0});
    const std::vector<int> faces = Faces(Object());
    ASSERT_EQ(faces.size(), 2u);
    EXPECT_EQ(Object()->faces[0].numVertex, 2);
    EXPECT_EQ(Object()->faces[1].numVertex, 2);
    // The end of the first line is kept as the start of the next, so three clicks give two lines
    // on 3 vertices instead of 4, and one point is still waiting afterwards.
    EXPECT_EQ(Object()->faces[0].index[1], Object()->faces[1].index[0]);
    EXPECT_EQ(Object()->vertexSlots, 3);
    EXPECT_EQ(tool.pointCount, 1);
    // Searching backwards from position 0 can match just at the start, so this tests the prefix
    // and leaves the rest of the message free.
    EXPECT_EQ(tool.result.message.rfind(L"Ｌ：頂点の追加", 0), 0u);
}

TEST_F(CreateTool, ARepeatedVertexAddsNothingAndWarnsOnceOnRelease)
{
    // The line keeps both vertices in use so that they can be picked. Both clicks then find vertex
    // 0, and the second is the repeat.
    scene.Build({{0, 0, 0}, {40, 0, 0}}, {{0, 1}});
    Click({0, 0, 0});
    ASSERT_EQ(tool.pointCount, 1);
    EXPECT_TRUE(ui.boxes.empty());
    Click({0, 0, 0});
    EXPECT_EQ(tool.pointCount, 1);
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text, L"指定した点は既に選択されています");
    EXPECT_EQ(ui.boxes[0].icon, MBoxIcon::Warning);
    EXPECT_FALSE(tool.badPoint);
    // The release that showed the warning also cleared badPoint, so another release must not show
    // it again.
    tool.OnLeftButtonUp();
    EXPECT_EQ(ui.boxes.size(), 1u);
}

TEST_F(CreateTool, CtrlTakesAVertexUpTo100PixelsAwayAndAFreePointKeepsTheLastDepth)
{
    // Vertices no face uses are hidden: a line holds this one.
    scene.Build({{0, 0, 30}, {-200, 150, 30}}, {{0, 1}});
    const MPixelPoint v = scene.PixelOf(MPoint{0, 0, 30});
    // The offset is about 67 pixels, the root of 60² + 30². That is within the 100 allowed with
    // Ctrl but far outside the usual distance of 4.5, so the same pixel gives vertex 0 first and a
    // free point once Ctrl is up.
    tool.view.curPoint = MPixelPoint{v.x + 60, v.y + 30};
    tool.option.ctrlKey = 1;
    tool.OnLeftButtonDown();
    ASSERT_EQ(tool.pointCount, 1);
    EXPECT_EQ(tool.points[0].vertexIndex, 0);
    EXPECT_EQ(tool.points[0].z, 30.0f);
    tool.option.ctrlKey = 0;
    tool.view.curPoint = MPixelPoint{v.x + 60, v.y + 30};
    tool.OnLeftButtonDown();
    ASSERT_EQ(tool.pointCount, 2);
    EXPECT_EQ(tool.points[1].vertexIndex, -1);
    // A pixel alone fixes no depth, so the free point borrows that of the point before it. The
    // tolerance covers the rounding in the projection.
    EXPECT_NEAR(DepthOf(scene, MPoint{tool.points[1].x, tool.points[1].y, tool.points[1].z}),
                DepthOf(scene, MPoint{0, 0, 30}), 1e-3f);
}

TEST_F(CreateTool, BothSidesMakesTwoFacesOfOppositeWinding)
{
    tool.sideMode = CommandCreateProcess::kSideBoth;
    tool.shapeMode = CommandCreateProcess::kShapeTriangle;
    Click({0, 0, 0});
    Click({40, 40, 0});
    Click({40, 0, 0});
    const std::vector<int> faces = Faces(Object());
    ASSERT_EQ(faces.size(), 2u);
    // The front face is added first and the back face second, and both use the same three
    // vertices, so the vertex count stays at 3.
    EXPECT_LT(ScreenArea(Object(), faces[0]), 0.0f);
    EXPECT_GT(ScreenArea(Object(), faces[1]), 0.0f);
    EXPECT_EQ(Object()->vertexSlots, 3);

    tool.sideMode = CommandCreateProcess::kSideBack;
    Click({100, 0, 0});
    Click({100, 40, 0});
    Click({140, 0, 0});
    ASSERT_EQ(Faces(Object()).size(), 3u);
    // The back side alone adds one face, in the next slot, 2, and it winds the other way although
    // the clicks run clockwise.
    EXPECT_GT(ScreenArea(Object(), 2), 0.0f);
}

TEST_F(CreateTool, ATriangleOverBothEndsOfALineRemovesTheLine)
{
    scene.Build({{0, 0, 0}, {40, 0, 0}, {100, 100, 0}}, {{0, 1}, {1, 2}});
    tool.shapeMode = CommandCreateProcess::kShapeTriangle;
    Click({0, 0, 0});
    Click({40, 0, 0});
    Click({20, 40, 0});
    EXPECT_EQ(Object()->faces[0].numVertex, 0);
    EXPECT_EQ(Object()->faces[1].numVertex, 2);
    EXPECT_EQ(Faces(Object()).size(), 2u);
}

TEST_F(CreateTool, CornersFromAnotherObjectBecomeNewVerticesOfTheCurrentOne)
{
    MObject* other = new MObject(scene.document.get());
    scene.document->addObject(other, nullptr, false);
    other->AddVertex(MPoint{0, 0, 0});
    other->AddVertex(MPoint{40, 0, 0});
    // A line, so that both vertices are in use and can be picked. The unused corners are passed as
    // -1.
    other->AddFace4(2, 0, 1, -1, -1);
    scene.document->setCurrentObjectIndex(0);
    tool.shapeMode = CommandCreateProcess::kShapeTriangle;
    Click({0, 0, 0});
    EXPECT_EQ(tool.points[0].objectIndex, 1);
    Click({40, 0, 0});
    Click({20, 40, 0});
    // The picked vertices are not moved or shared across objects: the other object keeps its 2,
    // and the current one gains 3 of its own at the same places.
    EXPECT_EQ(other->vertexSlots, 2);
    EXPECT_EQ(Object()->vertexSlots, 3);
    ASSERT_EQ(Faces(Object()).size(), 1u);
    std::vector<MPoint> corners;
    for (int i = 0; i < 3; ++i)
        corners.push_back(Object()->vertices[Object()->faces[0].index[i]].pos);
    // The tool may reorder corners to fix the winding, so the position is searched for instead of
    // expected at one index.
    EXPECT_NE(std::find(corners.begin(), corners.end(), MPoint{0, 0, 0}), corners.end());
}

TEST_F(CreateTool, SymmetryAddsTheMirrorImageReversedUnlessThePolygonCrossesThePlane)
{
    tool.option.symmetry = 1;
    tool.shapeMode = CommandCreateProcess::kShapeTriangle;
    Type({10, 0, 0});
    Type({10, 20, 0});
    Type({30, 0, 0});
    std::vector<int> faces = Faces(Object());
    ASSERT_EQ(faces.size(), 2u);
    const MFace& mirror = Object()->faces[faces[1]];
    for (int i = 0; i < 3; ++i) {
        const MPoint p = Object()->vertices[Object()->faces[faces[0]].index[i]].pos;
        // Mirroring turns the winding round, so the image lists its corners backwards to face the
        // same way: corner 0 matches the image's corner 2.
        EXPECT_EQ(Object()->vertices[mirror.index[2 - i]].pos, (MPoint{-p.x, p.y, p.z})) << i;
    }
    EXPECT_EQ(ScreenArea(Object(), faces[0]) < 0, ScreenArea(Object(), faces[1]) < 0);

    // Corners mirrored pairwise across x = 0: the face is its own image.
    Type({5, 50, 0});
    Type({-5, 50, 0});
    Type({0, 70, 0});
    // 5 and -5 swap places and 0 maps to itself, so a mirror face would lie on the same three
    // corners. One face is added to the two above.
    EXPECT_EQ(Faces(Object()).size(), 3u);
}

TEST_F(CreateTool, TwoCornersFindingTheSameMirrorVertexGiveTheFartherOneANewVertex)
{
    // Raised from 0.5 so that the vertex at -43 is within reach of both mirrored corners and they
    // compete for it.
    gIniInfo.SymmetryDistance = 6.0f;
    // Lines to a far vertex keep the four in use.
    scene.Build({{40, 0, 0}, {48, 0, 0}, {40, 40, 0}, {-43, 0, 0}, {200, 150, 0}}, {{0, 4}, {1, 4}, {2, 4}, {3, 4}});
    tool.option.symmetry = 1;
    tool.shapeMode = CommandCreateProcess::kShapeTriangle;
    Click({40, 0, 0});
    Click({48, 0, 0});
    Click({40, 40, 0});
    const std::vector<int> faces = Faces(Object());
    // Four lines, the triangle and its image, which therefore sits in slot 5.
    ASSERT_EQ(faces.size(), 6u);
    // (40, 0) takes the vertex at distance 3; (48, 0) at distance 5 and
    // (40, 40), with no partner, get new ones.
    const MFace& mirror = Object()->faces[faces[5]];
    // Sorted because the image runs backwards; what matters is which vertices it uses.
    std::vector<int> corners(mirror.index, mirror.index + 3);
    std::sort(corners.begin(), corners.end());
    EXPECT_EQ(corners, (std::vector<int>{3, 5, 6}));
    EXPECT_EQ(Object()->vertices[5].pos, (MPoint{-48, 0, 0}));
    EXPECT_EQ(Object()->vertices[6].pos, (MPoint{-40, 40, 0}));
    EXPECT_EQ(Object()->vertexSlots, 7);
}

TEST_F(CreateTool, ALockedOrMissingCurrentObjectTakesNoFaceFromEitherButton)
{
    Click({0, 0, 0});
    Click({0, 40, 0});
    Click({40, 40, 0});
    Object()->lock = 1;
    // The fourth point would complete the quad, but the locked object refuses it. The three
    // earlier points are kept, so the right button can still finish them as a triangle once the
    // lock is off.
    Click({40, 0, 0});
    EXPECT_EQ(tool.result.errorFlags, EditCallbackInfo::kErrorLocked);
    RightClick();
    EXPECT_EQ(tool.result.errorFlags, EditCallbackInfo::kErrorLocked);
    EXPECT_FALSE(tool.result.updateUndo);
    EXPECT_EQ(Object()->vertexSlots, 0);
    EXPECT_EQ(tool.pointCount, 3);
    Object()->lock = 0;
    RightClick();
    EXPECT_EQ(Faces(Object()).size(), 1u);

    // Without a current object the very first click already reports the error, long before a face
    // could be made.
    scene.document->setCurrentObjectIndex(-1);
    Click({0, 0, 0});
    EXPECT_EQ(tool.result.errorFlags, EditCallbackInfo::kErrorNoObject);
}

TEST_F(CreateTool, ThePanelDropsTheLastPointAndSetsTheModes)
{
    EXPECT_EQ(tool.result.cursor, 8);
    EXPECT_EQ(tool.result.symmetryButton, 1);
    const MControlRect a = panel.GetSpeedButton(0)->GetRect(), b = panel.GetSpeedButton(1)->GetRect();
    EXPECT_EQ(a.width, 28);
    EXPECT_EQ(b.left, a.left + 28);
    EXPECT_EQ(b.top, a.top);
    // Three times the 28 of the other buttons, so this one is as wide as a row of three.
    EXPECT_EQ(panel.GetSpeedButton(6)->GetRect().width, 84);
    EXPECT_TRUE(panel.GetSpeedButton(5)->GetDown());
    EXPECT_EQ(panel.GetButton(0)->GetCaption(), L"点の追加");
    tool.OnOptionPanelEvent(panel.GetSpeedButton(4));
    EXPECT_EQ(tool.shapeMode, CommandCreateProcess::kShapeTriangle);
    EXPECT_EQ(tool.result.cursor, 9);
    tool.OnOptionPanelEvent(panel.GetSpeedButton(2));
    EXPECT_EQ(tool.sideMode, CommandCreateProcess::kSideBoth);
    tool.CycleMode(nullptr);
    EXPECT_EQ(tool.shapeMode, CommandCreateProcess::kShapeQuad);
    EXPECT_TRUE(panel.GetSpeedButton(5)->GetDown());

    Click({0, 0, 0});
    Click({0, 40, 0});
    // The number edits follow the latest point. It is compared with the stored value because a
    // clicked point comes from a pixel and need not be exactly 40.
    EXPECT_DOUBLE_EQ(panel.GetNumberEdit(1)->GetPosition(), tool.points[1].y);
    tool.OnOptionPanelEvent(panel.GetSpeedButton(6));
    EXPECT_EQ(tool.pointCount, 1);
    EXPECT_EQ(scene.document->findTemp("TempCreate")->vertexSlots, 1);
}

// A shortage while the face is made: what was added stays, and nothing is
// written to a face that was not added.
TEST_F(CreateTool, AShortageAtTheCommitSetsTheErrorAndWritesNoMissingFace)
{
    bool sawFailure = false;
    // Each round lets one more allocation through before failing, until the commit finishes
    // without an error. That visits every failing point in turn, and sawFailure proves there was
    // at least one.
    for (long successes = 0; successes < 100; ++successes) {
        ToolScene fresh{2};
        fresh.Attach(tool);
        tool.OnUndoRedo();
        tool.option.symmetry = 1;
        tool.sideMode = CommandCreateProcess::kSideBoth;
        tool.shapeMode = CommandCreateProcess::kShapeQuad;
        MObject* o = fresh.document->getObject(0);
        // Emptying the buffers leaves no spare room, so the commit has to allocate for its
        // vertices and faces.
        o->ResizeVertexBuffer(0, true);
        o->ResizeFaceBuffer(0, true);
        fresh.document->currentMaterial = -1;
        Type({10, 0, 0});
        Type({10, 20, 0});
        Type({30, 20, 0});
        tool.result.Clear();
        // Failure is switched on just for the fourth point, the one that makes the faces, and off
        // again before the checks run.
        FailAllocationsAfter(successes, LONG_MAX);
        Type({30, 0, 0});
        StopFailingAllocations();
        for (int f = 0; f < o->faceSlots; ++f)
            for (int i = 0; i < o->faces[f].numVertex; ++i)
                ASSERT_LT(o->faces[f].index[i], o->vertexSlots);
        if ((tool.result.errorFlags & EditCallbackInfo::kErrorMemory) == 0) {
            // Front and back, each with its mirror image, make 4 faces. A run that ended early
            // must have fewer.
            EXPECT_EQ(LiveFaces(o), 4);
            break;
        }
        EXPECT_LT(LiveFaces(o), 4);
        sawFailure = true;
    }
    EXPECT_TRUE(sawFailure);
    scene.Attach(tool);
}

} // namespace
