#pragma once
// MKeyDispatch: the main window's key-down and key-up handlers. A key goes
// first to the current tool, then F1 to F8 give the axis views of the
// perspective pane and the view memory, then the button bindings of the
// shortcut table choose tools, tool modes, edit options, display buttons,
// the pane headers and the panel commands. Nothing happens while a mouse
// button is held in a pane. The controls are reached by component name, so
// the dispatch runs the same on the window and on a test's registry.
#include <cstdint>
#include <functional>
#include <string>

class CommandBasis;
struct MKeyRecord;

// The window's side of the dispatch.
class MKeyHost {
public:
    virtual ~MKeyHost() = default;

    // --- Controls by component name ---
    // The control's own visibility flag: true while its panel is not shown,
    // false when beginner mode hid it; false for a name nothing carries.
    virtual bool IsVisible(const std::string& name) = 0;
    virtual bool IsDown(const std::string& name) = 0;
    virtual void SetDown(const std::string& name, bool down) = 0;
    // A button's, label's or menu item's click.
    virtual void Click(const std::string& name) = 0;

    // --- Keys and tools ---
    // The binding of a button number of the shortcut table.
    virtual const MKeyRecord& GetButtonKey(int number) = 0;
    // The component name of the plug-in command button bound to key; empty
    // when none.
    virtual std::string FindPluginButton(const MKeyRecord& key) = 0;
    // ViewContext::buttonState.
    virtual int GetButtonState() = 0;
    virtual CommandBasis* GetCurrentTool() = 0;
    // The tool a tool button selects; null when there is none.
    virtual CommandBasis* ToolOfButton(const std::string& name) = 0;
    // A key slot of the current tool under the calling protocol with the
    // event's modifiers (MShiftBits); view and result come back and are
    // handled only when the slot returns true.
    virtual bool CallToolKey(uint16_t modifiers, const std::function<bool(CommandBasis&)>& slot) = 0;
    // A slot of the current tool under the whole protocol.
    virtual void CallTool(uint16_t modifiers, const std::function<void(CommandBasis&)>& slot) = 0;
    // CycleMode of the current tool, option events dropped meanwhile.
    virtual void ReactivateTool() = 0;

    // --- Function keys ---
    virtual void StoreViewMemory(int slot) = 0;
    virtual void RestoreViewMemory(int slot) = 0;
    // The perspective pane along an axis: code 1 top, 2 front, 3 left; the
    // opposite view with shift.
    virtual void AxisView(int code, bool shift) = 0;
    // The perspective pane alone fills the pane area again.
    virtual void SingleViewLayout() = 0;
};

class MKeyDispatch {
public:
    explicit MKeyDispatch(MKeyHost* host) : host(host) {}

    // modifiers: MShiftBits. True when the key is consumed.
    bool FormKeyDown(uint16_t key, uint16_t modifiers);
    bool FormKeyUp(uint16_t key, uint16_t modifiers);

private:
    void FunctionKey(uint16_t key, uint16_t modifiers);
    bool Bindings(uint16_t key, uint16_t modifiers);
    bool Matches(int number, uint16_t key, uint16_t modifiers);

    MKeyHost* host;
};
