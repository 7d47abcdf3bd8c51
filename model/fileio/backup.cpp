#include "model/fileio/backup.h"

#include <charconv>
#include <cstdint>
#include <filesystem>
#include <system_error>

#include "foundation/debug_print.h"
#include "foundation/file_names.h"
#include "foundation/text_encoding.h"
#include "platform/files.h"

namespace {

bool Fail(const std::wstring& text)
{
    // Shown, not quiet: the save itself stood, and nothing else would tell
    // the user that the history has stopped growing.
    DebugPrint((L"BackupDocumentFile() : " + text).c_str(), 0);
    return false;
}

bool IsDigits(const std::wstring& text)
{
    if (text.empty())
        return false;
    for (wchar_t c : text) {
        if (c < L'0' || c > L'9')
            return false;
    }
    return true;
}

// The history number of a copy of base named name: name without the text
// from its last dot is base, a dot and decimal digits. -1 for any other name,
// and for a number so large that the next one would not fit.
int64_t HistoryNumber(const std::wstring& name, const std::wstring& base)
{
    std::wstring stem, digits;
    if (!GetFileBaseNameW(stem, name.c_str()))
        return -1;
    GetFileExtensionW(digits, stem.c_str());
    if (!IsDigits(digits) || stem.size() != base.size() + 1 + digits.size())
        return -1;
    // Names match ignoring case, as the copy's own lookup of its target does.
    if (CompareWideNoCase(stem.substr(0, base.size()).c_str(), base.c_str()) != 0 || stem[base.size()] != L'.')
        return -1;
    const std::string ascii(digits.begin(), digits.end());
    int64_t n = -1;
    const auto [end, error] = std::from_chars(ascii.data(), ascii.data() + ascii.size(), n);
    if (error != std::errc() || end != ascii.data() + ascii.size() || n == INT64_MAX)
        return -1;
    return n;
}

// The highest history number of base among the entries of folder, -1 when
// there is none (or no such folder).
int64_t HighestNumber(const std::wstring& folder, const std::wstring& base)
{
    std::string system;
    if (!WidePathToSystem(folder, system))
        return -1;
    std::error_code error;
    std::filesystem::directory_iterator it(ResolveSystemPath(system), error);
    int64_t highest = -1;
    for (; !error && it != std::filesystem::directory_iterator(); it.increment(error)) {
        const int64_t n = HistoryNumber(Utf8ToWide(it->path().filename().c_str()), base);
        if (n > highest)
            highest = n;
    }
    return highest;
}

bool CreateFolder(const std::wstring& folder)
{
    std::string system;
    if (!WidePathToSystem(folder, system))
        return false;
    std::error_code error;
    return std::filesystem::create_directory(ResolveSystemPath(system), error) && !error;
}

} // namespace

bool BackupDocumentFile(const std::wstring& path, const std::wstring& backupDir)
{
    FatalErrorModeChanger quiet;
    if (!FileExists(path))
        return Fail(L"no document file " + path + L".");
    std::wstring base;
    if (!GetFileBaseNameW(base, path.c_str()))
        return Fail(L"no base name in " + path + L".");
    if (backupDir.empty())
        return Fail(L"no backup folder is set.");

    std::wstring prefix = backupDir;
    if (prefix.back() != L'\\' && prefix.back() != L'/')
        prefix += L'\\';
    prefix += base;
    const int64_t number = HighestNumber(backupDir, base) + 1;

    if (!DirectoryExists(backupDir) && !CreateFolder(backupDir))
        return Fail(L"cannot create the backup folder " + backupDir + L".");

    const std::wstring stem = prefix + L"." + std::to_wstring(number);
    if (!CopyFileW(path, stem + L".zro", true))
        return Fail(L"cannot copy " + path + L" to " + stem + L".zro.");

    std::wstring companion;
    ReplaceFileExtensionW(companion, path.c_str(), L".zrx");
    if (FileExists(companion) && !CopyFileW(companion, stem + L".zrx", true))
        Fail(L"cannot copy " + companion + L" to " + stem + L".zrx.");
    return true;
}
