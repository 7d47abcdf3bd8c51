#pragma once
// ZROWriteStream: the bytes of a native document as the writer builds them.
// Numbers are formatted without the locale ('.' always); quoted texts lose
// the characters that would end the quote or the line, since the format has
// no escape. The document is written to disk whole once it is complete.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>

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
    // Appends n bytes for the caller to fill and returns where they start.
    char* Extend(size_t n)
    {
        char* at = Room(n);
        used_ += n;
        return at;
    }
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

    std::string_view Bytes() const { return {buffer_.get(), used_}; }

private:
    char* Room(size_t n)
    {
        if (capacity_ - used_ < n)
            Grow(n);
        return buffer_.get() + used_;
    }
    void Grow(size_t n);

    std::unique_ptr<char[]> buffer_;
    size_t capacity_ = 0;
    size_t used_ = 0;
};
