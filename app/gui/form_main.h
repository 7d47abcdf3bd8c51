#pragma once
// TFormMain: the program's main window. It owns the current document, the
// four view panes, the command panel, the status bar, the dock area and the
// shortcut table, and it is the object through which the rest of the
// program reaches the user interface (MApplication).
//
// Its concerns lie in one file each: form_main_create.cpp (construction,
// showing, closing), form_main_menus.cpp, form_main_command_panel.cpp,
// form_main_panes.cpp (the pane frames and redraw requests),
// form_main_settings.cpp (the settings pushed onto the window and pulled
// back), form_main_shortcuts.cpp (key bindings and their labels),
// form_main_input.cpp (the panes' mouse, wheel, key and pen input),
// form_main_language.cpp and form_main_beginner.cpp.
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <QMainWindow>
#include <QPoint>
#include <QPointer>

#include "app/application.h"
#include "app/dropped_files.h"
#include "app/save_point.h"
#include "app/shortcut_labels.h"
#include "app/window_settings.h"
#include "settings/key_info.h"
#include "ui/gui/paint_panel.h"
#include "ui/gui/vcl_events.h"

class CommandBasis;
class GLLib;
class MCurlHttpGet;
class MDocument;
class MDocumentDialogs;
class MExportDialogHost;
class MImportDialogHost;
class MOptionControl;
class MToolProtocol;
class MToolWindow;
class MUpdateCheck;
class TFormMainToolWindow;
class MPaneInputHost;
class MKeyDispatch;
class MPaneMouseRouter;
class MScene;
class TFormPaint;
class MTabletState;
class TRendPaintBox;
class QCursor;
class MWheelRouter;
struct MWheelEvent;
class QWheelEvent;
class TPaneOverlay;
class TPaneHeaderIcons;
class TUpdateThread;
struct EditOption;
struct MHttpResult;
struct RecordOption;
class ProcessMenu;
class QAction;
class QActionGroup;
class QMenu;
class QMenuBar;
class TAlignLayout;
class TFormEditPanel;
class TFormListPanel;
class TFormMatPanel;
class TFormObjPanel;
struct MPoint;
class TFormOptionPanel;
class TMaxButton;
class TMaxCheck;
class TMaxGroupBox;
class TMaxPanel;
class TMenuItemRef;
class TPanel;
class TPaneBuffer;
struct PaneDrawState;
struct EditCallbackInfo;
class TTextPanel;
class TMaxOpenDialog;
class TMaxSaveDialog;

class TFormMain : public QMainWindow, public TVclComponent, public MMainWindowAccess {
    Q_OBJECT
public:
    static constexpr int kPaneCount = MMainWindowAccess::kPaneCount;

    // Builds the whole window: settings read, language, document, shortcut
    // labels and the settings applied. The document is the one the first
    // argument after the program's name names, when it can be read, or a
    // new empty one. Throws when the window cannot be made.
    explicit TFormMain(QObject* owner, const std::vector<std::wstring>& arguments = {});
    ~TFormMain() override;

    // --- Showing and closing ---
    void FormShow();
    void FormCloseQuery(bool& canClose);
    // Stores the settings (ini and XML) and lets the panes go.
    void FormClose();

    // --- Document ---
    MDocument* GetCurrentDocument() const { return document.get(); }
    // Every mapping image of the document drops its device textures, which
    // the renderers upload again at their next draw.
    void ReleaseDocumentTextures();
    // Takes the document, deleting the previous one.
    void SetDocument(MDocument* newDocument);
    void ResetDocumentViews(MDocument* target);
    void ResetAllViews(MDocument* target);
    void UpdateCaption();

    // --- Document commands (form_main_document.cpp) ---
    // Reads a file by kind (file_kind.h; 1 is resolved in place) under the
    // busy cursor; null when it cannot be read, failure then telling why.
    MDocument* LoadModelFile(const std::wstring& path, int& kind, std::wstring* includeXml,
                             std::wstring* failure = nullptr);
    // The file becomes the document; false, the document and its history
    // kept, after the "LoadFileErr" box naming the file and why.
    bool OpenFile(const std::wstring& path, int& kind);
    // The file's objects and materials join the document (undo step
    // "Insert"); false after an error box.
    bool InsertFile(const std::wstring& path, int& kind);
    // Whether the document may be dropped: unchanged, or the user said No,
    // or Yes and the save succeeded.
    bool ConfirmSaveModified();
    // Native save (Save As for an untitled document); true when the file was
    // written. Only a written non-compatible save makes the document
    // unchanged.
    bool SaveFile(const std::wstring& path, bool allowBackup, bool compatible);
    // The Save dialog, then a native save or an export by the type the typed
    // name's extension names, else by the chosen type, whose extension the
    // name then gets. A cancelled export option dialog shows nothing.
    bool SaveFileAs(const std::wstring& path);
    void SetDocumentFileName(MDocument* target, const std::wstring& path);
    // Whether the document differs from the state last loaded or saved.
    bool IsDocumentModified() const;
    void AddRecentFile(const std::wstring& path);
    void RebuildRecentFileMenu();
    void ClearRecentFileMenu();
    void RecentFileClick(QAction* item);
    // Records the pending undo step (or, with force, one in any case) and
    // updates Undo, Redo and Save; flags bit 1 redraws every pane.
    void RecordUndo(int flags, const std::wstring& name, bool force);
    // The document binds its materials' images again and drops unused ones.
    void UpdateMaterialTextures(int flags);
    // An edit was made whose undo step is not recorded yet.
    void SetEditsSinceLastUndo(bool value) { editsSinceLastUndo = value; }
    bool GetEditsSinceLastUndo() const { return editsSinceLastUndo; }
    void MenuNewClick();
    void MenuOpenClick();
    void MenuInsertClick();
    void MenuSaveClick();
    void MenuSaveIncermentClick();
    void MenuSaveAsClick();
    // Registers the document as a part of the DoGA parts library; the
    // document itself is not changed.
    void MenuExportDogaClick();

    // --- Undo and redo (form_main_undo.cpp) ---
    void MenuUndoClick();
    void MenuRedoClick();
    // After a plug-in's command changed the document directly: unnamed
    // objects and materials get names and the result record says what
    // changed, for the caller to handle.
    void CollectDocumentChanges();

    // --- Menu operations, lock and memory of the selection
    // (form_main_select_commands.cpp) ---
    // Runs the operation of the sender's component with the keys held now;
    // nothing while a mouse drag on a pane is in progress, nothing for a
    // component without an operation.
    void MenuSelectClick(const QString& sender);
    // The operation the component's click runs (null: none, the item
    // disabled).
    void SetMenuOperation(const char* component, ProcessMenu* operation);
    // Not 0 while a mouse drag on a pane is in progress (the panes set it).
    int PaneDragState = 0;
    // Toggles the lock that later edit options carry.
    void MenuLockSelectClick();
    // Slot 0 to 3 (the items' tags): storing records no step and redraws
    // nothing; a restore that selected something redraws every pane.
    void MenuStoreSelectClick(int slot);
    void MenuRestoreSelectClick(int slot);

    // --- Messages, menus, language, redraw ---
    void ApplyLanguage(const wchar_t* languageFolder);
    // 0 all panes, 1 the active pane, 2 to 5 pane 0 to 3; other kinds nothing.
    void RedrawView(int kind);
    void InvalidatePanes();

    // --- Pane drawing (form_main_pane_draw.cpp) ---
    // OnPaint of the client panels: the sender's pane draws, unless a draw
    // just now left its picture to be shown.
    void CanvasPaint(QObject* sender);
    void CanvasResize(QObject* sender);
    // Bits 1, 2, 4, 8 draw panes 0 to 3; 0 the active pane.
    void DrawPanes(int paneBits, EditCallbackInfo* info);
    void DrawPane(EditCallbackInfo* info, int pane);
    bool DrawPaneGDI(int drawFlags);
    bool DrawPaneSoftware(int drawFlags);
    bool DrawPaneDirect3D(int drawFlags);
    bool DrawPaneOpenGL(int drawFlags);
    // The status bar's selected vertex and face counts, when they changed.
    void UpdateSelectionCounts();
    // The paint window, made hidden at start; it sees the current document
    // through documentRef, which follows document.
    void CreatePaintWindow();
    void MenuPaintPanelClick();
    void PaintPanelShown();
    void PaintPanelClosed();
    // The paint window changed a map image of the current material: the
    // device textures made of its maps go, and the panes redraw.
    void RefreshPaintedTextures();
    // The paint window binds its channels to the current material's maps
    // (true) or lets them go (false).
    void SyncPaintWindow(bool flag);
    TFormPaint* FormPaint = nullptr;
    MDocument* documentRef = nullptr;
    bool IsPaneShown(int pane);
    PaneDrawState PaneDrawInputs(int pane);
    // After the item's check was toggled: the window follows it.
    void MenuDebugClick();
    void DebugWindowShow();
    void DebugWindowClose();

    // --- Tool windows and dropped files (form_main_tool_panels.cpp) ---
    // Both owned by the window, key target the window.
    void CreateToolPanels();
    // Inside the client area with PanelsInMainWindow, else floating; at the
    // stored places.
    void PlaceToolPanels();
    // The first showing: the option panel may show itself from now on; the
    // edit panel by its stored Visible.
    void ShowToolPanels();
    void StoreToolPanelPlaces();

    // --- First places (form_main_window_places.cpp) ---
    // The work area of the window's screen.
    MRect WorkArea() const;
    // The window at a size made for its screen, centred on it.
    void PlaceWindowFirst();
    // The option and edit panels' places in the settings: in the free
    // corners of the view pane, or beside the window while they float.
    void PlaceToolPanelsFirst();
    // A floating window at its first showing in the run: beside the window
    // or over its view area, clear of the windows placed before it; or
    // centred on the window.
    void PlaceOnceBeside(QWidget& window);
    void PlaceOnceCentred(QWidget& window);
    // The tool windows inside the client area are kept inside it, their
    // left and top edges first.
    void FormResize();
    // The files dropped on the window or on a tool window it owns, by the
    // setting DropFile; nothing while no target is installed.
    void WMDropFiles(const std::vector<std::wstring>& paths);
    // The drop question for one file (TDlgDropFile in the UI font).
    static MDropChoice AskDropFile();
    // Where dropped files are opened and inserted; returns the previous one.
    MDropTarget* SetDropTarget(MDropTarget* target);
    TFormEditPanel* FormEditPanel = nullptr;
    TFormOptionPanel* FormOptionPanel = nullptr;

    // --- Settings ---
    void ApplySettings(bool full);
    void StoreSettings(bool withXml);
    void LoadShortcuts();
    void UpdateShortcutLabels();
    void SetButtonShortcutLabel(TMaxButton* button, int buttonId, bool withCaption);
    void ApplyUndoSettings();
    static bool IsRectInWorkArea(int left, int top, int right, int bottom);

    // --- Homepage and update check (form_main_update.cpp) ---
    void MenuHomepageClick();
    void MenuUpdateCheckClick();
    // Starts the check: its GET runs on a worker thread and its result comes
    // back to this thread by a queued call; MenuUpdateCheck is disabled
    // meanwhile. Nothing when one is running already.
    void CheckForUpdate(bool automatic);
    bool IsCheckingForUpdate() const { return updateThread != nullptr; }
    // Aborts a running check and waits for its thread; nothing is reported.
    void StopUpdateCheck();
    // The end of the check whose thread this was (the queued call).
    void UpdateCheckDone(TUpdateThread* thread, const MHttpResult& result);
    // The HTTP client of the check; its time-outs and limits may be changed
    // between checks.
    std::unique_ptr<MCurlHttpGet> IdHTTPUpdate;

    // --- Beginner mode ---
    void MenuBasicModeClick();
    void SetBasicMode(bool basic);

    // --- Commands of the window ---
    void MenuExitClick();
    void MenuAboutClick();
    // The offline render of the perspective view (form_main_rendering.cpp).
    void MenuRenderingClick();
    // The help's table of contents (form_main_system_commands.cpp).
    void MenuHelpIndexClick();
    // The view dialogs (form_main_view_dialogs.cpp). The grid dialog over
    // the snap and mesh settings; OK redraws.
    void MenuGridClick();
    // The document's counts and lighting; an undo step either way.
    void MenuDocInfoClick();
    // The perspective camera by numbers; Shift resets the views instead.
    void MenuSetViewClick();
    // The views' background pictures; the panes repaint when any changed.
    void MenuSetBkImageClick();
    void ConnectViewDialogs();
    // The configuration dialog; OK stores and applies the settings again.
    void MenuConfigClick();
    void MenuCommandPanelClick();

    // The control or menu item with this component name; null when none.
    QAction* FindAction(const QString& name) const;
    TMaxButton* FindButton(const QString& name) const;
    // A menu item or control by name: shown or hidden.
    void SetNamedVisible(const QString& name, bool visible);
    // A menu item or button by name: enabled or disabled.
    void SetNamedEnabled(const QString& name, bool enabled);
    bool IsNamedVisible(const QString& name) const;

    // After the window has closed (the program ends then).
    TNotifyEvent OnClosed;

    // The names of the controls the style file hid.
    std::set<std::wstring> StyleHiddenNames;
    MKeyInfo KeyInfo;

    // --- Tools (form_main_tools.cpp) ---
    static constexpr int kViewMemorySlots = 4;
    // OnClick of every tool button: the button goes down and its tool
    // becomes current; the current tool's button re-activates it.
    void BtnComEditClick(QObject* sender);
    void SwitchTool(CommandBasis* tool);
    CommandBasis* GetCurrentTool() const;
    // The change handler a tool installs on the option panel.
    void ToolOptionChanged(MOptionControl* control);
    void SetEditAxisMode(int mode);
    int GetEditAxisMode() const;
    // Right clicks: one axis or element only, or all again.
    void BtnSnapMouseDown(QObject* sender, TMouseButton button, TShiftState shift, int x, int y);
    void BtnEditMouseDown(QObject* sender, TMouseButton button, TShiftState shift, int x, int y);
    // OnClick of the world and screen buttons.
    void BtnSnapAxisClick(QObject* sender);
    // The pane becomes active for the next tool call: the document's
    // current view follows, and the tools draw on its overlay.
    void SetActivePane(int pane);
    TPaneOverlay* GetPaneOverlay(int pane) const { return paneOverlays[pane]; }
    void PrepareCallbackInfo();
    void BuildEditOption(EditOption* out, uint16_t modifiers);
    void ProcessCallbackInfo();
    void GetPaneDisplayButtons(int pane, bool* point, bool* line, bool* face, bool* simple, bool* front,
                               bool* image);
    // F5 to F8: Shift stores, alone restores.
    void StoreViewMemory(int slot);
    void RestoreViewMemory(int slot);
    MToolProtocol& GetToolProtocol() { return *toolProtocol; }
    // The pen state the edit options carry: 1.0 and 0 until a pen reports.
    float tabletPressure = 1.0f;
    int tabletCursor = 0;

    // --- Pane input (form_main_input.cpp) ---
    // The mouse events of the client panels (Tag the pane) and, while a
    // header icon is dragged, of the pane frames.
    void CanvasMouseDown(QObject* sender, TMouseButton button, TShiftState shift, int x, int y);
    void CanvasMouseMove(QObject* sender, TShiftState shift, int x, int y);
    void CanvasMouseUp(QObject* sender, TMouseButton button, TShiftState shift, int x, int y);
    // The window's keys as virtual-key codes; key 0 after a handler took it.
    void FormKeyDown(QObject* sender, uint16_t& key, TShiftState shift);
    void FormKeyUp(QObject* sender, uint16_t& key, TShiftState shift);
    // The wheel of every control of the window: true when it was taken.
    bool MouseWheelHandler(QObject* receiver, QWheelEvent* event);
    // A pen event of the window, or the pen leaving: the pressure and
    // cursor the edit options carry.
    void HandleTabletMessage(QEvent* event);
    // The action code of the header icon being dragged; 0 none.
    int GetHeaderViewAction() const;
    void SetHeaderViewAction(int action);
    // The perspective pane along an axis: 1 top, 2 front, 3 left, the
    // opposite with shift; orthographic, its caption following.
    void AxisView(int code, bool shift);
    // A null label is LabelPers, a null scene the scene of pane 0.
    void UpdateViewCaption(TMaxButton* label, MScene* scene);

    // --- Per-pane renderer choice (form_main_renderers.cpp) ---
    // Each works on the active pane.
    void SetPaneControl(QWidget* control);
    void SetPanesCursor(const QCursor& cursor);
    void ReleasePaneRenderer();
    void DetectDirectX();
    bool CanUseDirect3D();
    bool CreateDirect3DView();
    void ReleaseDirect3DView();
    bool CreateOpenGLView();
    void ReleaseOpenGLView();
    // The maps' device textures for the active pane's view, all released
    // first when asked.
    void BindDeviceTextures(bool release);
    void BtnPersViewClick();
    // The popup's Direct3D item opens the memory dialog on a right press.
    void ConnectRendererPopup();
    void BtnD3DMouseDown();
    void BtnZRRClick();
    void BtnD3DClick();
    void BtnOpenGLClick();
    void Menu3GDIClick();
    void Menu3ZRRClick();
    void Menu3D3DClick();
    void Menu3GLClick();
    // 0, 0x900 or 0x902.
    int directXLevel = 0;

    // --- View kinds and the header's display controls (form_main_view_kinds.cpp) ---
    void ConnectPaneHeaders();
    // Right press on a header's point, line or face button (0 to 2).
    void SoloDisplayButton(int pane, int button);
    // Right press on a mesh-plane button: that plane alone, or all three.
    void BtnMeshMouseDown(TMaxButton* sender);
    // Perspective and orthographic in turn, the zoom kept.
    void LabelPersClick();
    // Kind 0 to 7; pane 0 keeps its scene and only switches orthographic.
    void SetPaneViewKind(int pane, int kind);

    // --- The pane headers' view icons (form_main_pane_header.cpp) ---
    void ConnectPaneHeaderIcons();
    void PanelBaseMouseDown(TPanel* frame, TMouseButton button, TShiftState shift, int x, int y);
    void PanelBaseMouseMove(TPanel* frame, TShiftState shift, int x, int y);
    void PanelBaseMouseUp(TPanel* frame, TMouseButton button, TShiftState shift, int x, int y);
    // Frames the hovered icon of the frame's header, or erases the frame.
    void DrawHeaderIconFrame(TPanel* frame, bool raised);
    // The pane whose header shows a hovered icon and the icon's code (100
    // rotate, 101 move, 102 zoom); -1 none.
    int headerHotPane = -1;
    int headerHotIcon = -1;

    // --- The light group (form_main_lights.cpp) ---
    void ConnectLightPanel();
    void UpdateLightButtons();
    void UpdateLightPanel();
    void PaintLightPaint();
    // The current light towards the ball's point (x, y); nothing outside it.
    void AimLight(int x, int y);
    void StepLight(int step);
    void BtnLightColorClick();
    TPaintPanel* PaintLight = nullptr;
    TMaxCheck* CheckBackLight = nullptr;
    int currentLight = 0;
    void FitSingleViewPane();
    void SetSingleViewLayoutAndFit();
    // The tool a tool button selects; null when it has none.
    CommandBasis* ToolOfButton(const std::string& name) const;

    // --- Selection menus ---
    // Sets the Enabled state of the popup's operation items: all of them
    // when allEnabled (the menus closed, so their keys reach the items),
    // otherwise each from its operation and the current selection.
    void UpdateSelectAttrMenu(bool allEnabled);
    void UpdateSelectProcMenu(bool allEnabled);

    // --- Side panels and the edit panel's hooks (form_main_side_panels.cpp) ---
    // Both list panels, owned by the window, with their handlers.
    void CreateSidePanels();
    // From the settings: docked or floating, shown or not.
    void PlaceSidePanels();
    void StoreSidePanelPlaces();
    // The object panel above the material panel at the integer half of the
    // dock's height; the whole height for one.
    void LayoutDockPanels();
    bool IsPanelDocked(const TFormListPanel* panel) const;
    void MenuObjectPanelClick();
    void MenuMaterialPanelClick();
    void ObjectPanelShow();
    void ObjectPanelClose();
    void MaterialPanelShow();
    void MaterialPanelClose();
    void BtnObjectPropertyClick();
    void BtnMaterialPropertyClick();
    void ObjectPanelCurrentChanged(TFormListPanel* panel, int index);
    void ObjectPanelObjectMoved(TFormListPanel* panel, int source, int target);
    void ObjectPanelMergedAll();
    void ObjectPanelPropertiesChanged(bool redraw, bool recordUndo);
    void SelectCurrentObject();
    void UnselectCurrentObject();
    void MaterialPanelCurrentChanged(TFormListPanel* panel, int index);
    void MaterialPanelChanged(const std::wstring& undoName, bool redrawAll);
    void EditMaterialProperties();
    void LoadMaterials(TFormListPanel* panel);
    void SaveMaterials();
    void SelectCurrentMaterialFaces();
    void UnselectCurrentMaterialFaces();
    // Reads the materials of a .zrm, .zro (kind 2, 3) or .atr (4) file into
    // the document; false, the document unchanged, after the "LoadFileErr"
    // box naming the file and why nothing could be read.
    bool LoadMaterialFile(const std::wstring& path, int kind);
    // The document's materials as a .zrm (save type 1) or .atr (2) file,
    // after the "SaveFileErr" box naming the file on failure.
    bool SaveMaterialFile(const std::wstring& path, int saveIndex);
    void MenuEditPanelClick();
    void EditPanelShown();
    void EditPanelClosed();
    // kind 0 move, 1 scale, 2 rotate.
    void EditPanelDragBegin(int kind, QPoint mouse, uint16_t modifiers);
    void EditPanelDragStep(uint16_t modifiers, float* total, const MPoint& delta, int kind, QPoint mouse);
    void EditPanelDragEnd(QPoint mouse);
    // The command panel's scroll indicator (form_main_command_scroll.cpp).
    void ConnectCommandScroll();
    void PaintScrollCommandPaint();
    int scrollLastY = 0;
    TFormObjPanel* FormObjPanel = nullptr;
    TFormMatPanel* FormMatPanel = nullptr;
    // The drag points the edit panel's handlers fill.
    QPoint dragCurrent, dragStart, dragPrevious;

    // --- MMainWindowAccess ---
    MDocument* GetDocument() override { return document.get(); }
    void* GetMainWindowHandle() override { return this; }
    void* GetClientPanelHandle(int pane) override;
    bool IsClientPanelVisible(int pane) override;
    void RepaintClientPanel(int pane) override;
    void SetPerDrawCallback(MPerDrawCallback callback, void* userData) override;
    int GetPaneRendererKind(int pane) override;
    // The plug-in host's requests (form_main_plugins.cpp).
    void SelectPluginTool(CommandBasis* tool) override;
    void RunTemporaryTool(CommandBasis& tool, const std::function<bool(CommandBasis&)>& slot) override;
    bool GetPaneDisplaySwitches(int pane, bool switches[6]) override;

    // --- Controls (component names) ---
    QMenuBar* MenuMain = nullptr;
    QMenu* MenuFile = nullptr;
    QMenu* MenuEdit = nullptr;
    QMenu* MenuSelectAttr = nullptr;
    QMenu* MenuSelectProc = nullptr;
    QMenu* MenuObject = nullptr;
    QMenu* MenuView = nullptr;
    QMenu* MenuPanel = nullptr;
    QMenu* MenuHelp = nullptr;
    QMenu* MenuLoadLatest = nullptr;
    QMenu* MenuLineUncurrent = nullptr;
    QMenu* PopupPersView = nullptr;
    QMenu* Popup3View = nullptr;
    QMenu* PopupSimple = nullptr;

    QWidget* PanelClient = nullptr;  // everything below the menu bar
    TPanel* PanelStatusBar = nullptr;
    TTextPanel* PanelMessage = nullptr;
    TTextPanel* PanelSelV = nullptr;
    TTextPanel* PanelSelF = nullptr;
    TTextPanel* PanelLock = nullptr;
    QWidget* PanelCommandBase = nullptr;
    TPaintPanel* PaintScrollCommand = nullptr;
    TMaxPanel* PanelCommand = nullptr;
    TMaxGroupBox* GroupSystem = nullptr;
    TMaxGroupBox* GroupEdit = nullptr;
    TMaxGroupBox* GroupCommand = nullptr;
    TMaxGroupBox* GroupOption = nullptr;
    TMaxGroupBox* GroupView = nullptr;
    TMaxGroupBox* GroupLight = nullptr;
    TMaxButton* BtnPersView = nullptr;
    QWidget* PanelPanes = nullptr;

    struct Pane {
        TPanel* basePanel = nullptr;
        TMaxButton* label = nullptr;
        // point, line, face, simple, front, image
        TMaxButton* buttons[6] = {};
        TPaneHeaderIcons* headerIcons = nullptr;
        TPaintPanel* clientPanel = nullptr;
        int rendererKind = 0;
        // The OpenGL (kind 5) or Direct3D (kind 8) view over the client
        // panel; null for the other kinds.
        TRendPaintBox* renderView = nullptr;
        QWidget* displayControl = nullptr;
        // Set by a hardware draw outside a paint event; the view's next
        // paint only shows what it drew.
        bool viewFresh = false;
        // What the GDI and software renderers drew.
        std::unique_ptr<TPaneBuffer> buffer;
    };
    Pane panes[kPaneCount];
    int activePane = 0;
    // The pane whose expose is drawing, -1 outside one.
    int paintingPane = -1;
    // While a new view is shown over its pane; its paints draw nothing.
    bool takingOverPane = false;
    // What the status bar shows of the selection; -1 before the first draw.
    int shownSelectedVertices = -1;
    int shownSelectedFaces = -1;
    void LightsChanged();

    TMaxOpenDialog* OpenDlg = nullptr;
    TMaxSaveDialog* SaveDlg = nullptr;
    TMaxOpenDialog* OpenDlgPalette = nullptr;
    TMaxSaveDialog* SaveDlgPalette = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // Key presses anywhere in the window reach the shortcut table.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void FormCreate();
    void BuildMenus();
    void BuildCommandPanel();
    void BuildStatusBar();
    void BuildPanes();
    void BuildFileFilters();
    // Connects the document commands and installs their dialogs.
    void InitDocumentCommands();
    void InitSelectCommands();
    void InitSystemCommands();
    // PanelLock in the window text colour while the lock is on, else grey.
    void ShowLockState();
    // Undo (redo): a pending edit is recorded first, so it can come back.
    void StepUndo(bool redo);
    void SetSingleViewLayout(int kind);
    // The style file of the settings over the command panel's design;
    // refills StyleHiddenNames.
    void ApplyStyleFile();
    // The click of a renderer item: 0 software, 1 Direct3D, 2 OpenGL for the
    // perspective pane; 0 lines, 1 software, 2 Direct3D, 3 OpenGL for the
    // others.
    void SelectPersRenderer(int item);
    void SelectOtherRenderer(int item);
    // Whether OpenGL may be chosen: a trial view on pane 0 enables or
    // disables the OpenGL items. Keeps the library loaded for the run when
    // the settings reserve it.
    void ProbeOpenGL();
    // A view over the active pane's client panel becomes its display control.
    void TakeOverPane(TRendPaintBox* view);
    void DestroyRenderView();
    // The renderer of the pane failed: the plain renderer, the renderer
    // menu, the warning of a hardware renderer. Nothing when the pane draws
    // with the plain renderer already.
    void FallBackRenderer(int pane);
    // The debug log's two lines of a renderer (of kind) that met a fault:
    // which renderer, and the cause.
    void ReportRenderFault(int kind, const std::wstring& cause);
    // A key press of the window: the bound enabled menu item runs; true
    // when one did.
    bool DispatchShortcut(uint16_t key, TShiftState shift);
    // The table caption of a tool button in the current language.
    std::wstring ButtonTableCaption(int buttonId) const;

    std::unique_ptr<MDocument> document;
    // Loaded for the whole run when the settings reserve it; else null.
    std::unique_ptr<GLLib> glLib;
    // The static operation behind each menu item and button, by component
    // name; an item without one stays disabled.
    std::map<std::string, ProcessMenu*, std::less<>> menuOperations;
    std::unique_ptr<TMenuItemRef> menuRefs;
    std::map<TMaxButton*, MButtonHintLabel> hintLabels;
    TAlignLayout* clientLayout = nullptr;
    QActionGroup* persRendererGroup = nullptr;
    QActionGroup* otherRendererGroup = nullptr;
    QActionGroup* lineUncurrentGroup = nullptr;
    MPerDrawCallback perDrawCallback = nullptr;
    void* perDrawUserData = nullptr;
    MDropTarget* dropTarget = nullptr;
    // The document commands' own: the questions they ask, the drop target,
    // the importers' and exporters' option dialogs.
    std::unique_ptr<MDocumentDialogs> documentDialogs;
    std::unique_ptr<MDropTarget> documentDropTarget;
    std::unique_ptr<MImportDialogHost> importDialogHost;
    std::unique_ptr<MExportDialogHost> exportDialogHost;
    // The IncludeXml name the document was read with, written back on save.
    std::wstring documentIncludeXml;
    MSavePoint savePoint;
    bool editsSinceLastUndo = false;
    std::unique_ptr<MUpdateCheck> updateCheck;
    std::unique_ptr<TUpdateThread> updateThread;
    bool shownOnce = false;
    bool closing = false;
    // Whether the settings held the places of an earlier run when the window
    // was made; without them the windows open at their first places.
    bool placesStored = false;
    // The floating windows placed once, and whether others keep clear of
    // each while it is hidden.
    struct MPlacedWindow {
        const QWidget* window;
        bool keepsRoom;
    };
    std::vector<MPlacedWindow> placedWindows;
    // False the first time the window is asked about.
    bool PlacedBefore(const QWidget& window, bool keepsRoom);
    // The view pane's client area on the screen: no control lies there.
    MRect FreeArea() const;
    // Where the option panel lies on the screen once grown to its largest.
    MRect OptionPanelRoom() const;

    // The tool handlers and the first tool; the view memory filled.
    void BuildToolHandlers();
    std::unique_ptr<MToolWindow> toolWindow;
    TFormMainToolWindow* toolWindowSide = nullptr;
    std::unique_ptr<MToolProtocol> toolProtocol;
    std::map<TMaxButton*, CommandBasis* (*)()> toolButtons;
    std::unique_ptr<RecordOption[]> viewMemory;

    void BuildInputHandlers();
    // The pane input among the window's events; true when one was taken.
    bool RouteInputEvent(QObject* watched, QEvent* event);
    // Whether this is the same key or wheel event handed on to a parent.
    bool IsPropagation(const QEvent* event, QWidget* receiver);
    std::unique_ptr<MPaneInputHost> inputHost;
    std::unique_ptr<MPaneMouseRouter> mouseRouter;
    std::unique_ptr<MWheelRouter> wheelRouter;
    std::unique_ptr<MKeyDispatch> keyDispatch;
    std::unique_ptr<MTabletState> tablet;
    std::unique_ptr<MWheelEvent> pendingWheel;
    const QEvent* deliveredEvent = nullptr;
    int deliveredType = 0;
    QPointer<QWidget> deliveredReceiver;
    TPaneOverlay* paneOverlays[kPaneCount] = {};
};

// The one main window; set while it exists.
extern TFormMain* FormMain;
