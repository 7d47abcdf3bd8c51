// ZR_SendMessage: the numbered messages through which a plug-in reaches the
// host, the current plug-in tool and other plug-ins.
#include "app/application.h"
#include "foundation/text_encoding.h"
#include "model/document.h"
#include "model/material.h"
#include "model/object.h"
#include "model/scene.h"
#include "plugin/plugin_controls.h"
#include "plugin/plugin_cursors.h"
#include "plugin/plugin_handles.h"
#include "plugin/plugin_lists.h"
#include "plugin/plugin_options.h"
#include "plugin/zrplugin.h"
#include "tools/command_plugin.h"

#include <cstdio>

namespace {

// An absent or zero option gives null without a call to ResolveDocument, so only a token that was
// really passed can cause its debug line.
MDocument* DocumentOption(void* options)
{
    const intptr_t value = FindOption(options, "document");
    return value ? ResolveDocument(reinterpret_cast<ZRDocument>(value), "ZR_SendMessage") : nullptr;
}

MScene* SceneOption(void* options)
{
    const intptr_t value = FindOption(options, "scene");
    return value ? ResolveScene(reinterpret_cast<ZRScene>(value), "ZR_SendMessage") : nullptr;
}

// For outputs the option's value is itself a pointer to the plug-in's int; null when the option is
// absent.
int32_t* IntOut(void* options, const char* name)
{
    return reinterpret_cast<int32_t*>(FindOption(options, name));
}

// Skips a name the plug-in did not list, so it can ask for just the values it wants.
void Put(void* options, const char* name, int value)
{
    if (int32_t* out = IntOut(options, name))
        *out = value;
}

// Builds a name from the sender's IDs and a running number: product 0x12, plug-in 0x34 and number
// 3 give "00000012:00000034:3". The longest result, with an 11-character number, is 29 characters
// and fits the buffer.
std::string TempName(const ZRMessage& record, int number)
{
    char name[40];
    std::snprintf(name, sizeof name, "%08x:%08x:%d", record.productId, record.pluginId, number);
    return name;
}

// Here the record's option points straight to an int, not to an option array, so none of the
// option readers may be used on it. A known entry without a menu item still counts as success.
bool CheckStationItem(const ZRMessage& record)
{
    auto* value = static_cast<const int32_t*>(record.option);
    if (!value)
        return false;
    auto* entry = static_cast<MMenuPlugin*>(
        GetStationPlugins()->FindPlugin({record.productId, record.pluginId, record.index}));
    if (!entry)
        return false;
    if (entry->menuItem)
        entry->menuItem->SetChecked(*value != 0);
    return true;
}

// Forwards the sender's description, message and result values unchanged under a new event array,
// so a receiver that writes through result writes to the sender's storage. The source IDs are
// pointers to locals and are valid only during the call.
bool SendToPlugins(const ZRMessage& record)
{
    void* options = record.option;
    MDocument* document = DocumentOption(options);
    uint32_t product = record.productId;
    uint32_t id = record.pluginId;
    ZROption event[] = {
        {"src_product", reinterpret_cast<intptr_t>(&product)},
        {"src_id", reinterpret_cast<intptr_t>(&id)},
        {"description", FindOption(options, "description")},
        {"message", FindOption(options, "message")},
        {"result", FindOption(options, "result")},
        {nullptr, 0},
    };
    const MPluginID target{uint32_t(GetOptionInt(options, "target_product", 0)),
                           uint32_t(GetOptionInt(options, "target_id", 0)), 0};
    // One non-zero ID is enough to address a single plug-in; the station list is searched before
    // the command list. With both zero the message goes to all entries of the two lists.
    if (target.productId != 0 || target.pluginId != 0) {
        MPlugin* entry = GetStationPlugins()->FindPlugin(target);
        if (!entry)
            entry = GetCommandPlugins()->FindPlugin(target);
        return entry && entry->CallOnEvent(ZR_EVENT_MESSAGE, document, event);
    }
    bool result = false;
    // CallOnEvent stands to the left of the "or", so later entries still get the event after one
    // has returned true. The loop does not leave out the sender.
    for (MPlugins* list : {static_cast<MPlugins*>(GetStationPlugins()), static_cast<MPlugins*>(GetCommandPlugins())})
        for (int i = 0; i < list->GetCount(); ++i)
            result = list->GetItem(i)->CallOnEvent(ZR_EVENT_MESSAGE, document, event) || result;
    return result;
}

// All inputs, including the place for the result, are checked before the object is made, so a bad
// request leaves no object that the plug-in has no token for.
bool CreateTempObject(const ZRMessage& record)
{
    void* options = record.option;
    MDocument* document = DocumentOption(options);
    intptr_t* slot = FindOptionSlot(options, "result");
    MPlugin* sender = FindPluginInAllLists({record.productId, record.pluginId, record.index});
    if (!document || !slot || !sender)
        return false;
    const int instant = GetOptionInt(options, "instant", 1);
    MObject* object = document->createTemp(TempName(record, sender->NextTempObjectNumber()).c_str(), instant ? 4 : 2);
    if (!object)
        return false;
    const int visibility = GetOptionInt(options, "visibility", 7);
    // Bit 4 of the option controls two bits, 4 and 8, of the object's visible field. Visibility 5
    // therefore sets 1, 4 and 8 and clears 2, while renderFlagsOn gains 1 and 4. A bit missing
    // from the option leaves renderFlagsOn as it was.
    for (int bit : {1, 2, 4}) {
        const int mask = bit == 4 ? 4 | 8 : bit;
        if (visibility & bit) {
            object->visible |= uint8_t(mask);
            object->renderFlagsOn |= bit;
        } else {
            object->visible &= uint8_t(~mask);
        }
    }
    *slot = reinterpret_cast<intptr_t>(MakeObjectHandle(object));
    return true;
}

// Returns two results: the index is written through the int that "index" points to, the token into
// the "result" pair itself.
bool CreateTempMaterial(const ZRMessage& record)
{
    void* options = record.option;
    MDocument* document = DocumentOption(options);
    intptr_t* slot = FindOptionSlot(options, "result");
    int32_t* index = IntOut(options, "index");
    MPlugin* sender = FindPluginInAllLists({record.productId, record.pluginId, record.index});
    if (!document || !slot || !index || !sender)
        return false;
    auto* material = new MMaterial();
    material->type = GetOptionInt(options, "instant", 1) ? 4 : 2;
    material->SetName(TempName(record, sender->NextTempMaterialNumber()).c_str());
    // The document holds the material from here on unless -1 comes back; then it is still owned
    // here and must be deleted. Valid indices are -2 and below, so -1 can't be one of them.
    const int stored = document->addTempMaterial(material);
    if (stored == -1) {
        delete material;
        return false;
    }
    *index = stored;
    *slot = reinterpret_cast<intptr_t>(MakeTemporaryMaterialHandle(document, material, stored));
    return true;
}

// The switches are read from the main window by scene index, so only a scene of the application's
// current document is accepted.
bool PaneSwitches(void* options)
{
    MScene* scene = SceneOption(options);
    MDocument* main = MApplication::GetInstance()->GetDocument();
    MMainWindowAccess* window = MApplication::GetInstance()->GetMainWindow();
    if (!scene || !main || scene->document != main || !window)
        return false;
    bool switches[6] = {};
    if (!window->GetPaneDisplaySwitches(main->getSceneIndex(scene), switches))
        return false;
    // The order of the names must match the order in which GetPaneDisplaySwitches fills the array.
    const char* names[6] = {"show_vertex", "show_line", "show_face", "show_simple", "front_only", "show_bkimg"};
    for (int i = 0; i < 6; ++i)
        Put(options, names[i], switches[i] ? 1 : 0);
    return true;
}

// On a miss hit_type is set to 0 and the other outputs stay untouched; when the request itself is
// refused, not even hit_type is written.
bool HitTest(CommandPlugin* tool, void* options)
{
    MScene* scene = SceneOption(options);
    const int type = GetOptionInt(options, "test_type", 0);
    int32_t* hitType = IntOut(options, "hit_type");
    if (!scene || type == 0 || !hitType)
        return false;
    // test_type is a sum of 1 for vertices, 2 for lines and 4 for faces, so 5 tests vertices and
    // faces. HitTestAt gets the flags by address, and after a hit they tell what was found; a
    // vertex is reported before a line, and a line before a face.
    bool vertex = type & 1, line = type & 2, face = type & 4;
    MPoint position;
    int object = -1, vertexIndex = -1, lineIndex = -1, faceIndex = -1;
    if (!tool->HitTestAt(&vertex, &line, &face, GetOptionInt(options, "x", 0), GetOptionInt(options, "y", 0),
                         &position, &object, &vertexIndex, &lineIndex, &faceIndex)) {
        *hitType = 0;
        return false;
    }
    *hitType = vertex ? 1 : line ? 2 : 4;
    if (auto* pos = reinterpret_cast<float*>(FindOption(options, "hit_pos"))) {
        pos[0] = position.x;
        pos[1] = position.y;
        pos[2] = position.z;
    }
    Put(options, "hit_object", object);
    Put(options, "hit_vertex", vertexIndex);
    Put(options, "hit_line", lineIndex);
    Put(options, "hit_face", faceIndex);
    return true;
}

void EditOptions(CommandPlugin* tool, void* options)
{
    const EditOption& o = tool->option;
    Put(options, "edit_vertex", o.editVertex);
    Put(options, "edit_line", o.editEdge);
    Put(options, "edit_face", o.editFace);
    Put(options, "select_rect", o.rectSelect);
    Put(options, "select_rope", o.ropeSelect);
    Put(options, "symmetry", o.symmetry);
    Put(options, "cur_obj_only", o.currentObjectOnly);
    Put(options, "snap_x", o.axisX);
    Put(options, "snap_y", o.axisY);
    Put(options, "snap_z", o.axisZ);
    // Local wins when both flags are set: 2 for local, 1 for world, 0 for neither.
    Put(options, "coordinate_type", o.coordLocal ? 2 : o.coordWorld ? 1 : 0);
    // 0 means no grid snapping; otherwise the grid size is cut to a whole number.
    Put(options, "snap_grid", o.gridAxes ? int(o.gridSize) : 0);
}

// pos and result each point to three floats. The input is read in full before anything is written,
// so both may name the same array.
bool Snap(CommandPlugin* tool, void* options)
{
    auto* pos = reinterpret_cast<const float*>(FindOption(options, "pos"));
    auto* out = reinterpret_cast<float*>(FindOption(options, "result"));
    if (!SceneOption(options) || !pos || !out)
        return false;
    const MPoint snapped = tool->SnapPosition({pos[0], pos[1], pos[2]}, GetOptionInt(options, "type", 0));
    out[0] = snapped.x;
    out[1] = snapped.y;
    out[2] = snapped.z;
    return true;
}

bool ToolMessage(int message, void* options)
{
    // These messages act on the current plug-in tool and fail when there is none, whoever the
    // sender is.
    CommandPlugin* tool = CommandPlugin::GetCurrent();
    if (!tool)
        return false;
    switch (message) {
    case 301:
        tool->SetUpdateUndo();
        return true;
    case 400: {
        MScene* scene = SceneOption(options);
        if (!scene)
            return false;
        tool->RedrawScene(scene);
        return true;
    }
    case 401:
        tool->RedrawAll();
        return true;
    case 411:
        return HitTest(tool, options);
    case 500:
        EditOptions(tool, options);
        return true;
    case 501:
        return Snap(tool, options);
    case 603: {
        const intptr_t cursor = FindOption(options, "cursor");
        // An absent or zero cursor sets the index to -1. The tool's index and its pending result
        // are set together so that they agree.
        tool->cursorIndex = cursor ? RegisterPluginCursor(reinterpret_cast<void*>(cursor)) : -1;
        tool->result.cursor = tool->cursorIndex;
        return true;
    }
    case 604: {
        const char* text = reinterpret_cast<const char*>(FindOption(options, "string"));
        // An absent string clears the message; the changed flag is set in that case too.
        tool->result.SetMessage(text ? AnsiToWide(text) : std::wstring());
        tool->result.messageChanged = true;
        return true;
    }
    default:
        return false;
    }
}

} // namespace

// The option pointer is passed on unread, because its layout depends on the message: message 100
// has a plain int there, the others an option array. Unknown numbers return 0.
extern "C" ZRBOOL ZR_SendMessage(int32_t message, ZRMessage* record)
{
    if (!record)
        return 0;
    void* options = record->option;
    switch (message) {
    case 100:
        return CheckStationItem(*record) ? 1 : 0;
    case 101:
        return SendToPlugins(*record) ? 1 : 0;
    case 200:
        return CreateTempObject(*record) ? 1 : 0;
    case 201:
        return CreateTempMaterial(*record) ? 1 : 0;
    case 210: {
        MDocument* document = DocumentOption(options);
        const intptr_t value = FindOption(options, "object");
        MObject* object = value ? ResolveObject(reinterpret_cast<ZRObject>(value), "ZR_SendMessage") : nullptr;
        return document && object && document->deleteTemp(object) ? 1 : 0;
    }
    case 211: {
        MDocument* document = DocumentOption(options);
        const intptr_t value = FindOption(options, "material");
        MMaterial* material =
            value ? ResolveMaterial(reinterpret_cast<ZRMaterial>(value), "ZR_SendMessage") : nullptr;
        return document && material && document->deleteTempMaterial(material) ? 1 : 0;
    }
    // "result" is a pointer to an int here, unlike messages 200, 201 and 502, which overwrite the
    // value of the pair.
    case 300: {
        MDocument* document = DocumentOption(options);
        int32_t* out = IntOut(options, "result");
        if (!options || !document || !out)
            return 0;
        *out = document->editCount;
        return 1;
    }
    case 410:
        return PaneSwitches(options) ? 1 : 0;
    case 502: {
        intptr_t* slot = FindOptionSlot(options, "result");
        if (!slot)
            return 0;
        // The pair is written even when no cursor is found, so the plug-in then reads null along
        // with the 0 returned.
        void* cursor = GetStandardCursorHandle(GetOptionInt(options, "index", 0x7FFFFFFF));
        *slot = reinterpret_cast<intptr_t>(cursor);
        return cursor ? 1 : 0;
    }
    // A number must be listed here as well as in ToolMessage; one added only there would end in
    // the default case.
    case 301:
    case 400:
    case 401:
    case 411:
    case 500:
    case 501:
    case 603:
    case 604:
        return ToolMessage(message, options) ? 1 : 0;
    default:
        return 0;
    }
}
