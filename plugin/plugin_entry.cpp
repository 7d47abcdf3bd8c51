/*
 * Runs the calls from the host into a plug-in file: loading and checking it, asking for IDs and
 * names, delivering events and executing menu commands. Each call looks up its entry point by name
 * in the loaded module and catches exceptions, which count as failure. Queries load the file only
 * if needed and then restore the unloaded state, while Execute leaves it unloaded. For XML events,
 * CallOnEvent prepares an element before the plug-in runs and tidies it up after a save.
 */
#include "plugin/plugin_entry.h"

#include "foundation/text_encoding.h"
#include "platform/dynamic_library.h"
#include "plugin/plugin_handles.h"
#include "plugin/plugin_lists.h"
#include "plugin/plugin_options.h"
#include "plugin/zrplugin.h"
#include "settings/settings_paths.h"
#include "tools/command_plugin.h"

#include <tinyxml2.h>

#include <cstdio>
#include <cstring>
#include <string>

void* GetPluginProc(void* module, const char* name)
{
    if (!module)
        return nullptr;
    if (void* proc = GetDynamicProc(module, name))
        return proc;
    // Some compilers export C functions with a leading underscore, so "ZRInit" is also tried as
    // "_ZRInit".
    const std::string decorated = std::string("_") + name;
    return GetDynamicProc(module, decorated.c_str());
}

MPlugin::MPlugin(MPlugins* owner, const MPluginID& id, const std::wstring& path)
    : owner(owner), id(id), path(path)
{
}

MPlugin::~MPlugin()
{
    Unload();
}

bool MPlugin::CheckVersion()
{
    auto check = reinterpret_cast<ZRCheckVersionProc>(GetPluginProc(module, "ZRCheckVersion"));
    return check && check(ZR_INTERFACE_VERSION) != 0;
}

// A file that is already loaded is not initialized again. If the version check or ZRInit refuses
// or throws, the file is unloaded, so a failed Load leaves module null.
bool MPlugin::Load()
{
    if (module)
        return true;
    module = LoadDynamicLibraryFile(path);
    if (!module)
        return false;
    bool ok = false;
    try {
        if (CheckVersion()) {
            auto init = reinterpret_cast<ZRInitProc>(GetPluginProc(module, "ZRInit"));
            ok = init && init(WideToAnsi(gProgramPath.c_str()).c_str()) != 0;
        }
    } catch (...) {
        ok = false;
    }
    if (!ok)
        Unload();
    return ok;
}

// Loads are not counted: one call releases the file however often Load succeeded. It also clears
// initialized, since a freshly loaded file has not seen the initialize event.
void MPlugin::Unload()
{
    if (module)
        FreeDynamicLibrary(module);
    module = nullptr;
    initialized = false;
}

bool MPlugin::GetID(MPluginID& out)
{
    if (id.productId != 0 && id.pluginId != 0) {
        out = id;
        return true;
    }
    // Remembers whether this call did the loading, so a file in use by the caller stays loaded.
    const bool loadedHere = !module;
    if (loadedHere && !Load())
        return false;
    auto get = reinterpret_cast<ZRGetPlugInIDProc>(GetPluginProc(module, "ZRGetPlugInID"));
    if (get) {
        try {
            get(&id.productId, &id.pluginId);
        } catch (...) {
            get = nullptr;
        }
    }
    // The answer is kept in id, so once both numbers are nonzero later calls return without
    // touching the file.
    out = id;
    if (loadedHere)
        Unload();
    return get != nullptr;
}

bool MPlugin::GetDisplayName(char* buffer, int size)
{
    if (!buffer || size < 1)
        return false;
    const bool loadedHere = !module;
    if (loadedHere && !Load())
        return false;
    // The enumerator's name is virtual: file plug-ins answer through ZREnumFileType, the others
    // through ZREnumString.
    auto enumerate = reinterpret_cast<ZREnumStringProc>(GetPluginProc(module, GetEnumFunctionName()));
    if (enumerate) {
        const char* text = nullptr;
        try {
            text = enumerate(id.index);
        } catch (...) {
            text = nullptr;
        }
        buffer[0] = '\0';
        if (text) {
            // The text may belong to the file, so it is copied before the file can be unloaded.
            // strncpy adds no terminator when it fills the space, hence the next line.
            std::strncpy(buffer, text, size_t(size - 1));
            buffer[size - 1] = '\0';
        }
    }
    if (loadedHere)
        Unload();
    return enumerate != nullptr;
}

namespace {

std::string ElementName(const MPluginID& id)
{
    char name[40];
    // IDs 0x1A and 2 give "Plugin.0000001A.00000002", 24 characters, which fits the buffer.
    std::snprintf(name, sizeof name, "Plugin.%08X.%08X", id.productId, id.pluginId);
    return name;
}

} // namespace

void MPlugin::PrepareXmlElement(int event, void* options, void** created)
{
    *created = nullptr;
    intptr_t* slot = FindOptionSlot(options, "xml_elem");
    const intptr_t root = FindOption(options, "root_elem");
    // Both options must be present; otherwise the plug-in gets its options unchanged.
    if (!slot || !FindOptionSlot(options, "root_elem"))
        return;
    tinyxml2::XMLElement* parent = ResolveXmlElement(reinterpret_cast<ZRXmlElement>(root), "ZROnEvent");
    if (!parent) {
        *slot = 0;
        return;
    }
    const std::string name = ElementName(id);
    tinyxml2::XMLElement* element = nullptr;
    // Saving adds a new element and reports it through created, so that FinishXmlElement can
    // complete or drop it. Loading only looks for an existing one and leaves created null.
    if (event == ZR_EVENT_SAVE_XML) {
        element = parent->InsertNewChildElement(name.c_str());
        *created = element;
    } else {
        element = parent->FirstChildElement(name.c_str());
    }
    *slot = reinterpret_cast<intptr_t>(MakeXmlElementHandle(element));
}

void MPlugin::FinishXmlElement(void*, void* created)
{
    auto* element = static_cast<tinyxml2::XMLElement*>(created);
    if (!element)
        return;
    // Data kept only in attributes is data too.
    if (element->FirstChild() || element->FirstAttribute()) {
        char name[256] = {};
        GetDisplayName(name, sizeof name);
        std::string utf8;
        AnsiToUtf8(utf8, name);
        element->SetAttribute("name", utf8.c_str());
        return;
    }
    // The handle must be forgotten before DeleteChild frees the element, or it would refer to
    // freed memory. An element the plug-in left empty is thus not saved.
    ForgetXmlElement(element);
    element->Parent()->DeleteChild(element);
}

bool MPlugin::CallOnEvent(int event, MDocument* document, void* options)
{
    if (!module)
        return false;
    void* created = nullptr;
    if (event == ZR_EVENT_LOAD_XML || event == ZR_EVENT_SAVE_XML)
        PrepareXmlElement(event, options, &created);
    bool result = false;
    if (auto onEvent = reinterpret_cast<ZROnEventProc>(GetPluginProc(module, "ZROnEvent"))) {
        try {
            result = onEvent(MakeDocumentHandle(document), event, options) != 0;
        } catch (...) {
            result = false;
        }
    }
    // Set whatever the plug-in answered, and even if it has no ZROnEvent.
    if (event == ZR_EVENT_INITIALIZE)
        initialized = true;
    // Runs after the plug-in has written its data and while the file is still loaded, which lets
    // the display name be read directly.
    if (event == ZR_EVENT_SAVE_XML)
        FinishXmlElement(options, created);
    return result;
}

bool MMenuPlugin::Execute(MDocument* document)
{
    if (!Load())
        return false;
    bool result = false;
    try {
        result = CallEntry(document);
    } catch (...) {
        result = false;
    }
    Unload();
    return result;
}

namespace {

bool CallMenuEntry(void* module, const char* name, int index, MDocument* document)
{
    // The create, object and select entry points are all called through this one function type,
    // with the index and a document handle.
    auto entry = reinterpret_cast<ZRCreateProc>(GetPluginProc(module, name));
    return entry && entry(index, MakeDocumentHandle(document)) != 0;
}

} // namespace

bool MCreatePlugin::CallEntry(MDocument* document)
{
    return CallMenuEntry(module, "ZRCreate", id.index, document);
}

bool MObjectPlugin::CallEntry(MDocument* document)
{
    return CallMenuEntry(module, "ZRModifyObject", id.index, document);
}

bool MSelectPlugin::CallEntry(MDocument* document)
{
    return CallMenuEntry(module, "ZRModifySelect", id.index, document);
}

MCommandPlugin::MCommandPlugin(MPlugins* owner, const MPluginID& id, const std::wstring& path)
    : MPlugin(owner, id, path), tool(new CommandPlugin(this))
{
}

MCommandPlugin::~MCommandPlugin()
{
    // The tool goes first; the base destructor unloads the file afterwards.
    delete tool;
}
