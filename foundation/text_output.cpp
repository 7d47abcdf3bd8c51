#include "foundation/text_output.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <new>
#include <utility>

#include "platform/memory.h"

namespace {

// The longest fixed text of a double: 309 digits before the point, a sign,
// the point and the decimals the writer asks for.
constexpr size_t kNumberRoom = 400;

constexpr uint64_t kPowersOfTen[] = {1, 10, 100, 1000, 10000, 100000, 1000000};

// printf's "%.<decimals>f" for a value that is a float of magnitude below
// 2^40, with up to six decimals: the exact binary value times 10^decimals,
// rounded half to even as printf rounds, fits in 64 bits. Null for other
// values.
char* FixedFloat(char* at, double value, int decimals)
{
    if (decimals < 0 || decimals > 6 || !(std::fabs(value) < 1099511627776.0) || double(float(value)) != value)
        return nullptr;
    // value = mantissa * 2^-shift, the mantissa of 24 bits at most.
    const float f = float(value);
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    const int biased = int(bits >> 23 & 0xFF);
    const uint64_t mantissa = biased ? (bits & 0x7FFFFFu) | 0x800000u : bits & 0x7FFFFFu;
    const int shift = biased ? 150 - biased : 149;
    // Below 2^44: shifts of 64 and more leave less than a half.
    const uint64_t scaled = mantissa * kPowersOfTen[decimals];
    uint64_t q = 0;
    if (shift <= 0) {
        q = scaled << -shift;
    } else if (shift < 64) {
        q = scaled >> shift;
        const uint64_t rest = scaled - (q << shift);
        const uint64_t half = uint64_t(1) << (shift - 1);
        if (rest > half || (rest == half && (q & 1)))
            ++q;
    }
    if (bits >> 31)
        *at++ = '-';
    const uint64_t unit = kPowersOfTen[decimals];
    at = std::to_chars(at, at + 24, q / unit).ptr;
    if (decimals > 0) {
        *at++ = '.';
        uint64_t rest = q % unit;
        for (int d = decimals - 1; d >= 0; --d) {
            at[d] = char('0' + rest % 10);
            rest /= 10;
        }
        at += decimals;
    }
    return at;
}

} // namespace

namespace {

// From here on a buffer comes from whole pages, rounded up to whole huge
// pages so that the system can align it and back all of it with them.
constexpr size_t kPageBlockBytes = size_t(2) << 20;

} // namespace

MTextOutput::Block::Block(size_t bytes)
{
    if (bytes >= kPageBlockBytes) {
        data_ = static_cast<char*>(VirtualAllocPages(bytes));
        if (!data_)
            throw std::bad_alloc();
        pages_ = bytes;
    } else {
        data_ = new char[bytes];
    }
}

MTextOutput::Block& MTextOutput::Block::operator=(Block&& other) noexcept
{
    if (this != &other) {
        Release();
        data_ = other.data_;
        pages_ = other.pages_;
        other.data_ = nullptr;
        other.pages_ = 0;
    }
    return *this;
}

size_t MTextOutput::Block::Room(size_t bytes)
{
    return bytes < kPageBlockBytes ? bytes : (bytes + kPageBlockBytes - 1) / kPageBlockBytes * kPageBlockBytes;
}

void MTextOutput::Block::Release()
{
    if (pages_)
        VirtualFreePages(data_, pages_);
    else
        delete[] data_;
    data_ = nullptr;
    pages_ = 0;
}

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
    capacity = Block::Room(capacity);
    Block grown(capacity);
    if (used_)
        std::memcpy(grown.get(), buffer_.get(), used_);
    buffer_ = std::move(grown);
    capacity_ = capacity;
}

void MTextOutput::EndPiece()
{
    if (used_ > 0)
        pieces_.push_back({std::move(buffer_), used_});
    buffer_ = Block();
    capacity_ = 0;
    used_ = 0;
}

void MTextOutput::Append(MTextOutput&& piece)
{
    piece.EndPiece();
    if (piece.pieces_.empty())
        return;
    EndPiece();
    for (Piece& p : piece.pieces_)
        pieces_.push_back(std::move(p));
    piece.pieces_.clear();
}

std::vector<std::string_view> MTextOutput::Pieces() const
{
    std::vector<std::string_view> all;
    for (const Piece& p : pieces_)
        all.emplace_back(p.bytes.get(), p.size);
    if (used_ > 0)
        all.emplace_back(buffer_.get(), used_);
    return all;
}

size_t MTextOutput::Size() const
{
    size_t total = used_;
    for (const Piece& p : pieces_)
        total += p.size;
    return total;
}

std::string_view MTextOutput::Bytes()
{
    if (!pieces_.empty()) {
        EndPiece();
        size_t total = 0;
        for (const Piece& p : pieces_)
            total += p.size;
        Block joined(Block::Room(total));
        size_t at = 0;
        for (const Piece& p : pieces_) {
            std::memcpy(joined.get() + at, p.bytes.get(), p.size);
            at += p.size;
        }
        pieces_.clear();
        buffer_ = std::move(joined);
        capacity_ = Block::Room(total);
        used_ = total;
    }
    return {buffer_.get(), used_};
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
    if (char* end = FixedFloat(at, value, decimals)) {
        used_ = size_t(end - buffer_.get());
        return *this;
    }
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
