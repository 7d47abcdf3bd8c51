/*
 * Checks what a request for a help page ends in: a file URL handed to the fake UI services, or a
 * warning box when no page can be shown. OpenHelpPage depends on the program folder, help format
 * and language in globals, so the fixture points them at the fixture tree before each test and
 * puts them back afterwards. The last test calls FileUrl directly and needs none of that state.
 */
#include "ui/help_launcher.h"

#include <gtest/gtest.h>

#include "settings/fixed_text.h"
#include "settings/settings_paths.h"
#include "settings/settings_record.h"
#include "tests/platform/fake_ui_services.h"

namespace {

// SetUp makes the first help folder the program folder; the second is the one below it that holds
// the pages.
const std::string kRoot = "file://" ZR_FIXTURES "/help/help/";

struct HelpLauncherTest : testing::Test {
    void SetUp() override
    {
        savedFolder = gProgramFolder;
        savedFormat = gIniInfo.HelpFormat;
        SetFixedText(savedLanguage, gIniInfo.Language);
        gProgramFolder = L"" ZR_FIXTURES "/help";
        gIniInfo.Language[0] = L'\0';
    }
    void TearDown() override
    {
        gProgramFolder = savedFolder;
        gIniInfo.HelpFormat = savedFormat;
        SetFixedText(gIniInfo.Language, savedLanguage);
    }
    std::wstring savedFolder;
    int savedFormat = 0;
    wchar_t savedLanguage[MIniInfo::kNameCapacity];
};

} // namespace

TEST_F(HelpLauncherTest, OpensTheHtmlPageWithItsAnchorAsFragment)
{
    // Both help formats must open the same HTML page, so the name in the second argument leaves no
    // trace here.
    for (int format : {1, 0}) {
        FakeUiServices ui;
        gIniInfo.HelpFormat = format;
        EXPECT_TRUE(OpenHelpPage(L"index.htm", L"title.htm"));
        EXPECT_TRUE(OpenHelpPage(L"config.htm#screen", nullptr));
        EXPECT_EQ(ui.urls, (std::vector<std::string>{kRoot + "japanese/html/index.htm",
                                                     kRoot + "japanese/html/config.htm#screen"}));
        EXPECT_TRUE(ui.boxes.empty());
    }
    FakeUiServices ui;
    SetFixedText(gIniInfo.Language, L"English");
    EXPECT_TRUE(OpenHelpPage(L"config.htm#keyboard", nullptr));
    EXPECT_EQ(ui.urls, std::vector<std::string>{kRoot + "English/html/config.htm#keyboard"});
}

TEST_F(HelpLauncherTest, AMissingPageOrBrowserShowsNoHelp)
{
    FakeUiServices ui;
    gIniInfo.HelpFormat = 0;
    EXPECT_FALSE(OpenHelpPage(L"export.htm#DXF", nullptr));
    EXPECT_TRUE(ui.urls.empty());
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text, L"export.htm#DXFが見つかりません。");
    EXPECT_EQ(ui.boxes[0].caption, L"ヘルプ");
    EXPECT_EQ(ui.boxes[0].icon, MBoxIcon::Warning);

    // With compiled help first the message names the compiled-help page.
    gIniInfo.HelpFormat = 1;
    // The fake now refuses to open a URL; index.htm exists, so the attempt is still recorded
    // before the warning follows.
    ui.opens = false;
    EXPECT_FALSE(OpenHelpPage(L"index.htm", L"title.htm"));
    EXPECT_EQ(ui.urls.size(), 1u);
    ASSERT_EQ(ui.boxes.size(), 2u);
    EXPECT_EQ(ui.boxes[1].text, L"zorva.chm::_RESOURCE/title.htmが見つかりません。");
    // Without a second name the message is built from the first one.
    EXPECT_FALSE(OpenHelpPage(L"matpanel.htm", nullptr));
    EXPECT_EQ(ui.boxes[2].text, L"zorva.chm::_RESOURCE/matpanel.htmが見つかりません。");
}

TEST(HelpLauncher, FileUrlsEncodeWhatIsNotPlain)
{
    EXPECT_EQ(FileUrl("/opt/zorva/help/japanese/html/a b#%.htm", L"x y"),
              "file:///opt/zorva/help/japanese/html/a%20b%23%25.htm#x%20y");
    EXPECT_EQ(FileUrl("/h/\xE6\x97\xA5.htm", L""), "file:///h/%E6%97%A5.htm");
}
