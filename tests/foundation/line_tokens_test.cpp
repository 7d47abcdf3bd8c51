/*
 * Holds LineTokens to the behaviour of StringSeparator: both split the same text, and token
 * counts, token texts, integers, floats and text matches must agree. StringSeparator gets a
 * null-terminated copy, while LineTokens gets a begin and an end pointer into the line itself. A
 * second test covers the optional token limit of SplitLine.
 */
#include "foundation/line_tokens.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "foundation/tokenizer.h"

namespace {

// Every line splits into the tokens, numbers and matches StringSeparator
// gives it, whether it takes the in-place path or not.
TEST(LineTokens, AgreesWithStringSeparator)
{
    const std::string lines[] = {
        "",
        "   \t ",
        "\t\t1.5 -2 3e-3",
        "4 V(0 1 2 3) M(1) UID(7) UV(0 0 1 0 1 1 0 1)",
        "a(b)c,d:e;f=g[h]i{j}k",
        "0x1p3 +7 --1 1e999 -1e-999 nan inf 12abc",
        "\"quoted } text\" after",
        "\"unterminated",
        std::string("before\0after", 12),
        "\x82\xa0\x81} mixed \xe3\x81\x82",
        "\v1 \f2",
        "x\ry",
        std::string("a\0b\nc", 5),
        "1 2 3 4\r\nnext",
    };
    StringSeparator reference;
    LineTokens tokens;
    for (const std::string& line : lines) {
        const std::string terminated = line;
        const int n = reference.Separate(terminated.c_str());
        const char* end = line.data() + line.size();
        // SplitLine returns where the line's text stops, at the first CR or LF or at end, and a
        // null byte does not move that point. For the five bytes a, null, b, LF, c the reference
        // sees just a, yet the returned pointer is at index 3, the line feed.
        const char* lineEnd = tokens.SplitLine(line.data(), end);
        ASSERT_EQ(tokens.Count(), n) << line;
        const size_t text = line.find_first_of("\r\n");
        EXPECT_EQ(lineEnd, text == std::string::npos ? end : line.data() + text) << line;
        for (int i = -1; i <= n; ++i) {
            EXPECT_EQ(tokens.Token(i), std::string(reference.Token(i))) << line << " token " << i;
            EXPECT_EQ(tokens.GetInt(i), reference.GetInt(i)) << line << " token " << i;
            const double a = tokens.GetFloat(i), b = reference.GetFloat(i);
            // Compares bytes, because == would reject two equal NaNs and accept 0.0 against -0.0.
            EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0) << line << " token " << i;
            for (const char* text : {"V", "v", "(", "}", "uid"})
                EXPECT_EQ(tokens.Is(i, text), reference.MatchToken(i, text)) << line << " token " << i;
        }
    }
}

// The fourth token is not stored although more text follows, so reading index 3 yields an empty
// text or 0.
TEST(LineTokens, LimitStopsAfterThatManyTokens)
{
    const std::string line = "1 2 3 \"4\" 5";
    LineTokens tokens;
    tokens.SplitLine(line.data(), line.data() + line.size(), 3);
    EXPECT_EQ(tokens.Count(), 3);
    EXPECT_EQ(tokens.GetFloat(2), 3.0);
    EXPECT_EQ(tokens.Token(3), "");
    const std::string quoted = "\"1\" 2 3 4";
    tokens.SplitLine(quoted.data(), quoted.data() + quoted.size(), 3);
    EXPECT_EQ(tokens.Count(), 3);
    EXPECT_EQ(tokens.GetInt(0), 1);
    EXPECT_EQ(tokens.GetInt(3), 0);
}

} // namespace
