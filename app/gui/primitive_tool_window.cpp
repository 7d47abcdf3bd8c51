/*
 * Gives tools access to the primitive dialog without handling the dialog class themselves. Calls
 * fetch it through GetDlgPrimitive each time and pass straight on, while GetGlyph also converts
 * pictures and caches them, and ShowWindow also places the window.
 */
#include "app/gui/primitive_tool_window.h"

#include <QCheckBox>

#include "app/gui/form_main.h"
#include "image/dib_stream.h"
#include "image/gui/clipboard_bitmap.h"
#include "operations/gui/dlg_primitive.h"
#include "tools/modelling/command_primitive_process.h"

MPrimitiveToolWindow::MPrimitiveToolWindow() = default;
// Defaulted here because destroying the cached glyphs needs the full DibStream type, which this
// file includes.
MPrimitiveToolWindow::~MPrimitiveToolWindow() = default;

PrimitiveCreator* MPrimitiveToolWindow::GetCreator(int type)
{
    return GetDlgPrimitive()->GetCreator(type);
}

void MPrimitiveToolWindow::SetControlsFromCreator(int type)
{
    GetDlgPrimitive()->SetControlsFromCreator(type);
}

MObject* MPrimitiveToolWindow::CreatePrimitive(const MPoint& position, int type)
{
    return GetDlgPrimitive()->CreatePrimitive(position, type);
}

int MPrimitiveToolWindow::GetPrimitiveType() const
{
    return GetDlgPrimitive()->GetPrimitiveType();
}

void MPrimitiveToolWindow::SetPrimitiveType(int type)
{
    GetDlgPrimitive()->SetPrimitiveType(type);
}

MPoint MPrimitiveToolWindow::GetPrimitiveSize() const
{
    MPoint size;
    GetDlgPrimitive()->GetPrimitiveSize(size);
    return size;
}

void MPrimitiveToolWindow::SetPrimitiveSize(const MPoint& size)
{
    GetDlgPrimitive()->SetPrimitiveSize(size);
}

void MPrimitiveToolWindow::SetChangeCallback(std::function<void()> notify)
{
    GetDlgPrimitive()->SetChangeCallback(
        [notify = std::move(notify)](TDlgPrimitive*) {
            if (notify)
                notify();
        },
        GetCommandPrimitiveProcess());
}

bool MPrimitiveToolWindow::GetCheckNewObject() const
{
    return GetDlgPrimitive()->CheckNewObject->isChecked();
}

bool MPrimitiveToolWindow::GetCheckMaterial() const
{
    return GetDlgPrimitive()->CheckMaterial->isChecked();
}

bool MPrimitiveToolWindow::GetCheckLocal() const
{
    return GetDlgPrimitive()->CheckLocal->isChecked();
}

DibStream* MPrimitiveToolWindow::GetGlyph(int index)
{
    // An index outside the cache gives null, so callers must be ready for that.
    if (index < 0 || index >= int(glyphs.size()))
        return nullptr;
    std::unique_ptr<DibStream>& glyph = glyphs[size_t(index)];
    if (!glyph) {
        const QImage image = GetDlgPrimitive()->Glyph(index).toImage();
        // The stream enters the cache only after a successful conversion; after a failure the slot
        // stays empty and the next call tries again.
        auto made = std::make_unique<DibStream>();
        if (image.isNull() || !CopyBitmapToDib(made.get(), &image))
            return nullptr;
        glyph = std::move(made);
    }
    // The cache keeps ownership, so callers must not delete the stream.
    return glyph.get();
}

void MPrimitiveToolWindow::ShowWindow()
{
    TDlgPrimitive* window = GetDlgPrimitive();
    // Placed before it is shown, so that it does not jump on screen. Without a main window the
    // dialog opens where it stands.
    if (FormMain)
        FormMain->PlaceOnceBeside(*window);
    window->show();
    window->raise();
}

void MPrimitiveToolWindow::HideWindow()
{
    GetDlgPrimitive()->hide();
}
