/*
 * Splits one line of Python source into coloured runs for display. TokenizePythonLine picks a
 * branch by the character at the current position, and the Find helpers locate the end of strings
 * and numbers. Only triple-quoted strings outlive a line, so the caller must pass each returned
 * state in with the following line and go through the lines in order. The tokens cover the line
 * from left to right without gaps.
 */
#include "ui/python_tokenizer.h"


// The stated size must match the number of words: missing entries would be null pointers, which
// IsPyReservedWord would read as strings. The comparison is exact, so "If" is not reserved.
const wchar_t* const kPyReservedWords[30] = {
    L"and",    L"assert", L"break",  L"class",  L"continue", L"def",    L"del",   L"elif",
    L"else",   L"except", L"exec",   L"finally", L"for",     L"from",   L"global", L"if",
    L"import", L"in",     L"is",     L"lambda", L"not",      L"or",     L"pass",  L"print",
    L"raise",  L"range",  L"return", L"try",    L"while",    L"yield",
};

bool IsPyReservedWord(std::wstring_view word)
{
    for (const wchar_t* reserved : kPyReservedWords)
        if (word == reserved)
            return true;
    return false;
}

namespace {

bool IsWordStart(wchar_t c)
{
    return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || c == L'_';
}

bool IsDigit(wchar_t c)
{
    return c >= L'0' && c <= L'9';
}

bool IsHexDigit(wchar_t c)
{
    return IsDigit(c) || (c >= L'a' && c <= L'f') || (c >= L'A' && c <= L'F');
}

bool IsWordPart(wchar_t c)
{
    return IsWordStart(c) || IsDigit(c);
}

bool IsSpace(wchar_t c)
{
    return c == L' ' || c == L'\t' || c == L'\r' || c == L'\f' || c == L'\v';
}

wchar_t QuoteOf(MPyLineState state)
{
    // Called only inside a triple-quoted string, so every state but the apostrophe one means the
    // double quote.
    return state == kPyStateTripleApostrophe ? L'\'' : L'"';
}

bool IsTripleAt(std::wstring_view line, size_t at, wchar_t quote)
{
    // The length is tested first, which keeps the three reads within the line.
    return at + 3 <= line.size() && line[at] == quote && line[at + 1] == quote &&
           line[at + 2] == quote;
}

// The end of a triple-quoted region that continues from at, or npos when it
// goes on past the line.
size_t FindTripleEnd(std::wstring_view line, size_t at, wchar_t quote)
{
    while (at < line.size()) {
        if (line[at] == L'\\') {
            // A backslash takes the next character with it, so an escaped quote cannot begin the
            // closing mark. After a backslash at the line's end, at is one past the length and the
            // loop stops.
            at += 2;
            continue;
        }
        if (IsTripleAt(line, at, quote))
            return at + 3;
        ++at;
    }
    return std::wstring_view::npos;
}

// The end of a one-line string opened at start; the line's end when it is
// not closed.
size_t FindStringEnd(std::wstring_view line, size_t start)
{
    const wchar_t quote = line[start];
    size_t at = start + 1;
    while (at < line.size()) {
        if (line[at] == L'\\')
            at += 2;
        else if (line[at++] == quote)
            return at;
    }
    return line.size();
}

size_t FindNumberEnd(std::wstring_view line, size_t at)
{
    if (line[at] == L'0' && at + 1 < line.size() && (line[at + 1] == L'x' || line[at + 1] == L'X')) {
        at += 2;
        while (at < line.size() && IsHexDigit(line[at]))
            ++at;
    } else {
        // Points are not counted, so "1.2.3" is one number.
        while (at < line.size() && (IsDigit(line[at]) || line[at] == L'.'))
            ++at;
        if (at < line.size() && (line[at] == L'e' || line[at] == L'E')) {
            size_t exp = at + 1;
            if (exp < line.size() && (line[exp] == L'+' || line[exp] == L'-'))
                ++exp;
            // The exponent is taken only when a digit follows. This keeps "1e-5" whole, as the
            // sign is no word character; in "1e+x" the number ends after "1e", through the suffix
            // loop below, and "+" becomes a symbol.
            if (exp < line.size() && IsDigit(line[exp])) {
                at = exp;
                while (at < line.size() && IsDigit(line[at]))
                    ++at;
            }
        }
    }
    // Suffixes such as the long and imaginary marks belong to the number.
    while (at < line.size() && IsWordPart(line[at]))
        ++at;
    return at;
}

} // namespace

MPyLineState TokenizePythonLine(std::wstring_view line, MPyLineState state,
                                std::vector<MPyToken>& tokens)
{
    tokens.clear();
    const auto add = [&](size_t start, size_t end, MPyTokenColor color) {
        tokens.push_back({static_cast<int>(start), static_cast<int>(end - start), color});
    };
    size_t at = 0;
    // The line starts inside a string left open earlier, so the closing mark is sought from column
    // 0. If there is none, the whole line is one token, of length 0 for an empty line, and the
    // state carries on.
    if (state != kPyStateNormal) {
        const size_t end = FindTripleEnd(line, 0, QuoteOf(state));
        if (end == std::wstring_view::npos) {
            add(0, line.size(), kPyColorBracket);
            return state;
        }
        add(0, end, kPyColorBracket);
        at = end;
    }
    while (at < line.size()) {
        const wchar_t c = line[at];
        const size_t start = at;
        if (c == L'\'' || c == L'"') {
            // The triple mark must be tested first, or its first two quotes would pass for an
            // empty string. The search starts behind the opening mark so that it is not taken for
            // the closing one.
            if (IsTripleAt(line, at, c)) {
                const size_t end = FindTripleEnd(line, at + 3, c);
                if (end == std::wstring_view::npos) {
                    add(start, line.size(), kPyColorBracket);
                    return c == L'\'' ? kPyStateTripleApostrophe : kPyStateTripleQuote;
                }
                at = end;
                add(start, at, kPyColorBracket);
            } else {
                // An unclosed one-line string ends with the line and leaves the state normal.
                at = FindStringEnd(line, at);
                add(start, at, kPyColorStr);
            }
        } else if (c == L'#') {
            at = line.size();
            add(start, at, kPyColorComment);
        } else if (IsWordStart(c)) {
            // A string prefix is a word of its own: r"x" gives a kPyColorAnk token for r, then the
            // string.
            while (at < line.size() && IsWordPart(line[at]))
                ++at;
            add(start, at, IsPyReservedWord(line.substr(start, at - start)) ? kPyColorReserved
                                                                              : kPyColorAnk);
        } else if (IsDigit(c) || (c == L'.' && at + 1 < line.size() && IsDigit(line[at + 1]))) {
            at = FindNumberEnd(line, at);
            add(start, at, kPyColorInt);
        } else if (c >= 0x80) {
            // Characters from 0x80 up are no word characters, so a name that mixes them with ASCII
            // letters is split into several tokens.
            while (at < line.size() && line[at] >= 0x80)
                ++at;
            add(start, at, kPyColorDBCS);
        } else if (IsSpace(c)) {
            while (at < line.size() && IsSpace(line[at]))
                ++at;
            add(start, at, kPyColorDefault);
        } else {
            // Every other character, "/" included, is a symbol on its own.
            ++at;
            add(start, at, kPyColorSymbol);
        }
    }
    return kPyStateNormal;
}
