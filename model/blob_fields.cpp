// The field of each metaball shape. Every shape falls off as (1 - d^2)^2 over
// a distance d that reaches 1 at its surface of zero strength; distances are
// rounded to floats before they are compared, the shape constants are
// doubles.
#include <algorithm>
#include <cmath>

#include "model/blob.h"

namespace {

float Falloff(float d)
{
    const float t = 1.0f - d * d;
    return t * t;
}

// The distance from the local Y axis.
float AxisDistance(const MPoint& p) { return std::sqrt(p.x * p.x + p.z * p.z); }

// 1 for |y| <= 0.5, falling linearly to 0 at |y| = 0.55; callers have
// already returned 0 beyond that.
double HeightFade(float ay) { return ay <= 0.5 ? 1.0 : (0.55 - ay) * 19.999999999999982; }

// The cone and the pyramid, with rho the distance from the axis in their
// own measure.
float ConeValue(float rho, float y, float power)
{
    float c = float((y + 0.9) * 0.5263157894736842);
    if (c < 0.0f)
        c = -10.0f * c;
    if (rho >= 1.0f || c >= 1.0f)
        return 0.0f;
    const float e = rho + c;
    const float g = 1.0f - e * e;
    if (g < 0.0f)
        return 0.0f;
    return g * g * power;
}

// The round cube and the round cylinder: a falloff of radius 0.65 around a
// core that the caller has already subtracted.
float RoundValue(float x, float y, float z, float power)
{
    const float d = std::sqrt(x * x + y * y + z * z);
    if (d >= 0.65)
        return 0.0f;
    return Falloff(float(d * 1.538461538461538)) * power;
}

// A coordinate with the core interval |c| <= 0.35 taken out.
float OutsideCore(float c)
{
    if (c > 0.35)
        return float(c - 0.35);
    if (c < -0.35)
        return float(c + 0.35);
    return 0.0f;
}

} // namespace

float MBlobSphere::GetValue(const MPoint& world) const
{
    const MPoint p = WorldToLocal(world);
    const float d = std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
    if (d >= 1.0f)
        return 0.0f;
    return Falloff(d) * power;
}

float MBlobCylinder::GetValue(const MPoint& world) const
{
    const MPoint p = WorldToLocal(world);
    const float rho = AxisDistance(p);
    const float ay = std::fabs(p.y);
    if (rho >= 1.0f || ay >= 0.55)
        return 0.0f;
    return float(Falloff(rho) * HeightFade(ay) * power);
}

float MBlobBox::GetValue(const MPoint& world) const
{
    const MPoint p = WorldToLocal(world);
    const float m = std::max({std::fabs(p.x), std::fabs(p.y), std::fabs(p.z)});
    if (m >= 1.0f)
        return 0.0f;
    return Falloff(m) * power;
}

float MBlobTorus::GetValue(const MPoint& world) const
{
    // Without a cross-section there is no ring (and nothing to divide by).
    if (!(weight > 0.0f))
        return 0.0f;
    const MPoint p = WorldToLocal(world);
    const float r = float(AxisDistance(p) - 0.5);
    const float d = std::sqrt(p.y * p.y + r * r) / weight;
    if (d >= 1.0f)
        return 0.0f;
    return Falloff(d) * power;
}

float MBlobCone::GetValue(const MPoint& world) const
{
    const MPoint p = WorldToLocal(world);
    return ConeValue(AxisDistance(p), p.y, power);
}

float MBlobPyramid::GetValue(const MPoint& world) const
{
    const MPoint p = WorldToLocal(world);
    return ConeValue(std::max(std::fabs(p.x), std::fabs(p.z)), p.y, power);
}

float MBlobTube::GetValue(const MPoint& world) const
{
    if (!(weight > 0.0f))
        return 0.0f;
    const MPoint p = WorldToLocal(world);
    const float d = float(std::fabs(AxisDistance(p) - 0.5) / weight);
    const float ay = std::fabs(p.y);
    if (d >= 1.0f || ay >= 0.55)
        return 0.0f;
    return float(Falloff(d) * HeightFade(ay) * power);
}

float MBlobRoundCube::GetValue(const MPoint& world) const
{
    const MPoint p = WorldToLocal(world);
    return RoundValue(OutsideCore(p.x), p.y, OutsideCore(p.z), power);
}

float MBlobRoundCylinder::GetValue(const MPoint& world) const
{
    const MPoint p = WorldToLocal(world);
    return RoundValue(p.x, OutsideCore(p.y), p.z, power);
}
