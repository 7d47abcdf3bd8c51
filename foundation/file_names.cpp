/*
 * Derives names from paths by scanning each path once for its last separator and the last dot
 * after it, then copying the range between those marks. The narrow and wide forms share the
 * marking rule and differ only in how they step through the text. A separate guard switches the
 * process error mode around a file probe, and the last-write-time query uses it. The name helpers
 * work on the text alone and do not touch the disk.
 */
#include "foundation/file_names.h"

#include <string_view>

#include "platform/codepage.h"
#include "platform/files.h"

namespace {

constexpr size_t kNone = static_cast<size_t>(-1);

// Where the last separator and the dot of the file name lie. One forward
// pass gives what the backward character-by-character scan finds, in linear
// time for double-byte text too.
struct PathMarks {
    // Offsets count char or wchar_t units, not characters. For "dir.x/name.tar.gz" the separator
    // is at 5, the dot at 14 and the length is 17, so the base name is [6, 14), "name.tar".
    size_t length = 0;
    size_t lastSeparator = kNone;
    size_t extensionDot = kNone;  // the last dot after the last separator

    size_t NameStart() const { return lastSeparator == kNone ? 0 : lastSeparator + 1; }
    size_t NameEnd() const { return extensionDot == kNone ? length : extensionDot; }
};

template <typename Char>
void Mark(PathMarks& marks, Char c, size_t i)
{
    if (c == Char('\\') || c == Char('/')) {
        marks.lastSeparator = i;
        // A dot seen before this separator belongs to a folder name, so "dir.x/name" ends up with
        // no extension.
        marks.extensionDot = kNone;
    } else if (c == Char('.')) {
        marks.extensionDot = i;
    }
}

PathMarks ScanA(const char* path)
{
    PathMarks marks;
    const char* p = path;
    while (*p) {
        Mark(marks, *p, static_cast<size_t>(p - path));
        // Stepping by character skips the trail byte of a double-byte character, which could
        // otherwise match a backslash in Mark.
        p = CharNextA(p);
    }
    marks.length = static_cast<size_t>(p - path);
    return marks;
}

PathMarks ScanW(const wchar_t* path)
{
    PathMarks marks;
    size_t i = 0;
    for (; path[i]; ++i)
        Mark(marks, path[i], i);
    marks.length = i;
    return marks;
}

template <typename Char>
bool IsSeparator(Char c)
{
    return c == Char('\\') || c == Char('/');
}

} // namespace

int ReplaceFileExtensionA(std::string& out, const char* path, const char* extension)
{
    if (!path)
        path = "";
    const PathMarks marks = ScanA(path);
    // The result is built apart from out because path may point into out's own buffer; writing to
    // out first would destroy the input.
    std::string result(path, marks.NameEnd());
    result += extension ? extension : "";
    out = std::move(result);
    return 1;
}

int ReplaceFileExtensionW(std::wstring& out, const wchar_t* path, const wchar_t* extension)
{
    if (!path)
        path = L"";
    const PathMarks marks = ScanW(path);
    std::wstring result(path, marks.NameEnd());
    result += extension ? extension : L"";
    out = std::move(result);
    return 1;
}

int GetFileExtensionA(std::string& out, const char* path)
{
    if (!path)
        path = "";
    const PathMarks marks = ScanA(path);
    // A name ending in a dot gives an empty extension, the same result as a name without a dot.
    out = marks.extensionDot == kNone ? std::string() : std::string(path + marks.extensionDot + 1);
    return 1;
}

int GetFileExtensionW(std::wstring& out, const wchar_t* path)
{
    if (!path)
        path = L"";
    const PathMarks marks = ScanW(path);
    out = marks.extensionDot == kNone ? std::wstring() : std::wstring(path + marks.extensionDot + 1);
    return 1;
}

int GetFileBaseNameA(std::string& out, const char* path)
{
    if (!path)
        return 0;
    const PathMarks marks = ScanA(path);
    // The two are equal for "folder/" and for ".zro", where the dot is the first character of the
    // name.
    if (marks.NameStart() >= marks.NameEnd())
        return 0;
    out = std::string(path + marks.NameStart(), path + marks.NameEnd());
    return 1;
}

int GetFileBaseNameW(std::wstring& out, const wchar_t* path)
{
    if (!path)
        return 0;
    const PathMarks marks = ScanW(path);
    if (marks.NameStart() >= marks.NameEnd())
        return 0;
    out = std::wstring(path + marks.NameStart(), path + marks.NameEnd());
    return 1;
}

int GetFileDirectoryW(std::wstring& out, const wchar_t* path)
{
    if (!path)
        return 0;
    const PathMarks marks = ScanW(path);
    if (marks.lastSeparator == kNone)
        return 0;
    std::wstring result(path, marks.lastSeparator);
    // The separator itself was cut off, so "a/b" gives "a" and then "a\". In "a//b" the remaining
    // "a/" already ends in a separator and stays as it is.
    if (result.empty() || !IsSeparator(result.back()))
        result += L'\\';
    out = std::move(result);
    return 1;
}

int GetFileNamePartA(std::string& out, const char* path)
{
    if (!path)
        return 0;
    const PathMarks marks = ScanA(path);
    if (marks.NameStart() >= marks.length)
        return 0;
    out = std::string(path + marks.NameStart(), path + marks.length);
    return 1;
}

int GetFileNamePartW(std::wstring& out, const wchar_t* path)
{
    if (!path)
        return 0;
    const PathMarks marks = ScanW(path);
    if (marks.NameStart() >= marks.length)
        return 0;
    out = std::wstring(path + marks.NameStart(), path + marks.length);
    return 1;
}

// SetErrorMode returns the mode it replaces, which is kept for the destructor. The mode belongs to
// the whole process, so nested guards must end in reverse order, as scopes do.
FatalErrorModeChanger::FatalErrorModeChanger() : previousMode(SetErrorMode(SEM_FAILCRITICALERRORS))
{
}

FatalErrorModeChanger::~FatalErrorModeChanger()
{
    SetErrorMode(previousMode);
}

bool GetFileLastWriteTime(const wchar_t* path, uint64_t& time)
{
    // Cleared before any check, so each failing return leaves 0.
    time = 0;
    if (!path || !*path)
        return false;
    // Lives until the function returns, so the earlier mode comes back on both the failing and the
    // successful path.
    FatalErrorModeChanger probe;
    FoundFile found;
    if (!FindFirstFileW(path, found))
        return false;
    time = found.lastWriteTime;
    return true;
}
