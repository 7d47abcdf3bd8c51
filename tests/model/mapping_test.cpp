/*
 * Follows image maps through their life: loading, saving, reference counting, change detection and
 * the textures a device keeps for them. A fixture gives each test a folder for real files and
 * records debug messages, while FakeImageFiles takes the place of the image library, counts the
 * bitmaps still alive and notes what was saved. The fake is declared before the maps that use it,
 * so it is destroyed after them. Most tests load a file, change the file or the map, and then
 * check the path, time stamp, edited flag and bitmap together, because a load sets or clears them
 * as a group.
 */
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

// Shows the moment of destruction when only Release decides it. The counter is held by reference
// and must outlive the map.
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
        // The process id keeps test programs running at the same time from sharing, and deleting,
        // each other's folder.
        folder = fs::temp_directory_path() / ("zr_mapping_" + std::to_string(::getpid()));
        fs::create_directories(folder);
        // Each message is stored with its quiet flag, so tests can check the order, number and
        // flag of messages as well as the text.
        SetDebugPrintSink([this](const wchar_t* text, int quiet) { log.push_back({text, quiet}); });
    }
    void TearDown() override
    {
        // The sink holds this fixture's address, so it is removed before the fixture goes away.
        SetDebugPrintSink({});
        fs::remove_all(folder);
    }

    std::wstring Write(const std::string& name, const std::string& bytes)
    {
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before its path is returned. Writing to an existing name replaces the contents.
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
        // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a
        // value. On failure the result stays 0.
        uint64_t time = 0;
        EXPECT_TRUE(GetFileLastWriteTime(path.c_str(), time));
        return time;
    }

    fs::path folder;
    std::vector<std::pair<std::wstring, int>> log;
};

TEST_F(MappingTest, EachKindStartsEmptyWithOneReference)
{
    // The kind numbers are written out as literals, so renumbering a kind makes this test fail.
    const std::vector<std::pair<std::function<MMapping*()>, int>> kinds = {
        {[] { return new MTexture; }, 1},
        {[] { return new MAlphaMap; }, 2},
        {[] { return new MBumpMap; }, 3},
    };
    for (const auto& [make, kind] : kinds) {
        // Deletes the map directly instead of through Release, which is enough while the map has a
        // single reference.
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
    // On the heap because the last Release deletes the object. The count goes 1, 2, 3, 2, 1, 0,
    // and after that only the counter and the fake may be looked at, not the pointer.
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
    // Set beforehand so that the check below shows Load clearing the flag, not merely leaving it
    // false.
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
    // Two writes close together can get the same time stamp, so the second one is moved by 10
    // seconds to make it differ for certain.
    Touch(path, 10);
    mapping.edited = true;
    // The argument points into the map's own fileName. Load must not clear or change that string
    // before it has finished with the path.
    ASSERT_TRUE(mapping.Load(mapping.fileName.c_str()));
    EXPECT_EQ(mapping.fileName, path);
    EXPECT_EQ(mapping.fileTime, FileTime(path));
    EXPECT_FALSE(mapping.edited);
    EXPECT_EQ(FakeImageFiles::Picture(mapping.dib).bytes, "knots");
    // One bitmap alive after two loads means that the first one was given back.
    EXPECT_EQ(files.alive, 1);
    EXPECT_TRUE(log.empty());
}

TEST_F(MappingTest, AFailedLoadLeavesNeitherPictureNorPath)
{
    FakeImageFiles files;
    const std::wstring good = Write("good.bmp", "grain");
    // An extension without a reader of its own goes to the image plug-ins,
    // which give no placeholder for a missing file.
    const std::wstring missing = (folder / "missing.xyz").wstring();
    const std::wstring damaged = Write("damaged.bmp", "bad bytes");
    for (const std::wstring& path : {missing, damaged}) {
        SCOPED_TRACE(std::string(path.begin(), path.end()));
        MBumpMap mapping;
        // A good load comes first, so the failed one has old state to remove: bitmap, path, time
        // and edited flag.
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
        // Exactly one message with the quiet flag set is expected. The log was cleared after the
        // good load, so nothing older can be in it.
        const std::vector<std::pair<std::wstring, int>> expected = {
            {L"Failed to load a texture image '" + path + L"'.", 1}};
        EXPECT_EQ(log, expected);
    }
}

TEST_F(MappingTest, AMissingFileWithItsOwnReaderGivesTheWhitePlaceholder)
{
    FakeImageFiles files;
    struct Case {
        const char* name;
        std::function<MMapping*()> make;
        int bitCount;
    };
    // The upper-case extension checks that the reader is found whatever the case. The reported
    // depth depends on both file and map: 24 for bmp and ppm, 32 for png, but 8 for a bmp loaded
    // as an alpha map.
    const std::vector<Case> cases = {
        {"wood.bmp", [] { return new MTexture; }, 24},
        {"wood.PPM", [] { return new MTexture; }, 24},
        {"wood.png", [] { return new MTexture; }, 32},
        {"mask.bmp", [] { return new MAlphaMap; }, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::wstring path = (folder / c.name).wstring();
        std::unique_ptr<MMapping> mapping(c.make());
        log.clear();
        ASSERT_TRUE(mapping->Load(path.c_str()));
        EXPECT_EQ(mapping->fileName, path) << "the missing file's name is kept";
        EXPECT_EQ(mapping->imageWidth, 256);
        EXPECT_EQ(mapping->imageHeight, 256);
        EXPECT_EQ(mapping->imageBitCount, c.bitCount);
        EXPECT_EQ(FakeImageFiles::Picture(mapping->dib).bytes, std::string(256, 'W'));
        // Unlike the missing file without a reader of its own, this counts as a successful load,
        // so no failure is logged.
        EXPECT_TRUE(log.empty());
    }
}

TEST_F(MappingTest, SaveKeepsTheFilesDepthAndRefusesToGreyAColourFile)
{
    FakeImageFiles files;
    MTexture texture;
    ASSERT_TRUE(texture.Load(Write("wood.bmp", "grain").c_str()));
    EXPECT_EQ(texture.imageBitCount, 24);
    EXPECT_EQ(FakeImageFiles::Picture(texture.dib).bitCount, 32) << "textures are held at 32 bits";
    texture.edited = true;
    // The picture is held at 32 bits but the file had 24, so Save writes a converted copy and
    // leaves the held bitmap in place.
    ASSERT_TRUE(texture.Save());
    ASSERT_EQ(files.saved.size(), 1u);
    EXPECT_EQ(files.saved[0].second, 24) << "a 24-bit file stays 24 bits";
    EXPECT_EQ(texture.imageBitCount, 24);
    EXPECT_FALSE(texture.edited);
    EXPECT_EQ(files.alive, 1) << "the converted copy is given back";

    // The paint window edits an alpha map made from a colour picture.
    const std::wstring colour = Write("leaf.png", "colour");
    MAlphaMap alpha;
    ASSERT_TRUE(alpha.Load(colour.c_str()));
    // Changes the held picture so that it differs from the file. If Save wrote it, the colour
    // contents read back below would be gone.
    FakeImageFiles::Picture(alpha.dib).bytes = "grey";
    alpha.edited = true;
    log.clear();
    EXPECT_FALSE(alpha.Save());
    EXPECT_EQ(files.saved.size(), 1u) << "nothing written";
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(colour, bytes, 100));
    EXPECT_EQ(bytes, "colour");
    EXPECT_TRUE(alpha.edited) << "the edit is not lost";
    ASSERT_EQ(log.size(), 1u);
    // The quiet flag is 0 here, while a failed load reports with 1.
    EXPECT_EQ(log[0].second, 0);

    MTexture unknown;
    ASSERT_TRUE(unknown.Load(Write("wood.bmp", "grain").c_str()));
    // Only the name changes after a successful load, so the refusal must come from the extension
    // of fileName at the time of saving.
    unknown.fileName = (folder / "wood.xyz").wstring();
    EXPECT_FALSE(unknown.Save()) << "no writer for the extension";
}

TEST_F(MappingTest, ReadOnlyFilesAreReported)
{
    FakeImageFiles files;
    MTexture mapping;
    // A map that has no file yet is not read-only.
    EXPECT_FALSE(mapping.IsReadOnly());
    const std::wstring path = Write("wood.bmp", "grain");
    ASSERT_TRUE(mapping.Load(path.c_str()));
    EXPECT_FALSE(mapping.IsReadOnly());
    fs::permissions(path, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    // Root may write anything: the answer is what the user may do.
    EXPECT_EQ(mapping.IsReadOnly(), ::access(fs::path(path).c_str(), W_OK) != 0);
    fs::permissions(path, fs::perms::owner_write, fs::perm_options::add);
    // Nothing is reloaded in between, so the answer has to come from the file's present
    // permissions and not from a value kept since Load.
    EXPECT_FALSE(mapping.IsReadOnly());
}

// The release hook is registered as a plain function and cannot capture a test's variables, so the
// handles go into a static list. That list outlives the test and must be cleared before use.
struct ReleasedEntry {
    static inline std::vector<uintptr_t> released;
    static void Release(MMapping::TextureHandleObject& entry) { released.push_back(entry.textureHandle); }
};

TEST_F(MappingTest, DeviceEntriesOnePerOwnerReleasedOnce)
{
    FakeImageFiles files;
    MMapping::RegisterDeviceTextureRelease(MMapping::kApiOpenGL, &ReleasedEntry::Release);
    ReleasedEntry::released.clear();
    // Only the addresses of these two variables matter: they serve as the identities of two
    // owners.
    int deviceA = 0, deviceB = 0;
    {
        MTexture mapping;
        EXPECT_EQ(mapping.AddDeviceTexture(MMapping::kApiOpenGL, &deviceA), nullptr) << "no image yet";
        ASSERT_TRUE(mapping.Load(Write("wood.bmp", "grain").c_str()));
        MMapping::TextureHandleObject* a = mapping.AddDeviceTexture(MMapping::kApiOpenGL, &deviceA);
        ASSERT_NE(a, nullptr);
        a->textureHandle = 7;
        // Asking again for the same owner returns the existing entry instead of adding a second
        // one.
        EXPECT_EQ(mapping.AddDeviceTexture(MMapping::kApiOpenGL, &deviceA), a);
        mapping.AddDeviceTexture(MMapping::kApiOpenGL, &deviceB)->textureHandle = 9;
        EXPECT_EQ(mapping.deviceTextures.size(), 2u);
        EXPECT_TRUE(mapping.HasDeviceTexture(&deviceB));

        EXPECT_TRUE(mapping.ReleaseDeviceTexture(&deviceA));
        // The second release finds no entry and returns false, and the hook is not called again:
        // the list still holds a single 7.
        EXPECT_FALSE(mapping.ReleaseDeviceTexture(&deviceA));
        EXPECT_EQ(ReleasedEntry::released, std::vector<uintptr_t>{7});
        ASSERT_EQ(mapping.deviceTextures.size(), 1u);
        EXPECT_EQ(mapping.deviceTextures[0].ownerDevice, &deviceB);

        // A load starts from no device textures.
        ASSERT_TRUE(mapping.Load(mapping.fileName.c_str()));
        EXPECT_TRUE(mapping.deviceTextures.empty());
        EXPECT_EQ(ReleasedEntry::released, (std::vector<uintptr_t>{7, 9}));
        // Left in place on purpose, so that the end of this block shows the destructor releasing
        // it as handle 11.
        mapping.AddDeviceTexture(MMapping::kApiOpenGL, &deviceA)->textureHandle = 11;
    }
    EXPECT_EQ(ReleasedEntry::released, (std::vector<uintptr_t>{7, 9, 11})) << "the destructor releases";
    // The registration belongs to the class, not to one map, so it would stay in force for later
    // tests. It is removed only after the map above has been destroyed.
    MMapping::RegisterDeviceTextureRelease(MMapping::kApiOpenGL, nullptr);
}

TEST_F(MappingTest, WithoutAnImageLibraryNothingLoads)
{
    // No FakeImageFiles is created in this test. The file itself exists, so the failure comes from
    // having nothing to read it with.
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
    // The two moves add up to 10 seconds before the loaded stamp, +10 - 20 = -10. A move of only
    // -10 would have landed on the loaded stamp again and shown no change.
    EXPECT_TRUE(mapping.IsFileModified());

    // Loading again takes over the current stamp, which makes the file count as unchanged.
    ASSERT_TRUE(mapping.Load(path.c_str()));
    EXPECT_FALSE(mapping.IsFileModified());

    fs::remove(path);
    EXPECT_FALSE(mapping.IsFileModified()) << "a file that is gone cannot be read again";
}

} // namespace
