/*
 * Lets tests drive the paint window through its own calls and then inspect pixels and recorded
 * output. The fixture links a document, a material and a brush to the window; the binding helpers
 * give the material its images, which must happen before painting starts because that is when they
 * are attached. Clicks and drags then enter the core as strokes. While working, the core reads its
 * settings from public fields of the fake screen and reports back into others, so a test sets
 * answers before a command and reads the records after it.
 */
#pragma once
// The paint window's core on a fake form: a screen that records what the
// core shows and answers with what a user chose, a clipboard held in memory,
// and a document whose current material has images built in the test.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "image/dib_stream.h"
#include "image/image_library_adapter.h"
#include "model/document.h"
#include "model/mapping.h"
#include "model/material.h"
#include "paint/brush_option.h"
#include "paint/effect_params.h"
#include "paint/paint_window.h"
#include "tests/platform/fake_ui_services.h"

// A copy of what was drawn, so that it can be examined after the call, when the picture passed in
// may be gone or changed.
struct ShownPicture {
    int x = 0, y = 0, width = 0, height = 0, bitCount = 0;
    // Rows top first, 1 or 3 bytes a pixel, no padding.
    std::vector<uint8_t> pixels;
};

// Its fields are of two kinds: settings and answers that the test writes and the core reads, and
// records that the core's calls fill. Records are not cleared between steps; a test that wants
// only the latest ones clears them itself.
class FakePaintScreen : public MPaintWindowScreen {
public:
    int GetClientWidth() const override { return clientWidth; }
    int GetClientHeight() const override { return clientHeight; }
    int GetScrollPosX() const override { return scrollPosX; }
    int GetScrollPosY() const override { return scrollPosY; }
    void SetScrollRanges(int hMax, int hPage, int vMax, int vPage) override
    {
        // Each call replaces the last, so ranges[0] is the current horizontal maximum. The vector
        // is empty until the first call.
        ranges = {hMax, hPage, vMax, vPage};
    }
    void ShowImage(const DibStream& picture, int x, int y) override
    {
        ShownPicture shown{x, y, picture.GetWidth(), picture.GetHeight(), picture.GetBitCount(), {}};
        // 1 for 8 bits and 3 for 24 bits.
        const int bytes = shown.bitCount / 8;
        for (int row = 0; row < shown.height; ++row) {
            const uint8_t* line = picture.GetRowPtr(row);
            // Copies the used bytes of a row only. Stored rows are padded to a multiple of 4
            // bytes: two 24-bit pixels take 6 bytes in a row of 8.
            shown.pixels.insert(shown.pixels.end(), line, line + size_t(shown.width) * size_t(bytes));
        }
        pictures.push_back(std::move(shown));
    }
    void ShowNoImage(const std::wstring& line1, const std::wstring& line2) override
    {
        // Both lines go into one string with a bar between, so a test can compare a notice at
        // once.
        notices.push_back(line1 + L"|" + line2);
    }
    void SetCaption(const std::wstring& text) override { caption = text; }
    void SetZoomDisplay(double position, const std::wstring& text) override
    {
        trackPosition = position;
        zoomText = text;
    }
    void SetCommandEnabled(PaintCommand command, bool enabled) override { commands[command] = enabled; }
    void SetChannelEnabled(PaintChannelIndex channel, bool enabled) override { channelEnabled[channel] = enabled; }
    // The channel is the index into the three flags, so it must lie in 0 to 2.
    bool IsChannelEdited(PaintChannelIndex channel) const override { return edited[channel]; }
    PaintChannelIndex GetViewedChannel() const override { return viewed; }
    bool IsRealtime() const override { return realtime; }
    uint32_t GetColorRGB() const override { return color; }
    int GetAlphaLevel() const override { return alphaLevel; }
    int GetBumpLevel() const override { return bumpLevel; }
    // A picked colour lands in the field that GetColorRGB reads, so later strokes paint with it,
    // as they would on the form.
    void SetColorRGB(uint32_t c) override { color = c; }
    void SetAlphaLevel(int level) override { alphaLevel = level; }
    void SetBumpLevel(int level) override { bumpLevel = level; }
    void SetVisibleParts(bool c, bool a, bool b) override { visibleParts = {c, a, b}; }
    int GetBrushMode() const override { return brushMode; }
    float GetBrushInterval() const override { return interval; }
    float GetBrushPower() const override { return power; }
    int GetPaintRange() const override { return paintRange; }
    const BrushOption* GetBrush() const override { return brush; }
    bool GetRegenerateAfterStroke() const override { return regenerate; }
    // Only counts; the brush itself stays as the test made it.
    void RebuildBrush() override { ++rebuilds; }
    std::optional<TexSizeAnswer> AskTexSize(const TexSizeRequest& request) override
    {
        // The request is stored before answering, so a test can check what was offered even when
        // the answer is a cancel. The answer is not used up: it serves later questions too until
        // the test resets it.
        texSizeRequests.push_back(request);
        return texSizeAnswer;
    }
    std::optional<ScrollAnswer> AskScroll(const ScrollRequest& request) override
    {
        scrollRequests.push_back(request);
        return scrollAnswer;
    }
    std::optional<EffectParams> AskEffect(DibStream* image) override
    {
        // Keeps the address only, to compare it with a channel's image; the screen does not own
        // it.
        effectImages.push_back(image);
        return effect;
    }
    void OnImageChanged() override { ++imageChanges; }

    bool Enabled(PaintCommand command) const
    {
        // A command the core has not mentioned yet counts as disabled. The lookup uses find
        // because this method is const and operator[] would add an entry.
        const auto found = commands.find(command);
        return found != commands.end() && found->second;
    }

    int clientWidth = 64, clientHeight = 48;
    int scrollPosX = 0, scrollPosY = 0;
    std::vector<int> ranges;
    std::vector<ShownPicture> pictures;
    std::vector<std::wstring> notices;
    std::wstring caption;
    // Far outside the zoom positions of the tests, -2 to 3, so a missing update shows.
    double trackPosition = 99;
    std::wstring zoomText;
    std::map<PaintCommand, bool> commands;
    std::map<PaintChannelIndex, bool> channelEnabled;
    // All channels take paint unless a test closes one.
    bool edited[3] = {true, true, true};
    PaintChannelIndex viewed = kPaintTexture;
    // While true, the other views are told of changes during a stroke and not only at its end.
    bool realtime = true;
    // Red in bits 16 to 23, green in 8 to 15, blue in 0 to 7. The black default stands out on the
    // white textures of most stroke tests.
    uint32_t color = 0x000000;
    int alphaLevel = 255, bumpLevel = 0;
    std::vector<bool> visibleParts;
    // 1 paints with the pen, 2 fills with the bucket.
    int brushMode = 1;
    float interval = 1.0f, power = 1.0f;
    int paintRange = 0;
    // Null until SetUp points it at the fixture's pen; not owned.
    const BrushOption* brush = nullptr;
    bool regenerate = false;
    int rebuilds = 0;
    // Empty stands for a cancelled dialog, here and in the two answers below.
    std::optional<TexSizeAnswer> texSizeAnswer;
    std::vector<TexSizeRequest> texSizeRequests;
    std::optional<ScrollAnswer> scrollAnswer;
    std::vector<ScrollRequest> scrollRequests;
    std::optional<EffectParams> effect;
    std::vector<DibStream*> effectImages;
    int imageChanges = 0;
};

// Boxes answered as FakeUiServices does, and a clipboard in memory.
class FakeClipboardUi : public FakeUiServices {
public:
    bool OfferClipboardData(const std::string& mimeType, const std::vector<uint8_t>& bytes) override
    {
        // A refused offer leaves the earlier content in place.
        if (!accepts)
            return false;
        // Replaces the whole content, so one type is held at a time, the last one offered.
        clipboard = {{mimeType, bytes}};
        return true;
    }
    bool HasClipboardData(const std::string& mimeType) override { return clipboard.count(mimeType) != 0; }
    bool ReadClipboardData(const std::string& mimeType, std::vector<uint8_t>& bytes) override
    {
        const auto found = clipboard.find(mimeType);
        if (found == clipboard.end())
            return false;
        // Hands out a copy, so the same data can be pasted again. When the type is missing, the
        // caller's bytes are not touched.
        bytes = found->second;
        return true;
    }

    std::map<std::string, std::vector<uint8_t>> clipboard;
    bool accepts = true;
};

// A top-down image filled with one value a byte.
inline DibStream* MakePaintImage(int width, int height, int bitCount, uint8_t fill)
{
    // The caller takes ownership: the tests give it to a map or to a DibReference.
    auto* image = new DibStream;
    // A negative height asks for top-down rows, as is usual for DIBs.
    EXPECT_TRUE(image->Create(width, -height, bitCount));
    // With a grey palette an 8-bit index equals its level.
    if (bitCount == 8)
        image->SetGrayPalette();
    // Fills the image byte by byte, row padding included; at 32 bits the alpha byte gets the value
    // too.
    std::fill_n(image->GetBits(), image->GetImageSize(), fill);
    return image;
}

// Points at the first byte of the pixel: blue, then green, red and, at 32 bits, alpha. At 8 bits
// that byte is the level itself.
inline uint8_t* PixelAt(DibStream* image, int x, int y)
{
    return image->GetPixelPtr(x, y);
}

// A square plain brush of one coverage, its reference pixel at its top-left.
inline BrushOption SquareBrush(int size, uint8_t coverage)
{
    BrushOption brush;
    brush.width = brush.height = size;
    brush.kind = kBrushPlain;
    // One coverage for each brush pixel, from 0 to 255. With 127 and black paint, a white byte
    // goes from 255 to 128.
    brush.values.assign(size_t(size) * size_t(size), coverage);
    return brush;
}

// Each test gets a fresh fixture, so no painting mode, clipboard or record carries over. The
// window keeps a reference to the screen and is therefore declared after it.
class PaintWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Comes first, because tests read and write image files through this library.
        InstallImageLibrary();
        documentPointer = &document;
        // The window receives the address of the pointer, so documentPointer must stay a member
        // and live as long as the window.
        window.SetDocumentRef(&documentPointer);
        material = new MMaterial;
        document.setCurrentMaterialIndex(document.addMaterial(material));
        // Points at the member itself: a test that assigns a new brush to pen changes what the
        // core sees.
        screen.brush = &pen;
    }

    // Adds a map made from image to the document; its slot.
    int AddMap(MMapping* map, const std::wstring& fileName = L"")
    {
        map->fileName = fileName;
        EXPECT_TRUE(document.mappings.Add(map));
        // A new map goes to the end of the list, so its slot is the count less one. The material
        // refers to maps by this number.
        return document.mappings.GetCount() - 1;
    }
    MTexture* BindTexture(int width, int height, uint8_t fill, const std::wstring& fileName = L"wood.bmp")
    {
        // 32 bits from the start, so the bytes can be checked as B, G, R, A.
        auto* map = new MTexture(MakePaintImage(width, height, 32, fill));
        // As read from a 24-bit file: no alpha bytes to take.
        map->imageBitCount = 24;
        material->textureMapping = AddMap(map, fileName);
        return map;
    }
    MAlphaMap* BindAlpha(int width, int height, uint8_t fill, const std::wstring& fileName = L"wood_a.bmp")
    {
        auto* map = new MAlphaMap(MakePaintImage(width, height, 8, fill));
        material->alphaMapping = AddMap(map, fileName);
        return map;
    }
    MBumpMap* BindBump(int width, int height, uint8_t fill, const std::wstring& fileName = L"wood_b.bmp")
    {
        // Unlike the other two maps this one is built empty, so its image, size and bit count are
        // filled in by hand.
        auto* map = new MBumpMap;
        map->SetDib(MakePaintImage(width, height, 8, fill));
        map->imageWidth = width;
        map->imageHeight = height;
        map->imageBitCount = 8;
        material->bumpMapping = AddMap(map, fileName);
        return map;
    }
    // Binds and says Yes to the question of a first click.
    void StartPainting()
    {
        // Takes up the images bound so far; maps bound after this call are not yet known to the
        // window.
        window.AttachMaterialImages(true);
        // The answer has to be waiting before the question is asked in the next line.
        ui.answers.push_back(MBoxAnswer::Yes);
        window.PreparePaintQuestion();
        // A failed ASSERT returns from this helper only; the test that called it goes on.
        ASSERT_TRUE(window.BeginPainting());
        ASSERT_TRUE(window.paintingMode);
    }
    // Press and release on one pixel with no move between. Before painting has begun, such a click
    // only asks the question.
    void Click(int x, int y)
    {
        const ImagePoint p = MPaintStrokeTarget::MakeImagePoint(x, y);
        window.BeginStroke(MPaintStrokeTarget::kButtonLeft, kPaintLeftButton, p);
        window.EndStroke(MPaintStrokeTarget::kButtonLeft, kPaintLeftButton, p);
    }
    void Drag(int x0, int y0, int x1, int y1)
    {
        const ImagePoint a = MPaintStrokeTarget::MakeImagePoint(x0, y0);
        const ImagePoint b = MPaintStrokeTarget::MakeImagePoint(x1, y1);
        // The press already stamps at the first point; the segment then paints the way to the
        // second.
        window.BeginStroke(MPaintStrokeTarget::kButtonLeft, kPaintLeftButton, a);
        MVector<ImagePoint> pair;
        pair.Add(a);
        pair.Add(b);
        window.PaintSegments(kPaintLeftButton, pair);
        window.EndStroke(MPaintStrokeTarget::kButtonLeft, kPaintLeftButton, a);
    }

    FakeClipboardUi ui;
    MDocument document;
    MDocument* documentPointer = nullptr;
    MMaterial* material = nullptr;
    FakePaintScreen screen;
    MPaintWindow window{screen};
    // One pixel of full coverage, so a stroke leaves the exact colour on exactly the pixels it
    // stamps.
    BrushOption pen = SquareBrush(1, 255);
};
