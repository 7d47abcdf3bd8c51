/*
 * Parses the panel style file into a list of lines and works out the paths of that file and of its
 * icon image. ReadPanelLayout sorts the lines by kind and leaves a control's bounds and options to
 * ReadControlLine. Both path functions build on DataFolder and return an empty string for names
 * they refuse.
 */
#include "ui/panel_layout.h"

#include <algorithm>
#include <cstdint>

#include "foundation/text_encoding.h"
#include "foundation/tokenizer.h"
#include "platform/codepage.h"
#include "settings/settings_paths.h"
#include "settings/settings_record.h"

namespace {

// The keyword, "(", x, y, w, h and ")".
constexpr int kIconTokens = 7;

void ReadControlLine(const StringSeparator& tokens, MPanelLayoutLine& line)
{
    const int n = tokens.TokenCount();
    for (int i = 1; i <= 4 && i < n; ++i)
        if (tokens.Token(i)[0] != '*')
            line.bounds[i - 1] = tokens.GetInt(i);
    // Options start at token 5, so all four bounds, as numbers or "*", must come before them. In
    // "Btn * * * * Icon ( 0 16 16 16 )" there are 12 tokens, Icon is token 5 and 5 + 7 just fits;
    // x to h are tokens 7 to 10.
    for (int i = 5; i < n;) {
        const char* word = tokens.Token(i);
        if (EqualNoCaseA(word, "Invisible")) {
            line.options.push_back({MPanelOptionKind::Invisible, {}});
        } else if (EqualNoCaseA(word, "Alias")) {
            line.options.push_back({MPanelOptionKind::Alias, {}});
        } else if (EqualNoCaseA(word, "GradBtn")) {
            line.options.push_back({MPanelOptionKind::GradBtn, {}});
        } else if (EqualNoCaseA(word, "Icon") || EqualNoCaseA(word, "DownIcon")) {
            if (i + kIconTokens > n)
                break;
            // The parentheses (tokens 1 and 6) are taken as they come.
            const MIconRect rect{tokens.GetInt(i + 2), tokens.GetInt(i + 3), tokens.GetInt(i + 4),
                                 tokens.GetInt(i + 5)};
            line.options.push_back(
                {EqualNoCaseA(word, "Icon") ? MPanelOptionKind::Icon : MPanelOptionKind::DownIcon, rect});
            i += kIconTokens;
            continue;
        }
        ++i;
    }
}

bool HasFolderPart(const std::wstring& name)
{
    return name.find_first_of(L"/\\") != std::wstring::npos;
}

std::wstring DataFolder()
{
    return gProgramFolder + L"/Data/";
}

} // namespace

bool IconRectInside(const MIconRect& rect, int width, int height)
{
    // The sums are made in 64 bits, because x = 2147483647 with w = 1 would overflow an int.
    return rect.w > 0 && rect.h > 0 && rect.x >= 0 && rect.y >= 0 &&
           int64_t(rect.x) + rect.w <= width && int64_t(rect.y) + rect.h <= height;
}

void ReadPanelLayout(FILE* file, std::vector<MPanelLayoutLine>& lines)
{
    AsciiFileString tokens(file);
    for (int n; (n = tokens.ReadLine()) >= 0;) {
        if (n < 2 || tokens.MatchCommand("Plugin", 2))
            continue;
        MPanelLayoutLine line;
        if (tokens.MatchCommand("IconFile", 2)) {
            line.kind = MPanelLayoutLine::IconFile;
            line.file = tokens.Token(1);
        } else {
            line.name = AnsiToWide(tokens.Token(0));
            ReadControlLine(tokens, line);
        }
        lines.push_back(std::move(line));
    }
}

std::wstring GetPanelLayoutPath()
{
    const std::wstring name = gIniInfo.StyleFile;
    // ".." holds no separator, so HasFolderPart lets it through and it needs its own test.
    if (name.empty() || HasFolderPart(name) || name == L"..")
        return {};
    return DataFolder() + name;
}

std::wstring GetPanelIconPath(const std::string& file)
{
    std::wstring name = AnsiToWide(file.c_str());
    // Backslashes are turned first, so that the tests below have a single separator to look for.
    for (wchar_t& c : name)
        if (c == L'\\')
            c = L'/';
    if (name.empty() || name[0] == L'/' || (name.size() > 1 && name[1] == L':'))
        return {};
    // Whole path parts are compared, so "a/../b" is refused while "a..b" passes. For the last part
    // find gives npos, min turns that into the length, and the next start ends the loop.
    for (size_t start = 0; start <= name.size();) {
        const size_t end = std::min(name.find(L'/', start), name.size());
        if (name.compare(start, end - start, L"..") == 0)
            return {};
        start = end + 1;
    }
    return DataFolder() + name;
}
