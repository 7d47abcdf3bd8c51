/*
 * Splits the current line of an in-memory text into tokens, and cuts a text into pieces for
 * parallel reading. The piece count comes from the text size, the thread count and an adjustable
 * minimum size. Even cuts are then moved forward to line starts, so no line is shared by two
 * pieces.
 */
#include "formats/import/text_lines.h"

#include <algorithm>

#include "foundation/thread_pool.h"

namespace {

int64_t gPieceBytes = int64_t(1) << 20;
constexpr int64_t kLargestPiece = int64_t(1) << 30;

} // namespace

int TextLines::SplitLine()
{
    PrepareStore(size_t(end - begin));
    Split(reinterpret_cast<const unsigned char*>(begin), reinterpret_cast<const unsigned char*>(end));
    return count;
}

int TextLines::ReadLine()
{
    if (!NextLine()) {
        count = -1;
        return -1;
    }
    return SplitLine();
}

const char* NextLineStart(const char* begin, const char* at, const char* end)
{
    // A line starts after an LF, and after a CR that no LF follows.
    if (at <= begin)
        return begin;
    if (at >= end)
        return end;
    if (at[-1] == '\n' || (at[-1] == '\r' && *at != '\n'))
        return at;
    // When at is the LF of a CR LF, the search stops right there and the pair stays in one piece.
    const char* p = FindLineEnd(at, end);
    if (p == end)
        return end;
    return p + 1 + (*p == '\r' && p + 1 < end && p[1] == '\n');
}

std::vector<const char*> CutAtLineStarts(const char* begin, const char* end)
{
    const int64_t bytes = end - begin;
    const int64_t most = int64_t(SharedThreadPool().ThreadCount()) * 4;
    // With 2 threads and 1 MB pieces, 10 MB gives min(10, 8) = 8 pieces; an empty text still gives
    // one.
    const int count = int(std::max(std::clamp<int64_t>(bytes / gPieceBytes, 1, most), bytes / kLargestPiece + 1));
    std::vector<const char*> starts(size_t(count) + 1, end);
    // A line longer than a piece can make neighbouring starts equal, which leaves an empty piece
    // between them.
    for (int k = 0; k < count; ++k)
        starts[size_t(k)] = NextLineStart(begin, begin + bytes * k / count, end);
    return starts;
}

int64_t ImportPieceBytes()
{
    return gPieceBytes;
}

void SetImportPieceBytes(int64_t bytes)
{
    // CutAtLineStarts divides by this value, so it must not be zero.
    gPieceBytes = std::max<int64_t>(bytes, 1);
}
