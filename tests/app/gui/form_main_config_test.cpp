// End to end: the real main window's configuration item stores the dialog's
// values, applies them again and relabels the buttons after the shortcut
// editor, with either button.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <utility>
#include <vector>
#include <string>

#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QTest>
#include <QTimer>

#include "app/gui/form_main.h"
#include "formats/gui/radio_group.h"
#include "settings/gui/dlg_config.h"
#include "settings/settings_paths.h"
#include "settings/settings_record.h"
#include "tests/app/gui/menu_choice.h"
#include "tests/platform/fake_ui_services.h"
#include "ui/gui/dlg_shortcut_editor.h"
#include "ui/gui/form_debug.h"
#include "ui/gui/max_button.h"
#include "ui/gui/vcl_button.h"

namespace fs = std::filesystem;

namespace {

// Runs the real window on a copy of the data, with the home folders turned to a folder of the
// test's own. RunConfig opens the dialog and lets a test act inside it; the tests then read the
// global settings, the files and the window.
class FormMainConfigTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process number keeps test programs that run side by side apart, and the counter the
        // tests within one process, as in zorva_config_1234_0 and zorva_config_1234_1.
        static std::atomic<int> counter{0};
        folder = fs::temp_directory_path() /
                 ("zorva_config_" + std::to_string(getpid()) + "_" + std::to_string(counter++));
        fs::remove_all(folder);
        fs::create_directories(folder / "home");
        // Copied and not used in place, because a test below adds a line to a style file.
        fs::copy(fs::path(ZR_SOURCE_DIR) / "data", folder / "Data", fs::copy_options::recursive);
        // No update check leaves the machine.
        fs::remove(folder / "Data" / "web.dat");
        // Settings, shortcuts and associations stay in the test's folder.
        for (const char* variable : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME"}) {
            // The old value is copied into a string before setenv may replace it. nullopt keeps a
            // variable that was not set apart from one set to an empty text, so TearDown can
            // restore either.
            const char* value = std::getenv(variable);
            saved.emplace_back(variable, value ? std::optional<std::string>(value) : std::nullopt);
            setenv(variable, (folder / "home").c_str(), 1);
        }
        SetLanguageChoiceDialogFactory({});
        // The paths must be set before the window is built. The program's path is given as lying
        // in the folder, beside Data.
        InitPathsAndLanguage((folder / "zorva").wstring());
        window = std::make_unique<TFormMain>(nullptr);
        window->show();
        QApplication::processEvents();
        ui.boxes.clear();  // the beginner-mode note of the first showing
    }
    void TearDown() override
    {
        // The window goes first, while the variables still lead to the test's folder and the
        // folder still exists.
        window.reset();
        for (const auto& [variable, value] : saved) {
            if (value)
                setenv(variable, value->c_str(), 1);
            else
                unsetenv(variable);
        }
        fs::remove_all(folder);
    }

    // Chooses the item, or clicks the command panel's button, with the dialog handled by act.
    template <class Act>
    void RunConfig(Act act, bool byButton = false)
    {
        // Shows that act ran to its end. An ASSERT that fails inside the timer's function leaves
        // that function alone, so without the flag the test would go on as if the dialog had been
        // handled.
        bool handled = false;
        // Set before the dialog is opened, as the call that opens it returns when the dialog is
        // closed. The timer fires in the dialog's own event loop, and act must close the dialog or
        // RunConfig does not come back.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<TDlgConfig*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            act(*dialog);
            handled = true;
        });
        if (byButton)
            QTest::mouseClick(window->FindButton("BtnConfig"), Qt::LeftButton);
        else
            EXPECT_TRUE(ChooseMenuItem(*window, "MenuConfig"));
        EXPECT_TRUE(handled);
    }

    fs::path folder;
    std::vector<std::pair<const char*, std::optional<std::string>>> saved;
    // Declared before the window, so it is built earlier and destroyed later and is there for the
    // window's whole life.
    FakeUiServices ui;
    std::unique_ptr<TFormMain> window;
};

TEST_F(FormMainConfigTest, OkStoresTheSettingsAndGivesWayToTheSoftwareRenderer)
{
    // Switched on by hand, so that the change to off can be seen on any machine.
    QAction* openGL = window->FindAction("BtnOpenGL");
    openGL->setEnabled(true);
    openGL->setChecked(true);
    // Picks a value that differs from the present one: 2 becomes 1, and anything else becomes 2.
    const int statusBar = gIniInfo.StatusBar == 2 ? 1 : 2;
    const fs::path ini(gIniPath);
    RunConfig([&](TDlgConfig& dialog) {
        dialog.RadioStatusBar->SetItemIndex(statusBar);
        dialog.CheckOpenGL->setChecked(false);
        QTest::mouseClick(dialog.OkBtn, Qt::LeftButton);
    });
    EXPECT_EQ(gIniInfo.StatusBar, statusBar);
    EXPECT_FALSE(gIniInfo.OpenGLEnable);
    ASSERT_TRUE(fs::exists(ini));
    // Turning OpenGL off does more than uncheck it: the action is disabled and BtnZRR becomes the
    // checked renderer.
    EXPECT_FALSE(openGL->isEnabled());
    EXPECT_TRUE(window->FindAction("BtnZRR")->isChecked());
    EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(FormMainConfigTest, CancelAfterTheShortcutEditorStillKeepsItsKeys)
{
    const fs::path shortcuts = fs::path(gUserFileFolder) / "shortcut.dat";
    // Removed first, so that finding it at the end proves that this run wrote it.
    fs::remove(shortcuts);
    const int before = gIniInfo.StatusBar;
    RunConfig(
        [&](TDlgConfig& dialog) {
            // A change for Cancel to throw away, in contrast to the keys.
            dialog.RadioStatusBar->SetItemIndex(before == 2 ? 1 : 2);
            // A second timer within the first: the click on BtnShortcut waits in the editor's
            // loop, and by then the active modal widget is the editor and no longer the
            // configuration dialog.
            QTimer::singleShot(0, [] {
                auto* editor = qobject_cast<TDlgShortcutEditor*>(QApplication::activeModalWidget());
                ASSERT_NE(editor, nullptr);
                QTest::mouseClick(editor->OkBtn, Qt::LeftButton);
            });
            QTest::mouseClick(dialog.BtnShortcut, Qt::LeftButton);
            EXPECT_TRUE(dialog.KeysChanged());
            QTest::mouseClick(dialog.BtnCancel, Qt::LeftButton);
        },
        true);
    EXPECT_TRUE(fs::exists(shortcuts));
    EXPECT_EQ(gIniInfo.StatusBar, before);
}

TEST_F(FormMainConfigTest, OkWithoutChangesKeepsTheIniAndAppliesTheStyleAndBeginnerModeAgain)
{
    // A first OK writes the file, which then serves as the measure for the last line of the test.
    RunConfig([](TDlgConfig& dialog) { QTest::mouseClick(dialog.OkBtn, Qt::LeftButton); });
    // Read as binary, so the comparison covers each byte, line ends included.
    const auto read = [] {
        std::ifstream in(fs::path(gIniPath), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const std::string stored = read();
    ASSERT_FALSE(stored.empty());

    // The style file edited while the program runs, and a control beginner
    // mode hides shown behind the window's back.
    std::ofstream(folder / "Data" / "DefSmall.style", std::ios::app) << "BtnComRect 5 * * *\r\n";
    const bool basicMode = gIniInfo.BasicMode;
    // Set in the global settings and not through the dialog, so the window learns of it when OK
    // applies the settings again.
    gIniInfo.BasicMode = true;
    TMaxButton* mapping = window->FindButton("BtnComMapping");
    mapping->setVisible(true);
    RunConfig([](TDlgConfig& dialog) { QTest::mouseClick(dialog.OkBtn, Qt::LeftButton); });
    // isHidden tells that the control itself was hidden, whatever the state of its parents.
    EXPECT_TRUE(mapping->isHidden());
    // The 5 comes from the line added to the style file, so the style was read again.
    EXPECT_EQ(window->FindButton("BtnComRect")->x(), 5);
    // Put back before the last OK, which stores the settings; otherwise the file would differ from
    // the first one by this value.
    gIniInfo.BasicMode = basicMode;
    RunConfig([](TDlgConfig& dialog) { QTest::mouseClick(dialog.OkBtn, Qt::LeftButton); });
    EXPECT_EQ(read(), stored);
}

TEST_F(FormMainConfigTest, AShortcutFileThatCannotBeWrittenLeavesAQuietLine)
{
    // A folder where the file should be.
    const fs::path shortcuts = fs::path(gUserFileFolder) / "shortcut.dat";
    // The file has to go first, as a folder cannot be made where a file of that name stands.
    fs::remove(shortcuts);
    fs::create_directories(shortcuts);
    RunConfig([](TDlgConfig& dialog) {
        QTimer::singleShot(0, [] {
            auto* editor = qobject_cast<TDlgShortcutEditor*>(QApplication::activeModalWidget());
            ASSERT_NE(editor, nullptr);
            QTest::mouseClick(editor->OkBtn, Qt::LeftButton);
        });
        QTest::mouseClick(dialog.BtnShortcut, Qt::LeftButton);
        QTest::mouseClick(dialog.OkBtn, Qt::LeftButton);
    });
    const std::vector<std::wstring> lines = FormDebug->GetLines();
    // Looks for the text up to "code=" and leaves the number open, as it depends on the system.
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::wstring& line) {
        return line.find(L"Failed to save shortcut.dat (code=") != std::wstring::npos;
    }));
    // The line is written to the debug window without bringing it up, and no message box appears
    // either.
    EXPECT_TRUE(FormDebug->isHidden());
    EXPECT_TRUE(ui.boxes.empty());
    fs::remove(shortcuts);
}

} // namespace
