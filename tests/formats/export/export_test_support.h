#pragma once
// The exporter tests' fixtures: a fake option dialog that answers with given
// values, a settings ini in a temporary folder, and the small document the
// golden files were written for.
#include <array>
#include <clocale>
#include <cmath>
#include <csignal>
#include <functional>
#include <memory>
#include <set>
#include <string>

#include <sys/resource.h>

#include "../import/import_test_support.h"
#include "formats/export/export_dialog.h"
#include "model/document.h"
#include "model/material.h"
#include "model/object.h"
#include "settings/settings_paths.h"

// Registered for its lifetime; records what it was shown, then lets answer
// change the values (as the user would) and presses OK, or Cancel.
class FakeExportDialog : public MExportDialogHost {
public:
    explicit FakeExportDialog(std::function<void(MExportOptionValues&)> answer = {}, bool ok = true)
        : answer(std::move(answer)), ok(ok)
    {
        SetExportDialogHost(this);
    }
    ~FakeExportDialog() override { SetExportDialogHost(nullptr); }
    FakeExportDialog(const FakeExportDialog&) = delete;
    FakeExportDialog& operator=(const FakeExportDialog&) = delete;

    bool RunExportOptionDialog(MExportOptionValues& values) override
    {
        shown = values;
        ++calls;
        if (answer)
            answer(values);
        values.conversion = UpdateConversion(values.axisX, values.axisY, values.axisZ, values.checkFlipX,
                                             values.checkInvertFace);
        return ok;
    }

    std::function<void(MExportOptionValues&)> answer;
    bool ok;
    MExportOptionValues shown;
    int calls = 0;
};

// gIniPath and gProgramFolder in a temporary folder for the test's life.
class ExportSettingsFolder {
public:
    ExportSettingsFolder() : savedIni(gIniPath), savedFolder(gProgramFolder)
    {
        gIniPath = folder.WideFile("Zorva.ini");
        gProgramFolder = ImportTempFolder::Wide(folder.Path());
    }
    ~ExportSettingsFolder()
    {
        gIniPath = savedIni;
        gProgramFolder = savedFolder;
    }
    ExportSettingsFolder(const ExportSettingsFolder&) = delete;
    ExportSettingsFolder& operator=(const ExportSettingsFolder&) = delete;

    ImportTempFolder folder;

private:
    std::wstring savedIni, savedFolder;
};

inline MMaterial* AddTestMaterial(MDocument& document, const char* name, float r, float g, float b)
{
    auto* material = new MMaterial;
    material->SetName(name);
    material->color[0] = r;
    material->color[1] = g;
    material->color[2] = b;
    document.addMaterial(material);
    return material;
}

inline MObject* AddTestObject(MDocument& document, const char* name)
{
    auto* object = new MObject(&document);
    object->SetName(name);
    document.addObject(object, nullptr, false);
    return object;
}

inline void SetFaceUV(MObject& o, int f, std::initializer_list<MCoordinate> uvs)
{
    int k = 0;
    for (const MCoordinate& uv : uvs)
        o.faces[f].uv[k++] = uv;
}

// The document of the golden files:
// - materials 0 "red" (1, 0, 0; texture "tex\a.bmp"), 1 "Material.001"
//   (0, 1, 0), 2 "mesh" (0, 0, 1; bump "b.bmp");
// - object 0 "quad", flat: vertices (0,0,0) (1,0,0) (1,1,0) (0,1,0) (2,0,0);
//   face 0 the quad 0 1 2 3 with material 0 and UVs (0,0) (1,0) (1,1) (0,1),
//   face 1 the triangle 1 4 2 with material 1 and UVs (0.5,0) (1,0) (1,1):
//   vertex 1 has two UVs; face 2 a line 0 4;
// - object 1 (no name), smooth at 120 degrees: vertices (0,0,0) (1,0,0)
//   (0,1,0) (0,0,1); face 0 the triangle 0 1 2 with material 2, face 1 the
//   triangle 0 2 3 without material; every corner coloured 0x80ff4020.
inline std::unique_ptr<MDocument> MakeExportTestDocument()
{
    auto document = std::make_unique<MDocument>();
    document->clearObject();
    MMaterial* red = AddTestMaterial(*document, "red", 1.0f, 0.0f, 0.0f);
    red->textureName = L"tex\\a.bmp";
    AddTestMaterial(*document, "Material.001", 0.0f, 1.0f, 0.0f);
    MMaterial* blue = AddTestMaterial(*document, "mesh", 0.0f, 0.0f, 1.0f);
    blue->bumpName = L"b.bmp";

    MObject* quad = AddTestObject(*document, "quad");
    quad->shading = 0;
    for (MPoint p : {MPoint{0, 0, 0}, MPoint{1, 0, 0}, MPoint{1, 1, 0}, MPoint{0, 1, 0}, MPoint{2, 0, 0}})
        quad->AddVertex(p);
    quad->AddFace4(4, 0, 1, 2, 3);
    quad->faces[0].material = 0;
    SetFaceUV(*quad, 0, {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    quad->AddFace4(3, 1, 4, 2, 0);
    quad->faces[1].material = 1;
    SetFaceUV(*quad, 1, {{0.5f, 0}, {1, 0}, {1, 1}});
    quad->AddFace4(2, 0, 4, 0, 0);

    MObject* smooth = AddTestObject(*document, "");
    smooth->shading = 1;
    smooth->SetSmoothAngle(120.0f);
    for (MPoint p : {MPoint{0, 0, 0}, MPoint{1, 0, 0}, MPoint{0, 1, 0}, MPoint{0, 0, 1}})
        smooth->AddVertex(p);
    smooth->AddFace4(3, 0, 1, 2, 0);
    smooth->faces[0].material = 2;
    smooth->AddFace4(3, 0, 2, 3, 0);
    smooth->faces[1].material = -1;
    for (int f = 0; f < 2; ++f)
        for (uint32_t& c : smooth->faces[f].color)
            c = 0x80ff4020u;
    return document;
}

// The values as the dialog of kind opens, with the scale and axes given, as
// if OK had been pressed.
inline MExportOptionValues ExportValues(MExportDialogKind kind, float scale = 1.0f)
{
    MExportOptionValues v = MakeExportOptionValues(kind);
    v.scale = scale;
    v.conversion = UpdateConversion(v.axisX, v.axisY, v.axisZ, v.checkFlipX, v.checkInvertFace);
    return v;
}

// Faults of the files written: a limit on the size of every file this
// process writes, with SIGXFSZ ignored so that the write fails with EFBIG.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &saved);
        savedHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, savedHandler);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit saved{};
    void (*savedHandler)(int) = nullptr;
};

// A locale whose decimal point is a comma for the test's life; false from
// Active when the system has none.
class CommaLocale {
public:
    CommaLocale() : saved(std::setlocale(LC_ALL, nullptr))
    {
        active = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
    }
    ~CommaLocale() { std::setlocale(LC_ALL, saved.c_str()); }
    bool Active() const { return active; }

private:
    std::string saved;
    bool active = false;
};

// A mirror that freezes, then a patch that cannot (no segments): Freeze
// stops after the mirror.
inline void MakeFreezeFail(MObject& object)
{
    object.mirrorType = 1;
    object.mirrorAxis = 1;
    object.patchType = 1;
    object.patchSegment = 0;
}

// The distinct positions that faces of 3 or 4 corners of the chosen objects
// use, converted as the writers convert them and rounded to 1e-4.
inline std::array<long, 3> RoundPosition(float x, float y, float z)
{
    return {std::lround(double(x) * 1e4), std::lround(double(y) * 1e4), std::lround(double(z) * 1e4)};
}
inline std::set<std::array<long, 3>> ExpectedPositions(const MDocument& document, const MExportOptionValues& v)
{
    const MFileConversion& c = v.conversion;
    std::set<std::array<long, 3>> out;
    for (int i = 0; i < document.objectCount; ++i) {
        const MObject* o = document.objects[i];
        if (!o || (v.checkVisible && !o->visible))
            continue;
        for (int f = 0; f < o->faceSlots; ++f) {
            if (o->faces[f].numVertex < 3)
                continue;
            for (int k = 0; k < o->faces[f].numVertex; ++k) {
                const MPoint p = o->vertices[o->faces[f].index[k]].pos;
                out.insert(RoundPosition(v.scale * c.rowX.Dot(p), v.scale * c.rowY.Dot(p), v.scale * c.rowZ.Dot(p)));
            }
        }
    }
    return out;
}
