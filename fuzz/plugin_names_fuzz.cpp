// link: zr_plugin
// Takes the input as the texts a plug-in's enumerators return, split at NUL
// bytes: up to four display names, then up to four pairs of a file type's
// description and extension list. A create plug-in and an import plug-in
// that echo them are probed: every name makes one entry and a menu caption
// of at most 127 bytes, every pair one filter with the description, a bar
// and one pattern per extension.
#include <dlfcn.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "foundation/text_encoding.h"
#include "plugin/plugin_controls.h"
#include "plugin/plugin_lists.h"

namespace {

class FuzzMenu : public MPluginMenuParent, public MPluginMenuItem {
public:
    MPluginMenuItem* AddPluginMenuItem(const MPluginIds&, const std::wstring& caption) override
    {
        captions.push_back(caption);
        return this;
    }
    void DeletePluginMenuItem(MPluginMenuItem*) override {}
    void SetChecked(bool) override {}
    MMenuItemRef* GetKeyRef() override { return nullptr; }
    std::vector<std::wstring> captions;
};

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

// The echo plug-in's text table, kept loaded for the run.
const char* (*EchoTable(const char* variant))[5]
{
    const std::string path = std::string(ZR_ECHO_PLUGIN_DIR) + "/zrt_" + variant + ".so";
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    auto* table = module ? static_cast<const char* (*)[5]>(dlsym(module, "zrt_echo")) : nullptr;
    Check(table != nullptr);
    return table;
}

std::wstring EchoPath(const char* variant)
{
    return AnsiToWide((std::string(ZR_ECHO_PLUGIN_DIR) + "/zrt_" + variant + ".so").c_str());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const char* (*menuTexts)[5] = EchoTable("echo_menu");
    static const char* (*fileTexts)[5] = EchoTable("echo_file");
    std::vector<std::string> parts;
    std::string input(reinterpret_cast<const char*>(data), size);
    for (size_t start = 0; parts.size() < 12;) {
        const size_t end = input.find('\0', start);
        parts.push_back(input.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    for (int list = 0; list < 3; ++list)
        for (int i = 0; i < 5; ++i)
            menuTexts[list][i] = fileTexts[list][i] = nullptr;
    const size_t names = std::min<size_t>(parts.size(), 4);
    for (size_t i = 0; i < names; ++i)
        menuTexts[0][i] = parts[i].c_str();
    size_t types = 0;
    for (size_t i = 4; i + 1 < parts.size() && types < 4; i += 2, ++types) {
        fileTexts[1][types] = parts[i].c_str();
        fileTexts[2][types] = parts[i + 1].c_str();
    }

    FuzzMenu menu;
    GetCreatePlugins()->parentMenu = &menu;
    std::vector<MPlugin*> made;
    GetCreatePlugins()->LoadAll(EchoPath("echo_menu"), &made, false);
    Check(made.size() == names && menu.captions.size() == names);
    for (size_t i = 0; i < names; ++i)
        Check(WideToAnsi(menu.captions[i].c_str()).size() <= 127);

    made.clear();
    GetImportPlugins()->LoadAll(EchoPath("echo_file"), &made, false);
    Check(made.size() == types);
    for (size_t i = 0; i < types; ++i) {
        const auto* entry = static_cast<const MFilePlugin*>(made[i]);
        const std::wstring head = AnsiToWide(fileTexts[1][i]) + L"|";
        Check(entry->filter.compare(0, head.size(), head) == 0);
        for (const std::wstring& extension : entry->extensions)
            Check(!extension.empty() && entry->filter.find(L"*." + extension) != std::wstring::npos);
    }

    for (MPlugins* list : {static_cast<MPlugins*>(GetCreatePlugins()), static_cast<MPlugins*>(GetImportPlugins())})
        list->Clear();
    GetCreatePlugins()->parentMenu = nullptr;
    GetPluginManager().Clear();
    return 0;
}
