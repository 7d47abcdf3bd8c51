// The main window's side of texture painting: the paint window made at
// start, its menu item kept in step with it, and the views redrawn when it
// changed the current material's images.
#include <QAction>

#include "app/gui/form_main.h"
#include "model/document.h"
#include "model/mapping.h"
#include "model/material.h"
#include "paint/command_map_paint_process.h"
#include "paint/gui/form_brush.h"
#include "paint/gui/form_paint.h"
#include "ui/gui/form_color.h"
#include "ui/gui/ui_font.h"

void TFormMain::CreatePaintWindow()
{
    FormPaint = new TFormPaint(this);
    SetFormFont(FormPaint);
    FormPaint->OnShowPanel = [this](QObject*) { PaintPanelShown(); };
    FormPaint->OnClosePanel = [this](QObject*) { PaintPanelClosed(); };
    FormPaint->OnImageChanged = [this](QObject*) { RefreshPaintedTextures(); };
    FormPaint->SetDocumentRef(&documentRef);
    GetCommandMapPaintProcess()->strokeTarget = &FormPaint->StrokeTarget();
    QAction* item = FindAction("MenuPaintPanel");
    item->setEnabled(true);
    connect(item, &QAction::triggered, this, [this] { MenuPaintPanelClick(); });
}

void TFormMain::MenuPaintPanelClick()
{
    // The item's check has already toggled.
    if (!FindAction("MenuPaintPanel")->isChecked()) {
        FormPaint->close();
        return;
    }
    SyncPaintWindow(true);
    FormPaint->show();
}

void TFormMain::PaintPanelShown()
{
    // Its companion panels placed with it, so that they open clear of it
    // and of each other whenever they are shown.
    PlaceOnceBeside(*FormPaint);
    PlaceOnceBeside(FormPaint->GetFormBrush());
    PlaceOnceBeside(FormPaint->GetFormColorPalette());
    PlaceOnceBeside(FormPaint->GetFormColor());
    FindAction("MenuPaintPanel")->setChecked(true);
}

void TFormMain::PaintPanelClosed() { FindAction("MenuPaintPanel")->setChecked(false); }

void TFormMain::RefreshPaintedTextures()
{
    const MMaterial* material = document->getCurrentMaterial();
    if (!material)
        return;
    bool released = false;
    for (int index : {material->textureMapping, material->alphaMapping, material->bumpMapping})
        if (MMapping* map = index >= 0 ? document->getMapping(index) : nullptr) {
            if (!released) {
                activePane = 0;
                document->setCurrentView(0);
            }
            map->ReleaseDeviceTextures();
            released = true;
        }
    if (released)
        RedrawView(0);
}

void TFormMain::SyncPaintWindow(bool flag)
{
    if (FormPaint)
        FormPaint->AttachMaterialImages(flag);
}
