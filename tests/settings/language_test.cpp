#include "settings/language.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/codepage.h"
#include "platform/debug_output.h"
#include "settings/fixed_text.h"
#include "settings/settings_paths.h"
#include "settings/settings_record.h"

namespace fs = std::filesystem;

namespace {

class LanguageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(SetAnsiCodePage("CP932"));
        gProgramFolder = L"" ZR_FIXTURES "/language";
        table.SetLanguage(L"Sample");
        SetDebugOutputSink([this](std::wstring_view text) { debugOut += text; });
    }
    void TearDown() override
    {
        SetDebugOutputSink({});
        GetLanguageTable().SetLanguage(L"");
        gProgramFolder.clear();
        SetAnsiCodePage("CP932");
    }

    std::wstring Text(const char* key) const
    {
        const wchar_t* text = table.LookupText(key);
        return text ? text : L"(absent)";
    }

    MLanguage table;
    std::wstring debugOut;
};

// The decoder on heap blocks of exactly the input's size, so that a read or
// write past either end is caught by the address sanitizer.
std::string Decode(const std::string& in)
{
    std::unique_ptr<char[]> input(new char[in.size() + 1]);
    std::memcpy(input.get(), in.c_str(), in.size() + 1);
    std::unique_ptr<char[]> out(new char[in.size() + 1]);
    DecodeLangEscapes(out.get(), input.get());
    return out.get();
}

TEST_F(LanguageTest, KeyFileInTheCodePageKeepsDoubleByteCharactersWhole)
{
    ASSERT_TRUE(table.LoadKeyFile(L"command.txt"));
    const struct {
        const char* key;
        std::wstring text;
    } cases[] = {
        {"Undo", L"元に戻す"},
        {"Display", L"表示"},           // trail byte 0x5C
        {"Software", L"ソフト ウェア"},  // 0x5C trail inside quotes, with a blank
        {"Bar", L"ーー"},               // trail byte '[' is no token of its own
        {"Marks", L"‐±＋"},             // trail bytes ']', '}' and '{'
        {"Table", L"表n"},              // 0x5C trail before 'n' is no escape
        {"TwoWords", L"one"},
        {"Quoted", L"one two"},
        {"Tabbed", L"tab text"},
        {"Empty", L""},
        {"undo", L"元に戻す"},          // keys without case
        {"Single", L"(absent)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Text(c.key), c.text) << c.key;
    EXPECT_EQ(debugOut, L"");
}

TEST_F(LanguageTest, EscapesOfTheKeyFile)
{
    ASSERT_TRUE(table.LoadKeyFile(L"escapes.txt"));
    const struct {
        const char* key;
        std::wstring text;
    } cases[] = {
        {"LineFeed", L"a\nb"},
        {"Hex", L"AB"},
        {"HexCase", L"JK"},
        {"NotHex", L"a"},  // "\xzz" is the byte 0, which ends the text
        {"Dropped", L"ab"},
        {"Backslashes", L"ab"},
        {"CutHex", L"ab"},
        {"CutX", L"ab"},
        {"CutBackslash", L"ab"},
        {"Kanji", L"表\n示"},
        {"SoftA", L"ソA"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Text(c.key), c.text) << c.key;
}

TEST_F(LanguageTest, DecoderStaysInsideItsBuffers)
{
    const struct {
        std::string in;
        std::string out;
    } cases[] = {
        {"\\", ""},
        {"ab\\", "ab"},
        {"\\x", ""},
        {"\\x4", ""},
        {"\\x4\x95", "\x40"},    // a lone lead byte is a character, counting 0
        {"\\x\x95\x5c" "1", "\x01"},  // a double-byte character counts 0
        {"\\\x95\x5cz", "z"},    // a backslash drops the whole character after it
        {"a\x95", "a\x95"},      // a lead byte at the end stands alone
        {"\\n\\n", "\n\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Decode(c.in), c.out) << c.in;
}

TEST_F(LanguageTest, UTF8CodePageHasNoTrailBytesToProtect)
{
    ASSERT_TRUE(SetAnsiCodePage("UTF-8"));
    std::wstring out;
    DecodeLangString(out, "\xE8\xA1\xA8\\n\xE7\xA4\xBA");
    EXPECT_EQ(out, L"表\n示");
    // Under CP932 the same bytes after 0x95 would be a trail byte.
    EXPECT_EQ(Decode("\x95\\n"), "\x95\n");
}

TEST_F(LanguageTest, FirstDefinitionOfAKeyWins)
{
    ASSERT_TRUE(table.LoadKeyFile(L"duplicates.txt"));
    EXPECT_EQ(Text("Undo"), L"first");
    EXPECT_EQ(Text("UNDO"), L"first");
    EXPECT_EQ(debugOut, L"Key 'UNDO' exists.\r\n");

    // A second file adds its keys; those present keep their texts.
    debugOut.clear();
    ASSERT_TRUE(table.LoadKeyFile(L"command.txt"));
    EXPECT_EQ(Text("Undo"), L"first");
    EXPECT_EQ(Text("Display"), L"表示");
    EXPECT_EQ(debugOut, L"Key 'Undo' exists.\r\n");
}

TEST_F(LanguageTest, KeysFoldAsciiCaseOnlyOutsideDoubleByteCharacters)
{
    // 0x83 0x41 and 0x83 0x61 are two katakana: their trail bytes are
    // letters that differ only in case.
    EXPECT_TRUE(table.AddText("\x83\x41", L"a"));
    EXPECT_TRUE(table.AddText("\x83\x61", L"b"));
    EXPECT_TRUE(table.AddText("Key_A", L"c"));
    EXPECT_FALSE(table.AddText("KEY_a", L"d"));
    EXPECT_EQ(Text("\x83\x41"), L"a");
    EXPECT_EQ(Text("\x83\x61"), L"b");
    EXPECT_EQ(Text("key_A"), L"c");
    EXPECT_EQ(Text("Key_"), L"(absent)");
    EXPECT_EQ(Text("Key_AB"), L"(absent)");
}

TEST_F(LanguageTest, MissingKeyFileLeavesTheTableAsItWas)
{
    // Folder and file names as a case-insensitive system would find them.
    table.SetLanguage(L"SAMPLE");
    ASSERT_TRUE(table.LoadKeyFile(L"Command.TXT"));
    EXPECT_FALSE(table.LoadKeyFile(L"no_such_file.txt"));
    EXPECT_EQ(Text("Undo"), L"元に戻す");

    // SetLanguage empties the table and loads nothing.
    table.SetLanguage(L"NoSuchLanguage");
    EXPECT_TRUE(table.IsEmpty());
    EXPECT_FALSE(table.LoadKeyFile(L"command.txt"));
    EXPECT_TRUE(table.IsEmpty());
}

TEST_F(LanguageTest, SortedLargeKeyFileAndLongLinesLoad)
{
    // A sorted file would turn a plain search tree into a list: quadratic
    // loading and a recursion as deep as the file is long.
    const fs::path folder = fs::temp_directory_path() / ("zr_language_" + std::to_string(::getpid()));
    fs::create_directories(folder / "Data" / "Big");
    const int count = 200000;
    const std::string longText(20000, 'x');
    {
        std::ofstream out(folder / "Data" / "Big" / "command.txt", std::ios::binary);
        char key[32];
        for (int i = 0; i < count; ++i) {
            std::snprintf(key, sizeof key, "Key%07d", i);
            out << key << ' ' << (i == count / 2 ? longText : std::string(key + 3)) << "\r\n";
        }
    }
    gProgramFolder = folder.wstring();
    table.SetLanguage(L"Big");
    const bool loaded = table.LoadKeyFile(L"command.txt");
    fs::remove_all(folder);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(Text("Key0000000"), L"0000000");
    EXPECT_EQ(Text("key0199999"), L"0199999");
    EXPECT_EQ(Text("Key0100000"), std::wstring(longText.begin(), longText.end()));
    EXPECT_EQ(Text("Key0200000"), L"(absent)");
}

TEST_F(LanguageTest, GetLangTextFallsBackToTheDefault)
{
    const wchar_t* fallback = L"既定";
    // No table: the very default pointer, and no message.
    EXPECT_EQ(GetLangText("Undo", fallback), fallback);
    EXPECT_EQ(debugOut, L"");

    MLanguage& program = GetLanguageTable();
    program.SetLanguage(L"Sample");
    ASSERT_TRUE(program.LoadKeyFile(L"command.txt"));
    EXPECT_STREQ(GetLangText("UNDO", fallback), L"元に戻す");
    EXPECT_EQ(GetLangText(nullptr, fallback), fallback);
    EXPECT_EQ(GetLangText("", fallback), fallback);
    EXPECT_EQ(debugOut, L"");
    EXPECT_EQ(GetLangText("Absent", fallback), fallback);
    EXPECT_EQ(debugOut, L"Not found lang-key 'Absent'.\r\n");
}

TEST_F(LanguageTest, GetLangUnicodeStringFallsBackWithoutAMessage)
{
    std::wstring out = L"old";
    GetLangUnicodeString(out, "Undo", L"既定");
    EXPECT_EQ(out, L"既定");

    MLanguage& program = GetLanguageTable();
    program.SetLanguage(L"Sample");
    ASSERT_TRUE(program.LoadKeyFile(L"command.txt"));
    GetLangUnicodeString(out, "UNDO", L"既定");
    EXPECT_EQ(out, L"元に戻す");
    GetLangUnicodeString(out, "Absent", L"既定");
    EXPECT_EQ(out, L"既定");
    GetLangUnicodeString(out, nullptr, nullptr);
    EXPECT_EQ(out, L"");
    EXPECT_EQ(debugOut, L"");
}

TEST_F(LanguageTest, FormatterInsertsArgumentsAndKeepsUnmatchedInserts)
{
    const std::wstring_view args[] = {L"3", L"10"};
    const struct {
        const wchar_t* text;
        bool ok;
        std::wstring out;
    } cases[] = {
        {L"%1 of %2", true, L"3 of 10"},
        {L"%2%1", true, L"103"},
        {L"%3 and %12 stay", true, L"%3 and %12 stay"},
        {L"%1!4s!|%2!-4s!|%1!.0ls!|%2!5.1ws!", true, L"   3|10  ||    1"},
        {L"%3!s! stays whole", true, L"%3!s! stays whole"},
        {L"100%% %. %! %q", true, L"100% . ! q"},
        {L"a%nb%rc%td", true, L"a\r\nb\rc\td"},
        {L"cut%0 here", true, L"cut"},
        {L"end %", true, L"end %"},
        {L"%1!d!", false, L""},        // a number format would misread the text
        {L"%1!s", false, L""},         // no closing "!"
        {L"%1!*s!", false, L""},       // a width from the arguments
        {L"%1!99999s!", false, L""},   // a width no layout needs
    };
    for (const auto& c : cases) {
        std::wstring out = L"old";
        EXPECT_EQ(FormatInsertText(out, c.text, args), c.ok) << c.text;
        EXPECT_EQ(out, c.out) << c.text;
    }
}

TEST_F(LanguageTest, FormatLangTextUsesTheTableText)
{
    MLanguage& program = GetLanguageTable();
    program.SetLanguage(L"Sample");
    program.AddText("Count", L"%1 of %2");
    program.AddText("Broken", L"%1!d!");
    EXPECT_EQ(FormatLangText("Count", L"%2 個中 %1", {L"3", L"10"}), L"3 of 10");
    EXPECT_EQ(FormatLangText("Broken", L"%1", {L"3"}), L"");
    EXPECT_EQ(FormatLangText("Absent", L"%2 個中 %1", {L"3", L"10"}), L"10 個中 3");
}

TEST_F(LanguageTest, LanguageListTakesTheFirstTokenOfEachLine)
{
    std::vector<std::wstring> names;
    ASSERT_TRUE(LoadLanguageList(names));
    EXPECT_EQ(names, (std::vector<std::wstring>{L"日本語", L"English", L"Sample"}));

    gProgramFolder = L"" ZR_FIXTURES "/shortcut";
    EXPECT_FALSE(LoadLanguageList(names));
    EXPECT_EQ(names.size(), 3u);
}

// A shipped file in the language's own copy where it has one, else the
// data folder's.
TEST_F(LanguageTest, LocalizedDataFilesFallBackToTheDataFolder)
{
    const std::wstring data = L"" ZR_FIXTURES "/language/Data/";
    const std::wstring saved = gIniInfo.Language;
    SetFixedText(gIniInfo.Language, L"Sample");
    EXPECT_EQ(GetLocalizedDataFilePath(L"command.txt"), data + L"Sample/command.txt");
    EXPECT_EQ(GetLocalizedDataFilePath(L"language.txt"), data + L"language.txt");
    SetFixedText(gIniInfo.Language, L"");
    EXPECT_EQ(GetLocalizedDataFilePath(L"command.txt"), data + L"command.txt");
    SetFixedText(gIniInfo.Language, saved);
}

}  // namespace
