#pragma once
// The primitive creators: one class per primitive shape holding the
// parameters that the primitive dialog edits, building the shape with the
// generators of model/primitive_shapes.h. One static instance of each lives
// for the whole run and is shared: whoever writes its fields last wins.
#include "foundation/point.h"

class MObject;

class PrimitiveCreator {
public:
    virtual ~PrimitiveCreator() = default;

    // Whether the parameters make a shape: segment counts at their minimum,
    // lengths that neither collapse the shape nor turn it inside out.
    virtual bool IsValid() const = 0;
    // A new object holding the shape, returned even when the build fell
    // short; null when the parameters are not valid. The caller owns it.
    virtual MObject* CreatePrimitive() const;
    // Appends the shape to the object (an empty one numbers it from 0).
    virtual bool Build(MObject* object) const = 0;
    // The same into the caller's preview object.
    virtual bool BuildPreview(MObject* object) const { return Build(object); }
    // The number of faces Build makes.
    virtual int CountFaces() const = 0;

    // The centre of the shape; the centre of the base for the cone.
    MPoint Position;
    // The extents of the box shapes and the plane (x, z); the sphere's radii.
    MPoint Size{100.0f, 100.0f, 100.0f};
    // Segments along X, Y and Z; for the round shapes SegX goes around the
    // axis and SegY along it.
    int SegX = 1;
    int SegY = 1;
    int SegZ = 1;
    bool UVMapping = true;
};

class FlatCreator : public PrimitiveCreator {
public:
    bool IsValid() const override;
    bool Build(MObject* object) const override;
    int CountFaces() const override;

    // 0 XZ, 1 XY, 2 YZ.
    int Orientation = 0;
};

class BoxCreator : public PrimitiveCreator {
public:
    bool IsValid() const override;
    bool Build(MObject* object) const override;
    int CountFaces() const override;
};

class SphereCreator : public PrimitiveCreator {
public:
    SphereCreator();
    bool IsValid() const override;
    bool Build(MObject* object) const override;
    int CountFaces() const override;

    bool AllQuads = false;
};

class CylinderCreator : public PrimitiveCreator {
public:
    CylinderCreator();
    bool IsValid() const override;
    bool Build(MObject* object) const override;
    int CountFaces() const override;

    float Radius = 100.0f;
    float Height = 200.0f;
};

class TorusCreator : public PrimitiveCreator {
public:
    TorusCreator();
    bool IsValid() const override;
    bool Build(MObject* object) const override;
    int CountFaces() const override;

    float InnerRadius = 75.0f;
    float OuterRadius = 100.0f;
};

class TubeCreator : public PrimitiveCreator {
public:
    TubeCreator();
    bool IsValid() const override;
    bool Build(MObject* object) const override;
    int CountFaces() const override;

    float InnerRadius = 75.0f;
    float OuterRadius = 100.0f;
    float Height = 200.0f;
};

class ConeCreator : public PrimitiveCreator {
public:
    ConeCreator();
    bool IsValid() const override;
    bool Build(MObject* object) const override;
    int CountFaces() const override;

    float Radius = 100.0f;
    float Height = 200.0f;
};

class RoundBoxCreator : public PrimitiveCreator {
public:
    bool IsValid() const override;
    bool Build(MObject* object) const override;
    int CountFaces() const override;

    // Below half the smallest extent.
    float RoundRadius = 20.0f;
    int RoundSegments = 4;
};

class RoundCylinderCreator : public PrimitiveCreator {
public:
    RoundCylinderCreator();
    bool IsValid() const override;
    bool Build(MObject* object) const override;
    int CountFaces() const override;

    float Radius = 100.0f;
    float Height = 200.0f;
    // Below the radius and half the height.
    float RoundRadius = 20.0f;
    int RoundSegments = 4;
};

// The shared instance of a type code: 0 plane, 1 box, 2 sphere, 3 cylinder,
// 4 torus, 5 tube, 6 cone, 7 rounded box, 8 rounded cylinder; null for any
// other code. The nine are made together, in that order, on first use.
PrimitiveCreator* GetPrimitiveCreator(int type);
