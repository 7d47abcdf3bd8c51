#pragma once
// ZRAngle: head (about Y), pitch (about X) and bank (about Z), stored in
// degrees. The accessors take a unit code: 0 degrees, 1 radians.

constexpr int kAngleDegrees = 0;
constexpr int kAngleRadians = 1;

// Conversions in extended precision, the result rounded to a float once.
float RadiansToDegrees(long double radians);
float DegreesToRadians(long double degrees);
// The same, kept in extended precision for the double matrices.
long double RadiansToDegreesExt(long double radians);
long double DegreesToRadiansExt(long double degrees);

struct ZRAngle {
    float head = 0.0f;
    float pitch = 0.0f;
    float bank = 0.0f;

    ZRAngle() = default;
    ZRAngle(float h, float p, float b, int unit = kAngleDegrees);

    void SetHead(float value, int unit) { Set(head, value, unit); }
    void SetPitch(float value, int unit) { Set(pitch, value, unit); }
    void SetBank(float value, int unit) { Set(bank, value, unit); }
    float GetHead(int unit) const { return Get(head, unit); }
    float GetPitch(int unit) const { return Get(pitch, unit); }
    float GetBank(int unit) const { return Get(bank, unit); }

    // Wraps each angle: non-negative input into [-180, 180), negative input
    // into (-180, 180].
    void Normalize();

private:
    static void Set(float& slot, float value, int unit);
    static float Get(float stored, int unit);
};

static_assert(sizeof(ZRAngle) == 12, "ZRAngle is embedded in file and script records");
