#pragma once
// Writing into the fixed wide-text fields of the settings record. The
// capacities belong to the record, so a longer text is cut to fit instead of
// running past the field; the result tells the caller whether it was cut, so
// that a path can be refused rather than kept shortened.
#include <cstddef>
#include <string>
#include <string_view>

// Copies text (up to an embedded NUL) into field, cut to N - 1 characters and
// always terminated. text may overlap field. True when the whole text fit.
template <size_t N>
bool SetFixedText(wchar_t (&field)[N], std::wstring_view text)
{
    static_assert(N >= 1, "a text field holds at least its terminator");
    const size_t end = text.find(L'\0');
    if (end != std::wstring_view::npos)
        text = text.substr(0, end);
    const bool fits = text.size() <= N - 1;
    const size_t n = fits ? text.size() : N - 1;
    std::char_traits<wchar_t>::move(field, text.data(), n);
    field[n] = L'\0';
    return fits;
}
