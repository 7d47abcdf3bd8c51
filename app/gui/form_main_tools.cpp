// The main window's side of the tools: the tool buttons and the switch, the
// option-panel handler, the edit-option buttons with the axis modes, the
// edit options of each call, the result handling on the window's controls
// and the view memory.
#include <map>
#include <memory>
#include <string>

#include <QAction>
#include <QApplication>

#include "app/gui/form_main.h"
#include "app/gui/form_option_panel.h"
#include "app/gui/pane_overlay.h"
#include "app/gui/primitive_tool_window.h"
#include "app/gui/program_images.h"
#include "app/tool_buttons.h"
#include "paint/gui/form_paint.h"
#include "app/tool_protocol.h"
#include "app/view_memory.h"
#include "image/dib_stream.h"
#include "image/gui/clipboard_bitmap.h"
#include "model/document.h"
#include "model/scene.h"
#include "paint/command_back_image_process.h"
#include "paint/command_mapping_process.h"
#include "paint/gui/back_image_file_dialog.h"
#include "paint/gui/dlg_map_property.h"
#include "settings/language.h"
#include "tools/edit_option.h"
#include "tools/modelling/command_blob_process.h"
#include "tools/modelling/command_primitive_process.h"
#include "tools/modelling/command_rotate_process.h"
#include "tools/modelling/command_scale_process.h"
#include "tools/modelling/gui/dlg_blob_grid.h"
#include "tools/modelling/gui/dlg_blob_property.h"
#include "tools/modelling/gui/dlg_extrude_face.h"
#include "tools/modelling/gui/dlg_rotate.h"
#include "tools/modelling/gui/dlg_scale.h"
#include "tools/modelling/gui/dlg_twist.h"
#include "tools/tool_services.h"
#include "ui/gui/form_edit_panel.h"
#include "ui/gui/max_button.h"
#include "ui/gui/text_panel.h"
#include "ui/gui/ui_font.h"
#include "ui/gui/vcl_panel.h"

namespace {

// The position in this list is the index into the axes of MEditAxisButtons, both when the state is
// read and when it is shown, so the order must not change.
const char* const kAxisButtons[3] = {"BtnSnapX", "BtnSnapY", "BtnSnapZ"};
// The order matches editElements: point, line, face.
const char* const kElementButtons[3] = {"BtnEditPoint", "BtnEditLine", "BtnEditFace"};

// The glyphs of the tools' option panels, made once and kept for the run.
DibStream* ToolGlyphDib(const char* name)
{
    static std::map<std::string, std::unique_ptr<DibStream>> glyphs;
    // Looking up a new name adds an empty entry. If the image cannot be made, the entry stays
    // empty and the next call tries again.
    std::unique_ptr<DibStream>& glyph = glyphs[name];
    if (!glyph) {
        const QImage image = ToolGlyphImage(name);
        auto made = std::make_unique<DibStream>();
        if (image.isNull() || !CopyBitmapToDib(made.get(), &image))
            return nullptr;
        glyph = std::move(made);
    }
    // The map keeps ownership. The stream lives on the heap and is not replaced once made, so the
    // pointer stays good as more glyphs are added.
    return glyph.get();
}

} // namespace

// What the protocol drives, on the window's own controls.
class TFormMainToolWindow : public MToolWindow {
public:
    // Keeps a reference to the form, which owns this object through toolWindow.
    explicit TFormMainToolWindow(TFormMain& form) : form(form) {}

    MDocument* GetDocument() override { return form.GetCurrentDocument(); }
    MOptionPanel* GetOptionPanel() override { return form.FormOptionPanel; }
    // Takes a copy of the present state of the controls, so later clicks do not reach a record
    // already handed out.
    MEditControls ReadEditControls() override
    {
        MEditControls c;
        for (int i = 0; i < 3; ++i)
            c.editElements[i] = Down(kElementButtons[i]);
        c.editRect = Down("BtnEditRect");
        c.editRope = Down("BtnEditRope");
        c.editSymmetry = Down("BtnEditSymmetry");
        c.editCurrentObject = Down("BtnEditCurObj");
        c.editGrid = Down("BtnEditGrid");
        // The six values belong to the active pane. All come back false if there is no such pane.
        form.GetPaneDisplayButtons(form.activePane, &c.paneDisplay[0], &c.paneDisplay[1], &c.paneDisplay[2],
                                   &c.paneDisplay[3], &c.paneDisplay[4], &c.paneDisplay[5]);
        c.menuFaceCurrent = Checked("MenuFaceCurrent");
        c.menuLineUncurrent = Checked("MenuLineUncurrent");
        c.menuLineUncurrentDark = Checked("MenuLineUncurrentDark");
        c.menuLineUncurrentHidden = Checked("MenuLineUncurrentHidden");
        c.menuLockSelect = Checked("MenuLockSelect");
        c.menuOverwriteFace = Checked("MenuOverwriteFace");
        c.pressure = form.tabletPressure;
        c.tabletCursor = form.tabletCursor;
        return c;
    }
    bool GetEditPanelEnabled() override { return form.FormEditPanel && form.FormEditPanel->GetButtonsEnabled(); }
    void SetEditPanelEnabled(bool enabled) override
    {
        if (form.FormEditPanel)
            form.FormEditPanel->SetButtonsEnabled(enabled);
    }
    // Asks each pane that has a display control, so the caller need not know which one holds the
    // mouse.
    void ReleaseMouseCapture() override
    {
        for (TFormMain::Pane& pane : form.panes)
            if (pane.displayControl)
                pane.displayControl->releaseMouse();
    }
    void ShowStatusMessage(const std::wstring& text) override
    {
        form.PanelMessage->SetCaption(text);
        // Painted at once and not through the event loop, so the message shows even if a long
        // operation follows.
        form.PanelMessage->repaint();
    }
    void SetPanesCursor(int cursor) override
    {
        const QCursor shape = ProgramCursor(cursor);
        // The client panel and the display control are both set: a child widget with a cursor of
        // its own does not take its parent's.
        for (TFormMain::Pane& pane : form.panes) {
            if (pane.displayControl)
                pane.displayControl->setCursor(shape);
            pane.clientPanel->setCursor(shape);
        }
    }
    void ShowEditAxisButtons(const MEditAxisButtons& b) override
    {
        for (int i = 0; i < 3; ++i) {
            TMaxButton* button = form.FindButton(kAxisButtons[i]);
            button->setEnabled(b.axes[i].enabled);
            // In mode 0 the captions and hints stay as they were, and only the enabled and down
            // states change.
            if (b.GetMode() != 0) {
                button->SetCaption(b.captions[i]);
                button->SetHint(b.hintKeys[i].empty() ? std::wstring() : AxisHint(b.hintKeys[i]));
            }
            button->SetDown(b.axes[i].down);
        }
        // These two are only ever pressed here and not lifted. If neither is marked as down, the
        // pair keeps its present state.
        TMaxButton* world = form.FindButton("BtnSnapWorld");
        TMaxButton* screen = form.FindButton("BtnSnapScreen");
        world->setEnabled(b.world.enabled);
        screen->setEnabled(b.screen.enabled);
        // One radio pair: the button going down lifts the other.
        if (b.world.down)
            world->SetDown(true);
        if (b.screen.down)
            screen->SetDown(true);
    }
    void SetSymmetryButtonEnabled(bool enabled) override { form.FindButton("BtnEditSymmetry")->setEnabled(enabled); }
    bool GetEditsPending() override { return form.GetEditsSinceLastUndo(); }
    void SetEditsPending(bool pending) override { form.SetEditsSinceLastUndo(pending); }
    // The flag becomes the kind of undo level: 1 for objects, as the object panel's merges use,
    // and 0 otherwise.
    void RecordUndo(bool objects, const std::wstring& name) override
    {
        form.RecordUndo(objects ? 1 : 0, name, true);
        form.UpdateCaption();
    }
    void UpdateMaterialTextures() override
    {
        if (form.GetCurrentDocument())
            form.UpdateMaterialTextures(1);
    }
    // Bit i stands for pane i, while RedrawView counts the panes from 2: bit 0 leads to
    // RedrawView(2) and bit 1 to RedrawView(3).
    void DrawPanes(int paneBits, const EditCallbackInfo&) override
    {
        for (int i = 0; i < TFormMain::kPaneCount; ++i)
            if (paneBits & (1 << i))
                form.RedrawView(2 + i);
    }

    // Fills in only the down states; the enabled states and captions already in the record are
    // kept.
    void ReadAxisButtons(MEditAxisButtons& b) override
    {
        for (int i = 0; i < 3; ++i)
            b.axes[i].down = Down(kAxisButtons[i]);
        b.world.down = Down("BtnSnapWorld");
        b.screen.down = Down("BtnSnapScreen");
    }

private:
    bool Down(const char* name) const { return form.FindButton(name)->GetDown(); }
    // A missing menu item counts as unchecked. Down has no such test, so the button names given to
    // it must exist.
    bool Checked(const char* name) const
    {
        const QAction* action = form.FindAction(name);
        return action && action->isChecked();
    }
    // Finds the hint by its language key and passes the built-in text along with it to
    // GetLangText. A key that is not in the table gives an empty hint.
    static std::wstring AxisHint(const std::string& key)
    {
        static const struct {
            const char* key;
            const wchar_t* text;
        } kHints[] = {
            {"EditX", L"X軸方向の編集を行います（右クリックでX軸のみ）"},
            {"EditY", L"Y軸方向の編集を行います（右クリックでY軸のみ）"},
            {"EditZ", L"Z軸方向の編集を行います（右クリックでZ軸のみ）"},
            {"EditH", L"ヘッド角の編集を行います（右クリックでヘッドのみ）"},
            {"EditP", L"ピッチ角の編集を行います（右クリックでピッチのみ）"},
            {"EditB", L"バンク角の編集を行います（右クリックでバンクのみ）"},
            {"EditU", L"U方向の編集を行います（右クリックでUのみ）"},
            {"EditV", L"V方向の編集を行います（右クリックでVのみ）"},
        };
        for (const auto& hint : kHints)
            if (key == hint.key)
                return GetLangText(hint.key, hint.text);
        return std::wstring();
    }

    TFormMain& form;
};

// Builds the window side first, then the protocol on top of it, then the buttons and the tools'
// dialogs. Choosing the first tool comes last because it relies on all of these.
void TFormMain::BuildToolHandlers()
{
    auto window = std::make_unique<TFormMainToolWindow>(*this);
    // The plain pointer is taken before the move, which leaves the local unique_ptr empty.
    toolWindowSide = window.get();
    toolWindow = std::move(window);
    // The protocol gets a plain pointer, so toolWindow keeps the ownership and has to outlive it.
    toolProtocol = std::make_unique<MToolProtocol>(toolWindow.get());
    for (int i = 0; i < kPaneCount; ++i)
        paneOverlays[i] = new TPaneOverlay(panes[i].clientPanel);
    toolProtocol->view.window = this;
    // The panes' first sizes and visibility. The test is isHidden, so a pane counts as shown even
    // if the window itself is not on the screen yet.
    for (int i = 0; i < kPaneCount; ++i) {
        const QWidget* client = panes[i].clientPanel;
        toolProtocol->view.panes[i] = {!panes[i].basePanel->isHidden(), client->width(), client->height()};
    }
    SetToolBeep([] { QApplication::beep(); });
    SetToolGlyphSource(ToolGlyphDib);
    // The slots must exist before the loop near the end stores a view in each of them.
    viewMemory = std::make_unique<RecordOption[]>(kViewMemorySlots);

    // Table rows without a button in the form are skipped. The map holds the getter and not the
    // tool, so a tool is fetched only when its button is clicked.
    for (const MToolButtonRow& row : ToolButtonRows()) {
        TMaxButton* button = FindButton(row.button);
        if (!button)
            continue;
        toolButtons[button] = row.getter;
        button->setEnabled(true);
        button->OnClick = [this](QObject* sender) { BtnComEditClick(sender); };
    }
    // Hooked to the mouse press and not to the click, because the handler acts on the right
    // button.
    for (const char* name : kAxisButtons)
        FindButton(name)->OnMouseDown = [this](QObject* sender, TMouseButton button, TShiftState shift, int x,
                                                int y) { BtnSnapMouseDown(sender, button, shift, x, y); };
    for (const char* name : {"BtnSnapWorld", "BtnSnapScreen"})
        FindButton(name)->OnClick = [this](QObject* sender) { BtnSnapAxisClick(sender); };
    for (const char* name : kElementButtons)
        FindButton(name)->OnMouseDown = [this](QObject* sender, TMouseButton button, TShiftState shift, int x,
                                                int y) { BtnEditMouseDown(sender, button, shift, x, y); };
    // The rotate dialog belongs to the application; the scale window lives
    // while its tool is current and reports through the whole protocol.
    static MRotateDialogWindow rotateDialog(nullptr);
    // The process keeps only the address. The dialog is a static object, so the address stays good
    // after this method returns.
    GetCommandRotateProcess()->rotateDialog = &rotateDialog;
    SetExtrudeFaceDialog([](MDocument* document) { return ShowExtrudeFaceDialog(nullptr, document); });
    static MPrimitiveToolWindow primitiveWindow;
    // The same static window serves two processes: it is the primitive tool's dialog here and the
    // blob tool's glyph source below.
    GetCommandPrimitiveProcess()->dialog = &primitiveWindow;
    CommandBlobProcess* clay = GetCommandBlobProcess();
    clay->glyphSource = &primitiveWindow;
    clay->configDialog.Install([](double grid) { return AskBlobConfig(nullptr, grid); });
    clay->polygoniseDialog.Install([](double grid) { return AskBlobPolygonise(nullptr, grid); });
    clay->propertyDialog.Install([](const BlobPropertyValues& v) { return AskBlobProperty(nullptr, v); });
    // The mapping window lives while its tool is current; should this window,
    // its owner, go first, it takes the mapping window along and the tool
    // lets go of it.
    GetCommandMappingProcess()->makePropertyDialog = [this]() -> std::unique_ptr<MMapPropertyWindow> {
        auto dialog = std::make_unique<TDlgMapProperty>(this);
        SetFormFont(dialog.get());
        const MMapPropertyWindow* made = dialog.get();
        // The dialog has two owners, its Qt parent and the tool's unique_ptr. If the parent
        // deletes it, the tool still holds the same address, and release stops a second deletion.
        // If the tool resets its pointer, that pointer is already empty when the signal comes, and
        // nothing is released.
        connect(dialog.get(), &QObject::destroyed, [made] {
            std::unique_ptr<MMapPropertyWindow>& held = GetCommandMappingProcess()->propertyDialog;
            if (held.get() == made)
                (void)held.release();
        });
        return dialog;
    };
    GetCommandTwistProcess()->twistDialog.Install(
        [](const MTwistAxis& axis) { return AskTwistAxis(nullptr, axis); });
    GetCommandBackImageProcess()->openDialog.Install([](const std::wstring&) { return AskBackImageFile(); });
    // As the mapping window: should this window go first, it takes the scale
    // window along and the tool lets go of it.
    GetCommandScaleProcess()->makeScaleWindow = [this]() -> std::unique_ptr<MScaleWindow> {
        // The window's buttons go through the protocol to whichever tool is current. The cast lets
        // the event through only if that is the scale tool.
        auto window = std::make_unique<TDlgScale>(this, [this](MScaleWindowButton button) {
            toolProtocol->CallCurrentTool(0, [button](CommandBasis& tool) {
                if (auto* scale = dynamic_cast<CommandScaleProcess*>(&tool))
                    scale->OnScaleWindowEvent(button);
            });
        });
        SetFormFont(window.get());
        const MScaleWindow* made = window.get();
        connect(window.get(), &QObject::destroyed, [made] {
            std::unique_ptr<MScaleWindow>& held = GetCommandScaleProcess()->scaleWindow;
            if (held.get() == made)
                (void)held.release();
        });
        return window;
    };
    toolWindow->ShowEditAxisButtons(toolProtocol->axisButtons);
    // Each slot starts with the present view, so a restore before the user has stored anything
    // finds a filled slot. Without a document nothing is stored.
    for (int slot = 0; slot < kViewMemorySlots; ++slot)
        StoreViewMemory(slot);
    // Starts the first tool through the same handler as a click, which needs the button map filled
    // above.
    BtnComEditClick(FindButton("BtnComSelect"));
}

// Also called directly and not only from a click, so it presses the button itself. A sender that
// is no button is ignored, and one without a tool goes down but switches nothing.
void TFormMain::BtnComEditClick(QObject* sender)
{
    auto* button = qobject_cast<TMaxButton*>(sender);
    if (!button)
        return;
    button->SetDown(true);
    const auto row = toolButtons.find(button);
    if (row == toolButtons.end())
        return;
    // Painting on the model paints the paint window's images: it shows first.
    if (button->objectName() == "BtnComMapPaint") {
        // The paint window is shown directly below, so its menu item has to be checked by hand.
        FindAction("MenuPaintPanel")->setChecked(true);
        SyncPaintWindow(true);
        FormPaint->show();
    }
    SwitchTool(row->second());
}

void TFormMain::SwitchTool(CommandBasis* tool) { toolProtocol->SwitchTool(tool); }

CommandBasis* TFormMain::GetCurrentTool() const { return toolProtocol->GetCurrentTool(); }

void TFormMain::ToolOptionChanged(MOptionControl* control) { toolProtocol->ToolOptionChanged(control); }

void TFormMain::SetEditAxisMode(int mode) { toolProtocol->SetEditAxisMode(mode); }

// The mode is read from the protocol's own axis record; the window keeps no copy that could
// differ.
int TFormMain::GetEditAxisMode() const { return toolProtocol->axisButtons.GetMode(); }

// The right click of the axis buttons. The three states are copied into an array,
// RightClickButtonGroup works out the new ones from the clicked index, and the down states are
// written back. The enabled states go along so that the group rule can take them into account.
void TFormMain::BtnSnapMouseDown(QObject* sender, TMouseButton button, TShiftState, int, int)
{
    if (button != mbRight)
        return;
    MToggleButton axes[3];
    int index = -1;
    for (int i = 0; i < 3; ++i) {
        TMaxButton* b = FindButton(kAxisButtons[i]);
        axes[i] = MToggleButton{b->GetDown(), b->isEnabled()};
        if (b == sender)
            index = i;
    }
    // The index is still -1 if the sender is none of the three, and the group rule needs a real
    // one.
    if (index < 0)
        return;
    RightClickButtonGroup(axes, 3, index);
    for (int i = 0; i < 3; ++i)
        FindButton(kAxisButtons[i])->SetDown(axes[i].down);
}

void TFormMain::BtnSnapAxisClick(QObject*) { toolProtocol->EditOptionChanged(); }

// Works like BtnSnapMouseDown on the point, line and face buttons, except that each one is passed
// as enabled whatever its real state.
void TFormMain::BtnEditMouseDown(QObject* sender, TMouseButton button, TShiftState, int, int)
{
    if (button != mbRight)
        return;
    MToggleButton elements[3];
    int index = -1;
    for (int i = 0; i < 3; ++i) {
        TMaxButton* b = FindButton(kElementButtons[i]);
        elements[i] = MToggleButton{b->GetDown(), true};
        if (b == sender)
            index = i;
    }
    if (index < 0)
        return;
    RightClickButtonGroup(elements, 3, index);
    for (int i = 0; i < 3; ++i)
        FindButton(kElementButtons[i])->SetDown(elements[i].down);
}

// An index out of range is ignored, so activePane can be used to index the panes. The protocol is
// also told whether the pane draws through OpenGL or Direct3D.
void TFormMain::SetActivePane(int pane)
{
    if (pane < 0 || pane >= kPaneCount)
        return;
    activePane = pane;
    const int kind = panes[pane].rendererKind;
    toolProtocol->SetActivePane(pane, paneOverlays[pane],
                                kind == MApplication::kRendererOpenGL || kind == MApplication::kRendererDirect3D);
}

void TFormMain::PrepareCallbackInfo() { toolProtocol->PrepareCallbackInfo(); }

void TFormMain::BuildEditOption(EditOption* out, uint16_t modifiers) { toolProtocol->BuildEditOption(out, modifiers); }

void TFormMain::ProcessCallbackInfo() { toolProtocol->ProcessCallbackInfo(); }

void TFormMain::GetPaneDisplayButtons(int pane, bool* point, bool* line, bool* face, bool* simple, bool* front,
                                      bool* image)
{
    // The order here must match the order of each pane's buttons. The chain checks the range
    // before it indexes, so a bad pane or a missing button gives false.
    bool* out[6] = {point, line, face, simple, front, image};
    for (int i = 0; i < 6; ++i)
        *out[i] = pane >= 0 && pane < kPaneCount && panes[pane].buttons[i] && panes[pane].buttons[i]->GetDown();
}

void TFormMain::StoreViewMemory(int slot)
{
    // Leaves the slot as it was if the index is out of range or there is no document.
    if (slot < 0 || slot >= kViewMemorySlots || !document)
        return;
    EditOption option;
    BuildEditOption(&option, 0);
    const float ratios[2] = {0.5f, 0.5f};
    // The mesh and axis buttons become bits of one word, and RestoreViewMemory takes them apart
    // with the same masks. With only the XY mesh and the axis down, the word is kMeshXY | kAxis.
    uint32_t bits = 0;
    if (FindButton("BtnMeshXY")->GetDown())
        bits |= RecordOption::kMeshXY;
    if (FindButton("BtnMeshYZ")->GetDown())
        bits |= RecordOption::kMeshYZ;
    if (FindButton("BtnMeshZX")->GetDown())
        bits |= RecordOption::kMeshZX;
    if (FindButton("BtnAxis")->GetDown())
        bits |= RecordOption::kAxis;
    ::StoreViewMemory(&viewMemory[size_t(slot)], document.get(), ratios, option, bits);
}

void TFormMain::RestoreViewMemory(int slot)
{
    if (slot < 0 || slot >= kViewMemorySlots || !document)
        return;
    const RecordOption& stored = viewMemory[size_t(slot)];
    // Both records start from the present controls, so whatever the restore leaves alone is
    // written back to the buttons unchanged.
    MEditControls controls = toolWindowSide->ReadEditControls();
    toolWindowSide->ReadAxisButtons(toolProtocol->axisButtons);
    // The leading colons call the free function; the bare name would find this method. A false
    // result ends here, before any button is touched.
    if (!::RestoreViewMemory(stored, document.get(), &controls, &toolProtocol->axisButtons))
        return;
    activePane = 0;
    // The restore wrote into the protocol's own axis record, so the buttons are now drawn from
    // what the tools will read.
    toolWindow->ShowEditAxisButtons(toolProtocol->axisButtons);
    for (int i = 0; i < 3; ++i)
        FindButton(kElementButtons[i])->SetDown(controls.editElements[i]);
    FindButton("BtnEditRect")->SetDown(controls.editRect);
    FindButton("BtnEditCurObj")->SetDown(controls.editCurrentObject);
    FindButton("BtnEditGrid")->SetDown(controls.editGrid);
    FindButton("BtnEditSymmetry")->SetDown(controls.editSymmetry);
    // The label follows the first scene, which is read only after the restore has run on the
    // document.
    panes[0].label->SetCaption(document->scenes[0]->ortho ? L"Ortho" : L"Pers");
    FindButton("BtnMeshXY")->SetDown((stored.displayBits & RecordOption::kMeshXY) != 0);
    FindButton("BtnMeshYZ")->SetDown((stored.displayBits & RecordOption::kMeshYZ) != 0);
    FindButton("BtnMeshZX")->SetDown((stored.displayBits & RecordOption::kMeshZX) != 0);
    FindButton("BtnAxis")->SetDown((stored.displayBits & RecordOption::kAxis) != 0);
    RedrawView(0);
}
