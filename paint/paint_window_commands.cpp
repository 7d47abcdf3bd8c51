// The paint window's menu and zoom commands: reload, resize, scroll,
// effects, undo, the push buffer, the clipboard and the zoom steps.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "image/dib_stream.h"
#include "image/image_file_io.h"
#include "model/mapping.h"
#include "paint/effect_params.h"
#include "paint/paint_window.h"
#include "platform/ui_services.h"
#include "settings/language.h"

namespace {

const wchar_t* PaintCaption(const wchar_t* text)
{
    return GetLangText("PaintPanel", text);
}

// The image as the bytes of a BMP file, the clipboard's picture format.
bool WriteBitmapBytes(DibStream& image, std::vector<uint8_t>& bytes)
{
    char* buffer = nullptr;
    size_t length = 0;
    FILE* stream = open_memstream(&buffer, &length);
    if (!stream)
        return false;
    const bool written = image.WriteBmp(stream);
    const bool closed = std::fclose(stream) == 0;
    if (written && closed && buffer)
        bytes.assign(buffer, buffer + length);
    std::free(buffer);
    return written && closed && !bytes.empty();
}

bool ReadBitmapBytes(std::vector<uint8_t>& bytes, DibStream& image)
{
    if (bytes.empty())
        return false;
    FILE* stream = fmemopen(bytes.data(), bytes.size(), "rb");
    if (!stream)
        return false;
    const bool read = image.ReadBmp(stream, 0x3F);
    std::fclose(stream);
    return read && image.HasBits();
}

std::unique_ptr<MMapping> NewMappingOfKind(int kind)
{
    switch (kind) {
    case 1: return std::make_unique<MTexture>();
    case 2: return std::make_unique<MAlphaMap>();
    case 3: return std::make_unique<MBumpMap>();
    default: return nullptr;
    }
}

}  // namespace

void MPaintWindow::MenuFileClick()
{
    for (PaintCommand command : {kPaintCommandReload, kPaintCommandSave, kPaintCommandResize, kPaintCommandScroll,
                                 kPaintCommandEffect})
        screen.SetCommandEnabled(command, IsCommandEnabled(command));
}

void MPaintWindow::MenuEditClick()
{
    for (PaintCommand command : {kPaintCommandUndo, kPaintCommandPushBuffer, kPaintCommandPopBuffer,
                                 kPaintCommandCopy, kPaintCommandPaste})
        screen.SetCommandEnabled(command, IsCommandEnabled(command));
}

bool MPaintWindow::ReloadMapping(MMapping* map)
{
    DibStream* image = map->dib;
    std::unique_ptr<MMapping> fresh = NewMappingOfKind(map->GetKind());
    // Read beside the bound map, so a file that fails to load leaves the
    // painted image and the map as they were.
    if (!image || !fresh || map->fileName.empty() || !fresh->Load(map->fileName.c_str()) || !fresh->dib)
        return false;
    map->ReleaseDeviceTextures();
    image->Swap(*fresh->dib);
    map->fileTime = fresh->fileTime;
    map->imageWidth = fresh->imageWidth;
    map->imageHeight = fresh->imageHeight;
    map->imageBitCount = fresh->imageBitCount;
    map->edited = false;
    if (paintingMode) {
        image->Resize(channels.width, channels.height);
        if (scrollX != 0 || scrollY != 0)
            image->Scroll(scrollX, scrollY);
        // Changed against the file again by the common size and scroll.
        map->edited = true;
    }
    // The alpha channel taken from the texture follows the texture's file,
    // or the next save would write the old alpha over it.
    if (map == textureMap && alphaFromTexture && channels.alpha.image && image->GetBitCount() == 32) {
        if (DibStream* alpha = image->ExtractAlpha()) {
            channels.alpha.image->Swap(*alpha);
            alpha->Release();
        }
    }
    return true;
}

void MPaintWindow::MenuReloadClick()
{
    MMapping* map = GetEditedMapping();
    if (!map || !map->dib)
        return;
    if (AskQuestion(GetLangText("MapReload", L"マッピング画像を読み直しますか？"), PaintCaption(L"確認"),
                    MBoxButtons::YesNo) != MBoxAnswer::Yes)
        return;
    {
        MBusyCursor busy;
        if (!ReloadMapping(map))
            return;
    }
    // The snapshot holds pixels of the image before the reload.
    SetUndoEnabled(false);
    UpdateCaption();
    DrawCanvas();
    screen.OnImageChanged();
}

void MPaintWindow::MenuSaveClick()
{
    SaveImages();
}

void MPaintWindow::MenuResizeClick()
{
    for (const PaintChannel* channel : {&channels.texture, &channels.alpha, &channels.bump}) {
        if (channel->image && channel->image->HasBits()) {
            ResizeImages(channel->image->GetWidth(), channel->image->GetHeight());
            return;
        }
    }
}

void MPaintWindow::MenuScrollClick()
{
    if (!channels.HasImage() || channels.width <= 0 || channels.height <= 0)
        return;
    ScrollRequest request;
    request.minX = 1 - channels.width;
    request.maxX = channels.width - 1;
    request.minY = 1 - channels.height;
    request.maxY = channels.height - 1;
    request.x = scrollX;
    request.y = scrollY;
    const std::optional<ScrollAnswer> answer = screen.AskScroll(request);
    if (!answer)
        return;
    TakeUndoSnapshot();
    const auto total = [](double value, int limit) {
        const double cut = std::trunc(value);
        return int32_t(cut < -limit ? -limit : cut > limit ? limit : cut);
    };
    const int32_t tx = total(answer->x, channels.width - 1), ty = total(answer->y, channels.height - 1);
    for (PaintChannel* channel : {&channels.texture, &channels.alpha, &channels.bump})
        if (channel->image)
            channel->image->Scroll(tx - scrollX, ty - scrollY);
    scrollX = tx;
    scrollY = ty;
    DrawCanvas();
    screen.OnImageChanged();
}

void MPaintWindow::MenuEffectClick()
{
    DibStream* image = GetEditedImage();
    if (!image || !image->HasBits())
        return;
    const std::optional<EffectParams> params = screen.AskEffect(image);
    if (!params)
        return;
    {
        MBusyCursor busy;
        ApplyEffect(*params, nullptr, nullptr, image);
    }
    // No snapshot is taken for an effect: the old one would undo it.
    SetUndoEnabled(false);
    DrawCanvas();
    screen.OnImageChanged();
}

void MPaintWindow::MenuUndoClick()
{
    if (!undoEnabled || !channels.RestoreSnapshots())
        return;
    // An undone scroll takes its totals back too, so a later reload lines
    // up with the other channels.
    scrollX = snapshotScrollX;
    scrollY = snapshotScrollY;
    SetUndoEnabled(false);
    DrawCanvas();
    screen.OnImageChanged();
}

void MPaintWindow::MenuPushBufferClick()
{
    if (!channels.HasImage())
        return;
    channels.PushBackups();
    screen.SetCommandEnabled(kPaintCommandPopBuffer, channels.HasBackup());
}

void MPaintWindow::MenuPopBufferClick()
{
    if (!channels.PopBackups())
        return;
    // The snapshot predates the popped pixels (and may be of another size).
    SetUndoEnabled(false);
    UpdateScrollBars();
    DrawCanvas();
    screen.OnImageChanged();
}

void MPaintWindow::MenuCopyClick()
{
    const wchar_t* caption = PaintCaption(L"コピーエラー");
    DibStream* image = GetEditedImage();
    if (!image || !image->HasBits()) {
        ShowMessageBox(GetLangText("MapFailCopy", L"画像が指定されていません"), caption, MBoxIcon::Warning);
        return;
    }
    std::vector<uint8_t> bytes;
    if (!WriteBitmapBytes(*image, bytes) || !GetUiServices().OfferClipboardData(kPaintBitmapMimeType, bytes))
        ShowMessageBox(GetLangText("MapFailCopy", L"クリップボードへの転送に失敗しました"), caption,
                       MBoxIcon::Warning);
}

bool MPaintWindow::PasteBitmap(DibStream& viewed)
{
    std::vector<uint8_t> bytes;
    DibStream picture;
    if (!GetUiServices().ReadClipboardData(kPaintBitmapMimeType, bytes) || !ReadBitmapBytes(bytes, picture))
        return false;
    // Only the part that lands in the image is converted: a small block can
    // describe a picture far larger than the image (run-length rows).
    if (picture.GetWidth() > viewed.GetWidth() || picture.GetHeight() > viewed.GetHeight()) {
        const std::unique_ptr<DibStream> part(picture.CopyRect(0, 0, std::min(picture.GetWidth(), viewed.GetWidth()),
                                                               std::min(picture.GetHeight(), viewed.GetHeight())));
        if (!part)
            return false;
        picture.Swap(*part);
    }
    const int bitCount = viewed.GetBitCount();
    // A paletted picture's indices stand for its own palette's colours: into
    // a grey map they go through those colours to grey levels.
    if (bitCount <= 8 && picture.GetBitCount() <= 8 && !picture.ConvertBitCount(24, 0))
        return false;
    if (picture.GetBitCount() != bitCount && !picture.ConvertBitCount(bitCount, 0))
        return false;
    const int rows = std::min(picture.GetHeight(), viewed.GetHeight());
    const int64_t rowBytes =
        std::min(DibStrideFor(picture.GetWidth(), bitCount), DibStrideFor(viewed.GetWidth(), bitCount));
    const int64_t usedBytes = (int64_t(std::min(picture.GetWidth(), viewed.GetWidth())) * bitCount + 7) / 8;
    for (int y = 0; y < rows; ++y)
        std::copy_n(picture.GetRowPtr(y), std::min(rowBytes, usedBytes), viewed.GetRowPtr(y));
    return true;
}

void MPaintWindow::MenuPasteClick()
{
    const wchar_t* caption = PaintCaption(L"ペーストエラー");
    DibStream* viewed = GetEditedImage();
    if (!viewed || !viewed->HasBits()) {
        ShowMessageBox(GetLangText("MapFailPaste", L"画像が指定されていません"), caption, MBoxIcon::Warning);
        return;
    }
    if (!paintingMode) {
        PreparePaintQuestion();
        // Declined or cancelled: the paste would write outside painting mode
        // and never be offered for saving.
        if (!BeginPainting() || !paintingMode)
            return;
        viewed = GetEditedImage();
    }
    if (!GetUiServices().HasClipboardData(kPaintBitmapMimeType)) {
        ShowMessageBox(GetLangText("MapFailPaste", L"クリップボードに有効な画像がありません"), caption,
                       MBoxIcon::Warning);
        return;
    }
    TakeUndoSnapshot();
    if (!PasteBitmap(*viewed))
        ShowMessageBox(GetLangText("MapFailPaste", L"クリップボードからの転送に失敗しました"), caption,
                       MBoxIcon::Warning);
    DrawCanvas();
    screen.OnImageChanged();
}

int32_t MPaintWindow::ZoomOfPosition(double position)
{
    return int32_t(std::lround(std::exp2(position) * kPaintZoomUnit));
}

double MPaintWindow::ZoomPosition(int32_t zoomFactor)
{
    return std::log2(double(zoomFactor) / kPaintZoomUnit);
}

std::wstring MPaintWindow::ZoomText(int32_t zoomFactor)
{
    wchar_t text[32];
    const double percent = double(zoomFactor) / kPaintZoomUnit * 100.0;
    std::swprintf(text, 32, zoomFactor >= kPaintZoomUnit ? L"%.0f%%" : L"%.1f%%", percent);
    return text;
}

void MPaintWindow::TrackZoomChange(double position)
{
    zoomPosition = std::clamp(position, kPaintZoomMinPosition, kPaintZoomMaxPosition);
    zoom = ZoomOfPosition(zoomPosition);
    ApplyZoom();
}

void MPaintWindow::BtnZoomOutClick()
{
    TrackZoomChange(std::max(std::ceil(zoomPosition - 1.0), kPaintZoomMinPosition));
}

void MPaintWindow::BtnZoomInClick()
{
    TrackZoomChange(std::min(std::floor(zoomPosition + 1.0), kPaintZoomMaxPosition));
}

void MPaintWindow::ApplyZoom()
{
    zoomPosition = ZoomPosition(zoom);
    screen.SetZoomDisplay(zoomPosition, ZoomText(zoom));
    UpdateScrollBars();
}
