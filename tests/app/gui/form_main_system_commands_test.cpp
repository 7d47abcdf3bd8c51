// The help index and the grid dialog through the real main window.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>

#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QTest>
#include <QTimer>

#include "app/gui/dlg_grid.h"
#include "app/gui/form_main.h"
#include "settings/settings_paths.h"
#include "settings/settings_record.h"
#include "tests/app/gui/menu_choice.h"
#include "tests/platform/fake_ui_services.h"
#include "ui/gui/max_number_edit.h"
#include "ui/gui/vcl_button.h"

namespace fs = std::filesystem;

namespace {

// Each test gets a real main window in full mode over a temporary copy of the data folder. The
// tests choose menu items and read the result from the addresses and boxes that FakeUiServices
// collects, or from gIniInfo. Unlike a fixture with an open step, SetUp builds the window itself,
// so settings are changed afterwards in gIniInfo, before the command that reads them.
class FormMainSystemCommandsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        static std::atomic<int> counter{0};
        folder = fs::temp_directory_path() /
                 ("zorva_system_commands_" + std::to_string(getpid()) + "_" + std::to_string(counter++));
        fs::remove_all(folder);
        fs::create_directories(folder);
        fs::copy(fs::path(ZR_SOURCE_DIR) / "data", folder / "Data", fs::copy_options::recursive);
        SetLanguageChoiceDialogFactory({});
        InitPathsAndLanguage((folder / "zorva").wstring());
        window = std::make_unique<TFormMain>(nullptr);
        // Beginner mode hides menu items, and choosing a hidden one is reported as a failure.
        window->SetBasicMode(false);
        window->show();
        QApplication::processEvents();
    }
    void TearDown() override
    {
        window.reset();
        fs::remove_all(folder);
    }

    fs::path folder;
    FakeUiServices ui;
    std::unique_ptr<TFormMain> window;
};

} // namespace

TEST_F(FormMainSystemCommandsTest, HelpIndexOpensTheContentsPage)
{
    // The copied folder holds just the data, so the test makes the page itself, where the Japanese
    // start looks for it.
    fs::create_directories(folder / "help" / "japanese" / "html");
    std::ofstream(folder / "help" / "japanese" / "html" / "index.htm") << "<html></html>";
    ASSERT_TRUE(ChooseMenuItem(*window, "MenuHelpIndex"));
    ASSERT_EQ(ui.urls.size(), 1u);
    EXPECT_NE(ui.urls[0].find("/help/japanese/html/index.htm"), std::string::npos) << ui.urls[0];
    EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(FormMainSystemCommandsTest, GridDialogEditsTheSettings)
{
    gIniInfo.GridSize = 10;
    gIniInfo.GridAxis = 1;
    gIniInfo.MeshSize2 = 400;
    gIniInfo.MeshInterval = 25;
    gIniInfo.MeshAuto = false;
    // Makes the same edits each time and ends with OK or Cancel, so the two runs differ in nothing
    // but the button. The timer fires inside the modal dialog that the menu choice opens.
    const auto run = [&](bool ok) {
        QTimer::singleShot(0, window.get(), [ok] {
            auto* dialog = qobject_cast<TDlgGrid*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->EditMeshInterval->GetPosition(), 25);
            dialog->EditGridSize->FSetPosition(15);
            dialog->CheckY->setChecked(true);
            QTest::mouseClick(dialog->CheckMeshAuto, Qt::LeftButton);
            QTest::mouseClick(ok ? dialog->OkBtn : dialog->BtnCancel, Qt::LeftButton);
        });
        EXPECT_TRUE(ChooseMenuItem(*window, "MenuGrid"));
    };
    // Cancel comes first: the unchanged values then also show that the second run starts from 25
    // again.
    run(false);
    EXPECT_EQ(gIniInfo.GridSize, 10);
    EXPECT_FALSE(gIniInfo.MeshAuto);
    run(true);
    EXPECT_EQ(gIniInfo.GridSize, 15);
    // CheckY adds bit 2 to the axis bit 1 that was set, giving 3.
    EXPECT_EQ(gIniInfo.GridAxis, 1 | 2);
    EXPECT_TRUE(gIniInfo.MeshAuto);
    // With the automatic mesh ticked and a grid of 15, the interval of 25 is stored as 60, while
    // MeshSize2 keeps its 400.
    EXPECT_EQ(gIniInfo.MeshInterval, 60);
    EXPECT_EQ(gIniInfo.MeshSize2, 400);
}
