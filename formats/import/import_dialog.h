#pragma once
// The post-import step every importer runs: the option dialog shows the
// model's size and lets the user scale, centre and map its axes, and
// RunImportDialog applies the answer to the document. The dialog itself is a
// window (formats/gui), reached through MImportDialogHost, which the GUI
// registers; tests, fuzz targets and benchmarks register a fake.
#include <string>

#include "formats/file_option.h"

class MDocument;

// The six import dialogs, one per format.
enum class MImportDialogKind { Cob, Dxf, Lwo, Obj, Rok, Suf };

// How each dialog opens.
struct MImportDialogSetup {
    const char* className;
    const wchar_t* caption;
    // Asked for through SetAxis; null for none.
    const wchar_t* templateName;
    int axisX, axisY, axisZ;
    bool checkFlipX;
    int faceFlag;
};
const MImportDialogSetup& GetImportDialogSetup(MImportDialogKind kind);

// The record the dialog is filled from and answers into.
struct MImportOptionValues : MFileOptionValues {
    MImportDialogKind kind = MImportDialogKind::Obj;
    // Replaces the dialog's own caption when not empty.
    std::wstring caption;
    // The largest extent of the model, and the scale that makes it 200.
    float modelSize = 0.0f;
    float fitScale = 1.0f;
    bool checkCenter = false;
    // The OBJ dialog's own options.
    bool checkInvertV = false;
    bool checkJoinVertex = true;
};

// The values a dialog of that kind opens with: its setup row, the scale mode
// from the settings' ImportScale, and the options the OBJ and DXF dialogs
// keep in the settings ini file (read here).
MImportOptionValues MakeImportOptionValues(MImportDialogKind kind);
// What those dialogs write back when they are destroyed: OBJ its two
// options, DXF the selected template. Failures go to the debug log.
void SaveImportOptionValues(const MImportOptionValues& values);

class MImportDialogHost {
public:
    virtual ~MImportDialogHost() = default;
    // Shows the dialog of values.kind modally, filled from values, and
    // writes back what the user chose, the conversion included. The dialog
    // has only OK: any way it closes counts as OK.
    virtual void RunImportOptionDialog(MImportOptionValues& values) = 0;
};
// The host stays the caller's; null unregisters. Without a host the values
// are taken as they open, as if OK had been pressed at once.
void SetImportDialogHost(MImportDialogHost* host);
MImportDialogHost* GetImportDialogHost();

// Measures the document, runs the dialog, then centres, scales, maps the
// axes of every vertex and inverts every face unless faceFlag equals the
// conversion's flipFaces. False, with no dialog and the document untouched,
// when the model has no extent. values is filled with what the dialog gave.
bool RunImportDialog(MImportOptionValues& values, MDocument* document, int faceFlag);
