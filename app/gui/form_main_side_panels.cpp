// The main window's side of the object and material panels (showing,
// docking at the right edge, the picks and edits they report, the material
// files) and the edit panel's drag hooks.
#include <memory>

#include <QAction>
#include <QGuiApplication>

#include "app/gui/dlg_mat_overwrite.h"
#include "app/gui/dlg_material.h"
#include "app/gui/form_main.h"
#include "app/gui/form_mat_panel.h"
#include "app/gui/form_obj_panel.h"
#include "app/edit_controls.h"
#include "app/list_drop.h"
#include "app/material_file.h"
#include "app/tool_protocol.h"
#include "model/document.h"
#include "platform/codepage.h"
#include "platform/ui_services.h"
#include "settings/language.h"
#include "settings/settings_record.h"
#include "tools/edit_option.h"
#include "tools/modelling/command_move_process.h"
#include "tools/modelling/command_rotate_process.h"
#include "tools/modelling/command_scale_process.h"
#include "ui/file_filters.h"
#include "ui/file_message.h"
#include "ui/gui/file_dialogs.h"
#include "ui/gui/form_edit_panel.h"
#include "ui/gui/max_button.h"
#include "ui/gui/max_list_box.h"
#include "ui/gui/ui_font.h"
#include "ui/gui/vcl_label.h"
#include "ui/gui/vcl_speed_button.h"

namespace {

// The keys held now: the list's pick has no modifiers of its own.
Qt::KeyboardModifiers KeysNow()
{
    // Qt gives the modifiers as of the last event it handled, so this has to be read while the
    // pick is being reported and not afterwards.
    return QGuiApplication::keyboardModifiers();
}

// Packs the shift state into the flag word that BuildEditOption takes. Shift with Alt gives
// kShiftShift | kShiftAlt; anything else in the state is dropped.
uint16_t ModifiersOf(TShiftState shift)
{
    return uint16_t((shift & ssShift ? kShiftShift : 0) | (shift & ssCtrl ? kShiftCtrl : 0) |
                    (shift & ssAlt ? kShiftAlt : 0));
}

} // namespace

// Makes both list panels, hooks their callbacks to this window, docks them hidden and then enables
// the items and buttons that open them. FormEditPanel only gets its handlers here:
// CreateToolPanels makes it and has to run first.
void TFormMain::CreateSidePanels()
{
    // The shortcut table is asked first. A triggered item zeroes the key, which is passed by
    // reference, so the caller sees it as used up. A key bound to a disabled item counts as not
    // dispatched and goes on to FormKeyDown.
    const auto keyDown = [this](QObject* sender, uint16_t& key, TShiftState shift) {
        if (DispatchShortcut(key, shift))
            key = 0;
        else
            FormKeyDown(sender, key, shift);
    };
    const auto keyUp = [this](QObject* sender, uint16_t& key, TShiftState shift) { FormKeyUp(sender, key, shift); };
    // The panels get a function and not the pointer, so each call yields the document the window
    // holds at that moment, even after another one has taken its place.
    const auto documentSlot = [this] { return document.get(); };

    // A plain pointer is enough: the window becomes the Qt parent of its dock widgets and deletes
    // them.
    FormMatPanel = new TFormMatPanel(this);
    FormMatPanel->SetKeyHandlers(keyDown, keyUp);
    FormMatPanel->SetDocument(documentSlot);
    FormMatPanel->OnShow = [this](QObject*) { MaterialPanelShow(); };
    FormMatPanel->OnClose = [this](QObject*) { MaterialPanelClose(); };
    FormMatPanel->OnSelect = [this](TFormListPanel* panel, int index) { MaterialPanelCurrentChanged(panel, index); };
    FormMatPanel->OnCommit = [this](const std::wstring& name, bool faces) { MaterialPanelChanged(name, faces); };
    FormMatPanel->OnProperty = [this](TFormMatPanel*) { EditMaterialProperties(); };
    FormMatPanel->OnLoad = [this](TFormMatPanel* panel) { LoadMaterials(panel); };
    FormMatPanel->OnSave = [this](TFormMatPanel*) { SaveMaterials(); };
    FormMatPanel->OnSelectCurrent = [this](TFormMatPanel*) { SelectCurrentMaterialFaces(); };
    FormMatPanel->OnUnselectCurrent = [this](TFormMatPanel*) { UnselectCurrentMaterialFaces(); };

    FormObjPanel = new TFormObjPanel(this);
    FormObjPanel->SetKeyHandlers(keyDown, keyUp);
    FormObjPanel->SetDocument(documentSlot);
    FormObjPanel->OnShow = [this](QObject*) { ObjectPanelShow(); };
    FormObjPanel->OnClose = [this](QObject*) { ObjectPanelClose(); };
    FormObjPanel->OnSelect = [this](TFormListPanel* panel, int index) { ObjectPanelCurrentChanged(panel, index); };
    FormObjPanel->OnMove = [this](TFormListPanel* panel, int source, int target) {
        ObjectPanelObjectMoved(panel, source, target);
    };
    FormObjPanel->OnMergeAll = [this](TFormObjPanel*, int) { ObjectPanelMergedAll(); };
    FormObjPanel->OnChanged = [this](bool redraw, bool recordUndo) { ObjectPanelPropertiesChanged(redraw, recordUndo); };
    FormObjPanel->OnSelectCurrent = [this](TFormObjPanel*) { SelectCurrentObject(); };
    FormObjPanel->OnUnselectCurrent = [this](TFormObjPanel*) { UnselectCurrentObject(); };

    // The two stack in the right dock area, never as tabs.
    setDockOptions(QMainWindow::AnimatedDocks);
    // The order of the list matters: the object panel enters the dock area first and the material
    // panel goes below it. The casts give both entries one type, without which the braced list
    // would not compile. Both stay hidden until PlaceSidePanels applies the settings, and a panel
    // that floats or docks later has the split worked out again.
    for (TFormListPanel* panel : {static_cast<TFormListPanel*>(FormObjPanel), static_cast<TFormListPanel*>(FormMatPanel)}) {
        addDockWidget(Qt::RightDockWidgetArea, panel, Qt::Vertical);
        panel->hide();
        connect(panel, &QDockWidget::topLevelChanged, this, [this] { LayoutDockPanels(); });
    }

    // Enabled only now that the panels behind them exist. The names must match items of the form,
    // because the results are used directly.
    for (const char* name : {"MenuObjectPanel", "MenuMaterialPanel", "MenuEditPanel"})
        FindAction(name)->setEnabled(true);
    for (const char* name : {"BtnObjectPanel", "BtnMaterialPanel"})
        FindButton(name)->setEnabled(true);
    // The triggered signal comes from a user's click and not from setChecked. The show and close
    // handlers can therefore set the check without running these click handlers a second time.
    connect(FindAction("MenuObjectPanel"), &QAction::triggered, this, [this] { MenuObjectPanelClick(); });
    connect(FindAction("MenuMaterialPanel"), &QAction::triggered, this, [this] { MenuMaterialPanelClick(); });
    connect(FindAction("MenuEditPanel"), &QAction::triggered, this, [this] { MenuEditPanelClick(); });
    // The buttons go down by their own click; the menu item follows them.
    FindButton("BtnObjectPanel")->OnClick = [this](QObject*) {
        // The item is flipped by hand because setChecked emits no triggered signal, and then the
        // menu handler is called directly. With the panel closed, the check goes from off to on,
        // and ShowListPanel reads it, shows the panel and holds the button down.
        FindAction("MenuObjectPanel")->setChecked(!FindAction("MenuObjectPanel")->isChecked());
        MenuObjectPanelClick();
    };
    FindButton("BtnMaterialPanel")->OnClick = [this](QObject*) {
        FindAction("MenuMaterialPanel")->setChecked(!FindAction("MenuMaterialPanel")->isChecked());
        MenuMaterialPanelClick();
    };

    // Shown and closed only keep the menu item in step. The three button hooks turn a drag on the
    // panel into EditPanelDragBegin, EditPanelDragStep and EditPanelDragEnd, with kind choosing
    // scale, rotate or move.
    FormEditPanel->OnShow = [this](QObject*) { EditPanelShown(); };
    FormEditPanel->OnClose = [this](QObject*) { EditPanelClosed(); };
    FormEditPanel->OnButtonDown = [this](QObject*, TMouseButton, TShiftState shift, int x, int y, int kind) {
        EditPanelDragBegin(kind, QPoint(x, y), ModifiersOf(shift));
    };
    // The pointer d must give three floats, one for each axis. The value goes on by address as the
    // running total, so the edit functions can change what the panel holds.
    FormEditPanel->OnButtonDrag = [this](QObject*, TShiftState shift, int x, int y, int kind, const float* d,
                                         float& value) {
        EditPanelDragStep(ModifiersOf(shift), &value, MPoint{d[0], d[1], d[2]}, kind, QPoint(x, y));
    };
    FormEditPanel->OnButtonUp = [this](QObject*, TMouseButton, TShiftState, int x, int y, int) {
        EditPanelDragEnd(QPoint(x, y));
    };
}

// A null panel counts as not docked. The test is isHidden and not isVisible because a panel that
// was never hidden itself still counts while the main window is not on the screen yet.
bool TFormMain::IsPanelDocked(const TFormListPanel* panel) const
{
    return panel && !panel->isHidden() && !panel->isFloating();
}

// Does nothing unless both panels are docked and shown, as a single docked panel needs no split.
// It is called again wherever a panel is shown, closed, docked or floated.
void TFormMain::LayoutDockPanels()
{
    const bool objectDocked = IsPanelDocked(FormObjPanel);
    const bool materialDocked = IsPanelDocked(FormMatPanel);
    if (objectDocked && materialDocked) {
        // The object panel first, then the material panel under it.
        splitDockWidget(FormObjPanel, FormMatPanel, Qt::Vertical);
        // The combined height is kept: DockSplit gives the object panel's share and the material
        // panel takes the rest. If the two are 600 high together and the share is 350, the lower
        // one gets 250.
        const int height = FormObjPanel->height() + FormMatPanel->height();
        const int upper = DockSplit(height);
        resizeDocks({FormObjPanel, FormMatPanel}, {upper, height - upper}, Qt::Vertical);
    }
}

// Puts the stored settings on both panels. Floating is settled before visibility because the show
// handler, through PlaceOnce, moves only a panel that is floating, and it must find the final
// state.
void TFormMain::PlaceSidePanels()
{
    const struct {
        TFormListPanel* panel;
        bool docking, visible;
        const char *item, *button;
    } rows[] = {{FormObjPanel, gIniInfo.ObjectPanelDocking, gIniInfo.ObjectPanelVisible, "MenuObjectPanel",
                 "BtnObjectPanel"},
                {FormMatPanel, gIniInfo.MaterialPanelDocking, gIniInfo.MaterialPanelVisible, "MenuMaterialPanel",
                 "BtnMaterialPanel"}};
    for (const auto& row : rows) {
        // Floating and docking are opposites, so equal values mean the panel is in the wrong
        // state. A docked panel stored as floating has false on both sides, and setFloating(true)
        // follows.
        if (row.panel->isFloating() == row.docking)
            row.panel->setFloating(!row.docking);
        row.panel->setVisible(row.visible);
        // Hidden here, a panel has not been closed: its item follows it.
        FindAction(row.item)->setChecked(row.visible);
        FindButton(row.button)->SetDown(row.visible);
    }
    FormObjPanel->MenuShowColor->setChecked(gIniInfo.ShowColor);
    LayoutDockPanels();
    // Both panels share one dock column, so there is one stored width, and the first panel that is
    // docked and visible sets it for the column. A width of 0 leaves the column as Qt laid it out.
    for (const auto& row : rows)
        if (row.docking && row.visible && gIniInfo.PanelDockWidth > 0) {
            resizeDocks({row.panel}, {gIniInfo.PanelDockWidth}, Qt::Horizontal);
            break;
        }
}

// The counterpart of PlaceSidePanels: it copies the state of both panels back to gIniInfo. The
// lambda takes references, so each call writes straight into the fields of the panel it is given.
void TFormMain::StoreSidePanelPlaces()
{
    const auto store = [this](TFormListPanel* panel, bool& visible, bool& docking, int& left, int& top, int& width,
                              int& height) {
        visible = !panel->isHidden();
        docking = !panel->isFloating();
        // A panel not shown in this run has not moved: its place stays.
        if (!panel->Placed)
            return;
        left = panel->x();
        top = panel->y();
        width = panel->width();
        height = panel->height();
        // Only a docked and visible panel has the width of the dock column. With both docked, the
        // material panel writes last.
        if (docking && visible)
            gIniInfo.PanelDockWidth = panel->width();
    };
    store(FormObjPanel, gIniInfo.ObjectPanelVisible, gIniInfo.ObjectPanelDocking, gIniInfo.ObjectPanelLeft,
          gIniInfo.ObjectPanelTop, gIniInfo.ObjectPanelWidth, gIniInfo.ObjectPanelHeight);
    store(FormMatPanel, gIniInfo.MaterialPanelVisible, gIniInfo.MaterialPanelDocking, gIniInfo.MaterialPanelLeft,
          gIniInfo.MaterialPanelTop, gIniInfo.MaterialPanelWidth, gIniInfo.MaterialPanelHeight);
    gIniInfo.ShowColor = FormObjPanel->MenuShowColor->isChecked();
}

namespace {

// The menu item's check shows or closes the panel; its button follows.
void ShowListPanel(TFormMain& form, TFormListPanel& panel, const char* item, const char* button)
{
    // The check already has its new value here: Qt flips a checkable item before it emits
    // triggered, and the button handlers flip it by hand.
    const bool shown = form.FindAction(item)->isChecked();
    form.FindButton(button)->SetDown(shown);
    if (!shown) {
        // A close sends the panel a close event, which hide would not do.
        panel.close();
        return;
    }
    // The list is filled before the panel appears, so it does not open with the rows of an earlier
    // showing.
    panel.RefreshList();
    panel.show();
    form.LayoutDockPanels();
}

} // namespace

void TFormMain::MenuObjectPanelClick() { ShowListPanel(*this, *FormObjPanel, "MenuObjectPanel", "BtnObjectPanel"); }

void TFormMain::MenuMaterialPanelClick()
{
    ShowListPanel(*this, *FormMatPanel, "MenuMaterialPanel", "BtnMaterialPanel");
}

namespace {

// The first showing: the stored client size, and the stored place when it
// lies wholly on a screen. A panel never shown before has neither and opens
// beside the window.
void PlaceOnce(TFormMain& form, TFormListPanel& panel, int left, int top, int width, int height)
{
    // Later showings leave the panel where the user put it.
    if (panel.Placed)
        return;
    // Set ahead of both branches: from now on StoreSidePanelPlaces writes this panel's geometry,
    // even when there was no stored place to start from.
    panel.Placed = true;
    // A width of 0 or less means no stored place. A floating panel is then put beside the window,
    // and a docked one is left to the dock layout.
    if (width <= 0) {
        if (panel.isFloating())
            form.PlaceOnceBeside(panel);
        return;
    }
    panel.resize(width, height);
    // The corners are worked out from the stored size: left 100 and width 240 test a right edge of
    // 340. If the test fails, the panel keeps the stored size but is not moved.
    if (panel.isFloating() && TFormMain::IsRectInWorkArea(left, top, left + width, top + height))
        panel.move(left, top);
}

} // namespace

// Runs when the panel reports that it is shown, whoever showed it. The size is applied before the
// split, since LayoutDockPanels works from the panels' present heights.
void TFormMain::ObjectPanelShow()
{
    PlaceOnce(*this, *FormObjPanel, gIniInfo.ObjectPanelLeft, gIniInfo.ObjectPanelTop, gIniInfo.ObjectPanelWidth,
              gIniInfo.ObjectPanelHeight);
    FindAction("MenuObjectPanel")->setChecked(true);
    FindButton("BtnObjectPanel")->SetDown(true);
    FormObjPanel->RefreshList();
    LayoutDockPanels();
}

// Brings the item and the button back up for a close that did not start from the menu.
void TFormMain::ObjectPanelClose()
{
    FindAction("MenuObjectPanel")->setChecked(false);
    FindButton("BtnObjectPanel")->SetDown(false);
    LayoutDockPanels();
}

// Follows the same steps as ObjectPanelShow, with the material panel's own settings, item and
// button.
void TFormMain::MaterialPanelShow()
{
    PlaceOnce(*this, *FormMatPanel, gIniInfo.MaterialPanelLeft, gIniInfo.MaterialPanelTop, gIniInfo.MaterialPanelWidth,
              gIniInfo.MaterialPanelHeight);
    FindAction("MenuMaterialPanel")->setChecked(true);
    FindButton("BtnMaterialPanel")->SetDown(true);
    FormMatPanel->RefreshList();
    LayoutDockPanels();
}

void TFormMain::MaterialPanelClose()
{
    FindAction("MenuMaterialPanel")->setChecked(false);
    FindButton("BtnMaterialPanel")->SetDown(false);
    LayoutDockPanels();
}

// Clicks the panel's own button, so the command takes the same path as a click in the panel.
void TFormMain::BtnObjectPropertyClick()
{
    FormObjPanel->BtnProperty->click();
}

void TFormMain::BtnMaterialPropertyClick()
{
    FormMatPanel->BtnProperty->click();
}

// Shift and Ctrl make the picked object current and then run a selection command on it; Shift wins
// when both are held. The index has to be set first because MenuSelectClick gets only a command
// name. A plain pick just changes the current object and tells the tool.
void TFormMain::ObjectPanelCurrentChanged(TFormListPanel*, int index)
{
    const Qt::KeyboardModifiers keys = KeysNow();
    if (keys & Qt::ShiftModifier) {
        document->setCurrentObjectIndex(index);
        MenuSelectClick("BtnSelectCurObj");
        return;
    }
    if (keys & Qt::ControlModifier) {
        document->setCurrentObjectIndex(index);
        MenuSelectClick("MenuUnselObjAll");
        return;
    }
    // A plain pick of the current object changes nothing. The modifier branches come before this
    // test, so a Shift pick on the current row still selects.
    if (index == document->currentObject)
        return;
    document->setCurrentObjectIndex(index);
    // The flag and the tool's own answer both go into the callback record, so they have to fall
    // between PrepareCallbackInfo and ProcessCallbackInfo. Without a current tool the flag alone
    // is processed.
    PrepareCallbackInfo();
    toolProtocol->callbackInfo.currentObjectChanged = true;
    if (CommandBasis* tool = GetCurrentTool()) {
        EditOption option;
        BuildEditOption(&option, 0);
        toolProtocol->CallToolSlot(tool, option, [](CommandBasis& t) { t.OnCurrentObjectChanged(); });
    }
    ProcessCallbackInfo();
}

// The move is not carried out here. Both indices are ignored, and the handler only records an undo
// level and redraws the panes.
void TFormMain::ObjectPanelObjectMoved(TFormListPanel*, int, int)
{
    RecordUndo(1, GetLangText("UndoObjectMerge", L"オブジェクトの結合"), true);
    InvalidatePanes();
}

void TFormMain::ObjectPanelMergedAll()
{
    RecordUndo(1, GetLangText("UndoObjectMergeAll", L"すべてのオブジェクトの結合"), true);
    InvalidatePanes();
}

// The tool hears of the change first, and then the undo level and the redraw follow, each on its
// own flag. The notice is built with no modifiers, since no mouse action is behind it.
void TFormMain::ObjectPanelPropertiesChanged(bool redraw, bool recordUndo)
{
    if (CommandBasis* tool = GetCurrentTool()) {
        PrepareCallbackInfo();
        EditOption option;
        BuildEditOption(&option, 0);
        toolProtocol->CallToolSlot(tool, option, [](CommandBasis& t) { t.OnCurrentObjectChanged(); });
        ProcessCallbackInfo();
    }
    if (recordUndo)
        RecordUndo(0, GetLangText("UndoObjectProp", L"オブジェクトの設定"), true);
    if (redraw)
        InvalidatePanes();
}

// Shares the menu command, so the panel's button and the menu give the same selection.
void TFormMain::SelectCurrentObject()
{
    MenuSelectClick("MenuSelObjAll");
}

void TFormMain::UnselectCurrentObject()
{
    MenuSelectClick("MenuUnselObjAll");
}

// The material is made current before any selection command runs on it. Unlike the object list,
// this tells the tool about each pick, even when the material was already current.
void TFormMain::MaterialPanelCurrentChanged(TFormListPanel*, int index)
{
    if (index != document->currentMaterial) {
        document->setCurrentMaterialIndex(index);
        SyncPaintWindow(true);
    }
    const Qt::KeyboardModifiers keys = KeysNow();
    if (keys & Qt::ShiftModifier)
        MenuSelectClick("BtnSelectCurMat");
    else if (keys & Qt::ControlModifier)
        MenuSelectClick("MenuUnselMatAll");
    if (CommandBasis* tool = GetCurrentTool()) {
        PrepareCallbackInfo();
        EditOption option;
        BuildEditOption(&option, 0);
        toolProtocol->CallToolSlot(tool, option, [](CommandBasis& t) { t.OnMaterialChanged(); });
        ProcessCallbackInfo();
    }
}

// The flag picks the kind of undo level: 2, as for loaded materials, or 0, as for a property edit.
// The textures are updated in both cases.
void TFormMain::MaterialPanelChanged(const std::wstring& undoName, bool redrawAll)
{
    RecordUndo(redrawAll ? 2 : 0, undoName, true);
    UpdateMaterialTextures(1);
}

void TFormMain::EditMaterialProperties()
{
    SyncPaintWindow(false);
    // The dialog has the window as its parent, but the unique_ptr deletes it on leaving this
    // method. A deleted QObject takes itself off its parent's list, so it is not deleted twice.
    auto dialog = std::make_unique<TDlgMaterial>(this);
    SetFormFont(dialog.get());
    dialog->SetDocument(document.get());
    const bool ok = dialog->exec() == mrOk;
    // Called for either answer and told which one it was. Only an accepted dialog adds an undo
    // level, while the texture update and the redraw below happen after a cancel as well.
    dialog->ApplyToDocument(ok);
    if (ok)
        RecordUndo(0, GetLangText("UndoMaterialProp", L"材質の設定"), true);
    UpdateMaterialTextures(1);
    InvalidatePanes();
    ReleaseDocumentTextures();
}

// Reads the file into a document of its own, so a failed read reports the reason and returns false
// with the current document untouched.
bool TFormMain::LoadMaterialFile(const std::wstring& path, int kind)
{
    std::wstring why;
    std::unique_ptr<MDocument> loaded(ReadMaterialFile(path, kind, why));
    if (!loaded) {
        ShowMessageBox(FileMessageText(GetLangText("LoadFileErr", L"ファイルの読み込みに失敗しました"), path, why),
                       GetLangText("ReadErr", L"読み込みエラー"), MBoxIcon::Warning);
        return false;
    }
    // The callback asks the user about a name that is already taken and hands back the dialog's
    // result as the answer. The name comes in the ANSI code page and is widened for the label.
    AddLoadedMaterials(*document, *loaded, [this](const char* name) {
        TDlgMatOverwrite dialog(this);
        SetFormFont(&dialog);
        dialog.LabelMessage->SetCaption(FormatLangText("ExistMat", L"材質\"%1\"は既に存在しています",
                                                       {MultiByteToWide(CodePage::Ansi, name)}));
        return dialog.ShowModal();
    });
    if (CommandBasis* tool = GetCurrentTool()) {
        PrepareCallbackInfo();
        EditOption option;
        BuildEditOption(&option, 0);
        toolProtocol->CallToolSlot(tool, option, [](CommandBasis& t) { t.OnMaterialChanged(); });
        ProcessCallbackInfo();
    }
    // One undo level covers the whole file, however many materials it brought.
    RecordUndo(2, GetLangText("UndoMaterialLoal", L"材質の読み込み"), true);
    UpdateMaterialTextures(1);
    return true;
}

void TFormMain::LoadMaterials(TFormListPanel*)
{
    if (!OpenDlgPalette->Execute())
        return;
    const std::wstring path = OpenDlgPalette->FileName;
    LoadMaterialFile(path, MaterialFileKind(OpenDlgPalette->FilterIndex, path));
}

bool TFormMain::SaveMaterialFile(const std::wstring& path, int saveIndex)
{
    if (WriteMaterialFile(path, saveIndex, *document))
        return true;
    ShowMessageBox(FileMessageText(GetLangText("SaveFileErr", L"ファイルの保存に失敗しました"), path),
                   GetLangText("Save", L"保存エラー"), MBoxIcon::Warning);
    return false;
}

void TFormMain::SaveMaterials()
{
    if (!SaveDlgPalette->Execute())
        return;
    // The path and the format are both taken from the resolved name and not straight from the
    // dialog, so they belong together.
    const MSaveName target =
        ResolveSaveName(SaveDlgPalette->FileName, SaveDlgPalette->FilterIndex, SaveDlgPalette->GetFilters());
    SaveMaterialFile(target.path, target.filterIndex);
}

void TFormMain::SelectCurrentMaterialFaces()
{
    MenuSelectClick("MenuSelMatAll");
}

void TFormMain::UnselectCurrentMaterialFaces()
{
    MenuSelectClick("MenuUnselMatAll");
}

// The panel's show and close come back through EditPanelShown and EditPanelClosed, which set the
// check again without triggering this handler.
void TFormMain::MenuEditPanelClick()
{
    if (FindAction("MenuEditPanel")->isChecked())
        FormEditPanel->show();
    else
        FormEditPanel->close();
}

void TFormMain::EditPanelShown()
{
    FindAction("MenuEditPanel")->setChecked(true);
}

void TFormMain::EditPanelClosed()
{
    FindAction("MenuEditPanel")->setChecked(false);
}

namespace {

// The active pane for an edit-panel drag: the first one shown.
int FirstShownPane(TFormMain& form, int active)
{
    // The lowest index wins: with pane 0 hidden and pane 1 shown, the answer is 1. With none
    // shown, the present active pane stays.
    for (int pane = 0; pane < TFormMain::kPaneCount; ++pane)
        if (form.IsPaneShown(pane))
            return pane;
    return active;
}

} // namespace

// The mouse is on the panel and not in a pane, so a pane has to be made active before the edit
// option is built. A kind other than scale or rotate is taken as a move.
void TFormMain::EditPanelDragBegin(int kind, QPoint mouse, uint16_t modifiers)
{
    SetActivePane(FirstShownPane(*this, activePane));
    // All three points start at the press, so no movement is pending when the first step arrives.
    dragCurrent = dragStart = dragPrevious = mouse;
    PrepareCallbackInfo();
    EditOption option;
    BuildEditOption(&option, modifiers);
    MScene* scene = document->currentScene;
    EditCallbackInfo& info = toolProtocol->callbackInfo;
    if (kind == kEditDragScale)
        EditPanelScaleBegin(document.get(), scene, option, info);
    else if (kind == kEditDragRotate)
        EditPanelRotateBegin(document.get(), scene, option, info);
    else
        EditPanelMoveBegin(document.get(), scene, option, info);
    ProcessCallbackInfo();
    dragPrevious = dragCurrent;
}

// dragPrevious catches up only after the edit and its processing. If x goes from 10 to 14, both
// see 10 as the previous point and 14 as the current one.
void TFormMain::EditPanelDragStep(uint16_t modifiers, float* total, const MPoint& delta, int kind, QPoint mouse)
{
    SetActivePane(FirstShownPane(*this, activePane));
    dragCurrent = mouse;
    PrepareCallbackInfo();
    EditOption option;
    BuildEditOption(&option, modifiers);
    MScene* scene = document->currentScene;
    EditCallbackInfo& info = toolProtocol->callbackInfo;
    if (kind == kEditDragScale)
        EditPanelScale(document.get(), scene, option, info, delta, total);
    else if (kind == kEditDragRotate)
        EditPanelRotate(document.get(), scene, option, info, delta, total);
    else
        EditPanelMove(document.get(), scene, option, info, delta, total);
    ProcessCallbackInfo();
    dragPrevious = dragCurrent;
}

// Calls no edit function and builds no option: the last step has already applied the edit, and
// only the pending flag is looked at.
void TFormMain::EditPanelDragEnd(QPoint mouse)
{
    SetActivePane(FirstShownPane(*this, activePane));
    dragCurrent = mouse;
    PrepareCallbackInfo();
    EditCallbackInfo& info = toolProtocol->callbackInfo;
    // One undo level for the whole drag, none when it changed nothing.
    if (info.editPending)
        info.updateUndo = true;
    ProcessCallbackInfo();
}
