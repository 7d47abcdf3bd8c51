/*
 * Both skips move the reader's own position forward, one by tokenized lines, the other by a seek.
 */
#include "foundation/text_blocks.h"

#include "foundation/tokenizer.h"

void SkipBraceBlock(StringSeparator& tokens)
{
    for (int depth = 1, n; depth > 0 && (n = tokens.ReadLine()) >= 0;) {
        if (n == 0)
            continue;
        if (tokens.MatchToken(n - 1, "{"))
            ++depth;
        else if (tokens.MatchToken(n - 1, "}"))
            --depth;
    }
}

bool SkipFileBytes(FILE* file, int count)
{
    const long here = std::ftell(file);
    if (count < 0 || here < 0 || std::fseek(file, 0, SEEK_END) != 0)
        return false;
    const long end = std::ftell(file);
    // fseek can succeed beyond the end, so count is checked first, by a subtraction that cannot
    // overflow.
    return end >= here && count <= end - here && std::fseek(file, here + count, SEEK_SET) == 0;
}
