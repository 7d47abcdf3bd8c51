// The four view panes' frames: each a base panel with its header (the view
// label, six display buttons and the view icons) over its client panel, in
// which the pane's renderer draws. The perspective pane is shown alone.
#include "app/gui/form_main.h"
#include "app/gui/pane_buffer.h"
#include "app/gui/pane_header_icons.h"
#include "app/redraw_request.h"
#include "app/tool_protocol.h"
#include "model/document.h"
#include "model/scene.h"
#include "ui/gui/max_button.h"
#include "ui/gui/paint_panel.h"
#include "ui/gui/vcl_align_layout.h"
#include "ui/gui/vcl_panel.h"

namespace {

constexpr int kHeaderHeight = 20;
constexpr int kHeaderButtonWidth = 30;
// The display buttons begin where the label ends: button b sits at 44 + 30 * b, so the six of them
// span x = 44 to 224.
constexpr int kLabelWidth = 44;

const char* const kPaneNames[] = {"Pers", "Top", "Front", "Left"};
const wchar_t* const kPaneCaptions[] = {L"Pers", L"Top", L"Front", L"Left"};
// The order is a contract with PaneDrawInputs, which reads buttons[0] to buttons[5] as point,
// line, face, simple, front only and image. Reordering the names alone would mislabel the
// switches.
const char* const kButtonNames[] = {"Point", "Line", "Face", "Simple", "Front", "Image"};
const wchar_t* const kButtonCaptions[] = {L"点", L"辺", L"面", L"簡易", L"表", L"下絵"};

// A base panel keeps its header across its width and its client below.
class TPaneBase : public TPanel {
public:
    TPaneBase(QWidget* parent, QObject* owner) : TPanel(parent, owner) {}
    // Both pointers stay null until BuildPanes has made the children, and resizeEvent skips
    // whichever is still missing.
    TPanel* client = nullptr;
    QWidget* icons = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        TPanel::resizeEvent(event);
        // The clamp matters for a very low pane: at a height of 12 the client gets height 0
        // instead of -8.
        if (client)
            client->setGeometry(0, kHeaderHeight, width(), std::max(0, height() - kHeaderHeight));
        if (icons)
            icons->move(width() - icons->width(), 0);
    }
};

} // namespace

void TFormMain::BuildPanes()
{
    PanelPanes = new QWidget(PanelClient);
    PanelPanes->setObjectName("PanelPanes");
    auto* layout = new TAlignLayout(PanelPanes);
    for (int i = 0; i < kPaneCount; ++i) {
        Pane& pane = panes[i];
        const QString suffix = kPaneNames[i];
        auto* base = new TPaneBase(PanelPanes, this);
        base->setObjectName("PanelBase" + suffix);
        base->SetBevelOuter(bvNone);
        // The Tag is how shared handlers find their pane: the header mouse handlers read it from
        // the base panel, CanvasPaint and CanvasResize from the client panel. It has to equal the
        // index into panes.
        base->Tag = i;
        pane.basePanel = base;

        pane.label = new TMaxButton(base, this);
        pane.label->setObjectName("Label" + suffix);
        pane.label->SetCaption(kPaneCaptions[i]);
        pane.label->setGeometry(0, 0, kLabelWidth, kHeaderHeight);
        pane.label->Tag = i;
        for (int b = 0; b < 6; ++b) {
            auto* button = new TMaxButton(base, this);
            button->setObjectName("Btn" + suffix + kButtonNames[b]);
            button->SetCaption(kButtonCaptions[b]);
            button->setGeometry(kLabelWidth + b * kHeaderButtonWidth, 0, kHeaderButtonWidth, kHeaderHeight);
            // A group index of its own for each button keeps the six independent, and allowing all
            // up lets a lone button be released again.
            button->SetGroupIndex(b + 1);
            button->SetAllowAllUp(true);
            button->Tag = i;
            // The index is captured by value because the loop is over by the time of a click.
            // activePane is set before the redraw, since DrawPanes falls back to it when it gets
            // no pane bits.
            button->OnClick = [this, i](QObject*) {
                activePane = i;
                RedrawView(1);
            };
            pane.buttons[b] = button;
        }
        // Point, line, face and the background image start shown.
        for (int b : {0, 1, 2, 5})
            pane.buttons[b]->SetDown(true);
        pane.headerIcons = new TPaneHeaderIcons(base, i == 0);
        base->icons = pane.headerIcons;

        pane.clientPanel = new TPaintPanel(base, this);
        pane.clientPanel->setObjectName("PanelClient" + suffix);
        pane.clientPanel->SetBevelOuter(bvNone);
        // The buffer covers the whole panel; nothing to erase under it.
        pane.clientPanel->SetEraseBkGround(false);
        pane.clientPanel->Tag = i;
        pane.clientPanel->OnPaint = [this](QObject* sender) { CanvasPaint(sender); };
        pane.clientPanel->OnResize = [this](QObject* sender) { CanvasResize(sender); };
        pane.buffer = std::make_unique<TPaneBuffer>();
        base->client = pane.clientPanel;
        layout->SetAlign(base, alClient);
    }
    // The perspective face button waits for a renderer that draws faces.
    panes[0].buttons[2]->setEnabled(false);
}

// The argument is ignored. DrawPane skips panes whose base panel is hidden, so this also decides
// which panes get rendered; the tools' copy of the visibility is kept in step once toolProtocol
// exists.
void TFormMain::SetSingleViewLayout(int)
{
    for (int i = 0; i < kPaneCount; ++i) {
        panes[i].basePanel->setVisible(i == 0);
        if (toolProtocol)
            toolProtocol->view.panes[i].visible = i == 0;
    }
}

void TFormMain::CanvasResize(QObject* sender)
{
    const auto* component = dynamic_cast<const TVclComponent*>(sender);
    auto* widget = qobject_cast<QWidget*>(sender);
    const int pane = component ? int(component->Tag) : -1;
    if (!widget || pane < 0 || pane >= kPaneCount)
        return;
    activePane = pane;
    // Device textures may not outlive a change of their surface's size.
    ReleaseDocumentTextures();
    if (toolProtocol) {
        toolProtocol->view.panes[pane].width = widget->width();
        toolProtocol->view.panes[pane].height = widget->height();
    }
    // This only queues a paint, so the picture is rendered at the new size from CanvasPaint, not
    // inside the resize.
    widget->update();
}

void* TFormMain::GetClientPanelHandle(int pane)
{
    // The pointer is a TPaintPanel* turned into void*, so it must be cast back to that type. The
    // panel stays owned by the window.
    return pane >= 0 && pane < kPaneCount ? panes[pane].clientPanel : nullptr;
}

bool TFormMain::IsClientPanelVisible(int pane)
{
    return pane >= 0 && pane < kPaneCount && !panes[pane].clientPanel->isHidden();
}

void TFormMain::RepaintClientPanel(int pane)
{
    // A hardware view covers the panel: it is the one to paint.
    if (pane >= 0 && pane < kPaneCount && panes[pane].displayControl)
        panes[pane].displayControl->repaint();
}

// DrawPane calls the callback after the current tool's PrepareDraw and hands it the draw flags by
// pointer, so it has the last word on them. A null callback turns the hook off; userData must stay
// valid while a callback is set.
void TFormMain::SetPerDrawCallback(MPerDrawCallback callback, void* userData)
{
    perDrawCallback = callback;
    perDrawUserData = userData;
}

int TFormMain::GetPaneRendererKind(int pane)
{
    return pane >= 0 && pane < kPaneCount ? panes[pane].rendererKind : 0;
}

// A negative result draws nothing, 0 draws the active pane, and otherwise bit n stands for pane n:
// 5 would draw panes 0 and 2.
void TFormMain::RedrawView(int kind)
{
    const int bits = PaneBitsOfRedrawKind(kind);
    if (bits < 0)
        return;
    DrawPanes(bits, nullptr);
}

void TFormMain::InvalidatePanes()
{
    for (Pane& pane : panes)
        if (pane.displayControl)
            pane.displayControl->update();
}

// The view that was current is reset last, so the document ends on the view it started with. With
// view 2 current, the order is 0, 1, the views from 3 on, then 2.
void TFormMain::ResetAllViews(MDocument* target)
{
    const int current = target->currentView;
    for (int view = 0; view < MDocument::kViewCount; ++view) {
        if (view == current)
            continue;
        target->setCurrentView(view);
        target->scenes[view]->ResetView();
        target->setSceneModified();
    }
    target->setCurrentView(current);
    target->scenes[current]->ResetView();
    target->setSceneModified();
}

void TFormMain::ResetDocumentViews(MDocument* target)
{
    ResetAllViews(target);
    target->setFileName(L"");
    UpdateCaption();
    // Read after the reset, so that the label matches the projection the scene now has.
    panes[0].label->SetCaption(target->scenes[0]->ortho ? L"Ortho" : L"Pers");
}
