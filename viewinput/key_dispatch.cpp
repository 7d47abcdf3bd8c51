/*
 * Routes a key press through a fixed chain: the current tool, the function keys, then the shortcut
 * table. The table part walks static rows of binding names, turns each name into a button number
 * and compares the host's key for it with the pressed one. Mode rows are scanned before tool
 * buttons, but a mode of another tool is used only if no visible tool or plug-in button has the
 * key. The object keeps nothing but the host pointer, so the current tool and the state of the
 * controls are asked for anew at each press.
 */
#include "viewinput/key_dispatch.h"

#include <string_view>
#include <vector>

#include "app/edit_controls.h"
#include "settings/key_info.h"
#include "settings/settings_record.h"
#include "tools/command_basis.h"

namespace {

// FunctionKey subtracts these codes to get an index, which relies on F1 to F4 and F5 to F8 being
// consecutive.
constexpr uint16_t kF1 = 0x70;
constexpr uint16_t kF4 = 0x73;
constexpr uint16_t kF5 = 0x74;
constexpr uint16_t kF8 = 0x77;

struct ModeBinding {
    const char* binding;
    const char* button;
    int mode;
};

// In scan order.
const ModeBinding kModeBindings[] = {
    {"ComSelect_Normal", "BtnComSelect", 0},  {"ComSelect_Joined", "BtnComSelect", 1},
    {"ComSelect_Belt", "BtnComSelect", 2},    {"ComSelect_EdgeLoop", "BtnComSelect", 3},
    {"ComSelect_Grow", "BtnComSelect", 4},    {"ComSelect_Route", "BtnComSelect", 5},
    {"ComSelect_Current", "BtnComSelect", 6}, {"ComSelect_Brush", "BtnComSelect", 7},
    {"ComKnife_Knife", "BtnComKnife", 0},     {"ComKnife_DivideBelt", "BtnComKnife", 1},
    {"ComKnife_JoinBelt", "BtnComKnife", 2},  {"ComWire_Create3", "BtnComWire", 0},
    {"ComWire_To3", "BtnComWire", 1},         {"ComWire_DivideLine", "BtnComWire", 2},
    {"ComWire_Swap3", "BtnComWire", 3},       {"ComWire_To4", "BtnComWire", 4},
    {"ComViewZoom", "BtnComView", 0},         {"ComViewMove", "BtnComView", 1},
    {"ComViewRotate", "BtnComView", 2},       {"ComViewPers", "BtnComView", 3},
    {"ComViewDolly", "BtnComView", 4},
};

// The tool buttons in scan order; each is Btn + its binding but two.
const char* const kToolBindings[] = {
    "ComSelect", "ComRect",   "ComRope",     "ComMove",  "ComRotate",   "ComScale",
    "ComMapping", "ComPrimitive", "ComCreate", "ComDelete", "ComInvert", "ComExtrude",
    "ComMaterial", "ComMagnet", "ComTwist",  "ComPullFace", "ComWire",   "ComKnife",
    "ComSculpt", "ComBlob",   "ComPaint",    "ComBackImage", "ComView",  "ComBevel",
};

// Binding and button differ in name for delete and paint, so those two are mapped by hand;
// ComMove, for one, simply becomes BtnComMove.
std::string ToolButtonOf(std::string_view binding)
{
    if (binding == "ComDelete")
        return "BtnComDeleteFace";
    if (binding == "ComPaint")
        return "BtnComMapPaint";
    return "Btn" + std::string(binding);
}

// ToggleClick flips the control's down state and then clicks it, Click and MenuClick only click,
// and Nothing takes the key without touching a control.
enum class Action { ToggleClick, Click, MenuClick, Nothing };

struct OtherBinding {
    std::string binding;
    std::string control;
    Action action;
};

// The object and material panels' controls, named by their form.
const char kObjectPanel[] = "FormObjPanel.";
const char kMaterialPanel[] = "FormMatPanel.";

// Builds the rows in scan order. Bindings searches them from the top and stops at the first match,
// so when two of these bindings share a key the earlier row wins.
std::vector<OtherBinding> BuildOtherBindings()
{
    std::vector<OtherBinding> rows;
    // Pairs the two lists by position, so an entry added to one needs its partner at the same
    // place in the other. When the controls run out, the name stays empty.
    const auto add = [&](std::initializer_list<const char*> bindings, std::initializer_list<const char*> controls,
                         Action action, const char* prefix = "") {
        auto control = controls.begin();
        for (const char* binding : bindings)
            rows.push_back({binding, control != controls.end() ? prefix + std::string(*control++) : "", action});
    };
    add({"EditSnapX", "EditSnapY", "EditSnapZ", "EditSnapW", "EditSnapS"},
        {"BtnSnapX", "BtnSnapY", "BtnSnapZ", "BtnSnapWorld", "BtnSnapScreen"}, Action::ToggleClick);
    add({"EditPoint", "EditLine", "EditFace", "EditRect", "EditRope", "EditCurObj", "EditGrid", "EditSymmetry"},
        {"BtnEditPoint", "BtnEditLine", "BtnEditFace", "BtnEditRect", "BtnEditRope", "BtnEditCurObj",
         "BtnEditGrid", "BtnEditSymmetry"},
        Action::ToggleClick);
    add({"ViewPersRender", "ViewMeshYZ", "ViewMeshZX", "ViewMeshXY", "ViewAxis"},
        {"BtnPersView", "BtnMeshYZ", "BtnMeshZX", "BtnMeshXY", "BtnAxis"}, Action::ToggleClick);
    add({"View3View", "ViewMesh3"}, {}, Action::Nothing);
    for (const char* pane : {"Pers", "Top", "Front", "Left"}) {
        // Each pane gives seven rows, a label and six buttons. For Top, the last part pairs
        // ViewTopBkImg with BtnTopImage.
        const std::string p = pane;
        rows.push_back({"View" + p + "Label", "Label" + p, Action::Click});
        static const char* const kParts[][2] = {{"Point", "Point"}, {"Line", "Line"},     {"Face", "Face"},
                                                {"Simple", "Simple"}, {"Front", "Front"}, {"BkImg", "Image"}};
        for (const auto& part : kParts)
            rows.push_back({"View" + p + part[0], "Btn" + p + part[1], Action::ToggleClick});
    }
    add({"ObjPanelCreate", "ObjPanelClone", "ObjPanelDelete", "ObjPanelProperty"},
        {"BtnCreate", "BtnClone", "BtnDelete", "BtnProperty"}, Action::Click, kObjectPanel);
    add({"ObjPanelOtherHide", "ObjPanelAllShow", "ObjPanelOtherLock", "ObjPanelUnlock", "ObjPanelMergeAll",
         "ObjPanelMergeAllVisible", "ObjPanelSelectCurrent", "ObjPanelUnselectCurrent", "ObjPanelShowColor"},
        {"MenuOtherHide", "MenuAllShow", "MenuOtherLock", "MenuAllUnlock", "MenuMergeAll", "MenuMergeAllVisible",
         "MenuSelectCurrent", "MenuUnselectCurrent", "MenuShowColor"},
        Action::MenuClick, kObjectPanel);
    // Both panels have names such as BtnCreate, and the form prefix keeps them apart.
    add({"MatPanelCreate", "MatPanelClone", "MatPanelDelete", "MatPanelProperty"},
        {"BtnCreate", "BtnClone", "BtnDelete", "BtnProperty"}, Action::Click, kMaterialPanel);
    add({"MatPanelDeleteUnused", "MatPanelDeleteAll", "MatPanelLoad", "MatPanelSave", "MatPanelSetDefault",
         "MatPanelSelectCurrent", "MatPanelUnselectCurrent"},
        {"MenuDeleteUnused", "MenuDeleteAll", "MenuLoad", "MenuSave", "MenuSetDefault", "MenuSelectCurrent",
         "MenuUnselectCurrent"},
        Action::MenuClick, kMaterialPanel);
    return rows;
}

const std::vector<OtherBinding>& OtherBindings()
{
    static const std::vector<OtherBinding> rows = BuildOtherBindings();
    return rows;
}

} // namespace

// A zero code means unbound and matches no key. Shift, Ctrl and Alt must agree exactly: a binding
// with Ctrl alone fails when Shift is held too.
bool MKeyDispatch::Matches(int number, uint16_t key, uint16_t modifiers)
{
    const MKeyRecord& bound = host->GetButtonKey(number);
    return bound.code != 0 && bound.code == key && (bound.shift != 0) == ((modifiers & kShiftShift) != 0) &&
           (bound.ctrl != 0) == ((modifiers & kShiftCtrl) != 0) && (bound.alt != 0) == ((modifiers & kShiftAlt) != 0);
}

bool MKeyDispatch::FormKeyDown(uint16_t key, uint16_t modifiers)
{
    if (host->GetButtonState() != 0)
        return false;
    // The tool sees the key before any shortcut does, so a key it takes never reaches the function
    // keys or the bindings.
    if (host->GetCurrentTool() &&
        host->CallToolKey(modifiers, [key](CommandBasis& tool) { return tool.OnKeyDown(key); }))
        return true;
    if (key >= kF1 && key <= kF8) {
        // Reported as not consumed even though the view may have changed. Bindings is not reached,
        // so a table entry on F1 to F8 has no effect here.
        FunctionKey(key, modifiers);
        return false;
    }
    return Bindings(key, modifiers);
}

bool MKeyDispatch::FormKeyUp(uint16_t key, uint16_t modifiers)
{
    if (host->GetButtonState() != 0 || !host->GetCurrentTool())
        return false;
    return host->CallToolKey(modifiers, [key](CommandBasis& tool) { return tool.OnKeyUp(key); });
}

void MKeyDispatch::FunctionKey(uint16_t key, uint16_t modifiers)
{
    const bool shift = (modifiers & kShiftShift) != 0;
    // F5 to F8 map to slots 0 to 3: F7 restores slot 2 and Shift+F7 stores it. This comes before
    // the Alt test, so Alt does not stop it.
    if (key >= kF5) {
        if (shift)
            host->StoreViewMemory(key - kF5);
        else
            host->RestoreViewMemory(key - kF5);
        return;
    }
    if (modifiers & kShiftAlt)
        return;
    const int codes[3] = {gIniInfo.KeyViewF1, gIniInfo.KeyViewF2, gIniInfo.KeyViewF3};
    // F4 is fixed to code 0, the single view; F1 to F3 take their code from the settings, and a
    // value outside 0 to 3 does nothing.
    const int code = key == kF4 ? 0 : codes[key - kF1];
    if (code == 0)
        host->SingleViewLayout();
    else if (code >= 1 && code <= 3)
        // Shift as the event had it: the live state is not known everywhere.
        host->AxisView(code, shift);
}

bool MKeyDispatch::Bindings(uint16_t key, uint16_t modifiers)
{
    CommandBasis* current = host->GetCurrentTool();
    // Stage 1: the mode binding of the current tool wins, else the first.
    const ModeBinding* candidate = nullptr;
    CommandBasis* candidateTool = nullptr;
    for (const ModeBinding& row : kModeBindings) {
        if (!Matches(MKeyInfo::GetButtonNumber(row.binding), key, modifiers))
            continue;
        CommandBasis* tool = host->ToolOfButton(row.button);
        // A match of the current tool replaces an earlier candidate. If one key is bound to
        // ComSelect_Belt and ComKnife_JoinBelt while the tool of BtnComKnife is current, the
        // candidate ends as mode 2 of that tool.
        if (!candidate || (tool && tool == current)) {
            candidate = &row;
            candidateTool = tool;
        }
    }
    // Stage 2: a mode of the current tool.
    if (candidate && host->IsVisible(candidate->button) && candidateTool && candidateTool == current) {
        const int mode = candidate->mode;
        host->CallTool(modifiers, [mode](CommandBasis& tool) { tool.SetMode(mode); });
        return true;
    }
    // Stage 3: the first tool button bound to the key, else a plug-in's.
    std::string button;
    for (const char* binding : kToolBindings)
        if (Matches(MKeyInfo::GetButtonNumber(binding), key, modifiers)) {
            button = ToolButtonOf(binding);
            break;
        }
    // Plug-ins are asked only when no built-in button matched, even if the matched one turns out
    // to be hidden.
    if (button.empty()) {
        const MKeyRecord pressed{key, uint8_t((modifiers & kShiftShift) ? 1 : 0),
                                 uint8_t((modifiers & kShiftCtrl) ? 1 : 0), uint8_t((modifiers & kShiftAlt) ? 1 : 0)};
        button = host->FindPluginButton(pressed);
    }
    // Stage 4: the found button, when shown.
    if (!button.empty() && host->IsVisible(button)) {
        if (host->IsDown(button) && current)
            host->ReactivateTool();
        else
            host->Click(button);
        return true;
    }
    // Stage 5: a mode of another tool, through its button.
    if (candidate && host->IsVisible(candidate->button)) {
        host->Click(candidate->button);
        // Asked again because the click may have changed the tool since current was read. CallTool
        // reaches the current tool, so the mode is set only if the expected one is now in place;
        // the key is consumed either way.
        if (candidateTool && host->GetCurrentTool() == candidateTool) {
            const int mode = candidate->mode;
            host->CallTool(modifiers, [mode](CommandBasis& tool) { tool.SetMode(mode); });
        }
        return true;
    }
    // A tool button hidden by beginner mode takes the key and does nothing.
    if (!button.empty())
        return true;
    // Stage 6: the other bindings.
    for (const OtherBinding& row : OtherBindings()) {
        if (!Matches(MKeyInfo::GetButtonNumber(row.binding.c_str()), key, modifiers))
            continue;
        // A hidden control is left alone, yet the key is still consumed and later rows are not
        // tried.
        if (row.action != Action::Nothing && host->IsVisible(row.control)) {
            if (row.action == Action::ToggleClick)
                host->SetDown(row.control, !host->IsDown(row.control));
            host->Click(row.control);
        }
        return true;
    }
    return false;
}
