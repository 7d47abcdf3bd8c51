// The document named on the command line: found, read, or refused with a
// message.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "app/command_line_file.h"
#include "model/document.h"
#include "model/undo_buffer.h"
#include "tests/platform/fake_ui_services.h"

namespace fs = std::filesystem;

namespace {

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
        std::ofstream(folder / name, std::ios::binary) << text;
        return (folder / name).wstring();
    }

    fs::path folder;
    FakeUiServices ui;
};

const char kDocument[] = "Zorvane Document\nFormat Text Ver 1.0\n\n"
                         "Material 1 {\n\t\"m\" dif(0.5)\n}\n"
                         "Object \"a\" {\n\tvertex 3 {\n\t\t0 0 0\n\t\t1 0 0\n\t\t0 1 0\n\t}\n"
                         "\tface 1 {\n\t\t3 V(0 1 2) M(0)\n\t}\n}\n";

} // namespace

TEST_F(CommandLineFileTest, OnlyAnExistingFirstArgumentNamesTheDocument)
{
    const std::wstring file = Write("model.zro", kDocument);
    const std::wstring missing = (folder / "missing.zro").wstring();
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
    EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(CommandLineFileTest, ReadDocumentIsNamedUntouchedAndCurrent)
{
    const std::wstring file = Write("model.zro", kDocument);
    std::unique_ptr<MDocument> document = OpenCommandLineDocument(file);
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(document->fileName, file);
    EXPECT_EQ(document->countObject(), 1);
    EXPECT_EQ(document->currentObject, 0);
    EXPECT_EQ(document->currentMaterial, 0);
    EXPECT_EQ(document->editCount, 0);
    EXPECT_FALSE(document->undoBuffer->HasUndo());
    EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(CommandLineFileTest, UnreadableFileGivesTheReadErrorAndNoDocument)
{
    for (const std::wstring& path : {Write("broken.zro", "Zorvane Document\nFormat Text Ver 9.0\n"),
                                     Write("empty.zro", ""), folder.wstring()}) {
        ui.boxes.clear();
        EXPECT_EQ(OpenCommandLineDocument(path), nullptr);
        ASSERT_EQ(ui.boxes.size(), 1u);
        EXPECT_EQ(ui.boxes[0].text, L"ファイルの読み込みに失敗しました");
        EXPECT_EQ(ui.boxes[0].caption, L"読み込みエラー");
        EXPECT_EQ(ui.boxes[0].icon, MBoxIcon::Warning);
    }
}
