/*
 * Drives CommandSelectProcess through its option panel, hovers, clicks, drags and undo. The mode
 * ties these together: it decides which button is down, which message shows and which kinds of
 * element a hover may pick. A hover is kept in hoverVertex, hoverLine or hoverFace, and
 * PrepareDraw turns it into the temporary object "Highlight". Tests that measure one call clear
 * the result record before it, since values from earlier calls would otherwise remain.
 */
#include "tools/command_select_process.h"

#include <gtest/gtest.h>

#include "tests/tools/select_tool_scene.h"
#include "tools/option_panel.h"

namespace {

class SelectTool : public SelectToolTest {
protected:
    // This override replaces the base version, so the shared setup runs only because it is called
    // here.
    void SetUp() override
    {
        SelectToolTest::SetUp();
        grid = BuildGrid(scene, 2, 40.0f);  // vertices (40i, 40j), faces j * 2 + i
    }
    // Turns on all three element kinds, so that what a hover picks depends on the mode.
    void ResetOptions()
    {
        EditOption& o = tool.option;
        o.editVertex = o.editEdge = o.editFace = 1;
    }
    // A hover at p in the given mode from a clear hover, as the main window
    // calls it: a fresh option record and result.
    void Hover(int mode, MPixelPoint p)
    {
        ResetOptions();
        tool.mode = mode;
        // An index of -1 means nothing is hovered. Without this reset, a pick equal to the last
        // one would count as unchanged and ask for no redraw.
        tool.hoverVertex = MSelectVertex{-1, -1};
        tool.hoverLine = MSelectLine{-1, -1, -1};
        tool.hoverFace = MSelectFace{-1, -1};
        tool.result.Clear();
        tool.view.curPoint = p;
        tool.OnMouseMove();
    }
    std::vector<std::wstring> Captions() const
    {
        std::vector<std::wstring> out;
        // GetSpeedButton returns null past the last button, which ends the loop.
        for (int k = 0; panel.GetSpeedButton(k); ++k)
            out.push_back(panel.GetSpeedButton(k)->GetCaption());
        return out;
    }
    // Gives the first button that is down, or -1 if there is none; a second one down would not
    // show here.
    int DownButton() const
    {
        for (int k = 0; panel.GetSpeedButton(k); ++k)
            if (panel.GetSpeedButton(k)->GetDown())
                return k;
        return -1;
    }
    void Activate()
    {
        tool.result.Clear();
        // The callback sends panel events back to the same tool. It is used after Activate has
        // returned, when a test clicks a recorded button, so it captures the fixture and no local
        // variable.
        tool.Activate([this](MOptionControl* control) { tool.OnOptionPanelEvent(control); });
    }

    MObject* grid = nullptr;
};

TEST_F(SelectTool, TheOptionPanelHoldsEightRadioButtonsWithHintsAndTheModeLastUsed)
{
    panel.EnableShow();
    Activate();
    EXPECT_EQ(panel.caption, L"選択");
    EXPECT_TRUE(panel.shown);
    EXPECT_EQ(Captions(), (std::vector<std::wstring>{L"通常", L"接続面", L"ベルト", L"連続辺", L"拡張", L"ルート",
                                                     L"現物指定", L"ブラシ選択"}));
    // The buttons must share one group index other than 0 to act as a single radio group.
    const int group = panel.GetSpeedButton(0)->GetGroupIndex();
    EXPECT_NE(group, 0);
    for (int k = 0; k < 8; ++k) {
        MOptionSpeedButton* b = panel.GetSpeedButton(k);
        EXPECT_EQ(b->GetGroupIndex(), group) << k;
        EXPECT_FALSE(b->GetHint().empty()) << k;
        EXPECT_EQ(b->GetTag(), 0) << k;
        if (k > 0) {  // one below the other
            EXPECT_GT(b->GetRect().top, panel.GetSpeedButton(k - 1)->GetRect().top) << k;
        }
    }
    EXPECT_EQ(panel.GetSpeedButton(5)->GetHint(), L"２つの頂点・辺・面間を連続的に選択します");
    EXPECT_EQ(DownButton(), 0);
    EXPECT_EQ(tool.result.message, L"Ｌ：選択  Shift+Ｌ：連続選択");
    EXPECT_EQ(tool.result.axisMode, 0);
    EXPECT_EQ(tool.result.symmetryButton, 0);
    EXPECT_EQ(tool.result.cursor, -1);
    EXPECT_TRUE(tool.result.editPanel);

    // A click on a button switches the mode; the next activation comes
    // back in it.
    static_cast<RecordedSpeedButton*>(panel.GetSpeedButton(3))->Click();
    EXPECT_EQ(tool.mode, 3);
    EXPECT_EQ(tool.result.message, L"Ｌ：ドラッグで距離に応じた辺を選択、クリックで一括選択");
    // The helper clears the result first, so the text checked below comes from this activation and
    // not from the click.
    Activate();
    EXPECT_EQ(DownButton(), 3);
    EXPECT_EQ(tool.result.message, L"Ｌ：ドラッグで距離に応じた辺を選択、クリックで一括選択");
}

TEST_F(SelectTool, SetModeAndCycleModePressTheButtonAndAModeOutsideTheRangeIsIgnored)
{
    Activate();
    tool.SetMode(7);
    EXPECT_EQ(tool.mode, 7);
    EXPECT_EQ(DownButton(), 7);
    EXPECT_EQ(tool.result.message, L"Ｌ：ドラッグで頂点・辺を選択  Alt+Ｌ：ドラッグで半径を指定");
    // Modes run from 0 to 7, so the step after 7 wraps round to 0.
    tool.CycleMode(nullptr);
    EXPECT_EQ(tool.mode, 0);
    EXPECT_EQ(DownButton(), 0);
    EXPECT_EQ(tool.result.message, L"Ｌ：選択  Shift+Ｌ：連続選択");
    // The values just past each end and one far outside. The unset messageChanged shows that a
    // refused mode does not even write its text again.
    for (int bad : {8, -1, 100}) {
        tool.result.Clear();
        tool.SetMode(bad);
        EXPECT_EQ(tool.mode, 0) << bad;
        EXPECT_EQ(DownButton(), 0) << bad;
        EXPECT_FALSE(tool.result.messageChanged) << bad;
    }
    // A control that is none of the eight buttons changes nothing.
    MOptionCheck* other = panel.AddCheck(L"x");
    tool.OnOptionPanelEvent(other);
    EXPECT_EQ(tool.mode, 0);
}

TEST_F(SelectTool, TheHoverPicksTheElementKindsOfTheMode)
{
    const MPixelPoint edge = At(20, 40);    // between faces 0 and 2
    const MPixelPoint vertex = At(40, 40);  // vertex 4
    struct Case {
        int mode;
        MPixelPoint at;
        char kind;  // 'v' vertex, 'e' edge, 'f' face, '-' nothing picked
    };
    // Where a mode does not pick the nearest kind, the hover falls through to another. On the
    // shared side, modes 1, 4 and 5 give the face; on vertex 4, modes 2 and 3 give an edge. Mode 7
    // picks nothing on the side.
    const Case cases[] = {
        {0, edge, 'e'}, {1, edge, 'f'},   {2, edge, 'e'},   {3, edge, 'e'},   {4, edge, 'f'},
        {5, edge, 'f'}, {6, edge, 'e'},   {7, edge, '-'},   {0, vertex, 'v'}, {1, vertex, 'v'},
        {2, vertex, 'e'}, {3, vertex, 'e'}, {4, vertex, 'v'}, {6, vertex, 'v'},
    };
    for (const Case& c : cases) {
        Hover(c.mode, c.at);
        // The chain names the first kind that is set, so if a hover set two records, only the
        // earlier kind would show.
        const char kind = tool.hoverVertex.vertex >= 0 ? 'v'
                          : tool.hoverLine.face >= 0   ? 'e'
                          : tool.hoverFace.face >= 0   ? 'f'
                                                       : '-';
        EXPECT_EQ(kind, c.kind) << "mode " << c.mode;
    }
    // Edges only in modes 2 and 3, whatever the edit buttons say.
    tool.mode = 2;
    tool.option.editEdge = 0;
    tool.option.editVertex = 0;
    tool.view.curPoint = edge;
    tool.OnMouseMove();
    EXPECT_GE(tool.hoverLine.face, 0);
}

TEST_F(SelectTool, AHoverChangeRedrawsTheActivePaneOnlyAndNothingWithoutHighlightOver)
{
    Hover(0, At(40, 40));
    EXPECT_EQ(tool.result.redrawMask, EditCallbackInfo::kRedrawActive);
    // Without this the mask of the first hover would remain and hide that the second asks for
    // nothing.
    tool.result.Clear();
    tool.OnMouseMove();  // the same vertex again
    EXPECT_EQ(tool.result.redrawMask, 0);
    tool.PrepareDraw(nullptr);
    MObject* highlight = Doc()->findTemp("Highlight");
    ASSERT_NE(highlight, nullptr);
    EXPECT_EQ(highlight->vertexSlots, 1);

    gIniInfo.HighlightOver = false;
    // Removes the highlight drawn above, so that finding none at the end proves PrepareDraw made
    // no new one.
    Doc()->deleteTempByType(1);
    Hover(0, At(20, 20));
    EXPECT_EQ(tool.result.redrawMask, 0);
    EXPECT_EQ(tool.hoverFace.face, -1);
    tool.PrepareDraw(nullptr);
    EXPECT_EQ(Doc()->findTemp("Highlight"), nullptr);
    // Nor does the brush circle follow the pointer.
    tool.brushX = 7;
    Hover(7, At(20, 20));
    EXPECT_EQ(tool.brushX, 7);
}

TEST_F(SelectTool, UndoClearsTheHoverAndRedrawsOnlyWhenThereWasOne)
{
    tool.result.Clear();
    tool.OnUndoRedo();
    EXPECT_EQ(tool.result.redrawMask, 0);
    Hover(0, At(20, 20));
    tool.result.Clear();
    tool.OnUndoRedo();
    // Undo asks for the full mask 15, while a hover change asks only for the active pane.
    EXPECT_EQ(tool.result.redrawMask, 15);
    EXPECT_EQ(tool.hoverFace.face, -1);
}

TEST_F(SelectTool, EveryReleaseInNormalModeShowsTheModeTextAgain)
{
    const std::wstring text = L"Ｌ：選択  Shift+Ｌ：連続選択";
    const auto release = [&](MPixelPoint from, MPixelPoint to) {
        drag.Press(from);
        // Written between press and release, so the mode text found afterwards must have been set
        // again after the press.
        tool.result.SetMessage(L"other");
        Step(to);
        drag.Release(to);
        EXPECT_EQ(tool.result.message, text);
    };
    release(At(40, 40), At(40, 40));           // a click on a vertex
    release(At(-30, -30), At(100, 100));       // a rectangle
    release(At(40, 40), Plus(At(40, 40), 9, 0));  // a drag of a selected vertex
    // The rectangle from -30 to 100 takes in all nine vertices, at 0, 40 and 80 on each axis.
    // Dragging one of them afterwards keeps the whole selection.
    EXPECT_EQ(Doc()->countSelectVertex(), 9);
}

TEST_F(SelectTool, TheCurrentObjectModeTakesThePickedObjectOnlyWhenItIsAnother)
{
    MObject* second = AddObject();
    second->AddVertex(MPoint{200, 0, 0});
    second->AddVertex(MPoint{240, 0, 0});
    second->AddVertex(MPoint{240, 40, 0});
    second->AddFace4(3, 0, 2, 1, 0);
    // Fixes the starting object, whichever one is current after the second was added.
    Doc()->setCurrentObjectIndex(0);
    tool.mode = CommandSelectProcess::kModeCurrentObject;
    struct Case {
        MPixelPoint at;
        int current;
        bool changed;
    };
    // The cases build on each other, so their order matters: the last expects a change only
    // because the one before it left object 1 current.
    const Case cases[] = {
        {At(-100, -100), 0, false},  // empty space
        {At(40, 40), 0, false},      // a vertex of the current object
        {At(220, 0), 1, true},       // an edge of the other one
        {At(20, 20), 0, true},       // a face of the first again
    };
    for (const Case& c : cases) {
        drag.Press(c.at);
        EXPECT_EQ(Doc()->currentObject, c.current);
        EXPECT_EQ(tool.result.currentObjectChanged, c.changed);
        drag.Release(c.at);
    }
    // In this mode the presses choose an object and select none of its elements.
    EXPECT_EQ(Doc()->countSelectVertex() + Doc()->countSelectLine() + Doc()->countSelectFace(), 0);
}

TEST_F(SelectTool, AShiftDragFromAnEdgeChangesNothingBeyondThePress)
{
    tool.option.shiftKey = 1;
    const MPixelPoint edge = At(20, 40);
    drag.Press(edge);
    EXPECT_EQ(Doc()->countSelectLine(), 1);
    Step(Plus(edge, 20, 0));
    // The drag ends on vertex 1, where other elements could be picked. The action is still the one
    // for adding edges, yet only the edge from the press stays selected.
    Step(At(40, 0));
    EXPECT_EQ(tool.dragAction, CommandSelectProcess::kAddEdges);
    drag.Release(At(40, 0));
    EXPECT_EQ(Doc()->countSelectLine(), 1);
    EXPECT_EQ(Doc()->countSelectVertex(), 0);
}

} // namespace
