/*
 * Exercises the press, move and release states of CommandEditProcess: what a press picks, when a
 * movement becomes a drag, and when a press on empty space starts an area selection. The tests
 * follow editState, which is 10 after a press on a vertex, 21 on an edge that counts as selected,
 * 30 on a face, 2 and 3 while a rectangle or rope runs, and 0 once a drag has ended. A counting
 * subclass shows when the drag callbacks fire, and the document shows what was selected.
 */
#include "tools/command_edit_process.h"

#include <gtest/gtest.h>

#include "model/document.h"
#include "tests/tools/tool_scene.h"

namespace {

// The overrides count calls and do not pass them on to the base class, so the tests see when a
// drag begins and how often it is reported.
class RecordingEditTool : public CommandEditProcess {
public:
    void OnDragBegin() override { ++begins; }
    void OnDrag() override { ++drags; }
    int begins = 0;
    int drags = 0;
};

class DragMachine : public ::testing::Test {
protected:
    void SetUp() override
    {
        scene.Attach(tool);
        // The picking distances are global settings, so they are set for each test instead of
        // relying on what an earlier one left.
        gIniInfo.SelectVertexDistance = 4.5f;
        gIniInfo.SelectLineDistance = 4.0f;
        grid = BuildGrid(scene, 2, 50.0f);  // vertices (50i, 50j), i, j = 0..2
        tool.option.editVertex = tool.option.editEdge = tool.option.editFace = 1;
        tool.option.showFace = 1;
        tool.option.rectSelect = 1;
    }
    MPixelPoint At(float x, float y) const { return scene.PixelOf({x, y, 0}); }
    static MPixelPoint Plus(MPixelPoint p, int dx, int dy) { return {p.x + dx, p.y + dy}; }
    void Click(MPixelPoint p)
    {
        drag.Press(p);
        drag.Release(p);
    }

    ToolScene scene{2};
    RecordingEditTool tool;
    // Members are built in declaration order, so tool exists by the time drag is given it.
    LeftDrag drag{tool};
    MObject* grid = nullptr;
};

TEST_F(DragMachine, TwoPixelsAreAClickAndThreeADrag)
{
    const MPixelPoint v4 = At(50, 50);
    drag.Press(v4);
    EXPECT_EQ(tool.editState, 10);
    EXPECT_TRUE(scene.document->isSelectVertex({0, 4}));
    drag.Move(Plus(v4, 1, 1));
    drag.Release(Plus(v4, 1, 1));
    EXPECT_EQ(tool.begins, 0);

    // This also proves that the release of the first click kept what its press had selected: had
    // it deselected the vertex, this click would select it again.
    Click(v4);  // a click on the selected vertex deselects it
    EXPECT_FALSE(scene.document->isSelectVertex({0, 4}));

    drag.Press(v4);
    // The offset (1, 1) above adds up to two pixels and stayed a click; (2, 1) adds up to three
    // and starts the drag. That same move reports both the beginning and the first drag step, and
    // later moves report only steps.
    drag.Move(Plus(v4, 2, 1));
    EXPECT_EQ(tool.begins, 1);
    EXPECT_EQ(tool.drags, 1);
    drag.Move(Plus(v4, 9, 1));
    EXPECT_EQ(tool.drags, 2);
    drag.Release(Plus(v4, 9, 1));
    EXPECT_TRUE(tool.result.updateUndo);
    EXPECT_EQ(tool.editState, 0);
    EXPECT_EQ(tool.drag.start, (MPoint{50, 50, 0}));  // a vertex starts exactly at itself
}

TEST_F(DragMachine, ShiftAddsAndAClickOnEmptySpaceClears)
{
    Click(At(0, 0));
    tool.option.shiftKey = 1;
    Click(At(100, 100));
    EXPECT_EQ(scene.document->countSelectVertex(), 2);
    tool.option.shiftKey = 0;
    // The grid ends at 100, so this point hits nothing.
    Click(At(200, 200));
    EXPECT_EQ(scene.document->countSelectVertex(), 0);
}

TEST_F(DragMachine, APressOnAnEdgeWhoseTwinIsSelectedPicksTheTwin)
{
    tool.option.editVertex = 0;
    // Faces 0 and 1 share the side from (50, 0) to (50, 50); on face 1 it is
    // side 0, the first one the picking meets.
    ASSERT_TRUE(grid->UpdateRelation(true));
    // UpdateRelation has to run before the link is read, since the test needs the current link
    // from this side to its twin on face 0.
    const MEdgeLink link = grid->faces[1].edgeLink[0];
    ASSERT_EQ(link.face, 0);
    ASSERT_TRUE(scene.document->addSelectLine({0, 0, link.edge}, false));
    // The picking meets the unselected side on face 1 first, but the press must settle on the
    // selected twin. The release then deselects that one and leaves no selected line.
    drag.Press(At(50, 25));
    EXPECT_EQ(tool.editState, 21);
    EXPECT_EQ(tool.view.pickEdge.face, 0);
    EXPECT_EQ(tool.view.pickEdge.line, link.edge);
    drag.Release(At(50, 25));
    EXPECT_EQ(scene.document->countSelectLine(), 0);
}

TEST_F(DragMachine, AnEdgeOfASelectedFaceCountsAsSelectedWithFaceEditing)
{
    tool.option.editVertex = 0;
    scene.document->addSelectFace({0, 0}, false);
    // The press hits the bottom side of face 0. Only the face is selected, yet the state is the
    // one for a selected edge, and the click does not take the face's selection away.
    drag.Press(At(25, 0));
    EXPECT_EQ(tool.editState, 21);
    drag.Release(At(25, 0));
    EXPECT_TRUE(scene.document->isSelectFace({0, 0}));
}

TEST_F(DragMachine, LockedSelectionStillDragsButNeverSelects)
{
    tool.option.lockSelect = 1;
    drag.Press(At(50, 50));
    // The lock stops the selection but not the pick: the vertex state is reached with nothing
    // selected, so the drag can still begin.
    EXPECT_EQ(tool.editState, 10);
    EXPECT_EQ(scene.document->countSelectVertex(), 0);
    drag.Move(Plus(At(50, 50), 5, 0));
    EXPECT_EQ(tool.begins, 1);
    drag.Release(Plus(At(50, 50), 5, 0));

    // With the lock on, a drag from empty space starts no area selection, so the state stays 0 and
    // no band is drawn.
    drag.Press(At(200, 200));
    drag.Move(At(250, 250));
    EXPECT_EQ(tool.editState, 0);
    EXPECT_TRUE(scene.overlay.IsClear());
    drag.Release(At(250, 250));
}

TEST_F(DragMachine, AFaceDragStartsAtTheSnappedPointUnderThePointer)
{
    tool.option.gridAxes = 7;
    tool.option.gridSize = 10.0f;
    drag.Press(At(23, 36));
    EXPECT_EQ(tool.editState, 30);
    // Each coordinate goes to the nearest multiple of 10, not the one below: 23 becomes 20 and 36
    // becomes 40.
    EXPECT_EQ(tool.drag.start.x, 20.0f);
    EXPECT_EQ(tool.drag.start.y, 40.0f);
}

TEST_F(DragMachine, AreaDragsLeaveNoBandBehind)
{
    const MPixelPoint from = At(-20, -20), to = At(60, 60);
    // The band has two forms: bars in the overlay without the hardware renderer, and a temporary
    // object in the document with it. Each pass checks that the right one appears and that the
    // release removes it.
    for (bool hardware : {false, true}) {
        tool.view.hardwareRenderer = hardware;
        drag.Press(from);
        // Two pixels are still within a click, so no band may show yet.
        drag.Move(Plus(from, 2, 0));
        EXPECT_TRUE(scene.overlay.IsClear());
        drag.Move(Plus(from, 20, -10));
        EXPECT_EQ(tool.editState, 2);
        EXPECT_EQ(scene.overlay.bars.empty(), hardware);
        EXPECT_EQ(scene.document->findTemp("TempSelectRect") != nullptr, hardware);
        drag.Move(to);
        drag.Release(to);
        EXPECT_TRUE(scene.overlay.IsClear());
        EXPECT_EQ(scene.document->findTemp("TempSelectRect"), nullptr);
        EXPECT_EQ(scene.document->countSelectVertex(), 4);
        scene.document->clearSelect(15);
    }

    // With both area switches on, the rope runs; its lines go with the redraw.
    tool.option.ropeSelect = 1;
    for (bool hardware : {false, true}) {
        tool.view.hardwareRenderer = hardware;
        drag.Press(from);
        for (MPixelPoint p : {Plus(from, 30, 0), Plus(from, 120, -30), Plus(from, 30, -120)})
            drag.Move(p);
        EXPECT_EQ(tool.editState, 3);
        // Unlike the rectangle, the rope puts no bars in the overlay with either renderer.
        EXPECT_TRUE(scene.overlay.bars.empty());
        drag.Release(Plus(from, 30, -120));
        // The overlay is checked only after this Render, because the rope's lines stay in it until
        // then.
        scene.overlay.Render();
        EXPECT_TRUE(scene.overlay.IsClear());
        EXPECT_EQ(scene.document->findTemp("TempSelectRect"), nullptr);
        EXPECT_EQ(scene.document->countSelectVertex(), 1);  // (0, 0) inside the rope
        scene.document->clearSelect(15);
    }
}

} // namespace
