// The rubber band and the rectangle and rope selections of CommandProcess.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/bounding_box.h"
#include "foundation/thread_pool.h"
#include "model/document.h"
#include "model/document_selection.h"
#include "model/geometry.h"
#include "model/object.h"
#include "model/picking.h"
#include "model/scene.h"
#include "model/screen_index.h"
#include "settings/settings_record.h"
#include "tools/command_process.h"
#include "tools/pane_overlay.h"

namespace {

constexpr const char* kRubberBand = "TempSelectRect";
constexpr float kRubberDepth = 0.0001f;
// Lines over everything, edges only.
constexpr int kRubberRenderFlags = 0x400002;

// Deletes the band when there is one; true when there was.
bool DeleteRubberBand(MDocument* document)
{
    return document->findTemp(kRubberBand) && document->deleteTemp(kRubberBand);
}

MObject* NewRubberBand(MDocument* document)
{
    DeleteRubberBand(document);
    MObject* band = document->createTemp(kRubberBand, 1);
    if (band) {
        band->visible = 2;
        band->renderFlagsOn |= kRubberRenderFlags;
    }
    return band;
}

// The closed rope as crossing segments, bucketed by rows of screen y so a
// point meets only the segments of its row: the test is linear in the
// vertices and the rope together, never their product.
class RopeTest {
public:
    // points holds the n closing segments and one point more.
    explicit RopeTest(const MVector<MPoint2>& points) : p(points.GetItems()), n(points.GetCount() - 2)
    {
        for (int j = 0; j < n; ++j) {
            bounds.Extend(p[j]);
        }
        rows = std::max(1, n);
        height = bounds.max.y - bounds.min.y;
        buckets.resize(size_t(rows));
        for (int j = 0; j < n; ++j) {
            const float lo = std::min(p[j].y, p[j + 1].y), hi = std::max(p[j].y, p[j + 1].y);
            for (int r = Row(lo), end = Row(hi); r <= end; ++r)
                buckets[size_t(r)].push_back(j);
        }
    }

    // The crossing number of a ray to -x from (x, y): odd inside.
    bool Contains(float x, float y) const
    {
        if (!(bounds.min.x <= x && x <= bounds.max.x && bounds.min.y <= y && y <= bounds.max.y))
            return false;
        int crossings = 0;
        for (int j : buckets[size_t(Row(y))]) {
            const MPoint2& a = p[j];
            const MPoint2& b = p[j + 1];
            if ((a.y < y && y < b.y) || (b.y < y && y < a.y)) {
                const float t = (y - a.y) / (b.y - a.y);
                if (x < (1.0f - t) * a.x + t * b.x)
                    ++crossings;
            } else if (x < b.x && y == b.y) {
                // A corner the rope passes through counts once.
                const MPoint2& c = p[j + 2];
                if ((a.y < y && y < c.y) || (c.y < y && y < a.y))
                    ++crossings;
            }
        }
        return (crossings & 1) != 0;
    }

    // The box of the rope's points: nothing outside it is inside.
    const MBoundingBox2& Bounds() const { return bounds; }

private:
    int Row(float y) const
    {
        if (!(height > 0.0f))
            return 0;
        const int r = int((y - bounds.min.y) / height * float(rows));
        return std::clamp(r, 0, rows - 1);
    }

    const MPoint2* p;
    int n;
    int rows = 1;
    float height = 0.0f;
    MBoundingBox2 bounds;
    std::vector<std::vector<int>> buckets;
};

// Which element tests a selection makes, and how a match is applied.
struct AreaRule {
    bool include;
    bool deselect;
    bool rope;
};

// Vertex marks of one object.
constexpr unsigned char kOutside = 0;
constexpr unsigned char kInside = 1;
// Never counts, and keeps the edges and faces it is a corner of out.
constexpr unsigned char kExcluded = 2;

// Not yet worked out.
constexpr unsigned char kUnknown = 3;

// Elements per task of the selection's passes over an object; fewer go on
// the calling thread. The face passes write what the clearing and the undo
// update read next: up to some 100k faces that stays in one core's cache.
constexpr int kVerticesPerTask = 16384;
constexpr int kFacesPerTask = 65536;

// The vertex marks of one object: those of the vertices near the area are
// kept by a first pass, each slot by one thread; any other is worked out
// when asked for, so the face passes only read the store.
template <typename Inside>
class VertexMarks {
public:
    VertexMarks(const MObject* object, const MGeometry* g, bool frontOnly, const Inside& inside,
                std::vector<unsigned char>& store)
        : vertices(object->vertices.GetItems()), points(g->points.GetItems()), flags(g->vertexFlags.GetItems()),
          slots(object->vertexSlots), count(std::min(slots, g->points.GetCount())), frontOnly(frontOnly),
          inside(inside)
    {
        store.assign(size_t(object->vertexSlots), kUnknown);
        marks = store.data();
    }

    unsigned char Keep(int i)
    {
        if (uint32_t(i) >= uint32_t(slots))
            return kExcluded;
        return marks[i] = Test(i);
    }

    unsigned char operator()(int i) const
    {
        // A corner naming no slot keeps its face out, as the screen index
        // leaves such a face out.
        if (uint32_t(i) >= uint32_t(slots))
            return kExcluded;
        const unsigned char m = marks[i];
        return m == kUnknown ? Test(i) : m;
    }

private:
    unsigned char Test(int i) const
    {
        if (i >= count)
            return kOutside;
        const MVertex& v = vertices[i];
        if (v.refCount == 0 || v.hidden || (frontOnly && !(flags[i] & MGEOM_VERTEX_FRONT)))
            return kOutside;
        return inside(points[i], flags[i]);
    }

    const MVertex* vertices;
    const MPoint* points;
    const MGeomVertex* flags;
    int slots;
    int count;
    bool frontOnly;
    const Inside& inside;
    unsigned char* marks = nullptr;
};

// Bit c for corner c: inside, and excluded.
struct CornerMarks {
    unsigned in = 0;
    unsigned excluded = 0;
};

// n is 1 to 4. Without a loop: corners past n repeat corner 0 and are
// masked off.
template <typename Marks>
CornerMarks MarksOf(const MFace& face, int n, const Marks& marks)
{
    const int* index = face.index;
    const unsigned m0 = marks(index[0]);
    const unsigned m1 = n > 1 ? marks(index[1]) : m0;
    const unsigned m2 = n > 2 ? marks(index[2]) : m0;
    const unsigned m3 = n > 3 ? marks(index[3]) : m0;
    const unsigned used = (1u << n) - 1u;
    CornerMarks m;
    m.in = (unsigned(m0 == kInside) | unsigned(m1 == kInside) << 1 | unsigned(m2 == kInside) << 2 |
            unsigned(m3 == kInside) << 3) &
           used;
    m.excluded = (unsigned(m0 == kExcluded) | unsigned(m1 == kExcluded) << 1 | unsigned(m2 == kExcluded) << 2 |
                  unsigned(m3 == kExcluded) << 3) &
                 used;
    return m;
}

// Where the elements an area can select lie by the screen index: its
// vertices in the cells the area's box touches; faces with a corner in it
// in those cells widened by the largest reach of a face from its centre,
// or among the faces kept apart. Without an index every slot is looked at.
class AreaCandidates {
public:
    AreaCandidates(const MScreenIndex* index, const MBoundingBox2& area, int faceSlots,
                   std::vector<unsigned char>& store)
        : index(index)
    {
        if (!index) {
            store.assign(size_t(faceSlots), 1);
            wanted = store.data();
            return;
        }
        vx0 = index->CellX(area.min.x);
        vx1 = index->CellX(area.max.x);
        vy0 = index->CellY(area.min.y);
        vy1 = index->CellY(area.max.y);
        // A cell more each way: a face's centre is rounded from its box.
        const int fx0 = std::max(0, index->CellX(area.min.x - index->maxHalfX) - 1);
        const int fx1 = std::min(index->columns - 1, index->CellX(area.max.x + index->maxHalfX) + 1);
        const int fy0 = std::max(0, index->CellY(area.min.y - index->maxHalfY) - 1);
        const int fy1 = std::min(index->rows - 1, index->CellY(area.max.y + index->maxHalfY) + 1);
        store.assign(size_t(faceSlots), 0);
        wanted = store.data();
        // Rows of cells in parallel: a face lies in one cell.
        const auto rowBegin = [&](int cy) { return index->faceStart[index->Cell(fx0, cy)]; };
        const auto rowEnd = [&](int cy) { return index->faceStart[index->Cell(fx1, cy) + 1]; };
        ForRowRanges(fy0, fy1, rowBegin, rowEnd, [&](int k) {
            wanted[index->faceEntries[k]] = 1;
            return 0;
        });
        for (int k = 0; k < index->alwaysCount; ++k)
            wanted[index->always[k]] = 1;
    }

    // visit(i) for every vertex slot that may lie in the area, on several
    // threads, each slot once; the bits visit returns, joined.
    template <typename Visit>
    int ForEachVertex(int slots, const Visit& visit) const
    {
        if (!index)
            return JoinOverRanges(slots, kVerticesPerTask, [&](int from, int to) {
                int any = 0;
                for (int i = from; i < to; ++i)
                    any |= visit(i);
                return any;
            });
        const auto rowBegin = [&](int cy) { return index->vertexStart[index->Cell(vx0, cy)]; };
        const auto rowEnd = [&](int cy) { return index->vertexStart[index->Cell(vx1, cy) + 1]; };
        return ForRowRanges(vy0, vy1, rowBegin, rowEnd, [&](int k) { return visit(index->vertexEntries[k]); });
    }

    // Whether face f may have a corner in the area.
    bool MayHold(int f) const { return wanted[f] != 0; }
    // Replaces the candidate byte of face f by what applies to it; each
    // face by the one thread of its range.
    void Keep(int f, unsigned char bits) { wanted[f] = bits; }
    unsigned char Kept(int f) const { return wanted[f]; }

private:
    // each(k) for the entries rowBegin(cy) .. rowEnd(cy) of the rows of
    // cells from y0 to y1 (each row holds its cells' entries in one run),
    // in ranges of rows on the shared pool; the bits each returns, joined.
    template <typename Begin, typename End, typename Each>
    static int ForRowRanges(int y0, int y1, const Begin& rowBegin, const End& rowEnd, const Each& each)
    {
        const int rows = y1 - y0 + 1;
        int64_t entries = 0;
        for (int cy = y0; cy <= y1; ++cy)
            entries += std::max(0, rowEnd(cy) - rowBegin(cy));
        const int leastRows =
            int(std::max<int64_t>(1, int64_t(rows) * kVerticesPerTask / std::max<int64_t>(1, entries)));
        return JoinOverRanges(rows, leastRows, [&](int from, int to) {
            int any = 0;
            for (int cy = y0 + from; cy < y0 + to; ++cy)
                for (int k = rowBegin(cy), end = rowEnd(cy); k < end; ++k)
                    any |= each(k);
            return any;
        });
    }

    const MScreenIndex* index;
    int vx0 = 0, vx1 = -1, vy0 = 0, vy1 = -1;
    unsigned char* wanted = nullptr;
};

// The edges of a face that a rule counts, bit s for the edge from corner s;
// 0 when none.
template <typename Marks>
unsigned CountedEdges(const MFace& face, const Marks& marks, const AreaRule& rule)
{
    const int n = face.numVertex;
    if (n < 2 || n > 4)
        return 0;
    const CornerMarks m = MarksOf(face, n, marks);
    // Bit s of the next masks: corner s + 1, the last edge's back to 0.
    const unsigned inNext = (m.in >> 1) | ((m.in & 1u) << (n - 1));
    const unsigned exNext = (m.excluded >> 1) | ((m.excluded & 1u) << (n - 1));
    const unsigned sides = n == 2 ? 1u : (1u << n) - 1u;
    const unsigned counting = (rule.include ? m.in | inNext : m.in & inNext) & ~(m.excluded | exNext) & sides;
    return face.hidden ? 0u : counting;
}

// Selects or deselects the elements of one object by its vertex marks, the
// passes over vertices and faces cut into ranges on the shared pool. The
// object and the document are marked once at the end; the current undo
// level takes the whole selection once after every object is done, so the
// elements do not update it one by one.
template <typename Marks>
void ApplyToObject(MDocument* document, MObject* object, int objectIndex, const EditOption& option, Marks& marks,
                   AreaCandidates& candidates, const AreaRule& rule)
{
    if (!option.editVertex && !option.editEdge && !option.editFace)
        return;
    const MGeometry* g = object->GetCurrentGeometry();
    const bool frontOnly = option.frontOnly != 0;
    MVertex* vertices = object->vertices.GetItems();
    // The marks near the area first; selecting and deselecting vertices do
    // not depend on their order.
    int changes = candidates.ForEachVertex(object->vertexSlots, [&](int i) {
        if (marks.Keep(i) != kInside || !option.editVertex)
            return 0;
        return SelectVertexRecord(vertices[i], rule.deselect);
    });
    MFace* faces = object->faces.GetItems();
    const int faceSlots = object->faceSlots;
    const MGeomFace* faceFlags = g->faceFlags.GetItems();
    // A face the projection does not reach (the object grew since) is not
    // known to face the viewer.
    const int flagged = std::min(g->allocatedFaces, g->faceFlags.GetCount());
    const auto back = [&](int f) { return frontOnly && !(f < flagged && (faceFlags[f] & MGEOM_FACE_FRONT)); };
    const bool edges = option.editEdge && !option.editFace;
    // A rope's edge gives way to its twin when that is selected before it
    // in face order. The ranges then only keep each face's counted edges
    // (low four bits) and which of its edges were selected before (high
    // four), from which a second pass tells every edge's turn.
    const bool twins = edges && rule.rope && !rule.deselect && object->relationValid;
    const auto corners = [&](int f) { return std::clamp(int(faces[f].numVertex), 0, 4); };
    // Whether the edge that link names links back to edge s of face f, or
    // is none, or checks no twin of its own.
    const auto mutual = [&](int f, int s, const MEdgeLink& link) {
        if (link.face < 0 || link.face >= faceSlots || link.edge < 0 || link.edge >= corners(link.face) ||
            faces[link.face].numVertex <= 2)
            return true;
        const MEdgeLink back = faces[link.face].edgeLink[link.edge];
        return back.face == f && back.edge == s;
    };
    std::atomic<bool> oneWay{false};
    // With vertices alone no face is visited.
    const int visited = edges || option.editFace ? faceSlots : 0;
    changes |= JoinOverRanges(visited, kFacesPerTask, [&](int from, int to) {
        int any = 0;
        bool oneWayHere = false;
        for (int f = from; f < to; ++f) {
            if (!candidates.MayHold(f))
                continue;
            MFace& face = faces[f];
            const int n = face.numVertex;
            if (edges) {
                unsigned counting = CountedEdges(face, marks, rule);
                if (counting && n > 2 && back(f))
                    counting = 0;
                if (twins) {
                    unsigned before = 0;
                    for (int e = 0; counting && e < n; ++e) {
                        before |= unsigned(face.edgeSelect[e] != 0) << e;
                        if (n > 2 && (counting & (1u << e)) && !mutual(f, e, face.edgeLink[e]))
                            oneWayHere = true;
                    }
                    candidates.Keep(f, (unsigned char)(counting | before << 4));
                    continue;
                }
                for (int e = 0; e < 4; ++e)
                    if (counting & (1u << e))
                        any |= SelectLineRecord(face, e, rule.deselect);
                continue;
            }
            if (n < 1 || n > 4)
                continue;
            const CornerMarks m = MarksOf(face, n, marks);
            const bool all = m.in == (1u << n) - 1u;
            if (m.excluded || !(rule.include ? m.in != 0 : all) || face.hidden || back(f))
                continue;
            any |= SelectFaceRecord(face, rule.deselect);
        }
        if (oneWayHere)
            oneWay.store(true, std::memory_order_relaxed);
        return any;
    });
    if (twins && !oneWay.load(std::memory_order_relaxed)) {
        // Every twin names its edge back, so an edge's turn needs only what
        // was selected before: a twin after it in face order is as it was;
        // one before it was selected then, or counted and did not give way
        // to this edge, which it does only when this edge was selected
        // before. No range reads what another writes.
        const auto before = [&](int f, int e) {
            const unsigned kept = candidates.Kept(f);
            return (kept & 15u) ? ((kept >> (4 + e)) & 1u) != 0 : faces[f].edgeSelect[e] != 0;
        };
        const auto givesWay = [&](int f, int e) {
            const MEdgeLink link = faces[f].edgeLink[e];
            const int g = link.face, u = link.edge;
            if (g < 0 || g >= faceSlots || u < 0 || u >= corners(g))
                return false;
            if (g > f || (g == f && u >= e) || !((candidates.Kept(g) >> u) & 1u))
                return before(g, u);
            return faces[g].numVertex <= 2 || before(g, u) || !before(f, e);
        };
        changes |= JoinOverRanges(faceSlots, kFacesPerTask, [&](int from, int to) {
            int any = 0;
            for (int f = from; f < to; ++f) {
                const unsigned counting = candidates.Kept(f) & 15u;
                if (!counting)
                    continue;
                MFace& face = faces[f];
                for (int e = 0; e < 4; ++e)
                    if ((counting & (1u << e)) && !(face.numVertex > 2 && givesWay(f, e)))
                        any |= SelectLineRecord(face, e, false);
            }
            return any;
        });
    } else if (twins) {
        for (int f = 0; f < faceSlots; ++f) {
            const unsigned counting = candidates.Kept(f) & 15u;
            if (!counting)
                continue;
            MFace& face = faces[f];
            for (int e = 0; e < 4; ++e) {
                if (!(counting & (1u << e)))
                    continue;
                if (face.numVertex > 2) {
                    const MEdgeLink link = face.edgeLink[e];
                    if (link.face >= 0 && document->isSelectLine(MSelectLine{objectIndex, link.face, link.edge}))
                        continue;
                }
                changes |= SelectLineRecord(face, e, false);
            }
        }
    }
    if (changes & kSelectRecordChanged)
        object->SetSelectionChanged();
    if (changes & kSelectDocumentChanged)
        document->selectionChanged = true;
}

// A corner clipped nearer than the camera's near plane has no screen point
// of its own (the projection stores the view centre), so it must not count
// and must keep its faces and edges out too.
bool BehindCamera(const MPoint& p, MGeomVertex flags)
{
    return (flags & MGEOM_VERTEX_CLIPPED) && p.z < 1.0f;
}

} // namespace

// --- rubber band ------------------------------------------------------------------

void CommandProcess::ToggleRectBars(int x0, int y0, int x1, int y1)
{
    MPaneOverlay* dc = view.dc;
    if (!dc)
        return;
    const int width = x1 - x0 + 1, height = y1 - y0 + 1;
    dc->ToggleBar(x0, y0, width, 1);
    dc->ToggleBar(x0, y1, width, 1);
    dc->ToggleBar(x0, y0, 1, height);
    dc->ToggleBar(x1, y0, 1, height);
}

void CommandProcess::BeginRect()
{
    rubberRect.left = view.pressPoint.x;
    rubberRect.top = view.pressPoint.y;
    DrawRect();
}

void CommandProcess::DrawRect()
{
    const int x0 = std::min(rubberRect.left, view.curPoint.x), x1 = std::max(rubberRect.left, view.curPoint.x);
    const int y0 = std::min(rubberRect.top, view.curPoint.y), y1 = std::max(rubberRect.top, view.curPoint.y);
    rubberRect.right = view.curPoint.x;
    rubberRect.bottom = view.curPoint.y;
    if (UseObjectRubberBand()) {
        MObject* band = NewRubberBand(document);
        if (band) {
            const MScene* scene = document->currentScene;
            band->AddVertex(scene->PixelToWorld(x0, y0, kRubberDepth));
            band->AddVertex(scene->PixelToWorld(x1, y0, kRubberDepth));
            band->AddVertex(scene->PixelToWorld(x1, y1, kRubberDepth));
            band->AddVertex(scene->PixelToWorld(x0, y1, kRubberDepth));
            for (int i = 0; i < 4; ++i)
                band->AddFace4(2, i, (i + 1) % 4, 0, 0);
        }
        result.redrawMask |= EditCallbackInfo::kRedrawActive;
        return;
    }
    ToggleRectBars(x0, y0, x1, y1);
}

void CommandProcess::EraseRect()
{
    if (UseObjectRubberBand()) {
        DeleteRubberBand(document);
        result.redrawMask |= EditCallbackInfo::kRedrawActive;
        return;
    }
    ToggleRectBars(std::min(rubberRect.left, rubberRect.right), std::min(rubberRect.top, rubberRect.bottom),
                   std::max(rubberRect.left, rubberRect.right), std::max(rubberRect.top, rubberRect.bottom));
}

void CommandProcess::UpdateRect()
{
    EraseRect();
    DrawRect();
}

void CommandProcess::EndRect()
{
    EraseRect();
    SelectRect();
}

void CommandProcess::BeginRope()
{
    ropePoints.SetCount(0);
    const MPoint p = document->currentScene->PixelToScreen(view.curPoint.x, view.curPoint.y, 0.0f);
    ropePoints.Add(MPoint2{p.x, p.y});
}

void CommandProcess::AddRopePoint()
{
    const int n = ropePoints.GetCount();
    if (n == 0)
        return;
    const MScene* scene = document->currentScene;
    const MPoint p = scene->PixelToScreen(view.curPoint.x, view.curPoint.y, 0.0f);
    const MPoint2 q = ropePoints[n - 1];
    if (std::abs(q.x - p.x) + std::abs(q.y - p.y) <= 3.5f)
        return;
    if (UseObjectRubberBand()) {
        MObject* band = NewRubberBand(document);
        if (band) {
            for (const MPoint2& r : ropePoints)
                band->AddVertex(scene->ViewToWorld(scene->ScreenToView(MPoint{r.x, r.y, kRubberDepth})));
            band->AddVertex(scene->PixelToWorld(view.curPoint.x, view.curPoint.y, kRubberDepth));
            for (int i = 0; i < n; ++i)
                band->AddFace4(2, i, i + 1, 0, 0);
        }
        result.redrawMask |= EditCallbackInfo::kRedrawActive;
    } else if (view.dc) {
        const int qx = int(std::lround(q.x)) + scene->centerX;
        const int qy = scene->centerY - int(std::lround(q.y));
        view.dc->DrawLine(qx, qy, view.curPoint.x, view.curPoint.y, gIniInfo.ColorTemp);
    }
    // A point that cannot be stored is left out; the rope stays usable.
    ropePoints.Add(MPoint2{p.x, p.y});
}

void CommandProcess::EndRope()
{
    if (ropePoints.GetCount() > 2) {
        const MPoint2 first = ropePoints[0], second = ropePoints[1];
        if (ropePoints.Add(first) && ropePoints.Add(second))
            SelectRope();
    }
    if (DeleteRubberBand(document))
        result.redrawMask |= EditCallbackInfo::kRedrawActive;
    ropePoints.SetCount(0);
}

// --- selections -----------------------------------------------------------------

namespace {

// Whether the index was made from a projection of every slot the object
// has: one that grew since sends the selection through all slots.
bool IndexCovers(const MObject* object, const MGeometry* g)
{
    return std::min({g->allocatedVertices, g->points.GetCount(), g->vertexFlags.GetCount()}) >= object->vertexSlots &&
           std::min(g->allocatedFaces, g->faceFlags.GetCount()) >= object->faceSlots;
}

template <typename Inside>
void SelectArea(CommandProcess& tool, const MBoundingBox2& area, const Inside& inside, bool rope)
{
    MDocument* document = tool.document;
    const EditOption& option = tool.option;
    const AreaRule rule{tool.IsIncludeModifier(), option.ctrlKey != 0, rope};
    if (!option.shiftKey && !option.ctrlKey)
        document->clearSelect(15);
    const int filter = kIterateVisible | kIterateUnlocked | (option.currentObjectOnly ? kIterateCurrent : 0);
    MScene* scene = document->currentScene;
    for (MObjectIterator it(document, filter); !it.IsEnd(); it.Advance()) {
        MObject* object = it.GetObject();
        if (!EnsureObjectProjection(object, scene, option.frontOnly ? 10 : 2))
            continue;
        if (rope && !rule.deselect && option.editEdge && !option.editFace)
            object->UpdateRelation(false);
        const MGeometry* g = object->GetCurrentGeometry();
        const MScreenIndex* index = IndexCovers(object, g) ? GetScreenIndex(object) : nullptr;
        AreaCandidates candidates(index, area, object->faceSlots, tool.areaFaces);
        VertexMarks<Inside> marks(object, g, option.frontOnly != 0, inside, tool.areaMarks);
        ApplyToObject(document, object, it.index, option, marks, candidates, rule);
    }
    document->UpdateCurrentUndo(true);
    tool.result.redrawMask = EditCallbackInfo::kRedrawAll;
}

} // namespace

void CommandProcess::SelectRect()
{
    if (view.pressPoint == view.curPoint)
        return;
    const MScene* scene = document->currentScene;
    const int x0 = std::min(view.pressPoint.x, view.curPoint.x), x1 = std::max(view.pressPoint.x, view.curPoint.x);
    const int y0 = std::min(view.pressPoint.y, view.curPoint.y), y1 = std::max(view.pressPoint.y, view.curPoint.y);
    MBoundingBox box;
    box.Extend(scene->PixelToScreen(x0, y1, 0.0f));
    box.Extend(scene->PixelToScreen(x1, y0, 0.0f));
    SelectArea(
        *this, MBoundingBox2(box.min.x, box.min.y, box.max.x, box.max.y),
        [&](const MPoint& p, MGeomVertex flags) {
            if (BehindCamera(p, flags))
                return kExcluded;
            return box.ContainsXY(p) ? kInside : kOutside;
        },
        false);
}

void CommandProcess::SelectRope()
{
    const RopeTest rope(ropePoints);
    SelectArea(
        *this, rope.Bounds(),
        [&](const MPoint& p, MGeomVertex flags) {
            const bool in = !(flags & MGEOM_VERTEX_CLIPPED) && rope.Contains(p.x, p.y);
            return in ? kInside : kOutside;
        },
        true);
}
