// The pull-face tool.
#include "tools/modelling/command_pull_face_process.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <optional>
#include <unordered_map>
#include <utility>

#include "foundation/debug_print.h"
#include "model/document.h"
#include "model/document_selection.h"
#include "model/geometry.h"
#include "model/object.h"
#include "model/picking.h"
#include "model/scene.h"
#include "settings/language.h"
#include "settings/settings_record.h"
#include "tools/mirror_vertex_search.h"
#include "tools/modelling/hover_highlight.h"
#include "tools/option_panel.h"

namespace {

const char* const kPreviewName = "TempPullFace";
constexpr float kMirrorTolerance = 0.0001f;
constexpr uint64_t kNoEdge = ~uint64_t(0);

// Packs the two vertex numbers with the smaller one in the upper half, so both directions of an
// edge give one key: (5, 2) and (2, 5) both become 2 << 32 | 5. The cast of b to 32 bits keeps a
// negative number from filling the upper half.
uint64_t EdgeKey(int a, int b)
{
    if (a > b)
        std::swap(a, b);
    return (uint64_t(uint32_t(a)) << 32) | uint32_t(b);
}

void ReportFailedQuad()
{
    DebugPrint(L"Failed to MObject::AddFace() in CommandPullFaceProcess::Pull()", 0);
}

// The four edges of a quad into four slots.
void RecordEdges(uint64_t* slots, const int* quad)
{
    for (int i = 0; i < 4; ++i)
        slots[i] = EdgeKey(quad[i], quad[(i + 1) % 4]);
}

} // namespace

CommandPullFaceProcess* GetCommandPullFaceProcess()
{
    static CommandPullFaceProcess instance;
    return &instance;
}

void CommandPullFaceProcess::RestrictToEdges() { RestrictToKinds(option, false, true, false); }

void CommandPullFaceProcess::Activate(const MOptionChangeHandler&)
{
    if (optionPanel)
        optionPanel->Init(L"", nullptr);
    document->deleteTempByType(1);
    view.pickVertex = MSelectVertex{-1, -1};
    view.pickEdge = MSelectLine{-1, -1, -1};
    result.axisMode = 0;
    result.symmetryButton = 1;
    result.cursor = -1;
    result.editPanel = true;
    result.SetMessage(GetLangText("PullFaceMes", L"Ｌ：辺の選択"));
}

void CommandPullFaceProcess::OnUndoRedo()
{
    if (hoverEdge.face >= 0) {
        hoverEdge = MSelectLine{-1, -1, -1};
        result.redrawMask = EditCallbackInfo::kRedrawAll;
    }
}

void CommandPullFaceProcess::OnLeftButtonDown()
{
    pullDone = false;
    RestrictToEdges();
    CommandEditProcess::OnLeftButtonDown();
}

void CommandPullFaceProcess::OnLeftButtonMove()
{
    if (pullDone)
        return;
    RestrictToEdges();
    // Holding the right button during a drag asks for a snapped pull. When a vertex is in reach
    // the edit ends at once, and pullDone makes the remaining moves and the release do nothing, so
    // the pull isn't made twice. Out of reach, the drag just goes on.
    if (option.rightButton && result.editPending && Pull(true)) {
        document->deleteTempByType(1);
        result.updateUndo = true;
        result.redrawMask = EditCallbackInfo::kRedrawAll;
        editState = kStateIdle;
        pullDone = true;
        return;
    }
    CommandEditProcess::OnLeftButtonMove();
}

void CommandPullFaceProcess::OnLeftButtonUp()
{
    if (pullDone)
        return;
    RestrictToEdges();
    if (!result.editPending) {
        CommandEditProcess::OnLeftButtonUp();
        return;
    }
    editState = kStateIdle;
    Pull(false);
    document->deleteTempByType(1);
    result.updateUndo = true;
    result.redrawMask = EditCallbackInfo::kRedrawAll;
}

void CommandPullFaceProcess::OnMouseMove() { UpdateHoverHighlight(*this, nullptr, &hoverEdge, nullptr); }

MPoint CommandPullFaceProcess::DragVector() const
{
    // The pointer is taken at the depth stored for the drag and measured from drag.start, so this
    // is the whole movement so far, not the last step.
    return document->currentScene->PixelToWorld(view.curPoint.x, view.curPoint.y, drag.depth) - drag.start;
}

// Gives each selected edge four vertices, two at each end, and two faces with opposite winding so
// the preview shows from both sides. The faces have no area until OnDrag moves the middle pair.
void CommandPullFaceProcess::OnDragBegin()
{
    document->deleteTempByType(1);
    MObject* preview = document->createTemp(kPreviewName, 1);
    if (!preview)
        return;
    preview->visible = 2;
    const int selected = document->countSelectLine();
    if (selected == 0)
        return;
    preview->ResizeVertexBuffer(selected * 4, false);
    preview->ResizeFaceBuffer(selected * 3, false);
    for (MObjectIterator it(document, kIterateVisible | kIterateUnlocked); !it.IsEnd(); it.Advance()) {
        const MObject* object = it.GetObject();
        for (int f = 0; f < object->faceSlots; ++f) {
            const MFace& face = object->faces[f];
            const int edges = face.numVertex == 2 ? 1 : face.numVertex;
            for (int k = 0; k < edges && face.numVertex >= 2; ++k) {
                if (!document->isSelectLine(MSelectLine{it.index, f, k}))
                    continue;
                const MPoint a = object->vertices[face.index[k]].pos;
                const MPoint b = object->vertices[face.index[(k + 1) % face.numVertex]].pos;
                const int a0 = preview->AddVertex(a), a1 = preview->AddVertex(a);
                const int b1 = preview->AddVertex(b), b0 = preview->AddVertex(b);
                preview->AddFace4(4, a0, a1, b1, b0);
                preview->AddFace4(4, b0, b1, a1, a0);
            }
        }
    }
    result.editPending = true;
    result.redrawMask = EditCallbackInfo::kRedrawAll;
}

void CommandPullFaceProcess::OnDrag()
{
    MObject* preview = document->findTemp(kPreviewName);
    if (!preview || preview->vertexSlots == 0)
        return;
    const MPoint d = DragVector();
    // Vertices come in fours as OnDragBegin added them: v and v + 3 stay on the edge, while v + 1
    // and v + 2 are set from them plus the full drag vector. Starting from the fixed ones keeps
    // errors from building up.
    for (int v = 0; v + 3 < preview->vertexSlots; v += 4) {
        preview->SetVertexPos(v + 1, preview->vertices[v].pos + d);
        preview->SetVertexPos(v + 2, preview->vertices[v + 3].pos + d);
    }
    preview->SetModified();
    result.redrawMask = EditCallbackInfo::kRedrawAll;
}

// Looks for an existing vertex near either moved end of the picked edge and gives back the end to
// weld and the vertex to weld it to. Returns false, leaving both outputs alone, when the pick is
// not usable or nothing is near.
bool CommandPullFaceProcess::FindSnap(const MPoint& d, int* welded, int* target)
{
    const MSelectLine pick = view.pickEdge;
    if (pick.object < 0 || pick.object >= document->objectCount || pick.face < 0)
        return false;
    MObject* object = document->getObject(pick.object);
    if (!object || pick.face >= object->faceSlots || object->faces[pick.face].numVertex < 2)
        return false;
    MScene* scene = document->currentScene;
    if (!EnsureObjectProjection(object, scene, option.frontOnly ? 10 : 2))
        return false;
    const MFace& face = object->faces[pick.face];
    const int ends[2] = {face.index[pick.line], face.index[(pick.line + 1) % face.numVertex]};
    int found[2];
    float radius[2];
    for (int e = 0; e < 2; ++e) {
        MPoint screen;
        scene->WorldToScreen(object->vertices[ends[e]].pos + d, nullptr, &screen);
        radius[e] = 2.0f * gIniInfo.SelectVertexDistance;
        found[e] = GetNearVertex2D(object, screen, &radius[e], option.frontOnly ? 7 : 6, nullptr);
        // The edge's own ends don't count; a short pull could otherwise weld the edge back to
        // itself.
        if (found[e] == ends[0] || found[e] == ends[1])
            found[e] = -1;
    }
    if (found[0] < 0 && found[1] < 0)
        return false;
    // The end with the smaller radius after its search wins and a tie goes to end 1: radii 3 and 5
    // choose end 0, 4 and 4 choose end 1. With just one vertex found, its end is taken.
    const int e = found[1] >= 0 && (found[0] < 0 || radius[1] <= radius[0]) ? 1 : 0;
    *welded = ends[e];
    *target = found[e];
    return true;
}

// Adds quads on the selected edges of visible, unlocked objects, each reaching from the edge to
// its moved copy. With snap, nothing is changed unless FindSnap has a weld target first.
bool CommandPullFaceProcess::Pull(bool snap)
{
    const MPoint d = DragVector();
    int welded = -1, target = -1;
    if (snap && !FindSnap(d, &welded, &target))
        return false;
    // Points from the look-at point to the camera and serves to turn quads pulled from lines
    // towards the viewer. If the two points coincide it stays zero and no quad is turned.
    const MPoint eye = document->currentScene->GetCameraPos() - document->currentScene->GetLookAtPos();
    const float eyeLength = eye.Length();
    const MPoint toViewer = eyeLength > 0.0f ? eye / eyeLength : MPoint{};
    for (MObjectIterator it(document, kIterateVisible | kIterateUnlocked); !it.IsEnd(); it.Advance()) {
        MObject* object = it.GetObject();
        // Taken before anything is added, so the loops below stay within the old vertices and
        // faces, whatever is appended meanwhile.
        const int vertexCount = object->vertexSlots, faceCount = object->faceSlots;
        MVector<unsigned char> marks(document);
        MVector<int> moved(document);
        if (!marks.SetCount(vertexCount) || !moved.SetCount(vertexCount)) {
            result.errorFlags |= EditCallbackInfo::kErrorMemory;
            return false;
        }
        const bool readable =
            document->getSelectVertexArray(it.index, marks.GetItems(), vertexCount, 2) == vertexCount;
        // moved[v] is the vertex at the outer end of v: -1 for one not selected, the weld target
        // for the snapped end, else a new vertex shifted by d. Since each vertex has one entry,
        // neighbouring quads share their corners.
        for (int v = 0; v < vertexCount; ++v) {
            if (!readable || !marks[v]) {
                moved[v] = -1;
            } else if (it.index == view.pickEdge.object && v == welded) {
                moved[v] = target;
            } else {
                moved[v] = object->AddVertex(object->vertices[v].pos + d);
                if (moved[v] < 0)
                    result.errorFlags |= EditCallbackInfo::kErrorMemory;
            }
        }
        std::optional<MMirrorVertexSearch> mirrors;
        if (option.symmetry)
            mirrors.emplace(*object, kMirrorTolerance);
        // The quad made on each edge: an edge met again, from its other
        // face or as the mirror of one pulled before, is not pulled twice.
        std::unordered_map<uint64_t, int> quadOn;
        // Lines go only on the edges of the last quad and mirror quad.
        uint64_t lastEdges[8];
        std::fill(std::begin(lastEdges), std::end(lastEdges), kNoEdge);
        const auto mirrorOf = [&](int v) {
            const MPoint p = object->vertices[v].pos;
            // The search covers vertices added so far, and a new mirror is registered, so the next
            // quad that needs this end reuses it. An end at (2, 1, 0) is looked for, or created,
            // at (-2, 1, 0).
            int m = mirrors->Find(p, -1, object->vertexSlots);
            if (m < 0 && (m = object->AddVertex(MPoint{-p.x, p.y, p.z})) >= 0)
                mirrors->Add(m);
            return m;
        };
        // The mirror of the quad q (-1 when it was not added) pulled from
        // edge a-b, when that edge has a mirror among the old vertices.
        const auto addMirrorQuad = [&](int a, int b, int q) {
            const int ma = mirrors->Find(object->vertices[a].pos, a, vertexCount);
            const int mb = mirrors->Find(object->vertices[b].pos, b, vertexCount);
            if (ma < 0 || mb < 0 || quadOn.count(EdgeKey(ma, mb)))
                return;
            // Mirroring flips the winding, so the corners run from b to a to keep the mirror quad
            // facing the matching side. The texture coordinates below are read in reverse, 3 - i,
            // for the same reason.
            const int mirror[4] = {mb, mirrorOf(moved[b]), mirrorOf(moved[a]), ma};
            const int mq = object->AddFace(4, mirror);
            if (mq < 0) {
                ReportFailedQuad();
                return;
            }
            quadOn.emplace(EdgeKey(ma, mb), mq);
            RecordEdges(lastEdges + 4, mirror);
            if (q >= 0) {
                MFace& m = object->faces[mq];
                m.material = object->faces[q].material;
                for (int i = 0; i < 4; ++i)
                    m.uv[i] = object->faces[q].uv[3 - i];
            }
        };
        for (int f = 0; f < faceCount; ++f) {
            const int n = object->faces[f].numVertex;
            const int edges = n == 2 ? 1 : n;
            for (int k = 0; k < edges && n >= 2; ++k) {
                const MSelectLine line{it.index, f, k};
                if (!document->isSelectLine(line))
                    continue;
                int a = object->faces[f].index[k], b = object->faces[f].index[(k + 1) % n];
                const auto made = quadOn.find(EdgeKey(a, b));
                int q = made == quadOn.end() ? -1 : made->second;
                if (made == quadOn.end()) {
                    // The quad runs from b back to a along the old edge, opposite to the face it
                    // grows from, which gives both the same facing.
                    const int quad[4] = {a, moved[a], moved[b], b};
                    q = object->AddFace(4, quad);
                    if (q < 0) {
                        ReportFailedQuad();
                    } else {
                        quadOn.emplace(EdgeKey(a, b), q);
                        MFace& face = object->faces[q];
                        face.material = object->faces[f].material;
                        face.uv[0] = face.uv[1] = object->faces[f].uv[k];
                        face.uv[2] = face.uv[3] = object->faces[f].uv[(k + 1) % n];
                        RecordEdges(lastEdges, quad);
                        if (n == 2) {
                            MPoint normal;
                            object->GetFaceNormal(&normal, q);
                            // A line has no side to follow, so its quad is turned to the viewer: a
                            // normal of (0, 0, -1) with toViewer (0, 0, 1) gives -1 and is
                            // inverted. Swapping a and b lets the mirror quad follow the new
                            // winding.
                            if (normal.Dot(toViewer) < 0.0f) {
                                object->InvertFace(q);
                                std::swap(a, b);
                            }
                        }
                    }
                    if (mirrors && moved[a] >= 0 && moved[b] >= 0)
                        addMirrorQuad(a, b, q);
                }
                // Corner 1 of a quad or mirror quad is its outer edge.
                if (q >= 0)
                    document->addSelectLine(MSelectLine{it.index, q, 1}, false);
                if (n > 2) {
                    document->deleteSelectLine(line, true);
                } else {
                    // A line's face is deleted instead of having its edge deselected, and the
                    // inner loop must stop because the face is gone.
                    object->DeleteFace(f, false);
                    break;
                }
            }
        }
        // A moved end that no quad took, its edge's quad having come from
        // its mirror, goes again.
        for (int v = 0; v < vertexCount; ++v)
            if (moved[v] >= vertexCount && object->vertices[moved[v]].refCount == 1)
                object->DeleteVertexImmediate(moved[v]);
        // Lines lying on an edge of the last quad or mirror quad are removed as duplicates of that
        // edge. They are compared by key, so a line's direction does not matter.
        for (int f = 0; f < faceCount; ++f) {
            const MFace& face = object->faces[f];
            if (face.numVertex == 2 &&
                std::find(std::begin(lastEdges), std::end(lastEdges), EdgeKey(face.index[0], face.index[1])) !=
                    std::end(lastEdges))
                object->DeleteFace(f, false);
        }
        object->SetModified();
    }
    return true;
}
