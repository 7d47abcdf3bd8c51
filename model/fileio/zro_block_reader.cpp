#include "model/fileio/zro_block_reader.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "foundation/line_tokens.h"
#include "foundation/thread_pool.h"
#include "foundation/tokenizer.h"
#include "model/fileio/zro_format.h"
#include "model/fileio/zro_lines.h"
#include "model/object.h"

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

// A block's lines in memory, with the start of every markStep-th line.
struct BlockText {
    std::unique_ptr<char[]> bytes;
    // The bytes of the lines before the closing one.
    size_t size = 0;
    bool closed = false;
    int64_t lines = 0;
    int64_t markStep = 1;
    std::vector<size_t> marks;
};

// Reads up to the closing line and leaves the stream at its start.
void ReadBlockText(FILE* file, int64_t fileEnd, BlockText& block)
{
    const long start = std::ftell(file);
    const int64_t left = start < 0 ? 0 : std::max<int64_t>(0, fileEnd - start);
    // The whole rest of the file is room enough; pages not read into are
    // never touched.
    block.bytes.reset(new char[size_t(left) + 1]);
    block.markStep = std::min(1024, gChunkLines);
    char* bytes = block.bytes.get();
    size_t have = 0;
    size_t scan = 0;
    size_t piece = kFirstPiece;
    for (bool end = left == 0; !block.closed;) {
        if (!end) {
            const size_t want = std::min(piece, size_t(left) - have);
            const size_t got = std::fread(bytes + have, 1, want, file);
            have += got;
            end = got < want || have == size_t(left);
            piece = std::min(piece * 2, kLargestPiece);
        }
        const char* limit = bytes + have;
        while (scan < have) {
            const char* s = bytes + scan;
            const char* e = LineEnd(s, limit);
            // A line whose end is not read yet, or a CR that may have an LF.
            if (!end && (e == limit || (*e == '\r' && e + 1 == limit)))
                break;
            if (ClosesBlock(s, e)) {
                block.closed = true;
                block.size = scan;
                break;
            }
            if (block.lines % block.markStep == 0)
                block.marks.push_back(scan);
            ++block.lines;
            scan = size_t(NextLine(e, limit) - bytes);
        }
        if (end)
            break;
    }
    if (block.closed)
        std::fseek(file, start + long(block.size), SEEK_SET);
    else
        block.size = have;
}

// Chunk c of a block: its bytes and the number of its first line.
struct Chunk {
    const char* begin;
    const char* end;
    int64_t firstLine;
    int64_t lines;
    // What the parse found: records made and the first fault.
    int made = 0;
    int error = kZroOk;
};

std::vector<Chunk> CutBlock(const BlockText& block)
{
    const int64_t wanted = std::max<int64_t>(1, block.lines / gChunkLines);
    const int64_t marks = int64_t(block.marks.size());
    const int64_t count =
        std::min({wanted, int64_t(SharedThreadPool().ThreadCount()) * kChunksPerThread, std::max<int64_t>(marks, 1)});
    std::vector<Chunk> chunks;
    const char* base = block.bytes.get();
    for (int64_t c = 0; c < count; ++c) {
        const int64_t from = c * marks / count;
        const int64_t to = (c + 1) * marks / count;
        Chunk chunk;
        chunk.begin = base + (from < marks ? block.marks[size_t(from)] : block.size);
        chunk.end = base + (to < marks ? block.marks[size_t(to)] : block.size);
        chunk.firstLine = from * block.markStep;
        chunk.lines = std::min(to * block.markStep, block.lines) - chunk.firstLine;
        chunks.push_back(chunk);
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

void SetZroChunkLines(int lines)
{
    gChunkLines = std::max(lines, 1);
}

int ReadZroVertexLines(FILE* file, int64_t fileEnd, MObject* object)
{
    BlockText block;
    ReadBlockText(file, fileEnd, block);
    if (block.lines > INT_MAX || !RoomForVertices(object, block.lines))
        return kZroCannotAdd;
    std::vector<Chunk> chunks = CutBlock(block);
    const int first = object->vertexSlots;
    const uint32_t uid = object->nextVertexUID;
    SharedThreadPool().Run(int(chunks.size()), [&](int c) {
        Chunk& chunk = chunks[size_t(c)];
        LineTokens tokens;
        int slot = first + int(chunk.firstLine);
        for (const char* s = chunk.begin; s < chunk.end;) {
            const char* e = LineEnd(s, chunk.end);
            if (tokens.Split(s, e, 3) >= 3) {
                const MPoint p{float(tokens.GetFloat(0)), float(tokens.GetFloat(1)), float(tokens.GetFloat(2))};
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
        ClearTail(vertices, made, block.lines);
        ClearTail(object->faceLists.GetItems() + first, made, block.lines);
    }
    object->TakeVertexUIDs(made);
    object->CommitVertexSlots(made);
    return block.closed ? kZroOk : kZroUnexpectedEnd;
}

int ReadZroFaceLines(FILE* file, int64_t fileEnd, MObject* object, int materialCount, bool& anyUid)
{
    BlockText block;
    ReadBlockText(file, fileEnd, block);
    if (block.lines > INT_MAX || !RoomForFaces(object, block.lines))
        return kZroCannotAdd;
    std::vector<Chunk> chunks = CutBlock(block);
    const int first = object->faceSlots;
    const uint32_t uid = object->nextFaceUID;
    // Which faces carry their own uid.
    std::vector<uint8_t> ownUid(size_t(block.lines));
    SharedThreadPool().Run(int(chunks.size()), [&](int c) {
        Chunk& chunk = chunks[size_t(c)];
        LineTokens tokens;
        ZroFaceLine line;
        const MVertex* vertices = object->vertices.GetItems();
        const int vertexSlots = object->vertexSlots;
        int slot = first + int(chunk.firstLine);
        for (const char* s = chunk.begin; s < chunk.end;) {
            const char* e = LineEnd(s, chunk.end);
            const char* next = NextLine(e, chunk.end);
            if (tokens.Split(s, e) == 0) {
                s = next;
                continue;
            }
            chunk.error = ReadZroFaceLine(tokens, line);
            if (chunk.error != kZroOk)
                return;
            s = next;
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
        ClearTail(faces, made, block.lines);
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
    if (object->CommitFaceSlots(made) != made)
        return kZroCannotAdd;
    return block.closed ? kZroOk : kZroUnexpectedEnd;
}

int ReadZroVertexRecords(FILE* file, int64_t fileEnd, MObject* object, int count)
{
    const long at = std::ftell(file);
    const int64_t bytes = int64_t(count) * 12;
    if (at < 0 || fileEnd - at < bytes)
        return kZroUnexpectedEnd;
    if (!RoomForVertices(object, count))
        return kZroCannotAdd;
    std::unique_ptr<unsigned char[]> records(new unsigned char[size_t(bytes)]);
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
            const unsigned char* r = records.get() + 12 * size_t(k);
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
