#include "platform/codepage.h"

#include <iconv.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

namespace {

enum class Kind { SingleByte, DoubleByte, Utf8 };

// Built once per code page and never freed: lookups read the current one
// without a lock while a test or start-up may switch to another.
struct CodePageInfo {
    std::string name;
    Kind kind = Kind::SingleByte;
    bool lead[256] = {};
};

const iconv_t kNoIconv = reinterpret_cast<iconv_t>(-1);

std::atomic<const CodePageInfo*> gCurrent{nullptr};
std::mutex gRegistryMutex;

std::vector<std::unique_ptr<CodePageInfo>>& Registry()
{
    // Deliberately never destroyed, so that code running during static
    // destruction still finds its code page.
    static auto* registry = new std::vector<std::unique_ptr<CodePageInfo>>;
    return *registry;
}

bool IsUtf8Name(const char* name)
{
    std::string folded;
    for (const char* p = name; *p; ++p) {
        if (*p == '-' || *p == '_')
            continue;
        folded += static_cast<char>(*p >= 'a' && *p <= 'z' ? *p - 'a' + 'A' : *p);
    }
    return folded == "UTF8";
}

bool SameName(const std::string& a, const char* b)
{
    size_t n = std::strlen(b);
    if (a.size() != n)
        return false;
    for (size_t i = 0; i < n; ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]);
        unsigned char y = static_cast<unsigned char>(b[i]);
        if (x >= 'a' && x <= 'z')
            x -= 'a' - 'A';
        if (y >= 'a' && y <= 'z')
            y -= 'a' - 'A';
        if (x != y)
            return false;
    }
    return true;
}

enum class Probe { Char, Incomplete, Invalid };

// Decodes exactly the given bytes; Char only when they make one character.
Probe ProbeBytes(iconv_t cd, const unsigned char* bytes, size_t n, wchar_t& out)
{
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    wchar_t buffer[4];
    char* in = reinterpret_cast<char*>(const_cast<unsigned char*>(bytes));
    size_t inLeft = n;
    char* o = reinterpret_cast<char*>(buffer);
    size_t outLeft = sizeof buffer;
    if (iconv(cd, &in, &inLeft, &o, &outLeft) == static_cast<size_t>(-1))
        return errno == EINVAL ? Probe::Incomplete : Probe::Invalid;
    size_t produced = static_cast<size_t>(reinterpret_cast<wchar_t*>(o) - buffer);
    if (produced != 1)
        return Probe::Invalid;
    out = buffer[0];
    return Probe::Char;
}

// The lead-byte table comes from the converter itself: a byte that is an
// incomplete sequence on its own starts a two-byte character.
std::unique_ptr<CodePageInfo> BuildInfo(const char* name)
{
    auto info = std::make_unique<CodePageInfo>();
    info->name = name;
    if (IsUtf8Name(name)) {
        info->kind = Kind::Utf8;
        return info;
    }
    iconv_t toWide = iconv_open("WCHAR_T", name);
    if (toWide == kNoIconv)
        return nullptr;
    iconv_t fromWide = iconv_open(name, "WCHAR_T");
    if (fromWide == kNoIconv) {
        iconv_close(toWide);
        return nullptr;
    }
    iconv_close(fromWide);

    bool usable = true;
    bool anyLead = false;
    for (int b = 0; b < 256 && usable; ++b) {
        unsigned char byte = static_cast<unsigned char>(b);
        wchar_t c = 0;
        Probe probe = ProbeBytes(toWide, &byte, 1, c);
        if (b < 0x80) {
            usable = probe == Probe::Char && c == static_cast<wchar_t>(b);
        } else if (probe == Probe::Incomplete) {
            info->lead[b] = true;
            anyLead = true;
        }
    }
    // A lead byte must complete its character with the next byte, or the
    // two-byte stepping of the tokenizers would cut characters apart.
    for (int l = 0x80; l < 256 && usable; ++l) {
        if (!info->lead[l])
            continue;
        for (int t = 0; t < 256 && usable; ++t) {
            unsigned char pair[2] = {static_cast<unsigned char>(l), static_cast<unsigned char>(t)};
            wchar_t c = 0;
            usable = ProbeBytes(toWide, pair, 2, c) != Probe::Incomplete;
        }
    }
    iconv_close(toWide);
    if (!usable)
        return nullptr;
    info->kind = anyLead ? Kind::DoubleByte : Kind::SingleByte;
    return info;
}

// Finds or builds the table of a code page; null when it cannot be used.
const CodePageInfo* FindOrBuild(const char* name)
{
    std::lock_guard lock(gRegistryMutex);
    for (const auto& info : Registry())
        if (SameName(info->name, name))
            return info.get();
    std::unique_ptr<CodePageInfo> info = BuildInfo(name);
    if (!info)
        return nullptr;
    Registry().push_back(std::move(info));
    return Registry().back().get();
}

// The code page named by ZORVA_CODEPAGE, else CP932; null only when the
// requested one cannot be used (then *fallback is the one to use).
const CodePageInfo* FromEnvironment(const CodePageInfo** fallback)
{
    const char* requested = std::getenv("ZORVA_CODEPAGE");
    if (requested && *requested) {
        if (const CodePageInfo* info = FindOrBuild(requested))
            return info;
        std::fprintf(stderr, "ZORVA_CODEPAGE: the code page \"%s\" cannot be used; using CP932\n",
                     requested);
    }
    const CodePageInfo* info = FindOrBuild("CP932");
    if (!info) {
        std::fprintf(stderr, "The converter has no CP932; using UTF-8 as the ANSI code page\n");
        info = FindOrBuild("UTF-8");
    }
    *fallback = info;
    return requested && *requested ? nullptr : info;
}

const CodePageInfo* InitFromEnvironment()
{
    const CodePageInfo* fallback = nullptr;
    const CodePageInfo* info = FromEnvironment(&fallback);
    if (!info)
        info = fallback;
    const CodePageInfo* expected = nullptr;
    if (!gCurrent.compare_exchange_strong(expected, info, std::memory_order_acq_rel))
        return expected;
    return info;
}

inline const CodePageInfo* Current()
{
    const CodePageInfo* info = gCurrent.load(std::memory_order_acquire);
    return info ? info : InitFromEnvironment();
}

// --- UTF-8, decoded and encoded here: glibc's converter accepts five- and
// six-byte forms and values above U+10FFFF, which Windows rejects.

constexpr wchar_t kReplacement = 0xFFFD;

// Substitutes one U+FFFD for each maximal invalid subpart, as Windows does.
void DecodeUtf8(std::string_view in, std::wstring& out, bool& lossy)
{
    out.clear();
    out.reserve(in.size());
    const auto* p = reinterpret_cast<const unsigned char*>(in.data());
    const unsigned char* end = p + in.size();
    while (p < end) {
        unsigned char b = *p;
        if (b < 0x80) {
            out.push_back(static_cast<wchar_t>(b));
            ++p;
            continue;
        }
        int more;
        uint32_t c;
        unsigned char lo = 0x80, hi = 0xBF;  // allowed range of the second byte
        if (b >= 0xC2 && b <= 0xDF) {
            more = 1;
            c = b & 0x1F;
        } else if (b >= 0xE0 && b <= 0xEF) {
            more = 2;
            c = b & 0x0F;
            if (b == 0xE0)
                lo = 0xA0;
            else if (b == 0xED)
                hi = 0x9F;  // no surrogates
        } else if (b >= 0xF0 && b <= 0xF4) {
            more = 3;
            c = b & 0x07;
            if (b == 0xF0)
                lo = 0x90;
            else if (b == 0xF4)
                hi = 0x8F;
        } else {
            out.push_back(kReplacement);
            lossy = true;
            ++p;
            continue;
        }
        const unsigned char* q = p + 1;
        bool complete = true;
        for (int i = 0; i < more; ++i, ++q) {
            unsigned char low = i == 0 ? lo : 0x80;
            unsigned char high = i == 0 ? hi : 0xBF;
            if (q >= end || *q < low || *q > high) {
                complete = false;
                break;
            }
            c = (c << 6) | (*q & 0x3F);
        }
        if (complete) {
            out.push_back(static_cast<wchar_t>(c));
        } else {
            out.push_back(kReplacement);
            lossy = true;
        }
        p = q;
    }
}

void EncodeUtf8(std::wstring_view in, std::string& out, bool& lossy)
{
    out.clear();
    out.reserve(in.size());
    for (wchar_t w : in) {
        uint32_t c = static_cast<uint32_t>(w);
        if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) {
            c = kReplacement;
            lossy = true;
        }
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (c >> 18)));
            out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
}

// --- Other code pages through iconv, with descriptors cached per thread so
// that short conversions cost no iconv_open.

struct IconvPair {
    const CodePageInfo* info = nullptr;
    iconv_t toWide = kNoIconv;
    iconv_t fromWide = kNoIconv;

    void Close()
    {
        if (toWide != kNoIconv)
            iconv_close(toWide);
        if (fromWide != kNoIconv)
            iconv_close(fromWide);
        toWide = fromWide = kNoIconv;
        info = nullptr;
    }
    ~IconvPair() { Close(); }
};

thread_local IconvPair tIconv;

IconvPair* Descriptors(const CodePageInfo* info)
{
    if (tIconv.info == info)
        return &tIconv;
    tIconv.Close();
    tIconv.toWide = iconv_open("WCHAR_T", info->name.c_str());
    tIconv.fromWide = iconv_open(info->name.c_str(), "WCHAR_T");
    if (tIconv.toWide == kNoIconv || tIconv.fromWide == kNoIconv) {
        tIconv.Close();
        return nullptr;
    }
    tIconv.info = info;
    return &tIconv;
}

void DecodeIconv(const CodePageInfo& info, iconv_t cd, std::string_view in, std::wstring& out,
                 bool& lossy)
{
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    // Every code page accepted here gives at most one wide character a byte;
    // the growth below is for safety only.
    out.resize(in.size() + 1);
    size_t used = 0;
    char* ip = const_cast<char*>(in.data());
    size_t inLeft = in.size();
    while (inLeft > 0) {
        char* op = reinterpret_cast<char*>(out.data() + used);
        size_t outLeft = (out.size() - used) * sizeof(wchar_t);
        size_t r = iconv(cd, &ip, &inLeft, &op, &outLeft);
        int error = r == static_cast<size_t>(-1) ? errno : 0;
        used = static_cast<size_t>(reinterpret_cast<wchar_t*>(op) - out.data());
        if (error == 0)
            break;
        if (error == E2BIG) {
            out.resize(out.size() * 2);
            continue;
        }
        if (used == out.size())
            out.resize(out.size() * 2);
        out[used++] = kReplacement;
        lossy = true;
        size_t skip = 1;
        if (error == EINVAL) {
            skip = inLeft;  // a lead byte cut off by the end of the text
        } else if (error == EILSEQ && inLeft >= 2 &&
                   info.lead[static_cast<unsigned char>(ip[0])] &&
                   static_cast<unsigned char>(ip[1]) >= 0x40) {
            // An unmapped pair is one character; a byte below 0x40 is never
            // a trail byte (quotes, digits, blanks stay themselves).
            skip = 2;
        }
        ip += skip;
        inLeft -= skip;
    }
    out.resize(used);
}

void EncodeIconv(iconv_t fromWide, std::wstring_view in, std::string& out,
                 bool& lossy)
{
    out.clear();
    out.reserve(in.size() + in.size() / 2);
    for (wchar_t w : in) {
        if (w >= 0 && w < 0x80) {
            // Accepted code pages are ASCII in 0x00-0x7F.
            out.push_back(static_cast<char>(w));
            continue;
        }
        char bytes[16];
        char* ip = reinterpret_cast<char*>(&w);
        size_t inLeft = sizeof w;
        char* op = bytes;
        size_t outLeft = sizeof bytes;
        iconv(fromWide, nullptr, nullptr, nullptr, nullptr);
        bool ok = iconv(fromWide, &ip, &inLeft, &op, &outLeft) != static_cast<size_t>(-1);
        size_t n = static_cast<size_t>(op - bytes);
        // A character outside ASCII never becomes an ASCII byte: the
        // converter's one-way mappings of U+00A5 to 0x5C and U+203E to 0x7E
        // would put a backslash or a tilde into a path. Its other one-way
        // mappings (U+301C WAVE DASH to the full-width tilde's code) stay, as
        // in Windows' own table.
        ok = ok && n > 0 && static_cast<unsigned char>(bytes[0]) >= 0x80;
        if (ok) {
            out.append(bytes, n);
        } else {
            out.push_back('?');
            lossy = true;
        }
    }
}

std::string_view UpToNul(std::string_view s)
{
    size_t nul = s.find('\0');
    return nul == std::string_view::npos ? s : s.substr(0, nul);
}

std::wstring_view UpToNul(std::wstring_view s)
{
    size_t nul = s.find(L'\0');
    return nul == std::wstring_view::npos ? s : s.substr(0, nul);
}

size_t Utf8SequenceLength(unsigned char b)
{
    if (b >= 0xC2 && b <= 0xDF)
        return 2;
    if (b >= 0xE0 && b <= 0xEF)
        return 3;
    if (b >= 0xF0 && b <= 0xF4)
        return 4;
    return 1;
}

} // namespace

const char* GetAnsiCodePageName()
{
    return Current()->name.c_str();
}

bool SetAnsiCodePage(const char* name)
{
    if (!name || !*name)
        return false;
    const CodePageInfo* info = FindOrBuild(name);
    if (!info)
        return false;
    gCurrent.store(info, std::memory_order_release);
    return true;
}

bool SelectAnsiCodePageFromEnvironment()
{
    const CodePageInfo* fallback = nullptr;
    const CodePageInfo* info = FromEnvironment(&fallback);
    gCurrent.store(info ? info : fallback, std::memory_order_release);
    return info != nullptr;
}

bool IsDBCSLeadByte(unsigned char c)
{
    return Current()->lead[c];
}

const char* CharNextA(const char* p)
{
    if (!p || !*p)
        return p;
    const CodePageInfo* info = Current();
    const auto* u = reinterpret_cast<const unsigned char*>(p);
    if (info->kind == Kind::Utf8) {
        size_t n = Utf8SequenceLength(u[0]);
        size_t i = 1;
        while (i < n && (u[i] & 0xC0) == 0x80)
            ++i;
        return p + i;
    }
    if (info->lead[u[0]] && u[1] != 0)
        return p + 2;
    return p + 1;
}

const char* CharPrevA(const char* start, const char* p)
{
    if (!start || !p || p <= start)
        return start;
    const CodePageInfo* info = Current();
    const auto* s = reinterpret_cast<const unsigned char*>(start);
    const auto* u = reinterpret_cast<const unsigned char*>(p);
    if (info->kind == Kind::Utf8) {
        const unsigned char* q = u - 1;
        size_t continuation = 0;
        while (q > s && (*q & 0xC0) == 0x80 && continuation < 3) {
            --q;
            ++continuation;
        }
        if (continuation > 0 && Utf8SequenceLength(*q) > continuation)
            return reinterpret_cast<const char*>(q);
        return p - 1;
    }
    if (info->kind == Kind::SingleByte)
        return p - 1;
    // Trail bytes share the lead-byte range, so count the run of lead-range
    // bytes before p - 1: the byte before the run ends a character, and the
    // parity of the run decides whether p - 1 is a trail byte.
    const unsigned char* q = u - 1;
    size_t run = 0;
    while (q - run > s && info->lead[*(q - run - 1)])
        ++run;
    return (run % 2 == 1) ? p - 2 : p - 1;
}

size_t CutOnCharBoundary(const char* text, size_t limit)
{
    const char* end = text;
    while (*end) {
        const char* next = CharNextA(end);
        if (size_t(next - text) > limit)
            break;
        end = next;
    }
    return size_t(end - text);
}

bool EqualNoCaseA(const char* a, const char* b)
{
    const auto fold = [](unsigned char c) { return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c; };
    auto* x = reinterpret_cast<const unsigned char*>(a);
    auto* y = reinterpret_cast<const unsigned char*>(b);
    for (;;) {
        const unsigned char cx = *x++, cy = *y++;
        if (cx != cy) {
            if (cx >= 0x80 || cy >= 0x80 || fold(cx) != fold(cy))
                return false;
            continue;
        }
        if (cx == 0)
            return true;
        if (cx >= 0x80 && IsDBCSLeadByte(cx)) {
            if (*x != *y)
                return false;
            if (*x == 0)
                return true;
            ++x;
            ++y;
        }
    }
}

std::wstring MultiByteToWide(CodePage cp, std::string_view bytes, bool& lossy)
{
    lossy = false;
    std::wstring out;
    bytes = UpToNul(bytes);
    if (bytes.empty())
        return out;
    const CodePageInfo* info = Current();
    if (cp == CodePage::Utf8 || info->kind == Kind::Utf8) {
        DecodeUtf8(bytes, out, lossy);
        return out;
    }
    IconvPair* cds = Descriptors(info);
    if (!cds)
        return out;
    DecodeIconv(*info, cds->toWide, bytes, out, lossy);
    return out;
}

std::string WideToMultiByte(CodePage cp, std::wstring_view text, bool& lossy)
{
    lossy = false;
    std::string out;
    text = UpToNul(text);
    if (text.empty())
        return out;
    const CodePageInfo* info = Current();
    if (cp == CodePage::Utf8 || info->kind == Kind::Utf8) {
        EncodeUtf8(text, out, lossy);
        return out;
    }
    IconvPair* cds = Descriptors(info);
    if (!cds)
        return out;
    EncodeIconv(cds->fromWide, text, out, lossy);
    return out;
}

std::wstring MultiByteToWide(CodePage cp, std::string_view bytes)
{
    bool lossy = false;
    return MultiByteToWide(cp, bytes, lossy);
}

std::string WideToMultiByte(CodePage cp, std::wstring_view text)
{
    bool lossy = false;
    return WideToMultiByte(cp, text, lossy);
}
