// Spatial helpers of MObject: the vertex octree, the bounding box, moves of
// all vertices, quad triangulation, merging one vertex into another, finding
// faces by their corners, and the vertex-to-face table.
#include "model/object_spatial.h"

#include <algorithm>
#include <climits>
#include <new>
#include <vector>

#include "foundation/bounding_box.h"
#include "foundation/color.h"
#include "foundation/debug_print.h"
#include "foundation/geometry_queries.h"
#include "foundation/octree.h"
#include "foundation/thread_pool.h"
#include "model/object.h"

namespace {

// Bit 0 stands for x, bit 1 for y and bit 2 for z, each set when the point is at or above the
// centre: about the origin, (1, -2, 0) gives 1 + 4 = 5. ChildBox reads the same bits, so the two
// must change together.
int ChildOf(const MPoint& p, const MPoint& c)
{
    return (p.x >= c.x ? 1 : 0) + (p.y >= c.y ? 2 : 0) + (p.z >= c.z ? 4 : 0);
}

MPoint BoxCentre(const MBoundingBox& box)
{
    return (box.min + box.max) * 0.5f;
}

// The part of box that child k of a node split at c covers.
MBoundingBox ChildBox(const MBoundingBox& box, const MPoint& c, int k)
{
    // Child 5 takes the upper half in x and z and the lower half in y.
    MBoundingBox half;
    half.min.x = k & 1 ? c.x : box.min.x;
    half.max.x = k & 1 ? box.max.x : c.x;
    half.min.y = k & 2 ? c.y : box.min.y;
    half.max.y = k & 2 ? box.max.y : c.y;
    half.min.z = k & 4 ? c.z : box.min.z;
    half.max.z = k & 4 ? box.max.z : c.z;
    return half;
}

MCoordinate Midpoint(const MCoordinate& a, const MCoordinate& b)
{
    return {(a.u + b.u) / 2.0f, (a.v + b.v) / 2.0f};
}

// The channel-wise mean of two packed colours, opaque.
uint32_t MeanColor(uint32_t a, uint32_t b)
{
    // Only the low three bytes are averaged; the top bytes of a and b do not count.
    float rgb[3];
    for (int k = 0; k < 3; ++k) {
        const float ca = float((a >> (8 * k)) & 0xFF) / 255.0f;
        const float cb = float((b >> (8 * k)) & 0xFF) / 255.0f;
        rgb[k] = (ca + cb) / 2.0f;
    }
    return ColorToRGBA32(rgb);
}

// Whether the n corners of face, read from corner start forwards (step 1) or
// backwards (step n - 1), are the n vertices.
bool CycleMatches(const MFace& face, int n, int start, int step, const int* vertices)
{
    // Step n - 1 goes back by one without a negative index: for n = 4 and start 1 it reads corners
    // 1, 0, 3, 2.
    for (int k = 0; k < n; ++k)
        if (face.index[(start + k * step) % n] != vertices[k])
            return false;
    return true;
}

} // namespace

// --- octree ------------------------------------------------------------------

bool MObject::CreateOctree()
{
    // An existing tree is kept as it is; a rebuild needs FreeOctree first.
    if (octree)
        return true;
    // Nodes come from operator new; a shortage there drops the tree as well.
    try {
        octree = new MOctree(nullptr);
        if (BuildOctree(octree, 64, 3))
            return true;
    } catch (const std::bad_alloc&) {
    }
    // Reached when memory runs out and when there is no valid box, as with no live vertices.
    // Deleting the tree keeps a half-built one from passing the check at the top on the next call.
    FreeOctree();
    return false;
}

void MObject::FreeOctree()
{
    delete octree;
    octree = nullptr;
}

// Sorts the live vertices into the eight children of root by index, then splits the crowded ones.
// The root is split whatever the count, so maxDepth counts the splits below it: with 3, a path has
// up to four splits and the finest boxes are 1/16 of the whole along each axis.
bool MObject::BuildOctree(MOctree* root, int maxItems, int maxDepth)
{
    MBoundingBox box;
    if (!root || !GetBoundingBox(box))
        return false;
    const MPoint c = BoxCentre(box);
    root->Split(c);
    for (int i = 0; i < vertexSlots; ++i)
        if (vertices[i].refCount > 0)
            root->GetChild(ChildOf(vertices[i].pos, c))->Items().Add(i);
    for (int k = 0; k < 8; ++k)
        if (root->GetChild(k)->Items().GetCount() > maxItems)
            SplitOctreeNode(root->GetChild(k), ChildBox(box, c, k), 1, maxItems, maxDepth);
    return true;
}

bool MObject::SplitOctreeNode(MOctree* node, const MBoundingBox& box, int depth, int maxItems, int maxDepth)
{
    const MPoint c = BoxCentre(box);
    node->Split(c);
    MVector<int>& items = node->Items();
    for (int k = 0; k < items.GetCount(); ++k)
        node->GetChild(ChildOf(vertices[items[k]].pos, c))->Items().Add(items[k]);
    // The indices now sit in the children, so a split node holds none itself.
    items.SetCount(0);
    // Vertices at one position land in the same child at every split, so only the depth ends the
    // recursion for them. A node at the last level may therefore hold more than maxItems.
    if (depth < maxDepth)
        for (int k = 0; k < 8; ++k)
            if (node->GetChild(k)->Items().GetCount() > maxItems)
                SplitOctreeNode(node->GetChild(k), ChildBox(box, c, k), depth + 1, maxItems, maxDepth);
    return true;
}

// --- bounds and whole-object moves ------------------------------------------

bool MObject::GetBoundingBox(MBoundingBox& box) const
{
    // Big objects in ranges on the pool, each from the box given, joined in
    // slot order with the comparisons of Extend: of equal bounds (0 and -0)
    // the first one met stays, as in one pass.
    constexpr int kSlotsPerRange = 1 << 17;
    FThreadPool& pool = SharedThreadPool();
    // One range for each full 131072 slots, up to twice the thread count: 400000 slots give 3 if
    // the threads allow it, and fewer than 262144 stay on the calling thread.
    const int ranges = std::clamp(vertexSlots / kSlotsPerRange, 1, pool.ThreadCount() * 2);
    std::vector<MBoundingBox> parts(size_t(ranges), box);
    // Bytes rather than vector<bool>, whose packed bits would make ranges on different threads
    // write to the same memory.
    std::vector<uint8_t> found(size_t(ranges), 0);
    auto range = [&](int r) {
        MBoundingBox& part = parts[size_t(r)];
        // The product is taken in 64 bits, as it can pass INT_MAX. Each range ends where the next
        // begins, so no slot is missed or read twice: 400000 slots in 3 ranges start at 0, 133333
        // and 266666.
        for (int i = int(int64_t(vertexSlots) * r / ranges); i < int(int64_t(vertexSlots) * (r + 1) / ranges); ++i) {
            if (vertices[i].refCount > 0) {
                part.Extend(vertices[i].pos);
                found[size_t(r)] = 1;
            }
        }
    };
    if (ranges == 1)
        range(0);
    else
        pool.Run(ranges, range);
    auto join = [](float& lo, float& hi, float partLo, float partHi) {
        if (lo > partLo)
            lo = partLo;
        if (hi < partHi)
            hi = partHi;
    };
    for (const MBoundingBox& part : parts) {
        join(box.min.x, box.max.x, part.min.x, part.max.x);
        join(box.min.y, box.max.y, part.min.y, part.max.y);
        join(box.min.z, box.max.z, part.min.z, part.max.z);
    }
    // Bounds the caller passed in are widened, not replaced, so a valid box alone does not prove
    // that a live vertex was met; found does.
    return std::find(found.begin(), found.end(), 1) != found.end() && box.IsValid();
}

bool MObject::MoveVertices(const MPoint& offset)
{
    for (int i = 0; i < vertexSlots; ++i)
        if (vertices[i].refCount > 0)
            SetVertexPos(i, vertices[i].pos + offset);
    return true;
}

// axes is a bit mask: 1 for x, 2 for y, 4 for z. The centre of the bounding box goes to 0 on the
// chosen axes, so an x range of 2 to 6 moves by -4 to become -2 to 2. Fails when there is no valid
// box, unless axes is 0.
bool MObject::CenterVertices(int axes)
{
    if (axes == 0)
        return true;
    MBoundingBox box;
    if (!GetBoundingBox(box))
        return false;
    const MPoint c = BoxCentre(box);
    const MPoint offset{axes & 1 ? -c.x : 0.0f, axes & 2 ? -c.y : 0.0f, axes & 4 ? -c.z : 0.0f};
    return MoveVertices(offset);
}

// Takes the same axis bits as CenterVertices and mirrors through the origin, not through the
// object's own centre.
bool MObject::FlipVertices(int axes)
{
    if (axes == 0)
        return true;
    for (int i = 0; i < vertexSlots; ++i) {
        if (vertices[i].refCount <= 0)
            continue;
        MPoint p = vertices[i].pos;
        if (axes & 1)
            p.x = -p.x;
        if (axes & 2)
            p.y = -p.y;
        if (axes & 4)
            p.z = -p.z;
        SetVertexPos(i, p);
    }
    // A mirror turns faces inside out; two mirrors turn them back.
    const int flips = (axes & 1) + ((axes >> 1) & 1) + ((axes >> 2) & 1);
    // Axes 3 amounts to a half turn about z and keeps the winding; 7 makes three flips and needs
    // the inversion.
    if (flips % 2 == 1)
        InvertAllFaces();
    return true;
}

// --- quads to triangles --------------------------------------------------------

bool TriangulateQuadFace(MObject* object, int f)
{
    if (!object || f < 0 || f >= object->faceSlots || object->faces[f].numVertex != 4)
        return false;
    // Adding faces may move the face array.
    const MFace quad = object->faces[f];
    // These point into the vertex array and are used for the normals only, before any face is
    // added.
    const MPoint* p[4];
    for (int c = 0; c < 4; ++c)
        p[c] = &object->vertices[quad.index[c]].pos;
    MPoint n012, n023, n123, n130;
    GetTriangleNormal(n012, *p[0], *p[1], *p[2]);
    GetTriangleNormal(n023, *p[0], *p[2], *p[3]);
    GetTriangleNormal(n123, *p[1], *p[2], *p[3]);
    GetTriangleNormal(n130, *p[1], *p[3], *p[0]);
    // Angle A is the fold along diagonal 0-2 and angle B the one along 1-3, each between the
    // normals of the two triangles that cut would give.
    const float angleA = GetVectorAngle(n012, n023);
    const float angleB = GetVectorAngle(n123, n130);
    // The quad corners each triangle takes.
    static constexpr int kAlong02[2][3] = {{0, 1, 2}, {0, 2, 3}};
    // Both tables list the corners in the quad's own cyclic order, so the triangles keep its
    // winding.
    static constexpr int kAlong13[2][3] = {{1, 2, 3}, {1, 3, 0}};
    // The flatter cut wins: angles of 0.1 and 0.3 cut along 0-2, while equal angles go to 1-3.
    const int(*corners)[3] = angleA < angleB ? kAlong02 : kAlong13;
    int added[2];
    // The quad is deleted only after both triangles exist, so its vertices stay in use throughout
    // and a failure leaves it in place.
    for (int t = 0; t < 2; ++t) {
        const int* k = corners[t];
        added[t] = object->AddFace4(3, quad.index[k[0]], quad.index[k[1]], quad.index[k[2]], -1);
        if (added[t] < 0) {
            DebugPrint(L"Not enough memory in TriangulateQuadFace.", 0);
            if (t == 1)
                object->DeleteFace(added[0], false);
            return false;
        }
        // Looked up again for each triangle, as the next AddFace4 may move the array.
        MFace& face = object->faces[added[t]];
        face.material = quad.material;
        face.select = quad.select;
        face.hidden = quad.hidden;
        face.fixed = quad.fixed;
        // c is the triangle's corner and k[c] the quad's: in the second triangle along 1-3, corner
        // 1 takes the values of quad corner 3.
        for (int c = 0; c < 3; ++c) {
            face.uv[c] = quad.uv[k[c]];
            face.color[c] = quad.color[k[c]];
        }
    }
    return object->DeleteFace(f, false);
}

bool MObject::TriangulateQuads(int* count)
{
    // Taken before the loop, as the triangles may be appended. Any that land in a slot below it
    // are passed over, having three corners.
    const int faceCount = faceSlots;
    int split = 0;
    for (int f = 0; f < faceCount; ++f) {
        if (faces[f].numVertex != 4)
            continue;
        if (!TriangulateQuadFace(this, f)) {
            // Quads split before the failure stay split, and count reports them.
            if (count)
                *count = split;
            return false;
        }
        ++split;
    }
    Compact(false);
    if (count)
        *count = split;
    return true;
}

// --- merging vertices ------------------------------------------------------------

bool MObject::MergeVertexInFace(int f, int keep, int remove, bool deleteUnused, bool deleteDegenerate,
                                bool* degenerate)
{
    if (f < 0 || f >= faceSlots)
        return false;
    const MFace& face = faces[f];
    const int n = face.numVertex;
    if (n < 2 || n > 4)
        return false;
    int i = 0;
    while (i < n && face.index[i] != remove)
        ++i;
    // A face that does not name remove is left alone and gives false.
    if (i == n)
        return false;
    // Ends the cases where the face would name keep twice. Without deleteDegenerate the face stays
    // and is only reported, which lets MergeVertex delete it later.
    auto collapse = [&] {
        if (deleteDegenerate)
            DeleteFace(f, deleteUnused);
        if (degenerate)
            *degenerate = true;
        return true;
    };
    if (n < 4) {
        // Keep is already another corner: (5, 7, 9) with 5 merged into 7 would become (7, 7, 9),
        // which has no area.
        for (int c = 0; c < n; ++c)
            if (c != i && face.index[c] == keep)
                return collapse();
        return ReplaceFaceVertex(f, i, keep, deleteUnused);
    }
    // Seen from remove, c is the next corner, e the opposite one and p the previous one.
    const int c = (i + 1) % 4, e = (i + 2) % 4, p = (i + 3) % 4;
    // Keep next to remove: the two corners meet, and the other two with keep
    // are a triangle whose meeting corner takes the mean of both. Keep
    // opposite: the quad folds to nothing.
    int from = -1, corner[2] = {-1, -1};
    // The remaining corners are taken in cyclic order to keep the winding: in (5, 6, 7, 8),
    // merging 6 into 7 gives from = 2 and the triangle (7, 8, 5).
    if (face.index[c] == keep)
        from = c, corner[0] = e, corner[1] = p;
    else if (face.index[p] == keep)
        from = p, corner[0] = c, corner[1] = e;
    else if (face.index[e] != keep)
        return ReplaceFaceVertex(f, i, keep, deleteUnused);
    if (from >= 0) {
        // A copy, because AddFace4 may move the array that face refers to, and the quad's values
        // are read after it.
        const MFace quad = face;
        const int t = AddFace4(3, keep, quad.index[corner[0]], quad.index[corner[1]], -1);
        // Without the triangle the quad stays, so nothing is lost.
        if (t < 0)
            return false;
        MFace& added = faces[t];
        added.material = quad.material;
        added.uv[0] = Midpoint(quad.uv[i], quad.uv[from]);
        added.color[0] = MeanColor(quad.color[i], quad.color[from]);
        for (int k = 0; k < 2; ++k) {
            added.uv[k + 1] = quad.uv[corner[k]];
            added.color[k + 1] = quad.color[corner[k]];
        }
    }
    // The quad still exists beside its new triangle here. If deleteDegenerate is off, the caller
    // has to delete it on seeing the flag.
    return collapse();
}

bool MObject::MergeVertex(int keep, int remove, const MPoint* position)
{
    if (keep < 0 || keep >= vertexSlots || remove < 0 || remove >= vertexSlots || keep == remove ||
        vertices[keep].refCount <= 0 || vertices[remove].refCount <= 0)
        return false;
    // Worked out while both vertices still exist, as remove can go with the last face that names
    // it. Without a position it is the midpoint: x of 2 and 6 gives 4.
    const MPoint target = position ? *position : (vertices[keep].pos + vertices[remove].pos) * 0.5f;
    // The faces naming remove are its face list; a copy in slot order, each
    // face once, as the list changes on the way.
    const MRelateFaceForVertex& list = faceLists[remove];
    MVector<int32_t> around(this);
    MVector<uint8_t> degenerate(this);
    // Both arrays are reserved before the first change, so a shortage here leaves the object
    // untouched.
    if (!around.SetCount(list.count) || !degenerate.SetCount(list.count))
        return false;
    std::copy(list.faces(), list.faces() + list.count, around.GetItems());
    std::sort(around.begin(), around.end());
    const int count = int(std::unique(around.begin(), around.end()) - around.begin());
    for (int k = 0; k < count; ++k) {
        bool folded = false;
        // Folded faces are only flagged in this loop. Deleting them in the next one keeps the slot
        // numbers in around valid while triangles are being added.
        MergeVertexInFace(around[k], keep, remove, true, false, &folded);
        degenerate[k] = folded;
    }
    for (int k = 0; k < count; ++k)
        if (degenerate[k])
            DeleteFace(around[k], true);
    SetVertexPos(keep, target);
    // Remove may already be gone, since the calls above delete vertices that fall out of use; this
    // takes care of one that is left.
    if (vertices[remove].refCount > 0)
        DeleteVertex(remove, true);
    return true;
}

// --- finding faces -------------------------------------------------------------

int MObject::FindReverseFace(int f, int from, int to) const
{
    if (f < 0 || f >= faceSlots)
        return -1;
    const MFace& face = faces[f];
    const int n = face.numVertex;
    if (n <= 0 || n > 4)
        return -1;
    // f's corners backwards from corner 0.
    int reversed[4];
    // Corner 0 stays first and the others follow backwards: (1, 2, 3, 4) becomes (1, 4, 3, 2).
    for (int k = 0; k < n; ++k)
        reversed[k] = face.index[(n - k) % n];
    // Both limits are slot numbers and included in the search; a negative one stands for the first
    // or the last slot.
    const int first = from < 0 ? 0 : from;
    const int last = to < 0 ? faceSlots - 1 : std::min(to, faceSlots - 1);
    for (int g = first; g <= last; ++g) {
        if (g == f || faces[g].numVertex != n)
            continue;
        // Lines g up with f's corner 0: for f = (1, 2, 3) and g = (3, 2, 1) the start is 2, and g
        // reads 1, 3, 2 from there, which equals reversed.
        int start = 0;
        while (start < n && faces[g].index[start] != face.index[0])
            ++start;
        if (start < n && CycleMatches(faces[g], n, start, 1, reversed))
            return g;
    }
    return -1;
}

int MObject::FindFace(int n, const int* vertices, bool alsoReversed, int from, int to) const
{
    // vertices is the parameter here, the n vertex numbers to look for, and hides the member of
    // the same name.
    if (!vertices || n < 1 || n > 4)
        return -1;
    const int first = from < 0 ? 0 : from;
    const int last = to < 0 ? faceSlots - 1 : std::min(to, faceSlots - 1);
    for (int g = first; g <= last; ++g) {
        if (faces[g].numVertex != n)
            continue;
        // Trying each start makes the search independent of the first corner: (2, 3, 1) finds a
        // face (1, 2, 3), while (3, 2, 1) finds it only with alsoReversed.
        for (int start = 0; start < n; ++start)
            if (CycleMatches(faces[g], n, start, 1, vertices) ||
                (alsoReversed && CycleMatches(faces[g], n, start, n - 1, vertices)))
                return g;
    }
    return -1;
}

// --- vertex-to-face table --------------------------------------------------------

bool MVertexHashObject::Alloc(MObject* object)
{
    // Emptied first, so a failed call does not leave the entries of an earlier build behind.
    table.SetCount(0);
    if (!object)
        return false;
    // One head entry per vertex, then room for four corners of each face: 10 vertex slots and 6
    // face slots need 34. The sum is in 64 bits so that it can be checked against INT_MAX.
    const int64_t entries = int64_t(object->faceSlots) * 4 + object->vertexSlots;
    table.SetAllocator(object);
    if (entries > INT_MAX || !table.SetCount(int(entries)))
        return false;
    // A face of -1 marks an unused entry, and a next of -1 ends a chain.
    std::fill(table.begin(), table.end(), Entry{-1, -1});
    return true;
}

// Entry v heads the chain of vertex v. Faces are appended in slot order, so a chain lists them
// ascending, and a face that names a vertex twice appears twice.
bool MVertexHashObject::Build(MObject* object)
{
    if (!Alloc(object))
        return false;
    // The last entry of each chain, so that appending does not walk it.
    MVector<int32_t> last(object);
    if (!last.SetCount(object->vertexSlots))
        return false;
    for (int v = 0; v < object->vertexSlots; ++v)
        last[v] = v;
    // Entries from here on are shared by all chains and given out in order. Alloc made room for
    // four per face, so this cannot run past the table.
    int nextFree = object->vertexSlots;
    for (int f = 0; f < object->faceSlots; ++f) {
        const MFace& face = object->faces[f];
        const int n = std::min(face.numVertex, 4);
        for (int j = 0; j < n; ++j) {
            const int v = face.index[j];
            // Such a corner has no head entry; its number would index outside last.
            if (v < 0 || v >= object->vertexSlots)
                continue;
            int e = last[v];
            // The head entry is filled first, and only later faces take a shared one. With 10
            // vertex slots, if vertex 3 is in faces 0 and 4 and is the first to need a second
            // entry, entry 3 holds face 0 with next 10, and entry 10 holds face 4.
            if (table[e].face >= 0) {
                table[e].next = nextFree;
                e = nextFree++;
                last[v] = e;
            }
            table[e].face = f;
        }
    }
    return true;
}
