#pragma once
// What every exporter runs before it writes: the format's option dialog,
// opened from the settings ini file and, after OK only, written back to it.
// The dialog itself is a window (formats/gui), reached through
// MExportDialogHost, which the GUI registers; tests and benchmarks register
// a fake.
#include <string>

#include "formats/file_option.h"

// The seven export dialogs, in the order of the save dialog's filters.
enum class MExportDialogKind { Suf, Dxf, Cob, X, Sce, Rds, Pov };

// How each dialog opens.
struct MExportDialogSetup {
    const char* className;
    const wchar_t* caption;
    // The language section of the form's texts.
    const char* languageSection;
    // The ini section of its options.
    const wchar_t* iniSection;
    // Asked for through SetAxis; null for none (DXF asks for its last one).
    const wchar_t* templateName;
    int axisX, axisY, axisZ;
    bool checkFlipX;
    // The scale edit: its value at open, step, minimum and shown format.
    float scale;
    double scaleStep, scaleMin;
    const wchar_t* scaleFormat;
    const wchar_t* helpPage;
};
const MExportDialogSetup& GetExportDialogSetup(MExportDialogKind kind);

// The record the dialog is filled from and answers into. Each dialog uses
// the options its format has.
struct MExportOptionValues : MFileOptionValues {
    MExportDialogKind kind = MExportDialogKind::X;
    bool checkVisible = false;
    // COB and SCE: the folders written in front of texture and bump names.
    std::wstring texturePath, bumpPath;
    // COB: 0 mm, 1 cm, 2 m, 3 km, 4 inch, 5 feet, 6 yard, 7 mile, 8 point.
    int unit = 1;
    // DXF.
    bool checkLayerName = false;
    bool checkQuad = false;
    // 0 LF, 1 CR LF, 2 CR.
    int returnCode = 1;
    // POV: write uv_vectors; 0 meshes in the scene file, 1 in an include
    // file (not stored).
    bool checkUVMapping = false;
    int radioObject = 0;
    // X, RDS, SCE and SUF.
    bool checkUV = false;
    bool checkNormal = false;
    bool checkVertCol = false;
    bool checkAtr = false;
};

// The values a dialog of that kind opens with: its setup row and the keys of
// its ini section (read here; a file that cannot be read leaves the
// defaults, with a note in the debug log).
MExportOptionValues MakeExportOptionValues(MExportDialogKind kind);
// What OK writes: the keys of the dialog's section (and, for SUF, the scale
// kept for the rest of the run). Failures go to the debug log.
void SaveExportOptionValues(const MExportOptionValues& values);

class MExportDialogHost {
public:
    virtual ~MExportDialogHost() = default;
    // Shows the dialog of values.kind modally, filled from values. True
    // after OK, with values holding what the user chose and the conversion;
    // false when the user cancelled, values then unspecified.
    virtual bool RunExportOptionDialog(MExportOptionValues& values) = 0;
};
// The host stays the caller's; null unregisters. Without a host there is
// nobody to confirm the export, so every dialog counts as cancelled.
void SetExportDialogHost(MExportDialogHost* host);
MExportDialogHost* GetExportDialogHost();

// Makes the values of kind, runs the dialog and, after OK, saves its keys.
// False when it was cancelled; cancelled (when given) says whether it was.
bool RunExportDialog(MExportDialogKind kind, MExportOptionValues& values, bool* cancelled = nullptr);
