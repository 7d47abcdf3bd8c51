#pragma once
// Writing the window's document as a native file.
#include <string>

class MDocument;

// Before a save or an export: the document is compacted with unused
// vertices removed, the current undo level takes the whole state, view 0
// becomes current and every material projects its UVs onto its faces.
void PrepareDocumentForSave(MDocument& document);

// Prepares and writes the document through a temporary file that replaces
// path only when complete, so a failed save leaves the old file as it was.
// A companion XML file beside it is left alone, and includeXml (the
// IncludeXml name the document was read with) is written back when not
// empty. Only a written non-compatible file is backed up, by the setting
// AutoBackup into BackupDir, and with ManualFileNumber on only when
// allowBackup. True when the file was written.
bool WriteNativeDocument(MDocument& document, const std::wstring& path, bool allowBackup, bool compatible,
                         const std::wstring& includeXml);
