#include "model/fileio/zro_block_reader.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <emmintrin.h>

#include "foundation/line_tokens.h"
#include "foundation/thread_pool.h"
#include "foundation/tokenizer.h"
#include "model/fileio/zro_format.h"
#include "model/fileio/zro_lines.h"
#include "model/object.h"
#include "platform/memory.h"

namespace {

int gChunkLines = 8192;

// Chunks per thread, so that a slow chunk does not hold the others up.
constexpr int kChunksPerThread = 4;
constexpr size_t kFirstPiece = size_t(1) << 18;
constexpr size_t kLargestPiece = size_t(1) << 24;

// Where the line from s ends: its first CR or LF, or end.
const char* LineEnd(const char* s, const char* end)
{
    const void* lf = std::memchr(s, '\n', size_t(end - s));
    const char* stop = lf ? static_cast<const char*>(lf) : end;
    const void* cr = std::memchr(s, '\r', size_t(stop - s));
    return cr ? static_cast<const char*>(cr) : stop;
}

// The start of the line after the line end e (CR LF counts once).
const char* NextLine(const char* e, const char* end)
{
    if (e == end)
        return end;
    if (*e == '\r' && e + 1 < end && e[1] == '\n')
        return e + 2;
    return e + 1;
}

// Whether the line's first token is "}", as the line reader sees it.
bool ClosesBlock(const char* s, const char* e)
{
    while (s < e && (*s == ' ' || *s == '\t'))
        ++s;
    if (s == e || (*s != '}' && *s != '"'))
        return false;
    if (*s == '}')
        return true;
    // A quoted first token.
    StringSeparator tokens;
    const std::string line(s, e);
    return tokens.Separate(line.c_str()) >= 1 && std::strcmp(tokens.Token(0), "}") == 0;
}

// Hands the room of a block's bytes back to spare once the block is done,
// when it is the bigger of the two.
struct KeepRoom {
    ZroBlockBytes& spare;
    ZroBlockBytes& bytes;
    ~KeepRoom()
    {
        if (bytes.room() > spare.room())
            spare.Swap(bytes);
    }
};

// A block's lines in memory.
struct BlockText {
    ZroBlockBytes bytes;
    // The bytes of the lines before the closing one.
    size_t size = 0;
    bool closed = false;
};

// The start of the first line in [from, end) whose first token is "}".
// Such a line starts with blanks and then "}" or a quote, which are rare
// inside a block, so only the lines around those bytes are looked at.
const char* FindClosingLine(const char* begin, const char* from, const char* end)
{
    const char* brace = nullptr;
    const char* quote = nullptr;
    for (const char* at = from; at < end;) {
        if (!brace || brace < at)
            brace = static_cast<const char*>(std::memchr(at, '}', size_t(end - at)));
        if (!quote || quote < at)
            quote = static_cast<const char*>(std::memchr(at, '"', size_t(end - at)));
        if (!brace)
            brace = end;
        if (!quote)
            quote = end;
        const char* mark = std::min(brace, quote);
        if (mark == end)
            return nullptr;
        const char* start = mark;
        while (start > begin && (start[-1] == ' ' || start[-1] == '\t'))
            --start;
        if ((start == begin || start[-1] == '\n' || start[-1] == '\r') && ClosesBlock(start, LineEnd(start, end)))
            return start;
        at = mark + 1;
    }
    return nullptr;
}

// Reads up to the closing line and leaves the stream at its start; false
// when the memory for the lines cannot be had. The block reads into the room
// of spare when that is big enough.
bool ReadBlockText(FILE* file, int64_t fileEnd, ZroBlockBytes& spare, BlockText& block)
{
    const long start = std::ftell(file);
    const int64_t left = start < 0 ? 0 : std::max<int64_t>(0, fileEnd - start);
    if (uint64_t(left) >= uint64_t(PTRDIFF_MAX))
        return false;
    // The first piece goes into room of its size, below the size that takes
    // huge pages: in a big file of many small objects each block would
    // otherwise fill a huge page for a few lines. A block that outgrows it
    // moves to room for the whole rest of the file, whose pages not read
    // into are never touched.
    size_t room = std::min(size_t(left) + 1, kFirstPiece);
    if (spare.room() >= room) {
        block.bytes.Swap(spare);
        room = block.bytes.room();
    } else if (!block.bytes.Allocate(room)) {
        return false;
    }
    char* bytes = block.bytes.get();
    size_t have = 0;
    size_t scanned = 0;
    size_t piece = kFirstPiece;
    for (bool end = left == 0;;) {
        if (!end) {
            const size_t want = std::min(piece, size_t(left) - have);
            if (have + want > room) {
                ZroBlockBytes grown;
                if (!grown.Allocate(size_t(left) + 1))
                    return false;
                std::memcpy(grown.get(), bytes, have);
                block.bytes.Swap(grown);
                bytes = block.bytes.get();
                room = size_t(left) + 1;
            }
            const size_t got = std::fread(bytes + have, 1, want, file);
            have += got;
            end = got < want || have == size_t(left);
            piece = std::min(piece * 2, kLargestPiece);
        }
        // Only whole lines are looked at until the file ends.
        const char* limit = bytes + have;
        if (!end) {
            while (limit > bytes + scanned && limit[-1] != '\n' && limit[-1] != '\r')
                --limit;
        }
        if (const char* closing = FindClosingLine(bytes, bytes + scanned, limit)) {
            block.closed = true;
            block.size = size_t(closing - bytes);
            std::fseek(file, start + long(block.size), SEEK_SET);
            return true;
        }
        scanned = size_t(limit - bytes);
        if (end)
            break;
    }
    block.size = have;
    return true;
}

// The lines of [begin, end), which starts at a line start; the last line
// may lack its end.
int64_t CountLines(const char* begin, const char* end)
{
    // Every LF ends a line, and so does a CR that no LF follows. Looking for
    // each line end apart cost more than the parse of its line, so the bytes
    // are taken 16 at a time, each lane counting up to 255 line ends.
    const size_t size = size_t(end - begin);
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i cr = _mm_set1_epi8('\r');
    int64_t lines = 0;
    size_t at = 0;
    while (at + 16 < size) {
        __m128i counts = _mm_setzero_si128();
        for (int run = 0; run < 255 && at + 16 < size; ++run, at += 16) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(begin + at));
            const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(begin + at + 1));
            const __m128i ends = _mm_or_si128(_mm_cmpeq_epi8(bytes, lf),
                                              _mm_andnot_si128(_mm_cmpeq_epi8(next, lf), _mm_cmpeq_epi8(bytes, cr)));
            counts = _mm_sub_epi8(counts, ends);
        }
        const __m128i sums = _mm_sad_epu8(counts, _mm_setzero_si128());
        lines += _mm_cvtsi128_si32(sums) + _mm_cvtsi128_si32(_mm_srli_si128(sums, 8));
    }
    for (; at < size; ++at)
        lines += begin[at] == '\n' || (begin[at] == '\r' && (at + 1 == size || begin[at + 1] != '\n'));
    return lines + (end > begin && end[-1] != '\n' && end[-1] != '\r');
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

const char* SkipBlanks(const char* s, const char* end)
{
    while (s < end && IsBlank(*s))
        ++s;
    return s;
}

// The lines the writer gives are read in one pass here, without the split
// into tokens; any other line makes these return null and goes through the
// split, which gives a line of these forms the same result.

// A vertex line of three plain decimals, more tokens after a blank ignored
// as the split ignores them. Returns where the line ends.
const char* ReadPlainVertexLine(const char* s, const char* end, MPoint& p)
{
    double xyz[3];
    for (double& v : xyz) {
        s = ReadShortDecimalPrefix(SkipBlanks(s, end), end, v);
        if (!s || (s < end && !IsBlank(*s) && *s != '\r' && *s != '\n'))
            return nullptr;
    }
    p = {float(xyz[0]), float(xyz[1]), float(xyz[2])};
    return s < end && IsBlank(*s) ? LineEnd(s, end) : s;
}

// A face line "n V(i ...)" of one to four corners given as plain decimals of
// at most nine digits and nothing after it. Returns where the line ends.
const char* ReadPlainFaceLine(const char* s, const char* end, ZroFaceLine& line)
{
    s = SkipBlanks(s, end);
    if (end - s < 2 || *s < '1' || *s > '4' || !IsBlank(s[1]))
        return nullptr;
    const int corners = *s - '0';
    s = SkipBlanks(s + 2, end);
    if (s == end || (*s != 'V' && *s != 'v'))
        return nullptr;
    s = SkipBlanks(s + 1, end);
    if (s == end || *s != '(')
        return nullptr;
    ++s;
    for (int k = 0; k < corners; ++k) {
        s = SkipBlanks(s, end);
        const char* digits = s;
        int index = 0;
        for (; s < end && *s >= '0' && *s <= '9' && s - digits < 9; ++s)
            index = index * 10 + (*s - '0');
        if (s == digits || s == end || (!IsBlank(*s) && *s != ')'))
            return nullptr;
        line.index[k] = index;
    }
    s = SkipBlanks(s, end);
    if (s == end || *s != ')')
        return nullptr;
    s = SkipBlanks(s + 1, end);
    if (s < end && *s != '\r' && *s != '\n')
        return nullptr;
    line.corners = corners;
    line.hasMaterial = line.hasUid = line.hasUv = line.hasColor = false;
    return s;
}

// Chunk c of a block: its bytes and the number of its first line.
struct Chunk {
    const char* begin;
    const char* end;
    int64_t firstLine = 0;
    int64_t lines = 0;
    // What the parse found: records made and the first fault.
    int made = 0;
    int error = kZroOk;
};

// Cuts the block at line starts into chunks of about equal size and counts
// their lines, which bound the records each may make.
std::vector<Chunk> CutBlock(const BlockText& block, int64_t& lines)
{
    const char* base = block.bytes.get();
    const char* end = base + block.size;
    // A guess of the line count from the bytes, enough to pick the chunks.
    const int64_t guess = int64_t(block.size / 24);
    const int64_t count = std::clamp<int64_t>(guess / gChunkLines, 1,
                                              int64_t(SharedThreadPool().ThreadCount()) * kChunksPerThread);
    std::vector<Chunk> chunks;
    const char* from = base;
    for (int64_t c = 1; c <= count; ++c) {
        const char* to = c == count ? end : base + size_t(int64_t(block.size) * c / count);
        if (to < from)
            to = from;
        if (to > base && to < end && to[-1] != '\n' && to[-1] != '\r')
            to = NextLine(LineEnd(to, end), end);
        // A CR just before the cut may have its LF just after it.
        if (to < end && to > base && to[-1] == '\r' && *to == '\n')
            ++to;
        Chunk chunk;
        chunk.begin = from;
        chunk.end = to;
        chunks.push_back(chunk);
        from = to;
    }
    SharedThreadPool().Run(int(chunks.size()), [&](int c) {
        chunks[size_t(c)].lines = CountLines(chunks[size_t(c)].begin, chunks[size_t(c)].end);
    });
    lines = 0;
    for (Chunk& chunk : chunks) {
        chunk.firstLine = lines;
        lines += chunk.lines;
    }
    return chunks;
}

// The capacity that adding records one at a time up to slot last would have
// grown capacity to.
int64_t GrownCapacity(int64_t capacity, int64_t last)
{
    while (capacity <= last)
        capacity = capacity * 2 + 64;
    return capacity;
}

bool RoomForVertices(MObject* object, int64_t more)
{
    const int64_t last = int64_t(object->vertexSlots) + more - 1;
    if (last < object->GetVertexCapacity())
        return true;
    const int64_t target = GrownCapacity(object->GetVertexCapacity(), last);
    return target <= INT_MAX && object->ResizeVertexBuffer(int(target), true);
}

bool RoomForFaces(MObject* object, int64_t more)
{
    const int64_t last = int64_t(object->faceSlots) + more - 1;
    if (last < object->GetFaceCapacity())
        return true;
    const int64_t target = GrownCapacity(object->GetFaceCapacity(), last);
    return target <= INT_MAX && object->ResizeFaceBuffer(int(target), true);
}

// Each chunk wrote its records from the slot of its first line on; lines
// without a record leave gaps, which are closed here. True when records
// moved, so their numbering must be redone.
template <typename T>
bool CloseGaps(T* slots, const std::vector<Chunk>& chunks, uint8_t* flags)
{
    int64_t to = 0;
    bool moved = false;
    for (const Chunk& c : chunks) {
        if (to != c.firstLine) {
            std::memmove(static_cast<void*>(slots + to), slots + c.firstLine, size_t(c.made) * sizeof(T));
            if (flags)
                std::memmove(flags + to, flags + c.firstLine, size_t(c.made));
            moved = true;
        }
        to += c.made;
    }
    return moved;
}

int TotalMade(const std::vector<Chunk>& chunks)
{
    int64_t made = 0;
    for (const Chunk& c : chunks)
        made += c.made;
    return int(made);
}

int FirstError(const std::vector<Chunk>& chunks)
{
    for (const Chunk& c : chunks) {
        if (c.error != kZroOk)
            return c.error;
    }
    return kZroOk;
}

// The slots past the records, written by a chunk before its records moved
// down, are zeroed again as fresh slots are.
template <typename T>
void ClearTail(T* slots, int64_t from, int64_t to)
{
    if (to > from)
        std::memset(static_cast<void*>(slots + from), 0, size_t(to - from) * sizeof(T));
}

} // namespace

void ZroBlockBytes::Swap(ZroBlockBytes& other)
{
    std::swap(data_, other.data_);
    std::swap(room_, other.room_);
}

bool ZroBlockBytes::Allocate(size_t bytes)
{
    Release();
    data_ = static_cast<char*>(VirtualAllocPages(bytes));
    room_ = data_ ? bytes : 0;
    return data_ != nullptr;
}

void ZroBlockBytes::Release()
{
    VirtualFreePages(data_, room_);
    data_ = nullptr;
    room_ = 0;
}

void SetZroChunkLines(int lines)
{
    gChunkLines = std::max(lines, 1);
}

int ReadZroVertexLines(FILE* file, int64_t fileEnd, MObject* object, ZroBlockBytes& spare)
{
    BlockText block;
    const KeepRoom keep{spare, block.bytes};
    if (!ReadBlockText(file, fileEnd, spare, block))
        return kZroCannotAdd;
    int64_t lines = 0;
    std::vector<Chunk> chunks = CutBlock(block, lines);
    if (lines > INT_MAX || !RoomForVertices(object, lines))
        return kZroCannotAdd;
    const int first = object->vertexSlots;
    const uint32_t uid = object->nextVertexUID;
    SharedThreadPool().Run(int(chunks.size()), [&](int c) {
        Chunk& chunk = chunks[size_t(c)];
        LineTokens tokens;
        int slot = first + int(chunk.firstLine);
        for (const char* s = chunk.begin; s < chunk.end;) {
            MPoint p;
            const char* e = ReadPlainVertexLine(s, chunk.end, p);
            bool vertex = e != nullptr;
            if (!vertex) {
                e = tokens.SplitLine(s, chunk.end, 3);
                vertex = tokens.Count() >= 3;
                if (vertex)
                    p = {float(tokens.GetFloat(0)), float(tokens.GetFloat(1)), float(tokens.GetFloat(2))};
            }
            if (vertex) {
                object->InitVertexSlot(slot, p, uid + uint32_t(slot - first));
                ++slot;
                ++chunk.made;
            }
            s = NextLine(e, chunk.end);
        }
    });
    const int made = TotalMade(chunks);
    MVertex* vertices = object->vertices.GetItems() + first;
    if (CloseGaps(vertices, chunks, nullptr)) {
        CloseGaps(object->faceLists.GetItems() + first, chunks, nullptr);
        for (int k = 0; k < made; ++k)
            vertices[k].uid = uid + uint32_t(k);
        ClearTail(vertices, made, lines);
        ClearTail(object->faceLists.GetItems() + first, made, lines);
    }
    object->TakeVertexUIDs(made);
    object->CommitVertexSlots(made);
    return block.closed ? kZroOk : kZroUnexpectedEnd;
}

int ReadZroFaceLines(FILE* file, int64_t fileEnd, MObject* object, int materialCount, bool& anyUid,
                     ZroBlockBytes& spare)
{
    BlockText block;
    const KeepRoom keep{spare, block.bytes};
    if (!ReadBlockText(file, fileEnd, spare, block))
        return kZroCannotAdd;
    int64_t lines = 0;
    std::vector<Chunk> chunks = CutBlock(block, lines);
    if (lines > INT_MAX || !RoomForFaces(object, lines))
        return kZroCannotAdd;
    const int first = object->faceSlots;
    const uint32_t uid = object->nextFaceUID;
    // Which faces carry their own uid.
    std::vector<uint8_t> ownUid(static_cast<size_t>(lines));
    SharedThreadPool().Run(int(chunks.size()), [&](int c) {
        Chunk& chunk = chunks[size_t(c)];
        LineTokens tokens;
        ZroFaceLine line;
        const MVertex* vertices = object->vertices.GetItems();
        const int vertexSlots = object->vertexSlots;
        int slot = first + int(chunk.firstLine);
        for (const char* s = chunk.begin; s < chunk.end;) {
            const char* e = ReadPlainFaceLine(s, chunk.end, line);
            if (!e) {
                e = tokens.SplitLine(s, chunk.end);
                if (tokens.Count() == 0) {
                    s = NextLine(e, chunk.end);
                    continue;
                }
                chunk.error = ReadZroFaceLine(tokens, line);
                if (chunk.error != kZroOk)
                    return;
            }
            s = NextLine(e, chunk.end);
            if (line.corners == 0)
                continue;
            for (int k = 0; k < line.corners; ++k) {
                const int v = line.index[k];
                if (v < 0 || v >= vertexSlots || vertices[v].refCount == 0) {
                    chunk.error = kZroCannotAdd;
                    return;
                }
            }
            object->InitFaceSlot(slot, line.corners, line.index, uid + uint32_t(slot - first));
            MFace& face = object->faces[slot];
            if (line.hasMaterial && line.material >= 0 && line.material < materialCount)
                face.material = line.material;
            if (line.hasUid) {
                face.uid = line.uid;
                ownUid[size_t(slot - first)] = 1;
            }
            if (line.hasUv)
                std::copy(line.uv, line.uv + line.corners, face.uv);
            if (line.hasColor)
                std::copy(line.color, line.color + line.corners, face.color);
            ++slot;
            ++chunk.made;
        }
    });
    if (const int error = FirstError(chunks); error != kZroOk)
        return error;
    const int made = TotalMade(chunks);
    MFace* faces = object->faces.GetItems() + first;
    const bool moved = CloseGaps(faces, chunks, ownUid.data());
    if (moved)
        ClearTail(faces, made, lines);
    anyUid = anyUid || std::find(ownUid.begin(), ownUid.begin() + made, 1) != ownUid.begin() + made;
    if (anyUid || moved) {
        // A face's own uid raises the numbers of the faces after it.
        for (int k = 0; k < made; ++k) {
            const uint32_t next = object->TakeFaceUIDs(1);
            if (ownUid[size_t(k)])
                object->RaiseNextFaceUID(faces[k].uid);
            else
                faces[k].uid = next;
        }
    } else {
        object->TakeFaceUIDs(made);
    }
    if (object->CommitFaceSlots(made, SharedThreadPool()) != made)
        return kZroCannotAdd;
    return block.closed ? kZroOk : kZroUnexpectedEnd;
}

int ReadZroVertexRecords(FILE* file, int64_t fileEnd, MObject* object, int count, ZroBlockBytes& spare)
{
    const long at = std::ftell(file);
    const int64_t bytes = int64_t(count) * 12;
    if (at < 0 || fileEnd - at < bytes)
        return kZroUnexpectedEnd;
    if (!RoomForVertices(object, count))
        return kZroCannotAdd;
    ZroBlockBytes records;
    const KeepRoom keep{spare, records};
    if (spare.room() >= size_t(bytes))
        records.Swap(spare);
    else if (bytes > 0 && !records.Allocate(size_t(bytes)))
        return kZroCannotAdd;
    if (std::fread(records.get(), 1, size_t(bytes), file) != size_t(bytes))
        return kZroUnexpectedEnd;
    const int first = object->vertexSlots;
    const uint32_t uid = object->nextVertexUID;
    const int chunks = int(std::clamp<int64_t>(count / gChunkLines, 1,
                                               int64_t(SharedThreadPool().ThreadCount()) * kChunksPerThread));
    SharedThreadPool().Run(chunks, [&](int c) {
        const int from = int(int64_t(c) * count / chunks);
        const int to = int(int64_t(c + 1) * count / chunks);
        for (int k = from; k < to; ++k) {
            // Least significant byte first.
            const unsigned char* r = reinterpret_cast<const unsigned char*>(records.get()) + 12 * size_t(k);
            float xyz[3];
            for (int i = 0; i < 3; ++i) {
                const unsigned char* b = r + 4 * i;
                const uint32_t bits =
                    uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
                std::memcpy(&xyz[i], &bits, sizeof bits);
            }
            object->InitVertexSlot(first + k, {xyz[0], xyz[1], xyz[2]}, uid + uint32_t(k));
        }
    });
    object->TakeVertexUIDs(count);
    object->CommitVertexSlots(count);
    return kZroOk;
}
