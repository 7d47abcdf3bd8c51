// The sculpt tool in the real main window's front view: a Draw stroke
// across a sphere raises its surface as one undo level that Ctrl+Z takes
// back.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <vector>

#include <QApplication>
#include <QTest>

#include "app/gui/form_main.h"
#include "model/document.h"
#include "model/object.h"
#include "model/primitive_shapes.h"
#include "model/scene.h"
#include "model/undo_buffer.h"
#include "tests/app/gui/program_folder.h"
#include "tests/platform/fake_ui_services.h"
#include "tools/modelling/command_sculpt_process.h"
#include "ui/gui/max_button.h"

namespace fs = std::filesystem;

namespace {

// Drives the sculpt tool through the real main window with synthetic key and mouse events, then
// reads the result from the document instead of from pixels. The test fills object 0 with a
// sphere, records that as the current undo state, switches the view, picks the tool and drags in
// pane 0. PixelOf turns world points into pane pixels for the mouse, and Positions lists the live
// vertices, so that the states before, after and undone can be compared whole.
class FormMainSculpt : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = MakeProgramFolder("sculpt");
        window = std::make_unique<TFormMain>(nullptr);
        window->resize(900, 700);
        window->show();
        QApplication::setActiveWindow(window.get());
        QApplication::processEvents();
    }
    void TearDown() override
    {
        // The window goes first, so nothing of it is alive when its folder is deleted.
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
        // Screen y grows upwards from the centre and widget y downwards, hence the minus: with the
        // centre at (200, 150), s = (10.4, 20.6) becomes pixel (210, 129).
        return QPoint(scene->centerX + int(std::lround(s.x)), scene->centerY - int(std::lround(s.y)));
    }
    // Slots with a zero refCount are skipped, so an index in the result need not be the vertex's
    // slot number.
    std::vector<MPoint> Positions() const
    {
        std::vector<MPoint> out;
        const MObject* o = Document()->getObject(0);
        for (int v = 0; v < o->vertexSlots; ++v)
            if (o->vertices[v].refCount != 0)
                out.push_back(o->vertices[v].pos);
        return out;
    }

    fs::path folder;
    FakeUiServices ui;
    std::unique_ptr<TFormMain> window;
};

TEST_F(FormMainSculpt, ADrawStrokeOnASphereIsOneUndoLevel)
{
    ASSERT_TRUE(BuildSphere(Document()->getObject(0), MPoint{0, 0, 0}, MPoint{60, 60, 60}, 16, 8, false, false));
    // The sphere was built straight into the object, so it is recorded here; the undo at the end
    // has to come back to it.
    Document()->UpdateCurrentUndo(false);
    QTest::keyClick(window->PanelClient, Qt::Key_F3);
    ASSERT_TRUE(Document()->scenes[0]->ortho);

    window->BtnComEditClick(window->FindButton("BtnComSculpt"));
    CommandSculptProcess* tool = GetCommandSculptProcess();
    ASSERT_EQ(window->GetCurrentTool(), tool);
    // The tool comes from a global function, not from the window, so the brush is set here instead
    // of being taken as found.
    tool->brush = kSculptDraw;
    const std::vector<MPoint> before = Positions();
    const int faces = Document()->getObject(0)->CountFace(15);
    const int levels = Document()->undoBuffer->GetUndoCount();

    const QPoint start = PixelOf(MPoint{-20, 10, 60});
    QTest::mousePress(Pane(), Qt::LeftButton, Qt::NoModifier, start);
    // Six moves of 7 pixels end at 42, where the button is also released, so the release adds no
    // jump of its own.
    for (int step = 1; step <= 6; ++step)
        QTest::mouseMove(Pane(), start + QPoint(7 * step, 0));
    QTest::mouseRelease(Pane(), Qt::LeftButton, Qt::NoModifier, start + QPoint(42, 0));

    // Raised and, with subdivision on, refined under the stroke.
    EXPECT_NE(Positions(), before);
    EXPECT_GT(Document()->getObject(0)->CountFace(15), faces);
    // The press, six moves and release together add a single level.
    EXPECT_EQ(Document()->undoBuffer->GetUndoCount(), levels + 1);

    QTest::keyClick(window.get(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Positions(), before);
    EXPECT_EQ(Document()->getObject(0)->CountFace(15), faces);
    EXPECT_EQ(Document()->undoBuffer->GetUndoCount(), levels);
}

} // namespace
