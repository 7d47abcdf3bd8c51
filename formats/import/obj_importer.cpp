// ImportOBJFile: a Wavefront OBJ model into one object, with the materials
// of the libraries it names.
//
// The file is read whole and cut at line starts into pieces that the shared
// pool's threads read at once, each as if its first line began a statement.
// A face's corners are kept as written and checked against the vertex and
// texture counts once the counts of the pieces before are known. Joined in
// file order, a piece that the reading before it entered with a face's
// continuation lines is read again from where that reading ended, and a
// piece that stopped at a continuation whose taking hung on a corner it
// could not check goes on from there with the counts known. The material
// statements are then taken in file order, and the vertices and faces are
// written into the object's slots on all threads.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "formats/import/chunk_list.h"
#include "formats/import/file_bytes.h"
#include "formats/import/import_dialog.h"
#include "formats/import/import_entries.h"
#include "formats/import/mtl_reader.h"
#include "formats/import/filled_faces.h"
#include "formats/import/text_import.h"
#include "formats/import/text_lines.h"
#include "foundation/mvector.h"
#include "foundation/poly_face.h"
#include "foundation/thread_pool.h"
#include "foundation/tokenizer.h"
#include "model/document.h"
#include "model/material.h"
#include "model/object.h"
#include "platform/files.h"
#include "platform/page_allocator.h"

namespace {

// Progress before every 128th statement line.
constexpr uint64_t kProgressStep = 128;
// A face of more corners is not kept.
constexpr size_t kMostCorners = size_t(1) << 28;

template <typename T>
using Array = std::vector<T, PageAllocator<T>>;

// One "/"-separated field of a face token: digits accumulate, a '-'
// anywhere makes it negative, other characters are ignored.
struct FaceField {
    int64_t number = 0;
    bool negative = false;
    bool overflow = false;
};

void AddFieldCharacter(FaceField& field, char c)
{
    if (c >= '0' && c <= '9') {
        field.number = field.number * 10 + (c - '0');
        if (field.number > INT_MAX) {
            field.overflow = true;
            field.number = INT_MAX;
        }
    } else if (c == '-') {
        field.negative = true;
    }
}

const char* ReadFaceField(const char* p, FaceField& field)
{
    for (; *p && *p != '/'; ++p)
        AddFieldCharacter(field, *p);
    return *p == '/' ? p + 1 : p;
}

// A field kept for later: n for the number n, -n for a negative field,
// kPastInt for a number past the int range; 0 for no texture entry.
constexpr int32_t kPastInt = INT32_MIN;

int32_t FieldCode(const FaceField& f)
{
    if (f.overflow)
        return kPastInt;
    return f.negative ? -int32_t(f.number) : int32_t(f.number);
}

// The 0-based index a field's code names among count entries; -1 when it
// names none.
int64_t CodeIndex(int32_t code, int64_t count)
{
    if (code == kPastInt)
        return -1;
    const int64_t index = code < 0 ? count + code : int64_t(code) - 1;
    return index >= 0 && index < count ? index : -1;
}

// Byte classes of the lines read in place. A quote or a NUL would make the
// tokenizer cut the line otherwise, so such a line is left to it.
enum ByteClass : unsigned char { kOther, kDigit, kBlank, kEnd, kSlash, kMinus, kTokenize };

struct ByteClasses {
    unsigned char of[256] = {};
    constexpr ByteClasses()
    {
        for (int c = '0'; c <= '9'; ++c)
            of[c] = kDigit;
        of[int(' ')] = of[int('\t')] = kBlank;
        of[int('\n')] = of[int('\r')] = kEnd;
        of[int('/')] = kSlash;
        of[int('-')] = kMinus;
        of[int('"')] = of[0] = kTokenize;
    }
};

constexpr ByteClasses kClasses;

inline unsigned char ClassOf(char c)
{
    return kClasses.of[static_cast<unsigned char>(c)];
}

inline const char* SkipBlanks(const char* p)
{
    while (ClassOf(*p) == kBlank)
        ++p;
    return p;
}

// A "mtllib" or "usemtl" statement, taken when the pieces are joined.
struct MaterialStatement {
    const char* line;
    bool library;
};

// A face line in a piece's stream: its corner count n (made negative once
// a corner is found to name no vertex), the piece's vertex and texture
// entry counts and material statements before it, then for each corner its
// vertex and texture codes.
constexpr size_t kFaceHeader = 4;

// What the reading of one piece found. Vertices and texture entries are
// counted within it.
struct ObjPiece {
    // Where its reading started, and the end of the piece: the reading
    // takes the lines that start before it, and a face continued past it to
    // its last line.
    const char* from = nullptr;
    const char* end = nullptr;
    // Past the last line read.
    const char* stop = nullptr;
    // A face line whose continuation is taken only when a corner before it
    // names a vertex, which the piece alone cannot tell: the reading stopped
    // before that line.
    const char* unsure = nullptr;
    ChunkList<MPoint> vertices;
    ChunkList<MCoordinate> uvs;
    // Each face's record whole in one run.
    ChunkList<int32_t> faces;
    std::vector<MaterialStatement> statements;
    // The start of every statement line read, from from.
    ChunkList<uint32_t> lines;

    // Once joined: the counts before the piece, and the current material
    // at its start and after each of its material statements.
    int64_t vertexBase = 0;
    int64_t uvBase = 0;
    int startMaterial = -1;
    std::vector<int> materials;

    // Once checked: the faces the piece adds, and the triangles of its
    // polygons of more than four corners with their count for each.
    int64_t faceCount = 0;
    ChunkList<MTriIndex> triangles;
    ChunkList<int32_t> triangleCounts;
};

// The reading of a piece, or of its rest, as the statement loop and the
// face reading of the format have it.
class ObjPieceReader {
public:
    // Reads from at: the piece anew from there, or, when resume is set, the
    // piece's stopped reading on. countsBefore, when given, holds the
    // vertex and texture entry counts before the piece; then every corner
    // is checked as it is read.
    ObjPieceReader(ObjPiece& piece, const char* at, const char* fileEnd, bool resume, const int64_t* countsBefore)
        : piece(piece), lines(at, fileEnd), known(countsBefore != nullptr)
    {
        lines.SetSeparators(nullptr);
        if (known) {
            verticesBefore = countsBefore[0];
            uvsBefore = countsBefore[1];
        }
        if (!resume) {
            const char* end = piece.end;
            piece = ObjPiece();
            piece.from = at;
            piece.end = end;
        }
        piece.unsure = nullptr;
    }

    void Read()
    {
        while (lines.Next() < piece.end) {
            statement = lines.Next();
            lines.NextLine();
            if (!ReadInPlace(lines.LineBegin(), lines.LineEnd()))
                ReadStatement();
            if (piece.unsure) {
                piece.stop = statement;
                return;
            }
            piece.lines.push_back(uint32_t(statement - piece.from));
        }
        piece.stop = lines.Next();
    }

private:
    void ReadStatement()
    {
        if (lines.SplitLine() == 0)
            return;
        if (lines.MatchCommand("v", 4)) {
            const float x = ReadCoordinate(lines, 1), y = ReadCoordinate(lines, 2), z = ReadCoordinate(lines, 3);
            piece.vertices.push_back({x, y, z});
        } else if (lines.MatchCommand("vt", 3)) {
            piece.uvs.push_back({ReadCoordinate(lines, 1), ReadCoordinate(lines, 2)});
        } else if (lines.MatchCommand("f", 4)) {
            if (ReadCorners())
                AddFace();
        } else if (lines.MatchCommand("mtllib", 2)) {
            piece.statements.push_back({lines.LineBegin(), true});
        } else if (lines.MatchCommand("usemtl", 2)) {
            piece.statements.push_back({lines.LineBegin(), false});
        }
    }

    // A "v", "vt" or "f" statement read straight from the line [s, end),
    // whose end byte is readable, as the tokenizer would read it; false
    // leaves the line to the tokenizer (another statement, a quote, a NUL, a
    // continuation).
    bool ReadInPlace(const char* s, const char* end)
    {
        s = SkipBlanks(s);
        const char c0 = char(s[0] | 0x20);
        if (c0 == 'f' && ClassOf(s[1]) == kBlank)
            return ReadFaceInPlace(s + 1);
        if (c0 != 'v')
            return false;
        int wanted = 3;
        if (ClassOf(s[1]) == kBlank) {
            ++s;
        } else if ((s[1] | 0x20) == 't' && ClassOf(s[2]) == kBlank) {
            s += 2;
            wanted = 2;
        } else {
            return false;
        }
        float values[3];
        for (int k = 0; k < wanted; ++k) {
            s = SkipBlanks(s);
            // Too few values: no statement.
            if (s == end)
                return true;
            const char* token = s;
            s = ReadShortCoordinate(token, end, values[k]);
            if (s && ClassOf(*s) <= kEnd && ClassOf(*s) >= kBlank)
                continue;
            for (s = token; ClassOf(*s) != kBlank && ClassOf(*s) != kEnd; ++s)
                if (ClassOf(*s) == kTokenize)
                    return false;
            values[k] = ReadCoordinate(token, s);
        }
        if (wanted == 3) {
            piece.vertices.push_back({values[0], values[1], values[2]});
        } else {
            piece.uvs.push_back({values[0], values[1]});
        }
        return true;
    }

    // Whether a vertex code names a vertex of those read so far: 1 when it
    // does, 0 when it does not, -1 when that hangs on the count before the
    // piece, which only adds to those of the piece.
    int NamesVertex(int32_t code) const
    {
        const int64_t here = int64_t(piece.vertices.size());
        if (known)
            return CodeIndex(code, verticesBefore + here) >= 0;
        if (code == kPastInt)
            return 0;
        return CodeIndex(code, here) >= 0 ? 1 : -1;
    }

    // The corner of the fields read: false when it names no vertex.
    bool AddCorner(const FaceField& vertex, const FaceField& texture)
    {
        const int32_t code = FieldCode(vertex);
        const int names = NamesVertex(code);
        if (names == 0)
            return false;
        unchecked |= names < 0;
        corners.push_back(code);
        uvCodes.push_back(texture.number >= 1 ? FieldCode(texture) : 0);
        return true;
    }

    // At a continuation: false, and the piece's reading stops, when whether
    // it is taken is not known yet.
    bool MayContinue()
    {
        if (!unchecked)
            return true;
        piece.unsure = statement;
        return false;
    }

    // The corners of an "f" line after its command, as ReadCorners takes
    // them.
    bool ReadFaceInPlace(const char* s)
    {
        StartFace();
        int tokens = 1;
        // Once a field names no vertex the rest of the line is not read as
        // corners, so a later "\\" continues nothing.
        bool skipped = false;
        for (;;) {
            s = SkipBlanks(s);
            if (ClassOf(*s) == kEnd)
                break;
            if (!skipped && *s == '\\')
                return false;
            ++tokens;
            FaceField fields[3];
            int field = 0;
            for (;;) {
                const unsigned char k = ClassOf(*s);
                if (k == kDigit) {
                    // Digits are most of a token: a run of them at once,
                    // as AddFieldCharacter takes them, in a local.
                    // Fields past the second are read but not used.
                    FaceField& f = fields[field];
                    int64_t number = f.number;
                    bool overflow = f.overflow;
                    do {
                        number = number * 10 + (*s++ - '0');
                        if (number > INT_MAX) {
                            overflow = true;
                            number = INT_MAX;
                        }
                    } while (ClassOf(*s) == kDigit);
                    f.number = number;
                    f.overflow = overflow;
                    continue;
                }
                if (k == kBlank || k == kEnd)
                    break;
                if (k == kTokenize)
                    return false;
                if (k == kSlash)
                    field = field < 2 ? field + 1 : 2;
                else if (k == kMinus)
                    fields[field].negative = true;
                ++s;
            }
            if (skipped || fields[0].number == 0)
                continue;
            skipped = !AddCorner(fields[0], fields[1]);
        }
        if (tokens >= 4 && !skipped)
            AddFace();
        return true;
    }

    // Corners and their texture entries, or false when a vertex field names
    // no vertex: then the whole polygon is skipped.
    bool ReadCorners()
    {
        StartFace();
        for (int t = 1;;) {
            if (t >= lines.TokenCount())
                return true;
            const char* token = lines.Token(t);
            if (token[0] == '\\') {
                if (!MayContinue())
                    return false;
                if (lines.ReadLine() < 0)
                    return true;
                t = 0;
                continue;
            }
            ++t;
            FaceField vertex, texture;
            const char* rest = ReadFaceField(token, vertex);
            ReadFaceField(rest, texture);
            if (vertex.number == 0)
                continue;
            if (!AddCorner(vertex, texture))
                return false;
        }
    }

    void StartFace()
    {
        corners.clear();
        uvCodes.clear();
        unchecked = false;
    }

    void AddFace()
    {
        const size_t n = corners.size();
        if (n < 3 || n > kMostCorners)
            return;
        int32_t* s = piece.faces.Append(kFaceHeader + 2 * n);
        s[0] = int32_t(n);
        s[1] = int32_t(piece.vertices.size());
        s[2] = int32_t(piece.uvs.size());
        s[3] = int32_t(piece.statements.size());
        for (size_t k = 0; k < n; ++k) {
            s[kFaceHeader + 2 * k] = corners[k];
            s[kFaceHeader + 2 * k + 1] = uvCodes[k];
        }
    }

    ObjPiece& piece;
    TextLines lines;
    bool known;
    int64_t verticesBefore = 0;
    int64_t uvsBefore = 0;
    // The start of the statement line being read.
    const char* statement = nullptr;
    std::vector<int32_t> corners;
    std::vector<int32_t> uvCodes;
    // A corner kept whose vertex the piece alone cannot check.
    bool unchecked = false;
};

// The material statements, taken in file order.
class ObjMaterials {
public:
    ObjMaterials(MDocument* document, const std::wstring& path, bool utf8)
        : document(document), folder(FolderOf(path)), utf8(utf8)
    {
    }

    // The statement on the line at line, whose text runs to fileEnd.
    void Take(const MaterialStatement& statement, const char* fileEnd)
    {
        TextLines line(statement.line, fileEnd);
        line.SetSeparators(nullptr);
        line.ReadLine();
        if (statement.library)
            ReadLibrary(line);
        else
            UseMaterial(line.Token(1));
    }

    int Current() const { return currentMaterial; }

private:
    bool TryLibrary(const std::wstring& name)
    {
        if (name.empty())
            return false;
        const bool absolute = name[0] == L'/' || name[0] == L'\\';
        if (!absolute && !folder.empty() && FileExists(folder + name))
            return ReadMTLFile(document, (folder + name).c_str(), utf8);
        if (FileExists(name))
            return ReadMTLFile(document, name.c_str(), utf8);
        return false;
    }

    // The OBJ's folder first, then as given; a name with blanks is the rest
    // of the line.
    void ReadLibrary(const StringSeparator& tokens)
    {
        if (TryLibrary(WideFileName(tokens.Token(1), utf8)) || tokens.TokenCount() < 3)
            return;
        std::string rest = tokens.Token(1);
        for (int t = 2; t < tokens.TokenCount(); ++t)
            rest.append(" ").append(tokens.Token(t));
        TryLibrary(WideFileName(rest.c_str(), utf8));
    }

    void UseMaterial(const char* token)
    {
        // Compared as stored: cut to the material name's 31 bytes.
        MMaterial probe;
        probe.SetName(DocumentName(token, utf8).c_str());
        if (lastMaterialName == probe.name && document->isValidMaterial(currentMaterial))
            return;
        lastMaterialName = probe.name;
        int index = document->getMaterialIndexByName(probe.name);
        if (index < 0) {
            auto material = std::make_unique<MMaterial>();
            material->SetName(probe.name);
            index = document->addMaterial(material.get());
            if (index >= 0)
                material.release();
        }
        currentMaterial = index;
    }

    MDocument* document;
    std::wstring folder;
    bool utf8;
    int currentMaterial = -1;
    std::string lastMaterialName;
};

// The pieces of text, read on the pool and joined: afterwards each piece
// holds what the reading of the whole file in one pass found in it, with
// the counts before it and its materials.
void ReadPieces(const char* text, const char* textEnd, ObjMaterials& materials, std::vector<ObjPiece>& pieces)
{
    const std::vector<const char*> starts = CutAtLineStarts(text, textEnd);
    const int count = int(starts.size()) - 1;
    pieces.resize(size_t(count));
    SharedThreadPool().Run(count, [&](int k) {
        ObjPiece& piece = pieces[size_t(k)];
        piece.end = starts[size_t(k) + 1];
        ObjPieceReader(piece, starts[size_t(k)], textEnd, false, nullptr).Read();
    });
    // Where the one-pass reading stands, at a statement line.
    const char* truth = text;
    int64_t counts[2] = {0, 0};
    for (ObjPiece& piece : pieces) {
        if (truth >= piece.end) {
            // A face's continuation lines ran over the whole piece.
            const char* end = piece.end;
            piece = ObjPiece();
            piece.from = piece.stop = truth;
            piece.end = end;
        } else if (truth > piece.from) {
            ObjPieceReader(piece, truth, textEnd, false, counts).Read();
        } else if (piece.unsure) {
            ObjPieceReader(piece, piece.unsure, textEnd, true, counts).Read();
        }
        piece.vertexBase = counts[0];
        piece.uvBase = counts[1];
        counts[0] += int64_t(piece.vertices.size());
        counts[1] += int64_t(piece.uvs.size());
        truth = piece.stop;
    }
    for (ObjPiece& piece : pieces) {
        piece.startMaterial = materials.Current();
        for (const MaterialStatement& statement : piece.statements) {
            materials.Take(statement, textEnd);
            piece.materials.push_back(materials.Current());
        }
    }
}

// Checks the corners of the piece's faces against the vertices before them,
// marks the faces that name one that is not, and cuts the polygons of more
// than four corners into triangles over the object's vertices.
void CheckFaces(ObjPiece& piece, const MObject& object)
{
    MVector<MTriIndex> triangles(nullptr);
    int64_t count = 0;
    piece.faces.ForEachRun([&](int32_t* run, size_t size) {
        for (size_t at = 0; at < size;) {
            int32_t* h = run + at;
            const int32_t n = h[0];
            const int64_t vertices = piece.vertexBase + h[1];
            const int32_t* c = h + kFaceHeader;
            at += kFaceHeader + 2 * size_t(n);
            bool named = true;
            for (int32_t k = 0; k < n && named; ++k)
                named = CodeIndex(c[2 * k], vertices) >= 0;
            if (!named) {
                h[0] = -n;
            } else if (n <= 4) {
                ++count;
            } else {
                MPolyFace polygon(nullptr);
                for (int32_t k = 0; k < n; ++k)
                    polygon.AddPoint(object.vertices[CodeIndex(c[2 * k], vertices)].pos);
                triangles.SetCount(0);
                polygon.Triangulate(&triangles);
                const int made = triangles.GetCount();
                for (int i = 0; i < made; ++i)
                    piece.triangles.push_back(triangles[i]);
                piece.triangleCounts.push_back(made);
                count += made;
            }
        }
    });
    piece.faceCount = count;
}

// The piece's faces into the slots from first on, as adds one by one would
// have made them: corners, material and texture coordinates. Its records go
// afterwards.
void WriteFaces(ObjPiece& piece, MObject& object, const Array<MCoordinate>& uvs, int first, uint32_t uidBase)
{
    // The triangles of the polygons, in order.
    std::vector<const MTriIndex*> triangleRuns;
    std::vector<size_t> triangleRunSizes;
    piece.triangles.ForEachRun([&](const MTriIndex* run, size_t size) {
        triangleRuns.push_back(run);
        triangleRunSizes.push_back(size);
    });
    std::vector<int32_t> triangleCounts;
    triangleCounts.reserve(piece.triangleCounts.size());
    piece.triangleCounts.ForEachRun(
        [&](const int32_t* run, size_t size) { triangleCounts.insert(triangleCounts.end(), run, run + size); });
    size_t triangleRun = 0, triangle = 0, polygon = 0;
    auto nextTriangle = [&]() -> const MTriIndex& {
        while (triangle == triangleRunSizes[triangleRun]) {
            ++triangleRun;
            triangle = 0;
        }
        return triangleRuns[triangleRun][triangle++];
    };

    std::vector<int> vertex;
    std::vector<int> uv;
    int slot = first;
    piece.faces.ForEachRun([&](const int32_t* run, size_t size) {
        for (size_t at = 0; at < size;) {
            const int32_t* h = run + at;
            const int32_t n = h[0] < 0 ? -h[0] : h[0];
            const int32_t* c = h + kFaceHeader;
            at += kFaceHeader + 2 * size_t(n);
            if (h[0] < 0)
                continue;
            const int64_t vertices = piece.vertexBase + h[1];
            const int64_t entries = piece.uvBase + h[2];
            const int32_t before = h[3];
            const int material = before == 0 ? piece.startMaterial : piece.materials[size_t(before) - 1];
            vertex.resize(size_t(n));
            uv.resize(size_t(n));
            int32_t withUv = 0;
            for (int32_t k = 0; k < n; ++k) {
                vertex[size_t(k)] = int(CodeIndex(c[2 * k], vertices));
                withUv += c[2 * k + 1] != 0;
                uv[size_t(k)] = int(CodeIndex(c[2 * k + 1], entries));
            }
            auto add = [&](int m, const int* order) {
                int v[4];
                for (int k = 0; k < m; ++k)
                    v[k] = vertex[size_t(order[k])];
                object.InitFaceSlot(slot, m, v, uidBase + uint32_t(slot));
                MFace& face = object.faces[slot];
                face.material = material;
                if (withUv == n)
                    for (int k = 0; k < m; ++k)
                        if (const int e = uv[size_t(order[k])]; e >= 0)
                            face.uv[k] = uvs[size_t(e)];
                ++slot;
            };
            if (n <= 4) {
                static const int order[4] = {0, 1, 2, 3};
                add(n, order);
            } else {
                const int32_t made = triangleCounts[polygon++];
                for (int32_t i = 0; i < made; ++i)
                    add(3, nextTriangle().index);
            }
        }
    });
    piece.faces.Clear();
    piece.triangles.Clear();
}

// The pieces' vertices and faces into the object, in file order: the slots
// filled on the pool, then committed as one-by-one adds would have made
// them. False when the arrays cannot be had.
bool BuildObject(MObject& object, std::vector<ObjPiece>& pieces)
{
    int64_t vertices = 0, entries = 0;
    for (const ObjPiece& piece : pieces) {
        vertices += int64_t(piece.vertices.size());
        entries += int64_t(piece.uvs.size());
    }
    if (vertices >= INT_MAX || entries >= INT_MAX)
        return false;
    if (vertices > 0 && !object.ResizeVertexBuffer(int(vertices), false))
        return false;
    Array<MCoordinate> uvs(static_cast<size_t>(entries));
    FThreadPool& pool = SharedThreadPool();
    const int count = int(pieces.size());
    const uint32_t vertexUid = object.nextVertexUID, faceUid = object.nextFaceUID;
    pool.Run(count, [&](int k) {
        ObjPiece& piece = pieces[size_t(k)];
        int v = int(piece.vertexBase);
        piece.vertices.ForEachRun([&](const MPoint* run, size_t size) {
            for (size_t j = 0; j < size; ++j, ++v)
                object.InitVertexSlot(v, run[j], vertexUid + uint32_t(v));
        });
        MCoordinate* to = uvs.data() + piece.uvBase;
        piece.uvs.ForEachRun([&](const MCoordinate* run, size_t size) { to = std::copy(run, run + size, to); });
        piece.vertices.Clear();
        piece.uvs.Clear();
    });
    object.TakeVertexUIDs(int(vertices));
    object.CommitVertexSlots(int(vertices));
    pool.Run(count, [&](int k) { CheckFaces(pieces[size_t(k)], object); });
    std::vector<int64_t> firstFace(pieces.size() + 1, 0);
    for (size_t k = 0; k < pieces.size(); ++k)
        firstFace[k + 1] = firstFace[k] + pieces[k].faceCount;
    const int64_t faces = firstFace.back();
    if (faces >= INT_MAX || (faces > 0 && !object.ResizeFaceBuffer(int(faces), false)))
        return false;
    pool.Run(count, [&](int k) { WriteFaces(pieces[size_t(k)], object, uvs, int(firstFace[size_t(k)]), faceUid); });
    CommitFilledFaces(object, int(faces), nullptr);
    return true;
}

// Before every 128th statement line, the first included, and before the
// read that found the end.
void ReportStatements(const std::vector<ObjPiece>& pieces, const ImportFileBytes& text, int64_t fileSize,
                      ImportProgressCallback progress, void* user)
{
    if (!progress || fileSize <= 0)
        return;
    uint64_t statement = 0;
    auto report = [&](const char* at) {
        if (statement++ % kProgressStep == 0)
            ReportImportProgress(progress, user,
                                 float(double(text.Offset() + (at - text.begin())) / double(fileSize)));
    };
    for (const ObjPiece& piece : pieces)
        piece.lines.ForEachRun([&](const uint32_t* run, size_t size) {
            for (size_t j = 0; j < size; ++j)
                report(piece.from + run[j]);
        });
    report(text.end());
}

// v = 1 - v at every corner of the object's faces.
void InvertV(MObject& object)
{
    RunOverRanges(object.faceSlots, 1 << 14, [&](int from, int to) {
        for (int f = from; f < to; ++f)
            for (MCoordinate& uv : object.faces[f].uv)
                uv.v = 1.0f - uv.v;
    });
}

} // namespace

MDocument* ImportOBJFile(const wchar_t* path, ImportProgressCallback progress, void* user)
{
    FILE* file = OpenFileW(path, "rb");
    if (!file)
        return nullptr;
    std::fseek(file, 0, SEEK_END);
    const long fileSize = std::ftell(file);
    std::rewind(file);
    const bool utf8 = SkipUtf8Mark(file);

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
        ObjMaterials materials(document.get(), path, utf8);
        std::vector<ObjPiece> pieces;
        ReadPieces(text.begin(), text.end(), materials, pieces);
        ReportStatements(pieces, text, fileSize, progress, user);
        if (!BuildObject(*object, pieces))
            return nullptr;
    } catch (const std::bad_alloc&) {
        // An array the reader could not have: no document.
        return nullptr;
    }
    ReportImportProgress(progress, user, 1.0f);

    MImportOptionValues values = MakeImportOptionValues(MImportDialogKind::Obj);
    RunImportDialog(values, document.get(), GetImportDialogSetup(MImportDialogKind::Obj).faceFlag);
    for (int i = 0; i < document->objectCount; ++i) {
        MObject* o = document->objects[i];
        if (!o)
            continue;
        if (values.checkInvertV)
            InvertV(*o);
        if (values.checkJoinVertex)
            o->OptimizeVertex(0.0001f, nullptr);
    }
    SaveImportOptionValues(values);
    return document.release();
}
