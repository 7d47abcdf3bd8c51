/*
 * Converts between degrees and radians and keeps three angles in degrees whatever unit the caller
 * uses. Setters and getters convert through the same extended-precision products and round to
 * float at the end. Normalize wraps the stored degrees in place; setting an angle does not wrap
 * it.
 */
#include "foundation/angle.h"

#include <cmath>

namespace {

// The double-valued constants; the products run in extended precision.
constexpr double kPi = 3.141592653589793;
constexpr double kInvPi = 0.31830988618379068;
constexpr double kInv180 = 1.0 / 180.0;

// The sign of the input decides which end of the range a half turn takes: 180 gives fmod(360, 360)
// - 180 = -180, while -180 gives 360 - 180 = 180. Likewise 190 becomes -170 and -190 becomes 170.
float WrapAngle(float a)
{
    if (a >= 0.0f) {
        const float shifted = a + 180.0f;
        return float(std::fmod(double(shifted), 360.0) - 180.0);
    }
    const double b = 360.0 - std::fmod(-double(a), 360.0);
    return float(b > 180.0 ? b - 360.0 : b);
}

} // namespace

long double RadiansToDegreesExt(long double radians)
{
    return radians * (long double)kInvPi * 180.0L;
}

long double DegreesToRadiansExt(long double degrees)
{
    return degrees * (long double)kInv180 * (long double)kPi;
}

float RadiansToDegrees(long double radians) { return float(RadiansToDegreesExt(radians)); }

float DegreesToRadians(long double degrees) { return float(DegreesToRadiansExt(degrees)); }

ZRAngle::ZRAngle(float h, float p, float b, int unit)
{
    Set(head, h, unit);
    Set(pitch, p, unit);
    Set(bank, b, unit);
}

// An unknown unit leaves the slot as it was, so the constructor then keeps the default 0.
void ZRAngle::Set(float& slot, float value, int unit)
{
    if (unit == kAngleDegrees)
        slot = value;
    else if (unit == kAngleRadians)
        slot = RadiansToDegrees(value);
}

float ZRAngle::Get(float stored, int unit)
{
    if (unit == kAngleDegrees)
        return stored;
    if (unit == kAngleRadians)
        return DegreesToRadians(stored);
    return 0.0f;
}

void ZRAngle::Normalize()
{
    head = WrapAngle(head);
    pitch = WrapAngle(pitch);
    bank = WrapAngle(bank);
}
