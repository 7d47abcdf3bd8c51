/*
 * Tests MIniFile on text in memory and then on disk. Parse keeps the bytes as they are, the typed
 * reads return the caller's default for what they cannot convert, and the writes change single
 * lines in memory until UpdateFile saves them. Names and values are wide text at the interface but
 * CP932 bytes in the file, so several cases use characters whose second byte looks like a bracket
 * or a letter. A refused write returns false and leaves the text as it was.
 */
#include "settings/ini_file.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/codepage.h"
#include "settings_test_files.h"

namespace {

using namespace settings_test;
using namespace std::string_literals;

// Builds the wide form of a CP932 name or value, so that a test can state the exact bytes it
// expects in the file.
std::wstring FromAnsi(const std::string& bytes)
{
    return MultiByteToWide(CodePage::Ansi, bytes);
}

class IniFileTest : public SettingsFolderTest {};

TEST_F(IniFileTest, TextIsKeptByteForByte)
{
    // std::string with the s suffix on the last entry, because a plain literal would end at its
    // NUL.
    const std::string texts[] = {
        "",
        "[System]\r\nUndoMax=100\r\n",
        "[System]\nUndoMax=100\n\n[Other]\r\nkey = value  \r\n; comment\n",
        "preamble line\r\n[A]\r\nno equals sign\r\nx=1",
        "[A]\r\nk=1\r\n[A]\r\nk=2\r\n  [ B ]  \r\n=value without key\r\n",
        "\xEF\xBB\xBF[System]\r\n\r\n\r\n",
        // A trail byte that is ']' belongs to its character.
        "[\x83\x5D]\r\n\x83\x41=\x83\x5D\r\n\r\r\n",
        "[nul]\r\nk=\0v\r\n"s,
    };
    for (const std::string& text : texts) {
        MIniFile ini;
        ini.Parse(text);
        EXPECT_EQ(ini.Text(), text);
    }
}

TEST_F(IniFileTest, ReadsTheValueFormsOfTheSettingsFiles)
{
    MIniFile ini;
    ini.Parse("[N]\r\n"
              "hex=0x20\r\nupper=0X1f\r\nneg=-0x10\r\nall=0xFFFFFFFF\r\nblank= 12 \r\n"
              "min=-2147483648\r\nover=2147483648\r\nhexover=0x100000000\r\ntail=12abc\r\nempty=\r\nplus=+7\r\n"
              "HEX=0x99\r\n"
              "[F]\r\n"
              "dot=1.6\r\ncomma=1,6\r\nexp= 2.5e1 \r\nplus=+3\r\nword=abc\r\ninf=inf\r\nnan=nan\r\n"
              "both=1,000.5\r\ntwo=1,2,3\r\nhuge=1e400\r\n"
              "[B]\r\nzero=0\r\ntwo=2\r\nword=x\r\n");
    struct IntCase {
        const wchar_t* key;
        int expected;
    };
    // Hex digits fill all 32 bits, so 0xFFFFFFFF is -1, but 0x100000000 needs a 33rd bit and gives
    // the default 99. Decimal 2147483648 is one above INT32_MAX and gives 99 too. "12abc" is
    // refused whole, not read as 12.
    const IntCase ints[] = {
        {L"hex", 32},      {L"upper", 31},        {L"neg", -16},   {L"all", -1},     {L"blank", 12},
        {L"min", INT32_MIN}, {L"over", 99},     {L"hexover", 99}, {L"tail", 99},    {L"empty", 99},
        {L"plus", 7},      {L"missing", 99},
    };
    for (const IntCase& c : ints)
        EXPECT_EQ(ini.ReadInteger(L"N", c.key, 99), c.expected) << c.key;
    // Of two keys that differ in case only, the first is the one read.
    EXPECT_EQ(ini.ReadString(L"n", L"HEX", L""), L"0x20");

    struct FloatCase {
        const wchar_t* key;
        double expected;
    };
    // A single comma counts as the decimal point, so "1,6" is 1.6. With two separators, as in
    // "1,000.5" or "1,2,3", the default is returned. 1e400 is beyond a double, and inf and nan are
    // refused as well.
    const FloatCase floats[] = {
        {L"dot", 1.6},   {L"comma", 1.6}, {L"exp", 25.0}, {L"plus", 3.0},  {L"word", -1.0},
        {L"inf", -1.0},  {L"nan", -1.0},  {L"both", -1.0}, {L"two", -1.0}, {L"huge", -1.0},
    };
    for (const FloatCase& c : floats)
        EXPECT_EQ(ini.ReadFloat(L"F", c.key, -1.0), c.expected) << c.key;

    EXPECT_FALSE(ini.ReadBool(L"B", L"zero", true));
    EXPECT_TRUE(ini.ReadBool(L"B", L"two", false));
    // A value that is no number gives the default, which is why it is asked for with both
    // defaults; a number is true unless it is 0.
    EXPECT_TRUE(ini.ReadBool(L"B", L"word", true));
    EXPECT_FALSE(ini.ReadBool(L"B", L"word", false));
}

TEST_F(IniFileTest, ValueEndsAtANulWithoutTheBlanksBeforeIt)
{
    MIniFile ini;
    ini.Parse("[S]\r\ntab=English\t\0\0\0\r\nspaces= a b  \0 c\r\nnumber=0x20\0junk\r\nfirst=\0x\r\n"s);
    EXPECT_EQ(ini.ReadString(L"S", L"tab", L"-"), L"English");
    EXPECT_EQ(ini.ReadString(L"S", L"spaces", L"-"), L"a b");
    EXPECT_EQ(ini.ReadInteger(L"S", L"number", 0), 32);
    // A value that starts with a NUL is empty but present, so the default "-" must not appear.
    EXPECT_EQ(ini.ReadString(L"S", L"first", L"-"), L"");
    EXPECT_TRUE(ini.ValueExists(L"S", L"first"));

    // Written back, each value reads as it did.
    for (const wchar_t* key : {L"tab", L"spaces", L"first"}) {
        const std::wstring read = ini.ReadString(L"S", key, L"-");
        ASSERT_TRUE(ini.WriteString(L"S", key, read));
        MIniFile again;
        again.Parse(ini.Text());
        EXPECT_EQ(again.ReadString(L"S", key, L"-"), read) << key;
    }
    // The three keys written in the loop lose the NUL and what surrounded it. The number key was
    // only read, so its line still holds the NUL and the junk.
    EXPECT_EQ(ini.Text(), "[S]\r\ntab=English\r\nspaces=a b\r\nnumber=0x20\0junk\r\nfirst=\r\n"s);
}

TEST_F(IniFileTest, NamesMatchWithoutCaseButDoubleByteCharactersExactly)
{
    MIniFile ini;
    // CP932 0x83 0x41 and 0x83 0x61 are two characters whose trail bytes are
    // 'A' and 'a'; the section name holds a ']' trail byte.
    ini.Parse("[System]\r\nUndoMax=5\r\n[\x83\x5D]\r\n\x83\x41=1\r\n");
    EXPECT_EQ(ini.ReadInteger(L"SYSTEM", L"undomax", 0), 5);
    EXPECT_TRUE(ini.SectionExists(L"system"));
    EXPECT_FALSE(ini.SectionExists(L"Sys"));
    const std::wstring section = FromAnsi("\x83\x5D");
    EXPECT_EQ(ini.ReadInteger(section, FromAnsi("\x83\x41"), 0), 1);
    // Folding case byte by byte would take the trail byte 0x61 for 0x41 and find the wrong key.
    EXPECT_FALSE(ini.ValueExists(section, FromAnsi("\x83\x61")));
}

TEST_F(IniFileTest, WritesChangeOnlyTheirLines)
{
    MIniFile ini;
    // Mixes \n and \r\n and leaves the last line without an end, so that a write which normalised
    // the whole text would show.
    ini.Parse("; kept\n[A]\nx = 1 ; not a comment\n\n[B]\r\nk=v\r\n; tail comment\r\n\r\n[C]\r\nlast=1");
    ASSERT_TRUE(ini.WriteString(L"A", L"y", L"2"));          // after the last line of [A]
    ASSERT_TRUE(ini.WriteString(L"b", L"K", L"v"));          // unchanged value: the line stays
    ASSERT_TRUE(ini.WriteString(L"B", L"new", L"3"));        // after the comment, before the blank
    ASSERT_TRUE(ini.WriteInteger(L"C", L"last", 2));         // rewritten in its own spelling
    // 1.6f widened to double is not 1.6; at 15 significant digits it is written as
    // 1.60000002384186.
    ASSERT_TRUE(ini.WriteFloat(L"D", L"f", double(1.6f)));  // a new section at the end
    ASSERT_TRUE(ini.WriteBool(L"D", L"b", true));
    // Added lines end in \r\n even in [A], whose own lines end in \n, and the last line of [C] has
    // gained an end so that [D] starts on its own line.
    EXPECT_EQ(ini.Text(), "; kept\n[A]\nx = 1 ; not a comment\ny=2\r\n\n[B]\r\nk=v\r\n; tail comment\r\nnew=3\r\n"
                          "\r\n[C]\r\nlast=2\r\n[D]\r\nf=1.60000002384186\r\nb=1\r\n");
    EXPECT_EQ(ini.ReadString(L"A", L"x", L""), L"1 ; not a comment");

    ini.DeleteKey(L"B", L"k");
    // Deleting a missing key, or a key of a missing section, has no effect.
    ini.DeleteKey(L"B", L"missing");
    ini.DeleteKey(L"Missing", L"k");
    EXPECT_FALSE(ini.ValueExists(L"B", L"k"));
    EXPECT_EQ(ini.ReadInteger(L"B", L"new", 0), 3);
    ASSERT_TRUE(ini.WriteString(L"B", L"k", L"again"));
    EXPECT_EQ(ini.ReadString(L"B", L"k", L""), L"again");
}

TEST_F(IniFileTest, RefusesWhatWouldChangeTheFilesShape)
{
    struct Case {
        const wchar_t* section;
        const wchar_t* key;
        const wchar_t* value;
    };
    // Each would be read back as something else: a line break would start a second line such as
    // Injected=1, "k=v" would be read as key k, "[k" as a section header, ";k" as a comment. Text
    // that CP932 cannot hold would come back changed.
    const Case refused[] = {
        {L"S", L"k", L"line\r\nInjected=1"},
        {L"S", L"k", L"a\nb"},
        {L"S", L"k=v", L"x"},
        {L"S", L"[k", L"x"},
        {L"S", L";k", L"x"},
        {L"S", L" k", L"x"},
        {L"S", L"", L"x"},
        {L"S]", L"k", L"x"},
        {L"", L"k", L"x"},
        {L"S", L"k", L"caf\u00E9"}, // not in CP932
        {L"S\u00E9", L"k", L"x"},
    };
    for (const Case& c : refused) {
        MIniFile ini;
        ini.Parse("[S]\r\nk=old\r\n");
        EXPECT_FALSE(ini.WriteString(c.section, c.key, c.value)) << c.section << " " << c.key;
        // Also covers the refused section names: no header for them may be left behind.
        EXPECT_EQ(ini.Text(), "[S]\r\nk=old\r\n") << c.section << " " << c.key;
    }
    // The NUL is appended because a literal passed as a pointer would end at it. Such a value is
    // refused since a read stops at the NUL.
    std::wstring withNul = L"a";
    withNul += L'\0';
    MIniFile ini;
    EXPECT_FALSE(ini.WriteString(L"S", L"k", withNul));
    // Double-byte text is fine.
    EXPECT_TRUE(ini.WriteString(L"S", L"k", FromAnsi("\x83\x5D\x83\x41")));
    EXPECT_EQ(ini.Text(), "[S]\r\nk=\x83\x5D\x83\x41\r\n");
}

TEST_F(IniFileTest, SavesOnlyChangesAndNeverOverAnUnreadableFile)
{
    const fs::path path = root / "Zorva.ini";
    {
        // A missing file counts as loaded and empty, which is what allows it to be created later.
        MIniFile ini(Wide(path));
        EXPECT_TRUE(ini.IsLoaded());
        EXPECT_TRUE(ini.UpdateFile()); // nothing to save: no file made
        EXPECT_FALSE(fs::exists(path));
        ASSERT_TRUE(ini.WriteInteger(L"S", L"k", 1));
        ASSERT_TRUE(ini.UpdateFile());
    }
    EXPECT_EQ(ReadFile(path), "[S]\r\nk=1\r\n");
    EXPECT_EQ(MIniFile(Wide(path)).ReadInteger(L"S", L"k", 0), 1);

    // A save that fails part-way leaves the old file and no temporary file.
    {
        MIniFile ini(Wide(path));
        ASSERT_TRUE(ini.WriteInteger(L"S", L"k", 2));
        // Writes fail for as long as this object lives. It is destroyed before ini, and the file
        // still holds k=1 afterwards, so the end of ini does not save either.
        FileWritesFail full;
        EXPECT_FALSE(ini.UpdateFile());
    }
    EXPECT_EQ(ReadFile(path), "[S]\r\nk=1\r\n");
    EXPECT_EQ(Entries(root), std::set<std::string>{"Zorva.ini"});

    // A folder standing at the path, and a file too large to be settings,
    // cannot be read and so are never written over.
    fs::create_directories(root / "folder.ini");
    // One byte above the limit.
    fs::resize_file(path, MIniFile::kMaxFileBytes + 1);
    for (const fs::path& unreadable : {root / "folder.ini", path}) {
        MIniFile ini(Wide(unreadable));
        EXPECT_FALSE(ini.IsLoaded());
        EXPECT_FALSE(ini.IsWritable());
        // The write succeeds because it changes memory only; the refusal comes from UpdateFile.
        ASSERT_TRUE(ini.WriteInteger(L"S", L"k", 3));
        EXPECT_FALSE(ini.UpdateFile());
    }
    EXPECT_EQ(fs::file_size(path), MIniFile::kMaxFileBytes + 1);
    EXPECT_TRUE(fs::is_directory(root / "folder.ini"));
}

} // namespace
