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
        const float ye = t.screenPoints[e].y;
        const float yn = t.screenPoints[n].y;
        if ((ye - y) * (yn - y) > 0.0f)
            continue;
        const float d = yn - ye;
        const float s = std::fabs(d) <= kDegenerate ? 0.0f : (y - ye) / d;
        const float x = (1.0f - s) * t.screenPoints[e].x + s * t.screenPoints[n].x;
        const float w = (1.0f - s) * t.invZ[e] + s * t.invZ[n];
        float weights[3] = {0.0f, 0.0f, 0.0f};
        weights[e] = (1.0f - s) * t.invZ[e];
        weights[n] = s * t.invZ[n];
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
    for (int k = 0; k < 3; ++k)
        out[k] = (t * weightsMax[k] + (1.0f - t) * weightsMin[k]) / w;
}
