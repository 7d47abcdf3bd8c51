// The POV-Ray writer: a scene with a camera, one light, a texture per
// material and a mesh per object, the meshes either in the scene or
// declared in an include file that the scene places.
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "formats/export/export_dialog.h"
#include "formats/export/export_entries.h"
#include "formats/export/export_support.h"
#include "formats/export/pov_identifiers.h"
#include "foundation/file_names.h"
#include "foundation/text_encoding.h"
#include "model/document.h"
#include "model/material.h"
#include "model/object.h"
#include "model/smooth_normals.h"

namespace {

constexpr char kDefaultTexture[] = "ZRODefault";

// The scene and include files were written in text mode: "\n" reaches them
// as CR LF.
void Line(MTextOutput& out, std::string_view text)
{
    out.Text(text).EndLine();
}

void Vector(MTextOutput& out, const MPoint& p)
{
    out.Char('<').Fixed(p.x, 6).Char(',').Fixed(p.y, 6).Char(',').Fixed(p.z, 6).Char('>');
}

void UV(MTextOutput& out, const MCoordinate& uv)
{
    out.Char('<').Fixed(uv.u, 5).Char(',').Fixed(uv.v, 5).Char('>');
}

// POV-Ray drops a triangle whose corners span no area.
bool IsDegenerate(const MPoint& a, const MPoint& b, const MPoint& c)
{
    const double ux = double(b.x) - a.x, uy = double(b.y) - a.y, uz = double(b.z) - a.z;
    const double vx = double(c.x) - a.x, vy = double(c.y) - a.y, vz = double(c.z) - a.z;
    const double nx = uy * vz - uz * vy, ny = uz * vx - ux * vz, nz = ux * vy - uy * vx;
    return std::sqrt(nx * nx + ny * ny + nz * nz) < 1e-10;
}

// One object as the writer takes it: a clone frozen as far as it goes, its
// quads split, with its identifier. Objects without a triangle POV-Ray
// would keep are left out: it refuses a mesh without one.
struct PovObject {
    MPreparedObject prepared;
    std::string id;
};

class PovWriter {
public:
    PovWriter(MDocument* document, const MExportOptionValues& values)
        : document(document), values(values), conversion(values), materials(document)
    {
    }

    // Names every material and prepares the chosen objects; false when
    // memory was short.
    bool Prepare();
    void WriteMeshes(MExportFile& file, bool declare);
    const std::vector<PovObject>& Objects() const { return objects; }

private:
    void WriteMesh(MExportFile& file, MObject& object);
    const std::string& TextureOf(int material) const
    {
        const int number = materials.Number(material);
        return number < materials.validCount ? textureIds[size_t(number)] : defaultTexture;
    }

    MDocument* document;
    const MExportOptionValues& values;
    MExportConversion conversion;
    MExportMaterials materials;
    MPovIdentifiers identifiers;
    std::vector<std::string> textureIds;
    std::string defaultTexture = kDefaultTexture;
    std::vector<PovObject> objects;
};

bool PovWriter::Prepare()
{
    identifiers.Reserve(kDefaultTexture);
    for (int slot : materials.slots)
        textureIds.push_back(identifiers.Make(document->materials[slot]->name, "Material"));
    for (int i = 0; i < document->objectCount; ++i) {
        MObject* object = document->objects[i];
        if (!object)
            continue;
        for (int f = 0; f < object->faceSlots; ++f)
            if (object->faces[f].numVertex > 0)
                materials.NoteFaceMaterial(object->faces[f].material);
        if (!IsChosenObject(object, values.checkVisible))
            continue;
        PovObject pov;
        pov.prepared = PrepareExportObject(object, true, MFreezeFailure::WritePartial, false);
        MObject* clone = pov.prepared.clone.get();
        int quads = 0;
        if (pov.prepared.outOfMemory || !clone->TriangulateQuads(&quads))
            return false;
        bool kept = false;
        for (int f = 0; f < clone->faceSlots && !kept; ++f) {
            const MFace& face = clone->faces[f];
            kept = face.numVertex == 3 &&
                   !IsDegenerate(conversion.Point(clone->vertices[face.index[0]].pos),
                                 conversion.Point(clone->vertices[face.index[1]].pos),
                                 conversion.Point(clone->vertices[face.index[2]].pos));
        }
        if (!kept)
            continue;
        pov.id = identifiers.Make(object->name, "Object");
        objects.push_back(std::move(pov));
    }
    return true;
}

void PovWriter::WriteMeshes(MExportFile& file, bool declare)
{
    MTextOutput& out = file.Out();
    for (size_t i = 0; i < materials.slots.size(); ++i) {
        const MMaterial& m = *document->materials[materials.slots[i]];
        out.Text("#declare ").Text(textureIds[i]).Text(" = texture {").EndLine();
        out.Text("  pigment { color rgb<").Fixed(m.color[0], 3).Text(", ").Fixed(m.color[1], 3).Text(", ");
        out.Fixed(m.color[2], 3).Text("> }").EndLine();
        out.Text("  finish { ambient ").Fixed(m.ambient, 3).Text(" diffuse ").Fixed(m.diffuse, 3).Text(" }").EndLine();
        Line(out, "}");
        out.EndLine();
    }
    if (materials.hasDefault) {
        out.Text("#declare ").Text(kDefaultTexture).Text(" = texture {").EndLine();
        Line(out, "  pigment { color rgb<1.0, 1.0, 1.0> }");
        Line(out, "  finish { ambient 0.25 diffuse 1.0 }");
        Line(out, "}");
        out.EndLine();
    }
    for (PovObject& pov : objects) {
        if (declare)
            out.Text("#declare ").Text(pov.id).Text(" = ");
        Line(out, "mesh {");
        WriteMesh(file, *pov.prepared.clone);
        Line(out, "}");
        out.EndLine();
    }
}

void PovWriter::WriteMesh(MExportFile& file, MObject& object)
{
    MTextOutput& out = file.Out();
    std::vector<MFaceNormal> normals;
    if (object.shading == 1) {
        std::vector<MPoint> faceNormals(size_t(object.faceSlots));
        normals.resize(size_t(object.faceSlots));
        object.UpdateFaceNormal(faceNormals.data());
        GetGouraudNormal(&object, faceNormals.data(), normals.data(), false);
    }
    for (int f = 0; f < object.faceSlots; ++f) {
        const MFace& face = object.faces[f];
        if (face.numVertex != 3)
            continue;
        MPoint p[3];
        for (int k = 0; k < 3; ++k)
            p[k] = conversion.Point(object.vertices[face.index[k]].pos);
        const std::string& texture = TextureOf(face.material);
        auto uvLine = [&] {
            out.Text("    uv_vectors ");
            UV(out, face.uv[0]);
            out.Char(',');
            UV(out, face.uv[1]);
            out.Text(", ");
            UV(out, face.uv[2]);
            out.EndLine();
        };
        if (object.shading == 1) {
            Line(out, "  smooth_triangle {");
            out.Text("    ");
            for (int k = 0; k < 3; ++k) {
                if (k)
                    out.Text(", ");
                Vector(out, p[k]);
                out.Char(',');
                Vector(out, conversion.Normal(normals[size_t(f)].normal[k]));
            }
            out.EndLine();
            if (values.checkUVMapping)
                uvLine();
            out.Text("    texture { ").Text(texture).Text(" }").EndLine();
            Line(out, "  }");
        } else if (values.checkUVMapping) {
            Line(out, "  triangle {");
            out.Text("    ");
            Vector(out, p[0]);
            out.Char(',');
            Vector(out, p[1]);
            out.Char(',');
            Vector(out, p[2]);
            out.EndLine();
            uvLine();
            out.Text("    texture { ").Text(texture).Text(" }").EndLine();
            Line(out, "  }");
        } else {
            out.Text("  triangle { ");
            Vector(out, p[0]);
            out.Char(',');
            Vector(out, p[1]);
            out.Char(',');
            Vector(out, p[2]);
            out.Text(" texture { ").Text(texture).Text(" } }").EndLine();
        }
        file.Spill();
    }
}

} // namespace

bool WritePOVFile(const wchar_t* path, MDocument* document, const MExportOptionValues& values)
{
    PovWriter writer(document, values);
    if (!writer.Prepare())
        return false;
    MExportFile scene;
    if (!scene.Open(path))
        return false;
    MTextOutput& out = scene.Out();
    Line(out, "// Created by Zorvane");
    out.EndLine();
    const bool separate = values.radioObject == 1;
    if (separate) {
        std::string base;
        GetFileBaseNameA(base, WideToAnsi(path).c_str());
        out.Text("#include \"").Text(base).Text(".inc\"").EndLine();
        out.EndLine();
    }
    const float scale = values.scale;
    Line(out, "camera {");
    out.Text("  location <0, 0, ").Fixed(-1000.0f * scale, 6).Char('>').EndLine();
    Line(out, "  look_at <0, 0, 0>");
    Line(out, "}");
    out.EndLine();
    out.Text("light_source { <").Fixed(500.0f * scale, 6).Text(", ").Fixed(500.0f * scale, 6).Text(", ");
    out.Fixed(-1000.0f * scale, 6).Text("> color rgb 1 }").EndLine();
    out.EndLine();

    // The include file is committed before the scene that names it; either
    // failing leaves no new file.
    MExportFile include;
    if (separate) {
        std::wstring includePath;
        ReplaceFileExtensionW(includePath, path, L".inc");
        if (!include.Open(includePath.c_str()))
            return false;
        Line(include.Out(), "// Created by Zorvane");
        include.Out().EndLine();
        writer.WriteMeshes(include, true);
        for (const PovObject& pov : writer.Objects())
            out.Text("object { ").Text(pov.id).Text(" }").EndLine();
    } else {
        writer.WriteMeshes(scene, false);
    }
    out.EndLine();
    if (!scene.Flush())
        return false;
    return (!separate || include.Commit()) && scene.Commit();
}

bool ExportPOVFile(const wchar_t* path, MDocument* document, bool* cancelled)
{
    MExportOptionValues values;
    return RunExportDialog(MExportDialogKind::Pov, values, cancelled) && WritePOVFile(path, document, values);
}
