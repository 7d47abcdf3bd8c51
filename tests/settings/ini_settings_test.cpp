/*
 * Tests LoadIniSettings and SaveIniSettings, which carry the global gIniInfo from and to the file
 * named by gIniPath. Loading writes too: keys the file lacks are added with their defaults, and
 * values are put back in the form they were read. Saving adds PreviousExecute, by which a later
 * load notices that the program has moved. The fixture points the globals at a temporary folder
 * before each test, and whole records are compared through the text that WriteIniSettings makes of
 * them.
 */
#include "settings/ini_settings.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>
#include <vector>

#include "foundation/debug_print.h"
#include "settings/ini_file.h"
#include "settings/settings_paths.h"
#include "settings/settings_record.h"
#include "settings_test_files.h"

namespace {

using namespace settings_test;
using namespace std::string_literals;

// The program lives in root/prog; its ini file beside it.
class IniSettingsTest : public SettingsFolderTest {
protected:
    void SetUp() override
    {
        SettingsFolderTest::SetUp();
        program = root / "prog";
        fs::create_directories(program);
        ini = program / "Zorva.ini";
        gProgramFolder = Wide(program);
        gIniPath = Wide(ini);
        // What an earlier test left in the record must not leak into this one.
        gIniInfo.SetDefaults();
        // Gives the first-run test something to see: loading has to empty this field when the file
        // has no SusieDir.
        SetFixedText(gIniInfo.SusieDir, L"stale");
    }
    void TearDown() override
    {
        // The sink set in the read-only test refers to a local vector that is gone once the test
        // body ends, so it is taken out here.
        SetDebugPrintSink({});
        SettingsFolderTest::TearDown();
    }

    // Every key of the record, as SaveIniSettings would write it: two records
    // with the same text hold the same settings.
    static std::string RecordText(const MIniInfo& info)
    {
        // Writes into a fresh MIniFile in memory, so the file on disk is not touched.
        MIniFile file;
        WriteIniSettings(file, info);
        return file.Text();
    }

    // Splits at \r\n and keeps the lines with an '=', so section headers and blank lines drop out:
    // "[S]\r\nk=1\r\n" gives just "k=1".
    static std::vector<std::string> KeyLines(const std::string& text)
    {
        std::vector<std::string> lines;
        size_t start = 0;
        while (start < text.size()) {
            size_t end = text.find("\r\n", start);
            // For a last line without an end, end is npos; the count is then larger than what is
            // left and substr stops at the end of the text.
            const std::string line = text.substr(start, end - start);
            if (line.find('=') != std::string::npos)
                lines.push_back(line);
            start = end == std::string::npos ? text.size() : end + 2;
        }
        return lines;
    }

    fs::path program;
    fs::path ini;
};

TEST_F(IniSettingsTest, FirstRunWritesEveryDefaultAndReadsItBack)
{
    LoadIniSettings();
    const std::string written = ReadFile(ini);
    const std::vector<std::string> keys = KeyLines(written);
    // Every key of the record but PreviousExecute, which only a save adds.
    EXPECT_EQ(keys.size(), 171u);
    EXPECT_EQ(written.find("PreviousExecute"), std::string::npos);
    // rfind with position 0 can match only at the start, so this checks what the file begins with.
    EXPECT_EQ(written.rfind("[System]\r\nTextureDir=" + program.string() + "/Texture/\r\n", 0), 0u);
    // Looked for after a line break but with an open end, so "BackupDir=" matches whatever folder
    // follows. Floats show their widened value at 15 digits, so 0.8f is 0.800000011920929, and
    // colours are decimal: 16711680 is 0xFF0000.
    for (const char* line : {"SusieDir=", "BlobGrid=25", "Language=", "StyleFile=DefSmall.style",
                             "VisibleFlag0=39", "WheelZoom=1.60000002384186", "Diffuse=0.800000011920929",
                             "SelectVertexDistance=7.20000028610229", "MaterialShader=3", "Power=5",
                             "BackupDir=", "ColorAxisZ=16711680"})
        EXPECT_NE(written.find(std::string("\r\n") + line), std::string::npos) << line;
    EXPECT_STREQ(gIniInfo.SusieDir, L"");
    EXPECT_EQ(gIniInfo.Diffuse, 0.8f);

    const std::string first = RecordText(gIniInfo);
    // Spoils two fields so that the second load has to fetch them from the file.
    SetFixedText(gIniInfo.StyleFile, L"spoiled");
    gIniInfo.Power = 1.0f;
    LoadIniSettings();
    EXPECT_EQ(RecordText(gIniInfo), first);
    EXPECT_EQ(ReadFile(ini), written); // nothing changed, nothing rewritten
}

TEST_F(IniSettingsTest, SavedRecordReadsBackTheSame)
{
    LoadIniSettings();
    gIniInfo.WheelZoom = 2.25f;
    gIniInfo.BlobGrid = 0.1;
    // One third has no exact binary form, but 15 digits are more than the 9 a float needs to come
    // back unchanged. BlobGrid is compared with the double 0.1, which survives because it is
    // written as 0.1.
    gIniInfo.SelectLineDistance = 1.0f / 3.0f;
    gIniInfo.ColorObject = 0x00123456;
    gIniInfo.UndoMax = -7;
    gIniInfo.EditGrid = true;
    gIniInfo.VisibleFlag[0] = 5;
    gIniInfo.Power = 12.5f;
    SetFixedText(gIniInfo.LatestFile[2], MultiByteToWide(CodePage::Ansi, "/models/\x83\x5D.zro"));
    SetFixedText(gIniInfo.Language, L"English");
    const std::string saved = RecordText(gIniInfo);
    ASSERT_TRUE(SaveIniSettings());
    EXPECT_NE(ReadFile(ini).find("\r\nPreviousExecute=" + program.string() + "\r\n"), std::string::npos);

    // Wipes the record, so the saved values can only come back from the file.
    gIniInfo.SetDefaults();
    gIniInfo.Power = 0.0f;
    LoadIniSettings();
    EXPECT_EQ(RecordText(gIniInfo), saved);
    EXPECT_EQ(gIniInfo.WheelZoom, 2.25f);
    EXPECT_EQ(gIniInfo.BlobGrid, 0.1);
}

TEST_F(IniSettingsTest, SectionsOfOthersAreKeptByteForByte)
{
    // Written elsewhere: line feeds only, comments, other dialogs' sections
    // and keys of the X exporter inside a section of the record.
    const std::string rendering = "[Rendering]\nWidth = 640\n; a comment \x83\x5D\n\n";
    const std::string custom = "[Custom]\r\n  odd   =  spacing\t\r\nnoequals\r\n";
    const std::string direct3d = "[Direct3D]\nVisibleOnly=1\nEnable=0\n";
    // Two sections the record does not know surround one that it shares, and [Mouse] holds a
    // single key, so both keeping and adding are exercised.
    WriteFile(ini, rendering + direct3d + custom + "[Mouse]\nWheelZoom=3\n");

    LoadIniSettings();
    EXPECT_FALSE(gIniInfo.Direct3DEnable);
    EXPECT_EQ(gIniInfo.WheelZoom, 3.0f);
    ASSERT_TRUE(SaveIniSettings());
    const std::string text = ReadFile(ini);
    EXPECT_EQ(text.rfind(rendering, 0), 0u);
    EXPECT_NE(text.find(custom), std::string::npos);
    // Lines left alone keep their line ends; new keys follow them.
    EXPECT_NE(text.find("[Direct3D]\nVisibleOnly=1\nEnable=0\nBi-linear=1\r\n"), std::string::npos);
    // WheelZoom already holds the value in the record, so its line keeps the bare \n, while the
    // added Right line ends in \r\n.
    EXPECT_NE(text.find("[Mouse]\nWheelZoom=3\nRight=100\r\n"), std::string::npos);
}

TEST_F(IniSettingsTest, ValuesAreReadAsTheFileHoldsThem)
{
    struct Case {
        const char* file;
        const char* writtenBack; // the line after LoadIniSettings
        bool (*check)(const MIniInfo&);
    };
    // PointSizePixels is the whole part of PointSize: 3.9 gives 3, -0.5 gives 0, and 1e30 is held
    // at INT32_MAX, since converting a float outside the range of int is undefined. 1e300 fits a
    // double but not a float, so GridSize keeps its default of 10. The text -1 gives a colour with
    // all 32 bits set.
    const Case cases[] = {
        {"[System]\r\nUndoMax=0x20\r\n", "UndoMax=32", [](const MIniInfo& i) { return i.UndoMax == 32; }},
        {"[Mouse]\r\nWheelZoom=abc\r\n", "WheelZoom=1.60000002384186",
         [](const MIniInfo& i) { return i.WheelZoom == 1.6f; }},
        // A file written under a decimal-comma locale keeps its value.
        {"[Mouse]\r\nWheelZoom=1,25\r\n", "WheelZoom=1.25", [](const MIniInfo& i) { return i.WheelZoom == 1.25f; }},
        {"[Screen]\r\nPointSize=3.9\r\n", "PointSize=3.90000009536743",
         [](const MIniInfo& i) { return i.PointSizePixels == 3; }},
        {"[Screen]\r\nPointSize=-0.5\r\n", "PointSize=-0.5", [](const MIniInfo& i) { return i.PointSizePixels == 0; }},
        {"[Screen]\r\nPointSize=1e30\r\n", "PointSize=1.00000001504747e+30",
         [](const MIniInfo& i) { return i.PointSizePixels == INT32_MAX; }},
        // Beyond a float: the default.
        {"[Action]\r\nGridSize=1e300\r\n", "GridSize=10", [](const MIniInfo& i) { return i.GridSize == 10.0f; }},
        {"[Screen]\r\nColorObject=-1\r\n", "ColorObject=-1",
         [](const MIniInfo& i) { return i.ColorObject == 0xFFFFFFFFu; }},
        {"[Interface]\r\nGouraud=5\r\n", "Gouraud=1", [](const MIniInfo& i) { return i.Gouraud; }},
        {"[Material]\r\nColorG=0.25\r\n", "ColorG=0.25", [](const MIniInfo& i) { return i.ColorG == 0.25f; }},
        // The language dialog had nothing to offer: the key is written empty.
        {"", "Language=", [](const MIniInfo& i) { return i.Language[0] == L'\0'; }},
    };
    for (const Case& c : cases) {
        WriteFile(ini, c.file);
        // Clears what the previous case loaded, so a check cannot pass on a leftover value.
        gIniInfo.SetDefaults();
        LoadIniSettings();
        EXPECT_TRUE(c.check(gIniInfo)) << c.file;
        // The leading line break makes this match a whole line; it is there because a section
        // header comes before each key.
        EXPECT_NE(ReadFile(ini).find(std::string("\r\n") + c.writtenBack + "\r\n"), std::string::npos) << c.file;
    }
}

TEST_F(IniSettingsTest, WriteBackReadsAsTheFileWasRead)
{
    // Blanks before a NUL would survive the read and be lost by the next one.
    WriteFile(ini, "[Interface]\r\nLanguage=English\t\0\0\0\r\nStyleFile=Mine.style \0x\r\n"s);
    LoadIniSettings();
    EXPECT_STREQ(gIniInfo.Language, L"English");
    EXPECT_STREQ(gIniInfo.StyleFile, L"Mine.style");
    const std::string written = ReadFile(ini);
    // The load alone has already replaced both lines with the values as read, without NULs or
    // trailing blanks.
    EXPECT_NE(written.find("\r\nLanguage=English\r\nStyleFile=Mine.style\r\n"), std::string::npos);

    const std::string first = RecordText(gIniInfo);
    gIniInfo.SetDefaults();
    LoadIniSettings();
    // A second load must give the same record and, below, leave the same bytes.
    EXPECT_EQ(RecordText(gIniInfo), first);
    EXPECT_EQ(ReadFile(ini), written);
}

TEST_F(IniSettingsTest, TextsTooLongForTheirFieldKeepTheDefault)
{
    // 405 characters, too many for the field. Cutting it, as SetFixedText would, would name a
    // different file, so the field keeps its default.
    const std::string longPath = "/" + std::string(400, 'a') + ".zro";
    const std::string longStyle = std::string(40, 's');
    WriteFile(ini, "[System]\r\nLatestFile0=" + longPath + "\r\nLatestFile1=/short.zro\r\n"
                   "[Interface]\r\nStyleFile=" + longStyle + "\r\n");
    LoadIniSettings();
    EXPECT_STREQ(gIniInfo.LatestFile[0], L"");
    EXPECT_STREQ(gIniInfo.LatestFile[1], L"/short.zro");
    EXPECT_STREQ(gIniInfo.StyleFile, L"DefSmall.style");
    // The file keeps what it held.
    const std::string text = ReadFile(ini);
    // The default must not be written over the long text, or the user's value would be lost by
    // merely loading.
    EXPECT_NE(text.find("LatestFile0=" + longPath + "\r\n"), std::string::npos);
    EXPECT_NE(text.find("StyleFile=" + longStyle + "\r\n"), std::string::npos);
}

TEST_F(IniSettingsTest, MovedProgramResetsTheDataFolders)
{
    WriteFile(ini, "[System]\r\nPreviousExecute=/elsewhere\r\nTextureDir=/elsewhere/Texture/\r\n"
                   "SusieDir=/elsewhere/susie\r\n");
    // PreviousExecute differs from the program folder, so the file's TextureDir is passed over for
    // one below the program. SusieDir is still taken from the file.
    LoadIniSettings();
    EXPECT_EQ(std::wstring(gIniInfo.TextureDir), Wide(program) + L"/Texture/");
    EXPECT_EQ(std::wstring(gIniInfo.BackupDir), Wide(program) + L"/backup/");
    EXPECT_STREQ(gIniInfo.SusieDir, L"/elsewhere/susie");
    // The file keeps the old folders until the next save, and gets no new ones.
    std::string text = ReadFile(ini);
    EXPECT_NE(text.find("TextureDir=/elsewhere/Texture/\r\n"), std::string::npos);
    EXPECT_EQ(text.find("AlphaDir="), std::string::npos);

    // Only now do the new folders reach the file, together with the new PreviousExecute, so the
    // next load sees a program that has not moved.
    ASSERT_TRUE(SaveIniSettings());
    text = ReadFile(ini);
    EXPECT_NE(text.find("PreviousExecute=" + program.string() + "\r\nTextureDir=" + program.string() + "/Texture/\r\n"),
              std::string::npos);

    // Where the program stayed, the file's folders are taken.
    WriteFile(ini, "[System]\r\nPreviousExecute=" + program.string() + "\r\nAlphaDir=/mine/alpha/\r\n");
    LoadIniSettings();
    EXPECT_STREQ(gIniInfo.AlphaDir, L"/mine/alpha/");
    // The file has no HLSLDir, so the default below the program folder is used.
    EXPECT_EQ(std::wstring(gIniInfo.HLSLDir), Wide(program) + L"/HLSL/");
}

TEST_F(IniSettingsTest, ReadOnlyFileGivesEveryValue)
{
    // The first key, one in the middle and the last key of the record.
    const std::string file = "[System]\r\nTextureDir=/t/\r\n[Mouse]\r\nWheelZoom=2\r\n[Material]\r\nPower=7\r\n";
    WriteFile(ini, file);
    fs::permissions(ini, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    // Loading would normally add the missing keys. That it cannot do so here must not stop it from
    // reading on to the last key.
    LoadIniSettings();
    EXPECT_STREQ(gIniInfo.TextureDir, L"/t/");
    EXPECT_EQ(gIniInfo.WheelZoom, 2.0f);
    EXPECT_EQ(gIniInfo.Power, 7.0f);
    EXPECT_EQ(ReadFile(ini), file);

    std::vector<std::wstring> logged;
    // Set after the load, so the single message counted below is the one from the failed save.
    SetDebugPrintSink([&](const wchar_t* text, int quiet) {
        logged.push_back(text);
        EXPECT_EQ(quiet, 0);
    });
    EXPECT_FALSE(SaveIniSettings());
    EXPECT_EQ(logged.size(), 1u);
    EXPECT_EQ(ReadFile(ini), file);
}

TEST_F(IniSettingsTest, FailedSaveLeavesTheOldFile)
{
    LoadIniSettings();
    const std::string before = ReadFile(ini);
    // Gives the save something to write; with nothing changed there would be no write to fail.
    gIniInfo.UndoMax = 5;
    {
        // The block ends the failure before the file is read again. The folder listing then shows
        // that no temporary file stayed behind.
        FileWritesFail full;
        EXPECT_FALSE(SaveIniSettings());
    }
    EXPECT_EQ(ReadFile(ini), before);
    EXPECT_EQ(Entries(program), std::set<std::string>{"Zorva.ini"});
}

TEST_F(IniSettingsTest, CommaLocaleStillWritesAndReadsADecimalPoint)
{
    // Copied because the next setlocale call may overwrite the text its pointer refers to.
    const std::string saved = std::setlocale(LC_NUMERIC, nullptr);
    // If the locale is missing, setlocale changes nothing, so leaving the test here needs no
    // restoring.
    ASSERT_NE(std::setlocale(LC_NUMERIC, "de_DE.UTF-8"), nullptr)
        << "scripts/install-deps generates the de_DE.UTF-8 locale";
    WriteFile(ini, "[Mouse]\r\nWheelZoom=1.25\r\n[Material]\r\nAmbient=0,5\r\n");
    LoadIniSettings();
    // Results are copied and checked only after the old locale is back, because a failing ASSERT
    // returns at once and would leave the comma locale to later tests.
    const float wheelZoom = gIniInfo.WheelZoom;
    const float ambient = gIniInfo.Ambient;
    gIniInfo.HandleSize = 1.2f;
    const bool savedOk = SaveIniSettings();
    std::setlocale(LC_NUMERIC, saved.c_str());

    EXPECT_EQ(wheelZoom, 1.25f);
    EXPECT_EQ(ambient, 0.5f);
    ASSERT_TRUE(savedOk);
    const std::string text = ReadFile(ini);
    EXPECT_NE(text.find("\r\nHandleSize=1.20000004768372\r\n"), std::string::npos);
    // Read as "0,5" and written back with a point, although the locale in force at the time used a
    // comma.
    EXPECT_NE(text.find("\r\nAmbient=0.5\r\n"), std::string::npos);
    EXPECT_NE(text.find("\r\nDiffuse=0.800000011920929\r\n"), std::string::npos);
}

} // namespace
