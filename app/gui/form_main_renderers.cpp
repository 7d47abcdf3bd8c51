// The renderer of each view pane: the software rasterizer and the GDI lines
// draw into the client panel's buffer, OpenGL and the Direct3D stand-in into
// a view laid over the panel, which then receives the pane's paint and mouse
// events. The renderer menus switch them; the probes enable their items.
// The paint window's changes of a map drop the device textures made of it.
#include <QAction>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QScreen>

#include "app/gui/form_main.h"
#include "app/gui/pane_overlay.h"
#include "model/document.h"
#include "model/mapping.h"
#include "model/material.h"
#include "render/direct3d/gui/d3d9_paint_box.h"
#include "render/direct3d/gui/dlg_d3d_info.h"
#include "render/opengl/gui/gl_paint_box.h"
#include "settings/language.h"
#include "settings/settings_record.h"
#include "ui/gui/max_button.h"
#include "ui/gui/paint_panel.h"
#include "ui/gui/ui_font.h"
#include "ui/gui/vcl_align_layout.h"

namespace {

int ScreenDepth()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->depth() : 0;
}

// A right press on the popup's Direct3D item asks for the adapter's memory
// instead of choosing the renderer.
class TD3DItemRightPress : public QObject {
public:
    TD3DItemRightPress(TFormMain* form, QMenu* popup, QAction* item) : QObject(form), form(form), popup(popup), item(item)
    {
        popup->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease &&
            type != QEvent::MouseButtonDblClick)
            return false;
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::RightButton || popup->actionAt(mouse->position().toPoint()) != item ||
            !item->isEnabled())
            return false;
        if (type == QEvent::MouseButtonPress) {
            popup->close();
            form->BtnD3DMouseDown();
        }
        return true;
    }

private:
    TFormMain* form;
    QMenu* popup;
    QAction* item;
};

} // namespace

void TFormMain::SetPaneControl(QWidget* control)
{
    Pane& p = panes[activePane];
    p.displayControl = control;
    if (control && control != p.clientPanel)
        SetPanesCursor(p.clientPanel->cursor());
}

void TFormMain::SetPanesCursor(const QCursor& cursor)
{
    for (Pane& p : panes) {
        if (!p.displayControl)
            continue;
        p.displayControl->setCursor(cursor);
        if (p.displayControl != p.clientPanel)
            p.clientPanel->setCursor(cursor);
    }
}

void TFormMain::ReleasePaneRenderer()
{
    ReleaseDocumentTextures();
    const int kind = panes[activePane].rendererKind;
    if (kind == 5)
        ReleaseOpenGLView();
    else if (kind == 8)
        ReleaseDirect3DView();
}

void TFormMain::DetectDirectX()
{
    directXLevel = 0;
    directXLevel = CheckDirect3D9();
}

bool TFormMain::CanUseDirect3D()
{
    if (!gIniInfo.Direct3DEnable || directXLevel < 0x800 || ScreenDepth() <= 8 || directXLevel < 0x900)
        return false;
    Pane& p = panes[activePane];
    // A device needs the view's context, which only a shown view has; before
    // the window is shown the level's probe, made on a context of the same
    // kind, stands for the trial.
    if (!p.clientPanel->isVisible())
        return true;
    TD3D9PaintBox* trial = CreateD3D9PaintBox(p.clientPanel);
    trial->setGeometry(p.clientPanel->rect());
    trial->show();
    const bool usable = trial->FDevice != nullptr;
    delete trial;
    p.renderView = nullptr;
    return usable;
}

void TFormMain::TakeOverPane(TRendPaintBox* view)
{
    Pane& p = panes[activePane];
    SetPaneControl(view);
    auto* layout = static_cast<TAlignLayout*>(p.clientPanel->layout());
    if (!layout)
        layout = new TAlignLayout(p.clientPanel);
    layout->SetAlign(view, alClient);
    view->setGeometry(p.clientPanel->rect());
    view->Tag = p.clientPanel->Tag;
    view->OnMouseDown = p.clientPanel->OnMouseDown;
    view->OnMouseMove = p.clientPanel->OnMouseMove;
    view->OnMouseUp = p.clientPanel->OnMouseUp;
    view->OnResize = p.clientPanel->OnResize;
    view->OnPaint = p.clientPanel->OnPaint;
    if (auto* box = dynamic_cast<TD3D9PaintBox*>(view))
        box->Color = gIniInfo.PreviewBackColor;
    // A draw outside a paint event leaves its picture for the paint to show.
    view->setUpdateBehavior(QOpenGLWidget::PartialUpdate);
    view->setContextMenuPolicy(Qt::PreventContextMenu);
    // Showing may paint at once, while the pane's kind still names the
    // renderer before: that paint is left out, and the view paints anew.
    const bool outer = takingOverPane;
    takingOverPane = true;
    view->show();
    takingOverPane = outer;
    view->update();
    if (paneOverlays[activePane])
        paneOverlays[activePane]->raise();
}

void TFormMain::DestroyRenderView()
{
    Pane& p = panes[activePane];
    if (!p.renderView)
        return;
    // The view may be in its own paint (a draw that falls back): it goes
    // once that has returned.
    p.renderView->hide();
    p.renderView->OnPaint = nullptr;
    p.renderView->deleteLater();
    p.renderView = nullptr;
    p.viewFresh = false;
}

bool TFormMain::CreateDirect3DView()
{
    ReleasePaneRenderer();
    Pane& p = panes[activePane];
    if (gIniInfo.Direct3DEnable && directXLevel >= 0x800 && ScreenDepth() > 8) {
        p.renderView = nullptr;
        if (directXLevel >= 0x900) {
            TD3D9PaintBox* box = CreateD3D9PaintBox(p.clientPanel);
            // The device comes with the context, which showing the view
            // over the shown panel makes; before the window is shown it
            // comes when the window is.
            p.renderView = box;
            TakeOverPane(box);
            if (!box->FDevice && p.clientPanel->isVisible())
                DestroyRenderView();
        }
    }
    FindAction(activePane == 0 ? "BtnD3D" : "Menu3D3D")->setEnabled(p.renderView != nullptr);
    if (!p.renderView)
        SetPaneControl(p.clientPanel);
    return p.renderView != nullptr;
}

void TFormMain::ReleaseDirect3DView()
{
    ReleaseDocumentTextures();
    if (directXLevel >= 0x900 && panes[activePane].renderView)
        DestroyRenderView();
    SetPaneControl(panes[activePane].clientPanel);
}

bool TFormMain::CreateOpenGLView()
{
    ReleasePaneRenderer();
    if (!gIniInfo.OpenGLEnable) {
        FindAction("BtnOpenGL")->setEnabled(false);
        FindAction("Menu3GL")->setEnabled(false);
        return false;
    }
    Pane& p = panes[activePane];
    TGLPaintBox* box = nullptr;
    try {
        if (TGLPaintBox::CanMakeContext())
            box = new TGLPaintBox(p.clientPanel);
    } catch (const std::exception&) {
        box = nullptr;
    }
    p.renderView = box;
    if (!box) {
        FindAction(activePane == 0 ? "BtnOpenGL" : "Menu3GL")->setEnabled(false);
        SetPaneControl(p.clientPanel);
        return false;
    }
    FindAction("BtnOpenGL")->setEnabled(box->FGLLib->loaded);
    FindAction("Menu3GL")->setEnabled(box->FGLLib->loaded);
    // The context comes at the first draw.
    TakeOverPane(box);
    return true;
}

void TFormMain::ReleaseOpenGLView()
{
    ReleaseDocumentTextures();
    DestroyRenderView();
    SetPaneControl(panes[activePane].clientPanel);
}

void TFormMain::BindDeviceTextures(bool release)
{
    if (release)
        ReleaseDocumentTextures();
    const Pane& p = panes[activePane];
    if (p.rendererKind == 5) {
        if (auto* box = dynamic_cast<TGLPaintBox*>(p.renderView))
            for (MMapping* map : document->mappings)
                if (map && !map->HasDeviceTexture(box->FGLLib))
                    map->SetGLTexture(box->FGLLib);
    } else if (p.rendererKind == 8) {
        if (auto* box = dynamic_cast<TD3D9PaintBox*>(p.renderView)) {
            D3D9BoxDevice* device = box;
            for (MMapping* map : document->mappings)
                if (map && map->dib && !map->HasDeviceTexture(device))
                    map->SetD3D9Texture(device);
        }
    }
}

void TFormMain::ProbeOpenGL()
{
    if (gIniInfo.OpenGLEnable && gIniInfo.ReserveDLL && !glLib)
        glLib = std::make_unique<GLLib>();
    if (CreateOpenGLView())
        ReleaseOpenGLView();
}

void TFormMain::BtnPersViewClick()
{
    PopupPersView->popup(BtnPersView->mapToGlobal(QPoint(0, BtnPersView->height())));
}

void TFormMain::ConnectRendererPopup() { new TD3DItemRightPress(this, PopupPersView, FindAction("BtnD3D")); }

void TFormMain::BtnD3DMouseDown()
{
    TDlgD3DInfo dialog(QCoreApplication::instance());
    SetFormFont(&dialog);
    dialog.ShowModal();
}

namespace {

void CheckOnly(TFormMain& form, const char* const* items, int count, int item)
{
    for (int i = 0; i < count; ++i)
        form.FindAction(items[i])->setChecked(i == item);
}

} // namespace

void TFormMain::SelectPersRenderer(int item)
{
    static const char* const kItems[] = {"BtnZRR", "BtnD3D", "BtnOpenGL"};
    static const wchar_t* const kCaptions[] = {nullptr, L"Direct3D", L"OpenGL"};
    CheckOnly(*this, kItems, 3, item);
    BtnPersView->SetCaption(item == 0 ? GetLangText("RenderZRR", L"ソフトウェア") : kCaptions[item]);
    activePane = 0;
    ReleasePaneRenderer();
    if (item == 1)
        CreateDirect3DView();
    else if (item == 2)
        CreateOpenGLView();
    panes[0].buttons[2]->setEnabled(true);
    for (const char* name : {"MenuShowTexture", "MenuFaceCurrent", "MenuSmooth", "MenuOverwriteFace"})
        FindAction(name)->setEnabled(true);
    if (item == 1 && directXLevel < 0x900)
        return;
    static const int kKinds[] = {2, 8, 5};
    Pane& p = panes[0];
    if (p.rendererKind == kKinds[item])
        return;
    p.rendererKind = kKinds[item];
    BindDeviceTextures(true);
    p.displayControl->update();
}

void TFormMain::BtnZRRClick() { SelectPersRenderer(0); }

void TFormMain::BtnD3DClick() { SelectPersRenderer(1); }

void TFormMain::BtnOpenGLClick() { SelectPersRenderer(2); }

void TFormMain::SelectOtherRenderer(int item)
{
    static const char* const kItems[] = {"Menu3GDI", "Menu3ZRR", "Menu3D3D", "Menu3GL"};
    static const int kKinds[] = {1, 2, 8, 5};
    CheckOnly(*this, kItems, 4, item);
    for (int i = 1; i < kPaneCount; ++i)
        panes[i].buttons[2]->setEnabled(item != 0);
    const int kind = kKinds[item];
    for (int i = 1; i < kPaneCount; ++i) {
        activePane = i;
        Pane& p = panes[i];
        if (p.rendererKind == kind || (kind == 8 && directXLevel < 0x900))
            continue;
        ReleasePaneRenderer();
        if (kind == 8)
            CreateDirect3DView();
        else if (kind == 5)
            CreateOpenGLView();
        p.rendererKind = kind;
        p.displayControl->update();
    }
}

void TFormMain::Menu3GDIClick() { SelectOtherRenderer(0); }

void TFormMain::Menu3ZRRClick() { SelectOtherRenderer(1); }

void TFormMain::Menu3D3DClick() { SelectOtherRenderer(2); }

void TFormMain::Menu3GLClick() { SelectOtherRenderer(3); }
