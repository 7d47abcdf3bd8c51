#pragma once
// Files as the program names them: wide paths or 8-bit paths in the ANSI code
// page, with '\\' or '/' as separators. The operating system gets UTF-8 with
// '/'. Stored paths come from a case-insensitive file system, so a name that
// does not exist as written is looked up again in its folder, ignoring case.
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

// The system form of a path: separators become '/', the text UTF-8 (an ANSI
// path goes through wide text). False, out untouched, when the path holds a
// character that does not convert exactly (a lone surrogate, a byte sequence
// the code page cannot decode): opening such a path would name another file.
bool WidePathToSystem(std::wstring_view path, std::string& out);
bool AnsiPathToSystem(std::string_view path, std::string& out);

// The path as it exists on disk: unchanged when it exists as written; else
// each component missing as written becomes the entry of its folder equal to
// it ignoring case (the first in byte order when several are). Components
// that match nothing stay as written, so a new file keeps its given name.
std::string ResolveSystemPath(const std::string& systemPath);

// A file that exists (not a folder), and a folder that exists.
bool FileExists(std::wstring_view path);
bool DirectoryExists(std::wstring_view path);

// CopyFileW: copies the contents, permission bits and last-write time. With
// failIfExists an existing target makes it fail. A failed copy leaves no
// partial target behind and an existing target as it was; without
// failIfExists the copy goes through a temporary file as a save does.
bool CopyFileW(std::wstring_view from, std::wstring_view to, bool failIfExists);

// The whole file in out, when it holds at most maxBytes. False, out
// untouched, when it cannot be read; errno is ENOENT for a missing file and
// EFBIG for a larger one.
bool ReadWholeFile(std::wstring_view path, std::string& out, size_t maxBytes);

// Saves bytes as the new content of path: a temporary file in the same folder
// is written, synced and renamed over the target only when every write
// succeeded, so a failed save leaves the old file as it was. A target or
// folder that is read-only (no write permission bit, for root as well, or not
// writable by this process) is refused. A replaced file keeps its permission
// bits, a new one gets 0644; a symbolic link keeps pointing at the file it
// names, which is replaced. The temporary file is the target's name followed
// by ".zorva-save-" and six random characters; one that a killed save left
// behind is removed by the next save of the same target.
bool WriteFileReplacing(std::wstring_view path, std::string_view bytes);

// The streaming form of WriteFileReplacing, with the same rules: Open gives
// the stream of a temporary file beside the target (null when the target or
// folder is read-only or no file can be made there); Commit flushes, syncs
// and renames it over the target and says whether all of that succeeded.
// Without a successful Commit the temporary file is removed and the target
// stays as it was.
class ReplacingFile {
public:
    ReplacingFile() = default;
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;
    ~ReplacingFile();

    FILE* Open(std::wstring_view path);
    bool Commit();

private:
    FILE* file_ = nullptr;
    std::string target_;
    std::string temporary_;
    unsigned mode_ = 0644;
};
// Test hook: the next count commits fail as on a full disk (ENOSPC), the
// targets staying as they were.
void FailNextReplacingCommits(int count);

// Whether WriteFileReplacing could save path now: neither the target nor its
// folder is read-only, and the folder takes a new file, which is tried with a
// probe file that is removed again.
bool CanReplaceFile(std::wstring_view path);

// fopen for program paths; null (errno set) when the path cannot be converted
// or the file cannot be opened.
FILE* OpenFileW(std::wstring_view path, const char* mode);
FILE* OpenFileA(const char* path, const char* mode);

// The size of the regular file an open stream reads; -1 for a stream of
// another kind (a pipe, a device), whose size is not known ahead.
int64_t RegularFileSize(FILE* file);
// Up to bytes of the stream's file from offset into out, without moving the
// stream: several threads may read parts of one file at once. The bytes
// read, fewer at the end of the file or on an error.
size_t ReadFileAt(FILE* file, int64_t offset, void* out, size_t bytes);

// One entry found by FindFirstFileW. Times are Windows file times:
// 100-nanosecond intervals since 1601-01-01 UTC.
struct FoundFile {
    std::wstring name;  // as on disk, without its folder
    bool isDirectory = false;
    uint64_t lastWriteTime = 0;
};

// The first entry matching pattern. Wildcards ('*' any run, '?' one
// character) may appear in the last component only, as for FindFirstFileW;
// names match ignoring case, "*.*" matches every name, and "the first" is
// the first in byte order of the names ("." and ".." are never entries).
// False, out untouched, when nothing matches.
bool FindFirstFileW(std::wstring_view pattern, FoundFile& out);

// The process error mode of SetErrorMode. Linux never shows a critical-error
// dialog for a missing disk, so the mode is only kept, not acted upon.
constexpr uint32_t SEM_FAILCRITICALERRORS = 0x0001;
// Sets the mode and returns the one before.
uint32_t SetErrorMode(uint32_t mode);
