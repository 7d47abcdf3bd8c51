// The sculpt tool's automatic subdivision: faces near the brush segment are
// split until their edges are short against the brush radius, and the edges
// that came out too short are merged again.
#include "tools/modelling/sculpt_subdivide.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>
#include <unordered_map>
#include <vector>

#include "foundation/geometry_queries.h"
#include "model/object.h"
#include "settings/settings_record.h"
#include "tools/modelling/command_sculpt_process.h"
#include "tools/symmetry.h"

namespace {

// Long edges near the brush get a new vertex, and the faces around them are rebuilt from fixed
// patterns, in up to eight passes run by AutoSubdivide. In a pass, vertices are added first and
// entered in the split-edge table; only then does ReplaceSplitFace look up the edges of the marked
// faces, so two faces that share an edge find the same vertex. CollapseShortEdges then merges what
// came out too short among the new faces. The table, the distances and the marks are kept in the
// scratch lists from pass to pass, and the stroke weights, when present, grow along with the
// vertices.
constexpr SubdivEdgeHash kEmptyEdge{-1, -1, -1, 0.0f};

} // namespace

bool SubdivEdgeTable::Init(int vertexCount, int faceCount)
{
    // Clears just the heads the last pass filled, so a small change on a large mesh does not pay
    // for a sweep over all heads. The bound covers a heads list that has become shorter since.
    for (int i : usedHeads)
        if (i < heads.GetCount())
            heads[i] = kEmptyEdge;
    usedHeads.SetCount(0);
    if (!GrowTo(heads, vertexCount, kEmptyEdge))
        return false;
    headCount = vertexCount;
    // Old overflow entries need no clearing: nothing points to them once the heads are empty, and
    // Insert overwrites them from 0 up.
    overflowUsed = 0;
    // The overflow room grows as it is used, up to its limit.
    overflowLimit = int(std::min<int64_t>(4 * int64_t(faceCount), INT32_MAX));
    // With 1000 faces the limit is 4000 entries and 1024 are reserved at once. If even that fails,
    // the limit drops to 2000 and Insert still tries to grow the list entry by entry.
    if (!overflow.Reserve(std::min(overflowLimit, 1024)))
        overflowLimit = std::min<int64_t>(2 * int64_t(faceCount), INT32_MAX);
    return true;
}

// The order of a and b does not matter, since the lower index picks the head and the higher one is
// compared along the chain. A vertex added after Init lies past headCount and so has no entry.
const SubdivEdgeHash* SubdivEdgeTable::Find(int a, int b) const
{
    const int low = std::min(a, b), high = std::max(a, b);
    if (low < 0 || low >= headCount || heads[low].high < 0)
        return nullptr;
    for (const SubdivEdgeHash* e = &heads[low];; e = &overflow[e->next]) {
        if (e->high == high)
            return e;
        if (e->next < 0)
            return nullptr;
    }
}

// An empty head is room enough, even with the overflow used up; otherwise one more overflow entry
// must fit under the limit. It does not promise that memory for that entry can be had, so Insert
// can still fail.
bool SubdivEdgeTable::HasRoom(int a, int b) const
{
    const int low = std::min(a, b);
    return low >= 0 && low < headCount && (heads[low].high < 0 || overflowUsed < overflowLimit);
}

// Does not look for an entry the edge may already have; callers ask Find first, or the edge would
// be chained twice and the later entry never found.
bool SubdivEdgeTable::Insert(int a, int b, int vertex, float t)
{
    const int low = std::min(a, b), high = std::max(a, b);
    if (!HasRoom(a, b))
        return false;
    // The place is stored from the lower end whatever the order of the call: Insert(7, 3, v, 0.25)
    // goes under head 3 with high 7 and t 0.75.
    const SubdivEdgeHash entry{high, vertex, -1, a == low ? t : 1.0f - t};
    if (heads[low].high < 0) {
        heads[low] = entry;
        // The head must be on the used list, as Init finds the heads to clear only there; one left
        // off would carry its edge into the next pass.
        if (!usedHeads.Add(low)) {
            // Cleared by hand when the list of used heads cannot grow.
            heads[low] = kEmptyEdge;
            return false;
        }
        return true;
    }
    // The list is longer than overflowUsed when an earlier pass used more entries; those are taken
    // again before the list grows.
    if (overflowUsed == overflow.GetCount() ? !overflow.Add(entry) : false)
        return false;
    overflow[overflowUsed] = entry;
    SubdivEdgeHash* last = &heads[low];
    while (last->next >= 0)
        last = &overflow[last->next];
    // Linked in last, after the entry itself is complete with next = -1, so the chain keeps its
    // end.
    last->next = overflowUsed++;
    return true;
}

void SubdivEdgeTable::Free()
{
    heads.SetCount(0);
    overflow.SetCount(0);
    usedHeads.SetCount(0);
    // With headCount 0, Find returns null and Insert false until the next Init.
    headCount = overflowUsed = overflowLimit = 0;
}

void SculptScratch::Free()
{
    for (MVector<float>& list : floats)
        list.SetCount(0);
    points.SetCount(0);
    sums.SetCount(0);
    counts.SetCount(0);
    distances.SetCount(0);
    marks.SetCount(0);
    table.Free();
}

int FindSplitVertex(const SubdivEdgeTable& table, int a, int b)
{
    const SubdivEdgeHash* e = table.Find(a, b);
    return e ? e->vertex : -1;
}

namespace {

// A corner of a replacement face: an old corner, the vertex on the edge
// that starts there, or the centre of a quad.
enum : int { kCorner = 0, kMid = 4, kCentre = 8 };

// A pattern of up to four faces, each with its corner count and its corner references. References
// are relative to a starting corner, so one pattern serves each rotation of the same split.
struct Shape {
    int faces;
    int corners[4];
    int refs[4][4];
};

// Averages each of the four 8-bit channels by itself, so no channel carries into the next. The
// division rounds down: 255 and 0 give 127.
uint32_t MeanColour(const uint32_t* colours, int n)
{
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        uint32_t sum = 0;
        for (int i = 0; i < n; ++i)
            sum += (colours[i] >> shift) & 0xFF;
        out |= (sum / uint32_t(n)) << shift;
    }
    return out;
}

// The replacement faces of a face with n corners whose split edges are the
// bits of mask, the references relative to corner k (returned in *k).
bool ReplacementShape(int n, unsigned mask, Shape* shape, int* k)
{
    // Bit e stands for the edge from corner e to corner e + 1. The mask must not be 0, as
    // __builtin_ctz has no defined result for it; ReplaceSplitFace returns before the call in that
    // case.
    const auto is = [mask, n](int e) { return (mask >> (e % n)) & 1u; };
    const int split = __builtin_popcount(mask);
    const int first = __builtin_ctz(mask);
    if (n == 3) {
        if (split == 1) {
            *k = first;
            *shape = Shape{2, {3, 3}, {{1, 2, kMid + 0}, {2, 0, kMid + 0}}};
        } else if (split == 2) {
            *k = !is(0) ? 0 : !is(1) ? 1 : 2;
            *shape = Shape{2, {4, 3}, {{0, 1, kMid + 1, kMid + 2}, {2, kMid + 2, kMid + 1}}};
        } else {
            *k = 0;
            *shape = Shape{4,
                           {3, 3, 3, 3},
                           {{0, kMid + 0, kMid + 2}, {1, kMid + 1, kMid + 0}, {2, kMid + 2, kMid + 1},
                            {kMid + 0, kMid + 1, kMid + 2}}};
        }
        return true;
    }
    // Patterns exist for triangles and quads only. For a quad, the shape depends on how many edges
    // are split and, with two, on whether they are opposite or adjacent.
    if (n != 4)
        return false;
    switch (split) {
    case 1:
        *k = first;
        *shape = Shape{3, {3, 3, 3}, {{0, kMid + 0, 3}, {1, 2, kMid + 0}, {2, 3, kMid + 0}}};
        return true;
    // Two opposite edges cut the quad into two quads. Two adjacent ones cut off the corner between
    // them and leave a quad and a triangle.
    case 2:
        *k = first;
        // Edges 0 and 3 are adjacent too, but the lowest set bit is 0 and the corner between them
        // is 0, not 1, so mask 9 has a pattern of its own.
        if (is(first + 2))
            *shape = Shape{2, {4, 4}, {{3, 0, kMid + 0, kMid + 2}, {1, 2, kMid + 2, kMid + 0}}};
        else if (mask == 0x9u)
            *shape = Shape{3, {3, 4, 3}, {{0, kMid + 0, kMid + 3}, {1, 3, kMid + 3, kMid + 0}, {1, 2, 3}}};
        else
            *shape = Shape{3, {3, 4, 3}, {{1, kMid + 1, kMid + 0}, {0, kMid + 0, kMid + 1, 2}, {0, 2, 3}}};
        return true;
    case 3:
        *k = !is(0) ? 0 : !is(1) ? 1 : !is(2) ? 2 : 3;
        *shape = Shape{4,
                       {4, 3, 3, 3},
                       {{0, 1, kMid + 1, kMid + 3}, {2, kMid + 2, kMid + 1}, {3, kMid + 3, kMid + 2},
                        {kMid + 1, kMid + 2, kMid + 3}}};
        return true;
    default:
        *k = 0;
        *shape = Shape{4,
                       {4, 4, 4, 4},
                       {{0, kMid + 0, kCentre, kMid + 3},
                        {1, kMid + 1, kCentre, kMid + 0},
                        {2, kMid + 2, kCentre, kMid + 1},
                        {3, kMid + 3, kCentre, kMid + 2}}};
        return true;
    }
}

// The corners a face keeps when gone becomes keep, as MergeVertexInFace
// leaves them; none when the face folds away.
int MergedCorners(const MFace& face, int keep, int gone, int* out)
{
    // A face without gone comes back unchanged, and one with gone but not keep has just that
    // corner renamed. Only a face with both loses a corner.
    const int n = face.numVertex;
    const int* end = face.index + n;
    const int i = int(std::find(face.index, end, gone) - face.index);
    std::copy(face.index, end, out);
    if (i == n)
        return n;
    out[i] = keep;
    if (std::find(face.index, end, keep) == end)
        return n;
    // A triangle with both ends folds to a line, and so does a quad where the two are opposite
    // corners.
    if (n < 4 || face.index[(i + 2) % 4] == keep)
        return 0;
    // Keep next to gone: the two meet in a triangle of keep and the others.
    const int from = face.index[(i + 1) % 4] == keep ? (i + 2) % 4 : (i + 1) % 4;
    // The winding is kept: for corners 5, 6, 7, 8 with keep 5 and gone 6, the result is 5, 7, 8.
    out[0] = keep;
    out[1] = face.index[from];
    out[2] = face.index[(from + 1) % 4];
    return 3;
}

// Counts, per neighbour, the edges from vertex at in a face of n corners.
void CountEdgesAt(std::unordered_map<int, int>& counts, const int* index, int n, int at)
{
    for (int c = 0; c < n && n >= 2; ++c)
        if (index[c] == at) {
            // In a face of two corners the next and previous neighbour are the same edge, which
            // must count once.
            const int next = index[(c + 1) % n], prev = index[(c + n - 1) % n];
            ++counts[next];
            if (prev != next)
                ++counts[prev];
        }
}

// Whether merging gone into keep leaves no face twice and no edge at keep
// with more than two faces where neither vertex had one: merging the ends
// of an edge that share another neighbour pinches the surface and stacks
// faces back to back.
bool MergeKeepsMeshSound(const MObject& object, int keep, int gone)
{
    // A face as it would be after the merge; changed tells that it held gone and so got new
    // corners.
    struct Corners {
        int n;
        int index[4];
        bool changed;
    };
    std::vector<Corners> after;
    std::unordered_map<int, int> atKeep, atGone, merged;
    // Both vertices' faces are gathered, each once: a face with keep and gone is in both lists and
    // is taken from gone's. Nothing in the object is altered here, so a refused merge leaves no
    // trace.
    for (const int v : {keep, gone}) {
        const MRelateFaceForVertex& list = object.faceLists[v];
        for (int e = 0; e < list.count; ++e) {
            const MFace& face = object.faces[list.faces()[e]];
            const int* end = face.index + face.numVertex;
            CountEdgesAt(v == keep ? atKeep : atGone, face.index, face.numVertex, v);
            const bool hasGone = std::find(face.index, end, gone) != end;
            if (v == keep && hasGone)
                continue;  // its merged form comes from gone's list
            Corners c{0, {}, hasGone};
            c.n = MergedCorners(face, keep, gone, c.index);
            if (c.n > 0)
                after.push_back(c);
        }
    }
    for (const Corners& c : after)
        CountEdgesAt(merged, c.index, c.n, keep);
    // Say both ends have two faces on their edge to neighbour N. If N is the tip of a triangle
    // between them, that triangle folds away and two faces remain, which passes. If N is joined to
    // both without such a triangle, four faces would meet at one edge, and the merge is refused.
    // An edge that already had more than two faces is no reason to refuse unless the count rises.
    for (const auto& [neighbour, count] : merged)
        if (count > 2 && count > std::max(atKeep[neighbour], atGone[neighbour]))
            return false;
    // Only pairs with at least one changed face count, so doubles that were there before do not
    // block the merge. The corner order is ignored, which also finds faces lying back to back.
    for (size_t i = 0; i < after.size(); ++i)
        for (size_t j = 0; j < after.size(); ++j)
            if (i != j && after[i].changed && after[i].n == after[j].n &&
                std::is_permutation(after[i].index, after[i].index + after[i].n, after[j].index))
                return false;
    return true;
}

} // namespace

// Looks at the edges of faces first to end - 1, narrowed by mask when there is one, and merges
// those shorter than minLength into their lower-numbered vertex at the midpoint. The kept vertices
// go to the caller's list, possibly more than once, because their positions have changed. Returns
// whether anything was merged.
bool CommandSculptProcess::CollapseShortEdges(MObject* object, int first, int end, const unsigned char* mask,
                                              float minLength, MVector<int>* kept)
{
    // Each merge is made at once, so that the next one is judged on the
    // mesh as it stands; the corners of a face are read as they were when
    // its turn came, through the forwarding of the vertices merged since.
    // Forwarding of the removed vertices only: a pass merges few of them,
    // and a list over every slot would cost a large mesh more than the rest.
    std::unordered_map<int, int> forward;
    const auto final = [&forward](int v) {
        // Follows chains: after 9 went into 5 and 5 into 2, 9 gives 2. Each step leads to a lower
        // index, as the lower one is kept, so the walk ends.
        for (auto it = forward.find(v); it != forward.end(); it = forward.find(v))
            v = it->second;
        return v;
    };
    // The weights are used only if the list covers each vertex slot, so the indexing below needs
    // no further checks.
    float* w = strokeWeights && strokeWeights->GetCount() >= object->vertexSlots ? strokeWeights->GetItems() : nullptr;
    const float limit = minLength * minLength;
    bool merged = false;
    try {
        std::vector<int32_t> faces;
        for (int f = std::max(first, 0); f < end && f < object->faceSlots; ++f) {
            if (mask && !mask[f])
                continue;
            // A copy, since the merges below edit the faces of the object, this one among them.
            const MFace face = object->faces[f];
            const int n = face.numVertex;
            for (int k = 0; k < n && n >= 2; ++k) {
                const int a = final(face.index[k]), b = final(face.index[(k + 1) % n]);
                // Corners that an earlier merge has brought together are no edge any more. The
                // negated comparison also leaves out an edge whose length is not a number.
                if (a == b || !((object->vertices[a].pos - object->vertices[b].pos).LengthSquared() < limit))
                    continue;
                const int keep = std::min(a, b), gone = std::max(a, b);
                if (!MergeKeepsMeshSound(*object, keep, gone))
                    continue;
                const MRelateFaceForVertex& list = object->faceLists[gone];
                // The face list is copied before any face is edited, so the loop over it does not
                // depend on a list that the merges may change.
                faces.assign(list.faces(), list.faces() + list.count);
                object->SetVertexPos(keep, (object->vertices[a].pos + object->vertices[b].pos) * 0.5f);
                forward[gone] = keep;
                // The weight is averaged just as the position is, while the entry of gone still
                // holds its own value.
                if (w)
                    w[keep] = (w[keep] + w[gone]) * 0.5f;
                if (kept)
                    kept->Add(keep);
                for (int g : faces)
                    object->MergeVertexInFace(g, keep, gone, false, true, nullptr);
                object->DeleteVertexImmediate(gone);
                merged = true;
            }
        }
    } catch (const std::bad_alloc&) {
        // What was merged stays merged; the rest of the edges stay.
    }
    return merged;
}

// Returns the new vertex, -2 when the weights cannot grow, or what AddVertex returned on failure.
// The weight is appended, so it belongs to v only while the list is as long as the vertex slots;
// AutoSubdivide brings it to that length before the first pass.
int CommandSculptProcess::AddWeightedVertex(MObject* object, const MPoint& p, float weight)
{
    MVector<float>* weights = strokeWeights;
    // Room is made before the vertex is added, so a failure here leaves no vertex without its
    // weight. A full list of 4096 grows to hold 7168.
    if (weights && weights->GetCount() == weights->GetCapacity() &&
        !weights->Reserve(weights->GetCount() + weights->GetCount() / 2 + 1024)) {
        result.errorFlags |= EditCallbackInfo::kErrorMemory;
        return -2;
    }
    const int v = object->AddVertex(p);
    if (v >= 0 && weights)
        weights->Add(weight);
    return v;
}

// Builds the new faces from the table entries of f's edges and then deletes f. False means that f
// was left in place: it has no split edge, no pattern, or its centre vertex could not be added.
bool CommandSculptProcess::ReplaceSplitFace(MObject* object, int f, const SubdivEdgeTable& table, int* firstNew,
                                            int* endNew, bool* outOfMemory)
{
    // The corners, UVs and colours are read from this copy while faces are added to the object.
    const MFace old = object->faces[f];
    const int n = old.numVertex;
    if (n <= 2)
        return false;
    int mid[4] = {-1, -1, -1, -1};
    float midT[4] = {0, 0, 0, 0};
    unsigned mask = 0;
    for (int k = 0; k < n; ++k) {
        const int a = old.index[k], b = old.index[(k + 1) % n];
        const SubdivEdgeHash* e = table.Find(a, b);
        if (!e)
            continue;
        mid[k] = e->vertex;
        // The table counts t from the lower index, the face from its corner k. An entry with t
        // 0.75 on edge (3, 7) is 0.25 when the face runs from 7 to 3.
        midT[k] = a < b ? e->t : 1.0f - e->t;
        mask |= 1u << k;
    }
    Shape shape;
    int k0 = 0;
    if (mask == 0 || !ReplacementShape(n, mask, &shape, &k0))
        return false;
    int centreVertex = -1;
    // Only a quad with all four edges split needs a vertex inside, placed at the mean of its old
    // corners with the mean of their weights.
    if (n == 4 && mask == 0xFu) {
        MPoint c;
        float w = 0.0f;
        for (int k = 0; k < 4; ++k) {
            c += object->vertices[old.index[k]].pos;
            w += WeightOf(old.index[k]);
        }
        centreVertex = AddWeightedVertex(object, c * 0.25f, w * 0.25f);
        if (centreVertex == -2)
            *outOfMemory = true;
        if (centreVertex < 0)
            return false;
    }
    // Index, UV and colour of each kind of corner. A vertex on an edge takes
    // the UV at its place along the edge.
    const auto resolve = [&](int ref, int* index, MCoordinate* uv, uint32_t* colour) {
        if (ref == kCentre) {
            *index = centreVertex;
            MCoordinate sum;
            for (int k = 0; k < 4; ++k) {
                sum.u += old.uv[k].u;
                sum.v += old.uv[k].v;
            }
            *uv = MCoordinate{sum.u * 0.25f, sum.v * 0.25f};
            *colour = MeanColour(old.color, 4);
        } else if (ref >= kMid) {
            // Turns the relative reference back to an edge of the old face: in a triangle with k0
            // = 2, kMid + 2 is edge (2 + 2) % 3 = 1, from corner 1 to corner 2.
            const int k = (ref - kMid + k0) % n, k1 = (k + 1) % n;
            const float t = midT[k];
            *index = mid[k];
            *uv = MCoordinate{old.uv[k].u * (1.0f - t) + old.uv[k1].u * t,
                              old.uv[k].v * (1.0f - t) + old.uv[k1].v * t};
            // Unlike the UV, the colour is an even mean of the two ends wherever the vertex lies.
            const uint32_t ends[2] = {old.color[k], old.color[k1]};
            *colour = MeanColour(ends, 2);
        } else {
            const int k = (ref + k0) % n;
            *index = old.index[k];
            *uv = old.uv[k];
            *colour = old.color[k];
        }
    };
    *firstNew = *endNew = -1;
    for (int s = 0; s < shape.faces; ++s) {
        int index[4];
        MCoordinate uv[4];
        uint32_t colour[4];
        for (int c = 0; c < shape.corners[s]; ++c)
            resolve(shape.refs[s][c], &index[c], &uv[c], &colour[c]);
        const int g = object->AddFace(shape.corners[s], index);
        if (g < 0)
            continue;
        // Taken only after AddFace, and fetched anew for each face, so the reference does not
        // outlive a growth of the face list.
        MFace& nf = object->faces[g];
        nf.material = old.material;
        nf.hidden = old.hidden;
        nf.select = old.select;
        for (int c = 0; c < shape.corners[s]; ++c) {
            nf.uv[c] = uv[c];
            nf.color[c] = colour[c];
        }
        if (*firstNew < 0)
            *firstNew = g;
        *endNew = g + 1;
    }
    // Deleted last, so that the old corners are still held by a face while the new ones are built.
    object->DeleteFace(f, false);
    return true;
}

// Without a stroke, or for a vertex past the end of the list, the weight is 0.
float CommandSculptProcess::WeightOf(int vertex) const
{
    return strokeWeights && vertex < strokeWeights->GetCount() ? (*strokeWeights)[vertex] : 0.0f;
}

// Returns whether any face was replaced. The picked face and its mirror are refined whatever their
// distance, so a brush inside a large face, far from its corners, still has an effect. Passes end
// early when nothing is replaced or memory runs out.
bool CommandSculptProcess::AutoSubdivide(MObject* object, int face, const MPoint& centre, float level, bool symmetric)
{
    const float R = worldRadius;
    const float tolerance = gIniInfo.SymmetryDistance;
    int mirrorFace = symmetric && face >= 0 ? FindMirrorFace(object, face, nullptr, tolerance) : -1;
    // Without a stroke the new vertices carry no weights.
    MVector<float>* weights = strokeWeights;
    // The weights must match the vertex slots one to one before vertices are added; entries gained
    // here start at 0.
    if (weights && weights->GetCount() != object->vertexSlots) {
        const int had = weights->GetCount();
        if (!weights->SetCount(object->vertexSlots))
            return false;
        std::fill(weights->begin() + std::min(had, weights->GetCount()), weights->end(), 0.0f);
    }
    MVector<float>& distances = scratch.distances;
    MVector<uint8_t>& marks = scratch.marks;
    SubdivEdgeTable& table = scratch.table;
    MVector<int> recompute;
    int firstFace = 0, firstVertex = 0;
    bool replacedAny = false;
    const auto distanceOf = [&](int v) {
        SculptDistanceJob job{object->vertices.GetItems(), v, v + 1, distances.GetItems(), centre, lastDabPoint,
                              symmetric};
        ComputeSegmentDistances(&job);
    };
    for (int pass = 0; pass < 8; ++pass) {
        // The slot counts are frozen for the pass: vertices from V and faces from F on are its own
        // additions, and become the starting range of the next pass.
        const int V = object->vertexSlots, F = object->faceSlots;
        if (!table.Init(V, F) || !GrowTo(distances, V, std::numeric_limits<float>::max()))
            break;
        // Merges may have moved older vertices whose stored distance is now stale. Those from
        // firstVertex on are measured in the split run below anyway.
        for (int v : recompute)
            if (v < firstVertex)
                distanceOf(v);
        recompute.SetCount(0);
        ComputeDistancesSplit(worker, gIniInfo.ProcessorCount, object->vertices.GetItems(), firstVertex, V,
                              distances.GetItems(), centre, lastDabPoint, symmetric);

        if (!GrowTo(marks, F, uint8_t(0)))
            break;
        // An empty range to begin with, so the replacement and the clearing do nothing when no
        // face is marked.
        int lowMark = F, highMark = -1;
        bool outOfMemory = false;
        for (int f = firstFace; f < F && !outOfMemory; ++f) {
            const MFace& fc = object->faces[f];
            if ((fc.numVertex != 3 && fc.numVertex != 4) || fc.hidden)
                continue;
            float L = 1.0f;
            if (f != face && f != mirrorFace) {
                float m = std::numeric_limits<float>::max();
                for (int k = 0; k < fc.numVertex; ++k)
                    m = std::min(m, distances[fc.index[k]]);
                // The nearest corner decides: inside the radius the full fineness applies, out to
                // 1.5 radii edges may be twice as long, and beyond that the face is left alone.
                // With level 0.5 and R 10, edges from 5 up are split inside and from 10 up in the
                // ring from 10 to 15.
                if (m < R)
                    L = 1.0f;
                else if (m < 1.5f * R)
                    L = 2.0f;
                else
                    continue;
            }
            const float threshold = level * L * R;
            const int n = fc.numVertex;
            for (int k = 0; k < n; ++k) {
                const int a = object->faces[f].index[k], b = object->faces[f].index[(k + 1) % n];
                const MPoint pa = object->vertices[a].pos, pb = object->vertices[b].pos;
                const float lengthSq = (pb - pa).LengthSquared();
                // An edge found in the table was already split from a neighbouring face in this
                // pass.
                if (lengthSq < threshold * threshold || table.Find(a, b))
                    continue;
                // Asked before the vertex is added, so that a full table does not leave a vertex
                // with no edge to belong to.
                if (!table.HasRoom(a, b))
                    continue;
                const float length = std::sqrt(lengthSq);
                MPoint p = (pa + pb) * 0.5f;
                float t = 0.5f;
                if (length > R) {
                    MPoint nearest;
                    float s = 0.0f;
                    const float d = GetSegmentDistance(centre, pa, pb, &nearest, &s);
                    // Splits at the point nearest the brush only if it lies within the radius and
                    // both parts are at least R long; otherwise in the middle. With R 10 and an
                    // edge of 30, s = 0.4 gives parts of 12 and 18 and is taken, while s = 0.2
                    // would leave a part of 6. An edge shorter than 2R is therefore halved.
                    if (!(d > R || length * s < R || length * (1.0f - s) < R)) {
                        p = nearest;
                        t = s;
                    }
                }
                const float weight = (1.0f - t) * WeightOf(a) + t * WeightOf(b);
                const int v = AddWeightedVertex(object, p, weight);
                if (v == -2) {
                    outOfMemory = true;
                    break;
                }
                if (v < 0)
                    continue;
                if (!table.Insert(a, b, v, t))
                    continue;  // the vertex stays unused, as an edge not split
                // Marks all faces around both ends, more than those on the edge itself.
                // ReplaceSplitFace looks up each edge and leaves a face with none split as it is.
                for (int end : {a, b}) {
                    const MRelateFaceForVertex& list = object->faceLists[end];
                    for (int e = 0; e < list.count; ++e) {
                        const int g = list.faces()[e];
                        if (g < F) {
                            marks[g] = 1;
                            lowMark = std::min(lowMark, g);
                            highMark = std::max(highMark, g);
                        }
                    }
                }
            }
        }

        // Replace the marked faces.
        int replacedFaceFirst = -1, replacedFaceEnd = -1;
        bool replaced = false;
        // Runs even after memory ran out above, so that edges already split still get their faces.
        for (int f = lowMark; f <= highMark; ++f) {
            if (!marks[f] || object->faces[f].numVertex <= 2)
                continue;
            int made = 0, madeEnd = 0;
            if (!ReplaceSplitFace(object, f, table, &made, &madeEnd, &outOfMemory))
                continue;
            if (f == face) {
                replacedFaceFirst = made;
                replacedFaceEnd = madeEnd;
            }
            replaced = true;
        }
        // The marks must be 0 again for the next pass, and only the range that was touched is
        // swept.
        if (highMark >= lowMark)
            std::fill(marks.begin() + lowMark, marks.begin() + highMark + 1, uint8_t(0));
        if (!replaced)
            break;
        replacedAny = true;
        // Only faces added in this pass are examined. With level 0.5 and R 10 the limit is 2.5,
        // half of the shortest edge that gets split, so halves of an edge are not merged straight
        // back.
        CollapseShortEdges(object, F, object->faceSlots, nullptr, level * R * 0.5f, &recompute);
        if (outOfMemory)
            break;
        if (pass < 7 && replacedFaceFirst >= 0) {
            // The picked face lives on in its replacement nearest the brush.
            int best = -1;
            float bestDistance = 0.0f;
            for (int g = replacedFaceFirst; g < replacedFaceEnd; ++g) {
                const MFace& fc = object->faces[g];
                // The merge just above may have emptied some of the replacements.
                if (fc.numVertex == 0)
                    continue;
                MPoint c;
                for (int k = 0; k < fc.numVertex; ++k)
                    c += object->vertices[fc.index[k]].pos;
                const float d = (c / float(fc.numVertex) - centre).LengthSquared();
                if (best < 0 || d < bestDistance) {
                    best = g;
                    bestDistance = d;
                }
            }
            face = best;
            mirrorFace = symmetric && face >= 0 ? FindMirrorFace(object, face, nullptr, tolerance) : -1;
        }
        // The next pass looks only at faces and vertices added in this one, as the older faces
        // have had their turn.
        firstFace = F;
        firstVertex = V;
    }
    return replacedAny;
}
