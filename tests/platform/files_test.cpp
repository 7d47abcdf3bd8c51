#include "platform/files.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "platform/codepage.h"

namespace fs = std::filesystem;

namespace {

// A fresh folder per test; tests of other processes run beside it.
class FilesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(SetAnsiCodePage("CP932"));
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        root = fs::temp_directory_path() /
               ("zr_files_" + std::to_string(::getpid()) + "_" + info->name());
        fs::remove_all(root);
        fs::create_directories(root);
    }
    void TearDown() override
    {
        fs::remove_all(root);
        SetAnsiCodePage("CP932");
    }

    // Paths as the program writes them: backslashes, wide text.
    std::wstring Wide(const std::string& relative) const
    {
        std::wstring path = (root / "").wstring();
        for (char c : relative)
            path += c == '/' ? L'\\' : static_cast<wchar_t>(static_cast<unsigned char>(c));
        return path;
    }
    void Write(const fs::path& path, const std::string& contents) const
    {
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << contents;
    }
    static std::string Read(const fs::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    static std::string ReadAll(FILE* f)
    {
        std::string s;
        char buffer[256];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
            s.append(buffer, n);
        std::fclose(f);
        return s;
    }
    std::set<std::string> Entries(const fs::path& folder) const
    {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder))
            names.insert(entry.path().filename().string());
        return names;
    }
    static void SetTime(const fs::path& path, time_t seconds)
    {
        const struct timespec times[2] = {{seconds, 0}, {seconds, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    }

    fs::path root;
};

TEST_F(FilesTest, PathsReachTheSystemAsUtf8WithSlashes)
{
    std::string sys;
    ASSERT_TRUE(WidePathToSystem(L"C:\\data/\u30BD\u30D5\u30C8.zro", sys));
    EXPECT_EQ(sys, "C:/data/\xE3\x82\xBD\xE3\x83\x95\xE3\x83\x88.zro");
    // The trail byte 0x5C of ソ and 表 is part of the character, not a separator.
    ASSERT_TRUE(AnsiPathToSystem("dir\\\x83\x5C\\\x95\x5C.txt", sys));
    EXPECT_EQ(sys, "dir/\xE3\x82\xBD/\xE8\xA1\xA8.txt");

    sys = "kept";
    EXPECT_FALSE(WidePathToSystem(std::wstring{L'a', static_cast<wchar_t>(0xD800)}, sys));
    EXPECT_FALSE(AnsiPathToSystem("a\x80.txt", sys));  // no character in CP932
    EXPECT_FALSE(AnsiPathToSystem("a\x81", sys));      // cut character
    EXPECT_EQ(sys, "kept");
}

TEST_F(FilesTest, LookupFallsBackToCaseInsensitiveMatch)
{
    Write(root / "Textures" / "Wood.BMP", "wood");
    Write(root / "Textures" / "\xC3\x84pfel.png", "apple");  // Äpfel

    EXPECT_TRUE(FileExists(Wide("Textures/Wood.BMP")));
    EXPECT_TRUE(FileExists(Wide("textures/wood.bmp")));
    EXPECT_TRUE(DirectoryExists(Wide("TEXTURES")));
    EXPECT_FALSE(FileExists(Wide("TEXTURES")));
    EXPECT_FALSE(DirectoryExists(Wide("textures/wood.bmp")));
    EXPECT_FALSE(FileExists(Wide("textures/stone.bmp")));
    // Non-ASCII letters fold whatever the locale.
    EXPECT_TRUE(FileExists(Wide("textures/") + L"\u00E4PFEL.PNG"));

    FILE* f = OpenFileW(Wide("TEXTURES/WOOD.bmp"), "rb");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(ReadAll(f), "wood");

    // A new file keeps its own name, in the folder found ignoring case.
    f = OpenFileW(Wide("textures/New.txt"), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("new", f);
    std::fclose(f);
    EXPECT_EQ(Read(root / "Textures" / "New.txt"), "new");
    EXPECT_FALSE(fs::exists(root / "textures"));
}

TEST_F(FilesTest, SeveralCaseInsensitiveMatchesChooseTheFirstInByteOrder)
{
    Write(root / "a.txt", "lower");
    Write(root / "A.TXT", "upper");
    const std::string sys = (root / "a.Txt").string();
    EXPECT_EQ(ResolveSystemPath(sys), (root / "A.TXT").string());
    EXPECT_EQ(ResolveSystemPath((root / "a.txt").string()), (root / "a.txt").string());
    // Nothing matches: the path stays as written.
    EXPECT_EQ(ResolveSystemPath((root / "none" / "x").string()), (root / "none" / "x").string());
}

TEST_F(FilesTest, OpenFileAConvertsTheAnsiPath)
{
    Write(root / "\xE3\x82\xBD" / "\xE8\xA1\xA8.txt", "sjis");  // ソ/表.txt
    const std::string ansi = root.string() + "\\\x83\x5C\\\x95\x5C.txt";
    FILE* f = OpenFileA(ansi.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(ReadAll(f), "sjis");
    EXPECT_EQ(OpenFileA((root.string() + "\\a\x80").c_str(), "wb"), nullptr);
    EXPECT_EQ(OpenFileA(nullptr, "rb"), nullptr);
    EXPECT_EQ(Entries(root), std::set<std::string>{"\xE3\x82\xBD"});
}

TEST_F(FilesTest, CopyKeepsContentsAndTimeAndFailsCleanly)
{
    Write(root / "model.zro", "document");
    SetTime(root / "model.zro", 946684800);  // 2000-01-01
    ::chmod((root / "model.zro").c_str(), 0640);

    ASSERT_TRUE(CopyFileW(Wide("MODEL.zro"), Wide("copy.zro"), true));
    EXPECT_EQ(Read(root / "copy.zro"), "document");
    struct stat st;
    ASSERT_EQ(::stat((root / "copy.zro").c_str(), &st), 0);
    EXPECT_EQ(st.st_mtim.tv_sec, 946684800);
    EXPECT_EQ(st.st_mode & 0777, 0640u);

    // failIfExists: the existing target stays as it was.
    Write(root / "other.zro", "other");
    EXPECT_FALSE(CopyFileW(Wide("model.zro"), Wide("other.zro"), true));
    EXPECT_EQ(Read(root / "other.zro"), "other");
    // Without it the target is replaced.
    EXPECT_TRUE(CopyFileW(Wide("model.zro"), Wide("other.zro"), false));
    EXPECT_EQ(Read(root / "other.zro"), "document");

    // Failures leave nothing behind.
    EXPECT_FALSE(CopyFileW(Wide("missing.zro"), Wide("x.zro"), false));
    EXPECT_FALSE(CopyFileW(Wide("model.zro"), Wide("no/such/folder/x.zro"), false));
    EXPECT_FALSE(CopyFileW(Wide("model.zro"), Wide("folder/"), false));
    fs::create_directories(root / "sub");
    EXPECT_FALSE(CopyFileW(Wide("sub"), Wide("sub2"), false));
    EXPECT_EQ(Entries(root), (std::set<std::string>{"model.zro", "copy.zro", "other.zro", "sub"}));
}

TEST_F(FilesTest, FindFirstFileMatchesWildcardsLikeWindows)
{
    Write(root / "b.zro", "");
    Write(root / "a.ZRO", "");
    Write(root / "readme", "");
    Write(root / "\xE3\x81\x82.txt", "");  // あ.txt
    Write(root / "model[1].zro", "");
    Write(root / "model1.zro", "");
    Write(root / "abcabd", "");
    SetTime(root / "a.ZRO", 946684800);

    FoundFile found;
    ASSERT_TRUE(FindFirstFileW(Wide("*.zro"), found));
    EXPECT_EQ(found.name, L"a.ZRO");  // first in byte order, case ignored
    EXPECT_FALSE(found.isDirectory);
    // 100 ns since 1601 for 2000-01-01 00:00:00 UTC.
    EXPECT_EQ(found.lastWriteTime, 125911584000000000ULL);

    struct Case {
        const char* pattern;
        const wchar_t* first;  // null: no match
    };
    const Case cases[] = {
        {"READ*", L"readme"},
        {"*.*", L"a.ZRO"},               // matches names without a dot too
        {"?.txt", L"\u3042.txt"},        // '?' is one character, not one byte
        {"model[1].zro", L"model[1].zro"},  // '[' is no bracket expression
        {"model[*", L"model[1].zro"},
        {"*b*d", L"abcabd"},
        {"a*c", nullptr},
        {"*.obj", nullptr},
        {"nosuch/*.zro", nullptr},
    };
    for (const Case& c : cases) {
        FoundFile f;
        const bool ok = FindFirstFileW(Wide(c.pattern), f);
        EXPECT_EQ(ok, c.first != nullptr) << c.pattern;
        if (ok && c.first) {
            EXPECT_EQ(f.name, c.first) << c.pattern;
        }
    }

    FoundFile f;
    EXPECT_TRUE(FindFirstFileW(Wide("A.zro"), f));  // no wildcard: exact or ignoring case
    EXPECT_EQ(f.name, L"a.ZRO");
    EXPECT_TRUE(FindFirstFileW(root.wstring(), f));
    EXPECT_TRUE(f.isDirectory);
    f.name = L"kept";
    EXPECT_FALSE(FindFirstFileW(Wide(""), f));  // a folder with a trailing separator
    EXPECT_EQ(f.name, L"kept");
}

TEST_F(FilesTest, WholeFilesAreReadWithinALimit)
{
    Write(root / "a.txt", "0123456789");
    std::string text = "kept";
    ASSERT_TRUE(ReadWholeFile(Wide("A.TXT"), text, 10));
    EXPECT_EQ(text, "0123456789");

    text = "kept";
    EXPECT_FALSE(ReadWholeFile(Wide("a.txt"), text, 9));
    EXPECT_EQ(errno, EFBIG);
    EXPECT_FALSE(ReadWholeFile(Wide("missing.txt"), text, 100));
    EXPECT_EQ(errno, ENOENT);
    fs::create_directories(root / "sub");
    EXPECT_FALSE(ReadWholeFile(Wide("sub"), text, 100));
    EXPECT_EQ(text, "kept");
}

TEST_F(FilesTest, ReplacingSavesWholeFilesAndRefusesReadOnlyTargets)
{
    // A new file, then a replaced one that keeps its mode; no temporary
    // file is left beside them.
    ASSERT_TRUE(WriteFileReplacing(Wide("new.ini"), "first"));
    struct stat st;
    ASSERT_EQ(::stat((root / "new.ini").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u);
    ::chmod((root / "new.ini").c_str(), 0600);
    ASSERT_TRUE(WriteFileReplacing(Wide("NEW.ini"), "second"));
    EXPECT_EQ(Read(root / "new.ini"), "second");
    ASSERT_EQ(::stat((root / "new.ini").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_TRUE(CanReplaceFile(Wide("new.ini")));

    // A symbolic link stays and its file is replaced.
    fs::create_symlink(root / "new.ini", root / "link.ini");
    ASSERT_TRUE(WriteFileReplacing(Wide("link.ini"), "third"));
    EXPECT_TRUE(fs::is_symlink(root / "link.ini"));
    EXPECT_EQ(Read(root / "new.ini"), "third");

    // Without any write bit the file is read-only, for root as well.
    ::chmod((root / "new.ini").c_str(), 0444);
    EXPECT_FALSE(CanReplaceFile(Wide("new.ini")));
    EXPECT_FALSE(WriteFileReplacing(Wide("new.ini"), "fourth"));
    EXPECT_EQ(Read(root / "new.ini"), "third");

    // A folder without write bits takes no new file; a missing one neither.
    fs::create_directories(root / "locked");
    ::chmod((root / "locked").c_str(), 0555);
    EXPECT_FALSE(CanReplaceFile(Wide("locked/a.ini")));
    EXPECT_FALSE(WriteFileReplacing(Wide("locked/a.ini"), "x"));
    EXPECT_FALSE(CanReplaceFile(Wide("missing/a.ini")));
    EXPECT_FALSE(WriteFileReplacing(Wide("missing/a.ini"), "x"));
    EXPECT_TRUE(CanReplaceFile(Wide("other.ini")));
    ::chmod((root / "locked").c_str(), 0755);
    EXPECT_EQ(Entries(root), (std::set<std::string>{"new.ini", "link.ini", "locked"}));
    EXPECT_TRUE(fs::is_empty(root / "locked"));
}

TEST_F(FilesTest, ASaveKilledHalfWayLeavesATemporaryFileTheNextSaveRemoves)
{
    ASSERT_TRUE(WriteFileReplacing(Wide("big.zro"), "old"));
    // A save killed in the middle of its writes.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ReplacingFile save;
        FILE* file = save.Open(Wide("big.zro"));
        if (file) {
            std::fputs("half of the new", file);
            std::fflush(file);
        }
        ::raise(SIGKILL);
        ::_exit(1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(Read(root / "big.zro"), "old");
    std::set<std::string> left = Entries(root);
    ASSERT_EQ(left.size(), 2u);
    left.erase("big.zro");
    const std::string stale = *left.begin();
    EXPECT_EQ(stale.rfind("big.zro.zorva-save-", 0), 0u) << stale;
    EXPECT_EQ(stale.size(), std::string("big.zro.zorva-save-").size() + 6);

    // A save under way in another process holds its file: it stays. So do
    // files that only look alike, and those of other targets.
    const fs::path live = root / "big.zro.zorva-save-LIVE01";
    Write(live, "being written");
    const int held = ::open(live.c_str(), O_RDONLY);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    for (const char* name : {"big.zro.zorva-save-1234567", "big.zro.zorva-save-", "big.zro.bak",
                             "other.zro.zorva-save-abcdef"})
        Write(root / name, "x");

    // The next save of the target removes the stale file, and its own
    // temporary file is gone once it is done; the copy through a temporary
    // file does the same.
    ASSERT_TRUE(WriteFileReplacing(Wide("big.zro"), "new"));
    EXPECT_EQ(Read(root / "big.zro"), "new");
    EXPECT_FALSE(fs::exists(root / stale));
    Write(root / "copy.zro.zorva-save-qwerty", "stale");
    ASSERT_TRUE(CopyFileW(Wide("big.zro"), Wide("copy.zro"), false));
    EXPECT_EQ(Entries(root), (std::set<std::string>{"big.zro", "copy.zro", "big.zro.zorva-save-LIVE01",
                                                    "big.zro.zorva-save-1234567", "big.zro.zorva-save-",
                                                    "big.zro.bak", "other.zro.zorva-save-abcdef"}));
    ::close(held);
}

TEST(ErrorMode, SetErrorModeReturnsThePreviousMode)
{
    const uint32_t original = SetErrorMode(SEM_FAILCRITICALERRORS);
    EXPECT_EQ(SetErrorMode(0), SEM_FAILCRITICALERRORS);
    EXPECT_EQ(SetErrorMode(original), 0u);
}

} // namespace
