// The select tool: its modes on the option panel, the left button by mode,
// the hover highlight and the current-object mode.
#include "tools/command_select_process.h"

#include "model/document.h"
#include "settings/language.h"
#include "settings/settings_record.h"
#include "tools/option_panel.h"

namespace {

// Runs the select tool by sending each pointer event to the code of the current mode. Normal, grow
// and route pass presses and moves to CommandEditProcess, with OnDragBegin choosing dragAction
// from the edit state and OnDrag applying it or following the grow or route search. The other
// modes work directly from the button events. Between presses OnMouseMove keeps the hovered
// element, which PrepareDraw turns into the highlight. The mode is shared by the panel buttons,
// the keyboard commands and the status message.
struct ModeTexts {
    const char* captionKey;
    const wchar_t* caption;
    const char* hintKey;
    const wchar_t* hint;
    const char* messageKey;
    const wchar_t* message;
};

// Indexed by mode, so the rows must stay in the order of the kMode constants; the panel buttons
// are created in the same order.
const ModeTexts kModes[CommandSelectProcess::kModeCount] = {
    {"SelNormal", L"通常", "SelNormalHint", L"通常の選択操作を行います", "SelNormalMes",
     L"Ｌ：選択  Shift+Ｌ：連続選択"},
    {"SelJoin", L"接続面", "SelJoinHint", L"指定した面とつながっている面を連続的に選択します", "SelJoinMes",
     L"Ｌ：頂点・面の指定"},
    {"SelBelt", L"ベルト", "SelBeltHint", L"指定した辺からベルト上に面を選択します", "SelBeltMes",
     L"Ｌ：辺の指定"},
    {"SelEdgeLoop", L"連続辺", "SelEdgeLoopHint", L"直線状につながっている辺を連続的に選択します",
     "SelEdgeLoopMes", L"Ｌ：ドラッグで距離に応じた辺を選択、クリックで一括選択"},
    {"SelGrow", L"拡張", "SelGrowHint", L"つながっている頂点・辺・面を連続的に選択します", "SelGrowMes",
     L"Ｌ：ドラッグで距離に応じた頂点・辺・面を選択"},
    {"SelRoute", L"ルート", "SelRouteHint", L"２つの頂点・辺・面間を連続的に選択します", "SelRouteMes",
     L"Ｌ：２頂点・辺・面間をドラッグして選択"},
    {"SelCurObj", L"現物指定", "SelCurObjHint", L"指定した面のオブジェクトをカレントにします", "SelCurObjMes",
     L"Ｌ：頂点・辺・面の指定"},
    {"SelBrush", L"ブラシ選択", "SelBrushHint", L"ドラッグでなぞった周囲の頂点を選択します", "SelBrushMes",
     L"Ｌ：ドラッグで頂点・辺を選択  Alt+Ｌ：ドラッグで半径を指定"},
};

bool SameVertex(const MSelectVertex& a, const MSelectVertex& b) { return a.object == b.object && a.vertex == b.vertex; }
// The face is compared too, so one edge picked through its other face counts as a change of hover.
bool SameLine(const MSelectLine& a, const MSelectLine& b)
{
    return a.object == b.object && a.face == b.face && a.line == b.line;
}
bool SameFace(const MSelectFace& a, const MSelectFace& b) { return a.object == b.object && a.face == b.face; }

} // namespace

CommandSelectProcess* GetCommandSelectProcess()
{
    // Built on the first call and kept for the life of the program, so the mode survives a change
    // of tool. Callers must not delete it.
    static CommandSelectProcess instance;
    return &instance;
}

CommandSelectProcess::~CommandSelectProcess() = default;

void CommandSelectProcess::ShowModeMessage()
{
    if (mode >= 0 && mode < kModeCount)
        result.SetMessage(GetLangText(kModes[mode].messageKey, kModes[mode].message));
}

// SpeedButtonIndex gives a negative index for a control that is not one of the mode buttons, and
// the mode then stays as it is.
void CommandSelectProcess::OnOptionPanelEvent(MOptionControl* control)
{
    if (!optionPanel)
        return;
    const int k = optionPanel->SpeedButtonIndex(control, kModeCount);
    if (k >= 0) {
        mode = k;
        ShowModeMessage();
    }
}

void CommandSelectProcess::SetMode(int newMode)
{
    // The keyboard commands pass 0-7; a button that does not exist is not
    // pressed.
    if (newMode < 0 || newMode >= kModeCount)
        return;
    mode = newMode;
    if (optionPanel)
        if (MOptionSpeedButton* button = optionPanel->GetSpeedButton(mode))
            button->SetDown(true);
    ShowModeMessage();
}

// Rebuilds the panel with one button per mode and presses that of the mode last used. Without a
// panel the cursor, the switches and the message are still set.
void CommandSelectProcess::Activate(const MOptionChangeHandler& callback)
{
    if (optionPanel) {
        MOptionPanel& panel = *optionPanel;
        panel.Init(GetLangText("SelTitle", L"選択"), nullptr);
        MOptionSpeedButton* group = nullptr;
        for (int k = 0; k < kModeCount; ++k) {
            MOptionSpeedButton* b =
                panel.AddSpeedButton(GetLangText(kModes[k].captionKey, kModes[k].caption), group, -1, -1, -1, -1, 0);
            b->SetHint(GetLangText(kModes[k].hintKey, kModes[k].hint));
            // Each button is given the one before it as its group, and the first gets none, which
            // links all eight into one group.
            group = b;
        }
        if (MOptionSpeedButton* down = panel.GetSpeedButton(mode))
            down->SetDown(true);
        panel.FitToControls();
        panel.SetChangeHandler(callback);
        panel.ShowPanel();
    }
    result.axisMode = 0;
    result.symmetryButton = 0;
    result.cursor = -1;
    result.editPanel = true;
    ShowModeMessage();
}

void CommandSelectProcess::CycleMode(const MOptionChangeHandler&)
{
    // The remainder wraps round: after brush, 7, comes normal, 0.
    mode = (mode + 1) % kModeCount;
    if (optionPanel)
        if (MOptionSpeedButton* button = optionPanel->GetSpeedButton(mode))
            button->SetDown(true);
    ShowModeMessage();
}

// An undo or redo can remove or renumber elements, so the hover indices are dropped before they
// are used again. Whether there was a hover is noted first, since that decides on the redraw.
void CommandSelectProcess::OnUndoRedo()
{
    const bool any = hoverVertex.object >= 0 || hoverLine.object >= 0 || hoverFace.object >= 0;
    hoverVertex = MSelectVertex{-1, -1};
    hoverLine = MSelectLine{-1, -1, -1};
    hoverFace = MSelectFace{-1, -1};
    if (any)
        result.redrawMask = EditCallbackInfo::kRedrawAll;
}

// The brush shows its circle instead of an element highlight, even where hover highlighting is
// switched off.
void CommandSelectProcess::PrepareDraw(int*)
{
    if (mode == kModeBrush) {
        BuildBrushCircle();
        return;
    }
    if (!gIniInfo.HighlightOver)
        return;
    // The highlight of the last draw goes first, because BuildHighlight is given no object to
    // reuse.
    document->deleteTempByType(1);
    BuildHighlight(nullptr, hoverVertex, hoverLine, hoverFace);
}

// Picks the element under the pointer and redraws the active pane only when it differs from the
// last one. The hover is cleared before the setting is read, so switching highlighting off leaves
// no old element behind.
void CommandSelectProcess::OnMouseMove()
{
    const MSelectVertex oldVertex = hoverVertex;
    const MSelectLine oldLine = hoverLine;
    const MSelectFace oldFace = hoverFace;
    hoverVertex = MSelectVertex{-1, -1};
    hoverLine = MSelectLine{-1, -1, -1};
    hoverFace = MSelectFace{-1, -1};
    if (!gIniInfo.HighlightOver)
        return;
    // The edit switches are narrowed to what the mode can start from, so the highlight shows only
    // elements a press would use: join takes vertices and faces, belt and edge loop take edges.
    switch (mode) {
    case kModeJoin:
        option.editVertex = option.editFace = 1;
        option.editEdge = 0;
        break;
    case kModeBelt:
    case kModeEdgeLoop:
        option.editEdge = 1;
        option.editVertex = option.editFace = 0;
        break;
    case kModeGrow:
    case kModeRoute: option.editEdge = 0; break;
    // The brush needs a place and not an element, so the pointer and its view are stored for the
    // circle and no pick is made. The circle follows the pointer, hence a redraw at each move.
    case kModeBrush:
        brushX = view.curPoint.x;
        brushY = view.curPoint.y;
        brushView = document->currentView;
        result.redrawMask = EditCallbackInfo::kRedrawActive;
        return;
    default: break;
    }
    PickElement(&hoverVertex, &hoverLine, &hoverFace, nullptr, nullptr, nullptr);
    if (!SameVertex(hoverVertex, oldVertex) || !SameLine(hoverLine, oldLine) || !SameFace(hoverFace, oldFace))
        result.redrawMask = EditCallbackInfo::kRedrawActive;
}

void CommandSelectProcess::OnLeftButtonDown()
{
    switch (mode) {
    case kModeNormal: CommandEditProcess::OnLeftButtonDown(); break;
    case kModeJoin: JoinDown(); break;
    case kModeBelt: BeltFacesDown(); break;
    case kModeEdgeLoop: EdgeLoopDown(); break;
    // Edges are switched off before the base class handles the press, so that its pick cannot
    // return one.
    case kModeGrow:
    case kModeRoute:
        option.editEdge = 0;
        CommandEditProcess::OnLeftButtonDown();
        break;
    case kModeCurrentObject: CurrentObjectDown(); break;
    case kModeBrush: BrushDown(); break;
    default: break;
    }
}

// Join, belt and current object have no case here: they act on the press alone.
void CommandSelectProcess::OnLeftButtonMove()
{
    switch (mode) {
    case kModeNormal:
    case kModeGrow:
    case kModeRoute: CommandEditProcess::OnLeftButtonMove(); break;
    case kModeEdgeLoop: EdgeLoopDrag(); break;
    case kModeBrush: BrushDrag(); break;
    default: break;
    }
}

void CommandSelectProcess::OnLeftButtonUp()
{
    switch (mode) {
    case kModeNormal:
        CommandEditProcess::OnLeftButtonUp();
        ShowModeMessage();
        break;
    case kModeEdgeLoop: EdgeLoopUp(); break;
    // These two end with GrowEnd in place of the base class's release step.
    case kModeGrow:
    case kModeRoute: GrowEnd(); break;
    default: break;
    }
}

// The edit state holds the element kind plus an offset: 2 gives the adding action and 3 the
// removing one, so kStateFace + 3 becomes kRemoveFaces. Any other state gives 0, with which a
// normal-mode drag changes nothing.
void CommandSelectProcess::OnDragBegin()
{
    if (mode != kModeNormal && mode != kModeGrow && mode != kModeRoute) {
        dragAction = 0;
        return;
    }
    switch (editState) {
    case kStateVertex + 2: dragAction = kAddVertices; break;
    case kStateVertex + 3: dragAction = kRemoveVertices; break;
    case kStateEdge + 2: dragAction = kAddEdges; break;
    case kStateEdge + 3: dragAction = kRemoveEdges; break;
    case kStateFace + 2: dragAction = kAddFaces; break;
    case kStateFace + 3: dragAction = kRemoveFaces; break;
    default: dragAction = 0; break;
    }
    if (mode == kModeNormal)
        return;
    // A plain press on an unselected element starts a selecting drag too.
    switch (editState) {
    case kStateVertex: dragAction = kAddVertices; break;
    case kStateEdge: dragAction = kAddEdges; break;
    case kStateFace: dragAction = kAddFaces; break;
    default: break;
    }
    // Comes last so that the action is already decided when the search starts.
    GrowBegin();
}

// A radius of 0 asks for the default pick radius, so a normal drag paints the vertices close to
// the pointer.
void CommandSelectProcess::OnDrag()
{
    switch (mode) {
    case kModeNormal:
        switch (dragAction) {
        case kAddVertices: AddVerticesInRadius(0.0f); break;
        case kRemoveVertices: RemoveVerticesInRadius(0.0f); break;
        case kAddFaces: AddFaceUnderCursor(); break;
        case kRemoveFaces: RemoveFaceUnderCursor(); break;
        default: break;
        }
        break;
    case kModeGrow: GrowDrag(); break;
    case kModeRoute: RouteDrag(); break;
    default: break;
    }
}

void CommandSelectProcess::CurrentObjectDown()
{
    if (!PickElement(&view.pickVertex, &view.pickEdge, &view.pickFace, nullptr, nullptr, nullptr))
        return;
    // The face's object is only the starting value: a picked vertex overrides it, and without one
    // a picked edge does.
    int object = view.pickFace.object;
    if (view.pickVertex.vertex >= 0)
        object = view.pickVertex.object;
    else if (view.pickEdge.face >= 0)
        object = view.pickEdge.object;
    // A press on the object that is already current ends here, so no change is reported.
    if (object < 0 || object == document->currentObject)
        return;
    document->setCurrentObjectIndex(object);
    result.currentObjectChanged = true;
}
