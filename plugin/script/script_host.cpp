/*
 * Keeps the script window pointer and the two callbacks that the windows register, and hands them
 * to the script binding on request.
 */
#include "plugin/script/script_host.h"

#include <utility>

namespace {

MScriptWindow* gScriptWindow = nullptr;
ScriptDocumentProvider gDocumentProvider;
LightPanelUpdater gLightPanelUpdater;

} // namespace

void SetScriptWindow(MScriptWindow* window)
{
    gScriptWindow = window;
}

MScriptWindow* GetScriptWindow()
{
    return gScriptWindow;
}

void SetScriptDocumentProvider(ScriptDocumentProvider provider)
{
    gDocumentProvider = std::move(provider);
}

MDocument* GetScriptDocument()
{
    // Calling an empty std::function throws, so no provider is answered with null.
    return gDocumentProvider ? gDocumentProvider() : nullptr;
}

void SetLightPanelUpdater(LightPanelUpdater updater)
{
    gLightPanelUpdater = std::move(updater);
}

void UpdateLightPanel()
{
    if (gLightPanelUpdater)
        gLightPanelUpdater();
}
