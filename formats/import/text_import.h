#pragma once
// Helpers the text importers share: a UTF-8 byte-order mark at the start of
// a file (skipped; the file's names are then UTF-8), numbers as the readers
// take them, and names converted for the document.
#include <cstdio>
#include <string>

class StringSeparator;

// Skips a UTF-8 byte-order mark at the stream's start; true when there was
// one. Otherwise the stream is back at its start.
bool SkipUtf8Mark(FILE* file);
// A coordinate token: atof without the locale; a value that is not finite
// as a float reads 0, so no vertex of a model is infinite or not a number.
float ReadCoordinate(const StringSeparator& tokens, int index);
// The same reading of the token text [begin, end).
float ReadCoordinate(const char* begin, const char* end);
// The common coordinate form, [sign] digits [. digits] with at most 15
// digits, read from p up to the first other character: where it stopped,
// with out as ReadCoordinate reads a token of that text; null when the text
// at p is not of that form.
const char* ReadShortCoordinate(const char* p, const char* end, float& out);
// A number token read strictly, without the locale: the whole token must be
// a finite decimal number (an optional sign, digits, '.', an exponent).
// False, out untouched, otherwise.
bool ReadStrictNumber(const char* token, float& out);
// An 8-bit name of the file in the ANSI code page of the document's
// names: UTF-8 converted, else as it stands.
std::string DocumentName(const char* name, bool utf8);
// A file name of the file as wide text.
std::wstring WideFileName(const char* name, bool utf8);
// The folder of path up to its last '\' or '/' with that separator; empty
// when it has none.
std::wstring FolderOf(const std::wstring& path);
// The progress report of the importers: nothing without a callback.
void ReportImportProgress(bool (*progress)(float, void*), void* user, float fraction);
