// Tools in the real main window's front view, each edit one undo level that
// Ctrl+Z takes back: the move handle's X arrow dragged with the mouse, a
// primitive placed with the "Create" box of the primitive tool's strip, and
// a sculpt stroke across a sphere.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <vector>

#include <QApplication>
#include <QKeyEvent>
#include <QTest>

#include "app/gui/form_main.h"
#include "tests/app/gui/main_window_fixture.h"
#include "model/document.h"
#include "model/object.h"
#include "model/primitive_shapes.h"
#include "model/scene.h"
#include "model/undo_buffer.h"
#include "tests/app/gui/program_folder.h"
#include "tests/platform/fake_ui_services.h"
#include "tools/handle_info.h"
#include "tools/modelling/command_move_process.h"
#include "tools/modelling/command_primitive_process.h"
#include "tools/modelling/command_sculpt_process.h"
#include "ui/gui/max_button.h"

namespace fs = std::filesystem;

namespace {

// The tests share one pattern: set up the document, enter the front view, click a tool's button,
// note the undo count, make one edit with the mouse, expect exactly one more level, then press
// Ctrl+Z and expect both the geometry and the count to return.
class FormMainToolDrags : public MainWindowFixture {
protected:
    FormMainToolDrags() : MainWindowFixture("tool_drags") {}

    // The key goes to the client panel rather than the window. An orthographic view with head and
    // pitch at zero is what lets the tests treat pixels right as world X and pixels up as world Y
    // at one constant scale.
    void FrontView()
    {
        QTest::keyClick(window->PanelClient, Qt::Key_F3);
        const MScene* scene = Document()->scenes[0];
        ASSERT_TRUE(scene->ortho);
        ASSERT_FLOAT_EQ(scene->head, 0.0f);
        ASSERT_FLOAT_EQ(scene->pitch, 0.0f);
    }
};

TEST_F(FormMainToolDrags, TheXArrowDraggedInTheFrontViewMovesTheSelectionAndCtrlZPutsItBack)
{
    // A square of 80 units about the origin, all selected.
    MObject* object = Document()->getObject(0);
    const MPoint corners[4] = {{-40, -40, 0}, {-40, 40, 0}, {40, 40, 0}, {40, -40, 0}};
    for (const MPoint& p : corners)
        object->AddVertex(p);
    // The indices follow the order of the corners array, so vertex v can be compared with
    // corners[v] throughout the test.
    object->AddFace4(4, 0, 1, 2, 3);
    for (int v = 0; v < 4; ++v)
        Document()->addSelectVertex(MSelectVertex{0, v}, false);
    // The square and its selection were put into the document directly, so the undo state is
    // refreshed here; Ctrl+Z after the drag has to return to this square, not to an empty object.
    Document()->UpdateCurrentUndo(false);

    // F3 turns the pane to the front view; the move tool's handle sits at
    // the selection's centre.
    FrontView();
    QTest::mouseClick(window->FindButton("BtnComMove"), Qt::LeftButton);
    ASSERT_EQ(window->GetCurrentTool(), GetCommandMoveProcess());
    // Counted after the tool is chosen, so that the later difference of one measures the drag
    // alone.
    const int levels = Document()->undoBuffer->GetUndoCount();

    HandleInfo handle;
    InitHandleInfo(&handle, Document(), MPoint{0, 0, 0});
    // A point at nine tenths of the X axis length, on the axis itself, so the press lands near the
    // arrow's outer end and away from the handle's centre.
    const QPoint arrow = PixelOf(MPoint{handle.axisLength[0] * 0.9f, 0, 0});
    // The scale is measured across 10 units. If they span 20 pixels, one pixel is 0.5 units and
    // the 40 pixel drag should move the square by 20 units.
    const float unitsPerPixel = 10.0f / float(PixelOf(MPoint{10, 0, 0}).x() - PixelOf(MPoint{0, 0, 0}).x());
    QTest::mousePress(Pane(), Qt::LeftButton, Qt::NoModifier, arrow);
    // The moves run from (8, -5) to (40, -25), the point where the button is released. Widget y
    // grows downwards, so the negative values go up.
    for (int step = 1; step <= 5; ++step)
        QTest::mouseMove(Pane(), arrow + QPoint(8 * step, -5 * step));
    QTest::mouseRelease(Pane(), Qt::LeftButton, Qt::NoModifier, arrow + QPoint(40, -25));

    // 40 pixels right along X; the 25 pixels up move nothing.
    for (int v = 0; v < 4; ++v) {
        // The tolerance of one and a half pixels absorbs the rounding of positions to whole
        // pixels.
        EXPECT_NEAR(object->vertices[v].pos.x, corners[v].x + 40.0f * unitsPerPixel, 1.5f * unitsPerPixel) << v;
        EXPECT_FLOAT_EQ(object->vertices[v].pos.y, corners[v].y) << v;
        EXPECT_FLOAT_EQ(object->vertices[v].pos.z, corners[v].z) << v;
    }
    EXPECT_EQ(Document()->undoBuffer->GetUndoCount(), levels + 1);

    QTest::keyClick(window.get(), Qt::Key_Z, Qt::ControlModifier);
    // The object is fetched again, so the check does not depend on the earlier pointer surviving
    // the undo.
    for (int v = 0; v < 4; ++v)
        EXPECT_EQ(Document()->getObject(0)->vertices[v].pos, corners[v]) << v;
    EXPECT_EQ(Document()->undoBuffer->GetUndoCount(), levels);
}

TEST_F(FormMainToolDrags, ThePrimitiveToolsCreateBoxAddsTheShapeAndCtrlZTakesItAway)
{
    FrontView();
    QTest::mouseClick(window->FindButton("BtnComPrimitive"), Qt::LeftButton);
    CommandPrimitiveProcess* tool = GetCommandPrimitiveProcess();
    ASSERT_EQ(window->GetCurrentTool(), tool);
    // The click below aims at this strip, so the test stops here if it is absent.
    ASSERT_NE(Document()->findTemp("PrimWindow"), nullptr);
    const int levels = Document()->undoBuffer->GetUndoCount();
    EXPECT_EQ(Document()->getObject(0)->CountFace(15), 0);

    // The strip stands right of the shape's position, "Create" lowest.
    const MScene* scene = Document()->scenes[0];
    MPoint s;
    scene->WorldToScreen(tool->position, nullptr, &s);
    // Screen coordinates count from the view's centre with y upwards, hence the subtraction for y.
    // With s at (0, 0) the offsets are 149.1 and 92.6, so the click lands 149 pixels right of the
    // centre and 93 above it.
    const QPoint create(scene->centerX + int(std::lround(s.x + 124.1f + 25.0f)),
                        scene->centerY - int(std::lround(s.y + 100.1f - 7.5f)));
    QTest::mouseClick(Pane(), Qt::LeftButton, Qt::NoModifier, create);
    EXPECT_GT(Document()->getObject(0)->CountFace(15), 0);
    EXPECT_EQ(Document()->undoBuffer->GetUndoCount(), levels + 1);

    QTest::keyClick(window.get(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Document()->getObject(0)->CountFace(15), 0);
    EXPECT_EQ(Document()->undoBuffer->GetUndoCount(), levels);
}

TEST_F(FormMainToolDrags, ADrawStrokeOnASphereIsOneUndoLevel)
{
    ASSERT_TRUE(BuildSphere(Document()->getObject(0), MPoint{0, 0, 0}, MPoint{60, 60, 60}, 16, 8, false, false));
    Document()->UpdateCurrentUndo(false);
    FrontView();
    QTest::mouseClick(window->FindButton("BtnComSculpt"), Qt::LeftButton);
    CommandSculptProcess* tool = GetCommandSculptProcess();
    ASSERT_EQ(window->GetCurrentTool(), tool);
    // Set on the tool directly, so the stroke does not depend on whichever brush was selected
    // before.
    tool->brush = kSculptDraw;
    // Collects the positions of vertices in use, in slot order, skipping slots whose refCount is
    // zero. It looks the object up on every call, so the same lambda serves before the stroke,
    // after it and after the undo.
    const auto positions = [this] {
        std::vector<MPoint> out;
        const MObject* o = Document()->getObject(0);
        for (int v = 0; v < o->vertexSlots; ++v)
            if (o->vertices[v].refCount != 0)
                out.push_back(o->vertices[v].pos);
        return out;
    };
    const std::vector<MPoint> before = positions();
    const int faces = Document()->getObject(0)->CountFace(15);
    const int levels = Document()->undoBuffer->GetUndoCount();

    // In the front view only x and y decide the pixel. 20² + 10² = 500 is well under 60² = 3600,
    // so the stroke starts inside the sphere's outline.
    const QPoint start = PixelOf(MPoint{-20, 10, 60});
    QTest::mousePress(Pane(), Qt::LeftButton, Qt::NoModifier, start);
    for (int step = 1; step <= 6; ++step)
        QTest::mouseMove(Pane(), start + QPoint(7 * step, 0));
    QTest::mouseRelease(Pane(), Qt::LeftButton, Qt::NoModifier, start + QPoint(42, 0));

    // Raised and, with subdivision on, refined under the stroke.
    EXPECT_NE(positions(), before);
    EXPECT_GT(Document()->getObject(0)->CountFace(15), faces);
    EXPECT_EQ(Document()->undoBuffer->GetUndoCount(), levels + 1);

    QTest::keyClick(window.get(), Qt::Key_Z, Qt::ControlModifier);
    // Comparing whole vectors demands the same number of live vertices as well as exactly equal
    // coordinates, so vertices added by the stroke must be gone too.
    EXPECT_EQ(positions(), before);
    EXPECT_EQ(Document()->getObject(0)->CountFace(15), faces);
    EXPECT_EQ(Document()->undoBuffer->GetUndoCount(), levels);
}

} // namespace
