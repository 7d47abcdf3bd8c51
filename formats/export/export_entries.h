#pragma once
// The exporters' entries, one per filter of the save dialog: each runs the
// format's option dialog and writes the document to path. False when the
// dialog was cancelled or the file could not be written, the file at path
// then as it was. The document is never changed.
#include <cstdint>

class MDocument;
struct MExportOptionValues;

bool ExportXFile(const wchar_t* path, MDocument* document);
bool ExportDXFFile(const wchar_t* path, MDocument* document);
bool ExportCOBFile(const wchar_t* path, MDocument* document);
bool ExportPOVFile(const wchar_t* path, MDocument* document);

// The writers behind the entries, with the dialog's answer given.
bool WriteXFile(const wchar_t* path, MDocument* document, const MExportOptionValues& values);
bool WriteDXFFile(const wchar_t* path, MDocument* document, const MExportOptionValues& values);
// seed: the chunk ids start at a random number drawn from it (the entry
// takes the tick count).
bool WriteCOBFile(const wchar_t* path, MDocument* document, const MExportOptionValues& values, uint32_t seed);
bool WritePOVFile(const wchar_t* path, MDocument* document, const MExportOptionValues& values);
