#include "formats/import/text_import.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include "foundation/text_encoding.h"
#include "foundation/tokenizer.h"

bool SkipUtf8Mark(FILE* file)
{
    unsigned char mark[3];
    if (std::fread(mark, 1, 3, file) == 3 && mark[0] == 0xEF && mark[1] == 0xBB && mark[2] == 0xBF)
        return true;
    std::rewind(file);
    return false;
}

float ReadCoordinate(const StringSeparator& tokens, int index)
{
    const float v = float(tokens.GetFloat(index));
    return std::isfinite(v) ? v : 0.0f;
}

bool ReadStrictNumber(const char* token, float& out)
{
    const char* begin = token;
    const char* end = token + std::strlen(token);
    if (begin < end && *begin == '+') {
        ++begin;
        if (begin < end && *begin == '-')
            return false;
    }
    // from_chars would take "inf", "nan" and hexadecimal forms: digits and
    // the decimal point only.
    for (const char* p = begin; p < end; ++p)
        if (!((*p >= '0' && *p <= '9') || *p == '.' || *p == '-' || *p == '+' || *p == 'e' || *p == 'E'))
            return false;
    float value;
    const auto result = std::from_chars(begin, end, value, std::chars_format::general);
    if (result.ec != std::errc() || result.ptr != end || !std::isfinite(value))
        return false;
    out = value;
    return true;
}

std::string DocumentName(const char* name, bool utf8)
{
    return utf8 ? WideToAnsi(Utf8ToWide(name).c_str()) : std::string(name);
}

std::wstring WideFileName(const char* name, bool utf8)
{
    return utf8 ? Utf8ToWide(name) : AnsiToWide(name);
}

std::wstring FolderOf(const std::wstring& path)
{
    const size_t cut = path.find_last_of(L"\\/");
    return cut == std::wstring::npos ? std::wstring() : path.substr(0, cut + 1);
}

void ReportImportProgress(bool (*progress)(float, void*), void* user, float fraction)
{
    if (progress)
        progress(fraction, user);
}
