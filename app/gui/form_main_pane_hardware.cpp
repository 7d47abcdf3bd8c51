// The hardware renderers of a pane: OpenGL and the Direct3D stand-in draw
// into the view over the client panel with its context current, and a draw
// that fails, or a renderer that meets a fault, gives the pane back to a
// plain renderer with a warning.
#include <QTimer>

#include "app/gui/form_main.h"
#include "model/document.h"
#include "platform/ui_services.h"
#include "render/direct3d/gui/d3d9_paint_box.h"
#include "render/direct3d/rend_d3d9.h"
#include "render/draw_flags.h"
#include "render/opengl/gl_lib.h"
#include "render/opengl/gui/gl_paint_box.h"
#include "render/opengl/rend_gl.h"
#include "settings/language.h"
#include "settings/settings_record.h"

namespace {

// A frame of a view: inside the view's own paint Qt has made its context
// current; a draw outside one makes it current for the frame, and the view
// then shows the frame without drawing again.
class TViewFrame {
public:
    TViewFrame(TFormMain::Pane& pane, bool inPaint) : pane(pane), view(pane.renderView), own(!inPaint)
    {
        if (own)
            view->makeCurrent();
    }
    ~TViewFrame()
    {
        if (!own)
            return;
        view->doneCurrent();
        if (drawn) {
            pane.viewFresh = true;
            view->repaint();
        }
    }
    bool drawn = false;

private:
    TFormMain::Pane& pane;
    TRendPaintBox* view;
    bool own;
};

constexpr int kTextureFlag = 0x20000;
// GL_PROJECTION.
constexpr unsigned kProjection = 0x1701;

} // namespace

bool TFormMain::DrawPaneOpenGL(int drawFlags)
{
    Pane& p = panes[activePane];
    if (!p.renderView && !CreateOpenGLView())
        return false;
    auto* box = dynamic_cast<TGLPaintBox*>(p.renderView);
    if (!box)
        return false;
    TViewFrame frame(p, paintingPane == activePane);
    if (!box->EnsureContext()) {
        box->DisableGL();
        return false;
    }
    GLLib* lib = box->FGLLib;
    lib->clearColor = gIniInfo.PreviewBackColor;
    lib->gl.glMatrixMode(kProjection);
    lib->gl.glLoadIdentity();
    lib->gl.glOrtho(-1, 1, -1, 1, 0.001, 10);
    if (drawFlags & kTextureFlag)
        BindDeviceTextures(false);
    if (!RendGLTL::Render(lib, document.get(), drawFlags)) {
        if (lib->frameError != GL_NO_ERROR)
            ReportRenderFault(5, lib->frameError == GL_OUT_OF_MEMORY ? L"GL_OUT_OF_MEMORY" : L"GL_CONTEXT_LOST");
        lib->Disable();
        return false;
    }
    frame.drawn = true;
    return true;
}

bool TFormMain::DrawPaneDirect3D(int drawFlags)
{
    Pane& p = panes[activePane];
    if (!p.renderView && !CreateDirect3DView())
        return false;
    auto* box = dynamic_cast<TD3D9PaintBox*>(p.renderView);
    if (!box)
        return false;
    TViewFrame frame(p, paintingPane == activePane);
    if (drawFlags & kTextureFlag)
        BindDeviceTextures(false);
    // Errors inside the renderer are its own: the view stays.
    if (directXLevel >= 0x900)
        RendD3D9::Render(box, document.get(), drawFlags);
    frame.drawn = true;
    return true;
}

void TFormMain::FallBackRenderer(int pane)
{
    const int kind = panes[pane].rendererKind;
    if (kind == (pane == 0 ? 2 : 1))
        return;
    const bool inPaint = paintingPane == pane;
    if (pane == 0)
        BtnZRRClick();
    else
        Menu3GDIClick();
    // The renderer menu opens once this draw is over.
    QTimer::singleShot(0, this, [this] { BtnPersViewClick(); });
    for (Pane& p : panes)
        if (p.displayControl)
            p.displayControl->releaseMouse();
    std::wstring text, caption;
    if (kind == 5) {
        caption = GetLangText("GLErr", L"OpenGLエラー");
        if (GLLastError == 2)
            text = GetLangText("GLFailSPF", L"SetPixelFormatに失敗しました。\n通常表示に戻します。");
        else if (GLLastError == 3)
            text = GetLangText("GLErr", L"wglMakeCurrentに失敗しました。\n通常表示に戻します。");
        else
            text = GetLangText("GLErrRend", L"OpenGL表示でエラーが発生しました。\n通常表示に戻します。");
    } else if (kind == 8) {
        caption = GetLangText("D3DErr", L"Direct3Dエラー");
        text = GetLangText("D3DFailRend", L"Direct3D表示でエラーが発生しました。\n通常表示に戻します。");
    } else {
        return;
    }
    // A modal box inside the failed view's own paint would run its event
    // loop there: it comes once the paint is over.
    if (inPaint)
        QTimer::singleShot(0, this, [text, caption] { ShowMessageBox(text, caption, MBoxIcon::Warning); });
    else
        ShowMessageBox(text, caption, MBoxIcon::Warning);
}
