// Construction, first showing, closing and destruction of the main window.
#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>

#include "app/command_line_file.h"
#include "app/document_dialogs.h"
#include "app/file_kind.h"
#include "app/gui/form_main.h"
#include "app/gui/pane_buffer.h"
#include "ui/gui/paint_panel.h"
#include "app/gui/program_images.h"
#include "app/gui/update_thread.h"
#include "app/http_get_curl.h"
#include "app/start_log.h"
#include "app/tool_protocol.h"
#include "app/view_memory.h"
#include "app/window_places.h"
#include "plugin/plugin_lists.h"
#include "app/update_check.h"
#include "app/update_schedule.h"
#include "formats/export/export_dialog.h"
#include "formats/import/import_dialog.h"
#include "foundation/debug_print.h"
#include "model/application_hooks.h"
#include "model/document.h"
#include "model/mapping.h"
#include "model/scene.h"
#include "model/undo_buffer.h"
#include "paint/command_map_paint_process.h"
#include "paint/gui/form_paint.h"
#include "platform/ui_services.h"
#include "render/opengl/gl_lib.h"
#include "settings/ini_settings.h"
#include "settings/machine_facts.h"
#include "settings/language.h"
#include "settings/setting_xml.h"
#include "settings/settings_record.h"
#include "settings/version_info.h"
#include "ui/gui/dlg_about.h"
#include "ui/gui/file_dialogs.h"
#include "ui/gui/form_debug.h"
#include "ui/gui/max_button.h"
#include "ui/gui/menu_item_ref.h"
#include "ui/gui/ui_font.h"
#include "ui/gui/vcl_align_layout.h"
#include "ui/gui/vcl_font.h"
#include "ui/gui/vcl_panel.h"
#include "ui/gui/vcl_qt.h"
#include "viewinput/key_dispatch.h"
#include "viewinput/pane_input_host.h"
#include "viewinput/pane_mouse_router.h"
#include "viewinput/wheel_router.h"
#include "viewinput/wintab_lib.h"

// Builds the main window step by step, shows it, exchanges its document and takes it down again.
// The constructor makes the widgets first, then the dialogs and commands, loads the settings,
// creates the panels and only after that installs a document, probes the renderers and connects
// the input. SetDocument hands the window a new document and carries the pane views over from the
// old one. activePane is shared state: per-pane calls take no index, so loops set it first and
// give it a valid value afterwards. Closing runs from closeEvent through FormCloseQuery to
// FormClose, and the destructor then clears global pointers before it frees what they named.
TFormMain* FormMain = nullptr;

namespace {

constexpr int kMinimumWidth = 400;
constexpr int kMinimumHeight = 320;
// The designed size leaves out the menu bar. FormCreate adds the menu's height hint, so a hint of
// 20 makes the window 608 high.
constexpr int kDesignedClientWidth = 664;
constexpr int kDesignedClientHeight = 588;

} // namespace

TFormMain::TFormMain(QObject* owner, const std::vector<std::wstring>& arguments) : QMainWindow(nullptr), TVclComponent(this, owner)
{
    setObjectName("FormMain");
    setWindowTitle("Zorvane");
    setMinimumSize(kMinimumWidth, kMinimumHeight);
    // The design font, Tahoma at 11 pixels, as every form has: the panels'
    // layouts are drawn for it, and the settings change only its face.
    SetFont(*this, TFont{});
    // This comes before everything that looks up an action or a button by name, because the menus
    // and panels are built in it.
    FormCreate();
    setAcceptDrops(true);
    IdHTTPUpdate = std::make_unique<MCurlHttpGet>();

    FormDebug = new TFormDebug(QCoreApplication::instance());
    FormDebug->OnShow = [this](QObject*) { DebugWindowShow(); };
    FormDebug->OnClose = [this](QObject*) { DebugWindowClose(); };
    FormDebug->OnLogMemoryStatus = [](bool) { MApplication::GetInstance()->LogMemoryStatus(false); };
    for (const std::wstring& line : StartLogLines(gIniInfo, GetExeProductVersion(), MeasureSystemName()))
        DebugPrint(line.c_str(), 1);

    OpenDlg = new TMaxOpenDialog(this);
    SaveDlg = new TMaxSaveDialog(this);
    OpenDlgPalette = new TMaxOpenDialog(this);
    OpenDlgPalette->DefaultExt = L"zrm";
    SaveDlgPalette = new TMaxSaveDialog(this);
    SaveDlgPalette->DefaultExt = L"zrm";
    SaveDlgPalette->Options = ofOverwritePrompt | ofHideReadOnly;
    BuildFileFilters();
    InitDocumentCommands();
    InitSelectCommands();
    InitSystemCommands();

    activePane = 0;
    SetSingleViewLayout(0);

    LoadIniSettings();
    LoadSettingXml();
    placesStored = HasStoredPlaces(gIniInfo);
    // An empty language name starts with a zero character; then no language is applied and the
    // texts stay as built.
    if (gIniInfo.Language[0])
        ApplyLanguage(gIniInfo.Language);

    CreateToolPanels();
    CreateSidePanels();
    CreatePaintWindow();

    // The window owns the document from here on. There is no earlier one, so SetDocument has no
    // pane views to carry over, and the next call gives the scenes their starting views.
    SetDocument(new MDocument());
    ResetDocumentViews(document.get());

    activePane = 0;
    DetectDirectX();
    const bool direct3D = CanUseDirect3D();
    // The toolbar button and the menu item stand for the same renderer, so both get the one
    // result.
    FindAction("BtnD3D")->setEnabled(direct3D);
    FindAction("Menu3D3D")->setEnabled(direct3D);
    ProbeOpenGL();

    for (int i = 0; i < kPaneCount; ++i) {
        // SetPaneControl takes no pane number, so the pane is made the active one before the call.
        // The loop is followed by a return to pane 0.
        activePane = i;
        panes[i].rendererKind = 2;
        panes[i].renderView = nullptr;
        SetPaneControl(panes[i].clientPanel);
        panes[i].clientPanel->SetColor(static_cast<TColor>(gIniInfo.PreviewBackColor));
    }
    activePane = 0;

    KeyInfo.BuildMenuLists(menuRefs.get());
    LoadShortcuts();

    ApplySettings(true);
    BuildToolHandlers();
    // Without force a step is recorded only when an edit is pending. The call also sets the
    // enabled state of Undo, Redo and Save for the new document.
    RecordUndo(1, L"", false);
    BuildInputHandlers();
    ConnectPaneHeaders();
    ConnectRendererPopup();
    ConnectLightPanel();
    ConnectViewDialogs();
    ConnectPaneHeaderIcons();
    // The document the command line names, opened as the Open command does.
    if (const std::wstring path = CommandLineDocumentPath(arguments); !path.empty()) {
        // OpenFile takes the kind by reference, so it needs a variable. This value leaves the
        // choice of reader to the file's extension.
        int kind = kFileKindBySuffix;
        OpenFile(path, kind);
    }

    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        // Mapping images edited in another program are read again.
        if (state == Qt::ApplicationActive && document && document->reloadChangedMapping() > 0) {
            // Device textures were made from the images as they were before, so they are dropped
            // ahead of the redraw. When no image was read again, switching back to the program
            // costs no redraw.
            ReleaseDocumentTextures();
            RedrawView(0);
        }
    });
    // Textures and hardware views made for the old display setup are not
    // kept; the panes keep their renderers and make new views as they draw.
    for (auto signal : {&QGuiApplication::screenAdded, &QGuiApplication::screenRemoved,
                        &QGuiApplication::primaryScreenChanged})
        connect(qApp, signal, this, [this] {
            ReleaseDocumentTextures();
            // The member itself is the loop counter, since ReleasePaneRenderer works on the active
            // pane.
            for (activePane = 0; activePane < kPaneCount; ++activePane)
                ReleasePaneRenderer();
            // The loop ends with activePane at kPaneCount, one past the last pane; this makes it a
            // valid index again.
            activePane = kPaneCount - 1;
        });
    // A filter on the application sees the events of other objects too, not just this window's, so
    // the destructor has to remove it.
    qApp->installEventFilter(this);

    // The global is set last: code that runs during construction still finds it null.
    FormMain = this;
    MApplication::GetInstance()->SetMainWindow(this);
    SetMemoryStatusLogger([](bool once) { MApplication::GetInstance()->LogMemoryStatus(once); });
}

void TFormMain::FormCreate()
{
    PanelClient = new QWidget(this);
    PanelClient->setObjectName("PanelClient");
    setCentralWidget(PanelClient);
    clientLayout = new TAlignLayout(PanelClient);
    BuildMenus();
    BuildStatusBar();
    BuildCommandPanel();
    BuildPanes();
    // The status bar takes a strip at the top, the command panel the left side, and the panes get
    // what these two leave.
    clientLayout->SetAlign(PanelStatusBar, alTop);
    clientLayout->SetAlign(PanelCommandBase, alLeft);
    clientLayout->SetAlign(PanelPanes, alClient);
    resize(kDesignedClientWidth, kDesignedClientHeight + MenuMain->sizeHint().height());
}

TFormMain::~TFormMain()
{
    // FormClose stops the check as well. A window can be destroyed without having been closed, so
    // it is stopped here too, before anything is taken apart.
    StopUpdateCheck();
    qApp->removeEventFilter(this);
    // The registered dialogs are withdrawn only if they are still this window's own; a set
    // registered later by someone else stays. The import and export hosts and the main window
    // pointer are treated the same way.
    if (&GetDocumentDialogs() == documentDialogs.get())
        SetDocumentDialogs(nullptr);
    if (GetImportDialogHost() == importDialogHost.get())
        SetImportDialogHost(nullptr);
    if (GetExportDialogHost() == exportDialogHost.get())
        SetExportDialogHost(nullptr);
    SetMemoryStatusLogger({});
    if (MApplication::GetInstance()->GetMainWindow() == this)
        MApplication::GetInstance()->SetMainWindow(nullptr);
    if (FormMain == this)
        FormMain = nullptr;
    // The paint window holds the document's images: it goes first.
    GetCommandMapPaintProcess()->strokeTarget = nullptr;
    delete FormPaint;
    FormPaint = nullptr;
    document.reset();
    glLib.reset();
    StyleHiddenNames.clear();
    // Its callbacks capture this window, so it is deleted here rather than left to the application
    // object it was created with.
    delete FormDebug;
}

void TFormMain::ReleaseDocumentTextures()
{
    if (!document)
        return;
    // The mapping list can hold null entries, which are passed over.
    for (MMapping* mapping : document->mappings)
        if (mapping)
            mapping->ReleaseDeviceTextures();
}

// Takes ownership of newDocument and deletes the previous document. With a tool in use the
// exchange is handed to the tool protocol as a callback; otherwise it runs directly.
void TFormMain::SetDocument(MDocument* newDocument)
{
    const auto install = [&] {
        // The scene types are read from the old document now, because the reset below deletes it.
        int kinds[kPaneCount] = {};
        const bool replacing = document != nullptr;
        if (replacing)
            for (int i = 0; i < kPaneCount; ++i)
                kinds[i] = document->scenes[i]->GetSceneType();
        document.reset(newDocument);
        documentRef = document.get();
        // The panes go on showing their views; pane 0, which reads 0 in both
        // projections, shows the one its camera was saved with.
        if (replacing && document) {
            kinds[0] = document->scenes[0]->ortho ? 1 : 0;
            // SetPaneViewKind is called for every pane, so the active pane is noted here, put back
            // after the loop and then told to the document.
            const int active = activePane;
            for (int i = 0; i < kPaneCount; ++i)
                SetPaneViewKind(i, kinds[i]);
            activePane = active;
            document->setCurrentView(active);
        } else if (document) {
            UpdateViewCaption(nullptr, nullptr);
        }
        // The undo limits are kept in each document's own buffer, so a new document needs them set
        // again.
        ApplyUndoSettings();
        currentLight = 0;
    };
    if (toolProtocol && toolProtocol->GetCurrentTool())
        toolProtocol->InstallDocument(install);
    else
        install();
    // The back-light check may redraw the panes, which asks the tool: only
    // once the tool holds the new document.
    if (document && PaintLight) {
        UpdateLightButtons();
        UpdateLightPanel();
    }
    // Whoever installs a document installs it as read or new: unchanged.
    SetEditsSinceLastUndo(false);
    // A caller that alters the document after this, as OpenFile does, has to mark the save point
    // once more.
    if (document)
        savePoint.Mark(*document);
}

// The title shows the full path in brackets, as in "Zorvane [C:\work\cup.zro]". Without a document
// or a file name it shows the text for an untitled one.
void TFormMain::UpdateCaption()
{
    const std::wstring path =
        document && !document->fileName.empty() ? document->fileName : GetLangText("Untitled", L"名称未設定");
    setWindowTitle(QString::fromStdWString(L"Zorvane [" + path + L"]"));
}

void TFormMain::ApplyUndoSettings()
{
    if (!document)
        return;
    MUndoBuffer* undo = document->undoBuffer;
    if (undo->GetMaxLevel() != gIniInfo.UndoMax)
        undo->SetMaxLevel(gIniInfo.UndoMax);
    // A negative setting becomes 0 before the cast. Cast directly, -1 would turn into the largest
    // unsigned 64-bit value, which is no limit at all.
    undo->SetMaxSize(static_cast<uint64_t>(std::max(0, gIniInfo.UndoSize)));
}

void TFormMain::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // Once the window is up: its notices are modal boxes over it.
    if (!event->spontaneous())
        QMetaObject::invokeMethod(this, [this] { FormShow(); }, Qt::QueuedConnection);
}

void TFormMain::FormShow()
{
    if (shownOnce)
        return;
    // Set before the message box, because its modal loop goes on delivering queued calls and a
    // second FormShow must return at once.
    shownOnce = true;
    ShowToolPanels();
    if (gIniInfo.BasicMode)
        ShowMessageBox(GetLangText("BasicMode", L"現在は入門モードになっています。\n"
                                                L"入門モードでは必要最低限のコマンドのみ表示されます。\n"
                                                L"ファイル[メニュー][入門モード]のチェックを外せば、\n"
                                                L"すべての機能が使用できます。"),
                       L"Zorvane", MBoxIcon::Information);
    RunScheduledUpdateCheck(gIniInfo, DayNumberOf(std::time(nullptr)), [this] { CheckForUpdate(true); });
}

void TFormMain::FormCloseQuery(bool& canClose)
{
    // The paint window is let go before the question is asked. If the user stays,
    // UpdateMaterialTextures binds it again.
    SyncPaintWindow(false);
    canClose = ConfirmSaveModified();
    if (!canClose) {
        // Staying open: the window is as it was shown, the paint window bound again.
        RecordUndo(1, L"", false);
        UpdateMaterialTextures(1);
    }
}

void TFormMain::closeEvent(QCloseEvent* event)
{
    bool canClose = true;
    FormCloseQuery(canClose);
    if (!canClose) {
        event->ignore();
        return;
    }
    // FormClose runs once, even if another close event arrives later, while each accepted close
    // still reaches OnClosed.
    if (!closing) {
        closing = true;
        FormClose();
    }
    event->accept();
    OnClosed(this);
}

void TFormMain::FormClose()
{
    StopUpdateCheck();
    // Stored before the loop below resets each pane's rendererKind and displayControl, so the
    // settings can still be taken from the panes as the user left them.
    StoreSettings(true);
    // The hardware views let their devices go while the window still lives.
    for (int i = 0; i < kPaneCount; ++i) {
        activePane = i;
        ReleasePaneRenderer();
        panes[i].rendererKind = 0;
        panes[i].displayControl = nullptr;
    }
    activePane = 0;
    SyncPaintWindow(false);
}

void TFormMain::MenuExitClick()
{
    close();
}

void TFormMain::MenuAboutClick()
{
    TDlgAbout dialog(QCoreApplication::instance(), ProgramIcon());
    SetFormFont(&dialog);
    dialog.ShowModal();
}

void TFormMain::MenuCommandPanelClick()
{
    // isHidden() asks for the panel's own state. isVisible() would also be false while the window
    // around it is hidden.
    PanelCommandBase->setVisible(PanelCommandBase->isHidden());
    FindAction("MenuCommandPanel")->setChecked(!PanelCommandBase->isHidden());
    clientLayout->invalidate();
}

void TFormMain::BuildFileFilters()
{
    // The order matters: Open and Insert pass the number of the chosen filter on as the file kind.
    OpenDlg->SetFilters({
        L"対応しているすべての形式|*.zro;*.suf;*.dxf;*.lwo;*.rok;*.cob;*.obj",
        L"ゾルヴェイン ファイル (*.zro)|*.zro",
        L"DoGA CGA System (*.suf)|*.suf",
        L"AutoCAD (*.dxf)|*.dxf",
        L"LightWave Object (*.lwo)|*.lwo",
        L"六角大王 (*.rok)|*.rok",
        L"Caligari Object (*.cob)|*.cob",
        L"Wavefront (*.obj)|*.obj",
    });
    // SaveFileAs and ExporterOf choose the writer by position, counted from 1: 1 is the native
    // format, 2 its compatible form, and 3 to 9 are exports. An entry added in the middle shifts
    // those numbers.
    SaveDlg->SetFilters({
        L"ゾルヴェイン オブジェクト (*.zro)|*.zro",
        L"ゾルヴェイン オブジェクト Ver2.2互換 (*.zro)|*.zro",
        L"DoGA CGA System (*.suf)|*.suf",
        L"AutoCAD (*.dxf)|*.dxf",
        L"Caligari Object (*.cob)|*.cob",
        L"Direct3D Retained Mode (*.x)|*.x",
        L"SoftF/X Model (*.sce)|*.sce",
        L"Ray Dream Studio (*.rds)|*.rds",
        L"POV-Ray scene (*.pov)|*.pov",
    });
    OpenDlgPalette->SetFilters({
        L"対応しているすべての材質専用形式|*.zrm;*.zro;*.atr",
        L"ゾルヴェイン マテリアル (*.zrm)|*.zrm",
        L"ゾルヴェイン オブジェクト (*.zro)|*.zro",
        L"DoGA アトリビュート (*.atr)|*.atr",
    });
    SaveDlgPalette->SetFilters({
        L"ゾルヴェイン マテリアル (*.zrm)|*.zrm",
        L"DoGA アトリビュート (*.atr)|*.atr",
    });
    GetImportPlugins()->AddFilters();
    GetExportPlugins()->AddFilters();
}

// The first match wins, in the order menu, action, widget. A menu is shown or hidden through its
// menuAction(), which is its entry in the parent menu. An unknown name is ignored.
void TFormMain::SetNamedVisible(const QString& name, bool visible)
{
    if (auto* menu = findChild<QMenu*>(name))
        menu->menuAction()->setVisible(visible);
    else if (QAction* action = FindAction(name))
        action->setVisible(visible);
    else if (auto* widget = findChild<QWidget*>(name))
        widget->setVisible(visible);
}

void TFormMain::SetNamedEnabled(const QString& name, bool enabled)
{
    if (QAction* action = FindAction(name))
        action->setEnabled(enabled);
    else if (auto* widget = findChild<QWidget*>(name))
        widget->setEnabled(enabled);
}

// Searches in the same order as SetNamedVisible. A widget counts as visible unless it was itself
// hidden, even when its parent is not on screen; an unknown name counts as not visible.
bool TFormMain::IsNamedVisible(const QString& name) const
{
    if (auto* menu = findChild<QMenu*>(name))
        return menu->menuAction()->isVisible();
    if (QAction* action = FindAction(name))
        return action->isVisible();
    if (auto* widget = findChild<QWidget*>(name))
        return !widget->isHidden();
    return false;
}
