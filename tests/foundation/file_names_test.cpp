/*
 * Checks the helpers that split paths and change extensions, then the reading of file times and
 * the guard around the error mode. Most path cases run through tables that feed the same ASCII
 * text to the narrow and the wide form. The narrow forms depend on the current ANSI code page,
 * which decides whether a byte 5C is a separator or the second half of a character. The file time
 * tests work on real files in a temporary folder.
 */
#include "foundation/file_names.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "platform/codepage.h"
#include "platform/files.h"

namespace fs = std::filesystem;

namespace {

// The code page is shared by the whole process, so it is set before each test and put back
// afterwards, even when a test has switched to UTF-8.
class FileNamesTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(SetAnsiCodePage("CP932")); }
    void TearDown() override { SetAnsiCodePage("CP932"); }
};

// Every case runs through the A and the W form with the same ASCII text.
struct Case {
    const char* path;
    const char* result;  // null: the helper returns false
};

// Widens char by char, which is correct for ASCII only; the pointer must not be null.
std::wstring W(const char* ascii)
{
    return std::wstring(ascii, ascii + std::strlen(ascii));
}

// Both outputs start with a marker text, so a helper that returns false is also shown to leave its
// output alone. The wide form must give the same result as the narrow one.
template <typename FnA, typename FnW>
void ExpectCases(const char* what, FnA a, FnW w, std::initializer_list<Case> cases)
{
    for (const Case& c : cases) {
        std::string outA = "untouched";
        std::wstring outW = L"untouched";
        const int okA = a(outA, c.path);
        const int okW = w(outW, W(c.path).c_str());
        EXPECT_EQ(okA != 0, c.result != nullptr) << what << " A " << c.path;
        EXPECT_EQ(okW != 0, c.result != nullptr) << what << " W " << c.path;
        EXPECT_EQ(outA, c.result ? c.result : "untouched") << what << " A " << c.path;
        EXPECT_EQ(outW, W(c.result ? c.result : "untouched")) << what << " W " << c.path;
    }
}

TEST_F(FileNamesTest, ReplaceFileExtension)
{
    // The lambdas bind the new extension, so that this helper fits the two-argument call in
    // ExpectCases. Only a dot after the last separator starts an extension; without one the new
    // extension is appended, even to an empty name.
    ExpectCases(
        "ReplaceFileExtension",
        [](std::string& out, const char* p) { return ReplaceFileExtensionA(out, p, ".zro"); },
        [](std::wstring& out, const wchar_t* p) { return ReplaceFileExtensionW(out, p, L".zro"); },
        {
            {"C:\\my.models\\cube", "C:\\my.models\\cube.zro"},  // dot in a folder name
            {"C:\\models\\name.tar.gz", "C:\\models\\name.tar.zro"},
            {"a/b.obj", "a/b.zro"},
            {"name.", "name.zro"},
            {".hidden", ".zro"},
            {"dir.x/", "dir.x/.zro"},
            {"", ".zro"},
        });
}

TEST_F(FileNamesTest, GetFileExtension)
{
    // The extension comes without its dot and in its original case. A path that has none still
    // succeeds, with an empty result.
    ExpectCases("GetFileExtension", GetFileExtensionA, GetFileExtensionW,
                {
                    {"C:\\a\\model.ZRO", "ZRO"},
                    {"model.", ""},
                    {"C:\\my.models\\cube", ""},
                    {"a.tar.gz", "gz"},
                    {".hidden", "hidden"},
                    {"dir.x\\", ""},
                    {"", ""},
                });
}

TEST_F(FileNamesTest, GetFileBaseName)
{
    // Only the last extension is cut, so "..zro" leaves ".". A base name that would be empty
    // counts as failure, as for ".zro" in a folder.
    ExpectCases("GetFileBaseName", GetFileBaseNameA, GetFileBaseNameW,
                {
                    {"C:\\models\\name.tar.gz", "name.tar"},
                    {"a/b\\cube", "cube"},
                    {"C:\\my.models\\cube", "cube"},
                    {"..zro", "."},
                    {"C:\\models\\", nullptr},
                    {"C:\\models\\.zro", nullptr},
                    {"", nullptr},
                });
}

TEST_F(FileNamesTest, GetFileNamePart)
{
    // Here a leading folder is optional, but a path that ends in a separator has no name and
    // fails.
    ExpectCases("GetFileNamePart", GetFileNamePartA, GetFileNamePartW,
                {
                    {"model.zro", "model.zro"},
                    {"C:\\a/b\\model.zro", "model.zro"},
                    {"C:\\models\\", nullptr},
                    {"", nullptr},
                });
}

TEST_F(FileNamesTest, GetFileDirectory)
{
    struct DirCase {
        const wchar_t* path;
        const wchar_t* result;
    };
    // The folder ends in a backslash even where the path had a slash: "/home/user/cube.zro" gives
    // "/home/user\". If another separator stands right before the last one, that one ends the
    // folder and is kept as it is, so "a/\b" gives "a/".
    const DirCase cases[] = {
        {L"C:\\models\\cube.zro", L"C:\\models\\"},
        {L"/home/user/cube.zro", L"/home/user\\"},
        {L"C:\\models\\\\cube.zro", L"C:\\models\\"},  // earlier separator is the ending
        {L"a/\\b", L"a/"},
        {L"\\cube.zro", L"\\"},
        {L"/cube.zro", L"\\"},
        {L"C:\\models\\", L"C:\\models\\"},
        {L"cube.zro", nullptr},
        {L"", nullptr},
    };
    for (const DirCase& c : cases) {
        std::wstring out = L"untouched";
        EXPECT_EQ(GetFileDirectoryW(out, c.path) != 0, c.result != nullptr)
            << testing::PrintToString(std::wstring(c.path));
        EXPECT_EQ(out, c.result ? c.result : L"untouched")
            << testing::PrintToString(std::wstring(c.path));
    }
}

TEST_F(FileNamesTest, ShiftJisTrailByte5CIsNotASeparator)
{
    // ソ is 83 5C and 表 is 95 5C in CP932.
    std::string out;
    // The name's second byte equals a backslash. A search byte by byte would split there and find
    // an empty name, so the scan has to step over whole characters.
    EXPECT_TRUE(GetFileNamePartA(out, "C:\\data\\\x83\x5C"));
    EXPECT_EQ(out, "\x83\x5C");
    EXPECT_TRUE(GetFileBaseNameA(out, "C:\\\x95\x5C.zro"));
    EXPECT_EQ(out, "\x95\x5C");
    EXPECT_TRUE(GetFileExtensionA(out, "model.\x83\x5C"));
    EXPECT_EQ(out, "\x83\x5C");
    EXPECT_TRUE(ReplaceFileExtensionA(out, "C:\\x\\model.\x83\x5C", ".zro"));
    EXPECT_EQ(out, "C:\\x\\model.zro");
    // The first 5C belongs to a character and the second is the separator; the later ones are
    // again trail bytes.
    EXPECT_TRUE(GetFileNamePartA(out, "\x83\x5C\\\x95\x5C\x83\x5C.txt"));
    EXPECT_EQ(out, "\x95\x5C\x83\x5C.txt");
    // A lead byte cut off by the terminator stands alone.
    EXPECT_TRUE(GetFileExtensionA(out, "a.b\x81"));
    EXPECT_EQ(out, "b\x81");
}

TEST_F(FileNamesTest, Utf8CodePageNamesSplitAtTheirSeparators)
{
    ASSERT_TRUE(SetAnsiCodePage("UTF-8"));
    std::string out;
    // In UTF-8 no byte of a multibyte character equals a slash, backslash or dot.
    EXPECT_TRUE(GetFileBaseNameA(out, "\xE3\x83\x87\xE3\x83\xBC\xE3\x82\xBF/\xE3\x82\xBD.zro"));
    EXPECT_EQ(out, "\xE3\x82\xBD");
    // In CP932 the same bytes would run together differently: 0x83 is a lead byte.
    ASSERT_TRUE(SetAnsiCodePage("CP932"));
    // In CP932 the 5C is taken as the trail byte of 83, so there is no separator and the whole
    // text is the name.
    EXPECT_TRUE(GetFileNamePartA(out, "\x83\\a"));
    EXPECT_EQ(out, "\x83\\a");
    ASSERT_TRUE(SetAnsiCodePage("UTF-8"));
    // Under UTF-8 the same 5C is a separator, which leaves "a".
    EXPECT_TRUE(GetFileNamePartA(out, "\x83\\a"));
    EXPECT_EQ(out, "a");
}

TEST_F(FileNamesTest, OutMayAliasThePathAndLongPathsAreWhole)
{
    std::wstring path = L"C:\\models\\cube.dxf";
    // The input points into the output string, so the helper must be done with reading the path
    // before it overwrites it.
    ASSERT_TRUE(ReplaceFileExtensionW(path, path.c_str(), L".zro"));
    EXPECT_EQ(path, L"C:\\models\\cube.zro");
    ASSERT_TRUE(GetFileDirectoryW(path, path.c_str()));
    EXPECT_EQ(path, L"C:\\models\\");

    // Far beyond the 260 characters of the fixed buffers these replace.
    std::string longPath;
    // Each round adds nine bytes, 1800 in total, and a trail byte 5C directly before the next
    // folder name.
    for (int i = 0; i < 200; ++i)
        longPath += "folder\\\x83\x5C";
    longPath += "\\name.tar.gz";
    std::string out;
    ASSERT_TRUE(ReplaceFileExtensionA(out, longPath.c_str(), ".zro"));
    // The last three characters, ".gz", are replaced.
    EXPECT_EQ(out, longPath.substr(0, longPath.size() - 3) + ".zro");
    ASSERT_TRUE(GetFileBaseNameA(out, longPath.c_str()));
    EXPECT_EQ(out, "name.tar");
}

// Gives each test an empty folder of its own. The process id and the test name in the folder name
// keep parallel runs apart.
class FileTimeTest : public FileNamesTest {
protected:
    void SetUp() override
    {
        FileNamesTest::SetUp();
        root = fs::temp_directory_path() / ("zr_file_names_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an interrupted run with the same process id may have left.
        fs::remove_all(root);
        fs::create_directories(root);
    }
    void TearDown() override
    {
        fs::remove_all(root);
        FileNamesTest::TearDown();
    }
    // The temporary stream is closed at the end of its statement, before the times are set; a
    // later write would change the modification time again. Only that time gets the extra 500 ns,
    // the access time does not.
    void Touch(const std::string& name, time_t seconds)
    {
        std::ofstream(root / name) << "x";
        const struct timespec times[2] = {{seconds, 0}, {seconds, 500}};
        ASSERT_EQ(::utimensat(AT_FDCWD, (root / name).c_str(), times, 0), 0);
    }
    fs::path root;
};

TEST_F(FileTimeTest, GetFileLastWriteTimeGivesTheWindowsFileTime)
{
    Touch("b.zro", 0);                 // 1970-01-01
    Touch("a.zro", 946684800);         // 2000-01-01
    uint64_t time = 1;
    const std::wstring folder = root.wstring() + L"\\";
    ASSERT_TRUE(GetFileLastWriteTime((folder + L"b.zro").c_str(), time));
    // File times count 100 ns ticks from 1601: 11644473600 seconds up to 1970 make
    // 116444736000000000 ticks, plus 5.
    EXPECT_EQ(time, 116444736000000005ULL);  // 500 ns round down to 5 ticks
    // The pattern matches regardless of case, and a.zro comes first although b.zro was created
    // earlier.
    ASSERT_TRUE(GetFileLastWriteTime((folder + L"*.ZRO").c_str(), time));
    EXPECT_EQ(time, 125911584000000005ULL);  // the first match, a.zro

    // Starting from 1 shows that a failing call itself sets the time to 0.
    time = 1;
    EXPECT_FALSE(GetFileLastWriteTime((folder + L"missing.zro").c_str(), time));
    EXPECT_EQ(time, 0u);
    time = 1;
    EXPECT_FALSE(GetFileLastWriteTime(nullptr, time));
    EXPECT_EQ(time, 0u);
    time = 1;
    EXPECT_FALSE(GetFileLastWriteTime(L"/no/such/drive/*", time));
    EXPECT_EQ(time, 0u);
}

TEST_F(FileTimeTest, ErrorModeIsRestoredOnEveryPathOut)
{
    // SetErrorMode returns the mode it replaces, so each check below reads the mode and sets one
    // at the same time.
    const uint32_t original = SetErrorMode(0x8000);
    {
        FatalErrorModeChanger outer;
        // Setting the value that is already active reads it without a change.
        EXPECT_EQ(SetErrorMode(SEM_FAILCRITICALERRORS), SEM_FAILCRITICALERRORS);
        {
            // The inner guard must restore the mode the outer one had set, not the mode from
            // before both.
            FatalErrorModeChanger inner;
        }
        EXPECT_EQ(SetErrorMode(SEM_FAILCRITICALERRORS), SEM_FAILCRITICALERRORS);
    }
    EXPECT_EQ(SetErrorMode(0x8000), 0x8000u);

    uint64_t time;
    Touch("a.zro", 1);
    EXPECT_TRUE(GetFileLastWriteTime((root / "a.zro").wstring().c_str(), time));
    EXPECT_EQ(SetErrorMode(0x8000), 0x8000u);
    EXPECT_FALSE(GetFileLastWriteTime(L"/no/such/file", time));
    // The last check also puts back the mode the process had before the test.
    EXPECT_EQ(SetErrorMode(original), 0x8000u);
}

} // namespace
