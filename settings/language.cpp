/*
 * Looks up display texts by key, in a sorted table filled from a language folder's key file.
 * SetLanguage must come first: it empties the table and sets the folder that LoadKeyFile needs.
 * From there each line is split into tokens, its text has the escapes decoded and is converted to
 * wide characters, and AddText stores it. Lookups go through the one static table and hand back
 * the caller's default when a key is absent. FormatLangText passes the found text on to
 * FormatInsertText, which puts the arguments in.
 */
#include "settings/language.h"

#include <cstring>
#include <cwchar>
#include <map>
#include <utility>

#include "foundation/text_encoding.h"
#include "foundation/tokenizer.h"
#include "platform/codepage.h"
#include "platform/debug_output.h"
#include "platform/files.h"
#include "settings/settings_paths.h"
#include "settings/settings_record.h"

namespace {

// A width or precision beyond this is a damaged text, not a layout.
constexpr int kMaxFormatDigits = 4;

// Folds A to Z only, without regard to locale; bytes from 0x80 up pass unchanged.
unsigned char FoldAscii(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c;
}

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return 0;
}

struct StringFormat {
    bool left = false;
    size_t width = 0;
    // npos stands for no precision: no argument is longer, so nothing is cut.
    size_t precision = std::wstring::npos;
};

// Moves p past the digits it takes. No digit at all is valid and gives 0, so "%1!.s!" has
// precision 0 and inserts nothing. The fifth digit fails, which keeps value at 9999 or less.
bool ReadFormatNumber(const wchar_t*& p, const wchar_t* end, size_t& value)
{
    int digits = 0;
    value = 0;
    for (; p < end && *p >= L'0' && *p <= L'9'; ++p) {
        if (++digits > kMaxFormatDigits)
            return false;
        value = value * 10 + size_t(*p - L'0');
    }
    return true;
}

// The text between the "!" of an insert: [-][width][.precision][h|l|w]s.
bool ParseStringFormat(const wchar_t* p, const wchar_t* end, StringFormat& format)
{
    if (p < end && *p == L'-') {
        format.left = true;
        ++p;
    }
    if (!ReadFormatNumber(p, end, format.width))
        return false;
    if (p < end && *p == L'.') {
        ++p;
        if (!ReadFormatNumber(p, end, format.precision))
            return false;
    }
    if (p < end && (*p == L'h' || *p == L'l' || *p == L'w'))
        ++p;
    // The length test comes first, so *p is read only when exactly one character is left. An empty
    // format fails here, as does anything after the "s".
    return p + 1 == end && (*p == L's' || *p == L'S');
}

// Cuts before it pads, so the width applies to the shortened text: "abcdef" with width 10 and
// precision 3 becomes seven spaces and "abc".
void AppendFormatted(std::wstring& out, std::wstring_view arg, const StringFormat& format)
{
    if (arg.size() > format.precision)
        arg = arg.substr(0, format.precision);
    // The comparison guards the unsigned subtraction, which would wrap to a huge pad for an
    // argument longer than the width.
    const size_t pad = format.width > arg.size() ? format.width - arg.size() : 0;
    if (!format.left)
        out.append(pad, L' ');
    out.append(arg);
    if (format.left)
        out.append(pad, L' ');
}

}  // namespace

struct MLanguage::Table {
    // Compares byte by byte, folding ASCII case except in trail bytes. Trail bytes can have the
    // values of ASCII letters: 0x83 0x41 and 0x83 0x61 are different characters and must stay
    // different keys.
    struct KeyLess {
        bool operator()(const std::string& a, const std::string& b) const
        {
            auto* x = reinterpret_cast<const unsigned char*>(a.c_str());
            auto* y = reinterpret_cast<const unsigned char*>(b.c_str());
            // Both keys agree up to the first difference, so one flag tells
            // for both whether the byte is the trail of a double-byte one.
            bool trail = false;
            for (;; ++x, ++y) {
                const unsigned char cx = trail ? *x : FoldAscii(*x);
                const unsigned char cy = trail ? *y : FoldAscii(*y);
                if (cx != cy)
                    return cx < cy;
                // cx equals cy here, so a zero means both keys ended together and neither is less.
                if (cx == 0)
                    return false;
                // A trail byte is never taken for a lead byte itself, even if its value is in the
                // lead range; the byte after it starts a new character.
                trail = !trail && cx >= 0x80 && IsDBCSLeadByte(cx);
            }
        }
    };
    std::map<std::string, std::wstring, KeyLess> texts;
};

MLanguage::MLanguage() : table(std::make_unique<Table>()) {}

// Defined here, where Table is complete, because unique_ptr needs the full type to delete it.
MLanguage::~MLanguage() = default;

std::wstring GetLanguageDataFolder()
{
    return gProgramFolder.empty() ? std::wstring() : gProgramFolder + L"/Data/";
}

std::wstring GetLocalizedDataFilePath(const wchar_t* fileName)
{
    const std::wstring data = GetLanguageDataFolder();
    if (gIniInfo.Language[0]) {
        const std::wstring localized = data + gIniInfo.Language + L"/" + fileName;
        if (FileExists(localized))
            return localized;
    }
    return data + fileName;
}

void MLanguage::SetLanguage(const wchar_t* languageFolder)
{
    table->texts.clear();
    folder = GetLanguageDataFolder();
    if (!folder.empty())
        folder += std::wstring(languageFolder ? languageFolder : L"") + L"/";
}

bool MLanguage::LoadKeyFile(const wchar_t* fileName)
{
    // folder stays empty until SetLanguage has run with a known program folder.
    if (!fileName || folder.empty())
        return false;
    FILE* file = OpenFileW(folder + fileName, "rb");
    if (!file)
        return false;
    const bool ok = ReadKeys(file);
    std::fclose(file);
    return ok;
}

bool MLanguage::ReadKeys(FILE* file)
{
    // The whole file is read before anything is added, so that a file that
    // fails half-way leaves the table as it was.
    std::vector<std::pair<std::string, std::wstring>> lines;
    AsciiFileString reader(file);
    std::wstring text;
    while (reader.ReadLine() >= 0) {
        // A line needs a key and a text; blank lines and lone keys are skipped.
        if (reader.TokenCount() < 2)
            continue;
        DecodeLangString(text, reader.Token(1));
        lines.emplace_back(reader.Token(0), text);
    }
    // ReadLine ends the loop the same way for end of file and for a read error; only the stream's
    // error flag tells them apart.
    if (std::ferror(file))
        return false;
    for (const auto& [key, value] : lines)
        AddText(key.c_str(), value.c_str());
    return true;
}

bool MLanguage::AddText(const char* key, const wchar_t* text)
{
    if (!key)
        return false;
    // try_emplace leaves an existing entry untouched. As texts are never overwritten and map nodes
    // do not move, pointers given out by LookupText survive later additions.
    const bool added = table->texts.try_emplace(key, text ? text : L"").second;
    if (!added)
        OutputDebugStringA(("Key '" + std::string(key) + "' exists.\r\n").c_str());
    return added;
}

const wchar_t* MLanguage::LookupText(const char* key) const
{
    if (!key)
        return nullptr;
    const auto found = table->texts.find(key);
    return found == table->texts.end() ? nullptr : found->second.c_str();
}

bool MLanguage::IsEmpty() const
{
    return table->texts.empty();
}

MLanguage& GetLanguageTable()
{
    static MLanguage language;
    return language;
}

const wchar_t* GetLangText(const char* key, const wchar_t* defaultText)
{
    const MLanguage& language = GetLanguageTable();
    // An empty table returns the default without a debugger line, so running without a loaded
    // language does not report every key.
    if (!key || language.IsEmpty())
        return defaultText;
    if (const wchar_t* text = language.LookupText(key))
        return text;
    if (*key)
        OutputDebugStringA(("Not found lang-key '" + std::string(key) + "'.\r\n").c_str());
    return defaultText;
}

void GetLangUnicodeString(std::wstring& out, const char* key, const wchar_t* defaultText)
{
    const MLanguage& language = GetLanguageTable();
    const wchar_t* text = key && !language.IsEmpty() ? language.LookupText(key) : nullptr;
    out = text ? text : (defaultText ? defaultText : L"");
}

std::wstring FormatLangText(const char* key, const wchar_t* defaultText,
                            std::initializer_list<std::wstring_view> args)
{
    std::wstring out;
    // The result flag can be dropped because out is left empty on failure.
    FormatInsertText(out, GetLangText(key, defaultText), std::span(args.begin(), args.size()));
    return out;
}

bool FormatInsertText(std::wstring& out, const wchar_t* text, std::span<const std::wstring_view> args)
{
    // out is cleared before text and args are read, so neither may point into it.
    out.clear();
    if (!text)
        return true;
    std::wstring result;
    const wchar_t* p = text;
    while (*p) {
        if (*p != L'%') {
            result += *p++;
            continue;
        }
        // Remembers where the insert starts, so that one without an argument can be copied as
        // written.
        const wchar_t* insert = p++;
        const wchar_t c = *p;
        if (c == 0) {
            result += L'%';
            break;
        }
        if (c >= L'1' && c <= L'9') {
            size_t number = size_t(c - L'0');
            // Takes at most two digits: "%12" is insert 12, while "%123" is insert 12 followed by
            // a plain "3".
            if (*++p >= L'0' && *p <= L'9')
                number = number * 10 + size_t(*p++ - L'0');
            StringFormat format;
            if (*p == L'!') {
                const wchar_t* close = std::wcschr(p + 1, L'!');
                if (!close || !ParseStringFormat(p + 1, close, format))
                    return false;
                p = close + 1;
            }
            // number is at least 1, so this test also keeps args[number - 1] in range. With two
            // arguments, "%3!5s!" is copied whole, up to p behind the closing "!".
            if (number > args.size())
                result.append(insert, p);
            else
                AppendFormatted(result, args[number - 1], format);
            continue;
        }
        ++p;
        if (c == L'0')
            break;
        if (c == L'n')
            result += L"\r\n";
        else if (c == L'r')
            result += L'\r';
        else if (c == L't')
            result += L'\t';
        else
            result += c;
    }
    out = std::move(result);
    return true;
}

// Every escape writes at most one byte for the two or more it reads, so the output never outgrows
// the input.
void DecodeLangEscapes(char* out, const char* in)
{
    const char* p = in ? in : "";
    while (*p) {
        if (*p != '\\') {
            for (const char* next = CharNextA(p); p < next;)
                *out++ = *p++;
            continue;
        }
        const char c = p[1];
        if (c == 0)
            break;
        if (c == 'n') {
            *out++ = '\n';
            p += 2;
        } else if (c == 'x') {
            // The digits are stepped with CharNextA, so a double-byte character counts as one
            // digit. "\x41" gives 4 * 16 + 1 = 65, the letter A.
            const char* high = p + 2;
            if (!*high)
                break;
            const char* low = CharNextA(high);
            if (!*low)
                break;
            *out++ = char(HexValue(*high) * 16 + HexValue(*low));
            p = CharNextA(low);
        } else {
            p = CharNextA(p + 1);
        }
    }
    *out = '\0';
}

void DecodeLangString(std::wstring& out, const char* in)
{
    const char* text = in ? in : "";
    std::string decoded(std::strlen(text) + 1, '\0');
    DecodeLangEscapes(decoded.data(), text);
    // Converted only after all escapes are decoded, so two "\x" escapes in a row can form one
    // double-byte character. A decoded zero byte ends the text, as c_str() is read up to the first
    // zero.
    ConvertAnsiToWide(out, decoded.c_str());
}

bool LoadLanguageList(std::vector<std::wstring>& names)
{
    const std::wstring data = GetLanguageDataFolder();
    if (data.empty())
        return false;
    FILE* file = OpenFileW(data + L"language.txt", "rb");
    if (!file)
        return false;
    std::vector<std::wstring> read;
    AsciiFileString reader(file);
    while (reader.ReadLine() >= 0) {
        if (reader.TokenCount() >= 1)
            read.push_back(AnsiToWide(reader.Token(0)));
    }
    // The error flag has to be read before fclose, after which the stream is gone.
    const bool ok = !std::ferror(file);
    std::fclose(file);
    if (ok)
        names = std::move(read);
    return ok;
}
