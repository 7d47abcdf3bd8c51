// The view menu's dialogs: the document's lighting, the perspective camera
// by numbers, the grid and the views' background pictures, each applied to
// the window when it closes.
#include <numbers>

#include <QAction>
#include <QCoreApplication>
#include <QGuiApplication>

#include "app/gui/dlg_grid.h"
#include "app/gui/dlg_set_view.h"
#include "app/gui/form_main.h"
#include "app/tool_protocol.h"
#include "model/document.h"
#include "model/scene.h"
#include "paint/gui/dlg_set_bk_image.h"
#include "settings/settings_record.h"
#include "tools/edit_callback_info.h"
#include "ui/gui/dlg_doc_info.h"
#include "ui/gui/max_button.h"
#include "ui/gui/ui_font.h"

// Opens the view menu's modal dialogs and carries their results to where each setting lives. Grid
// values go to gIniInfo and no undo is recorded for them. Document information and background
// pictures belong to the document, so those handlers end in RecordUndo. The camera handler writes
// to the current scene, then fills toolProtocol->callbackInfo and lets ProcessCallbackInfo act on
// it.
void TFormMain::ConnectViewDialogs()
{
    FindAction("MenuSetView")->setEnabled(true);
    connect(FindAction("MenuSetView"), &QAction::triggered, this, [this] { MenuSetViewClick(); });
    FindAction("MenuSetBkImage")->setEnabled(true);
    connect(FindAction("MenuSetBkImage"), &QAction::triggered, this, [this] { MenuSetBkImageClick(); });
    // A left press toggles the grid snap; the right one opens its settings.
    FindButton("BtnEditGrid")->OnMouseDown = [this](QObject*, TMouseButton button, TShiftState, int, int) {
        // Triggering the action instead of calling MenuGridClick means a disabled MenuGrid blocks
        // this way in too.
        if (button == mbRight)
            FindAction("MenuGrid")->trigger();
    };
}

void TFormMain::MenuGridClick()
{
    TDlgGrid dialog(QCoreApplication::instance());
    SetFormFont(&dialog);
    dialog.SetGrid(gIniInfo.GridSize, gIniInfo.GridAxis);
    dialog.SetMesh(gIniInfo.MeshSize2, gIniInfo.MeshInterval, gIniInfo.MeshAuto);
    if (dialog.ShowModal() != mrOk)
        return;
    // Nothing in gIniInfo is touched before this point, so any result other than OK leaves the
    // grid and mesh settings as they were.
    gIniInfo.GridAxis = dialog.GetGridAxes();
    gIniInfo.GridSize = float(dialog.GetGridSize());
    gIniInfo.MeshAuto = dialog.GetMeshAuto();
    dialog.GetMesh(gIniInfo.MeshSize2, gIniInfo.MeshInterval);
    RedrawView(0);
}

void TFormMain::MenuDocInfoClick()
{
    document->UpdateCurrentUndo(false);
    UpdateMaterialTextures(1);
    TDlgDocInfo dialog(QCoreApplication::instance());
    SetFormFont(&dialog);
    dialog.SetDocument(document.get());
    if (dialog.ShowModal() == mrOk) {
        // The dialog may have lowered the light count below the light shown.
        UpdateLightPanel();
        UpdateLightButtons();
    }
    // Stands outside the OK branch, so it runs whichever way the dialog closed.
    RecordUndo(3, L"Document information", true);
}

void TFormMain::MenuSetViewClick()
{
    // Turns the dialog's degrees into the radians SetAngle takes: 90 becomes about 1.5708.
    constexpr float kRadians = float(std::numbers::pi / 180.0);
    document->setCurrentView(0);
    MScene* scene = document->currentScene;
    if (QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier) {
        ResetAllViews(document.get());
    } else {
        // The dialog is given the live scene, so the camera is saved first for the cancel branch
        // to put back. The saved angles are the scene's own radians and return without kRadians.
        const float head = scene->head, pitch = scene->pitch, bank = scene->bank;
        const float zoom = scene->zoom, distance = scene->GetCameraDistance();
        TDlgSetView dialog(QCoreApplication::instance());
        SetFormFont(&dialog);
        dialog.SetScene(scene);
        const TModalResult result = dialog.ShowModal();
        if (result == mrOk) {
            const ZRAngle angles = dialog.GetAngles();
            scene->SetAngle(angles.GetHead(kAngleDegrees) * kRadians, angles.GetPitch(kAngleDegrees) * kRadians,
                            angles.GetBank(kAngleDegrees) * kRadians);
            scene->SetZoom(dialog.GetZoom());
            scene->SetCameraDistance(dialog.GetPersDistance());
        } else if (result == mrYes) {
            // mrYes is the dialog's reset answer and does the same as Shift on the menu command,
            // which skips the dialog.
            ResetAllViews(document.get());
        } else {
            scene->SetAngle(head, pitch, bank);
            scene->SetZoom(zoom);
            scene->SetCameraDistance(distance);
        }
    }
    // Every branch arrives here, cancel included, so the caption and panes match whatever camera
    // the scene ended up with.
    UpdateViewCaption(nullptr, nullptr);
    PrepareCallbackInfo();
    // Set between PrepareCallbackInfo and ProcessCallbackInfo, because the latter works from these
    // fields.
    toolProtocol->callbackInfo.redrawMask = 15;
    toolProtocol->callbackInfo.viewChanged = true;
    ProcessCallbackInfo();
}

void TFormMain::MenuSetBkImageClick()
{
    TDlgSetBkImage dialog(QCoreApplication::instance());
    SetFormFont(&dialog);
    if (dialog.Execute(document.get())) {
        // The pictures are saved with the document, which has changed.
        RecordUndo(0, L"Background image", true);
        InvalidatePanes();
    }
}
