// The light group of the command panel: the shaded ball that shows and aims
// the current light, the back-light check, and the buttons that step
// through, add, delete and colour the document's lights.
#include "app/gui/form_main.h"
#include "app/light_editing.h"
#include "foundation/point.h"
#include "image/dib_stream.h"
#include "image/material_ball.h"
#include "model/document.h"
#include "model/material.h"
#include "ui/gui/canvas.h"
#include "ui/gui/dib_draw.h"
#include "ui/gui/dlg_color.h"
#include "ui/gui/max_button.h"
#include "ui/gui/max_check.h"
#include "ui/gui/text_panel.h"
#include "ui/gui/ui_font.h"

// Wires the light controls and keeps currentLight, the index into the document's light directions
// and colours, in step with what they show. A left press or drag on the ball becomes a direction
// and the back check sets the sign of its z; both write to the document, then repaint the ball and
// redraw. Adding and deleting go through UpdateLightButtons, which clamps the index before
// UpdateLightPanel reads with it. The document and the named controls must exist before the wiring
// runs.
void TFormMain::ConnectLightPanel()
{
    PaintLight = findChild<TPaintPanel*>("PaintLight");
    CheckBackLight = findChild<TMaxCheck*>("CheckBackLight");
    PaintLight->setEnabled(true);
    PaintLight->setCursor(Qt::PointingHandCursor);
    // PaintLightPaint draws a bitmap of the full client size, so the background needs no erasing
    // first.
    PaintLight->SetEraseBkGround(false);
    CheckBackLight->setEnabled(true);
    PaintLight->OnPaint = [this](QObject*) { PaintLightPaint(); };
    PaintLight->OnMouseDown = [this](QObject*, TMouseButton button, TShiftState, int x, int y) {
        if (button == mbLeft)
            AimLight(x, y);
    };
    PaintLight->OnMouseMove = [this](QObject*, TShiftState shift, int x, int y) {
        if (shift & ssLeft)
            AimLight(x, y);
    };
    CheckBackLight->OnChange = [this](QObject*) {
        MPoint& dir = document->lightDirections[currentLight];
        // The absolute value makes the sign depend on the check alone: checked, both 0.6 and -0.6
        // become -0.6. Running it again changes nothing.
        dir.z = CheckBackLight->GetChecked() ? -std::abs(dir.z) : std::abs(dir.z);
        PaintLight->Repaint();
        RedrawView(0);
    };
    FindButton("BtnLightBack")->OnClick = [this](QObject*) { StepLight(-1); };
    FindButton("BtnLightNext")->OnClick = [this](QObject*) { StepLight(1); };
    FindButton("BtnLightAdd")->OnClick = [this](QObject*) {
        if (AddLight(*document, &currentLight))
            LightsChanged();
    };
    FindButton("BtnLightDelete")->OnClick = [this](QObject*) {
        if (DeleteLight(*document, &currentLight))
            LightsChanged();
    };
    TMaxButton* color = FindButton("BtnLightColor");
    color->setEnabled(true);
    color->OnClick = [this](QObject*) { BtnLightColorClick(); };
    UpdateLightButtons();
}

void TFormMain::UpdateLightButtons()
{
    const int count = document->lightCount;
    // A dialog may have lowered the count below the light shown.
    currentLight = ClampedCurrentLight(currentLight, count);
    // With three lights and index 2, Next is off, Back is on and the number reads 3. The last
    // light cannot be deleted.
    FindButton("BtnLightAdd")->setEnabled(count < MDocument::kLightCount);
    FindButton("BtnLightDelete")->setEnabled(count > 1);
    FindButton("BtnLightBack")->setEnabled(currentLight > 0);
    FindButton("BtnLightNext")->setEnabled(currentLight < count - 1);
    findChild<TTextPanel*>("PanelLightNum")->SetCaption(std::to_wstring(currentLight + 1));
}

void TFormMain::UpdateLightPanel()
{
    // Clamped here too, because BtnLightColorClick comes without a call to UpdateLightButtons.
    currentLight = ClampedCurrentLight(currentLight, document->lightCount);
    const bool back = document->lightDirections[currentLight].z < 0.0f;
    if (CheckBackLight->GetChecked() != back)
        CheckBackLight->SetChecked(back);
    PaintLight->Repaint();
}

void TFormMain::PaintLightPaint()
{
    TCanvas* canvas = PaintLight->GetCanvas();
    DibStream dib;
    if (!canvas || !dib.Create(PaintLight->ClientWidth(), PaintLight->ClientHeight(), 24))
        return;
    // A default material, so the ball shows the light and not one of the document's materials.
    const MMaterial material;
    const MPoint& dir = document->lightDirections[currentLight];
    const float direction[3] = {dir.x, dir.y, dir.z};
    DrawMaterialBall(&dib, &material, direction, document->lightColors[currentLight], document->ambientColor,
                     nullptr, nullptr, nullptr);
    DrawDibStream(*canvas, 0, 0, dib);
}

void TFormMain::AimLight(int x, int y)
{
    MPoint direction;
    // A point that gives no direction leaves the light as it was.
    if (!LightDirectionAt(PaintLight->ClientWidth(), x, y, CheckBackLight->GetChecked(), &direction))
        return;
    document->lightDirections[currentLight] = direction;
    PaintLight->Repaint();
    RedrawView(0);
}

void TFormMain::StepLight(int step)
{
    const int next = currentLight + step;
    // Stops at both ends without wrapping: with three lights, a step from index 2 to 3 is ignored.
    if (next < 0 || next >= document->lightCount)
        return;
    currentLight = next;
    UpdateLightButtons();
    UpdateLightPanel();
}

void TFormMain::LightsChanged()
{
    UpdateLightButtons();
    UpdateLightPanel();
    RedrawView(0);
}

void TFormMain::BtnLightColorClick()
{
    TDlgColor dialog(this);
    SetFormFont(&dialog);
    dialog.SetColor(static_cast<TColor>(LightColorValue(document->lightColors[currentLight])));
    if (dialog.ShowModal() != mrOk)
        return;
    SetLightColorValue(document->lightColors[currentLight], static_cast<uint32_t>(dialog.GetColor()));
    UpdateLightPanel();
    RedrawView(0);
}
