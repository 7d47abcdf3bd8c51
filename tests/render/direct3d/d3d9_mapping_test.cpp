// The Direct3D textures of texture maps: sizes, formats, copies and the
// paths that give a texture back.
#include <gtest/gtest.h>

#include <memory>

#include "d3d9_fakes.h"
#include "image/dib_stream.h"
#include "image/image_library_adapter.h"
#include "model/mapping.h"
#include "settings/settings_record.h"

namespace {

// Checks how a map's image becomes a texture on a box's device. Image makes a DIB filled with one
// value, a map is built on it, UpdateD3D9Texture creates or keeps the texture, GetD3D9Texture
// returns it, and box->textures shows what the box still lists. The copier tests skip the device
// and write straight into a byte buffer. The value's low bytes are copied as they lie in memory,
// so on a little-endian machine 0x102030 at 24 bits is stored as 30, 20, 10, blue first. The tests
// hand these DIBs to the maps and never delete them.
DibStream* Image(int w, int h, int bits, uint32_t value)
{
    auto* dib = new DibStream;
    EXPECT_TRUE(dib->Create(w, h, bits));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            std::memcpy(dib->GetPixelPtr(x, y), &value, size_t(bits / 8));
    return dib;
}

class D3D9MappingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        gIniInfo.SetDefaults();
        InstallImageLibrary();
        box = std::make_unique<TestBox>(platform, compiler);
        // A fatal failure in SetUp keeps the test body from running, so the tests may use box
        // without checking it.
        ASSERT_TRUE(box->CreateDevice());
    }

    // The first texel of map's texture for box, little-endian.
    static uint32_t FirstTexel(MMapping& map, D3D9BoxDevice& b)
    {
        // There is no null check: call this only once the map has a texture for b. Just the bytes
        // of one texel are copied, and v starts at 0, so narrower formats leave the upper bytes
        // zero.
        IDirect3DTexture9* t = map.GetD3D9Texture(&b);
        uint32_t v = 0;
        std::memcpy(&v, t->bits.data(), size_t(D3DFormatBytes(t->format)));
        return v;
    }

    RecordingPlatform platform;
    FakeCompiler compiler;
    // Declared last and so destroyed first, while the platform and compiler it refers to still
    // exist.
    std::unique_ptr<TestBox> box;
};

TEST_F(D3D9MappingTest, EveryCopierWritesItsFormatsTexel)
{
    struct Case {
        int bits;
        uint32_t pixel; // B, G, R, A bytes of the image, or the alpha value
        D3DFORMAT format;
        uint32_t texel;
    };
    // An 8-bit image supplies alpha over white: for A1R5G5B5 0x7F leaves the alpha bit clear and
    // 0x80 sets it, and for A4R4G4B4 0x9A keeps its high nibble, giving 0x9FFF. A 24-bit image
    // counts as opaque. Narrow colours keep their high bits: 0xF0F8FC in R5G6B5 is 1E, 3E, 1F,
    // together 0xF7DF. A 32-bit image brings its own alpha, so 0x80102030 becomes 0x8123 in
    // A4R4G4B4.
    const Case cases[] = {
        {8, 0x40, D3DFMT_A8R8G8B8, 0x40FFFFFF}, {8, 0x7F, D3DFMT_A1R5G5B5, 0x7FFF},
        {8, 0x80, D3DFMT_A1R5G5B5, 0xFFFF},     {8, 0x9A, D3DFMT_A4R4G4B4, 0x9FFF},
        {8, 0x9A, D3DFMT_A8, 0x9A},             {8, 0x12, D3DFMT_R5G6B5, 0xFFFF},
        {8, 0x12, D3DFMT_R8G8B8, 0xFFFFFF},     {8, 0x12, D3DFMT_X8R8G8B8, 0xFFFFFFFF},
        {24, 0x102030, D3DFMT_R8G8B8, 0x102030}, {24, 0x102030, D3DFMT_A8R8G8B8, 0xFF102030},
        {24, 0xF0F8FC, D3DFMT_R5G6B5, (0xF0u >> 3) << 11 | (0xF8u >> 2) << 5 | (0xFCu >> 3)},
        {24, 0xF0F8FC, D3DFMT_X1R5G5B5, (0xF0u >> 3) << 10 | (0xF8u >> 3) << 5 | (0xFCu >> 3)},
        {24, 0xF0F8FC, D3DFMT_A1R5G5B5, 0x8000u | (0xF0u >> 3) << 10 | (0xF8u >> 3) << 5 | (0xFCu >> 3)},
        {24, 0xF0F8FC, D3DFMT_X4R4G4B4, 0xF000u | 0xF00u | 0xF0u | 0xFu},
        {24, 0x102030, D3DFMT_A8, 0xFF},
        {32, 0x7F102030, D3DFMT_A8R8G8B8, 0x7F102030}, {32, 0x7F102030, D3DFMT_X8R8G8B8, 0x7F102030},
        {32, 0x7F102030, D3DFMT_A1R5G5B5, (0x10u >> 3) << 10 | (0x20u >> 3) << 5 | (0x30u >> 3)},
        {32, 0x80102030, D3DFMT_A4R4G4B4, 0x8000u | 0x100u | 0x20u | 0x3u}, {32, 0x7F102030, D3DFMT_A8, 0x7F},
    };
    for (const Case& c : cases) {
        // The 3 x 2 image is one colour throughout, so shrinking it to 2 x 2 cannot affect the
        // expected texel.
        MTexture map(Image(3, 2, c.bits, c.pixel));
        std::vector<uint8_t> bits(64, 0);
        const bool ok = c.bits == 8    ? map.CopyDib8ToTexture9(bits.data(), 16, 2, 2, c.format)
                        : c.bits == 24 ? map.CopyDib24ToTexture9(bits.data(), 16, 2, 2, c.format)
                                       : map.CopyDib32ToTexture9(bits.data(), 16, 2, 2, c.format);
        ASSERT_TRUE(ok) << c.bits << " " << c.format;
        uint32_t texel = 0;
        // Offset 16 is the start of the second row at a pitch of 16. A copier that ignored the
        // pitch would leave zeros there.
        std::memcpy(&texel, bits.data() + 16, size_t(D3DFormatBytes(c.format)));
        EXPECT_EQ(texel, c.texel) << c.bits << " bits into format " << c.format;
    }
    MTexture map(Image(2, 2, 24, 0));
    std::vector<uint8_t> bits(64, 0);
    // D16 is a depth format, which the copier must refuse instead of writing something.
    EXPECT_FALSE(map.CopyDib24ToTexture9(bits.data(), 16, 2, 2, D3DFMT_D16));
}

TEST_F(D3D9MappingTest, ResamplingTakesTheNearestPixelOfEachTexel)
{
    // A 3 x 1 image of three greys into a 4-texel row: columns 0, 0, 1, 2.
    auto* dib = new DibStream;
    // Columns of different values are needed here, which Image cannot make.
    ASSERT_TRUE(dib->Create(3, 1, 8));
    dib->GetBits()[0] = 10, dib->GetBits()[1] = 20, dib->GetBits()[2] = 30;
    MAlphaMap map(dib);
    uint8_t texels[4] = {};
    // The columns are what x * 3 / 4 rounded down gives for x = 0 to 3. Rounding to the closest
    // whole column would give 0, 1, 2, 2 and fail.
    ASSERT_TRUE(map.CopyDib8ToTexture9(texels, 4, 4, 1, D3DFMT_A8));
    EXPECT_EQ(std::vector<int>(texels, texels + 4), (std::vector<int>{10, 10, 20, 30}));
}

TEST_F(D3D9MappingTest, SizesFollowPowersOfTwoAndTheLimits)
{
    struct Case {
        int w, h;
        bool nonPowerOfTwo;
        UINT tw, th;
    };
    // With powers of two only, 1 grows to 2 and 300 to 512; otherwise both stay as they are. Width
    // 5000 is cut to 1024 either way, although the device itself allows 4096.
    const Case cases[] = {{1, 1, false, 2, 2}, {1, 1, true, 1, 1}, {5000, 300, false, 1024, 512}, {5000, 300, true, 1024, 300}};
    for (const Case& c : cases) {
        box->FNonPowerOfTwo = c.nonPowerOfTwo;
        // The map lives for one round, so its destructor has to take the texture off the box's
        // list before the next. The check after the loop relies on that.
        MTexture map(Image(c.w, c.h, 24, 0x808080));
        ASSERT_TRUE(map.UpdateD3D9Texture(box.get()));
        IDirect3DTexture9* t = map.GetD3D9Texture(box.get());
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->width, c.tw) << c.w << "x" << c.h;
        EXPECT_EQ(t->height, c.th) << c.w << "x" << c.h;
        EXPECT_EQ(t->format, D3DFMT_R8G8B8);
        EXPECT_EQ(box->textures.count(t), 1u);
    }
    EXPECT_TRUE(box->textures.empty()) << "each map gave its texture back";
}

TEST_F(D3D9MappingTest, KindsChooseFormatsAndABumpMapGetsNone)
{
    MTexture colour(Image(4, 4, 32, 0x80FF0000));
    colour.imageBitCount = 32;
    ASSERT_TRUE(colour.UpdateD3D9Texture(box.get()));
    EXPECT_EQ(colour.GetD3D9Texture(box.get())->format, D3DFMT_A8R8G8B8);
    // Alpha and colour arrive unchanged, since image and texture have the same layout.
    EXPECT_EQ(FirstTexel(colour, *box), 0x80FF0000u);

    MAlphaMap alpha(Image(4, 4, 8, 0x20));
    ASSERT_TRUE(alpha.UpdateD3D9Texture(box.get()));
    // The map's value 0x20 lands in the alpha byte and the colour is white.
    EXPECT_EQ(FirstTexel(alpha, *box), 0x20FFFFFFu);

    // Made only now, so that the counts below cover the two refusals and nothing from the maps
    // above.
    LogCapture capture;
    MBumpMap bump;
    bump.SetDib(Image(4, 4, 8, 0x20));
    // A real image with a real size leaves the kind of map as the reason for the refusal.
    bump.imageWidth = bump.imageHeight = 4;
    EXPECT_FALSE(bump.UpdateD3D9Texture(box.get()));
    EXPECT_EQ(bump.GetD3D9Texture(box.get()), nullptr);
    EXPECT_FALSE(bump.HasDeviceTexture(box.get()));
    EXPECT_EQ(capture.Count(L"MMapping::SetD3D9Texture : Failed.\r\n"), 1);

    D3D9TextureDesc odd;
    // Kind 4 has no format, so creation fails although the size is valid. The message ends in a
    // bare \n, unlike the map's \r\n, and Count compares whole lines.
    odd.kind = 4;
    odd.width = odd.height = 2;
    EXPECT_EQ(box->CreateTexture(odd), nullptr);
    EXPECT_EQ(odd.format, D3DFMT_UNKNOWN);
    EXPECT_EQ(capture.Count(L"TD3D9PaintBox::CreateTexture : Failed.\n"), 1);
}

TEST_F(D3D9MappingTest, AResizedMapWhoseNewTextureFailsGivesTheOldOneBackOnce)
{
    MTexture map(Image(8, 8, 24, 0x112233));
    ASSERT_TRUE(map.UpdateD3D9Texture(box.get()));
    IDirect3DTexture9* old = map.GetD3D9Texture(box.get());
    old->AddRef(); // the test's own reference, to count the map's
    ASSERT_TRUE(map.UpdateD3D9Texture(box.get()));
    EXPECT_EQ(map.GetD3D9Texture(box.get()), old) << "the same size keeps the texture";

    // The new image is twice as wide, so the texture made for 8 x 8 no longer fits and a new one
    // has to be created.
    map.SetDib(Image(16, 8, 24, 0x112233));
    map.imageWidth = 16;
    // Slot 0 is the format a 24-bit map asks for, as R8G8B8 in the size test shows. Replacing it
    // makes the next creation fail after the old texture has become useless.
    box->FTextureFormat[0] = D3DFMT_D16; // the device refuses it
    LogCapture capture;
    EXPECT_FALSE(map.UpdateD3D9Texture(box.get()));
    EXPECT_FALSE(map.HasDeviceTexture(box.get()));
    // The old texture has left the list and the failed one never entered it.
    EXPECT_TRUE(box->textures.empty());
    EXPECT_EQ(capture.Count(L"MMapping::SetD3D9Texture : Failed.\r\n"), 1);
    // Release returns the references left. Before this call only the test's own should remain, so
    // 0 is right; had the map kept its reference, the result would be 1.
    EXPECT_EQ(old->Release(), 0u) << "the map released its reference exactly once";
}

TEST_F(D3D9MappingTest, EachBoxHasItsOwnWhiteTextureUntilItsDeviceGoes)
{
    // A second box on the same platform and compiler, but with a device of its own. As a local it
    // goes before the fixture's members.
    TestBox other(platform, compiler);
    ASSERT_TRUE(other.CreateDevice());
    IDirect3DTexture9* mine = box->GetWhiteTexture();
    IDirect3DTexture9* theirs = other.GetWhiteTexture();
    ASSERT_NE(mine, nullptr);
    ASSERT_NE(theirs, nullptr);
    EXPECT_NE(mine, theirs);
    // Asking again returns the same texture and does not make another.
    EXPECT_EQ(box->GetWhiteTexture(), mine);
    // whiteTexture is itself a map, so its texel can be read in the same way as that of the
    // others.
    EXPECT_EQ(FirstTexel(*box->whiteTexture, *box), 0xFFFFFFFFu) << "opaque white";
    // From here on mine may point to a released texture, so it is not used again. Only this box's
    // white texture goes; the other box keeps the one it had.
    box->ReleaseDevice();
    EXPECT_EQ(box->whiteTexture, nullptr);
    EXPECT_EQ(other.GetWhiteTexture(), theirs);
}

} // namespace
