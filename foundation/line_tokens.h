#pragma once
// LineTokens: one line split into tokens exactly as StringSeparator with its
// default separators splits it, for readers that parse many lines of one
// buffer on several threads. Lines of plain ASCII are split in place into
// views; a line with a quote or a byte above 0x7F goes through a
// StringSeparator of its own.
#include <memory>
#include <string>
#include <string_view>

class StringSeparator;

class LineTokens {
public:
    LineTokens();
    LineTokens(const LineTokens&) = delete;
    LineTokens& operator=(const LineTokens&) = delete;
    ~LineTokens();

    // Splits the line that starts at begin, within [begin, end), and returns
    // where it ends: at its CR or LF, or at end. A NUL ends the text early.
    // With a limit, the split stops once that many tokens are complete: the
    // count is then the limit.
    const char* SplitLine(const char* begin, const char* end, int limit = kViewTokens);

    int Count() const { return count; }
    // "" for an index that is not below the token count.
    std::string_view Token(int index) const;
    // As StringSeparator::MatchToken.
    bool Is(int index, const char* text) const;
    // As StringSeparator::GetInt and GetFloat.
    int GetInt(int index) const;
    double GetFloat(int index) const;

    static constexpr int kViewTokens = 64;

private:
    const char* SplitInFull(const char* begin, const char* lineEnd, int limit);

    std::string_view views[kViewTokens];
    int count = 0;
    // The split of the last line that was not plain ASCII, or null.
    StringSeparator* general = nullptr;
    std::unique_ptr<StringSeparator> separator;
    std::string copy;
};
