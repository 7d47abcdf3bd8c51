// The twist and wire tools on the real main window offscreen, driven by
// mouse events on the perspective pane: a column standing on the default
// twist axis is twisted at its top and has a vertex inserted into an edge.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <numbers>

#include <QAbstractButton>
#include <QApplication>
#include <QTest>

#include "app/gui/form_main.h"
#include "tests/app/gui/main_window_fixture.h"
#include "app/gui/form_option_panel.h"
#include "model/document.h"
#include "model/object.h"
#include "model/scene.h"
#include "model/undo_buffer.h"
#include "tests/app/gui/program_folder.h"
#include "tests/platform/fake_ui_services.h"
#include "tools/command_twist_process.h"
#include "tools/command_wire_process.h"
#include "tools/option_panel.h"
#include "ui/gui/max_button.h"

namespace fs = std::filesystem;

namespace {

constexpr int kRing = 8;
constexpr int kRings = 4;  // at z = 0, 40, 80 and 120, the last beyond the axis end
constexpr float kRadius = 10.0f;
// Radians in one degree, so dividing an angle from atan2 by it gives degrees.
constexpr float kDegree = std::numbers::pi_v<float> / 180.0f;

class FormMainTwistWire : public MainWindowFixture {
protected:
    FormMainTwistWire() : MainWindowFixture("twist", QSize(800, 600)) {}
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        BuildColumn();
    }
    MObject* Column() const { return Document()->getObject(0); }
    // Only the depth of the projected point is used. The wire test takes the smallest value as the
    // one nearest to the camera.
    float DepthOf(const MPoint& world) const
    {
        MPoint s;
        Document()->scenes[0]->WorldToScreen(world, nullptr, &s);
        return s.z;
    }
    // Vertex number from ring and place, in the order BuildColumn adds them. The place wraps
    // around, so At(0, 8) is 0 again and closes the ring, and a k of -1 works too: At(3, -1) is 24
    // + 7 = 31.
    static int At(int ring, int k) { return ring * kRing + (k + kRing) % kRing; }
    // Eight around, four high, quads wound outwards.
    void BuildColumn()
    {
        MObject* o = Column();
        for (int r = 0; r < kRings; ++r)
            for (int k = 0; k < kRing; ++k) {
                const float a = float(k) * 2.0f * std::numbers::pi_v<float> / kRing;
                o->AddVertex(MPoint{kRadius * std::cos(a), kRadius * std::sin(a), 40.0f * float(r)});
            }
        // Stops one ring early because each quad reaches up to the next ring. Three bands of eight
        // make 24 quads, and the ends stay open.
        for (int r = 0; r + 1 < kRings; ++r)
            for (int k = 0; k < kRing; ++k)
                o->AddFace4(4, At(r, k), At(r, k + 1), At(r + 1, k + 1), At(r + 1, k));
        o->SetModified();
        Document()->currentObject = 0;
        // Selects the top ring, vertices 24 to 31. These are what the twist turns, while the lower
        // rings stay unselected as a control.
        for (int k = 0; k < kRing; ++k)
            Document()->addSelectVertex(MSelectVertex{0, At(kRings - 1, k)}, false);
        window->RedrawView(0);
        QApplication::processEvents();
    }
    // What the option panel shows, when a folder for screenshots is given.
    void Shoot(const char* name) const
    {
        if (const char* out = std::getenv("ZR_SCREENSHOT_DIR")) {
            window->FormOptionPanel->grab().save(QString(out) + "/" + name + "_panel.png");
            window->grab().save(QString(out) + "/" + name + "_window.png");
        }
    }
    // Goes to the target in two moves, the first halfway across at the starting height, so a tool
    // sees a path and not one jump. With equal points it is a click with modifiers, which is how
    // the wire test uses it.
    void Drag(QPoint from, QPoint to, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::mousePress(Pane(), Qt::LeftButton, modifiers, from);
        QTest::mouseMove(Pane(), QPoint((from.x() + to.x()) / 2, from.y()));
        QTest::mouseMove(Pane(), to);
        QTest::mouseRelease(Pane(), Qt::LeftButton, modifiers, to);
        QApplication::processEvents();
    }
};

TEST_F(FormMainTwistWire, TheRingTwistsTheTopHalfADegreeAPixelAsOneUndoLevel)
{
    QTest::mouseClick(window->FindButton("BtnComTwist"), Qt::LeftButton);
    QApplication::processEvents();
    CommandTwistProcess* twist = GetCommandTwistProcess();
    ASSERT_EQ(window->GetCurrentTool(), twist);
    Shoot("twist");
    EXPECT_EQ(twist->axisPoint[1], (MPoint{0, 0, 100}));
    const MObject* ring = Document()->findTemp("TempTwistHandle");
    ASSERT_NE(ring, nullptr);
    // The ring's point farthest on the pane from both axis ends.
    const QPoint ends[2] = {PixelOf(twist->axisPoint[0]), PixelOf(twist->axisPoint[1])};
    QPoint grab;
    int best = -1;
    for (int i = 0; i < ring->vertexSlots; ++i) {
        const QPoint p = PixelOf(ring->vertices[i].pos);
        // Takes the distance to the nearer axis end and looks for the vertex where it is largest,
        // which keeps the grab away from both ends. Starting best at -1 lets the first vertex
        // count even at distance 0.
        const int d = std::min((p - ends[0]).manhattanLength(), (p - ends[1]).manhattanLength());
        if (d > best) {
            best = d;
            grab = p;
        }
    }
    ASSERT_GT(best, 20);
    // Copied by value, since the drag changes the vertices in place.
    const MPoint before = Column()->vertices[At(3, 0)].pos;
    const MPoint untouched = Column()->vertices[At(1, 2)].pos;
    const int levels = Document()->undoBuffer->GetUndoCount();
    // Thirty pixels sideways at half a degree each make 15 degrees. The drag passes through 15
    // pixels on the way, but it must still add only one undo level.
    Drag(grab, grab + QPoint(30, 0));
    EXPECT_EQ(Document()->undoBuffer->GetUndoCount(), levels + 1);
    const MPoint after = Column()->vertices[At(3, 0)].pos;
    // Vertex 0 of the ring starts at angle 0, so a turn of 15 degrees either way stays clear of
    // the jump atan2 makes at 180. The sign is dropped, which leaves the direction of the turn
    // open.
    const float turned = (std::atan2(after.y, after.x) - std::atan2(before.y, before.x)) / kDegree;
    EXPECT_NEAR(std::fabs(turned), 15.0f, 1e-2f);
    EXPECT_FLOAT_EQ(after.z, 120.0f);
    // This vertex lies at z 40, within the length of the axis, and yet must not move because it is
    // not selected.
    EXPECT_EQ(Column()->vertices[At(1, 2)].pos, untouched);
    EXPECT_EQ(window->FormOptionPanel->GetNumberEdit(0)->GetPosition(), 15.0);
}

TEST_F(FormMainTwistWire, ShiftInsertsTheMidpointOfAnEdgeAndSplitsBothFaces)
{
    QTest::mouseClick(window->FindButton("BtnComWire"), Qt::LeftButton);
    QApplication::processEvents();
    ASSERT_EQ(window->GetCurrentTool(), GetCommandWireProcess());
    QTest::mouseClick(dynamic_cast<QAbstractButton*>(window->FormOptionPanel->GetSpeedButton(2)), Qt::LeftButton);
    ASSERT_EQ(GetCommandWireProcess()->mode, 2);
    Shoot("wire");
    // The upright edge of the lowest band nearest to the camera.
    int edge = 0;
    // The edges are upright, so comparing their lower ends is enough to find the nearest. The
    // visible side is needed because the mouse has to hit the edge.
    for (int k = 1; k < kRing; ++k)
        if (DepthOf(Column()->vertices[At(0, k)].pos) < DepthOf(Column()->vertices[At(0, edge)].pos))
            edge = k;
    const MPoint middle = (Column()->vertices[At(0, edge)].pos + Column()->vertices[At(1, edge)].pos) * 0.5f;
    const int vertices = Column()->liveVertexCount;
    const int levels = Document()->undoBuffer->GetUndoCount();
    // Off the middle along the edge: Shift still puts the vertex there.
    const QPoint near = PixelOf(middle + MPoint{0, 0, 6});
    Drag(near, near, Qt::ShiftModifier);
    ASSERT_EQ(Column()->liveVertexCount, vertices + 1);
    // The new vertex is taken from the last slot, as it is appended behind the existing ones. The
    // point aimed at was 6 units above the middle, so a match with the middle shows that the mouse
    // position did not decide.
    const MPoint made = Column()->vertices[Column()->vertexSlots - 1].pos;
    EXPECT_NEAR((made - middle).Length(), 0.0f, 1e-4f);
    // Two of the 24 quads shared the edge and are gone, which leaves 22. Each had a fifth point on
    // its outline and became three faces, giving the 6 counted next.
    EXPECT_EQ(Column()->CountFace(8), 3 * kRing - 2);
    EXPECT_EQ(Column()->CountFace(4), 6);
    EXPECT_EQ(Document()->undoBuffer->GetUndoCount(), levels + 1);
}

} // namespace
