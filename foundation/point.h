#pragma once
// The 3D point or direction MPoint, the screen point MPoint2 and the texture
// coordinate MCoordinate. Plain float records: vertex, face and file layouts
// embed them byte for byte, so their sizes are fixed.

struct MPoint {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    MPoint operator+(const MPoint& o) const { return {x + o.x, y + o.y, z + o.z}; }
    MPoint operator-(const MPoint& o) const { return {x - o.x, y - o.y, z - o.z}; }
    MPoint operator-() const { return {-x, -y, -z}; }
    MPoint operator*(float s) const { return {x * s, y * s, z * s}; }
    MPoint operator/(float s) const { return {x / s, y / s, z / s}; }
    MPoint& operator+=(const MPoint& o)
    {
        x += o.x;
        y += o.y;
        z += o.z;
        return *this;
    }
    MPoint& operator-=(const MPoint& o)
    {
        x -= o.x;
        y -= o.y;
        z -= o.z;
        return *this;
    }
    MPoint& operator*=(float s)
    {
        x *= s;
        y *= s;
        z *= s;
        return *this;
    }
    MPoint& operator/=(float s)
    {
        x /= s;
        y /= s;
        z /= s;
        return *this;
    }
    // Exact comparison of all three components (the triangulation relies on it).
    bool operator==(const MPoint& o) const { return x == o.x && y == o.y && z == o.z; }
    bool operator!=(const MPoint& o) const { return !(*this == o); }

    float Dot(const MPoint& o) const { return x * o.x + y * o.y + z * o.z; }
    MPoint Cross(const MPoint& o) const
    {
        return {y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x};
    }
    float LengthSquared() const { return x * x + y * y + z * z; }
    float Length() const { return __builtin_sqrtf(LengthSquared()); }
};

inline MPoint operator*(float s, const MPoint& p) { return p * s; }

struct MPoint2 {
    float x = 0.0f;
    float y = 0.0f;

    MPoint2 operator+(const MPoint2& o) const { return {x + o.x, y + o.y}; }
    MPoint2 operator-(const MPoint2& o) const { return {x - o.x, y - o.y}; }
    MPoint2 operator*(float s) const { return {x * s, y * s}; }
    bool operator==(const MPoint2& o) const { return x == o.x && y == o.y; }
    bool operator!=(const MPoint2& o) const { return !(*this == o); }
};

struct MCoordinate {
    float u = 0.0f;
    float v = 0.0f;

    bool operator==(const MCoordinate& o) const { return u == o.u && v == o.v; }
    bool operator!=(const MCoordinate& o) const { return !(*this == o); }
};

static_assert(sizeof(MPoint) == 12, "MPoint is embedded in file and record layouts");
static_assert(sizeof(MPoint2) == 8, "MPoint2 is embedded in record layouts");
static_assert(sizeof(MCoordinate) == 8, "MCoordinate is embedded in the face record");

// Scales v to unit length in place and returns its former length; the zero
// vector is left as it is and gives 0.
float NormalizeVector3(MPoint& v);
