// LoaderZRO: the Object chunk with its vertex, vertex attribute and face
// blocks.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>

#include "foundation/tokenizer.h"
#include "model/document.h"
#include "model/fileio/document_reader.h"
#include "model/fileio/zro_block_reader.h"
#include "model/fileio/zro_lines.h"
#include "model/object.h"

namespace {

// A 32-bit float stored least significant byte first.
float LittleEndianFloat(const unsigned char* b)
{
    // Shifting the bytes together gives the same value on a host of either byte order: 00 00 80 3F
    // becomes 0x3F800000, which is 1.0f.
    const uint32_t bits = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// Slots for what an object holds and what a block announces.
int Room(int used, int more)
{
    // The sum is taken in 64 bits and capped, so 2,000,000,000 used and as many more give INT_MAX
    // instead of overflowing int.
    return int(std::min<int64_t>(int64_t(used) + more, INT_MAX));
}

// Vertices read from a binary block in one go.
constexpr int kVertexBatch = 4096;

// The fewest bytes an entry of a block takes: a text vertex line of three
// one-character tokens and its line end ("(((" is one), a binary record, a
// face line of one corner ("1 V(0)").
constexpr int kMinTextVertexBytes = 4;
constexpr int kBinaryVertexBytes = 12;
// Six characters and the line end.
constexpr int kMinFaceBytes = 7;

} // namespace

// Dispatches each line on its first token until the closing line. The number given to Match is the
// fewest tokens accepted. False means a malformed block line; other faults leave through Raise.
bool LoaderZRO::ReadObject(MObject* object)
{
    for (;;) {
        const int n = NextTokens();
        if (IsClosing()) {
            // Done last, since scale, rotation and translation may come in any order or not at
            // all.
            object->UpdateLocalMatrix();
            return true;
        }
        if (Match("uid", 2)) {
            object->uid = GetUnsigned(1);
        } else if (Match("patch", 2)) {
            const uint32_t type = GetUnsigned(1);
            // A larger type leaves patchType as it was.
            if (type <= 3)
                object->patchType = uint8_t(type);
        } else if (Match("segment", 2)) {
            const int segments = tokenizer->GetInt(1);
            // Zero is kept; a negative number becomes 1.
            object->patchSegment = segments < 0 ? 1 : segments;
        } else if (Match("visible", 2)) {
            object->visible = uint8_t(tokenizer->GetInt(1));
        } else if (Match("locking", 2)) {
            object->lock = uint8_t(tokenizer->GetInt(1));
        } else if (Match("shading", 2)) {
            object->shading = uint8_t(tokenizer->GetInt(1));
        } else if (Match("facet", 2)) {
            object->smoothAngle = float(tokenizer->GetFloat(1));
        } else if (Match("color", 4)) {
            float rgb[3];
            ColorAt(1, rgb);
            object->SetObjectColor(rgb);
        } else if (Match("color_type", 2)) {
            object->colorValid = tokenizer->GetInt(1);
        } else if (Match("mirror", 2)) {
            // A negative number wraps before the test: -1 becomes 255 and so falls back to 0.
            const uint8_t mode = uint8_t(tokenizer->GetInt(1));
            object->mirrorType = mode > 2 ? 0 : mode;
        } else if (Match("mirror_axis", 2)) {
            object->mirrorAxis = uint8_t(tokenizer->GetInt(1));
        } else if (Match("mirror_dis", 2)) {
            object->mirrorDistance = float(tokenizer->GetFloat(1));
        } else if (Match("lathe", 2)) {
            const uint8_t mode = uint8_t(tokenizer->GetInt(1));
            // Unlike the mirror type, a mode out of range becomes 3 here, not 0.
            object->latheType = mode > 3 ? 3 : mode;
        } else if (Match("lathe_axis", 2)) {
            const uint8_t axis = uint8_t(tokenizer->GetInt(1));
            object->latheAxis = axis > 2 ? 0 : axis;
        } else if (Match("lathe_seg", 2)) {
            object->latheSegment = std::max(tokenizer->GetInt(1), 3);
        } else if (Match("depth", 2)) {
            // Checked against the objects before it once the chunk is read.
            object->depth = tokenizer->GetInt(1);
        } else if (Match("folding", 2)) {
            object->folding = uint8_t(tokenizer->GetInt(1));
        } else if (Match("scale", 4)) {
            object->scaling = PointAt(1);
        } else if (Match("rotation", 4)) {
            const MPoint r = PointAt(1);
            object->rotation = ZRAngle(r.x, r.y, r.z);
        } else if (Match("translation", 4)) {
            object->translation = PointAt(1);
        } else if (Match("vertex", 3) || Match("BVertex", 3)) {
            if (!EndsWithBrace())
                return false;
            const bool binary = Match("BVertex", 3);
            const int count = tokenizer->GetInt(1);
            const int bytes = binary ? kBinaryVertexBytes : kMinTextVertexBytes;
            // The count is only what the file claims. The verdict is taken now and acted on after
            // the block, while ReserveCount settles how much room to ask for.
            const bool held = FileCanHold(count, bytes);
            const int reserve = ReserveCount(count, bytes);
            // Room is asked for on top of the slots in use, because a further vertex block
            // appends: 200 held and 100 announced ask for 300.
            if (reserve >= 1 && !object->ResizeVertexBuffer(Room(object->vertexSlots, reserve), false))
                Raise(kZroCannotAdd);
            if (!binary)
                ReadVertex(object);
            else if (!ReadBVertex(object))
                return false;
            // Checked once the block is read, so that a file cut short
            // fails as one that ends early.
            if (!held)
                Raise(kZroBadCount);
        } else if (Match("vertexattr", 2)) {
            if (!EndsWithBrace())
                return false;
            // The count may be missing, and token 1 is then the brace. It is not added to the
            // slots in use, since attributes describe vertices the object already has.
            const int reserve = n >= 3 ? ReserveCount(tokenizer->GetInt(1), 2) : 0;
            if (reserve >= 1 && !object->ResizeVertexBuffer(reserve, false))
                Raise(kZroCannotAdd);
            ReadVertexAttr(object);
        } else if (Match("face", 2)) {
            if (!EndsWithBrace())
                return false;
            const int count = n >= 3 ? tokenizer->GetInt(1) : 0;
            const bool held = FileCanHold(count, kMinFaceBytes);
            const int reserve = ReserveCount(count, kMinFaceBytes);
            if (reserve >= 1 && !object->ResizeFaceBuffer(Room(object->faceSlots, reserve), false))
                Raise(kZroCannotAdd);
            // The vertex block has to come first: a corner that names a slot not yet filled fails
            // the load.
            ReadFace(object);
            if (!held)
                Raise(kZroBadCount);
        } else {
            // Unknown keywords, and known ones with too few tokens, are passed over instead of
            // failing the load.
            SkipBlock(n);
        }
    }
}

void LoaderZRO::ReadVertex(MObject* object)
{
    // With fileEnd known, the whole block is read into memory and parsed on the thread pool;
    // otherwise it goes line by line. Both ways take the first three tokens and give no vertex for
    // a shorter line.
    if (fileEnd > 0) {
        if (const int code = ReadZroVertexLines(file, fileEnd, object, blockRoom); code != kZroOk)
            Raise(code);
        // The bulk reader leaves the stream at the start of the "}" line. Left unread, it would
        // end the loop in ReadObject and cut the object short.
        NextTokens();  // the closing line
        return;
    }
    for (;;) {
        const int n = NextTokens();
        if (IsClosing())
            return;
        if (n >= 3 && object->AddVertex(PointAt(0)) < 0)
            Raise(kZroCannotAdd);
    }
}

bool LoaderZRO::ReadBVertex(MObject* object)
{
    for (;;) {
        const int n = NextTokens();
        if (IsClosing())
            return true;
        if (Match("Vector", 5)) {
            // In "Vector 8 [96]" the count 8 is token 1. The number in brackets is not used, as a
            // record has a fixed 12 bytes.
            if (!Is(n - 3, "[") || !Is(n - 1, "]"))
                return false;
            const int count = tokenizer->GetInt(1);
            if (count > 0)
                ReadVertexBlock(object, count);
        } else if (Match("weit", 2)) {
            // This block ends at the first line whose last token closes it.
            for (;;) {
                const int m = NextTokens();
                if (std::strcmp(Token(m - 1), "}") == 0)
                    break;
                // The index counts from the object's first slot, not from the start of this block;
                // one out of range is ignored.
                const int i = tokenizer->GetInt(0);
                if (m >= 2 && i >= 0 && i < object->vertexSlots)
                    object->vertices[i].weight = float(tokenizer->GetFloat(1));
            }
        } else {
            SkipBlock(n);
        }
    }
}

void LoaderZRO::ReadVertexBlock(MObject* object, int count)
{
    if (fileEnd > 0) {
        // The bytes left are compared with 12 * count before anything is allocated or added, so a
        // block cut short adds no vertices on this path.
        if (const int code = ReadZroVertexRecords(file, fileEnd, object, count, blockRoom); code != kZroOk)
            Raise(code);
        return;
    }
    // The raw records start right after the line's LF.
    unsigned char batch[kVertexBatch * 12];
    for (int done = 0; done < count;) {
        // A count of 10000 is read as 4096, 4096 and 1808 records.
        const int n = std::min(count - done, kVertexBatch);
        if (std::fread(batch, 12, size_t(n), file) != size_t(n))
            Raise(kZroUnexpectedEnd);
        for (int k = 0; k < n; ++k) {
            const unsigned char* r = batch + 12 * k;
            const MPoint p{LittleEndianFloat(r), LittleEndianFloat(r + 4), LittleEndianFloat(r + 8)};
            if (object->AddVertex(p) < 0)
                Raise(kZroCannotAdd);
        }
        done += n;
    }
}

void LoaderZRO::ReadVertexAttr(MObject* object)
{
    // The sub-block lines need not end with "{".
    for (;;) {
        // Each sub-block reader must consume its own closing line, or this loop would take that
        // line for the end of the whole block.
        const int n = NextTokens();
        if (IsClosing())
            return;
        if (Match("uid", 2))
            ReadVertexUid(object);
        else if (Match("color", 2))
            SkipVertexColor();
        else if (Match("weit", 2))
            ReadVertexWeight(object);
        else
            SkipBlock(n);
    }
}

void LoaderZRO::ReadVertexUid(MObject* object)
{
    // Every line is the next vertex, an empty one too. The writer puts one
    // uid on a line; a line of two or more tokens carries it second.
    for (int i = 0;; ++i) {
        const int n = NextLine();
        if (IsClosing())
            break;
        // An unused slot still uses up its line, which keeps line i and slot i in step. Lines past
        // the last slot are ignored.
        if (n >= 1 && i < object->vertexSlots && object->vertices[i].refCount != 0)
            object->vertices[i].uid = GetUnsigned(n >= 2 ? 1 : 0);
    }
    // The uids were written straight into the vertices, so the map from uid to vertex no longer
    // matches them.
    object->vertexUIDMapDirty = 1;
    object->RebuildVertexUIDMap();
}

void LoaderZRO::SkipVertexColor()
{
    // The line is read before the test because the current one is still the line that opened the
    // block.
    do
        NextTokens();
    while (!IsClosing());
}

void LoaderZRO::ReadVertexWeight(MObject* object)
{
    for (;;) {
        const int n = NextTokens();
        if (IsClosing())
            return;
        const int i = tokenizer->GetInt(0);
        if (n >= 2 && i >= 0 && i < object->vertexSlots)
            object->vertices[i].weight = float(tokenizer->GetFloat(1));
    }
}

// Both paths below interpret tokens with ReadZroFaceLine. anyUid gathers whether some face brought
// its own uid, so that the map is rebuilt at most once, after the last face.
void LoaderZRO::ReadFace(MObject* object)
{
    bool anyUid = false;
    if (fileEnd > 0) {
        // Material indices are checked against materialCount, so the document's materials must be
        // loaded before its faces.
        const int code = ReadZroFaceLines(file, fileEnd, object, document->materialCount, anyUid, blockRoom);
        if (code != kZroOk)
            Raise(code);
        NextTokens();  // the closing line
    } else {
        for (;;) {
            NextTokens();
            if (IsClosing())
                break;
            ReadFaceLine(object, anyUid);
        }
    }
    if (anyUid)
        object->RebuildFaceUIDMap();
}

void LoaderZRO::ReadFaceLine(MObject* object, bool& anyUid)
{
    ZroFaceLine line;
    if (const int code = ReadZroFaceLine(SeparatorTokens(*tokenizer), line); code != kZroOk)
        Raise(code);
    // A line without corners makes no face and is no error.
    if (line.corners == 0)
        return;
    const int f = object->AddFace(line.corners, line.index);
    // Raise must not return here, as f is used as an index right after.
    if (f < 0)
        Raise(kZroCannotAdd);
    MFace& face = object->faces[f];
    // An index outside the material list leaves the face with the material AddFace gave it.
    if (line.hasMaterial && line.material >= 0 && line.material < document->materialCount)
        face.material = line.material;
    if (line.hasUid) {
        face.uid = line.uid;
        // Moves the counter on, so that faces added later are not numbered with a uid the file has
        // already used.
        object->RaiseNextFaceUID(face.uid);
        anyUid = true;
    }
    if (line.hasUv)
        std::copy(line.uv, line.uv + line.corners, face.uv);
    if (line.hasColor)
        std::copy(line.color, line.color + line.corners, face.color);
}
