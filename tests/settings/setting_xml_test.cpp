/*
 * Checks how the script list is written to and read from the settings XML, both through the file
 * named by gSettingXmlPath and through the text-level pair FormatSettingXml and ParseSettingXml.
 * SaveSettingXml and LoadSettingXml work on the global gScriptShortcuts, so the fixture starts and
 * ends each test with that pointer null. Lists are compared as plain pairs of file name and title,
 * and written files are also given to xmllint as an independent judge of well-formedness.
 */
#include "settings/setting_xml.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "settings/script_shortcut.h"
#include "settings/settings_paths.h"
#include "settings_test_files.h"

namespace {

using namespace settings_test;

using Items = std::vector<std::pair<std::wstring, std::wstring>>;

// Copies the texts out of the pointed-to items; comparing the lists' pointers would say nothing
// about equal content.
Items ItemsOf(const MScriptShortcut& list)
{
    Items items;
    for (const MScriptShortcut::ShortcutItem* item : list.Items)
        items.emplace_back(item->FileName, item->Title);
    return items;
}

// Appends without clearing. The items are allocated here and no test deletes them one by one; they
// are left to the list.
void Fill(MScriptShortcut& list, const Items& items)
{
    for (const auto& [fileName, title] : items)
        list.Items.Add(new MScriptShortcut::ShortcutItem{fileName, title});
}

// Runs the tool through the shell and needs it on the PATH: if it is absent, the status is nonzero
// and the check fails rather than being skipped.
bool PassesXmllint(const fs::path& path)
{
    const std::string command = "xmllint --noout '" + path.string() + "'";
    return std::system(command.c_str()) == 0;
}

class SettingXmlTest : public SettingsFolderTest {
protected:
    void SetUp() override
    {
        // The base must run first, because root is used on the next line.
        SettingsFolderTest::SetUp();
        file = root / "Zorva.setting.xml";
        gSettingXmlPath = Wide(file);
        // Tests replace this global freely, so it is deleted and set to null as a pair; a pointer
        // left behind would be deleted again in TearDown.
        delete gScriptShortcuts;
        gScriptShortcuts = nullptr;
    }
    void TearDown() override
    {
        delete gScriptShortcuts;
        gScriptShortcuts = nullptr;
        SettingsFolderTest::TearDown();
    }

    fs::path file;
};

TEST_F(SettingXmlTest, ScriptListRoundTripsWithAnyText)
{
    // Covers text outside the ANSI range and beyond the 16-bit plane, markup characters and both
    // quotes, empty strings, outer blanks and a line break.
    const Items items = {
        {L"/scripts/\u30B9\u30AF\u30EA\u30D7\u30C8.py", L"\u30B9\u30AF\u30EA\u30D7\u30C8 \U0001F600"},
        {L"C:\\Scripts\\t\u00EBst.py", L"a <b> & \"c\" 'd'"},
        {L"", L""},
        {L"  spaced  ", L"line\none"},
    };
    gScriptShortcuts = new MScriptShortcut;
    Fill(*gScriptShortcuts, items);
    ASSERT_TRUE(SaveSettingXml());
    EXPECT_TRUE(PassesXmllint(file));
    const std::string text = ReadFile(file);
    // rfind with position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(text.rfind("<?xml version='1.0' encoding='UTF-8'?>", 0), 0u);
    // UTF-8 inside the file, whatever the ANSI code page.
    EXPECT_NE(text.find("\xE3\x82\xB9\xE3\x82\xAF"), std::string::npos);

    // Dropping the list first proves that the items compared below come from the file.
    delete gScriptShortcuts;
    gScriptShortcuts = nullptr;
    ASSERT_TRUE(LoadSettingXml());
    ASSERT_NE(gScriptShortcuts, nullptr);
    EXPECT_EQ(ItemsOf(*gScriptShortcuts), items);

    // The next save writes the same file.
    ASSERT_TRUE(SaveSettingXml());
    EXPECT_EQ(ReadFile(file), text);
}

TEST_F(SettingXmlTest, TextsAreSavedAsTheyWillReadBack)
{
    // Built piece by piece because a literal with an embedded NUL would end there when converted
    // to a wstring. The three odd characters must come back as three U+FFFD.
    std::wstring control = L"a";
    control += L'\x01';
    control += L'\0';
    control += L'\xFFFF';
    control += L" b";
    struct Case {
        std::wstring title;
        std::wstring read;
    };
    // The saved title is already what a reader will return: "one\r\ntwo\rthree\n" reads back with
    // three plain \n, and a title of blanks alone reads back empty, while blanks around an x stay.
    const Case cases[] = {
        {control, L"a\uFFFD\uFFFD\uFFFD b"}, // no XML form at all
        {L"one\r\ntwo\rthree\n", L"one\ntwo\nthree\n"},
        {L" \t\r\n ", L""},                   // XML readers drop blanks-only text
        {L" x ", L" x "},
    };
    for (const Case& c : cases) {
        delete gScriptShortcuts;
        gScriptShortcuts = new MScriptShortcut;
        Fill(*gScriptShortcuts, {{L"x.py", c.title}});
        ASSERT_TRUE(SaveSettingXml());
        EXPECT_TRUE(PassesXmllint(file));
        const std::string text = ReadFile(file);
        MScriptShortcut list;
        ASSERT_TRUE(ParseSettingXml(text, list));
        EXPECT_EQ(ItemsOf(list), (Items{{L"x.py", c.read}}));
        // Formatting the parsed list gives the same bytes, so a second save changes nothing more.
        EXPECT_EQ(FormatSettingXml(&list), text);
    }
}

TEST_F(SettingXmlTest, EmptyAndMissingListsAreWrittenAsTheFileHasThem)
{
    // An empty list and no list are different: the first writes an empty ScriptList element, the
    // second leaves the element out.
    const MScriptShortcut empty;
    const std::string withList = FormatSettingXml(&empty);
    EXPECT_NE(withList.find("<ZorvaneSetting>"), std::string::npos);
    EXPECT_NE(withList.find("<ScriptList/>"), std::string::npos);
    const std::string without = FormatSettingXml(nullptr);
    EXPECT_NE(without.find("<ZorvaneSetting/>"), std::string::npos);
    EXPECT_EQ(without.find("ScriptList"), std::string::npos);
    for (const std::string& text : {withList, without}) {
        WriteFile(file, text);
        EXPECT_TRUE(PassesXmllint(file));
    }
}

TEST_F(SettingXmlTest, ReadsWhatTheFileHoldsAndSkipsTheRest)
{
    // found is the expected return value. It depends on a well-formed text with the right root,
    // not on a list being there: "no list" still gives true.
    struct Case {
        const char* name;
        const char* text;
        bool found;
        Items items;
    };
    // Child order, unknown attributes and unknown elements do not matter. A missing FileName drops
    // the entry, but an empty one keeps it. For a Title holding only <b>x</b> the result is empty,
    // as text of nested elements is not collected.
    const Case cases[] = {
        {"root after a comment",
         "<?xml version=\"1.0\"?><!-- note --><ZorvaneSetting><ScriptList>"
         "<Script><FileName>a.py</FileName><Title>A</Title></Script></ScriptList></ZorvaneSetting>",
         true, {{L"a.py", L"A"}}},
        {"a Script without FileName is dropped",
         "<ZorvaneSetting><ScriptList><Script><Title>only</Title></Script>"
         "<Script other=\"1\"><Title>T</Title><Extra/><FileName>b.py</FileName></Script>"
         "<NotAScript><FileName>c</FileName><Title>c</Title></NotAScript></ScriptList></ZorvaneSetting>",
         true, {{L"b.py", L"T"}}},
        {"elements without text",
         "<ZorvaneSetting><ScriptList><Script><FileName/><Title><b>x</b></Title></Script>"
         "</ScriptList></ZorvaneSetting>",
         true, {{L"", L""}}},
        {"only the first ScriptList",
         "<ZorvaneSetting><ScriptList/><ScriptList><Script><FileName>z</FileName><Title>z</Title>"
         "</Script></ScriptList></ZorvaneSetting>",
         true, {}},
        {"no list", "<ZorvaneSetting><Other/></ZorvaneSetting>", true, {}},
        {"another root", "<Settings><ScriptList/></Settings>", false, {}},
        {"damaged", "<ZorvaneSetting><ScriptList>", false, {}},
        {"empty", "", false, {}},
        {"comment named like the root", "<!--ZorvaneSetting--><Other/>", false, {}},
    };
    for (const Case& c : cases) {
        MScriptShortcut list;
        // The entry put in beforehand must survive in front of the parsed ones, also when parsing
        // fails.
        Fill(list, {{L"kept.py", L"kept"}});
        EXPECT_EQ(ParseSettingXml(c.text, list), c.found) << c.name;
        // The list is appended to, never emptied first.
        Items expected = {{L"kept.py", L"kept"}};
        expected.insert(expected.end(), c.items.begin(), c.items.end());
        EXPECT_EQ(ItemsOf(list), expected) << c.name;
    }
}

TEST_F(SettingXmlTest, MissingFileGivesAnEmptyListAndFailedSavesKeepTheOldFile)
{
    // False reports the missing file, yet the call still leaves a usable empty list in the global.
    EXPECT_FALSE(LoadSettingXml());
    ASSERT_NE(gScriptShortcuts, nullptr);
    EXPECT_EQ(gScriptShortcuts->Items.GetCount(), 0);

    Fill(*gScriptShortcuts, {{L"a.py", L"A"}});
    ASSERT_TRUE(SaveSettingXml());
    const std::string before = ReadFile(file);
    // The list now differs from the file, so a save that got through would be visible in the
    // comparison below.
    Fill(*gScriptShortcuts, {{L"b.py", L"B"}});
    {
        FileWritesFail full;
        EXPECT_FALSE(SaveSettingXml());
    }
    EXPECT_EQ(ReadFile(file), before);
    // The failed save must not leave a partial or temporary file beside the old one.
    EXPECT_EQ(Entries(root), std::set<std::string>{"Zorva.setting.xml"});
}

} // namespace
