// The rectangle tool.
#include "tools/command_rect_process.h"

#include "settings/language.h"
#include "tools/option_panel.h"

// Selects by a rubber-band rectangle: the left button's press, move and release go straight to
// BeginRect, UpdateRect and EndRect of the base class.
const wchar_t* AreaToolMessage()
{
    return GetLangText("RectMes", L"Ｌ：範囲指定  Shift+Ｌ：追加選択  Ctrl+Ｌ：選択解除  Alt+Ｌ：インクルード選択");
}

CommandRectProcess* GetCommandRectProcess()
{
    static CommandRectProcess instance;
    return &instance;
}

// The panel is closed, not filled, because this tool has no options to show.
void CommandRectProcess::Activate(const MOptionChangeHandler&)
{
    if (optionPanel)
        optionPanel->ClosePanel();
    result.axisMode = 0;
    result.symmetryButton = 0;
    result.cursor = 1;
    result.editPanel = true;
    result.SetMessage(AreaToolMessage());
}

void CommandRectProcess::OnLeftButtonDown() { BeginRect(); }

void CommandRectProcess::OnLeftButtonMove() { UpdateRect(); }

void CommandRectProcess::OnLeftButtonUp() { EndRect(); }
