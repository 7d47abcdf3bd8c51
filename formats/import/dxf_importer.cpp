// ImportDXFFile: the 3DFACE entities of a DXF text file into one object;
// everything else in the file is passed over.
//
// The file is read whole and cut at line starts into pieces that the shared
// pool's threads read at once, each as if its first line were read outside
// an entity. Joined in file order, each piece is checked against where the
// reading of the pieces before it really ended: a piece whose start lay
// inside an entity that an earlier piece finished is good when it started no
// entity of its own before that point, and is read again from there when it
// did. Coordinates carry over from entity to entity, so the vertices that
// took one from before their piece get it then. The vertices and faces are
// then written into the object's slots on all threads, in file order.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "formats/import/file_bytes.h"
#include "formats/import/import_dialog.h"
#include "formats/import/import_entries.h"
#include "formats/import/filled_faces.h"
#include "formats/import/text_import.h"
#include "formats/import/text_lines.h"
#include "foundation/thread_pool.h"
#include "foundation/tokenizer.h"
#include "model/document.h"
#include "model/object.h"
#include "platform/files.h"
#include "platform/page_allocator.h"

namespace {

// Every 64th line outside an entity reports progress.
constexpr unsigned kProgressStep = 64;

// The bytes the tokenizer with its own separators keeps within a token,
// up to 0x7F: all but the line's end, NUL, blanks, quotes and separators.
// Bytes above are left to the tokenizer, whose double-byte characters may
// take a separator as their trail byte.
struct PlainBytes {
    bool plain[256] = {};
    constexpr PlainBytes()
    {
        for (int c = 1; c < 0x80; ++c)
            plain[c] = true;
        for (const char* c = "\n\r \t\"(),:;=[]{}"; *c; ++c)
            plain[static_cast<unsigned char>(*c)] = false;
    }
};

constexpr PlainBytes kPlain;

bool IsPlain(char c)
{
    return kPlain.plain[static_cast<unsigned char>(c)];
}

template <typename T>
using Array = std::vector<T, PageAllocator<T>>;

struct DxfFace {
    int32_t n;
    int32_t corner[4];
};

// What the reading of one piece found. Vertices are numbered within it.
struct DxfPiece {
    // Where its reading started, and the end of the piece: the reading
    // takes the lines that start before it, and an entity begun there to its
    // end.
    const char* from = nullptr;
    const char* end = nullptr;
    // Past the last line read, and the first line that began an entity.
    const char* stop = nullptr;
    const char* firstEntity = nullptr;
    Array<MPoint> vertices;
    Array<DxfFace> faces;
    // The start of every line read outside an entity.
    std::vector<const char*> passes;
    // Vertices that took coordinates from before the piece: bit 0 x, 1 y,
    // 2 z.
    std::vector<std::pair<int32_t, uint8_t>> inherited;
    // The coordinates at its end, and which of them it set.
    float last[3] = {};
    uint8_t set = 0;
};

// The reading of one piece, as the line loop and the entity reading of the
// format have it.
class DxfPieceReader {
public:
    DxfPieceReader(DxfPiece& piece, const char* from, const char* end, const char* fileEnd)
        : piece(piece), lines(from, fileEnd)
    {
        piece = DxfPiece();
        piece.from = from;
        piece.end = end;
    }

    void Read()
    {
        while (lines.Next() < piece.end) {
            piece.passes.push_back(lines.Next());
            const int count = ReadLine();
            if (count < 0)
                break;
            if (count > 0 && IsFaceEntity()) {
                if (!piece.firstEntity)
                    piece.firstEntity = lines.LineBegin();
                ReadEntity();
            }
        }
        piece.stop = lines.Next();
    }

private:
    // The next line's first token as [token, tokenEnd): -1 at the end of
    // the file, 0 for a line without tokens, else 1. A line whose first
    // token is plain text is read in place; others are split.
    int ReadLine()
    {
        if (!lines.NextLine())
            return -1;
        const char* s = lines.LineBegin();
        while (*s == ' ' || *s == '\t')
            ++s;
        const char* e = s;
        while (IsPlain(*e))
            ++e;
        if (e != s && !(static_cast<unsigned char>(*e) & 0x80)) {
            token = s;
            tokenEnd = e;
            return 1;
        }
        if (lines.SplitLine() == 0)
            return 0;
        token = lines.Token(0);
        tokenEnd = token + std::strlen(token);
        return 1;
    }

    bool IsFaceEntity() const
    {
        static const char kName[] = "3DFACE";
        if (tokenEnd - token != 6)
            return false;
        for (int k = 0; k < 6; ++k)
            if ((token[k] >= 'a' && token[k] <= 'z' ? char(token[k] - 'a' + 'A') : token[k]) != kName[k])
                return false;
        return true;
    }

    void SetCoordinate(int axis)
    {
        piece.last[axis] = ReadCoordinate(token, tokenEnd);
        piece.set |= uint8_t(1 << axis);
    }

    // Group codes until code 0, which ends the entity and whose value line,
    // the next entity's name, is left to the line loop. The corner values
    // carry over from corner to corner and from entity to entity.
    void ReadEntity()
    {
        DxfFace face{0, {}};
        for (;;) {
            const int count = ReadLine();
            if (count < 0)
                return;
            if (count == 0)
                continue;
            const int code = TokenToInt(token, tokenEnd);
            if (code == 0) {
                if (face.n >= 3)
                    piece.faces.push_back(face);
                return;
            }
            const int valueCount = ReadLine();
            if (valueCount < 0)
                return;
            const bool hasValue = valueCount > 0;
            if (code >= 10 && code <= 13) {
                if (hasValue)
                    SetCoordinate(0);
            } else if (code >= 20 && code <= 23) {
                if (hasValue)
                    SetCoordinate(1);
            } else if (code >= 30 && code <= 33) {
                if (hasValue)
                    SetCoordinate(2);
                if (face.n < 4) {
                    const int32_t v = int32_t(piece.vertices.size());
                    if (piece.set != 7)
                        piece.inherited.push_back({v, uint8_t(~piece.set & 7)});
                    piece.vertices.push_back({piece.last[0], piece.last[1], piece.last[2]});
                    face.corner[face.n++] = v;
                }
            }
        }
    }

    DxfPiece& piece;
    TextLines lines;
    const char* token = nullptr;
    const char* tokenEnd = nullptr;
};

// The pieces of text, read on the pool and joined: afterwards each piece
// holds what the reading of the whole file in one pass found in it.
void ReadPieces(const char* text, const char* textEnd, std::vector<DxfPiece>& pieces)
{
    const std::vector<const char*> starts = CutAtLineStarts(text, textEnd);
    const int count = int(starts.size()) - 1;
    pieces.resize(size_t(count));
    SharedThreadPool().Run(count, [&](int k) {
        DxfPieceReader(pieces[size_t(k)], starts[size_t(k)], starts[size_t(k) + 1], textEnd).Read();
    });
    // Where the one-pass reading stands, outside an entity.
    const char* truth = text;
    for (DxfPiece& piece : pieces) {
        if (truth >= piece.end) {
            // An entity ran over the whole piece.
            piece = DxfPiece();
            continue;
        }
        if (truth > piece.from) {
            if (piece.firstEntity && piece.firstEntity < truth) {
                DxfPieceReader(piece, truth, piece.end, textEnd).Read();
            } else {
                auto& p = piece.passes;
                p.erase(p.begin(), std::lower_bound(p.begin(), p.end(), truth));
            }
        }
        truth = piece.stop;
    }
    float carried[3] = {0.0f, 0.0f, 0.0f};
    for (DxfPiece& piece : pieces) {
        for (const auto& [v, axes] : piece.inherited) {
            MPoint& p = piece.vertices[size_t(v)];
            if (axes & 1)
                p.x = carried[0];
            if (axes & 2)
                p.y = carried[1];
            if (axes & 4)
                p.z = carried[2];
        }
        for (int a = 0; a < 3; ++a)
            if (piece.set & (1 << a))
                carried[a] = piece.last[a];
    }
}

// The pieces' vertices and faces into the object, in file order: the slots
// filled on the pool, then committed as one-by-one adds would have made
// them. False when the arrays cannot be had.
bool BuildObject(MObject& object, std::vector<DxfPiece>& pieces)
{
    std::vector<int64_t> vertexBase(pieces.size() + 1, 0), faceBase(pieces.size() + 1, 0);
    for (size_t k = 0; k < pieces.size(); ++k) {
        vertexBase[k + 1] = vertexBase[k] + int64_t(pieces[k].vertices.size());
        faceBase[k + 1] = faceBase[k] + int64_t(pieces[k].faces.size());
    }
    const int64_t vertices = vertexBase.back(), faces = faceBase.back();
    if (vertices >= INT_MAX || faces >= INT_MAX)
        return false;
    if ((vertices > 0 && !object.ResizeVertexBuffer(int(vertices), false)) ||
        (faces > 0 && !object.ResizeFaceBuffer(int(faces), false)))
        return false;
    const uint32_t vertexUid = object.nextVertexUID, faceUid = object.nextFaceUID;
    SharedThreadPool().Run(int(pieces.size()), [&](int k) {
        const DxfPiece& piece = pieces[size_t(k)];
        const int v0 = int(vertexBase[size_t(k)]), f0 = int(faceBase[size_t(k)]);
        for (size_t j = 0; j < piece.vertices.size(); ++j)
            object.InitVertexSlot(v0 + int(j), piece.vertices[j], vertexUid + uint32_t(v0) + uint32_t(j));
        for (size_t j = 0; j < piece.faces.size(); ++j) {
            const DxfFace& face = piece.faces[j];
            int corners[4];
            for (int c = 0; c < face.n; ++c)
                corners[c] = v0 + face.corner[c];
            object.InitFaceSlot(f0 + int(j), face.n, corners, faceUid + uint32_t(f0) + uint32_t(j));
        }
    });
    object.TakeVertexUIDs(int(vertices));
    object.CommitVertexSlots(int(vertices));
    CommitFilledFaces(object, int(faces), nullptr);
    return true;
}

// Before every 64th line read outside an entity, the first included, and
// before the read that found the end.
void ReportPasses(const std::vector<DxfPiece>& pieces, const ImportFileBytes& text, int64_t fileSize,
                  ImportProgressCallback progress, void* user)
{
    if (!progress || fileSize <= 0)
        return;
    uint64_t pass = 0;
    auto report = [&](const char* at) {
        if (pass++ % kProgressStep == 0)
            ReportImportProgress(progress, user,
                                 float(double(text.Offset() + (at - text.begin())) / double(fileSize)));
    };
    for (const DxfPiece& piece : pieces)
        for (const char* at : piece.passes)
            report(at);
    report(text.end());
}

} // namespace

MDocument* ImportDXFFile(const wchar_t* path, ImportProgressCallback progress, void* user)
{
    FILE* file = OpenFileW(path, "rb");
    if (!file)
        return nullptr;
    std::fseek(file, 0, SEEK_END);
    const long fileSize = std::ftell(file);
    std::rewind(file);

    auto document = std::make_unique<MDocument>();
    MObject* object = document->getObject(0);
    ImportFileBytes text;
    // A document that could not have its object or the file's text when
    // memory is short.
    if (!object || !text.Read(file)) {
        std::fclose(file);
        return nullptr;
    }
    std::fclose(file);
    object->SetName("");
    try {
        std::vector<DxfPiece> pieces;
        ReadPieces(text.begin(), text.end(), pieces);
        ReportPasses(pieces, text, fileSize, progress, user);
        if (!BuildObject(*object, pieces))
            return nullptr;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    ReportImportProgress(progress, user, 1.0f);

    MImportOptionValues values = MakeImportOptionValues(MImportDialogKind::Dxf);
    RunImportDialog(values, document.get(), GetImportDialogSetup(MImportDialogKind::Dxf).faceFlag);
    SaveImportOptionValues(values);
    // Also how a corner repeated as the fourth makes a triangle.
    object->OptimizeVertex(0.0001f, nullptr);
    return document.release();
}
