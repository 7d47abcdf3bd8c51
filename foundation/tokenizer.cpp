#include "foundation/tokenizer.h"

#include <charconv>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <locale.h>
#include <stdio.h>
#include <string>

#include "platform/codepage.h"

namespace {

enum ByteClass : unsigned char { kPlain, kEnd, kBlank, kQuoteMark, kSingle, kHigh };

// No double-byte code page of the platform has a trail byte below 0x40, so
// a lead byte followed by NUL, CR, LF, a blank, a quote or one of ( ) , : ; =
// is a broken character. The lead byte then stands alone and the next byte
// keeps its meaning: a cut name cannot swallow its closing quote or the line
// end and so merge lines.
constexpr unsigned char kMinTrail = 0x40;

const char kDefaultSeparators[] = "(),:;=[]{}";

// Longest stretch of a stream buffer split in place.
constexpr size_t kFastSpan = size_t(1) << 16;

bool IsCSpace(unsigned char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

locale_t CLocale()
{
    static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(0));
    return c;
}

// The powers of ten a double holds exactly.
constexpr double kExactPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                        1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

}  // namespace

// The digits form an integer a double holds, and one division by an exact
// power of ten rounds correctly, to the value from_chars gives.
const char* ReadShortDecimalPrefix(const char* p, const char* end, double& value)
{
    const bool negative = p < end && *p == '-';
    p += negative;
    uint64_t digits = 0;
    int count = 0, decimals = 0;
    for (; p < end && *p >= '0' && *p <= '9'; ++p, ++count)
        digits = digits * 10 + uint64_t(*p - '0');
    if (p < end && *p == '.') {
        for (++p; p < end && *p >= '0' && *p <= '9'; ++p, ++count, ++decimals)
            digits = digits * 10 + uint64_t(*p - '0');
    }
    if (count == 0 || count > 15)
        return nullptr;
    const double v = double(digits) / kExactPowersOfTen[decimals];
    value = negative ? -v : v;
    return p;
}

StringSeparator::StringSeparator()
{
    char table[128] = {};
    for (const char* c = kDefaultSeparators; *c; ++c)
        table[int(*c)] = 1;
    BuildClasses(table);
}

StringSeparator::~StringSeparator() = default;

int StringSeparator::ReadLine()
{
    count = -1;
    return -1;
}

void StringSeparator::BuildClasses(const char* table)
{
    for (int c = 0; c < 256; ++c) {
        unsigned char k = kPlain;
        if (c >= 0x80)
            k = kHigh;
        else if (c == 0 || c == '\n' || c == '\r')
            k = kEnd;
        else if (c == ' ' || c == '\t')
            k = kBlank;
        else if (c == kQuote)
            k = kQuoteMark;
        else if (table && table[c])
            k = kSingle;
        plain[c] = k;
        // Inside quotes only the line end and the closing quote count.
        quoted[c] = (k == kBlank || k == kSingle) ? (unsigned char)kPlain : k;
    }
}

void StringSeparator::SetSeparators(const char* table)
{
    BuildClasses(table);
}

bool StringSeparator::SetToken(int index, const char* text)
{
    if (index < 0)
        return false;
    const size_t i = size_t(index);
    if (!text)
        text = "";
    // Copy first: text may be the token it replaces.
    const size_t n = std::strlen(text);
    std::unique_ptr<char[]> copy(new char[n + 1]);
    std::memcpy(copy.get(), text, n + 1);
    if (i >= slots.size())
        slots.resize(i + 1, nullptr);
    if (i >= slotCount)
        slotCount = i + 1;
    if (owned.size() <= i)
        owned.resize(i + 1);
    owned[i] = std::move(copy);
    slots[i] = owned[i].get();
    return true;
}

const char* StringSeparator::Token(int index) const
{
    return (index >= 0 && index < count) ? slots[size_t(index)] : "";
}

void StringSeparator::PrepareStore(size_t lineLength)
{
    // Every token takes at least one byte of the line, and its text plus
    // terminator never more than the bytes it took plus one.
    const size_t need = 2 * lineLength + 2;
    if (need > storeSize) {
        store.reset(new char[need]);
        storeSize = need;
    }
}

int StringSeparator::Separate(const char* line)
{
    if (!line)
        line = "";
    const size_t n = std::strlen(line);
    const uintptr_t at = reinterpret_cast<uintptr_t>(line);
    const uintptr_t base = reinterpret_cast<uintptr_t>(store.get());
    if (store && at >= base && at < base + storeSize) {
        // The line is one of our own tokens, which the split overwrites.
        std::unique_ptr<char[]> copy(new char[n + 1]);
        std::memcpy(copy.get(), line, n + 1);
        PrepareStore(n);
        auto* s = reinterpret_cast<const unsigned char*>(copy.get());
        Split(s, s + n);
        return count;
    }
    PrepareStore(n);
    auto* s = reinterpret_cast<const unsigned char*>(line);
    Split(s, s + n);
    return count;
}

void StringSeparator::GrowSlots()
{
    slots.resize(slots.empty() ? 16 : slots.size() * 2, nullptr);
}

const unsigned char* StringSeparator::Split(const unsigned char* s, const unsigned char* end)
{
    // The token count is an int; a line beyond 2 GB is split up to there.
    if (size_t(end - s) >= size_t(INT_MAX))
        end = s + (INT_MAX - 1);
    // All state in locals: the byte stores through out may alias members.
    char* out = store.get();
    char* start = out;
    const char** slot = slots.data();
    size_t capacity = slots.size();
    size_t n = 0;
    const unsigned char* classes = plain;
    auto emit = [&]() __attribute__((always_inline)) {
        *out++ = '\0';
        if (n == capacity) {
            GrowSlots();
            slot = slots.data();
            capacity = slots.size();
        }
        slot[n++] = start;
        start = out;
    };
    while (s < end) {
        const unsigned char c = *s;
        const unsigned char k = classes[c];
        // Runs of plain bytes and of blanks are most of a line: test them
        // before the dispatch on the rarer classes.
        if (k == kPlain) {
            *out++ = char(c);
            ++s;
            while (s < end && classes[*s] == kPlain)
                *out++ = char(*s++);
            continue;
        }
        if (k == kBlank) {
            if (out != start)
                emit();
            ++s;
            continue;
        }
        switch (k) {
        case kHigh:
            *out++ = char(c);
            ++s;
            if (s < end && *s >= kMinTrail && IsDBCSLeadByte(c))
                *out++ = char(*s++);
            break;
        case kQuoteMark:
            if (classes == quoted) {
                emit();  // even empty: "" is a token
                classes = plain;
            } else {
                if (out != start)
                    emit();
                classes = quoted;
            }
            ++s;
            break;
        case kSingle:
            if (out != start)
                emit();
            *out++ = char(c);
            emit();
            ++s;
            break;
        default:  // kEnd
            goto done;
        }
    }
done:
    if (out != start)
        emit();
    count = int(n);
    if (n > slotCount)
        slotCount = n;
    return s;
}

bool StringSeparator::MatchCommand(const char* keyword, int minimumCount) const
{
    return keyword && count >= 1 && count >= minimumCount && EqualNoCaseA(slots[0], keyword);
}

bool StringSeparator::MatchToken(int index, const char* text) const
{
    return text && index >= 0 && index < count && EqualNoCaseA(slots[size_t(index)], text);
}

int TokenToInt(const char* begin, const char* end)
{
    auto* p = reinterpret_cast<const unsigned char*>(begin);
    auto* e = reinterpret_cast<const unsigned char*>(end);
    while (p < e && IsCSpace(*p))
        ++p;
    bool negative = false;
    if (p < e && (*p == '+' || *p == '-'))
        negative = *p++ == '-';
    // Saturates like the 32-bit long of the original platform.
    constexpr int64_t kLimit = int64_t(INT_MAX) + 1;
    int64_t v = 0;
    for (; p < e && *p >= '0' && *p <= '9'; ++p)
        if (v < kLimit)
            v = v * 10 + (*p - '0');
    if (negative)
        return v >= kLimit ? INT_MIN : int(-v);
    return v >= kLimit ? INT_MAX : int(v);
}

double TokenToFloat(const char* begin, const char* end)
{
    const char* p = begin;
    while (p < end && IsCSpace(static_cast<unsigned char>(*p)))
        ++p;
    if (double v; p < end && ReadShortDecimalPrefix(p, end, v) == end)
        return v;
    const char* q = p;
    bool negative = false;
    if (q < end && (*q == '+' || *q == '-'))
        negative = *q++ == '-';
    // from_chars takes neither a '+' nor the hex prefix, but does take a
    // '-': a second sign is not a number for atof.
    if (q < end && (*q == '+' || *q == '-'))
        return 0.0;
    double v = 0.0;
    std::from_chars_result r;
    if (end - q >= 2 && q[0] == '0' && (q[1] == 'x' || q[1] == 'X')) {
        if (end - q >= 3 && (q[2] == '+' || q[2] == '-'))
            return negative ? -0.0 : 0.0;
        r = std::from_chars(q + 2, end, v, std::chars_format::hex);
        if (r.ec == std::errc::invalid_argument)
            v = 0.0;  // "0x" alone reads as the 0 before it
    } else {
        r = std::from_chars(q, end, v);
        if (r.ec == std::errc::invalid_argument)
            return 0.0;
    }
    if (r.ec == std::errc::result_out_of_range) {
        // HUGE_VAL or the underflow value, as strtod gives them.
        const std::string text(p, end);
        return strtod_l(text.c_str(), nullptr, CLocale());
    }
    return negative ? -v : v;
}

int StringSeparator::GetInt(int index) const
{
    if (index < 0 || index >= count)
        return 0;
    const char* token = slots[size_t(index)];
    return TokenToInt(token, token + std::strlen(token));
}

double StringSeparator::GetFloat(int index) const
{
    if (index < 0 || index >= count)
        return 0.0;
    const char* token = slots[size_t(index)];
    return TokenToFloat(token, token + std::strlen(token));
}

FileStringSeparator::FileStringSeparator(FILE* file) : file(file) {}

namespace {

// After a CR: CR LF counts once; any other byte is left for the next line.
void SkipLineFeed(FILE* file)
{
    const int next = getc_unlocked(file);
    if (next != '\n' && next != EOF)
        ungetc(next, file);
}

}  // namespace

void FileStringSeparator::Append(const char* bytes, size_t n)
{
    if (lineLength + n > lineCapacity) {
        size_t capacity = lineCapacity ? lineCapacity : 4096;
        while (capacity < lineLength + n)
            capacity *= 2;
        std::unique_ptr<char[]> grown(new char[capacity]);
        if (lineLength)
            std::memcpy(grown.get(), line.get(), lineLength);
        line = std::move(grown);
        lineCapacity = capacity;
    }
    std::memcpy(line.get() + lineLength, bytes, n);
    lineLength += n;
}

int FileStringSeparator::ReadLine()
{
    lineLength = 0;
    if (!file) {
        count = -1;
        return -1;
    }
#if defined(__GLIBC__)
    // Fast path: a line that lies whole in the stream's buffer is split in
    // place. Advancing _IO_read_ptr is what getc_unlocked does, so the stream
    // stays exact for ftell, fseek and fread by the caller.
    {
        auto* p = reinterpret_cast<const unsigned char*>(file->_IO_read_ptr);
        auto* e = reinterpret_cast<const unsigned char*>(file->_IO_read_end);
        if (p && p < e) {
            // A caller's huge stream buffer must not size the token store.
            if (size_t(e - p) > kFastSpan)
                e = p + kFastSpan;
            PrepareStore(size_t(e - p));
            const unsigned char* stop = Split(p, e);
            // A NUL ends the text, not the line.
            while (stop < e && *stop != '\n' && *stop != '\r')
                ++stop;
            if (stop < e) {
                const bool cr = *stop++ == '\r';
                file->_IO_read_ptr = reinterpret_cast<char*>(const_cast<unsigned char*>(stop));
                if (cr)
                    SkipLineFeed(file);
                return count;
            }
            // The line goes on past the buffer: collect it below.
            Append(reinterpret_cast<const char*>(p), size_t(e - p));
            file->_IO_read_ptr = reinterpret_cast<char*>(const_cast<unsigned char*>(e));
        }
    }
#endif
    bool any = lineLength > 0;
    for (;;) {
        const int c = getc_unlocked(file);
        if (c == EOF)
            break;
        any = true;
        if (c == '\n')
            break;
        if (c == '\r') {
            SkipLineFeed(file);
            break;
        }
        // CR and LF are never trail bytes, so the first of them ends the line
        // whatever lead bytes came before.
        const char b = char(c);
        if (lineLength < lineCapacity)
            line[lineLength++] = b;
        else
            Append(&b, 1);
    }
    if (!any) {
        count = -1;
        return -1;
    }
    PrepareStore(lineLength);
    auto* s = reinterpret_cast<const unsigned char*>(line.get());
    Split(s, s + lineLength);
    return count;
}

AsciiFileString::AsciiFileString(FILE* file) : FileStringSeparator(file) {}

int AsciiFileString::ReadLine()
{
    return FileStringSeparator::ReadLine();
}

MacFileString::MacFileString(FILE* file) : FileStringSeparator(file) {}

int MacFileString::ReadLine()
{
    return FileStringSeparator::ReadLine();
}
