// Pane painting: the draw-flag word of each pane, the renderer call of its
// kind into the pane's back buffer, and the panel showing that buffer under
// the tools' overlay.
#include <cfenv>
#include <exception>

#include <QPainter>

#include "app/gui/form_main.h"
#include "app/gui/pane_buffer.h"
#include "app/gui/pane_overlay.h"
#include "app/pane_draw_flags.h"
#include "foundation/debug_print.h"
#include "model/document.h"
#include "model/object.h"
#include "model/projection_key.h"
#include "model/scene.h"
#include "platform/codepage.h"
#include "render/gdi/gdi_render.h"
#include "render/gui/rend_paint_box.h"
#include "render/software/zrr_render.h"
#include "settings/language.h"
#include "settings/settings_record.h"
#include "tools/command_basis.h"
#include "tools/edit_callback_info.h"
#include "tools/edit_option.h"
#include "tools/element_picking.h"
#include "app/tool_protocol.h"
#include "ui/gui/canvas.h"
#include "ui/gui/max_button.h"
#include "ui/gui/paint_panel.h"
#include "ui/gui/text_panel.h"

namespace {

// The per-draw display objects the current tool builds in PrepareDraw.
constexpr int kPerDrawTempType = 4;

} // namespace

bool TFormMain::IsPaneShown(int pane)
{
    return pane >= 0 && pane < kPaneCount && !panes[pane].basePanel->isHidden();
}

void TFormMain::CanvasPaint(QObject* sender)
{
    const auto* component = dynamic_cast<const TVclComponent*>(sender);
    const int pane = component ? int(component->Tag) : -1;
    if (pane < 0 || pane >= kPaneCount || takingOverPane)
        return;
    Pane& p = panes[pane];
    if (sender == p.renderView) {
        // The view's paint: its context is current, and what a draw
        // outside it left in its frame is shown as it is.
        if (!p.viewFresh) {
            activePane = pane;
            paintingPane = pane;
            DrawPanes(0, nullptr);
            paintingPane = -1;
        }
        p.viewFresh = false;
        return;
    }
    auto* panel = static_cast<TPaintPanel*>(sender);
    // Under a view the panel is covered; its own paint draws nothing.
    if (!panel->GetCanvas() || p.displayControl != panel)
        return;
    TPaneBuffer& buffer = *p.buffer;
    if (!buffer.fresh) {
        // An expose: render, and show what was rendered right here.
        activePane = pane;
        paintingPane = pane;
        DrawPanes(0, nullptr);
        paintingPane = -1;
    }
    buffer.fresh = false;
    panel->GetCanvas()->Painter().drawImage(0, 0, buffer.Image());
}

void TFormMain::DrawPanes(int paneBits, EditCallbackInfo* info)
{
    document->clearModified();
    if (paneBits == 0) {
        DrawPane(info, activePane);
        return;
    }
    for (int pane = 0; pane < kPaneCount; ++pane)
        if (paneBits & (1 << pane))
            DrawPane(info, pane);
}

PaneDrawState TFormMain::PaneDrawInputs(int pane)
{
    const Pane& p = panes[pane];
    auto checked = [this](const char* name) { return FindAction(name)->isChecked(); };
    auto down = [this](const char* name) { return FindButton(name)->GetDown(); };
    PaneDrawState s;
    s.pane = pane;
    s.point = p.buttons[0]->GetDown();
    s.line = p.buttons[1]->GetDown();
    s.face = p.buttons[2]->GetDown();
    s.simple = p.buttons[3]->GetDown();
    s.frontOnly = p.buttons[4]->GetDown();
    s.image = p.buttons[5]->GetDown();
    s.simplePatch = checked("MenuSimplePatch");
    s.simpleMirror = checked("MenuSimpleMirror");
    s.simpleBlob = checked("MenuSimpleBlob");
    s.simpleLathe = checked("MenuSimpleLathe");
    s.preciseView = checked("MenuPreciseView");
    s.showTexture = checked("MenuShowTexture");
    s.smooth = checked("MenuSmooth");
    s.faceCurrent = checked("MenuFaceCurrent");
    s.lineUncurrentHidden = checked("MenuLineUncurrentHidden");
    s.lineUncurrentDark = checked("MenuLineUncurrentDark");
    s.showSelect = checked("MenuShowSelect");
    s.overwriteFace = checked("MenuOverwriteFace");
    s.axis = down("BtnAxis");
    s.meshXY = down("BtnMeshXY");
    s.meshYZ = down("BtnMeshYZ");
    s.meshZX = down("BtnMeshZX");
    const MScene* scene = document->scenes[pane];
    s.sceneType = scene->GetSceneType();
    s.rotatable = scene->IsRotatable();
    s.view3Mesh = gIniInfo.View3Mesh;
    return s;
}

void TFormMain::DrawPane(EditCallbackInfo* info, int pane)
{
    if (!panes[activePane].displayControl || !IsPaneShown(pane))
        return;
    activePane = pane;
    Pane& p = panes[pane];
    const int width = p.displayControl->width();
    const int height = p.displayControl->height();
    document->setCurrentView(pane);
    document->initSceneSize(width, height);
    if (p.rendererKind == 1 || p.rendererKind == 2 || p.rendererKind == 5 || p.rendererKind == 8)
        document->currentScene->SetPickClipped(true);

    int drawFlags = PaneDrawFlags(PaneDrawInputs(pane));
    // A hardware renderer may have left its own rounding or exception masks.
    std::fesetenv(FE_DFL_ENV);
    if (CommandBasis* tool = toolProtocol->GetCurrentTool())
        tool->PrepareDraw(&drawFlags);
    if (perDrawCallback) {
        EditOption options;
        BuildEditOption(&options, 0);
        perDrawCallback(&options, &drawFlags, perDrawUserData);
    }
    if (info)
        SortIntPairs(info->changedFaces);
    // Only what moved, or is seen from another camera (the hook may have
    // turned it), projects again: a hover redraw of an unchanged view keeps
    // every projection.
    InvalidateStaleProjections(*document);

    bool drawn = false;
    try {
        switch (p.rendererKind) {
        case 1:
            drawn = DrawPaneGDI(drawFlags);
            break;
        case 2:
            drawn = DrawPaneSoftware(drawFlags);
            break;
        case 5:
            drawn = DrawPaneOpenGL(drawFlags);
            break;
        case 8:
            drawn = DrawPaneDirect3D(drawFlags);
            break;
        default:
            break;
        }
    } catch (const std::exception& fault) {
        // The frame is lost, the document only read; the pane goes to a
        // plain renderer rather than meet the fault at every paint.
        ReportRenderFault(p.rendererKind, MultiByteToWide(CodePage::Utf8, fault.what()));
    }
    document->deleteTempByType(kPerDrawTempType);
    if (drawn) {
        // What a tool drew straight onto the pane goes with the old picture.
        if (paneOverlays[pane])
            paneOverlays[pane]->ClearPlainLines();
        // Outside an expose the panel shows the new picture at once.
        if (paintingPane != pane && (p.rendererKind == 1 || p.rendererKind == 2)) {
            p.buffer->fresh = true;
            p.clientPanel->repaint();
        }
    } else {
        FallBackRenderer(pane);
    }
    UpdateSelectionCounts();
}

void TFormMain::ReportRenderFault(int kind, const std::wstring& cause)
{
    const wchar_t* tag = kind == 1 ? L"(GDI)" : kind == 2 ? L"(ZRR)" : kind == 5 ? L"(OpenGL)" : L"(D3D9)";
    DebugPrint((GetLangText("ErrorOnRender", L"レンダリング中にエラーが発生しました。") + std::wstring(tag) + L"\n").c_str(),
               0);
    DebugPrint(FormatLangText("RenderFault", L"%1のため描画を中止しました。\n", {cause}).c_str(), 0);
}

void TFormMain::UpdateSelectionCounts()
{
    const int vertices = document->countSelectVertex();
    if (vertices != shownSelectedVertices) {
        shownSelectedVertices = vertices;
        PanelSelV->SetCaption(L"V:" + std::to_wstring(vertices));
    }
    const int faces = document->countSelectFace();
    if (faces != shownSelectedFaces) {
        shownSelectedFaces = faces;
        PanelSelF->SetCaption(L"F:" + std::to_wstring(faces));
    }
}

bool TFormMain::DrawPaneGDI(int drawFlags)
{
    Pane& p = panes[activePane];
    QImage& image = p.buffer->Image(p.displayControl->width(), p.displayControl->height());
    if (!image.isNull()) {
        TCanvas canvas(image);
        RendGDI::Render(canvas, document.get(), drawFlags);
    }
    return true;
}

bool TFormMain::DrawPaneSoftware(int drawFlags)
{
    Pane& p = panes[activePane];
    p.buffer->Image(p.displayControl->width(), p.displayControl->height());
    const ZrrBlitTarget target = p.buffer->Target();
    RendZRR::Render(&target, document.get(), drawFlags, 0);
    return true;
}
