#pragma once
// CommandPlugin: a command plug-in as a tool. Each tool operation goes to
// the plug-in's event entry with an event code and named options; a mouse
// event the plug-in does not handle runs the CommandProcess default, so view
// navigation keeps working. While a plug-in call runs the adapter is the
// current command plug-in (Locker), through which the plug-in's messages
// reach the tool's result record, picking and snapping.
#include <cstdint>

#include "tools/command_process.h"

class MCommandPlugin;

class CommandPlugin : public CommandProcess {
public:
    // Sets the current command plug-in for its lifetime and restores the
    // one before, also when the call is left by an exception.
    class Locker {
    public:
        explicit Locker(CommandPlugin* plugin);
        ~Locker();
        Locker(const Locker&) = delete;
        Locker& operator=(const Locker&) = delete;

    private:
        CommandPlugin* previous;
    };

    // Null when no plug-in call runs.
    static CommandPlugin* GetCurrent();

    // plugin may be null: every operation then does nothing and the keys
    // are not consumed.
    explicit CommandPlugin(MCommandPlugin* plugin);

    void Activate(const MOptionChangeHandler& callback) override;
    void Deactivate() override;
    void OnLeftButtonDown() override;
    void OnLeftButtonMove() override;
    void OnLeftButtonUp() override;
    void OnMiddleButtonDown() override;
    void OnMiddleButtonMove() override;
    void OnMiddleButtonUp() override;
    void OnRightButtonDown() override;
    void OnRightButtonMove() override;
    void OnRightButtonUp() override;
    void OnMouseMove() override;
    void OnMouseWheel(int delta) override;
    bool OnKeyDown(uint16_t key) override;
    bool OnKeyUp(uint16_t key) override;

    // callback (userData, data) with this tool current.
    intptr_t RunLocked(intptr_t (*callback)(intptr_t, intptr_t), intptr_t userData, intptr_t data);

    MCommandPlugin* GetPlugin() const { return plugin; }

    // The tool's cursor as the plug-in sets it (-1 the default).
    int cursorIndex = -1;

private:
    // The event with the mouse options; the plug-in's result.
    bool SendMouseEvent(int event, const int* wheel);
    bool SendKeyEvent(int event, uint16_t key);
    int ButtonState() const;

    MCommandPlugin* plugin;
};
