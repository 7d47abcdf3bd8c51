// The DirectX X writer: every chosen object in one text Mesh with one
// material list, optionally with normals, texture coordinates and vertex
// colours.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "formats/export/export_dialog.h"
#include "formats/export/export_entries.h"
#include "formats/export/export_object.h"
#include "formats/export/export_support.h"
#include "foundation/text_encoding.h"
#include "model/document.h"
#include "model/material.h"
#include "model/object.h"
#include "model/smooth_normals.h"

namespace {

// One template declaration of the file's head, printed by WriteHead.
struct XTemplate {
    const char* name;
    const char* guid;
    const char* members;  // one member a line, each ending in '\n'
};

// Written in this order. An entry uses only types declared above it, such as ColorRGBA before
// IndexedColor and Boolean before Boolean2d, so a new one belongs after the types it names.
const XTemplate kTemplates[] = {
    {"Header", "3D82AB43-62DA-11cf-AB39-0020AF71E433", "WORD major;\nWORD minor;\nDWORD flags;\n"},
    {"Vector", "3D82AB5E-62DA-11cf-AB39-0020AF71E433", "FLOAT x;\nFLOAT y;\nFLOAT z;\n"},
    {"Coords2d", "F6F23F44-7686-11cf-8F52-0040333594A3", "FLOAT u;\nFLOAT v;\n"},
    {"Matrix4x4", "F6F23F45-7686-11cf-8F52-0040333594A3", "array FLOAT matrix[16];\n"},
    {"ColorRGBA", "35FF44E0-6C7C-11cf-8F52-0040333594A3", "FLOAT red;\nFLOAT green;\nFLOAT blue;\nFLOAT alpha;\n"},
    {"ColorRGB", "D3E16E81-7835-11cf-8F52-0040333594A3", "FLOAT red;\nFLOAT green;\nFLOAT blue;\n"},
    {"IndexedColor", "1630B820-7842-11cf-8F52-0040333594A3", "DWORD index;\nColorRGBA indexColor;\n"},
    {"Boolean", "4885AE61-78E8-11cf-8F52-0040333594A3", "WORD truefalse;\n"},
    {"Boolean2d", "4885AE63-78E8-11cf-8F52-0040333594A3", "Boolean u;\nBoolean v;\n"},
    {"MaterialWrap", "4885AE60-78E8-11cf-8F52-0040333594A3", "Boolean u;\nBoolean v;\n"},
    {"TextureFilename", "A42790E1-7810-11cf-8F52-0040333594A3", "STRING filename;\n"},
    {"Material", "3D82AB4D-62DA-11cf-AB39-0020AF71E433",
     "ColorRGBA faceColor;\nFLOAT power;\nColorRGB specularColor;\nColorRGB emissiveColor;\n[...]\n"},
    {"MeshFace", "3D82AB5F-62DA-11cf-AB39-0020AF71E433",
     "DWORD nFaceVertexIndices;\narray DWORD faceVertexIndices[nFaceVertexIndices];\n"},
    {"MeshFaceWraps", "4885AE62-78E8-11cf-8F52-0040333594A3", "DWORD nFaceWrapValues;\nBoolean2d faceWrapValues;\n"},
    {"MeshTextureCoords", "F6F23F40-7686-11cf-8F52-0040333594A3",
     "DWORD nTextureCoords;\narray Coords2d textureCoords[nTextureCoords];\n"},
    {"MeshMaterialList", "F6F23F42-7686-11cf-8F52-0040333594A3",
     "DWORD nMaterials;\nDWORD nFaceIndexes;\narray DWORD faceIndexes[nFaceIndexes];\n[Material]\n"},
    {"MeshNormals", "F6F23F43-7686-11cf-8F52-0040333594A3",
     "DWORD nNormals;\narray Vector normals[nNormals];\nDWORD nFaceNormals;\narray MeshFace "
     "faceNormals[nFaceNormals];\n"},
    {"MeshVertexColors", "1630B821-7842-11cf-8F52-0040333594A3",
     "DWORD nVertexColors;\narray IndexedColor vertexColors[nVertexColors];\n"},
    {"Mesh", "3D82AB44-62DA-11cf-AB39-0020AF71E433",
     "DWORD nVertices;\narray Vector vertices[nVertices];\nDWORD nFaces;\narray MeshFace faces[nFaces];\n[...]\n"},
};

// The file was written in text mode: every line feed reaches it as CR LF.
void Line(MTextOutput& out, std::string_view text)
{
    out.Text(text).EndLine();
}

void WriteHead(MTextOutput& out)
{
    Line(out, "xof 0302txt 0064");
    for (const XTemplate& t : kTemplates) {
        out.Text("template ").Text(t.name).Text(" {").EndLine();
        out.Text(" <").Text(t.guid).Char('>').EndLine();
        // Cuts the members at their line feeds, so Coords2d gives " FLOAT u;" and " FLOAT v;". The
        // closing line feed is required: without it find returns npos, end + 1 wraps to 0 and the
        // loop never ends.
        for (std::string_view m = t.members; !m.empty();) {
            const size_t end = m.find('\n');
            out.Char(' ').Text(m.substr(0, end)).EndLine();
            m.remove_prefix(end + 1);
        }
        Line(out, "}");
        out.EndLine();
    }
    for (const char* line : {"Header{", "1;", "0;", "1;", "}", ""})
        Line(out, line);
}

// Ends one entry of a list: a semicolon closes the list, a comma announces another entry. Callers
// compare a running count with the total printed before the list, so that total must match the
// entries really written.
void ListEnd(MTextOutput& out, bool last)
{
    out.Text(last ? ";" : ",").EndLine();
}

// A backslash opens an escape inside the quoted strings of the file, so each one is doubled:
// a\b.bmp becomes a\\b.bmp.
std::string EscapeBackslashes(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        out += c;
        if (c == '\\')
            out += '\\';
    }
    return out;
}

// What the first pass of WriteXFile keeps of one object for the later ones. Objects not chosen
// leave table null, and the writing loops skip them by that. firstVertex and firstNormal turn the
// object's own indices into indices of the common mesh.
struct XObject {
    MPreparedObject prepared;
    std::unique_ptr<MExportObject> table;
    MIndexedNormalInfo normals;
    int firstVertex = 0, firstNormal = 0;
};

// The corners of a face in the order the face-flip result asks for.
template <class Each>
void ForCorners(int n, bool stored, Each each)
{
    // A quad is visited as 0,1,2,3 in stored order and as 3,2,1,0 otherwise.
    for (int j = 0; j < n; ++j)
        each(stored ? j : n - 1 - j);
}

void Fixed6(MTextOutput& out, float a, float b, float c)
{
    out.Fixed(a, 6).Char(';').Fixed(b, 6).Char(';').Fixed(c, 6).Text(";;").EndLine();
}

// The format has no separate diffuse and emissive factors, so they are multiplied into the colour:
// a channel of 0.8 with diffuse 0.5 is written as 0.400000. Specular is one value, repeated for
// the three channels.
void WriteMaterial(MTextOutput& out, const MMaterial& m)
{
    Line(out, "  Material {");
    out.Text("   ");
    out.Fixed(m.color[0] * m.diffuse, 6).Char(';').Fixed(m.color[1] * m.diffuse, 6).Char(';');
    out.Fixed(m.color[2] * m.diffuse, 6).Char(';').Fixed(m.alpha, 6).Text(";;").EndLine();
    out.Text("   ").Fixed(m.power, 6).Char(';').EndLine();
    out.Text("   ");
    Fixed6(out, m.specular, m.specular, m.specular);
    out.Text("   ");
    Fixed6(out, m.color[0] * m.emissive, m.color[1] * m.emissive, m.color[2] * m.emissive);
    // Depends on the material alone, not on the UV option. The name is written as stored, with no
    // folder in front.
    if (!m.textureName.empty()) {
        Line(out, "   TextureFilename {");
        out.Text("    \"").Text(EscapeBackslashes(WideToAnsi(m.textureName.c_str()))).Text("\";").EndLine();
        Line(out, "   }");
    }
    Line(out, "  }");
}

} // namespace

// Works in two passes. The first prepares the chosen objects and adds up their vertices, faces and
// normals, because the text gives each count ahead of its list. The second writes the lists one
// after another, going through the objects in the same order each time, since the lists refer to
// each other by position.
bool WriteXFile(const wchar_t* path, MDocument* document, const MExportOptionValues& values)
{
    const MExportConversion conversion(values);
    MExportMaterials materials(document);
    // One slot per document object, chosen or not, so that the loop below can use the same index
    // for both.
    std::vector<XObject> objects(size_t(std::max(document->objectCount, 0)));
    int totalVertices = 0, totalFaces = 0, totalNormals = 0;
    for (int i = 0; i < document->objectCount; ++i) {
        if (!IsChosenObject(document->objects[i], values.checkVisible))
            continue;
        XObject& x = objects[size_t(i)];
        x.prepared = PrepareExportObject(document->objects[i], true, MFreezeFailure::WritePartial, true);
        if (x.prepared.outOfMemory)
            return false;
        MObject* clone = x.prepared.clone.get();
        x.table = std::make_unique<MExportObject>(clone, values.checkUV);
        // Normals are built only when asked for; the && leaves them untouched otherwise.
        if (!x.table->IsBuilt() || (values.checkNormal && !x.normals.Build(clone)))
            return false;
        // Taken before the totals grow. With objects of 8 and 6 vertices the second starts at 8,
        // so its vertex 2 is written as 10.
        x.firstVertex = totalVertices;
        x.firstNormal = totalNormals;
        totalVertices += x.table->vertexCount;
        totalFaces += x.table->faceCount;
        totalNormals += x.normals.count;
        // The faces of all chosen objects must be noted before the material count and the material
        // numbers are used below.
        for (const MExportFace& f : x.table->faces)
            materials.NoteFaceMaterial(f.material);
    }

    MExportFile file;
    // Opened only after the first pass, so running short of memory there leaves the path
    // untouched.
    if (!file.Open(path))
        return false;
    MTextOutput& out = file.Out();
    WriteHead(out);
    Line(out, "Mesh {");

    out.Char(' ').Int(totalVertices).Char(';').EndLine();
    int written = 0;
    for (const XObject& x : objects) {
        if (!x.table)
            continue;
        for (const MExportVertex& v : x.table->vertices) {
            const MPoint p = conversion.Point(v.pos);
            out.Char(' ').Fixed(p.x, 5).Char(';').Fixed(p.y, 5).Char(';').Fixed(p.z, 5).Char(';');
            // The increment comes before the comparison: of 14 vertices, the fourteenth gets the
            // semicolon.
            ListEnd(out, ++written == totalVertices);
            file.Spill();
        }
    }
    Line(out, " ");

    const bool stored = conversion.flipFaces;
    // One face list of corner numbers, the vertex or the normal indices.
    auto writeFaces = [&](const char* indent, auto indexOf) {
        // Local to the call, so the count starts afresh for the vertex indices and for the normal
        // indices. Both lists go through faces and corners in the same order, which is what pairs
        // a corner's normal with its vertex.
        int done = 0;
        for (const XObject& x : objects) {
            if (!x.table)
                continue;
            for (int f = 0; f < x.table->faceCount; ++f) {
                const int n = x.table->faces[size_t(f)].numVertex;
                out.Text(indent).Int(n).Char(';');
                const char* separator = "";
                // With corners 0,1,2,3 and the order reversed, a quad reads "4;3,2,1,0;" and then
                // the comma or semicolon of ListEnd.
                ForCorners(n, stored, [&](int k) {
                    out.Text(separator).Int(indexOf(x, f, k));
                    separator = ",";
                });
                out.Char(';');
                ListEnd(out, ++done == totalFaces);
                file.Spill();
            }
        }
    };
    out.Char(' ').Int(totalFaces).Char(';').EndLine();
    writeFaces(" ", [](const XObject& x, int f, int k) { return x.firstVertex + x.table->faces[size_t(f)].index[k]; });
    Line(out, " ");

    // The default material is one more entry in the list, written after the document's own.
    const int materialTotal = materials.validCount + (materials.hasDefault ? 1 : 0);
    Line(out, " MeshMaterialList {");
    out.Text("  ").Int(materialTotal).Char(';').EndLine();
    out.Text("  ").Int(totalFaces).Char(';').EndLine();
    int done = 0;
    for (const XObject& x : objects) {
        if (!x.table)
            continue;
        for (const MExportFace& f : x.table->faces) {
            // One number per face, in the order of the face list above; the position alone says
            // which face it belongs to.
            out.Text("  ").Int(materials.Number(f.material));
            out.Text(++done == totalFaces ? ";;" : ",").EndLine();
            file.Spill();
        }
    }
    // slots holds document material indices, and its order sets the order of the Material blocks.
    for (int slot : materials.slots)
        WriteMaterial(out, *document->materials[slot]);
    if (materials.hasDefault) {
        for (const char* line : {"  Material {", "   1.000000;1.000000;1.000000;1.000000;;", "   0.000000;",
                                 "   0.000000;0.000000;0.000000;;", "   0.000000;0.000000;0.000000;;", "  }"})
            Line(out, line);
    }
    Line(out, " }");

    if (values.checkNormal) {
        Line(out, " MeshNormals {");
        out.Text("  ").Int(totalNormals).Char(';').EndLine();
        int normalsWritten = 0;
        for (const XObject& x : objects) {
            if (!x.table)
                continue;
            for (int i = 0; i < x.normals.count; ++i) {
                const MPoint n = conversion.Normal(x.normals.normals[i]);
                out.Text("  ").Fixed(n.x, 6).Char(';').Fixed(n.y, 6).Char(';').Fixed(n.z, 6).Char(';');
                ListEnd(out, ++normalsWritten == totalNormals);
                file.Spill();
            }
        }
        out.Text("  ").Int(totalFaces).Char(';').EndLine();
        // The normals have their own numbering, so the offset here is firstNormal and not
        // firstVertex.
        writeFaces("  ", [](const XObject& x, int f, int k) { return x.firstNormal + x.normals.indices[f][k]; });
        Line(out, " }");
    }

    if (values.checkUV) {
        Line(out, " MeshTextureCoords {");
        out.Text("  ").Int(totalVertices).Char(';').EndLine();
        // Starts over because this list again has one entry per vertex, in the order of the vertex
        // list.
        written = 0;
        for (const XObject& x : objects) {
            if (!x.table)
                continue;
            for (const MExportVertex& v : x.table->vertices) {
                out.Text("  ").Fixed(v.u, 6).Char(';').Fixed(v.v, 6).Char(';');
                ListEnd(out, ++written == totalVertices);
                file.Spill();
            }
        }
        Line(out, " }");
    }

    if (values.checkVertCol) {
        Line(out, " MeshVertexColors {");
        out.Text("  ").Int(totalVertices).Char(';').EndLine();
        written = 0;
        for (const XObject& x : objects) {
            if (!x.table)
                continue;
            for (const MExportVertex& v : x.table->vertices) {
                // Printed before ListEnd raises it, so the index starts at 0 and equals the
                // vertex's place in the vertex list.
                out.Text("  ").Int(written).Char(';');
                // The lowest byte of the colour goes out first: 0x80402010 gives 0.062745,
                // 0.125490, 0.250980 and 0.501961.
                for (int b = 0; b < 4; ++b)
                    out.Fixed(float((v.color >> (8 * b)) & 0xff) / 255.0f, 6).Char(';');
                ListEnd(out, ++written == totalVertices);
                file.Spill();
            }
        }
        Line(out, " }");
    }
    Line(out, "}");
    return file.Commit();
}

bool ExportXFile(const wchar_t* path, MDocument* document, bool* cancelled)
{
    MExportOptionValues values;
    // The writer reads the options the dialog leaves in values, so the dialog goes first; if it
    // returns false, no file is written.
    return RunExportDialog(MExportDialogKind::X, values, cancelled) && WriteXFile(path, document, values);
}
