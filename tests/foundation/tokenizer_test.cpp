#include "foundation/tokenizer.h"

#include <gtest/gtest.h>

#include <climits>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "platform/codepage.h"

namespace {

using Tokens = std::vector<std::string>;

Tokens TokensOf(const StringSeparator& s)
{
    Tokens out;
    for (int i = 0; i < s.TokenCount(); ++i)
        out.emplace_back(s.Token(i));
    return out;
}

class CodePageScope {
public:
    explicit CodePageScope(const char* name) : saved(GetAnsiCodePageName())
    {
        EXPECT_TRUE(SetAnsiCodePage(name)) << name;
    }
    ~CodePageScope() { SetAnsiCodePage(saved.c_str()); }

private:
    std::string saved;
};

// A seekable stream over bytes, with a buffer of the given size when not 0,
// so that lines can be made to straddle buffer refills.
class TempStream {
public:
    explicit TempStream(std::string_view bytes, size_t bufferSize = 0) : buffer(bufferSize)
    {
        file = std::tmpfile();
        if (!file)
            return;
        if (bufferSize)
            std::setvbuf(file, buffer.data(), _IOFBF, bufferSize);
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::rewind(file);
    }
    ~TempStream()
    {
        if (file)
            std::fclose(file);
    }
    FILE* file = nullptr;

private:
    std::vector<char> buffer;
};

enum class Reader { File, Ascii, Mac };

std::unique_ptr<FileStringSeparator> MakeReader(Reader kind, FILE* file)
{
    switch (kind) {
    case Reader::Ascii:
        return std::make_unique<AsciiFileString>(file);
    case Reader::Mac:
        return std::make_unique<MacFileString>(file);
    default:
        return std::make_unique<FileStringSeparator>(file);
    }
}

const char* ReaderName(Reader kind)
{
    return kind == Reader::Ascii ? "Ascii" : kind == Reader::Mac ? "Mac" : "File";
}

// Every line of the stream as its tokens; stops at -1.
std::vector<Tokens> ReadAll(StringSeparator& reader)
{
    std::vector<Tokens> lines;
    for (int guard = 0; guard < 100000; ++guard) {
        const int n = reader.ReadLine();
        if (n < 0) {
            EXPECT_EQ(reader.TokenCount(), -1);
            break;
        }
        EXPECT_EQ(n, reader.TokenCount());
        lines.push_back(TokensOf(reader));
    }
    return lines;
}

struct SplitCase {
    const char* line;
    Tokens tokens;
};

TEST(StringSeparator, SplitsByTheDefaultRules)
{
    CodePageScope cp("CP932");
    const SplitCase cases[] = {
        {"", {}},
        {"  \t  ", {}},
        {"a=b", {"a", "=", "b"}},
        {"a\tb  c", {"a", "b", "c"}},
        {"(),:;=[]{}", {"(", ")", ",", ":", ";", "=", "[", "]", "{", "}"}},
        {"face 3 V(1 2 3) \"my name\" \"\"", {"face", "3", "V", "(", "1", "2", "3", ")", "my name", ""}},
        {"\"a b\"c", {"a b", "c"}},
        {"ab\"cd\"", {"ab", "cd"}},
        {"x\"y", {"x", "y"}},          // an open quote still yields its token
        {"x\"y z", {"x", "y z"}},
        {"\"\"", {""}},
        {"\" \"", {" "}},
        {"\"(\" (", {"(", "("}},
        {"\"a=b{}\"", {"a=b{}"}},
        {"abc\rdef", {"abc"}},
        {"abc\ndef", {"abc"}},
        {"!#$%&'*+-./<>?@\\^_`|~", {"!#$%&'*+-./<>?@\\^_`|~"}},
        {"\x7f\x80\xa0\xff", {"\x7f\x80\xa0\xff"}},  // no lead bytes in CP932
    };
    StringSeparator s;
    for (const auto& c : cases) {
        EXPECT_EQ(s.Separate(c.line), int(c.tokens.size())) << c.line;
        EXPECT_EQ(TokensOf(s), c.tokens) << c.line;
    }
    EXPECT_EQ(s.Separate(nullptr), 0);
}

TEST(StringSeparator, ReplacedTablesChangeOnlyTheSingleCharacterTokens)
{
    StringSeparator s;
    const char none[128] = {};
    s.SetSeparators(none);
    s.Separate("a=b (c) \"d e\"");
    EXPECT_EQ(TokensOf(s), (Tokens{"a=b", "(c)", "d e"}));

    char semicolon[128] = {};
    semicolon[int(';')] = 1;
    semicolon[int(' ')] = 1;   // blanks, quotes and line ends keep their meaning
    semicolon[int('"')] = 1;
    s.SetSeparators(semicolon);
    s.Separate("a;b=c \"x;y\"");
    EXPECT_EQ(TokensOf(s), (Tokens{"a", ";", "b=c", "x;y"}));
}

// CP932 trail bytes reach into ASCII (0x40-0x7E): a double-byte character
// must neither split its token nor be taken for a bracket or a backslash.
TEST(StringSeparator, KeepsDoubleByteCharactersWhole)
{
    CodePageScope cp("CP932");
    const std::string hyou = "\x95\x5c";   // trail byte is the backslash
    const std::string choon = "\x81\x5b";  // trail byte [
    const std::string bo = "\x83\x7b";     // trail byte {
    const std::string zo = "\x83\x5d";     // trail byte ]
    const std::string ma = "\x83\x7d";     // trail byte }
    const std::string at = "\x81\x40";     // trail byte @ (the ideographic space)
    const SplitCase cases[] = {
        {"a\x81\x5b" "b", {"a" + choon + "b"}},
        {"\x83\x7b\x83\x7d=\x83\x5d", {bo + ma, "=", zo}},
        {"\"\x95\x5c\" {", {hyou, "{"}},
        {"name\x81\x40x", {"name" + at + "x"}},
        {"\x82\xa0\x82\xa2", {"\x82\xa0\x82\xa2"}},
        // Broken characters: no trail byte is below 0x40, so the lead byte
        // stands alone and the quote, blank or line end keeps its meaning.
        {"Object \"name\x82\" {", {"Object", "name\x82", "{"}},
        {"\x82 x", {"\x82", "x"}},
        {"ab\x82", {"ab\x82"}},
        {"ab\x82\ncd", {"ab\x82"}},
        {"ab\x82(c)", {"ab\x82", "(", "c", ")"}},
    };
    StringSeparator s;
    for (const auto& c : cases) {
        s.Separate(c.line);
        EXPECT_EQ(TokensOf(s), c.tokens) << c.line;
    }
}

TEST(StringSeparator, TakesUtf8BytesOneByOne)
{
    CodePageScope cp("UTF-8");
    StringSeparator s;
    s.Separate("\xe5\x90\x8d\xe5\x89\x8d=\"\xe3\x83\xbc x\" {");
    EXPECT_EQ(TokensOf(s), (Tokens{"\xe5\x90\x8d\xe5\x89\x8d", "=", "\xe3\x83\xbc x", "{"}));
    // Not a lead byte here: the bracket after it is a token.
    s.Separate("\x81[");
    EXPECT_EQ(TokensOf(s), (Tokens{"\x81", "["}));
}

TEST(StringSeparator, NumbersFollowAtolAndAtof)
{
    StringSeparator s;
    s.Separate("12abc abc \" 42\" -7 +7 99999999999 -99999999999 0x10 -2147483648 \"\" 123456789012345678901234567890");
    const int ints[] = {12, 0, 42, -7, 7, INT_MAX, INT_MIN, 0, INT_MIN, 0, INT_MAX};
    for (int i = 0; i < 11; ++i)
        EXPECT_EQ(s.GetInt(i), ints[i]) << s.Token(i);

    const struct {
        const char* text;
        double value;
    } floats[] = {
        {"1e3", 1000.0}, {"12.5", 12.5}, {"-3.25", -3.25}, {"+.5", 0.5}, {"5.", 5.0},
        {"1.5e", 1.5},   {"12abc", 12.0}, {"abc", 0.0},    {"+-1", 0.0}, {"0x1p4", 16.0},
        {"-0x1.8p1", -3.0}, {"0x", 0.0}, {"0x-1", 0.0},   {"1e-400", 0.0}, {".", 0.0},
    };
    for (const auto& f : floats) {
        s.Separate(f.text);
        EXPECT_EQ(s.GetFloat(0), f.value) << f.text;
    }
    s.Separate("inf -INFINITY nan 1e400 -1e400 \" \t7.25\"");
    EXPECT_EQ(s.GetFloat(0), HUGE_VAL);
    EXPECT_EQ(s.GetFloat(1), -HUGE_VAL);
    EXPECT_TRUE(std::isnan(s.GetFloat(2)));
    EXPECT_EQ(s.GetFloat(3), HUGE_VAL);
    EXPECT_EQ(s.GetFloat(4), -HUGE_VAL);
    EXPECT_EQ(s.GetFloat(5), 7.25);
    // Missing tokens read as 0.
    EXPECT_EQ(s.GetInt(6), 0);
    EXPECT_EQ(s.GetInt(-1), 0);
    EXPECT_EQ(s.GetFloat(6), 0.0);
    EXPECT_EQ(s.GetFloat(-1), 0.0);
}

// Plain decimals take a shorter way than from_chars; both must give the
// correctly rounded double strtod gives, to the bit.
TEST(StringSeparator, PlainDecimalsReadToTheBitsOfStrtod)
{
    std::mt19937_64 random(47);
    for (int i = 0; i < 200000; ++i) {
        std::string text = random() % 3 == 0 ? "-" : "";
        const int whole = int(random() % 10), decimals = int(random() % 12);
        text += std::to_string(random() % 1000000000000ull).substr(0, size_t(whole) + 1);
        if (decimals > 0 || random() % 4 == 0)
            text += ".";
        for (int d = 0; d < decimals; ++d)
            text += char('0' + random() % 10);
        const double expected = std::strtod(text.c_str(), nullptr);
        const double actual = TokenToFloat(text.data(), text.data() + text.size());
        ASSERT_EQ(std::memcmp(&expected, &actual, sizeof expected), 0) << text;
    }
}

// The prefix reader stops where the plain form ends, with the value of that
// text alone, and finds nothing where the form does not start.
TEST(StringSeparator, PlainDecimalPrefixStopsWhereTheFormEnds)
{
    const struct {
        const char* text;
        int length;  // -1: no plain decimal there
    } cases[] = {
        {"1.5 x", 3},  {"-0.25)", 5}, {"12.", 3},  {".5", 2},   {"-.5\r\n", 3},     {"0.1.2", 3},
        {"1e5", 1},    {"7", 1},      {"-0", 2},   {"-", -1},   {"", -1},           {".", -1},
        {"-.", -1},    {"+1", -1},    {" 1", -1},  {"x1", -1},  {"123456789012345", 15},
        {"1234567890123456", -1},     {"0.00000000000001", 16}, {"0.000000000000001", -1},
    };
    for (const auto& c : cases) {
        const char* end = c.text + std::strlen(c.text);
        double value = 42.0;
        const char* stop = ReadShortDecimalPrefix(c.text, end, value);
        if (c.length < 0) {
            EXPECT_EQ(stop, nullptr) << c.text;
            continue;
        }
        ASSERT_EQ(stop, c.text + c.length) << c.text;
        const std::string prefix(c.text, size_t(c.length));
        const double expected = std::strtod(prefix.c_str(), nullptr);
        EXPECT_EQ(std::memcmp(&expected, &value, sizeof value), 0) << c.text;
    }
}

TEST(StringSeparator, NumbersIgnoreACommaLocale)
{
    const char* candidates[] = {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "de_DE", "fr_FR"};
    const std::string saved = std::setlocale(LC_NUMERIC, nullptr);
    const char* chosen = nullptr;
    for (const char* name : candidates)
        if (std::setlocale(LC_NUMERIC, name)) {
            chosen = name;
            break;
        }
    ASSERT_NE(chosen, nullptr) << "no locale with a decimal comma; scripts/install-deps makes de_DE.UTF-8";
    StringSeparator s;
    s.Separate("12.5 \"1,5\" -0.25e1");
    const double values[] = {s.GetFloat(0), s.GetFloat(1), s.GetFloat(2)};
    std::setlocale(LC_NUMERIC, saved.c_str());
    EXPECT_EQ(values[0], 12.5) << chosen;
    EXPECT_EQ(values[1], 1.0) << chosen;
    EXPECT_EQ(values[2], -2.5) << chosen;
}

TEST(StringSeparator, MatchesIgnoreAsciiCaseOnly)
{
    CodePageScope cp("CP932");
    StringSeparator s;
    s.Separate("SCENE {");
    EXPECT_TRUE(s.MatchCommand("Scene", 1));
    EXPECT_TRUE(s.MatchCommand("scene", 2));
    EXPECT_FALSE(s.MatchCommand("Scene", 3));
    EXPECT_FALSE(s.MatchCommand("Scen", 1));
    EXPECT_FALSE(s.MatchCommand("Scenes", 1));
    EXPECT_TRUE(s.MatchToken(1, "{"));
    EXPECT_FALSE(s.MatchToken(2, ""));
    EXPECT_FALSE(s.MatchToken(-1, "SCENE"));
    EXPECT_FALSE(s.MatchCommand(nullptr, 1));

    // A trail byte that is a letter is part of its character, not a letter.
    s.Separate("\x82\x61" "A");
    EXPECT_TRUE(s.MatchToken(0, "\x82\x61" "a"));
    EXPECT_FALSE(s.MatchToken(0, "\x82\x41" "a"));

    s.Separate("");
    EXPECT_FALSE(s.MatchCommand("", 0));  // no token 0 to compare
}

TEST(StringSeparator, SlotsGrowToTheLongestLineAndTokensBeyondTheCountAreEmpty)
{
    StringSeparator s;
    s.Separate("a b c d e f g h i j");
    EXPECT_EQ(s.SlotCount(), 10);
    for (int i = 0; i < 1000; ++i)
        s.Separate("x y");
    EXPECT_EQ(s.SlotCount(), 10);
    EXPECT_EQ(s.TokenCount(), 2);
    EXPECT_STREQ(s.Token(5), "");  // a stale slot is not handed out
    EXPECT_STREQ(s.Token(-1), "");
}

TEST(StringSeparator, SetTokenAndSeparatingItsOwnTokens)
{
    StringSeparator s;
    EXPECT_FALSE(s.SetToken(-1, "x"));
    EXPECT_TRUE(s.SetToken(3, "x"));
    EXPECT_EQ(s.SlotCount(), 4);
    EXPECT_EQ(s.TokenCount(), 0);  // the count is the split's

    s.Separate("\"a (b) c\" tail");
    EXPECT_TRUE(s.SetToken(1, s.Token(1)));  // replaced by a copy of itself
    EXPECT_STREQ(s.Token(1), "tail");
    EXPECT_TRUE(s.SetToken(1, "other"));
    EXPECT_STREQ(s.Token(1), "other");
    // The line may be one of the separator's own tokens.
    EXPECT_EQ(s.Separate(s.Token(0)), 5);
    EXPECT_EQ(TokensOf(s), (Tokens{"a", "(", "b", ")", "c"}));
}

class FileReaders : public ::testing::TestWithParam<Reader> {
protected:
    CodePageScope cp{"CP932"};
};

INSTANTIATE_TEST_SUITE_P(AllReaders, FileReaders,
                         ::testing::Values(Reader::File, Reader::Ascii, Reader::Mac),
                         [](const auto& info) { return std::string(ReaderName(info.param)); });

TEST_P(FileReaders, LineEndsAndTheEndOfTheFile)
{
    const struct {
        std::string_view bytes;
        std::vector<Tokens> lines;
    } cases[] = {
        {"", {}},
        {"\n", {{}}},
        {"\n\n", {{}, {}}},
        {"a b\r\nc\nd\re", {{"a", "b"}, {"c"}, {"d"}, {"e"}}},
        {"x y", {{"x", "y"}}},
        {"  \t\n", {{}}},
        {"abc\r", {{"abc"}}},
        {"\r\r\n", {{}, {}}},
        {"\r\n\r\n", {{}, {}}},
        {"\n\r", {{}, {}}},
        {std::string_view("ab\0cd ef\nx\n", 11), {{"ab"}, {"x"}}},  // NUL drops the rest
        // A lead byte never swallows the line end, nor a quote.
        {"ab\x82\ncd\n", {{"ab\x82"}, {"cd"}}},
        {"ab\x82\r\ncd", {{"ab\x82"}, {"cd"}}},
        {"Object \"n\x82\" {\n}\n", {{"Object", "n\x82", "{"}, {"}"}}},
        {"\"\x95\x5c\x83\x7b\" [\x83\x5d]\n", {{"\x95\x5c\x83\x7b", "[", "\x83\x5d", "]"}}},
        {"end\x82", {{"end\x82"}}},
    };
    for (const auto& c : cases) {
        TempStream stream(c.bytes);
        ASSERT_NE(stream.file, nullptr);
        auto reader = MakeReader(GetParam(), stream.file);
        EXPECT_EQ(ReadAll(*reader), c.lines) << testing::PrintToString(std::string(c.bytes));
        EXPECT_EQ(reader->ReadLine(), -1);  // and it stays at the end
        EXPECT_FALSE(reader->MatchCommand("", 0));
        EXPECT_EQ(reader->GetInt(0), 0);
    }
}

TEST_P(FileReaders, ReadLongLinesWhole)
{
    for (const size_t length : {5000u, 8190u, 8191u, 10000u, 100000u}) {
        std::string words;
        while (words.size() < length)
            words += "w" + std::to_string(words.size()) + " ";
        words.resize(length);
        std::string token(length, 'x');
        token[length - 2] = '\x95';  // a double-byte character at the very end
        token[length - 1] = '\x5c';
        const std::string text = words + "\r\n" + token + "\n\"" + token + "\" tail";
        StringSeparator expected;
        expected.Separate(words.c_str());
        // The default stream buffer, and one larger than the lines.
        for (const size_t bufferSize : {size_t(0), size_t(1) << 18}) {
            SCOPED_TRACE(testing::Message() << "length " << length << " buffer " << bufferSize);
            TempStream stream(text, bufferSize);
            auto reader = MakeReader(GetParam(), stream.file);
            ASSERT_EQ(reader->ReadLine(), expected.TokenCount());
            EXPECT_EQ(TokensOf(*reader), TokensOf(expected));
            ASSERT_EQ(reader->ReadLine(), 1);
            EXPECT_EQ(reader->Token(0), token);
            ASSERT_EQ(reader->ReadLine(), 2);
            EXPECT_EQ(reader->Token(0), token);
            EXPECT_STREQ(reader->Token(1), "tail");
            EXPECT_EQ(reader->ReadLine(), -1);
        }
    }
}

// The document reader reads raw bytes right after a line: the stream must be
// left just after the line end, whatever ended the line.
TEST_P(FileReaders, LeaveTheStreamJustAfterTheLine)
{
    const std::string raw("\n\r\x01\0\xff\r\n\x82\r\n\x0a\x0d\x0c", 12);
    const std::string text = "\tBVertex 1 {\r\n\t\tVector 1 [12]\r\n" + raw + "\t}\r\nlone\rZ";
    TempStream stream(text);
    auto reader = MakeReader(GetParam(), stream.file);
    EXPECT_EQ(reader->ReadLine(), 3);
    EXPECT_EQ(reader->ReadLine(), 5);
    EXPECT_EQ(reader->GetInt(reader->TokenCount() - 2), 12);
    char block[12];
    ASSERT_EQ(std::fread(block, 1, 12, stream.file), 12u);
    EXPECT_EQ(std::string(block, 12), raw);
    EXPECT_EQ(reader->ReadLine(), 1);
    EXPECT_STREQ(reader->Token(0), "}");
    const long before = std::ftell(stream.file);
    EXPECT_EQ(reader->ReadLine(), 1);
    EXPECT_EQ(std::ftell(stream.file), before + 5);
    EXPECT_EQ(std::fgetc(stream.file), 'Z');  // the byte after a lone CR is kept
}

std::string DocumentText()
{
    std::string text =
        "Zorvane Document\r\nFormat Text Ver 1.0\r\n\r\nObject \"\x83\x7b\x83\x62\x83\x4e\x83\x58\" {\r\n"
        "\tvertex 8 {\r\n\t\t12.5000 -3.2500 100.0000\r\n\t\t-1.0 1.0 1.0\n\t}\r"
        "\tface 2 {\r\n\t\t4 V(0 1 2 3) M(0) UV(0.0 0.0 1.0 0.0 1.0 1.0 0.0 1.0)\r\n"
        "\t\t3 V(4 5 6)\r\r\n\t}\r\n}\r\n\"\x95\x5c\x8e\xa6\" =\"open\x82\r\n"
        "trail\x82";
    text += '\n';
    text.append(std::string(700, 'q') + " \x81\x5b" + std::string(300, ' ') + "(\"" + std::string(200, 'z'));
    text += std::string("\0mid\r\nEof", 9);
    return text;
}

// Lines that straddle buffer refills, a CR at the end of a buffer and a lead
// byte split from its trail byte give the same tokens and positions as lines
// that lie whole in the buffer.
TEST_P(FileReaders, AnyStreamBufferGivesTheSameLines)
{
    const std::string text = DocumentText();
    // The reference: lines cut at LF, CR or CR LF, each split on its own.
    std::vector<Tokens> expected;
    std::vector<long> ends;
    StringSeparator separate;
    for (size_t start = 0; start < text.size();) {
        size_t stop = text.find_first_of("\r\n", start);
        size_t next = stop == std::string::npos ? text.size() : stop + 1;
        if (stop != std::string::npos && text[stop] == '\r' && next < text.size() && text[next] == '\n')
            ++next;
        separate.Separate(text.substr(start, (stop == std::string::npos ? text.size() : stop) - start).c_str());
        expected.push_back(TokensOf(separate));
        ends.push_back(long(next));
        start = next;
    }
    for (const size_t bufferSize : {1u, 2u, 3u, 7u, 64u, 0u}) {
        TempStream stream(text, bufferSize);
        auto reader = MakeReader(GetParam(), stream.file);
        for (size_t i = 0; i < expected.size(); ++i) {
            ASSERT_GE(reader->ReadLine(), 0) << "buffer " << bufferSize << " line " << i;
            EXPECT_EQ(TokensOf(*reader), expected[i]) << "buffer " << bufferSize << " line " << i;
            EXPECT_EQ(std::ftell(stream.file), ends[i]) << "buffer " << bufferSize << " line " << i;
        }
        EXPECT_EQ(reader->ReadLine(), -1) << "buffer " << bufferSize;
    }
}

TEST(FileStringSeparator, NoStreamIsTheEndOfTheFile)
{
    FileStringSeparator reader(nullptr);
    EXPECT_EQ(reader.ReadLine(), -1);
    StringSeparator plain;
    EXPECT_EQ(plain.ReadLine(), -1);
    EXPECT_EQ(plain.TokenCount(), -1);
}

}  // namespace
