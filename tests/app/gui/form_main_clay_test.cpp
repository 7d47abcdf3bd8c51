// The clay tool in the real main window offscreen: its panel with the
// primitive dialog's glyphs, a shape placed and moved in the pane with one
// undo level each, and the polygonise dialog turning the shapes into an
// object, which Ctrl+Z takes back.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include <QAbstractButton>
#include <QApplication>
#include <QTest>
#include <QTimer>

#include "app/gui/form_main.h"
#include "tests/app/gui/main_window_fixture.h"
#include "app/gui/form_option_panel.h"
#include "app/tool_protocol.h"
#include "model/blob.h"
#include "model/document.h"
#include "model/object.h"
#include "model/scene.h"
#include "tests/app/gui/program_folder.h"
#include "tests/platform/fake_ui_services.h"
#include "tools/modelling/command_blob_process.h"
#include "tools/modelling/gui/dlg_blob_grid.h"
#include "tools/option_panel.h"
#include "ui/gui/max_button.h"

namespace fs = std::filesystem;

namespace {

class FormMainClay : public MainWindowFixture {
protected:
    FormMainClay() : MainWindowFixture("clay") {}
    // The mode lives in the tool, not in the window, and the placing test leaves it at kModeMove.
    // It is put back to placing before the window is built, and the click on the tool button then
    // makes the tool current.
    void SetUp() override
    {
        GetCommandBlobProcess()->clayMode = CommandBlobProcess::kModePlace;
        MainWindowFixture::SetUp();
        QTest::mouseClick(window->FindButton("BtnComBlob"), Qt::LeftButton);
        QApplication::processEvents();
    }

    // Sends Ctrl+Z to the window as a key press, so undo takes the user's route and not a direct
    // call on the document.
    void Undo()
    {
        QTest::keyClick(window.get(), Qt::Key_Z, Qt::ControlModifier);
        QApplication::processEvents();
    }
};

TEST_F(FormMainClay, TheToolShowsItsPanelWithTheShapeGlyphs)
{
    ASSERT_EQ(window->GetToolProtocol().GetCurrentTool(), GetCommandBlobProcess());
    TFormOptionPanel* panel = window->FormOptionPanel;
    // Buttons 0 to 16 must exist and 17 must not, which fixes the panel at 17 buttons. The first
    // nine also need an icon.
    for (int k = 0; k < 17; ++k)
        ASSERT_NE(panel->GetSpeedButton(k), nullptr) << k;
    EXPECT_EQ(panel->GetSpeedButton(17), nullptr);
    for (int k = 0; k < 9; ++k) {
        auto* button = dynamic_cast<QAbstractButton*>(panel->GetSpeedButton(k));
        ASSERT_NE(button, nullptr);
        EXPECT_FALSE(button->icon().isNull()) << k;
    }
    EXPECT_TRUE(panel->GetSpeedButton(0)->GetDown());
    EXPECT_EQ(panel->GetSpeedButton(15)->GetCaption(), L"ポリゴン化");
    // Saves a picture of the panel only when the variable names a folder; the checks do not depend
    // on it.
    if (const char* out = std::getenv("ZR_SCREENSHOT_DIR"))
        panel->grab().save(QString(out) + "/clay_panel.png");
}

TEST_F(FormMainClay, PlacingAndMovingAShapeAreOneUndoLevelEach)
{
    MBlobObject* blobs = Document()->blobs;
    const QPoint at = PixelOf(MPoint{});
    QTest::mouseClick(Pane(), Qt::LeftButton, Qt::NoModifier, at);
    QApplication::processEvents();
    // Read again from the document after the click, in place of the pointer taken before it.
    blobs = Document()->blobs;
    ASSERT_EQ(blobs->CountBlob(), 1);
    // Kept by value, to measure the move and to compare with the position after undo.
    const MPoint placed = blobs->GetBlob(0)->position;

    // Button 11 switches the tool from placing to moving; without it the next press would not act
    // on the existing shape.
    QTest::mouseClick(dynamic_cast<QAbstractButton*>(window->FormOptionPanel->GetSpeedButton(11)), Qt::LeftButton);
    ASSERT_EQ(GetCommandBlobProcess()->clayMode, CommandBlobProcess::kModeMove);
    // The drag starts at the shape's own projected position, so that the press picks it up.
    const QPoint from = PixelOf(placed);
    const QPoint to = from + QPoint(60, 0);
    QTest::mousePress(Pane(), Qt::LeftButton, Qt::NoModifier, from);
    QTest::mouseMove(Pane(), from + QPoint(30, 0));
    QTest::mouseMove(Pane(), to);
    QTest::mouseRelease(Pane(), Qt::LeftButton, Qt::NoModifier, to);
    QApplication::processEvents();
    const MPoint moved = Document()->blobs->GetBlob(0)->position;
    // The distance is in model units while the drag is 60 pixels, so only a clear movement is
    // asked for.
    EXPECT_GT((moved - placed).Length(), 10.0f);

    // The first undo takes back the whole drag, both mouse moves together, and leaves the shape;
    // the second removes the shape itself.
    Undo();
    ASSERT_EQ(Document()->blobs->CountBlob(), 1);
    EXPECT_EQ(Document()->blobs->GetBlob(0)->position, placed);
    Undo();
    EXPECT_EQ(Document()->blobs->CountBlob(), 0);
}

TEST_F(FormMainClay, PolygonisingThroughItsDialogReplacesTheShapesUntilUndone)
{
    // Adds two overlapping spheres straight to the document, without the tool.
    for (float x : {-30.0f, 30.0f}) {
        auto* sphere = new MBlobSphere;
        sphere->position = MPoint{x, 0.0f, 0.0f};
        sphere->scale = MPoint{100.0f, 100.0f, 100.0f};
        Document()->blobs->AddBlob(sphere);
    }
    // Direct additions are recorded here, so that the undo at the end comes back to a state with
    // both shapes.
    Document()->UpdateCurrentUndo(false);
    const int objects = Document()->countObject();
    // Start-up may have shown its own notes.
    const size_t boxes = ui.boxes.size();
    // Starts at zero, so the check for 25 fails if the dialog never appears.
    double shownGrid = 0.0;
    // Queued before the click, because the modal dialog blocks it. A failed ASSERT in the lambda
    // leaves only the lambda, not the test.
    QTimer::singleShot(0, [&shownGrid] {
        auto* dialog = qobject_cast<TDlgBlobPolygonise*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        shownGrid = dialog->GetGrid();
        dialog->SetGrid(25.0f);
        QTest::mouseClick(dialog->OkBtn, Qt::LeftButton);
    });
    QTest::mouseClick(dynamic_cast<QAbstractButton*>(window->FormOptionPanel->GetSpeedButton(15)), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(shownGrid, 25.0);
    EXPECT_EQ(ui.boxes.size(), boxes);
    ASSERT_EQ(Document()->countObject(), objects + 1);
    // The new object is the current one and must not share the first object's name.
    EXPECT_STRNE(Document()->getCurrentObject()->name, Document()->getObject(0)->name);
    EXPECT_GT(Document()->getCurrentObject()->CountFace(15), 100);
    EXPECT_EQ(Document()->blobs->CountBlob(), 0);

    // One undo must both remove the object and bring the two shapes back.
    Undo();
    EXPECT_EQ(Document()->countObject(), objects);
    EXPECT_EQ(Document()->blobs->CountBlob(), 2);
}

} // namespace
