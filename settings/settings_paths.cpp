/*
 * Derives the path globals from the location of the program file, then settles the interface
 * language. The overload without an argument finds the program file and hands it to the other,
 * which first points the paths beside the program and moves them to the personal folder when the
 * ini file cannot be saved there. The language step has to come last, because it opens the ini
 * file at the path just chosen.
 */
#include "settings/settings_paths.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

#include "foundation/debug_print.h"
#include "platform/codepage.h"
#include "platform/debug_output.h"
#include "platform/files.h"
#include "settings/ini_file.h"
#include "settings/settings_record.h"

std::wstring gProgramPath;
std::wstring gProgramFolder;
std::wstring gIniPath;
std::wstring gSettingXmlPath;
std::wstring gUserFileFolder;
std::wstring gPersonalFolder;
bool gUsesPersonalFolder = false;

namespace {

constexpr wchar_t kIniName[] = L"Zorva.ini";
constexpr wchar_t kSettingXmlName[] = L"Zorva.setting.xml";
constexpr wchar_t kPersonalFolderName[] = L"ZorvaneLE";

LanguageChoiceDialogFactory& LanguageDialogFactory()
{
    // A function-local static is built on first use, so a factory can be registered even while
    // other global objects are still being constructed.
    static LanguageChoiceDialogFactory factory;
    return factory;
}

std::wstring FromSystem(const std::string& path)
{
    return MultiByteToWide(CodePage::Utf8, path);
}

void SetPathsIn(const std::wstring& folder, const std::wstring& userFileFolder)
{
    gIniPath = folder + L"/" + kIniName;
    gSettingXmlPath = folder + L"/" + kSettingXmlName;
    gUserFileFolder = userFileFolder;
}

void CreateFolder(const std::wstring& folder)
{
    std::string sys;
    // Passing an error code keeps a failure from throwing; start-up then goes on with the personal
    // paths even if the folder could not be made.
    std::error_code error;
    if (WidePathToSystem(folder, sys))
        std::filesystem::create_directories(sys, error);
}

// The language of [Interface] Language, asked for when the key is missing.
// The answer is written at once, so that the next start does not ask again.
void SettleLanguage()
{
    MIniFile ini(gIniPath);
    std::wstring language;
    // The test is for the key and not for a non-empty text, because an empty name is a valid
    // answer: it selects the built-in texts.
    if (ini.ValueExists(L"Interface", L"Language")) {
        language = ini.ReadString(L"Interface", L"Language", L"");
    } else if (const LanguageChoiceDialogFactory& factory = LanguageDialogFactory()) {
        const std::unique_ptr<MLanguageChoiceDialog> dialog = factory();
        if (dialog && dialog->HasLanguageList()) {
            dialog->ShowModal();
            language = dialog->GetLanguage();
            if (!ini.WriteString(L"Interface", L"Language", language) || !ini.UpdateFile())
                DebugPrint(L"InitPathsAndLanguage() : The language could not be stored in the ini file.\r\n", 0);
        }
    }
    // A name cut to the field would name another folder.
    if (!SetFixedText(gIniInfo.Language, language)) {
        // The field holds 31 characters and the terminator, so a name of 32 is refused and the
        // built-in texts are used.
        SetFixedText(gIniInfo.Language, L"");
        OutputDebugStringW(L"InitPathsAndLanguage() : The language name is too long.\r\n");
    }
}

} // namespace

void SetLanguageChoiceDialogFactory(LanguageChoiceDialogFactory factory)
{
    LanguageDialogFactory() = std::move(factory);
}

std::wstring GetHomeFolder()
{
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/')
        return FromSystem(home);
    // The strings of the password entry lie in this buffer, so it has to live until pw_dir has
    // been converted.
    std::vector<char> buffer(16384);
    passwd entry;
    passwd* found = nullptr;
    // getpwuid_r also returns 0 when the user has no entry; found is then null, which is why both
    // are tested.
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir &&
        found->pw_dir[0] == '/')
        return FromSystem(found->pw_dir);
    return std::wstring();
}

std::wstring GetProgramFilePath()
{
    std::error_code error;
    const std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::wstring() : FromSystem(path.string());
}

std::wstring GetXdgBaseFolder(const char* variable, std::wstring_view underHome)
{
    const char* value = std::getenv(variable);
    if (value && value[0] == '/')
        return FromSystem(value);
    const std::wstring home = GetHomeFolder();
    if (home.empty())
        return home;
    // With the home folder /home/user and underHome ".config" this gives /home/user/.config.
    return home + L"/" + std::wstring(underHome);
}

void AddTrailingSeparator(std::wstring& out, const std::wstring& path)
{
    // After this copy only out is read, which is what lets both parameters be the same string.
    out = path;
    if (!out.empty() && out.back() != L'/' && out.back() != L'\\')
        out += L'/';
}

void InitPathsAndLanguage()
{
    std::wstring program = GetProgramFilePath();
    if (program.empty()) {
        // Without /proc the working folder is the best guess of the program's.
        std::error_code error;
        program = FromSystem((std::filesystem::current_path(error) / "zorva").string());
    }
    InitPathsAndLanguage(program);
}

void InitPathsAndLanguage(std::wstring_view programPath)
{
    std::string sys;
    std::error_code error;
    std::filesystem::path full;
    if (WidePathToSystem(programPath, sys))
        full = std::filesystem::absolute(sys, error);
    // The normal form is worked out on the text alone: /opt/z/bin/../zorva becomes /opt/z/zorva.
    // When the conversion or the lookup of the working folder failed, full is empty and the path
    // is kept as given.
    gProgramPath = full.empty() ? std::wstring(programPath) : FromSystem(full.lexically_normal().string());

    // A program directly under the root gives an empty folder, from which SetPathsIn still builds
    // the correct "/Zorva.ini".
    const size_t separator = gProgramPath.find_last_of(L"/\\");
    gProgramFolder = separator == std::wstring::npos ? std::wstring() : gProgramPath.substr(0, separator);
    SetPathsIn(gProgramFolder, gProgramFolder + L"/Data/");
    // Cleared on each call, so that a second call does not keep the outcome of the first.
    gUsesPersonalFolder = false;

    const std::wstring configHome = GetXdgBaseFolder("XDG_CONFIG_HOME", L".config");
    gPersonalFolder = configHome.empty() ? gProgramFolder : configHome + L"/" + kPersonalFolderName;

    // The ini file stands for all three per-user places: when it cannot be
    // saved beside the program, none of them can.
    if (!MIniFile(gIniPath).IsWritable() && !gPersonalFolder.empty()) {
        if (!DirectoryExists(gPersonalFolder))
            CreateFolder(gPersonalFolder);
        // The per-user files go straight into the personal folder, without the Data level used
        // beside the program.
        SetPathsIn(gPersonalFolder, gPersonalFolder + L"/");
        gUsesPersonalFolder = true;
    }

    SettleLanguage();
}
