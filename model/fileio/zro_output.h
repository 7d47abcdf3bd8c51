#pragma once
// ZROWriteStream: the bytes of a native document as the writer builds them.
// Numbers are formatted without the locale ('.' always); quoted texts lose
// the characters that would end the quote or the line, since the format has
// no escape. Blocks formatted apart are taken over as pieces without a copy;
// the document is written to disk, piece after piece, once it is complete.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

class ZROWriteStream {
public:
    // Room for at least bytes in all; a shortage throws std::bad_alloc.
    void Reserve(size_t bytes);

    ZROWriteStream& Raw(const void* data, size_t size)
    {
        std::memcpy(Room(size), data, size);
        used_ += size;
        return *this;
    }
    ZROWriteStream& Text(std::string_view text) { return Raw(text.data(), text.size()); }
    ZROWriteStream& Char(char c)
    {
        *Room(1) = c;
        ++used_;
        return *this;
    }
    ZROWriteStream& EndLine() { return Text("\r\n"); }
    ZROWriteStream& Int(int64_t value);
    ZROWriteStream& Unsigned(uint64_t value);
    // printf's "%.<decimals>f".
    ZROWriteStream& Fixed(double value, int decimals);
    // The shortest text that reads back as the same float.
    ZROWriteStream& Exact(float value);
    // Three values, each after a blank.
    ZROWriteStream& Fixed3(const float v[3], int decimals);
    // The text between double quotes; a double quote inside becomes a single
    // quote, and CR or LF a blank.
    ZROWriteStream& Quoted(const char* ansiText);

    // Moves piece's bytes to the end of this stream without copying them;
    // piece is left empty.
    void Append(ZROWriteStream&& piece);
    // The bytes in order, in one or more pieces.
    std::vector<std::string_view> Pieces() const;
    // All the bytes at once; appended pieces are joined first.
    std::string_view Bytes();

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

    struct Piece {
        std::unique_ptr<char[]> bytes;
        size_t size;
    };
    // The bytes before the buffer being written.
    std::vector<Piece> pieces_;
    std::unique_ptr<char[]> buffer_;
    size_t capacity_ = 0;
    size_t used_ = 0;
};
