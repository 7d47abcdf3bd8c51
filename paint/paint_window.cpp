/*
 * Answers which image, mapping and painted bit belong to a channel, and whether a command may run
 * now. Lookups for the viewed channel ask the screen each time, so nothing here goes stale when
 * the view changes. The undo flag is kept in step with the screen's undo command by going through
 * one setter.
 */
#include "paint/paint_window.h"

#include "image/dib_stream.h"
#include "model/mapping.h"
#include "platform/ui_services.h"

MPaintWindow::MPaintWindow(MPaintWindowScreen& screenIn) : screen(screenIn) {}

MPaintWindow::~MPaintWindow()
{
    // The channels hold plain pointers they do not own, so the references taken in BindImage have
    // to be given back here.
    ReleaseImages();
}

void MPaintWindow::SetUndoEnabled(bool enabled)
{
    undoEnabled = enabled;
    screen.SetCommandEnabled(kPaintCommandUndo, enabled);
}

// Has to run before the pixels change, because the snapshot copies the images as they stand and
// blends are recomputed from it.
void MPaintWindow::TakeUndoSnapshot()
{
    channels.TakeSnapshots();
    snapshotScrollX = scrollX;
    snapshotScrollY = scrollY;
    SetUndoEnabled(true);
}

DibStream* MPaintWindow::GetChannelImage(PaintChannelIndex channel) const
{
    switch (channel) {
    case kPaintTexture: return channels.texture.image;
    case kPaintAlpha: return channels.alpha.image;
    case kPaintBump: return channels.bump.image;
    }
    return nullptr;
}

MMapping* MPaintWindow::GetChannelMapping(PaintChannelIndex channel) const
{
    switch (channel) {
    case kPaintTexture: return textureMap;
    case kPaintAlpha: return alphaMap;
    case kPaintBump: return bumpMap;
    }
    return nullptr;
}

DibStream* MPaintWindow::GetEditedImage() const
{
    return GetChannelImage(screen.GetViewedChannel());
}

MMapping* MPaintWindow::GetEditedMapping() const
{
    return GetChannelMapping(screen.GetViewedChannel());
}

PaintChannel* MPaintWindow::ViewedChannel()
{
    switch (screen.GetViewedChannel()) {
    case kPaintTexture: return &channels.texture;
    case kPaintAlpha: return &channels.alpha;
    case kPaintBump: return &channels.bump;
    }
    return nullptr;
}

int MPaintWindow::ViewedChannelBit() const
{
    switch (screen.GetViewedChannel()) {
    case kPaintTexture: return kPaintedTexture;
    case kPaintAlpha: return kPaintedAlpha;
    case kPaintBump: return kPaintedBump;
    }
    return 0;
}

bool MPaintWindow::IsCommandEnabled(PaintCommand command) const
{
    switch (command) {
    case kPaintCommandReload: return channels.HasImage();
    case kPaintCommandSave:
    case kPaintCommandResize:
    case kPaintCommandScroll:
    case kPaintCommandEffect:
    case kPaintCommandPushBuffer: return paintingMode;
    case kPaintCommandUndo: return undoEnabled;
    // Depends on the backup alone, not on painting mode: AttachMaterialImages ends that mode but
    // keeps the backups when the same three maps are bound again.
    case kPaintCommandPopBuffer: return channels.HasBackup();
    case kPaintCommandCopy: return GetEditedImage() != nullptr;
    case kPaintCommandPaste:
        return GetEditedImage() != nullptr && GetUiServices().HasClipboardData(kPaintBitmapMimeType);
    case kPaintCommandCount: break;
    }
    return false;
}
