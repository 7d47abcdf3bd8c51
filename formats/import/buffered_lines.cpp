#include "formats/import/buffered_lines.h"

#include <cstring>

namespace {

constexpr size_t kBlockSize = size_t(1) << 20;

// The first CR or LF in [p, stop), or stop. Eight bytes at a time: a byte of
// x is zero where the text has a line-end byte.
const char* FindLineEnd(const char* p, const char* stop)
{
    constexpr uint64_t kOnes = 0x0101010101010101ull;
    constexpr uint64_t kHighs = 0x8080808080808080ull;
    while (stop - p >= 8) {
        uint64_t word;
        std::memcpy(&word, p, 8);
        const uint64_t lf = word ^ (kOnes * '\n');
        const uint64_t cr = word ^ (kOnes * '\r');
        if ((((lf - kOnes) & ~lf) | ((cr - kOnes) & ~cr)) & kHighs)
            break;
        p += 8;
    }
    while (p < stop && *p != '\n' && *p != '\r')
        ++p;
    return p;
}

} // namespace

BufferedLines::BufferedLines(FILE* file) : file(file), buffer(new char[kBlockSize + 1]), capacity(kBlockSize)
{
    buffer[0] = '\n';
    const long at = file ? std::ftell(file) : -1;
    bufferOffset = at > 0 ? at : 0;
}

bool BufferedLines::Fill()
{
    if (ended || !file)
        return false;
    const size_t kept = length - next;
    std::memmove(buffer.get(), buffer.get() + next, kept);
    bufferOffset += int64_t(next);
    length = kept;
    next = 0;
    if (length == capacity) {
        // A line longer than the block: room for it and another block.
        std::unique_ptr<char[]> grown(new char[capacity * 2 + 1]);
        std::memcpy(grown.get(), buffer.get(), length);
        buffer = std::move(grown);
        capacity *= 2;
    }
    const size_t n = std::fread(buffer.get() + length, 1, capacity - length, file);
    length += n;
    buffer[length] = '\n';
    if (n == 0)
        ended = true;
    return n > 0;
}

bool BufferedLines::NextLine()
{
    for (;;) {
        const char* start = buffer.get() + next;
        const char* stop = buffer.get() + length;
        const char* p = FindLineEnd(start, stop);
        if (p < stop) {
            // CR LF counts once; so the byte after a CR must be in the block.
            if (*p == '\r' && p + 1 == stop && !ended) {
                Fill();
                continue;
            }
            const char* after = p + 1;
            if (*p == '\r' && after < stop && *after == '\n')
                ++after;
            begin = start;
            end = p;
            next = size_t(after - buffer.get());
            return true;
        }
        if (Fill())
            continue;
        // The last line has no end.
        if (next == length)
            return false;
        begin = buffer.get() + next;
        end = buffer.get() + length;
        next = length;
        return true;
    }
}

int BufferedLines::SplitLine()
{
    PrepareStore(size_t(end - begin));
    auto* s = reinterpret_cast<const unsigned char*>(begin);
    Split(s, reinterpret_cast<const unsigned char*>(end));
    return count;
}

int BufferedLines::ReadLine()
{
    if (!NextLine()) {
        count = -1;
        return -1;
    }
    return SplitLine();
}
