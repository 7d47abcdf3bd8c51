/*
 * Converts between ANSI, UTF-8 and wide text through the platform's code page calls, and compares
 * wide texts without regard to case. The forms that return a string wrap the ones that fill the
 * caller's.
 */
#include "foundation/text_encoding.h"

#include <cstdint>
#include <cwctype>

#include "platform/codepage.h"

void ConvertUtf8ToWide(std::wstring& out, const char* text)
{
    out = text ? MultiByteToWide(CodePage::Utf8, text) : std::wstring();
}

std::wstring Utf8ToWide(const char* text)
{
    std::wstring out;
    ConvertUtf8ToWide(out, text);
    return out;
}

void ConvertAnsiToWide(std::wstring& out, const char* text)
{
    out = text ? MultiByteToWide(CodePage::Ansi, text) : std::wstring();
}

std::wstring AnsiToWide(const char* text)
{
    std::wstring out;
    ConvertAnsiToWide(out, text);
    return out;
}

void ConvertWideToUtf8(std::string& out, const wchar_t* text)
{
    out = text ? WideToMultiByte(CodePage::Utf8, text) : std::string();
}

std::string WideToUtf8(const wchar_t* text)
{
    std::string out;
    ConvertWideToUtf8(out, text);
    return out;
}

void ConvertWideToAnsi(std::string& out, const wchar_t* text)
{
    out = text ? WideToMultiByte(CodePage::Ansi, text) : std::string();
}

std::string WideToAnsi(const wchar_t* text)
{
    std::string out;
    ConvertWideToAnsi(out, text);
    return out;
}

void AnsiToUtf8(std::string& out, const char* text)
{
    // The two 8-bit encodings meet in a wide temporary, which lives until the outer call has
    // returned.
    out = text ? WideToMultiByte(CodePage::Utf8, MultiByteToWide(CodePage::Ansi, text))
               : std::string();
}

int CompareWideNoCase(const wchar_t* a, const wchar_t* b)
{
    if (!a)
        a = L"";
    if (!b)
        b = L"";
    // Character by character, which gives the order of comparing wholly
    // lower-cased copies without making them.
    for (;; ++a, ++b) {
        // Unsigned values keep the order independent of whether wchar_t is signed.
        auto x = static_cast<uint32_t>(towlower(static_cast<wint_t>(*a)));
        auto y = static_cast<uint32_t>(towlower(static_cast<wint_t>(*b)));
        if (x != y)
            return x < y ? -1 : 1;
        // Both texts end here; a shorter one has already differed, as "ab" against "ABC" compares
        // 0 with 'c' and gives -1.
        if (x == 0)
            return 0;
    }
}
