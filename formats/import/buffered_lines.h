#pragma once
// BufferedLines: the lines of a text file read in large blocks. Each line is
// left in place, so a reader can take its commonest statements straight from
// the block, and is split into tokens as FileStringSeparator splits it when
// the reader asks. Lines end at LF, CR or CR LF; a NUL ends a line's text,
// not the line.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>

#include "foundation/tokenizer.h"

class BufferedLines : public StringSeparator {
public:
    // Reads from the stream's current position; the stream stays the
    // caller's and is read ahead of the lines handed out.
    explicit BufferedLines(FILE* file);

    // Moves to the next line; false when the file ended before any byte of
    // a new line.
    bool NextLine();
    // The current line without its end. The byte at LineEnd() may be read:
    // it is CR or LF, also after a last line that has no end.
    const char* LineBegin() const { return begin; }
    const char* LineEnd() const { return end; }
    // Splits the current line into tokens; their count.
    int SplitLine();
    // NextLine and SplitLine: the token count, or -1 at the end of the file.
    int ReadLine() override;
    // The offset in the file just past the current line and its end.
    int64_t Position() const { return bufferOffset + int64_t(next); }

private:
    // Keeps the unread bytes and appends more from the file; false once the
    // file has none.
    bool Fill();

    FILE* file;
    std::unique_ptr<char[]> buffer;
    size_t capacity;
    size_t length = 0;
    // Start of the bytes after the current line.
    size_t next = 0;
    // File offset of buffer[0].
    int64_t bufferOffset = 0;
    bool ended = false;
    const char* begin = nullptr;
    const char* end = nullptr;
};
