// What the plug-in host asks of the main window: a plug-in tool made
// current, a station callback run under the tool protocol, a pane's display
// switches.
#include "app/gui/form_main.h"
#include "app/tool_protocol.h"

void TFormMain::SelectPluginTool(CommandBasis* tool)
{
    SwitchTool(tool);
}

void TFormMain::RunTemporaryTool(CommandBasis& tool, const std::function<bool(CommandBasis&)>& slot)
{
    MToolProtocol& protocol = GetToolProtocol();
    protocol.PrepareCallbackInfo();
    EditOption option;
    protocol.BuildEditOption(&option, 0);
    bool changed = false;
    protocol.CallToolSlot(&tool, option, [&](CommandBasis& current) { changed = slot(current); });
    if (!changed)
        return;
    // The plug-in edited the document directly: what it changed is read
    // from the document's own flags.
    CollectDocumentChanges();
    protocol.ProcessCallbackInfo();
}

bool TFormMain::GetPaneDisplaySwitches(int pane, bool switches[6])
{
    if (pane < 0 || pane >= kPaneCount)
        return false;
    GetPaneDisplayButtons(pane, &switches[0], &switches[1], &switches[2], &switches[3], &switches[4], &switches[5]);
    return true;
}
