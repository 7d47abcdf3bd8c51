// The marching-cubes tables for the polygoniser's corner and edge numbering,
// derived from the cell's faces when the program is compiled. On each face
// the corners below the iso-value are cut off by segments between the
// crossing edges; the segments of the six faces join into loops, and each
// loop is fanned into triangles. Where a face has two diagonal corners below
// the iso-value, each is cut off on its own (the field above the iso-value
// joins across the face). The rule looks at one face only, so the two cells
// that share a face cut it alike and the surface has no cracks.
#include "model/blob_polygonizer.h"

namespace {

constexpr int kEdgeCorners[12][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6},
                                     {6, 7}, {7, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};

// Each face's corners in the order that runs counter-clockwise seen from
// outside the cell (c0 at the origin, c1 on +X, c3 on -Z, c4 on +Y).
constexpr int kFaceCycles[6][4] = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4},
                                   {3, 7, 6, 2}, {0, 4, 7, 3}, {1, 2, 6, 5}};

// The edge joining two corners, -1 for none. Built once as a table: looking
// edges up by search in every row of the triangle table runs past the
// constant-evaluation step limit of some compilers.
constexpr std::array<std::array<int8_t, 8>, 8> MakeCornerEdges()
{
    std::array<std::array<int8_t, 8>, 8> edges{};
    for (auto& row : edges)
        row.fill(-1);
    for (int e = 0; e < 12; ++e) {
        edges[kEdgeCorners[e][0]][kEdgeCorners[e][1]] = int8_t(e);
        edges[kEdgeCorners[e][1]][kEdgeCorners[e][0]] = int8_t(e);
    }
    return edges;
}

constexpr auto kCornerEdges = MakeCornerEdges();

constexpr int EdgeBetween(int a, int b)
{
    if (kCornerEdges[a][b] < 0)
        throw "corners without an edge";
    return kCornerEdges[a][b];
}

constexpr std::array<uint16_t, 256> MakeEdgeTable()
{
    std::array<uint16_t, 256> table{};
    for (int index = 0; index < 256; ++index) {
        for (int e = 0; e < 12; ++e) {
            const bool a = index >> kEdgeCorners[e][0] & 1;
            const bool b = index >> kEdgeCorners[e][1] & 1;
            if (a != b)
                table[index] |= uint16_t(1 << e);
        }
    }
    return table;
}

// Whether two edges lie on one face of the cell.
constexpr std::array<std::array<bool, 12>, 12> MakeSharedFaces()
{
    std::array<std::array<bool, 12>, 12> shared{};
    for (const auto& face : kFaceCycles) {
        int edges[4] = {};
        for (int j = 0; j < 4; ++j)
            edges[j] = EdgeBetween(face[j], face[(j + 1) % 4]);
        for (int e1 : edges) {
            for (int e2 : edges)
                shared[e1][e2] = true;
        }
    }
    return shared;
}

constexpr auto kSharedFaces = MakeSharedFaces();

constexpr bool ShareFace(int e1, int e2) { return kSharedFaces[e1][e2]; }

// Where to fan a loop from. A diagonal between two edges of one face would
// also be drawn by the cell across that face, which makes an edge of four
// triangles, so the apex must not see such a pair. Among the apexes left,
// the lowest vertical edge (8..11), else the lowest edge, gives the
// textbook diagonals of the simple cases.
constexpr int FanApex(const int* loop, int length)
{
    int best = -1;
    for (int a = 0; a < length; ++a) {
        bool clear = true;
        for (int k = 2; k + 1 < length; ++k)
            clear = clear && !ShareFace(loop[a], loop[(a + k) % length]);
        if (!clear)
            continue;
        const bool vertical = loop[a] >= 8;
        if (best < 0 || (vertical != (loop[best] >= 8) ? vertical : loop[a] < loop[best]))
            best = a;
    }
    if (best < 0)
        throw "no fan keeps its diagonals off the faces";
    return best;
}

constexpr std::array<int8_t, 16> MakeTriangleRow(int index)
{
    const auto below = [index](int corner) { return (index >> corner & 1) != 0; };
    // next[e]: the crossing edge that follows e around its loop.
    int next[12] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    for (const auto& face : kFaceCycles) {
        for (int j = 0; j < 4; ++j) {
            const int previous = face[(j + 3) % 4];
            if (!below(face[j]) || below(previous))
                continue;
            // A run of corners below the iso-value starts at j; a face with
            // all four below has no such start.
            int end = j;
            while (below(face[(end + 1) % 4]))
                end = (end + 1) % 4;
            const int entering = EdgeBetween(previous, face[j]);
            const int leaving = EdgeBetween(face[end], face[(end + 1) % 4]);
            if (next[leaving] >= 0)
                throw "an edge leaves two segments";
            next[leaving] = entering;
        }
    }

    std::array<int8_t, 16> row{};
    int count = 0;
    bool used[12] = {};
    for (int start = 0; start < 12; ++start) {
        if (next[start] < 0 || used[start])
            continue;
        int loop[12] = {};
        int length = 0;
        for (int e = start; !used[e]; e = next[e]) {
            if (e < 0)
                throw "an open loop";
            used[e] = true;
            loop[length++] = e;
        }
        const int apex = FanApex(loop, length);
        for (int k = 1; k + 1 < length; ++k) {
            if (count + 3 > 15)
                throw "more than five triangles";
            row[count++] = int8_t(loop[apex]);
            row[count++] = int8_t(loop[(apex + k) % length]);
            row[count++] = int8_t(loop[(apex + k + 1) % length]);
        }
    }
    for (int k = count; k < 16; ++k)
        row[k] = -1;
    return row;
}

constexpr std::array<std::array<int8_t, 16>, 256> MakeTriangleTable()
{
    std::array<std::array<int8_t, 16>, 256> table{};
    for (int index = 0; index < 256; ++index)
        table[index] = MakeTriangleRow(index);
    return table;
}

} // namespace

constinit const std::array<uint16_t, 256> kBlobEdgeTable = MakeEdgeTable();
constinit const std::array<std::array<int8_t, 16>, 256> kBlobTriangleTable = MakeTriangleTable();
