/*
 * Installs the image library behind the model's MImageLibrary interface and uses it as the model
 * would, through GetImageLibrary. Bitmaps come from NewDibStream with a reference count, are
 * filled by LoadImageFile and go away with the last Release. The fixture must install the library
 * before a test asks for it.
 */
#include "image/image_library_adapter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <unistd.h>

#include "dib_test_image.h"
#include "image/dib_stream.h"
#include "model/image_library.h"

namespace fs = std::filesystem;

namespace {

// The installed library is shared by the whole program, so TearDown takes it out again, along with
// the folder named after the process id.
class ImageLibraryAdapter : public ::testing::Test {
protected:
    void SetUp() override
    {
        InstallImageLibrary();
        folder = fs::temp_directory_path() / ("zr_image_library_" + std::to_string(::getpid()));
        fs::create_directories(folder);
    }
    void TearDown() override
    {
        SetImageLibrary(nullptr);
        fs::remove_all(folder);
    }

    fs::path folder;
};

TEST_F(ImageLibraryAdapter, HandsOutCountedBitmapsAndReadsTheirSize)
{
    MImageLibrary& library = GetImageLibrary();
    DibStream* bitmap = library.NewDibStream();
    ASSERT_NE(bitmap, nullptr);
    // A new bitmap belongs to the caller with a count of 1, so each one needs a matching Release.
    EXPECT_EQ(bitmap->refCount, 1);
    EXPECT_EQ(library.GetWidth(bitmap), 0);
    EXPECT_EQ(library.GetHeight(bitmap), 0);
    EXPECT_EQ(library.GetStride(bitmap), 0);

    ASSERT_TRUE(bitmap->Create(5, 3, 8));
    EXPECT_EQ(library.GetWidth(bitmap), 5);
    EXPECT_EQ(library.GetHeight(bitmap), 3);
    // Rows are filled up to 4 bytes: 5 pixels at 8 bits take 5 bytes, stored as 8, and at 24 bits
    // 15 bytes, stored as 16.
    EXPECT_EQ(library.GetStride(bitmap), 8);
    // The conversions and the row order go to the bitmap itself.
    EXPECT_TRUE(library.ConvertBitCount(bitmap, 24, 0));
    EXPECT_EQ(bitmap->GetBitCount(), 24);
    EXPECT_EQ(library.GetStride(bitmap), 16);
    EXPECT_TRUE(library.SetTopDown(bitmap, true));
    // The height carries the row order as its sign, negative for top-down, so callers who want the
    // number of rows need its absolute value.
    EXPECT_EQ(library.GetHeight(bitmap), -3);
    EXPECT_FALSE(library.ConvertBitCount(bitmap, 2, 0));

    library.AddRef(bitmap);
    EXPECT_EQ(bitmap->refCount, 2);
    library.Release(bitmap);
    EXPECT_EQ(bitmap->refCount, 1);
    // The last release deletes it; the sanitizer reports a leak otherwise.
    library.Release(bitmap);
}

TEST_F(ImageLibraryAdapter, LoadsByExtensionAndLeavesNoPictureOnFailure)
{
    DibStream picture;
    MakePicture(picture, {{Rgb(1, 2, 3), Rgb(4, 5, 6)}});
    // The upper-case extension has to find the BMP reader as well.
    const std::wstring path = (folder / "picture.BMP").wstring();
    ASSERT_TRUE(picture.SaveBmpFileW(path.c_str()));

    MImageLibrary& library = GetImageLibrary();
    DibStream* bitmap = library.NewDibStream();
    ASSERT_TRUE(library.LoadImageFile(path, bitmap));
    EXPECT_EQ(library.GetWidth(bitmap), 2);
    EXPECT_EQ(GetBgr(*bitmap, 1, 0), Rgb(4, 5, 6));

    // No plug-in reads a gif, and the plug-in host that refuses it does not
    // touch the bitmap: the adapter still leaves it without the old picture.
    EXPECT_FALSE(library.LoadImageFile((folder / "picture.gif").wstring(), bitmap));
    EXPECT_EQ(bitmap->header, nullptr);
    EXPECT_EQ(bitmap->bits, nullptr);
    EXPECT_EQ(library.GetWidth(bitmap), 0);

    // The picture is loaded again so that the next failure has something to clear. This time the
    // built-in BMP reader takes the name, so the error says that the file could not be opened.
    ASSERT_TRUE(library.LoadImageFile(path, bitmap));
    EXPECT_FALSE(library.LoadImageFile((folder / "missing.bmp").wstring(), bitmap));
    EXPECT_EQ(bitmap->bits, nullptr);
    EXPECT_EQ(bitmap->error, kDibErrorOpen);
    library.Release(bitmap);
}

} // namespace
