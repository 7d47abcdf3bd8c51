/*
 * Turns a number into text by a small digit pattern, using the locale-free std::to_chars. The
 * pattern is first reduced to three counts; the value is then printed with the most decimals
 * allowed, and the text is trimmed, padded and signed to suit. Non-finite values and unreadable
 * patterns skip all that and print in shortest form.
 */
#include "ui/float_format.h"

#include <charconv>
#include <cmath>

namespace {

struct DigitPattern {
    int minWhole = 0;
    int minDecimals = 0;
    int maxDecimals = 0;
};

bool ParsePattern(const std::wstring& pattern, DigitPattern& out)
{
    if (pattern.empty())
        return false;
    bool afterPoint = false;
    for (wchar_t c : pattern) {
        if (c == L'.' && !afterPoint) {
            afterPoint = true;
        } else if (c == L'0') {
            if (afterPoint) {
                // A '0' after a '#' still counts as shown up to its place.
                out.minDecimals = ++out.maxDecimals;
            } else {
                ++out.minWhole;
            }
        } else if (c == L'#') {
            // Before the point a '#' sets nothing, as whole digits are not cut off.
            if (afterPoint)
                ++out.maxDecimals;
        } else {
            return false;
        }
    }
    return true;
}

std::wstring Widen(const char* first, const char* last)
{
    return std::wstring(first, last);
}

} // namespace

std::wstring FormatFloat(const std::wstring& pattern, double value)
{
    // Fixed notation can need 309 digits before the point for the largest double.
    char buffer[400];
    DigitPattern p;
    if (!std::isfinite(value) || !ParsePattern(pattern, p)) {
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
        return Widen(buffer, result.ptr);
    }
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed,
                                      p.maxDecimals);
    std::string text(buffer, result.ptr);
    // The sign comes off first so that the padding and leading-zero tests see digits only.
    bool negative = !text.empty() && text[0] == '-';
    if (negative)
        text.erase(0, 1);
    size_t point = text.find('.');
    if (point != std::string::npos) {
        size_t keep = text.size();
        // With "0.##", 2.50 is cut to "2.5" and 2.00 to "2.", whose point then goes too.
        while (keep > point + 1 + static_cast<size_t>(p.minDecimals) && text[keep - 1] == '0')
            --keep;
        if (keep == point + 1)
            keep = point;
        text.resize(keep);
    }
    point = text.find('.');
    const size_t whole = point == std::string::npos ? text.size() : point;
    if (whole == 1 && text[0] == '0' && p.minWhole == 0)
        text.erase(0, 1);  // "#.##" shows 0.5 as ".5" and 0 as nothing
    else if (whole < static_cast<size_t>(p.minWhole))
        text.insert(0, static_cast<size_t>(p.minWhole) - whole, '0');
    // A value that rounds to zero shows no sign.
    if (text.find_first_not_of("0.") == std::string::npos)
        negative = false;
    if (negative)
        text.insert(0, 1, '-');
    return Widen(text.data(), text.data() + text.size());
}
