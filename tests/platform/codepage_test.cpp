#include "platform/codepage.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <thread>
#include <vector>

namespace {

class CodePageTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(SetAnsiCodePage("CP932")); }
    void TearDown() override { SetAnsiCodePage("CP932"); }
};

std::wstring Ansi(std::string_view bytes)
{
    return MultiByteToWide(CodePage::Ansi, bytes);
}

std::string ToAnsi(std::wstring_view text)
{
    return WideToMultiByte(CodePage::Ansi, text);
}

// --- CP932 against an independent table: Python's cp932 codec.

struct Cp932Table {
    bool lead[256] = {};
    std::map<std::string, char32_t> decode;      // every valid one- and two-byte code
    std::map<char32_t, std::string> encode;      // every encodable BMP character
};

const char kDumpScript[] = R"(import sys
out = open(sys.argv[1], 'w')
lead = []
for b in range(256):
    raw = bytes([b])
    try:
        text = raw.decode('cp932')
        if len(text) == 1:
            out.write('D %s %x\n' % (raw.hex(), ord(text)))
    except UnicodeDecodeError as e:
        if 'incomplete' in e.reason:
            lead.append(b)
            out.write('L %02x\n' % b)
for l in lead:
    for t in range(256):
        raw = bytes([l, t])
        try:
            text = raw.decode('cp932')
        except UnicodeDecodeError:
            continue
        if len(text) == 1:
            out.write('D %s %x\n' % (raw.hex(), ord(text)))
for c in range(1, 0x10000):
    if 0xD800 <= c < 0xE000:
        continue
    try:
        out.write('E %x %s\n' % (c, chr(c).encode('cp932').hex()))
    except UnicodeEncodeError:
        pass
out.close()
)";

std::string FromHex(const std::string& hex)
{
    std::string bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return bytes;
}

const Cp932Table& PythonCp932()
{
    static const Cp932Table table = [] {
        Cp932Table t;
        namespace fs = std::filesystem;
        const fs::path dir = fs::temp_directory_path();
        const std::string tag = std::to_string(::getpid());
        const fs::path script = dir / ("zr_cp932_dump_" + tag + ".py");
        const fs::path dump = dir / ("zr_cp932_table_" + tag + ".txt");
        std::ofstream(script) << kDumpScript;
        const std::string command = "python3 " + script.string() + " " + dump.string();
        const int status = std::system(command.c_str());
        EXPECT_EQ(status, 0) << command;
        std::ifstream in(dump);
        std::string line;
        while (std::getline(in, line)) {
            std::istringstream fields(line);
            std::string kind, a, b;
            fields >> kind >> a >> b;
            if (kind == "L")
                t.lead[std::stoi(a, nullptr, 16)] = true;
            else if (kind == "D")
                t.decode[FromHex(a)] = static_cast<char32_t>(std::stoul(b, nullptr, 16));
            else if (kind == "E")
                t.encode[static_cast<char32_t>(std::stoul(a, nullptr, 16))] = FromHex(b);
        }
        fs::remove(script);
        fs::remove(dump);
        return t;
    }();
    return table;
}

// Single bytes that Windows and Python give a code point (U+0080 and the
// private-use U+F8F0-U+F8F3) and glibc's CP932 leaves unmapped: here they
// decode to U+FFFD and those characters encode to '?'.
const std::map<unsigned char, char32_t> kUnmappedByGlibc = {
    {0x80, 0x0080}, {0xA0, 0xF8F0}, {0xFD, 0xF8F1}, {0xFE, 0xF8F2}, {0xFF, 0xF8F3}};

// glibc's one-way mapping that Python lacks: EM DASH to 81 5C, the code of
// U+2015 HORIZONTAL BAR (Python maps only U+2015 there).
const std::map<char32_t, std::string> kMappedOnlyByGlibc = {{0x2014, "\x81\x5C"}};

TEST_F(CodePageTest, Cp932LeadBytesMatchIndependentTable)
{
    const Cp932Table& table = PythonCp932();
    ASSERT_GT(table.decode.size(), 7000u);
    int leads = 0;
    for (int b = 0; b < 256; ++b) {
        EXPECT_EQ(IsDBCSLeadByte(static_cast<unsigned char>(b)), table.lead[b]) << std::hex << b;
        leads += table.lead[b];
    }
    EXPECT_TRUE(IsDBCSLeadByte(0x81));
    EXPECT_TRUE(IsDBCSLeadByte(0xFC));
    EXPECT_FALSE(IsDBCSLeadByte(0xA0));
    EXPECT_FALSE(IsDBCSLeadByte('\\'));
    EXPECT_EQ(leads, 60);
}

TEST_F(CodePageTest, Cp932DecodingMatchesIndependentTableForEveryCode)
{
    const Cp932Table& table = PythonCp932();
    ASSERT_GT(table.decode.size(), 7000u);
    // Every single byte.
    for (int b = 1; b < 256; ++b) {
        const std::string code(1, static_cast<char>(b));
        bool lossy = false;
        const std::wstring got = MultiByteToWide(CodePage::Ansi, code, lossy);
        auto known = kUnmappedByGlibc.find(static_cast<unsigned char>(b));
        auto it = table.decode.find(code);
        if (known != kUnmappedByGlibc.end()) {
            ASSERT_NE(it, table.decode.end());
            EXPECT_EQ(it->second, known->second);
            EXPECT_EQ(got, L"\uFFFD") << std::hex << b;
            EXPECT_TRUE(lossy);
        } else if (it != table.decode.end()) {
            EXPECT_EQ(got, std::wstring(1, static_cast<wchar_t>(it->second))) << std::hex << b;
            EXPECT_FALSE(lossy);
        } else {
            // A lone lead byte or an unmapped byte.
            EXPECT_EQ(got, L"\uFFFD") << std::hex << b;
            EXPECT_TRUE(lossy);
        }
    }
    // Every pair that starts with a lead byte.
    size_t pairs = 0;
    for (int l = 0; l < 256; ++l) {
        if (!table.lead[l])
            continue;
        for (int t = 1; t < 256; ++t) {
            const std::string code{static_cast<char>(l), static_cast<char>(t)};
            bool lossy = false;
            const std::wstring got = MultiByteToWide(CodePage::Ansi, code, lossy);
            auto it = table.decode.find(code);
            if (it != table.decode.end()) {
                ++pairs;
                EXPECT_EQ(got, std::wstring(1, static_cast<wchar_t>(it->second)))
                    << std::hex << l << ' ' << t;
                EXPECT_FALSE(lossy);
            } else {
                EXPECT_TRUE(lossy) << std::hex << l << ' ' << t;
                ASSERT_FALSE(got.empty());
                EXPECT_EQ(got[0], L'\uFFFD');
            }
        }
    }
    EXPECT_GT(pairs, 7000u);
}

TEST_F(CodePageTest, Cp932EncodingRoundTripsAgainstIndependentTable)
{
    const Cp932Table& table = PythonCp932();
    ASSERT_GT(table.encode.size(), 7000u);
    size_t duplicates = 0;
    for (char32_t c = 1; c < 0x10000; ++c) {
        if (c >= 0xD800 && c < 0xE000)
            continue;
        bool lossy = false;
        const std::string got =
            WideToMultiByte(CodePage::Ansi, std::wstring(1, static_cast<wchar_t>(c)), lossy);
        auto it = table.encode.find(c);
        bool unmappedByGlibc = false;
        for (const auto& known : kUnmappedByGlibc)
            unmappedByGlibc |= known.second == c;
        auto onlyGlibc = kMappedOnlyByGlibc.find(c);
        if (onlyGlibc != kMappedOnlyByGlibc.end()) {
            EXPECT_EQ(it, table.encode.end());
            EXPECT_EQ(got, onlyGlibc->second);
            continue;
        }
        if (it == table.encode.end() || unmappedByGlibc) {
            // Not representable: the substitute. This includes the one-way
            // mappings of U+00A5 YEN SIGN and U+203E OVERLINE to 0x5C and
            // 0x7E, which glibc has and which are refused here.
            EXPECT_EQ(got, "?") << std::hex << static_cast<uint32_t>(c);
            EXPECT_TRUE(lossy);
            continue;
        }
        EXPECT_FALSE(lossy) << std::hex << static_cast<uint32_t>(c);
        if (got == it->second)
            continue;
        // The NEC-selected and IBM extension rows hold the same characters
        // twice: glibc (like Windows) writes the IBM code (lead 0xFA-0xFC),
        // Python the NEC-selected one (lead 0xED-0xEE). Both read back as c.
        ++duplicates;
        ASSERT_EQ(got.size(), 2u) << std::hex << static_cast<uint32_t>(c);
        const auto ours = static_cast<unsigned char>(got[0]);
        const auto theirs = static_cast<unsigned char>(it->second[0]);
        EXPECT_TRUE(ours >= 0xFA && ours <= 0xFC) << std::hex << static_cast<uint32_t>(c);
        EXPECT_TRUE(theirs == 0xED || theirs == 0xEE) << std::hex << static_cast<uint32_t>(c);
        auto back = table.decode.find(got);
        ASSERT_NE(back, table.decode.end());
        EXPECT_EQ(back->second, c);
    }
    EXPECT_GT(duplicates, 0u);
    EXPECT_LT(duplicates, 400u);
}

TEST_F(CodePageTest, OneWayMappingsNeverPutAsciiIntoAnsiText)
{
    bool lossy = false;
    EXPECT_EQ(WideToMultiByte(CodePage::Ansi, L"C:\u00A5data\u203E", lossy), "C:?data?");
    EXPECT_TRUE(lossy);
    // One-way mappings to double-byte codes stay: WAVE DASH to the code of
    // FULLWIDTH TILDE, MINUS SIGN to that of FULLWIDTH HYPHEN-MINUS.
    EXPECT_EQ(WideToMultiByte(CodePage::Ansi, L"\u301C\u2212", lossy), "\x81\x60\x81\x7C");
    EXPECT_FALSE(lossy);
    // Characters whose second byte is 0x5C convert as themselves.
    EXPECT_EQ(WideToMultiByte(CodePage::Ansi, L"\u30BD\u8868\\", lossy), "\x83\x5C\x95\x5C\\");
    EXPECT_FALSE(lossy);
}

TEST_F(CodePageTest, MalformedAnsiTextKeepsFollowingCharacters)
{
    struct Case {
        std::string in;
        std::wstring out;
    };
    const Case cases[] = {
        {"\x81\"x\"", L"\uFFFD\"x\""},          // a byte below 0x40 is never a trail byte
        {"\x81\x7Fz", L"\uFFFDz"},              // an unmapped pair is one character
        {"ab\x81", L"ab\uFFFD"},                // a lead byte cut off by the end
        {"\x80\x83\x5C", L"\uFFFD\u30BD"},      // unmapped single byte
        {std::string("ab\0\x83\x5C", 4), L"ab"},  // stops at an embedded NUL
        {"", L""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Ansi(c.in), c.out) << testing::PrintToString(c.in);
}

// Boundaries found by CharNextA must be found again, backwards, by CharPrevA.
void ExpectSteppingAgrees(const std::string& text, const std::vector<size_t>& expected)
{
    const char* s = text.c_str();
    std::vector<size_t> boundaries;
    for (const char* p = s; *p; p = CharNextA(p))
        boundaries.push_back(static_cast<size_t>(p - s));
    EXPECT_EQ(boundaries, expected) << testing::PrintToString(text);
    const char* end = s + text.size();
    EXPECT_EQ(CharNextA(end), end);
    const char* p = end;
    for (size_t i = boundaries.size(); i-- > 0;) {
        p = CharPrevA(s, p);
        EXPECT_EQ(static_cast<size_t>(p - s), boundaries[i]) << testing::PrintToString(text);
    }
    EXPECT_EQ(CharPrevA(s, s), s);
}

TEST_F(CodePageTest, Cp932SteppingTreatsTrailBytesAsPartOfTheCharacter)
{
    // ソ is 83 5C, 亜 88 9F (a trail byte in the lead range), 表 95 5C.
    ExpectSteppingAgrees("\x83\x5C\x83\x5C", {0, 2});
    ExpectSteppingAgrees("a\x88\x9F\x88\x9F\x88\x9F" "b", {0, 1, 3, 5, 7});
    ExpectSteppingAgrees("\\\x95\x5C\\x", {0, 1, 3, 4});
    ExpectSteppingAgrees("\xB1\xB2", {0, 1});  // half-width katakana are single bytes
    // A lead byte before the terminator stands alone.
    const char lone[] = "a\x81";
    EXPECT_EQ(CharNextA(lone + 1), lone + 2);
    EXPECT_EQ(CharNextA(nullptr), nullptr);
}

TEST_F(CodePageTest, Utf8AsAnsiCodePageStepsBySequenceLength)
{
    ASSERT_TRUE(SetAnsiCodePage("UTF-8"));
    EXPECT_STREQ(GetAnsiCodePageName(), "UTF-8");
    for (int b = 0; b < 256; ++b)
        EXPECT_FALSE(IsDBCSLeadByte(static_cast<unsigned char>(b))) << b;
    // a, é, €, U+1F600.
    ExpectSteppingAgrees("a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", {0, 1, 3, 6});
    // A cut sequence steps as far as it goes; stray continuation bytes alone.
    ExpectSteppingAgrees("\xE3\x81z\x80\x80", {0, 2, 3, 4});
    EXPECT_EQ(Ansi("\xE3\x82\xBD\\"), L"\u30BD\\");
    EXPECT_EQ(ToAnsi(L"\u30BD\U0001F600"), "\xE3\x82\xBD\xF0\x9F\x98\x80");
}

TEST_F(CodePageTest, SingleBytePageHasNoLeadBytes)
{
    ASSERT_TRUE(SetAnsiCodePage("CP1252"));
    for (int b = 0; b < 256; ++b)
        EXPECT_FALSE(IsDBCSLeadByte(static_cast<unsigned char>(b))) << b;
    ExpectSteppingAgrees("\x81\x5C\xE9", {0, 1, 2});
    EXPECT_EQ(Ansi("caf\xE9 \x80"), L"caf\u00E9 \u20AC");
    EXPECT_EQ(ToAnsi(L"caf\u00E9\u30BD"), "caf\xE9?");
}

TEST_F(CodePageTest, OtherDoubleBytePagesGetTheirOwnLeadBytes)
{
    ASSERT_TRUE(SetAnsiCodePage("CP936"));
    EXPECT_TRUE(IsDBCSLeadByte(0xA1));
    EXPECT_TRUE(IsDBCSLeadByte(0xFE));
    EXPECT_FALSE(IsDBCSLeadByte(0x80));
    EXPECT_EQ(Ansi("\xD6\xD0"), L"\u4E2D");
    ASSERT_TRUE(SetAnsiCodePage("cp932"));
    EXPECT_FALSE(IsDBCSLeadByte(0xFE));
}

TEST_F(CodePageTest, UnusableCodePagesAreRefusedAndChangeNothing)
{
    const char* refused[] = {
        "no-such-code-page",
        "UTF-16",     // ASCII bytes are not characters of their own
        "SHIFT_JIS",  // 0x5C is the yen sign, 0x7E the overline
        "EUC-JP",     // three-byte characters
        "GB18030",    // four-byte characters
        "",
    };
    for (const char* name : refused) {
        EXPECT_FALSE(SetAnsiCodePage(name)) << name;
        EXPECT_STREQ(GetAnsiCodePageName(), "CP932");
        EXPECT_TRUE(IsDBCSLeadByte(0x81));
    }
    EXPECT_FALSE(SetAnsiCodePage(nullptr));
}

TEST_F(CodePageTest, EnvironmentChoosesTheCodePage)
{
    const char* saved = std::getenv("ZORVA_CODEPAGE");
    const std::string restore = saved ? saved : "";

    ASSERT_EQ(::setenv("ZORVA_CODEPAGE", "UTF-8", 1), 0);
    EXPECT_TRUE(SelectAnsiCodePageFromEnvironment());
    EXPECT_STREQ(GetAnsiCodePageName(), "UTF-8");
    EXPECT_FALSE(IsDBCSLeadByte(0x81));

    ASSERT_EQ(::setenv("ZORVA_CODEPAGE", "CP1252", 1), 0);
    EXPECT_TRUE(SelectAnsiCodePageFromEnvironment());
    EXPECT_EQ(Ansi("\xE9"), L"\u00E9");

    ASSERT_EQ(::setenv("ZORVA_CODEPAGE", "no-such-code-page", 1), 0);
    EXPECT_FALSE(SelectAnsiCodePageFromEnvironment());
    EXPECT_STREQ(GetAnsiCodePageName(), "CP932");

    ASSERT_EQ(::setenv("ZORVA_CODEPAGE", "UTF-8", 1), 0);
    ASSERT_TRUE(SelectAnsiCodePageFromEnvironment());
    ASSERT_EQ(::unsetenv("ZORVA_CODEPAGE"), 0);
    EXPECT_TRUE(SelectAnsiCodePageFromEnvironment());
    EXPECT_STREQ(GetAnsiCodePageName(), "CP932");
    EXPECT_TRUE(IsDBCSLeadByte(0x81));

    if (saved)
        ::setenv("ZORVA_CODEPAGE", restore.c_str(), 1);
}

TEST_F(CodePageTest, Utf8ConversionIsStrict)
{
    struct Case {
        std::string in;
        std::wstring out;
    };
    // One U+FFFD for each maximal invalid subpart.
    const Case cases[] = {
        {"\xF0\x9F\x98\x80", L"\U0001F600"},
        {"\xC0\x80", L"\uFFFD\uFFFD"},              // overlong
        {"\xED\xA0\x80", L"\uFFFD\uFFFD\uFFFD"},    // encoded surrogate
        {"\xF4\x90\x80\x80", L"\uFFFD\uFFFD\uFFFD\uFFFD"},  // above U+10FFFF
        {"\xF8\x88\x80\x80\x80", L"\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD"},  // five-byte form
        {"\xE3\x81z", L"\uFFFDz"},                  // cut sequence
        {"\xEF\xBB\xBFx", L"\uFEFFx"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MultiByteToWide(CodePage::Utf8, c.in), c.out) << testing::PrintToString(c.in);

    bool lossy = false;
    EXPECT_EQ(WideToMultiByte(CodePage::Utf8, std::wstring{L'a', static_cast<wchar_t>(0xD800),
                                                           static_cast<wchar_t>(0x110000),
                                                           static_cast<wchar_t>(-1)},
                              lossy),
              "a\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD");
    EXPECT_TRUE(lossy);
    EXPECT_EQ(WideToMultiByte(CodePage::Utf8, L"\U0010FFFF", lossy), "\xF4\x8F\xBF\xBF");
    EXPECT_FALSE(lossy);
}

TEST_F(CodePageTest, ThreadsConvertIndependently)
{
    const std::string ansi = "\x83\x5C\x83\x74\x83\x67\\\x95\x5C.zro";
    const std::wstring wide = L"\u30BD\u30D5\u30C8\\\u8868.zro";
    std::vector<std::thread> threads;
    std::vector<int> failures(4, 0);
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 2000; ++i) {
                if (MultiByteToWide(CodePage::Ansi, ansi) != wide ||
                    WideToMultiByte(CodePage::Ansi, wide) != ansi)
                    ++failures[t];
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(failures, std::vector<int>(4, 0));
}

} // namespace
