// The box with rounded edges: 26 pieces (six flat sides, twelve quarter
// cylinders along the edges, eight eighth spheres at the corners) built one
// by one, gathered in order and welded where they meet. The weld keeps the
// earliest of coinciding vertices and renumbers the survivors in order, so
// the result is what appending the pieces to one mesh, welding it and
// compacting it would give.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "model/object.h"
#include "model/primitive_shapes.h"
#include "model/shape_builder.h"

namespace {

constexpr float kHalfPi = float(3.14159265358979323846 / 2.0);

// Pieces meet where their formulas give the same point up to rounding: a few
// units in the last place of the coordinates, or 0.0001 near the origin. A
// fixed 0.0001 is below one float step beyond 1024 and left seams open on
// large or far-out boxes.
float WeldDistance(const MPoint& min, const MPoint& max)
{
    const float reach = std::max({std::fabs(min.x), std::fabs(min.y), std::fabs(min.z),
                                  std::fabs(max.x), std::fabs(max.y), std::fabs(max.z)});
    return std::max(0.0001f, std::ldexp(reach, -20));
}

struct PieceFace {
    int n;
    int index[4];
    MCoordinate uv[4];
};

struct Assembly {
    std::vector<MPoint> points;
    std::vector<PieceFace> faces;
};

// Moves the piece's vertices and faces into the assembly and empties it.
void Gather(Assembly& all, MObject& piece)
{
    const int base = int(all.points.size());
    for (int i = 0; i < piece.vertexSlots; ++i)
        all.points.push_back(piece.vertices[i].pos);
    for (int f = 0; f < piece.faceSlots; ++f) {
        const MFace& face = piece.faces[f];
        PieceFace copy{face.numVertex, {-1, -1, -1, -1}, {}};
        for (int c = 0; c < face.numVertex; ++c) {
            copy.index[c] = base + face.index[c];
            copy.uv[c] = face.uv[c];
        }
        all.faces.push_back(copy);
    }
    piece.ClearAll();
}

// The centre line of the roundings on one axis: inside the face of that
// sign by the radius.
float Inset(int sign, float lo, float hi, float r) { return sign > 0 ? hi - r : lo + r; }

enum class EdgeFaces { P, Q, Q2 };

struct EdgePiece {
    int axis;    // 0 along x, 1 along z, 2 along y
    int s1, s2;  // signs of the two other axes, in the order (y, z), (x, y), (x, z)
    EdgeFaces faces;
};

constexpr EdgePiece kEdgePieces[12] = {
    {0, 1, 1, EdgeFaces::P},   {0, -1, 1, EdgeFaces::Q},  {0, 1, -1, EdgeFaces::Q},
    {0, -1, -1, EdgeFaces::P}, {1, 1, 1, EdgeFaces::Q2},  {1, 1, -1, EdgeFaces::P},
    {1, -1, 1, EdgeFaces::P},  {1, -1, -1, EdgeFaces::Q2}, {2, 1, 1, EdgeFaces::P},
    {2, 1, -1, EdgeFaces::Q2}, {2, -1, 1, EdgeFaces::Q2}, {2, -1, -1, EdgeFaces::P},
};

struct RoundBoxParams {
    MPoint min, max;
    float r;
    int seg[3];  // along x, y, z
    int segR;
};

bool BuildEdgePiece(MObject* piece, const RoundBoxParams& b, const EdgePiece& e)
{
    static constexpr int kAxisSegments[3] = {0, 2, 1};  // x, z, y -> index into seg
    const int n = b.seg[kAxisSegments[e.axis]];
    ShapeBuilder shape(piece, false);
    if (!shape.Reserve((double(b.segR) + 1) * (double(n) + 1), double(b.segR) * n))
        return false;
    const float r = b.r;
    for (int i = 0; i <= b.segR; ++i) {
        const float a = float(i) / float(b.segR) * kHalfPi;
        const float sa = std::sin(a), ca = std::cos(a);
        for (int j = 0; j <= n; ++j) {
            const float t = float(j) / float(n);
            const auto along = [&](float lo, float hi) { return (lo + r) * (1.0f - t) + t * (hi - r); };
            const float s1 = float(e.s1), s2 = float(e.s2);
            switch (e.axis) {
            case 0: {
                const float cy = Inset(e.s1, b.min.y, b.max.y, r);
                const float cz = Inset(e.s2, b.min.z, b.max.z, r);
                shape.AddVertex({along(b.min.x, b.max.x), cy + s1 * r * ca, cz + s2 * r * sa});
                break;
            }
            case 1: {
                const float cx = Inset(e.s1, b.min.x, b.max.x, r);
                const float cy = Inset(e.s2, b.min.y, b.max.y, r);
                shape.AddVertex({cx + s1 * r * sa, cy + s2 * r * ca, along(b.min.z, b.max.z)});
                break;
            }
            default: {
                const float cx = Inset(e.s1, b.min.x, b.max.x, r);
                const float cz = Inset(e.s2, b.min.z, b.max.z, r);
                shape.AddVertex({cx + s1 * r * sa, along(b.min.y, b.max.y), cz + s2 * r * ca});
                break;
            }
            }
        }
    }
    const auto E = [n](int i, int j) { return i * (n + 1) + j; };
    for (int i = 0; i < b.segR; ++i) {
        for (int j = 0; j < n; ++j) {
            switch (e.faces) {
            case EdgeFaces::P:
                shape.AddQuad(E(i, j), E(i, j + 1), E(i + 1, j + 1), E(i + 1, j));
                break;
            case EdgeFaces::Q:
                shape.AddQuad(E(i + 1, j), E(i + 1, j + 1), E(i, j + 1), E(i, j));
                break;
            case EdgeFaces::Q2:
                shape.AddQuad(E(i, j + 1), E(i, j), E(i + 1, j), E(i + 1, j + 1));
                break;
            }
        }
    }
    return shape.Ok();
}

// Signs (x, y, z) of the eight corners, in building order.
constexpr int kCornerSigns[8][3] = {{1, 1, 1},   {-1, 1, 1},  {1, -1, 1},  {1, 1, -1},
                                    {-1, -1, 1}, {1, -1, -1}, {-1, 1, -1}, {-1, -1, -1}};

bool BuildCornerPiece(MObject* piece, const RoundBoxParams& b, const int (&sign)[3])
{
    const int segR = b.segR;
    ShapeBuilder shape(piece, false);
    if (!shape.Reserve((double(segR) + 1) * (segR + 2) / 2, double(segR) * segR))
        return false;
    const float r = b.r;
    const float cx = Inset(sign[0], b.min.x, b.max.x, r);
    const float cy = Inset(sign[1], b.min.y, b.max.y, r);
    const float cz = Inset(sign[2], b.min.z, b.max.z, r);
    const float sx = float(sign[0]), sy = float(sign[1]), sz = float(sign[2]);
    for (int i = 0; i <= segR; ++i) {
        const float a = float(i) / float(segR) * kHalfPi;
        const float sa = std::sin(a), ca = std::cos(a);
        for (int k = 0; k <= i; ++k) {
            const float be = float(k) / float(std::max(i, 1)) * kHalfPi;
            shape.AddVertex({cx + sx * r * sa * std::cos(be), cy + sy * r * ca,
                             cz + sz * r * sa * std::sin(be)});
        }
    }
    // The corners whose signs multiply to -1 are mirror images: their
    // triangles run the other way.
    const bool mirrored = sign[0] * sign[1] * sign[2] < 0;
    const auto C = [](int i, int k) { return i * (i + 1) / 2 + k; };
    for (int i = 0; i < segR; ++i) {
        for (int k = 0; k <= i; ++k) {
            if (!mirrored) {
                shape.AddTriangle(C(i, k), C(i + 1, k), C(i + 1, k + 1));
                if (k < i)
                    shape.AddTriangle(C(i + 1, k + 1), C(i, k + 1), C(i, k));
            } else {
                shape.AddTriangle(C(i + 1, k + 1), C(i + 1, k), C(i, k));
                if (k < i)
                    shape.AddTriangle(C(i, k), C(i, k + 1), C(i + 1, k + 1));
            }
        }
    }
    return shape.Ok();
}

bool BuildPieces(Assembly& all, const RoundBoxParams& b, bool uv)
{
    const MPoint& lo = b.min;
    const MPoint& hi = b.max;
    const float r = b.r;
    const int X = b.seg[0], Y = b.seg[1], Z = b.seg[2];
    struct Flat {
        MPoint p0, p1;
        int columns, rows;
    };
    const Flat flats[6] = {
        {{lo.x + r, hi.y, lo.z + r}, {hi.x - r, hi.y, hi.z - r}, X, Z},  // top
        {{lo.x + r, hi.y - r, hi.z}, {hi.x - r, lo.y + r, hi.z}, X, Y},  // front
        {{lo.x + r, lo.y, hi.z - r}, {hi.x - r, lo.y, lo.z + r}, X, Z},  // bottom
        {{lo.x + r, lo.y + r, lo.z}, {hi.x - r, hi.y - r, lo.z}, X, Y},  // back
        {{hi.x, hi.y - r, lo.z + r}, {hi.x, lo.y + r, hi.z - r}, Y, Z},  // right
        {{lo.x, lo.y + r, lo.z + r}, {lo.x, hi.y - r, hi.z - r}, Y, Z},  // left
    };
    MObject piece;
    for (const Flat& f : flats) {
        if (!BuildGridPlane(&piece, f.p0, f.p1, f.columns, f.rows, uv))
            return false;
        Gather(all, piece);
    }
    for (const EdgePiece& e : kEdgePieces) {
        if (!BuildEdgePiece(&piece, b, e))
            return false;
        Gather(all, piece);
    }
    for (const auto& sign : kCornerSigns) {
        if (!BuildCornerPiece(&piece, b, sign))
            return false;
        Gather(all, piece);
    }
    return true;
}

// Cells of the weld distance; neighbouring cells hold every candidate.
struct CellKey {
    int64_t x, y, z;
    bool operator==(const CellKey&) const = default;
};

struct CellHash {
    size_t operator()(const CellKey& k) const
    {
        uint64_t h = uint64_t(k.x) * 0x9E3779B97F4A7C15ull;
        h ^= uint64_t(k.y) + 0x7F4A7C159E3779B9ull + (h << 6) + (h >> 2);
        h ^= uint64_t(k.z) + 0x94D049BB133111EBull + (h << 6) + (h >> 2);
        return size_t(h);
    }
};

// For every point the earliest kept point closer than distance, or itself
// when there is none (it is then kept). A point is compared only with kept
// points, so chains are not followed.
std::vector<int> WeldMap(const std::vector<MPoint>& points, float distance)
{
    std::vector<int> map(points.size());
    std::unordered_map<CellKey, std::vector<int>, CellHash> cells;
    // Far out, cells are clamped: they then hold more points, each still
    // tested by its distance.
    const auto cellOf = [distance](const MPoint& p) {
        const auto cell = [distance](float c) {
            return int64_t(std::clamp(std::floor(double(c) / distance), -0x1p62, 0x1p62));
        };
        return CellKey{cell(p.x), cell(p.y), cell(p.z)};
    };
    for (int i = 0; i < int(points.size()); ++i) {
        const MPoint& p = points[i];
        const CellKey home = cellOf(p);
        int found = -1;
        for (int dz = -1; dz <= 1; ++dz) {
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    const auto cell = cells.find({home.x + dx, home.y + dy, home.z + dz});
                    if (cell == cells.end())
                        continue;
                    for (const int k : cell->second) {
                        if ((found < 0 || k < found) && (points[k] - p).Length() < distance)
                            found = k;
                    }
                }
            }
        }
        map[i] = found < 0 ? i : found;
        if (found < 0)
            cells[home].push_back(i);
    }
    return map;
}

MCoordinate Mid(const MCoordinate& a, const MCoordinate& b)
{
    return {(a.u + b.u) / 2.0f, (a.v + b.v) / 2.0f};
}

bool Distinct(int a, int b, int c) { return a != b && b != c && a != c; }

bool Finite(const MPoint& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

// Renumbers the faces through the weld. A face whose corners coincide is
// dropped; a quad that lost one corner becomes a triangle, appended after
// the others as a weld of the mesh would append it.
std::vector<PieceFace> WeldFaces(const std::vector<PieceFace>& faces, const std::vector<int>& map)
{
    std::vector<PieceFace> kept;
    std::vector<PieceFace> added;
    kept.reserve(faces.size());
    for (const PieceFace& face : faces) {
        PieceFace f = face;
        for (int c = 0; c < f.n; ++c)
            f.index[c] = map[f.index[c]];
        const int* v = f.index;
        const MCoordinate* t = f.uv;
        if (f.n == 3) {
            if (Distinct(v[0], v[1], v[2]))
                kept.push_back(f);
        } else if (v[1] == v[0] || v[1] == v[2]) {
            if (Distinct(v[0], v[2], v[3]))
                added.push_back({3, {v[0], v[2], v[3], -1}, {Mid(t[0], t[1]), Mid(t[1], t[2]), t[3], {}}});
        } else if (v[3] == v[2] || v[3] == v[0]) {
            if (Distinct(v[0], v[1], v[2]))
                added.push_back({3, {v[0], v[1], v[2], -1}, {Mid(t[0], t[3]), t[1], Mid(t[2], t[3]), {}}});
        } else if (v[0] != v[2] && v[1] != v[3]) {
            kept.push_back(f);
        }
    }
    kept.insert(kept.end(), added.begin(), added.end());
    return kept;
}

} // namespace

bool BuildRoundBox(MObject* object, const MPoint& min, const MPoint& max, float radius, int segX,
                   int segY, int segZ, int segR, bool uv)
{
    // Each flat side must keep a width: a radius of half an extent or more
    // would fold the sides over each other and turn the box inside out.
    if (!object || segX < 1 || segY < 1 || segZ < 1 || segR < 1 || !(radius > 0.0f) ||
        !std::isfinite(radius) || !Finite(min) || !Finite(max) ||
        !(min.x + radius < max.x - radius && min.y + radius < max.y - radius &&
          min.z + radius < max.z - radius))
        return false;
    const RoundBoxParams params{min, max, radius, {segX, segY, segZ}, segR};
    Assembly all;
    if (!BuildPieces(all, params, uv))
        return false;

    const std::vector<int> map = WeldMap(all.points, WeldDistance(min, max));
    std::vector<int> renumber(all.points.size(), -1);
    int survivors = 0;
    for (size_t i = 0; i < map.size(); ++i) {
        if (map[i] == int(i))
            renumber[i] = survivors++;
    }
    std::vector<int> finalMap(map.size());
    for (size_t i = 0; i < map.size(); ++i)
        finalMap[i] = renumber[map[i]];
    const std::vector<PieceFace> faces = WeldFaces(all.faces, finalMap);

    ShapeBuilder shape(object, uv);
    if (!shape.Reserve(survivors, double(faces.size())))
        return false;
    for (size_t i = 0; i < map.size(); ++i) {
        if (renumber[i] >= 0)
            shape.AddVertex(all.points[i]);
    }
    for (const PieceFace& f : faces) {
        if (f.n == 3)
            shape.AddTriangle(f.index[0], f.index[1], f.index[2], f.uv[0], f.uv[1], f.uv[2]);
        else
            shape.AddQuad(f.index[0], f.index[1], f.index[2], f.index[3], f.uv[0], f.uv[1], f.uv[2],
                          f.uv[3]);
    }
    return shape.Ok();
}
