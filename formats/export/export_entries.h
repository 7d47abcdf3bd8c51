#pragma once
// The exporters' entries, one per filter of the save dialog: each runs the
// format's option dialog and writes the document to path. False when the
// dialog was cancelled (cancelled, when given, tells which) or the file
// could not be written, the file at path then as it was. The document is
// never changed.
#include <cstdint>

class MDocument;
struct MExportOptionValues;

bool ExportXFile(const wchar_t* path, MDocument* document, bool* cancelled = nullptr);
bool ExportDXFFile(const wchar_t* path, MDocument* document, bool* cancelled = nullptr);
bool ExportCOBFile(const wchar_t* path, MDocument* document, bool* cancelled = nullptr);
bool ExportPOVFile(const wchar_t* path, MDocument* document, bool* cancelled = nullptr);
bool ExportRDSFile(const wchar_t* path, MDocument* document, bool* cancelled = nullptr);
bool ExportSCEFile(const wchar_t* path, MDocument* document, bool* cancelled = nullptr);
// Also writes the attribute file (path with the extension .atr) when the
// dialog asks for it; a failed attribute file fails the export.
bool ExportSUFFile(const wchar_t* path, MDocument* document, bool* cancelled = nullptr);

// The document's materials as a DoGA attribute file. True without making a
// file when there are none; false when the file could not be written.
bool WriteATRFile(const wchar_t* path, MDocument* document);

// The writers behind the entries, with the dialog's answer given.
bool WriteXFile(const wchar_t* path, MDocument* document, const MExportOptionValues& values);
bool WriteDXFFile(const wchar_t* path, MDocument* document, const MExportOptionValues& values);
// seed: the chunk ids start at a random number drawn from it (the entry
// takes the tick count).
bool WriteCOBFile(const wchar_t* path, MDocument* document, const MExportOptionValues& values, uint32_t seed);
bool WritePOVFile(const wchar_t* path, MDocument* document, const MExportOptionValues& values);
// RDS warns once when an edge is shared by three or more faces.
bool WriteRDSFile(const wchar_t* path, MDocument* document, const MExportOptionValues& values);
// SCE refuses, with a message, more than 65536 output vertices and texture
// paths of 256 bytes or more.
bool WriteSCEFile(const wchar_t* path, MDocument* document, const MExportOptionValues& values);
bool WriteSUFFile(const wchar_t* path, MDocument* document, const MExportOptionValues& values);
