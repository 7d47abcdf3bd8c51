#pragma once
// The filter lists of the file dialogs: one line per file type,
// "description|patterns" (patterns separated by ';'), joined into the one
// filter string the dialog shows, and the extension a file type gives a
// typed file name.
#include <string>
#include <string_view>
#include <vector>

// The lines joined with '|'; empty for no lines.
std::wstring BuildFilterString(const std::vector<std::wstring>& lines);

// The pattern list of the 1-based index-th filter of a filter string; empty
// for an index outside the filters.
std::wstring GetFilterByIndex(std::wstring_view filter, int index);

// The extension, with its dot, that a pattern list gives a file name: the
// text from the last '.' on ("*.bmp;*.jpg" gives ".jpg"). Empty when there
// is none or it holds a wildcard ("*.*"): such a type names no extension.
std::wstring FilterExtension(std::wstring_view patterns);

// A typed file name with its extension replaced by extension, or extension
// appended when it has none; an empty name stays empty.
std::wstring ApplyFilterExtension(const std::wstring& name, const std::wstring& extension);

// What a save dialog's answer names: the typed name and the chosen 1-based
// file type of the lines, made to agree. A name ending in an extension that
// a type lists (ignoring case) is written as that type, the chosen one when
// it lists it; any other name gets the chosen type's extension added (none
// for a type of wildcards).
struct MSaveName {
    std::wstring path;
    int filterIndex;
};
MSaveName ResolveSaveName(const std::wstring& path, int filterIndex, const std::vector<std::wstring>& lines);
