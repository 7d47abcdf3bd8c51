// The SoftF/X writer: the whole document merged into one mesh, written as an
// IFF "FORM" of type "AAPO" with big-endian numbers: vertices as integers,
// the edges, the triangles with their colour and texture attributes, the
// texture coordinates and the image maps of the textured materials.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "formats/export/export_dialog.h"
#include "formats/export/export_entries.h"
#include "formats/export/export_object.h"
#include "formats/export/export_support.h"
#include "foundation/memory_buffer.h"
#include "foundation/text_encoding.h"
#include "model/document.h"
#include "model/material.h"
#include "model/object.h"
#include "platform/codepage.h"
#include "platform/ui_services.h"
#include "settings/language.h"
#include "settings/settings_record.h"

namespace {

// The file's byte order is big-endian throughout.
class SceMemory : public MMemory {
public:
    // High byte first, whatever the machine's own order: 0x1234 is stored as 12 34.
    int AppendShort(uint16_t value) override
    {
        const uint8_t b[2] = {uint8_t(value >> 8), uint8_t(value)};
        return Append(b, 2);
    }
    int AppendInt(uint32_t value) override
    {
        const uint8_t b[4] = {uint8_t(value >> 24), uint8_t(value >> 16), uint8_t(value >> 8), uint8_t(value)};
        return Append(b, 4);
    }
    // Takes exactly four bytes and no terminator, so the text passed must have at least four
    // characters.
    void AppendId(const char id[4]) { Append(id, 4); }
    // Works in blocks of up to 64 bytes: 100 becomes 64 and 36, 768 becomes twelve full blocks.
    // Zero or a negative count appends nothing.
    void AppendZeros(int n)
    {
        static const uint8_t zeros[64] = {};
        for (; n > 0; n -= 64)
            Append(zeros, std::min(n, 64));
    }
    // The length covers the data alone, not the eight bytes of id and length before it. The data
    // is built in a buffer of its own because its length has to be written first.
    void AppendChunk(const char id[4], const SceMemory& data)
    {
        AppendId(id);
        AppendInt(uint32_t(data.length));
        Append(data.data, data.length);
    }
};

// VERT and VTEX number their entries in 16 bits.
constexpr int kMaxVertices = 65536;
// The texture number goes into one byte of a triangle's attributes, which leaves the numbers 0 to
// 255.
constexpr int kMaxTextures = 256;
constexpr size_t kTexturePathBytes = 256;
// Includes at least one closing zero, so 31 bytes are left for the name itself.
constexpr size_t kMaterialNameBytes = 32;

// Values past the int32 range are pinned to its ends.
int32_t Saturate(double value)
{
    // NaN is the one value unequal to itself. The clamp would let it through, and converting it to
    // an integer is undefined.
    if (!(value == value))
        return 0;
    // A double holds both ends of the int32 range exactly, so after the clamp the conversion
    // cannot overflow: 3e9 becomes 2147483647.
    return int32_t(std::clamp(value, -2147483648.0, 2147483647.0));
}

uint8_t ColorByte(float value)
{
    // Clamping comes first so the result fits a byte: 0.5 gives 127.5 and rounds to 128, while 1.7
    // gives 255.
    return uint8_t(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
}

void Refuse(const wchar_t* text)
{
    ShowMessageBox(text, L"SCE Export Error", MBoxIcon::Warning);
}

// Prepare gathers and checks everything, then Write builds the file in memory and hands it over.
// Write relies on a successful Prepare: merged, table, textureIndex and texturePaths are filled
// there, and the writing methods use them without testing for their presence.
class SaverSCE {
public:
    SaverSCE(MDocument* document, const MExportOptionValues& values)
        : document(document), values(values), conversion(values)
    {
    }

    // False, with a message, for what the format cannot hold; false when
    // memory was short.
    bool Prepare();
    bool Write(MExportFile& file);

private:
    void WriteForm(SceMemory& body);
    void WriteEdges(SceMemory& body);
    void WriteFaces(SceMemory& faces, bool wide);
    void WriteImageMaps(SceMemory& maps);
    // Faces without a valid material get the untouched default one, so callers need no case of
    // their own for them.
    const MMaterial& MaterialOf(int index) const
    {
        return document->isValidMaterial(index) ? *document->materials[index] : freshMaterial;
    }
    // Returns -1 for a material without a texture number. The validity test guards the lookup, as
    // textureIndex has one slot per document material.
    int TextureOf(int material) const
    {
        return document->isValidMaterial(material) ? textureIndex[size_t(material)] : -1;
    }

    MDocument* document;
    // A reference, unlike the conversion built from it: the caller's options must live as long as
    // the saver.
    const MExportOptionValues& values;
    MExportConversion conversion;
    // Declared before table, which is built from it, so that on destruction the table goes first.
    std::unique_ptr<MObject> merged;
    std::unique_ptr<MExportObject> table;
    // Goes from material number to texture number; texturePaths is then indexed by that texture
    // number. With textures on materials 1 and 3 of four, this holds -1, 0, -1, 1 and there are
    // two paths.
    std::vector<int> textureIndex;
    std::vector<std::string> texturePaths;
    int textureCount = 0;
    MMaterial freshMaterial;
};

bool SaverSCE::Prepare()
{
    merged = std::make_unique<MObject>(document);
    for (int i = 0; i < document->objectCount; ++i) {
        const MObject* object = document->objects[i];
        if (!object)
            continue;
        // With Skip an object may come back null without memory being short; it is then left out
        // of the merge and the export goes on.
        const MPreparedObject prepared = PrepareExportObject(object, false, MFreezeFailure::Skip, false);
        if (prepared.outOfMemory)
            return false;
        // MergeObject leaves its argument as it was.
        if (prepared.object && !merged->MergeObject(const_cast<MObject*>(prepared.object)))
            return false;
    }
    table = std::make_unique<MExportObject>(merged.get(), values.checkUV);
    if (!table->IsBuilt())
        return false;
    // The limit is on the count, so the highest index is 65535. The narrow forms of the edges and
    // faces cast indices to 16 bits and lose nothing because of this test.
    if (table->vertexCount > kMaxVertices) {
        Refuse(GetLangText("SCETooManyVertices",
                           L"SCE\u5f62\u5f0f\u3067\u306f65536\u3092\u8d85\u3048\u308b\u9802\u70b9\u3092"
                           L"\u51fa\u529b\u3067\u304d\u307e\u305b\u3093\u3002"));
        return false;
    }

    std::wstring folder = values.texturePath.empty() ? std::wstring(gIniInfo.TextureDir) : values.texturePath;
    // empty() is asked first because back() may not be called on an empty string. The separator is
    // added only when it is missing.
    if (folder.empty() || folder.back() != L'\\')
        folder += L'\\';
    textureIndex.assign(size_t(std::max(document->materialCount, 0)), -1);
    for (int i = 0; i < document->materialCount; ++i) {
        // The validity test must precede the access to the material. Once 256 textures are
        // numbered, further materials keep -1 and their faces are written as untextured.
        if (!document->isValidMaterial(i) || document->materials[i]->textureName.empty() ||
            textureCount == kMaxTextures)
            continue;
        // The number is handed out and the path appended together, so texture n always has its
        // path at texturePaths[n].
        textureIndex[size_t(i)] = textureCount++;
        texturePaths.push_back(WideToAnsi((folder + document->materials[i]->textureName).c_str()));
        // The field keeps a terminating zero.
        if (values.checkUV && texturePaths.back().size() >= kTexturePathBytes) {
            Refuse(GetLangText("SCETexturePathLong",
                               L"\u30c6\u30af\u30b9\u30c1\u30e3\u306e\u30d1\u30b9\u304c\u9577\u3059\u304e"
                               L"\u307e\u3059\uff08255\u30d0\u30a4\u30c8\u307e\u3067\uff09\u3002"));
            return false;
        }
    }
    return true;
}

void SaverSCE::WriteForm(SceMemory& body)
{
    // The form type is the first part of the body, so the FORM length written in Write counts it.
    body.AppendId("AAPO");
    body.AppendId("AXIS");
    // Twelve numbers of four bytes follow; the length is a constant and has to change with the
    // list. The same goes for the 16 of OFFS and its four numbers.
    body.AppendInt(48);
    for (int v : {0, 0, 0, 0, 0, 0, 32767, 0, 0, 0, 32767, 0})
        body.AppendInt(uint32_t(v));
    body.AppendId("OFFS");
    body.AppendInt(16);
    for (int v : {3, 0, 0, 0})
        body.AppendInt(uint32_t(v));

    const int n = table->vertexCount;
    if (n > 0) {
        body.AppendId("VERT");
        body.AppendInt(uint32_t(12 * n));
        // The scale is folded into the factor and the axis rows are applied directly. With scale
        // 1, a coordinate of 10 along a row gives 3276.7 and is stored as 3277.
        const double factor = double(conversion.scale) * 327.67;
        for (const MExportVertex& v : table->vertices) {
            // std::round rounds halves away from zero.
            body.AppendInt(uint32_t(Saturate(std::round(factor * conversion.rowX.Dot(v.pos)))));
            body.AppendInt(uint32_t(Saturate(std::round(factor * conversion.rowY.Dot(v.pos)))));
            body.AppendInt(uint32_t(Saturate(std::round(factor * conversion.rowZ.Dot(v.pos)))));
        }
    }
    WriteEdges(body);
    if (table->faceCount > 0) {
        // The one flag picks both the chunk id and the index width in WriteFaces; the two must
        // agree or the records would be read at the wrong size.
        const bool wide = merged->CountFace(4) + 2 * merged->CountFace(8) > 65535;
        SceMemory faces;
        WriteFaces(faces, wide);
        body.AppendChunk(wide ? "LFCE" : "SFCE", faces);
    }
    // Twelve bytes per vertex again: its number, u, and v with the sign turned. u 0.25 and v 0.5
    // become 250000 and -500000; fractions are cut toward zero. The chunk is written whether or
    // not UVs were chosen.
    if (n > 0) {
        body.AppendId("VTEX");
        body.AppendInt(uint32_t(12 * n));
        for (int i = 0; i < n; ++i) {
            const MExportVertex& v = table->vertices[size_t(i)];
            body.AppendInt(uint32_t(i));
            body.AppendInt(uint32_t(Saturate(std::trunc(double(v.u) * 1000000.0))));
            body.AppendInt(uint32_t(Saturate(std::trunc(-double(v.v) * 1000000.0))));
        }
    }
    if (values.checkUV && textureCount > 0) {
        SceMemory maps;
        WriteImageMaps(maps);
        body.AppendChunk("IMAP", maps);
    }
}

// Writes each undirected edge once. The triangles 0,1,2 and 0,2,3 give 0-1, 0-2, 0-3, 1-2, 2-3:
// the second triangle finds 0-2 already in the chain of vertex 0.
void SaverSCE::WriteEdges(SceMemory& body)
{
    // The distinct edges grouped by their smaller vertex, in order of first
    // appearance within a group: one chain per vertex, kept in that order.
    struct Edge {
        int other, next;
    };
    std::vector<int> heads(size_t(table->vertexCount), -1), tails(size_t(table->vertexCount), -1);
    std::vector<Edge> edges;
    edges.reserve(size_t(table->faceCount) * 2);
    for (const MExportFace& f : table->faces) {
        for (int k = 0; k < f.numVertex; ++k) {
            int a = f.index[k], b = f.index[(k + 1) % f.numVertex];
            // Drops edges that join a vertex to itself, among them the one a single-corner face
            // makes with itself.
            if (a == b)
                continue;
            if (a > b)
                std::swap(a, b);
            int e = heads[size_t(a)];
            while (e >= 0 && edges[size_t(e)].other != b)
                e = edges[size_t(e)].next;
            if (e >= 0)
                continue;
            // Links are indices and not pointers, so they stay valid when the vector grows.
            // Appending at the tail keeps the order of first appearance.
            const int added = int(edges.size());
            edges.push_back({b, -1});
            if (tails[size_t(a)] >= 0)
                edges[size_t(tails[size_t(a)])].next = added;
            else
                heads[size_t(a)] = added;
            tails[size_t(a)] = added;
        }
    }
    if (edges.empty())
        return;
    // The width follows the number of edges, not the size of the indices: 65535 edges take four
    // bytes each under "edge", 65536 take eight each under "EDGE".
    const bool wide = edges.size() > 65535;
    body.AppendId(wide ? "EDGE" : "edge");
    body.AppendInt(uint32_t(edges.size() * (wide ? 8 : 4)));
    for (int a = 0; a < table->vertexCount; ++a) {
        for (int e = heads[size_t(a)]; e >= 0; e = edges[size_t(e)].next) {
            if (wide) {
                body.AppendInt(uint32_t(a));
                body.AppendInt(uint32_t(edges[size_t(e)].other));
            } else {
                body.AppendShort(uint16_t(a));
                body.AppendShort(uint16_t(edges[size_t(e)].other));
            }
        }
    }
}

// Cuts each face into a fan around its corner 0, n - 2 triangles for n corners. Each triangle
// repeats the 12 attribute bytes, making 18 bytes in the narrow form and 24 in the wide one.
void SaverSCE::WriteFaces(SceMemory& faces, bool wide)
{
    for (const MExportFace& f : table->faces) {
        if (f.numVertex < 3)
            continue;
        const MMaterial& m = MaterialOf(f.material);
        const int texture = values.checkUV ? TextureOf(f.material) : -1;
        const bool t = texture >= 0;
        // Transparency in 15 steps, kept in the upper half of its byte: alpha 0.4 gives 9, stored
        // as 0x90, or as 0x9F when the face is textured.
        const int a = int(std::lround((1.0f - m.alpha) * 15.0f));
        const uint8_t attributes[12] = {ColorByte(m.color[0]),
                                        ColorByte(m.color[1]),
                                        ColorByte(m.color[2]),
                                        uint8_t(t ? 15 : 0),
                                        uint8_t((a * 16) | (t ? 15 : 0)),
                                        uint8_t(t ? 15 : 0),
                                        uint8_t(t ? 72 : 0),
                                        0,
                                        uint8_t(t ? texture : 0),
                                        0,
                                        0,
                                        0};
        for (int k = 2; k < f.numVertex; ++k) {
            // With flipFaces a quad gives 0,1,2 and 0,2,3, the stored direction; without it 0,2,1
            // and 0,3,2, the reverse. Corner 0 leads in both cases.
            const int corners[3] = {0, conversion.flipFaces ? k - 1 : k, conversion.flipFaces ? k : k - 1};
            for (int c : corners) {
                if (wide)
                    faces.AppendInt(uint32_t(f.index[c]));
                else
                    faces.AppendShort(uint16_t(f.index[c]));
            }
            faces.Append(attributes, sizeof attributes);
        }
    }
}

// Writes the number of maps and then one record of 1209 bytes per texture. The fields have fixed
// sizes and are filled up with zeros, so a field of the wrong length would shift all that follows.
void SaverSCE::WriteImageMaps(SceMemory& maps)
{
    maps.AppendInt(uint32_t(textureCount));
    int written = 0;
    // Materials are visited in the order in which Prepare numbered them, so written equals the
    // texture number stored in the faces. The second condition ends the walk after the last
    // texture.
    for (int i = 0; i < document->materialCount && written < textureCount; ++i) {
        if (TextureOf(i) < 0)
            continue;
        for (int k = 0; k < 32; ++k)
            maps.AppendInt(k == 3 || k == 7 ? 32767 : k == 26 ? 4 : 0);
        const char* name = document->materials[i]->name;
        const size_t nameBytes = CutOnCharBoundary(name, kMaterialNameBytes - 1);
        maps.Append(name, int(nameBytes));
        maps.AppendZeros(int(kMaterialNameBytes - nameBytes));
        const uint8_t flags[5] = {1, 0, 0, 0, 0};
        maps.Append(flags, 5);
        for (int v : {100, 0, 0, 0})
            maps.AppendShort(uint16_t(v));
        maps.AppendZeros(12);
        // Prepare has refused paths of 256 bytes or more, so at least one zero follows the path in
        // its field.
        const std::string& path = texturePaths[size_t(written++)];
        maps.Append(path.data(), int(path.size()));
        maps.AppendZeros(int(kTexturePathBytes - path.size()));
        maps.AppendZeros(768);
    }
}

bool SaverSCE::Write(MExportFile& file)
{
    SceMemory body;
    WriteForm(body);
    // Asked before anything is passed to the file, so a body that ran out of memory writes
    // nothing.
    if (body.IsFailed())
        return false;
    SceMemory head;
    head.AppendId("FORM");
    // Counts the body with its form type, but not "FORM" and the length itself.
    head.AppendInt(uint32_t(body.length));
    file.Write(head.data, size_t(head.length));
    file.Write(body.data, size_t(body.length));
    return true;
}

} // namespace

bool WriteSCEFile(const wchar_t* path, MDocument* document, const MExportOptionValues& values)
{
    SaverSCE saver(document, values);
    // Runs before the file is opened: a document the format cannot hold is refused without
    // touching the path.
    if (!saver.Prepare())
        return false;
    MExportFile file;
    return file.Open(path) && saver.Write(file) && file.Commit();
}

bool ExportSCEFile(const wchar_t* path, MDocument* document, bool* cancelled)
{
    MExportOptionValues values;
    return RunExportDialog(MExportDialogKind::Sce, values, cancelled) && WriteSCEFile(path, document, values);
}
