// The lock-selection switch and the selection memory through the real main
// window, by menu, button and the keys of several layouts.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QTest>

#include "app/gui/form_main.h"
#include "app/tool_protocol.h"
#include "model/document.h"
#include "model/object.h"
#include "model/undo_buffer.h"
#include "operations/process_menu.h"
#include "tests/app/gui/menu_choice.h"
#include "tests/app/gui/program_folder.h"
#include "tools/edit_callback_info.h"
#include "tools/edit_option.h"
#include "tests/platform/fake_ui_services.h"
#include "ui/gui/max_button.h"
#include "ui/gui/text_panel.h"
#include "ui/gui/vcl_font.h"
#include "ui/gui/vcl_panel.h"
#include "ui/vcl_colors.h"

namespace fs = std::filesystem;

namespace {

// Counts the paints of a widget.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override
    {
        paints += event->type() == QEvent::Paint;
        // Returning false passes the event on, so the widget paints as usual while it is being
        // counted.
        return false;
    }
    int paints = 0;
};

// An operation that records its runs and asks for an undo step.
class RecordingOperation final : public ProcessMenu {
public:
    void Execute(MDocument* doc, ViewContext*, EditOption* option, EditCallbackInfo* info) override
    {
        ++runs;
        shift = option->shiftKey;
        lock = option->lockSelect;
        document = doc;
        // These three fields are the operation's request to the window, which records the undo
        // step under undoName after Execute returns.
        info->updateUndo = true;
        info->undoName = "Recorded";
        info->redrawMask = EditCallbackInfo::kRedrawAll;
    }
    int runs = 0;
    // The fields start at -1, a value neither key state has, so a 0 read later proves that Execute
    // ran with Shift up.
    int shift = -1;
    int lock = -1;
    MDocument* document = nullptr;
};

// Shows the main window on a document whose first object holds one triangle with vertices 0, 1 and
// 2. The tests act through menu items, buttons and hand-built key events, and read the result from
// the document and the state of the controls. object is a plain pointer into that document, good
// only as long as the document keeps that very object; UndoKeyOfSeveralLayouts looks objects[0] up
// again after each undo and redo instead.
class FormMainSelectCommandsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = MakeProgramFolder("select_commands");
        window = std::make_unique<TFormMain>(nullptr);
        window->resize(800, 600);
        window->show();
        QApplication::processEvents();
        // A triangle in the document's one object.
        object = window->GetCurrentDocument()->objects[0];
        const int corners[3] = {object->AddVertex({0, 0, 0}), object->AddVertex({1, 0, 0}),
                                object->AddVertex({0, 1, 0})};
        object->AddFace(3, corners);
        // The triangle was added behind the window's back. Recording it as the current state
        // leaves no step to undo, and StoreAndRecallSlots relies on Undo being disabled from the
        // start.
        window->GetCurrentDocument()->UpdateCurrentUndo(false);
        // Every item shown: hidden items take no keys.
        window->SetBasicMode(false);
    }
    void TearDown() override
    {
        // The window is destroyed before its program folder is removed.
        window.reset();
        fs::remove_all(folder);
    }

    // Builds the event by hand because the QTest key helpers take no native scan code, and the
    // layout tests need one. sendEvent delivers it before returning, so a caller can check the
    // effect on the next line.
    void Press(int key, Qt::KeyboardModifiers modifiers, quint32 scanCode, const char* text)
    {
        QKeyEvent event(QEvent::KeyPress, key, modifiers, scanCode, 0, 0, QString::fromUtf8(text));
        QApplication::sendEvent(window->PanelClient, &event);
    }
    // Gives slot numbers in ascending order, so a result can be compared directly with a literal
    // list.
    std::vector<int> SelectedVertices() const
    {
        std::vector<int> selected;
        for (int i = 0; i < object->vertexSlots; ++i)
            if (object->vertices[i].select & 1)
                selected.push_back(i);
        return selected;
    }
    // Replaces the selection instead of adding to it; {0, v} means vertex v of object 0. The calls
    // go straight to the document and bring no repaint, which the paint counts in
    // StoreAndRecallSlots depend on.
    void Select(std::initializer_list<int> vertices)
    {
        window->GetCurrentDocument()->clearSelect(1 | 2 | 4);
        for (int v : vertices)
            window->GetCurrentDocument()->addSelectVertex({0, v}, false);
    }

    fs::path folder;
    FakeUiServices ui;
    std::unique_ptr<TFormMain> window;
    MObject* object = nullptr;
};

} // namespace

TEST_F(FormMainSelectCommandsTest, LockSwitchColoursItsPanel)
{
    QAction* lock = window->FindAction("MenuLockSelect");
    ASSERT_TRUE(lock->isEnabled());
    // The switch starts off. The panel shows it by font colour, grey text for off and window text
    // for on; both are system colour names, so ColorToRGB resolves them before the comparison.
    EXPECT_EQ(FontOf(*window->PanelLock).Color, ColorToRGB(clGrayText));
    ASSERT_TRUE(ChooseMenuItem(*window, *lock));
    EXPECT_TRUE(lock->isChecked());
    EXPECT_EQ(FontOf(*window->PanelLock).Color, ColorToRGB(clWindowText));
    // The status panel's click is the same switch.
    QTest::mouseClick(window->PanelLock, Qt::LeftButton);
    EXPECT_FALSE(lock->isChecked());
    EXPECT_EQ(FontOf(*window->PanelLock).Color, ColorToRGB(clGrayText));
    // The menu turned the lock on and the panel turned it off, so the space key, the third way in,
    // has to turn it on again.
    Press(Qt::Key_Space, Qt::NoModifier, 65, " ");
    EXPECT_TRUE(lock->isChecked());
}

TEST_F(FormMainSelectCommandsTest, StoreAndRecallSlots)
{
    // The view repainted where the tool windows lay before their first places.
    QApplication::processEvents();
    // Counting starts once the pending events are handled, which keeps the paints of the first
    // showing out of it.
    PaintCounter paints(window->panes[0].clientPanel);
    Select({0, 2});
    ASSERT_TRUE(ChooseMenuItem(*window, "MenuStoreSelect3"));
    QApplication::processEvents();
    // The baseline is taken after the store, so a redraw caused by storing does not count against
    // the recall below.
    const int afterStore = paints.paints;
    Select({1});
    // A slot never stored: nothing selected, nothing redrawn.
    QTest::mouseClick(window->FindButton("BtnRestore1"), Qt::LeftButton);
    // Repaints are posted, not done at once. Without running the events here, a redraw asked for
    // by the empty slot would go unseen and the count would match for the wrong reason.
    QApplication::processEvents();
    EXPECT_EQ(paints.paints, afterStore);
    window->GetCurrentDocument()->clearSelect(1 | 2 | 4);
    // Slot 3 was filled from the menu and is recalled by the button, so both have to reach the
    // same memory.
    QTest::mouseClick(window->FindButton("BtnRestore3"), Qt::LeftButton);
    EXPECT_EQ(SelectedVertices(), (std::vector<int>{0, 2}));
    QApplication::processEvents();
    EXPECT_GT(paints.paints, afterStore);
    // A recall changes the selection without recording an undo step.
    EXPECT_FALSE(window->FindAction("MenuUndo")->isEnabled());

    // Storing with nothing selected keeps what the slot held.
    window->GetCurrentDocument()->clearSelect(1 | 2 | 4);
    QTest::mouseClick(window->FindButton("BtnStore3"), Qt::LeftButton);
    ASSERT_TRUE(ChooseMenuItem(*window, "MenuRestoreSelect3"));
    EXPECT_EQ(SelectedVertices(), (std::vector<int>{0, 2}));
}

// Neither press carries Qt::Key_1: the key codes are those of the printed characters, while scan
// code 10 is common to both. Ctrl+Shift stores and Ctrl alone recalls, so vertex 1 comes back
// after the clear only if both presses reach the same slot.
TEST_F(FormMainSelectCommandsTest, SlotKeysOfSeveralLayouts)
{
    // Ctrl+Shift+1 as Qt delivers it on a US layout: the key of "!".
    Select({1});
    Press(Qt::Key_Exclam, Qt::ControlModifier | Qt::ShiftModifier, 10, "!");
    window->GetCurrentDocument()->clearSelect(1 | 2 | 4);
    // Ctrl+1 from the French layout's 1/& key.
    Press(Qt::Key_Ampersand, Qt::ControlModifier, 10, "&");
    EXPECT_EQ(SelectedVertices(), std::vector<int>{1});
}

// Every row carries the control character \x1a, 26 for the twenty-sixth letter, while key and scan
// code vary. The QWERTZ row has scan code 29, the same as the Ctrl+Y sent below for redo with text
// \x19, so the scan code alone cannot tell undo from redo.
TEST_F(FormMainSelectCommandsTest, UndoKeyOfSeveralLayouts)
{
    const struct {
        int key;
        quint32 scanCode;
        const char* text;
    } layouts[] = {
        {Qt::Key_Z, 52, "\x1a"},  // QWERTY
        {Qt::Key_Z, 29, "\x1a"},  // QWERTZ: the key where US keyboards have Y
        {0x042F, 52, "\x1a"},     // Russian: the Z key prints я
    };
    for (const auto& layout : layouts) {
        MDocument* doc = window->GetCurrentDocument();
        doc->objects[0]->vertices[0].pos.x += 1.0f;
        // The vertex was moved directly in the document, so the window is told that there are
        // edits before the step is recorded.
        window->SetEditsSinceLastUndo(true);
        window->RecordUndo(0, L"Move", false);
        // The passes build on each other: x goes from 0 to 1, back to 0 by undo and to 1 by redo,
        // and the next pass starts from 1. The checks are therefore relative to moved.
        const float moved = doc->objects[0]->vertices[0].pos.x;
        Press(layout.key, Qt::ControlModifier, layout.scanCode, layout.text);
        EXPECT_EQ(doc->objects[0]->vertices[0].pos.x, moved - 1.0f) << layout.scanCode;
        EXPECT_TRUE(window->FindAction("MenuRedo")->isEnabled());
        Press(Qt::Key_Y, Qt::ControlModifier, 29, "\x19");
        EXPECT_EQ(doc->objects[0]->vertices[0].pos.x, moved);
    }
}

TEST_F(FormMainSelectCommandsTest, MenuOperationsRunWithTheLiveKeys)
{
    RecordingOperation hide, hideUnselected;
    TMaxButton* button = window->FindButton("BtnHideFace");
    // BtnHideFace serves two operations, MenuHide on a plain click and MenuHideUnsel with Shift,
    // so both are taken away before the button is expected to be disabled.
    window->SetMenuOperation("MenuHide", nullptr);
    window->SetMenuOperation("MenuHideUnsel", nullptr);
    EXPECT_FALSE(button->isEnabled());
    EXPECT_FALSE(window->FindAction("MenuHide")->isEnabled());
    window->SetMenuOperation("MenuHide", &hide);
    window->SetMenuOperation("MenuHideUnsel", &hideUnselected);
    EXPECT_TRUE(button->isEnabled());
    EXPECT_TRUE(window->FindAction("MenuHide")->isEnabled());

    const auto hold = [&](Qt::KeyboardModifiers keys) {
        // The window system's key state, which the live query reads.
        if (keys & Qt::ShiftModifier)
            QTest::keyPress(window->windowHandle(), Qt::Key_Shift, keys);
        else
            QTest::keyRelease(window->windowHandle(), Qt::Key_Shift, keys);
        QApplication::processEvents();
    };
    hold(Qt::ShiftModifier);
    // Stops the test if the platform does not report the held key, since the run counts below
    // would then be wrong for another reason.
    ASSERT_EQ(QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier, Qt::ShiftModifier);
    QTest::mouseClick(button, Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_EQ(hideUnselected.runs, 1);
    EXPECT_EQ(hideUnselected.shift, 1);
    EXPECT_EQ(hide.runs, 0);
    // The menu item runs its own operation whatever the keys.
    ASSERT_TRUE(ChooseMenuItem(*window, "MenuHide", Qt::ShiftModifier));
    EXPECT_EQ(hide.runs, 1);
    hold(Qt::NoModifier);
    QTest::mouseClick(button, Qt::LeftButton);
    // The menu choice made the first run and this plain click the second; the click with Shift
    // went to hideUnselected.
    EXPECT_EQ(hide.runs, 2);
    EXPECT_EQ(hide.shift, 0);
    EXPECT_EQ(hide.document, window->GetCurrentDocument());

    // The result is handled: the step recorded under the operation's name.
    EXPECT_TRUE(window->FindAction("MenuUndo")->isEnabled());
    EXPECT_EQ(window->GetCurrentDocument()->undoBuffer->GetCurrent()->name, L"Recorded");

    // The lock reaches the operation; a drag in a pane stops it.
    ASSERT_TRUE(ChooseMenuItem(*window, "MenuLockSelect"));
    ASSERT_TRUE(ChooseMenuItem(*window, "MenuHide"));
    EXPECT_EQ(hide.lock, 1);
    // A nonzero state stands for a drag in progress. The menu item can still be chosen, but
    // neither it nor Ctrl+H runs the operation, so runs stays at 3: menu with Shift, plain click,
    // menu under the lock.
    window->PaneDragState = 1;
    ASSERT_TRUE(ChooseMenuItem(*window, "MenuHide"));
    Press(Qt::Key_H, Qt::ControlModifier, 43, "\x08");
    EXPECT_EQ(hide.runs, 3);
    window->PaneDragState = 0;
    Press(Qt::Key_H, Qt::ControlModifier, 43, "\x08");
    EXPECT_EQ(hide.runs, 4);

    // Items without an operation run nothing.
    window->SetMenuOperation("MenuHide", nullptr);
    QTest::mouseClick(window->FindButton("BtnSelectAll"), Qt::LeftButton);
    EXPECT_FALSE(window->FindAction("MenuHide")->isEnabled());
    // ChooseMenuItem reports a disabled item as a test failure of its own. The macro catches that
    // failure and passes only if its message contains the given text.
    EXPECT_NONFATAL_FAILURE(ChooseMenuItem(*window, "MenuHide"), "MenuHide in MenuSelectAttr is disabled");
    EXPECT_EQ(hide.runs, 4);
    // MenuHideUnsel still has its operation, and that is enough to keep the shared button enabled.
    EXPECT_TRUE(button->isEnabled());
}

// Follows the round of a plug-in call: PrepareCallbackInfo comes before the changes, which are
// made straight on the document, CollectDocumentChanges turns them into callbackInfo, and
// ProcessCallbackInfo acts on that, here by recording an undo step.
TEST_F(FormMainSelectCommandsTest, PlugInChangesAreCollected)
{
    MDocument* doc = window->GetCurrentDocument();
    window->PrepareCallbackInfo();
    auto* added = new MObject(doc);
    doc->addObject(added, nullptr, false);
    added->SetModified();
    window->CollectDocumentChanges();
    EXPECT_STRNE(added->name, "");
    const EditCallbackInfo& info = window->GetToolProtocol().callbackInfo;
    EXPECT_TRUE(info.updateUndo);
    EXPECT_TRUE(info.currentObjectChanged);
    EXPECT_EQ(info.redrawMask, EditCallbackInfo::kRedrawAll);
    window->ProcessCallbackInfo();
    EXPECT_TRUE(window->FindAction("MenuUndo")->isEnabled());

    // Only the selection changed: no step, the snapshot takes it over.
    window->PrepareCallbackInfo();
    doc->addSelectVertex({0, 1}, false);
    // The flag is raised with no object added or removed, so updateUndo staying false shows that
    // the flag alone does not make a step.
    doc->objectListChanged = true;
    window->CollectDocumentChanges();
    EXPECT_FALSE(window->GetToolProtocol().callbackInfo.updateUndo);
}
