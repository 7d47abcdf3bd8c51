// B-spline patch surfaces: every quad's 4x4 control net is gathered from its
// neighbours (completed at open borders by the patch type's rule) and
// evaluated on an (n+1) x (n+1) grid, the seams between quads are welded, and
// triangles surrounded by quads are filled from their neighbours' borders.
// All scratch is local to the call, so different objects can be evaluated on
// different threads; any shortage fails the whole evaluation.
#include "model/patch_surface.h"

#include <climits>
#include <cstring>

#include "model/object.h"
#include "model/patch_holder.h"
#include "platform/debug_output.h"
#include "platform/memory.h"

namespace {

constexpr float kThird = 0.33333334f;

// A file can ask for any segment count, and Linux grants huge blocks that
// would only fail once written: an evaluation above this many points is
// refused like a shortage.
constexpr int64_t kMaxPatchPoints = int64_t(1) << 28;

// Net indices of the two outer points of side k: beside corner k, then
// beside corner k+1.
constexpr int kSidePoints[4][2] = {{1, 2}, {7, 11}, {14, 13}, {8, 4}};
// The outer corner point of corner k and the two side points beside it.
constexpr int kOuterCorner[4] = {0, 3, 15, 12};
constexpr int kBesideCorner[4][2] = {{1, 4}, {2, 7}, {14, 11}, {13, 8}};
constexpr int kInnerCorner[4] = {5, 6, 10, 9};

// Unnormalised cubic B-spline weights at one parameter (they sum to 6).
struct Basis {
    float w[4];
};

Basis BasisAt(float t)
{
    const float s = 1.0f - t;
    const float t2 = t * t;
    const float t3 = t2 * t;
    return {{s * s * s, 3.0f * t3 - 6.0f * t2 + 4.0f, -3.0f * t3 + 3.0f * t2 + 3.0f * t + 1.0f, t3}};
}

// A triangle block is zero-filled: its points beyond r + c = n stay unused.
MPoint* NewBlock(int n, bool zeroed)
{
    const size_t bytes = size_t(PatchBlockPoints(n)) * sizeof(MPoint);
    void* block = HeapAllocBytes(bytes);
    if (block && zeroed)
        std::memset(block, 0, bytes);
    return static_cast<MPoint*>(block);
}

void ReportBlockShortage()
{
    OutputDebugStringW(L"MObject::SetPatch() : Not enough memory\r\n");
}

// The face a link names when that face is a quad, else -1.
int QuadAcross(const MObject& o, const MEdgeLink& link)
{
    const int g = link.face;
    return g >= 0 && g < o.faceSlots && o.faces[g].numVertex == 4 ? g : -1;
}

// The face a link names when that face is a quad with a block, else -1.
int BlockAcross(const MObject& o, const MPatch& patch, const MEdgeLink& link)
{
    const int g = QuadAcross(o, link);
    return g >= 0 && patch.blocks[g] ? g : -1;
}

// A second-ring neighbour: the face across one of a side face's other edges
// and that face's edge number; face -1 when it is not a quad.
struct Ring {
    int face = -1;
    int edge = 0;
};

class NetBuilder {
public:
    NetBuilder(const MObject& object, const MFace& face) : o(object), f(face) {}

    void Build(MPoint net[16], uint8_t flags[4])
    {
        extrapolate = o.patchType == 2;
        for (int k = 0; k < 4; ++k) {
            net[kInnerCorner[k]] = C(k);
            flags[k] = 0;
            const MEdgeLink& link = f.edgeLink[k];
            side[k] = QuadAcross(o, link);
            if (side[k] < 0)
                continue;
            const MFace& g = o.faces[side[k]];
            net[kSidePoints[k][0]] = CornerOf(side[k], link.edge + 2);
            net[kSidePoints[k][1]] = CornerOf(side[k], link.edge + 3);
            start[k] = RingOf(g.edgeLink[(link.edge + 1) & 3]);
            end[k] = RingOf(g.edgeLink[(link.edge + 3) & 3]);
        }
        for (int k = 0; k < 4; ++k) {
            if (side[k] >= 0)
                continue;
            const Ring& before = end[(k + 3) & 3];
            const Ring& after = start[(k + 1) & 3];
            net[kSidePoints[k][0]] = before.face >= 0 ? CornerOf(before.face, before.edge + 3)
                                     : extrapolate    ? C(k) * 2.0f - C(k - 1)
                                                      : C(k);
            net[kSidePoints[k][1]] = after.face >= 0 ? CornerOf(after.face, after.edge + 2)
                                     : extrapolate   ? C(k + 1) * 2.0f - C(k + 2)
                                                     : C(k + 1);
        }
        for (int k = 0; k < 4; ++k)
            net[kOuterCorner[k]] = OuterCorner(k, net, flags[k]);
    }

private:
    MPoint C(int k) const { return o.vertices[f.index[k & 3]].pos; }
    MPoint CornerOf(int face, int j) const { return o.vertices[o.faces[face].index[j & 3]].pos; }
    Ring RingOf(const MEdgeLink& link) const
    {
        const int g = QuadAcross(o, link);
        return g >= 0 ? Ring{g, link.edge} : Ring{};
    }

    MPoint OuterCorner(int k, const MPoint net[16], uint8_t& flag) const
    {
        const int prev = (k + 3) & 3;
        const MPoint& a = net[kSidePoints[k][0]];
        const MPoint& a2 = net[kSidePoints[k][1]];
        const MPoint& b = net[kSidePoints[prev][1]];
        const MPoint& b2 = net[kSidePoints[prev][0]];
        const Ring& s = start[k];
        const Ring& e = end[prev];
        if (side[k] < 0 && side[prev] < 0)
            return extrapolate ? a + b - C(k) : C(k);
        if (side[prev] < 0) {
            if (s.face >= 0)
                return CornerOf(s.face, s.edge + 3);
            return extrapolate ? a * 2.0f - a2 : a;
        }
        if (side[k] < 0) {
            if (e.face >= 0)
                return CornerOf(e.face, e.edge + 2);
            return extrapolate ? b * 2.0f - b2 : b;
        }
        flag = 1;
        if (s.face >= 0 && s.face == side[prev]) {
            // Three faces meet at the corner; a is the vertex both sides share.
            return (C(k - 1) + C(k + 1) + a) * kThird;
        }
        if (s.face >= 0 && e.face >= 0) {
            if (s.face == e.face) {
                flag = 0;
                return CornerOf(s.face, s.edge + 3);
            }
            return (CornerOf(s.face, s.edge + 3) + CornerOf(e.face, e.edge + 2)) * 0.5f;
        }
        return (a + b + C(k)) * kThird;
    }

    const MObject& o;
    const MFace& f;
    bool extrapolate = false;
    int side[4] = {-1, -1, -1, -1};
    Ring start[4];
    Ring end[4];
};

void EvaluateQuad(MPoint* block, int n, const MPoint net[16], const uint8_t flags[4], const Basis* u,
                  const Basis* v)
{
    for (int r = 0; r <= n; ++r) {
        for (int c = 0; c <= n; ++c) {
            float w[16];
            for (int a = 0; a < 4; ++a)
                for (int b = 0; b < 4; ++b)
                    w[4 * a + b] = v[r].w[a] * u[c].w[b];
            // A synthesised outer corner takes weight from the two points
            // beside it, so that their sum stays.
            for (int k = 0; k < 4; ++k) {
                if (!flags[k])
                    continue;
                float& wp = w[kBesideCorner[k][0]];
                float& wq = w[kBesideCorner[k][1]];
                const float s = wp + wq;
                if (s == 0.0f)
                    continue;
                wp = wp * wp / s;
                wq = wq * wq / s;
                w[kOuterCorner[k]] += s - wp - wq;
            }
            MPoint p;
            for (int i = 0; i < 16; ++i)
                p += net[i] * w[i];
            block[PatchPointIndex(n, r, c)] = p;
        }
    }
}

// Border and across-border difference of a triangle's edge, read from the
// neighbour's block: entry k lies at the triangle's corner i for k = 0 and
// at corner i+1 for k = n.
void ReadBorder(const MPoint* g, int n, int e, MPoint* border, MPoint* diff)
{
    const int m = n + 1;
    for (int k = 0; k <= n; ++k) {
        int at, inside;
        switch (e & 3) {
        case 0:
            at = n - k;
            inside = n - k + m;
            break;
        case 1:
            at = (n - k) * m + n;
            inside = at - 1;
            break;
        case 2:
            at = n * m + k;
            inside = (n - 1) * m + k;
            break;
        default:
            at = k * m;
            inside = at + 1;
            break;
        }
        border[k] = g[at];
        diff[k] = g[at] - g[inside];
    }
}

void FillTriangle(MPoint* t, int n, MPoint* const b[3], MPoint* const d[3])
{
    auto at = [&](int r, int c) -> MPoint& { return t[PatchPointIndex(n, r, c)]; };
    for (int k = n; k >= 1; --k) {
        at(k, 0) = b[0][k];
        at(n - k, k) = b[1][k];
        at(0, n - k) = b[2][k];
    }
    // Three interpolations, one parallel to each edge; their sum is scaled
    // by a third at the end, after the corrections.
    for (int c = 1; c <= n - 1; ++c) {
        for (int r = 1; r <= n - c - 1; ++r) {
            const MPoint p1 = b[2][n - c] + (b[1][c] - b[2][n - c]) * (float(r) / float(n - c));
            const MPoint p2 = b[0][r + c] + (b[2][n - r - c] - b[0][r + c]) * (float(c) / float(r + c));
            const MPoint p3 = b[1][n - r] + (b[0][r] - b[1][n - r]) * (float(n - r - c) / float(n - r));
            at(r, c) = p1 + p2 + p3;
        }
    }
    // Each pass smooths its difference array in place as it goes inwards.
    // The edge-1 weight depends on both counters, unlike the other two, so
    // the result depends on the corner order; the views and frozen models
    // have always been made with it, so it stays.
    const float inv = 1.0f / float(n + 1);
    for (int c = 1; c <= n - 1; ++c) {
        for (int r = 1; r <= n - c - 1; ++r) {
            d[0][r] = (d[0][r] + d[0][r + 1]) * 0.5f;
            at(r, c) += d[0][r] * (float((n - 1) - c) * inv);
        }
    }
    for (int i = 1; i <= n - 1; ++i) {
        for (int j = 1; j <= n - i - 1; ++j) {
            d[1][j] = (d[1][j] + d[1][j + 1]) * 0.5f;
            at(n - i - j, j) += d[1][j] * (float(n - i - j) * inv);
        }
    }
    for (int i = 1; i <= n - 1; ++i) {
        for (int j = 1; j <= n - i - 1; ++j) {
            d[2][n - j] = (d[2][n - j] + d[2][n - j - 1]) * 0.5f;
            at(i, j) += d[2][n - j] * (float((n - 1) - i) * inv);
        }
    }
    for (int c = 1; c <= n - 1; ++c)
        for (int r = 1; r <= n - c - 1; ++r)
            at(r, c) *= kThird;
}

// A triangle gets a surface only when all three neighbours are quads.
bool IsSurroundedTriangle(const MObject& o, const MFace& face)
{
    if (face.numVertex != 3)
        return false;
    for (int i = 0; i < 3; ++i)
        if (QuadAcross(o, face.edgeLink[i]) < 0)
            return false;
    return true;
}

bool EvaluateQuads(MObject& o, MPatch* patch)
{
    const int n = patch->segment;
    MVector<Basis> u(&o);
    MVector<Basis> v(&o);
    if (!u.SetCount(n + 1) || !v.SetCount(n + 1))
        return false;
    const float step = 1.0f / float(n);
    float t = 0.0f;
    for (int i = 0; i <= n; ++i) {
        u[i] = BasisAt(t);
        for (int a = 0; a < 4; ++a)
            v[i].w[a] = u[i].w[a] * (1.0f / 36.0f);
        t += step;
    }
    MPoint net[16];
    uint8_t flags[4];
    for (int f = 0; f < o.faceSlots; ++f) {
        if (!o.GetPatchControlNet(f, net, flags))
            continue;
        MPoint* block = NewBlock(n, false);
        if (!block) {
            ReportBlockShortage();
            return false;
        }
        patch->blocks[f] = block;
        EvaluateQuad(block, n, net, flags, u.GetItems(), v.GetItems());
    }
    return true;
}

bool FillPatchTriangles(MObject& o, MPatch* patch)
{
    const int n = patch->segment;
    MVector<MPoint> arrays[6] = {MVector<MPoint>(&o), MVector<MPoint>(&o), MVector<MPoint>(&o),
                                 MVector<MPoint>(&o), MVector<MPoint>(&o), MVector<MPoint>(&o)};
    for (MVector<MPoint>& a : arrays)
        if (!a.SetCount(n + 1))
            return false;
    MPoint* const border[3] = {arrays[0].GetItems(), arrays[1].GetItems(), arrays[2].GetItems()};
    MPoint* const diff[3] = {arrays[3].GetItems(), arrays[4].GetItems(), arrays[5].GetItems()};
    for (int f = 0; f < o.faceSlots; ++f) {
        const MFace& face = o.faces[f];
        if (!IsSurroundedTriangle(o, face))
            continue;
        for (int i = 0; i < 3; ++i) {
            const MEdgeLink& link = face.edgeLink[i];
            ReadBorder(patch->blocks[link.face], n, link.edge, border[i], diff[i]);
        }
        MPoint* block = NewBlock(n, true);
        if (!block) {
            ReportBlockShortage();
            return false;
        }
        patch->blocks[f] = block;
        FillTriangle(block, n, border, diff);
    }
    return true;
}

} // namespace

bool MObject::GetPatchControlNet(int face, MPoint net[16], uint8_t cornerFlags[4]) const
{
    if (face < 0 || face >= faceSlots || faces[face].numVertex != 4)
        return false;
    NetBuilder(*this, faces[face]).Build(net, cornerFlags);
    return true;
}

bool MObject::SetPatch(MPatch* patch)
{
    const int n = patchSegment;
    if (n < 1) {
        patch->Clear();
        return false;
    }
    int64_t surfaces = 0;
    for (int f = 0; f < faceSlots; ++f)
        surfaces += faces[f].numVertex == 4 || IsSurroundedTriangle(*this, faces[f]);
    if (PatchBlockPoints(n) > kMaxPatchPoints || surfaces * PatchBlockPoints(n) > kMaxPatchPoints) {
        patch->Clear();
        ReportBlockShortage();
        return false;
    }
    if (!patch->Alloc(faceSlots))
        return false;
    patch->segment = n;
    if (!EvaluateQuads(*this, patch) || !WeldPatchSeams(patch) || !FillPatchTriangles(*this, patch)) {
        patch->Clear();
        return false;
    }
    return true;
}

bool MObject::WeldPatchSeams(MPatch* patch)
{
    const int n = patch->segment;
    if (patch->count != faceSlots || patch->blocks.GetCount() != faceSlots || n < 1)
        return false;
    MVector<int32_t> counts(this);
    MVector<MPoint> sums(this);
    MVector<int32_t> edgeIndex(this);
    if (!counts.SetCount(vertexSlots) || !sums.SetCount(vertexSlots) || !edgeIndex.SetCount(4 * (n + 1)))
        return false;
    std::memset(static_cast<void*>(counts.GetItems()), 0, size_t(vertexSlots) * sizeof(int32_t));
    std::memset(static_cast<void*>(sums.GetItems()), 0, size_t(vertexSlots) * sizeof(MPoint));
    for (int k = 0; k < 4; ++k)
        for (int i = 0; i <= n; ++i)
            edgeIndex[k * (n + 1) + i] = PatchQuadEdgeIndex(n, k, i);
    auto corner = [&](int k) { return edgeIndex[k * (n + 1)]; };
    MPoint** blocks = patch->blocks.GetItems();

    // Corners: every block at a vertex takes the mean of their corners there.
    for (int f = 0; f < faceSlots; ++f) {
        if (!blocks[f] || faces[f].numVertex != 4)
            continue;
        for (int k = 0; k < 4; ++k) {
            const int v = faces[f].index[k];
            sums[v] += blocks[f][corner(k)];
            ++counts[v];
        }
    }
    for (int v = 0; v < vertexSlots; ++v) {
        if (counts[v] == 4)
            sums[v] *= 0.25f;
        else if (counts[v] > 1)
            sums[v] *= 1.0f / float(counts[v]);
    }
    for (int f = 0; f < faceSlots; ++f) {
        if (!blocks[f] || faces[f].numVertex != 4)
            continue;
        for (int k = 0; k < 4; ++k)
            blocks[f][corner(k)] = sums[faces[f].index[k]];
    }
    if (n == 1)
        return true;
    // Edges: each pair of neighbouring quads once, from the lower face.
    for (int f = 0; f < faceSlots; ++f) {
        if (!blocks[f] || faces[f].numVertex != 4)
            continue;
        for (int k = 0; k < 4; ++k) {
            const MEdgeLink& link = faces[f].edgeLink[k];
            const int g = BlockAcross(*this, *patch, link);
            if (g <= f)
                continue;
            const int e = link.edge & 3;
            for (int i = 1; i < n; ++i) {
                MPoint& a = blocks[f][edgeIndex[k * (n + 1) + i]];
                MPoint& b = blocks[g][edgeIndex[e * (n + 1) + n - i]];
                a = b = (a + b) * 0.5f;
            }
        }
    }
    return true;
}

int MObject::CountPatchPolygons(int type, int segments)
{
    if (type == -1)
        type = patchType;
    const int64_t n = segments == 0 ? patchSegment : segments;
    int64_t count = 0;
    if (type == 1 || type == 2) {
        if (n < 1 || !UpdateRelation(true))
            return 0;
        for (int f = 0; f < faceSlots; ++f)
            count += faces[f].numVertex == 4 || IsSurroundedTriangle(*this, faces[f]);
        count = count > 0 && n > INT_MAX / count / n ? INT_MAX : count * n * n;
    } else if (type == 3) {
        for (int f = 0; f < faceSlots; ++f)
            count += faces[f].numVertex == 3 ? 3 : faces[f].numVertex == 4 ? 4 : 0;
        for (int64_t level = 1; level < n && count > 0 && count < INT_MAX; ++level)
            count *= 4;
    }
    return int(count < INT_MAX ? count : INT_MAX);
}

void MObject::SetPatchSegment(int n)
{
    patchSegment = n < 0 ? 1 : n;
    SetModified();
}
