#pragma once
// The line tokenizers every text format is read with. StringSeparator splits
// one 8-bit line (ANSI code page) into tokens: blanks and tabs separate, the
// flagged ASCII characters are tokens of their own, double quotes make one
// token of everything up to the closing quote, and double-byte characters
// are never split. The file classes read the next line of an open stream
// first; the stream stays the caller's and is left just after the line end,
// so the caller may read or seek raw bytes that follow a line.
#include <cstddef>
#include <cstdio>
#include <memory>
#include <vector>

// The number readers of StringSeparator on the token text [begin, end):
// atol clamped to the int range and atof with '.' as decimal point, each 0
// for text that is not a number.
int TokenToInt(const char* begin, const char* end);
double TokenToFloat(const char* begin, const char* end);
// The common [-]digits[.digits] form of at most 15 digits from p on, read
// without from_chars to the value TokenToFloat gives a token of just that
// text: returns where the form ends, or null when there is none at p.
const char* ReadShortDecimalPrefix(const char* p, const char* end, double& value);

class StringSeparator {
public:
    StringSeparator();
    StringSeparator(const StringSeparator&) = delete;
    StringSeparator& operator=(const StringSeparator&) = delete;
    virtual ~StringSeparator();

    // The plain separator has no source of lines: always -1 (end of file).
    virtual int ReadLine();

    // table: 128 flags, one per 7-bit code; non-zero makes that character a
    // token by itself (outside quotes). A null table clears every flag.
    void SetSeparators(const char* table);
    // Stores a copy of text as token index (slots grow to index + 1); the
    // token count is not changed. False for a negative index.
    bool SetToken(int index, const char* text);
    // Splits a terminated line (it ends at NUL, CR or LF); stores and
    // returns the token count. A null line has no tokens.
    int Separate(const char* line);

    // Token count of the last line, or -1 after a read found the end of file.
    int TokenCount() const { return count; }
    // Token index as a terminated string, valid until the next Separate or
    // ReadLine; "" for an index that is not below the token count.
    const char* Token(int index) const;
    // Number of token slots; it grows to the longest line's token count only.
    int SlotCount() const { return int(slotCount); }

    // At least minimumCount tokens (and one) and token 0 equals keyword,
    // ASCII letters compared without case.
    bool MatchCommand(const char* keyword, int minimumCount) const;
    bool MatchToken(int index, const char* text) const;
    // atol of the token without the locale (clamped to the int range); 0 for
    // a missing or non-numeric token.
    int GetInt(int index) const;
    // atof of the token with '.' as decimal point whatever the locale; 0.0
    // for a missing or non-numeric token.
    double GetFloat(int index) const;

protected:
    // Splits [s, end) into the token store, which must hold 2 * (end - s) + 2
    // bytes (PrepareStore). Stops at NUL, CR or LF; returns where it stopped
    // (end when it found none). Sets the token count.
    const unsigned char* Split(const unsigned char* s, const unsigned char* end);
    void PrepareStore(size_t lineLength);

    int count = 0;

private:
    void BuildClasses(const char* table);
    void GrowSlots();

    static constexpr unsigned char kQuote = 0x22;
    // Byte classes outside and inside quotes, indexed by the byte.
    unsigned char plain[256];
    unsigned char quoted[256];
    // Token texts of the current line, each terminated, back to back.
    std::unique_ptr<char[]> store;
    size_t storeSize = 0;
    // Token pointers; the first slotCount are slots in use, the rest spare.
    std::vector<const char*> slots;
    size_t slotCount = 0;
    // Copies made by SetToken; a slot may point into one of them.
    std::vector<std::unique_ptr<char[]>> owned;
};

// Reads LF, CR and CR LF terminated lines of any length. The stream is read
// without taking its lock: one thread reads it at a time.
class FileStringSeparator : public StringSeparator {
public:
    explicit FileStringSeparator(FILE* file);
    // Token count of the next line (0 for a line without tokens), or -1 when
    // the file ended before any byte of a new line.
    int ReadLine() override;

protected:
    FILE* file;

private:
    void Append(const char* bytes, size_t n);

    std::unique_ptr<char[]> line;
    size_t lineCapacity = 0;
    size_t lineLength = 0;
};

// The reader of the native document and the language files. It reads whole
// lines exactly as FileStringSeparator does: cutting long lines into pieces
// or dropping the text after a lone CR would lose data.
class AsciiFileString : public FileStringSeparator {
public:
    explicit AsciiFileString(FILE* file);
    int ReadLine() override;
};

class MacFileString : public FileStringSeparator {
public:
    explicit MacFileString(FILE* file);
    int ReadLine() override;
};
