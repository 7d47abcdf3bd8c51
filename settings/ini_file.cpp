/*
 * Keeps an INI file in memory as sections of raw lines, so that comments, blank lines, duplicates
 * and line ends survive a change to one value. Parse splits the bytes and builds indexes of folded
 * section and key names. Reads look a line up through these indexes and split it again, falling
 * back to the caller's default when there is no usable value. Writes alter single lines, keep the
 * indexes in step and set modified_. Nothing reaches the disk until UpdateFile, which refuses when
 * the existing file could not be read.
 */
#include "settings/ini_file.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>

#include "platform/codepage.h"
#include "platform/files.h"

namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

// Returns a view into the caller's text, valid only as long as that text is. Only spaces and tabs
// are removed; line ends have been split off by Parse.
std::string_view Trim(std::string_view text)
{
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// Position of the first c in text, stepping by characters so that the trail
// byte of a double-byte character (']' is one in CP932) is never taken for c.
size_t FindChar(std::string_view text, char c)
{
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == c)
            return i;
        // A lead byte at the very end has no trail byte to skip and is passed over alone.
        if (IsDBCSLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size())
            ++i;
    }
    return std::string_view::npos;
}

// The name with ASCII letters lowered; double-byte characters stay as they
// are, since their trail byte may be a letter.
std::string Fold(std::string_view name)
{
    std::string folded(name);
    for (size_t i = 0; i < folded.size(); ++i) {
        // The cast matters where char is signed: bytes from 0x80 up would otherwise be negative.
        const unsigned char c = static_cast<unsigned char>(folded[i]);
        if (IsDBCSLeadByte(c) && i + 1 < folded.size())
            ++i;
        else if (c >= 'A' && c <= 'Z')
            folded[i] = static_cast<char>(c - 'A' + 'a');
    }
    return folded;
}

// A section header: '[' after any blanks, the name up to ']' (or the line's
// end), blanks around it removed.
bool SplitHeader(std::string_view text, std::string_view& name)
{
    text = Trim(text);
    if (text.empty() || text.front() != '[')
        return false;
    text.remove_prefix(1);
    // Text after the bracket is ignored, so "[ View ] x" gives "View". Without a ']' FindChar
    // returns npos and substr takes the whole rest.
    name = Trim(text.substr(0, FindChar(text, ']')));
    return true;
}

// A key line: a name before the first '=' and the value after it, each
// without the blanks around it. Comments (';') and headers are no keys.
bool SplitKeyLine(std::string_view text, std::string_view& key, std::string_view& value)
{
    text = Trim(text);
    if (text.empty() || text.front() == ';' || text.front() == '[')
        return false;
    // The first '=' separates, so "a = b=c" gives the key "a" and the value "b=c". A line such as
    // "=x" has no name and is refused at the end.
    const size_t equals = FindChar(text, '=');
    if (equals == std::string_view::npos)
        return false;
    key = Trim(text.substr(0, equals));
    value = Trim(text.substr(equals + 1));
    return !key.empty();
}

// Names and values as the file holds them; false when the text has a
// character the ANSI code page lacks or one that would break the line.
bool ToFileText(std::wstring_view text, std::string& out)
{
    // The explicit length 3 keeps the NUL in the set; a plain literal would end before it.
    if (text.find_first_of(std::wstring_view(L"\r\n\0", 3)) != std::wstring_view::npos)
        return false;
    // Every usable code page keeps ASCII as it is: names and numbers, nearly
    // all of the file, need no converter.
    out.clear();
    // At the first character outside ASCII the whole text is converted and replaces what was
    // collected so far, so no part appears twice.
    for (wchar_t c : text) {
        if (c >= 0x80) {
            bool lossy = false;
            out = WideToMultiByte(CodePage::Ansi, text, lossy);
            return !lossy;
        }
        out += static_cast<char>(c);
    }
    return true;
}

std::wstring FromFileText(std::string_view text)
{
    std::wstring out;
    // In a double-byte character the lead byte, 0x80 or above, comes first. The whole text is
    // therefore handed to the converter before a trail byte that looks like ASCII could be taken
    // for a letter.
    for (char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80)
            return MultiByteToWide(CodePage::Ansi, text);
        out += static_cast<wchar_t>(c);
    }
    return out;
}

// Reads a decimal or 0x number with an optional sign; "-0x10" is -16. The entire text must be a
// number that fits 32 bits, so "12px" fails, and value is left untouched on failure.
bool ParseInteger(std::string_view text, int& value)
{
    text = Trim(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    int base = 10;
    // At least one digit must follow the prefix. A bare "0x" stays decimal and fails at the 'x'.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text.remove_prefix(2);
    }
    // One sign was already taken, so "+-5" and "0x-5" end here.
    if (text.empty() || text.front() == '-' || text.front() == '+')
        return false;
    uint64_t magnitude = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), magnitude, base);
    if (error != std::errc() || end != text.data() + text.size())
        return false;
    int64_t result;
    if (base == 16) {
        // Hexadecimal spells the 32 bits, so 0xFFFFFFFF is -1.
        if (magnitude > UINT32_MAX)
            return false;
        result = static_cast<int32_t>(static_cast<uint32_t>(magnitude));
        if (negative)
            result = -result;
    } else {
        // The negative range reaches one further: a magnitude of 2147483648 is accepted with a
        // minus and refused without one.
        if (magnitude > (negative ? uint64_t(INT32_MAX) + 1 : uint64_t(INT32_MAX)))
            return false;
        result = negative ? -static_cast<int64_t>(magnitude) : static_cast<int64_t>(magnitude);
    }
    // Catches -0x80000000: the bits give -2147483648, and negating that yields 2147483648, which
    // no longer fits an int. The 64-bit result makes the negation itself harmless.
    if (result < INT32_MIN || result > INT32_MAX)
        return false;
    value = static_cast<int>(result);
    return true;
}

// Files written under a locale with a decimal comma hold "1,6": both are read.
bool ParseFloat(std::string_view text, double& value)
{
    text = Trim(text);
    // from_chars accepts a minus but no plus, so the plus is dropped here.
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    if (text.empty())
        return false;
    std::string number(text);
    // Only the first comma is replaced, and only when there is no point. "1,234" reads as 1.234,
    // while "1,234.5" keeps its comma and fails, because from_chars stops there.
    if (number.find('.') == std::string::npos) {
        const size_t comma = number.find(',');
        if (comma != std::string::npos)
            number[comma] = '.';
    }
    double result = 0.0;
    const char* last = number.data() + number.size();
    const auto [end, error] = std::from_chars(number.data(), last, result, std::chars_format::general);
    // from_chars also understands "inf" and "nan"; isfinite keeps these out of the settings.
    if (error != std::errc() || end != last || !std::isfinite(result))
        return false;
    value = result;
    return true;
}

// Writes up to 15 significant digits with a point whatever the locale, so 0.1 becomes "0.1" and
// not a long run of digits.
std::string FormatFloat(double value)
{
    char buffer[32];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
    return error == std::errc() ? std::string(buffer, end) : std::string("0");
}

} // namespace

MIniFile::MIniFile(std::wstring path) : path_(std::move(path))
{
    std::string text;
    if (ReadWholeFile(path_, text, kMaxFileBytes))
        Parse(text);
    else {
        // A missing file counts as loaded, so UpdateFile may create it. After any other failure
        // the content is unknown, and loaded_ stays false to keep UpdateFile from overwriting it.
        // Parsing empty text still sets up the first section, which AddSection relies on.
        loaded_ = errno == ENOENT;
        Parse("");
    }
}

void MIniFile::Parse(std::string_view text)
{
    // Section 0 takes the lines before the first header. It has no header of its own and never
    // enters sectionIndex_, so lookups by name do not reach it.
    sections_.assign(1, Section());
    sectionIndex_.clear();
    size_t start = 0;
    while (start < text.size()) {
        const size_t newline = text.find('\n', start);
        Line line;
        if (newline == std::string_view::npos) {
            line.text = text.substr(start);
            start = text.size();
        } else {
            // The ending is kept per line, so mixed endings are written back as they were, and a
            // last line without one keeps an empty ending. The test against start avoids looking
            // before the text when it begins with a line feed.
            const bool crlf = newline > start && text[newline - 1] == '\r';
            line.text = text.substr(start, newline - start - (crlf ? 1 : 0));
            line.ending = crlf ? "\r\n" : "\n";
            start = newline + 1;
        }
        std::string_view name;
        if (SplitHeader(line.text, name)) {
            // The index must be filled before the move below, since name points into line.text.
            // For a repeated section try_emplace keeps the first; later ones are still written out
            // but not found by name.
            sectionIndex_.try_emplace(Fold(name), sections_.size());
            sections_.emplace_back().header = std::move(line);
        } else {
            sections_.back().lines.push_back(std::move(line));
        }
    }
    for (Section& section : sections_)
        IndexSection(section);
    modified_ = false;
}

std::string MIniFile::Text() const
{
    std::string text;
    for (size_t s = 0; s < sections_.size(); ++s) {
        const Section& section = sections_[s];
        if (s > 0)
            text.append(section.header.text).append(section.header.ending);
        for (const Line& line : section.lines)
            text.append(line.text).append(line.ending);
    }
    return text;
}

// Rebuilds the key index of one section; the first line with a given key wins. keyEnd is the place
// after the last line that is not blank, where new keys go: for "a=1" followed by two empty lines
// it is 1.
void MIniFile::IndexSection(Section& section)
{
    section.keys.clear();
    section.keyEnd = 0;
    for (size_t i = 0; i < section.lines.size(); ++i) {
        const std::string& text = section.lines[i].text;
        std::string_view key, value;
        if (SplitKeyLine(text, key, value))
            section.keys.try_emplace(Fold(key), i);
        if (!Trim(text).empty())
            section.keyEnd = i + 1;
    }
}

// The pointer leads into sections_ and holds only until a section is added or the file is parsed
// again. A name that cannot be written in the file cannot be in it either, so it is simply not
// found.
const MIniFile::Section* MIniFile::FindSection(std::wstring_view section) const
{
    std::string name;
    if (!ToFileText(section, name))
        return nullptr;
    const auto found = sectionIndex_.find(Fold(name));
    return found == sectionIndex_.end() ? nullptr : &sections_[found->second];
}

const MIniFile::Line* MIniFile::FindKey(std::wstring_view section, std::wstring_view key) const
{
    const Section* found = FindSection(section);
    std::string name;
    if (!found || !ToFileText(key, name))
        return nullptr;
    const auto line = found->keys.find(Fold(name));
    return line == found->keys.end() ? nullptr : &found->lines[line->second];
}

// The view points into the stored line and must be used before that line changes.
bool MIniFile::RawValue(std::wstring_view section, std::wstring_view key, std::string_view& value) const
{
    const Line* line = FindKey(section, key);
    std::string_view name;
    if (!line || !SplitKeyLine(line->text, name, value))
        return false;
    // The value ends at a NUL, as text does everywhere else in the program;
    // the blanks before it go too, or the value would read back otherwise
    // once written.
    value = Trim(value.substr(0, value.find('\0')));
    return true;
}

bool MIniFile::SectionExists(std::wstring_view section) const
{
    return FindSection(section) != nullptr;
}

bool MIniFile::ValueExists(std::wstring_view section, std::wstring_view key) const
{
    return FindKey(section, key) != nullptr;
}

std::wstring MIniFile::ReadString(std::wstring_view section, std::wstring_view key,
                                  std::wstring_view defaultValue) const
{
    std::string_view value;
    // A key with nothing after its '=' does exist and yields an empty string; the default is only
    // for a missing key.
    if (!RawValue(section, key, value))
        return std::wstring(defaultValue);
    return FromFileText(value);
}

int MIniFile::ReadInteger(std::wstring_view section, std::wstring_view key, int defaultValue) const
{
    std::string_view text;
    int value = 0;
    return RawValue(section, key, text) && ParseInteger(text, value) ? value : defaultValue;
}

// Any number other than 0 is true. Text such as "yes" is no integer and gives the default.
bool MIniFile::ReadBool(std::wstring_view section, std::wstring_view key, bool defaultValue) const
{
    return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

double MIniFile::ReadFloat(std::wstring_view section, std::wstring_view key, double defaultValue) const
{
    std::string_view text;
    double value = 0.0;
    return RawValue(section, key, text) && ParseFloat(text, value) ? value : defaultValue;
}

MIniFile::Section& MIniFile::AddSection(const std::string& name)
{
    // The file's last line gets a line end before anything follows it.
    Section& last = sections_.back();
    Line& tail = !last.lines.empty() ? last.lines.back() : last.header;
    // In an empty file tail is the unused header of section 0, which Text never writes, so it gets
    // no line end.
    if (tail.ending.empty() && (sections_.size() > 1 || !last.lines.empty()))
        tail.ending = "\r\n";
    sectionIndex_.try_emplace(Fold(name), sections_.size());
    // Growing the vector may move the sections, so last and tail must not be used from here on.
    Section& section = sections_.emplace_back();
    section.header = Line{"[" + name + "]", "\r\n"};
    return section;
}

// Sets a value, adding the section or key if needed. Returns false, with nothing changed, for
// names or text the file cannot hold. Blanks around the value are lost when it is read back.
bool MIniFile::WriteString(std::wstring_view section, std::wstring_view key, std::wstring_view value)
{
    std::string sectionName, keyName, text;
    if (!ToFileText(section, sectionName) || !ToFileText(key, keyName) || !ToFileText(value, text))
        return false;
    // A name is accepted only when the line built from it reads back as the
    // same name: that rules out every form that would change the file's
    // structure.
    std::string_view parsedSection, parsedKey, parsedValue;
    // Refused names include "a]b", which would read back as the section "a", and the keys "a=b", "
    // a" and ";a".
    const std::string line = keyName + "=" + text;
    if (sectionName.empty() || !SplitHeader("[" + sectionName + "]", parsedSection) ||
        parsedSection != sectionName || !SplitKeyLine(line, parsedKey, parsedValue) || parsedKey != keyName)
        return false;

    const auto found = sectionIndex_.find(Fold(sectionName));
    Section& target = found != sectionIndex_.end() ? sections_[found->second] : AddSection(sectionName);
    const auto existing = target.keys.find(Fold(keyName));
    if (existing != target.keys.end()) {
        Line& old = target.lines[existing->second];
        std::string_view oldKey, oldValue;
        SplitKeyLine(old.text, oldKey, oldValue);
        // An equal value leaves modified_ alone, so rewriting unchanged settings does not cause a
        // write to disk.
        if (oldValue == Trim(text))
            return true;
        // The key keeps the file's spelling, but blanks around '=' go: "Size = 5" becomes
        // "Size=6". The new string is complete before the assignment, so oldKey, a view into the
        // old text, is still valid while it is needed.
        old.text = std::string(oldKey) + "=" + text;
    } else {
        // The new line follows the last line in use, or the header in a section without one. If
        // that was the end of the file without a line end, the two would run together.
        Line& before = target.keyEnd > 0 ? target.lines[target.keyEnd - 1] : target.header;
        if (before.ending.empty())
            before.ending = "\r\n";
        target.lines.insert(target.lines.begin() + static_cast<ptrdiff_t>(target.keyEnd), Line{line, "\r\n"});
        // Lines with keys are never blank and so lie before keyEnd; their indexes stay right after
        // the insertion.
        target.keys.emplace(Fold(keyName), target.keyEnd);
        ++target.keyEnd;
    }
    modified_ = true;
    return true;
}

bool MIniFile::WriteInteger(std::wstring_view section, std::wstring_view key, int value)
{
    return WriteString(section, key, std::to_wstring(value));
}

bool MIniFile::WriteBool(std::wstring_view section, std::wstring_view key, bool value)
{
    return WriteString(section, key, value ? L"1" : L"0");
}

bool MIniFile::WriteFloat(std::wstring_view section, std::wstring_view key, double value)
{
    const std::string text = FormatFloat(value);
    // The number consists of ASCII characters, so each one can be widened by itself.
    return WriteString(section, key, std::wstring(text.begin(), text.end()));
}

void MIniFile::DeleteKey(std::wstring_view section, std::wstring_view key)
{
    std::string sectionName, keyName;
    if (!ToFileText(section, sectionName) || !ToFileText(key, keyName))
        return;
    const auto found = sectionIndex_.find(Fold(sectionName));
    if (found == sectionIndex_.end())
        return;
    Section& target = sections_[found->second];
    const auto line = target.keys.find(Fold(keyName));
    if (line == target.keys.end())
        return;
    target.lines.erase(target.lines.begin() + static_cast<ptrdiff_t>(line->second));
    // Removing a line shifts those after it, so their indexes must be rebuilt. If the key occurred
    // twice, its next line is now the one found.
    IndexSection(target);
    modified_ = true;
}

// Writes the whole text if something changed. modified_ is cleared only after success, so a failed
// write can be tried again with the changes still in memory.
bool MIniFile::UpdateFile()
{
    if (!modified_)
        return true;
    if (!loaded_ || path_.empty() || !WriteFileReplacing(path_, Text()))
        return false;
    modified_ = false;
    return true;
}

bool MIniFile::IsWritable() const
{
    return loaded_ && !path_.empty() && CanReplaceFile(path_);
}
