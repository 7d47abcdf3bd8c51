/*
 * Forwards tool events to a command plug-in and falls back to CommandProcess for some mouse events
 * the plug-in declines. Mouse and key events are packed into a list of named options, while
 * activation sends a plain flag. Each call runs under a Locker, which publishes this adapter
 * through one file-wide pointer, so GetCurrent answers correctly during the call.
 */
#include "tools/command_plugin.h"

#include "model/document.h"
#include "plugin/plugin_entry.h"
#include "plugin/plugin_handles.h"
#include "plugin/zrplugin.h"
#include "tools/option_panel.h"

namespace {

CommandPlugin* gCurrentCommandPlugin = nullptr;

} // namespace

// Saving the previous adapter makes nesting work: if a call under A runs B, leaving B makes A
// current again, not null.
CommandPlugin::Locker::Locker(CommandPlugin* plugin) : previous(gCurrentCommandPlugin)
{
    gCurrentCommandPlugin = plugin;
}

CommandPlugin::Locker::~Locker()
{
    gCurrentCommandPlugin = previous;
}

CommandPlugin* CommandPlugin::GetCurrent()
{
    return gCurrentCommandPlugin;
}

CommandPlugin::CommandPlugin(MCommandPlugin* plugin) : plugin(plugin) {}

int CommandPlugin::ButtonState() const
{
    // Flags are combined from the option member: left button with Shift gives ZR_BUTTON_LEFT |
    // ZR_BUTTON_SHIFT.
    return (option.leftButton ? ZR_BUTTON_LEFT : 0) | (option.rightButton ? ZR_BUTTON_RIGHT : 0) |
           (option.shiftKey ? ZR_BUTTON_SHIFT : 0) | (option.ctrlKey ? ZR_BUTTON_CTRL : 0) |
           (option.middleButton ? ZR_BUTTON_MIDDLE : 0) | (option.altKey ? ZR_BUTTON_ALT : 0);
}

bool CommandPlugin::SendMouseEvent(int event, const int* wheel)
{
    if (!plugin)
        return false;
    // The options carry addresses of these locals, so they must outlive CallOnEvent and are valid
    // only during it.
    int32_t state = ButtonState();
    int32_t x = view.curPoint.x;
    int32_t y = view.curPoint.y;
    int32_t delta = wheel ? *wheel : 0;
    // A null name ends the list. Without a wheel the fifth entry already has one, so mouse_wheel
    // is left out; the test is on the pointer, so a delta of 0 is still sent.
    ZROption options[] = {
        {"scene", reinterpret_cast<intptr_t>(MakeSceneHandle(document ? document->currentScene : nullptr))},
        {"button_state", reinterpret_cast<intptr_t>(&state)},
        {"mouse_pos_x", reinterpret_cast<intptr_t>(&x)},
        {"mouse_pos_y", reinterpret_cast<intptr_t>(&y)},
        {wheel ? "mouse_wheel" : nullptr, reinterpret_cast<intptr_t>(&delta)},
        {nullptr, 0},
    };
    Locker lock(this);
    return plugin->CallOnEvent(event, document, options);
}

bool CommandPlugin::SendKeyEvent(int event, uint16_t key)
{
    if (!plugin)
        return false;
    int32_t state = ButtonState();
    uint16_t code = key;
    ZROption options[] = {
        {"scene", reinterpret_cast<intptr_t>(MakeSceneHandle(document ? document->currentScene : nullptr))},
        {"key", reinterpret_cast<intptr_t>(&code)},
        {"button_state", reinterpret_cast<intptr_t>(&state)},
        {nullptr, 0},
    };
    Locker lock(this);
    return plugin->CallOnEvent(event, document, options);
}

void CommandPlugin::Activate(const MOptionChangeHandler&)
{
    // Plug-in tools have no option controls.
    if (optionPanel)
        optionPanel->ClosePanel();
    if (!plugin)
        return;
    // These defaults are set before the call, so values the plug-in sends while it activates are
    // not overwritten.
    result.axisMode = 1;
    result.symmetryButton = 1;
    result.cursor = -1;
    result.SetMessage(L"");
    int32_t active = 1;
    Locker lock(this);
    plugin->CallOnEvent(ZR_EVENT_ACTIVATE, document, &active);
}

void CommandPlugin::Deactivate()
{
    if (!plugin)
        return;
    int32_t active = 0;
    Locker lock(this);
    // The same event as in Activate, told apart by the flag: 1 there, 0 here.
    plugin->CallOnEvent(ZR_EVENT_ACTIVATE, document, &active);
}

// The plug-in's answer is dropped for the left button, so a declined event has no fallback.
void CommandPlugin::OnLeftButtonDown() { SendMouseEvent(ZR_EVENT_LBUTTON_DOWN, nullptr); }
void CommandPlugin::OnLeftButtonMove() { SendMouseEvent(ZR_EVENT_LBUTTON_MOVE, nullptr); }
void CommandPlugin::OnLeftButtonUp() { SendMouseEvent(ZR_EVENT_LBUTTON_UP, nullptr); }

void CommandPlugin::OnMiddleButtonDown()
{
    // SendMouseEvent also returns false without a plug-in; the first test keeps that case from
    // running the default.
    if (plugin && !SendMouseEvent(ZR_EVENT_MBUTTON_DOWN, nullptr))
        CommandProcess::OnMiddleButtonDown();
}

void CommandPlugin::OnMiddleButtonMove()
{
    if (plugin && !SendMouseEvent(ZR_EVENT_MBUTTON_MOVE, nullptr))
        CommandProcess::OnMiddleButtonMove();
}

void CommandPlugin::OnMiddleButtonUp() { SendMouseEvent(ZR_EVENT_MBUTTON_UP, nullptr); }

void CommandPlugin::OnRightButtonDown()
{
    if (plugin && !SendMouseEvent(ZR_EVENT_RBUTTON_DOWN, nullptr))
        CommandProcess::OnRightButtonDown();
}

void CommandPlugin::OnRightButtonMove()
{
    if (plugin && !SendMouseEvent(ZR_EVENT_RBUTTON_MOVE, nullptr))
        CommandProcess::OnRightButtonMove();
}

void CommandPlugin::OnRightButtonUp() { SendMouseEvent(ZR_EVENT_RBUTTON_UP, nullptr); }
void CommandPlugin::OnMouseMove() { SendMouseEvent(ZR_EVENT_MOUSE_MOVE, nullptr); }

void CommandPlugin::OnMouseWheel(int delta)
{
    if (plugin && !SendMouseEvent(ZR_EVENT_MOUSE_WHEEL, &delta))
        CommandProcess::OnMouseWheel(delta);
}

bool CommandPlugin::OnKeyDown(uint16_t key)
{
    // The plug-in's answer decides whether the key is consumed.
    return SendKeyEvent(ZR_EVENT_KEY_DOWN, key);
}

bool CommandPlugin::OnKeyUp(uint16_t key)
{
    return SendKeyEvent(ZR_EVENT_KEY_UP, key);
}

intptr_t CommandPlugin::RunLocked(intptr_t (*callback)(intptr_t, intptr_t), intptr_t userData, intptr_t data)
{
    // The lock is held until the callback has returned, so its result is computed with this tool
    // current.
    Locker lock(this);
    return callback(userData, data);
}
