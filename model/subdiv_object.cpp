// The Catmull-Clark levels of an object: MObject::CreateCCSInfo builds the
// first from the object's faces, MObject::CreateMoreCCSInfo each further one
// from the level before. Every level reserves its capacities once, after the
// budget has been checked, so building never reallocates.
#include "model/subdiv_object.h"

#include <climits>
#include <cwchar>
#include <memory>

#include "foundation/debug_print.h"
#include "foundation/geometry_queries.h"
#include "model/object.h"
#include "model/smooth_normals.h"
#include "model/subdiv_step.h"
#include "settings/settings_record.h"

namespace {

constexpr const wchar_t* kCreate = L"MObject::CreateCCSInfo()";
constexpr const wchar_t* kCreateMore = L"MObject::CreateMoreCCSInfo()";

void Report(const wchar_t* who, const wchar_t* fault)
{
    wchar_t text[96];
    std::swprintf(text, 96, L"%ls : %ls", who, fault);
    DebugPrint(text, 1);
}

// The faces of a previous level: all quads, linked when its relation is
// valid.
class MLevelSubdivSource {
public:
    explicit MLevelSubdivSource(const MSubdivObject& level) : l(level) {}

    int FaceCount() const { return l.faceCount; }
    int VertexCount() const { return l.pointCount; }
    int Corners(int) const { return 4; }
    int Vertex(int f, int k) const { return l.faces[f].index[k]; }
    const MPoint& Position(int v) const { return l.points[v]; }
    const MCoordinate& UV(int f, int k) const { return l.faces[f].uv[k]; }
    MEdgeLink Neighbour(int f, int k) const { return l.faces[f].edgeLink[k]; }

private:
    const MSubdivObject& l;
};

// Appends into the capacities of a new level. parents: the faces of the
// previous level, whose source faces the sub-faces inherit; null when the
// source is the object itself.
class MLevelSink {
public:
    MLevelSink(MSubdivObject& level, const wchar_t* who, const MSubdivFace* parents)
        : level(level), who(who), parents(parents)
    {
    }

    int AddPoint(const MPoint& p)
    {
        if (level.pointCount >= level.points.GetCount()) {
            Report(who, L"out of vertices.");
            return -1;
        }
        level.points[level.pointCount] = p;
        return level.pointCount++;
    }

    int AddFace(int f, const int32_t index[4], const MCoordinate uv[4])
    {
        if (level.faceCount >= level.faces.GetCount()) {
            Report(who, L"out of faces.");
            return -1;
        }
        MSubdivFace& q = level.faces[level.faceCount];
        for (int k = 0; k < 4; ++k) {
            q.index[k] = index[k];
            q.uv[k] = uv[k];
            q.edgeLink[k] = {-1, 0};
        }
        q.sourceFace = parents ? parents[f].sourceFace : f;
        return level.faceCount++;
    }

private:
    MSubdivObject& level;
    const wchar_t* who;
    const MSubdivFace* parents;
};

// The neighbour records of the sub-faces of one step: the two inner edges
// of each corner's sub-face meet its neighbours within the source face, the
// two outer ones the sub-faces across the source face's edges.
template <class Source>
void LinkSubFaces(const Source& source, MSubdivObject& level, const int32_t* table)
{
    MSubdivFace* q = level.faces.GetItems();
    for (int f = 0; f < source.FaceCount(); ++f) {
        const int n = source.Corners(f);
        for (int j = 0; j < n; ++j) {
            const int here = table[4 * f + j];
            const int next = table[4 * f + (j + 1 == n ? 0 : j + 1)];
            q[here].edgeLink[1] = {next, 2};
            q[next].edgeLink[2] = {here, 1};
            const MEdgeLink leaving = source.Neighbour(f, j);
            if (leaving.face >= 0 && q[here].edgeLink[0].face < 0) {
                const int m = source.Corners(leaving.face);
                const int across = table[4 * leaving.face + (leaving.edge + 1 == m ? 0 : leaving.edge + 1)];
                q[here].edgeLink[0] = {across, 3};
                q[across].edgeLink[3] = {here, 0};
            }
            const MEdgeLink arriving = source.Neighbour(f, j == 0 ? n - 1 : j - 1);
            if (arriving.face >= 0 && q[here].edgeLink[3].face < 0) {
                const int across = table[4 * arriving.face + arriving.edge];
                q[here].edgeLink[3] = {across, 0};
                q[across].edgeLink[0] = {here, 3};
            }
        }
    }
    level.relationValid = true;
}

// The bytes a level of these capacities holds.
uint64_t LevelBytes(int64_t points, int64_t faces)
{
    return uint64_t(points) * sizeof(MPoint) + uint64_t(faces) * sizeof(MSubdivFace);
}

// Whether the budget lets a step from source make a new level of the
// capacities of algorithm 2; previous is the level the source reads, when it
// is one, and is held until the new level exists.
template <class Source>
bool LevelFits(const Source& source, const MSubdivObject* previous)
{
    const int64_t faceCount = source.FaceCount();
    const int64_t vertexCount = source.VertexCount();
    const int64_t pointCapacity = 5 * faceCount + vertexCount;
    const uint64_t bytes = LevelBytes(pointCapacity, 4 * faceCount) + MSubdivWork::Bytes(faceCount, vertexCount) +
                           (previous ? previous->GetMemorySize() : 0);
    return pointCapacity <= INT_MAX && SubdivStepFits(4 * faceCount, bytes);
}

// One step from source into a new level that the budget has let through;
// null, reported as who, when memory is short or a capacity is passed.
// previous is the level the source reads, when it is one.
template <class Source>
MSubdivObject* BuildLevel(MObject* owner, const Source& source, const MSubdivObject* previous, bool withRelation,
                          const wchar_t* who)
{
    const int faceCount = source.FaceCount();
    const int vertexCount = source.VertexCount();
    std::unique_ptr<MSubdivObject> level(new MSubdivObject(owner));
    MSubdivWork work(owner);
    if (!level->AllocPoints(5 * faceCount + vertexCount) || !level->AllocFaces(4 * faceCount) ||
        !work.Alloc(faceCount, vertexCount)) {
        Report(who, L"not enough memory.");
        return nullptr;
    }
    MLevelSink sink(*level, who, previous ? previous->faces.GetItems() : nullptr);
    if (!RunSubdivStep(source, sink, work))
        return nullptr;
    if (withRelation)
        LinkSubFaces(source, *level, work.SubFaces());
    return level.release();
}

} // namespace

bool SubdivStepFits(int64_t faces, uint64_t bytes)
{
    if (faces > kSubdivMaxFaces)
        return false;
    const int megabytes = gIniInfo.PhysicalMemoryMB;
    return megabytes <= 0 || bytes <= (uint64_t(megabytes) << 20) / 2;
}

// --- MSubdivObject -------------------------------------------------------------

MSubdivObject::MSubdivObject(MObject* owner)
    : points(owner), faces(owner), faceNormals(owner), cornerNormals(owner)
{
}

bool MSubdivObject::AllocPoints(int count)
{
    pointCount = 0;
    // Dropped first, so the old buffer is not copied into the new one.
    points.SetCount(0);
    return points.SetCount(count);
}

bool MSubdivObject::AllocFaces(int count)
{
    faceCount = 0;
    faces.SetCount(0);
    return faces.SetCount(count);
}

uint64_t MSubdivObject::GetMemorySize() const
{
    return LevelBytes(points.GetCapacity(), faces.GetCapacity());
}

bool MSubdivObject::UpdateFaceNormal()
{
    if (faceCount == 0 || faceNormals.GetCount() == faceCount)
        return true;
    if (!faceNormals.SetCount(faceCount))
        return false;
    for (int f = 0; f < faceCount; ++f) {
        const int32_t* c = faces[f].index;
        GetTriangleNormal(faceNormals[f], points[c[0]], points[c[1]], points[c[2]]);
    }
    return true;
}

bool MSubdivObject::UpdateGouraudNormal(MObject* owner)
{
    if (faceCount == 0 || cornerNormals.GetCount() == faceCount)
        return true;
    if (!UpdateFaceNormal())
        return false;
    if (!cornerNormals.SetCount(faceCount) ||
        !GetSubdivGouraudNormal(owner, this, faceNormals.GetItems(), cornerNormals.GetItems(), false)) {
        cornerNormals.SetCount(0);
        return false;
    }
    return true;
}

// --- the levels of an object -----------------------------------------------------

MSubdivObject* MObject::CreateCCSInfo(bool withRelation)
{
    const MObjectSubdivSource source(*this);
    const int levels = patchSegment > 1 ? patchSegment : 1;
    // The last level is the largest: a hopeless segment count is refused
    // before anything is built. The first level has a face for each corner
    // of the object's triangles and quads, each further one four for each
    // face of the one before.
    int64_t lastFaces = 0;
    for (int f = 0; f < faceSlots; ++f)
        lastFaces += source.Corners(f);
    for (int l = 1; l < levels && lastFaces > 0 && lastFaces <= kSubdivMaxFaces; ++l)
        lastFaces *= 4;
    if (!LevelFits(source, nullptr) || !SubdivStepFits(lastFaces, 0)) {
        Report(kCreate, L"not enough memory.");
        return nullptr;
    }
    if (!UpdateRelation(false))
        return nullptr;

    std::unique_ptr<MSubdivObject> current(BuildLevel(this, source, nullptr, withRelation || levels > 1, kCreate));
    if (!current)
        return nullptr;
    for (int l = levels - 1; l >= 1; --l) {
        // Every further level of an empty one is empty too: a segment count
        // set from outside may be huge.
        if (current->faceCount == 0) {
            current->relationValid = withRelation;
            break;
        }
        std::unique_ptr<MSubdivObject> next(CreateMoreCCSInfo(*current, withRelation || l >= 2));
        if (!next) {
            Report(kCreate, L"not enough memory.");
            return nullptr;
        }
        current = std::move(next);
    }
    return current.release();
}

MSubdivObject* MObject::CreateMoreCCSInfo(const MSubdivObject& previous, bool withRelation)
{
    if (!previous.relationValid) {
        Report(kCreateMore, L"relation error.");
        return nullptr;
    }
    const MLevelSubdivSource source(previous);
    if (!LevelFits(source, &previous)) {
        Report(kCreateMore, L"not enough memory.");
        return nullptr;
    }
    return BuildLevel(this, source, &previous, withRelation, kCreateMore);
}
