// The update check against a loopback server on 127.0.0.1: the replies and
// failures of the GET, the choice of entry, the messages automatic and from
// the menu, the offered page, the address changes written to web.dat, and
// the homepage command. Nothing leaves 127.0.0.1.
#include "app/update_check.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "app/http_get_curl.h"
#include "app/update_reply.h"
#include "app/web_address.h"
#include "platform/codepage.h"
#include "settings/settings_paths.h"
#include "tests/app/loopback_http_server.h"
#include "tests/platform/fake_ui_services.h"

namespace fs = std::filesystem;

namespace {

const std::wstring kOwnVersion = L"3.0.4.126";

// Reads in binary so CP932 bytes and line ends compare exactly. A file that cannot be opened gives
// an empty string, not an error.
std::string ReadBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string Fixture(const char* name)
{
    return ReadBytes(fs::path(ZR_FIXTURES) / "update" / name);
}

std::string Entry(const char* element, const char* number, const char* name, const char* extra = "",
                  const char* page = "https://zorvane.example.org/get/")
{
    return std::string("<") + element + " number=\"" + number + "\" name=\"" + name + "\"" + extra + "><GoURL>" +
           page + "</GoURL></" + element + ">";
}

// The change elements go beside LiteEdition, not inside it.
std::string Reply(const std::string& entries, const std::string& changes = "")
{
    return "<Update><LiteEdition>" + entries + "</LiteEdition>" + changes + "</Update>";
}

class UpdateCheckTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Saved before the switch to CP932, which the fixtures with Japanese texts need, so
        // TearDown can put it back.
        previousCodePage = GetAnsiCodePageName();
        ASSERT_TRUE(SetAnsiCodePage("CP932"));
        // Process id and test name keep tests that run at the same time out of each other's
        // folders.
        folder = fs::temp_directory_path() / ("zorva_update_" + std::to_string(getpid()) + "_" +
                                               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder / "Data");
        gProgramFolder = folder.wstring();
        // This folder needs its trailing slash, unlike gProgramFolder above. With
        // gUsesPersonalFolder false, the user's web.dat is the one in the program's own Data
        // folder.
        gUserFileFolder = (folder / "Data").wstring() + L"/";
        gUsesPersonalFolder = false;
        client.totalTimeoutMs = 2000;
    }
    void TearDown() override
    {
        fs::remove_all(folder);
        SetAnsiCodePage(previousCodePage.c_str());
    }

    fs::path WebDat() const { return folder / "Data" / "web.dat"; }
    // A web.dat fixture aimed at the server's path.
    void WriteWebDat(const char* fixture, const std::string& check)
    {
        // Only the first @CHECK@ is replaced, 7 being its length. A fixture without the marker is
        // written unchanged.
        std::string text = Fixture(fixture);
        const size_t at = text.find("@CHECK@");
        if (at != std::string::npos)
            text.replace(at, 7, check);
        // The temporary stream closes at the end of this statement, so the file is complete before
        // a check reads it.
        std::ofstream(WebDat(), std::ios::binary) << text;
    }
    // Runs a whole check on the test's own thread: Start yields the address to fetch, the client
    // fetches it and Finish judges the reply. An empty address ends the check after Start, which
    // has then already shown any message that is due.
    void Check(bool automatic)
    {
        MUpdateCheck check(automatic);
        const std::string url = check.Start();
        if (!url.empty())
            check.Finish(client.Get(url, abort), kOwnVersion);
    }
    std::vector<std::wstring> Texts() const
    {
        std::vector<std::wstring> texts;
        for (const FakeMessageBox& box : ui.boxes)
            texts.push_back(box.text);
        return texts;
    }

    std::string previousCodePage;
    fs::path folder;
    FakeUiServices ui;
    LoopbackHttpServer server;
    MCurlHttpGet client;
    // Stays false, so no transfer is cancelled from outside.
    std::atomic<bool> abort{false};
};

} // namespace

TEST_F(UpdateCheckTest, RepliesGiveTheirMessagesFromTheMenuAndOnlyOffersWhenAutomatic)
{
    const std::wstring latest = L"最新版です。";
    const std::wstring broken = L"アップデート情報の取得に失敗しました。\n(Broken information.)";
    struct Case {
        const char* what;
        std::string body;
        std::wstring menuText;  // empty: no message at all
        std::wstring offer;     // the offer's text in both modes; empty: none
    };
    const Case cases[] = {
        {"equal", Fixture("reply_latest.xml"), latest, L""},
        {"newer, read as 3.0.5.0", Reply(Entry("LatestVersion", "3.0.5", "LE 3.0.5")), L"",
         L"最新版の LE 3.0.5 があります。\nダウンロードページを開きますか？"},
        {"released does not apply, development offered",
         Reply(Entry("LatestVersion", "3.0.9.0", "old line", " apply_to=\"3.0.3.999\"") +
               Entry("LatestDevelopVersion", "3.1.0.1", "dev 3.1")),
         L"", L"開発版の dev 3.1 があります。\nダウンロードページを開きますか？"},
        {"first without GoURL", Fixture("reply_missing_gourl.xml"), L"",
         L"最新版の second with a page があります。\nダウンロードページを開きますか？"},
        {"taken released entry older: silent, development not looked at",
         Reply(Entry("LatestVersion", "3.0.4.100", "older") + Entry("LatestDevelopVersion", "9.0", "dev")), L"", L""},
        {"apply_from above the own version", Reply(Entry("LatestVersion", "3.0.5", "x", " apply_from=\"3.0.5\"")),
         broken, L""},
        {"damaged XML", "<Update><LiteEdition><LatestVersion number=", broken, L""},
        {"no LiteEdition", "<Update/>", broken, L""},
        {"CP932 name in a Shift_JIS reply", Fixture("reply_shift_jis.xml"), L"",
         L"最新版の 最新版 3.0.5 があります。\nダウンロードページを開きますか？"},
    };
    for (const Case& c : cases) {
        server.Reply("/update.xml", 200, c.body);
        WriteWebDat("web_no_homepage.dat", server.Url("/update.xml"));
        for (bool automatic : {false, true}) {
            ui.boxes.clear();
            // Declining keeps the page closed, which the empty urls list confirms after both
            // modes.
            ui.answer = MBoxAnswer::No;
            Check(automatic);
            std::vector<std::wstring> expected;
            // An offer is shown in both modes, while the other messages appear only when the user
            // asked from the menu.
            if (!c.offer.empty())
                expected.push_back(c.offer);
            if (!automatic && !c.menuText.empty())
                expected.push_back(c.menuText);
            EXPECT_EQ(Texts(), expected) << c.what << (automatic ? ", automatic" : ", menu");
            for (const FakeMessageBox& box : ui.boxes) {
                EXPECT_EQ(box.caption, L"Zorvane");
                EXPECT_EQ(box.icon, MBoxIcon::Information);
            }
        }
        EXPECT_TRUE(ui.urls.empty()) << c.what;
    }
    // The request as the server saw it.
    const std::string request = server.Requests().front();
    // rfind with position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(request.rfind("GET /update.xml HTTP/1.1\r\n", 0), 0u);
    EXPECT_NE(request.find("\r\nAccept: text/html, */*\r\n"), std::string::npos);
    EXPECT_NE(request.find("\r\nUser-Agent: Mozilla/3.0 (compatible; Indy Library)\r\n"), std::string::npos);
}

TEST_F(UpdateCheckTest, TransferFailuresMapToTheirMessagesAndStaySilentWhenAutomatic)
{
    // Exactly 17 bytes over the limit, the length of the two tags. The XML itself is well formed,
    // so only its size can make it fail.
    std::string big = "<Update>" + std::string(client.maxBodyBytes, ' ') + "</Update>";
    server.Reply("/big.xml", 200, big);
    // A redirect to another path on the server is followed, so this one ends as an ordinary
    // latest-version reply. The two below must fail: one leads back to itself, the other leaves
    // http for a file.
    server.Reply("/moved", 302, "", "text/html", "Location: /update.xml\r\n");
    server.Reply("/loop", 302, "", "text/html", "Location: /loop\r\n");
    server.Reply("/tofile", 302, "", "text/html", "Location: file:///etc/passwd\r\n");
    server.Reply("/update.xml", 200, Fixture("reply_latest.xml"));
    server.Stall("/stall");
    struct Case {
        std::string url;
        // Only the start of the message is compared; some rows stop at the opening bracket and
        // leave the detail after it unchecked.
        std::wstring head;
    };
    const Case cases[] = {
        {server.Url("/missing.xml"), L"アップデート情報を取得できませんでした。\nお手数ですがホームページで"
                                     L"最新版があるかどうか確認して下さい。\n(HTTP/1.1 404 Not Found)"},
        {server.Url("/big.xml"), L"アップデート情報の取得に失敗しました。\n("},
        {server.Url("/loop"), L"アップデート情報の取得に失敗しました。\n("},
        {server.Url("/tofile"), L"アップデート情報の取得に失敗しました。\n("},
        {server.Url("/stall"), L"アップデート情報を取得できませんでした。\n時間を置いてから"},
        {"http://127.0.0.1:" + std::to_string(LoopbackHttpServer::ClosedPort()) + "/update.xml",
         L"アップデート情報を取得できませんでした。\nインターネットに接続されているか"},
        {server.Url("/moved"), L"最新版です。"},
    };
    // The stalled address runs into this limit once per mode, so a short one keeps the test quick.
    client.totalTimeoutMs = 300;
    for (const Case& c : cases) {
        WriteWebDat("web_no_homepage.dat", c.url);
        for (bool automatic : {false, true}) {
            ui.boxes.clear();
            Check(automatic);
            if (automatic) {
                EXPECT_TRUE(ui.boxes.empty()) << c.url;
            } else {
                // ASSERT rather than EXPECT, because the next line reads boxes[0].
                ASSERT_EQ(ui.boxes.size(), 1u) << c.url;
                EXPECT_EQ(ui.boxes[0].text.rfind(c.head, 0), 0u) << c.url;
            }
        }
    }
}

TEST_F(UpdateCheckTest, WithoutAWebAddressNothingIsFetched)
{
    server.Reply("/update.xml", 200, Fixture("reply_latest.xml"));
    // Addresses with other schemes or none are treated just like an empty one: the message is the
    // same as for a missing web.dat.
    const std::string none[] = {"", "file:///etc/passwd", "javascript:alert(1)", "/usr/bin/xterm", "ftp://127.0.0.1/x"};
    for (const std::string& address : none) {
        WriteWebDat("web_no_homepage.dat", address);
        ui.boxes.clear();
        Check(false);
        ASSERT_EQ(ui.boxes.size(), 1u) << address;
        EXPECT_EQ(ui.boxes[0].text, L"Not found 'web.dat'.");
        Check(true);
        // Still 1 after the automatic check, so that mode adds no box of its own.
        EXPECT_EQ(ui.boxes.size(), 1u) << address;
    }
    WriteWebDat("web_no_check_url.dat", "");
    Check(false);
    fs::remove(WebDat());
    Check(false);
    // One box is left from the last round of the loop, and the two menu checks since then add one
    // each.
    EXPECT_EQ(ui.boxes.size(), 3u);
    EXPECT_EQ(ui.boxes.back().text, L"Not found 'web.dat'.");
    EXPECT_TRUE(server.Requests().empty());
}

TEST_F(UpdateCheckTest, OnlyWebPagesAreOpenedFromTheOffer)
{
    ui.answer = MBoxAnswer::Yes;
    // The second text is the address expected to be opened, null for none. The scheme is matched
    // without regard to case and an accepted address is passed on unchanged; an empty host or a
    // space rules it out.
    const std::pair<const char*, const char*> pages[] = {
        {"https://zorvane.example.org/get/", "https://zorvane.example.org/get/"},
        {"HTTP://zorvane.example.org/a?b=c#d", "HTTP://zorvane.example.org/a?b=c#d"},
        {"file:///etc/passwd", nullptr},
        {"javascript:alert(1)", nullptr},
        {"/usr/bin/xterm", nullptr},
        {"C:\\Windows\\notepad.exe", nullptr},
        {"http://", nullptr},
        {"https://host/with space", nullptr},
    };
    for (auto [page, opened] : pages) {
        server.Reply("/update.xml", 200, Reply(Entry("LatestVersion", "4.0", "four", "", page)));
        WriteWebDat("web_no_homepage.dat", server.Url("/update.xml"));
        ui.urls.clear();
        // An automatic check is enough, since offers appear in that mode too.
        Check(true);
        if (opened)
            EXPECT_EQ(ui.urls, std::vector<std::string>{opened}) << page;
        else
            EXPECT_TRUE(ui.urls.empty()) << page;
    }
}

TEST_F(UpdateCheckTest, AddressChangesRewriteTheUsersCopyAndTheNextCheckUsesThem)
{
    const std::string same = server.Url("/update.xml");
    // The reply names the address already in use, so there is nothing to change.
    server.Reply("/update.xml", 200,
                 Reply(Entry("LatestVersion", "3.0.4.126", "same"), "<ChangeCheckURL>" + same + "</ChangeCheckURL>"));
    WriteWebDat("web_full.dat", same);
    const std::string before = ReadBytes(WebDat());
    const auto time = fs::last_write_time(WebDat());
    Check(true);
    EXPECT_EQ(ReadBytes(WebDat()), before);
    // The time is checked as well as the bytes, because rewriting the file with identical content
    // would pass the first check.
    EXPECT_EQ(fs::last_write_time(WebDat()), time);

    // A new check address and homepage; the mail address and the CP932
    // texts around them are kept byte for byte.
    server.Reply("/update.xml", 200,
                 Reply(Entry("LatestVersion", "3.0.4.126", "same"),
                       "<ChangeHomepage>https://zorvane.example.net/</ChangeHomepage><ChangeCheckURL>" +
                           server.Url("/moved.xml") + "</ChangeCheckURL>"));
    // The reply for the new address must be ready before the later check, which goes there without
    // being told to.
    server.Reply("/moved.xml", 200, Fixture("reply_latest.xml"));
    Check(true);
    std::string expected = before;
    expected.replace(expected.find(same), same.size(), server.Url("/moved.xml"));
    const std::string oldHome = "https://zorvane.example.org/\x83\x7a\x81\x5b\x83\x80";
    ASSERT_NE(expected.find(oldHome), std::string::npos);
    expected.replace(expected.find(oldHome), oldHome.size(), "https://zorvane.example.net/");
    const std::string after = ReadBytes(WebDat());
    // The mail address was not part of the reply, so its CP932 bytes must survive the rewrite as
    // they were.
    EXPECT_NE(after.find("<EMail>\x8d\xec\x8e\xd2@zorvane.example.org</EMail>"), std::string::npos);
    EXPECT_NE(after.find("<Homepage>https://zorvane.example.net/</Homepage>"), std::string::npos);
    EXPECT_NE(after.find("<UpdateCheckURL>" + server.Url("/moved.xml") + "</UpdateCheckURL>"), std::string::npos);

    ui.boxes.clear();
    Check(false);
    // Proves the changed address is read back from the file: this check was given no address.
    EXPECT_EQ(server.Requests().back().rfind("GET /moved.xml ", 0), 0u);
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text, L"最新版です。");

    ui.urls.clear();
    OpenHomepage();
    EXPECT_EQ(ui.urls, std::vector<std::string>{"https://zorvane.example.net/"});
}

TEST_F(UpdateCheckTest, ASeparateUserFolderGetsItsOwnCopyWhichTheRepliesRewrite)
{
    server.Reply("/update.xml", 200,
                 Reply(Entry("LatestVersion", "3.0.4.126", "same"), "<ChangeEMail>new@zorvane.example.org</ChangeEMail>"));
    WriteWebDat("web_full.dat", server.Url("/update.xml"));
    // Taken while the user folder is still the program's Data folder, so this is the copy that
    // must stay untouched.
    const std::string shipped = ReadBytes(WebDat());
    fs::create_directories(folder / "personal");
    // Switched only after web.dat was written, so the personal folder starts without one and the
    // check has to create it there.
    gUserFileFolder = (folder / "personal").wstring() + L"/";
    gUsesPersonalFolder = true;
    Check(false);
    EXPECT_EQ(Texts(), std::vector<std::wstring>{L"最新版です。"});
    EXPECT_EQ(ReadBytes(WebDat()), shipped);
    EXPECT_NE(ReadBytes(folder / "personal" / "web.dat").find("<EMail>new@zorvane.example.org</EMail>"),
              std::string::npos);
}

TEST_F(UpdateCheckTest, UnsafeOrMissingChangeTextsAreHandledSoundly)
{
    // Addresses that are no web pages are refused; a change without text
    // counts as empty, and so does a target without text.
    server.Reply("/update.xml", 200,
                 Reply(Entry("LatestVersion", "3.0.4.126", "same"),
                       "<ChangeHomepage>file:///etc/passwd</ChangeHomepage><ChangeEMail/>"
                       "<ChangeCheckURL>javascript:alert(1)</ChangeCheckURL>"));
    WriteWebDat("web_full.dat", server.Url("/update.xml"));
    const std::string before = ReadBytes(WebDat());
    Check(true);
    const std::string after = ReadBytes(WebDat());
    // The refused addresses must not reach the file at all, and the old check address and homepage
    // stay in their place.
    EXPECT_EQ(after.find("file:"), std::string::npos);
    EXPECT_EQ(after.find("javascript:"), std::string::npos);
    EXPECT_NE(after.find(server.Url("/update.xml")), std::string::npos);
    // The empty change element is applied, not skipped: it clears the mail address.
    EXPECT_NE(after.find("<EMail></EMail>"), std::string::npos);
    EXPECT_NE(after.find("\x83\x7a\x81\x5b\x83\x80"), std::string::npos);

    server.Reply("/update.xml", 200, Fixture("reply_changes_without_text.xml"));
    WriteWebDat("web_empty_targets.dat", server.Url("/update.xml"));
    const std::string empty = ReadBytes(WebDat());
    Check(false);
    // Both texts empty: nothing differs, nothing is written.
    EXPECT_EQ(ReadBytes(WebDat()), empty);
    EXPECT_EQ(Texts(), std::vector<std::wstring>{L"最新版です。"});

    // A secure check address does not move to plain http (the reply is
    // handed over as the transport would hand it).
    const std::string secure = "https://zorvane.example.org/update.xml";
    // Each round writes web.dat anew, so the https target starts from the original address
    // whatever the http round did.
    for (const std::string& target : {std::string("http://zorvane.example.org/plain.xml"),
                                      std::string("https://zorvane.example.org/next.xml")}) {
        WriteWebDat("web_full.dat", secure);
        MUpdateCheck check(true);
        // Start is needed to load the current addresses; the one it returns is compared but never
        // fetched, as the result is filled in by hand.
        ASSERT_EQ(check.Start(), secure);
        MHttpResult result;
        result.failure = MHttpFailure::None;
        result.status = 200;
        result.body = Reply(Entry("LatestVersion", "3.0.4.126", "same"), "<ChangeCheckURL>" + target + "</ChangeCheckURL>");
        check.Finish(result, kOwnVersion);
        MWebInfo info;
        // Loaded again from disk, so the test sees what was saved and not what the check holds in
        // memory.
        ASSERT_TRUE(info.LoadFile(WebDat().wstring()));
        // Index 4 is the character after "http": an 's' for https, a colon for plain http.
        EXPECT_EQ(info.Text(MWebField::UpdateCheckURL), target[4] == 's' ? target : secure);
    }
}

TEST_F(UpdateCheckTest, TheHomepageOpensOnlyAsAWebPage)
{
    struct Case {
        std::string file;
        std::vector<std::string> urls;
    };
    // The first file holds its homepage as CP932 text, and it is opened as percent-encoded UTF-8:
    // three characters of three bytes each make the nine escapes. A file whose XML breaks off
    // opens nothing.
    const Case cases[] = {
        {Fixture("web_full.dat"), {"https://zorvane.example.org/%E3%83%9B%E3%83%BC%E3%83%A0"}},
        {Fixture("web_no_homepage.dat"), {}},
        {"<W><Homepage>file:///etc/passwd</Homepage></W>", {}},
        {"<W><Homepage>javascript:alert(1)</Homepage></W>", {}},
        {"<W><Homepage>/usr/bin/xterm</Homepage></W>", {}},
        {"<W><Homepage>", {}},
    };
    for (const Case& c : cases) {
        std::ofstream(folder / "Data" / "web.dat", std::ios::binary) << c.file;
        ui.urls.clear();
        OpenHomepage();
        EXPECT_EQ(ui.urls, c.urls) << c.file;
    }
    fs::remove(folder / "Data" / "web.dat");
    OpenHomepage();
    EXPECT_TRUE(ui.urls.empty());
    // Unlike the update check, the homepage command stays silent when web.dat is missing.
    EXPECT_TRUE(ui.boxes.empty());
}

TEST(UpdateReplyTest, BodiesAreDecodedByTheirCharset)
{
    // This test does not use the fixture, so it has to choose the code page itself.
    ASSERT_TRUE(SetAnsiCodePage("CP932"));
    const std::string sjis = "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?><a>\x8d\xec</a>";
    EXPECT_EQ(DecodeReplyBody(sjis, ""), L"<?xml version=\"1.0\" encoding=\"Shift_JIS\"?><a>作</a>");
    // No declaration here: the charset comes from the content type alone, with its quotes removed.
    EXPECT_EQ(DecodeReplyBody("<a>\x8d\xec</a>", "text/xml; charset=\"Shift_JIS\""), L"<a>作</a>");
    // The header wins over the declaration; without either, UTF-8.
    EXPECT_EQ(DecodeReplyBody("<?xml encoding=\"UTF-8\"?>\x8d\xec", "text/xml; charset=cp932"),
              L"<?xml encoding=\"UTF-8\"?>作");
    // The byte order mark is dropped from the decoded text.
    EXPECT_EQ(DecodeReplyBody("\xef\xbb\xbf<a>\xe4\xbd\x9c</a>", ""), L"<a>作</a>");
    // An unknown charset name falls back to UTF-8, where the byte 0xff is invalid and becomes the
    // replacement character.
    EXPECT_EQ(DecodeReplyBody("<a>\xff</a>", "text/xml; charset=no-such-set"), L"<a>\uFFFD</a>");
}
