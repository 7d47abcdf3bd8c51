#pragma once
// TextLines: the lines of a text in memory. Each line is left in place, so a
// reader can take its commonest statements straight from the text, and is
// split into tokens as FileStringSeparator splits it when the reader asks.
// Lines end at LF, CR or CR LF; a NUL ends a line's text, not the line. One
// text may be read by several of these at once, each over a part.
#include <cstdint>
#include <cstring>
#include <vector>

#include "foundation/tokenizer.h"

// The first CR or LF in [p, stop), or stop; eight bytes at a time.
inline const char* FindLineEnd(const char* p, const char* stop)
{
    constexpr uint64_t kOnes = 0x0101010101010101ull;
    constexpr uint64_t kHighs = 0x8080808080808080ull;
    while (stop - p >= 8) {
        uint64_t word;
        std::memcpy(&word, p, 8);
        const uint64_t lf = word ^ (kOnes * '\n');
        const uint64_t cr = word ^ (kOnes * '\r');
        // The lowest flagged byte is the first CR or LF; bytes above it may
        // be flagged falsely.
        const uint64_t found = (((lf - kOnes) & ~lf) | ((cr - kOnes) & ~cr)) & kHighs;
        if (found)
            return p + (__builtin_ctzll(found) >> 3);
        p += 8;
    }
    while (p < stop && *p != '\n' && *p != '\r')
        ++p;
    return p;
}

class TextLines : public StringSeparator {
public:
    // The lines from begin up to end, both line starts of one text or its
    // end; a line end must follow the text's last byte (ImportFileBytes
    // puts one there).
    TextLines(const char* begin, const char* end) : next(begin), stop(end) {}

    // Moves to the next line; false when none is left.
    bool NextLine()
    {
        if (next >= stop)
            return false;
        const char* p = FindLineEnd(next, stop);
        begin = next;
        end = p;
        next = p == stop ? stop : p + 1 + (p[0] == '\r' && p + 1 < stop && p[1] == '\n');
        return true;
    }
    // The current line without its end. The byte at LineEnd() may be read:
    // it is CR or LF, also after a last line that has no end.
    const char* LineBegin() const { return begin; }
    const char* LineEnd() const { return end; }
    // Splits the current line into tokens; their count.
    int SplitLine();
    // NextLine and SplitLine: the token count, or -1 at the end.
    int ReadLine() override;
    // Just past the current line and its end: where the next line starts.
    const char* Next() const { return next; }

private:
    const char* next;
    const char* stop;
    const char* begin = nullptr;
    const char* end = nullptr;
};

// Where the line that holds at, or the first line after it, starts: at
// itself when a line starts there, else just past the next line end. The
// text [begin, end) ends with a line end or at end.
const char* NextLineStart(const char* begin, const char* at, const char* end);

// The starts of the pieces a text is cut into for a reading on the shared
// pool's threads, at line starts, a few pieces a thread and each of some
// size, but none of more than 1 GB; the last entry is end.
std::vector<const char*> CutAtLineStarts(const char* begin, const char* end);
// The fewest bytes a piece of a file read on the pool takes (1 MB), also
// for the binary readers. Test hook: tests lower it so that small files are
// cut into many pieces.
int64_t ImportPieceBytes();
void SetImportPieceBytes(int64_t bytes);
