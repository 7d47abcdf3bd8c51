#include "model/mapping.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "fake_image_files.h"
#include "foundation/debug_print.h"
#include "foundation/file_names.h"

namespace fs = std::filesystem;

namespace {

class CountedTexture : public MTexture {
public:
    explicit CountedTexture(int& counter) : deleted(counter) {}
    ~CountedTexture() override { ++deleted; }
    int& deleted;
};

class MappingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = fs::temp_directory_path() / ("zr_mapping_" + std::to_string(::getpid()));
        fs::create_directories(folder);
        SetDebugPrintSink([this](const wchar_t* text, int quiet) { log.push_back({text, quiet}); });
    }
    void TearDown() override
    {
        SetDebugPrintSink({});
        fs::remove_all(folder);
    }

    std::wstring Write(const std::string& name, const std::string& bytes)
    {
        std::ofstream(folder / name, std::ios::binary) << bytes;
        return (folder / name).wstring();
    }

    // Moves the file's time stamp by seconds, as a later save would.
    void Touch(const std::wstring& path, int seconds)
    {
        fs::last_write_time(path, fs::last_write_time(path) + std::chrono::seconds(seconds));
    }

    static uint64_t FileTime(const std::wstring& path)
    {
        uint64_t time = 0;
        EXPECT_TRUE(GetFileLastWriteTime(path.c_str(), time));
        return time;
    }

    fs::path folder;
    std::vector<std::pair<std::wstring, int>> log;
};

TEST_F(MappingTest, EachKindStartsEmptyWithOneReference)
{
    const std::vector<std::pair<std::function<MMapping*()>, int>> kinds = {
        {[] { return new MTexture; }, 1},
        {[] { return new MAlphaMap; }, 2},
        {[] { return new MBumpMap; }, 3},
    };
    for (const auto& [make, kind] : kinds) {
        std::unique_ptr<MMapping> mapping(make());
        EXPECT_EQ(mapping->GetKind(), kind);
        EXPECT_EQ(mapping->refCount, 1);
        EXPECT_TRUE(mapping->fileName.empty());
        EXPECT_EQ(mapping->dib, nullptr);
        EXPECT_FALSE(mapping->edited);
        EXPECT_FALSE(mapping->IsFileModified()) << "no file, no change";
    }
}

TEST_F(MappingTest, TheLastReleaseDeletesTheMapWithItsBitmap)
{
    FakeImageFiles files;
    int deleted = 0;
    auto* mapping = new CountedTexture(deleted);
    ASSERT_TRUE(mapping->Load(Write("wood.bmp", "grain").c_str()));
    ASSERT_EQ(files.alive, 1);

    EXPECT_EQ(mapping->AddRef(), 2);
    EXPECT_EQ(mapping->AddRef(), 3);
    EXPECT_EQ(mapping->Release(), 2);
    EXPECT_EQ(mapping->Release(), 1);
    EXPECT_EQ(deleted, 0);
    EXPECT_EQ(mapping->Release(), 0);
    EXPECT_EQ(deleted, 1);
    EXPECT_EQ(files.alive, 0) << "the map gave its bitmap back";
}

TEST_F(MappingTest, LoadReadsTheFileAndRemembersItsPathAndTime)
{
    FakeImageFiles files;
    const std::wstring path = Write("wood.bmp", "grain");
    MTexture mapping;
    mapping.edited = true;
    ASSERT_TRUE(mapping.Load(path.c_str()));
    EXPECT_EQ(mapping.fileName, path);
    EXPECT_EQ(mapping.fileTime, FileTime(path));
    EXPECT_FALSE(mapping.edited);
    ASSERT_NE(mapping.dib, nullptr);
    EXPECT_EQ(FakeImageFiles::Picture(mapping.dib).bytes, "grain");

    // A reload from the map's own path takes the new picture into the one
    // bitmap the map holds.
    Write("wood.bmp", "knots");
    Touch(path, 10);
    mapping.edited = true;
    ASSERT_TRUE(mapping.Load(mapping.fileName.c_str()));
    EXPECT_EQ(mapping.fileName, path);
    EXPECT_EQ(mapping.fileTime, FileTime(path));
    EXPECT_FALSE(mapping.edited);
    EXPECT_EQ(FakeImageFiles::Picture(mapping.dib).bytes, "knots");
    EXPECT_EQ(files.alive, 1);
    EXPECT_TRUE(log.empty());
}

TEST_F(MappingTest, AFailedLoadLeavesNeitherPictureNorPath)
{
    FakeImageFiles files;
    const std::wstring good = Write("good.bmp", "grain");
    const std::wstring missing = (folder / "missing.bmp").wstring();
    const std::wstring damaged = Write("damaged.bmp", "bad bytes");
    for (const std::wstring& path : {missing, damaged}) {
        SCOPED_TRACE(std::string(path.begin(), path.end()));
        MBumpMap mapping;
        ASSERT_TRUE(mapping.Load(good.c_str()));
        mapping.edited = true;
        log.clear();

        EXPECT_FALSE(mapping.Load(path.c_str()));
        EXPECT_EQ(mapping.dib, nullptr);
        EXPECT_EQ(files.alive, 0);
        EXPECT_TRUE(mapping.fileName.empty());
        EXPECT_EQ(mapping.fileTime, 0u);
        EXPECT_FALSE(mapping.edited);
        EXPECT_FALSE(mapping.IsFileModified());
        const std::vector<std::pair<std::wstring, int>> expected = {
            {L"Failed to load a texture image '" + path + L"'.", 1}};
        EXPECT_EQ(log, expected);
    }
}

TEST_F(MappingTest, WithoutAnImageLibraryNothingLoads)
{
    MTexture mapping;
    EXPECT_FALSE(mapping.Load(Write("wood.bmp", "grain").c_str()));
    EXPECT_EQ(mapping.dib, nullptr);
    EXPECT_TRUE(mapping.fileName.empty());
}

TEST_F(MappingTest, IsFileModifiedFollowsTheTimeStampOfTheFile)
{
    FakeImageFiles files;
    const std::wstring path = Write("wood.bmp", "grain");
    MAlphaMap mapping;
    ASSERT_TRUE(mapping.Load(path.c_str()));
    EXPECT_FALSE(mapping.IsFileModified());

    Touch(path, 10);
    EXPECT_TRUE(mapping.IsFileModified());
    // An older time stamp (a file put back from a copy) is a change too.
    Touch(path, -20);
    EXPECT_TRUE(mapping.IsFileModified());

    ASSERT_TRUE(mapping.Load(path.c_str()));
    EXPECT_FALSE(mapping.IsFileModified());

    fs::remove(path);
    EXPECT_FALSE(mapping.IsFileModified()) << "a file that is gone cannot be read again";
}

} // namespace
