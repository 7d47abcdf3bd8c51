#pragma once
// The language tables: every text the program shows is asked for by a key
// with a built-in (Japanese) default. MLanguage holds the texts of the chosen
// language folder's key file "command.txt"; GetLangText and FormatLangText
// look keys up in the program's one table and fall back to the default.
//
// Lookups are written GetLangText("Key", L"default"),
// FormatLangText("Key", L"default", {args}) or, for a key kept in a table for
// a later lookup, LangKey("Key"): the key as a string literal first, so that
// the test of the shipped language folders finds every key the code asks for.
//
// The table is filled and read on the UI thread only; it has no lock.
#include <cstdio>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Marks a string literal as a language key kept for a later lookup.
constexpr const char* LangKey(const char* key)
{
    return key;
}

// The program's folder Data (gProgramFolder + "/Data/"), which holds the
// language list and the language folders; empty while the program folder is
// not known.
std::wstring GetLanguageDataFolder();
// A shipped data file whose names are shown (ColorLib.txt, AxisInfo.txt):
// the copy in the folder of the settings' language when it has one, else
// the data folder's own.
std::wstring GetLocalizedDataFilePath(const wchar_t* fileName);

class MLanguage {
public:
    MLanguage();
    ~MLanguage();
    MLanguage(const MLanguage&) = delete;
    MLanguage& operator=(const MLanguage&) = delete;

    // Empties the table and makes the language folder the data folder +
    // languageFolder + separator. Loads nothing. Folder and file names are
    // found without regard to case, as the stored settings expect.
    void SetLanguage(const wchar_t* languageFolder);
    // Adds the keys of the key file fileName in the language folder; keys
    // already in the table keep their texts. False, the table unchanged, when
    // the file cannot be opened or read to its end.
    bool LoadKeyFile(const wchar_t* fileName);
    // The same from an open stream (read in binary mode from where it is).
    bool ReadKeys(FILE* file);
    // Adds a copy of key and text. A key already present (ASCII case
    // ignored) keeps its first text; false and a debugger line then.
    bool AddText(const char* key, const wchar_t* text);
    // The text of key, valid until the next SetLanguage; null when absent.
    const wchar_t* LookupText(const char* key) const;

    bool IsEmpty() const;

private:
    // The texts in stricmp order of their keys, but with the bytes of a
    // double-byte character compared exactly; kept out of this widely read
    // header.
    struct Table;
    std::unique_ptr<Table> table;
    std::wstring folder;
};

// The table behind GetLangText, made on first use and kept for the run.
MLanguage& GetLanguageTable();

// The text of key in the program's table, else defaultText itself. A key
// missing from a loaded table (other than "") is reported to the debugger.
const wchar_t* GetLangText(const char* key, const wchar_t* defaultText);
// GetLangText with the inserts "%1", "%2", ... replaced by args (see
// FormatInsertText); the empty text when the text is malformed.
std::wstring FormatLangText(const char* key, const wchar_t* defaultText,
                            std::initializer_list<std::wstring_view> args);
// GetLangText into out, but silent about a missing key: for texts such as
// option-panel hints that a language may leave out.
void GetLangUnicodeString(std::wstring& out, const char* key, const wchar_t* defaultText);

// The message formatter of the language texts. "%1" to "%99" insert the
// argument of that number, optionally with a string format between "!"
// ("%1!-10s!", "%2!.3ls!": flag '-', width and precision only); an insert
// without its argument stays as written. "%0" ends the text, "%n" is CR LF,
// "%r" CR, "%t" a tab, and any other character after "%" stands for itself
// ("%%", "%.", "%!"). False, out empty, for a format that is not a string
// format or lacks its closing "!".
bool FormatInsertText(std::wstring& out, const wchar_t* text, std::span<const std::wstring_view> args);

// Decodes the escapes of a language-file text: "\n" is a line feed, "\x" and
// two characters one byte (hex digits, any other character counting 0), a
// backslash before any other character drops both. Double-byte characters
// are stepped whole, so a trail byte 0x5C is never an escape. An escape cut
// short by the end of the text writes nothing. out needs strlen(in) + 1
// bytes; it is always terminated.
void DecodeLangEscapes(char* out, const char* in);
// The decoded text converted from the ANSI code page.
void DecodeLangString(std::wstring& out, const char* in);

// The languages of the data folder's "language.txt": the first token of each
// line that has one, in file order. False, names unchanged, when the file
// cannot be read.
bool LoadLanguageList(std::vector<std::wstring>& names);
