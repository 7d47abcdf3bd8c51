#pragma once
// MApplication: the narrow bridge through which code that knows nothing of
// the main window reaches it (plug-in redraw requests, dialogs previewing
// live, the paint tool, the memory report). It has no state of its own;
// every operation reads or drives the one main window through
// MMainWindowAccess, which the window implements and registers.
#include <cstdint>
#include <functional>

class CommandBasis;
class MDocument;
class MScene;
struct EditOption;

// Called once for every pane drawn during MApplication::RedrawViews, before
// the pane's renderer runs; it may change the pane's draw flags.
using MPerDrawCallback = void (*)(const EditOption* options, int* drawFlags, void* userData);

// What the bridge needs of the main window. Handles are opaque: the window
// or its client panels, never a system window id.
class MMainWindowAccess {
public:
    static constexpr int kPaneCount = 4;

    virtual ~MMainWindowAccess() = default;
    virtual MDocument* GetDocument() = 0;
    virtual void* GetMainWindowHandle() = 0;
    // Client panel of pane 0 (perspective) to 3.
    virtual void* GetClientPanelHandle(int pane) = 0;
    // The panel's own visibility flag, not whether its pane is shown.
    virtual bool IsClientPanelVisible(int pane) = 0;
    // Invalidates the panel without erasing and paints it before returning.
    virtual void RepaintClientPanel(int pane) = 0;
    // Null clears it.
    virtual void SetPerDrawCallback(MPerDrawCallback callback, void* userData) = 0;
    // 0 none, 1 GDI lines, 2 software, 5 OpenGL, 8 Direct3D 9.
    virtual int GetPaneRendererKind(int pane) = 0;

    // What the plug-in host asks of the window; a window without plug-in
    // support keeps these.
    // The tool of a plug-in's command button becomes current.
    virtual void SelectPluginTool(CommandBasis*) {}
    // Runs slot on tool under the window's tool protocol (edit options, the
    // hand-over). When slot reports that it changed the document, the window
    // collects the changes and applies the result; otherwise it is left as
    // it was.
    virtual void RunTemporaryTool(CommandBasis& tool, const std::function<bool(CommandBasis&)>& slot)
    {
        slot(tool);
    }
    // The display switches of the pane; false for another pane number.
    virtual bool GetPaneDisplaySwitches(int pane, bool switches[6])
    {
        (void)pane;
        (void)switches;
        return false;
    }
    virtual void UpdateLightPanel() {}
};

class MApplication {
public:
    // View types of the window operations: 0 the main window, 1 (redraw
    // only) all four panes, 3 to 6 the client panels of panes 0 to 3.
    static constexpr int kViewMainWindow = 0;
    static constexpr int kViewAllPanes = 1;
    static constexpr int kViewFirstPane = 3;

    // Renderer kinds that draw with hardware.
    static constexpr int kRendererOpenGL = 5;
    static constexpr int kRendererDirect3D = 8;

    // The one instance, made on the first call.
    static MApplication* GetInstance();
    // Destroys the instance when it was made; run at program exit.
    static void ReleaseInstance();

    // The window the bridge drives (not owned); null while there is none.
    void SetMainWindow(MMainWindowAccess* window) { mainWindow = window; }
    MMainWindowAccess* GetMainWindow() const { return mainWindow; }

    MDocument* GetDocument() const;
    // Null for a type that names no window.
    void* GetWindowHandle(int viewType) const;
    bool IsViewVisible(int viewType) const;
    // Paints the views of viewType at once, each visible one before the next
    // is asked, with the callback installed for exactly this call.
    void RedrawViews(int viewType, MPerDrawCallback callback, void* userData);
    // False for an orthographic scene and for a scene no pane shows.
    bool IsHardwareRendered(const MScene* scene) const;
    // The document's memory report to the debug log; with once only the
    // first such call of the run writes.
    void LogMemoryStatus(bool once);
    // Runs callback (userData, the document) as a temporary plug-in tool
    // under the window's tool protocol, which then applies the tool's
    // result; the callback's result, 0 without a window.
    intptr_t RunStationCallback(intptr_t (*callback)(intptr_t userData, intptr_t document), intptr_t userData);

private:
    MApplication() = default;

    MMainWindowAccess* mainWindow = nullptr;
    bool memoryStatusLogged = false;
};
