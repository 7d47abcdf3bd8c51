// Catmull-Clark levels and the object's own subdivision step, checked
// against a subdivision written out here from the textbook rules (face
// point, edge point, vertex point, the simple border rule) and against the
// limit positions of the standard limit stencil; the subdivision budget,
// which must refuse before anything is allocated; the roll-back of a step
// that fails half-way; the smooth normals of a level.
#include "model/subdiv_object.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "foundation/debug_print.h"
#include "model/application_hooks.h"
#include "model/document.h"
#include "model/material.h"
#include "model/object.h"
#include "model/smooth_normals.h"
#include "model/undo_buffer.h"
#include "model/uv_projection.h"
#include "platform/debug_output.h"
#include "platform/memory.h"
#include "settings/settings_record.h"
#include "mesh_checks.h"

namespace {

// --- meshes ------------------------------------------------------------------------

// A face of a convex shape round the origin, wound so that its normal
// points outwards: every edge is then run once each way.
void AddOutward(MObject& o, std::vector<int> v)
{
    const MPoint& a = o.vertices[v[0]].pos;
    const MPoint& b = o.vertices[v[1]].pos;
    const MPoint& c = o.vertices[v[2]].pos;
    // The corner positions are summed and not averaged, since only the sign of the dot product is
    // used. Cube face {0, 1, 3, 2} has b - a = (2, 0, 0) and c - a = (2, 2, 0), so the cross
    // product is (0, 0, 4) against a sum of (0, 0, -4). The result is -16, and swapping the second
    // and last corners gives {0, 2, 3, 1}, the same ring run the other way.
    MPoint centre;
    for (int i : v)
        centre += o.vertices[i].pos;
    if ((b - a).Cross(c - a).Dot(centre) < 0.0f)
        std::swap(v[1], v[v.size() - 1]);
    // The ASSERT macros return from the function they stand in, so the mesh builders must be void,
    // and a failure here ends only this helper and not the test that called it.
    ASSERT_GE(o.AddFace(int(v.size()), v.data()), 0);
}

// Distinct UVs for every corner, so that the UV rules are seen.
void NumberUVs(MObject& o)
{
    // All four UV slots are written, even on triangles and lines; code that reads them back goes
    // by numVertex. Face 2, corner 3 gets u = 0.2 + 0.03 = 0.23 and v = 1 - 0.03 * 11 = 0.67, so a
    // UV taken from the wrong corner or face shows up in a comparison.
    for (int f = 0; f < o.faceSlots; ++f) {
        for (int k = 0; k < 4; ++k)
            o.faces[f].uv[k] = {0.1f * float(f) + 0.01f * float(k), 1.0f - 0.03f * float(f * 4 + k)};
    }
}

void MakeCube(MObject& o)
{
    // Bits 0, 1 and 2 of the index choose the sign of x, y and z: vertex 5 is (1, -1, 1) and
    // vertex 7 is (1, 1, 1), the corner the worked example looks at. The face lists below only
    // have to go round the ring of each side, because AddOutward settles the direction.
    for (int i = 0; i < 8; ++i)
        o.AddVertex({i & 1 ? 1.0f : -1.0f, i & 2 ? 1.0f : -1.0f, i & 4 ? 1.0f : -1.0f});
    const std::vector<std::vector<int>> faces = {{0, 1, 3, 2}, {4, 5, 7, 6}, {0, 1, 5, 4},
                                                 {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 3, 7, 5}};
    for (const auto& f : faces)
        AddOutward(o, f);
    NumberUVs(o);
}

// A triangular prism: two triangles and three quads, closed.
void MakePrism(MObject& o)
{
    // Vertices 0 to 2 lie a third of a turn apart at y = -1 and 3 to 5 above them at y = 1, so i
    // and i + 3 share an upright edge. The two triangles are added before the quads, and the
    // source-face and material tests count on that face order.
    for (int i = 0; i < 6; ++i) {
        const double a = 2.0943951023931953 * (i % 3);
        o.AddVertex({float(std::cos(a)), i < 3 ? -1.0f : 1.0f, float(std::sin(a))});
    }
    const std::vector<std::vector<int>> faces = {{0, 1, 2}, {3, 4, 5}, {0, 1, 4, 3}, {1, 2, 5, 4}, {2, 0, 3, 5}};
    for (const auto& f : faces)
        AddOutward(o, f);
    NumberUVs(o);
}

// nx by ny quads in the plane, bumped so that nothing is flat; open.
void MakeGrid(MObject& o, int nx, int ny)
{
    // The height is a remainder of 5 times a quarter, so it stays between 0 and 1: (1, 0) gives 7
    // % 5 = 2 and z = 0.5, while (1, 1) gives 10 % 5 = 0. Quarters are exact in float, which keeps
    // the input free of rounding.
    for (int j = 0; j <= ny; ++j) {
        for (int i = 0; i <= nx; ++i)
            o.AddVertex({float(i), float(j), 0.25f * float((i * 7 + j * 3) % 5)});
    }
    for (int j = 0; j < ny; ++j) {
        for (int i = 0; i < nx; ++i) {
            // Vertices were added row by row with nx + 1 in a row, so the object must be empty
            // when this is called, or the indices would point at older vertices. With nx = 3, i =
            // 1, j = 1, v is 5 and the quad is 5, 6, 10, 9.
            const int v = j * (nx + 1) + i;
            ASSERT_GE(o.AddFace4(4, v, v + 1, v + nx + 2, v + nx + 1), 0);
        }
    }
    NumberUVs(o);
}

std::unique_ptr<MSubdivObject> Levels(MObject& o, int segments, bool withRelation = false)
{
    // The level count is passed through the object's patchSegment, which keeps this value
    // afterwards; later direct calls to CreateCCSInfo on the same object use it. The returned
    // level belongs to the caller, hence the unique_ptr, and it is null when the level could not
    // be made.
    o.patchSegment = segments;
    return std::unique_ptr<MSubdivObject>(o.CreateCCSInfo(withRelation));
}

// --- the textbook rules ----------------------------------------------------------------

struct RefMesh {
    // faces holds indices into points, while uvs runs parallel to faces with one entry per corner.
    // UVs are therefore not shared between faces that share a point, and each face keeps its own
    // values along a common edge.
    std::vector<MPoint> points;
    std::vector<std::vector<int>> faces;
    std::vector<std::vector<MCoordinate>> uvs;
};

RefMesh FromObject(const MObject& o)
{
    RefMesh m;
    // Every slot is copied as if it were live, and a line would become a face of two corners. The
    // object must therefore have no deleted slots and no lines, which holds for the cube, the
    // prism and the plain grid.
    for (int v = 0; v < o.vertexSlots; ++v)
        m.points.push_back(o.vertices[v].pos);
    for (int f = 0; f < o.faceSlots; ++f) {
        const MFace& face = o.faces[f];
        m.faces.emplace_back(face.index, face.index + face.numVertex);
        m.uvs.emplace_back(face.uv, face.uv + face.numVertex);
    }
    return m;
}

MPoint Mean(const std::vector<MPoint>& ps)
{
    // The sums run in double and are rounded to float once at the end, so the reference adds
    // little error of its own. The list must not be empty, since the sum is divided by its size.
    double x = 0, y = 0, z = 0;
    for (const MPoint& p : ps) {
        x += p.x;
        y += p.y;
        z += p.z;
    }
    const double n = double(ps.size());
    return {float(x / n), float(y / n), float(z / n)};
}

MCoordinate MidUV(const MCoordinate& a, const MCoordinate& b)
{
    return {(a.u + b.u) / 2, (a.v + b.v) / 2};
}

// One Catmull-Clark step of the lines-free mesh m. Face point: the mean of
// the corners. Interior edge: the mean of its two ends and the two face
// points beside it; border edge: its midpoint. Interior vertex of n faces:
// (Q + 2R + (n - 3) v) / n, Q the mean of the face points round it, R the
// mean of the midpoints of its edges; border vertex: where it is. The
// sub-quads come face by face, corner by corner, as (vertex, leaving edge,
// face, arriving edge).
RefMesh RefSubdivide(const RefMesh& m)
{
    using Edge = std::pair<int, int>;
    // Both directions of an edge get the same key: (3, 1) and (1, 3) both become (1, 3). Two faces
    // that run a shared edge the same way would also be paired here, so the reference is only for
    // meshes whose shared edges are run once each way.
    auto key = [](int a, int b) { return Edge{std::min(a, b), std::max(a, b)}; };
    std::map<Edge, std::vector<int>> edgeFaces;
    std::vector<MPoint> facePoints;
    for (size_t f = 0; f < m.faces.size(); ++f) {
        const auto& face = m.faces[f];
        std::vector<MPoint> corners;
        for (size_t k = 0; k < face.size(); ++k) {
            corners.push_back(m.points[face[k]]);
            // The modulo closes the ring, so the last corner pairs with the first. After this loop
            // the length of an edge's list tells its kind: one face means a border, two mean an
            // interior edge.
            edgeFaces[key(face[k], face[(k + 1) % face.size()])].push_back(int(f));
        }
        facePoints.push_back(Mean(corners));
    }
    std::map<Edge, MPoint> edgePoints;
    std::set<int> border;
    std::map<int, std::vector<MPoint>> aroundFaces, aroundMidpoints;
    for (const auto& [e, fs] : edgeFaces) {
        const MPoint& a = m.points[e.first];
        const MPoint& b = m.points[e.second];
        // An edge with a single face is a border, and both its ends become border vertices, which
        // vertexPoint then leaves in place. The other branch reads exactly two face points, so a
        // mesh with three faces on one edge does not fit this reference.
        if (fs.size() == 1) {
            edgePoints[e] = Mean({a, b});
            border.insert(e.first);
            border.insert(e.second);
        } else {
            edgePoints[e] = Mean({a, b, facePoints[fs[0]], facePoints[fs[1]]});
        }
        // Each edge adds its midpoint once to each of its ends, so an interior vertex of n faces
        // collects n midpoints. These are plain midpoints, not the edge points computed just
        // above, as the vertex rule asks for.
        aroundMidpoints[e.first].push_back(Mean({a, b}));
        aroundMidpoints[e.second].push_back(Mean({a, b}));
    }
    for (size_t f = 0; f < m.faces.size(); ++f) {
        for (int v : m.faces[f])
            aroundFaces[v].push_back(facePoints[f]);
    }
    // For cube corner (1, 1, 1), n is 3, Q is 1/3 on each axis and R, the mean of (0, 1, 1), (1,
    // 0, 1) and (1, 1, 0), is 2/3. The term with the old position drops out at n = 3, which leaves
    // (1/3 + 4/3) / 3 = 5/9.
    auto vertexPoint = [&](int v) {
        const MPoint& p = m.points[v];
        if (border.count(v))
            return p;
        const double n = double(aroundFaces[v].size());
        const MPoint q = Mean(aroundFaces[v]);
        const MPoint r = Mean(aroundMidpoints[v]);
        return MPoint{float((q.x + 2 * r.x + (n - 3) * p.x) / n), float((q.y + 2 * r.y + (n - 3) * p.y) / n),
                      float((q.z + 2 * r.z + (n - 3) * p.z) / n)};
    };

    RefMesh out;
    std::map<std::string, int> index;
    // Points are shared by name, such as "v3", "e1,3" or "f2", and not by position, so two
    // distinct points that happen to coincide stay separate. A name seen before returns its first
    // index and the passed position is ignored. Numbers follow first use, so they differ from the
    // order in a real level.
    auto pointIndex = [&](const std::string& name, const MPoint& p) {
        auto [it, added] = index.emplace(name, int(out.points.size()));
        if (added)
            out.points.push_back(p);
        return it->second;
    };
    for (size_t f = 0; f < m.faces.size(); ++f) {
        const auto& face = m.faces[f];
        const size_t n = face.size();
        std::vector<MCoordinate> uvs = m.uvs[f];
        // The UV of the face point is the mean over this face's own corners. It is summed in
        // float, one part of n at a time, which is one reason UVs are compared with a small
        // tolerance.
        MCoordinate mean{};
        for (const MCoordinate& uv : uvs) {
            mean.u += uv.u / float(n);
            mean.v += uv.v / float(n);
        }
        for (size_t j = 0; j < n; ++j) {
            // Adding n before subtracting 1 keeps the unsigned index from wrapping: at j = 0 with
            // n = 4 the previous corner is 3. The leaving edge of corner j is the arriving edge of
            // corner j + 1, so both sub-quads look up the same edge point.
            const int v = face[j], next = face[(j + 1) % n], previous = face[(j + n - 1) % n];
            const Edge leaving = key(v, next), arriving = key(previous, v);
            auto edgeName = [](const Edge& e) {
                return "e" + std::to_string(e.first) + "," + std::to_string(e.second);
            };
            out.faces.push_back({pointIndex("v" + std::to_string(v), vertexPoint(v)),
                                 pointIndex(edgeName(leaving), edgePoints[leaving]),
                                 pointIndex("f" + std::to_string(f), facePoints[f]),
                                 pointIndex(edgeName(arriving), edgePoints[arriving])});
            out.uvs.push_back({uvs[j], MidUV(uvs[j], uvs[(j + 1) % n]), mean, MidUV(uvs[j], uvs[(j + n - 1) % n])});
        }
    }
    return out;
}

float Distance(const MPoint& a, const MPoint& b)
{
    return (a - b).Length();
}

// Each face of the level against the reference, corner by corner.
::testing::AssertionResult SameSurface(const MSubdivObject& level, const RefMesh& ref)
{
    // The counts are compared first because the loops below index the reference with the level's
    // face numbers, and a level with more faces would read past its end.
    if (level.faceCount != int(ref.faces.size()) || level.pointCount != int(ref.points.size()))
        return ::testing::AssertionFailure() << level.pointCount << " points, " << level.faceCount
                                             << " faces; the rules give " << ref.points.size() << " and "
                                             << ref.faces.size();
    for (int q = 0; q < level.faceCount; ++q) {
        for (int k = 0; k < 4; ++k) {
            // Each side goes through its own index list, since the two number their points
            // differently. What has to agree is the order of the faces and of the corners within a
            // face.
            const MPoint& got = level.points[level.faces[q].index[k]];
            const MPoint& want = ref.points[ref.faces[q][k]];
            if (Distance(got, want) > 2e-5f)
                return ::testing::AssertionFailure() << "face " << q << " corner " << k << " at (" << got.x << ", "
                                                     << got.y << ", " << got.z << "), the rules give (" << want.x
                                                     << ", " << want.y << ", " << want.z << ")";
            const MCoordinate& uv = level.faces[q].uv[k];
            const MCoordinate& wantUV = ref.uvs[q][k];
            if (std::fabs(uv.u - wantUV.u) > 1e-6f || std::fabs(uv.v - wantUV.v) > 1e-6f)
                return ::testing::AssertionFailure() << "face " << q << " corner " << k << " uv";
        }
    }
    return ::testing::AssertionSuccess();
}

// Every edge of the level is linked to the face running it the other way,
// both ways, and to nothing when no face does.
::testing::AssertionResult LinksMatchEdges(const MSubdivObject& level)
{
    // The links mean nothing while the relation is not valid, so this is settled before any of
    // them is read.
    if (!level.relationValid)
        return ::testing::AssertionFailure() << "relation not valid";
    // The key is the directed edge from corner k to corner k + 1, and the value is where it runs.
    // A second face running the same directed edge would overwrite the first, so the check needs
    // meshes where each direction occurs at most once.
    std::map<std::pair<int, int>, MEdgeLink> runs;
    for (int q = 0; q < level.faceCount; ++q) {
        for (int k = 0; k < 4; ++k)
            runs[{level.faces[q].index[k], level.faces[q].index[(k + 1) % 4]}] = {q, k};
    }
    for (int q = 0; q < level.faceCount; ++q) {
        for (int k = 0; k < 4; ++k) {
            const MEdgeLink link = level.faces[q].edgeLink[k];
            // The neighbour across edge a to b is the face that runs b to a. As every edge of
            // every face is looked up in turn, a link that is right on one side but missing on the
            // other is found when the other side is visited.
            const auto back = runs.find({level.faces[q].index[(k + 1) % 4], level.faces[q].index[k]});
            if (back == runs.end()) {
                if (link.face != -1)
                    return ::testing::AssertionFailure() << "border edge " << k << " of face " << q << " is linked";
                continue;
            }
            if (link.face != back->second.face || link.edge != back->second.edge)
                return ::testing::AssertionFailure() << "edge " << k << " of face " << q << " links (" << link.face
                                                     << ", " << link.edge << ")";
        }
    }
    return ::testing::AssertionSuccess();
}

// The limit position of vertex p of a quad mesh of valence n by the
// standard stencil (n² p + 4 Σ edge neighbours + Σ diagonal corners) /
// (n (n + 5)).
MPoint LimitPosition(const std::vector<MPoint>& points, const std::vector<std::array<int, 4>>& quads, int p)
{
    // Inside a closed ring each edge neighbour belongs to two quads at p, so a set keeps it from
    // being counted twice. Each quad has one corner opposite p, so the diagonals are simply
    // listed, and their number gives the valence.
    std::set<int> edgeNeighbours;
    std::vector<int> diagonals;
    for (const auto& q : quads) {
        for (int k = 0; k < 4; ++k) {
            if (q[k] != p)
                continue;
            edgeNeighbours.insert(q[(k + 1) % 4]);
            edgeNeighbours.insert(q[(k + 3) % 4]);
            diagonals.push_back(q[(k + 2) % 4]);
        }
    }
    // The weights are n * n for the point, 4 for each of n edge neighbours and 1 for each of n
    // diagonals, in total n * n + 5n, the divisor used below. Valence 4 gives 16 + 16 + 4 = 36 and
    // valence 3 gives 9 + 12 + 3 = 24. The vertex p must be interior and used by at least one
    // quad, otherwise the weights do not fit or the divisor is zero.
    const double n = double(diagonals.size());
    double x = n * n * points[p].x, y = n * n * points[p].y, z = n * n * points[p].z;
    for (int e : edgeNeighbours) {
        x += 4.0 * points[e].x;
        y += 4.0 * points[e].y;
        z += 4.0 * points[e].z;
    }
    for (int d : diagonals) {
        x += points[d].x;
        y += points[d].y;
        z += points[d].z;
    }
    const double w = n * (n + 5);
    return {float(x / w), float(y / w), float(z / w)};
}

std::vector<std::array<int, 4>> QuadsOf(const MSubdivObject& level)
{
    std::vector<std::array<int, 4>> quads;
    for (int q = 0; q < level.faceCount; ++q)
        quads.push_back({level.faces[q].index[0], level.faces[q].index[1], level.faces[q].index[2],
                         level.faces[q].index[3]});
    return quads;
}

// --- the object's records ----------------------------------------------------------------

struct ObjectRecords {
    // A copy of the object's slots, used and free alike, together with the counters that decide
    // what the next vertex or face gets. Taken before a step that fails and compared after it, it
    // shows whether the roll-back also restored free slots, UIDs and the modified flags.
    std::vector<MVertex> vertices;
    std::vector<MFace> faces;
    int vertexSlots, faceSlots, liveVertices, liveFaces;
    uint32_t nextVertexUID, nextFaceUID;
    uint8_t modified;

    explicit ObjectRecords(const MObject& o)
        : vertices(o.vertices.begin(), o.vertices.begin() + o.vertexSlots),
          faces(o.faces.begin(), o.faces.begin() + o.faceSlots),
          vertexSlots(o.vertexSlots),
          faceSlots(o.faceSlots),
          liveVertices(o.liveVertexCount),
          liveFaces(o.liveFaceCount),
          nextVertexUID(o.nextVertexUID),
          nextFaceUID(o.nextFaceUID),
          modified(o.modified)
    {
    }

    bool operator==(const ObjectRecords& other) const
    {
        // The slot counts must be compared before the memcmp calls, because those take their
        // length from this side only. With equal counts both arrays are equally long, and the &&
        // chain stops before them otherwise.
        return vertexSlots == other.vertexSlots && faceSlots == other.faceSlots &&
               liveVertices == other.liveVertices && liveFaces == other.liveFaces &&
               nextVertexUID == other.nextVertexUID && nextFaceUID == other.nextFaceUID &&
               modified == other.modified &&
               std::memcmp(vertices.data(), other.vertices.data(), vertices.size() * sizeof(MVertex)) == 0 &&
               std::memcmp(faces.data(), other.faces.data(), faces.size() * sizeof(MFace)) == 0;
    }
};

class SubdivTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The memory setting is global, so it is saved here and put back in TearDown. Zero
        // switches the physical-memory limit off, which keeps the size of the machine from
        // deciding whether a test can build its levels; the budget tests set their own values.
        savedMemory = gIniInfo.PhysicalMemoryMB;
        gIniInfo.PhysicalMemoryMB = 0;
        // Both sinks capture this fixture, so they have to be removed in TearDown before it is
        // destroyed, or later output would be written into a dead object.
        SetDebugOutputSink([this](std::wstring_view text) { debugOut += text; });
        SetDebugPrintSink([this](const wchar_t* text, int quiet) { debugLog.push_back({text, quiet}); });
        SetMemoryStatusLogger([](bool) {});
    }
    void TearDown() override
    {
        // Allocation failures are switched off before the rest is cleaned up, so that a test which
        // ended while they were still on does not carry them into the next one.
        StopFailingAllocations();
        SetDebugOutputSink({});
        SetDebugPrintSink({});
        SetMemoryStatusLogger({});
        gIniInfo.PhysicalMemoryMB = savedMemory;
    }

    // The whole text and the quiet value of 1 must both match; the same text printed with another
    // value does not count. Earlier lines stay in the log until a test clears it, so loops over
    // failures clear it each round.
    bool Logged(const std::wstring& text) const
    {
        for (const auto& [line, quiet] : debugLog) {
            if (line == text && quiet == 1)
                return true;
        }
        return false;
    }

    int savedMemory = 0;
    std::wstring debugOut;
    std::vector<std::pair<std::wstring, int>> debugLog;
};

// --- levels against the rules ----------------------------------------------------------

TEST_F(SubdivTest, LevelsOneToThreeFollowTheRulesOnClosedAndOpenMeshes)
{
    struct Case {
        const char* name;
        void (*make)(MObject&);
        int counts[3][2];  // points, faces of levels 1 to 3
    };
    // Each step turns V points, E edges and F faces into V + E + F points and one quad per face
    // corner. The cube goes from 8 + 12 + 6 = 26 points to 26 + 48 + 24 = 98 and then 98 + 192 +
    // 96 = 386. The open 3 by 2 grid becomes 6 by 4 quads with 7 * 5 = 35 points.
    const Case cases[] = {
        {"cube", MakeCube, {{26, 24}, {98, 96}, {386, 384}}},
        {"prism", MakePrism, {{20, 18}, {74, 72}, {290, 288}}},
        {"grid 3x2", [](MObject& o) { MakeGrid(o, 3, 2); }, {{35, 24}, {117, 96}, {425, 384}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MObject o;
        c.make(o);
        RefMesh ref = FromObject(o);
        for (int level = 1; level <= 3; ++level) {
            SCOPED_TRACE(level);
            // The reference advances by one step per round, whereas Levels starts from the
            // unchanged object each time and goes all the way to the requested level. A mistake in
            // a deeper level therefore shows at the first level where it occurs.
            ref = RefSubdivide(ref);
            const auto result = Levels(o, level, true);
            ASSERT_NE(result, nullptr);
            EXPECT_EQ(result->pointCount, c.counts[level - 1][0]);
            EXPECT_EQ(result->faceCount, c.counts[level - 1][1]);
            EXPECT_TRUE(SameSurface(*result, ref));
            EXPECT_TRUE(LinksMatchEdges(*result));
        }
    }
}

TEST_F(SubdivTest, SubFacesKeepTheirObjectFaceThroughAllLevels)
{
    MObject o;
    MakePrism(o);
    const auto one = Levels(o, 1);
    ASSERT_NE(one, nullptr);
    // A face yields one sub-face per corner, and they are listed in face order: three for each
    // triangle and four for each quad, 18 in all.
    const std::vector<int> expected = {0, 0, 0, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4};
    std::vector<int> got;
    for (int q = 0; q < one->faceCount; ++q)
        got.push_back(one->faces[q].sourceFace);
    EXPECT_EQ(got, expected);
    const auto three = Levels(o, 3);
    ASSERT_NE(three, nullptr);
    // Every further level replaces a quad by four in place, so after two more levels sub-face q of
    // level 1 covers 16q to 16q + 15. Sub-face 100 of level 3 comes from level-1 sub-face 6, which
    // lies in object face 2.
    for (int q = 0; q < three->faceCount; ++q)
        ASSERT_EQ(three->faces[q].sourceFace, expected[q / 16]) << q;
}

TEST_F(SubdivTest, CubeVertexPointIsTheWorkedExample)
{
    // Corner (1, 1, 1): the face points (1, 0, 0), (0, 1, 0), (0, 0, 1) and
    // the neighbours (-1, 1, 1), (1, -1, 1), (1, 1, -1) sum to S = (2, 2, 2),
    // so (v + S/3)/3 = 5/9 on each axis.
    MObject o;
    MakeCube(o);
    const auto level = Levels(o, 1);
    ASSERT_NE(level, nullptr);
    ASSERT_EQ(level->pointCount, 26);
    // Face points, edge points, then the vertex points in vertex order.
    const MPoint& corner = level->points[6 + 12 + 7];
    EXPECT_NEAR(corner.x, 5.0f / 9.0f, 1e-6f);
    EXPECT_NEAR(corner.y, 5.0f / 9.0f, 1e-6f);
    EXPECT_NEAR(corner.z, 5.0f / 9.0f, 1e-6f);
}

TEST_F(SubdivTest, CubeConvergesToTheLimitStencilPositions)
{
    MObject o;
    MakeCube(o);
    const auto first = Levels(o, 1);
    ASSERT_NE(first, nullptr);
    // Level 1 is all quads; its eight corners have valence 3, the rest 4.
    const std::vector<MPoint> firstPoints(first->points.begin(), first->points.begin() + first->pointCount);
    const auto firstQuads = QuadsOf(*first);
    std::vector<MPoint> limits;
    for (int p = 0; p < first->pointCount; ++p)
        limits.push_back(LimitPosition(firstPoints, firstQuads, p));

    std::vector<float> worst;
    // The level is rebuilt from the cube each round, up to 6 * 4^7 = 98304 faces at level 7. The
    // points of level 1 are then followed through the finer levels: at level 3 the last 26 of 386
    // points start at 360, which is 288 face and edge points plus the 72 of level 2.
    for (int level = 2; level <= 7; ++level) {
        const auto result = Levels(o, level);
        ASSERT_NE(result, nullptr);
        // On a closed mesh each level's vertex points follow its face and
        // edge points in the order of the points before them.
        const int offset = result->pointCount - first->pointCount;
        const std::vector<MPoint> points(result->points.begin(), result->points.begin() + result->pointCount);
        const auto quads = QuadsOf(*result);
        float error = 0;
        for (int p = 0; p < first->pointCount; ++p) {
            const MPoint& at = points[size_t(offset + p)];
            error = std::max(error, Distance(at, limits[size_t(p)]));
            // The limit does not move under subdivision.
            ASSERT_LT(Distance(LimitPosition(points, quads, offset + p), limits[size_t(p)]), 1e-5f)
                << "level " << level << " point " << p;
        }
        worst.push_back(error);
    }
    // worst[0] belongs to level 2, hence the i + 2 in the message. The largest distance to the
    // limit has to shrink by at least 40 percent with every level, so a level that merely stays
    // close without converging is caught.
    for (size_t i = 1; i < worst.size(); ++i)
        EXPECT_LT(worst[i], worst[i - 1] * 0.6f) << "level " << i + 2;
    EXPECT_LT(worst.back(), 1e-3f);
}

// --- edge cases ------------------------------------------------------------------------

TEST_F(SubdivTest, SingleQuadStaysOnItsBilinearSurface)
{
    MObject o;
    const MPoint corners[4] = {{0, 0, 0}, {2, 0, 1}, {2, 2, 0}, {0, 2, 3}};
    for (const MPoint& p : corners)
        o.AddVertex(p);
    ASSERT_GE(o.AddFace4(4, 0, 1, 2, 3), 0);
    // The parameter s runs from corner 0 to corner 1 and t from corner 0 to corner 3, so (1, 1) is
    // corner 2. The four corners are not in one plane, which makes a point off the surface visible
    // in z: at the centre z must be (0 + 1 + 0 + 3) / 4 = 1.
    auto bilinear = [&](float s, float t) {
        return corners[0] * ((1 - s) * (1 - t)) + corners[1] * (s * (1 - t)) + corners[2] * (s * t) +
               corners[3] * ((1 - s) * t);
    };
    for (int level = 1; level <= 3; ++level) {
        const auto result = Levels(o, level);
        ASSERT_NE(result, nullptr);
        const int side = 1 << level;
        ASSERT_EQ(result->faceCount, side * side);
        ASSERT_EQ(result->pointCount, (side + 1) * (side + 1));
        // The order of the points at deeper levels is not assumed. Each one only has to lie on
        // some node of the regular grid of side + 1 by side + 1 parameters, so the nearest node is
        // searched.
        for (int p = 0; p < result->pointCount; ++p) {
            float nearest = 1e9f;
            for (int j = 0; j <= side; ++j) {
                for (int i = 0; i <= side; ++i)
                    nearest = std::min(nearest,
                                       Distance(result->points[p], bilinear(float(i) / side, float(j) / side)));
            }
            EXPECT_LT(nearest, 1e-5f) << "level " << level << " point " << p;
        }
    }
    // The corners stay; level 1 is the centre, the midpoints and the corners.
    const auto one = Levels(o, 1);
    // These comparisons can be exact, since the corners are small integers and their halves and
    // quarters have no rounding in float. The points come as face point 0, edge points 1 to 4 and
    // corners 5 to 8.
    EXPECT_EQ(one->points[0], bilinear(0.5f, 0.5f));
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(one->points[5 + k], corners[k]);
        EXPECT_EQ(one->points[1 + k], (corners[k] + corners[(k + 1) % 4]) * 0.5f);
    }
}

TEST_F(SubdivTest, TrianglesTakePartAndLinesDoNot)
{
    MObject triangle;
    for (int i = 0; i < 3; ++i)
        triangle.AddVertex({float(i), float(i * i), 0});
    ASSERT_GE(triangle.AddFace4(3, 0, 1, 2, -1), 0);
    const auto three = Levels(triangle, 1);
    ASSERT_NE(three, nullptr);
    // One quad for each of the three corners, and 3 vertex points, 3 edge points and 1 face point
    // make 7.
    EXPECT_EQ(three->faceCount, 3);
    EXPECT_EQ(three->pointCount, 7);

    MObject lines;
    for (int i = 0; i < 3; ++i)
        lines.AddVertex({float(i), 0, 0});
    ASSERT_GE(lines.AddFace4(2, 0, 1, -1, -1), 0);
    ASSERT_GE(lines.AddFace4(2, 1, 2, -1, -1), 0);
    // An object of lines alone gives an empty level, not a null one, so callers can tell nothing
    // to subdivide from a failure. Even the largest segment count has to return it, as no number
    // of steps makes faces out of none.
    for (int segments : {1, 3, INT_MAX}) {
        const auto empty = Levels(lines, segments, true);
        ASSERT_NE(empty, nullptr) << segments;
        EXPECT_EQ(empty->faceCount, 0);
        EXPECT_EQ(empty->pointCount, 0);
    }
}

TEST_F(SubdivTest, FacesRunningASharedEdgeTheSameWayAreNotNeighbours)
{
    MObject o;
    // The second quad starts with 0, 1 just like the first, so both run that edge in the same
    // direction. A proper neighbour would run it from 1 to 0.
    const MPoint points[6] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {1, -1, 1}, {0, -1, 1}};
    for (const MPoint& p : points)
        o.AddVertex(p);
    ASSERT_GE(o.AddFace4(4, 0, 1, 2, 3), 0);
    ASSERT_GE(o.AddFace4(4, 0, 1, 4, 5), 0);
    const auto level = Levels(o, 1, true);
    ASSERT_NE(level, nullptr);
    // Two face points, four edge points each, six vertex points that all
    // stay where they are.
    EXPECT_EQ(level->pointCount, 16);
    for (int v = 0; v < 6; ++v)
        EXPECT_EQ(level->points[10 + v], points[v]);
    // With two face points in front, the edge points of the first quad are 2 to 5 and those of the
    // second 6 to 9. Index 2 and index 6 are thus the midpoints of edge 0-1 in each face: two
    // records at the same position.
    EXPECT_EQ(level->points[2], level->points[6]) << "edge 0-1 has a midpoint in each face";
    // Every edge of the two quads is a border, so no sub-face is linked
    // across its outer edges.
    for (int q = 0; q < level->faceCount; ++q) {
        // A sub-quad runs vertex, leaving edge point, face point, arriving edge point. Its edges 0
        // and 3 are halves of the original edges, while 1 and 2 lead to the face point and border
        // the other sub-quads of the same face.
        EXPECT_EQ(level->faces[q].edgeLink[0].face, -1) << q;
        EXPECT_EQ(level->faces[q].edgeLink[3].face, -1) << q;
    }
}

TEST_F(SubdivTest, SegmentCountDecidesTheLevelsAndTheLastOnesRelation)
{
    MObject o;
    MakeCube(o);
    struct Case {
        int segments;
        bool withRelation;
        int faces;
    };
    // Zero and negative segment counts still give one level of 24 faces. The relation flag applies
    // to the last level only: three levels without it must still succeed, although every level
    // that is subdivided further needs its neighbour records.
    for (const Case& c : {Case{0, false, 24}, Case{1, false, 24}, Case{-5, true, 24}, Case{3, false, 384},
                          Case{3, true, 384}}) {
        const auto level = Levels(o, c.segments, c.withRelation);
        ASSERT_NE(level, nullptr);
        EXPECT_EQ(level->faceCount, c.faces) << c.segments;
        EXPECT_EQ(level->relationValid, c.withRelation) << c.segments;
    }
}

TEST_F(SubdivTest, FurtherLevelNeedsNeighbourRecords)
{
    MObject o;
    MakeCube(o);
    // A level made without its relation cannot be told apart from one with borders everywhere by
    // its links alone, so a further step refuses it with a null result and a message.
    const auto plain = Levels(o, 1, false);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(o.CreateMoreCCSInfo(*plain, true), nullptr);
    EXPECT_TRUE(Logged(L"MObject::CreateMoreCCSInfo() : relation error."));

    const auto linked = Levels(o, 1, true);
    const std::unique_ptr<MSubdivObject> next(o.CreateMoreCCSInfo(*linked, false));
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->faceCount, 96);
    EXPECT_FALSE(next->relationValid);
}

// --- the object's own step -------------------------------------------------------------

TEST_F(SubdivTest, SubdivideReplacesTrianglesAndQuadsKeepsLinesAndCompacts)
{
    MObject o;
    MakePrism(o);
    // A line from a corner of the prism to a vertex of its own.
    const int tip = o.AddVertex({0, 3, 0});
    // This is face 5, behind the five faces of the prism. The marks below are spread over
    // different faces, so a sub-face that takes its attributes from the wrong source face is
    // noticed.
    const int line = o.AddFace4(2, 3, tip, -1, -1);
    ASSERT_GE(line, 0);
    o.faces[2].material = 7;
    o.faces[2].hidden = 1;
    o.faces[3].fixed = 1;
    o.faces[0].select = 1;
    // The expected level has to be built before SubdivideCCS, which changes the object. It holds
    // its own points and faces, so it can still be compared afterwards.
    const auto level = Levels(o, 1);
    ASSERT_NE(level, nullptr);

    ASSERT_TRUE(o.SubdivideCCS());
    EXPECT_TRUE(mesh_checks::IsConsistent(o));
    EXPECT_EQ(o.faceSlots, o.liveFaceCount) << "compacted";
    EXPECT_EQ(o.vertexSlots, o.liveVertexCount);
    // The line comes first (it was the only face kept), then the sub-quads.
    ASSERT_EQ(o.faceSlots, 1 + level->faceCount);
    EXPECT_EQ(o.faces[0].numVertex, 2);
    EXPECT_EQ(o.vertices[o.faces[0].index[1]].pos, (MPoint{0, 3, 0}));
    // The level's points plus the line's own end; the prism corner it
    // starts from is still used by it.
    EXPECT_EQ(o.liveVertexCount, level->pointCount + 2);
    // The loop goes by the source face recorded in the level: only the four sub-quads of face 2
    // carry material 7 and hidden, and only those of face 3 carry fixed. The others have material
    // -1. Selection is not inherited, so even the children of the selected face 0 come out
    // unselected.
    for (int q = 0; q < level->faceCount; ++q) {
        const MFace& face = o.faces[1 + q];
        const MSubdivFace& want = level->faces[q];
        ASSERT_EQ(face.numVertex, 4);
        for (int k = 0; k < 4; ++k) {
            EXPECT_EQ(o.vertices[face.index[k]].pos, level->points[want.index[k]]) << q << " " << k;
            EXPECT_EQ(face.uv[k], want.uv[k]);
            EXPECT_EQ(face.color[k], 0xFFFFFFFFu);
        }
        EXPECT_EQ(face.material, want.sourceFace == 2 ? 7 : -1);
        EXPECT_EQ(face.hidden, want.sourceFace == 2);
        EXPECT_EQ(face.fixed, want.sourceFace == 3);
        EXPECT_EQ(face.select, 0);
    }
}

TEST_F(SubdivTest, SubdividingTwiceGivesLevelTwo)
{
    // The object's own step rewrites the mesh and a level is built beside it, yet both must give
    // the same points exactly and in the same face and corner order. The slot counts also show
    // that no old vertices remain between the two steps.
    MObject o;
    MakeCube(o);
    const auto level = Levels(o, 2);
    ASSERT_NE(level, nullptr);
    ASSERT_TRUE(o.SubdivideCCS());
    ASSERT_TRUE(o.SubdivideCCS());
    ASSERT_EQ(o.faceSlots, level->faceCount);
    ASSERT_EQ(o.vertexSlots, level->pointCount);
    for (int q = 0; q < level->faceCount; ++q) {
        for (int k = 0; k < 4; ++k)
            ASSERT_EQ(o.vertices[o.faces[q].index[k]].pos, level->points[level->faces[q].index[k]]) << q << " " << k;
    }
}

// A fan of 20 triangles round a centre, whose vertex point then has more
// sub-faces than a face list keeps inline, a quad beside it and a line.
void MakeFanQuadAndLine(MObject& o)
{
    const int centre = o.AddVertex({0, 0, 1});
    for (int i = 0; i < 20; ++i) {
        const double a = 0.3141592653589793 * i;
        o.AddVertex({float(std::cos(a)), float(std::sin(a)), 0});
    }
    for (int i = 0; i < 20; ++i)
        ASSERT_GE(o.AddFace4(3, centre, 1 + i, 1 + (i + 1) % 20, -1), 0);
    const int q = o.AddVertex({3, 0, 0});
    o.AddVertex({4, 0, 0});
    o.AddVertex({4, 1, 0});
    o.AddVertex({3, 1, 0});
    ASSERT_GE(o.AddFace4(4, q, q + 1, q + 2, q + 3), 0);
    ASSERT_GE(o.AddFace4(2, q, centre, -1, -1), 0);
    // This numbers the UVs of every face in the object again, including faces that were there
    // before the fan was added.
    NumberUVs(o);
}

TEST_F(SubdivTest, FailedStepRollsTheObjectBackAndCanBeRepeated)
{
    MObject reference;
    MakeFanQuadAndLine(reference);
    ASSERT_TRUE(reference.SubdivideCCS());
    const ObjectRecords done(reference);

    bool failedWhileAdding = false;
    // Each round lets one more allocation succeed before all the rest fail, on a fresh object, so
    // every allocation of the step gets its turn to be the one that fails. The loop ends with the
    // first round that needs no more than were allowed, and the cap turns an endless run into a
    // test failure.
    for (long successes = 0;; ++successes) {
        ASSERT_LT(successes, 10000) << "never succeeded";
        MObject o;
        MakeFanQuadAndLine(o);
        // The edge links the step would write first.
        ASSERT_TRUE(o.UpdateRelation(true));
        const ObjectRecords before(o);
        debugOut.clear();
        FailAllocationsAfter(successes, LONG_MAX);
        const bool subdivided = o.SubdivideCCS();
        // Allocation is restored before anything is checked, so the copies and the consistency
        // check do not fail for lack of memory themselves.
        StopFailingAllocations();
        if (subdivided) {
            EXPECT_TRUE(ObjectRecords(o) == done);
            break;
        }
        ASSERT_TRUE(ObjectRecords(o) == before) << "after " << successes << " allocations";
        ASSERT_TRUE(mesh_checks::IsConsistent(o));
        // Collected over all rounds: at least one failure must have come while faces were being
        // added, otherwise only the easy case, where nothing has been changed yet, would have been
        // tried.
        failedWhileAdding |= debugOut.find(L"MObject::AddFace() : Not enough memory.") != std::wstring::npos;
        // The same object is subdivided again after the failure and must match one that never
        // failed, including the next UIDs. A roll-back that left those counters advanced would
        // give other numbers here.
        ASSERT_TRUE(o.SubdivideCCS());
        ASSERT_TRUE(ObjectRecords(o) == done) << "after " << successes << " allocations";
    }
    EXPECT_TRUE(failedWhileAdding) << "no failure came after the first sub-face";
}

// Two steps of the object's own subdivision over a mixed object (a bumped
// grid, a fan whose hub has many faces, a quad, lines, a loose vertex, a
// free slot of each kind, marks on some faces), pinned as the fingerprint
// of the whole object after each step: small, with and without a vertex
// octree, and large enough that the step's passes run in many ranges.
TEST_F(SubdivTest, SubdivideKeepsItsResultBitForBit)
{
    struct Case {
        int nx, ny;
        bool withOctree;
        uint64_t want[2];
    };
    // The first two rows share their fingerprints on purpose: an existing octree may not change
    // the outcome. The values depend on the exact bits of the result, so a change in the order of
    // sums or of new vertices breaks them even when the shape looks the same.
    const Case cases[] = {
        {12, 9, false, {0x7ec4def12076825eull, 0x922ad3f3c659aa5eull}},
        {12, 9, true, {0x7ec4def12076825eull, 0x922ad3f3c659aa5eull}},
        {150, 120, false, {0x2b9074b313dc9701ull, 0x82a82e8100cd192bull}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.nx << " x " << c.ny << (c.withOctree ? " with octree" : ""));
        MObject o;
        MakeGrid(o, c.nx, c.ny);
        const int grid = o.vertexSlots;
        MakeFanQuadAndLine(o);
        ASSERT_GE(o.AddFace4(2, 0, grid, -1, -1), 0);
        o.AddVertex({9, 9, 9});
        const int gone = o.AddVertex({8, 8, 8});
        ASSERT_TRUE(o.DeleteVertex(gone, true));
        ASSERT_TRUE(o.DeleteFace(5, false));
        // Every seventh slot is marked, with values that vary independently of each other: face 7
        // gets material 1 and hidden, face 14 gets material 2 and fixed. The second step then
        // starts from marks that the first one passed on.
        for (int f = 0; f < o.faceSlots; f += 7) {
            o.faces[f].material = f % 3;
            o.faces[f].hidden = f % 2;
            o.faces[f].fixed = 1 - f % 2;
            o.faces[f].select = 1;
        }
        if (c.withOctree) {
            ASSERT_TRUE(o.CreateOctree());
        }
        for (int step = 0; step < 2; ++step) {
            ASSERT_TRUE(o.SubdivideCCS());
            EXPECT_TRUE(mesh_checks::IsConsistent(o));
            const uint64_t hash = mesh_checks::StateHash(o);
            // On a mismatch the computed value is printed in hexadecimal, the form used in the
            // table above.
            EXPECT_EQ(hash, c.want[step]) << step << " " << std::hex << hash;
        }
    }
}

TEST_F(SubdivTest, FailedLevelIsDeletedAndReported)
{
    MObject o;
    MakePrism(o);
    // This call also leaves patchSegment at 3, which the direct calls to CreateCCSInfo in the loop
    // rely on.
    const auto reference = Levels(o, 3, true);
    ASSERT_NE(reference, nullptr);
    const ObjectRecords before(o);
    bool furtherLevelFailed = false;
    for (long successes = 0;; ++successes) {
        ASSERT_LT(successes, 10000) << "never succeeded";
        o.SetModified();
        debugLog.clear();
        FailAllocationsAfter(successes, LONG_MAX);
        const std::unique_ptr<MSubdivObject> level(o.CreateCCSInfo(true));
        StopFailingAllocations();
        if (level) {
            EXPECT_EQ(level->pointCount, reference->pointCount);
            EXPECT_EQ(level->faceCount, reference->faceCount);
            // Success after many failed rounds has to give the same bytes as the undisturbed
            // build, so a failed attempt leaves nothing behind that changes a later one.
            EXPECT_EQ(std::memcmp(level->points.GetItems(), reference->points.GetItems(),
                                  size_t(level->pointCount) * sizeof(MPoint)),
                      0);
            EXPECT_TRUE(LinksMatchEdges(*level));
            break;
        }
        // Only a failed edge relation, the first step, returns in silence.
        if (o.relationValid) {
            EXPECT_TRUE(Logged(L"MObject::CreateCCSInfo() : not enough memory.")) << successes;
        }
        furtherLevelFailed |= Logged(L"MObject::CreateMoreCCSInfo() : not enough memory.");
        EXPECT_TRUE(ObjectRecords(o) == before);
    }
    // The message of the further step must have appeared in some round, which proves that failures
    // were also tried after a first level existed and had to be deleted.
    EXPECT_TRUE(furtherLevelFailed);
}

// --- the budget ----------------------------------------------------------------------

TEST_F(SubdivTest, BudgetCountsFacesAndHalfThePhysicalMemory)
{
    struct Case {
        int64_t faces;
        uint64_t bytes;
        int memoryMB;
        bool fits;
    };
    // The face cap is inclusive and holds even when the memory setting is 0, which only lifts the
    // limit on bytes. The count 6 * 2^40 has 32 zero low bits and would look like 0 if it were cut
    // to an int. With 1024 MB the limit is 512 MB, and one byte more is refused.
    const Case cases[] = {
        {kSubdivMaxFaces, 0, 0, true},
        {kSubdivMaxFaces + 1, 0, 0, false},
        {int64_t(6) << 40, 0, 0, false},
        {1000, uint64_t(1) << 62, 0, true},
        {1000, uint64_t(512) << 20, 1024, true},
        {1000, (uint64_t(512) << 20) + 1, 1024, false},
    };
    for (const Case& c : cases) {
        gIniInfo.PhysicalMemoryMB = c.memoryMB;
        EXPECT_EQ(SubdivStepFits(c.faces, c.bytes), c.fits) << c.faces << " faces, " << c.bytes << " bytes";
    }
}

TEST_F(SubdivTest, BudgetRefusesBeforeAllocatingAndLeavesTheUndoHistory)
{
    MDocument doc;
    MObject* o = doc.getObject(0);
    MakeGrid(*o, 50, 40);
    // Three recorded moves give the undo buffer levels that could be dropped, so an attempt to
    // free memory during a refused step would show in the count.
    for (int i = 0; i < 3; ++i) {
        o->SetVertexPos(i, {float(i), -1, 0});
        o->SetModified();
        ASSERT_TRUE(doc.UpdateUndo(L"move"));
    }
    const int undoLevels = doc.undoBuffer->GetUndoCount();
    ASSERT_GE(undoLevels, 3);
    // The edge relation and the first level are built while memory is available. In the cases
    // below every allocation fails, so anything a step needs beforehand must already exist for the
    // budget to be what refuses it.
    ASSERT_TRUE(o->UpdateRelation(true));
    o->patchSegment = 1;
    const std::unique_ptr<MSubdivObject> first(o->CreateCCSInfo(true));
    ASSERT_NE(first, nullptr);
    const ObjectRecords before(*o);

    struct Case {
        const char* name;
        int memoryMB;
        bool (*step)(MObject&, const MSubdivObject&);
        const wchar_t* message;
    };
    // With 2000 quads, 16 levels would ask for 2000 * 4^16, about 8.6 * 10^12 faces. In the 1 MB
    // cases half is 524288 bytes, while a first level with room for 5 * 2000 + 2091 points of 12
    // bytes and 8000 faces of 84 bytes takes 817092. The own step has no message to check, hence
    // the null.
    const Case cases[] = {
        {"sizes past int and the face cap", 0,
         [](MObject& o, const MSubdivObject&) {
             o.patchSegment = 16;
             return std::unique_ptr<MSubdivObject>(o.CreateCCSInfo(false)) != nullptr;
         },
         L"MObject::CreateCCSInfo() : not enough memory."},
        {"first level past the memory", 1,
         [](MObject& o, const MSubdivObject&) {
             o.patchSegment = 1;
             return std::unique_ptr<MSubdivObject>(o.CreateCCSInfo(false)) != nullptr;
         },
         L"MObject::CreateCCSInfo() : not enough memory."},
        {"further level past the memory", 1,
         [](MObject& o, const MSubdivObject& first) {
             return std::unique_ptr<MSubdivObject>(o.CreateMoreCCSInfo(first, false)) != nullptr;
         },
         L"MObject::CreateMoreCCSInfo() : not enough memory."},
        {"own step past the memory", 1, [](MObject& o, const MSubdivObject&) { return o.SubdivideCCS(); }, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gIniInfo.PhysicalMemoryMB = c.memoryMB;
        debugLog.clear();
        // Any allocation tried would fail and drop undo levels.
        FailAllocationsAfter(0, LONG_MAX);
        EXPECT_FALSE(c.step(*o, *first));
        StopFailingAllocations();
        EXPECT_EQ(doc.undoBuffer->GetUndoCount(), undoLevels);
        EXPECT_TRUE(ObjectRecords(*o) == before);
        if (c.message) {
            EXPECT_TRUE(Logged(c.message));
        }
    }
    // With room the same steps succeed.
    gIniInfo.PhysicalMemoryMB = 0;
    // The same object is used again, which shows that the refusals left it in working order.
    // SubdivideCCS does not record an undo level itself, so the count stays the same after success
    // too.
    o->patchSegment = 1;
    EXPECT_NE(std::unique_ptr<MSubdivObject>(o->CreateCCSInfo(false)), nullptr);
    EXPECT_TRUE(o->SubdivideCCS());
    EXPECT_EQ(doc.undoBuffer->GetUndoCount(), undoLevels);
}

// --- normals -------------------------------------------------------------------------

TEST_F(SubdivTest, LevelSmoothNormalsGroupAsTheObjectOnesDo)
{
    MObject o;
    MakeCube(o);
    for (float angle : {59.5f, 20.0f, 3.0f}) {
        SCOPED_TRACE(angle);
        o.smoothAngle = angle;
        const auto level = Levels(o, 2);
        ASSERT_NE(level, nullptr);
        ASSERT_TRUE(level->UpdateGouraudNormal(&o));
        ASSERT_EQ(level->faceNormals.GetCount(), level->faceCount);
        ASSERT_EQ(level->cornerNormals.GetCount(), level->faceCount);

        // The same faces as an object, with the level's face normals.
        MObject copy;
        copy.smoothAngle = angle;
        // Points and faces are added in the level's order to an empty object, so the level's
        // indices can be used unchanged and entry q means the same face on both sides.
        for (int p = 0; p < level->pointCount; ++p)
            copy.AddVertex(level->points[p]);
        for (int q = 0; q < level->faceCount; ++q)
            ASSERT_GE(copy.AddFace(4, level->faces[q].index), 0);
        for (bool ignoreAngle : {false, true}) {
            // Both functions receive the level's own face normals, so a difference can only come
            // from how the corners are grouped and summed. The results are compared byte for byte.
            std::vector<MFaceNormal> want(size_t(level->faceCount)), got(size_t(level->faceCount));
            ASSERT_TRUE(GetGouraudNormal(&copy, level->faceNormals.GetItems(), want.data(), ignoreAngle));
            ASSERT_TRUE(
                GetSubdivGouraudNormal(&o, level.get(), level->faceNormals.GetItems(), got.data(), ignoreAngle));
            EXPECT_EQ(std::memcmp(want.data(), got.data(), want.size() * sizeof(MFaceNormal)), 0) << ignoreAngle;
            if (!ignoreAngle) {
                // The normals cached by UpdateGouraudNormal are those that respect the smoothing
                // angle, so they are compared only in the round where the angle is not ignored.
                EXPECT_EQ(std::memcmp(want.data(), level->cornerNormals.GetItems(), want.size() * sizeof(MFaceNormal)),
                          0);
            }
        }
    }
}

TEST_F(SubdivTest, LevelNormalsAreMadeOnceAndDroppedOnFailure)
{
    MObject o;
    for (int j = 0; j <= 2; ++j) {
        for (int i = 0; i <= 2; ++i)
            o.AddVertex({float(i), float(j), 0});
    }
    for (int j = 0; j < 2; ++j) {
        for (int i = 0; i < 2; ++i)
            ASSERT_GE(o.AddFace4(4, j * 3 + i, j * 3 + i + 1, j * 3 + i + 4, j * 3 + i + 3), 0);
    }
    const auto level = Levels(o, 2);
    ASSERT_NE(level, nullptr);
    EXPECT_FALSE(GetSubdivGouraudNormal(&o, level.get(), nullptr, nullptr, false));

    // The failure comes at the first allocation in one round and at the second in the other. Both
    // times the corner normals must be left empty, since a filled array counts as finished and
    // would be kept by the next call.
    for (long successes : {0L, 1L}) {
        FailAllocationsAfter(successes, LONG_MAX);
        EXPECT_FALSE(level->UpdateGouraudNormal(&o)) << successes;
        StopFailingAllocations();
        EXPECT_EQ(level->cornerNormals.GetCount(), 0);
    }
    ASSERT_TRUE(level->UpdateGouraudNormal(&o));
    // A flat grid: one normal everywhere.
    const MPoint up{0, 0, -1};
    // The quads turn from the x axis to the y axis, for which a cross product taken as in
    // AddOutward points to +z. The expected normal is -z, so face normals here point to the
    // opposite side of that product.
    for (int q = 0; q < level->faceCount; ++q) {
        EXPECT_EQ(level->faceNormals[q], up);
        for (const MPoint& n : level->cornerNormals[q].normal)
            EXPECT_EQ(n, up);
    }
    // Kept: a moved point changes nothing until the level is rebuilt.
    level->points[0].z = 5;
    // Both calls report success without recomputing, because the normals already exist. Code that
    // moves points of a level has to build a new level to get fitting normals.
    ASSERT_TRUE(level->UpdateFaceNormal());
    ASSERT_TRUE(level->UpdateGouraudNormal(&o));
    EXPECT_EQ(level->faceNormals[0], up);

    // A level without faces has nothing to compute, which counts as success, unlike the missing
    // face normals refused at the top of this test.
    MSubdivObject empty(&o);
    EXPECT_TRUE(empty.UpdateFaceNormal());
    EXPECT_TRUE(empty.UpdateGouraudNormal(&o));
}

// --- the object's cache --------------------------------------------------------------

TEST_F(SubdivTest, CachedLevelCountsInTheObjectAndGoesWithItsChanges)
{
    const bool savedFaceLineSelect = gIniInfo.FaceLineSelect;
    gIniInfo.FaceLineSelect = false;
    MObject o;
    MakeCube(o);
    // The size without a level is measured on an object that is no longer marked modified, so the
    // call to ClearModified further down meets an unchanged object and has no reason to drop the
    // cache.
    o.ClearModified();
    const uint64_t bare = o.GetMemorySize();
    o.patchSegment = 1;
    // The object takes over the raw pointer: it deletes the level when its changes are cleared or
    // when it is destroyed, so the test must not delete it as well.
    o.subdivision = o.CreateCCSInfo(false);
    ASSERT_NE(o.subdivision, nullptr);
    // Capacities 5F + V points and 4F faces.
    EXPECT_EQ(o.subdivision->GetMemorySize(), 38u * 12 + 24u * 84);
    EXPECT_EQ(o.GetMemorySize(), bare + 38u * 12 + 24u * 84);

    o.ClearModified();
    EXPECT_NE(o.subdivision, nullptr) << "an unchanged object keeps it";
    // The level goes when the change is cleared, so the test needs both calls. Clearing without a
    // preceding change, as just before, keeps it.
    o.SetModified();
    o.ClearModified();
    EXPECT_EQ(o.subdivision, nullptr);

    o.subdivision = o.CreateCCSInfo(false);
    o.SetSelectionChanged();
    o.ClearSelectionChanged();
    EXPECT_EQ(o.subdivision, nullptr);
    // The destructor deletes one still cached.
    o.subdivision = o.CreateCCSInfo(false);
    gIniInfo.FaceLineSelect = savedFaceLineSelect;
}

TEST_F(SubdivTest, ProjectionOfALevelFaceUsesTheLevelsPoints)
{
    MObject o;
    MakeCube(o);
    const auto level = Levels(o, 1);
    ASSERT_NE(level, nullptr);
    MMaterial m;
    m.projectionType = MMaterial::kPlanar;
    m.projectionScale = {2, 2, 2};
    m.UpdateTransforms();
    // Two equal copies are projected, one with the points taken from the level and one with the
    // points passed as an array and a count. The level's own face stays untouched as the reference
    // for the check that the UVs changed at all, without which two calls that do nothing would
    // pass.
    MSubdivFace viaLevel = level->faces[5];
    MSubdivFace viaPoints = viaLevel;
    ApplyMaterialProjectionSubdiv(level.get(), &viaLevel, &m);
    ApplyMaterialProjectionSubdiv(level->points.GetItems(), level->pointCount, &viaPoints, &m);
    EXPECT_EQ(std::memcmp(&viaLevel, &viaPoints, sizeof viaLevel), 0);
    EXPECT_NE(std::memcmp(&viaLevel, &level->faces[5], sizeof viaLevel), 0) << "the UVs were projected";
    // A null level has to be accepted without a crash; no result is checked.
    ApplyMaterialProjectionSubdiv(static_cast<MSubdivObject*>(nullptr), &viaLevel, &m);
}

} // namespace
