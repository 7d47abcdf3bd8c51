#pragma once
// Makes the program the one the desktop opens the document and model files
// with. Each file type is two files of this program's own in the user's data
// folder ($XDG_DATA_HOME, ~/.local/share by default):
// - the extension's MIME package mime/packages/zorva-<extension>.xml, which
//   gives the extension the MIME type application/x-<progid> with the
//   description (ProgID "Zorva.Document" becomes "zorva-document");
// - the ProgID's desktop entry applications/<progid>.desktop, which opens
//   that MIME type with the program file gProgramPath.
// After a change the MIME and desktop databases are refreshed with
// update-mime-database and update-desktop-database, where they are present.
// Checking and removing look only at these files: another program's
// association of the same extension is never read or touched.
#include <string>

struct MFileType {
    const wchar_t* extension; // with its dot
    const wchar_t* progId;
    const wchar_t* description;
};

// The configuration dialog's file types, in the order it applies them.
inline constexpr MFileType kFileTypes[] = {
    {L".zro", L"Zorva.Document", L"Zorvane Document"},
    {L".dxf", L"Zorva.DXF", L"AutoCAD DXF"},
    {L".lwo", L"Zorva.LWO", L"LightWave Object"},
    {L".3ds", L"Zorva.3DS", L"3D Studio"},
    {L".suf", L"Zorva.SUF", L"DoGA SUF"},
};
inline constexpr int kFileTypeCount = static_cast<int>(sizeof kFileTypes / sizeof kFileTypes[0]);

// The extension's package exists and names a MIME type of this program whose
// desktop entry opens it with exactly the command of the current program
// path (an entry made for a moved program counts as absent).
bool IsFileTypeAssociated(const std::wstring& extension);
// Writes the extension's package and the ProgID's desktop entry and refreshes
// the databases. False, with nothing half-written, when a file cannot be
// saved or the program path cannot be put in a desktop entry.
bool AssociateFileType(const std::wstring& extension, const std::wstring& progId,
                       const std::wstring& description);
// Deletes the extension's package when it names this ProgID's type, and the
// ProgID's desktop entry when this program made it; refreshes the databases
// when anything went. False when a file that was to go could not be deleted.
bool RemoveFileTypeAssociation(const std::wstring& extension, const std::wstring& progId);

// The configuration dialog's OK: for each type of kFileTypes, adds the
// association when wanted and absent, removes it when present and not
// wanted. A failure ends only that type. False when any type failed.
bool ApplyFileTypeAssociations(const bool (&wanted)[kFileTypeCount]);
