#pragma once
// Form, menu and filter localisation. Besides its key file a language folder
// holds section files ("main.txt", "menuproc.txt", ...): each window, menu or
// file dialog takes its texts from one named section of one file, replacing
// the texts it was designed with. Nothing stays in memory; each call reads
// its file. The GUI reaches its widgets through the interfaces below.
//
// A section begins with a line whose first token is its name (ASCII case
// ignored) and whose last token is "{", and ends at the first line whose
// first token is "}". Outside a wanted section, other blocks are skipped
// with their nesting, and a line ending in "[", a byte count and "]" is
// followed by that many raw bytes, which are skipped too.
//
// Windows call LocalizeForm(L"file.txt", "Section", ...), LocalizeMenu and
// LocalizeFileDialog with literal names, so that the test of the shipped
// language folders finds every section that the code asks for.
#include <cstddef>
#include <cstdio>
#include <span>
#include <string>
#include <vector>

// Which texts a window line sets on a control, by the control's class.
enum class MControlTextKind {
    Button,      // speed button, own button: caption [hint]
    Caption,     // label, group box, check box, button, radio button, panel, form, tab sheet
    RadioGroup,  // caption item1 item2 ...
    ComboBox,    // item1 item2 ...
    ListBox,     // item1 item2 ...
    TabControl,  // tab1 tab2 ...
    ColorPanel,  // hue saturation value red green blue
    Memo,        // line1 line2 ... (joined with line feeds)
    Other,       // nothing
};

class MLocalizedControl {
public:
    virtual ~MLocalizedControl() = default;
    virtual MControlTextKind GetTextKind() const = 0;
    // The caption, or the whole text of a memo.
    virtual void SetText(const std::wstring& text) = 0;
    virtual void SetHint(const std::wstring& hint) = 0;
    // The items of a radio group, combo box or list box, the tabs of a tab
    // control, the six channel names of a colour panel. The item lists are
    // never grown or shrunk.
    virtual int GetItemCount() const = 0;
    virtual void SetItem(int index, const std::wstring& text) = 0;
};

class MLocalizedWindow {
public:
    virtual ~MLocalizedWindow() = default;
    // The window itself or a control below it with exactly this component
    // name; null when there is none.
    virtual MLocalizedControl* FindControl(const std::wstring& name) = 0;
};

class MLocalizedMenu {
public:
    virtual ~MLocalizedMenu() = default;
    // Sets the caption of the item below the menu's root with exactly this
    // component name; nothing when there is none.
    virtual void SetItemCaption(const std::wstring& name, const std::wstring& caption) = 0;
};

class MLocalizedFileDialog {
public:
    virtual ~MLocalizedFileDialog() = default;
    // The entries of the dialog's filter list ("description|patterns").
    virtual int GetFilterCount() const = 0;
    virtual void SetFilter(int index, const std::wstring& entry) = 0;
};

// One wanted section as read: the index of its name among the wanted names
// and its body lines (the tokens of each line that has any), without "}".
struct MLanguageSection {
    size_t name = 0;
    std::vector<std::vector<std::string>> lines;
};

// Reads the sections of an open section file that carry one of the wanted
// names, in file order (a name that comes twice gives two sections). Reading
// stops early, successfully, at a wanted header whose last token is not "{".
// False, sections unchanged, when a byte count is negative or out of range,
// or the stream fails.
bool ReadLanguageSections(FILE* file, std::span<const char* const> names,
                          std::vector<MLanguageSection>& sections);

// Body lines of fewer than two tokens are ignored. Menu captions and filter
// entries are converted from the ANSI code page as they stand; window texts
// are decoded first (DecodeLangString).
void ApplyMenuSection(const MLanguageSection& section, MLocalizedMenu& menu);
// Comment lines (first token beginning with ";") are ignored; a name the
// window lacks and an item count that does not match the line are reported
// to the debugger, the items present on both sides being set.
void ApplyControlSection(const MLanguageSection& section, MLocalizedWindow& window);
// Each line with a token replaces the next entry; lines beyond the dialog's
// entries are ignored.
void ApplyFilterSection(const MLanguageSection& section, MLocalizedFileDialog& dialog);

// Apply the named section of the file in the folder of the settings'
// language. False when no language is set or the file cannot be opened or is
// damaged (then nothing is applied); true otherwise, also when the section is
// absent.
bool LocalizeForm(const wchar_t* file, const char* section, MLocalizedWindow& window);
bool LocalizeMenu(const wchar_t* file, const char* section, MLocalizedMenu& menu);
bool LocalizeFileDialog(const wchar_t* file, const char* section, MLocalizedFileDialog& dialog);

// The sections of "main.txt" that LocalizeMainWindow applies, in the order
// of its arguments.
inline constexpr const char* kMainWindowSections[] = {
    "Menu", "CommandPanel", "Open", "SaveAsLE", "OpenMaterial", "SaveMaterial",
};

// Reads the file once and applies its main-window sections: "Menu" to menu,
// "CommandPanel" to window, the four filter sections to the four dialogs.
bool LocalizeMainWindow(const wchar_t* file, MLocalizedMenu& menu, MLocalizedWindow& window,
                        MLocalizedFileDialog& open, MLocalizedFileDialog& saveAs,
                        MLocalizedFileDialog& openMaterial, MLocalizedFileDialog& saveMaterial);
