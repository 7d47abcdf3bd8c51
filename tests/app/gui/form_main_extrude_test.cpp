// The extrude tool in the real main window: a drag in the perspective pane
// extrudes a cube's top face as one undo level, and Ctrl+Z brings the cube
// back.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include <QApplication>
#include <QKeyEvent>
#include <QTest>

#include "app/gui/form_main.h"
#include "tests/app/gui/main_window_fixture.h"
#include "app/gui/form_option_panel.h"
#include "model/document.h"
#include "model/object.h"
#include "model/primitive_shapes.h"
#include "model/scene.h"
#include "model/undo_buffer.h"
#include "tests/app/gui/program_folder.h"
#include "tests/platform/fake_ui_services.h"
#include "tools/modelling/command_extrude_process.h"
#include "ui/gui/max_button.h"
#include "ui/gui/vcl_panel.h"

namespace fs = std::filesystem;

namespace {

class FormMainExtrude : public MainWindowFixture {
protected:
    FormMainExtrude() : MainWindowFixture("extrude", QSize(800, 600)) {}
};

TEST_F(FormMainExtrude, ADragExtrudesTheTopFaceAsOneUndoLevelThatCtrlZTakesBack)
{
    MObject* cube = Document()->getObject(0);
    BuildSegmentedBox(cube, MPoint{-20, -20, -20}, MPoint{20, 20, 20}, 1, 1, 1, true);
    Document()->UpdateCurrentUndo(false);
    std::vector<MPoint> before;
    for (int v = 0; v < cube->vertexSlots; ++v)
        before.push_back(cube->vertices[v].pos);
    // The perspective camera looks down on the cube: the top's centre is
    // on the top face.
    MScene* scene = Document()->scenes[0];
    for (float pitch : {0.5f, -0.5f}) {
        scene->SetAngle(0.3f, pitch, 0.0f);
        scene->InitSize(scene->width, scene->height);
        if (scene->GetCameraPos().y > 20.0f)
            break;
    }
    ASSERT_GT(scene->GetCameraPos().y, 20.0f);
    QTest::mouseClick(window->FindButton("BtnComExtrude"), Qt::LeftButton);
    ASSERT_EQ(window->GetCurrentTool(), GetCommandExtrudeProcess());
    const int levels = Document()->undoBuffer->GetUndoCount();

    const QPoint p = PixelOf(MPoint{0, 20, 0});
    QTest::mousePress(Pane(), Qt::LeftButton, Qt::NoModifier, p);
    for (int dx = 5; dx <= 40; dx += 5)
        QTest::mouseMove(Pane(), p + QPoint(dx, 0));
    QTest::mouseRelease(Pane(), Qt::LeftButton, Qt::NoModifier, p + QPoint(40, 0));
    QApplication::processEvents();

    ASSERT_EQ(cube->vertexSlots, 12);
    EXPECT_EQ(cube->liveFaceCount, 10);
    for (int v = 8; v < 12; ++v)
        EXPECT_GT(cube->vertices[v].pos.y, 20.5f) << v;
    EXPECT_EQ(Document()->undoBuffer->GetUndoCount(), levels + 1);
    EXPECT_EQ(Document()->findTemp("TempExtrude"), nullptr);

    QKeyEvent undo(QEvent::KeyPress, Qt::Key_Z, Qt::ControlModifier, 52, 0, 0, "\x1a");
    QApplication::sendEvent(window->PanelClient, &undo);
    cube = Document()->getObject(0);
    EXPECT_EQ(cube->liveFaceCount, 6);
    ASSERT_EQ(cube->liveVertexCount, 8);
    for (int v = 0; v < 8; ++v)
        EXPECT_EQ(cube->vertices[v].pos, before[size_t(v)]) << v;
}

// The option panels of the four tools in the real window: shown for the
// create, extrude and bevel tools, closed for the pull tool.
TEST_F(FormMainExtrude, TheToolsBuildTheirOptionPanels)
{
    const struct {
        const char* button;
        bool shown;
    } tools[] = {{"BtnComCreate", true}, {"BtnComExtrude", true}, {"BtnComPullFace", false}, {"BtnComBevel", true}};
    for (const auto& tool : tools) {
        QTest::mouseClick(window->FindButton(tool.button), Qt::LeftButton);
        QApplication::processEvents();
        EXPECT_EQ(window->FormOptionPanel->isVisible(), tool.shown) << tool.button;
        if (const char* out = std::getenv("ZR_SCREENSHOT_DIR"); out && tool.shown)
            window->FormOptionPanel->grab().save(QString(out) + "/" + tool.button + ".png");
    }
}

} // namespace
