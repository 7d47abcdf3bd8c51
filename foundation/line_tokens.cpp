/*
 * Splits a line in one pass over a table of byte classes, storing views into the caller's buffer,
 * and starts over with a StringSeparator when it meets a byte that needs the full rules. SplitLine
 * has to run before the accessors, and each call replaces the previous result. The pointer general
 * selects the source they read: null means views, otherwise the separator. Views are usable only
 * as long as the caller's buffer is.
 */
#include "foundation/line_tokens.h"

#include <algorithm>
#include <cstring>

#include "foundation/tokenizer.h"

namespace {

enum Kind : unsigned char { kText, kBlank, kSingle, kEnd, kOther };

// StringSeparator's classes for its default separators, with the bytes that
// need its full rules (quote, bytes above 0x7F) set apart.
struct Classes {
    unsigned char kind[256];
    constexpr Classes() : kind()
    {
        for (int c = 0; c < 256; ++c)
            kind[c] = c >= 0x80 ? kOther : kText;
        kind[0] = kEnd;
        kind[int('\n')] = kEnd;
        kind[int('\r')] = kEnd;
        kind[int(' ')] = kBlank;
        kind[int('\t')] = kBlank;
        kind[int('"')] = kOther;
        for (const char* s = "(),:;=[]{}"; *s; ++s)
            kind[int(*s)] = kSingle;
    }
};

constexpr Classes kClasses;

bool EqualAsciiNoCase(std::string_view a, const char* b)
{
    const size_t n = std::strlen(b);
    if (a.size() != n)
        return false;
    for (size_t i = 0; i < n; ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        if (x >= 'A' && x <= 'Z')
            x = static_cast<unsigned char>(x + ('a' - 'A'));
        if (y >= 'A' && y <= 'Z')
            y = static_cast<unsigned char>(y + ('a' - 'A'));
        if (x != y)
            return false;
    }
    return true;
}

} // namespace

LineTokens::LineTokens() = default;

// Defined here, where StringSeparator is a complete type, because the unique_ptr needs that to
// delete it.
LineTokens::~LineTokens() = default;

namespace {

const char* FindLineEnd(const char* s, const char* end)
{
    while (s < end && *s != '\n' && *s != '\r')
        ++s;
    return s;
}

} // namespace

const char* LineTokens::SplitLine(const char* begin, const char* end, int limit)
{
    general = nullptr;
    int n = 0;
    const char* s = begin;
    while (s < end) {
        const unsigned char k = kClasses.kind[static_cast<unsigned char>(*s)];
        if (k == kBlank) {
            ++s;
            continue;
        }
        if (k == kEnd) {
            count = n;
            // A NUL ends the text, not the line.
            return *s == '\0' ? FindLineEnd(s, end) : s;
        }
        // The test for a full array comes after blanks and line ends are handled, so exactly 64
        // tokens still fit; the start of a further one redoes the line from begin.
        if (k == kOther || n == kViewTokens)
            return SplitInFull(begin, FindLineEnd(s, end), limit);
        if (k == kSingle) {
            views[n++] = {s, 1};
            ++s;
        } else {
            const char* start = s;
            while (s < end && kClasses.kind[static_cast<unsigned char>(*s)] == kText)
                ++s;
            // The run touches a quote or a high byte, so this may not be where the token ends, and
            // the views gathered so far are given up.
            if (s < end && kClasses.kind[static_cast<unsigned char>(*s)] == kOther)
                return SplitInFull(begin, FindLineEnd(s, end), limit);
            views[n++] = {start, size_t(s - start)};
        }
        // Bytes after the last wanted token are not classified, so a quote there does not cause a
        // full split.
        if (n == limit) {
            count = n;
            return FindLineEnd(s, end);
        }
    }
    count = n;
    return s;
}

const char* LineTokens::SplitInFull(const char* begin, const char* lineEnd, int limit)
{
    if (!separator)
        separator = std::make_unique<StringSeparator>();
    // The copy supplies the terminating NUL that a line inside a larger buffer lacks.
    copy.assign(begin, lineEnd);
    general = separator.get();
    count = std::min(general->Separate(copy.c_str()), limit);
    return lineEnd;
}

std::string_view LineTokens::Token(int index) const
{
    if (index < 0 || index >= count)
        return {};
    return general ? std::string_view(general->Token(index)) : views[index];
}

bool LineTokens::Is(int index, const char* text) const
{
    if (general)
        return index < count && general->MatchToken(index, text);
    return text && index >= 0 && index < count && EqualAsciiNoCase(views[index], text);
}

int LineTokens::GetInt(int index) const
{
    if (general)
        return index < count ? general->GetInt(index) : 0;
    // A view has no terminating NUL, so the parser gets both ends; an index out of range hands it
    // an empty range.
    const std::string_view t = Token(index);
    return TokenToInt(t.data(), t.data() + t.size());
}

double LineTokens::GetFloat(int index) const
{
    if (general)
        return index < count ? general->GetFloat(index) : 0.0;
    const std::string_view t = Token(index);
    return TokenToFloat(t.data(), t.data() + t.size());
}
