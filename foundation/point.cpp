/*
 * Normalizes a vector in place.
 */
#include "foundation/point.h"

#include <cmath>

float NormalizeVector3(MPoint& v)
{
    const float s = v.x * v.x + v.y * v.y + v.z * v.z;
    // The negated test also catches a NaN sum, leaving v unchanged.
    if (!(s > 0.0f))
        return 0.0f;
    const float l = std::sqrt(s);
    const float r = 1.0f / l;
    v.x *= r;
    v.y *= r;
    v.z *= r;
    return l;
}
