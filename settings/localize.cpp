/*
 * Turns named sections of a language folder's text files into lists of tokens and sets them as
 * texts on a window, menu or file dialog. Each Localize function takes the same path:
 * ReadSectionFile opens the file, ReadLanguageSections gathers the wanted sections, and only after
 * that succeeds does an Apply function touch the widgets. The line reader and the skipping of raw
 * bytes share one FILE position, so raw bytes have to be consumed straight after the line that
 * announces them, before the next ReadLine.
 */
#include "settings/localize.h"

#include <charconv>
#include <cstdint>
#include <cstring>

#include "foundation/text_encoding.h"
#include "foundation/tokenizer.h"
#include "platform/codepage.h"
#include "platform/debug_output.h"
#include "platform/files.h"
#include "settings/language.h"
#include "settings/settings_record.h"

namespace {

// None: the line announces no raw bytes. Done: they were consumed, even if the file ended first.
// Bad: the count is unusable and the whole read must fail.
enum class RawSkip { None, Done, Bad };

bool LastTokenIs(const StringSeparator& line, const char* text)
{
    const int n = line.TokenCount();
    return n >= 1 && std::strcmp(line.Token(n - 1), text) == 0;
}

// A line that ends in "[", a byte count and "]" is followed by that many raw
// bytes. They are read past rather than sought over, so that a count beyond
// the end of the file simply ends it, whatever the stream is.
RawSkip SkipRawBytes(const StringSeparator& line, FILE* file)
{
    const int n = line.TokenCount();
    // The brackets must be tokens of their own: with the tokens data, [, 16 and ], n is 4 and the
    // count is token 2.
    if (n < 3 || std::strcmp(line.Token(n - 3), "[") != 0 || std::strcmp(line.Token(n - 1), "]") != 0)
        return RawSkip::None;
    const char* number = line.Token(n - 2);
    const char* end = number + std::strlen(number);
    int64_t count = 0;
    const auto [stop, error] = std::from_chars(number, end, count);
    // A number too large for int64_t still has all its digits consumed, so it passes this test and
    // is rejected below; 12x stops early and makes the line an ordinary one.
    if (error == std::errc::invalid_argument || stop != end)
        return RawSkip::None;
    if (error != std::errc() || count < 0) {
        // Seeking back would read the same lines again without end.
        const std::string message = "ReadLanguageSections() : Illegal byte count '" + std::string(number) + "'.\r\n";
        OutputDebugStringA(message.c_str());
        return RawSkip::Bad;
    }
    char scratch[4096];
    // A count of 5000 is read as 4096 and then 904 bytes.
    while (count > 0) {
        const size_t want = count < int64_t(sizeof scratch) ? size_t(count) : sizeof scratch;
        const size_t got = std::fread(scratch, 1, want, file);
        count -= int64_t(got);
        // A short read means end of file or a stream error; ReadLanguageSections tells the two
        // apart with ferror.
        if (got < want)
            break;
    }
    return RawSkip::Done;
}

// Skips the block whose opening line was just read, with its nested blocks
// and raw bytes.
bool SkipBlock(StringSeparator& reader, FILE* file)
{
    int depth = 1;
    while (depth > 0 && reader.ReadLine() >= 0) {
        if (reader.TokenCount() < 1)
            continue;
        if (LastTokenIs(reader, "{"))
            ++depth;
        else if (LastTokenIs(reader, "}"))
            --depth;
        else if (SkipRawBytes(reader, file) == RawSkip::Bad)
            return false;
    }
    // End of file inside an unclosed block also counts as success; only an illegal byte count
    // fails.
    return true;
}

// Nesting and byte counts mean nothing here: a line ending in "{" or in a bracketed count is
// stored like any other. End of file closes the section too, keeping the lines read so far.
void ReadBody(StringSeparator& reader, MLanguageSection& section)
{
    while (reader.ReadLine() >= 0) {
        const int n = reader.TokenCount();
        if (n < 1)
            continue;
        if (std::strcmp(reader.Token(0), "}") == 0)
            return;
        // Only lines with a token are stored, which lets ApplyFilterSection use tokens[0]
        // unchecked.
        auto& tokens = section.lines.emplace_back();
        tokens.reserve(size_t(n));
        for (int i = 0; i < n; ++i)
            tokens.emplace_back(reader.Token(i));
    }
}

std::wstring Decoded(const std::string& text)
{
    std::wstring out;
    DecodeLangString(out, text.c_str());
    return out;
}

void ReportCount(const wchar_t* what, const std::wstring& name)
{
    OutputDebugStringW((L"Illegal items of " + std::wstring(what) + L" '" + name + L"'.\r\n").c_str());
}

// Sets item k from token first + k for as many items as both sides have;
// reports a line whose token count is not the item count plus first.
void SetItems(MLocalizedControl& control, const std::vector<std::string>& tokens, size_t first,
              const wchar_t* what, const std::wstring& name)
{
    // A negative item count must become 0 before the conversion, or it would turn into a huge
    // limit.
    const size_t count = size_t(control.GetItemCount() > 0 ? control.GetItemCount() : 0);
    // This would wrap if the line had fewer than first tokens. ApplyControlSection lets through
    // only lines of two or more, which covers the largest first in use, 2.
    const size_t given = tokens.size() - first;
    // With the tokens name, caption, A and B, first 2 and three items, items 0 and 1 are set, item
    // 2 keeps its text and the mismatch is reported.
    for (size_t k = 0; k < count && k < given; ++k)
        control.SetItem(int(k), Decoded(tokens[first + k]));
    if (given != count)
        ReportCount(what, name);
}

// Needs at least two tokens, since tokens[1] is read unchecked; token 0 is the control's name.
void ApplyControlLine(MLocalizedControl& control, const std::vector<std::string>& tokens,
                      const std::wstring& name)
{
    switch (control.GetTextKind()) {
    case MControlTextKind::Button:
        control.SetText(Decoded(tokens[1]));
        if (tokens.size() >= 3)
            control.SetHint(Decoded(tokens[2]));
        break;
    case MControlTextKind::Caption:
        control.SetText(Decoded(tokens[1]));
        break;
    case MControlTextKind::RadioGroup:
        control.SetText(Decoded(tokens[1]));
        SetItems(control, tokens, 2, L"radio-group", name);
        break;
    case MControlTextKind::ComboBox:
        SetItems(control, tokens, 1, L"combo-box", name);
        break;
    case MControlTextKind::ListBox:
        SetItems(control, tokens, 1, L"list-box", name);
        break;
    case MControlTextKind::TabControl:
        SetItems(control, tokens, 1, L"tab-control", name);
        break;
    case MControlTextKind::ColorPanel:
        // Unlike SetItems, this neither asks for the item count nor reports a short line; channels
        // without a token keep their names.
        for (size_t channel = 0; channel < 6 && channel + 1 < tokens.size(); ++channel)
            control.SetItem(int(channel), Decoded(tokens[channel + 1]));
        break;
    case MControlTextKind::Memo: {
        std::wstring text;
        for (size_t i = 1; i < tokens.size(); ++i) {
            // The separator goes before each line but the first, so the text has no trailing line
            // feed.
            if (i > 1)
                text += L'\n';
            text += Decoded(tokens[i]);
        }
        control.SetText(text);
        break;
    }
    case MControlTextKind::Other:
        break;
    }
}

// Reads the wanted sections of a section file of the settings' language.
bool ReadSectionFile(const wchar_t* fileName, std::span<const char* const> names,
                     std::vector<MLanguageSection>& sections)
{
    const std::wstring data = GetLanguageDataFolder();
    if (!fileName || gIniInfo.Language[0] == L'\0' || data.empty())
        return false;
    // The slash is added only after the language; the data folder's path is joined as it comes.
    const std::wstring path = data + gIniInfo.Language + L"/" + fileName;
    FILE* file = OpenFileW(path, "rb");
    if (!file)
        return false;
    const bool ok = ReadLanguageSections(file, names, sections);
    std::fclose(file);
    return ok;
}

}  // namespace

bool ReadLanguageSections(FILE* file, std::span<const char* const> names,
                          std::vector<MLanguageSection>& sections)
{
    // Sections gather here and reach the caller only at the end, so each failing return leaves the
    // caller's vector alone.
    std::vector<MLanguageSection> read;
    AsciiFileString reader(file);
    while (reader.ReadLine() >= 0) {
        if (reader.TokenCount() < 2)
            continue;
        size_t name = 0;
        // Ends at names.size() when nothing matches. The index found is stored as the section's
        // name, and LocalizeMainWindow chooses its target by it.
        while (name < names.size() && !EqualNoCaseA(reader.Token(0), names[name]))
            ++name;
        if (name < names.size()) {
            if (!LastTokenIs(reader, "{"))
                break;
            MLanguageSection& section = read.emplace_back();
            section.name = name;
            ReadBody(reader, section);
        } else if (LastTokenIs(reader, "{")) {
            // Without this skip, a line inside the block that starts with a wanted name would be
            // taken for a header.
            if (!SkipBlock(reader, file))
                return false;
        } else if (SkipRawBytes(reader, file) == RawSkip::Bad) {
            return false;
        }
    }
    // The error flag decides whether the sections gathered before the loop ended may be handed
    // over.
    if (std::ferror(file))
        return false;
    sections = std::move(read);
    return true;
}

void ApplyMenuSection(const MLanguageSection& section, MLocalizedMenu& menu)
{
    for (const auto& tokens : section.lines) {
        if (tokens.size() >= 2)
            menu.SetItemCaption(AnsiToWide(tokens[0].c_str()), AnsiToWide(tokens[1].c_str()));
    }
}

void ApplyControlSection(const MLanguageSection& section, MLocalizedWindow& window)
{
    for (const auto& tokens : section.lines) {
        if (tokens.size() < 2 || tokens[0].starts_with(';'))
            continue;
        const std::wstring name = AnsiToWide(tokens[0].c_str());
        MLocalizedControl* control = window.FindControl(name);
        if (!control) {
            OutputDebugStringA(("Not found control '" + tokens[0] + "'.\r\n").c_str());
            continue;
        }
        ApplyControlLine(*control, tokens, name);
    }
}

void ApplyFilterSection(const MLanguageSection& section, MLocalizedFileDialog& dialog)
{
    int index = 0;
    for (const auto& tokens : section.lines) {
        // Lines and entries pair by position alone: with three entries and two lines, the third
        // entry keeps its designed text.
        if (index >= dialog.GetFilterCount())
            break;
        dialog.SetFilter(index++, AnsiToWide(tokens[0].c_str()));
    }
}

bool LocalizeForm(const wchar_t* file, const char* section, MLocalizedWindow& window)
{
    std::vector<MLanguageSection> sections;
    // The null test comes first, so the list of names never holds a null pointer.
    if (!section || !ReadSectionFile(file, std::span(&section, 1), sections))
        return false;
    // A section that occurs twice is applied in file order, so the later text wins for the same
    // control.
    for (const MLanguageSection& s : sections)
        ApplyControlSection(s, window);
    return true;
}

bool LocalizeMenu(const wchar_t* file, const char* section, MLocalizedMenu& menu)
{
    std::vector<MLanguageSection> sections;
    if (!section || !ReadSectionFile(file, std::span(&section, 1), sections))
        return false;
    for (const MLanguageSection& s : sections)
        ApplyMenuSection(s, menu);
    return true;
}

bool LocalizeFileDialog(const wchar_t* file, const char* section, MLocalizedFileDialog& dialog)
{
    std::vector<MLanguageSection> sections;
    if (!section || !ReadSectionFile(file, std::span(&section, 1), sections))
        return false;
    // Each section starts again at entry 0, so a repeated one overwrites the entries of the first.
    for (const MLanguageSection& s : sections)
        ApplyFilterSection(s, dialog);
    return true;
}

bool LocalizeMainWindow(const wchar_t* file, MLocalizedMenu& menu, MLocalizedWindow& window,
                        MLocalizedFileDialog& open, MLocalizedFileDialog& saveAs,
                        MLocalizedFileDialog& openMaterial, MLocalizedFileDialog& saveMaterial)
{
    std::vector<MLanguageSection> sections;
    if (!ReadSectionFile(file, kMainWindowSections, sections))
        return false;
    // Must follow the order of kMainWindowSections from index 2 on: name 2 selects dialogs[0] and
    // name 5 dialogs[3]. A seventh section name would need its own branch or a further dialog
    // here.
    MLocalizedFileDialog* dialogs[] = {&open, &saveAs, &openMaterial, &saveMaterial};
    for (const MLanguageSection& s : sections) {
        if (s.name == 0)
            ApplyMenuSection(s, menu);
        else if (s.name == 1)
            ApplyControlSection(s, window);
        else
            ApplyFilterSection(s, *dialogs[s.name - 2]);
    }
    return true;
}
