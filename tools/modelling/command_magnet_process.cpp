// The magnet tool.
#include "tools/modelling/command_magnet_process.h"

#include <cmath>
#include <map>
#include <numbers>
#include <vector>

#include "model/document.h"
#include "model/document_selection.h"
#include "model/geometry.h"
#include "model/object.h"
#include "model/picking.h"
#include "model/scene.h"
#include "settings/language.h"
#include "settings/settings_record.h"
#include "tools/handle_info.h"
#include "tools/modelling/selection_vertices.h"
#include "tools/option_panel.h"
#include "tools/symmetry.h"
#include "tools/tool_services.h"

namespace {

// The falloff buttons take indices 0 to 3, so this is the next free one. It lies outside the range
// that OnOptionPanelEvent reads as a falloff choice.
constexpr int kDragRangeButton = 4;

// Returns null for an index that is negative or past the end, as a stored pick can be after
// objects were removed.
MObject* ObjectAt(MDocument* document, int index)
{
    return index >= 0 && index < document->objectCount ? document->getObject(index) : nullptr;
}

int ProjectionFlags(const EditOption& option) { return option.frontOnly ? 10 : 2; }

} // namespace

// Turns a distance, given as a fraction u of the radius, into a strength from 1 at the centre to 0
// at the edge. At u = 0.5 the four curves give 0.5625, 0.75, 0.25 and 0.5. u must not be negative.
float MagnetFalloff(int falloff, float u)
{
    // The cut-off is needed because the curves do not stay at 0 past the edge: at u = 2 curve 0
    // would give 9 and curve 1 would give -3.
    if (u >= 1.0f)
        return 0.0f;
    switch (falloff) {
    case 0: return (1.0f - u * u) * (1.0f - u * u);
    case 1: return 1.0f - u * u;
    case 2: return (1.0f - u) * (1.0f - u);
    default: return 1.0f - u;
    }
}

CommandMagnetProcess* GetCommandMagnetProcess()
{
    static CommandMagnetProcess instance;
    return &instance;
}

// Builds the move handle at handleCentre with the hovered part marked. Callers that hit-test it
// pass an array for the materials; PrepareDraw passes null because it just shows the handle.
int CommandMagnetProcess::BuildHandle(int materials[5])
{
    HandleInfo info;
    InitHandleInfo(&info, document, handleCentre);
    info.activePart = hoveredPart;
    HideViewAlignedAxes(info);
    BuildMoveHandle(info, materials);
    return info.parts;
}

// Checks that the remembered vertex still exists and is in use, and forgets it if not. Callers can
// index the object without further tests after a true result.
bool CommandMagnetProcess::HandleVertexIsLive()
{
    const MObject* object = ObjectAt(document, handleVertex.object);
    if (object && handleVertex.vertex >= 0 && handleVertex.vertex < object->vertexSlots &&
        object->vertices[handleVertex.vertex].refCount != 0)
        return true;
    handleVertex = MSelectVertex{-1, -1};
    return false;
}

// Finds the shortest way along edges from the start vertex to the vertices within the radius, by
// Dijkstra's method. The raw distances go into magnetPoints weights, which must already have their
// full count and hold the radius, so vertices not reached count as lying on the edge of the range.
void CommandMagnetProcess::ComputeEdgeDistances(MObject* object, int startVertex)
{
    const int n = object->vertexSlots;
    std::vector<std::vector<int>> neighbours(static_cast<size_t>(n));
    const auto link = [&](int a, int b) {
        if (a < 0 || b < 0 || a >= n || b >= n || a == b)
            return;
        std::vector<int>& chain = neighbours[size_t(a)];
        // An edge shared by two faces comes up once for each of them; the search keeps each
        // neighbour listed once.
        for (int v : chain)
            if (v == b)
                return;
        chain.push_back(b);
    };
    for (int f = 0; f < object->faceSlots; ++f) {
        const MFace& face = object->faces[f];
        const int corners = face.numVertex;
        for (int i = 0; i < corners && corners >= 2; ++i) {
            const int a = face.index[i], b = face.index[(i + 1) % corners];
            link(a, b);
            link(b, a);
        }
    }
    std::vector<unsigned char> visited(size_t(n), 0);
    // Equal distances go after the entries already there.
    std::multimap<float, int> open;
    open.emplace(0.0f, startVertex);
    while (!open.empty()) {
        const auto first = open.begin();
        const float d = first->first;
        const int v = first->second;
        open.erase(first);
        // A vertex can be queued several times by different ways. The queue is sorted by distance,
        // so the first entry taken is the shortest and later ones are dropped.
        if (visited[size_t(v)])
            continue;
        // Hidden and unselected vertices get a distance too, so a path may lead through them.
        // OnLeftButtonDown sets their weight back to 0 afterwards.
        magnetPoints[v].weight = d;
        visited[size_t(v)] = 1;
        for (int w : neighbours[size_t(v)]) {
            if (visited[size_t(w)])
                continue;
            const float e = d + (object->vertices[v].pos - object->vertices[w].pos).Length();
            // The limit itself is out: with a radius of 5, edges of 3 and then 2 add up to 5 and
            // the second vertex is not queued.
            if (e < radius)
                open.emplace(e, w);
        }
    }
}

// Picks the nearest vertex to the pointer among the visible, unlocked objects and starts a free
// drag from it.
bool CommandMagnetProcess::PressVertex()
{
    MScene* scene = document->currentScene;
    const MPoint p = scene->PixelToScreen(view.curPoint.x, view.curPoint.y, 0.0f);
    const int flags = option.frontOnly ? 7 : 6;
    float best = 0.0f;
    MSelectVertex found{-1, -1};
    const int filter = kIterateVisible | kIterateUnlocked | (option.currentObjectOnly ? kIterateCurrent : 0);
    for (MObjectIterator it(document, filter); !it.IsEnd(); it.Advance()) {
        if (!EnsureObjectProjection(it.GetObject(), scene, ProjectionFlags(option)))
            continue;
        // Set afresh for each object: the call gets the reach in r, and r is then compared as the
        // distance of the vertex found.
        float r = gIniInfo.SelectVertexDistance * 1.8f;
        const int v = GetNearVertex2D(it.GetObject(), p, &r, flags, nullptr);
        if (v >= 0 && (found.vertex < 0 || r < best)) {
            best = r;
            found = MSelectVertex{it.index, v};
        }
    }
    if (found.vertex < 0)
        return false;
    view.pickVertex = found;
    const MObject* object = document->getObject(found.object);
    MPoint s;
    scene->WorldToScreen(object->vertices[found.vertex].pos, nullptr, &s);
    // The vertex's own screen depth goes with its position, so pointer pixels can be turned into
    // world points at that depth.
    InitDragInfo(&drag, object->vertices[found.vertex].pos, s.z);
    // Takes the old handle away during the drag; OnLeftButtonUp puts it on the vertex grabbed
    // here.
    handleVertex = MSelectVertex{-1, -1};
    return true;
}

// Prepares the whole drag at the press: it chooses what was grabbed, then stores a start position,
// a weight and a kind for each vertex. OnLeftButtonMove just applies these. Kind 0 stays put, 1
// follows, 2 mirrors in x and 3 keeps its x.
void CommandMagnetProcess::OnLeftButtonDown()
{
    // An empty table tells OnLeftButtonMove that there is nothing to move, so a press that fails
    // below leaves the drag without effect.
    magnetPoints.SetCount(0);
    view.pickVertex = MSelectVertex{-1, -1};
    grabbedPart = 0;
    MScene* scene = document->currentScene;
    // The handle is tried before the vertices, so it wins where both lie under the pointer. It is
    // left out while the radius is being dragged.
    if (!dragRange && showHandle && handleVertex.object >= 0 && HandleVertexIsLive()) {
        document->deleteTempByType(1);
        int materials[5];
        BuildHandle(materials);
        MPoint hit;
        grabbedPart = HitTestHandle(materials, &hit) & ~kHandleRotate;
        if (grabbedPart != 0) {
            InitDragInfo(&drag, scene->ViewToWorld(scene->ScreenToView(hit)), hit.z);
            drag.SnapToGrid(option);
            // A drag by the handle works as if its vertex had been grabbed: the weights are
            // measured from there.
            view.pickVertex = handleVertex;
            EnsureObjectProjection(document->getObject(handleVertex.object), scene, ProjectionFlags(option));
            handleMove = MPoint{0.0f, 0.0f, 0.0f};
        }
    }
    if (grabbedPart == 0 && !PressVertex())
        return;
    MObject* object = ObjectAt(document, view.pickVertex.object);
    if (!object)
        return;
    const MPoint c = object->vertices[view.pickVertex.vertex].pos;
    // Setting the radius needs just the start point and the picked vertex. It changes no mesh, so
    // it leaves before the undo step and the table.
    if (dragRange)
        return;
    document->UpdateCurrentUndo(true);

    const int n = object->vertexSlots;
    if (!magnetPoints.SetCount(n)) {
        result.errorFlags |= EditCallbackInfo::kErrorMemory;
        return;
    }
    for (int i = 0; i < n; ++i) {
        const MVertex& v = object->vertices[i];
        const bool live = v.refCount != 0 && !v.hidden;
        const bool follows =
            live && (!selectedOnly || document->isSelectVertex(MSelectVertex{view.pickVertex.object, i}));
        // The position at the press is kept because later moves start from it and not from the
        // already moved vertex.
        magnetPoints[i] = MagnetPoint{v.pos, 0.0f, follows ? 1 : 0};
    }
    // The radius is filled in first as the distance of vertices that the edge walk does not reach;
    // at u = 1 their strength becomes 0.
    if (alongEdges) {
        for (int i = 0; i < n; ++i)
            magnetPoints[i].weight = radius;
        ComputeEdgeDistances(object, view.pickVertex.vertex);
    } else {
        for (int i = 0; i < n; ++i)
            if (magnetPoints[i].kind == 1)
                magnetPoints[i].weight = (magnetPoints[i].origin - c).Length();
    }
    // Up to here weight holds a distance; this loop turns it into a strength. With a radius of 10
    // and falloff 0, a vertex 5 away gets u = 0.5 and the weight 0.5625.
    for (int i = 0; i < n; ++i) {
        MagnetPoint& m = magnetPoints[i];
        if (m.kind != 1)
            m.weight = 0.0f;
        else if (radius > 0.0f)
            m.weight = MagnetFalloff(falloff, m.weight / radius);
        else
            m.weight = m.weight == 0.0f ? 1.0f : 0.0f;
    }
    if (option.symmetry) {
        std::vector<SymmetryTable> table(static_cast<size_t>(n));
        FindSymmetryVertices(object, table.data(), nullptr, gIniInfo.SymmetryDistance);
        for (int i = 0; i < n; ++i) {
            if (table[size_t(i)].kind == 1) {
                // A vertex on the mirror plane must not leave it, so it moves in y and z and keeps
                // its x.
                magnetPoints[i].kind = 3;
                continue;
            }
            const int j = table[size_t(i)].partner;
            // Handles each pair once, at its lower index: vertices 3 and 8 are done at i = 3 and
            // skipped at i = 8. It also skips vertices without a partner, whose index is negative.
            if (j <= i || object->vertices[j].hidden)
                continue;
            // The member across the plane from the grabbed vertex mirrors.
            const int far = (c.x > 0.0f) == (table[size_t(i)].kind == 3) ? i : j;
            magnetPoints[far].kind = 2;
            // Both sides take the larger weight, so the pair moves by equal amounts: 0.8 and 0.2
            // become 0.8 and 0.8.
            const float w = std::max(magnetPoints[i].weight, magnetPoints[j].weight);
            magnetPoints[i].weight = magnetPoints[j].weight = w;
        }
    }
    // Comes after the symmetry step, which can raise a zero weight and also marks vertices on the
    // plane that are out of reach. What still has no weight is skipped in the moves.
    for (int i = 0; i < n; ++i)
        if (magnetPoints[i].weight == 0.0f)
            magnetPoints[i].kind = 0;
    hoverVertex = MSelectVertex{-1, -1};
    handleCentre = c;
    result.SetMessage(GetLangText(
        "MagMes2", L"Ｌ：移動  Shift+Ｌ：上下または左右にのみ移動  Ctrl+Ｌ+左右移動：奥行き方向移動"));
    result.redrawMask = EditCallbackInfo::kRedrawAll;
}

// Takes the distance from the grabbed vertex to the pointer as the new radius, shows it in the
// panel and draws a circle through the pointer.
void CommandMagnetProcess::DragRadius()
{
    if (view.pickVertex.vertex < 0)
        return;
    MScene* scene = document->currentScene;
    // The pixel is converted at the depth stored by the press, so the length is measured in world
    // units level with the grabbed vertex.
    const MPoint w = scene->PixelToWorld(view.curPoint.x, view.curPoint.y, drag.depth);
    radius = (w - drag.start).Length();
    if (optionPanel)
        if (MOptionNumberEdit* edit = optionPanel->GetNumberEdit(0)) {
            edit->SetPosition(radius);
            edit->Update();
        }
    document->deleteTempByType(1);
    if (MObject* circle = document->createTemp("TempMagnetCircle", 1)) {
        circle->visible = 2;
        const float dx = float(view.curPoint.x - view.pressPoint.x), dy = float(view.curPoint.y - view.pressPoint.y);
        // The circle is laid out in pixels around the press point: a pointer 30 across and 40 down
        // from it gives a radius of 50 pixels.
        const float r = std::sqrt(dx * dx + dy * dy);
        const int first = circle->vertexSlots;
        // Thirty points 12 degrees apart make the full 360.
        for (int k = 0; k < 30; ++k) {
            const float a = float(k) * 12.0f * std::numbers::pi_v<float> / 180.0f;
            circle->AddVertex(scene->PixelToWorld(view.pressPoint.x + int(std::lround(r * std::cos(a))),
                                                  view.pressPoint.y + int(std::lround(r * std::sin(a))), 0.0001f));
        }
        // Joins each point to the next as a two-corner face; the modulo leads point 29 back to
        // point 0 and closes the circle.
        for (int k = 0; k < 30; ++k)
            circle->AddFace4(2, first + k, first + (k + 1) % 30, 0, 0);
    }
    result.redrawMask = EditCallbackInfo::kRedrawActive;
}

// Works out the whole movement since the press in t and applies it to the stored start positions.
// Repeated moves therefore do not add up, and dragging back to the start restores the shape.
void CommandMagnetProcess::OnLeftButtonMove()
{
    if (dragRange) {
        DragRadius();
        return;
    }
    if (magnetPoints.GetCount() == 0)
        return;
    MObject* object = ObjectAt(document, view.pickVertex.object);
    if (!object)
        return;
    MPoint t;
    if (grabbedPart != 0) {
        // The limits for the handle go into a copy, so the user's own axis and coordinate settings
        // stay as they were.
        EditOption limited = option;
        if (limited.coordWorld) {
            limited.coordWorld = 0;
            limited.coordScreen = 1;
        }
        // An axis arrow allows movement along its own axis alone; the centre part keeps the axes
        // the user has enabled.
        if (grabbedPart != kHandleCenter) {
            limited.axisX = grabbedPart == kHandleAxisX;
            limited.axisY = grabbedPart == kHandleAxisY;
            limited.axisZ = grabbedPart == kHandleAxisZ;
        }
        const MPoint step =
            ComputeHandleMove(drag, document->currentScene, view.curPoint.x, view.curPoint.y, limited, 0);
        // The handle gives the step since the last move, so the steps are summed into handleMove.
        // The free drag below already reads a running offset from drag.
        handleCentre += step;
        handleMove += step;
        t = handleMove;
    } else {
        ComputeDragMove(document, view, option, drag);
        t = drag.offset;
    }
    // Guards both arrays in case the object's vertex count no longer matches the table made at the
    // press.
    const int n = std::min(magnetPoints.GetCount(), object->vertexSlots);
    for (int i = 0; i < n; ++i) {
        // With t = (2, 1, 0) and a weight of 0.5, kind 1 moves by (1, 0.5, 0), kind 2 by (-1, 0.5,
        // 0) and kind 3 by (0, 0.5, 0).
        const MagnetPoint& m = magnetPoints[i];
        if (m.kind == 1)
            object->SetVertexPos(i, m.origin + t * m.weight);
        else if (m.kind == 2)
            object->SetVertexPos(i, m.origin + MPoint{-t.x, t.y, t.z} * m.weight);
        else if (m.kind == 3)
            object->SetVertexPos(i, m.origin + MPoint{0.0f, t.y, t.z} * m.weight);
    }
    object->SetModified();
    result.editPending = true;
    result.redrawMask = EditCallbackInfo::kRedrawAll;
}

void CommandMagnetProcess::OnLeftButtonUp()
{
    // Range dragging lasts for one drag: the release lifts the button, ends the mode and removes
    // the circle, and the next drag moves vertices again.
    if (dragRange) {
        if (optionPanel)
            if (MOptionSpeedButton* b = optionPanel->GetSpeedButton(kDragRangeButton))
                b->SetDown(false);
        dragRange = false;
        document->deleteTempByType(1);
        result.redrawMask = EditCallbackInfo::kRedrawActive;
        return;
    }
    // Ends the drag; without a table further moves do nothing.
    magnetPoints.SetCount(0);
    const MSelectVertex grabbed = view.pickVertex;
    const MObject* object = ObjectAt(document, grabbed.object);
    if (showHandle && object && grabbed.vertex >= 0 && grabbed.vertex < object->vertexSlots &&
        (grabbed.object != handleVertex.object || grabbed.vertex != handleVertex.vertex)) {
        // The handle goes to the newly grabbed vertex at the place where the drag left it. A drag
        // by the handle itself skips this, as its vertex is already the one remembered.
        handleVertex = grabbed;
        handleCentre = object->vertices[grabbed.vertex].pos;
        result.redrawMask = EditCallbackInfo::kRedrawAll;
    }
    // The undo record is updated just when a move is pending, so a click without a drag does not
    // ask for it.
    if (result.editPending)
        result.updateUndo = true;
}

void CommandMagnetProcess::PrepareDraw(int*)
{
    // The radius circle is itself a temporary object of type 1 and would be deleted by the next
    // step.
    if (dragRange)
        return;
    document->deleteTempByType(1);
    if (showHandle && handleVertex.object >= 0 && HandleVertexIsLive())
        BuildHandle(nullptr);
    if (hoverVertex.object >= 0)
        BuildHighlight(nullptr, hoverVertex, MSelectLine{-1, -1, -1}, MSelectFace{-1, -1});
}

// Looks for a handle part first and for a vertex after that, in the same order as a press, so the
// highlight shows what a press would grab.
void CommandMagnetProcess::OnMouseMove()
{
    const int oldPart = hoveredPart;
    const MSelectVertex oldVertex = hoverVertex;
    hoveredPart = 0;
    hoverVertex = MSelectVertex{-1, -1};
    if (showHandle && handleVertex.object >= 0 && HandleVertexIsLive()) {
        document->deleteTempByType(1);
        int materials[5];
        // The handle must exist as an object to be hit-tested, so it is built anew here with no
        // part marked. PrepareDraw builds it again with the part found.
        BuildHandle(materials);
        hoveredPart = HitTestHandle(materials, nullptr) & ~kHandleRotate;
        if (hoveredPart != oldPart)
            result.redrawMask = EditCallbackInfo::kRedrawActive;
        // Over the handle no vertex is sought; hoverVertex stays empty.
        if (hoveredPart != 0)
            return;
    }
    if (!gIniInfo.HighlightOver)
        return;
    option.editVertex = 1;
    option.editEdge = option.editFace = 0;
    MSelectLine edge{-1, -1, -1};
    MSelectFace face{-1, -1};
    MPoint hit;
    MEdgeHit edgeHit;
    float depth = 0.0f;
    PickElement(&hoverVertex, &edge, &face, &hit, &edgeHit, &depth);
    if (hoverVertex.object != oldVertex.object || hoverVertex.vertex != oldVertex.vertex)
        result.redrawMask = EditCallbackInfo::kRedrawActive;
}

void CommandMagnetProcess::OnOptionPanelEvent(MOptionControl* control)
{
    if (!optionPanel || !control)
        return;
    MOptionPanel& panel = *optionPanel;
    if (control == panel.GetCheck(0)) {
        showHandle = panel.GetCheck(0)->GetChecked();
        result.redrawMask = EditCallbackInfo::kRedrawAll;
    }
    if (control == panel.GetCheck(1))
        selectedOnly = panel.GetCheck(1)->GetChecked();
    if (control == panel.GetCheck(2))
        alongEdges = panel.GetCheck(2)->GetChecked();
    // Covers the falloff buttons 0 to 3; other controls give a negative index and leave the curve
    // alone.
    if (const int k = panel.SpeedButtonIndex(control, 4); k >= 0)
        falloff = k;
    // Zero is not taken over: the old radius stays in use, which keeps the division by it in
    // OnLeftButtonDown valid.
    if (control == panel.GetNumberEdit(0) && panel.GetNumberEdit(0)->GetPosition() > 0.0)
        radius = float(panel.GetNumberEdit(0)->GetPosition());
    if (control == panel.GetSpeedButton(kDragRangeButton))
        dragRange = true;
}

void CommandMagnetProcess::Activate(const MOptionChangeHandler& callback)
{
    if (optionPanel) {
        MOptionPanel& panel = *optionPanel;
        panel.Init(GetLangText("MagTitle", L"マグネット"), nullptr);
        MOptionSpeedButton* group = nullptr;
        for (int k = 0; k < 4; ++k) {
            // The buttons form one row: each starts 28 further right, at 8, 36, 64 and 92, and the
            // later ones take their top from the first.
            MOptionSpeedButton* b = panel.AddSpeedButton(L"", group, 28, 28, group ? group->GetRect().top : -1,
                                                         8 + 28 * k, k);
            if (!group)
                group = b;
            b->SetGlyph(ToolGlyph(kFalloffGlyphs[k]));
        }
        // A button stays down only once its group has formed.
        for (int k = 0; k < 4; ++k)
            if (k == falloff)
                panel.GetSpeedButton(k)->SetDown(true);
        struct Check {
            const char* key;
            const wchar_t* text;
            bool state;
        };
        const Check checks[3] = {{"MagHandle", L"ハンドル", showHandle},
                                 {"MagSel", L"選択頂点のみ", selectedOnly},
                                 {"MagDis", L"接続距離", alongEdges}};
        for (const Check& c : checks) {
            MOptionCheck* check = panel.AddCheck(GetLangText(c.key, c.text));
            check->SetWidth(112);
            check->SetChecked(c.state);
        }
        MOptionLabel* label = panel.AddLabel(GetLangText("MagRange", L"影響範囲"));
        label->SetLeft(4);
        MOptionNumberEdit* edit = panel.AddNumberEdit(label);
        edit->SetMin(0);
        edit->SetMax(10000);
        edit->SetIncrement(1);
        edit->SetPosition(radius);
        const MControlRect e = edit->GetRect();
        // Placed 4 below the number field, whose rectangle was read for this.
        MOptionSpeedButton* range = panel.AddSpeedButton(GetLangText("MagDrag", L"ドラッグで範囲指定"), nullptr, -1,
                                                         112, e.top + e.height + 4, -1, kDragRangeButton);
        // A group of its own keeps this button from lifting a falloff button, and allowing all up
        // lets it be off although it is alone there.
        range->SetGroupIndex(2);
        range->SetAllowAllUp(true);
        range->SetDown(dragRange);
        panel.FitToControls();
        panel.SetChangeHandler(callback);
        panel.ShowPanel();
    }
    result.axisMode = 1;
    result.symmetryButton = 1;
    result.cursor = 12;
    result.editPanel = true;
    result.SetMessage(GetLangText(
        "MagMes", L"Ｌ：頂点移動  Shift+Ｌ：上下または左右にのみ移動  Ctrl+Ｌ+左右移動：奥行き方向移動"));
    // The mesh may have changed while another tool was active, so the tool starts without a handle
    // until a vertex is grabbed.
    handleVertex = MSelectVertex{-1, -1};
}

void CommandMagnetProcess::CycleMode(const MOptionChangeHandler&)
{
    // Switches range dragging on or off and brings the button into line, as its panel event is not
    // used here.
    dragRange = !dragRange;
    if (optionPanel)
        if (MOptionSpeedButton* b = optionPanel->GetSpeedButton(kDragRangeButton))
            b->SetDown(dragRange);
}

void CommandMagnetProcess::Deactivate()
{
    magnetPoints.SetCount(0);
    // The handle, the highlight and the radius circle go with the tool.
    CommandProcess::Deactivate();
}

void CommandMagnetProcess::OnEditOptionChanged()
{
    // The handle depends on the edit options, and the redraw has PrepareDraw build it again.
    if (showHandle)
        result.redrawMask = EditCallbackInfo::kRedrawAll;
}

void CommandMagnetProcess::OnUndoRedo()
{
    // Read before the picks are cleared, since afterwards nothing would tell whether a highlight
    // or handle has to vanish from the panes.
    const bool any = hoverVertex.object >= 0 || handleVertex.object >= 0;
    hoverVertex = MSelectVertex{-1, -1};
    handleVertex = MSelectVertex{-1, -1};
    if (any)
        result.redrawMask = EditCallbackInfo::kRedrawAll;
}
