/*
 * Checks that backing up a document copies it into a folder under the next free number, takes its
 * companion file along, and reports each failure. Every test gets a fresh folder tree with a small
 * document in it, calls the backup function, and compares the complete set of file names, so an
 * extra or missing file fails as well. Messages are collected with their quiet flag, which shows
 * whether a failure was shown to the user.
 */
#include "model/fileio/backup.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

#include "foundation/debug_print.h"
#include "tests/model/fileio/zro_test_support.h"

namespace {

namespace fs = std::filesystem;
using zro_test::ReadBytes;
using zro_test::WriteBytes;

// Looks at one folder without going deeper and drops the paths, so results can be compared with
// plain names in any order.
std::set<std::string> Names(const fs::path& folder)
{
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

std::wstring Wide(const fs::path& path)
{
    return path.wstring();
}

// A document model.zro in docs/ and a backup folder backup/ beside it, in a
// fresh folder per test.
class BackupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Process id and test name together keep runs at the same time apart. Whatever an earlier
        // run left under the same name is removed next.
        root = fs::temp_directory_path() / ("zr_backup_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        fs::create_directories(root / "docs");
        fs::create_directories(root / "backup");
        document = root / "docs" / "model.zro";
        WriteBytes(document, "Zorvane document\r\n");
        SetDebugPrintSink([this](const wchar_t* text, int quiet) { log.push_back({text, quiet}); });
    }
    void TearDown() override
    {
        // The sink captures this fixture and must be gone before the fixture is.
        SetDebugPrintSink({});
        fs::remove_all(root);
    }

    fs::path root, document;
    std::vector<std::pair<std::wstring, int>> log;
};

// The next number comes from both kinds of copy together: 3 on a .zro and 7 on a .zrx give 8. The
// value 9223372036854775807 is the largest signed 64-bit number, so adding one would overflow; it
// is skipped, and the 5 beside it gives 6.
TEST_F(BackupTest, NextNumberIsOneAboveTheHighestCopyOfTheDocument)
{
    struct Case {
        const char* what;
        std::vector<std::string> present;
        const char* expected;
    };
    const Case cases[] = {
        {"empty folder", {}, "model.0.zro"},
        {"document and companion copies count alike", {"model.3.zro", "model.7.zrx"}, "model.8.zro"},
        {"other names are ignored",
         {"model.old.zro", "model.1a.zro", "model.zro", "model.x.4.zro", "model.5", "other.9.zro", "model.-3.zro"},
         "model.0.zro"},
        {"leading zeros", {"model.007.zro"}, "model.8.zro"},
        {"a copy in another case counts", {"MODEL.2.ZRO"}, "model.3.zro"},
        {"numbers past 32 bits", {"model.4294967296.zro"}, "model.4294967297.zro"},
        {"numbers with no successor are ignored",
         {"model.9223372036854775807.zro", "model.99999999999999999999.zro", "model.5.zro"}, "model.6.zro"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path backup = root / "backup";
        // SetUp runs once per test and not per case, so each case empties the folder itself.
        fs::remove_all(backup);
        fs::create_directories(backup);
        // Every old copy holds its own name as content, so an overwritten one can be told from the
        // rest.
        for (const std::string& name : c.present)
            WriteBytes(backup / name, "old " + name);
        std::set<std::string> expectedNames(c.present.begin(), c.present.end());
        expectedNames.insert(c.expected);

        EXPECT_TRUE(BackupDocumentFile(Wide(document), Wide(backup)));
        EXPECT_EQ(Names(backup), expectedNames);
        EXPECT_EQ(ReadBytes(backup / c.expected), "Zorvane document\r\n");
        for (const std::string& name : c.present)
            EXPECT_EQ(ReadBytes(backup / name), "old " + name) << "nothing is overwritten";
    }
    EXPECT_TRUE(log.empty());
}

TEST_F(BackupTest, CompanionFileIsCopiedUnderTheSameNumber)
{
    WriteBytes(root / "docs" / "model.zrx", "<xml/>");
    const std::wstring backup = Wide(root / "backup");
    // Two backups in a row show that the pair moves on together, from 0 to 1, and that the first
    // pair stays.
    ASSERT_TRUE(BackupDocumentFile(Wide(document), backup));
    ASSERT_TRUE(BackupDocumentFile(Wide(document), backup));
    EXPECT_EQ(Names(root / "backup"),
              (std::set<std::string>{"model.0.zro", "model.0.zrx", "model.1.zro", "model.1.zrx"}));
    EXPECT_EQ(ReadBytes(root / "backup" / "model.1.zrx"), "<xml/>");
}

TEST_F(BackupTest, FolderSpelledWithOrWithoutItsSeparatorGivesTheSameNames)
{
    // Each call must see the copies made through the other spellings. The numbers then run 0, 1,
    // 2; a spelling taken for a different folder would break the sequence.
    const std::wstring folders[] = {Wide(root / "docs"), Wide(root / "docs") + L"\\", Wide(root / "docs") + L"/"};
    for (const std::wstring& folder : folders)
        ASSERT_TRUE(BackupDocumentFile(Wide(document), folder));
    // The document itself lies in the folder and is not a copy.
    EXPECT_EQ(Names(root / "docs"),
              (std::set<std::string>{"model.zro", "model.0.zro", "model.1.zro", "model.2.zro"}));
}

TEST_F(BackupTest, MissingFolderIsCreatedOneLevelDeep)
{
    const fs::path fresh = root / "fresh";
    ASSERT_TRUE(BackupDocumentFile(Wide(document), Wide(fresh)));
    EXPECT_EQ(Names(fresh), (std::set<std::string>{"model.0.zro"}));

    EXPECT_FALSE(BackupDocumentFile(Wide(document), Wide(root / "missing" / "deeper")));
    // The missing parent must not be left behind by the refused call.
    EXPECT_FALSE(fs::exists(root / "missing"));
    // A single message also shows that the successful backup before it logged nothing.
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].first.find(L"cannot create the backup folder"), std::wstring::npos);
}

TEST_F(BackupTest, EveryFailureIsReportedAndShown)
{
    struct Case {
        const char* what;
        std::wstring path, folder;
        const wchar_t* message;
    };
    const Case cases[] = {
        {"no backup folder set", Wide(document), L"", L"BackupDocumentFile() : no backup folder is set."},
        {"no document", Wide(root / "docs" / "gone.zro"), Wide(root / "backup"),
         L"BackupDocumentFile() : no document file "},
        // A folder that takes no new file, whoever runs the test.
        {"copy refused", Wide(document), L"/proc", L"BackupDocumentFile() : cannot copy "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        log.clear();
        EXPECT_FALSE(BackupDocumentFile(c.path, c.folder));
        ASSERT_EQ(log.size(), 1u);
        // Compares the beginning only, because two of the expected messages stop where further
        // text, such as a path, follows.
        EXPECT_EQ(log[0].first.rfind(c.message, 0), 0u) << std::string(log[0].first.begin(), log[0].first.end());
        EXPECT_EQ(log[0].second, 0) << "shown, not quiet";
    }
    // No refused backup may leave a file behind, not even an empty one.
    EXPECT_TRUE(Names(root / "backup").empty());
}

} // namespace
