#pragma once
// MPolyFace cuts a polygon of any number of corners into triangles for the
// file readers and the bevel tool, whose faces hold at most four corners.
// The polygon is turned so that its average normal points along +z; then the
// corner with the smallest x is cut off as an ear, or joined by a diagonal to
// the leftmost corner inside its ear, splitting the polygon in two. When that
// diagonal would cross an edge, the corner inside the ear farthest from its
// open side is taken instead.
#include "foundation/mvector.h"
#include "foundation/point.h"

// One triangle: three indices into the point list, in emitted order.
struct MTriIndex {
    int index[3];
};

class MPolyFace {
public:
    // allocator: the owning document, asked to release memory when the point
    // list cannot grow; may be null.
    explicit MPolyFace(MMemoryAllocator* allocator);
    MPolyFace(const MPolyFace&) = delete;
    MPolyFace& operator=(const MPolyFace&) = delete;
    virtual ~MPolyFace() = default;

    // Appends a corner (a failed append is dropped); returns the corner count.
    int AddPoint(const MPoint& p);
    int GetPointCount() const { return points.GetCount(); }

    // Divides the polygon given by list (count indices into rotated, whose x
    // and y count) and appends its triangles to out, keeping the winding of
    // the list.
    virtual void DividePolygon(MVector<MTriIndex>* out, const MPoint* rotated, const int* list,
                               int count);
    // Whether p lies in triangle abc in x and y, borders included; false at a.
    virtual bool IsInsideTriangle(const MPoint& p, const MPoint& a, const MPoint& b,
                                  const MPoint& c) const;
    // Appends the triangles of the polygon to out (not cleared first) and
    // returns out's count: n - 2 more for a simple polygon of n corners,
    // none for fewer than three.
    virtual int Triangulate(MVector<MTriIndex>* out);

protected:
    MVector<MPoint> points;
};
