/*
 * Exercises the basic life of a DibStream: creating it, copying or attaching header and pixel
 * blocks, reading its layout, turning its row order, moving alpha in and out, and letting it go.
 * Expected strides and addresses follow the DIB rules, where rows are padded to four bytes and a
 * positive height means that the bottom row is stored first. How much survives a failure differs
 * by call: Create and CopyFrom leave an empty image, while Clone and SetTopDown leave the image
 * they were called on as it was.
 */
#include "image/dib_stream.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>

#include "dib_test_image.h"
#include "platform/memory.h"

namespace {

struct CreateCase {
    int width, height, bitCount;
};

TEST(DibStreamCreate, RefusesBadDepthsAndSizesAndLeavesTheImageEmpty)
{
    // A negative height is legal and means top-down, but a negative width is not. INT32_MIN has no
    // positive counterpart in 32 bits, 100000 x 100000 x 4 is 40 billion bytes, and a row of
    // INT32_MAX pixels overflows a 32-bit count of bits.
    const CreateCase cases[] = {
        {0, 10, 24}, {10, 10, 2}, {10, 0, 24}, {-5, 10, 24}, {10, 10, 0},
        {10, INT32_MIN, 8}, {100000, 100000, 32}, {INT32_MAX, 1, 32},
    };
    for (const CreateCase& c : cases) {
        DibStream image;
        // Starting from a valid picture shows that a refused Create also lets go of the old one.
        ASSERT_TRUE(image.Create(4, 4, 24));
        EXPECT_FALSE(image.Create(c.width, c.height, c.bitCount)) << c.width << "x" << c.height << "x" << c.bitCount;
        EXPECT_EQ(image.error, kDibErrorAllocate);
        EXPECT_EQ(image.header, nullptr);
        EXPECT_EQ(image.bits, nullptr);
    }
}

TEST(DibStreamCreate, StorageOrderDecidesWhereRowsLie)
{
    DibStream topDown;
    ASSERT_TRUE(topDown.Create(3, -2, 24));
    EXPECT_TRUE(topDown.IsTopDown());
    // Three 24-bit pixels take 9 bytes, padded to 12.
    EXPECT_EQ(topDown.GetStride(), 12);
    EXPECT_EQ(topDown.GetHeight(), 2);
    EXPECT_EQ(topDown.GetImageSize(), 24u);
    EXPECT_EQ(topDown.GetRowPtr(0), topDown.bits);
    EXPECT_EQ(topDown.headerKind, kDibProcessHeap);
    EXPECT_EQ(topDown.bitsKind, kDibProcessHeap);

    DibStream bottomUp;
    ASSERT_TRUE(bottomUp.Create(3, 2, 24));
    EXPECT_TRUE(bottomUp.IsBottomUp());
    EXPECT_EQ(bottomUp.GetRowPtr(0), bottomUp.bits + 12);
    EXPECT_EQ(bottomUp.GetRowPtr(1), bottomUp.bits);
}

TEST(DibStreamCreate, PixelAddressesAndColourTablesFollowTheDepth)
{
    struct Case {
        int bitCount;
        int x;
        int byteOffset;
        int stride;
        int colours;
    };
    // Pixel 9 starts in byte 9 / 8 = 1 at one bit, 9 / 2 = 4 at four bits and 9 x 3 = 27 at 24.
    // Ten pixels at four bits are 5 bytes, padded to 8.
    const Case cases[] = {
        {1, 9, 1, 4, 2}, {4, 9, 4, 8, 16}, {8, 9, 9, 12, 256}, {16, 9, 18, 20, 0}, {24, 9, 27, 32, 0}, {32, 9, 36, 40, 0},
    };
    for (const Case& c : cases) {
        DibStream image;
        ASSERT_TRUE(image.Create(10, -3, c.bitCount));
        EXPECT_EQ(image.GetStride(), c.stride) << c.bitCount;
        EXPECT_EQ(image.GetColorCount(), c.colours) << c.bitCount;
        EXPECT_EQ(image.GetPixelPtr(c.x, 2), image.bits + 2 * c.stride + c.byteOffset) << c.bitCount;
    }

    DibStream mono;
    ASSERT_TRUE(mono.Create(10, 10, 1));
    EXPECT_EQ(PaletteColour(mono, 0), Rgb(0, 0, 0));
    EXPECT_EQ(PaletteColour(mono, 1), Rgb(255, 255, 255));
    DibStream grey;
    ASSERT_TRUE(grey.Create(10, 10, 8));
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ(PaletteColour(grey, i), Rgb(i, i, i));
    DibStream nibbles;
    ASSERT_TRUE(nibbles.Create(10, 10, 4));
    nibbles.SetGrayPalette();
    for (int i = 0; i < 16; ++i)
        ASSERT_EQ(PaletteColour(nibbles, i), Rgb(17 * i, 17 * i, 17 * i));

    // A table shorter than the depth's, as a file may bring it: only its own
    // entries are written (the sanitizer sees a write past them).
    const uint8_t file[] = {'B', 'M', 66, 0, 0, 0, 0, 0, 0, 0, 62, 0, 0, 0, 40, 0, 0, 0, 2, 0, 0, 0, 1, 0,
                            0, 0, 1, 0, 8, 0, 0, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0,
                            0, 0, 0, 0, 0, 0, 9, 9, 9, 0, 7, 7, 7, 0, 1, 0, 0, 0};
    // The 66 bytes are a whole BMP file: 14 of file header, 40 of info header, 8 for two colours
    // and one padded row of 4. The cast is needed because fmemopen takes a non-const pointer; the
    // mode only reads.
    FILE* stream = fmemopen(const_cast<uint8_t*>(file), sizeof(file), "rb");
    ASSERT_NE(stream, nullptr);
    DibStream shortTable;
    const bool read = shortTable.ReadBmp(stream, 0x3F);
    // Closed before the assertion, since a failing ASSERT leaves the function and would leak the
    // stream.
    std::fclose(stream);
    ASSERT_TRUE(read);
    ASSERT_EQ(shortTable.GetColorCount(), 2);
    shortTable.SetGrayPalette();
    EXPECT_EQ(PaletteColour(shortTable, 0), Rgb(0, 0, 0));
    // The step follows the depth and not the table length: entry 1 of an 8-bit image is grey 1,
    // not white.
    EXPECT_EQ(PaletteColour(shortTable, 1), Rgb(1, 1, 1));
}

TEST(DibStream, ReferencesDeleteTheObjectWithTheLast)
{
    // The object must come from new, because the last Release deletes it. It starts with one
    // reference, which is why AddRef returns 2.
    auto* image = new DibStream;
    ASSERT_TRUE(image->Create(2, 2, 24));
    EXPECT_EQ(image->AddRef(), 2);
    EXPECT_EQ(image->Release(), 1);
    // The sanitizer reports a leak if the last release does not delete.
    EXPECT_EQ(image->Release(), 0);
}

TEST(DibStream, AttachAdoptsBlocksAndNeverFreesBorrowedOnes)
{
    DibStream image;
    ASSERT_TRUE(image.Create(2, 2, 8));
    const uint8_t* before = image.bits;
    uint8_t pixels[8] = {};
    // Without a header the call is refused and the current blocks stay in place.
    EXPECT_FALSE(image.Attach(nullptr, kDibBorrowed, pixels, kDibBorrowed));
    EXPECT_EQ(image.bits, before);

    BITMAPINFOHEADER header;
    ASSERT_TRUE(DibStream::FillInfoHeader(&header, 2, 2, 24));
    ASSERT_TRUE(image.Attach(&header, kDibBorrowed, pixels, kDibBorrowed));
    EXPECT_EQ(image.GetStride(), 8);
    EXPECT_EQ(image.GetColorCount(), 0);
    // Freeing the stack blocks would be caught by the sanitizer.
    image.Clear();
    EXPECT_EQ(image.header, nullptr);
    EXPECT_EQ(image.bitsKind, kDibBorrowed);
}

TEST(DibStream, ColourCountComesFromTheHeader)
{
    // An 8-bit header that declares 16 colours, with its table behind it.
    struct {
        BITMAPINFOHEADER info;
        RGBQUAD table[16];
    } header{};
    ASSERT_TRUE(DibStream::FillInfoHeader(&header.info, 4, 1, 8));
    // Without this count an 8-bit header stands for 256 colours, and a copy would read past the 16
    // entries that exist here.
    header.info.biClrUsed = 16;
    for (int i = 0; i < 16; ++i)
        header.table[i] = RGBQUAD{uint8_t(i), 0, 0, 0};
    const uint8_t pixels[4] = {1, 2, 3, 15};
    DibStream image;
    ASSERT_TRUE(image.CopyFrom(&header.info, pixels));
    EXPECT_EQ(image.GetColorCount(), 16);
    EXPECT_EQ(image.GetColorTable()[15].rgbBlue, 15);
    EXPECT_EQ(std::memcmp(image.bits, pixels, 4), 0);

    // The clone holds a single reference, so the unique_ptr may delete it directly instead of
    // going through Release.
    std::unique_ptr<DibStream> clone(image.Clone());
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->refCount, 1);
    EXPECT_EQ(Snapshot(*clone), Snapshot(image));
    EXPECT_NE(clone->bits, image.bits);
}

TEST(DibStream, FailedCopiesReportAndKeepTheSource)
{
    DibStream image;
    ASSERT_TRUE(image.Create(3, 3, 24));
    std::memset(image.bits, 0x5A, image.GetImageSize());
    const auto before = Snapshot(image);
    // Fails the first and then the second allocation of Clone. With no clone to carry it, the
    // error code lands in the source; it is reset in each pass so that an old value cannot pass
    // for a new one.
    for (long successes = 0; successes < 2; ++successes) {
        image.error = kDibErrorNone;
        FailAllocationsAfter(successes, 1);
        DibStream* clone = image.Clone();
        StopFailingAllocations();
        EXPECT_EQ(clone, nullptr);
        EXPECT_EQ(image.error, kDibErrorAllocate);
        EXPECT_EQ(Snapshot(image), before);
    }

    DibStream target;
    ASSERT_TRUE(target.Create(1, 1, 8));
    // CopyFrom, unlike Clone, reports failure by its result alone, so the code placed here must
    // still be there afterwards.
    target.error = kDibErrorRead;
    FailAllocationsAfter(0, 1);
    EXPECT_FALSE(target.CopyFrom(image.header, image.bits));
    StopFailingAllocations();
    EXPECT_EQ(target.header, nullptr);
    EXPECT_EQ(target.error, kDibErrorRead);

    DibStream empty;
    std::unique_ptr<DibStream> emptyClone(empty.Clone());
    ASSERT_NE(emptyClone, nullptr);
    EXPECT_EQ(emptyClone->bits, nullptr);
}

TEST(DibStreamSetTopDown, ReversesTheRowsOnlyWhenTheOrderChanges)
{
    DibStream image;
    MakePicture(image, {{Rgb(1, 0, 0)}, {Rgb(2, 0, 0)}, {Rgb(3, 0, 0)}});
    // Taken before the turn: finding red 2 at the same address later shows that the rows are
    // exchanged within the block and the middle one of an odd count stays put.
    const uint8_t* middle = image.bits + image.GetStride();
    ASSERT_TRUE(image.SetTopDown(true));
    EXPECT_TRUE(image.IsTopDown());
    EXPECT_EQ(image.header->biHeight, -3);
    // The picture is the same; the stored rows are reversed around the middle one.
    for (int y = 0; y < 3; ++y)
        EXPECT_EQ(GetBgr(image, 0, y), Rgb(y + 1, 0, 0));
    // Byte 2 of a pixel is red. The first stored row held 3, the bottom of the picture, and now
    // holds the top row's 1.
    EXPECT_EQ(image.bits[2], 1);
    EXPECT_EQ(middle[2], 2);

    const auto before = Snapshot(image);
    EXPECT_TRUE(image.SetTopDown(true));
    EXPECT_EQ(Snapshot(image), before);

    // Turning the rows back needs memory as well. Its failure is reported as kDibErrorSome, not
    // kDibErrorAllocate, and must leave the rows unmoved.
    FailAllocationsAfter(0, 1);
    EXPECT_FALSE(image.SetTopDown(false));
    StopFailingAllocations();
    EXPECT_EQ(image.error, kDibErrorSome);
    EXPECT_EQ(Snapshot(image), before);

    DibStream empty;
    EXPECT_FALSE(empty.SetTopDown(true));
}

TEST(DibStreamAlpha, ExtractsAndSetsTheFourthBytePerStoredRow)
{
    DibStream image;
    ASSERT_TRUE(image.Create(2, -2, 32));
    for (int i = 0; i < 4; ++i)
        image.bits[4 * i + 3] = uint8_t(10 * (i + 1));
    std::unique_ptr<DibStream> alpha(image.ExtractAlpha());
    ASSERT_NE(alpha, nullptr);
    EXPECT_EQ(alpha->GetBitCount(), 8);
    EXPECT_EQ(alpha->header->biHeight, -2);
    EXPECT_EQ(alpha->bits[0], 10);
    EXPECT_EQ(alpha->bits[1], 20);
    EXPECT_EQ(alpha->bits[alpha->GetStride()], 30);
    EXPECT_EQ(PaletteColour(*alpha, 200), Rgb(200, 200, 200));

    // Rows pair in storage order even when the orders differ.
    DibStream mask;
    ASSERT_TRUE(mask.Create(2, 2, 8));
    const uint8_t values[] = {1, 2, 0, 0, 3, 4};
    // The mask is bottom-up and the image top-down, so these values, the mask's bottom row, end up
    // in the image's top row. The rows are copied one by one because each is padded to four bytes.
    std::memcpy(mask.bits, values, 2);
    std::memcpy(mask.bits + mask.GetStride(), values + 4, 2);
    ASSERT_TRUE(image.SetAlpha(&mask));
    EXPECT_EQ(image.bits[3], 1);
    EXPECT_EQ(image.bits[7], 2);
    EXPECT_EQ(image.bits[11], 3);
    EXPECT_EQ(image.bits[15], 4);

    DibStream narrow;
    ASSERT_TRUE(narrow.Create(1, 2, 8));
    DibStream colour;
    ASSERT_TRUE(colour.Create(2, 2, 24));
    // Refused in turn: a mask of another width, no mask, a mask that is not 8-bit, and a target
    // without a fourth byte.
    EXPECT_FALSE(image.SetAlpha(&narrow));
    EXPECT_FALSE(image.SetAlpha(nullptr));
    EXPECT_FALSE(image.SetAlpha(&colour));
    EXPECT_FALSE(colour.SetAlpha(&mask));
    EXPECT_EQ(colour.ExtractAlpha(), nullptr);
}

TEST(DibStream, ErrorNamesAndBlockKinds)
{
    const char* names[] = {"", "some error", "allocate memory", "open file", "read file", "write file",
                           "invalid image", "unsupport type", "not match type", "load interrput"};
    for (int code = 0; code < 10; ++code)
        EXPECT_STREQ(GetDibErrorName(code), names[code]);
    EXPECT_STREQ(GetDibErrorName(10), "(undefined)");
    EXPECT_STREQ(GetDibErrorName(-1), "(undefined)");

    // A block has to be freed with the kind it was allocated with.
    for (int kind = kDibCHeap; kind <= kDibProcessHeap; ++kind) {
        void* block = AllocDibBlock(kind, 16);
        EXPECT_NE(block, nullptr) << kind;
        FreeDibBlock(block, kind);
    }
    // A borrowed block belongs to someone else, so that kind cannot be allocated; an unknown kind
    // and a size of 0 give null too.
    EXPECT_EQ(AllocDibBlock(kDibBorrowed, 16), nullptr);
    EXPECT_EQ(AllocDibBlock(7, 16), nullptr);
    EXPECT_EQ(AllocDibBlock(kDibProcessHeap, 0), nullptr);
}

} // namespace
