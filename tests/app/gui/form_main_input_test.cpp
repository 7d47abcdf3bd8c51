// The real main window's pane input offscreen: mouse drags, the wheel, keys
// of several layouts and a pen reaching a recording tool made current
// through the window's switch, and the navigation every tool inherits.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <numbers>

#include <unistd.h>

#include <QApplication>
#include <QKeyEvent>
#include <QPointingDevice>
#include <QTabletEvent>
#include <QTest>
#include <QWheelEvent>

#include "app/gui/form_main.h"
#include "app/tool_protocol.h"
#include "model/document.h"
#include "model/scene.h"
#include "settings/localize.h"
#include "settings/settings_paths.h"
#include "tests/platform/fake_ui_services.h"
#include "tools/command_process.h"
#include "ui/gui/max_button.h"
#include "ui/gui/vcl_panel.h"

namespace fs = std::filesystem;

namespace {

class RecordingProcess : public CommandProcess {
public:
    void OnLeftButtonDown() override { Log("LeftDown"); }
    void OnLeftButtonMove() override { Log("LeftMove"); }
    void OnLeftButtonUp() override { Log("LeftUp"); }
    void OnRightButtonDown() override
    {
        Log("RightDown");
        CommandProcess::OnRightButtonDown();
    }
    void OnMouseWheel(int delta) override
    {
        Log("Wheel");
        CommandProcess::OnMouseWheel(delta);
    }
    void Log(const char* call)
    {
        calls.push_back(call);
        states.push_back(view.buttonState);
        points.push_back(view.curPoint);
        options.push_back(option);
    }
    std::vector<std::string> calls;
    std::vector<int> states;
    std::vector<MPixelPoint> points;
    std::vector<EditOption> options;
};

class FormMainInput : public ::testing::Test {
protected:
    void SetUp() override
    {
        static std::atomic<int> counter{0};
        folder = fs::temp_directory_path() /
                 ("zorva_input_" + std::to_string(getpid()) + "_" + std::to_string(counter++));
        fs::remove_all(folder);
        fs::create_directories(folder);
        fs::copy(fs::path(ZR_SOURCE_DIR) / "data", folder / "Data", fs::copy_options::recursive);
    }
    void Open()
    {
        SetLanguageChoiceDialogFactory({});
        InitPathsAndLanguage((folder / "zorva").wstring());
        window = std::make_unique<TFormMain>(nullptr);
        window->resize(800, 600);
        window->show();
        QApplication::processEvents();
        window->SwitchTool(&tool);
        tool.calls.clear();
    }
    void TearDown() override
    {
        window.reset();
        fs::remove_all(folder);
    }
    QWidget* Pane() const { return window->panes[0].clientPanel; }
    MScene* Scene() const { return window->GetCurrentDocument()->scenes[0]; }
    void Wheel(QWidget* target, int delta)
    {
        const QPointF at(40, 30);
        QWheelEvent event(at, target->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(target, &event);
    }
    void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, quint32 scanCode = 0,
             const QString& text = QString())
    {
        QKeyEvent press(QEvent::KeyPress, key, modifiers, scanCode, 0, 0, text);
        QApplication::sendEvent(window->PanelClient, &press);
        QKeyEvent release(QEvent::KeyRelease, key, modifiers, scanCode, 0, 0, text);
        QApplication::sendEvent(window->PanelClient, &release);
    }

    fs::path folder;
    FakeUiServices ui;
    RecordingProcess tool;
    std::unique_ptr<TFormMain> window;
};

using V = std::vector<std::string>;

TEST_F(FormMainInput, ALeftDragReachesTheToolAndTheRightDragTurnsTheCamera)
{
    Open();
    QTest::mousePress(Pane(), Qt::LeftButton, Qt::NoModifier, QPoint(50, 60));
    QTest::mouseMove(Pane(), QPoint(55, 64));
    QTest::mouseMove(Pane(), QPoint(55, 64));
    QTest::mouseRelease(Pane(), Qt::LeftButton, Qt::NoModifier, QPoint(58, 70));
    EXPECT_EQ(tool.calls, (V{"LeftDown", "LeftMove", "LeftUp"}));
    EXPECT_EQ(tool.states, (std::vector<int>{0, 1, 1}));
    EXPECT_EQ(tool.points[1], (MPixelPoint{55, 64}));
    EXPECT_EQ(window->GetToolProtocol().view.buttonState, 0);

    const float head = Scene()->head;
    QTest::mousePress(Pane(), Qt::RightButton, Qt::NoModifier, QPoint(50, 60));
    QTest::mouseMove(Pane(), QPoint(90, 60));
    QTest::mouseRelease(Pane(), Qt::RightButton, Qt::NoModifier, QPoint(90, 60));
    EXPECT_EQ(tool.calls.back(), "RightDown");
    EXPECT_NE(Scene()->head, head);

    // The wheel dollies: the camera comes nearer once the queue is empty.
    const float distance = Scene()->GetCameraDistance();
    Wheel(Pane(), 120);
    EXPECT_EQ(tool.calls.back(), "RightDown");
    QApplication::processEvents();
    EXPECT_EQ(tool.calls.back(), "Wheel");
    EXPECT_EQ(tool.points.back(), (MPixelPoint{40, 30}));
    EXPECT_NE(Scene()->GetCameraDistance(), distance);
    // Of a burst already queued only the newest reaches the tool.
    size_t calls = tool.calls.size();
    for (int i = 0; i < 3; ++i)
        Wheel(Pane(), 120);
    QApplication::processEvents();
    EXPECT_EQ(tool.calls.size(), calls + 1);
    // Elsewhere in the window it is swallowed.
    calls = tool.calls.size();
    Wheel(window->PanelCommandBase, 120);
    QApplication::processEvents();
    EXPECT_EQ(tool.calls.size(), calls);
}

TEST_F(FormMainInput, FunctionKeysKeepViewsAndTurnThePerspectivePane)
{
    Open();
    Key(Qt::Key_F5, Qt::ShiftModifier);
    const float head = Scene()->head;
    Scene()->SetAngle(head + 1.0f, Scene()->pitch, Scene()->bank);
    Key(Qt::Key_F5);
    EXPECT_FLOAT_EQ(Scene()->head, head);

    Key(Qt::Key_F1);
    EXPECT_FLOAT_EQ(Scene()->head, -std::numbers::pi_v<float> / 2);
    EXPECT_FLOAT_EQ(Scene()->pitch, 0.0f);
    EXPECT_TRUE(Scene()->ortho);
    EXPECT_EQ(window->panes[0].label->GetCaption(), L"Ortho");
    EXPECT_EQ(window->activePane, 0);
}

TEST_F(FormMainInput, AShortcutFileBindingFollowsTheKeyOfEachLayout)
{
    fs::copy_file(fs::path(ZR_FIXTURES) / "app" / "snap_y_shortcut.dat", folder / "Data" / "shortcut.dat",
                  fs::copy_options::overwrite_existing);
    Open();
    TMaxButton* snapX = window->FindButton("BtnSnapX");
    ASSERT_TRUE(snapX->GetDown());
    Key(Qt::Key_Y, Qt::NoModifier, 52, "y");  // German: Y where US keyboards have Z
    EXPECT_FALSE(snapX->GetDown());
    Key(Qt::Key_Y, Qt::NoModifier, 29, "y");  // French
    EXPECT_TRUE(snapX->GetDown());
    Key(0x041D, Qt::NoModifier, 29, QString::fromUtf8("н"));  // Russian
    EXPECT_FALSE(snapX->GetDown());
    Key(Qt::Key_Z, Qt::NoModifier, 52, "z");  // US Z: not bound
    EXPECT_FALSE(snapX->GetDown());
}

TEST_F(FormMainInput, APensPressureReachesTheNextEdit)
{
    Open();
    const auto pen = [&](QEvent::Type type, QPointingDevice::PointerType pointer, qreal pressure, QPointF at) {
        QPointingDevice device("pen", 7, QInputDevice::DeviceType::Stylus, pointer,
                               QInputDevice::Capability::Position | QInputDevice::Capability::Pressure, 1, 2);
        QTabletEvent event(type, &device, at, Pane()->mapToGlobal(at), pressure, 0, 0, 0, 0, 0, Qt::NoModifier,
                           type == QEvent::TabletMove ? Qt::NoButton : Qt::LeftButton,
                           type == QEvent::TabletRelease ? Qt::NoButton : Qt::MouseButtons(Qt::LeftButton));
        QApplication::sendEvent(type == QEvent::TabletLeaveProximity ? static_cast<QObject*>(qApp) : Pane(),
                                &event);
    };
    const auto click = [&] {
        QTest::mouseClick(Pane(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
        return tool.options.back();
    };
    EXPECT_FLOAT_EQ(click().pressure, 1.0f);
    EXPECT_EQ(tool.options.back().tabletCursor, 0);

    pen(QEvent::TabletPress, QPointingDevice::PointerType::Pen, 0.3, QPointF(20, 20));
    EXPECT_FLOAT_EQ(click().pressure, 0.3f);
    EXPECT_EQ(tool.options.back().tabletCursor, 1);
    pen(QEvent::TabletMove, QPointingDevice::PointerType::Pen, 0.0, QPointF(21, 20));
    EXPECT_FLOAT_EQ(click().pressure, 0.0f);  // a light touch stays light
    // The eraser pressed without a change counts only with the next packet.
    pen(QEvent::TabletPress, QPointingDevice::PointerType::Eraser, 0.0, QPointF(21, 20));
    EXPECT_EQ(click().tabletCursor, 1);
    pen(QEvent::TabletMove, QPointingDevice::PointerType::Eraser, 0.5, QPointF(21, 20));
    EXPECT_EQ(click().tabletCursor, 2);

    pen(QEvent::TabletLeaveProximity, QPointingDevice::PointerType::Eraser, 0.0, QPointF(21, 20));
    EXPECT_FLOAT_EQ(click().pressure, 1.0f);
    EXPECT_EQ(tool.options.back().tabletCursor, 0);
}

} // namespace
