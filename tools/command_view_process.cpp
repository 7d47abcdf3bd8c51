// The view tool and its camera object.
#include "tools/command_view_process.h"

#include <cmath>

#include "model/document.h"
#include "model/object.h"
#include "model/scene.h"
#include "settings/language.h"
#include "tools/option_panel.h"

namespace {

// Runs the view tool on one mode number: a press and a drag hand it to BeginViewOperation and
// MoveViewOperation, while the panel, a key or cycling changes it. The text table is in mode order
// and Activate adds the buttons in that same order, so one index serves texts, buttons and
// operations. PrepareDraw does not depend on the mode; it rebuilds the first scene's camera as a
// temporary object for the pane being drawn.
struct ModeTexts {
    const char* captionKey;
    const wchar_t* caption;
    const char* messageKey;
    const wchar_t* message;
};

const ModeTexts kModes[CommandViewProcess::kModeCount] = {
    {"ViewZoom", L"ズーム", "ViewZoomMes", L"Ｌ+上下移動：ズーム"},
    {"ViewMove", L"移動", "ViewMoveMes", L"Ｌ：視点の移動"},
    {"ViewRotate", L"回転", "ViewRotateMes", L"Ｌ：視点の回転  Shift+Ｌ：ゆっくりと回転"},
    {"ViewPers", L"奥行き感", "ViewPersMes", L"Ｌ+上下移動：奥行きの変更"},
    {"ViewDolly", L"ドリー", "ViewDollyMes", L"Ｌ+上下移動：奥行きの変更"},
};

} // namespace

void CommandViewBaseProcess::OnLeftButtonDown() { BeginViewOperation(mode); }

void CommandViewBaseProcess::OnLeftButtonMove() { MoveViewOperation(mode); }

void CommandViewBaseProcess::OnLeftButtonUp() {}

CommandViewProcess* GetCommandViewProcess()
{
    static CommandViewProcess instance;
    return &instance;
}

void CommandViewProcess::ShowModeMessage()
{
    if (mode >= 0 && mode < kModeCount)
        result.SetMessage(GetLangText(kModes[mode].messageKey, kModes[mode].message));
}

void CommandViewProcess::OnOptionPanelEvent(MOptionControl* control)
{
    if (!optionPanel)
        return;
    // A negative index leaves the mode as it was.
    const int k = optionPanel->SpeedButtonIndex(control, kModeCount);
    if (k >= 0) {
        mode = k;
        ShowModeMessage();
    }
}

void CommandViewProcess::SetMode(int newMode)
{
    // The keyboard commands pass 0-4; a button that does not exist is not
    // pressed.
    if (newMode < 0 || newMode >= kModeCount)
        return;
    mode = newMode;
    // The key arrives inside a call of this tool, where the panel's events
    // reach nobody: the mode's text is shown here.
    if (optionPanel)
        if (MOptionSpeedButton* button = optionPanel->GetSpeedButton(mode))
            button->SetDown(true);
    ShowModeMessage();
}

void CommandViewProcess::Activate(const MOptionChangeHandler& callback)
{
    if (optionPanel) {
        MOptionPanel& panel = *optionPanel;
        panel.Init(GetLangText("ViewTitle", L"視点"), nullptr);
        MOptionSpeedButton* group = nullptr;
        for (int k = 0; k < kModeCount; ++k)
            group =
                panel.AddSpeedButton(GetLangText(kModes[k].captionKey, kModes[k].caption), group, -1, -1, -1, -1, 0);
        if (MOptionSpeedButton* down = panel.GetSpeedButton(mode))
            down->SetDown(true);
        panel.FitToControls();
        panel.SetChangeHandler(callback);
        panel.ShowPanel();
    }
    result.redrawMask = EditCallbackInfo::kRedrawAll;
    result.axisMode = 0;
    result.symmetryButton = 0;
    result.cursor = -1;
    result.editPanel = true;
    ShowModeMessage();
}

void CommandViewProcess::CycleMode(const MOptionChangeHandler&)
{
    // Wraps from the last mode to the first: (4 + 1) % 5 = 0.
    mode = (mode + 1) % kModeCount;
    if (optionPanel)
        if (MOptionSpeedButton* button = optionPanel->GetSpeedButton(mode))
            button->SetDown(true);
    ShowModeMessage();
}

// Other panes may show the first pane's camera, so a view change has to redraw more than its own
// pane.
void CommandViewProcess::OnViewChanged() { result.redrawMask = EditCallbackInfo::kRedrawAll; }

void CommandViewProcess::PrepareDraw(int*)
{
    MScene* first = document->scenes[0];
    // Deleted ahead of the test below, so that a camera built for one pane is gone when the first
    // or a rotatable pane is drawn.
    document->deleteTempByType(1);
    if (document->currentScene == first || document->currentScene->IsRotatable())
        return;
    const MPoint r = first->ViewToWorldDirection(MPoint{1.0f, 0.0f, 0.0f});
    const MPoint u = first->ViewToWorldDirection(MPoint{0.0f, 1.0f, 0.0f});
    const MPoint c = first->GetCameraPos();
    const MPoint t = first->GetLookAtPos();
    MObject* camera = document->createTemp("Camera", 1);
    if (!camera)
        return;
    camera->visible = 2;
    if (!first->ortho) {
        // A pyramid from the camera to a square round the looked-at point.
        const float s = std::tan(first->GetFOV() * 0.5f) * (c - t).Length();
        // s is half the side of the square: a 90 degree view from 10 units away gives tan(45
        // degrees) * 10 = 10, a square 20 wide. The faces rely on the vertex order, 0 for the apex
        // and 1 to 4 round the square.
        camera->AddVertex(c);
        camera->AddVertex(t + r * s + u * s);
        camera->AddVertex(t - r * s + u * s);
        camera->AddVertex(t - r * s - u * s);
        camera->AddVertex(t + r * s - u * s);
        camera->AddFace4(3, 0, 1, 2, 0);
        camera->AddFace4(3, 0, 2, 3, 0);
        camera->AddFace4(3, 0, 3, 4, 0);
        camera->AddFace4(3, 0, 4, 1, 0);
        camera->AddFace4(4, 4, 3, 2, 1);
        return;
    }
    // A box from the camera's plane to the looked-at plane.
    const float g = 1000.0f / first->zoom;
    // g is half the side of both squares and follows the zoom, not the distance: zoom 50 gives 20,
    // a square 40 wide. Vertices 0 to 3 surround the camera position, 4 to 7 the looked-at point.
    for (const MPoint& base : {c, t}) {
        camera->AddVertex(base + r * g + u * g);
        camera->AddVertex(base - r * g + u * g);
        camera->AddVertex(base - r * g - u * g);
        camera->AddVertex(base + r * g - u * g);
    }
    // Faces of two corners serve as lines. The remainder closes each square, k = 3 joining base +
    // 3 to base + 0.
    for (int base : {0, 4})
        for (int k = 0; k < 4; ++k)
            camera->AddFace4(2, base + k, base + (k + 1) % 4, 0, 0);
    for (int k = 0; k < 4; ++k)
        camera->AddFace4(2, k, k + 4, 0, 0);
}
