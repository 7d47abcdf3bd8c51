// The DoGA CGA shape writer: one "obj suf" block per chosen object, its
// polygons as "prim" records with positions and, as chosen, normals and
// UVs, each run of one material after the name of its attribute. The
// attribute file beside it comes from WriteATRFile.
#include <memory>
#include <string>
#include <vector>

#include "formats/export/doga_names.h"
#include "formats/export/export_dialog.h"
#include "formats/export/export_entries.h"
#include "formats/export/export_support.h"
#include "foundation/file_names.h"
#include "model/document.h"
#include "model/material.h"
#include "model/object.h"
#include "model/smooth_normals.h"

namespace {

// The corner normals of an object: its faces' own when flat, the smooth
// ones when smooth. Empty when they cannot be had: the object is then
// written without normals.
std::vector<MFaceNormal> CornerNormals(MObject* object)
{
    std::vector<MPoint> faceNormals(size_t(object->faceSlots));
    std::vector<MFaceNormal> corners(size_t(object->faceSlots));
    if (object->faceSlots == 0 || !object->UpdateFaceNormal(faceNormals.data()))
        return {};
    if (object->shading == 1) {
        if (!GetGouraudNormal(object, faceNormals.data(), corners.data(), false))
            return {};
    } else {
        for (size_t f = 0; f < corners.size(); ++f)
            for (MPoint& n : corners[f].normal)
                n = faceNormals[f];
    }
    return corners;
}

// One object block; false when a write failed.
bool WriteSUFObject(MExportFile& file, MDocument* document, const MObject* object, const MExportOptionValues& values)
{
    const MExportConversion conversion(values);
    // The normals leave the object as it was; they need its own arrays only
    // to read.
    const std::vector<MFaceNormal> normals =
        values.checkNormal ? CornerNormals(const_cast<MObject*>(object)) : std::vector<MFaceNormal>();
    const bool withNormals = !normals.empty();
    const bool withUVs = values.checkUV;
    const char* kind = withNormals ? (withUVs ? "uvshade (" : "shade (") : (withUVs ? "uvpoly (" : "poly (");

    MTextOutput& out = file.Out();
    out.Text("obj suf ");
    AppendDogaName(out, object->name[0] ? object->name : "obj");
    out.Text(" {").EndLine();
    bool first = true;
    int lastMaterial = -1;
    for (int f = 0; f < object->faceSlots; ++f) {
        const MFace& face = object->faces[f];
        const int n = face.numVertex;
        if (n <= 2)
            continue;
        if (first || face.material != lastMaterial) {
            out.Text("atr ");
            if (document->isValidMaterial(face.material))
                AppendDogaName(out, document->materials[face.material]->name);
            else
                out.Text("noname");
            out.EndLine();
            first = false;
            lastMaterial = face.material;
        }
        out.Text("prim ").Text(kind);
        for (int j = 0; j < n; ++j) {
            const int k = conversion.flipFaces ? j : n - 1 - j;
            if (j)
                out.EndLine();
            const MPoint p = conversion.Point(object->vertices[face.index[k]].pos);
            out.Char('\t').Fixed(p.x, 2).Char(' ').Fixed(p.y, 2).Char(' ').Fixed(p.z, 2);
            if (withNormals) {
                const MPoint m = conversion.Normal(normals[size_t(f)].normal[k]);
                out.Char(' ').Fixed(255.0f * m.x, 2).Char(' ').Fixed(255.0f * m.y, 2);
                out.Char(' ').Fixed(255.0f * m.z, 2);
            }
            if (withUVs)
                out.Char(' ').Fixed(face.uv[k].u * 256.0f, 2).Char(' ').Fixed(face.uv[k].v * 256.0f, 2);
        }
        out.Text(" )").EndLine();
        file.Spill();
    }
    out.Text("}").EndLine();
    return file.Flush();
}

} // namespace

bool WriteSUFFile(const wchar_t* path, MDocument* document, const MExportOptionValues& values)
{
    if (values.checkAtr) {
        std::wstring atrPath;
        ReplaceFileExtensionW(atrPath, path, L".atr");
        if (!WriteATRFile(atrPath.c_str(), document))
            return false;
    }
    MExportFile file;
    if (!file.Open(path))
        return false;
    for (int i = 0; i < document->objectCount; ++i) {
        if (!IsChosenObject(document->objects[i], values.checkVisible))
            continue;
        const MPreparedObject prepared =
            PrepareExportObject(document->objects[i], false, MFreezeFailure::Skip, false);
        if (prepared.outOfMemory)
            return false;
        if (prepared.object && !WriteSUFObject(file, document, prepared.object, values))
            return false;
    }
    return file.Commit();
}

bool ExportSUFFile(const wchar_t* path, MDocument* document, bool* cancelled)
{
    MExportOptionValues values;
    return RunExportDialog(MExportDialogKind::Suf, values, cancelled) && WriteSUFFile(path, document, values);
}
