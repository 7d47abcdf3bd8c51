#pragma once
// MSLScanLineInfo: the span one triangle covers on one pixel row, in the
// triangles' screen space, with the reciprocal depth and the corner weights
// (each times that corner's 1/z) at both ends; the render pass asks it, at a
// pixel's screen x, whether it contains the pixel and which
// perspective-correct corner weights the triangle has there.
struct MSLRenderingMapItem;

struct MSLScanLineInfo {
    static constexpr float kTolerance = 1e-5f;
    static constexpr float kDegenerate = 1e-10f;

    MSLScanLineInfo() { Reset(); }

    void Reset()
    {
        xMin = 3.4e33f;
        xMax = -3.4e33f;
    }
    void AddPoint(float x, float w, const float weights[3]);
    // The span of the item's triangle on the row of screen y.
    void Build(const MSLRenderingMapItem& item, float y);

    bool Contains(float x) const { return xMin - kTolerance <= x && x <= xMax + kTolerance; }
    bool Overlaps(float a, float b) const { return xMin - kTolerance <= b && xMax + kTolerance >= a; }
    // Not clamped; 0 for a span whose ends coincide.
    float Parameter(float x) const;
    // 1/z at x with the parameter clamped to the span.
    float ClampedW(float x) const;
    // The corner weights at x divided by w: the unclamped parameter
    // extrapolates them just outside the span.
    void Weights(float x, float w, float out[3]) const;

    float xMin, xMax;
    float wMin, wMax;
    float weightsMin[3];
    float weightsMax[3];
};
