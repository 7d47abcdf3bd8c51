/*
 * Tests how background images load, share and release their bitmaps, alone and in a scene's list.
 * A fake image library stands in for the working one: it hands out small records under the
 * DibStream pointer type, takes picture sizes from a map and counts the records still alive. The
 * fixture installs it before each test and takes it out afterwards. Checking the live count and
 * the reference counts after each step shows both leaks and bitmaps released too early.
 */
#include "model/back_image.h"

#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <memory>
#include <string>

#include "foundation/debug_print.h"
#include "model/image_library.h"
#include "model/scene.h"
#include "platform/memory.h"

namespace {

// A bitmap of the fake library: a header and a reference count, no pixels.
struct FakeBitmap {
    int width = 0;
    // Negative for top-down rows, as in a bitmap header.
    int height = 0;
    int bitCount = 0;
    // A new bitmap belongs to its creator. The three-value initialisers used for registered
    // pictures leave this at 1.
    int references = 1;
};

// Valid only for handles that NewDibStream of the fake returned. They never point to a true
// DibStream, so nothing may use them as one.
FakeBitmap& Bitmap(const DibStream* handle)
{
    return *reinterpret_cast<FakeBitmap*>(const_cast<DibStream*>(handle));
}

// Reads the pictures registered by path and keeps count of live bitmaps.
class FakeImageLibrary : public MImageLibrary {
public:
    DibStream* NewDibStream() override
    {
        ++live;
        return reinterpret_cast<DibStream*>(new FakeBitmap);
    }
    void AddRef(DibStream* b) override { ++Bitmap(b).references; }
    void Release(DibStream* b) override
    {
        // The live count falls only with the last reference, so it counts bitmaps, not their
        // users; AddRef leaves it alone for the same reason.
        if (--Bitmap(b).references == 0) {
            delete &Bitmap(b);
            --live;
        }
    }
    int GetWidth(const DibStream* b) const override { return Bitmap(b).width; }
    int GetHeight(const DibStream* b) const override { return Bitmap(b).height; }
    int GetStride(const DibStream* b) const override
    {
        // Rounds a row up to whole 32-bit units: 3 pixels of 24 bits are 72 bits, (72 + 31) >> 5 =
        // 3 units, or 12 bytes.
        return ((Bitmap(b).width * Bitmap(b).bitCount + 31) >> 5) * 4;
    }
    bool ConvertBitCount(DibStream* b, int bitCount, int) override
    {
        Bitmap(b).bitCount = bitCount;
        return true;
    }
    bool SetTopDown(DibStream* b, bool topDown) override
    {
        FakeBitmap& bitmap = Bitmap(b);
        // Flips the sign only when the direction differs, so asking twice for the same order
        // changes nothing.
        if ((bitmap.height < 0) != topDown)
            bitmap.height = -bitmap.height;
        return true;
    }
    bool LoadImageFile(const std::wstring& path, DibStream* b) override
    {
        const auto found = pictures.find(path);
        if (found == pictures.end())
            return false;
        FakeBitmap& bitmap = Bitmap(b);
        // Copies the fields one by one because assigning the whole record would also overwrite the
        // reference count.
        bitmap.width = found->second.width;
        bitmap.height = found->second.height;
        bitmap.bitCount = found->second.bitCount;
        return true;
    }

    std::map<std::wstring, FakeBitmap> pictures;
    int live = 0;
};

class BackImageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The heights are positive, meaning bottom-up rows, and the depths differ, so a load has
        // to convert both to meet the expectations.
        library.pictures[L"photo.jpg"] = {640, 480, 24};
        library.pictures[L"dot.png"] = {3, 3, 32};
        library.pictures[L"palette.bmp"] = {16, 10, 8};
        SetImageLibrary(&library);
        SetDebugPrintSink([](const wchar_t*, int) {});
    }
    void TearDown() override
    {
        // A test that stops at a failed ASSERT may leave allocations failing, so they are restored
        // before anything else. Images local to a test body are already destroyed by now and could
        // still reach the library to release their bitmaps.
        StopFailingAllocations();
        SetDebugPrintSink({});
        SetImageLibrary(nullptr);
    }

    FakeImageLibrary library;
};

TEST_F(BackImageTest, LoadStoresTopDown24BitPixelsCentredOnTheOrigin)
{
    const struct {
        const wchar_t* path;
        int width, height;
        MBoundingBox2 placement;
    } cases[] = {
        {L"photo.jpg", 640, 480, {-320.0f, -240.0f, 320.0f, 240.0f}},
        {L"dot.png", 3, 3, {-1.5f, -1.5f, 1.5f, 1.5f}},
        {L"palette.bmp", 16, 10, {-8.0f, -5.0f, 8.0f, 5.0f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        MBackImage image;
        ASSERT_TRUE(image.Load(c.path));
        ASSERT_NE(image.bitmap, nullptr);
        EXPECT_EQ(image.imageFile, c.path);
        EXPECT_EQ(image.imageWidth, c.width);
        EXPECT_EQ(image.imageHeight, c.height);
        EXPECT_EQ(image.placement.min, c.placement.min);
        EXPECT_EQ(image.placement.max, c.placement.max);
        EXPECT_EQ(Bitmap(image.bitmap).bitCount, 24);
        // Only the bitmap's own height is negative; imageHeight stays positive.
        EXPECT_EQ(Bitmap(image.bitmap).height, -c.height) << "rows top-down";
    }
    EXPECT_EQ(library.live, 0) << "each image released its bitmap";
}

TEST_F(BackImageTest, FailedLoadDropsThePictureButKeepsThePlacement)
{
    MBackImage image;
    ASSERT_TRUE(image.Load(L"photo.jpg"));
    // Differs from what a load would set, so a failed load that resets the placement is noticed.
    image.placement = MBoundingBox2(1.0f, 2.0f, 3.0f, 4.0f);

    EXPECT_FALSE(image.Load(L"missing.tga"));
    EXPECT_EQ(image.bitmap, nullptr);
    EXPECT_EQ(library.live, 0) << "both the old and the new bitmap are gone";
    EXPECT_EQ(image.imageFile, L"photo.jpg");
    EXPECT_EQ(image.imageWidth, 640);
    EXPECT_EQ(image.placement.max, (MPoint2{3.0f, 4.0f}));

    // The first image no longer holds a bitmap, so its destructor has nothing to release once the
    // library is gone.
    SetImageLibrary(nullptr);
    MBackImage headless;
    EXPECT_FALSE(headless.Load(L"photo.jpg")) << "without an image library nothing loads";
    EXPECT_EQ(headless.bitmap, nullptr);
}

TEST_F(BackImageTest, LongPathsAreKeptWhole)
{
    // With the file name the path has 310 characters, more than the 260 of the Windows MAX_PATH,
    // so a buffer of that size would cut it.
    std::wstring path(300, L'd');
    path += L"/photo.jpg";
    library.pictures[path] = {8, 8, 24};
    MBackImage image;
    ASSERT_TRUE(image.Load(path));
    EXPECT_EQ(image.imageFile, path);
    std::unique_ptr<MBackImage> copy(image.Clone());
    EXPECT_EQ(copy->imageFile, path);
}

TEST_F(BackImageTest, SceneClonesShareTheBitmaps)
{
    auto scene = std::make_unique<MScene>(nullptr);
    MBackImage* first = scene->AddBackImage(L"photo.jpg");
    ASSERT_NE(first, nullptr);
    first->placement = MBoundingBox2(-10.0f, -20.0f, 30.0f, 40.0f);
    // Leaves an empty slot at index 1. The next image is appended after it at index 2 and does not
    // fill the gap.
    ASSERT_TRUE(scene->ResizeBackImages(2));
    ASSERT_NE(scene->AddBackImage(L"dot.png"), nullptr);
    ASSERT_EQ(scene->backImages.GetCount(), 3);
    EXPECT_EQ(scene->backImages[1], nullptr);

    std::unique_ptr<MScene> copy(scene->Clone());
    ASSERT_NE(copy, nullptr);
    ASSERT_EQ(copy->backImages.GetCount(), 3);
    EXPECT_EQ(copy->backImages[1], nullptr) << "an empty slot stays empty";
    for (int i : {0, 2}) {
        SCOPED_TRACE(i);
        const MBackImage* original = scene->backImages[i];
        const MBackImage* clone = copy->backImages[i];
        ASSERT_NE(clone, nullptr);
        EXPECT_NE(clone, original);
        EXPECT_EQ(clone->bitmap, original->bitmap);
        // One reference for the original and one for the clone: the scenes have separate image
        // objects but share the pixels, so two bitmaps serve four images.
        EXPECT_EQ(Bitmap(clone->bitmap).references, 2);
        EXPECT_EQ(clone->imageFile, original->imageFile);
        EXPECT_EQ(clone->imageWidth, original->imageWidth);
        EXPECT_EQ(clone->placement.min, original->placement.min);
        EXPECT_EQ(clone->placement.max, original->placement.max);
    }
    EXPECT_EQ(library.live, 2);

    scene.reset();
    EXPECT_EQ(library.live, 2) << "the clones keep the pictures";
    // Destroying the first scene gives back just its own reference, and the bitmap must still be
    // readable through the copy.
    EXPECT_EQ(Bitmap(copy->backImages[0]->bitmap).references, 1);
    EXPECT_EQ(Bitmap(copy->backImages[0]->bitmap).width, 640);
    copy.reset();
    EXPECT_EQ(library.live, 0);
}

TEST_F(BackImageTest, AddingAnUnreadableFileLeavesTheListAlone)
{
    MScene scene(nullptr);
    ASSERT_NE(scene.AddBackImage(L"photo.jpg"), nullptr);
    EXPECT_EQ(scene.AddBackImage(L"nothing.bmp"), nullptr);
    EXPECT_EQ(scene.backImages.GetCount(), 1);
    // The new bitmap made for the failed load has been released, leaving only the one in the list.
    EXPECT_EQ(library.live, 1);
}

TEST_F(BackImageTest, ResizeDeletesTheTailAndGrowsWithEmptySlots)
{
    MScene scene(nullptr);
    for (const wchar_t* path : {L"photo.jpg", L"dot.png", L"palette.bmp"})
        ASSERT_NE(scene.AddBackImage(path), nullptr);
    // Kept to show that resizing moves pointers at most and never replaces the image objects
    // themselves.
    MBackImage* kept = scene.backImages[0];

    ASSERT_TRUE(scene.ResizeBackImages(1));
    EXPECT_EQ(scene.backImages.GetCount(), 1);
    EXPECT_EQ(scene.backImages[0], kept);
    EXPECT_EQ(library.live, 1);

    ASSERT_TRUE(scene.ResizeBackImages(4));
    EXPECT_EQ(scene.backImages.GetCount(), 4);
    EXPECT_EQ(scene.backImages[0], kept);
    for (int i = 1; i < 4; ++i)
        EXPECT_EQ(scene.backImages[i], nullptr);

    // A negative count is refused and changes nothing, while 0 is a valid size that empties the
    // list.
    EXPECT_FALSE(scene.ResizeBackImages(-1));
    EXPECT_EQ(scene.backImages.GetCount(), 4);

    ASSERT_TRUE(scene.ResizeBackImages(0));
    EXPECT_EQ(scene.backImages.GetCount(), 0);
    EXPECT_EQ(library.live, 0);

    ASSERT_NE(scene.AddBackImage(L"dot.png"), nullptr);
    scene.ClearBackImages();
    EXPECT_EQ(scene.backImages.GetCount(), 0);
    EXPECT_EQ(library.live, 0);
}

TEST_F(BackImageTest, MemoryShortageKeepsEveryImage)
{
    MScene scene(nullptr);
    ASSERT_NE(scene.AddBackImage(L"photo.jpg"), nullptr);
    ASSERT_NE(scene.AddBackImage(L"dot.png"), nullptr);
    MBackImage* first = scene.backImages[0];
    MBackImage* second = scene.backImages[1];
    // The array may have room for more than the two images, so only a size beyond its capacity is
    // sure to need memory.
    const int capacity = scene.backImages.Pointers().GetCapacity();

    // Allocations fail from the next one on, through the growth, the shrinking and the cloning
    // below, until they are restored.
    FailAllocationsAfter(0, LONG_MAX);
    EXPECT_FALSE(scene.ResizeBackImages(capacity + 100));
    EXPECT_EQ(scene.backImages.GetCount(), 2) << "a failed growth keeps the list";
    EXPECT_EQ(scene.backImages[0], first);
    EXPECT_EQ(scene.backImages[1], second);

    EXPECT_TRUE(scene.ResizeBackImages(1)) << "shrinking needs no memory";
    EXPECT_EQ(scene.backImages[0], first);
    EXPECT_EQ(library.live, 1);

    // The copy's empty list cannot be sized: no half copy is handed out.
    EXPECT_EQ(scene.Clone(), nullptr);
    EXPECT_EQ(Bitmap(first->bitmap).references, 1) << "no reference is left over";

    // A loaded image the full list cannot take is deleted, not leaked.
    StopFailingAllocations();
    // Fills the list to its capacity, so that the next image cannot be stored without growing the
    // array.
    while (scene.backImages.GetCount() < capacity)
        ASSERT_NE(scene.AddBackImage(L"dot.png"), nullptr);
    // Taken after the filling, so any difference below comes from the one image that could not be
    // added.
    const int live = library.live;
    FailAllocationsAfter(0, LONG_MAX);
    EXPECT_EQ(scene.AddBackImage(L"dot.png"), nullptr);
    EXPECT_EQ(scene.backImages.GetCount(), capacity);
    EXPECT_EQ(library.live, live);
}

} // namespace
