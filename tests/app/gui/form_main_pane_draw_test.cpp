// The panes drawn through the real main window: the picture in the pane's
// panel after a draw, and what the display buttons change in it.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <filesystem>
#include <memory>

#include <unistd.h>

#include <QApplication>
#include <QCursor>
#include <QImage>
#include <QMouseEvent>
#include <QTest>

#include "app/gui/form_main.h"
#include "app/tool_protocol.h"
#include "app/gui/pane_header_icons.h"
#include "model/document.h"
#include "model/object.h"
#include "model/scene.h"
#include "foundation/point.h"
#include "ui/gui/max_check.h"
#include "settings/settings_paths.h"
#include "settings/settings_record.h"
#include "ui/gui/max_button.h"
#include "ui/gui/paint_panel.h"
#include "ui/gui/vcl_panel.h"

namespace fs = std::filesystem;

namespace {

// Drives a real main window offscreen-style through clicks, resizes and hand-made mouse events,
// then checks pixels, document fields and button states. A fresh program folder, a window and a
// cube in the first object are set up for each test, with the grids and axes switched off so that
// plain background is left around the cube. Picture checks go through one helper that redraws pane
// 0 before grabbing it, so a change counts only once it has been drawn. The settings record is
// global and shared with the window, and tests that depend on a setting write it just before
// acting.
class FormMainPaneDrawTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps parallel test processes apart, and the counter keeps fixtures
        // within one process apart. A folder left behind under a reused process id is removed
        // before the new one is made.
        static std::atomic<int> counter{0};
        folder = fs::temp_directory_path() /
                 ("zorva_pane_draw_" + std::to_string(getpid()) + "_" + std::to_string(counter++));
        fs::remove_all(folder);
        fs::create_directories(folder);
        fs::copy(fs::path(ZR_SOURCE_DIR) / "data", folder / "Data", fs::copy_options::recursive);
        SetLanguageChoiceDialogFactory({});
        // Paths and language are settled before the window is constructed, from a program path
        // inside the folder that already holds the copied Data.
        InitPathsAndLanguage((folder / "zorva").wstring());
        window = std::make_unique<TFormMain>(nullptr);
        window->resize(800, 600);
        window->show();
        QApplication::processEvents();
        // Stored blue first: 0x40 is blue, 0x60 green and 0x80 red, so the background reads back
        // from a picture as qRgb(0x80, 0x60, 0x40). The pixel checks below rest on this value.
        gIniInfo.PreviewBackColor = 0x00406080; // 0x00BBGGRR
        gIniInfo.ZRRBpp = 32;
        AddCube(window->GetCurrentDocument()->objects[0], 100.0f);
        // The ground plane and the axes would cover the background.
        for (const char* name : {"BtnMeshZX", "BtnMeshXY", "BtnMeshYZ", "BtnAxis"})
            window->FindButton(name)->SetDown(false);
    }
    void TearDown() override
    {
        // The window goes before its program folder is deleted, so it never runs without its
        // files.
        window.reset();
        fs::remove_all(folder);
    }

    // Adds a cube centred on the origin, with edges of twice half, through the object's own vertex
    // and face calls. It uses the indices that AddVertex returns, so it doesn't depend on the
    // object being empty.
    static void AddCube(MObject* object, float half)
    {
        int v[8];
        // The bits of i choose the signs: bit 0 for x, bit 1 for y, bit 2 for z. For i = 5 the
        // corner is (+half, -half, +half).
        for (int i = 0; i < 8; ++i)
            v[i] = object->AddVertex({i & 1 ? half : -half, i & 2 ? half : -half, i & 4 ? half : -half});
        const int faces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
        for (const auto& f : faces) {
            // The table goes anticlockwise seen from outside, in right-handed axes, and the
            // corners are entered backwards. The first row 0, 2, 3, 1 becomes 1, 3, 2, 0, which is
            // clockwise from outside. All six rows must keep one direction, or some faces would
            // point the other way.
            const int corners[4] = {v[f[3]], v[f[2]], v[f[1]], v[f[0]]};
            object->AddFace(4, corners);
        }
    }

    // Redraws first, because a grab alone would show whatever the last draw left. The conversion
    // to RGB32 makes each pixel opaque, so it can be compared directly with qRgb values.
    QImage Pane0()
    {
        window->RedrawView(0);
        return window->panes[0].clientPanel->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }

    // A disabled button fails here instead of swallowing the click. The ASSERT leaves only this
    // helper, so the calling test still runs on after a failure.
    void Click(const char* name)
    {
        TMaxButton* button = window->FindButton(name);
        ASSERT_TRUE(button->isEnabled()) << name;
        QTest::mouseClick(button, Qt::LeftButton);
    }

    fs::path folder;
    std::unique_ptr<TFormMain> window;
};

TEST_F(FormMainPaneDrawTest, DrawShowsTheBackgroundAndTheCubeWhereItProjects)
{
    const QImage image = Pane0();
    ASSERT_FALSE(image.isNull());
    // Only saves a picture to look at when the variable names a file; the checks don't depend on
    // it.
    if (const char* shot = std::getenv("ZORVA_SCREENSHOT"))
        window->grab().save(QString::fromUtf8(shot));
    TPaintPanel* panel = window->panes[0].clientPanel;
    EXPECT_EQ(image.size(), panel->size());
    const QRgb back = qRgb(0x80, 0x60, 0x40);
    // Two opposite corners must be bare background while the middle must not be, which catches
    // both an empty picture and one filled edge to edge.
    EXPECT_EQ(image.pixel(2, 2), back);
    EXPECT_EQ(image.pixel(image.width() - 3, image.height() - 3), back);
    EXPECT_NE(image.pixel(image.width() / 2, image.height() / 2), back);
}

TEST_F(FormMainPaneDrawTest, DisplayButtonsChangeThePicture)
{
    // The clicks add up: faces go off, then lines, then points. Each picture is therefore compared
    // with the one just before it, not with the first.
    const QImage all = Pane0();
    TMaxButton* const* buttons = window->panes[0].buttons;
    const QPoint centre(all.width() / 2, all.height() / 2);
    // Faces off: the cube's middle shows the background through the wire.
    QTest::mouseClick(buttons[2], Qt::LeftButton);
    const QImage wire = Pane0();
    EXPECT_NE(wire, all);
    EXPECT_EQ(wire.pixel(centre), qRgb(0x80, 0x60, 0x40));
    // With faces already off, this leaves just the points, so the wire must vanish from the
    // picture.
    QTest::mouseClick(buttons[1], Qt::LeftButton);
    const QImage points = Pane0();
    EXPECT_NE(points, wire);
    QTest::mouseClick(buttons[0], Qt::LeftButton);
    EXPECT_NE(Pane0(), points);
}

TEST_F(FormMainPaneDrawTest, ThePaneFillsTheAreaAfterAResize)
{
    window->resize(1000, 700);
    // Lets pending layout and resize events run before the sizes are compared.
    QApplication::processEvents();
    const QImage image = Pane0();
    EXPECT_EQ(window->panes[0].basePanel->size(), window->PanelPanes->size());
    EXPECT_EQ(image.size(), window->panes[0].clientPanel->size());
    // This corner lies in the area gained by the resize, so a draw still using the old size would
    // miss it.
    EXPECT_EQ(image.pixel(image.width() - 3, image.height() - 3), qRgb(0x80, 0x60, 0x40));
    // The tools see the shown pane's new size.
    const ViewContext::PaneSize& size = window->GetToolProtocol().view.panes[0];
    EXPECT_TRUE(size.visible);
    EXPECT_EQ(size.width, window->panes[0].clientPanel->width());
    EXPECT_EQ(size.height, window->panes[0].clientPanel->height());
    EXPECT_FALSE(window->GetToolProtocol().view.panes[1].visible);
}

TEST_F(FormMainPaneDrawTest, RightPressSolosAndTheLabelTogglesProjectionKeepingTheZoom)
{
    TMaxButton* const* buttons = window->panes[0].buttons;
    // Point and line down (face too at start): a right press on line.
    QTest::mouseClick(buttons[1], Qt::RightButton);
    // Only the pressed button stays down. A second right press on the same button brings all three
    // back, as checked below.
    EXPECT_FALSE(buttons[0]->GetDown());
    EXPECT_TRUE(buttons[1]->GetDown());
    EXPECT_FALSE(buttons[2]->GetDown());
    const QImage lineOnly = Pane0();
    QTest::mouseClick(buttons[1], Qt::RightButton);
    EXPECT_TRUE(buttons[0]->GetDown() && buttons[1]->GetDown() && buttons[2]->GetDown());
    EXPECT_NE(Pane0(), lineOnly);

    MScene* scene = window->GetCurrentDocument()->scenes[0];
    // Set by hand so that the two projection switches that follow have a known value to preserve.
    scene->zoom = 3.0f;
    TMaxButton* label = window->panes[0].label;
    QTest::mouseClick(label, Qt::LeftButton);
    EXPECT_TRUE(scene->ortho);
    EXPECT_EQ(label->GetCaption(), L"Ortho");
    QTest::mouseClick(label, Qt::LeftButton);
    EXPECT_FALSE(scene->ortho);
    EXPECT_EQ(label->GetCaption(), L"Pers");
    EXPECT_EQ(scene->zoom, 3.0f);
}

TEST_F(FormMainPaneDrawTest, FixedViewKindMatchesItsNeighbourOrKeepsTheZoomBesideAnEmptyPanel)
{
    MDocument* doc = window->GetCurrentDocument();
    // Panes 1 to 3 are never shown; give their panels sizes by hand.
    window->panes[1].clientPanel->resize(200, 300);
    window->panes[2].clientPanel->resize(400, 400);
    window->SetPaneViewKind(1, 2);
    // Written after pane 1 got its view kind, so this is the zoom that pane 2 finds when it is
    // switched.
    doc->scenes[1]->zoom = 5.0f;
    window->SetPaneViewKind(2, 3);
    EXPECT_EQ(doc->scenes[2]->GetSceneType(), 3);
    // The zoom is scaled by the panel widths: 5.0 * 200 / 400 = 2.5, so both panes show the same
    // scale. The heights would have given 5.0 * 300 / 400 = 3.75.
    EXPECT_EQ(doc->scenes[2]->zoom, 2.5f);
    EXPECT_EQ(window->panes[2].label->GetCaption(), L"Front");

    // A panel without any size would put zero into that ratio; the zoom must still come out
    // finite.
    window->panes[3].clientPanel->resize(0, 0);
    window->SetPaneViewKind(3, 4);
    const float copied = doc->scenes[3]->zoom;
    EXPECT_TRUE(std::isfinite(copied));
    EXPECT_EQ(window->panes[3].label->GetCaption(), L"Left");

    // Kinds 1 and 5 are the two captions of pane 0's label, reached here directly instead of by
    // clicking it.
    window->SetPaneViewKind(0, 1);
    EXPECT_EQ(window->panes[0].label->GetCaption(), L"Ortho");
    window->SetPaneViewKind(0, 5);
    EXPECT_EQ(window->panes[0].label->GetCaption(), L"Pers");
}

} // namespace

namespace {

TEST_F(FormMainPaneDrawTest, TheLightBallAimsTheCurrentLightAndTheButtonsEditTheTable)
{
    MDocument* doc = window->GetCurrentDocument();
    TPaintPanel* ball = window->PaintLight;
    // The coordinates below assume a 96 pixel ball with its middle at (48, 48). The corner (0, 0)
    // is about 68 pixels from there, beyond the radius of 48, so aiming at it changes nothing.
    ASSERT_EQ(ball->ClientWidth(), 96);
    const MPoint before = doc->lightDirections[0];
    // A corner lies outside the ball.
    window->AimLight(0, 0);
    EXPECT_EQ(doc->lightDirections[0].x, before.x);
    EXPECT_EQ(doc->lightDirections[0].z, before.z);
    // 22 pixels right of the middle and 18 above it, well inside the ball. Screen y grows
    // downwards, yet the light's y must come out positive.
    window->AimLight(70, 30);
    EXPECT_GT(doc->lightDirections[0].x, 0.0f);
    EXPECT_GT(doc->lightDirections[0].y, 0.0f);
    EXPECT_GT(doc->lightDirections[0].z, 0.0f);
    // The box turns the current light to the other side at once, and while it stays checked a new
    // aim keeps z negative.
    window->CheckBackLight->SetChecked(true);
    EXPECT_LT(doc->lightDirections[0].z, 0.0f);
    window->AimLight(60, 40);
    EXPECT_LT(doc->lightDirections[0].z, 0.0f);
    window->CheckBackLight->SetChecked(false);
    EXPECT_GT(doc->lightDirections[0].z, 0.0f);
    // The ball shows something lit, not an empty panel.
    const QImage shown = ball->grab().toImage();
    if (const char* shot = std::getenv("ZORVA_LIGHT_SCREENSHOT"))
        shown.save(QString::fromUtf8(shot));
    // Compares the middle of the ball with a point near the corner, outside it.
    EXPECT_NE(shown.pixel(48, 48), shown.pixel(1, 1));

    Click("BtnLightAdd");
    EXPECT_EQ(doc->lightCount, 2);
    // The added light becomes the current one. Being the last, it leaves a way back but no way
    // forward.
    EXPECT_EQ(window->currentLight, 1);
    EXPECT_TRUE(window->FindButton("BtnLightBack")->isEnabled());
    EXPECT_FALSE(window->FindButton("BtnLightNext")->isEnabled());
    Click("BtnLightDelete");
    EXPECT_EQ(doc->lightCount, 1);
    EXPECT_EQ(window->currentLight, 0);
    // One light must remain, so the button goes off when the count reaches 1.
    EXPECT_FALSE(window->FindButton("BtnLightDelete")->isEnabled());
    // Something else lowers the count under the light shown: it is clamped.
    doc->lightCount = 3;
    // The fields are set directly, bypassing the button handlers, so the update call alone must
    // bring index 2 back to 0 for a count of 1.
    window->currentLight = 2;
    doc->lightCount = 1;
    window->UpdateLightButtons();
    EXPECT_EQ(window->currentLight, 0);
}

} // namespace

namespace {

TEST_F(FormMainPaneDrawTest, HeaderIconsStartTheirViewActionsAndAGapDoesNothing)
{
    MScene* scene = window->GetCurrentDocument()->scenes[0];
    QWidget* frame = window->panes[0].basePanel;
    const int w = frame->width();
    gIniInfo.ViewIconType = 1;
    gIniInfo.ZoomIconAction = 104;
    // The view operations are the current tool's: the move tool's.
    QTest::mouseClick(window->FindButton("BtnComMove"), Qt::LeftButton);
    // Taken after the tool is chosen, so later differences come from the drags alone.
    const float head = scene->head, distance = scene->GetCameraDistance();
    // Presses at x, moves in four steps of 10 right and 8 down, and releases at the last step's
    // point, (x + 40, 41). The moves are built by hand so that they carry the held left button,
    // and sendEvent delivers them before returning.
    auto drag = [&](int x) {
        QTest::mousePress(frame, Qt::LeftButton, {}, QPoint(x, 9));
        for (int step = 1; step <= 4; ++step) {
            QMouseEvent move(QEvent::MouseMove, QPointF(x + 10 * step, 9 + 8 * step),
                             frame->mapToGlobal(QPointF(x + 10 * step, 9 + 8 * step)), Qt::NoButton, Qt::LeftButton,
                             Qt::NoModifier);
            QApplication::sendEvent(frame, &move);
        }
        QTest::mouseRelease(frame, Qt::LeftButton, {}, QPoint(x + 40, 9 + 32));
    };
    drag(w - 42); // the gap between zoom and move
    // 0 means no view action was started, so neither the angle nor the distance may move.
    EXPECT_EQ(window->GetHeaderViewAction(), 0);
    EXPECT_EQ(scene->head, head);
    EXPECT_EQ(scene->GetCameraDistance(), distance);
    // The icons hand the canvas handlers their view actions.
    drag(w - 12);
    EXPECT_EQ(window->GetHeaderViewAction(), 100);
    EXPECT_NE(scene->head, head);
    drag(w - 32);
    EXPECT_EQ(window->GetHeaderViewAction(), 101);
    drag(w - 52);
    // The zoom icon starts whatever action ZoomIconAction holds, here 104.
    EXPECT_EQ(window->GetHeaderViewAction(), 104);
    EXPECT_NE(scene->GetCameraDistance(), distance);

    // Parked during the drag, the cursor comes back beside the icon.
    gIniInfo.ViewIconType = 0;
    const QPoint corner = frame->mapToGlobal(QPoint(w, 0));
    QTest::mousePress(frame, Qt::LeftButton, {}, QPoint(w - 32, 9));
    QTest::mouseRelease(frame, Qt::LeftButton, {}, QPoint(w - 32, 9));
    // The press was at y = 9 but the cursor returns at y = 10: the place is reckoned from the
    // frame's top right corner, not from the press point.
    EXPECT_EQ(QCursor::pos(), corner + QPoint(-32, 10));
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    // A zoom action of none hides nothing.
    gIniInfo.ZoomIconAction = 0;
    QTest::mousePress(frame, Qt::LeftButton, {}, QPoint(w - 52, 9));
    // Checked between press and release, the only time a hidden cursor would show up.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    QTest::mouseRelease(frame, Qt::LeftButton, {}, QPoint(w - 52, 9));
}

} // namespace

namespace {

TEST_F(FormMainPaneDrawTest, HoveringAnIconFramesItAndAPressTakesTheFrameAway)
{
    QWidget* frame = window->panes[0].basePanel;
    TPaneHeaderIcons* icons = window->panes[0].headerIcons;
    const int w = frame->width();
    // Sends a move with no button held to the frame, not to the icon widget, since the frame does
    // the hit testing for its header.
    const auto hover = [&](int x, int y) {
        QMouseEvent move(QEvent::MouseMove, QPointF(x, y), frame->mapToGlobal(QPointF(x, y)), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(frame, &move);
    };
    struct Case {
        int x;
        int icon;
    };
    // Positions count from the right edge, with -1 for the gaps and the rest of the header. The
    // zoom icon is 102 here, whatever action the settings give it.
    const Case cases[] = {{w - 55, 102}, {w - 42, -1}, {w - 35, 101}, {w - 15, 100}, {w - 2, -1}, {10, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        hover(c.x, 9);
        // The pane stays hot even where no icon is under the mouse; only the icon number falls to
        // -1.
        EXPECT_EQ(window->headerHotPane, 0);
        EXPECT_EQ(window->headerHotIcon, c.icon);
        EXPECT_EQ(icons->GetHotIcon(), c.icon);
    }
    hover(w - 35, 9);
    const QImage framed = icons->grab().toImage();
    if (const char* shot = std::getenv("ZORVA_HEADER_SCREENSHOT"))
        window->panes[0].basePanel->grab(QRect(0, 0, w, 20)).save(QString::fromUtf8(shot));
    hover(w - 42, 9);
    EXPECT_NE(icons->grab().toImage(), framed);
    hover(w - 35, 9);
    gIniInfo.ViewIconType = 1;
    QTest::mousePress(frame, Qt::LeftButton, {}, QPoint(w - 35, 9));
    // A press clears the pane as well as the icon, unlike a move into a gap.
    EXPECT_EQ(window->headerHotPane, -1);
    EXPECT_EQ(window->headerHotIcon, -1);
    EXPECT_EQ(icons->GetHotIcon(), -1);
    QTest::mouseRelease(frame, Qt::LeftButton, {}, QPoint(w - 35, 9));
}

} // namespace
