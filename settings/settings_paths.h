#pragma once
// Where the program and its settings live, fixed once by InitPathsAndLanguage
// before the main window exists, and the first-run language question.
//
// The settings (the ini file, the settings XML file and the per-user files
// such as shortcut.dat) lie beside the program when its folder can be
// written, else in the personal folder $XDG_CONFIG_HOME/ZorvaneLE
// (~/.config/ZorvaneLE by default). The language folders and every other
// shipped file stay under the program folder's Data in either case.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

// Full path of the program file.
extern std::wstring gProgramPath;
// Folder of the program file, without a trailing separator.
extern std::wstring gProgramFolder;
// The settings ini file "Zorva.ini" and the settings XML file
// "Zorva.setting.xml", beside the program or in the personal folder.
extern std::wstring gIniPath;
extern std::wstring gSettingXmlPath;
// Folder of the per-user files, ending in a separator: the program's Data
// folder, or the personal folder.
extern std::wstring gUserFileFolder;
// The personal settings folder; the program folder when the user has none.
extern std::wstring gPersonalFolder;
// The settings moved to the personal folder. Readers of per-user files that
// are shipped too (web.dat) then fall back to the program's Data folder.
extern bool gUsesPersonalFolder;

// The first-run language question, asked while the ini file has no
// [Interface] Language. The dialog is a window of the user interface, which
// registers a factory for it; without one no language is asked for and the
// built-in texts are used.
class MLanguageChoiceDialog {
public:
    virtual ~MLanguageChoiceDialog() = default;
    // Whether the list of languages could be read when the dialog was made.
    virtual bool HasLanguageList() const = 0;
    // Shows the dialog until the user closes it.
    virtual void ShowModal() = 0;
    // The chosen language folder; empty for the built-in texts.
    virtual std::wstring GetLanguage() const = 0;
};

using LanguageChoiceDialogFactory = std::function<std::unique_ptr<MLanguageChoiceDialog>()>;
// An empty factory unregisters the current one.
void SetLanguageChoiceDialogFactory(LanguageChoiceDialogFactory factory);

// Sets the paths above for the running program file and makes sure that the
// Language setting of gIniInfo is known, asking for it on the first run.
void InitPathsAndLanguage();
// The same for a program file elsewhere (tests).
void InitPathsAndLanguage(std::wstring_view programPath);

// The running program file, as /proc/self/exe names it; empty when the system
// does not say.
std::wstring GetProgramFilePath();

// The user's home folder: $HOME when it holds an absolute path, else the
// password entry's; empty when there is neither.
std::wstring GetHomeFolder();

// A base folder of the freedesktop layout: the environment variable when it
// holds an absolute path, else the home folder followed by "/" and
// underHome. Empty when there is no home folder either.
std::wstring GetXdgBaseFolder(const char* variable, std::wstring_view underHome);

// out = path with a separator added when path is not empty and does not end
// in '/' or '\\'. out may be path.
void AddTrailingSeparator(std::wstring& out, const std::wstring& path);
