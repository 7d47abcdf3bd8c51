/*
 * Passes queries and redraw requests from code outside the main window on to the window registered
 * with SetMainWindow. Until one is registered, queries answer null or false and requests draw
 * nothing. View types become pane numbers in one helper, whose -1 the pane methods treat as no
 * view.
 */
#include "app/application.h"

#include "model/document.h"
#include "model/scene.h"

namespace {

MApplication*& Instance()
{
    static MApplication* instance = nullptr;
    return instance;
}

// The pane of a client-panel view type, or -1.
int PaneOfView(int viewType)
{
    // Types 3 to 6 give panes 0 to 3; types 0 and 1 give negative numbers and so -1.
    const int pane = viewType - MApplication::kViewFirstPane;
    return pane >= 0 && pane < MMainWindowAccess::kPaneCount ? pane : -1;
}

} // namespace

MApplication* MApplication::GetInstance()
{
    if (!Instance())
        Instance() = new MApplication();
    return Instance();
}

void MApplication::ReleaseInstance()
{
    delete Instance();
    // Cleared so that a later GetInstance makes a new instance instead of returning the deleted
    // one.
    Instance() = nullptr;
}

MDocument* MApplication::GetDocument() const
{
    return mainWindow ? mainWindow->GetDocument() : nullptr;
}

void* MApplication::GetWindowHandle(int viewType) const
{
    if (!mainWindow)
        return nullptr;
    if (viewType == kViewMainWindow)
        return mainWindow->GetMainWindowHandle();
    const int pane = PaneOfView(viewType);
    return pane >= 0 ? mainWindow->GetClientPanelHandle(pane) : nullptr;
}

bool MApplication::IsViewVisible(int viewType) const
{
    if (!mainWindow)
        return false;
    if (viewType == kViewMainWindow)
        return true;
    const int pane = PaneOfView(viewType);
    return pane >= 0 && mainWindow->IsClientPanelVisible(pane);
}

void MApplication::RedrawViews(int viewType, MPerDrawCallback callback, void* userData)
{
    if (!mainWindow)
        return;
    mainWindow->SetPerDrawCallback(callback, userData);
    const auto redraw = [this](int view) {
        if (IsViewVisible(view))
            mainWindow->RepaintClientPanel(PaneOfView(view));
    };
    if (viewType == kViewAllPanes) {
        for (int pane = 0; pane < MMainWindowAccess::kPaneCount; ++pane)
            redraw(kViewFirstPane + pane);
    } else if (PaneOfView(viewType) >= 0) {
        redraw(viewType);
    }
    // RepaintClientPanel has painted before it returns, so the callback is no longer needed here;
    // left installed, it could run in later paints with userData that is gone.
    mainWindow->SetPerDrawCallback(nullptr, nullptr);
}

bool MApplication::IsHardwareRendered(const MScene* scene) const
{
    MDocument* document = GetDocument();
    if (!document || !scene || scene->ortho)
        return false;
    // The scene's index in the document serves as its pane number. A document implies a window, so
    // mainWindow is not null below.
    const int pane = document->getSceneIndex(scene);
    if (pane < 0)
        return false;
    const int kind = mainWindow->GetPaneRendererKind(pane);
    return kind == kRendererOpenGL || kind == kRendererDirect3D;
}

void MApplication::LogMemoryStatus(bool once)
{
    if (once) {
        if (memoryStatusLogged)
            return;
        memoryStatusLogged = true;
    }
    if (MDocument* document = GetDocument())
        document->ReportMemoryStatus();
}
