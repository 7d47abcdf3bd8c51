#pragma once
// MAffine2D: a 2x2 matrix (row-major m00, m01, m10, m11) and a translation,
// the texture scale and offset of a material.
#include "foundation/point.h"

struct MAffine2D {
    float m00 = 1.0f;
    float m01 = 0.0f;
    float m10 = 0.0f;
    float m11 = 1.0f;
    float tx = 0.0f;
    float ty = 0.0f;

    void SetIdentity() { *this = MAffine2D(); }
    void SetScaleOffset(const MPoint2& scale, const MPoint2& offset)
    {
        m00 = scale.x;
        m01 = 0.0f;
        m10 = 0.0f;
        m11 = scale.y;
        tx = offset.x;
        ty = offset.y;
    }
    // A zero scale gives 0 on its axis rather than an infinity.
    void SetInverseScaleOffset(const MPoint2& scale, const MPoint2& offset)
    {
        m00 = scale.x != 0.0f ? 1.0f / scale.x : 0.0f;
        m11 = scale.y != 0.0f ? 1.0f / scale.y : 0.0f;
        m01 = 0.0f;
        m10 = 0.0f;
        tx = -offset.x * m00;
        ty = -offset.y * m11;
    }
};

static_assert(sizeof(MAffine2D) == 24, "the material record holds two of them");
