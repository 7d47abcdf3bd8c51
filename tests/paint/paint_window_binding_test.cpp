// Binding the material's maps, the question before painting, saving and
// resizing.
#include "tests/paint/paint_window_scene.h"

#include "image/image_files.h"
#include "tests/image/image_tools.h"

namespace {

// The tests compare whole strings, so a change of wording in the window has to be repeated here.
const std::wstring kUnifyQuestion = L"異なるサイズのマッピング画像がありますが、サイズを統一しますか？";
const std::wstring kBeginQuestion = L"描画を開始しますか？";
const std::wstring kReadOnlyQuestion = L"読み込み専用のファイルがありますが続行しますか？";
const std::wstring kChangedQuestion = L"元のマッピング画像とはサイズが異なりますが、このまま作業を続けますか？";

// Stands in for the window's isMapReadOnly check and claims every map is read-only, which spares
// the tests real write-protected files.
bool AllReadOnly(const MMapping&)
{
    return true;
}

}  // namespace

TEST_F(PaintWindowTest, BindingTakesTheCurrentMaterialsMapsAndNamesThemInTheCaption)
{
    window.baseCaption = L"Paint";
    // With no map on the material the caption stays the base caption and the channel buttons stay
    // off.
    window.AttachMaterialImages(true);
    EXPECT_EQ(screen.caption, L"Paint");
    EXPECT_FALSE(screen.channelEnabled[kPaintTexture]);

    // One path uses forward slashes and the other backslashes: the caption must cut the folder off
    // at either.
    MTexture* texture = BindTexture(16, 16, 0xFF, L"/maps/wood.bmp");
    MBumpMap* bump = BindBump(16, 16, 0x80, L"C:\\maps\\wood_b.bmp");
    window.AttachMaterialImages(true);
    EXPECT_EQ(screen.caption, L"[wood.bmp][wood_b.bmp]");
    EXPECT_EQ(window.channels.texture.image, texture->dib);
    EXPECT_EQ(window.channels.bump.image, bump->dib);
    EXPECT_EQ(window.channels.alpha.image, nullptr);
    // One reference is the texture's own and one the channel's. Unbinding below has to give the
    // second one back, or the count would stay at 2.
    EXPECT_EQ(texture->dib->refCount, 2);
    EXPECT_TRUE(screen.channelEnabled[kPaintTexture]);
    EXPECT_FALSE(screen.channelEnabled[kPaintAlpha]);
    EXPECT_TRUE(screen.channelEnabled[kPaintBump]);
    // The parts stand in the order texture, alpha, bump; alpha is hidden because the material has
    // none.
    EXPECT_EQ(screen.visibleParts, (std::vector<bool>{true, false, true}));
    // Binding alone does not begin painting, so the commands that change pixels are still
    // disabled.
    EXPECT_FALSE(window.paintingMode);
    EXPECT_FALSE(screen.Enabled(kPaintCommandUndo));
    EXPECT_FALSE(screen.Enabled(kPaintCommandEffect));

    window.AttachMaterialImages(false);
    EXPECT_EQ(window.channels.texture.image, nullptr);
    EXPECT_EQ(texture->dib->refCount, 1);
    EXPECT_EQ(screen.caption, L"Paint");
    // Drawing with nothing bound has to show the notice in place of a picture.
    window.DrawCanvas();
    ASSERT_EQ(screen.notices.size(), 1u);
    EXPECT_EQ(screen.notices[0], L"現在の材質にはマッピング画像が|設定されていません");
    EXPECT_TRUE(screen.pictures.empty());
}

TEST_F(PaintWindowTest, TheQuestionFollowsThePriorityOfTheImagesState)
{
    MTexture* texture = BindTexture(32, 32, 0xFF);
    window.AttachMaterialImages(true);
    window.PreparePaintQuestion();
    EXPECT_EQ(window.pendingQuestion, kBeginQuestion);
    EXPECT_FALSE(window.unifyNeeded);

    // Changed against the size recorded at load, all images alike.
    texture->imageWidth = 64;
    window.PreparePaintQuestion();
    EXPECT_EQ(window.pendingQuestion, kChangedQuestion);

    // The changed size is still in place, so this shows the read-only question winning over it, as
    // that one won over the plain question to begin.
    window.isMapReadOnly = &AllReadOnly;
    window.PreparePaintQuestion();
    EXPECT_EQ(window.pendingQuestion, kReadOnlyQuestion);
}

TEST_F(PaintWindowTest, DifferentSizesAskToUnifyAndPresetTheLargerSize)
{
    BindTexture(256, 256, 0xFF);
    BindAlpha(128, 128, 0x40);
    window.AttachMaterialImages(true);
    // Answers are queued before the call that asks: the Yes is for the message box and
    // texSizeAnswer for the size dialog that follows it.
    ui.answers.push_back(MBoxAnswer::Yes);
    screen.texSizeAnswer = TexSizeAnswer{256, 256};
    window.PreparePaintQuestion();
    EXPECT_EQ(window.pendingQuestion, kUnifyQuestion);
    EXPECT_TRUE(window.unifyNeeded);
    // Asks the prepared question, then the size, brings the maps to that size and makes the
    // buffers; painting mode is on once this has gone through.
    EXPECT_TRUE(window.BeginPainting());

    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text, kUnifyQuestion);
    EXPECT_EQ(ui.boxes[0].caption, L"確認");
    EXPECT_EQ(ui.boxes[0].buttons, MBoxButtons::YesNo);
    ASSERT_EQ(screen.texSizeRequests.size(), 1u);
    const TexSizeRequest& request = screen.texSizeRequests[0];
    EXPECT_EQ(request.width, 256);
    EXPECT_EQ(request.height, 256);
    EXPECT_EQ(request.recordedWidth[0], 256);
    EXPECT_EQ(request.recordedWidth[1], 128);
    // -1 stands for a channel without a map, here bump.
    EXPECT_EQ(request.recordedWidth[2], -1);
    EXPECT_TRUE(window.paintingMode);
    EXPECT_EQ(window.channels.alpha.image->GetWidth(), 256);
    EXPECT_EQ(window.channels.alpha.image->GetHeight(), 256);
    EXPECT_EQ(window.channels.width, 256);
    // One byte per pixel, and a width of 256 is a multiple of four, so the rows have no padding to
    // count.
    EXPECT_EQ(window.channels.alpha.snapshotSize, size_t(256 * 256));
    EXPECT_TRUE(window.channels.HasBuffers());
}

TEST_F(PaintWindowTest, ACancelledUnificationLeavesPaintingOff)
{
    BindTexture(64, 64, 0xFF);
    BindBump(32, 64, 0x40);
    window.AttachMaterialImages(true);
    ui.answers.push_back(MBoxAnswer::Yes);
    window.PreparePaintQuestion();
    // No texSizeAnswer was set, which makes the dialog count as cancelled. BeginPainting returns
    // false and the bump map keeps its width of 32.
    EXPECT_FALSE(window.BeginPainting());
    EXPECT_FALSE(window.paintingMode);
    EXPECT_EQ(window.channels.bump.image->GetWidth(), 32);

    // Declined: nothing asked beyond the question, still not painting.
    ui.answers.push_back(MBoxAnswer::No);
    window.PreparePaintQuestion();
    // Declining the question returns true although painting stays off, so the result alone does
    // not tell whether painting began; paintingMode does.
    EXPECT_TRUE(window.BeginPainting());
    EXPECT_FALSE(window.paintingMode);
    // The one request is left from the cancelled attempt above.
    EXPECT_EQ(screen.texSizeRequests.size(), 1u);
}

TEST_F(PaintWindowTest, AReadOnlyMapStillUnifiesTheSizesBeforePainting)
{
    BindTexture(64, 64, 0xFF);
    BindAlpha(32, 32, 0x40);
    window.isMapReadOnly = &AllReadOnly;
    window.AttachMaterialImages(true);
    window.PreparePaintQuestion();
    EXPECT_EQ(window.pendingQuestion, kReadOnlyQuestion);

    // Yes to the read-only question, then the size dialog cancelled: no
    // painting with images of two sizes.
    ui.answers.push_back(MBoxAnswer::Yes);
    // The read-only question hides the one about sizes, but the size dialog must still come up
    // after the Yes, without a second message box.
    EXPECT_FALSE(window.BeginPainting());
    EXPECT_FALSE(window.paintingMode);
    ASSERT_EQ(screen.texSizeRequests.size(), 1u);
    EXPECT_EQ(screen.texSizeRequests[0].width, 64);

    ui.answers.push_back(MBoxAnswer::Yes);
    screen.texSizeAnswer = TexSizeAnswer{64, 64};
    // The question is prepared anew before the second attempt, as the maps still differ in size.
    window.PreparePaintQuestion();
    EXPECT_TRUE(window.BeginPainting());
    EXPECT_TRUE(window.paintingMode);
    EXPECT_EQ(window.channels.alpha.image->GetWidth(), 64);
    Click(63, 63);  // under the sanitizers: every buffer has the common size
    // The last pixel went from 0x40 to 255, so the enlarged alpha map is painted right into its
    // corner.
    EXPECT_EQ(*PixelAt(window.channels.alpha.image, 63, 63), 255);
}

TEST_F(PaintWindowTest, PushBuffersStayOnlyWhenTheSameThreeMapsAreBoundAgain)
{
    BindTexture(16, 16, 0xFF);
    BindAlpha(16, 16, 0xFF);
    BindBump(16, 16, 0xFF);
    StartPainting();
    window.MenuPushBufferClick();
    ASSERT_TRUE(window.channels.HasBackup());
    EXPECT_TRUE(screen.Enabled(kPaintCommandPopBuffer));

    ui.answers.push_back(MBoxAnswer::No);  // do not save
    window.AttachMaterialImages(true);
    EXPECT_TRUE(window.channels.HasBackup());
    EXPECT_TRUE(screen.Enabled(kPaintCommandPopBuffer));
    // Binding again ends painting even when the pushed buffers survive it.
    EXPECT_FALSE(window.paintingMode);

    // Without a bump map the buffers always go.
    material->bumpMapping = -1;
    window.AttachMaterialImages(true);
    EXPECT_FALSE(window.channels.HasBackup());
    EXPECT_FALSE(screen.Enabled(kPaintCommandPopBuffer));
}

TEST_F(PaintWindowTest, ReplacingPaintedMapsAsksToSaveThem)
{
    BindTexture(16, 16, 0xFF);
    StartPainting();
    // Counts from after the first start, so the question asked there does not disturb the
    // comparisons below.
    const size_t before = ui.boxes.size();
    window.AttachMaterialImages(true);  // the same map: no question
    EXPECT_EQ(ui.boxes.size(), before);

    StartPainting();
    BindTexture(16, 16, 0x00, L"other.bmp");
    // Queued after StartPainting, so that it meets the save question and not the one asked at the
    // start.
    ui.answers.push_back(MBoxAnswer::No);
    window.AttachMaterialImages(true);
    // Two more boxes: the question of the second StartPainting, and then the one about saving,
    // which is therefore the last.
    ASSERT_EQ(ui.boxes.size(), before + 2);
    EXPECT_EQ(ui.boxes.back().text, L"マッピング画像は変更されています。保存しますか？");
    EXPECT_EQ(screen.caption, L"[other.bmp]");
}

TEST_F(PaintWindowTest, SaveFailuresWarnPerMapAndKeepThemModified)
{
    TempFolder folder;
    MTexture* texture = BindTexture(16, 16, 0xFF, folder.WideFile("wood.bmp"));
    // No image writer knows this extension, so saving the bump map fails while the texture beside
    // it succeeds.
    MBumpMap* bump = BindBump(16, 16, 0x80, folder.WideFile("wood_b.nowriter"));
    StartPainting();
    // Starting to paint is enough to mark the maps as edited; no stroke has been made yet.
    EXPECT_TRUE(texture->edited);
    EXPECT_TRUE(bump->edited);
    window.SaveImages();
    // The flag is cleared map by map. The bump map keeps its flag after the failure, so its
    // changes still count as unsaved.
    EXPECT_FALSE(texture->edited);
    EXPECT_TRUE(bump->edited);
    ASSERT_EQ(ui.boxes.back().text, L"凸凹画像の保存に失敗しました");
    EXPECT_EQ(ui.boxes.back().caption, L"保存エラー");
    EXPECT_EQ(ui.boxes.back().icon, MBoxIcon::Warning);
    // The busy state goes on once and off once, also when one of the saves fails.
    EXPECT_EQ(ui.busyChanges, (std::vector<bool>{true, false}));
    EXPECT_TRUE(window.paintingMode);
    DibStream saved;
    ASSERT_TRUE(LoadImageFile(folder.WideFile("wood.bmp").c_str(), &saved));
    EXPECT_EQ(saved.GetWidth(), 16);
}

TEST_F(PaintWindowTest, AlphaFromA32BitTextureIsPaintedInBothAndMergedBackOnSave)
{
    TempFolder folder;
    const std::wstring path = folder.WideFile("glass.png");
    {
        // Writes a file whose alpha byte x * 16 + y differs for every pixel, so a shifted or
        // flipped extraction would show up in the checks below.
        DibReference source(MakePaintImage(8, 8, 32, 0x80));
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                PixelAt(source.get(), x, y)[3] = uint8_t(x * 16 + y);
        ASSERT_TRUE(SaveImageFile(path.c_str(), source.get()));
    }
    auto* texture = new MTexture;
    ASSERT_TRUE(texture->Load(path.c_str()));
    ASSERT_EQ(texture->imageBitCount, 32);
    material->textureMapping = AddMap(texture, path);
    // The material has no alpha map of its own, so the 32-bit texture's alpha is extracted into a
    // separate 8-bit image for the alpha channel.
    StartPainting();
    ASSERT_TRUE(window.alphaFromTexture);
    DibStream* alpha = window.channels.alpha.image;
    ASSERT_NE(alpha, nullptr);
    EXPECT_EQ(alpha->GetBitCount(), 8);
    EXPECT_EQ(*PixelAt(alpha, 3, 5), 3 * 16 + 5);

    screen.color = 0x102030;
    screen.alphaLevel = 200;
    // One click paints both channels: the level goes into the extracted image and also into the
    // texture's alpha byte.
    Click(2, 1);
    EXPECT_EQ(*PixelAt(alpha, 2, 1), 200);
    const uint8_t* painted = PixelAt(texture->dib, 2, 1);
    EXPECT_EQ(painted[3], 200);
    // The colour is 0xRRGGBB while the pixel is stored B, G, R, A, so byte 0 holds 0x30 and byte 2
    // holds 0x10.
    EXPECT_EQ(painted[0], 0x30);
    EXPECT_EQ(painted[2], 0x10);
    EXPECT_EQ(PixelAt(texture->dib, 3, 1)[3], 3 * 16 + 1);

    // Only the alpha channel's image is painted: the texture's alpha bytes
    // take it at the save.
    screen.edited[kPaintTexture] = false;
    screen.alphaLevel = 7;
    Click(4, 4);
    EXPECT_EQ(*PixelAt(alpha, 4, 4), 7);
    window.SaveImages();
    EXPECT_FALSE(texture->edited);
    DibStream reread;
    ASSERT_TRUE(LoadImageFile(path.c_str(), &reread));
    ASSERT_EQ(reread.GetBitCount(), 32);
    // Three origins meet in the saved alpha: 200 painted in both images, 7 painted in the
    // extracted one alone, and 5 * 16 + 6 = 86 never touched.
    EXPECT_EQ(reread.GetPixelPtr(2, 1)[3], 200);
    EXPECT_EQ(reread.GetPixelPtr(4, 4)[3], 7);
    EXPECT_EQ(reread.GetPixelPtr(5, 6)[3], 5 * 16 + 6);
    EXPECT_EQ(reread.GetPixelPtr(2, 1)[1], 0x20);

    // Bound again (as after an undo in the main window), the alpha painted
    // since the save is kept in the texture and extracted anew.
    Click(6, 6);
    ASSERT_EQ(*PixelAt(alpha, 6, 6), 7);
    window.AttachMaterialImages(true);
    ASSERT_TRUE(window.alphaFromTexture);
    // Without the merge before extraction this would read the old 6 * 16 + 6 = 102. It goes
    // through the channel because the alpha pointer dates from before the rebind.
    EXPECT_EQ(*PixelAt(window.channels.alpha.image, 6, 6), 7);
    EXPECT_EQ(PixelAt(texture->dib, 6, 6)[3], 7);

    // Unbinding frees the extracted image (the sanitizers see a leak else).
    window.AttachMaterialImages(false);
    EXPECT_FALSE(window.alphaFromTexture);
}
