// The left-button machine of the pick-and-drag tools.
#include "tools/command_edit_process.h"

#include <cstdlib>

#include "model/document.h"
#include "model/geometry.h"
#include "model/object.h"
#include "model/scene.h"
#include "settings/settings_record.h"

namespace {

// Travel of a click: at most 2 pixels; 3 start a drag.
constexpr int kClickTravel = 2;

// A negative index, or one at or past objectCount, gives null, on which the vertex and edge
// presses return early.
MObject* ObjectAt(MDocument* document, int index)
{
    return index >= 0 && index < document->objectCount ? document->getObject(index) : nullptr;
}

float ProjectedDepth(const MObject* object, int vertex)
{
    return object->GetCurrentGeometry()->points[vertex].z;
}

} // namespace

void CommandEditProcess::OnDragBegin() {}
void CommandEditProcess::OnDrag() {}

// Returns what the caller adds to its state base: Shift on an already selected edge gives 3, hence
// state 23. A selected element is left alone here, so the whole selection can still be dragged;
// its removal waits for OnLeftButtonUp. With lockSelect on, the code is still returned but the
// selection stays unchanged.
int CommandEditProcess::SelectPicked(bool selected, const std::function<bool()>& add)
{
    if (option.shiftKey) {
        if (selected)
            return 3;
        if (!option.lockSelect)
            add();
        return 2;
    }
    if (selected)
        return 1;
    if (!option.lockSelect) {
        // Clearing has to come first, or it would take the new element out again.
        document->clearSelect(15);
        add();
    }
    return 0;
}

void CommandEditProcess::PressVertex()
{
    const MSelectVertex pick = view.pickVertex;
    MObject* object = ObjectAt(document, pick.object);
    if (!object)
        return;
    // The selection test is an argument, evaluated before SelectPicked can add anything, so the
    // state records how the vertex stood before this press.
    editState = kStateVertex + SelectPicked(document->isSelectVertex(pick),
                                            [&] { return document->addSelectVertex(pick, true); });
    InitDragInfo(&drag, object->vertices[pick.vertex].pos, ProjectedDepth(object, pick.vertex));
    view.pickFace = MSelectFace{-1, -1};
}

void CommandEditProcess::PressEdge(const MEdgeHit& edgeHit)
{
    MObject* object = ObjectAt(document, view.pickEdge.object);
    if (!object)
        return;
    // Bound before pickEdge may switch to the twin, because edgeHit.side is a corner position in
    // the face that was hit.
    const MFace& face = object->faces[view.pickEdge.face];
    bool selected = document->isSelectLine(view.pickEdge);
    if (!selected) {
        // With editFace on, an edge of a selected face counts as selected, so a plain press keeps
        // that face selection instead of clearing it.
        if (option.editFace && document->isSelectFace(MSelectFace{view.pickEdge.object, view.pickEdge.face})) {
            selected = true;
        } else if (object->UpdateRelation(false)) {
            // The same edge seen from the neighbouring face.
            const MEdgeLink link = face.edgeLink[view.pickEdge.line];
            const MSelectLine twin{view.pickEdge.object, link.face, link.edge};
            if (link.face >= 0 && document->isSelectLine(twin)) {
                // OnLeftButtonUp deselects view.pickEdge, so it must name the side that is
                // actually in the selection.
                view.pickEdge = twin;
                selected = true;
            }
        }
    }
    const MSelectLine pick = view.pickEdge;
    editState = kStateEdge + SelectPicked(selected, [&] { return document->addSelectLine(pick, true); });
    // The modulo closes the outline: in a face of four vertices, side 3 runs from corner 3 back to
    // corner 0.
    const int side = edgeHit.side, n = face.numVertex;
    const int a = face.index[side], b = face.index[(side + 1) % n];
    const float t = edgeHit.t;
    // Position and depth use the same weights: t = 0.25 takes three quarters of a and one quarter
    // of b.
    const MPoint start = object->vertices[a].pos * (1.0f - t) + object->vertices[b].pos * t;
    const float depth = (1.0f - t) * ProjectedDepth(object, a) + t * ProjectedDepth(object, b);
    InitDragInfo(&drag, SnapPosition(start, -1), depth);
    view.pickFace = MSelectFace{-1, -1};
}

void CommandEditProcess::PressFace(float hitDepth)
{
    const MSelectFace pick = view.pickFace;
    editState = kStateFace + SelectPicked(document->isSelectFace(pick),
                                          [&] { return document->addSelectFace(pick, true); });
    const MPoint start = document->currentScene->PixelToWorld(view.curPoint.x, view.curPoint.y, hitDepth);
    InitDragInfo(&drag, SnapPosition(start, -1), hitDepth);
}

void CommandEditProcess::OnLeftButtonDown()
{
    MPoint hit;
    MEdgeHit edgeHit;
    float depth = 0.0f;
    if (!PickElement(&view.pickVertex, &view.pickEdge, &view.pickFace, &hit, &edgeHit, &depth)) {
        editState = kStateIdle;
        return;
    }
    // The order sets the priority: a vertex wins over an edge, and an edge over a face.
    if (view.pickVertex.vertex >= 0)
        PressVertex();
    else if (view.pickEdge.face >= 0)
        PressEdge(edgeHit);
    else if (view.pickFace.face >= 0)
        PressFace(hit.z);
    result.redrawMask = EditCallbackInfo::kRedrawAll;
}

void CommandEditProcess::OnLeftButtonMove()
{
    // Horizontal and vertical travel are added: 1 and 1 make 2, still a click, while 2 and 1 make
    // 3 and start a drag.
    const int d = std::abs(view.pressPoint.x - view.curPoint.x) + std::abs(view.pressPoint.y - view.curPoint.y);
    switch (editState) {
    case kStateIdle:
        if (option.lockSelect || d <= kClickTravel)
            return;
        if (option.rectSelect) {
            editState = kStateRect;
            BeginRect();
            UpdateRect();
        }
        // With both options on the rope wins, and the rectangle begun just above is erased first.
        // With neither on the state stays idle, so the release counts as a click on empty space.
        if (option.ropeSelect) {
            if (editState == kStateRect)
                EraseRect();
            editState = kStateRope;
            BeginRope();
            AddRopePoint();
        }
        return;
    case kStateRect: UpdateRect(); return;
    case kStateRope: AddRopePoint(); return;
    case kStateDragging: OnDrag(); return;
    default:
        if (d <= kClickTravel)
            return;
        // Runs once per drag, before the first OnDrag. After the state changes, moving back to
        // within 2 pixels no longer makes the press a click.
        OnDragBegin();
        editState = kStateDragging;
        document->UpdateCurrentUndo(true);
        OnDrag();
        return;
    }
}

void CommandEditProcess::OnLeftButtonUp()
{
    const auto deselected = [&] {
        document->UpdateCurrentUndo(true);
        result.redrawMask = EditCallbackInfo::kRedrawAll;
    };
    const MSelectVertex v = view.pickVertex;
    const MSelectLine e = view.pickEdge;
    const MSelectFace f = view.pickFace;
    switch (editState) {
    case kStateIdle:
        if (gIniInfo.NoElementUnsel && !option.lockSelect) {
            document->clearSelect(15);
            deselected();
        }
        break;
    case kStateRect:
        EndRect();
        document->UpdateCurrentUndo(true);
        break;
    case kStateRope:
        EndRope();
        document->UpdateCurrentUndo(true);
        break;
    case kStateDragging: result.updateUndo = true; break;
    case kStateVertex + 1:
        // State 11 is a plain click on a selected vertex that never became a drag. States 10 and
        // 12 fall to the default, since the press already made their selection.
        if (v.vertex >= 0 && !option.lockSelect && document->isSelectVertex(v)) {
            document->deleteSelectVertex(v, true);
            deselected();
        }
        break;
    case kStateVertex + 3:
        if (!option.lockSelect) {
            document->deleteSelectVertex(v, true);
            deselected();
        }
        break;
    case kStateEdge + 1:
        // The edge may have counted as selected only through its face; then it is not in the
        // selection itself and nothing is removed.
        if (e.face >= 0 && !option.lockSelect && document->isSelectLine(e)) {
            document->deleteSelectLine(e, true);
            deselected();
        }
        break;
    case kStateEdge + 3:
        if (!option.lockSelect) {
            document->deleteSelectLine(e, true);
            deselected();
        }
        break;
    case kStateFace + 1:
        if (f.face >= 0 && !option.lockSelect && document->isSelectFace(f)) {
            document->deleteSelectFace(f, true);
            deselected();
        }
        break;
    case kStateFace + 3:
        if (!option.lockSelect) {
            document->deleteSelectFace(f, true);
            deselected();
        }
        break;
    default: break;
    }
    // Reset after every branch, so a press that returns early for lack of an object also leaves
    // the machine idle.
    editState = kStateIdle;
}
