/*
 * Turns the lines of the shortcut file into bindings and back. ReadShortcutLines feeds each
 * tokenized line to ParseShortcutLine and drops those that bind nothing, so one bad line does not
 * lose the others. Both build their result in a local and hand it over only on success.
 */
#include "settings/shortcut_file.h"

#include <charconv>
#include <cstring>

#include "foundation/tokenizer.h"
#include "platform/codepage.h"

namespace {

template <typename T>
bool ParseWhole(const char* text, T& value, int base)
{
    // from_chars stops at the first character it cannot use, so stop has to reach the end: "12x"
    // is refused, as are an empty text and a number too large for T.
    const char* end = text + std::strlen(text);
    const auto [stop, error] = std::from_chars(text, end, value, base);
    return text != end && stop == end && error == std::errc();
}

// The first token: "0" and a decimal code, else the byte of its first
// character (so a lower-case letter is another virtual key than its capital).
bool ParseKeyCode(const char* token, uint16_t& code)
{
    if (token[0] != '0') {
        // "A" gives 65, and so does "065" by the branch below; "0256" is refused there.
        code = static_cast<unsigned char>(token[0]);
        return true;
    }
    unsigned value = 0;
    if (!ParseWhole(token, value, 10) || value > 0xFF)
        return false;
    code = uint16_t(value);
    return true;
}

}  // namespace

bool ParseShortcutLine(const StringSeparator& line, MShortcutLine& out)
{
    const int n = line.TokenCount();
    if (n < 2)
        return false;
    MShortcutLine parsed;
    if (!ParseKeyCode(line.Token(0), parsed.key.code))
        return false;
    // The last token is left out because it is the target: "A c" binds the name "c" without Ctrl.
    for (int i = 1; i < n - 1; ++i) {
        const char* token = line.Token(i);
        if (std::strcmp(token, "c") == 0)
            parsed.key.ctrl = 1;
        else if (std::strcmp(token, "s") == 0)
            parsed.key.shift = 1;
        else if (std::strcmp(token, "a") == 0)
            parsed.key.alt = 1;
    }
    // Counted from the end, since the number of modifiers varies: in "A c p 1 2 3" there are six
    // tokens and "p" is token 2.
    if (n >= 5 && EqualNoCaseA(line.Token(n - 4), "p")) {
        parsed.plugin = true;
        if (!ParseWhole(line.Token(n - 3), parsed.ids.productId, 16) ||
            !ParseWhole(line.Token(n - 2), parsed.ids.pluginId, 16) ||
            !ParseWhole(line.Token(n - 1), parsed.ids.index, 10))
            return false;
    } else {
        parsed.name = line.Token(n - 1);
    }
    out = std::move(parsed);
    return true;
}

bool ReadShortcutLines(FILE* file, std::vector<MShortcutLine>& lines)
{
    std::vector<MShortcutLine> read;
    AsciiFileString reader(file);
    MShortcutLine line;
    while (reader.ReadLine() >= 0) {
        if (reader.MatchCommand("End", 1))
            break;
        if (ParseShortcutLine(reader, line))
            read.push_back(line);
    }
    // The loop ends the same way at the end of the file and on a read error; only the stream's
    // error flag tells them apart.
    if (std::ferror(file))
        return false;
    lines = std::move(read);
    return true;
}

std::string FormatShortcutLine(const MShortcutLine& line)
{
    char buffer[64];
    std::string out;
    const uint16_t code = line.key.code;
    // Digits are written as codes, 5 as "053", because a leading "0" announces a number when read.
    if (code >= 'A' && code <= 'Z')
        std::snprintf(buffer, sizeof buffer, "%c ", char(code));
    else
        std::snprintf(buffer, sizeof buffer, "0%d ", int(code));
    out += buffer;
    if (line.key.ctrl)
        out += "c ";
    if (line.key.shift)
        out += "s ";
    if (line.key.alt)
        out += "a ";
    if (line.plugin) {
        // Padding to eight digits also keeps an identifier such as 0000000a from matching the
        // modifier "a" when the line is parsed.
        std::snprintf(buffer, sizeof buffer, "p %08x %08x %d", unsigned(line.ids.productId),
                      unsigned(line.ids.pluginId), line.ids.index);
        out += buffer;
    } else {
        out += line.name;
    }
    out += "\r\n";
    return out;
}
