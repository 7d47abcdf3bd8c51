// The view kind of each pane and the controls that choose what the panes
// draw: the perspective label, the right-click solos of the display buttons
// and of the mesh planes, the simple-display popup and the image button.
#include <algorithm>

#include <QMenu>

#include "app/display_buttons.h"
#include "app/gui/form_main.h"
#include "app/pane_view_kind.h"
#include "model/document.h"
#include "model/scene.h"
#include "tools/edit_callback_info.h"
#include "app/tool_protocol.h"
#include "ui/gui/max_button.h"

namespace {

// Handles the pane headers and mesh buttons, and gives a pane its view kind. Handlers that concern
// one pane set activePane, and mostly the document's current view, before redrawing, since later
// calls work on document->currentScene. SetPaneViewKind gets a pane's new scene from this
// function: kinds 2 to 7 give the fixed directions, while 0, 1 and unknown numbers give a plain
// MScene. The scene is a bare new, which the caller must pass on to the document.
MScene* NewSceneOfKind(MDocument* doc, int kind)
{
    switch (kind) {
    case 2:
        return new MTopScene(doc);
    case 3:
        return new MFrontScene(doc);
    case 4:
        return new MLeftScene(doc);
    case 5:
        return new MBottomScene(doc);
    case 6:
        return new MBackScene(doc);
    case 7:
        return new MRightScene(doc);
    default:
        return new MScene(doc);
    }
}

} // namespace

// The loop's handlers capture i and b by value, so each keeps its own pane and button after the
// loop has ended. Buttons 0 to 2 are the solo group, 3 opens the popup and 5 is the image button;
// button 4 gets no handler here.
void TFormMain::ConnectPaneHeaders()
{
    for (int i = 0; i < kPaneCount; ++i) {
        Pane& pane = panes[i];
        for (int b = 0; b < 3; ++b)
            pane.buttons[b]->OnMouseDown = [this, i, b](QObject*, TMouseButton button, TShiftState, int, int) {
                if (button == mbRight)
                    SoloDisplayButton(i, b);
            };
        pane.buttons[3]->OnMouseDown = [this](QObject* sender, TMouseButton button, TShiftState, int, int) {
            if (button != mbRight)
                return;
            auto* simple = static_cast<TMaxButton*>(sender);
            // The point (0, height) is the button's lower left corner, so the menu drops down
            // right below it.
            PopupSimple->popup(simple->mapToGlobal(QPoint(0, simple->height())));
        };
        pane.buttons[5]->OnClick = [this, i](QObject*) {
            activePane = i;
            document->setCurrentView(i);
            RedrawView(1);
        };
        pane.buttons[5]->OnMouseDown = [this](QObject*, TMouseButton button, TShiftState, int, int) {
            // Ends in MenuSetBkImageClick through the connection made in ConnectViewDialogs.
            if (button == mbRight)
                FindAction("MenuSetBkImage")->trigger();
        };
    }
    panes[0].label->OnClick = [this](QObject*) { LabelPersClick(); };
    // The other labels only name their view.
    for (int i = 1; i < kPaneCount; ++i)
        panes[i].label->setEnabled(false);
    // The grid planes are the perspective pane's; the axes show in every pane.
    for (const char* name : {"BtnMeshYZ", "BtnMeshZX", "BtnMeshXY"}) {
        FindButton(name)->OnClick = [this](QObject*) {
            activePane = 0;
            document->setCurrentView(0);
            RedrawView(1);
        };
        FindButton(name)->OnMouseDown = [this](QObject* sender, TMouseButton button, TShiftState, int, int) {
            if (button == mbRight)
                BtnMeshMouseDown(static_cast<TMaxButton*>(sender));
        };
    }
    FindButton("BtnAxis")->OnClick = [this](QObject*) { RedrawView(0); };
    for (const char* name : {"MenuSimplePatch", "MenuSimpleMirror", "MenuSimpleLathe", "MenuSimpleBlob"})
        connect(FindAction(name), &QAction::triggered, this, [this] { RedrawView(0); });
}

void TFormMain::SoloDisplayButton(int pane, int button)
{
    activePane = pane;
    TMaxButton* const* buttons = panes[pane].buttons;
    bool down[3] = {buttons[0]->GetDown(), buttons[1]->GetDown(), buttons[2]->GetDown()};
    // The pressed button goes first and the other two follow by wrapping round: for button 2 they
    // are 0 and 1. SoloToggle works on plain copies, so the states are written back to all three
    // buttons afterwards.
    SoloToggle(&down[button], &down[(button + 1) % 3], &down[(button + 2) % 3]);
    for (int b = 0; b < 3; ++b)
        buttons[b]->SetDown(down[b]);
    RedrawView(1);
}

void TFormMain::BtnMeshMouseDown(TMaxButton* sender)
{
    TMaxButton* mesh[3] = {FindButton("BtnMeshYZ"), FindButton("BtnMeshZX"), FindButton("BtnMeshXY")};
    // std::find gives mesh + 3 for a sender that is none of the three, so s is then 3 and the
    // return below keeps down[s] within the array.
    const int s = int(std::find(mesh, mesh + 3, sender) - mesh);
    if (s == 3)
        return;
    bool down[3] = {mesh[0]->GetDown(), mesh[1]->GetDown(), mesh[2]->GetDown()};
    SoloToggle(&down[s], &down[(s + 1) % 3], &down[(s + 2) % 3]);
    for (int b = 0; b < 3; ++b)
        mesh[b]->SetDown(down[b]);
    RedrawView(0);
}

void TFormMain::LabelPersClick()
{
    activePane = 0;
    document->setCurrentView(0);
    MScene* scene = document->currentScene;
    // Flips between perspective and orthographic on the existing scene; no new scene is built.
    scene->SetOrtho(!scene->ortho, true);
    UpdateViewCaption(nullptr, nullptr);
    PrepareCallbackInfo();
    toolProtocol->callbackInfo.viewChanged = true;
    toolProtocol->callbackInfo.redrawMask = 0x10;
    ProcessCallbackInfo();
}

// Pane 0 keeps its scene and only changes projection: kind 1 is orthographic, any other kind
// perspective. The other panes get a new scene, where only kind 0 is perspective. There is no
// RedrawView call here, unlike in the click handlers.
void TFormMain::SetPaneViewKind(int pane, int kind)
{
    activePane = pane;
    if (pane == 0) {
        document->setCurrentView(0);
        document->currentScene->SetOrtho(kind == 1, true);
        UpdateViewCaption(nullptr, nullptr);
        return;
    }
    MScene* scene = NewSceneOfKind(document.get(), kind);
    document->setCurrentView(pane);
    // The order matters: setCurrentView makes currentScene this pane's old scene, which must be
    // copied before it is replaced. SetOrtho comes after the copy, so the projection follows kind
    // whatever CopyTo carried over.
    document->currentScene->CopyTo(scene);
    document->replaceCurrentScene(scene);
    scene->SetOrtho(kind != 0, false);
    // A fixed view takes its zoom from another fixed view, adjusted for the two panel sizes. Pane
    // 0 is left out, and rotatable or absent scenes are skipped.
    if (!scene->IsRotatable())
        for (int other = 1; other < kPaneCount; ++other) {
            const MScene* near = document->scenes[other];
            if (other == pane || !near || near->IsRotatable())
                continue;
            const QWidget* mine = panes[pane].clientPanel;
            const QWidget* theirs = panes[other].clientPanel;
            float zoom = 0.0f;
            // An unshown panel may have no size: then the copied zoom stays.
            if (MatchedFixedViewZoom(near->zoom, theirs->width(), theirs->height(), mine->width(), mine->height(),
                                     &zoom))
                scene->zoom = zoom;
            // Only the first fixed view found counts, even if it yields no zoom. When pane 2
            // changes and panes 1 and 3 are both fixed, pane 3 is not consulted.
            break;
        }
    UpdateViewCaption(panes[pane].label, scene);
}
