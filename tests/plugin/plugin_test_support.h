#pragma once
// What the plug-in host tests share: the tests' plug-in files, a hold on a
// plug-in's state, the captured log and debugger lines, and a host with
// empty lists.
#include <dlfcn.h>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "foundation/debug_print.h"
#include "platform/debug_output.h"
#include "plugin/plugin_lists.h"
#include "tests/plugin/zrt_state.h"

inline std::wstring TestPluginPath(const char* variant)
{
    const std::string path = std::string(ZR_TEST_PLUGIN_DIR) + "/zrt_" + variant + ".so";
    return std::wstring(path.begin(), path.end());
}

// The plug-in's state, kept alive between the host's loads by a load of
// the tests' own.
class TestPluginState {
public:
    explicit TestPluginState(const char* variant)
    {
        const std::string path = std::string(ZR_TEST_PLUGIN_DIR) + "/zrt_" + variant + ".so";
        handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (handle)
            if (auto get = reinterpret_cast<ZrtState* (*)()>(dlsym(handle, "zrt_state")))
                state = get();
        if (state)
            *state = ZrtState{};
    }
    ~TestPluginState()
    {
        if (handle)
            dlclose(handle);
    }
    TestPluginState(const TestPluginState&) = delete;
    TestPluginState& operator=(const TestPluginState&) = delete;
    ZrtState* operator->() const { return state; }
    void* Find(const char* name) const { return dlsym(handle, name); }

    void* handle = nullptr;
    ZrtState* state = nullptr;
};

// The debug-log lines (text, quiet) and the debugger lines while it lives.
class HostLines {
public:
    HostLines()
    {
        SetDebugPrintSink([this](const wchar_t* text, int quiet) { log.emplace_back(text, quiet); });
        SetDebugOutputSink([this](std::wstring_view text) { debug.emplace_back(text); });
    }
    ~HostLines()
    {
        SetDebugPrintSink({});
        SetDebugOutputSink({});
    }
    HostLines(const HostLines&) = delete;
    HostLines& operator=(const HostLines&) = delete;

    std::vector<std::pair<std::wstring, int>> log;
    std::vector<std::wstring> debug;
};

// Empties every list and the ID registry, and detaches the controls.
inline void ResetPluginHost()
{
    for (int type = 1; type <= 7; ++type) {
        MPlugins* list = GetPluginList(type);
        list->Clear();
        list->disabledIDs.SetCount(0);
        list->keyInfo = nullptr;
    }
    for (MMenuPlugins* list : {GetCreatePlugins(), GetObjectPlugins(), GetSelectPlugins(), GetStationPlugins()})
        list->parentMenu = nullptr;
    GetCommandPlugins()->parentPanel = nullptr;
    GetImportPlugins()->dialogs[0] = GetImportPlugins()->dialogs[1] = nullptr;
    GetExportPlugins()->dialogs[0] = GetExportPlugins()->dialogs[1] = nullptr;
    GetPluginManager().Clear();
}

class PluginHostTest : public ::testing::Test {
protected:
    void SetUp() override { ResetPluginHost(); }
    void TearDown() override { ResetPluginHost(); }
};
