// Binding the material's images, the question before painting, saving and
// resizing the bound images.
#include <algorithm>

#include "image/dib_stream.h"
#include "model/document.h"
#include "model/mapping.h"
#include "model/material.h"
#include "paint/paint_window.h"
#include "platform/ui_services.h"
#include "settings/language.h"

namespace {

// Accepts both separators by cutting after the last of either: "maps\skin/face.bmp" gives
// "face.bmp". A path without a separator comes back whole, and one that ends in a separator gives
// an empty name.
std::wstring FileNameOnly(const std::wstring& path)
{
    const size_t cut = path.find_last_of(L"/\\");
    return cut == std::wstring::npos ? path : path.substr(cut + 1);
}

// The image must not be null; callers test that first.
bool SameSize(const DibStream* image, int width, int height)
{
    return image->GetWidth() == width && image->GetHeight() == height;
}

}  // namespace

bool MPaintWindow::IsMapFileReadOnly(const MMapping& map)
{
    return map.IsReadOnly();
}

// Takes a reference for the channel but does not release the image it held before, so
// ReleaseImages has to run first. A null image simply leaves the channel empty.
void MPaintWindow::BindImage(PaintChannel& channel, DibStream* image)
{
    channel.image = image;
    if (image)
        image->AddRef();
}

void MPaintWindow::ReleaseImages()
{
    // The extracted alpha image carries the window's own reference besides
    // the bound one, so its last release frees it.
    if (alphaFromTexture && channels.alpha.image)
        channels.alpha.image->Release();
    // Cleared only after the extra release above, which depends on it. With the flag down and the
    // pointers nulled below, a second call releases nothing twice.
    alphaFromTexture = false;
    for (PaintChannel* channel : {&channels.texture, &channels.alpha, &channels.bump}) {
        if (channel->image)
            channel->image->Release();
        channel->image = nullptr;
    }
}

// The order matters: the save question and the alpha write-back still need the old maps and
// images, so they come before the release, and the member pointers change only after the
// comparisons with the new maps. Whatever the outcome, painting mode is off at the end and has to
// be entered again through BeginPainting.
void MPaintWindow::AttachMaterialImages(bool enable)
{
    // Read through the double pointer on each call, so a document exchanged behind it is picked up
    // here.
    MDocument* document = documentRef ? *documentRef : nullptr;
    MMaterial* material = enable && document ? document->getCurrentMaterial() : nullptr;
    MMapping* newTexture = material ? document->getMapping(material->textureMapping) : nullptr;
    MMapping* newAlpha = material ? document->getMapping(material->alphaMapping) : nullptr;
    MMapping* newBump = material ? document->getMapping(material->bumpMapping) : nullptr;

    // A slot that was empty and now gains a map does not count as replaced, since no painted map
    // is lost by it.
    const bool replaced = (textureMap && textureMap != newTexture) || (alphaMap && alphaMap != newAlpha) ||
                          (bumpMap && bumpMap != newBump);
    if (paintingMode && replaced)
        AskSaveImages();

    // Paint that only the extracted alpha image holds goes back into the
    // texture's alpha bytes, where binding the texture again finds it.
    if (paintingMode && alphaFromTexture && channels.texture.image && channels.alpha.image)
        channels.texture.image->SetAlpha(channels.alpha.image);
    ReleaseImages();

    // Backups survive only if all three maps are present and are the very ones already bound;
    // otherwise they could be popped over another map's image.
    const bool same = newTexture && newAlpha && newBump && newTexture == textureMap && newAlpha == alphaMap &&
                      newBump == bumpMap;
    if (!same)
        channels.DropBackups();
    screen.SetCommandEnabled(kPaintCommandPopBuffer, channels.HasBackup());

    textureMap = newTexture;
    alphaMap = newAlpha;
    bumpMap = newBump;
    BindImage(channels.texture, textureMap ? textureMap->dib : nullptr);
    if (alphaMap) {
        // A real alpha map takes precedence over the texture's own alpha bytes. Extraction is
        // tried only without one, and only if both the mapping's recorded depth and the loaded
        // image are 32-bit.
        BindImage(channels.alpha, alphaMap->dib);
    } else if (textureMap && textureMap->dib && textureMap->imageBitCount == 32 &&
               textureMap->dib->GetBitCount() == 32) {
        DibStream* alpha = textureMap->dib->ExtractAlpha();
        if (alpha) {
            BindImage(channels.alpha, alpha);
            // Set only once an image was really extracted. ReleaseImages then drops two
            // references, the one that came with the extraction and the one BindImage added.
            alphaFromTexture = true;
        }
    }
    BindImage(channels.bump, bumpMap ? bumpMap->dib : nullptr);

    // The buffers belonged to the images just released; painting mode makes
    // them anew at the common size.
    channels.FreeBuffers();
    paintingMode = false;
    strokeMode = kStrokeNone;
    strokeState = kStrokeIdle;
    // May point to an image whose reference was just given up, so it must not outlive the
    // rebinding.
    lastTouched = nullptr;
    UpdateChannelControls();
    UpdateScrollBars();
    // The snapshots went with FreeBuffers, so there is nothing left to undo to.
    SetUndoEnabled(false);
    UpdateCaption();
}

// Goes by the images rather than the maps, so an alpha image extracted from the texture can be
// viewed like a mapped one.
void MPaintWindow::UpdateChannelControls()
{
    screen.SetVisibleParts(channels.texture.image != nullptr, channels.alpha.image != nullptr,
                           channels.bump.image != nullptr);
    for (PaintChannelIndex channel : {kPaintTexture, kPaintAlpha, kPaintBump})
        screen.SetChannelEnabled(channel, GetChannelImage(channel) != nullptr);
}

// Joins the bound file names, as in "[skin.bmp][skin_a.bmp]". It also refreshes two commands that
// depend on paintingMode, so call it after that flag has changed.
void MPaintWindow::UpdateCaption()
{
    std::wstring caption;
    for (MMapping* map : {textureMap, alphaMap, bumpMap})
        if (map)
            caption += L"[" + FileNameOnly(map->fileName) + L"]";
    screen.SetCaption(caption.empty() ? baseCaption : caption);
    screen.SetCommandEnabled(kPaintCommandEffect, paintingMode);
    screen.SetCommandEnabled(kPaintCommandPushBuffer, paintingMode);
}

void MPaintWindow::PreparePaintQuestion()
{
    const DibStream* texture = channels.texture.image;
    // An extracted alpha image has the texture's size by its making.
    const DibStream* others[] = {alphaFromTexture ? nullptr : channels.alpha.image, channels.bump.image};
    int width = 0, height = 0;
    bool haveSize = false, sizesDiffer = false;
    // The first image sets the size, and each later one that differs raises width and height
    // separately. For example, 256x512 followed by 512x256 gives 512x512, a size neither image
    // has.
    auto take = [&](const DibStream* image) {
        if (!image)
            return;
        if (!haveSize) {
            width = image->GetWidth();
            height = image->GetHeight();
            haveSize = true;
        } else if (!SameSize(image, width, height)) {
            width = std::max(width, image->GetWidth());
            height = std::max(height, image->GetHeight());
            sizesDiffer = true;
        }
    };
    take(texture);
    for (const DibStream* image : others)
        take(image);

    bool sizeChanged = false, readOnly = false;
    for (MMapping* map : {textureMap, alphaMap, bumpMap}) {
        if (!map)
            continue;
        // Compares the loaded image with the size recorded in its mapping, which is a different
        // matter from the images differing among themselves.
        if (map->dib && !SameSize(map->dib, map->imageWidth, map->imageHeight))
            sizeChanged = true;
        if (isMapReadOnly(*map))
            readOnly = true;
    }
    channels.width = width;
    channels.height = height;
    // Painting needs every image at the common size, whichever question is
    // asked: a read-only map must not let differing sizes through.
    unifyNeeded = sizesDiffer;
    // Only one question is asked, in order of precedence: a read-only file, then a size changed
    // from the record while the images agree, then differing sizes, then the plain start.
    if (readOnly)
        pendingQuestion = GetLangText("MapReadOnly", L"読み込み専用のファイルがありますが続行しますか？");
    else if (sizeChanged && !sizesDiffer)
        pendingQuestion =
            GetLangText("MapChgedSize", L"元のマッピング画像とはサイズが異なりますが、このまま作業を続けますか？");
    else if (sizesDiffer)
        pendingQuestion = GetLangText("MapUnifySize", L"異なるサイズのマッピング画像がありますが、サイズを統一しますか？");
    else
        pendingQuestion = GetLangText("PaintBegin", L"描画を開始しますか？");
}

// Answering No returns true with paintingMode untouched, so the result alone does not tell whether
// painting began. Expects PreparePaintQuestion to have set the question, the common size and
// unifyNeeded.
bool MPaintWindow::BeginPainting()
{
    if (AskQuestion(pendingQuestion, GetLangText("PaintPanel", L"確認"), MBoxButtons::YesNo) != MBoxAnswer::Yes)
        return true;
    if (unifyNeeded && !ResizeImages(channels.width, channels.height))
        return false;
    unifyNeeded = false;
    channels.AllocBuffers(channels.width, channels.height);
    scrollX = scrollY = 0;
    MarkMapsEdited();
    paintingMode = true;
    UpdateCaption();
    return true;
}

// Maps count as edited from the moment painting starts or a resize is done, not from the first
// stroke. SaveImages clears the flag for each map it saves.
void MPaintWindow::MarkMapsEdited()
{
    for (MMapping* map : {textureMap, alphaMap, bumpMap})
        if (map)
            map->edited = true;
}

void MPaintWindow::AskSaveImages()
{
    if (!paintingMode || (!textureMap && !alphaMap && !bumpMap))
        return;
    if (AskQuestion(GetLangText("MapSave", L"マッピング画像は変更されています。保存しますか？"),
                    GetLangText("PaintPanel", L"確認"), MBoxButtons::YesNo) == MBoxAnswer::Yes)
        SaveImages();
}

void MPaintWindow::SaveImages()
{
    if (!channels.HasImage())
        return;
    MBusyCursor busy;
    // The extracted alpha has no mapping in the table below, so its pixels must be in the texture
    // before the texture map is saved.
    if (alphaFromTexture && channels.texture.image && channels.alpha.image)
        channels.texture.image->SetAlpha(channels.alpha.image);
    struct Saved {
        MMapping* map;
        const char* key;
        const wchar_t* text;
    };
    const Saved saves[] = {{textureMap, "MapFSTex", L"模様画像の保存に失敗しました"},
                           {alphaMap, "MapFSAlpha", L"透明画像の保存に失敗しました"},
                           {bumpMap, "MapFSBump", L"凸凹画像の保存に失敗しました"}};
    for (const Saved& save : saves) {
        if (!save.map)
            continue;
        // Each map is saved on its own: a failure shows that map's message and leaves it marked
        // edited, and the loop goes on to the next.
        if (save.map->Save())
            save.map->edited = false;
        else
            ShowMessageBox(GetLangText(save.key, save.text), GetLangText("PaintPanel", L"保存エラー"),
                           MBoxIcon::Warning);
    }
}

// The dialog comes before any change, so cancelling leaves images, buffers and mode as they were.
bool MPaintWindow::ResizeImages(int width, int height)
{
    TexSizeRequest request;
    request.width = width;
    request.height = height;
    const MMapping* maps[] = {textureMap, alphaMap, bumpMap};
    // The slots are 0 texture, 1 alpha and 2 bump; an unbound map leaves its slot at the request's
    // defaults.
    for (int k = 0; k < 3; ++k) {
        if (maps[k]) {
            request.recordedWidth[k] = maps[k]->imageWidth;
            request.recordedHeight[k] = maps[k]->imageHeight;
        }
    }
    const std::optional<TexSizeAnswer> answer = screen.AskTexSize(request);
    if (!answer)
        return false;
    // Each side is limited separately, so an answer of 32x5000 becomes 64x4096.
    const int newWidth = std::clamp(answer->width, 64, 4096), newHeight = std::clamp(answer->height, 64, 4096);
    {
        MBusyCursor busy;
        for (PaintChannel* channel : {&channels.texture, &channels.alpha, &channels.bump})
            if (channel->image)
                channel->image->Resize(newWidth, newHeight);
    }
    MarkMapsEdited();
    paintingMode = true;
    scrollX = scrollY = 0;
    // Comes after the resizing because each snapshot is allocated to its image's byte size. The
    // old snapshots are gone with this, hence undo is switched off next.
    channels.AllocBuffers(newWidth, newHeight);
    SetUndoEnabled(false);
    UpdateScrollBars();
    UpdateCaption();
    screen.OnImageChanged();
    return true;
}

void MPaintWindow::ViewChannelChanged()
{
    UpdateScrollBars();
    DrawCanvas();
}
