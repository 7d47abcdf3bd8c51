#pragma once
// Axis-aligned boxes in 3D (MBoundingBox) and 2D (MBoundingBox2). The empty
// box holds the unset-bounds marks ±3.4e34 (not the float maximum), which
// every accumulation of bounds in the program starts from.
#include "foundation/point.h"

// 0x78D18A8B and 0xF8D18A8B.
constexpr float kBoxEmptyMin = 3.4e34f;
constexpr float kBoxEmptyMax = -3.4e34f;

struct MBoundingBox2 {
    MPoint2 min{kBoxEmptyMin, kBoxEmptyMin};
    MPoint2 max{kBoxEmptyMax, kBoxEmptyMax};

    MBoundingBox2() = default;
    MBoundingBox2(const MPoint2& lo, const MPoint2& hi) : min(lo), max(hi) {}
    MBoundingBox2(float minX, float minY, float maxX, float maxY)
        : min{minX, minY}, max{maxX, maxY}
    {
    }

    void SetEmpty()
    {
        min = {kBoxEmptyMin, kBoxEmptyMin};
        max = {kBoxEmptyMax, kBoxEmptyMax};
    }
    bool IsValid() const { return min.x <= max.x && min.y <= max.y; }
    void Extend(const MPoint2& p)
    {
        if (min.x > p.x) min.x = p.x;
        if (max.x < p.x) max.x = p.x;
        if (min.y > p.y) min.y = p.y;
        if (max.y < p.y) max.y = p.y;
    }
};

struct MBoundingBox {
    MPoint min{kBoxEmptyMin, kBoxEmptyMin, kBoxEmptyMin};
    MPoint max{kBoxEmptyMax, kBoxEmptyMax, kBoxEmptyMax};

    MBoundingBox() = default;
    MBoundingBox(const MPoint& lo, const MPoint& hi) : min(lo), max(hi) {}

    void SetEmpty()
    {
        min = {kBoxEmptyMin, kBoxEmptyMin, kBoxEmptyMin};
        max = {kBoxEmptyMax, kBoxEmptyMax, kBoxEmptyMax};
    }
    bool IsValid() const { return min.x <= max.x && min.y <= max.y && min.z <= max.z; }
    // Inclusive on both bounds; z is not looked at.
    bool ContainsXY(const MPoint& p) const
    {
        return min.x <= p.x && p.x <= max.x && min.y <= p.y && p.y <= max.y;
    }
    void Extend(const MPoint& p)
    {
        if (min.x > p.x) min.x = p.x;
        if (max.x < p.x) max.x = p.x;
        if (min.y > p.y) min.y = p.y;
        if (max.y < p.y) max.y = p.y;
        if (min.z > p.z) min.z = p.z;
        if (max.z < p.z) max.z = p.z;
    }
};

static_assert(sizeof(MBoundingBox2) == 16, "four floats: min x, min y, max x, max y");
static_assert(sizeof(MBoundingBox) == 24, "six floats: min x, y, z, max x, y, z");
