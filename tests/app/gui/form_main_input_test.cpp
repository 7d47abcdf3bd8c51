// The real main window's pane input offscreen: mouse drags, the wheel, keys
// of several layouts and a pen reaching a recording tool made current
// through the window's switch, and the navigation every tool inherits.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <numbers>
#include <set>

#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenuBar>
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
#include "ui/gui/dlg_shortcut_editor.h"
#include "ui/gui/max_button.h"
#include "ui/gui/menu_item_ref.h"
#include "ui/gui/vcl_panel.h"

namespace fs = std::filesystem;

namespace {

// Sends synthetic mouse, wheel, key and pen events into a real main window and checks what arrives
// at a recording tool and what the window does itself. The recorder logs a call with the button
// state, point and edit options of that moment; for right presses and the wheel it then runs the
// inherited handler, so camera navigation still works. SetUp merely prepares the data folder, and
// a test calls Open when its files are in place. Open makes the recorder the current tool, which
// must happen before events are sent.
class RecordingProcess : public CommandProcess {
public:
    void OnLeftButtonDown() override { Log("LeftDown"); }
    void OnLeftButtonMove() override { Log("LeftMove"); }
    void OnLeftButtonUp() override { Log("LeftUp"); }
    void OnRightButtonDown() override
    {
        // Logged before the inherited handler runs, so the recorded state is the one the window
        // passed in.
        Log("RightDown");
        CommandProcess::OnRightButtonDown();
    }
    bool OnKeyUp(uint16_t) override
    {
        Log("KeyUp");
        // False reports the key as not handled. The F1 test relies on both effects: the logged
        // KeyUp and the window's own change of view.
        return false;
    }
    void OnMouseWheel(int delta) override
    {
        Log("Wheel");
        CommandProcess::OnMouseWheel(delta);
    }
    void Log(const char* call)
    {
        // The four lists are extended together, so after a call back() of any of them describes
        // that same call.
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
    // Kept apart from SetUp so that a test can first put files into the data folder, as the
    // shortcut test does. The paths are set before the window is built.
    void Open()
    {
        SetLanguageChoiceDialogFactory({});
        InitPathsAndLanguage((folder / "zorva").wstring());
        window = std::make_unique<TFormMain>(nullptr);
        window->resize(800, 600);
        window->show();
        QApplication::processEvents();
        window->SwitchTool(&tool);
        // Drops whatever the switch itself logged, so tests can compare calls from an empty start.
        tool.calls.clear();
    }
    void TearDown() override
    {
        window.reset();
        fs::remove_all(folder);
    }
    QWidget* Pane() const { return window->panes[0].clientPanel; }
    MScene* Scene() const { return window->GetCurrentDocument()->scenes[0]; }
    // Sends one wheel event at (40, 30) in the target, the point the tool is later expected to
    // see. delta goes in as the vertical angle, where 120 is one notch of an ordinary wheel.
    void Wheel(QWidget* target, int delta)
    {
        const QPointF at(40, 30);
        QWheelEvent event(at, target->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(target, &event);
    }
    // Sends a press and its release straight to the client panel, without needing keyboard focus.
    // scanCode carries the X keycode, which the shortcut lookup needs for layouts without Latin
    // letters; left at 0 it names no position.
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
    // Declared before window, since members are destroyed in reverse order: the window was given a
    // pointer to this tool, which therefore has to live longer.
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
    // Two moves were sent but one is logged: the second went to the same point (55, 64) and was
    // dropped.
    EXPECT_EQ(tool.calls, (V{"LeftDown", "LeftMove", "LeftUp"}));
    // The press reaches the tool while the button state is still 0; the move and the release see
    // 1. Back at 0 after the release, the state is ready for the next drag.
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
    // Still the old call: the window holds the wheel event back and hands it to the tool when the
    // event queue is processed.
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
    // Three notches were sent before the queue ran, yet the count grows by one.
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
    // Turns the camera away from the angle that Shift+F5 has just kept, so that plain F5 has
    // something to restore.
    Scene()->SetAngle(head + 1.0f, Scene()->pitch, Scene()->bank);
    Key(Qt::Key_F5);
    EXPECT_FLOAT_EQ(Scene()->head, head);

    // A held key's repeats come as release and press pairs: the releases
    // are dropped.
    tool.calls.clear();
    // The last argument marks the event as an auto-repeat, which sets it apart from the real
    // release that Key sends.
    QKeyEvent repeated(QEvent::KeyRelease, Qt::Key_F5, Qt::NoModifier, QString(), true);
    QApplication::sendEvent(window->PanelClient, &repeated);
    EXPECT_TRUE(tool.calls.empty());
    Key(Qt::Key_F1);
    EXPECT_EQ(tool.calls, V{"KeyUp"});
    EXPECT_FLOAT_EQ(Scene()->head, -std::numbers::pi_v<float> / 2);
    EXPECT_FLOAT_EQ(Scene()->pitch, 0.0f);
    EXPECT_TRUE(Scene()->ortho);
    EXPECT_EQ(window->panes[0].label->GetCaption(), L"Ortho");
    EXPECT_EQ(window->activePane, 0);
}

TEST_F(FormMainInput, AShortcutFileBindingFollowsTheKeyOfEachLayout)
{
    // Copied before Open, because the bindings are expected to be in force as soon as the window
    // is up.
    fs::copy_file(fs::path(ZR_FIXTURES) / "app" / "snap_y_shortcut.dat", folder / "Data" / "shortcut.dat",
                  fs::copy_options::overwrite_existing);
    Open();
    TMaxButton* snapX = window->FindButton("BtnSnapX");
    // The button starts down and a bound key toggles it, so the three hits below read up, down,
    // up. Starting from the wrong state would turn those expectations round.
    ASSERT_TRUE(snapX->GetDown());
    Key(Qt::Key_Y, Qt::NoModifier, 52, "y");  // German: Y where US keyboards have Z
    EXPECT_FALSE(snapX->GetDown());
    Key(Qt::Key_Y, Qt::NoModifier, 29, "y");  // French
    EXPECT_TRUE(snapX->GetDown());
    // This letter has no Latin counterpart, so the key's position decides: keycode 29 is where US
    // keyboards have Y.
    Key(0x041D, Qt::NoModifier, 29, QString::fromUtf8("н"));  // Russian
    EXPECT_FALSE(snapX->GetDown());
    // The same keycode 52 fired as the German Y above. Here the layout gives a Latin Z, and the
    // letter wins over the position.
    Key(Qt::Key_Z, Qt::NoModifier, 52, "z");  // US Z: not bound
    EXPECT_FALSE(snapX->GetDown());
}

TEST_F(FormMainInput, APensPressureReachesTheNextEdit)
{
    Open();
    // Builds a tablet event as Qt would deliver it: a move names no changed button, and a release
    // leaves none held. Leaving proximity is sent to the application object, where Qt reports it,
    // and the other types go to the pane.
    const auto pen = [&](QEvent::Type type, QPointingDevice::PointerType pointer, qreal pressure, QPointF at) {
        QPointingDevice device("pen", 7, QInputDevice::DeviceType::Stylus, pointer,
                               QInputDevice::Capability::Position | QInputDevice::Capability::Pressure, 1, 2);
        QTabletEvent event(type, &device, at, Pane()->mapToGlobal(at), pressure, 0, 0, 0, 0, 0, Qt::NoModifier,
                           type == QEvent::TabletMove ? Qt::NoButton : Qt::LeftButton,
                           type == QEvent::TabletRelease ? Qt::NoButton : Qt::MouseButtons(Qt::LeftButton));
        QApplication::sendEvent(type == QEvent::TabletLeaveProximity ? static_cast<QObject*>(qApp) : Pane(),
                                &event);
    };
    // A click logs a press and a release; the options returned are a copy of those the release
    // saw.
    const auto click = [&] {
        QTest::mouseClick(Pane(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
        return tool.options.back();
    };
    EXPECT_FLOAT_EQ(click().pressure, 1.0f);
    // Together with the later checks this shows the three values of tabletCursor: 0 without a pen,
    // 1 for the pen tip and 2 for the eraser.
    EXPECT_EQ(tool.options.back().tabletCursor, 0);

    pen(QEvent::TabletPress, QPointingDevice::PointerType::Pen, 0.3, QPointF(20, 20));
    EXPECT_FLOAT_EQ(click().pressure, 0.3f);
    EXPECT_EQ(tool.options.back().tabletCursor, 1);
    pen(QEvent::TabletMove, QPointingDevice::PointerType::Pen, 0.0, QPointF(21, 20));
    EXPECT_FLOAT_EQ(click().pressure, 1.0f);  // a pen off the tablet: full pressure
    // The eraser pressed without a change counts only with the next packet.
    pen(QEvent::TabletPress, QPointingDevice::PointerType::Eraser, 0.0, QPointF(21, 20));
    // The pressure is 0.0 as in the packet before, so the switch to the eraser goes unnoticed and
    // the cursor stays 1. The move with pressure 0.5 brings the change, and the next click sees 2.
    EXPECT_EQ(click().tabletCursor, 1);
    pen(QEvent::TabletMove, QPointingDevice::PointerType::Eraser, 0.5, QPointF(21, 20));
    EXPECT_EQ(click().tabletCursor, 2);

    pen(QEvent::TabletLeaveProximity, QPointingDevice::PointerType::Eraser, 0.0, QPointF(21, 20));
    EXPECT_FLOAT_EQ(click().pressure, 1.0f);
    EXPECT_EQ(tool.options.back().tabletCursor, 0);
}

TEST_F(FormMainInput, EveryKeyOfTheShortcutEditorFiresItsMenuItemFromSomeLayout)
{
    Open();
    QAction* item = window->FindAction("MenuSelectAll");
    // Clears the bindings of the whole menu first, so that no other item can claim a key meant for
    // MenuSelectAll.
    for (QAction* action : window->MenuMain->findChildren<QAction*>())
        SetActionShortCut(*action, MKeyRecord{});
    int fired = 0;
    QObject::connect(item, &QAction::triggered, [&] { ++fired; });
    // The event each layout gives for a key: Qt's key, keypad, X keycode.
    const struct {
        // The code stored in a shortcut record. It may appear in several rows: A must be found
        // both from the Russian letter at keycode 38 and from the AZERTY A at keycode 24.
        uint16_t code;
        int qtKey;
        // Separates codes that share a Qt key: Key_Plus means 107 on the keypad and 187 elsewhere,
        // and Key_Slash means 111 or 191.
        bool keypad;
        quint32 scanCode;
    } events[] = {
        // Russian letters by their keys' US positions; AZERTY A and Q,
        // QWERTZ Y and Z.
        {'A', 0x0424, false, 38}, {'B', 0x0418, false, 56}, {'C', 0x0421, false, 54}, {'D', 0x0412, false, 40},
        {'E', 0x0423, false, 26}, {'F', 0x0410, false, 41}, {'G', 0x041F, false, 42}, {'H', 0x0420, false, 43},
        {'I', 0x0428, false, 31}, {'J', 0x041E, false, 44}, {'K', 0x041B, false, 45}, {'L', 0x0414, false, 46},
        {'M', 0x042C, false, 58}, {'N', 0x0422, false, 57}, {'O', 0x0429, false, 32}, {'P', 0x0417, false, 33},
        {'Q', 0x0419, false, 24}, {'R', 0x041A, false, 27}, {'S', 0x042B, false, 39}, {'T', 0x0415, false, 28},
        {'U', 0x0413, false, 30}, {'V', 0x041C, false, 55}, {'W', 0x0426, false, 25}, {'X', 0x0427, false, 53},
        {'Y', 0x041D, false, 29}, {'Z', 0x042F, false, 52},
        {'A', Qt::Key_A, false, 24}, {'Q', Qt::Key_Q, false, 38}, {'Y', Qt::Key_Y, false, 52},
        {'Z', Qt::Key_Z, false, 29},
        {8, Qt::Key_Backspace, false, 22}, {9, Qt::Key_Tab, false, 23}, {19, Qt::Key_Pause, false, 127},
        {27, Qt::Key_Escape, false, 9}, {28, Qt::Key_Henkan, false, 100}, {29, Qt::Key_Muhenkan, false, 102},
        {32, Qt::Key_Space, false, 65}, {33, Qt::Key_PageUp, false, 112}, {34, Qt::Key_PageDown, false, 117},
        {35, Qt::Key_End, false, 115}, {36, Qt::Key_Home, false, 110}, {45, Qt::Key_Insert, false, 118},
        {46, Qt::Key_Delete, false, 119}, {106, Qt::Key_Asterisk, true, 63}, {107, Qt::Key_Plus, true, 86},
        {111, Qt::Key_Slash, true, 106}, {120, Qt::Key_F9, false, 75}, {122, Qt::Key_F11, false, 95},
        {123, Qt::Key_F12, false, 96}, {144, Qt::Key_NumLock, false, 77}, {145, Qt::Key_ScrollLock, false, 78},
        // Japanese ":", QWERTZ "+", AZERTY ",", then the Japanese keys.
        {186, Qt::Key_Colon, false, 48}, {187, Qt::Key_Plus, false, 35}, {188, Qt::Key_Comma, false, 58},
        {190, Qt::Key_Period, false, 60}, {191, Qt::Key_Slash, false, 61}, {192, Qt::Key_At, false, 34},
        {219, Qt::Key_BracketLeft, false, 35}, {220, Qt::Key_yen, false, 132},
        {221, Qt::Key_BracketRight, false, 51}, {222, Qt::Key_AsciiCircum, false, 21},
        {226, Qt::Key_Backslash, false, 97}, {226, Qt::Key_Less, false, 94},
        {240, Qt::Key_Eisu_toggle, false, 66}, {242, Qt::Key_Hiragana_Katakana, false, 101},
        {244, Qt::Key_Zenkaku_Hankaku, false, 49},
    };
    std::set<uint16_t> reached;
    for (const auto& e : events) {
        // Binds one code at a time and resets the counter, so a count of 1 belongs to this event
        // alone; 0 would be a missed key and 2 a double firing.
        SetActionShortCut(*item, MKeyRecord{e.code, 0, 0, 0});
        fired = 0;
        Key(e.qtKey, e.keypad ? Qt::KeypadModifier : Qt::NoModifier, e.scanCode);
        EXPECT_EQ(fired, 1) << "key code " << e.code << " from Qt key " << std::hex << e.qtKey;
        reached.insert(e.code);
    }
    // Compares the table with the editor's own list, leaving out entry 0. A key added to the
    // editor without a matching row above fails here, so the two have to grow together.
    for (int c = 1; c < kShortcutKeyChoiceCount; ++c)
        EXPECT_TRUE(reached.count(static_cast<uint16_t>(kShortcutKeyChoices[c].code))) << kShortcutKeyChoices[c].code;
}

} // namespace
