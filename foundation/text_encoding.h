#pragma once
// Conversions between wide text and 8-bit text, the latter either in the ANSI
// code page or in UTF-8 (the XML files, plug-in data), and a case-insensitive
// comparison of wide text. Inputs are terminated texts; a null pointer is an
// empty text. Input that cannot be decoded or represented becomes the default
// substitute (U+FFFD towards wide text, '?' towards ANSI, U+FFFD towards
// UTF-8); nothing is reported.
#include <string>

void ConvertUtf8ToWide(std::wstring& out, const char* text);
std::wstring Utf8ToWide(const char* text);

void ConvertAnsiToWide(std::wstring& out, const char* text);
std::wstring AnsiToWide(const char* text);

void ConvertWideToUtf8(std::string& out, const wchar_t* text);
std::string WideToUtf8(const wchar_t* text);

void ConvertWideToAnsi(std::string& out, const wchar_t* text);
std::string WideToAnsi(const wchar_t* text);

void AnsiToUtf8(std::string& out, const char* text);

// Negative, 0 or positive as the texts compare after each character is
// lower-cased with towlower (the current C locale); the inputs are unchanged.
int CompareWideNoCase(const wchar_t* a, const wchar_t* b);
