// Mirror pairing across X = 0: the plain scans for single edits and the
// whole-object pass through the MSym grid.
#include "tools/symmetry.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "foundation/thread_pool.h"
#include "model/mesh_records.h"
#include "model/object.h"
#include "settings/settings_record.h"
#include "tools/symmetry_grid.h"

namespace {

float Tolerance(float tol) { return tol < 0.0f ? gIniInfo.SymmetryDistance : tol; }

// Cells per axis at most, so a degenerate tolerance cannot ask for a huge
// grid.
constexpr int kMaxCellsPerAxis = 1024;

// Vertices per task of the whole-object pass's parallel search; fewer are
// searched on the calling thread.
constexpr int kVerticesPerTask = 16384;

} // namespace

// --- MSym -------------------------------------------------------------------------

void SizeGridCells(const float extent[3], int count, float minSize, int maxCellsPerAxis, int cells[3], float size[3])
{
    // A cell edge s with about one point per cell: the product of the
    // extents over s to the power of the axes that have one is the count.
    // An axis thinner than a cell (a flat or thin mesh) has one cell and
    // takes no share of the count, so the others are cut finer.
    bool divided[3];
    for (int a = 0; a < 3; ++a)
        divided[a] = extent[a] > 0.0f;
    double s = 1.0;
    for (int pass = 0; pass < 3; ++pass) {
        double volume = 1.0;
        int axes = 0;
        for (int a = 0; a < 3; ++a)
            if (divided[a]) {
                volume *= double(extent[a]);
                ++axes;
            }
        s = axes > 0 ? std::pow(volume / std::max(1, count), 1.0 / axes) : 1.0;
        bool thin = false;
        for (int a = 0; a < 3; ++a)
            if (divided[a] && double(extent[a]) < s) {
                divided[a] = false;
                thin = true;
            }
        if (!thin)
            break;
    }
    s = std::max(s, double(minSize));
    for (int a = 0; a < 3; ++a) {
        if (!divided[a] || !(s > 0.0) || !std::isfinite(s)) {
            cells[a] = 1;
            size[a] = 0.0f;
            continue;
        }
        cells[a] = int(std::clamp(double(extent[a]) / s, 1.0, double(maxCellsPerAxis)));
        size[a] = extent[a] / float(cells[a]);
    }
}

void MSym::Reset(const MBoundingBox& box, float f, int vertexCount, float tol)
{
    // The x axis is keyed by |x|, so it runs over [0, f].
    low[0] = 0.0f;
    low[1] = box.min.y;
    low[2] = box.min.z;
    const float extent[3] = {f, box.max.y - box.min.y, box.max.z - box.min.z};
    SizeGridCells(extent, vertexCount, tol, kMaxCellsPerAxis, cells, size);
}

int MSym::CellOf(float value, float lowValue, int axis) const
{
    if (!(size[axis] > 0.0f))
        return 0;
    const float c = std::floor((value - lowValue) / size[axis]);
    if (!(c >= 0.0f))
        return 0;
    return c >= float(cells[axis]) ? cells[axis] - 1 : int(c);
}

void MSym::Fill(const MVertex* vertices, const std::vector<int>& members)
{
    // A counting sort whose counts of cell c start in start[c + 2]: filling
    // from start[c + 1] leaves it at the cell's end, the next cell's
    // beginning, so no copy of the starts is needed. It keeps the members'
    // order within each cell.
    // The cells (twice the cell, plus one for x < 0) are worked out in
    // parallel.
    const size_t total = size_t(cells[0]) * size_t(cells[1]) * size_t(cells[2]);
    cellOf.resize(members.size());
    RunOverRanges(int(members.size()), kVerticesPerTask, [&](int from, int to) {
        for (int k = from; k < to; ++k) {
            const MPoint& p = vertices[members[size_t(k)]].pos;
            const int c = Index(CellOf(std::fabs(p.x), low[0], 0), CellOf(p.y, low[1], 1), CellOf(p.z, low[2], 2));
            cellOf[size_t(k)] = 2 * c + (p.x > 0.0f ? 0 : 1);
        }
    });
    for (Side& side : sides)
        side.start.assign(total + 2, 0);
    for (const int c : cellOf)
        ++sides[c & 1].start[size_t(c >> 1) + 2];
    for (Side& side : sides) {
        for (size_t c = 2; c <= total + 1; ++c)
            side.start[c] += side.start[c - 1];
        side.entries.resize(size_t(side.start[total + 1]));
    }
    for (size_t k = 0; k < members.size(); ++k) {
        Side& side = sides[cellOf[k] & 1];
        side.entries[size_t(side.start[size_t(cellOf[k] >> 1) + 1]++)] = members[k];
    }
}

// --- point tests and single searches ------------------------------------------------

bool IsMirrorPoint(const MPoint& a, const MPoint& b, float tol)
{
    const MPoint mirror{-b.x, b.y, b.z};
    return (a - mirror).Length() <= Tolerance(tol);
}

bool IsOnMirrorPlane(const MPoint& p, float tol) { return std::fabs(p.x) <= Tolerance(tol); }

float MirrorDistanceSquared(const MPoint& p, const MPoint& v, float tol)
{
    if ((p.x > 0.0f && v.x > 0.0f) || (p.x < 0.0f && v.x < 0.0f))
        return -1.0f;
    const float s = p.x + v.x;
    if (s < -tol || s > tol)
        return -1.0f;
    const float dy = v.y - p.y, dz = v.z - p.z;
    return s * s + dy * dy + dz * dz;
}

int FindMirrorVertex(const MPoint& p, const MVertex* vertices, int count, int skip, float tol, float* distance)
{
    int best = -1;
    float bestD2 = tol * tol;
    for (int i = 0; i < count; ++i) {
        const MVertex& v = vertices[i];
        if (i == skip || v.refCount == 0)
            continue;
        const float d2 = MirrorDistanceSquared(p, v.pos, tol);
        if (d2 >= 0.0f && d2 < bestD2) {
            bestD2 = d2;
            best = i;
        }
    }
    if (best >= 0 && distance)
        *distance = std::sqrt(bestD2);
    return best;
}

namespace {

// The offset e at which q's corners run backwards through m, or -1.
int MatchReversed(const MFace& q, const int* m, int n)
{
    for (int e = 0; e < n; ++e) {
        if (q.index[e] != m[0])
            continue;
        // Backwards from e without a division: corner e - j wraps to n - 1.
        bool match = true;
        for (int j = 1, c = e; j < n && match; ++j) {
            c = c == 0 ? n - 1 : c - 1;
            match = q.index[c] == m[j];
        }
        if (match)
            return e;
    }
    return -1;
}

} // namespace

int FindMirrorFace(MObject* object, int face, int* offset, float tol)
{
    const MFace& f = object->faces[face];
    const int n = f.numVertex;
    if (n < 1 || n > 4)
        return -1;
    int m[4];
    for (int j = 0; j < n; ++j) {
        m[j] = FindMirrorVertex(object->vertices[f.index[j]].pos, object->vertices.GetItems(), object->vertexSlots,
                                -1, tol, nullptr);
        if (m[j] < 0)
            return -1;
    }
    // Every candidate uses the mirror of corner 0: its face list names them
    // all, and the lowest match is the first in index order.
    const bool lists = object->faceLists.GetCount() >= object->vertexSlots;
    int best = -1, bestOffset = 0;
    const auto consider = [&](int q) {
        if (q == face || (best >= 0 && q >= best) || object->faces[q].numVertex != n)
            return;
        const int e = MatchReversed(object->faces[q], m, n);
        if (e >= 0) {
            best = q;
            bestOffset = e;
        }
    };
    if (lists) {
        const MRelateFaceForVertex& list = object->faceLists[m[0]];
        const int32_t* faces = list.faces();
        for (int k = 0; k < list.count; ++k)
            consider(faces[k]);
    } else {
        for (int q = 0; q < object->faceSlots && best < 0; ++q)
            consider(q);
    }
    if (best >= 0 && offset)
        *offset = bestOffset;
    return best;
}

// --- the whole-object pass ------------------------------------------------------------

int FindSymmetryVertices(MObject* object, SymmetryTable* table, const unsigned char* selected, float tol)
{
    const int count = object->vertexSlots;
    const MVertex* vertices = object->vertices.GetItems();
    for (int i = 0; i < count; ++i) {
        const MVertex& v = vertices[i];
        table[i].partner = -1;
        table[i].kind = v.refCount == 0 ? 0 : v.pos.x > 0.0f ? 2 : v.pos.x < 0.0f ? 3 : 1;
    }
    MBoundingBox box;
    if (!object->GetBoundingBox(box) || !box.IsValid() || box.max.x < 0.0f || box.min.x > 0.0f)
        return 0;
    const float f = std::max(box.max.x, -box.min.x);

    // Every off-plane vertex sits in the grid from the start; who may be
    // found is decided at the search: without a selection anyone unpaired;
    // with one the unselected vertices, and the selected ones that have
    // already looked and found nobody (those before i in slot order).
    // Kept for this thread's next pass; the parallel search below reads
    // them through these names, not its own threads' copies.
    thread_local std::vector<int> memberStore;
    thread_local std::vector<uint32_t> nearestStore;
    thread_local MSym gridStore;
    std::vector<int>& members = memberStore;
    MSym& grid = gridStore;
    members.clear();
    members.reserve(size_t(count));
    for (int i = 0; i < count; ++i)
        if (table[i].kind >= 2)
            members.push_back(i);
    grid.Reset(box, f, int(members.size()), tol);
    grid.Fill(vertices, members);

    // First, for every member on its own and in parallel, the nearest
    // vertex it may take (inclusive of tol; of equal distances the lowest
    // slot) and whether it has another; then, in slot order, which of them
    // are still free. Only a member whose nearest was taken and that has
    // another looks again, among the free ones.
    const float r2 = tol * tol;
    const auto mayTake = [&](int i, int j) { return j != i && !(selected && selected[j] && j > i); };
    const auto distance2 = [&](int j, const MPoint& mirror) {
        const MPoint d = vertices[j].pos - mirror;
        return d.x * d.x + d.y * d.y + d.z * d.z;
    };
    // The nearest, with the top bit for another; all bits for none.
    constexpr uint32_t kNone = ~0u, kAnother = 1u << 31;
    std::vector<uint32_t>& nearest = nearestStore;
    nearest.resize(members.size());
    RunOverRanges(int(members.size()), kVerticesPerTask, [&](int from, int to) {
        for (int k = from; k < to; ++k) {
            const int i = members[size_t(k)];
            int best = -1, within = 0;
            if (!selected || selected[i]) {
                const MPoint p = vertices[i].pos;
                const MPoint mirror{-p.x, p.y, p.z};
                float bestD2 = r2;
                grid.ForEachNearMirror(p, tol, [&](int j) {
                    if (!mayTake(i, j))
                        return;
                    const float d2 = distance2(j, mirror);
                    if (!(d2 <= r2))
                        return;
                    ++within;
                    if (d2 < bestD2 || (d2 == bestD2 && (best < 0 || j < best))) {
                        bestD2 = d2;
                        best = j;
                    }
                });
            }
            nearest[size_t(k)] = best < 0 ? kNone : uint32_t(best) | (within > 1 ? kAnother : 0u);
        }
    });
    int pairs = 0;
    for (size_t k = 0; k < members.size(); ++k) {
        const int i = members[k];
        const uint32_t wanted = nearest[k];
        if (table[i].partner >= 0 || wanted == kNone)
            continue;
        int best = int(wanted & ~kAnother);
        if (table[best].partner >= 0) {
            if (!(wanted & kAnother))
                continue;
            const MPoint p = vertices[i].pos;
            const MPoint mirror{-p.x, p.y, p.z};
            best = -1;
            float bestD2 = r2;
            grid.ForEachNearMirror(p, tol, [&](int j) {
                if (table[j].partner >= 0 || !mayTake(i, j))
                    return;
                const float d2 = distance2(j, mirror);
                if (d2 < bestD2 || (d2 == bestD2 && (best < 0 || j < best))) {
                    bestD2 = d2;
                    best = j;
                }
            });
            if (best < 0)
                continue;
        }
        table[i].partner = best;
        table[best].partner = i;
        ++pairs;
    }
    return pairs;
}

namespace {

// Faces per task of the pairing's parallel pass; a smaller object is done on
// the calling thread.
constexpr int kFacesPerTask = 16384;

// The record of a face between the two passes of FindSymmetryFaces: the
// side, the first later face that mirrors it (partner, offset) and whether
// another later face does too. Kinds 2 and 3 are final and mean taken.
constexpr int kWanted = 16;
constexpr int kMoreMatches = 32;

bool Taken(const SymmetryFaceTable& t) { return t.kind == 2 || t.kind == 3; }

// The mirrors of face's corners into m; the side of its first corner off
// the plane, 0 when the face cannot pair.
int MirrorCorners(const MFace& face, const SymmetryTable* vertexTable, int* m)
{
    const int n = face.numVertex;
    if (n < 1 || n > 4)
        return 0;
    int side = 0;
    for (int j = 0; j < n; ++j) {
        const SymmetryTable& v = vertexTable[face.index[j]];
        if (v.kind == 0)
            return 0;
        if (v.kind == 1) {
            m[j] = face.index[j];
            continue;
        }
        m[j] = v.partner;
        if (m[j] < 0)
            return 0;
        if (side == 0)
            side = v.kind;
    }
    return side;
}

// Whether later face q mirrors face f of corners m: its corner offset, or -1.
int LaterMirror(const MFace* faces, const unsigned char* selectedFaces, int f, int q, const int* m, int n)
{
    if (q <= f)
        return -1;
    const MFace& other = faces[q];
    if (other.numVertex != n)
        return -1;
    if (selectedFaces && !selectedFaces[f] && !selectedFaces[q])
        return -1;
    return MatchReversed(other, m, n);
}

} // namespace

int FindSymmetryFaces(MObject* object, SymmetryFaceTable* table, const unsigned char* selectedFaces,
                      const SymmetryTable* vertexTable, float)
{
    const int faceCount = object->faceSlots;
    const MFace* faces = object->faces.GetItems();
    int pairs = 0;
    // The first later face that mirrors f and is still free takes it; later
    // duplicates stay free, so every pair is one to one.
    const auto pair = [&](int f, int side, int q, int offset) {
        table[f] = SymmetryFaceTable{side, q, offset};
        table[q] = SymmetryFaceTable{5 - side, f, offset};
        ++pairs;
    };
    if (object->faceLists.GetCount() < object->vertexSlots) {
        // Without current face lists every later face is a candidate.
        for (int f = 0; f < faceCount; ++f)
            table[f] = SymmetryFaceTable{0, -1, 0};
        for (int f = 0; f < faceCount; ++f) {
            int m[4];
            const int side = table[f].kind == 0 ? MirrorCorners(faces[f], vertexTable, m) : 0;
            if (side == 0)
                continue;
            const int n = faces[f].numVertex;
            for (int q = f + 1; q < faceCount; ++q) {
                const int e = table[q].kind == 0 ? LaterMirror(faces, selectedFaces, f, q, m, n) : -1;
                if (e >= 0) {
                    pair(f, side, q, e);
                    break;
                }
            }
        }
        return pairs;
    }

    // Every candidate uses the mirror of corner 0, so its face list names
    // them all. First, for every face on its own and in parallel, the lowest
    // later face that mirrors it; then, in face order, which of them are
    // still free. Only a face whose first match was taken and that has
    // another looks again.
    const MRelateFaceForVertex* lists = object->faceLists.GetItems();
    RunOverRanges(faceCount, kFacesPerTask, [&](int from, int to) {
        for (int f = from; f < to; ++f) {
            int m[4];
            const int side = MirrorCorners(faces[f], vertexTable, m);
            SymmetryFaceTable t{0, -1, 0};
            if (side != 0) {
                const MRelateFaceForVertex& list = lists[m[0]];
                const int32_t* candidates = list.faces();
                const int n = faces[f].numVertex;
                bool more = false;
                for (int k = 0; k < list.count; ++k) {
                    const int q = candidates[k];
                    if (q == t.partner)
                        continue;
                    const int e = LaterMirror(faces, selectedFaces, f, q, m, n);
                    if (e < 0)
                        continue;
                    if (t.partner < 0) {
                        t = SymmetryFaceTable{kWanted | side, q, e};
                        continue;
                    }
                    more = true;
                    if (q < t.partner)
                        t = SymmetryFaceTable{kWanted | side, q, e};
                }
                if (more)
                    t.kind |= kMoreMatches;
            }
            table[f] = t;
        }
    });

    for (int f = 0; f < faceCount; ++f) {
        const SymmetryFaceTable t = table[f];
        if (t.kind < kWanted)
            continue;
        const int side = t.kind & 15;
        if (!Taken(table[t.partner])) {
            pair(f, side, t.partner, t.offset);
            continue;
        }
        table[f] = SymmetryFaceTable{0, -1, 0};
        if (!(t.kind & kMoreMatches))
            continue;
        int m[4];
        MirrorCorners(faces[f], vertexTable, m);
        const MRelateFaceForVertex& list = lists[m[0]];
        const int32_t* candidates = list.faces();
        int best = -1, bestOffset = 0;
        for (int k = 0; k < list.count; ++k) {
            const int q = candidates[k];
            if ((best >= 0 && q >= best) || Taken(table[q]))
                continue;
            const int e = LaterMirror(faces, selectedFaces, f, q, m, faces[f].numVertex);
            if (e >= 0) {
                best = q;
                bestOffset = e;
            }
        }
        if (best >= 0)
            pair(f, side, best, bestOffset);
    }
    return pairs;
}
