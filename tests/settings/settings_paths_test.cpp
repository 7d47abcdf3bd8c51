/*
 * Checks where the program keeps its settings and how it settles the interface language at start.
 * InitPathsAndLanguage takes the program path, fills the global paths, and either reads the
 * Language key from the ini file or asks through a dialog made by a registered factory. The
 * fixture gives it a program folder and an XDG configuration folder below a test root, and a
 * scripted dialog whose answer and show count live in the fixture. The remaining tests cover the
 * helpers for base folders, the program file and trailing separators.
 */
#include "settings/settings_paths.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "settings/settings_record.h"
#include "settings_test_files.h"

namespace {

using namespace settings_test;

// The language dialog as a test sees it: what it offers and what it was asked.
struct DialogScript {
    bool hasList = true;
    std::wstring answer;
    int shown = 0;
};

// Keeps only a reference to the script: the code under test owns and destroys the dialog, while
// the count in shown must outlive it. ShowModal returns at once, so no test waits for input.
class ScriptedDialog : public MLanguageChoiceDialog {
public:
    explicit ScriptedDialog(DialogScript& script) : script(script) {}
    bool HasLanguageList() const override { return script.hasList; }
    void ShowModal() override { ++script.shown; }
    std::wstring GetLanguage() const override { return script.answer; }

private:
    DialogScript& script;
};

class SettingsPathsTest : public SettingsFolderTest {
protected:
    void SetUp() override
    {
        SettingsFolderTest::SetUp();
        program = root / "prog";
        config = root / "config";
        // Only the program folder is created; config stays absent so that tests can see whether
        // the start-up code makes it.
        fs::create_directories(program);
        SetEnvironment("XDG_CONFIG_HOME", config.c_str());
        // The lambda reads the member dialog when it is called, so a test may change the script
        // after SetUp. It captures this, which is why TearDown has to unregister it.
        SetLanguageChoiceDialogFactory([this] { return std::make_unique<ScriptedDialog>(dialog); });
        // A leftover value shows whether the start-up code really sets the language, even when the
        // result is empty.
        SetFixedText(gIniInfo.Language, L"stale");
    }
    void TearDown() override
    {
        SetLanguageChoiceDialogFactory({});
        SettingsFolderTest::TearDown();
    }

    // The file "zorva" is never created; only its folder matters to the paths.
    void Init() { InitPathsAndLanguage(Wide(program / "zorva")); }

    fs::path program;
    fs::path config;
    DialogScript dialog;
};

TEST_F(SettingsPathsTest, WritableProgramFolderKeepsTheSettingsBesideIt)
{
    dialog.answer = L"English";
    // A relative path with dots is made whole.
    const fs::path working = fs::current_path();
    fs::current_path(root);
    InitPathsAndLanguage(L"prog/./zorva");
    fs::current_path(working);
    EXPECT_EQ(gProgramPath, Wide(program / "zorva"));
    EXPECT_EQ(gProgramFolder, Wide(program));
    EXPECT_EQ(gIniPath, Wide(program / "Zorva.ini"));
    EXPECT_EQ(gSettingXmlPath, Wide(program / "Zorva.setting.xml"));
    // This folder carries a trailing separator; gProgramFolder and gPersonalFolder do not.
    EXPECT_EQ(gUserFileFolder, Wide(program / "Data") + L"/");
    EXPECT_EQ(gPersonalFolder, Wide(config / "ZorvaneLE"));
    EXPECT_FALSE(gUsesPersonalFolder);
    // The personal folder is worked out in any case but created only when it is needed.
    EXPECT_FALSE(fs::exists(config));
    // The write test leaves nothing behind; the language answer is kept.
    EXPECT_EQ(Entries(program), std::set<std::string>{"Zorva.ini"});
    EXPECT_EQ(ReadFile(program / "Zorva.ini"), "[Interface]\r\nLanguage=English\r\n");
    EXPECT_STREQ(gIniInfo.Language, L"English");
    EXPECT_EQ(dialog.shown, 1);
}

TEST_F(SettingsPathsTest, ReadOnlyProgramFolderMovesThemToThePersonalFolder)
{
    // Takes away the write permission. This binds an ordinary user only; root could still write
    // here and the settings would stay beside the program.
    fs::permissions(program, fs::perms::owner_read | fs::perms::owner_exec);
    dialog.answer = L"Deutsch";
    Init();
    const fs::path personal = config / "ZorvaneLE";
    EXPECT_TRUE(gUsesPersonalFolder);
    EXPECT_TRUE(fs::is_directory(personal));
    EXPECT_EQ(gIniPath, Wide(personal / "Zorva.ini"));
    EXPECT_EQ(gSettingXmlPath, Wide(personal / "Zorva.setting.xml"));
    // In this layout user files go straight into the personal folder, without the "Data" level
    // used beside the program.
    EXPECT_EQ(gUserFileFolder, Wide(personal) + L"/");
    EXPECT_EQ(gProgramFolder, Wide(program));
    EXPECT_EQ(ReadFile(personal / "Zorva.ini"), "[Interface]\r\nLanguage=Deutsch\r\n");
    EXPECT_TRUE(fs::is_empty(program));

    // A read-only ini file in a writable folder moves them as well.
    fs::permissions(program, fs::perms::owner_all);
    WriteFile(program / "Zorva.ini", "[Interface]\r\nLanguage=\r\n");
    fs::permissions(program / "Zorva.ini", fs::perms::owner_read);
    Init();
    EXPECT_TRUE(gUsesPersonalFolder);
    EXPECT_EQ(gIniPath, Wide(personal / "Zorva.ini"));
}

TEST_F(SettingsPathsTest, LanguageIsAskedOnlyWhileTheKeyIsMissing)
{
    // 40 characters do not fit the Language field. The file keeps the full name, but the field
    // becomes empty, which selects the built-in texts.
    const std::string longName(40, 'x');
    struct Case {
        const char* name;
        std::optional<std::string> ini; // the file before the start, if any
        bool registered;                // the program has a language dialog
        bool hasList;
        std::wstring answer;
        const wchar_t* expected;
        int shown;
        std::optional<std::string> after; // the file after, if any
    };
    // An empty key counts as an answer, so choosing the built-in texts writes "Language=" and the
    // next start does not ask. Without a dialog or a language list nothing is asked, and no ini
    // file is created either. Keys already in the section stay in front of the added one.
    const Case cases[] = {
        {"empty key: the built-in texts", "[Interface]\r\nLanguage=\r\n", true, true, L"x", L"", 0,
         "[Interface]\r\nLanguage=\r\n"},
        {"key present", "[Interface]\nLanguage = Deutsch\n", true, true, L"x", L"Deutsch", 0,
         "[Interface]\nLanguage = Deutsch\n"},
        {"no language list", std::nullopt, true, false, L"x", L"", 0, std::nullopt},
        {"no dialog in this program", std::nullopt, false, true, L"x", L"", 0, std::nullopt},
        {"other keys only", "[Interface]\r\nStyleFile=a\r\n", true, true, L"Francais", L"Francais", 1,
         "[Interface]\r\nStyleFile=a\r\nLanguage=Francais\r\n"},
        {"built-in texts chosen", std::nullopt, true, true, L"", L"", 1, "[Interface]\r\nLanguage=\r\n"},
        // A name cut to the field would name another folder.
        {"name too long for the field", std::nullopt, true, true, std::wstring(longName.begin(), longName.end()),
         L"", 1, "[Interface]\r\nLanguage=" + longName + "\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes what the previous case left; a missing file is no error here.
        fs::remove(program / "Zorva.ini");
        if (c.ini)
            WriteFile(program / "Zorva.ini", *c.ini);
        // Replacing the whole script also sets shown back to 0.
        dialog = DialogScript{c.hasList, c.answer};
        if (c.registered)
            SetLanguageChoiceDialogFactory([this] { return std::make_unique<ScriptedDialog>(dialog); });
        else
            SetLanguageChoiceDialogFactory({});
        SetFixedText(gIniInfo.Language, L"stale");
        Init();
        EXPECT_STREQ(gIniInfo.Language, c.expected);
        EXPECT_EQ(dialog.shown, c.shown);
        if (c.after)
            EXPECT_EQ(ReadFile(program / "Zorva.ini"), *c.after);
        else
            EXPECT_FALSE(fs::exists(program / "Zorva.ini"));
    }
}

TEST_F(SettingsPathsTest, BaseFoldersFollowTheEnvironment)
{
    SetEnvironment("HOME", "/home/someone");
    struct Case {
        const char* value;
        const wchar_t* expected;
    };
    // An unset, empty or relative value falls back to the folder below HOME; only an absolute path
    // is taken. nullptr stands for unset.
    const Case cases[] = {
        {"/xdg/config", L"/xdg/config"},
        {nullptr, L"/home/someone/.config"},
        {"", L"/home/someone/.config"},
        {"relative/config", L"/home/someone/.config"},
    };
    for (const Case& c : cases) {
        SetEnvironment("XDG_CONFIG_HOME", c.value);
        // A null char pointer must not be streamed into the message, hence the substitute text.
        EXPECT_EQ(GetXdgBaseFolder("XDG_CONFIG_HOME", L".config"), c.expected) << (c.value ? c.value : "unset");
    }
    SetEnvironment("XDG_CONFIG_HOME", nullptr);
    Init();
    EXPECT_EQ(gPersonalFolder, L"/home/someone/.config/ZorvaneLE");
}

TEST(SettingsPaths, ProgramFileIsTheRunningOne)
{
    // The expected name is that of the test executable, so renaming that target means changing
    // this line.
    EXPECT_EQ(fs::path(GetProgramFilePath()).filename(), "zr_settings_tests");
    EXPECT_TRUE(fs::path(GetProgramFilePath()).is_absolute());
}

TEST(SettingsPaths, TrailingSeparatorIsAddedOnce)
{
    struct Case {
        std::wstring path;
        std::wstring expected;
    };
    // An empty path stays empty, because a lone "/" would name the root folder. A backslash at the
    // end counts as a separator too, so "C:\\tex\\" gets nothing added.
    const Case cases[] = {
        {L"", L""}, {L"/tex", L"/tex/"}, {L"/tex/", L"/tex/"}, {L"C:\\tex\\", L"C:\\tex\\"}, {L"a", L"a/"},
    };
    for (const Case& c : cases) {
        // The old content must be replaced, not extended.
        std::wstring out = L"junk";
        AddTrailingSeparator(out, c.path);
        EXPECT_EQ(out, c.expected) << c.path;
        out = c.path;
        // Source and destination are the same string here: the function may not clear its output
        // before it has read the path.
        AddTrailingSeparator(out, out);
        EXPECT_EQ(out, c.expected) << c.path;
    }
}

} // namespace
