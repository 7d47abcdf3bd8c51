#pragma once
// Deriving one file name from another (backup names, companion files, texture
// paths, export names), and two file utilities for probing files.
//
// Separators are '\\' and '/'; the extension is the text after the last dot of
// the file name; drive letters and colons get no special treatment. The A
// forms take 8-bit text in the ANSI code page and step it by characters, so
// the trail byte of a double-byte character (often 0x5C in CP932) is never
// taken for a separator or a dot. A null path is an empty one. Each helper
// returns an int used as a bool and leaves out untouched when it returns
// false; out may be the string that path points into. Paths have no length
// limit: results are strings, never fixed buffers.
#include <cstdint>
#include <string>

// out = path with the text from the last dot of its file name replaced by
// extension (which carries its own dot, ".zro"), or path + extension when the
// file name has no dot. Always true.
int ReplaceFileExtensionA(std::string& out, const char* path, const char* extension);
int ReplaceFileExtensionW(std::wstring& out, const wchar_t* path, const wchar_t* extension);

// out = the text after the last dot of the file name, empty without one.
// Always true.
int GetFileExtensionA(std::string& out, const char* path);
int GetFileExtensionW(std::wstring& out, const wchar_t* path);

// out = the file name without folder and without the text from its last dot;
// false when that is empty (a path ending in a separator, ".zro").
int GetFileBaseNameA(std::string& out, const char* path);
int GetFileBaseNameW(std::wstring& out, const wchar_t* path);

// out = the text before the last separator, ending in a separator (a
// backslash is appended when it does not end in one already); false when the
// path has no separator.
int GetFileDirectoryW(std::wstring& out, const wchar_t* path);

// out = the text after the last separator (the whole path without one);
// false when that is empty.
int GetFileNamePartA(std::string& out, const char* path);
int GetFileNamePartW(std::wstring& out, const wchar_t* path);

// A scope guard around a file probe: critical-error dialogs are off while it
// lives (SetErrorMode with SEM_FAILCRITICALERRORS), so that a missing disk
// gives a failed call; the previous mode is restored when it ends. Linux
// shows no such dialogs, so the guard only keeps the process's mode right.
class FatalErrorModeChanger {
public:
    FatalErrorModeChanger();
    ~FatalErrorModeChanger();
    FatalErrorModeChanger(const FatalErrorModeChanger&) = delete;
    FatalErrorModeChanger& operator=(const FatalErrorModeChanger&) = delete;

private:
    uint32_t previousMode;
};

// The last-write time (Windows file time, 100 ns since 1601) of the first
// entry matching path, which may hold the wildcards '*' and '?' in its last
// component. False with time = 0 when nothing matches or the path is bad.
bool GetFileLastWriteTime(const wchar_t* path, uint64_t& time);
