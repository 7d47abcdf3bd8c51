// The wire tool: its option panel and dispatch, the searches, the rubber
// band and hover highlight, and mode 0, building triangles. Modes 1 to 4
// are in wire_face_edits.cpp.
#include "tools/command_wire_process.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "foundation/debug_print.h"
#include "foundation/geometry_queries.h"
#include "model/document.h"
#include "model/document_selection.h"
#include "model/geometry.h"
#include "model/object.h"
#include "model/picking.h"
#include "model/scene.h"
#include "settings/language.h"
#include "settings/settings_record.h"
#include "tools/face_edit_batch.h"
#include "tools/option_panel.h"
#include "tools/pane_overlay.h"
#include "tools/symmetry.h"
#include "tools/tool_services.h"
#include "tools/wire_edit_support.h"

namespace {

// Lets the user edit faces by dragging a wire from a vertex or an edge. A press stores what it hit
// in view.pickVertex or view.pickEdge and builds the temporary object TempWire, a drag moves that
// wire, and a release turns it into faces through an MFaceEditBatch. The mode number selects the
// button, the message and the row of press, move and release methods that the mouse events run. A
// right button action during a drag can use up the rest of it. Hover highlights and wires are both
// temporary objects of type 1, so building one first deletes the other.
struct ModeButton {
    const char* glyph;
    const char* hintKey;
    const wchar_t* hint;
};

// The row number is the mode number: Activate adds the buttons in this order, and the panel event
// takes a button's position as the mode.
const ModeButton kModeButtons[CommandWireProcess::kModeCount] = {
    {"BMP_WIRE_CREATE3", "WireCreate3Hint",
     L"辺から引っ張るように三角形面を張ります\nまたは頂点を結ぶようにして三角形面を張ります"},
    {"BMP_WIRE_TO3", "WireDivQuadHint", L"四角形面を２つの三角形面に分割します"},
    {"BMP_WIRE_INSERT", "WireDivLineHint", L"辺の間に頂点を挿入して面数を増やします"},
    {"BMP_WIRE_SWAP3", "WireSwap3Hint", L"四角形となるような感じの\n２三角形の対角を交換します"},
    {"BMP_WIRE_TO4", "WireTo4Hint", L"対角を消去して２三角形をPつの四角形にします"},
};

} // namespace

CommandWireProcess* GetCommandWireProcess()
{
    static CommandWireProcess instance;
    return &instance;
}

CommandWireProcess::CommandWireProcess() = default;

// An index of -1 or one past the object count gives null, so callers test the result before using
// it.
MObject* CommandWireProcess::PickedObject(int index) const
{
    return index >= 0 && index < document->objectCount ? document->getObject(index) : nullptr;
}

void CommandWireProcess::ShowModeMessage()
{
    switch (mode) {
    case kModeInsertVertex:
        result.SetMessage(GetLangText("WireDivLineMes", L"Ｌ：挿入する頂点の位置を決定  "
                                                        L"Shift+Ｌ：指定した辺の中心に頂点を配置  "
                                                        L"Ctrl+Ｌ：指定した辺上に頂点を配置"));
        break;
    case kModeSwap: result.SetMessage(GetLangText("WireSwap3Mes", L"Ｌ：分割する辺を指定")); break;
    case kModeMerge:
        result.SetMessage(GetLangText("WireTo4Mes", L"Ｌ：交換する２つの三角形が共有している辺を指定"));
        break;
    default: result.SetMessage(GetLangText("WireCreate3Mes", L"Ｌ：ワイヤーの始点を決定")); break;
    }
}

void CommandWireProcess::PressModeButton()
{
    if (optionPanel)
        if (MOptionSpeedButton* button = optionPanel->GetSpeedButton(mode))
            button->SetDown(true);
}

void CommandWireProcess::OnOptionPanelEvent(MOptionControl* control)
{
    // GetSpeedButton can give null, so a null control has to be turned away here or it would match
    // a missing button and select that mode.
    if (!optionPanel || !control)
        return;
    for (int i = 0; i < kModeCount; ++i)
        if (control == optionPanel->GetSpeedButton(i)) {
            mode = i;
            ShowModeMessage();
        }
}

void CommandWireProcess::SetMode(int value)
{
    // Only the five modes have buttons.
    if (value < 0 || value >= kModeCount)
        return;
    // Stored first, because the two calls below read mode to find the button and the text.
    mode = value;
    PressModeButton();
    ShowModeMessage();
}

void CommandWireProcess::CycleMode(const MOptionChangeHandler&)
{
    mode = (mode + 1) % kModeCount;
    PressModeButton();
    ShowModeMessage();
}

void CommandWireProcess::Activate(const MOptionChangeHandler& callback)
{
    if (optionPanel) {
        MOptionPanel& panel = *optionPanel;
        panel.Init(GetLangText("WireTitle", L"ワイヤー"), nullptr);
        MOptionSpeedButton* previous = nullptr;
        for (const ModeButton& b : kModeButtons) {
            MOptionSpeedButton* button = panel.AddSpeedButton(L"", previous, 28, -1, -1, -1, 0);
            button->SetGlyph(ToolGlyph(b.glyph));
            button->SetHint(GetLangText(b.hintKey, b.hint));
            previous = button;
        }
        PressModeButton();
        panel.FitToControls();
        panel.SetChangeHandler(callback);
        panel.ShowPanel();
    }
    document->deleteTempByType(1);
    if (MObject* wire = document->createTemp("TempWire", 1))
        wire->visible = 2;
    // With both picks cleared, the move methods of mode 0 return at once until a press has found
    // something.
    view.pickVertex = MSelectVertex{-1, -1};
    view.pickEdge = MSelectLine{-1, -1, -1};
    result.axisMode = 0;
    result.symmetryButton = 1;
    result.cursor = 13;
    result.editPanel = true;
    ShowModeMessage();
}

void CommandWireProcess::Deactivate()
{
    // The band is a line toggled straight onto the pane, not part of the document, so deleting
    // temporary objects would not remove it.
    EraseBand();
    CommandProcess::Deactivate();
}

void CommandWireProcess::OnUndoRedo()
{
    // Undo and redo can change which element an index stands for, so the remembered hover is
    // dropped and not carried over.
    if (hoverVertex.vertex >= 0) {
        hoverVertex = MSelectVertex{-1, -1};
        result.redrawMask = EditCallbackInfo::kRedrawAll;
    }
    if (hoverEdge.face >= 0) {
        hoverEdge = MSelectLine{-1, -1, -1};
        result.redrawMask = EditCallbackInfo::kRedrawAll;
    }
}

// --- dispatch -----------------------------------------------------------------------

// Press, move and release of each mode.
struct CommandWireProcess::ModeSlots {
    void (CommandWireProcess::*down)();
    void (CommandWireProcess::*move)();
    void (CommandWireProcess::*up)();
};

// The rows stand in mode order. The index is not checked here, so mode must stay within 0 to 4;
// SetMode, CycleMode and the panel event each keep it there.
const CommandWireProcess::ModeSlots& CommandWireProcess::SlotsOf(int value)
{
    static const ModeSlots kSlots[kModeCount] = {
        {&CommandWireProcess::CreateTriangleDown, &CommandWireProcess::CreateTriangleMove,
         &CommandWireProcess::CreateTriangleUp},
        {&CommandWireProcess::DivideQuadDown, &CommandWireProcess::MoveWireEnd, &CommandWireProcess::DivideQuadUp},
        {&CommandWireProcess::InsertVertexDown, &CommandWireProcess::MoveWireMiddle,
         &CommandWireProcess::InsertVertexUp},
        {&CommandWireProcess::SwapTriangleDown, &CommandWireProcess::SwapTriangleMove,
         &CommandWireProcess::SwapTriangleUp},
        {&CommandWireProcess::MergeTriangleDown, &CommandWireProcess::MergeTriangleMove,
         &CommandWireProcess::MergeTriangleUp},
    };
    return kSlots[value];
}

void CommandWireProcess::OnLeftButtonDown()
{
    // A right button action lasts for one drag only; each new press starts afresh.
    rightActionDone = false;
    (this->*SlotsOf(mode).down)();
}

void CommandWireProcess::OnLeftButtonMove()
{
    // After a right button action the rest of the drag is ignored, and OnLeftButtonUp skips the
    // release too, so the same pick is not acted on twice.
    if (rightActionDone)
        return;
    // When the action returns false nothing was used up, and the drag goes on as a normal move.
    if (option.rightButton && RightButtonAction()) {
        rightActionDone = true;
        return;
    }
    (this->*SlotsOf(mode).move)();
}

void CommandWireProcess::OnLeftButtonUp()
{
    if (!rightActionDone)
        (this->*SlotsOf(mode).up)();
}

// True means the action has ended the drag. Modes without a case here have no right button action
// and carry on moving.
bool CommandWireProcess::RightButtonAction()
{
    switch (mode) {
    case kModeCreate3: return CreateTriangleRight();
    case kModeSwap:
    case kModeMerge: return CancelEdgePick();
    default: return false;
    }
}

bool CommandWireProcess::CancelEdgePick()
{
    // There is something to cancel only while the left button is held and an edge is picked;
    // edgeFace is negative when none is.
    if (!option.leftButton || edgeFace < 0)
        return false;
    edgeFace = -1;
    document->deleteTempByType(1);
    result.redrawMask = EditCallbackInfo::kRedrawAll;
    return true;
}

// --- searches -----------------------------------------------------------------------

bool CommandWireProcess::SearchVertexOrEdge(float vertexRadius, bool edges, MSelectVertex* vertex,
                                            MSelectLine* edge, float* t)
{
    // Works in two passes over the visible, unlocked objects: vertices first, then edges only if
    // no vertex was found. A vertex within reach therefore wins even when an edge is nearer to the
    // pointer.
    MScene* scene = document->currentScene;
    const MPoint p = scene->PixelToScreen(view.curPoint.x, view.curPoint.y, 0.0f);
    const int flags = option.frontOnly ? 7 : 6;
    const int filter = kIterateVisible | kIterateUnlocked | (option.currentObjectOnly ? kIterateCurrent : 0);
    *vertex = MSelectVertex{-1, -1};
    float best = 0.0f;
    for (MObjectIterator it(document, filter); !it.IsEnd(); it.Advance()) {
        // The searches compare projected points, so each object is projected for this scene first;
        // one that cannot be projected is left out.
        if (!EnsureObjectProjection(it.GetObject(), scene, option.frontOnly ? 10 : 2))
            continue;
        // r goes in as the search radius and comes back as the distance of the vertex found, so it
        // is set again for each object.
        float r = vertexRadius;
        const int v = GetNearVertex2D(it.GetObject(), p, &r, flags, nullptr);
        // best has no meaning until a first vertex is found, hence the test on the index. At equal
        // distances the earlier object keeps the pick.
        if (v >= 0 && (vertex->vertex < 0 || r < best)) {
            best = r;
            *vertex = MSelectVertex{it.index, v};
        }
    }
    // On this return edge and t are left untouched, so callers look at the vertex before reading
    // them.
    if (vertex->vertex >= 0 || !edges)
        return vertex->vertex >= 0;
    *edge = MSelectLine{-1, -1, -1};
    // An edge counts only when nearer than twice the setting: with SelectLineDistance at 5, a
    // distance of 9.9 is taken and 10 is not.
    best = 2.0f * gIniInfo.SelectLineDistance;
    for (MObjectIterator it(document, filter); !it.IsEnd(); it.Advance()) {
        MLineHit hit;
        const float d = GetNearLine2D(it.GetObject(), scene, p, &hit, flags);
        if (hit.face >= 0 && d < best) {
            best = d;
            *edge = MSelectLine{it.index, hit.face, hit.corner};
            *t = hit.t;
        }
    }
    return edge->face >= 0;
}

// Looks only in the object the wire started from, since a face can join vertices of one object
// only. The reach is twice that of the press in mode 0, so a setting of 8 finds an end up to 16
// away. The start vertex itself can be returned, which callers must rule out, and the outputs are
// not written on failure.
bool CommandWireProcess::FindEndVertex(int* objectIndex, int* vertex)
{
    MObject* object = PickedObject(view.pickVertex.object);
    if (!object)
        return false;
    MScene* scene = document->currentScene;
    if (!EnsureObjectProjection(object, scene, option.frontOnly ? 10 : 2))
        return false;
    const MPoint p = scene->PixelToScreen(view.curPoint.x, view.curPoint.y, 0.0f);
    float r = 2.0f * gIniInfo.SelectVertexDistance;
    const int v = GetNearVertex2D(object, p, &r, option.frontOnly ? 7 : 6, nullptr);
    if (v < 0)
        return false;
    *objectIndex = view.pickVertex.object;
    *vertex = v;
    return true;
}

// Narrows PickElement to edges by setting the option flags, which stay set afterwards.
// pickElementDepth changes only on a hit; MoveWireMiddle later uses it to place the pointer at the
// depth of the edge.
bool CommandWireProcess::PickEdgeOnly(MSelectLine* edge)
{
    option.editVertex = 0;
    option.editEdge = 1;
    option.editFace = 0;
    MSelectVertex vertex;
    MSelectFace face;
    MPoint hit;
    MEdgeHit edgeHit;
    float depth = 0.0f;
    PickElement(&vertex, edge, &face, &hit, &edgeHit, &depth);
    if (edge->face < 0)
        return false;
    pickElementDepth = depth;
    return true;
}

// --- rubber band and preview ------------------------------------------------------

bool CommandWireProcess::StartPixel(MPixelPoint* out) const
{
    // The stored pick is checked against the object as it is now, because the vertex is looked up
    // again on each call.
    const MObject* object = PickedObject(view.pickVertex.object);
    if (!object || view.pickVertex.vertex < 0 || view.pickVertex.vertex >= object->vertexSlots)
        return false;
    return PanePixelOf(document->currentScene, object->vertices[view.pickVertex.vertex].pos, out);
}

// Drawing the same line a second time removes it, so showing and erasing are one operation. It
// does nothing without a drawing context or a start pixel.
void CommandWireProcess::ToggleBand(int x, int y)
{
    MPixelPoint start;
    if (!view.dc || !StartPixel(&start))
        return;
    view.dc->ToggleLine(start.x, start.y, x, y);
}

void CommandWireProcess::EraseBand()
{
    // lastMouseX and lastMouseY must still hold the end of the line on the pane, or the second
    // toggle would leave the old line and add another.
    if (bandShown)
        ToggleBand(lastMouseX, lastMouseY);
    bandShown = false;
}

// Moves the free end of a vertex wire, snapping it to a vertex within reach. The temporary object
// is updated either way; what differs is whether a redraw shows it or a line toggled on the pane
// does.
void CommandWireProcess::MoveWireEnd()
{
    MObject* wire = document->findTemp("TempWire");
    if (view.pickVertex.vertex < 0 || !wire || wire->vertexSlots < 2)
        return;
    MScene* scene = document->currentScene;
    MPoint end = scene->PixelToWorld(view.curPoint.x, view.curPoint.y, 0.0001f);
    int o = -1, v = -1;
    // The start vertex is no valid end: snapping to it would shrink the wire to nothing.
    if (FindEndVertex(&o, &v) && v != view.pickVertex.vertex)
        end = document->getObject(o)->vertices[v].pos;
    wire->SetVertexPos(1, end);
    wire->SetModified();
    // Here the redraw shows the wire object itself, so no band is toggled.
    if (UseObjectRubberBand()) {
        result.redrawMask = EditCallbackInfo::kRedrawActive;
        return;
    }
    // The old line goes before the new end is stored, as erasing needs the old end pixel.
    EraseBand();
    MPixelPoint pixel;
    MPixelPoint start;
    // With either end off the pane no line is drawn, and bandShown stays false from EraseBand, so
    // nothing is erased later.
    if (!StartPixel(&start) || !PanePixelOf(scene, end, &pixel))
        return;
    ToggleBand(pixel.x, pixel.y);
    // The end actually drawn is kept, which after snapping is the vertex's pixel and not the
    // pointer's.
    lastMouseX = pixel.x;
    lastMouseY = pixel.y;
    bandShown = true;
}

// Places the new vertex of an edge wire. Shift takes the middle of the edge and wins over Ctrl:
// ends (0, 0, 0) and (4, 2, 0) give (2, 1, 0). Ctrl takes the point of the edge nearest to the
// pointer, and with neither key the point follows the pointer freely.
MPoint CommandWireProcess::MiddlePoint(const MPoint& a, const MPoint& b, float depth) const
{
    if (option.shiftKey)
        return (a + b) * 0.5f;
    MScene* scene = document->currentScene;
    if (option.ctrlKey) {
        MPoint closest;
        // The pointer is placed at the given depth before measuring, so that the nearest point is
        // sought from beside the edge and not from close to the viewer.
        GetSegmentDistanceSq(scene->PixelToWorld(view.curPoint.x, view.curPoint.y, depth), a, b, &closest, nullptr);
        return closest;
    }
    return scene->PixelToWorld(view.curPoint.x, view.curPoint.y, 0.0001f);
}

void CommandWireProcess::MoveWireMiddle()
{
    MObject* wire = document->findTemp("TempWire");
    // Vertices 0 and 2 of the wire are the ends of the edge and vertex 1 is the one dragged, so
    // fewer than three means this is not an edge wire.
    if (view.pickEdge.face < 0 || !wire || wire->vertexSlots < 3)
        return;
    // The edge wire of mode 0 makes no PickElement call: its depth is the
    // press's point on the edge.
    const float depth = mode == kModeCreate3 ? pickDepth : pickElementDepth;
    wire->SetVertexPos(1, MiddlePoint(wire->vertices[0].pos, wire->vertices[2].pos, depth));
    wire->SetModified();
    result.redrawMask = EditCallbackInfo::kRedrawActive;
}

// Compares the face normal with the direction from the looked-at point to the camera and flips the
// face when they oppose. With the camera at (0, 0, 10) looking at the origin, v is (0, 0, 1); a
// normal of (0, 0, -1) gives -1 and the face is inverted. If the two points coincide, v is zero
// and the face stays as it is.
void CommandWireProcess::TurnToCamera(MObject* object, int face)
{
    MPoint n;
    object->GetFaceNormal(&n, face);
    const MScene* scene = document->currentScene;
    MPoint v = scene->GetCameraPos() - scene->GetLookAtPos();
    const float length = v.Length();
    v = length > 0.0f ? v * (1.0f / length) : MPoint{0.0f, 0.0f, 0.0f};
    if (n.Dot(v) < 0.0f)
        object->InvertFace(face);
}

// --- hover --------------------------------------------------------------------------

void CommandWireProcess::OnMouseMove()
{
    // The old hover is kept for comparison, so that moving the pointer within one element causes
    // no rebuild and no redraw.
    const MSelectVertex oldVertex = hoverVertex;
    const MSelectLine oldEdge = hoverEdge;
    hoverVertex = MSelectVertex{-1, -1};
    hoverEdge = MSelectLine{-1, -1, -1};
    if (!gIniInfo.HighlightOver)
        return;
    // What can be highlighted follows what a press in the mode looks for: vertices and edges in
    // mode 0, vertices alone for dividing a quad, edges alone in the others.
    option.editVertex = mode <= kModeDivideQuad;
    option.editEdge = mode != kModeDivideQuad;
    option.editFace = 0;
    MSelectFace face;
    MPoint hit;
    MEdgeHit edgeHit;
    float depth = 0.0f;
    PickElement(&hoverVertex, &hoverEdge, &face, &hit, &edgeHit, &depth);
    if (hoverVertex.object == oldVertex.object && hoverVertex.vertex == oldVertex.vertex &&
        hoverEdge.object == oldEdge.object && hoverEdge.face == oldEdge.face && hoverEdge.line == oldEdge.line)
        return;
    document->deleteTempByType(1);
    BuildHighlight(nullptr, hoverVertex, hoverEdge, MSelectFace{-1, -1});
    result.redrawMask = EditCallbackInfo::kRedrawActive;
}

// --- mode 0 -------------------------------------------------------------------------

void CommandWireProcess::CreateTriangleDown()
{
    // Both picks are cleared before the search, so a press on empty space leaves a drag and a
    // release with nothing to work on.
    view.pickVertex.vertex = -1;
    view.pickEdge.face = -1;
    EraseBand();
    MSelectVertex vertex;
    MSelectLine edge{-1, -1, -1};
    float t = 0.0f;
    if (!SearchVertexOrEdge(gIniInfo.SelectVertexDistance, true, &vertex, &edge, &t))
        return;
    MScene* scene = document->currentScene;
    const MPoint pointer = scene->PixelToWorld(view.curPoint.x, view.curPoint.y, 0.0001f);
    if (vertex.vertex >= 0) {
        view.pickVertex = vertex;
        document->deleteTempByType(1);
        const MObject* object = PickedObject(vertex.object);
        if (!object)
            return;
        if (MObject* wire = document->createTemp("TempWire", 1)) {
            wire->visible = 2;
            wire->AddVertex(object->vertices[vertex.vertex].pos);
            wire->AddVertex(pointer);
            // A face of two corners serves as the line from the start vertex to the pointer.
            wire->AddFace4(2, 0, 1, 0, 0);
        }
        lastMouseX = view.curPoint.x;
        lastMouseY = view.curPoint.y;
        result.redrawMask = EditCallbackInfo::kRedrawActive;
        result.SetMessage(GetLangText("WireCreate3Mes2", L"Ｌ：ワイヤーの終点を決定"));
        return;
    }
    view.pickEdge = edge;
    MObject* object = PickedObject(edge.object);
    const MFace& face = object->faces[edge.face];
    const int b = face.index[edge.line], c = face.index[(edge.line + 1) % face.numVertex];
    // The projected points are current here because SearchVertexOrEdge has just projected this
    // object. Depth is blended by t along the edge: 0.2 and 0.6 with t = 0.25 give 0.75 * 0.2 +
    // 0.25 * 0.6 = 0.3. The release uses it to put the new vertex level with the edge.
    const MPoint* projected = object->GetCurrentGeometry()->points.GetItems();
    pickDepth = (1.0f - t) * projected[b].z + t * projected[c].z;
    document->deleteTempByType(1);
    if (MObject* wire = document->createTemp("TempWire", 1)) {
        wire->visible = 2;
        wire->AddVertex(object->vertices[b].pos);
        wire->AddVertex(pointer);
        wire->AddVertex(object->vertices[c].pos);
        wire->AddFace4(2, 0, 1, 0, 0);
        wire->AddFace4(2, 1, 2, 0, 0);
        wire->AddFace4(2, 0, 2, 0, 0);
    }
    result.redrawMask = EditCallbackInfo::kRedrawActive;
    result.SetMessage(GetLangText("WireCreate3Mes2V",
                                  L"Ｌ：ワイヤーの終点を決定  Ｒ：ワイヤーの終点に既存の頂点を指定"));
}

void CommandWireProcess::CreateTriangleMove()
{
    // A press leaves at most one of the two picks set, so the vertex alone decides which wire is
    // moved; without any pick MoveWireMiddle returns at once.
    if (view.pickVertex.vertex >= 0)
        MoveWireEnd();
    else
        MoveWireMiddle();
}

namespace {

// The first face other than skip, of two corners or more, that runs c -> e.
int FaceRunning(const MObject* object, int c, int e, int skip)
{
    // Direction matters: a face with corners 3, 8, 5 runs 3 -> 8 but not 8 -> 3. A line of two
    // corners matches both ways, because its second corner wraps to the first.
    for (int f : FacesOfVertex(object, c)) {
        const MFace& face = object->faces[f];
        if (f == skip || face.numVertex < 2)
            continue;
        for (int k = 0; k < face.numVertex; ++k)
            if (face.index[k] == c && face.index[(k + 1) % face.numVertex] == e)
                return f;
    }
    return -1;
}

} // namespace

// A vertex wire from a to b is filled with triangles wherever existing edges link both ends
// through a third vertex c. An edge wire instead adds one new vertex and a triangle on the picked
// edge. Both clear the temporary wire once the attempt is over.
void CommandWireProcess::CreateTriangleUp()
{
    EraseBand();
    if (view.pickVertex.vertex >= 0) {
        MObject* object = PickedObject(view.pickVertex.object);
        if (!object)
            return;
        const int a = view.pickVertex.vertex;
        int o = -1, b = -1;
        int made = 0;
        bool shortage = false;
        if (FindEndVertex(&o, &b) && b != a) {
            const int material = document->currentMaterial;
            // The two passes walk the wire in both directions, so a gap on either side of it can
            // be filled. In each, a face running s -> c and another running c -> e give the
            // triangle s, e, c. With s = 5, c = 9 and e = 7 it is 5, 7, 9, which runs 7 -> 9 and 9
            // -> 5, against its neighbours, and so faces the same way as they do.
            for (const auto& [s, e] : {std::pair{a, b}, std::pair{b, a}}) {
                for (int f1 : FacesOfVertex(object, s)) {
                    const int n1 = object->faces[f1].numVertex;
                    for (int k = 0; k < n1 && object->faces[f1].numVertex >= 2; ++k) {
                        if (object->faces[f1].index[k] != s)
                            continue;
                        const int c = object->faces[f1].index[(k + 1) % n1];
                        const int f2 = FaceRunning(object, c, e, f1);
                        const int corners[3] = {s, e, c};
                        // Without a second face from c to e there is no closed outline, and a
                        // triangle found on the same corners is not made twice.
                        if (f2 < 0 || FindFaceByList(object, 3, corners, true) >= 0)
                            continue;
                        // Two plain lines have no facing to pass on, so their triangle is turned
                        // to the camera instead. The lines are then replaced, as the triangle's
                        // own edges cover them; when either neighbour is a real face, both stay.
                        const bool lines = n1 == 2 && object->faces[f2].numVertex == 2;
                        MFaceEditBatch batch(object);
                        const int made3 = batch.AddFace(3, corners, material, nullptr);
                        if (made3 >= 0 && lines)
                            TurnToCamera(object, made3);
                        if (made3 >= 0 && option.symmetry) {
                            const int mirror = AddMirrorTriangle(batch, object, made3, material);
                            if (mirror >= 0)
                                ReplaceLinesAmong(batch, object, mirror);
                        }
                        if (lines) {
                            batch.Replace(f1);
                            batch.Replace(f2);
                        }
                        // Each triangle has its own batch, so a failed commit is noted in shortage
                        // and the search goes on, keeping the triangles committed earlier.
                        if (!batch.Commit()) {
                            DebugPrint(L"Failed to MObject::AddFace() in CommandWireProcess::CreateTriangleUp()\r\n",
                                       1);
                            shortage = true;
                            continue;
                        }
                        ++made;
                        // One triangle for each face f1 in each pass is enough; the search moves
                        // on to the next face.
                        break;
                    }
                }
            }
        }
        if (made > 0) {
            // A line already joining a and b is now an edge of the new triangles, so it is
            // deleted.
            const int line = FindLineFace(object, a, b);
            if (line >= 0)
                object->DeleteFace(line, false);
            result.updateUndo = true;
            result.redrawMask = EditCallbackInfo::kRedrawAll;
            ShowModeMessage();
        } else {
            // Also reached when the release was not on another vertex. The object is unchanged, so
            // no undo step is asked for and a redraw of the active pane is enough to clear the
            // wire.
            result.redrawMask = EditCallbackInfo::kRedrawActive;
            result.SetMessage(GetLangText("WireCreate3Fail", L"面を張ることができませんでした"));
            ToolBeep();
        }
        // Reported apart from success, since some triangles may have been made and others not.
        if (shortage)
            result.errorFlags |= EditCallbackInfo::kErrorMemory;
        document->deleteTempByType(1);
        return;
    }
    if (view.pickEdge.face < 0)
        return;
    MObject* object = PickedObject(view.pickEdge.object);
    // The pick dates from the press, so the face slot and its corner count are tested again before
    // being read.
    if (!object || view.pickEdge.face >= object->faceSlots || object->faces[view.pickEdge.face].numVertex < 2)
        return;
    // Copied, because the corner count is still needed after the batch has added to the object's
    // faces.
    const MFace face = object->faces[view.pickEdge.face];
    const int b = face.index[view.pickEdge.line], c = face.index[(view.pickEdge.line + 1) % face.numVertex];
    // Where the preview showed the new vertex, Shift and Ctrl included; a
    // free end lies on the edge's depth under the pointer.
    const MPoint q = option.shiftKey || option.ctrlKey
                         ? MiddlePoint(object->vertices[b].pos, object->vertices[c].pos, pickDepth)
                         : document->currentScene->PixelToWorld(view.curPoint.x, view.curPoint.y, pickDepth);
    const int material = document->currentMaterial;
    MFaceEditBatch batch(object);
    const int v = batch.AddVertex(q);
    // The new vertex goes between the ends so that the triangle runs the shared edge backwards.
    // For an edge 4 -> 6 and new vertex 12 it is 4, 12, 6, which closes 6 -> 4 and faces the same
    // way as the picked face.
    const int corners[3] = {b, v, c};
    const int made = v >= 0 ? batch.AddFace(3, corners, material, nullptr) : -1;
    // A picked line gives no facing to match, so the camera decides.
    if (made >= 0 && face.numVertex == 2)
        TurnToCamera(object, made);
    if (made >= 0 && option.symmetry) {
        const int mirror = AddMirrorTriangle(batch, object, made, material, v);
        const int line = mirror >= 0 ? FindLineFace(object, object->faces[mirror].index[0],
                                                    object->faces[mirror].index[1])
                                     : -1;
        if (line >= 0)
            batch.Replace(line);
    }
    // A picked line becomes one side of the triangle and is replaced; a picked face of three or
    // more corners stays as the neighbour.
    if (face.numVertex == 2)
        batch.Replace(view.pickEdge.face);
    if (batch.Commit()) {
        result.updateUndo = true;
        result.redrawMask = EditCallbackInfo::kRedrawAll;
        ShowModeMessage();
    } else {
        result.errorFlags |= EditCallbackInfo::kErrorMemory;
        result.redrawMask = EditCallbackInfo::kRedrawAll;
    }
    document->deleteTempByType(1);
}

// While an edge wire is dragged, the right button closes the triangle on an existing vertex and
// adds no new one. False means nothing was built, and OnLeftButtonMove then goes on moving the
// wire.
bool CommandWireProcess::CreateTriangleRight()
{
    if (view.pickVertex.vertex >= 0 || view.pickEdge.face < 0)
        return false;
    MObject* object = PickedObject(view.pickEdge.object);
    if (!object || view.pickEdge.face >= object->faceSlots || object->faces[view.pickEdge.face].numVertex < 2)
        return false;
    MScene* scene = document->currentScene;
    if (!EnsureObjectProjection(object, scene, option.frontOnly ? 10 : 2))
        return false;
    const MPoint p = scene->PixelToScreen(view.curPoint.x, view.curPoint.y, 0.0f);
    float r = 2.0f * gIniInfo.SelectVertexDistance;
    const int c = GetNearVertex2D(object, p, &r, option.frontOnly ? 7 : 6, nullptr);
    const MFace& face = object->faces[view.pickEdge.face];
    const int a = face.index[view.pickEdge.line], b = face.index[(view.pickEdge.line + 1) % face.numVertex];
    // The third corner has to differ from both ends of the edge, or the triangle would collapse to
    // a line.
    if (c < 0 || c == a || c == b)
        return false;
    const int material = document->currentMaterial;
    MFaceEditBatch batch(object);
    const int corners[3] = {a, c, b};
    const int made = batch.AddFace(3, corners, material, nullptr);
    if (made >= 0) {
        OrientAlongNeighbours(object, made, a, c, b, [&] { TurnToCamera(object, made); });
        if (option.symmetry)
            AddMirrorTriangle(batch, object, made, material);
        // Loops over a copy of the list, because ReplaceLinesAmong is handed the same batch and
        // must not disturb the list being walked.
        for (const int added : std::vector<int>(batch.AddedFaces()))
            ReplaceLinesAmong(batch, object, added);
    }
    if (!batch.Commit()) {
        result.errorFlags |= EditCallbackInfo::kErrorMemory;
        // True even though the commit failed: the drag counts as used, so the release does not go
        // on to build a second triangle from the same edge.
        return true;
    }
    result.updateUndo = true;
    result.redrawMask = EditCallbackInfo::kRedrawAll;
    document->deleteTempByType(1);
    ShowModeMessage();
    return true;
}
