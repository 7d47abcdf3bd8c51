#pragma once
// The process's ANSI code page and the conversions through it. 8-bit text in
// the program is in this code page: CP932 (Shift-JIS as Windows has it, 0x5C a
// backslash) unless the environment variable ZORVA_CODEPAGE names another.
#include <string>
#include <string_view>

enum class CodePage { Ansi, Utf8 };

// The iconv name of the ANSI code page ("CP932", "UTF-8", ...).
const char* GetAnsiCodePageName();
// Switches the ANSI code page for the rest of the run (tests, start-up);
// false, and nothing changed, when iconv does not know the name.
// Also false for code pages the 8-bit text of the program cannot live in:
// those whose bytes 0x00-0x7F are not ASCII each on their own (UTF-16,
// UTF-7, ISO-2022-JP, glibc's SHIFT_JIS with its yen sign at 0x5C) and those
// with characters longer than two bytes other than UTF-8 (EUC-JP, GB18030).
bool SetAnsiCodePage(const char* name);
// Chooses the code page from ZORVA_CODEPAGE as the first use does (CP932
// when unset). False when the variable names a code page that cannot be
// used; CP932 is then in force and a line on stderr says so.
bool SelectAnsiCodePageFromEnvironment();

// Whether c starts a two-byte character of the ANSI code page. Always false
// for UTF-8, whose continuation bytes are never ASCII.
bool IsDBCSLeadByte(unsigned char c);
// Character stepping in ANSI text: CharNextA never steps past the terminator,
// CharPrevA never steps before start.
const char* CharNextA(const char* p);
const char* CharPrevA(const char* start, const char* p);
// The length of the longest head of text, at most limit bytes, that ends on
// a character boundary: a name cut there keeps no lone lead byte.
size_t CutOnCharBoundary(const char* text, size_t limit);
// stricmp for ANSI text: ASCII letters match without case; the trail byte of
// a double-byte character is compared exactly, since it may be a letter.
bool EqualNoCaseA(const char* a, const char* b);

// Conversions between 8-bit text and wide text. Input that the code page
// cannot represent or decode becomes the default substitute (U+FFFD towards
// wide text, '?' towards ANSI); conversion stops at an embedded NUL.
std::wstring MultiByteToWide(CodePage cp, std::string_view bytes);
std::string WideToMultiByte(CodePage cp, std::wstring_view text);

// The same conversions, telling whether anything was substituted: callers
// that must not act on altered text (file paths) refuse a lossy result.
// Towards UTF-8 the substitute for a non-character value (a lone surrogate,
// a value above U+10FFFF) is U+FFFD. A wide character outside ASCII never
// becomes an ASCII byte: the converter's one-way mappings of U+00A5 and
// U+203E to 0x5C and 0x7E in CP932 give the substitute instead.
std::wstring MultiByteToWide(CodePage cp, std::string_view bytes, bool& lossy);
std::string WideToMultiByte(CodePage cp, std::wstring_view text, bool& lossy);
