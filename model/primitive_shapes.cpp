// The flat-sided generators: grid, plane and segmented box. Unlike the round
// shapes they compute every coordinate from its index.
#include "model/primitive_shapes.h"

#include <initializer_list>

#include "model/object.h"
#include "model/shape_builder.h"

bool BuildGridPlane(MObject* object, const MPoint& p0, const MPoint& p1, int columns, int rows,
                    bool uv)
{
    // Reversed corners are accepted: the steps p1 - p0 then come out negative and the grid is laid
    // out mirrored.
    if (!object || columns < 1 || rows < 1)
        return false;
    ShapeBuilder shape(object, uv);
    // The counts are worked out in double, because (columns + 1) * (rows + 1) in int could
    // overflow before Reserve can refuse it.
    if (!shape.Reserve((double(columns) + 1) * (double(rows) + 1), double(columns) * rows))
        return false;
    const float fc = float(columns);
    const float fr = float(rows);
    for (int i = 0; i <= rows; ++i) {
        for (int j = 0; j <= columns; ++j) {
            const float fi = float(i);
            const float fj = float(j);
            // The test order picks the plane. If all three coordinates differ, this XZ branch
            // still wins and the grid lies flat at the mean height, so y of 0 and 4 gives 2. In
            // the last branch, where x is shared, columns run along y and rows along z.
            if (p0.x != p1.x && p0.z != p1.z) {
                shape.AddVertex({p0.x + fj * (p1.x - p0.x) / fc, (p0.y + p1.y) / 2.0f,
                                 p0.z + fi * (p1.z - p0.z) / fr});
            } else if (p0.x != p1.x) {
                shape.AddVertex({p0.x + fj * (p1.x - p0.x) / fc, p0.y + fi * (p1.y - p0.y) / fr,
                                 (p0.z + p1.z) / 2.0f});
            } else {
                shape.AddVertex({(p0.x + p1.x) / 2.0f, p0.y + fj * (p1.y - p0.y) / fc,
                                 p0.z + fi * (p1.z - p0.z) / fr});
            }
        }
    }
    const int stride = columns + 1;
    for (int i = 0; i < rows; ++i) {
        for (int j = 0; j < columns; ++j) {
            const float u0 = float(j) / fc, u1 = float(j + 1) / fc;
            const float v0 = float(i) / fr, v1 = float(i + 1) / fr;
            // Vertices were added row by row, stride to a row, so (i, j) is number i * stride + j.
            // With 3 columns, cell (1, 2) has g = 6 and the corners 6, 7, 11, 10.
            const int g = i * stride + j;
            shape.AddQuad(g, g + 1, g + stride + 1, g + stride, {u0, v0}, {u1, v0}, {u1, v1},
                          {u0, v1});
        }
    }
    return shape.Ok();
}

bool BuildPlane(MObject* object, const MPoint& centre, float sizeX, float sizeZ, int segX, int segZ,
                int orientation, bool uv)
{
    // The sizes are tested as a negated "greater than", so a NaN size is refused along with zero
    // and negative ones.
    if (!object || segX < 1 || segZ < 1 || !(sizeX > 0.0f && sizeZ > 0.0f) || orientation < 0 ||
        orientation > 2)
        return false;
    ShapeBuilder shape(object, uv);
    if (!shape.Reserve((double(segX) + 1) * (double(segZ) + 1), double(segX) * segZ))
        return false;
    const float c = float(segX);
    const float r = float(segZ);
    // Steps along the first and the second extent.
    const float d1 = sizeX / c;
    const float d2 = sizeZ / r;
    for (int j = 0; j <= segZ; ++j) {
        for (int i = 0; i <= segX; ++i) {
            const float fi = float(i);
            const float fj = float(j);
            // The columns follow sizeX and the rows sizeZ whatever the plane; in orientation 2
            // that puts sizeX along z and sizeZ along y. The quads below use one corner order for
            // all three cases, so the direction of the rows decides the facing. Orientation 1
            // would face -Z if its rows ran upwards.
            switch (orientation) {
            case 0:
                shape.AddVertex({centre.x - sizeX / 2.0f + fi * d1, centre.y,
                                 centre.z - sizeZ / 2.0f + fj * d2});
                break;
            case 1:
                // Rows run from the top edge down.
                shape.AddVertex({centre.x - sizeX / 2.0f + fi * d1,
                                 (centre.y + sizeZ / 2.0f) - fj * d2, centre.z});
                break;
            default:
                shape.AddVertex({centre.x, centre.y - sizeZ / 2.0f + fj * d2,
                                 centre.z - sizeX / 2.0f + fi * d1});
                break;
            }
        }
    }
    for (int j = 0; j < segZ; ++j) {
        for (int i = 0; i < segX; ++i) {
            // A row holds segX + 1 vertices, so g + segX + 1 is the vertex one row on and g + segX
            // + 2 its neighbour. With segX = 4, cell i = 2 of row j = 1 uses 7, 8, 13, 12.
            const int g = j * (segX + 1) + i;
            const float u0 = float(i) / c, u1 = float(i + 1) / c;
            const float v0 = float(j) / r, v1 = float(j + 1) / r;
            shape.AddQuad(g, g + 1, g + segX + 2, g + segX + 1, {u0, v0}, {u1, v0}, {u1, v1},
                          {u0, v1});
        }
    }
    return shape.Ok();
}

namespace {

// Vertex numbers of the segmented box. The four sides S1 (z = max), S2
// (x = max), S3 (z = min) and S4 (x = min) each hold rows 0 (top) to Y of
// their columns; a side's column past its last is column 0 of the next side.
// The top and bottom interiors follow.
struct BoxNumbering {
    // Segment counts along the axes, each at least 1; BuildSegmentedBox checks this before it
    // fills them in.
    int X, Y, Z;

    int Columns(int side) const { return side % 2 == 0 ? X : Z; }
    int SideStart(int side) const
    {
        const int c = X * (Y + 1);
        const int d = Z * (Y + 1);
        // With X = 2, Y = 1, Z = 3 the sides hold 4, 6, 4 and 6 vertices and start at 0, 4, 10 and
        // 14.
        const int starts[4] = {0, c, c + d, 2 * c + d};
        return starts[side];
    }
    int Side(int side, int row, int column) const
    {
        // The side must change before the start and the row length are looked up, since
        // neighbouring sides can differ in column count. With X = 2, Y = 1, Z = 3, Side(0, 1, 2)
        // becomes side 1, column 0, which is 4 + 1 * 3 = 7. Side 3 wraps to side 0 and closes the
        // ring without doubled vertices.
        if (column == Columns(side)) {
            side = (side + 1) % 4;
            column = 0;
        }
        return SideStart(side) + row * Columns(side) + column;
    }
    // The four sides together hold 2 * (X + Z) vertices in each of Y + 1 rows. A cap interior has
    // (X - 1) * (Z - 1) points, none when X or Z is 1.
    int TopInteriorStart() const { return 2 * (X + Z) * (Y + 1); }
    int BottomInteriorStart() const { return TopInteriorStart() + (X - 1) * (Z - 1); }

    // Point (x_i, y, z_m) of the top (row 0) or bottom (row Y) cap.
    int Cap(int row, int interiorStart, int m, int i) const
    {
        // Points on the rim reuse the side vertices, which joins the caps to the sides. Sides 2
        // and 1 run towards min.x and min.z, against i and m, hence X - i and Z - m. A corner such
        // as m = 0, i = 0 asks for column X of side 2, and Side turns that into column 0 of side
        // 3.
        if (m == 0)
            return Side(2, row, X - i);
        if (m == Z)
            return Side(0, row, i);
        if (i == 0)
            return Side(3, row, m);
        if (i == X)
            return Side(1, row, Z - m);
        // Rows of X - 1 points, m outermost, in the order BuildSegmentedBox adds them. With X = 4
        // and Z = 3, the point m = 2, i = 3 is offset 3 + 2 = 5, the last of six.
        return interiorStart + (m - 1) * (X - 1) + (i - 1);
    }
    int Top(int m, int i) const { return Cap(0, TopInteriorStart(), m, i); }
    int Bottom(int m, int i) const { return Cap(Y, BottomInteriorStart(), m, i); }
};

// The weighted average ((n - k) a + k b) / n.
float Blend(int k, int n, float a, float b)
{
    // Swapping a and b while counting from the other end sums the same two products, so a side
    // walked from max to min lines up with a cap row counted from min to max. Blend(1, 4, 0, 8) is
    // 8 / 4 = 2.
    return (float(n - k) * a + float(k) * b) / float(n);
}

} // namespace

bool BuildSegmentedBox(MObject* object, const MPoint& min, const MPoint& max, int segX, int segY,
                       int segZ, bool uv)
{
    if (!object || segX < 1 || segY < 1 || segZ < 1 ||
        !(min.x < max.x && min.y < max.y && min.z < max.z))
        return false;
    const double X = segX, Y = segY, Z = segZ;
    ShapeBuilder shape(object, uv);
    // For one segment each way this is 8 vertices and 6 faces. The counts stay in double so that
    // large segment numbers cannot overflow before Reserve sees them.
    if (!shape.Reserve(2 * (Y + 1) * (X + Z) + 2 * (X - 1) * (Z - 1), 2 * Y * (X + Z) + 2 * X * Z))
        return false;
    const BoxNumbering box{segX, segY, segZ};

    // The adding order here has to match BoxNumbering, because the faces below find their vertices
    // only through it. Each side leaves out its last column, which is the first column of the next
    // side.
    for (int side = 0; side < 4; ++side) {
        for (int r = 0; r <= segY; ++r) {
            const float y = Blend(r, segY, max.y, min.y);
            for (int c = 0; c < box.Columns(side); ++c) {
                switch (side) {
                case 0: shape.AddVertex({Blend(c, segX, min.x, max.x), y, max.z}); break;
                case 1: shape.AddVertex({max.x, y, Blend(c, segZ, max.z, min.z)}); break;
                case 2: shape.AddVertex({Blend(c, segX, max.x, min.x), y, min.z}); break;
                default: shape.AddVertex({min.x, y, Blend(c, segZ, min.z, max.z)}); break;
                }
            }
        }
    }
    // Top interior before bottom, as BottomInteriorStart expects.
    for (const float y : {max.y, min.y}) {
        for (int m = 1; m < segZ; ++m) {
            for (int i = 1; i < segX; ++i)
                shape.AddVertex({Blend(i, segX, min.x, max.x), y, Blend(m, segZ, min.z, max.z)});
        }
    }

    for (int side = 0; side < 4; ++side) {
        const int a = box.Columns(side);
        for (int r = 0; r < segY; ++r) {
            const float v0 = float(r) / float(segY), v1 = float(r + 1) / float(segY);
            for (int c = 0; c < a; ++c) {
                // u runs from 0 to 1 on each side separately. UVs are passed per quad corner, so a
                // shared edge vertex can have u = 1 on one side and u = 0 on the next.
                const float u0 = float(c) / float(a), u1 = float(c + 1) / float(a);
                shape.AddQuad(box.Side(side, r, c), box.Side(side, r, c + 1),
                              box.Side(side, r + 1, c + 1), box.Side(side, r + 1, c), {u0, v0},
                              {u1, v0}, {u1, v1}, {u0, v1});
            }
        }
    }
    const auto capUV = [&](int m, int i, bool bottom) {
        // The bottom cap counts v from the other end: with segZ = 4, m = 1 gives 0.25 on top and
        // 0.75 below.
        return MCoordinate{float(i) / float(segX), float(bottom ? segZ - m : m) / float(segZ)};
    };
    for (int m = 0; m < segZ; ++m) {
        for (int i = 0; i < segX; ++i) {
            shape.AddQuad(box.Top(m, i), box.Top(m, i + 1), box.Top(m + 1, i + 1), box.Top(m + 1, i),
                          capUV(m, i, false), capUV(m, i + 1, false), capUV(m + 1, i + 1, false),
                          capUV(m + 1, i, false));
        }
    }
    // The bottom quads start from row m + 1 and go back to m, the reverse of the top's winding; in
    // the top's order they would face into the box.
    for (int m = 0; m < segZ; ++m) {
        for (int i = 0; i < segX; ++i) {
            shape.AddQuad(box.Bottom(m + 1, i), box.Bottom(m + 1, i + 1), box.Bottom(m, i + 1),
                          box.Bottom(m, i), capUV(m + 1, i, true), capUV(m + 1, i + 1, true),
                          capUV(m, i + 1, true), capUV(m, i, true));
        }
    }
    return shape.Ok();
}
