// link: zr_plugin_exports zr_plugin
// Takes the input as a plug-in's calls: each step picks a function of the
// interface, the handles it gets (live, of deleted things, or made up), its
// numbers and text, and the option array of a message. Handles and indices
// from a plug-in must never reach outside what they name.
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include <tinyxml2.h>

#include "model/document.h"
#include "plugin/plugin_handles.h"
#include "tests/plugin/plugin_call_table.h"
#include "tools/command_plugin.h"

namespace {

// Once the bytes run out, Byte gives 0 instead of failing, so a step begun near the end still
// fills all its arguments. The caller therefore tests Empty only between steps.
class Input {
public:
    Input(const uint8_t* data, size_t size) : data(data), size(size) {}
    bool Empty() const { return at >= size; }
    uint8_t Byte() { return at < size ? data[at++] : 0; }
    int32_t Int()
    {
        const uint8_t kind = Byte();
        // The remainder less 4 lies between -4 and 19: a kind of 30 leaves 6 and gives 2. Negative
        // indices and ones just past a short list thus come up often.
        if (kind < 200)
            return int32_t(kind % 24) - 4;  // the edges of small lists
        // Kinds from 200 up spend four more bytes, high byte first, to reach the full 32-bit
        // range; FF FF FF FE gives -2.
        int32_t value = 0;
        for (int i = 0; i < 4; ++i)
            value = value << 8 | Byte();
        return value;
    }

private:
    const uint8_t* data;
    size_t size;
    size_t at = 0;
};

// Option names by what their value is: a handle, or a pointer to storage.
const char* const kHandleOptions[] = {"document", "scene", "object", "material", "cursor", "root_elem"};
const char* const kPointerOptions[] = {"result", "index", "visibility", "instant", "x", "y", "test_type",
                                       "hit_type", "hit_pos", "hit_object", "pos", "type", "string",
                                       "target_product", "target_id", "message", "show_face", "edit_face",
                                       "snap_grid", "xml_elem", "mouse_pos_x"};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Input in(data, size);
    auto document = std::make_unique<MDocument>();
    tinyxml2::XMLDocument xml;
    tinyxml2::XMLElement* root = xml.NewElement("Root");
    xml.InsertEndChild(root);
    root->InsertNewChildElement("Child");

    void* pool[16] = {};
    int count = 0;
    // Nothing checks the bound here: the ten handles added below must fit the 16 slots. Their
    // order matters too, as the cleanup at the end finds two of them by index.
    auto add = [&](void* handle) { pool[count++] = handle; };
    const ZRDocument doc = MakeDocumentHandle(document.get());
    add(doc);
    add(ZRDoc_GetObject(doc, 0));
    add(ZR_CreateObject());
    add(ZR_CreateMaterial());
    add(ZRDoc_GetScene(doc, 2));
    add(MakeXmlElementHandle(root));
    add(MakeXmlElementHandle(root->FirstChildElement()));
    {
        // This document dies at the closing brace, which leaves slots 7 and 8 with handles to a
        // destroyed document and to its object.
        MDocument gone;
        add(MakeDocumentHandle(&gone));
        add(ZRDoc_GetObject(MakeDocumentHandle(&gone), 0));
    }
    add(nullptr);

    const std::vector<PluginCall>& calls = GetPluginCalls();
    CommandPlugin tool(nullptr);
    tool.document = document.get();
    std::string text;
    // Both arrays outlive the steps, so a value one call stores through an option can still be
    // there for a later call.
    int32_t storage[64] = {};
    float floats[64] = {};
    for (int step = 0; step < 64 && !in.Empty(); ++step) {
        PluginCallArgs a;
        auto handle = [&]() -> void* {
            const uint8_t pick = in.Byte();
            // With ten handles in the pool, a pick of 27 takes slot 7. Slots carry no type, so the
            // casts below may pass a material where a scene is expected; picks from 240 up turn a
            // number into a handle.
            return pick < 240 ? pool[pick % count] : reinterpret_cast<void*>(uintptr_t(in.Int()));
        };
        a.doc = static_cast<ZRDocument>(handle());
        a.obj = static_cast<ZRObject>(handle());
        a.obj2 = static_cast<ZRObject>(handle());
        a.mat = static_cast<ZRMaterial>(handle());
        a.scene = static_cast<ZRScene>(handle());
        a.xml = static_cast<ZRXmlElement>(handle());
        for (int32_t& value : a.i)
            value = in.Int();
        a.real = float(in.Int());
        a.textSize = in.Int();
        text.assign(in.Byte() % 8, char('a' + in.Byte() % 26));
        a.name = text.c_str();
        a.fileOption = {{0, 0}, float(in.Int()), nullptr, in.Int(), in.Int(), in.Int()};
        for (int o = 0; o < 3; ++o) {
            // The remainder by 3 sets the form: 0 a handle, 1 a pointer to storage, 2 a null
            // pointer. A kind of 130 leaves 1, its top bit selects floats, and 130 % 21 = 4 names
            // the option "x".
            const uint8_t kind = in.Byte();
            if (kind % 3 == 0)
                a.options[o] = {kHandleOptions[kind % std::size(kHandleOptions)], intptr_t(handle())};
            else if (kind % 3 == 1)
                a.options[o] = {kPointerOptions[kind % std::size(kPointerOptions)],
                                kind & 0x80 ? intptr_t(floats) : intptr_t(storage)};
            else
                a.options[o] = {kPointerOptions[kind % std::size(kPointerOptions)], 0};
        }
        a.message = {uint32_t(in.Int()), uint32_t(in.Int()), in.Int(), a.options};
        a.xmlValue = {in.Byte() & 1 ? intptr_t(handle()) : intptr_t(a.name), intptr_t(storage), 0};
        a.option = nullptr;
        // The remainder needs a table with at least one entry.
        const PluginCall& call = calls[in.Byte() % calls.size()];
        // An odd byte makes the call while a Locker on tool is held. The lock ends with this
        // block, before the document can be replaced below.
        if (in.Byte() & 1) {
            CommandPlugin::Locker lock(&tool);
            call.call(a);
        } else {
            call.call(a);
        }
        if (in.Byte() == 0xFF) {
            // The document goes away under the plug-in's handles.
            document = std::make_unique<MDocument>();
            // The old document is already destroyed, so tool would be left pointing at it. The
            // pool is deliberately not refreshed: its slots keep the old handles for later steps.
            tool.document = document.get();
        }
    }
    // This has to run while xml is alive, since the local document takes its elements with it on
    // return.
    ForgetXmlDocument(&xml);
    ZRObj_Delete(static_cast<ZRObject>(pool[2]));
    ZRMat_Delete(static_cast<ZRMaterial>(pool[3]));
    return 0;
}
