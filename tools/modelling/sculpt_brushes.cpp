// The sculpt tool's five brushes and what they share: the falloff, the
// brush normal, the relaxation step and the grab weights. One dab per mouse
// event acts on the vertices near the segment back to the previous dab.
#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "foundation/geometry_queries.h"
#include "foundation/octree.h"
#include "model/document.h"
#include "model/object.h"
#include "model/scene.h"
#include "tools/modelling/command_sculpt_process.h"

namespace {

// Reflects across the plane x = 0; it serves for points and directions alike, as the plane passes
// through the origin.
MPoint Mirror(const MPoint& p) { return MPoint{-p.x, p.y, p.z}; }

bool IsLive(const MVertex& v) { return v.refCount != 0 && !v.hidden; }

bool IsUsable(const MFace& f) { return (f.numVertex == 3 || f.numVertex == 4) && !f.hidden; }

// Distance of p to the segment ab and the place t along it; with symmetric
// the mirrored segment wins when strictly nearer.
struct SegmentMeasure {
    float distance;
    float t;
    bool mirror;
};

// t is 0 at a and 1 at b, on the mirrored segment too. A vertex at x = 0 is equally far from both
// segments and so stays on the unmirrored side.
SegmentMeasure Measure(const MPoint& p, const MPoint& a, const MPoint& b, bool symmetric)
{
    SegmentMeasure m{0.0f, 0.0f, false};
    m.distance = GetSegmentDistance(p, a, b, nullptr, &m.t);
    if (symmetric) {
        float t = 0.0f;
        const float d = GetSegmentDistance(p, Mirror(a), Mirror(b), nullptr, &t);
        if (d < m.distance)
            m = SegmentMeasure{d, t, true};
    }
    return m;
}

// The usable faces with a corner of weight above 0, in slot order, found
// through the face lists of the weighted vertices: each face once, from
// its lowest weighted corner.
std::vector<int> FacesAround(const MObject* object, const std::vector<int>& weighted, const float* weights)
{
    std::vector<int> faces;
    if (object->faceLists.GetCount() < object->vertexSlots) {
        // No face lists to go by: every face.
        for (int f = 0; f < object->faceSlots; ++f) {
            const MFace& face = object->faces[f];
            bool reached = false;
            for (int k = 0; k < face.numVertex; ++k)
                reached = reached || weights[face.index[k]] > 0.0f;
            if (reached && IsUsable(face))
                faces.push_back(f);
        }
        return faces;
    }
    for (int v : weighted) {
        if (!(weights[v] > 0.0f))
            continue;
        const MRelateFaceForVertex& list = object->faceLists[v];
        for (int e = 0; e < list.count; ++e) {
            const int f = list.faces()[e];
            const MFace& face = object->faces[f];
            if (!IsUsable(face))
                continue;
            // With corners 3, 7 and 9 of which 7 and 9 are weighted, the face is added from 7 and
            // skipped from 9.
            int lowest = v;
            for (int k = 0; k < face.numVertex; ++k)
                if (weights[face.index[k]] > 0.0f)
                    lowest = std::min(lowest, face.index[k]);
            if (lowest == v)
                faces.push_back(f);
        }
    }
    // The duplicates removed here come from a vertex listed twice in weighted, as
    // ComputeBrushNormal does with corners of the hit face that already lie in the radius.
    std::sort(faces.begin(), faces.end());
    faces.erase(std::unique(faces.begin(), faces.end()), faces.end());
    return faces;
}

} // namespace

// Averages the normals of the faces around centre, nearer faces counting more. The weights live in
// scratch.floats[0], apart from the floats[1] the dabs use, and must be all zero on entry, which
// the loop near the end restores. The result has length 1, or is zero when no normal can be formed
// or the scratch cannot grow.
MPoint CommandSculptProcess::ComputeBrushNormal(MObject* object, int face, const MPoint& centre)
{
    const float R = worldRadius;
    MVector<float>& weights = scratch.floats[0];
    if (!GrowTo(weights, object->vertexSlots, 0.0f))
        return MPoint{};
    std::vector<int> weighted;
    const auto weigh = [&](int i) {
        if (i < 0 || i >= object->vertexSlots || !IsLive(object->vertices[i]))
            return;
        const float d = (object->vertices[i].pos - centre).Length();
        // Weight runs from 1 at the centre to 0 at the radius: with R = 10 and d = 4 it is 0.6.
        // The test for 0 keeps a vertex met a second time from being listed again.
        if (d < R && weights[i] == 0.0f) {
            weights[i] = (R - d) / R;
            weighted.push_back(i);
        }
    };
    if (object->octree) {
        MBoundingBox box;
        box.SetEmpty();
        box.Extend(centre - MPoint{R, R, R});
        box.Extend(centre + MPoint{R, R, R});
        std::vector<MOctree*> leaves;
        object->octree->CollectLeaves(leaves, box);
        for (MOctree* leaf : leaves)
            for (int i : leaf->Items())
                weigh(i);
    } else {
        for (int i = 0; i < object->vertexSlots; ++i)
            weigh(i);
    }
    // The hit face's corners get full weight even outside the radius, so a brush smaller than the
    // face it touches still finds a normal.
    if (face >= 0 && face < object->faceSlots)
        for (int k = 0; k < object->faces[face].numVertex; ++k) {
            weights[object->faces[face].index[k]] = 1.0f;
            weighted.push_back(object->faces[face].index[k]);
        }
    MPoint sum;
    for (int f : FacesAround(object, weighted, weights.GetItems())) {
        const MFace& fc = object->faces[f];
        // A face counts by its heaviest corner, so one that merely reaches into the brush is not
        // diluted by its far corners.
        float m = 0.0f;
        for (int k = 0; k < fc.numVertex; ++k)
            m = std::max(m, weights[fc.index[k]]);
        MPoint n;
        object->GetFaceNormal(&n, f);
        sum += n * m;
    }
    for (int i : weighted)
        weights[i] = 0.0f;
    const float length = sum.Length();
    return length > 0.0f ? sum / length : MPoint{};
}

// Moves each weighted vertex towards the mean of the weighted vertices it shares faces with; a is
// indexed by vertex slot and needs vertexSlots entries. Vertices of weight 0 neither move nor
// pull. Returns whether anything moved, and false too when the scratch cannot grow.
bool CommandSculptProcess::RelaxVertices(MObject* object, const float* a)
{
    const int n = object->vertexSlots;
    MVector<MPoint>& sums = scratch.sums;
    MVector<int>& counts = scratch.counts;
    if (!GrowTo(sums, n, MPoint{}) || !GrowTo(counts, n, 0))
        return false;
    std::vector<int> active;
    for (int i = 0; i < n; ++i)
        if (a[i] != 0.0f && object->vertices[i].refCount != 0)
            active.push_back(i);
    for (int i : active) {
        const MRelateFaceForVertex& list = object->faceLists[i];
        for (int e = 0; e < list.count; ++e) {
            const MFace& face = object->faces[list.faces()[e]];
            for (int k = 0; k < face.numVertex; ++k) {
                const int j = face.index[k];
                // Each pair is handled once per shared face, from its lower index, and credited to
                // both ends. A neighbour along an edge between two faces therefore counts twice,
                // the opposite corner of a quad once.
                if (j <= i || a[j] == 0.0f)
                    continue;
                sums[i] += object->vertices[j].pos;
                sums[j] += object->vertices[i].pos;
                ++counts[i];
                ++counts[j];
            }
        }
    }
    const float base = option.pressure * strength;
    bool moved = false;
    // Moving starts only after all sums are taken, so the result does not depend on vertex order.
    // With a = 0.5 and base = 0.4, t is 0.2: four fifths of the old place and one fifth of the
    // mean.
    for (int i : active) {
        // Fewer than three contributions leave the vertex in place: the corners of a lone triangle
        // collect two each and stay, those of a lone quad three and move.
        if (!(a[i] > 0.0f) || counts[i] < 3)
            continue;
        const float t = a[i] * base;
        const MPoint p = object->vertices[i].pos;
        const MPoint q = p * (1.0f - t) + sums[i] / float(counts[i]) * t;
        if (q != p) {
            object->SetVertexPos(i, q);
            moved = true;
        }
    }
    for (int i : active) {
        sums[i] = MPoint{};
        counts[i] = 0;
    }
    return moved;
}

// Raises vertices along the brush normal by at most the stroke's weight times D, half a radius
// long. strokeWeights remembers across dabs how far each vertex has come, so passing over a place
// again at the same strength does not pile up height.
bool CommandSculptProcess::DrawDab(MObject* object, int, int face, bool hit, const MPoint& screen)
{
    if (!hit)
        return false;
    const float R = worldRadius;
    const MPoint P = WorldOf(screen);
    MPoint n = ComputeBrushNormal(object, face, P);
    // Every condition that holds flips the normal once more, so two of them together cancel out.
    if (shiftInverse)
        n = -n;
    if (option.tabletCursor == 2)
        n = -n;
    if (inverse)
        n = -n;
    const MPoint D = n * (R / 2.0f);
    // P lies on the surface the stroke has already raised, so the mean weight of the hit face is
    // taken back out. With R = 8, D is 4 long, and a mean of 0.5 puts S 2 units behind P.
    MPoint S = P;
    if (face >= 0 && face < object->faceSlots && object->faces[face].numVertex > 0) {
        const MFace& f = object->faces[face];
        float mean = 0.0f;
        for (int k = 0; k < f.numVertex; ++k)
            mean += (*strokeWeights)[f.index[k]];
        S = P - D * (mean / float(f.numVertex));
    }
    bool changed = false;
    if (autoSubdivide)
        changed = AutoSubdivide(object, face, P, subdivideLevel, option.symmetry != 0);
    MVector<float>& applied = scratch.floats[1];
    if (!GrowTo(applied, object->vertexSlots, 0.0f))
        return false;
    std::vector<int> raised;
    // Fetched after AutoSubdivide, since a pointer taken earlier would be stale if the array had
    // grown.
    float* w = strokeWeights->GetItems();
    const float base = option.pressure * strength;
    bool moved = false;
    for (int i = 0; i < object->vertexSlots; ++i) {
        const MVertex& v = object->vertices[i];
        if (!IsLive(v))
            continue;
        const SegmentMeasure m = Measure(v.pos - D * Falloff(1.0f - w[i]), S, lastDabPoint, option.symmetry != 0);
        if (!(m.distance < R))
            continue;
        // Strength is blended along the segment, so a pressure change leaves no step between dabs:
        // with base 0.8, lastStrength 0.4 and t = 0.25 it is 0.7 before the falloff.
        const float G = ((1.0f - m.t) * base + m.t * lastStrength) * Falloff(m.distance / R);
        // Only the excess over the stroke's earlier weight is applied: from 0.4 to 0.6 moves the
        // vertex by 0.2 of D, and a later 0.5 does nothing.
        if (G <= w[i])
            continue;
        applied[i] = G - w[i];
        object->SetVertexPos(i, v.pos + (m.mirror ? Mirror(D) : D) * applied[i]);
        w[i] = G;
        raised.push_back(i);
        moved = true;
    }
    // The increments double as relaxation weights, so smoothing acts just where this dab raised
    // something, and more where it raised more.
    if (moved)
        RelaxVertices(object, applied.GetItems());
    for (int i : raised)
        applied[i] = 0.0f;
    lastDabPoint = S;
    lastStrength = base;
    if (changed || moved)
        object->SetModified();
    return changed || moved;
}

// Pushes each vertex along the summed normals of its own faces, so the mirrored side needs no
// special case. No stroke weight limits it: repeated dabs keep adding. With shiftKey it shrinks
// instead and does not subdivide.
bool CommandSculptProcess::InflateDab(MObject* object, int, int face, bool hit, const MPoint& screen)
{
    if (!hit)
        return false;
    const float R = worldRadius;
    const MPoint P = WorldOf(screen);
    // A jump of more than two radii leaves no trail; the stroke waits for
    // the pointer to come back.
    if ((P - lastDabPoint).Length() > 2.0f * R)
        return false;
    bool changed = false;
    if (autoSubdivide && !option.shiftKey)
        changed = AutoSubdivide(object, face, P, subdivideLevel * 1.5f, option.symmetry != 0);
    const int n = object->vertexSlots;
    MVector<float>& v = scratch.floats[1];
    MVector<MPoint>& normals = scratch.points;
    if (!GrowTo(v, n, 0.0f) || !GrowTo(normals, n, MPoint{})) {
        result.errorFlags |= EditCallbackInfo::kErrorMemory;
        lastDabPoint = P;
        return changed;
    }
    std::vector<int> reached;
    for (int i = 0; i < n; ++i) {
        if (!IsLive(object->vertices[i]))
            continue;
        const float d = Measure(object->vertices[i].pos, P, lastDabPoint, option.symmetry != 0).distance;
        if (d < R) {
            v[i] = 1.0f - d / R;
            reached.push_back(i);
        }
    }
    // Normals are gathered before any vertex moves, so all of them describe the same surface.
    const std::vector<int> faces = FacesAround(object, reached, v.GetItems());
    for (int f : faces) {
        const MFace& fc = object->faces[f];
        MPoint normal;
        object->GetFaceNormal(&normal, f);
        for (int k = 0; k < fc.numVertex; ++k)
            normals[fc.index[k]] += normal;
    }
    // With pressure 1, strength 0.5 and R = 10 the largest push is 1 unit before the falloff.
    const float amount = option.pressure * strength * R * 0.2f * (option.shiftKey ? -1.0f : 1.0f);
    bool moved = false;
    for (int i : reached) {
        const float length = normals[i].Length();
        const MPoint dir = length > 0.0f ? normals[i] / length : MPoint{};
        const MPoint p = object->vertices[i].pos;
        const MPoint q = p + dir * (amount * Falloff(1.0f - v[i]));
        if (q != p) {
            object->SetVertexPos(i, q);
            moved = true;
        }
    }
    for (int i : reached)
        v[i] = 0.0f;
    // Cleared by face, not by reached vertex, because the faces also added normals to corners
    // outside the brush.
    for (int f : faces)
        for (int k = 0; k < object->faces[f].numVertex; ++k)
            normals[object->faces[f].index[k]] = MPoint{};
    lastDabPoint = P;
    if (changed || moved)
        object->SetModified();
    return changed || moved;
}

// Hands RelaxVertices the bare falloff; pressure and strength are multiplied in there, so applying
// them here would count them twice.
bool CommandSculptProcess::SmoothDab(MObject* object, int, int, bool hit, const MPoint& screen)
{
    if (!hit)
        return false;
    const float R = worldRadius;
    const MPoint P = WorldOf(screen);
    MVector<float>& amounts = scratch.floats[1];
    if (!GrowTo(amounts, object->vertexSlots, 0.0f)) {
        result.errorFlags |= EditCallbackInfo::kErrorMemory;
        return false;
    }
    std::vector<int> brushed;
    for (int i = 0; i < object->vertexSlots; ++i) {
        if (!IsLive(object->vertices[i]))
            continue;
        const float d = Measure(object->vertices[i].pos, P, lastDabPoint, option.symmetry != 0).distance;
        if (d < R) {
            amounts[i] = Falloff(d / R);
            brushed.push_back(i);
        }
    }
    const bool moved = RelaxVertices(object, amounts.GetItems());
    for (int i : brushed)
        amounts[i] = 0.0f;
    lastDabPoint = P;
    if (moved)
        object->SetModified();
    return moved;
}

// Draws the brushed vertices towards their mean height along the brush normal. The first pass only
// measures, as the mean must be known before anything moves.
bool CommandSculptProcess::FlatDab(MObject* object, int, int face, bool hit, const MPoint& screen)
{
    if (!hit)
        return false;
    const float R = worldRadius;
    const MPoint P = WorldOf(screen);
    const MPoint n = ComputeBrushNormal(object, face, P);
    // The brushed vertices in slot order, each with its weight, height
    // and side.
    struct Brushed {
        int vertex;
        float weight;
        float height;
        bool mirror;
    };
    std::vector<Brushed> brushed;
    float sum = 0.0f;
    for (int i = 0; i < object->vertexSlots; ++i) {
        const MVertex& v = object->vertices[i];
        if (!IsLive(v))
            continue;
        const SegmentMeasure m = Measure(v.pos, P, lastDabPoint, option.symmetry != 0);
        if (!(m.distance < R))
            continue;
        // Mirrored vertices are measured against the mirrored point and normal, so both sides give
        // comparable heights for one common mean.
        const float h = m.mirror ? (v.pos - Mirror(P)).Dot(Mirror(n)) : (v.pos - P).Dot(n);
        brushed.push_back(Brushed{i, Falloff(m.distance / R), h, m.mirror});
        sum += h;
    }
    bool moved = false;
    if (!brushed.empty()) {
        const float mean = sum / float(brushed.size());
        const float k = option.pressure * strength * 0.3f;
        for (const Brushed& b : brushed) {
            const MPoint normal = b.mirror ? Mirror(n) : n;
            const MPoint p = object->vertices[b.vertex].pos;
            // Heights 2 and 4 have mean 3; with k = 0.3 and full weight they become 2.3 and 3.7.
            const MPoint q = p - normal * (k * (b.height - mean) * b.weight);
            if (q != p) {
                object->SetVertexPos(b.vertex, q);
                moved = true;
            }
        }
    }
    lastDabPoint = P;
    if (moved)
        object->SetModified();
    return moved;
}

// Fixes which vertices a grab carries and how strongly; it must run before GrabDab, which relies
// on the weights and the anchor. Entries out of reach are not written, so they keep what
// strokeWeights held before.
void CommandSculptProcess::ComputeGrabWeights(MObject* object, const MPoint& screen)
{
    const float R = worldRadius;
    const MPoint P = WorldOf(screen);
    float* w = strokeWeights->GetItems();
    for (int i = 0; i < object->vertexSlots && i < strokeWeights->GetCount(); ++i) {
        const MVertex& v = object->vertices[i];
        if (!IsLive(v))
            continue;
        float d = (v.pos - P).Length();
        bool mirror = false;
        if (option.symmetry) {
            const float e = GetSegmentDistance(v.pos, Mirror(P), Mirror(lastDabPoint), nullptr, nullptr);
            if (e < d) {
                d = e;
                mirror = true;
            }
        }
        if (d < R)
            if (const float f = Falloff(d / R); f > 0.0f)
                w[i] = mirror ? -f : f;
    }
    grabAnchor = screen;
}

// Ignores the hit, so the drag goes on when the pointer leaves the surface. Both points use the
// anchor's depth, which keeps the movement at one screen depth.
bool CommandSculptProcess::GrabDab(MObject*, int, int, bool, const MPoint&)
{
    const MScene* scene = document->currentScene;
    const MPoint A = WorldOf(grabAnchor);
    const MPoint B = WorldOf(scene->PixelToScreen(view.curPoint.x, view.curPoint.y, grabAnchor.z));
    const bool changed = ApplyGrab(A, B - A);
    const MPoint now = scene->PixelToScreen(view.curPoint.x, view.curPoint.y, grabAnchor.z);
    // The anchor follows the pointer, so the next call applies only the movement since this one; z
    // stays as it was at the grab.
    grabAnchor.x = now.x;
    grabAnchor.y = now.y;
    return changed;
}

// Works from the stored weights without measuring distance again, so the grabbed vertices stay
// with the pointer however far they travel.
bool CommandSculptProcess::ApplyGrab(const MPoint& centre, const MPoint& move)
{
    MObject* object = strokeObject >= 0 && strokeObject < document->objectCount ? document->getObject(strokeObject)
                                                                                 : nullptr;
    if (!object || !strokeWeights)
        return false;
    // Locked axes are dropped before mirroring, so they hold on both sides.
    const MPoint delta{option.axisX ? move.x : 0.0f, option.axisY ? move.y : 0.0f, option.axisZ ? move.z : 0.0f};
    bool changed = false;
    if (autoSubdivide)
        changed = AutoSubdivide(object, -1, centre, subdivideLevel, option.symmetry != 0);
    const float* w = strokeWeights->GetItems();
    bool moved = false;
    const int n = std::min(object->vertexSlots, strokeWeights->GetCount());
    for (int i = 0; i < n; ++i) {
        if (w[i] == 0.0f || object->vertices[i].refCount == 0)
            continue;
        // A weight of -0.25 with delta (4, 2, 0) gives the step (-1, 0.5, 0).
        const MPoint step = w[i] > 0.0f ? delta * w[i] : Mirror(delta) * -w[i];
        if (step.x == 0.0f && step.y == 0.0f && step.z == 0.0f)
            continue;
        object->SetVertexPos(i, object->vertices[i].pos + step);
        moved = true;
    }
    if (changed || moved)
        object->SetModified();
    return changed || moved;
}
