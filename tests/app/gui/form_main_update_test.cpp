// The real main window's homepage and update check against a loopback
// server: the Help menu's items, the check on a worker thread while the
// window goes on (a timer fires, the item is disabled, a second check does
// not start), the automatic check of the first showing, and closing during
// a check. Nothing leaves 127.0.0.1.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>

#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QTest>
#include <QTimer>

#include "app/gui/form_main.h"
#include "app/http_get_curl.h"
#include "settings/settings_paths.h"
#include "settings/settings_record.h"
#include "settings/version_info.h"
#include "tests/app/gui/menu_choice.h"
#include "tests/app/loopback_http_server.h"
#include "tests/platform/fake_ui_services.h"

namespace fs = std::filesystem;

namespace {

// Runs each test on a real TFormMain over a temporary program folder, with message boxes and
// opened addresses collected in `ui` and the update file served by `server`. A test scripts the
// server first, then writes web.dat with its address, then opens the window, so that everything
// the check reads is in place before the window exists. A menu choice or the first showing starts
// the check, and WaitForBoxes runs events until its outcome arrives as a message box. TearDown
// destroys the window before it removes the folder.
class FormMainUpdateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps parallel test processes apart and the counter separates the tests
        // within one process.
        static std::atomic<int> counter{0};
        folder = fs::temp_directory_path() /
                 ("zorva_form_update_" + std::to_string(getpid()) + "_" + std::to_string(counter++));
        // A folder left behind under the same name would make the copy below throw, since fs::copy
        // without an overwrite option refuses existing files.
        fs::remove_all(folder);
        fs::create_directories(folder);
        fs::copy(fs::path(ZR_SOURCE_DIR) / "data", folder / "Data", fs::copy_options::recursive);
        SetLanguageChoiceDialogFactory({});
    }
    void TearDown() override
    {
        window.reset();
        fs::remove_all(folder);
    }

    void WriteWebDat(const std::string& check)
    {
        // The temporary stream closes at the end of the statement, so the file is complete when
        // the window is opened. `check` goes in unescaped and must hold no XML markup characters.
        std::ofstream(folder / "Data" / "web.dat")
            << "<ZorvaneWeb><Homepage>https://zorvane.example.org/</Homepage><UpdateCheckURL>" << check
            << "</UpdateCheckURL></ZorvaneWeb>";
    }
    TFormMain& Open(const std::string& ini)
    {
        // `ini` lands straight after the [Interface] keys, so it has to begin with its own section
        // header, or its keys would belong to [Interface].
        std::ofstream(folder / "Zorva.ini") << "[Interface]\nLanguage=\nBasicMode=0\n" << ini;
        InitPathsAndLanguage((folder / "zorva").wstring());
        window = std::make_unique<TFormMain>(nullptr);
        // Stays below the 5000 ms of WaitForBoxes, so a request without an answer times out before
        // the wait does.
        window->IdHTTPUpdate->totalTimeoutMs = 2000;
        return *window;
    }
    static std::string Reply(const std::wstring& number)
    {
        // Narrows character by character, which is right only for ASCII such as a version number.
        return "<Update><LiteEdition><LatestVersion number=\"" + std::string(number.begin(), number.end()) +
               "\" name=\"Next\"><GoURL>https://zorvane.example.org/next/</GoURL></LatestVersion></LiteEdition></Update>";
    }
    // The window as a user has it, for its menus.
    TFormMain& Shown(const std::string& ini)
    {
        TFormMain& form = Open(ini);
        form.show();
        QApplication::processEvents();
        return form;
    }
    bool WaitForBoxes(size_t count)
    {
        return QTest::qWaitFor([&] { return ui.boxes.size() >= count; }, 5000);
    }

    fs::path folder;
    FakeUiServices ui;
    LoopbackHttpServer server;
    // Declared after `ui` and `server`, so it is destroyed before them even if TearDown did not
    // reset it.
    std::unique_ptr<TFormMain> window;
};

} // namespace

TEST_F(FormMainUpdateTest, TheMenuCheckRunsOffTheWindowsThreadAndReportsTheLatestVersion)
{
    server.Reply("/update.xml", 200, Reply(GetExeFileVersion()));
    WriteWebDat(server.Url("/update.xml"));
    // CheckUpdate=0 keeps the automatic check out, so the one request counted at the end is the
    // menu's.
    TFormMain& form = Shown("[System]\nCheckUpdate=0\n");
    QAction* item = form.FindAction("MenuUpdateCheck");
    EXPECT_EQ(item->text().toStdWString(), L"アップデートのチェック(&U)");
    ASSERT_TRUE(item->isEnabled());
    ASSERT_TRUE(ChooseMenuItem(form, *item));
    EXPECT_FALSE(item->isEnabled());
    ASSERT_TRUE(WaitForBoxes(1));
    EXPECT_EQ(ui.boxes[0].text, L"最新版です。");
    EXPECT_TRUE(item->isEnabled());
    EXPECT_FALSE(form.IsCheckingForUpdate());
    EXPECT_EQ(server.Requests().size(), 1u);
}

TEST_F(FormMainUpdateTest, TheWindowGoesOnDuringAStallAndASecondCheckWaits)
{
    server.Stall("/stall");
    WriteWebDat(server.Url("/stall"));
    TFormMain& form = Shown("[System]\nCheckUpdate=0\n");
    form.IdHTTPUpdate->totalTimeoutMs = 800;
    bool fired = false;
    // Records whether the box was still absent when the timer ran. A window blocked until the 800
    // ms timeout would run it late and leave `fired` false.
    QTimer::singleShot(100, [&] { fired = ui.boxes.empty(); });
    ASSERT_TRUE(ChooseMenuItem(form, "MenuUpdateCheck"));
    // The item is disabled meanwhile; the handler's own guard holds too.
    form.MenuUpdateCheckClick();
    ASSERT_TRUE(WaitForBoxes(1));
    EXPECT_TRUE(fired);
    // rfind with position 0 is a prefix test; the rest of the message is left open.
    EXPECT_EQ(ui.boxes[0].text.rfind(L"アップデート情報を取得できませんでした。\n時間を置いてから", 0), 0u);
    QTest::qWait(100);
    EXPECT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(server.Requests().size(), 1u);
}

TEST_F(FormMainUpdateTest, ClosingDuringACheckAbortsItWithoutAMessage)
{
    server.Stall("/stall");
    WriteWebDat(server.Url("/stall"));
    TFormMain& form = Shown("[System]\nCheckUpdate=0\n");
    // Far above the 5 seconds allowed below, so close() can pass only by aborting the request, not
    // by waiting for its timeout.
    form.IdHTTPUpdate->totalTimeoutMs = 20000;
    ASSERT_TRUE(ChooseMenuItem(form, "MenuUpdateCheck"));
    ASSERT_TRUE(form.IsCheckingForUpdate());
    // Makes sure the request is already with the server, so that the close meets a check in
    // flight.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !server.Requests().empty(); }, 5000));
    const auto start = std::chrono::steady_clock::now();
    form.close();
    EXPECT_FALSE(form.IsCheckingForUpdate());
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    QTest::qWait(50);
    EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(FormMainUpdateTest, ADueCheckAtTheFirstShowingOffersTheNewerVersion)
{
    server.Reply("/update.xml", 200, Reply(L"999.0"));
    WriteWebDat(server.Url("/update.xml"));
    ui.answer = MBoxAnswer::Yes;
    TFormMain& form = Open("[System]\nCheckUpdate=1\nCheckUpdateDays=7\nCheckUpdatePrevious=0\n");
    form.show();
    ASSERT_TRUE(WaitForBoxes(1));
    EXPECT_EQ(ui.boxes[0].text, L"最新版の Next があります。\nダウンロードページを開きますか？");
    EXPECT_EQ(ui.boxes[0].buttons, MBoxButtons::YesNo);
    EXPECT_EQ(ui.urls, std::vector<std::string>{"https://zorvane.example.org/next/"});
    EXPECT_GT(gIniInfo.CheckUpdatePrevious, 40000);

    // Not due: nothing is fetched.
    const size_t requests = server.Requests().size();
    // Three days back against an interval of seven, so the next check is still four days off.
    const int previous = gIniInfo.CheckUpdatePrevious - 3;
    // Open builds the new window before it assigns the pointer, so without this reset two main
    // windows would exist for a moment.
    window.reset();
    Open("[System]\nCheckUpdate=1\nCheckUpdateDays=7\nCheckUpdatePrevious=" + std::to_string(previous) + "\n").show();
    QTest::qWait(300);
    EXPECT_EQ(server.Requests().size(), requests);
    EXPECT_EQ(gIniInfo.CheckUpdatePrevious, previous);
}

TEST_F(FormMainUpdateTest, TheHomepageItemReachesTheOpener)
{
    WriteWebDat("");
    TFormMain& form = Shown("[System]\nCheckUpdate=0\n");
    QAction* item = form.FindAction("MenuHomepage");
    EXPECT_EQ(item->text().toStdWString(), L"ホームページ (&H)");
    ASSERT_TRUE(ChooseMenuItem(form, *item));
    EXPECT_EQ(ui.urls, std::vector<std::string>{"https://zorvane.example.org/"});
    EXPECT_TRUE(ui.boxes.empty());

    // Without a browser the address is shown, to be opened by hand.
    ui.opens = false;
    ASSERT_TRUE(ChooseMenuItem(form, *item));
    // The first choice left no box, so this one belongs to the second choice alone.
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text,
              L"ブラウザを起動できませんでした。\n次のアドレスを開いてください。\nhttps://zorvane.example.org/");
    EXPECT_EQ(ui.boxes[0].caption, L"Zorvane");
}
