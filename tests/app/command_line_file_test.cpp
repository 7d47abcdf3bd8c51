// The document named on the command line: only an existing first argument.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "app/command_line_file.h"
#include "tests/platform/fake_ui_services.h"

namespace fs = std::filesystem;

namespace {

// Gives each test a folder of its own under the temporary directory. The process id in the name
// keeps test programs running at the same time apart.
class CommandLineFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = fs::temp_directory_path() / ("zorva_command_line_" + std::to_string(getpid()));
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    std::wstring Write(const char* name, const char* text)
    {
        // The unnamed stream closes at the end of this statement, so the file is fully written
        // before its path is handed out.
        std::ofstream(folder / name, std::ios::binary) << text;
        return (folder / name).wstring();
    }

    fs::path folder;
    FakeUiServices ui;
};

const char kDocument[] = "Zorvane Document\nFormat Text Ver 1.0\n";

} // namespace

TEST_F(CommandLineFileTest, OnlyAnExistingFirstArgumentNamesTheDocument)
{
    const std::wstring file = Write("model.zro", kDocument);
    const std::wstring missing = (folder / "missing.zro").wstring();
    // The program name comes first in each list. In the fourth case a missing first argument is
    // not made up for by an existing second one.
    const std::pair<std::vector<std::wstring>, std::wstring> cases[] = {
        {{L"zorva"}, L""},
        {{L"zorva", L""}, L""},
        {{L"zorva", missing}, L""},
        {{L"zorva", missing, file}, L""},
        {{L"zorva", file}, file},
        {{L"zorva", file, missing}, file},
    };
    for (const auto& [arguments, path] : cases)
        EXPECT_EQ(CommandLineDocumentPath(arguments), path) << arguments.size();
    // Even a missing file is passed over silently, without a message box.
    EXPECT_TRUE(ui.boxes.empty());
}
