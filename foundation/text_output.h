#pragma once
// MTextOutput: the bytes of a text file as a writer builds them. Numbers are
// formatted without the locale ('.' always), so a file reads the same under
// every LC_NUMERIC; quoted texts lose the characters that would end the
// quote or the line, for formats without an escape. Blocks formatted apart
// are taken over as pieces without a copy, and written out piece after piece.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

class MTextOutput {
public:
    // Room for at least bytes in all; a shortage throws std::bad_alloc.
    void Reserve(size_t bytes);

    MTextOutput& Raw(const void* data, size_t size)
    {
        std::memcpy(Room(size), data, size);
        used_ += size;
        return *this;
    }
    MTextOutput& Text(std::string_view text) { return Raw(text.data(), text.size()); }
    MTextOutput& Char(char c)
    {
        *Room(1) = c;
        ++used_;
        return *this;
    }
    MTextOutput& EndLine() { return Text("\r\n"); }
    MTextOutput& Int(int64_t value);
    MTextOutput& Unsigned(uint64_t value);
    // printf's "%.<decimals>f".
    MTextOutput& Fixed(double value, int decimals);
    // The shortest text that reads back as the same float.
    MTextOutput& Exact(float value);
    // Three values, each after a blank.
    MTextOutput& Fixed3(const float v[3], int decimals);
    // The text between double quotes; a double quote inside becomes a single
    // quote, and CR or LF a blank.
    MTextOutput& Quoted(const char* ansiText);

    // Moves piece's bytes to the end of this stream without copying them;
    // piece is left empty.
    void Append(MTextOutput&& piece);
    // The bytes in order, in one or more pieces.
    std::vector<std::string_view> Pieces() const;
    // All the bytes at once; appended pieces are joined first.
    std::string_view Bytes();
    size_t Size() const;
    // Forgets the bytes and keeps the room, for writers that stream a file
    // out in pieces.
    void Clear()
    {
        pieces_.clear();
        used_ = 0;
    }

private:
    char* Room(size_t n)
    {
        if (capacity_ - used_ < n)
            Grow(n);
        return buffer_.get() + used_;
    }
    void Grow(size_t n);

    // Closes the buffer being written as a piece of its own.
    void EndPiece();

    // A buffer: from the heap while small, from whole pages with the
    // huge-page hint once big, since a file of many megabytes is filled
    // front to back once and the first touch of each 4 KB page would cost
    // more than the formatting. A shortage throws std::bad_alloc.
    class Block {
    public:
        Block() = default;
        explicit Block(size_t bytes);
        Block(Block&& other) noexcept : data_(other.data_), pages_(other.pages_)
        {
            other.data_ = nullptr;
            other.pages_ = 0;
        }
        Block& operator=(Block&& other) noexcept;
        ~Block() { Release(); }
        char* get() const { return data_; }
        // The room a block of at least bytes holds.
        static size_t Room(size_t bytes);

    private:
        void Release();
        char* data_ = nullptr;
        // The size of a page block, 0 for the heap.
        size_t pages_ = 0;
    };
    struct Piece {
        Block bytes;
        size_t size;
    };
    // The bytes before the buffer being written.
    std::vector<Piece> pieces_;
    Block buffer_;
    size_t capacity_ = 0;
    size_t used_ = 0;
};
