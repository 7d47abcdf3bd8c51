/*
 * Returns the two built-in version strings and orders dotted versions by reading each into four
 * integers and comparing those from the first part on, so 1.10 ranks above 1.9.
 */
#include "settings/version_info.h"

#include <climits>
#include <cwctype>

namespace {

// The program's version block, fixed when it is built.
constexpr wchar_t kProductVersion[] = L"0.1.0";
constexpr wchar_t kFileVersion[] = L"0.1.0.0";

// One "%d" of formatted input: blanks, a sign, digits. Saturates instead of
// overflowing.
bool ReadNumber(std::wstring_view& text, int& value)
{
    size_t i = 0;
    while (i < text.size() && std::iswspace(static_cast<wint_t>(text[i])))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == L'-' || text[i] == L'+'))
        negative = text[i++] == L'-';
    const size_t digits = i;
    long long number = 0;
    for (; i < text.size() && text[i] >= L'0' && text[i] <= L'9'; ++i)
        if (number <= INT_MAX)
            number = number * 10 + (text[i] - L'0');
    if (i == digits)
        return false;
    if (negative)
        number = -number;
    value = number > INT_MAX ? INT_MAX : number < INT_MIN ? INT_MIN : static_cast<int>(number);
    text.remove_prefix(i);
    return true;
}

void ReadVersion(std::wstring_view text, int (&parts)[4])
{
    for (int i = 0; i < 4; ++i) {
        if (i > 0) {
            if (text.empty() || text.front() != L'.')
                return;
            text.remove_prefix(1);
        }
        if (!ReadNumber(text, parts[i]))
            return;
    }
}

} // namespace

std::wstring GetExeProductVersion()
{
    return kProductVersion;
}

std::wstring GetExeFileVersion()
{
    return kFileVersion;
}

int CompareVersion(std::wstring_view a, std::wstring_view b)
{
    int left[4] = {}, right[4] = {};
    ReadVersion(a, left);
    ReadVersion(b, right);
    for (int i = 0; i < 4; ++i) {
        if (left[i] != right[i])
            return left[i] > right[i] ? 1 : -1;
    }
    return 0;
}
