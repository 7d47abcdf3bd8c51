// The knife in the real main window offscreen: a line dragged across a grid
// in the pane cuts it as one undo level, which Ctrl+Z takes back; and
// the primitive tool's panel on the window's option panel.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include <QApplication>
#include <QTest>

#include "app/gui/form_main.h"
#include "tests/app/gui/main_window_fixture.h"
#include "app/gui/form_option_panel.h"
#include "app/tool_protocol.h"
#include "model/document.h"
#include "model/object.h"
#include "model/scene.h"
#include "tests/app/gui/program_folder.h"
#include "tests/platform/fake_ui_services.h"
#include "tools/modelling/command_knife_process.h"
#include "tools/modelling/command_primitive_process.h"
#include "tools/option_panel.h"
#include "ui/gui/max_button.h"
#include "ui/gui/vcl_panel.h"

namespace fs = std::filesystem;

namespace {

class FormMainKnife : public MainWindowFixture {
protected:
    FormMainKnife() : MainWindowFixture("knife") {}
};

TEST_F(FormMainKnife, ALineAcrossAGridInThePaneIsOneUndoLevel)
{
    MDocument* document = window->GetCurrentDocument();
    MObject* grid = document->getObject(0);
    ASSERT_NE(grid, nullptr);
    for (int y = 0; y <= 4; ++y)
        for (int x = 0; x <= 4; ++x)
            grid->AddVertex(MPoint{float(x - 2) * 20.0f, float(y - 2) * 20.0f, 0.0f});
    // Both windings, so that the grid faces the camera whichever way it looks.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            const int v = y * 5 + x;
            grid->AddFace4(4, v, v + 5, v + 6, v + 1);
            grid->AddFace4(4, v, v + 1, v + 6, v + 5);
        }
    // The grid is what the current undo level holds.
    document->UpdateCurrentUndo(false);
    QTest::mouseClick(window->FindButton("BtnComKnife"), Qt::LeftButton);
    ASSERT_EQ(window->GetToolProtocol().GetCurrentTool(), GetCommandKnifeProcess());
    QApplication::processEvents();
    if (const char* out = std::getenv("ZR_SCREENSHOT_DIR"))
        window->FormOptionPanel->grab().save(QString(out) + "/knife_panel.png");

    QWidget* pane = window->panes[0].clientPanel;
    const QPoint a = PixelOf(MPoint{-50, 5, 0}), b = PixelOf(MPoint{50, 13, 0});
    QTest::mousePress(pane, Qt::LeftButton, Qt::NoModifier, a);
    QTest::mouseMove(pane, (a + b) / 2);
    QTest::mouseMove(pane, b);
    QTest::mouseRelease(pane, Qt::LeftButton, Qt::NoModifier, b);
    QApplication::processEvents();
    grid = document->getObject(0);
    // The line crosses the grid's third row: its quads, both ways round,
    // split in two.
    EXPECT_EQ(grid->CountFace(15), 40);
    EXPECT_EQ(document->findTemp("TempKnife"), nullptr);

    QTest::keyClick(window.get(), Qt::Key_Z, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_EQ(window->GetCurrentDocument()->getObject(0)->CountFace(15), 32);
}

TEST_F(FormMainKnife, ThePrimitiveToolBuildsItsPanelOnTheWindowsOptionPanel)
{
    window->SwitchTool(GetCommandPrimitiveProcess());
    QApplication::processEvents();
    TFormOptionPanel* panel = window->FormOptionPanel;
    for (int k = 0; k < 10; ++k)
        EXPECT_NE(panel->GetSpeedButton(k), nullptr) << k;
    ASSERT_NE(panel->GetCheck(0), nullptr);
    EXPECT_TRUE(panel->GetCheck(0)->GetChecked());
    ASSERT_NE(panel->GetButton(0), nullptr);
    EXPECT_EQ(panel->GetButton(0)->GetCaption(), L"作成");
    EXPECT_NE(panel->GetNumberEdit(2), nullptr);
    if (const char* out = std::getenv("ZR_SCREENSHOT_DIR"))
        panel->grab().save(QString(out) + "/primitive_panel.png");
}

} // namespace
