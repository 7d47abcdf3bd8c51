// ImportOBJFile: a Wavefront OBJ model into one object, with the materials
// of the libraries it names.
#include <climits>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "formats/import/import_dialog.h"
#include "formats/import/import_entries.h"
#include "formats/import/mtl_reader.h"
#include "formats/import/text_import.h"
#include "foundation/mvector.h"
#include "foundation/poly_face.h"
#include "foundation/tokenizer.h"
#include "model/document.h"
#include "model/material.h"
#include "model/object.h"
#include "platform/files.h"

namespace {

// One "/"-separated field of a face token: digits accumulate, a '-'
// anywhere makes it negative, other characters are ignored.
struct FaceField {
    int64_t number = 0;
    bool negative = false;
    bool overflow = false;
};

const char* ReadFaceField(const char* p, FaceField& field)
{
    for (; *p && *p != '/'; ++p) {
        if (*p >= '0' && *p <= '9') {
            field.number = field.number * 10 + (*p - '0');
            if (field.number > INT_MAX) {
                field.overflow = true;
                field.number = INT_MAX;
            }
        } else if (*p == '-') {
            field.negative = true;
        }
    }
    return *p == '/' ? p + 1 : p;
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

// Lines that start with "v", "vt" or "f" and a blank, counted in one pass
// over the file so the arrays are sized once instead of growing by copies.
// A hint only: other spellings and lines cut by a block edge are not counted.
struct StatementCounts {
    int64_t vertices = 0;
    int64_t uvs = 0;
    int64_t faces = 0;
};

StatementCounts CountStatements(FILE* file)
{
    StatementCounts counts;
    const long start = std::ftell(file);
    constexpr size_t kBlock = size_t(1) << 20;
    std::unique_ptr<char[]> block(new char[kBlock]);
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
    bool first = true;
    for (size_t n; (n = std::fread(block.get(), 1, kBlock, file)) >= 3;) {
        const char* s = block.get();
        const char* last = s + n - 3;
        if (first)
            count(s);
        first = false;
        while (s < last) {
            const char* nl = static_cast<const char*>(std::memchr(s, '\n', size_t(last - s)));
            if (!nl)
                break;
            count(nl + 1);
            s = nl + 1;
        }
    }
    std::clearerr(file);
    std::fseek(file, start, SEEK_SET);
    return counts;
}

class ObjReader {
public:
    ObjReader(FILE* file, MDocument* document, const std::wstring& path, bool utf8)
        : lines(file), document(document), object(document->getObject(0)), folder(FolderOf(path)),
          utf8(utf8), triangles(document)
    {
        lines.SetSeparators(nullptr);
    }

    void Read(ImportProgressCallback progress, void* user, FILE* file, long fileSize)
    {
        // A stream without a size (a pipe) cannot be read twice.
        const StatementCounts counts = fileSize > 0 ? CountStatements(file) : StatementCounts();
        if (counts.vertices > 0 && counts.vertices < INT_MAX)
            object->ResizeVertexBuffer(int(counts.vertices), false);
        if (counts.faces > 0 && counts.faces < INT_MAX)
            object->ResizeFaceBuffer(int(counts.faces), false);
        if (counts.uvs > 0)
            uvs.reserve(size_t(counts.uvs));
        for (unsigned statement = 0;; ++statement) {
            if (statement % 128 == 0 && fileSize > 0)
                ReportImportProgress(progress, user, float(double(std::ftell(file)) / double(fileSize)));
            const int count = lines.ReadLine();
            if (count < 0)
                break;
            if (count == 0)
                continue;
            if (lines.MatchCommand("v", 4)) {
                object->AddVertex({ReadCoordinate(lines, 1), ReadCoordinate(lines, 2), ReadCoordinate(lines, 3)});
            } else if (lines.MatchCommand("vt", 3)) {
                uvs.push_back({ReadCoordinate(lines, 1), ReadCoordinate(lines, 2)});
            } else if (lines.MatchCommand("f", 4)) {
                ReadFace();
            } else if (lines.MatchCommand("mtllib", 2)) {
                ReadLibrary();
            } else if (lines.MatchCommand("usemtl", 2)) {
                UseMaterial(lines.Token(1));
            }
        }
    }

private:
    // Corners and their texture entries, or false when a vertex field names
    // no vertex: then the whole polygon is skipped.
    bool ReadCorners()
    {
        corners.clear();
        uvIndices.clear();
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
        const int f = object->AddFace(n, v);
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

    void ReadFace()
    {
        if (!ReadCorners())
            return;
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

    FileStringSeparator lines;
    MDocument* document;
    MObject* object;
    std::wstring folder;
    bool utf8;
    std::vector<MCoordinate> uvs;
    std::vector<int> corners;
    std::vector<int> uvIndices;
    MVector<MTriIndex> triangles;
    int currentMaterial = -1;
    std::string lastMaterialName;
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
    document->getObject(0)->SetName("");
    {
        ObjReader reader(file, document.get(), path, utf8);
        reader.Read(progress, user, file, fileSize);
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
