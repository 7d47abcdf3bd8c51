/*
 * Drives the rectangle and rope tools through activation and whole left drags on a small grid. The
 * fixture owns the scene and the recording panel, while each test makes its own tool and must pass
 * it to Prepare before driving it. A drag goes from press through moves to release, after which
 * the tests read the document's selection, the overlay and the tool's result record.
 */
#include <gtest/gtest.h>

#include "model/document.h"
#include "tests/tools/recording_option_panel.h"
#include "tests/tools/tool_scene.h"
#include "tools/command_rect_process.h"
#include "tools/command_rope_process.h"
#include "tools/option_panel.h"

namespace {

const wchar_t* const kAreaText = L"Ｌ：範囲指定  Shift+Ｌ：追加選択  Ctrl+Ｌ：選択解除  Alt+Ｌ：インクルード選択";

// The rectangle and rope tools on a 2 x 2 grid of 50-unit quads, the
// rectangle and rope edit buttons off.
class AreaTools : public ::testing::Test {
protected:
    void SetUp() override
    {
        BuildGrid(scene, 2, 50.0f);
        panel.EnableShow();
    }
    // With both area switches at 0, an area selection comes from the tool itself and not from the
    // edit options.
    void Prepare(CommandBasis& tool)
    {
        scene.Attach(tool);
        tool.optionPanel = &panel;
        tool.option.editVertex = 1;
        tool.option.rectSelect = tool.option.ropeSelect = 0;
    }
    MPixelPoint At(float x, float y) const { return scene.PixelOf({x, y, 0}); }

    ToolScene scene{2};
    RecordingOptionPanel panel;
};

TEST_F(AreaTools, ActivatingEitherClosesTheOptionPanelAndShowsTheSameText)
{
    CommandRectProcess rect;
    CommandRopeProcess rope;
    // The casts give both list elements one type; without them the loop's initializer list could
    // not be deduced.
    for (CommandBasis* tool : {static_cast<CommandBasis*>(&rect), static_cast<CommandBasis*>(&rope)}) {
        Prepare(*tool);
        // The panel is opened under another caption first, so the check after Activate proves a
        // closing and not a panel that was never open.
        panel.Init(L"other", nullptr);
        panel.ShowPanel();
        ASSERT_TRUE(panel.shown);
        tool->result.Clear();
        tool->Activate(nullptr);
        EXPECT_FALSE(panel.shown);
        EXPECT_EQ(tool->result.message, kAreaText);
        EXPECT_EQ(tool->result.cursor, tool == &rect ? 1 : 2);
        EXPECT_EQ(tool->result.axisMode, 0);
        EXPECT_EQ(tool->result.symmetryButton, 0);
        EXPECT_TRUE(tool->result.editPanel);
    }
}

TEST_F(AreaTools, TheRectangleToolSelectsByRectangleWhateverTheEditButtonsSay)
{
    CommandRectProcess tool;
    Prepare(tool);
    LeftDrag drag{tool};
    drag.Press(At(-10, -10));
    drag.Move(At(30, 30));
    drag.Move(At(60, 60));
    EXPECT_FALSE(scene.overlay.IsClear());  // the rubber band
    drag.Release(At(60, 60));
    EXPECT_TRUE(scene.overlay.bars.empty());
    // The rectangle spans -10 to 60 on both axes, so it holds the coordinates 0 and 50: vertices
    // 0, 1, 3 and 4. Vertex 2 lies at x = 100.
    EXPECT_EQ(scene.document->countSelectVertex(), 4);
    EXPECT_TRUE(scene.document->isSelectVertex({0, 4}));
    EXPECT_FALSE(scene.document->isSelectVertex({0, 2}));
}

TEST_F(AreaTools, TheRopeToolSelectsInsideTheClosedCurve)
{
    CommandRopeProcess tool;
    Prepare(tool);
    LeftDrag drag{tool};
    // A triangle round vertices 0, 1 and 3, leaving 4 outside.
    drag.Press(At(-20, -20));
    // The long side runs along x + y = 60. Vertices 1 and 3 have the sum 50 and fall inside;
    // vertex 4 has 100.
    for (MPixelPoint p : {At(40, -20), At(80, -20), At(-20, 80), At(-20, 40)})
        drag.Move(p);
    drag.Release(At(-20, 40));
    EXPECT_EQ(scene.document->countSelectVertex(), 3);
    for (int v : {0, 1, 3})
        EXPECT_TRUE(scene.document->isSelectVertex({0, v})) << v;
    EXPECT_EQ(tool.ropePoints.GetCount(), 0);
}

} // namespace
