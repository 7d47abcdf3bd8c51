#include "formats/import/text_import.h"

#include <charconv>
#include <cmath>
#include <cstdint>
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

namespace {

float FiniteOrZero(double d)
{
    const float v = float(d);
    return std::isfinite(v) ? v : 0.0f;
}

} // namespace

// Decimal numbers of at most 15 digits with a power of ten up to 22 are
// exact in double arithmetic (one rounding of exact operands), so they read
// as strtod reads them; others are left to the tokenizer's full reading.
const char* ReadShortCoordinate(const char* p, const char* end, float& out)
{
    static const double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                     1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    const bool negative = p < end && *p == '-';
    if (p < end && (*p == '-' || *p == '+'))
        ++p;
    uint64_t mantissa = 0;
    int digits = 0, scale = 0;
    for (; p < end && *p >= '0' && *p <= '9'; ++p, ++digits)
        mantissa = mantissa * 10 + uint64_t(*p - '0');
    if (p < end && *p == '.') {
        for (++p; p < end && *p >= '0' && *p <= '9'; ++p, ++digits, --scale)
            mantissa = mantissa * 10 + uint64_t(*p - '0');
    }
    if (digits == 0 || digits > 15 || scale < -22)
        return nullptr;
    const double v = double(mantissa) / kPowers[-scale];
    out = FiniteOrZero(negative ? -v : v);
    return p;
}

float ReadCoordinate(const StringSeparator& tokens, int index)
{
    if (index >= tokens.TokenCount())
        return FiniteOrZero(tokens.GetFloat(index));
    const char* token = tokens.Token(index);
    return ReadCoordinate(token, token + std::strlen(token));
}

float ReadCoordinate(const char* begin, const char* end)
{
    // Anything but a short decimal (exponents, "inf", hex, trailing text)
    // takes the full way.
    float v;
    if (ReadShortCoordinate(begin, end, v) == end)
        return v;
    return FiniteOrZero(TokenToFloat(begin, end));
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
