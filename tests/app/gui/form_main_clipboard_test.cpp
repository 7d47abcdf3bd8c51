// Cut, copy and paste of faces through the real main window and the
// desktop's clipboard: by the keys in one window, and into a second
// program on the same display server.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <thread>

#include <unistd.h>

#include <QApplication>
#include <QKeyEvent>
#include <QProcess>

#include "app/gui/form_main.h"
#include "model/document.h"
#include "model/object.h"
#include "model/undo_buffer.h"
#include "settings/settings_paths.h"
#include "tests/app/gui/menu_choice.h"
#include "ui/gui/qt_ui_services.h"

namespace fs = std::filesystem;

namespace {

// The desktop's clipboard; boxes are counted instead of shown.
class ClipboardUiServices : public TQtUiServices {
public:
    // Answers Ok at once, so no modal box can stall a test, and the count lets the tests demand
    // that none was asked for. Everything else, the clipboard included, is inherited from the Qt
    // services.
    MBoxAnswer MessageBox(const std::wstring&, const std::wstring&, MBoxIcon, MBoxButtons) override
    {
        ++boxes;
        return MBoxAnswer::Ok;
    }
    int boxes = 0;
};

// Set in the second program, which only pastes.
constexpr char kPasteChild[] = "ZR_CLIPBOARD_PASTE_CHILD";

class FormMainClipboardTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The second program runs this SetUp while the first is still alive. The process id keeps
        // their folders apart, and the counter does so for tests within one process.
        static std::atomic<int> counter{0};
        folder = fs::temp_directory_path() /
                 ("zorva_clipboard_" + std::to_string(getpid()) + "_" + std::to_string(counter++));
        fs::remove_all(folder);
        fs::create_directories(folder);
        fs::copy(fs::path(ZR_SOURCE_DIR) / "data", folder / "Data", fs::copy_options::recursive);
        // The services are replaced before the paths and the window are set up, and the former
        // ones are kept for TearDown.
        previous = SetUiServices(&ui);
        SetLanguageChoiceDialogFactory({});
        InitPathsAndLanguage((folder / "zorva").wstring());
        window = std::make_unique<TFormMain>(nullptr);
        window->resize(800, 600);
        window->show();
        window->SetBasicMode(false);
        QApplication::processEvents();
    }
    void TearDown() override
    {
        // The window is destroyed while its services are still installed; they are switched back
        // before the ui member dies.
        window.reset();
        SetUiServices(previous);
        fs::remove_all(folder);
    }
    MDocument* Doc() const { return window->GetCurrentDocument(); }
    // Builds the key event by hand with its scan code and the control character that Ctrl gives
    // with the letter: C is the 3rd letter, hence 0x03, and V the 22nd, hence 0x16. It goes
    // straight to the client panel, so keyboard focus plays no part.
    void PressCtrl(int key, quint32 scanCode, const char* text)
    {
        QKeyEvent event(QEvent::KeyPress, key, Qt::ControlModifier, scanCode, 0, 0, QString::fromUtf8(text));
        QApplication::sendEvent(window->PanelClient, &event);
        QApplication::processEvents();
    }
    // Two selected triangles in the document's object.
    void SelectTwoTriangles()
    {
        MObject* object = Doc()->objects[0];
        // The bits of i give the corners of a unit square: (0,0), (1,0), (0,1), (1,1).
        for (int i = 0; i < 4; ++i)
            object->AddVertex({float(i & 1), float(i >> 1), 0.0f});
        // The triangles 0-1-2 and 1-3-2 share the edge between vertices 1 and 2, so two faces need
        // only four vertices.
        object->AddFace4(3, 0, 1, 2, 0);
        object->AddFace4(3, 1, 3, 2, 0);
        Doc()->UpdateCurrentUndo(false);
        Doc()->addSelectFace({0, 0}, true);
        Doc()->addSelectFace({0, 1}, true);
    }

    fs::path folder;
    ClipboardUiServices ui;
    MUiServices* previous = nullptr;
    std::unique_ptr<TFormMain> window;
};

TEST_F(FormMainClipboardTest, CopyAndPasteByTheKeysMakeOneUndoLevel)
{
    // The second program inherits this test in its executable; the skip keeps it from copying and
    // from starting yet another program.
    if (std::getenv(kPasteChild))
        GTEST_SKIP() << "the second program only pastes";
    SelectTwoTriangles();
    PressCtrl(Qt::Key_C, 54, "\x03");
    // Counted after the copy, so the difference below belongs to the paste alone.
    const int levels = Doc()->undoBuffer->GetUndoCount();
    PressCtrl(Qt::Key_V, 55, "\x16");
    ASSERT_EQ(Doc()->objectCount, 2);
    EXPECT_EQ(Doc()->objects[1]->liveFaceCount, 2);
    EXPECT_EQ(Doc()->currentObject, 1);
    EXPECT_EQ(Doc()->undoBuffer->GetUndoCount(), levels + 1);
    EXPECT_EQ(ui.boxes, 0);
    ASSERT_TRUE(window->FindAction("MenuUndo")->isEnabled());
    ASSERT_TRUE(ChooseMenuItem(*window, "MenuUndo"));
    EXPECT_EQ(Doc()->countObject(), 1);

    // A second program on the same display server pastes the same faces
    // while this one, the clipboard's owner, keeps serving it.
    if (!std::getenv("ZR_TEST_PLATFORM"))
        return;
    // Sharing the clipboard between two processes needs a display server, so this part insists on
    // the xcb platform.
    ASSERT_EQ(QGuiApplication::platformName().toStdString(), "xcb");
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(kPasteChild, "1");
    child.setProcessEnvironment(env);
    // Starts this same executable, limited to the one pasting test.
    child.start(QCoreApplication::applicationFilePath(),
                {"--gtest_filter=FormMainClipboardTest.PastesAsSecondProgram"});
    ASSERT_TRUE(child.waitForStarted(10000));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(90);
    // The loop keeps handling events because under X11 the clipboard's owner has to answer each
    // request for its data. A blocking wait would leave the second program's paste without an
    // answer.
    while (child.state() != QProcess::NotRunning && std::chrono::steady_clock::now() < deadline) {
        QApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_EQ(child.state(), QProcess::NotRunning) << "the second program did not finish";
    // A gtest program exits with 0 only if its tests passed; otherwise its output is shown here.
    EXPECT_EQ(child.exitCode(), 0) << child.readAllStandardOutput().toStdString();
}

TEST_F(FormMainClipboardTest, PastesAsSecondProgram)
{
    // The test relies on faces that another process has put on the clipboard, so it refuses to run
    // without the variable.
    ASSERT_TRUE(std::getenv(kPasteChild)) << "run by the copying test as its second program";
    // Nothing was copied in this process, so the item can be enabled only by what the other
    // program offers.
    ASSERT_TRUE(window->FindAction("MenuPaste")->isEnabled());
    ASSERT_TRUE(ChooseMenuItem(*window, "MenuPaste"));
    ASSERT_EQ(Doc()->objectCount, 2);
    EXPECT_EQ(Doc()->objects[1]->liveFaceCount, 2);
    // Four and not six: the vertices shared by the two triangles are still shared after the trip
    // between processes.
    EXPECT_EQ(Doc()->objects[1]->liveVertexCount, 4);
    EXPECT_EQ(ui.boxes, 0);
}

} // namespace
