#pragma once
// MIniFile: an ini file (sections in square brackets, one key=value a line)
// held in memory. The file is read when the object is made; reads and writes
// work on the copy, and UpdateFile saves it in one piece. Every line that no
// write touches is kept byte for byte, line ends included, so the sections
// and comments of other programs and of the program's other dialogs survive.
//
// The text is 8-bit in the ANSI code page. Section and key names match with
// ASCII letters in any case; the first of several equal sections or keys is
// the one read and written. Numbers are written and read without the locale:
// the decimal point is '.', and ',' is accepted on reading.
#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class MIniFile {
public:
    // Settings files are small; a larger file is refused as damaged.
    static constexpr size_t kMaxFileBytes = 16u << 20;

    // An empty file with no path; Parse fills it.
    MIniFile() = default;
    // Reads path. A missing file is an empty one. A file that exists but
    // cannot be read gives an empty copy that UpdateFile never saves, so
    // the file is not lost.
    explicit MIniFile(std::wstring path);

    const std::wstring& FileName() const { return path_; }
    // False when the file exists but could not be read.
    bool IsLoaded() const { return loaded_; }

    // Replaces the copy with text and clears the changed mark.
    void Parse(std::string_view text);
    // The copy as the file would hold it.
    std::string Text() const;

    bool SectionExists(std::wstring_view section) const;
    // The key is present, even with an empty value.
    bool ValueExists(std::wstring_view section, std::wstring_view key) const;

    // The value up to any NUL, with the blanks around it removed;
    // defaultValue when the key is absent. The numbers read the same text.
    std::wstring ReadString(std::wstring_view section, std::wstring_view key,
                            std::wstring_view defaultValue) const;
    // Decimal, or hexadecimal after 0x; defaultValue when absent or not a
    // number within 32 bits.
    int ReadInteger(std::wstring_view section, std::wstring_view key, int defaultValue) const;
    // Any integer but 0 is true.
    bool ReadBool(std::wstring_view section, std::wstring_view key, bool defaultValue) const;
    // defaultValue when absent, not a number or not finite.
    double ReadFloat(std::wstring_view section, std::wstring_view key, double defaultValue) const;

    // False, and nothing changed, for a name or value that the file cannot
    // hold as it stands: a line break or NUL, a character outside the ANSI
    // code page, a key holding '=' or starting with '[' or ';', a section
    // holding ']', an empty key or section.
    bool WriteString(std::wstring_view section, std::wstring_view key, std::wstring_view value);
    bool WriteInteger(std::wstring_view section, std::wstring_view key, int value);
    bool WriteBool(std::wstring_view section, std::wstring_view key, bool value);
    // Up to 15 significant digits, as the settings files have always held.
    bool WriteFloat(std::wstring_view section, std::wstring_view key, double value);
    void DeleteKey(std::wstring_view section, std::wstring_view key);

    // Saves the copy when a write changed it (temporary file and rename: a
    // failed save leaves the old file). True when nothing needed saving.
    // Nothing is saved by the destructor: whoever writes calls this.
    bool UpdateFile();
    // Whether UpdateFile could save the file now.
    bool IsWritable() const;

private:
    struct Line {
        std::string text;
        std::string ending; // "\r\n", "\n" or "" for a last line without one
    };
    struct Section {
        Line header;               // empty for the lines before the first section
        std::vector<Line> lines;   // the lines after the header
        // Folded key name -> index of its first line.
        std::unordered_map<std::string, size_t> keys;
        // One past the last line that is not blank: a new key goes there,
        // before the blank lines that part this section from the next.
        size_t keyEnd = 0;
    };

    const Section* FindSection(std::wstring_view section) const;
    const Line* FindKey(std::wstring_view section, std::wstring_view key) const;
    // The value text of a present key, up to any NUL, blanks around it removed.
    bool RawValue(std::wstring_view section, std::wstring_view key, std::string_view& value) const;
    void IndexSection(Section& section);
    Section& AddSection(const std::string& name);

    std::wstring path_;
    bool loaded_ = true;
    bool modified_ = false;
    // sections_[0] holds the lines before the first section header.
    std::vector<Section> sections_ = std::vector<Section>(1);
    // Folded section name -> index of its first occurrence.
    std::unordered_map<std::string, size_t> sectionIndex_;
};
