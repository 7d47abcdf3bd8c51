/*
 * Converts pictures between DibStream and QImage in both directions and compares bytes, palette
 * entries and row order. CopyDibToBitmap and CopyBitmapToDib are checked as a pair, once with the
 * system clipboard between them, and then on palette, 16-bit and empty pictures. The clipboard
 * needs a running QGuiApplication, which has to exist before these tests start.
 */
#include "image/gui/clipboard_bitmap.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>

#include "image/dib_stream.h"

namespace {

// A 24-bit picture whose row r holds the bytes r, r + 1, ... at every pixel.
void MakeRows(DibStream& dib, int width, int height)
{
    ASSERT_TRUE(dib.Create(width, height, 24));
    // A negative height asks for a top-down picture, so the rows are counted by its absolute
    // value.
    for (int r = 0; r < std::abs(height); ++r) {
        uint8_t* row = dib.GetRowPtr(r);
        // Byte b of row r becomes r * 10 + b: row 1 starts 10, 11, 12, so swapped rows or swapped
        // colour bytes show up.
        for (int b = 0; b < width * 3; ++b)
            row[b] = uint8_t(r * 10 + b);
    }
}

TEST(ClipboardBitmap, TopDownPictureRoundTripsThroughTheClipboard)
{
    DibStream source;
    MakeRows(source, 4, -3);
    ASSERT_TRUE(source.IsTopDown());
    QImage bitmap;
    ASSERT_TRUE(CopyDibToBitmap(&bitmap, &source));
    ASSERT_EQ(bitmap.height(), 3);
    EXPECT_EQ(bitmap.format(), QImage::Format_BGR888);
    // Twelve bytes are four pixels of three bytes. BGR888 has the byte order of a 24-bit DIB, so
    // the rows can be compared directly.
    EXPECT_EQ(0, std::memcmp(bitmap.constScanLine(0), source.GetRowPtr(0), 12)) << "same top row";

    QGuiApplication::clipboard()->setImage(bitmap);
    const QImage pasted = QGuiApplication::clipboard()->image();
    DibStream back;
    ASSERT_TRUE(CopyBitmapToDib(&back, &pasted));
    // The source was top-down and the copy is bottom-up, yet the loop uses the same r for both:
    // GetRowPtr counts from the top of the picture in either order.
    EXPECT_TRUE(back.IsBottomUp());
    ASSERT_EQ(back.GetHeight(), 3);
    for (int r = 0; r < 3; ++r) {
        // Whatever depth the clipboard hands back, the colours survive.
        for (int x = 0; x < 4; ++x) {
            const uint8_t* want = source.GetRowPtr(r) + x * 3;
            // The step follows the depth that came back, 3 bytes a pixel at 24 bits and 4 at 32;
            // blue is byte 0 and red byte 2 in both.
            const uint8_t* got = back.GetRowPtr(r) + x * (back.GetBitCount() / 8);
            EXPECT_EQ(got[0], want[0]) << r << "," << x;
            EXPECT_EQ(got[2], want[2]) << r << "," << x;
        }
    }
}

TEST(ClipboardBitmap, PaletteEntriesComeBackAsBlueGreenRed)
{
    QImage bitmap(3, 2, QImage::Format_Indexed8);
    bitmap.setColorTable({qRgb(255, 0, 0), qRgb(0, 0, 255)});
    bitmap.fill(1);
    // Pixel (0, 0) alone gets index 0, red; the other five keep index 1, blue.
    bitmap.setPixel(0, 0, 0);
    DibStream dib;
    ASSERT_TRUE(CopyBitmapToDib(&dib, &bitmap));
    EXPECT_EQ(dib.GetBitCount(), 8);
    const RGBQUAD& red = dib.GetColorTable()[0];
    EXPECT_EQ(red.rgbBlue, 0);
    EXPECT_EQ(red.rgbGreen, 0);
    EXPECT_EQ(red.rgbRed, 255);
    EXPECT_EQ(dib.GetRowPtr(0)[0], 0);
    EXPECT_EQ(dib.GetRowPtr(1)[0], 1);

    QImage again;
    ASSERT_TRUE(CopyDibToBitmap(&again, &dib));
    EXPECT_EQ(again.pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(again.pixel(2, 1), qRgb(0, 0, 255));
}

TEST(ClipboardBitmap, FiveFiveFiveAsItIsAndFiveSixFiveConverted)
{
    QImage rgb555(2, 1, QImage::Format_RGB555);
    rgb555.setPixel(0, 0, qRgb(255, 0, 0));
    rgb555.setPixel(1, 0, qRgb(0, 255, 0));
    // RGB16 is Qt's 5-6-5 layout, where full green is 0x07E0 and red 0xF800. Both have to be moved
    // to the 5-5-5 places, so the two sources end in the same words.
    QImage rgb565 = rgb555.convertToFormat(QImage::Format_RGB16);
    for (const QImage* source : {&rgb555, &rgb565}) {
        DibStream dib;
        ASSERT_TRUE(CopyBitmapToDib(&dib, source));
        ASSERT_EQ(dib.GetBitCount(), 16);
        const uint16_t* p = reinterpret_cast<const uint16_t*>(dib.GetRowPtr(0));
        EXPECT_EQ(p[0], 0x7C00) << "red in bits 10-14";
        EXPECT_EQ(p[1], 0x03E0) << "green in bits 5-9";
    }
}

TEST(ClipboardBitmap, UnknownDepthsAreRefused)
{
    DibStream empty;
    QImage bitmap(1, 1, QImage::Format_RGB32);
    // A refused copy leaves the target alone, so the bitmap keeps its width of 1.
    EXPECT_FALSE(CopyDibToBitmap(&bitmap, &empty));
    EXPECT_EQ(bitmap.width(), 1) << "kept";
    const QImage none;
    EXPECT_FALSE(CopyBitmapToDib(&empty, &none));
}

} // namespace
