#include "model/blob_polygonizer.h"

#include <algorithm>
#include <cmath>
#include <cwchar>

#include "foundation/bounding_box.h"
#include "foundation/debug_print.h"
#include "foundation/matrix.h"
#include "foundation/mvector.h"
#include "model/object.h"
#include "platform/debug_output.h"

namespace {

// The ends of each edge, lower coordinate first: the two cells beside a
// face then interpolate a shared edge from the same end and get the same
// point to the bit, which keeps the surface free of cracks.
constexpr int kEdgeEnds[12][2] = {{0, 1}, {2, 1}, {3, 2}, {3, 0}, {4, 5}, {6, 5},
                                  {7, 6}, {7, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};

// The local cube [-1, 1]^3 that bounds a blob's field.
constexpr MPoint kCubeCorners[8] = {{-1, -1, -1}, {1, -1, -1}, {-1, 1, -1}, {1, 1, -1},
                                    {-1, -1, 1},  {1, -1, 1},  {-1, 1, 1},  {1, 1, 1}};

// A blob to sample and the samples of its box, inclusive, on X, Y and Z.
struct BlobRange {
    const MBlob* blob;
    MBoundingBox box;
    int from[3];
    int to[3];
};

// One axis of the grid: the first sample's coordinate before the half-cell
// shift, and the number of samples.
struct GridAxis {
    float min;
    double samples;
};

// Rounds the bounds outwards to multiples of g; false when they are not
// finite. The count comes from the whole multiples: a float quotient of the
// rounded bounds can fall just short of a whole number and lose the last
// row of samples.
bool MakeAxis(float lo, float hi, float g, float inv, GridAxis& axis)
{
    const auto multiple = [inv](float v) {
        return v >= 0.0f ? std::ceil(v * inv) : -std::ceil(-v * inv);
    };
    const float first = multiple(lo), last = multiple(hi);
    if (!std::isfinite(first) || !std::isfinite(last))
        return false;
    axis.min = first * g;
    axis.samples = double(last) - double(first) + 2.0;
    return std::isfinite(axis.min);
}

// The samples of [lo, hi] on an axis, clamped to the grid: the range is
// taken in floats, whose rounding must never reach past the last sample.
void SampleRange(float lo, float hi, float min, float inv, int samples, int& from, int& to)
{
    const float last = float(samples - 1);
    from = int(std::clamp(std::ceil((lo - min) * inv), 0.0f, last));
    to = int(std::clamp(std::ceil((hi - min) * inv), 0.0f, last));
}

void ReportNoMemory() { DebugPrint(L"MBlobObject::Polygonize() : not enough memory.", 1); }

struct Collector {
    MObject* object;
    bool failed;
};

void CollectTriangles(MBlobTriangle* buffer, int count, void* user)
{
    auto& collector = *static_cast<Collector*>(user);
    for (int t = 0; t < count && !collector.failed; ++t) {
        const MBlobTriangle& triangle = buffer[t];
        MObject& object = *collector.object;
        const int i1 = object.AddVertex(triangle.p[1]);
        const int i2 = i1 < 0 ? -1 : object.AddVertex(triangle.p[2]);
        const int i0 = i2 < 0 ? -1 : object.AddVertex(triangle.p[0]);
        const int corners[3] = {i0, i1, i2};
        collector.failed = i0 < 0 || object.AddFace(3, corners) < 0;
    }
}

} // namespace

int BlobCellIndex(const float value[8], float iso)
{
    int index = 0;
    for (int k = 0; k < 8; ++k) {
        if (value[k] < iso)
            index |= 1 << k;
    }
    return index;
}

void InterpolateIsoEdge(MPoint& out, float iso, const MPoint& p1, const MPoint& p2, float s1,
                        float s2)
{
    if (std::fabs(iso - s1) < 0.00001f) {
        out = p1;
    } else if (std::fabs(iso - s2) < 0.00001f) {
        out = p2;
    } else if (std::fabs(s1 - s2) < 0.00001f) {
        out = p1;
    } else {
        const float mu = (iso - s1) / (s2 - s1);
        out = p1 + (p2 - p1) * mu;
    }
}

int PolygoniseCell(const MBlobGridCell& cell, float iso, MBlobTriangle out[5])
{
    const int index = BlobCellIndex(cell.value, iso);
    const unsigned edges = kBlobEdgeTable[index];
    if (edges == 0)
        return 0;
    MPoint points[12];
    for (int e = 0; e < 12; ++e) {
        if (edges >> e & 1) {
            const int a = kEdgeEnds[e][0], b = kEdgeEnds[e][1];
            InterpolateIsoEdge(points[e], iso, cell.p[a], cell.p[b], cell.value[a],
                               cell.value[b]);
        }
    }
    const auto& row = kBlobTriangleTable[index];
    int n = 0;
    for (int k = 0; row[k] >= 0; k += 3)
        out[n++] = {{points[row[k]], points[row[k + 2]], points[row[k + 1]]}};
    return n;
}

int MBlobObject::Polygonize(float cellSize, MBlobTriangle* buffer, int capacity,
                            MBlobTriangleCallback callback, void* user)
{
    if (CountBlob() == 0)
        return 0;
    const float g = cellSize;
    const float inv = 1.0f / g;
    if (!(g > 0.0f) || !std::isfinite(g) || !std::isfinite(inv)) {
        OutputDebugStringW(L"MBlobObject::Polygonize() : Illegal cell size.\r\n");
        return -1;
    }
    if (!buffer || capacity < 1) {
        OutputDebugStringW(L"MBlobObject::Polygonize() : Illegal buffer.\r\n");
        return -1;
    }

    MVector<BlobRange> ranges;
    if (!ranges.ResizeBuffer(blobs.GetCount())) {
        ReportNoMemory();
        return -1;
    }
    MBoundingBox global;
    for (MBlob* blob : blobs) {
        if (!blob)
            continue;
        blob->UpdateTransform();
        // A blob flattened to nothing has no inverse, and so no field to sample.
        if (!blob->UpdateInverse())
            continue;
        BlobRange range{blob, {}, {}, {}};
        for (const MPoint& corner : kCubeCorners) {
            MPoint p;
            ZRMatrix::TransformPoint(p, blob->world, corner);
            range.box.Extend(p);
            global.Extend(p);
        }
        ranges.Add(range);
    }
    if (global.min.x > global.max.x || global.min.y > global.max.y || global.min.z > global.max.z)
        return 0;

    GridAxis axes[3];
    const float lows[3] = {global.min.x, global.min.y, global.min.z};
    const float highs[3] = {global.max.x, global.max.y, global.max.z};
    bool finite = true;
    for (int a = 0; a < 3; ++a)
        finite = finite && MakeAxis(lows[a], highs[a], g, inv, axes[a]);
    // Checked in stages so that no product can overflow.
    const double slice = axes[0].samples * axes[1].samples;
    if (!finite || slice > double(kBlobGridMaxSliceSamples) ||
        slice * axes[2].samples > double(kBlobGridMaxSamples)) {
        wchar_t text[160];
        std::swprintf(text, 160,
                      L"MBlobObject::Polygonize() : The grid of %.10g x %.10g x %.10g samples is "
                      L"too large.",
                      axes[0].samples, axes[1].samples, axes[2].samples);
        DebugPrint(finite ? text : L"MBlobObject::Polygonize() : The blobs reach too far.", 1);
        return -1;
    }
    const int nx = int(axes[0].samples), ny = int(axes[1].samples), nz = int(axes[2].samples);
    for (BlobRange& range : ranges) {
        const float lo[3] = {range.box.min.x, range.box.min.y, range.box.min.z};
        const float hi[3] = {range.box.max.x, range.box.max.y, range.box.max.z};
        const int samples[3] = {nx, ny, nz};
        for (int a = 0; a < 3; ++a)
            SampleRange(lo[a], hi[a], axes[a].min, inv, samples[a], range.from[a], range.to[a]);
    }

    MVector<float> sliceA, sliceB;
    if (!sliceA.SetCount(nx * ny) || !sliceB.SetCount(nx * ny)) {
        ReportNoMemory();
        return -1;
    }
    float* current = sliceA.GetItems();
    float* previous = sliceB.GetItems();
    // Sample i lies half a cell below the rounded bound plus i cells.
    const float minX = axes[0].min - 0.5f * g;
    const float minY = axes[1].min - 0.5f * g;
    const float minZ = axes[2].min - 0.5f * g;
    const auto at = [g](float min, int i) { return min + float(i) * g; };

    int count = 0;
    MBlobTriangle triangles[5];
    MBlobGridCell cell;
    for (int iz = 0; iz < nz; ++iz) {
        std::fill(current, current + nx * ny, 0.0f);
        const float z = at(minZ, iz);
        for (const BlobRange& range : ranges) {
            if (iz < range.from[2] || iz > range.to[2])
                continue;
            for (int iy = range.from[1]; iy <= range.to[1]; ++iy) {
                const float y = at(minY, iy);
                float* row = current + iy * nx;
                for (int ix = range.from[0]; ix <= range.to[0]; ++ix)
                    row[ix] += range.blob->GetValue({at(minX, ix), y, z});
            }
        }
        if (iz > 0) {
            const float zBack = at(minZ, iz - 1);
            for (int iy = 0; iy < ny - 1; ++iy) {
                const float* now = current + iy * nx;
                const float* back = previous + iy * nx;
                for (int ix = 0; ix < nx - 1; ++ix) {
                    float* f = cell.value;
                    f[0] = now[ix];
                    f[1] = now[ix + 1];
                    f[2] = back[ix + 1];
                    f[3] = back[ix];
                    f[4] = now[ix + nx];
                    f[5] = now[ix + nx + 1];
                    f[6] = back[ix + nx + 1];
                    f[7] = back[ix + nx];
                    if (kBlobEdgeTable[BlobCellIndex(f, kBlobIsoValue)] == 0)
                        continue;
                    // Every corner from its own sample index, so neighbouring
                    // cells share their corners exactly.
                    const float x0 = at(minX, ix), x1 = at(minX, ix + 1);
                    const float y0 = at(minY, iy), y1 = at(minY, iy + 1);
                    cell.p[0] = {x0, y0, z};
                    cell.p[1] = {x1, y0, z};
                    cell.p[2] = {x1, y0, zBack};
                    cell.p[3] = {x0, y0, zBack};
                    cell.p[4] = {x0, y1, z};
                    cell.p[5] = {x1, y1, z};
                    cell.p[6] = {x1, y1, zBack};
                    cell.p[7] = {x0, y1, zBack};
                    const int made = PolygoniseCell(cell, kBlobIsoValue, triangles);
                    for (int t = 0; t < made; ++t) {
                        buffer[count++] = triangles[t];
                        if (count < capacity)
                            continue;
                        if (!callback)
                            return count;
                        callback(buffer, count, user);
                        count = 0;
                    }
                }
            }
        }
        std::swap(current, previous);
    }
    if (count > 0 && callback) {
        callback(buffer, count, user);
        count = 0;
    }
    return count;
}

MObject* MBlobObject::CreateObject(float cellSize)
{
    if (CountBlob() == 0)
        return nullptr;
    auto* object = new MObject;
    MBlobTriangle buffer[16];
    Collector collector{object, false};
    const int result = Polygonize(cellSize, buffer, 16, CollectTriangles, &collector);
    if (collector.failed)
        DebugPrint(L"MBlobObject::CreateObject() : not enough memory.", 1);
    if (result < 0 || collector.failed || object->CountFace(0xF) == 0) {
        delete object;
        return nullptr;
    }
    return object;
}
