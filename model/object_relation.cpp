// MObject::UpdateRelation: the face across every edge, in one pass over the
// faces. An edge a -> b is linked to the first edge b -> a of another face
// that is still waiting for a partner; an edge that finds none waits itself.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>

#include "foundation/debug_print.h"
#include "model/object.h"

namespace {

// The waiting edges, by start vertex; edge 4f + i is edge i of face f. An
// ordinary vertex keeps its waiting edges in a chain, in the order they
// came, and an edge that finds its partner leaves the chain. A vertex that
// starts more than kChainLimit edges (a hub) keeps them in a table by
// (start, end) instead: a fan whose winding alternates leaves every edge of
// its hub waiting, and walking them all for each spoke would be quadratic.
class MRelTree {
public:
    explicit MRelTree(MObject* owner)
        : heads(owner),
          next(owner),
          table(owner),
          faces(owner->faces.GetItems()),
          faceSlots(owner->faceSlots),
          vertexSlots(owner->vertexSlots)
    {
    }

    bool Alloc()
    {
        if (int64_t(faceSlots) * 4 > INT_MAX || !heads.SetCount(vertexSlots) || !next.SetCount(faceSlots * 4))
            return false;
        // Count the edges each vertex starts; corners outside the vertex
        // slots go to the table too.
        int32_t* h = heads.GetItems();
        std::memset(h, 0, size_t(vertexSlots) * sizeof(int32_t));
        int64_t tabled = 0;
        for (int f = 0; f < faceSlots; ++f) {
            const int n = faces[f].numVertex >= 3 ? std::min(faces[f].numVertex, 4) : 0;
            for (int i = 0; i < n; ++i) {
                const int v = faces[f].index[i];
                if (unsigned(v) < unsigned(vertexSlots))
                    ++h[v];
                else
                    ++tabled;
            }
        }
        for (int v = 0; v < vertexSlots; ++v) {
            if (h[v] > kChainLimit)
                tabled += h[v];
            h[v] = h[v] > kChainLimit ? kHub : -1;
        }
        if (tabled == 0)
            return true;
        int64_t size = 16;
        while (size < 2 * tabled)
            size *= 2;
        if (size > (int64_t(1) << 30) || !table.SetCount(int(size)))
            return false;
        for (PairQueue& q : table)
            q.key = -1;
        mask = uint32_t(size - 1);
        return true;
    }

    // Takes the first waiting edge start -> end of a face other than face and
    // returns it, or -1.
    int32_t TakePartner(int start, int end, int face)
    {
        int32_t* n = next.GetItems();
        if (IsChained(start)) {
            for (int32_t prev = -1, e = heads[start]; e >= 0; prev = e, e = n[e]) {
                if (e >> 2 != face && End(e) == end) {
                    (prev < 0 ? heads[start] : n[prev]) = n[e];
                    return e;
                }
            }
            return -1;
        }
        // The face's own waiting edges came last, so the first in the queue
        // is the partner unless it is one of them.
        PairQueue& q = table[Slot(start, end)];
        const int32_t e = q.key < 0 ? -1 : q.first;
        if (e < 0 || e >> 2 == face)
            return -1;
        q.first = n[e];
        return e;
    }

    void Wait(int start, int end, int32_t edge)
    {
        int32_t* n = next.GetItems();
        n[edge] = -1;
        if (IsChained(start)) {
            int32_t* link = &heads[start];
            while (*link >= 0)
                link = &n[*link];
            *link = edge;
            return;
        }
        PairQueue& q = table[Slot(start, end)];
        if (q.key < 0) {
            q = {edge, edge, edge};
        } else {
            // last is stale once the queue has run empty.
            (q.first < 0 ? q.first : n[q.last]) = edge;
            q.last = edge;
        }
    }

private:
    static constexpr int kChainLimit = 32;
    static constexpr int32_t kHub = -2;

    // The edges of one (start, end) pair in a hub's table; key is the first
    // edge that ever waited there and names the pair.
    struct PairQueue {
        int32_t key;
        int32_t first;
        int32_t last;
    };

    bool IsChained(int v) const { return unsigned(v) < unsigned(vertexSlots) && heads[v] != kHub; }

    int Start(int32_t edge) const { return faces[edge >> 2].index[edge & 3]; }

    int End(int32_t edge) const
    {
        const MFace& face = faces[edge >> 2];
        const int i = (edge & 3) + 1;
        return face.index[i < std::min(face.numVertex, 4) ? i : 0];
    }

    // The pair's queue, or the empty one where it would go.
    uint32_t Slot(int start, int end) const
    {
        const uint64_t h = (uint64_t(uint32_t(start)) << 32 | uint32_t(end)) * 0x9E3779B97F4A7C15ull;
        for (uint32_t i = uint32_t(h >> 32) & mask;; i = (i + 1) & mask) {
            const int32_t key = table[i].key;
            if (key < 0 || (Start(key) == start && End(key) == end))
                return i;
        }
    }

    MVector<int32_t> heads;
    MVector<int32_t> next;
    MVector<PairQueue> table;
    const MFace* faces;
    int faceSlots;
    int vertexSlots;
    uint32_t mask = 0;
};

} // namespace

bool MObject::UpdateRelation(bool force)
{
    if (!force && relationValid && !modified)
        return true;
    relationValid = 0;
    MRelTree waiting(this);
    if (!waiting.Alloc()) {
        DebugPrint(L"MObject::UpdateRelation() : Not enough memory.", 1);
        return false;
    }
    MFace* f = faces.GetItems();
    for (int fi = 0; fi < faceSlots; ++fi) {
        MFace& face = f[fi];
        for (MEdgeLink& link : face.edgeLink)
            link.face = -1;
        if (face.numVertex < 3)
            continue;
        const int n = std::min(face.numVertex, 4);
        for (int i = 0; i < n; ++i) {
            const int a = face.index[i];
            const int b = face.index[i + 1 < n ? i + 1 : 0];
            const int32_t partner = waiting.TakePartner(b, a, fi);
            if (partner < 0) {
                waiting.Wait(a, b, fi * 4 + i);
                continue;
            }
            const int g = partner >> 2;
            const int h = partner & 3;
            f[g].edgeLink[h] = {fi, i};
            face.edgeLink[i] = {g, h};
        }
    }
    relationValid = 1;
    return true;
}
