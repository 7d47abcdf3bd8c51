/*
 * Cuts a triangle with one pixel row and interpolates along the resulting span. Build passes each
 * edge crossing to AddPoint, which keeps the leftmost and rightmost, and the queries work from
 * those two ends. 1/z and the weights multiplied by it are linear across the screen, so they are
 * interpolated first and divided last.
 */
#include "slrender/scan_line.h"

#include <cmath>

#include "slrender/render_object.h"
#include "slrender/rendering_map.h"

void MSLScanLineInfo::AddPoint(float x, float w, const float weights[3])
{
    if (x < xMin) {
        xMin = x;
        wMin = w;
        for (int k = 0; k < 3; ++k)
            weightsMin[k] = weights[k];
    }
    // Not an else: the first point after Reset must become both ends.
    if (x > xMax) {
        xMax = x;
        wMax = w;
        for (int k = 0; k < 3; ++k)
            weightsMax[k] = weights[k];
    }
}

void MSLScanLineInfo::Build(const MSLRenderingMapItem& item, float y)
{
    Reset();
    const MSLRenderTriangle& t = *item.triangle;
    for (int e = 0; e < 3; ++e) {
        const int n = (e + 1) % 3;
        const MPoint& pe = t.screenPoints[e];
        const MPoint& pn = t.screenPoints[n];
        // A product of 0 passes, so an edge that only touches the row with a corner counts as
        // well.
        if ((pe.y - y) * (pn.y - y) > 0.0f)
            continue;
        // Two triangles share an edge in opposite directions: interpolating
        // from the same end gives both the same x, so no pixel on the edge
        // falls between their spans.
        const bool reversed = pn.y < pe.y || (pn.y == pe.y && pn.x < pe.x);
        const int a = reversed ? n : e;
        const int b = reversed ? e : n;
        const float d = t.screenPoints[b].y - t.screenPoints[a].y;
        // A level edge would divide by zero; s = 0 takes its corner a alone.
        const float s = std::fabs(d) <= kDegenerate ? 0.0f : (y - t.screenPoints[a].y) / d;
        const float x = (1.0f - s) * t.screenPoints[a].x + s * t.screenPoints[b].x;
        const float w = (1.0f - s) * t.invZ[a] + s * t.invZ[b];
        float weights[3] = {0.0f, 0.0f, 0.0f};
        weights[a] = (1.0f - s) * t.invZ[a];
        weights[b] = s * t.invZ[b];
        AddPoint(x, w, weights);
    }
}

float MSLScanLineInfo::Parameter(float x) const
{
    const float length = xMax - xMin;
    return std::fabs(length) <= kDegenerate ? 0.0f : (x - xMin) / length;
}

float MSLScanLineInfo::ClampedW(float x) const
{
    float t = Parameter(x);
    t = t < 0.0f ? 0.0f : t > 1.0f ? 1.0f : t;
    return (1.0f - t) * wMin + t * wMax;
}

void MSLScanLineInfo::Weights(float x, float w, float out[3]) const
{
    const float t = Parameter(x);
    // Halfway between corners with 1/z of 1 and 0.5 the sums are 0.5 and 0.25; divided by w = 0.75
    // they give 2/3 and 1/3.
    for (int k = 0; k < 3; ++k)
        out[k] = (t * weightsMax[k] + (1.0f - t) * weightsMin[k]) / w;
}
