#pragma once
// Which triangles can light a pixel. A triangle of a dense mesh seen from
// afar is often smaller than a pixel and covers no pixel centre; drawing it
// changes no pixel and no depth, yet costs the rasterizer as much as any.
// The tests leave a margin wider than the rounding of either side, so a
// triangle is only dropped when no rounding could put a centre inside it.

// Positions to window pixels of the fixed-function pipeline: world, view and
// projection, the clip-space pixel shift, and OpenGL's viewport from (0, 0),
// whose pixel centres lie at whole coordinates plus one half.
#include <cstddef>
#include <cstdint>

class PixelWindowTransform {
public:
    // worldView and projection as the vertex stage has them (row vectors,
    // which are OpenGL's column-major matrices as they lie in memory), shift
    // the clip-space pixel shift it adds in x and subtracts in y.
    PixelWindowTransform(const float worldView[16], const float projection[16], const float shift[2], int width,
                         int height);
    // The window position of a position; false when it cannot be told to
    // well within the margin (behind the eye, or too far out for floats).
    bool ToWindow(const float position[3], float out[2]) const;
    // Of count positions stride bytes apart, two floats each into out, both
    // not a number for one that cannot be told.
    void ToWindow(const uint8_t* positions, size_t stride, size_t count, float* out) const;

private:
    bool Project(const float position[3], float out[2]) const;

    // Clip x, y and w as columns; of the same of the magnitudes, which bound
    // the vertex stage's rounding, row 0 the greatest of rows 0 to 2 and
    // row 3 the constant terms.
    float m_[4][3], bound_[4][3] = {};
    float halfWidth_, halfHeight_;
};

// False only when the triangle a, b, c in window pixels stays clear of every
// pixel centre by the margin; true for any triangle wider or taller than two
// pixels, which is drawn untested.
bool MayCoverPixelCentre(const float a[2], const float b[2], const float c[2]);
// Of the count / 3 triangles at indices into window positions (two floats
// each, not numbers for one unknown), those that may cover a pixel centre
// moved to the front in their order; returns how many indices they keep.
size_t KeepCoveringTriangles(const float* window, uint32_t* indices, size_t count);
