// Compose: the blend of two pictures, stretched or tiled, and the second
// picture read from a file by its extension.
#include "image/effect_filters.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "dib_test_image.h"
#include "effect_test_images.h"
#include "image/iff_file.h"
#include "image/jpeg_file.h"
#include "image/png_file.h"
#include "image/pnm_file.h"
#include "image/tga_file.h"
#include "image_tools.h"

namespace {

// With one value everywhere, stretching cannot alter the picture, so any change in a result comes
// from the blend or the conversion.
DibReference Flat(int depth, int width, int height, uint32_t value)
{
    return MakeImage(depth, width, height, [=](int, int) { return value; });
}

// Values of one channel: second belongs to the picture laid over, own to the image that is
// changed.
struct BlendCase {
    int second, own;
    float amount;
    int expected;
};

TEST(EffectComposeTest, BytesBlendByTheAmountRoundedOver255)
{
    // The weight is the amount times 255, rounded, and 127 is added before the division. For 100
    // over 200 at 0.25 the weight is 64: 100 * 64 + 200 * 191 + 127 = 44727, and 44727 / 255 gives
    // 175.
    const BlendCase cases[] = {
        {255, 0, 1.0f, 255},    // the second picture itself
        {0, 200, 0.0f, 200},    // the image itself
        {255, 17, 0.0f, 17},
        {255, 0, 0.5f, 128},    // weight 128: 32767 / 255
        {100, 200, 0.25f, 175}, // weight 64: 44727 / 255
        {10, 20, 0.3f, 17},     // weight 77: 4457 / 255
    };
    for (int depth : {8, 24, 32}) {
        for (const BlendCase& c : cases) {
            // Multiplying by this factor copies the byte into every channel of the depth, so one
            // table of cases checks them all, the fourth byte included.
            const uint32_t spread = depth == 8 ? 1u : depth == 24 ? 0x010101u : 0x01010101u;
            DibReference image = Flat(depth, 5, 3, uint32_t(c.own) * spread);
            DibReference second = Flat(depth, 5, 3, uint32_t(c.second) * spread);
            ASSERT_TRUE(ComposeImage(nullptr, nullptr, image.get(), second.get(), c.amount, 0));
            for (uint32_t pixel : Pixels(*image))
                ASSERT_EQ(pixel, uint32_t(c.expected) * spread) << depth << " bits, amount " << c.amount;
        }
    }
}

TEST(EffectComposeTest, TilingRepeatsTheSecondPictureFromTheTopLeftCorner)
{
    for (int depth : {8, 24}) {
        // The six values differ, from 1 to 61, so a pixel taken from the wrong place shows. At 24
        // bits they lie in the lowest byte only.
        DibReference second = MakeImage(depth, 3, 2, [](int x, int y) { return uint32_t(40 * y + 10 * x + 1); });
        DibReference image = Flat(depth, 7, 5, 0);
        // The row padding stays as it was.
        const size_t used = size_t(7 * depth / 8);
        for (int y = 0; y < 5; ++y)
            image->GetRowPtr(y)[used] = 0xAB;
        ASSERT_TRUE(ComposeImage(nullptr, nullptr, image.get(), second.get(), 1.0f, 1));
        for (int y = 0; y < 5; ++y) {
            // Pixel (4, 3), for example, takes pixel (1, 1) of the second picture, value 51.
            for (int x = 0; x < 7; ++x)
                EXPECT_EQ(PixelOf(*image, x, y), PixelOf(*second, x % 3, y % 2)) << depth << ": " << x << "," << y;
            EXPECT_EQ(image->GetRowPtr(y)[used], 0xAB);
        }
    }
}

TEST(EffectComposeTest, TheSecondPictureIsStretchedAndConvertedOnACopy)
{
    // A 1 x 1 picture stretched over the image.
    DibReference image = MakeNoiseImage(24, 6, 4);
    DibReference dot = Flat(24, 1, 1, 0x203040);
    ASSERT_TRUE(ComposeImage(nullptr, nullptr, image.get(), dot.get(), 1.0f, 0));
    for (uint32_t pixel : Pixels(*image))
        EXPECT_EQ(pixel, 0x203040u);
    // The caller's picture must keep its own size, since the stretch is made on a copy.
    EXPECT_EQ(dot->GetWidth(), 1);

    // A colour picture over a grey image: its grey levels.
    DibReference grey = Flat(8, 4, 4, 0);
    DibReference colour = MakeNoiseImage(24, 4, 4, 3);
    // The expected levels come from the same conversion of a clone. Both pictures are 4 x 4, so no
    // stretching mixes into the comparison.
    DibReference expected(colour->Clone());
    ASSERT_TRUE(expected->ConvertBitCount(8, 0));
    ASSERT_TRUE(ComposeImage(nullptr, nullptr, grey.get(), colour.get(), 1.0f, 0));
    EXPECT_EQ(Pixels(*grey), Pixels(*expected));
    EXPECT_EQ(colour->GetBitCount(), 24);

    // 24 bits over 32: the fourth byte blends with the converted one.
    DibReference wide = Flat(32, 2, 2, 0);
    DibReference narrow = Flat(24, 2, 2, 0x102030);
    // The fourth byte that the conversion supplies is not assumed but taken from a converted
    // clone; at amount 1 it must arrive unchanged.
    DibReference widened(narrow->Clone());
    ASSERT_TRUE(widened->ConvertBitCount(32, 0));
    ASSERT_TRUE(ComposeImage(nullptr, nullptr, wide.get(), narrow.get(), 1.0f, 0));
    EXPECT_EQ(Pixels(*wide), Pixels(*widened));
}

TEST(EffectComposeTest, OnlyByteDepthsAreComposed)
{
    // The second picture and the amount are valid, so the depth of the image is the only ground
    // for refusal.
    DibReference white = Flat(24, 2, 2, 0xFFFFFF);
    for (int depth : {1, 4, 16}) {
        DibReference image = MakeNoiseImage(depth, 5, 3);
        const std::vector<uint8_t> before = Snapshot(*image);
        EXPECT_FALSE(ComposeImage(nullptr, nullptr, image.get(), white.get(), 1.0f, 0)) << depth;
        EXPECT_EQ(Snapshot(*image), before);
    }
}

// One file format: the extension in name selects the reader, save writes the file, and depth is
// that of the picture handed to save.
struct FileCase {
    const char* name;
    // The save functions differ in their parameters, so each is wrapped to take just a path and a
    // picture.
    std::function<bool(const std::wstring&, DibStream*)> save;
    int depth;
};

TEST(EffectComposeTest, TheSecondPictureIsReadByItsExtensionInAnyCase)
{
    const FileCase cases[] = {
        {"white.bmp", [](const std::wstring& p, DibStream* d) { return d->SaveBmpFileW(p.c_str()); }, 24},
        {"white.ppm", [](const std::wstring& p, DibStream* d) { return SavePpmFileW(p.c_str(), d, nullptr, 0); }, 24},
        {"white.PGM", [](const std::wstring& p, DibStream* d) { return SavePgmFileW(p.c_str(), d, nullptr, 0); }, 8},
        {"white.tga", [](const std::wstring& p, DibStream* d) { return SaveTgaFileW(p.c_str(), d, nullptr, 0); }, 24},
        {"white.png", [](const std::wstring& p, DibStream* d) { return SavePngFileW(p.c_str(), d, nullptr, 0); }, 24},
        {"white.JPG", [](const std::wstring& p, DibStream* d) { return SaveJpegFileW(p.c_str(), d, nullptr, 0); }, 24},
        {"white.jpeg", [](const std::wstring& p, DibStream* d) { return SaveJpegFileW(p.c_str(), d, nullptr, 0); }, 24},
        {"white.iff", [](const std::wstring& p, DibStream* d) { return SaveIffFileW(p.c_str(), d, 0, 0); }, 24},
    };
    TempFolder folder;
    for (const FileCase& c : cases) {
        // Flat white can be compared exactly even after the lossy JPEG formats. At 8 bits white is
        // index 255, which needs the grey palette set below.
        DibReference white = Flat(c.depth, 4, 4, c.depth == 8 ? 255u : 0xFFFFFFu);
        if (c.depth == 8)
            white->SetGrayPalette();
        ASSERT_TRUE(c.save(folder.WideFile(c.name), white.get())) << c.name;
        // The image starts black and has another size than the file's 4 x 4, so it turns white
        // only if the picture was read, stretched and laid over completely.
        DibReference image = Flat(24, 6, 5, 0);
        // Only the path and the amount are filled in; no picture is given, so the second one has
        // to come from the file.
        ComposeParams params;
        params.path = folder.File(c.name);
        params.amount = 1.0f;
        ASSERT_TRUE(EffectCompose(nullptr, nullptr, image.get(), &params)) << c.name;
        for (uint32_t pixel : Pixels(*image))
            ASSERT_EQ(pixel, 0xFFFFFFu) << c.name;
    }
}

TEST(EffectComposeTest, APictureThatCannotBeReadChangesNothing)
{
    TempFolder folder;
    DibReference white = Flat(24, 4, 4, 0xFFFFFF);
    // The file must exist before its bytes are copied under the other name below.
    ASSERT_TRUE(white->SaveBmpFileW(folder.WideFile("white.bmp").c_str()));
    // The start of a PNG signature followed by bytes that do not continue it: the extension is
    // accepted, the contents are not.
    WriteBytes(folder.File("broken.png"), {0x89, 'P', 'N', 'G', 1, 2, 3});
    // A readable bitmap under an extension that is not taken, so the refusal must follow from the
    // name and not from the contents.
    WriteBytes(folder.File("white.gif"), ReadBytes(folder.File("white.bmp")));
    for (const char* name : {"white.gif", "white", "missing.bmp", "broken.png"}) {
        DibReference image = MakeNoiseImage(24, 6, 5);
        const std::vector<uint8_t> before = Snapshot(*image);
        EXPECT_FALSE(ComposeImageFile(nullptr, nullptr, image.get(), folder.File(name).c_str(), 1.0f, 0)) << name;
        EXPECT_EQ(Snapshot(*image), before) << name;
    }
}

} // namespace
