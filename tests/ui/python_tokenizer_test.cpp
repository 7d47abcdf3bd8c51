/*
 * Checks how lines of Python are coloured, by turning the tokens into one letter per character and
 * comparing strings. The state returned for one line is passed on to the next, which is how a
 * triple-quoted string stays open across lines.
 */
#include "ui/python_tokenizer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The colour of each character of a line, as one letter: r reserved, a word,
// c comment, d DBCS, i number, s string, y symbol, b bracket, . default.
std::string Colours(std::wstring_view line, MPyLineState state = kPyStateNormal,
                    MPyLineState* end = nullptr)
{
    std::vector<MPyToken> tokens;
    const MPyLineState out = TokenizePythonLine(line, state, tokens);
    if (end)
        *end = out;
    // A character that no token covers keeps its question mark, which no expected string has, so
    // gaps fail the test.
    std::string colours(line.size(), '?');
    // Indexed by the token's color value, so the letters must follow the numeric order of the
    // colour constants.
    static const char kLetters[] = ".racdisyb";
    for (const MPyToken& t : tokens)
        for (int i = t.start; i < t.start + t.length; ++i)
            colours[size_t(i)] = kLetters[t.color];
    return colours;
}

} // namespace

TEST(PythonTokenizer, ColoursOfOneLine)
{
    const struct {
        const wchar_t* line;
        const char* colours;
    } cases[] = {
        {L"print range", "rrrrr.rrrrr"},
        {L"True None self", "aaaa.aaaa.aaaa"},
        {L"x = 1 # note 'q'", "a.y.i.cccccccccc"},
        {L"s = '#' + \"a\\\"b\"", "a.y.sss.y.ssssss"},
        {L"a / b", "a.y.a"},
        {L"a // b", "a.yy.a"},
        {L"0x1F 2.5e-3", "iiii.iiiiii"},
        {L"if 名前:", "rr.ddy"},
        {L"'open", "sssss"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Colours(c.line), c.colours) << std::string(c.colours);
    EXPECT_TRUE(IsPyReservedWord(L"yield"));
    EXPECT_FALSE(IsPyReservedWord(L"Print"));
}

TEST(PythonTokenizer, TripleQuotesCarryOverLines)
{
    // Here b marks triple-quoted text, quotes included, unlike the s of ordinary strings.
    MPyLineState state;
    EXPECT_EQ(Colours(L"x = '''doc", kPyStateNormal, &state), "a.y.bbbbbb");
    EXPECT_EQ(state, kPyStateTripleApostrophe);
    // A double-quote triple does not close an apostrophe one.
    EXPECT_EQ(Colours(L"in \"\"\" # if", state, &state), "bbbbbbbbbbb");
    EXPECT_EQ(state, kPyStateTripleApostrophe);
    EXPECT_EQ(Colours(L"end''' if", state, &state), "bbbbbb.rr");
    EXPECT_EQ(state, kPyStateNormal);

    EXPECT_EQ(Colours(L"\"\"\"a\"\"\"b", kPyStateNormal, &state), "bbbbbbba");
    EXPECT_EQ(state, kPyStateNormal);
    // Three quotes alone open a string; the call is made for its end state only.
    Colours(L"\"\"\"", kPyStateNormal, &state);
    EXPECT_EQ(state, kPyStateTripleQuote);
}
