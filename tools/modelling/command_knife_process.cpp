// The knife tool: modes, option panel, hover and the preview line.
#include "tools/modelling/command_knife_process.h"

#include <cmath>
#include <cstdlib>

#include "model/document.h"
#include "model/geometry.h"
#include "model/object.h"
#include "model/picking.h"
#include "model/scene.h"
#include "settings/language.h"
#include "settings/settings_record.h"
#include "tools/option_panel.h"
#include "tools/pane_overlay.h"
#include "tools/wire_edit_support.h"

namespace {

// Pointer points lie just behind the near plane, in front of the model.
constexpr float kLineDepth = 0.0001f;

// Each text is a language key with the Japanese fallback for it. The table is indexed by mode, so
// its order must follow kModeKnife, kModeStraight and kModeChain.
struct ModeTexts {
    const char* captionKey;
    const wchar_t* caption;
    const char* hintKey;
    const wchar_t* hint;
};

const ModeTexts kModeTexts[3] = {
    {"KnifeKnife", L"ナイフで面を切断", "KnifeKnifeHint", L"直線にかかる面を切断します"},
    {"KnifeStraight", L"接続面を連続切断", "KnifeStraightHint",
     L"四角形面の向かい合う辺同士を結んで\n連続的に面を切断していきます"},
    {"KnifeChain", L"接続辺を連続消去", "KnifeChainHint", L"［接続面を連続切断］と反対の動作を行います"},
};

} // namespace

CommandKnifeProcess* GetCommandKnifeProcess()
{
    static CommandKnifeProcess instance;
    return &instance;
}

void CommandKnifeProcess::ShowModeMessage()
{
    switch (mode) {
    case kModeStraight:
        result.SetMessage(
            GetLangText("KnifeStraightMes", L"Ｌ：分割する辺を指定  Shift+Ｌ：辺の中心から分割"));
        break;
    case kModeChain: result.SetMessage(GetLangText("KnifeChainMes", L"Ｌ：消去する辺を指定")); break;
    default: result.SetMessage(GetLangText("KnifeKnifeMes", L"Ｌ：ワイヤーの始点を決定")); break;
    }
}

// The buttons were added with the mode numbers 0 to 2 as their indices, so mode finds its button
// directly. Without a panel this does nothing and the mode still holds.
void CommandKnifeProcess::PressModeButton()
{
    if (optionPanel)
        if (MOptionSpeedButton* b = optionPanel->GetSpeedButton(mode))
            b->SetDown(true);
}

// Clears the temporary objects of type 1, the hover highlight among them, before making the line.
// Callers must allow for a null result.
MObject* CommandKnifeProcess::CreateKnifeObject()
{
    document->deleteTempByType(1);
    MObject* line = document->createTemp("TempKnife", 1);
    if (line)
        line->visible = 2;
    return line;
}

// Works by toggling: drawing the same line twice restores the pane. The line shown before is
// therefore toggled off first, and the new ends are stored so that EraseLine can repeat exactly
// the same line.
void CommandKnifeProcess::ShowLine(const MPixelPoint& start, const MPixelPoint& end)
{
    EraseLine();
    if (!view.dc)
        return;
    view.dc->ToggleLine(start.x, start.y, end.x, end.y);
    lineStart = start;
    lastLineEnd = end;
    lineShown = true;
}

void CommandKnifeProcess::EraseLine()
{
    if (lineShown && view.dc)
        view.dc->ToggleLine(lineStart.x, lineStart.y, lastLineEnd.x, lastLineEnd.y);
    // Cleared even without a device context, so a later call cannot toggle a line that is no
    // longer on the pane.
    lineShown = false;
}

MPoint CommandKnifeProcess::PointerWorld() const
{
    return document->currentScene->PixelToWorld(view.curPoint.x, view.curPoint.y, kLineDepth);
}

void CommandKnifeProcess::OnOptionPanelEvent(MOptionControl* control)
{
    if (!optionPanel || !control)
        return;
    // A control other than the three mode buttons gives a negative index and leaves the mode
    // alone.
    const int k = optionPanel->SpeedButtonIndex(control, 3);
    if (k >= 0) {
        mode = k;
        ShowModeMessage();
    }
}

void CommandKnifeProcess::SetMode(int value)
{
    if (value < 0 || value > 2)
        return;
    mode = value;
    // As a press of the mode's button, whose event would not reach this
    // tool inside its own call.
    PressModeButton();
    ShowModeMessage();
}

void CommandKnifeProcess::Activate(const MOptionChangeHandler& callback)
{
    if (optionPanel) {
        MOptionPanel& panel = *optionPanel;
        panel.Init(GetLangText("KnifeTitle", L"ナイフ"), nullptr);
        MOptionSpeedButton* group = nullptr;
        for (int k = 0; k < 3; ++k) {
            const ModeTexts& t = kModeTexts[k];
            MOptionSpeedButton* b = panel.AddSpeedButton(GetLangText(t.captionKey, t.caption), group, -1,
                                                         group ? -1 : 112, -1, -1, k);
            std::wstring hint;
            GetLangUnicodeString(hint, t.hintKey, t.hint);
            b->SetHint(hint);
            // Each button names the one before it as its group, which ties the three together so
            // that one mode is down at a time.
            group = b;
        }
        // Pressed after the loop, once all three buttons exist and the group is complete.
        PressModeButton();
        panel.FitToControls();
        panel.SetChangeHandler(callback);
        panel.ShowPanel();
    }
    CreateKnifeObject();
    // Forgets picks left from earlier work; DragDivide takes a negative pickEdge.face as no edge
    // pressed.
    view.pickVertex = MSelectVertex{-1, -1};
    view.pickEdge = MSelectLine{-1, -1, -1};
    result.axisMode = 0;
    result.symmetryButton = 1;
    result.cursor = -1;
    result.editPanel = true;
    ShowModeMessage();
}

void CommandKnifeProcess::CycleMode(const MOptionChangeHandler&)
{
    // Steps 0, 1, 2 and back to 0: from chain mode, (2 + 1) % 3 gives knife mode.
    mode = (mode + 1) % 3;
    PressModeButton();
    ShowModeMessage();
}

void CommandKnifeProcess::OnUndoRedo()
{
    if (hoverEdge.face >= 0) {
        hoverEdge = MSelectLine{-1, -1, -1};
        result.redrawMask = EditCallbackInfo::kRedrawAll;
    }
}

// Knife mode has no hover because its line may start anywhere in the pane, not just on an edge.
// The other two modes highlight the edge that a press would pick.
void CommandKnifeProcess::OnMouseMove()
{
    const MSelectLine old = hoverEdge;
    hoverEdge = MSelectLine{-1, -1, -1};
    if (!gIniInfo.HighlightOver || mode == kModeKnife)
        return;
    option.editVertex = option.editFace = 0;
    option.editEdge = 1;
    MSelectVertex vertex{-1, -1};
    MSelectFace face{-1, -1};
    PickElement(&vertex, &hoverEdge, &face, nullptr, nullptr, nullptr);
    if (hoverEdge.object != old.object || hoverEdge.face != old.face || hoverEdge.line != old.line) {
        // Runs also when the pointer has left the edge; the old highlight then goes and no edge
        // replaces it.
        document->deleteTempByType(1);
        BuildHighlight(nullptr, MSelectVertex{-1, -1}, hoverEdge, MSelectFace{-1, -1});
        result.redrawMask = EditCallbackInfo::kRedrawActive;
    }
}

void CommandKnifeProcess::OnLeftButtonDown()
{
    switch (mode) {
    case kModeStraight: BeginDivide(); break;
    case kModeChain: BeginJoin(); break;
    default: BeginLine(); break;
    }
}

// Straight and knife mode move the line's free end here. Chain mode has nothing to drag, so its
// moves just watch for the right button, which calls the join off before the release.
void CommandKnifeProcess::OnLeftButtonMove()
{
    switch (mode) {
    case kModeStraight: DragDivide(); break;
    case kModeChain: CancelJoin(); break;
    default: DragLine(); break;
    }
}

void CommandKnifeProcess::OnLeftButtonUp()
{
    // The pane's redraw after the cut leaves a line drawn straight onto it.
    EraseLine();
    switch (mode) {
    case kModeStraight: DivideBelt(); break;
    case kModeChain: JoinBelt(); break;
    default: CutAlongLine(); break;
    }
}

void CommandKnifeProcess::BeginLine()
{
    MObject* line = CreateKnifeObject();
    if (!line)
        return;
    const MPoint p = PointerWorld();
    // Both ends start at the pointer. Vertex 0 stays as the start and DragLine moves vertex 1.
    line->AddVertex(p);
    line->AddVertex(p);
    if (UseObjectRubberBand()) {
        // A face of two corners is a bare edge from vertex 0 to vertex 1; the last two indices are
        // unused.
        line->AddFace4(2, 0, 1, 0, 0);
        result.redrawMask = EditCallbackInfo::kRedrawActive;
    } else {
        ShowLine(view.pressPoint, view.curPoint);
    }
    result.SetMessage(GetLangText("KnifeKnifeMes2", L"Ｌ：ワイヤーの終点を決定  Shift+Ｌ：縦または横方向のみ"));
}

void CommandKnifeProcess::DragLine()
{
    MObject* line = document->findTemp("TempKnife");
    // No line object means the press could not make one, so there is nothing to drag.
    if (!line || line->vertexSlots < 2)
        return;
    if (option.shiftKey) {
        // The smaller travel is dropped: 30 pixels across and 10 down gives a horizontal line, and
        // equal travel does too. The change is written to view.curPoint, so the stored end and the
        // drawn line agree.
        if (std::abs(view.curPoint.x - view.pressPoint.x) < std::abs(view.curPoint.y - view.pressPoint.y))
            view.curPoint.x = view.pressPoint.x;
        else
            view.curPoint.y = view.pressPoint.y;
    }
    // The vertex is moved also when the line is drawn straight onto the pane, since the object
    // holds the line's ends in both cases.
    line->SetVertexPos(1, PointerWorld());
    line->SetModified();
    if (UseObjectRubberBand())
        result.redrawMask = EditCallbackInfo::kRedrawActive;
    else
        ShowLine(view.pressPoint, view.curPoint);
}

void CommandKnifeProcess::BeginDivide()
{
    // Limits PickElement to edges; the vertex and face arguments are just placeholders.
    option.editVertex = option.editFace = 0;
    option.editEdge = 1;
    MSelectVertex vertex{-1, -1};
    MSelectFace face{-1, -1};
    MEdgeHit hit;
    if (!PickElement(&vertex, &view.pickEdge, &face, nullptr, &hit, nullptr) || view.pickEdge.face < 0)
        return;
    // With Shift the cut starts at the middle of the edge, otherwise at the point that was hit.
    // The value is kept for the later steps of the divide.
    startFraction = option.shiftKey ? 0.5f : hit.t;
    const MObject* object = document->getObject(view.pickEdge.object);
    MObject* line = CreateKnifeObject();
    if (!object || !line)
        return;
    const MFace& f = object->faces[view.pickEdge.face];
    const int k = view.pickEdge.line;
    const MPoint& a = object->vertices[f.index[k]].pos;
    const MPoint& b = object->vertices[f.index[(k + 1) % f.numVertex]].pos;
    // The fraction counts from a to b: 0.25 gives three quarters of a and one quarter of b.
    const MPoint start = a * (1.0f - startFraction) + b * startFraction;
    line->AddVertex(start);
    line->AddVertex(PointerWorld());
    MPixelPoint startPixel;
    if (UseObjectRubberBand()) {
        line->AddFace4(2, 0, 1, 0, 0);
        result.redrawMask = EditCallbackInfo::kRedrawActive;
    } else if (PanePixelOf(document->currentScene, start, &startPixel)) {
        ShowLine(startPixel, view.curPoint);
    }
    result.SetMessage(GetLangText("KnifeStraightMes2", L"Ｌ：ワイヤーの終点を決定"));
}

// Snaps the free end to the matching point of the facing edge when FindDivideEnd accepts the
// pointer; otherwise the end follows the pointer.
void CommandKnifeProcess::DragDivide()
{
    if (view.pickEdge.face < 0)
        return;
    MObject* line = document->findTemp("TempKnife");
    const MObject* object = view.pickEdge.object < document->objectCount ? document->getObject(view.pickEdge.object)
                                                                          : nullptr;
    if (!line || line->vertexSlots < 2 || !object)
        return;
    MSelectLine end{-1, -1, -1};
    // A copy, because FindDivideEnd may swap start for its twin and view.pickEdge must keep the
    // pressed edge for the next move.
    MSelectLine start = view.pickEdge;
    float f = 0.0f;
    MPoint p = PointerWorld();
    if (FindDivideEnd(&end, &start, &f)) {
        const MFace& face = object->faces[end.face];
        const MPoint& a = object->vertices[face.index[end.line]].pos;
        const MPoint& b = object->vertices[face.index[(end.line + 1) % face.numVertex]].pos;
        // The weights are the reverse of those in BeginDivide because facing edges of a quad run
        // in opposite directions. With f = 0.25 the point lies a quarter of the way from b, level
        // with a start a quarter of the way from its own a.
        p = a * f + b * (1.0f - f);
    }
    line->SetVertexPos(1, p);
    line->SetModified();
    if (UseObjectRubberBand()) {
        result.redrawMask = EditCallbackInfo::kRedrawActive;
        return;
    }
    // An end that does not project keeps the line where it was.
    MPixelPoint endPixel = lastLineEnd;
    PanePixelOf(document->currentScene, p, &endPixel);
    // If the start did not project at the press, no line was shown, and none is begun here.
    if (lineShown)
        ShowLine(lineStart, endPixel);
}

// Finds the two quads that share the pressed edge and marks that edge. The mesh stays as it is
// until the release.
void CommandKnifeProcess::BeginJoin()
{
    // Reset first, so a press that misses leaves no face from an earlier press behind.
    chainFace = -1;
    option.editVertex = option.editFace = 0;
    option.editEdge = 1;
    MSelectVertex vertex{-1, -1};
    MSelectFace face{-1, -1};
    if (!PickElement(&vertex, &view.pickEdge, &face, nullptr, nullptr, nullptr) || view.pickEdge.face < 0)
        return;
    MObject* object = document->getObject(view.pickEdge.object);
    if (!object)
        return;
    chainFace = view.pickEdge.face;
    // The edge links read below must match the present faces, so they are brought up to date
    // first.
    object->UpdateRelation(false);
    const MFace& picked = object->faces[chainFace];
    chainPartner = picked.edgeLink[view.pickEdge.line].face;
    if (chainPartner < 0)
        return;
    // The join needs a quad on both sides of the edge; a triangle or larger polygon on either side
    // drops the press.
    if (picked.numVertex != 4 || object->faces[chainPartner].numVertex != 4) {
        chainFace = -1;
        return;
    }
    MScene* scene = document->currentScene;
    // The projected points read below come from the object's geometry, so the projection must be
    // current for this scene.
    EnsureObjectProjection(object, scene, 2);
    const MGeometry* g = object->GetCurrentGeometry();
    MPoint ends[2];
    for (int c = 0; c < 2; ++c) {
        ends[c] = g->points[picked.index[(view.pickEdge.line + c) % 4]];
        // The edge's own depth is replaced so that the marking line lies in front of the model
        // instead of within it.
        ends[c].z = kLineDepth;
    }
    // Screen coordinates start at the pane's centre with y up, pixels run down: with the centre at
    // (200, 150), the point (10.4, 20.6) becomes pixel (210, 129).
    if (!UseObjectRubberBand()) {
        // Plain, not inverted: the redraw after the join or its cancel
        // takes it away.
        if (view.dc)
            view.dc->DrawLine(int(std::lround(ends[0].x)) + scene->centerX, scene->centerY - int(std::lround(ends[0].y)),
                              int(std::lround(ends[1].x)) + scene->centerX, scene->centerY - int(std::lround(ends[1].y)),
                              gIniInfo.ColorSelect);
    } else if (MObject* line = CreateKnifeObject()) {
        for (const MPoint& s : ends)
            line->AddVertex(scene->ViewToWorld(scene->ScreenToView(s)));
        line->AddFace4(2, 0, 1, 0, 0);
        result.redrawMask = EditCallbackInfo::kRedrawAll;
    }
    // Arms CancelJoin for this press.
    cancelled = false;
}

// Acts once per press, when the right button goes down while a join is pending. Clearing chainFace
// withdraws the picked face, and the redraw removes the marking line.
void CommandKnifeProcess::CancelJoin()
{
    if (cancelled || !option.rightButton || chainFace < 0)
        return;
    chainFace = -1;
    document->deleteTempByType(1);
    result.redrawMask = EditCallbackInfo::kRedrawAll;
    cancelled = true;
}
