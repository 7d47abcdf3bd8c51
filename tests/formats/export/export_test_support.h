#pragma once
// The exporter tests' fixtures: a fake option dialog that answers with given
// values, a settings ini in a temporary folder, and the small document the
// golden files were written for.
#include <functional>
#include <memory>
#include <string>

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
