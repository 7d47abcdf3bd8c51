#include "slrender/render_bitmaps.h"

#include <algorithm>

#include <gtest/gtest.h>

#include "image/dib_stream.h"
#include "slrender/rendering_image.h"

namespace {

struct Bitmap {
    explicit Bitmap(DibStream* d) : dib(d) {}
    ~Bitmap()
    {
        if (dib)
            dib->Release();
    }
    DibStream* dib;
};

// Two pixels: (0, 0) half-transparent red-ish with a negative green, (1, 0)
// opaque blue under a full outline.
void TwoPixels(MSLRenderingImage& image)
{
    ASSERT_TRUE(image.Allocate(2, 1));
    const float p[8] = {0.2f, -0.5f, 1.0f, 0.5f, 1.0f, 0.0f, 0.0f, 1.0f};
    std::copy(p, p + 8, image.rgba);
    image.depth[0] = 7.0f;
    image.depth[1] = EmptyDepth;
    image.normal[3] = -1.0f;
    image.mask[1] = 255;
}

TEST(RenderBitmaps, TheRGBPreviewBlendsOverTheBackgroundAndClampsBelowZero)
{
    MSLRenderingImage image;
    TwoPixels(image);
    // Background red 255, green 128, blue 0; the client is larger than the
    // image, so the rest is black.
    Bitmap preview(MakeRenderPreview(image, kChannelRGB, 0x0080FF, 0, 0, 3, 2));
    ASSERT_NE(preview.dib, nullptr);
    ASSERT_EQ(preview.dib->GetBitCount(), 24);
    const uint8_t* p = preview.dib->GetPixelPtr(0, 0);
    EXPECT_EQ(p[0], 26);  // blue: 0.2 x 0.5 x 255
    EXPECT_EQ(p[1], 0);   // green: (-0.25 + 0.25) x 255 would wrap without the clamp
    EXPECT_EQ(p[2], 255); // red: (0.5 + 0.5) x 255
    const uint8_t* outlined = preview.dib->GetPixelPtr(1, 0);
    EXPECT_EQ(outlined[0], 0);
    for (int x = 0; x < 3; ++x)
        EXPECT_EQ(preview.dib->GetPixelPtr(x, 1)[0], 0);
    EXPECT_EQ(preview.dib->GetPixelPtr(2, 0)[1], 0);
}

TEST(RenderBitmaps, TheOtherTabsShowAlphaDepthAndNormals)
{
    MSLRenderingImage image;
    TwoPixels(image);
    Bitmap alpha(MakeRenderPreview(image, kChannelAlpha, 0, 0, 0, 2, 1));
    EXPECT_EQ(alpha.dib->GetBitCount(), 8);
    EXPECT_EQ(alpha.dib->GetPixelPtr(0, 0)[0], 128);
    Bitmap depth(MakeRenderPreview(image, kChannelDepth, 0, 0, 0, 2, 1));
    EXPECT_EQ(depth.dib->GetPixelPtr(0, 0)[0], 1);
    EXPECT_EQ(depth.dib->GetPixelPtr(1, 0)[0], 0);
    Bitmap normal(MakeRenderPreview(image, kChannelNormal, 0, 1, 0, 1, 1));
    EXPECT_EQ(normal.dib->GetPixelPtr(0, 0)[2], 255);
}

TEST(RenderBitmaps, SavesPickTheirPictureByTabAndExtension)
{
    MSLRenderingImage image;
    TwoPixels(image);
    Bitmap bmp(MakeRenderSaveBitmap(image, kChannelRGB, 0xFFFFFF, L"BMP"));
    ASSERT_EQ(bmp.dib->GetBitCount(), 24);
    // Green: -0.5 x 0.5 + 0.5 x 1 over white.
    EXPECT_EQ(bmp.dib->GetPixelPtr(0, 0)[1], 64);

    // Straight alpha: the premultiplied bytes divided by alpha (blue 26 of
    // alpha 128), clamped; the outline opaque.
    for (const wchar_t* ext : {L"png", L"Tga"}) {
        Bitmap png(MakeRenderSaveBitmap(image, kChannelRGB, 0, ext));
        ASSERT_EQ(png.dib->GetBitCount(), 32);
        const uint8_t* p = png.dib->GetPixelPtr(0, 0);
        EXPECT_EQ(p[0], 52);
        EXPECT_EQ(p[1], 0);
        EXPECT_EQ(p[2], 255);
        EXPECT_EQ(p[3], 128);
        const uint8_t* q = png.dib->GetPixelPtr(1, 0);
        EXPECT_EQ(q[0], 0);
        EXPECT_EQ(q[3], 255);
    }
    // Formats without a straight alpha keep the premultiplied colour.
    Bitmap jpg(MakeRenderSaveBitmap(image, kChannelRGB, 0, L"jpg"));
    EXPECT_EQ(jpg.dib->GetPixelPtr(0, 0)[2], 128);

    Bitmap grey(MakeRenderSaveBitmap(image, kChannelAlpha, 0, L"png"));
    ASSERT_EQ(grey.dib->GetBitCount(), 8);
    EXPECT_EQ(grey.dib->GetPixelPtr(1, 0)[0], 255);
    EXPECT_EQ(MakeRenderSaveBitmap(image, kChannelDepth, 0, L"png"), nullptr);
    EXPECT_EQ(MakeRenderSaveBitmap(image, kChannelNormal, 0, L"bmp"), nullptr);
}

} // namespace
