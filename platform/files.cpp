/*
 * Gives the program Windows-style file access on a POSIX system. A path first becomes UTF-8 with
 * forward slashes in WidePathToSystem, then ResolveSystemPath finds its spelling on disk ignoring
 * case, and only then does a system call see it. Saves, and copies that may overwrite, fill a
 * locked temporary file beside the target, sync it and rename it over the target, so a reader
 * finds the old or the new contents and no half-written file. ReplacingFile needs Open, then
 * writes to its stream, then Commit; without Commit its destructor discards the temporary file.
 */
#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <locale.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cerrno>
#include <cstring>
#include <cwctype>
#include <vector>

#include "platform/codepage.h"

namespace {

// Case folding for names must not depend on the locale the program runs in:
// the C locale folds ASCII only.
wchar_t FoldCase(wchar_t c)
{
    // Made once and kept for the life of the process. It is null where the system has no C.UTF-8
    // locale, and towlower then follows the process's own locale.
    static const locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
    if (c < 0x80)
        return (c >= L'A' && c <= L'Z') ? static_cast<wchar_t>(c - L'A' + L'a') : c;
    return utf8 ? static_cast<wchar_t>(towlower_l(static_cast<wint_t>(c), utf8))
                : static_cast<wchar_t>(towlower(static_cast<wint_t>(c)));
}

// Folding works on wide text, because a UTF-8 letter outside ASCII spans several bytes.
std::wstring Folded(const std::string& utf8Name)
{
    std::wstring wide = MultiByteToWide(CodePage::Utf8, utf8Name);
    for (wchar_t& c : wide)
        c = FoldCase(c);
    return wide;
}

bool Exists(const std::string& path, struct stat* st = nullptr)
{
    struct stat local;
    return ::stat(path.c_str(), st ? st : &local) == 0;
}

template <typename Visit>
bool ForEachEntry(const std::string& folder, Visit visit)
{
    // SplitLast gives an empty folder for a bare name, so empty means the current directory here.
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir)
        return false;
    while (const dirent* entry = ::readdir(dir)) {
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0)
            continue;
        visit(std::string(entry->d_name));
    }
    ::closedir(dir);
    return true;
}

std::string JoinPath(const std::string& folder, const std::string& name)
{
    if (folder.empty())
        return name;
    if (folder.back() == '/')
        return folder + name;
    return folder + '/' + name;
}

// The entry of folder equal to name ignoring case, first in byte order.
bool FindIgnoringCase(const std::string& folder, const std::string& name, std::string& found)
{
    const std::wstring want = Folded(name);
    bool any = false;
    ForEachEntry(folder, [&](const std::string& entry) {
        // readdir promises no order, so the smallest match is kept: with both README and Readme
        // present, readme finds README on every run.
        if ((!any || entry < found) && Folded(entry) == want) {
            found = entry;
            any = true;
        }
    });
    return any;
}

// Wildcard match as FindFirstFileW does it, on folded wide text. Greedy with
// one backtrack point: each '*' resumes from the last one only.
bool MatchWildcard(const std::wstring& pattern, const std::wstring& name)
{
    size_t p = 0, n = 0;
    size_t star = std::wstring::npos, resume = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == L'?' || pattern[p] == name[n])) {
            ++p;
            ++n;
        } else if (p < pattern.size() && pattern[p] == L'*') {
            star = p++;
            resume = n;
        } else if (star != std::wstring::npos) {
            // On a mismatch the last star takes one more character and the rest is tried again.
            // For *ab against aab the star first takes nothing, b fails against the second a, then
            // the star takes one a and ab matches.
            p = star + 1;
            n = ++resume;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == L'*')
        ++p;
    return p == pattern.size();
}

uint64_t FileTimeOf(const struct stat& st)
{
    // Seconds between 1601-01-01 and 1970-01-01.
    constexpr int64_t kEpochDifference = 11644473600LL;
    // Counts 100-nanosecond ticks from 1601, so the start of 1970 gives 116444736000000000. A time
    // before 1601 would be negative and becomes 0.
    int64_t ticks = (static_cast<int64_t>(st.st_mtim.tv_sec) + kEpochDifference) * 10000000LL +
                    st.st_mtim.tv_nsec / 100;
    return ticks < 0 ? 0 : static_cast<uint64_t>(ticks);
}

void SplitLast(const std::string& path, std::string& folder, std::string& name)
{
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        folder.clear();
        name = path;
    } else {
        // The root keeps its slash: /a splits into / and a, dir/a into dir and a. An empty folder
        // would mean the current directory instead.
        folder = path.substr(0, slash == 0 ? 1 : slash);
        name = path.substr(slash + 1);
    }
}

// A save writes a temporary file beside its target, named after it with
// this mark and six random characters, so that one left by a writer that
// was killed is known for what it is and removed by the next save.
constexpr char kSaveMark[] = ".zorva-save-";

// The temporary files of earlier saves of target whose writer is gone: a
// writer holds a lock on its file until the rename, and the system drops
// the lock of a process that dies.
void RemoveStaleTemporaries(const std::string& target)
{
    std::string folder, name;
    SplitLast(target, folder, name);
    const std::string prefix = name + kSaveMark;
    ForEachEntry(folder, [&](const std::string& entry) {
        // Exactly six characters must follow the mark, as many as mkostemp fills in: for a.txt,
        // a.txt.zorva-save-Ab12Cd is a candidate and a.txt.zorva-save-Ab12Cd7 is not.
        if (entry.size() != prefix.size() + 6 || entry.compare(0, prefix.size(), prefix) != 0)
            return;
        const std::string path = JoinPath(folder, entry);
        const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            return;
        struct stat st;
        // A live writer holds the lock, so the non-blocking attempt fails at once and its file
        // stays. O_NOFOLLOW and S_ISREG leave links and other kinds of entry alone.
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0)
            ::unlink(path.c_str());
        ::close(fd);
    });
}

// Makes the locked temporary file of a save of target, after removing stale
// ones; -1 when none can be made.
int MakeSaveTemporary(const std::string& target, std::string& temporary)
{
    RemoveStaleTemporaries(target);
    temporary = target + kSaveMark + "XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    // Without this lock, another save of the same target would take the file for a stale one and
    // delete it.
    if (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        ::unlink(temporary.c_str());
        return -1;
    }
    return fd;
}

// Closes the temporary file and, when all went well, renames it over target;
// the lock is kept until then. False, the temporary file removed, otherwise.
bool CommitSaveTemporary(int fd, bool ok, const std::string& temporary, const std::string& target)
{
    // A flock belongs to the open file description, which dup shares, so the lock outlives
    // close(fd). That lets close report a late write error before the rename while the file still
    // counts as in use.
    const int lock = ::dup(fd);
    ok = ::close(fd) == 0 && lock >= 0 && ok;
    ok = ok && ::rename(temporary.c_str(), target.c_str()) == 0;
    if (!ok)
        ::unlink(temporary.c_str());
    if (lock >= 0)
        ::close(lock);
    return ok;
}

bool WriteAll(int fd, const char* data, size_t size)
{
    // write may take fewer bytes than asked, so the loop goes on from where it stopped.
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

bool CopyContents(int in, int out)
{
    std::vector<char> buffer(1 << 16);
    for (;;) {
        ssize_t n = ::read(in, buffer.data(), buffer.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (n == 0)
            return true;
        if (!WriteAll(out, buffer.data(), static_cast<size_t>(n)))
            return false;
    }
}

std::atomic<uint32_t> gErrorMode{0};

} // namespace

bool WidePathToSystem(std::wstring_view path, std::string& out)
{
    bool lossy = false;
    std::string utf8 = WideToMultiByte(CodePage::Utf8, path, lossy);
    if (lossy)
        return false;
    // Working on bytes is enough: those of a multi-byte UTF-8 character are all 0x80 or above, so
    // none equals a backslash.
    for (char& c : utf8)
        if (c == '\\')
            c = '/';
    out = std::move(utf8);
    return true;
}

bool AnsiPathToSystem(std::string_view path, std::string& out)
{
    bool lossy = false;
    // Decoding must come before the separators change: in CP932 the bytes 0x95 0x5C are one
    // character, and replacing 0x5C in the raw text would break it.
    std::wstring wide = MultiByteToWide(CodePage::Ansi, path, lossy);
    if (lossy)
        return false;
    return WidePathToSystem(wide, out);
}

std::string ResolveSystemPath(const std::string& systemPath)
{
    if (systemPath.empty() || Exists(systemPath))
        return systemPath;
    std::string resolved = systemPath[0] == '/' ? "/" : "";
    size_t pos = 0;
    bool matching = true;  // false once a component matched nothing
    while (pos < systemPath.size()) {
        size_t slash = systemPath.find('/', pos);
        size_t end = slash == std::string::npos ? systemPath.size() : slash;
        std::string part = systemPath.substr(pos, end - pos);
        pos = end + 1;
        if (part.empty())
            continue;
        std::string candidate = JoinPath(resolved, part);
        // Once a component has no match, the rest is appended as given, so that new files can be
        // created. With /data on disk but no maps folder in it, /Data/Maps/new.txt becomes
        // /data/Maps/new.txt.
        if (matching && part != "." && part != ".." && !Exists(candidate)) {
            std::string found;
            if (FindIgnoringCase(resolved, part, found))
                candidate = JoinPath(resolved, found);
            else
                matching = false;
        }
        resolved = std::move(candidate);
    }
    // The loop drops a trailing slash, but CopyFileW and SaveTarget refuse a path by it, so it is
    // put back.
    if (systemPath.back() == '/' && !resolved.empty() && resolved.back() != '/')
        resolved += '/';
    return resolved;
}

bool FileExists(std::wstring_view path)
{
    std::string sys;
    struct stat st;
    return WidePathToSystem(path, sys) && Exists(ResolveSystemPath(sys), &st) && !S_ISDIR(st.st_mode);
}

bool DirectoryExists(std::wstring_view path)
{
    std::string sys;
    struct stat st;
    return WidePathToSystem(path, sys) && Exists(ResolveSystemPath(sys), &st) && S_ISDIR(st.st_mode);
}

bool CopyFileW(std::wstring_view from, std::wstring_view to, bool failIfExists)
{
    std::string source, target;
    if (!WidePathToSystem(from, source) || !WidePathToSystem(to, target))
        return false;
    source = ResolveSystemPath(source);
    target = ResolveSystemPath(target);
    if (target.empty() || target.back() == '/')
        return false;

    int in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return false;
    struct stat st;
    if (::fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(in);
        return false;
    }

    // Without failIfExists the copy goes to a temporary file beside the
    // target and replaces it only when complete.
    std::string written;
    int out;
    if (failIfExists) {
        written = target;
        // O_EXCL tests for the target and creates it in one step, so a file that appears meanwhile
        // is not overwritten.
        out = ::open(written.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    } else {
        out = MakeSaveTemporary(target, written);
    }
    if (out < 0) {
        ::close(in);
        return false;
    }
    const struct timespec times[2] = {st.st_atim, st.st_mtim};
    // The times are set after the contents, since writing would change them again. fsync comes
    // last, so the data is on disk before a rename gives it the target's name.
    bool ok = CopyContents(in, out) && ::fchmod(out, st.st_mode & 07777) == 0 &&
              ::futimens(out, times) == 0 && ::fsync(out) == 0;
    ::close(in);
    if (!failIfExists)
        return CommitSaveTemporary(out, ok, written, target);
    ok = (::close(out) == 0) && ok;
    if (!ok)
        ::unlink(written.c_str());
    return ok;
}

namespace {

// The file a save replaces: the resolved path, or what a symbolic link there
// names, so that the link stays in place.
bool SaveTarget(std::wstring_view path, std::string& target)
{
    if (!WidePathToSystem(path, target))
        return false;
    target = ResolveSystemPath(target);
    if (target.empty() || target.back() == '/')
        return false;
    struct stat st;
    // lstat sees the link itself, and a rename onto it would replace the link. realpath fails when
    // the link leads nowhere, and the save is then refused.
    if (::lstat(target.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        char* real = ::realpath(target.c_str(), nullptr);
        if (!real)
            return false;
        target = real;
        std::free(real);
    }
    return true;
}

// A present target without any write permission bit is read-only for every
// user, root included, as a file with the read-only attribute is.
bool IsReadOnlyTarget(const std::string& target, bool& exists, mode_t& mode)
{
    struct stat st;
    exists = ::stat(target.c_str(), &st) == 0;
    if (!exists)
        return false;
    mode = st.st_mode & 07777;
    // access alone would let root through, so the mode bits are tested before it. A folder or
    // device counts as read-only too.
    return !S_ISREG(st.st_mode) || (st.st_mode & 0222) == 0 || ::access(target.c_str(), W_OK) != 0;
}

std::string FolderOf(const std::string& target)
{
    std::string folder, name;
    SplitLast(target, folder, name);
    return folder.empty() ? std::string(".") : folder;
}

// A folder without any write permission bit is read-only in the same way.
bool IsWritableFolder(const std::string& folder)
{
    struct stat st;
    return ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && (st.st_mode & 0222) != 0;
}

} // namespace

bool ReadWholeFile(std::wstring_view path, std::string& out, size_t maxBytes)
{
    std::string sys;
    if (!WidePathToSystem(path, sys)) {
        errno = EINVAL;
        return false;
    }
    int fd = ::open(ResolveSystemPath(sys).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        // Given for whatever is not a regular file, pipes and devices included. It is set after
        // close, which may change errno.
        errno = EISDIR;
        return false;
    }
    std::string bytes;
    std::vector<char> buffer(1 << 16);
    for (;;) {
        ssize_t n = ::read(fd, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            const int error = errno;
            ::close(fd);
            if (n < 0) {
                errno = error;
                return false;
            }
            break;
        }
        // The limit applies to the bytes read, not to st_size, so a file that grows meanwhile is
        // still held to it. With maxBytes 100, a file of 100 bytes passes and one of 101 gives
        // EFBIG, with out left as it was.
        if (bytes.size() + static_cast<size_t>(n) > maxBytes) {
            ::close(fd);
            errno = EFBIG;
            return false;
        }
        bytes.append(buffer.data(), static_cast<size_t>(n));
    }
    out = std::move(bytes);
    return true;
}

// Discards a save that was not committed. A Commit that got as far as the rename has cleared both
// members, so nothing is removed then.
ReplacingFile::~ReplacingFile()
{
    if (file_)
        std::fclose(file_);
    if (!temporary_.empty())
        ::unlink(temporary_.c_str());
}

FILE* ReplacingFile::Open(std::wstring_view path)
{
    if (file_)
        return nullptr;
    bool exists = false;
    mode_t mode = 0644;
    if (!SaveTarget(path, target_) || IsReadOnlyTarget(target_, exists, mode) ||
        !IsWritableFolder(FolderOf(target_)))
        return nullptr;
    // Kept for Commit: mkostemp gives the file to its owner alone, and the target's permissions go
    // on at the end.
    mode_ = mode;
    std::string name;
    const int fd = MakeSaveTemporary(target_, name);
    if (fd < 0)
        return nullptr;
    // Stored only once the file exists and is locked, so the destructor unlinks no other name; it
    // also removes the file when fdopen fails.
    temporary_ = name;
    file_ = ::fdopen(fd, "wb");
    if (!file_)
        ::close(fd);
    return file_;
}

namespace {

std::atomic<int> failingCommits{0};

} // namespace

void FailNextReplacingCommits(int count)
{
    failingCommits = count;
}

bool ReplacingFile::Commit()
{
    if (!file_)
        return false;
    // fflush must hand the stream's buffer to the system before fsync can store it. ferror catches
    // an earlier failed write that the caller did not check.
    bool ok = std::fflush(file_) == 0 && !std::ferror(file_) && ::fchmod(::fileno(file_), mode_t(mode_)) == 0 &&
              ::fsync(::fileno(file_)) == 0;
    // The old value from fetch_sub decides: with a count of 1 and two threads past the load, one
    // commit fails and the other goes on.
    if (ok && failingCommits.load() > 0 && failingCommits.fetch_sub(1) > 0) {
        errno = ENOSPC;
        ok = false;
    }
    // The stream's descriptor stays open for the commit; the stream itself
    // goes.
    const int fd = ::dup(::fileno(file_));
    // The duplicate also keeps the lock, which fclose would otherwise drop before the rename.
    ok = std::fclose(file_) == 0 && fd >= 0 && ok;
    file_ = nullptr;
    if (fd < 0)
        return false;
    ok = CommitSaveTemporary(fd, ok, temporary_, target_);
    // The file is renamed or removed by now, so the destructor must not unlink that name again.
    temporary_.clear();
    return ok;
}

bool WriteFileReplacing(std::wstring_view path, std::string_view bytes)
{
    ReplacingFile target;
    FILE* file = target.Open(path);
    if (!file)
        return false;
    // On a short write the destructor drops the temporary file and the old contents stay.
    if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size())
        return false;
    return target.Commit();
}

bool CanReplaceFile(std::wstring_view path)
{
    std::string target;
    if (!SaveTarget(path, target))
        return false;
    bool exists = false;
    mode_t mode = 0;
    if (IsReadOnlyTarget(target, exists, mode))
        return false;
    const std::string folder = FolderOf(target);
    if (!IsWritableFolder(folder))
        return false;
    // Permission bits do not tell about a read-only mount or a full disk.
    std::string probe = JoinPath(folder, ".zorva-probe.XXXXXX");
    int fd = ::mkostemp(probe.data(), O_CLOEXEC);
    if (fd < 0)
        return false;
    // Writes the literal's terminating NUL, one real byte, and syncs it, so that a full disk shows
    // as a failure.
    bool ok = WriteAll(fd, "", 1) && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    ::unlink(probe.c_str());
    return ok;
}

FILE* OpenFileW(std::wstring_view path, const char* mode)
{
    std::string sys;
    if (!mode || !WidePathToSystem(path, sys)) {
        errno = EINVAL;
        return nullptr;
    }
    return std::fopen(ResolveSystemPath(sys).c_str(), mode);
}

FILE* OpenFileA(const char* path, const char* mode)
{
    std::string sys;
    if (!path || !mode || !AnsiPathToSystem(path, sys)) {
        errno = EINVAL;
        return nullptr;
    }
    return std::fopen(ResolveSystemPath(sys).c_str(), mode);
}

bool FindFirstFileW(std::wstring_view pattern, FoundFile& out)
{
    std::string sys;
    if (!WidePathToSystem(pattern, sys) || sys.empty() || sys.back() == '/')
        return false;
    std::string folder, name;
    SplitLast(sys, folder, name);

    std::string chosen;
    // A plain name is resolved like other paths, so an exact spelling wins over one in another
    // case; chosen gets the spelling on disk.
    if (name.find_first_of("*?") == std::string::npos) {
        std::string resolved = ResolveSystemPath(sys);
        std::string resolvedFolder;
        SplitLast(resolved, resolvedFolder, chosen);
        folder = std::move(resolvedFolder);
    } else {
        folder = ResolveSystemPath(folder);
        // On Windows *.* also finds names without a dot. Matched literally it would miss README,
        // so it becomes a lone star.
        std::wstring want = Folded(name == "*.*" ? std::string("*") : name);
        bool any = false;
        ForEachEntry(folder, [&](const std::string& entry) {
            if ((!any || entry < chosen) && MatchWildcard(want, Folded(entry))) {
                chosen = entry;
                any = true;
            }
        });
        if (!any)
            return false;
    }
    struct stat st;
    // stat follows links, so a chosen entry that is a dangling link gives false, and out stays
    // unchanged.
    if (!Exists(JoinPath(folder, chosen), &st))
        return false;
    out.name = MultiByteToWide(CodePage::Utf8, chosen);
    out.isDirectory = S_ISDIR(st.st_mode);
    out.lastWriteTime = FileTimeOf(st);
    return true;
}

uint32_t SetErrorMode(uint32_t mode)
{
    // Gives back the previous mode, so that a caller can restore it later.
    return gErrorMode.exchange(mode);
}

int64_t RegularFileSize(FILE* file)
{
    struct stat st;
    // -1 stays distinct from the 0 of an empty file. Bytes still in the stream's write buffer are
    // not counted.
    if (!file || fstat(fileno(file), &st) != 0 || !S_ISREG(st.st_mode))
        return -1;
    return int64_t(st.st_size);
}

size_t ReadFileAt(FILE* file, int64_t offset, void* out, size_t bytes)
{
    const int fd = fileno(file);
    size_t done = 0;
    while (done < bytes) {
        // pread takes its own offset and leaves the descriptor's position alone. After 30 of 100
        // bytes at offset 500, the next call asks for 70 at 530.
        const ssize_t n = pread(fd, static_cast<char*>(out) + done, bytes - done, off_t(offset + int64_t(done)));
        if (n < 0 && errno == EINTR)
            continue;
        // End of file and an error both stop here, so the caller must compare the result with
        // bytes.
        if (n <= 0)
            break;
        done += size_t(n);
    }
    return done;
}
