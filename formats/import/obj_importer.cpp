// ImportOBJFile: a Wavefront OBJ model into one object, with the materials
// of the libraries it names.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "formats/import/buffered_lines.h"
#include "formats/import/fresh_slot_pages.h"
#include "formats/import/import_dialog.h"
#include "formats/import/import_entries.h"
#include "formats/import/mtl_reader.h"
#include "formats/import/pending_faces.h"
#include "formats/import/pending_vertices.h"
#include "formats/import/text_import.h"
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

// The 0-based index a field names among count entries; -1 when it names
// none.
int FieldIndex(const FaceField& f, int count)
{
    if (f.overflow)
        return -1;
    const int64_t index = f.negative ? count - f.number : f.number - 1;
    return index >= 0 && index < count ? int(index) : -1;
}

// Lines that start with "v", "vt" or "f" and a blank, counted before
// reading so the arrays are sized once instead of growing by copies. A hint
// only: other spellings are not counted.
struct StatementCounts {
    int64_t vertices = 0;
    int64_t uvs = 0;
    int64_t faces = 0;

    StatementCounts& operator+=(const StatementCounts& o)
    {
        vertices += o.vertices;
        uvs += o.uvs;
        faces += o.faces;
        return *this;
    }
};

// The lines that start in [from, to) of the file, whose first line starts
// at first; read through a stream of its own.
StatementCounts CountRange(const std::wstring& path, int64_t first, int64_t from, int64_t to)
{
    StatementCounts counts;
    FILE* file = OpenFileW(path, "rb");
    if (!file)
        return counts;
    constexpr int64_t kBlock = int64_t(1) << 20;
    // The byte before a block tells whether a line starts at its first
    // byte; two after it complete a statement that starts at its last.
    std::unique_ptr<char[]> block(new char[size_t(kBlock) + 3]);
    auto blank = [](char c) { return c == ' ' || c == '\t'; };
    auto count = [&](const char* s) {
        if ((s[0] | 0x20) == 'v') {
            if (blank(s[1]))
                ++counts.vertices;
            else if ((s[1] | 0x20) == 't' && blank(s[2]))
                ++counts.uvs;
        } else if ((s[0] | 0x20) == 'f' && blank(s[1])) {
            ++counts.faces;
        }
    };
    for (int64_t at = from; at < to; at += kBlock) {
        const int64_t stop = std::min(at + kBlock, to);
        const int64_t readFrom = at > first ? at - 1 : at;
        const size_t wanted = size_t(stop + 2 - readFrom);
        if (std::fseek(file, long(readFrom), SEEK_SET) != 0)
            break;
        const size_t n = std::fread(block.get(), 1, wanted, file);
        std::memset(block.get() + n, 0, wanted - n);
        const char* s = block.get();
        if (readFrom == first)
            count(s);
        // A line end at j starts a line at readFrom + j + 1: the lines that
        // start in [at, stop) besides the file's first.
        const char* last = s + (stop - readFrom - 1);
        for (const char* p = s; p < last;) {
            const char* nl = static_cast<const char*>(std::memchr(p, '\n', size_t(last - p)));
            if (!nl)
                break;
            count(nl + 1);
            p = nl + 1;
        }
    }
    std::fclose(file);
    return counts;
}

// The file from first to its end, in ranges on the pool's threads; a few
// ranges a thread, so a thread the system holds back delays little.
StatementCounts CountStatements(const std::wstring& path, int64_t first, int64_t fileSize)
{
    constexpr int64_t kRange = int64_t(4) << 20;
    FThreadPool& pool = SharedThreadPool();
    const int64_t bytes = fileSize - first;
    const int tasks = int(std::clamp<int64_t>(bytes / kRange, 1, int64_t(pool.ThreadCount()) * 4));
    std::vector<StatementCounts> parts(static_cast<size_t>(tasks));
    pool.Run(tasks, [&](int t) {
        parts[size_t(t)] =
            CountRange(path, first, first + bytes * t / tasks, first + bytes * (t + 1) / tasks);
    });
    StatementCounts counts;
    for (const StatementCounts& part : parts)
        counts += part;
    return counts;
}

class ObjReader {
public:
    ObjReader(FILE* file, MDocument* document, const std::wstring& path, bool utf8)
        : lines(file), document(document), object(document->getObject(0)), path(path), folder(FolderOf(path)),
          utf8(utf8), triangles(document)
    {
        lines.SetSeparators(nullptr);
    }

    void Read(ImportProgressCallback progress, void* user, FILE* file, long fileSize)
    {
        // A stream without a size (a pipe) cannot be read twice.
        const StatementCounts counts =
            fileSize > 0 ? CountStatements(path, std::ftell(file), fileSize) : StatementCounts();
        if (counts.vertices > 0 && counts.vertices < INT_MAX)
            object->ResizeVertexBuffer(int(counts.vertices), false);
        if (counts.faces > 0 && counts.faces < INT_MAX)
            object->ResizeFaceBuffer(int(counts.faces), false);
        if (counts.uvs > 0)
            uvs.reserve(size_t(counts.uvs));
        pages.Start(*object);
        for (unsigned statement = 0;; ++statement) {
            if (statement % 128 == 0 && fileSize > 0)
                ReportImportProgress(progress, user, float(double(lines.Position()) / double(fileSize)));
            if (!lines.NextLine())
                break;
            if (ReadInPlace(lines.LineBegin(), lines.LineEnd()))
                continue;
            const int count = lines.SplitLine();
            if (count == 0)
                continue;
            if (lines.MatchCommand("v", 4)) {
                const float x = ReadCoordinate(lines, 1), y = ReadCoordinate(lines, 2), z = ReadCoordinate(lines, 3);
                vertices.Add({x, y, z});
            } else if (lines.MatchCommand("vt", 3)) {
                uvs.push_back({ReadCoordinate(lines, 1), ReadCoordinate(lines, 2)});
            } else if (lines.MatchCommand("f", 4)) {
                if (ReadCorners())
                    AddPolygon();
            } else if (lines.MatchCommand("mtllib", 2)) {
                ReadLibrary();
            } else if (lines.MatchCommand("usemtl", 2)) {
                UseMaterial(lines.Token(1));
            }
        }
        vertices.Commit();
        added.Commit(nullptr);
        pages.Finish();
    }

private:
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
            vertices.Add({values[0], values[1], values[2]});
        } else {
            uvs.push_back({values[0], values[1]});
        }
        return true;
    }

    // The corners of an "f" line after its command, as ReadCorners takes
    // them.
    bool ReadFaceInPlace(const char* s)
    {
        corners.clear();
        uvIndices.clear();
        vertices.Commit();
        const int vertexCount = object->vertexSlots;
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
            const int index = FieldIndex(fields[0], vertexCount);
            if (index < 0) {
                skipped = true;
                continue;
            }
            corners.push_back(index);
            if (fields[1].number >= 1)
                uvIndices.push_back(FieldIndex(fields[1], int(uvs.size())));
        }
        if (tokens >= 4 && !skipped)
            AddPolygon();
        return true;
    }

    // Corners and their texture entries, or false when a vertex field names
    // no vertex: then the whole polygon is skipped.
    bool ReadCorners()
    {
        corners.clear();
        uvIndices.clear();
        vertices.Commit();
        const int vertexCount = object->vertexSlots;
        for (int t = 1;;) {
            if (t >= lines.TokenCount())
                return true;
            const char* token = lines.Token(t);
            if (token[0] == '\\') {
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
            const int index = FieldIndex(vertex, vertexCount);
            if (index < 0)
                return false;
            corners.push_back(index);
            if (texture.number >= 1)
                uvIndices.push_back(FieldIndex(texture, int(uvs.size())));
        }
    }

    void AddFace(int n, const int* cornerNumbers)
    {
        int v[4];
        for (int k = 0; k < n; ++k)
            v[k] = corners[size_t(cornerNumbers[k])];
        const int f = added.Add(n, v);
        if (f < 0)
            return;
        MFace& face = object->faces[f];
        face.material = currentMaterial;
        if (uvIndices.size() != corners.size())
            return;
        for (int k = 0; k < n; ++k) {
            const int uv = uvIndices[size_t(cornerNumbers[k])];
            if (uv >= 0)
                face.uv[k] = uvs[size_t(uv)];
        }
    }

    void AddPolygon()
    {
        const int n = int(corners.size());
        if (n == 3 || n == 4) {
            static const int order[4] = {0, 1, 2, 3};
            AddFace(n, order);
        } else if (n >= 5) {
            MPolyFace polygon(document);
            for (int c : corners)
                polygon.AddPoint(object->vertices[c].pos);
            triangles.SetCount(0);
            polygon.Triangulate(&triangles);
            for (int i = 0; i < triangles.GetCount(); ++i)
                AddFace(3, triangles[i].index);
        }
    }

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
    void ReadLibrary()
    {
        if (TryLibrary(WideFileName(lines.Token(1), utf8)) || lines.TokenCount() < 3)
            return;
        std::string rest = lines.Token(1);
        for (int t = 2; t < lines.TokenCount(); ++t)
            rest.append(" ").append(lines.Token(t));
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

    BufferedLines lines;
    MDocument* document;
    MObject* object;
    std::wstring path;
    std::wstring folder;
    bool utf8;
    // In whole pages once large: a model's texture entries are filled once.
    std::vector<MCoordinate, PageAllocator<MCoordinate>> uvs;
    std::vector<int> corners;
    std::vector<int> uvIndices;
    MVector<MTriIndex> triangles;
    int currentMaterial = -1;
    std::string lastMaterialName;
    // Last, so they end before the rest goes.
    FreshSlotPages pages;
    // Committed before faces name them.
    PendingVertices vertices{*object, &pages};
    PendingFaces added{*object, &pages};
};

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
    // A document that could not have its object when memory is short.
    if (!document->getObject(0)) {
        std::fclose(file);
        return nullptr;
    }
    document->getObject(0)->SetName("");
    try {
        ObjReader reader(file, document.get(), path, utf8);
        reader.Read(progress, user, file, fileSize);
    } catch (const std::bad_alloc&) {
        // An array the reader could not have: no document.
        std::fclose(file);
        return nullptr;
    }
    std::fclose(file);
    ReportImportProgress(progress, user, 1.0f);

    MImportOptionValues values = MakeImportOptionValues(MImportDialogKind::Obj);
    RunImportDialog(values, document.get(), GetImportDialogSetup(MImportDialogKind::Obj).faceFlag);
    for (int i = 0; i < document->objectCount; ++i) {
        MObject* o = document->objects[i];
        if (!o)
            continue;
        if (values.checkInvertV)
            for (int f = 0; f < o->faceSlots; ++f)
                for (MCoordinate& uv : o->faces[f].uv)
                    uv.v = 1.0f - uv.v;
        if (values.checkJoinVertex)
            o->OptimizeVertex(0.0001f, nullptr);
    }
    SaveImportOptionValues(values);
    return document.release();
}
