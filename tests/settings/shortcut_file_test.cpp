/*
 * Feeds shortcut lines and whole shortcut files to MKeyInfo and compares the keys that end up on
 * menu entries, commands and plug-ins. The first two tests handle single lines: StringSeparator
 * splits the text, ParseShortcutLine fills an MShortcutLine, and FormatShortcutLine makes text of
 * it again. The rest use a fixture with a small fake menu and one plug-in button, registered with
 * info before a file is loaded. Loads change keys in place, so in a test with several loads the
 * later checks build on the earlier ones. Saved files go to a temporary folder and are compared
 * byte by byte.
 */
#include "settings/shortcut_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "foundation/tokenizer.h"
#include "platform/codepage.h"
#include "tests/settings/fake_menu.h"

namespace fs = std::filesystem;

namespace {

// Binary mode keeps the "\r\n" line ends, which the save tests compare literally. A file that
// can't be opened gives an empty string, not a failure.
std::string ReadBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// root and button are declared before info, so info is destroyed first and the menu items and
// button it was given outlive it.
class ShortcutFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(SetAnsiCodePage("CP932"));
        FakeMenuItem* file = root.Add(L"MenuFile", L"ファイル(&F)", false);
        newItem = file->Add(L"MenuNew", L"新規作成(&N)");
        openItem = file->Add(L"MenuOpen", L"開く(&O)");
        openItem->shortCut = Key('O', true);
        FakeMenuItem* plugins = root.Add(L"MenuObject", L"オブジェクト(&O)", false);
        // The plug-in entry has no name, so a file can address it by its three ids alone, in a "p"
        // line.
        pluginItem = plugins->Add(L"", L"Plug-in entry");
        pluginItem->plugin = true;
        pluginItem->ids = {0xabcd, 0x12, 3};
        info.BuildMenuLists(&root);
        info.AddPluginButton(&button);

        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        // Process id and test name keep parallel runs apart. Leftovers under the same name are
        // removed first, so a stale shortcut.dat can't satisfy a check.
        folder = fs::temp_directory_path() / ("zr_shortcut_" + std::to_string(::getpid()) + "_" + test->name());
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    // The empty wide literal makes the joined literals wide. The name is widened char by char,
    // which is right for ASCII names only.
    static std::wstring FixturePath(const char* name)
    {
        return std::wstring(L"" ZR_FIXTURES "/shortcut/") + std::wstring(name, name + std::strlen(name));
    }
    // Looks a command up by name from list 8 on; menu entries are in lower lists and are checked
    // through their items. An unknown name fails the test and returns a cleared key, so a misspelt
    // name can't pass as an unbound command.
    MKeyRecord KeyOf(const char* name) const
    {
        for (int list = 8; list < MKeyInfo::kListCount; ++list)
            for (const MKeyBaseItem* item : info.GetKeyList(list)->items)
                if (item->name == name)
                    return item->key;
        ADD_FAILURE() << name;
        return {};
    }
    // The index is fixed: the button SetUp adds must have exactly 24 entries before it in list 8.
    MKeyRecord PluginButtonKey() const { return info.GetKeyList(8)->items[24]->key; }

    FakeMenuItem root{L"", L"", false};
    FakeMenuItem* newItem;
    FakeMenuItem* openItem;
    FakeMenuItem* pluginItem;
    FakePluginButton button{L"Plug button", {0x1111, 2, 0}};
    MKeyInfo info;
    fs::path folder;
};

// The first token is the key, the last the name, and those between are modifiers, where unknown
// ones are ignored. A leading 0 means a decimal code up to 255: "0112" is 112, not octal, and "0"
// is no key rather than the digit. A "p" line needs three ids after the p, two in hexadecimal and
// one signed decimal.
TEST(ShortcutLineTest, ParsesTheFieldsOfALine)
{
    const struct {
        const char* line;
        bool ok;
        MShortcutLine parsed;
    } cases[] = {
        {"S ComSelect", true, {Key('S'), false, {}, "ComSelect"}},
        {"0112 c s MenuNew", true, {MKeyRecord{112, 1, 1, 0}, false, {}, "MenuNew"}},
        {"0 MenuNew", true, {MKeyRecord{}, false, {}, "MenuNew"}},
        {"a a MenuNew", true, {MKeyRecord{'a', 0, 0, 1}, false, {}, "MenuNew"}},
        {"K C S A x MenuNew", true, {Key('K'), false, {}, "MenuNew"}},  // modifiers are lower case
        {"0255 T", true, {MKeyRecord{255, 0, 0, 0}, false, {}, "T"}},
        {"Q c p 0000abcd FFFFFFFF -1", true, {Key('Q', true), true, {0xabcd, 0xffffffff, -1}, ""}},
        {"Q P 1 2 3", true, {Key('Q'), true, {1, 2, 3}, ""}},
        {"Q p 2 3", true, {Key('Q'), false, {}, "3"}},  // four tokens: no plug-in line
        {"0256 ComSelect", false, {}},
        {"0x41 ComSelect", false, {}},
        {"Q p 0000abcg 1 2", false, {}},
        {"Q p 1 2 3.5", false, {}},
        {"ComSelect", false, {}},
        {"", false, {}},
    };
    for (const auto& c : cases) {
        StringSeparator line;
        line.Separate(c.line);
        MShortcutLine parsed;
        EXPECT_EQ(ParseShortcutLine(line, parsed), c.ok) << c.line;
        // For a refused line just the return value counts; what is left in parsed is not checked.
        if (c.ok) {
            EXPECT_EQ(parsed, c.parsed) << c.line;
        }
    }
}

// Codes other than capitals get a 0 in front of the decimal number, so 97 becomes "097" and can't
// be read as a character. Each text is parsed again, which also shows that the trailing "\r\n"
// does not become part of the name.
TEST(ShortcutLineTest, WritesLettersAsCapitalsAndOtherCodesInDecimal)
{
    const struct {
        MShortcutLine line;
        const char* text;
    } cases[] = {
        {{MKeyRecord{112, 1, 1, 0}, false, {}, "MenuNew"}, "0112 c s MenuNew\r\n"},
        {{Key('Z', true, true, true), false, {}, "ComViewZoom"}, "Z c s a ComViewZoom\r\n"},
        {{MKeyRecord{'a', 0, 0, 0}, false, {}, "ComSelect"}, "097 ComSelect\r\n"},
        {{Key('P', false, false, true), true, {0xabcd, 0x12, 3}, ""}, "P a p 0000abcd 00000012 3\r\n"},
    };
    for (const auto& c : cases) {
        const std::string text = FormatShortcutLine(c.line);
        EXPECT_EQ(text, c.text);
        StringSeparator reread;
        reread.Separate(text.c_str());
        MShortcutLine parsed;
        ASSERT_TRUE(ParseShortcutLine(reread, parsed)) << text;
        EXPECT_EQ(parsed, c.line) << text;
    }
}

TEST_F(ShortcutFileTest, CtrlShiftF1OnAMenuItemReadsAndWritesBack)
{
    ASSERT_TRUE(info.LoadShortcutFile(FixturePath("ctrl_shift_f1.dat").c_str()));
    EXPECT_EQ(newItem->shortCut, (MKeyRecord{112, 1, 1, 0}));
    // A load must reach both the menu item and its entry in the key list.
    EXPECT_EQ(info.GetKeyList(0)->items[0]->key, (MKeyRecord{112, 1, 1, 0}));

    const fs::path saved = folder / "shortcut.dat";
    ASSERT_TRUE(info.SaveShortcutFile(saved.wstring().c_str()));
    // One line is the whole file: loading cleared the Ctrl+O of MenuOpen and the command keys, and
    // entries without a key are not written.
    EXPECT_EQ(ReadBytes(saved), "0112 c s MenuNew\r\n");
}

TEST_F(ShortcutFileTest, FileBindingNothingClearsTheDefaults)
{
    // Set before the load, so the last check can tell a kept key from one that was never there.
    pluginItem->shortCut = Key('L', true);
    ASSERT_TRUE(info.LoadShortcutFile(FixturePath("binds_nothing.dat").c_str()));
    for (int n = 0; n < MKeyInfo::kButtonCount; ++n)
        EXPECT_EQ(info.GetButtonKey(n), MKeyRecord{}) << n;
    EXPECT_EQ(KeyOf("ComSelect"), MKeyRecord{});
    EXPECT_EQ(newItem->shortCut, MKeyRecord{});
    EXPECT_EQ(openItem->shortCut, MKeyRecord{});
    // Unnamed plug-in entries are not in the name tree.
    EXPECT_EQ(pluginItem->shortCut, Key('L', true));
}

// All four loads go into the same info. Named entries start cleared at each load, but plug-in keys
// carry over, so the order of the files matters.
TEST_F(ShortcutFileTest, LinesOfTheFiles)
{
    ASSERT_TRUE(info.LoadShortcutFile(FixturePath("end_line.dat").c_str()));
    EXPECT_EQ(KeyOf("ComSelect"), Key('E'));
    EXPECT_EQ(KeyOf("ComMove"), MKeyRecord{});  // after the "End" line

    ASSERT_TRUE(info.LoadShortcutFile(FixturePath("lower_case.dat").c_str()));
    EXPECT_EQ(KeyOf("ComSelect"), (MKeyRecord{'s', 0, 0, 0}));

    ASSERT_TRUE(info.LoadShortcutFile(FixturePath("plugins.dat").c_str()));
    EXPECT_EQ(pluginItem->shortCut, Key('P', true));
    EXPECT_EQ(PluginButtonKey(), (MKeyRecord{113, 0, 0, 0}));
    // The lookup by key must find the button under the key just loaded.
    EXPECT_EQ(info.FindPluginButton(MKeyRecord{113, 0, 0, 0}), &button);

    // Must follow plugins.dat: the 113 expected on the plug-in button at the end comes from that
    // load.
    ASSERT_TRUE(info.LoadShortcutFile(FixturePath("mixed.dat").c_str()));
    EXPECT_EQ(KeyOf("ComSelect"), Key('T'));
    EXPECT_EQ(KeyOf("ComRect"), Key('N', true, true, true));
    EXPECT_EQ(KeyOf("ComMove"), (MKeyRecord{49, 0, 0, 0}));
    EXPECT_EQ(KeyOf("ComScale"), (MKeyRecord{0x95, 0, 0, 0}));
    EXPECT_EQ(KeyOf("ComRotate"), MKeyRecord{});
    EXPECT_EQ(newItem->shortCut, MKeyRecord{});  // "menunew" is another name
    EXPECT_EQ(openItem->shortCut, Key('H'));
    // A plug-in button not named by the file keeps its key.
    EXPECT_EQ(PluginButtonKey(), (MKeyRecord{113, 0, 0, 0}));
}

// Clearing may start only once the file is open; otherwise a missing file would wipe the default S
// and Ctrl+O.
TEST_F(ShortcutFileTest, MissingFileChangesNothing)
{
    EXPECT_FALSE(info.LoadShortcutFile((folder / "none.dat").wstring().c_str()));
    EXPECT_EQ(KeyOf("ComSelect"), Key('S'));
    EXPECT_EQ(openItem->shortCut, Key('O', true));
}

// Keys are changed in the lists, not on the menu items, and ApplyItemKeys is called before saving.
TEST_F(ShortcutFileTest, SavedBindingsReadBackTheSame)
{
    info.GetKeyList(8)->items[24]->key = Key('B', true);  // the plug-in button
    info.GetKeyList(0)->items[0]->key = MKeyRecord{0x70, 0, 0, 1};
    info.GetKeyList(4)->items[0]->key = Key('Y', false, true);  // the plug-in entry
    info.GetKeyList(19)->items[0]->key = Key('N', true, true);
    info.ApplyItemKeys();
    const fs::path saved = folder / "shortcut.dat";
    ASSERT_TRUE(info.SaveShortcutFile(saved.wstring().c_str()));
    // Lines follow the order of the lists, not of the keys: menu entries, then list 8 with the
    // plug-in button last, then the later lists. Code 0x70 is written as "0112".
    EXPECT_EQ(ReadBytes(saved),
              "0112 a MenuNew\r\n"
              "O c MenuOpen\r\n"
              "Y s p 0000abcd 00000012 3\r\n"
              "S ComSelect\r\nR ComRect\r\nG ComRope\r\nV ComMove\r\nQ ComScale\r\nC ComRotate\r\n"
              "F ComCreate\r\nD ComDelete\r\nI ComInvert\r\nE ComExtrude\r\nM ComMaterial\r\n"
              "H ComPullFace\r\nB ComMagnet\r\nW ComWire\r\nP ComPrimitive\r\nK ComKnife\r\n"
              "B c p 00001111 00000002 0\r\n"
              "Z ComViewZoom\r\nX ComViewMove\r\nA ComViewRotate\r\n"
              "N c s ObjPanelCreate\r\n");

    // This second set has no plug-ins, so the two "p" lines match nothing, and the load must still
    // succeed. Its menu entries are given no keys here, so those checked below come from the file.
    MKeyInfo other;
    FakeMenuItem otherRoot{L"", L"", false};
    FakeMenuItem* otherFile = otherRoot.Add(L"MenuFile", L"", false);
    FakeMenuItem* otherNew = otherFile->Add(L"MenuNew");
    FakeMenuItem* otherOpen = otherFile->Add(L"MenuOpen");
    other.BuildMenuLists(&otherRoot);
    ASSERT_TRUE(other.LoadShortcutFile(saved.wstring().c_str()));
    EXPECT_EQ(otherNew->shortCut, (MKeyRecord{0x70, 0, 0, 1}));
    EXPECT_EQ(otherOpen->shortCut, Key('O', true));
    for (int n = 0; n < MKeyInfo::kButtonCount; ++n)
        EXPECT_EQ(other.GetButtonKey(n), info.GetButtonKey(n)) << n;
}

TEST_F(ShortcutFileTest, FailedSaveLeavesTheOldFile)
{
    // The stream closes at the end of its block, so the text is on disk before the file becomes
    // read-only.
    const fs::path saved = folder / "shortcut.dat";
    { std::ofstream(saved, std::ios::binary) << "E ComSelect\r\n"; }
    ::chmod(saved.c_str(), 0444);
    EXPECT_FALSE(info.SaveShortcutFile(saved.wstring().c_str()));
    // A save that fails must not have truncated the old bindings. The second case shows that
    // saving does not create a missing folder.
    EXPECT_EQ(ReadBytes(saved), "E ComSelect\r\n");
    EXPECT_FALSE(info.SaveShortcutFile((folder / "no_folder" / "shortcut.dat").wstring().c_str()));
}

}  // namespace
