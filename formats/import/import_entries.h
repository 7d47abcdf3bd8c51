#pragma once
// The importers' entries, one per file extension: each reads the file into a
// new document that the caller owns, runs the format's option dialog and
// returns the document, or null when the file cannot be opened or read.
class MDocument;

// fraction: file position / file size while reading, exactly 1.0 once the
// reading has ended (before the dialog). The result is ignored.
using ImportProgressCallback = bool (*)(float fraction, void* user);

MDocument* ImportOBJFile(const wchar_t* path, ImportProgressCallback progress, void* user);
MDocument* ImportLWOFile(const wchar_t* path, ImportProgressCallback progress, void* user);
MDocument* ImportCOBFile(const wchar_t* path, ImportProgressCallback progress, void* user);
MDocument* ImportDXFFile(const wchar_t* path, ImportProgressCallback progress, void* user);
MDocument* ImportSUFFile(const wchar_t* path, ImportProgressCallback progress, void* user);
MDocument* ImportROKFile(const wchar_t* path, ImportProgressCallback progress, void* user);
