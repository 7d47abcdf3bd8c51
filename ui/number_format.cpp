/*
 * Converts between text and numbers for edit fields and fits values to a range or a geometric
 * series. ParsePrintFormat produces the MPrintFormat that FormatNumber takes, and its precision
 * limit is what FormatNumber's buffer is sized for. The functions share no state, and both parsers
 * write their output argument only on success.
 */
#include "ui/number_format.h"

#include <charconv>
#include <cmath>

bool ParsePrintFormat(std::wstring_view text, MPrintFormat& format)
{
    if (text.empty()) {
        format = MPrintFormat{true, 0};
        return true;
    }
    if (text.size() < 2 || text[0] != L'%')
        return false;
    size_t at = 1;
    int precision = 6;
    if (text[at] == L'.') {
        ++at;
        precision = 0;  // "%.f" is precision 0, as for printf
        const size_t digits = at;
        // Two digits at most are read, so precision cannot overflow. In "%.123f" the 3 is left
        // over and fails the final test for 'f'.
        while (at < text.size() && text[at] >= L'0' && text[at] <= L'9' && at - digits < 2) {
            precision = precision * 10 + (text[at] - L'0');
            ++at;
        }
        if (precision > MPrintFormat::kMaxPrecision)
            return false;
    }
    if (at < text.size() && text[at] == L'l')
        ++at;
    if (at + 1 != text.size() || text[at] != L'f')
        return false;
    format = MPrintFormat{false, precision};
    return true;
}

std::wstring FormatNumber(double value, const MPrintFormat& format)
{
    if (format.Empty)
        return {};
    if (std::isnan(value))
        return L"nan";
    if (std::isinf(value))
        return value < 0 ? L"-inf" : L"inf";
    // Room for the largest double in fixed notation (sign, 309 digits, point)
    // with the greatest precision.
    char buffer[1 + 309 + 1 + MPrintFormat::kMaxPrecision + 8];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value,
                                      std::chars_format::fixed, format.Precision);
    if (result.ec != std::errc())
        return {};
    return std::wstring(buffer, result.ptr);
}

bool ParseNumber(std::wstring_view text, double& value)
{
    while (!text.empty() && (text.front() == L' ' || text.front() == L'\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == L' ' || text.back() == L'\t'))
        text.remove_suffix(1);
    // std::from_chars accepts a leading minus but no plus.
    if (!text.empty() && text.front() == L'+')
        text.remove_prefix(1);
    std::string narrow;
    for (wchar_t c : text) {
        const bool allowed = (c >= L'0' && c <= L'9') || c == L'.' || c == L'-' || c == L'e' || c == L'E';
        if (!allowed)
            return false;  // also keeps out "inf", "nan" and hexadecimal forms
        narrow += static_cast<char>(c);
    }
    double parsed = 0.0;
    const auto result = std::from_chars(narrow.data(), narrow.data() + narrow.size(), parsed,
                                        std::chars_format::general);
    // The pointer test rejects leftovers: "1.5-2" passes the character filter, but parsing stops
    // after "1.5".
    if (result.ec != std::errc() || result.ptr != narrow.data() + narrow.size() || !std::isfinite(parsed))
        return false;
    value = parsed;
    return true;
}

double ClampNumber(double value, double min, double max)
{
    if (std::isnan(value))
        return min;
    if (value > max)
        value = max;
    if (value < min)
        value = min;
    return value;
}

double SnapExponential(double value, double increment, double mantissa)
{
    // The negated comparisons also catch not-a-number. An increment of 1 has logarithm 0 and would
    // divide by zero below.
    if (!(value > 0.0) || !(increment > 0.0) || increment == 1.0 || !(mantissa > 0.0))
        return value;
    const double r = std::log(value / mantissa) / std::log(increment);
    if (!std::isfinite(r))
        return value;
    double k = std::trunc(r);
    // Rounding can leave an exact power just short of its exponent: 1000 with increment 10 and
    // mantissa 1 may give r = 2.9999999999999996, which must count as 3, not 2. A value of 50
    // gives r of about 1.7, so k is 1 and the result 10.
    if (r - k >= 0.99999999)
        k += 1.0;
    const double snapped = std::pow(increment, k) * mantissa;
    return std::isfinite(snapped) ? snapped : value;
}
