#pragma once
// Splits one line of Python source into coloured tokens. A triple-quoted
// string may run over several lines: the state a line ends in is the state
// the next line starts in.
#include <string_view>
#include <vector>

// Which colour setting a token takes.
enum MPyTokenColor {
    kPyColorDefault,  // white space and anything without a colour
    kPyColorReserved, // a reserved word
    kPyColorAnk,      // any other word
    kPyColorComment,
    kPyColorDBCS,     // characters outside ASCII
    kPyColorInt,      // integer, floating and hexadecimal numbers
    kPyColorStr,      // single- and double-quoted strings
    kPyColorSymbol,
    kPyColorBracket,  // a triple-quoted region
};

// Where a line starts or ends: outside any region, or inside a triple-quoted
// string of apostrophes or of double quotes.
enum MPyLineState {
    kPyStateNormal,
    kPyStateTripleApostrophe,
    kPyStateTripleQuote,
};

struct MPyToken {
    int start = 0;
    int length = 0;
    MPyTokenColor color = kPyColorDefault;
};

// The 30 reserved words, in their order.
extern const wchar_t* const kPyReservedWords[30];
bool IsPyReservedWord(std::wstring_view word);

// Tokens of line, which begins in state; returns the state it ends in.
MPyLineState TokenizePythonLine(std::wstring_view line, MPyLineState state,
                                std::vector<MPyToken>& tokens);
