// The select tool's painting by Shift-drag, the join of connected faces and
// the brush with its circle.
#include <cmath>
#include <numbers>

#include "foundation/geometry_queries.h"
#include "model/document.h"
#include "model/document_selection.h"
#include "model/geometry.h"
#include "model/object.h"
#include "model/picking.h"
#include "model/scene.h"
#include "settings/settings_record.h"
#include "tools/command_select_process.h"
#include "tools/element_picking.h"

namespace {

constexpr const char* kBrushCircle = "TempSelectBrush";
constexpr int kBrushSegments = 30;
// The default vertex radius of painting: sqrt(3) pick distances.
constexpr float kPaintRadiusFactor = 1.732f;

int EligibleObjects(const EditOption& option)
{
    return kIterateVisible | kIterateUnlocked | (option.currentObjectOnly ? kIterateCurrent : 0);
}

int ProjectionFlags(const EditOption& option) { return option.frontOnly ? 10 : 2; }

float PaintRadius(float radius)
{
    // Exactly 0 stands for the default: a SelectVertexDistance of 10 gives 17.32.
    return radius == 0.0f ? gIniInfo.SelectVertexDistance * kPaintRadiusFactor : radius;
}

} // namespace

// Sets or clears the vertices whose projected position lies within the radius of the pointer and
// reports whether the selection changed. Depth plays no part in the distance, so with frontOnly
// off the vertices on the far side of a mesh are taken too.
bool CommandSelectProcess::VerticesInRadius(float radius, bool add)
{
    MScene* scene = document->currentScene;
    const MPoint p = scene->PixelToScreen(view.curPoint.x, view.curPoint.y, 0.0f);
    const float r = PaintRadius(radius);
    const float rr = r * r;
    bool changed = false;
    for (MObjectIterator it(document, EligibleObjects(option)); !it.IsEnd(); it.Advance()) {
        MObject* object = it.GetObject();
        // The projection may be stale or never made for this view.
        if (!EnsureObjectProjection(object, scene, ProjectionFlags(option)))
            continue;
        const MGeometry* g = object->GetCurrentGeometry();
        for (int i = 0; i < object->vertexSlots; ++i) {
            const MVertex& v = object->vertices[i];
            if (v.refCount == 0 || v.hidden || (g->vertexFlags[i] & MGEOM_VERTEX_CLIPPED))
                continue;
            if (option.frontOnly && !(g->vertexFlags[i] & MGEOM_VERTEX_FRONT))
                continue;
            const float dx = g->points[i].x - p.x, dy = g->points[i].y - p.y;
            // Squared lengths avoid a root, and the rim counts as inside: with radius 5, an offset
            // of 3 and 4 gives 25, which is not above 25.
            if (dx * dx + dy * dy > rr)
                continue;
            const MSelectVertex sv{it.index, i};
            // Skipping what already has the wanted state means that repeated strokes over the same
            // vertices cause no undo update and no full redraw.
            if (document->isSelectVertex(sv) == add)
                continue;
            if (add)
                document->addSelectVertex(sv, true);
            else
                document->deleteSelectVertex(sv, true);
            changed = true;
        }
    }
    if (changed) {
        document->UpdateCurrentUndo(true);
        result.redrawMask = EditCallbackInfo::kRedrawAll;
    }
    return changed;
}

// Same scheme as for vertices, but measured to the nearest point of the projected edge, so a long
// edge is caught at its middle with both ends far outside. Selection is per face side: an edge
// shared by two faces is set on both when both faces pass the tests.
bool CommandSelectProcess::LinesInRadius(float radius, bool add)
{
    MScene* scene = document->currentScene;
    const MPoint p = scene->PixelToScreen(view.curPoint.x, view.curPoint.y, 0.0f);
    const float r = PaintRadius(radius);
    const float rr = r * r;
    bool changed = false;
    for (MObjectIterator it(document, EligibleObjects(option)); !it.IsEnd(); it.Advance()) {
        MObject* object = it.GetObject();
        if (!EnsureObjectProjection(object, scene, ProjectionFlags(option)))
            continue;
        const MGeometry* g = object->GetCurrentGeometry();
        for (int f = 0; f < object->faceSlots; ++f) {
            const MFace& face = object->faces[f];
            const int n = face.numVertex;
            if (n < 2 || face.hidden)
                continue;
            // Lines have no side to face the viewer with.
            if (n > 2 && option.frontOnly && !(g->faceFlags[f] & MGEOM_FACE_FRONT))
                continue;
            // A line is one edge, not one each way.
            const int sides = n == 2 ? 1 : n;
            for (int k = 0; k < sides; ++k) {
                const int a = face.index[k], b = face.index[(k + 1) % n];
                if ((g->vertexFlags[a] & MGEOM_VERTEX_CLIPPED) || (g->vertexFlags[b] & MGEOM_VERTEX_CLIPPED))
                    continue;
                const MPoint& pa = g->points[a];
                const MPoint& pb = g->points[b];
                // Most edges of a big mesh lie wholly to one side of the brush.
                if ((pa.x < p.x - r && pb.x < p.x - r) || (pa.x > p.x + r && pb.x > p.x + r) ||
                    (pa.y < p.y - r && pb.y < p.y - r) || (pa.y > p.y + r && pb.y > p.y + r))
                    continue;
                // The box test above is coarse. With the pointer at x = 100 and r = 10, ends at 80
                // and 85 are dropped there, while ends at 80 and 130 get through and need this
                // exact distance.
                if (GetSegmentDistanceSq2D(p, pa, pb, nullptr, nullptr) > rr)
                    continue;
                const MSelectLine line{it.index, f, k};
                if (document->isSelectLine(line) == add)
                    continue;
                if (add)
                    document->addSelectLine(line, true);
                else
                    document->deleteSelectLine(line, true);
                changed = true;
            }
        }
    }
    if (changed) {
        document->UpdateCurrentUndo(true);
        result.redrawMask = EditCallbackInfo::kRedrawAll;
    }
    return changed;
}

void CommandSelectProcess::AddVerticesInRadius(float radius) { VerticesInRadius(radius, true); }

void CommandSelectProcess::RemoveVerticesInRadius(float radius) { VerticesInRadius(radius, false); }

void CommandSelectProcess::AddLinesInRadius(float radius) { LinesInRadius(radius, true); }

void CommandSelectProcess::RemoveLinesInRadius(float radius) { LinesInRadius(radius, false); }

void CommandSelectProcess::FaceUnderCursor(bool add)
{
    const int flags = 7 | (document->currentScene->pickClipped ? 8 : 0);
    if (!PickFrontFaceInto(document, &view, flags, option.currentObjectOnly != 0, nullptr))
        return;
    const MSelectFace face = view.pickFace;
    // Tested after the pick, so a hit on another object ends the call; the search does not go on
    // to a face of the current object behind it.
    if (option.faceCurrentOnly && face.object != document->currentObject)
        return;
    if (document->isSelectFace(face) == add)
        return;
    if (add)
        document->addSelectFace(face, true);
    else
        document->deleteSelectFace(face, true);
    document->UpdateCurrentUndo(true);
    result.redrawMask = EditCallbackInfo::kRedrawAll;
}

void CommandSelectProcess::AddFaceUnderCursor() { FaceUnderCursor(true); }

void CommandSelectProcess::RemoveFaceUnderCursor() { FaceUnderCursor(false); }

// Takes its start from the pick, then floods over shared edges until the connected piece is used
// up. A selected start clears the piece and an unselected one selects it; faces and vertices
// follow editFace and editVertex separately.
void CommandSelectProcess::JoinDown()
{
    MScene* scene = document->currentScene;
    MPoint p = scene->PixelToScreen(view.curPoint.x, view.curPoint.y, 0.0f);
    const int flags = 6 | (option.frontOnly ? 1 : 0);
    int vertexFlags = flags;
    bool faceFound = false;
    if (option.editFace) {
        MPoint hit;
        if (PickFrontFaceInto(document, &view, flags, option.currentObjectOnly != 0, &hit)) {
            faceFound = true;
            // Vertices behind the face are hidden by it.
            vertexFlags |= 8;
            // The small margin past the hit depth leaves room for vertices level with the face,
            // such as its own corners.
            p.z = hit.z + 0.001f;
        }
    }
    bool vertexFound = false;
    if (option.editVertex) {
        view.pickVertex = MSelectVertex{-1, -1};
        float best = 3.4e34f;
        for (MObjectIterator it(document, EligibleObjects(option)); !it.IsEnd(); it.Advance()) {
            MObject* object = it.GetObject();
            if (!EnsureObjectProjection(object, scene, ProjectionFlags(option)))
                continue;
            // Goes in as the limit and comes back as the distance found, so it starts afresh for
            // each object, and best compares between objects.
            float d = gIniInfo.SelectVertexDistance;
            const int v = GetNearVertex2D(object, p, &d, vertexFlags, nullptr);
            if (v >= 0 && d < best) {
                best = d;
                view.pickVertex = MSelectVertex{it.index, v};
                vertexFound = true;
            }
        }
    }
    int objectIndex;
    bool s;
    // A vertex hit wins over a face hit, both as the start and for the state that decides between
    // adding and removing.
    if (vertexFound) {
        objectIndex = view.pickVertex.object;
        s = document->isSelectVertex(view.pickVertex);
    } else if (faceFound) {
        objectIndex = view.pickFace.object;
        s = document->isSelectFace(view.pickFace);
    } else {
        return;
    }
    MObject* object = document->getObject(objectIndex);
    object->UpdateRelation(false);
    const int faceCount = object->faceSlots;
    MVector<uint8_t> visited(document);
    MVector<int> stack(document);
    // Faces are marked when pushed, so none enters twice and faceCount entries hold the stack.
    if (!visited.SetCount(faceCount) || !stack.SetCount(faceCount)) {
        result.errorFlags |= EditCallbackInfo::kErrorMemory;
        return;
    }
    std::fill(visited.begin(), visited.end(), uint8_t(0));
    int top = 0;
    if (vertexFound) {
        const int vertex = view.pickVertex.vertex;
        // Starting from the faces around the vertex joins pieces that meet at this point without
        // sharing an edge. The flood itself crosses edges alone, so touching at some other vertex
        // does not connect a piece.
        for (int f = 0; f < faceCount; ++f) {
            const MFace& face = object->faces[f];
            for (int c = 0; c < face.numVertex; ++c) {
                if (face.index[c] == vertex) {
                    visited[f] = 1;
                    stack[top++] = f;
                    break;
                }
            }
        }
    } else {
        visited[view.pickFace.face] = 1;
        stack[top++] = view.pickFace.face;
    }
    while (top > 0) {
        const int f = stack[--top];
        const MFace& face = object->faces[f];
        if (option.editFace) {
            if (s)
                document->deleteSelectFace(MSelectFace{objectIndex, f}, true);
            else
                document->addSelectFace(MSelectFace{objectIndex, f}, true);
        }
        for (int j = 0; j < face.numVertex; ++j) {
            if (option.editVertex) {
                const MSelectVertex v{objectIndex, face.index[j]};
                if (s)
                    document->deleteSelectVertex(v, true);
                else
                    document->addSelectVertex(v, true);
            }
            const int g = face.edgeLink[j].face;
            if (g >= 0 && g < faceCount && !visited[g]) {
                visited[g] = 1;
                stack[top++] = g;
            }
        }
    }
    document->UpdateCurrentUndo(true);
    result.redrawMask = EditCallbackInfo::kRedrawAll;
}

void CommandSelectProcess::BrushDown()
{
    // Read at the press and kept for the whole drag, unlike Ctrl, which BrushDrag looks at on each
    // step.
    brushSizing = IsIncludeModifier();
    BrushDrag();
}

// A sizing drag changes the radius and leaves the selection alone; otherwise the brush paints at
// the pointer, vertices and edges independently of each other. Both paths store the centre and
// view that BuildBrushCircle uses.
void CommandSelectProcess::BrushDrag()
{
    if (brushSizing) {
        const float dx = float(view.curPoint.x - view.pressPoint.x);
        const float dy = float(view.curPoint.y - view.pressPoint.y);
        // A pointer 30 across and 40 down from the press gives 50. The centre stays at the press
        // point, so the rim follows the pointer.
        brushRadius = std::sqrt(dx * dx + dy * dy);
        brushX = view.pressPoint.x;
        brushY = view.pressPoint.y;
        brushView = document->currentView;
        result.redrawMask = EditCallbackInfo::kRedrawActive;
        return;
    }
    // The radius operations bring each object's projection up to date.
    if (option.ctrlKey) {
        if (option.editVertex)
            RemoveVerticesInRadius(brushRadius);
        if (option.editEdge)
            RemoveLinesInRadius(brushRadius);
    } else {
        if (option.editVertex)
            AddVerticesInRadius(brushRadius);
        if (option.editEdge)
            AddLinesInRadius(brushRadius);
    }
    brushX = view.curPoint.x;
    brushY = view.curPoint.y;
    brushView = document->currentView;
    // The radius operations set kRedrawAll when they changed something, and that must stand. The
    // smaller request lets the circle follow the pointer when nothing was painted.
    if (result.redrawMask == 0)
        result.redrawMask = EditCallbackInfo::kRedrawActive;
}

// Turns pixel positions into a temporary object in world space, so the circle fits the view as it
// was at that moment and has to be built again when the view or the brush changes.
void CommandSelectProcess::BuildBrushCircle()
{
    // Comes before the view test, so the old circle goes even when the current view is not the
    // brush's. The type 1 has to match the one given to createTemp.
    document->deleteTempByType(1);
    if (document->currentView != brushView)
        return;
    MObject* circle = document->createTemp(kBrushCircle, 1);
    if (!circle)
        return;
    circle->visible = 2;
    const MScene* scene = document->currentScene;
    for (int k = 0; k < kBrushSegments; ++k) {
        // 30 steps of 12 degrees make 360. With radius 100, k = 5 is 60 degrees and adds 50 to x
        // and 87 to y, rounded to whole pixels.
        const double a = double(12 * k) * (1.0 / 180.0) * std::numbers::pi;
        const int x = brushX + int(std::lround(brushRadius * std::cos(a)));
        const int y = brushY + int(std::lround(brushRadius * std::sin(a)));
        circle->AddVertex(scene->PixelToWorld(x, y, 0.0001f));
    }
    // Two-corner faces form the rim, the last one joining 29 back to 0. The indexes rely on the
    // new object numbering its vertices from 0 in the order they were added.
    for (int k = 0; k < kBrushSegments; ++k)
        circle->AddFace4(2, k, (k + 1) % kBrushSegments, 0, 0);
}
