// The paint window's commands: zoom, scroll, clipboard, undo, push and pop,
// resize, reload and effects.
#include "tests/paint/paint_window_scene.h"

#include "image/image_files.h"
#include "tests/image/image_tools.h"

namespace {

// A bottom-up 24-bit picture as a BMP file's bytes, the clipboard's format;
// pixel (x, y) is blue x, green y, red 0x5A.
std::vector<uint8_t> BitmapBytes(const TempFolder& folder, int width, int height)
{
    // The positive height makes the rows bottom-up, while the textures of the scene are top-down,
    // so a paste has to turn the rows over.
    DibStream picture;
    EXPECT_TRUE(picture.Create(width, height, 24));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* pixel = picture.GetPixelPtr(x, y);
            // The cast wraps from 256 on: in a 512-wide picture, pixel x = 300 stores 300 - 256 =
            // 44.
            pixel[0] = uint8_t(x);
            pixel[1] = uint8_t(y);
            pixel[2] = 0x5A;
        }
    // The picture goes through a real file, so the bytes carry the file header as well. A second
    // call with the same folder overwrites clip.bmp, which is harmless because the bytes have been
    // read back by then.
    const std::wstring path = folder.WideFile("clip.bmp");
    EXPECT_TRUE(picture.SaveBmpFileW(path.c_str()));
    return ReadBytes(folder.File("clip.bmp"));
}

}  // namespace

// Zoom is a fixed-point factor with 4096 for 100 %, and the track bar holds its base-2 logarithm:
// position p stands for 4096 * 2^p. The buttons move between whole positions and stop at 1024 and
// 32768.
TEST_F(PaintWindowTest, ZoomStepsAndTexts)
{
    window.ApplyZoom();
    EXPECT_EQ(screen.zoomText, L"100%");
    EXPECT_EQ(screen.trackPosition, 0.0);
    // The text is zoom * 100 / 4096, with one decimal below 100 % and none from there on: 5793
    // gives 141.4 and shows as 141%.
    const struct {
        int32_t zoom;
        const wchar_t* text;
    } texts[] = {{1024, L"25.0%"}, {2048, L"50.0%"}, {4096, L"100%"}, {32768, L"800%"}, {5793, L"141%"}};
    for (const auto& c : texts)
        EXPECT_EQ(MPaintWindow::ZoomText(c.zoom), c.text) << c.zoom;

    std::vector<int32_t> zooms;
    for (int i = 0; i < 4; ++i) {
        window.BtnZoomInClick();
        zooms.push_back(window.zoom);
    }
    // The fourth click finds the zoom at its upper limit and leaves it there.
    EXPECT_EQ(zooms, (std::vector<int32_t>{8192, 16384, 32768, 32768}));
    EXPECT_EQ(screen.zoomText, L"800%");
    EXPECT_EQ(screen.trackPosition, 3.0);

    window.TrackZoomChange(0.5);
    // Half a step is 4096 * sqrt(2) = 5792.6, rounded to 5793.
    EXPECT_EQ(window.zoom, 5793);
    window.BtnZoomOutClick();
    // From between two steps the button goes to the next whole step below, 4096, and does not
    // halve 5793.
    EXPECT_EQ(window.zoom, 4096);
    // Two clicks reach 2048 and 1024; the third meets the lower limit.
    for (int i = 0; i < 3; ++i)
        window.BtnZoomOutClick();
    EXPECT_EQ(window.zoom, 1024);
    EXPECT_EQ(screen.zoomText, L"25.0%");
    EXPECT_EQ(screen.trackPosition, -2.0);
}

// The scroll dialog deals in totals, not in moves: the core offers the current total, takes a new
// one and shifts the images by the difference. Pixels that leave on one side come back on the
// other.
TEST_F(PaintWindowTest, ScrollValuesAreTotalsSincePaintingBegan)
{
    MTexture* texture = BindTexture(32, 16, 0x00);
    // One marked byte in an otherwise zero image shows where the scroll has carried the pixel.
    PixelAt(texture->dib, 0, 0)[0] = 0xEE;
    StartPainting();
    screen.scrollAnswer = ScrollAnswer{10.7, 0.0};
    window.MenuScrollClick();
    ASSERT_EQ(screen.scrollRequests.size(), 1u);
    // The limits are one less than the size in either direction: -(32 - 1) = -31 across and 16 - 1
    // = 15 down.
    EXPECT_EQ(screen.scrollRequests[0].minX, -31);
    EXPECT_EQ(screen.scrollRequests[0].maxY, 15);
    // The fraction of the answer 10.7 is dropped, not rounded up to 11.
    EXPECT_EQ(window.scrollX, 10);
    EXPECT_EQ(PixelAt(texture->dib, 10, 0)[0], 0xEE);

    window.MenuScrollClick();
    EXPECT_EQ(screen.scrollRequests[1].x, 10);
    EXPECT_EQ(PixelAt(texture->dib, 10, 0)[0], 0xEE) << "10 again moves by 0";

    // Across, the total goes from 10 to 20, a move of 10. Down, -1 takes row 0 over the top edge
    // to row 15.
    screen.scrollAnswer = ScrollAnswer{20.0, -1.0};
    window.MenuScrollClick();
    EXPECT_EQ(PixelAt(texture->dib, 20, 15)[0], 0xEE);
    EXPECT_EQ(window.scrollY, -1);
    EXPECT_TRUE(screen.Enabled(kPaintCommandUndo));

    // An empty answer is a cancelled dialog: the pixels stay and the views are not told of a
    // change.
    screen.scrollAnswer.reset();
    const int changes = screen.imageChanges;
    window.MenuScrollClick();
    EXPECT_EQ(screen.imageChanges, changes);
    EXPECT_EQ(PixelAt(texture->dib, 20, 15)[0], 0xEE);
}

TEST_F(PaintWindowTest, PastesLandAtTheTopLeftAndAreCutAtTheEdges)
{
    TempFolder folder;
    // The picture is once smaller and once larger than the 256-pixel texture; changed is the side
    // of the square that takes paste pixels, min(side, 256).
    const struct {
        int side;
        int changed;
    } cases[] = {{64, 64}, {512, 256}};
    for (const auto& c : cases) {
        // Each pass binds a new map, so the 64-pixel paste cannot be mistaken for part of the
        // 512-pixel one.
        MTexture* texture = BindTexture(256, 256, 0xFF);
        StartPainting();
        ui.clipboard = {{kPaintBitmapMimeType, BitmapBytes(folder, c.side, c.side)}};
        window.MenuPasteClick();
        const uint8_t* last = PixelAt(texture->dib, c.changed - 1, c.changed - 1);
        // This also tells cutting from shrinking: a 512 picture scaled to 256 would bring a pixel
        // from about x = 510 here, stored as 254 and not 255.
        EXPECT_EQ(last[0], uint8_t(c.changed - 1)) << c.side;
        EXPECT_EQ(last[1], uint8_t(c.changed - 1));
        EXPECT_EQ(last[2], 0x5A);
        EXPECT_EQ(last[3], 0xFF) << "the texture stays 32-bit";
        // Green holds the source row, so a picture pasted upside down would show 63 or 255 here
        // instead of 0.
        EXPECT_EQ(PixelAt(texture->dib, 3, 0)[1], 0) << "top row to top row";
        // With the larger picture, column and row 256 lie outside the texture, so only the small
        // one has a border to look at. Red tells the two apart: 0x5A in the paste, 0xFF in the
        // texture.
        if (c.changed < 256) {
            EXPECT_EQ(PixelAt(texture->dib, c.changed, 0)[2], 0xFF);
            EXPECT_EQ(PixelAt(texture->dib, 0, c.changed)[2], 0xFF);
        }
        EXPECT_EQ(texture->dib->GetWidth(), 256);

        // Undo brings back the image from before the paste.
        EXPECT_TRUE(screen.Enabled(kPaintCommandUndo));
        window.MenuUndoClick();
        EXPECT_EQ(PixelAt(texture->dib, 0, 0)[2], 0xFF);
        // The paste was the one step to take back, so undoing it switches the command off again.
        EXPECT_FALSE(screen.Enabled(kPaintCommandUndo));
    }
}

TEST_F(PaintWindowTest, PasteIntoAnAlphaMapConvertsToGrey)
{
    TempFolder folder;
    BindTexture(16, 16, 0xFF);
    MAlphaMap* alpha = BindAlpha(16, 16, 0x00);
    StartPainting();
    // The viewed channel decides where a paste goes; the texture, though bound as well, is not the
    // target here.
    screen.viewed = kPaintAlpha;
    ui.clipboard = {{kPaintBitmapMimeType, BitmapBytes(folder, 4, 4)}};
    window.MenuPasteClick();
    EXPECT_EQ(ui.boxes.size(), 1u) << "only the begin question";
    // Only a non-zero level is asked for, so the test does not depend on the weights of the grey
    // conversion. The source pixel has blue 3, green 3 and red 0x5A.
    EXPECT_NE(*PixelAt(alpha->dib, 3, 3), 0);
    // The first pixel past the 4 x 4 picture keeps the fill.
    EXPECT_EQ(*PixelAt(alpha->dib, 4, 4), 0);
}

// An index must be looked up in the palette before it becomes a level. The file is 14 + 40 header
// bytes, 8 palette bytes and one row of 2 pixels padded to 4 bytes: 66 in all, with the pixels
// from byte 62.
TEST_F(PaintWindowTest, APalettedPictureGoesIntoAnAlphaMapThroughItsColours)
{
    // A 2 x 1 BMP of 8 bits whose two-entry palette is black and white, its
    // pixels white then black: indices 1 and 0, levels 255 and 0.
    const std::vector<uint8_t> bmp = {
        'B', 'M', 66, 0, 0, 0, 0, 0, 0, 0, 62, 0, 0, 0,                  // file header
        40, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0, 1, 0, 8, 0, 0, 0, 0, 0,    // info header
        4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0,     //   two colours used
        0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0,                                  // palette
        1, 0, 0, 0,                                                       // the row
    };
    BindTexture(16, 16, 0xFF);
    // The fill of 0x80 differs from both palette levels, so an untouched pixel can be told from a
    // pasted one.
    MAlphaMap* alpha = BindAlpha(16, 16, 0x80);
    StartPainting();
    screen.viewed = kPaintAlpha;
    ui.clipboard = {{kPaintBitmapMimeType, bmp}};
    window.MenuPasteClick();
    EXPECT_EQ(ui.boxes.size(), 1u) << "only the begin question";
    // Copying the raw index would leave 1 here instead of 0xFF.
    EXPECT_EQ(*PixelAt(alpha->dib, 0, 0), 0xFF);
    EXPECT_EQ(*PixelAt(alpha->dib, 1, 0), 0x00);
    // The row's two padding bytes are not pixels and must not reach the map.
    EXPECT_EQ(*PixelAt(alpha->dib, 2, 0), 0x80);
}

// A paste can fail at three points, each with its own text: no image attached, no bitmap on the
// clipboard, and bitmap data that cannot be read.
TEST_F(PaintWindowTest, PasteFailuresWarn)
{
    TempFolder folder;
    MTexture* texture = BindTexture(16, 16, 0xFF);
    // The texture is bound to the material but not yet attached to the window, so there is no
    // image to paste into.
    window.MenuPasteClick();
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text, L"画像が指定されていません");
    EXPECT_EQ(ui.boxes[0].caption, L"ペーストエラー");

    StartPainting();
    // Drops the first warning and the question that StartPainting asked, so the counts below start
    // at zero.
    ui.boxes.clear();
    window.MenuPasteClick();
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text, L"クリップボードに有効な画像がありません");

    // The type is present, so the check for a usable clipboard passes and the failure comes only
    // when the five bytes are read as a picture.
    ui.clipboard = {{kPaintBitmapMimeType, {'B', 'M', 1, 2, 3}}};
    window.MenuPasteClick();
    ASSERT_EQ(ui.boxes.size(), 2u);
    EXPECT_EQ(ui.boxes[1].text, L"クリップボードからの転送に失敗しました");
    EXPECT_EQ(ui.boxes[1].icon, MBoxIcon::Warning);
    // The failed transfer has left the texture's pixels alone.
    EXPECT_EQ(PixelAt(texture->dib, 0, 0)[0], 0xFF);
}

TEST_F(PaintWindowTest, ADeclinedQuestionEndsThePaste)
{
    TempFolder folder;
    MTexture* texture = BindTexture(16, 16, 0xFF);
    // The images are attached but painting has not begun, so the paste itself has to ask the
    // question.
    window.AttachMaterialImages(true);
    ui.clipboard = {{kPaintBitmapMimeType, BitmapBytes(folder, 4, 4)}};
    ui.answers = {MBoxAnswer::No};
    window.MenuPasteClick();
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text, L"描画を開始しますか？");
    // A No leaves everything as it was: no painting mode, no edited mark, no changed pixel.
    EXPECT_FALSE(window.paintingMode);
    EXPECT_FALSE(texture->edited);
    EXPECT_EQ(PixelAt(texture->dib, 0, 0)[2], 0xFF);

    // Accepted, the same paste goes into a painted, modified map.
    ui.answers = {MBoxAnswer::Yes};
    // Nothing has to be put on the clipboard again, since reading leaves its content in place.
    window.MenuPasteClick();
    EXPECT_TRUE(window.paintingMode);
    EXPECT_TRUE(texture->edited);
    EXPECT_EQ(PixelAt(texture->dib, 0, 0)[2], 0x5A);
}

TEST_F(PaintWindowTest, CopyPutsTheViewedImageOnTheClipboard)
{
    MTexture* texture = BindTexture(8, 4, 0x10);
    // The mark in the top right corner shows a copy that was flipped either way.
    PixelAt(texture->dib, 7, 0)[2] = 0xC0;
    window.MenuCopyClick();
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text, L"画像が指定されていません");
    EXPECT_EQ(ui.boxes[0].caption, L"コピーエラー");

    // Attaching is enough for a copy. It changes no pixel, so it asks no question and the box
    // count stays at 1.
    window.AttachMaterialImages(true);
    window.MenuCopyClick();
    EXPECT_EQ(ui.boxes.size(), 1u);
    ASSERT_EQ(ui.clipboard.count(kPaintBitmapMimeType), 1u);
    TempFolder folder;
    // Reading the bytes back as a file proves that the clipboard holds a complete BMP, file header
    // included.
    WriteBytes(folder.File("copied.bmp"), ui.clipboard[kPaintBitmapMimeType]);
    DibStream copied;
    ASSERT_TRUE(LoadImageFile(folder.WideFile("copied.bmp").c_str(), &copied));
    EXPECT_EQ(copied.GetWidth(), 8);
    EXPECT_EQ(copied.GetHeight(), 4);
    EXPECT_EQ(copied.GetPixelPtr(7, 0)[2], 0xC0);
    EXPECT_EQ(copied.GetPixelPtr(6, 3)[2], 0x10);

    // The clipboard now refuses the data, which the core must report with a warning of its own.
    ui.accepts = false;
    window.MenuCopyClick();
    ASSERT_EQ(ui.boxes.size(), 2u);
    EXPECT_EQ(ui.boxes[1].text, L"クリップボードへの転送に失敗しました");
}

TEST_F(PaintWindowTest, CommandsAreEnabledByPaintingModeAndState)
{
    TempFolder folder;
    BindTexture(16, 16, 0xFF);
    window.AttachMaterialImages(true);
    ui.clipboard = {{kPaintBitmapMimeType, BitmapBytes(folder, 2, 2)}};
    // Opening the File and Edit menus makes the core work out which commands are available; the
    // flags are read after that.
    window.MenuFileClick();
    window.MenuEditClick();
    for (PaintCommand off : {kPaintCommandSave, kPaintCommandResize, kPaintCommandScroll, kPaintCommandEffect,
                             kPaintCommandPushBuffer, kPaintCommandUndo, kPaintCommandPopBuffer})
        EXPECT_FALSE(screen.Enabled(off)) << off;
    // These three work before painting has begun: they need an attached image, and paste also
    // needs a bitmap on the clipboard.
    for (PaintCommand on : {kPaintCommandReload, kPaintCommandCopy, kPaintCommandPaste})
        EXPECT_TRUE(screen.Enabled(on)) << on;

    StartPainting();
    window.MenuFileClick();
    window.MenuEditClick();
    // Undo and pop are left out of this list because nothing has been painted or pushed yet.
    for (PaintCommand on : {kPaintCommandSave, kPaintCommandResize, kPaintCommandScroll, kPaintCommandEffect,
                            kPaintCommandPushBuffer})
        EXPECT_TRUE(screen.Enabled(on)) << on;
    ui.clipboard.clear();
    // The clipboard is looked at when the Edit menu opens, so clearing it shows in the flag only
    // after this call.
    window.MenuEditClick();
    EXPECT_FALSE(screen.Enabled(kPaintCommandPaste));
}

// A resize applies to all bound channels at once, since they share one size. The undo data is of
// the old size and cannot be put back, so it is given up.
TEST_F(PaintWindowTest, ResizeResamplesEveryChannelAndTakesUndoAway)
{
    MTexture* texture = BindTexture(64, 64, 0xFF);
    MBumpMap* bump = BindBump(64, 64, 0x30);
    StartPainting();
    // Gives undo something to take back; otherwise its being off after the resize would prove
    // nothing.
    Click(1, 1);
    ASSERT_TRUE(screen.Enabled(kPaintCommandUndo));
    screen.texSizeAnswer = TexSizeAnswer{128, 96};
    window.MenuResizeClick();
    ASSERT_EQ(screen.texSizeRequests.size(), 1u);
    EXPECT_EQ(screen.texSizeRequests[0].width, 64);
    EXPECT_EQ(texture->dib->GetWidth(), 128);
    EXPECT_EQ(bump->dib->GetHeight(), 96);
    EXPECT_EQ(window.channels.width, 128);
    EXPECT_EQ(window.channels.height, 96);
    EXPECT_FALSE(screen.Enabled(kPaintCommandUndo));
    EXPECT_FALSE(window.IsUndoEnabled());
    // The call goes straight to the core, past the disabled menu entry, so the core itself must
    // refuse to undo.
    window.MenuUndoClick();
    EXPECT_EQ(texture->dib->GetWidth(), 128);
    // The last pixel of the new size can be painted only if the stroke buffers have grown with the
    // image.
    Click(127, 95);
    EXPECT_EQ(PixelAt(texture->dib, 127, 95)[0], 0);

    screen.texSizeAnswer.reset();
    window.MenuResizeClick();
    EXPECT_EQ(texture->dib->GetWidth(), 128);
}

// The pushed image keeps the size it had at the push. Popping it after a resize therefore changes
// the size again, and the buffers and the scroll range must follow.
TEST_F(PaintWindowTest, APopThatChangesTheSizeRemakesTheBuffersAndTakesUndoAway)
{
    MTexture* texture = BindTexture(64, 64, 0xFF);
    StartPainting();
    window.MenuPushBufferClick();
    screen.texSizeAnswer = TexSizeAnswer{128, 128};
    window.MenuResizeClick();
    // This stroke lies outside the 64 x 64 image that the pop brings back, so undoing it
    // afterwards would write past the end.
    Click(100, 100);
    ASSERT_TRUE(window.IsUndoEnabled());

    window.MenuPopBufferClick();
    EXPECT_EQ(texture->dib->GetWidth(), 64);
    EXPECT_EQ(window.channels.width, 64);
    // Four bytes for each pixel of a 32-bit texture: 64 * 64 * 4 = 16384.
    EXPECT_EQ(window.channels.texture.snapshotSize, size_t(64 * 64 * 4));
    EXPECT_FALSE(window.IsUndoEnabled());
    EXPECT_FALSE(screen.Enabled(kPaintCommandUndo));
    EXPECT_EQ(screen.ranges[0], 64);
    // Strokes and undo at the popped size (the sanitizers watch the mask).
    Click(63, 63);
    EXPECT_EQ(PixelAt(texture->dib, 63, 63)[0], 0);
    window.MenuUndoClick();
    EXPECT_EQ(PixelAt(texture->dib, 63, 63)[0], 0xFF);
    EXPECT_TRUE(window.channels.HasBackup()) << "the buffer can be popped again";
}

TEST_F(PaintWindowTest, AnEffectChangesTheViewedImageAndTakesUndoAway)
{
    BindTexture(8, 8, 0x40);
    MBumpMap* bump = BindBump(8, 8, 100);
    StartPainting();
    Click(0, 0);
    screen.viewed = kPaintBump;
    EffectParams params;
    // The parameters are made for the 8 x 8 size of the image they will be applied to.
    ASSERT_TRUE(MakeEffectParams(kEffectInvert, EffectSettings{}, 8, 8, params));
    screen.effect = params;
    const int changes = screen.imageChanges;
    window.MenuEffectClick();
    ASSERT_EQ(screen.effectImages.size(), 1u);
    // The dialog is given the viewed channel's own image, here the bump map and not the texture.
    EXPECT_EQ(screen.effectImages[0], bump->dib);
    // Inverted: 255 - 100 = 155.
    EXPECT_EQ(*PixelAt(bump->dib, 5, 5), 155);
    EXPECT_FALSE(window.IsUndoEnabled());
    EXPECT_EQ(screen.imageChanges, changes + 1);
    // Undo must not bring back 100 from the backup of the earlier click.
    window.MenuUndoClick();
    EXPECT_EQ(*PixelAt(bump->dib, 5, 5), 155);

    // With the dialog cancelled nothing is applied; a second inversion would have returned the
    // level to 100.
    screen.effect.reset();
    window.MenuEffectClick();
    EXPECT_EQ(*PixelAt(bump->dib, 5, 5), 155);
}

// A reload puts new pixels into the existing image object and then brings them into line with the
// other channels: 32 bits, the common size and the scroll so far. A file that does not load must
// change nothing.
TEST_F(PaintWindowTest, ReloadTakesTheFileBackAndAFailedOneKeepsTheImage)
{
    TempFolder folder;
    const std::wstring path = folder.WideFile("wood.bmp");
    {
        DibReference file(MakePaintImage(16, 16, 24, 0x33));
        ASSERT_TRUE(file->SaveBmpFileW(path.c_str()));
    }
    auto* texture = new MTexture;
    ASSERT_TRUE(texture->Load(path.c_str()));
    material->textureMapping = AddMap(texture, path);
    DibStream* image = texture->dib;
    StartPainting();
    screen.scrollAnswer = ScrollAnswer{3, 0};
    // Leaves a total of 3 across, which the reload has to apply to the fresh pixels later on.
    window.MenuScrollClick();
    Click(0, 0);
    ASSERT_EQ(PixelAt(image, 0, 0)[0], 0);

    // A file that no longer loads: the painted image stays as it was.
    std::filesystem::remove(folder.File("wood.bmp"));
    WriteBytes(folder.File("wood.bmp"), {'n', 'o', 't'});
    ui.answers = {MBoxAnswer::Yes};
    window.MenuReloadClick();
    EXPECT_EQ(texture->dib, image);
    EXPECT_EQ(PixelAt(image, 0, 0)[0], 0);
    EXPECT_EQ(texture->fileName, path);
    // The failed load has not cost the user the undo of the last click either.
    EXPECT_TRUE(window.IsUndoEnabled());

    {
        DibReference file(MakePaintImage(16, 16, 24, 0x77));
        // The mark at (0, 0) of the file will show how far the reloaded pixels were scrolled.
        PixelAt(file.get(), 0, 0)[0] = 0x01;
        ASSERT_TRUE(file->SaveBmpFileW(path.c_str()));
    }
    ui.answers = {MBoxAnswer::No};
    // The file is valid this time, so only the No keeps the painted pixel.
    window.MenuReloadClick();
    EXPECT_EQ(PixelAt(image, 0, 0)[0], 0);

    ui.answers = {MBoxAnswer::Yes};
    window.MenuReloadClick();
    EXPECT_EQ(texture->dib, image) << "the image object stays, with new pixels";
    EXPECT_EQ(image->GetBitCount(), 32);
    // Scrolled by the total so far, as the other channels are.
    EXPECT_EQ(PixelAt(image, 3, 0)[0], 0x01);
    EXPECT_EQ(PixelAt(image, 0, 0)[0], 0x77);
    EXPECT_FALSE(window.IsUndoEnabled());
    EXPECT_TRUE(texture->edited);
    window.MenuUndoClick();
    EXPECT_EQ(PixelAt(image, 0, 0)[0], 0x77);

    // A file of another size is brought to the common size.
    {
        DibReference file(MakePaintImage(8, 8, 24, 0x55));
        ASSERT_TRUE(file->SaveBmpFileW(path.c_str()));
    }
    ui.answers = {MBoxAnswer::Yes};
    window.MenuReloadClick();
    EXPECT_EQ(image->GetWidth(), 16);
    EXPECT_EQ(image->GetHeight(), 16);
    EXPECT_EQ(PixelAt(image, 15, 15)[0], 0x55);
    // The map still records the file's own width, though its image is now 16 wide.
    EXPECT_EQ(texture->imageWidth, 8) << "the size recorded at the load";
}

// Undo restores the scroll totals with the pixels. If the total stayed at 4, the next answer of 4
// would count as no move at all.
TEST_F(PaintWindowTest, UndoingAScrollTakesItsTotalsBack)
{
    MTexture* texture = BindTexture(16, 16, 0x00);
    PixelAt(texture->dib, 0, 0)[0] = 0xEE;
    StartPainting();
    screen.scrollAnswer = ScrollAnswer{4, 2};
    window.MenuScrollClick();
    window.MenuUndoClick();
    EXPECT_EQ(PixelAt(texture->dib, 0, 0)[0], 0xEE);
    EXPECT_EQ(window.scrollX, 0);
    EXPECT_EQ(window.scrollY, 0);
    window.MenuScrollClick();
    EXPECT_EQ(screen.scrollRequests[1].x, 0);
    // The same answer moves by the full 4 again, since the total had gone back to 0.
    EXPECT_EQ(window.scrollX, 4);
}

TEST_F(PaintWindowTest, ReloadingATextureRefreshesTheAlphaTakenFromIt)
{
    TempFolder folder;
    const std::wstring path = folder.WideFile("glass.png");
    // All four bytes of a pixel are 0x40, so the file's alpha is 0x40 throughout.
    DibReference file(MakePaintImage(8, 8, 32, 0x40));
    ASSERT_TRUE(SaveImageFile(path.c_str(), file.get()));
    auto* texture = new MTexture;
    ASSERT_TRUE(texture->Load(path.c_str()));
    material->textureMapping = AddMap(texture, path);
    StartPainting();
    // No alpha map is bound, so the window has built the alpha channel from the texture's fourth
    // byte.
    ASSERT_TRUE(window.alphaFromTexture);
    DibStream* alpha = window.channels.alpha.image;
    // With the texture closed to edits, the click changes only the derived alpha channel.
    screen.edited[kPaintTexture] = false;
    screen.alphaLevel = 9;
    Click(1, 1);
    ASSERT_EQ(*PixelAt(alpha, 1, 1), 9);

    ui.answers = {MBoxAnswer::Yes};
    window.MenuReloadClick();
    EXPECT_EQ(window.channels.alpha.image, alpha);
    // The file's 0x40 has replaced the painted 9 in the same image object.
    EXPECT_EQ(*PixelAt(alpha, 1, 1), 0x40);
    // Saving puts the alpha channel back into the texture's file, so a stale 9 would turn up
    // there.
    window.SaveImages();
    DibStream reread;
    ASSERT_TRUE(LoadImageFile(path.c_str(), &reread));
    EXPECT_EQ(reread.GetPixelPtr(1, 1)[3], 0x40);
}
