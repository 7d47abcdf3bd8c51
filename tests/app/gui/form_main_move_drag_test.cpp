// The move tool in the real main window: the X arrow of its handle dragged
// with the mouse in the front view, one undo level for the drag, and Ctrl+Z
// putting the selection back.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <filesystem>
#include <memory>

#include <unistd.h>

#include <QApplication>
#include <QKeyEvent>
#include <QTest>

#include "app/gui/form_main.h"
#include "model/document.h"
#include "model/object.h"
#include "model/scene.h"
#include "model/undo_buffer.h"
#include "settings/localize.h"
#include "settings/settings_paths.h"
#include "tests/platform/fake_ui_services.h"
#include "tools/handle_info.h"
#include "tools/modelling/command_move_process.h"
#include "ui/gui/max_button.h"

namespace fs = std::filesystem;

namespace {

// Sets up a main window over a private copy of the program data, drags the move handle with
// synthetic mouse events and compares the vertices with their starting corners. The paths and
// language are set before the window is built, and the window goes before its folder is removed.
// PixelOf turns world points into mouse positions through scene 0, which belongs to the same pane
// that Pane returns, so the two must keep the same index.
class FormMainMoveDrag : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps parallel test processes apart and the counter keeps tests within
        // one process apart, giving endings such as 4711_0 and 4711_1.
        static std::atomic<int> counter{0};
        folder = fs::temp_directory_path() /
                 ("zorva_move_drag_" + std::to_string(getpid()) + "_" + std::to_string(counter++));
        fs::remove_all(folder);
        fs::create_directories(folder);
        fs::copy(fs::path(ZR_SOURCE_DIR) / "data", folder / "Data", fs::copy_options::recursive);
        // Removing a file that does not exist is no error here, so the copy lacks web.dat whether
        // or not the source folder has one.
        fs::remove(folder / "Data" / "web.dat");
        // The empty factory has to be in place before the next call, which sets up the language.
        SetLanguageChoiceDialogFactory({});
        InitPathsAndLanguage((folder / "zorva").wstring());
        window = std::make_unique<TFormMain>(nullptr);
        window->resize(900, 700);
        window->show();
        // Qt matches window shortcuts against the active window.
        QApplication::setActiveWindow(window.get());
        QApplication::processEvents();
    }
    void TearDown() override
    {
        window.reset();
        fs::remove_all(folder);
    }
    MDocument* Document() const { return window->GetCurrentDocument(); }
    QWidget* Pane() const { return window->panes[0].clientPanel; }
    QPoint PixelOf(const MPoint& world) const
    {
        const MScene* scene = Document()->scenes[0];
        MPoint s;
        scene->WorldToScreen(world, nullptr, &s);
        // World y grows upwards and pixel y downwards, so y is subtracted: with the centre at
        // (450, 350), s = (12.4, -7.6) gives (462, 358).
        return QPoint(scene->centerX + int(std::lround(s.x)), scene->centerY - int(std::lround(s.y)));
    }

    fs::path folder;
    // Declared before the window, so it is constructed first and would outlive the window even
    // without the reset in TearDown.
    FakeUiServices ui;
    std::unique_ptr<TFormMain> window;
};

TEST_F(FormMainMoveDrag, TheXArrowDraggedInTheFrontViewMovesTheSelectionAndCtrlZPutsItBack)
{
    // A square of 80 units about the origin, all selected.
    MObject* object = Document()->getObject(0);
    const MPoint corners[4] = {{-40, -40, 0}, {-40, 40, 0}, {40, 40, 0}, {40, -40, 0}};
    for (const MPoint& p : corners)
        object->AddVertex(p);
    object->AddFace4(4, 0, 1, 2, 3);
    for (int v = 0; v < 4; ++v)
        Document()->addSelectVertex(MSelectVertex{0, v}, false);
    Document()->UpdateCurrentUndo(false);

    // F3 turns the pane to the front view; the move tool's handle sits at
    // the selection's centre.
    QTest::keyClick(window->PanelClient, Qt::Key_F3);
    const MScene* scene = Document()->scenes[0];
    // The pixel arithmetic below needs these: only an unturned orthographic view gives world X one
    // constant scale along the screen's horizontal.
    ASSERT_TRUE(scene->ortho);
    ASSERT_FLOAT_EQ(scene->head, 0.0f);
    ASSERT_FLOAT_EQ(scene->pitch, 0.0f);
    window->BtnComEditClick(window->FindButton("BtnComMove"));
    ASSERT_EQ(window->GetCurrentTool(), GetCommandMoveProcess());
    const int levels = Document()->undoBuffer->GetUndoCount();

    HandleInfo handle;
    // The square is centred on the origin, so its handle is measured there.
    InitHandleInfo(&handle, Document(), MPoint{0, 0, 0});
    const QPoint arrow = PixelOf(MPoint{handle.axisLength[0] * 0.9f, 0, 0});
    const float unitsPerPixel = 10.0f / float(PixelOf(MPoint{10, 0, 0}).x() - PixelOf(MPoint{0, 0, 0}).x());
    QTest::mousePress(Pane(), Qt::LeftButton, Qt::NoModifier, arrow);
    // The last step reaches (40, -25), where the button is released, so the release adds no
    // movement of its own.
    for (int step = 1; step <= 5; ++step)
        QTest::mouseMove(Pane(), arrow + QPoint(8 * step, -5 * step));
    QTest::mouseRelease(Pane(), Qt::LeftButton, Qt::NoModifier, arrow + QPoint(40, -25));

    // 40 pixels right along X; the 25 pixels up move nothing.
    for (int v = 0; v < 4; ++v) {
        EXPECT_NEAR(object->vertices[v].pos.x, corners[v].x + 40.0f * unitsPerPixel, 1.5f * unitsPerPixel) << v;
        EXPECT_FLOAT_EQ(object->vertices[v].pos.y, corners[v].y) << v;
        EXPECT_FLOAT_EQ(object->vertices[v].pos.z, corners[v].z) << v;
    }
    EXPECT_EQ(Document()->undoBuffer->GetUndoCount(), levels + 1);

    QTest::keyClick(window.get(), Qt::Key_Z, Qt::ControlModifier);
    // The object is fetched again, so the check does not rest on the pointer taken before the
    // undo.
    for (int v = 0; v < 4; ++v)
        EXPECT_EQ(Document()->getObject(0)->vertices[v].pos, corners[v]) << v;
    EXPECT_EQ(Document()->undoBuffer->GetUndoCount(), levels);
}

} // namespace
