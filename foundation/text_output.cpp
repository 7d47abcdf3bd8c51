#include "foundation/text_output.h"

#include <charconv>

namespace {

// The longest fixed text of a double: 309 digits before the point, a sign,
// the point and the decimals the writer asks for.
constexpr size_t kNumberRoom = 400;

} // namespace

void MTextOutput::Reserve(size_t bytes)
{
    if (bytes > capacity_)
        Grow(bytes - used_);
}

void MTextOutput::Grow(size_t n)
{
    size_t capacity = capacity_ ? capacity_ : 4096;
    while (capacity - used_ < n)
        capacity *= 2;
    std::unique_ptr<char[]> grown(new char[capacity]);
    if (used_)
        std::memcpy(grown.get(), buffer_.get(), used_);
    buffer_ = std::move(grown);
    capacity_ = capacity;
}

MTextOutput& MTextOutput::Int(int64_t value)
{
    char* at = Room(24);
    used_ = size_t(std::to_chars(at, at + 24, value).ptr - buffer_.get());
    return *this;
}

MTextOutput& MTextOutput::Unsigned(uint64_t value)
{
    char* at = Room(24);
    used_ = size_t(std::to_chars(at, at + 24, value).ptr - buffer_.get());
    return *this;
}

MTextOutput& MTextOutput::Fixed(double value, int decimals)
{
    char* at = Room(kNumberRoom);
    const auto r = std::to_chars(at, at + kNumberRoom, value, std::chars_format::fixed, decimals);
    used_ = size_t(r.ptr - buffer_.get());
    return *this;
}

MTextOutput& MTextOutput::Exact(float value)
{
    char* at = Room(32);
    used_ = size_t(std::to_chars(at, at + 32, value).ptr - buffer_.get());
    return *this;
}

MTextOutput& MTextOutput::Fixed3(const float v[3], int decimals)
{
    for (int i = 0; i < 3; ++i)
        Char(' ').Fixed(v[i], decimals);
    return *this;
}

MTextOutput& MTextOutput::Quoted(const char* ansiText)
{
    // No trail byte of the supported code pages is below 0x40, so these
    // bytes are always characters of their own.
    const char* text = ansiText ? ansiText : "";
    const size_t n = std::strlen(text);
    char* out = Room(n + 2);
    *out++ = '"';
    for (size_t i = 0; i < n; ++i) {
        const char c = text[i];
        *out++ = c == '"' ? '\'' : (c == '\r' || c == '\n') ? ' ' : c;
    }
    *out++ = '"';
    used_ += n + 2;
    return *this;
}
