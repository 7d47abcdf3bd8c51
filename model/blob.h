#pragma once
// The document's metaballs. An MBlob is one shaped scalar field placed by a
// scale, an angle and a position; the fields of all blobs add up, and their
// 0.5 iso-surface is the smooth shape the user sees. Each blob can also
// build a coarse proxy mesh of its shape for drawing and picking.
// MBlobObject is the list that owns them.
#include "foundation/angle.h"
#include "foundation/matrix.h"
#include "foundation/mvector.h"
#include "foundation/point.h"

class MObject;
struct MBlobTriangle;

// Receives each batch of the polygoniser's triangles.
using MBlobTriangleCallback = void (*)(MBlobTriangle* buffer, int count, void* user);

class MBlob {
public:
    MBlob() = default;
    MBlob(const MBlob&) = delete;
    MBlob& operator=(const MBlob&) = delete;
    // Deletes the proxy.
    virtual ~MBlob();

    // Copies position, scale, angle and power (the ring shapes add their
    // weight); not the matrices or the proxy.
    virtual void CopyTo(MBlob* dst) const;
    // Places the proxy in world space and gives it the settings colour of the
    // power's sign; run only on a proxy still in local coordinates.
    virtual void UpdateProxy();

    // The shape: 1 sphere, 2 cylinder, 3 box, 4 torus, 5 cone, 6 pyramid,
    // 7 tube, 8 round cube, 9 round cylinder.
    virtual int GetType() const = 0;
    // A blob of the same shape with the same fields.
    virtual MBlob* Clone() const = 0;
    // The field at a world point, 0 outside the shape. Uses the matrices as
    // they are: UpdateTransform and UpdateInverse come first.
    virtual float GetValue(const MPoint& world) const = 0;
    // Replaces the proxy by a fresh mesh of the current fields.
    virtual void BuildProxy() = 0;

    void UpdateTransform();
    // False when the transform cannot be inverted (a zero scale); the inverse
    // is then left as it was.
    bool UpdateInverse();
    MPoint WorldToLocal(const MPoint& world) const;

    // Derived from scale, angle and position; its inverse's 3x3 part.
    ZRMatrix world;
    ZRMatrix inverse;
    MPoint position;
    MPoint scale{1.0f, 1.0f, 1.0f};
    // Degrees.
    ZRAngle angle;
    // A negative power subtracts from the other blobs' fields.
    float power = 1.0f;
    // Owned; in world coordinates after BuildProxy, or null.
    MObject* proxy = nullptr;

protected:
    // Replaces the proxy by an empty mesh and returns it.
    MObject* NewProxy();
};

// Gives each shape its type number and its Clone.
template <typename Shape, int Type>
class MBlobShape : public MBlob {
public:
    int GetType() const override { return Type; }
    MBlob* Clone() const override
    {
        MBlob* copy = new Shape;
        CopyTo(copy);
        return copy;
    }
};

class MBlobSphere : public MBlobShape<MBlobSphere, 1> {
public:
    float GetValue(const MPoint& world) const override;
    void BuildProxy() override;
};

// Full strength for |y| <= 0.5, fading to 0 at |y| = 0.55.
class MBlobCylinder : public MBlobShape<MBlobCylinder, 2> {
public:
    float GetValue(const MPoint& world) const override;
    void BuildProxy() override;
};

class MBlobBox : public MBlobShape<MBlobBox, 3> {
public:
    float GetValue(const MPoint& world) const override;
    void BuildProxy() override;
};

// A ring of centre radius 0.5 about the Y axis.
class MBlobTorus : public MBlobShape<MBlobTorus, 4> {
public:
    void CopyTo(MBlob* dst) const override;
    float GetValue(const MPoint& world) const override;
    void BuildProxy() override;

    // The radius of the ring's cross-section in local units. At 0 or less
    // there is no field; the proxy has no faces then, nor once the
    // cross-section reaches over the axis (above 0.5 / 0.54).
    float weight = 0.25f;
};

// Base at y = -0.9 with a steep fade just below it, closing at y = 1.
class MBlobCone : public MBlobShape<MBlobCone, 5> {
public:
    float GetValue(const MPoint& world) const override;
    void BuildProxy() override;
};

// The cone with a square cross-section.
class MBlobPyramid : public MBlobShape<MBlobPyramid, 6> {
public:
    float GetValue(const MPoint& world) const override;
    void BuildProxy() override;
};

// The ring of the torus drawn out along Y as far as the cylinder.
class MBlobTube : public MBlobShape<MBlobTube, 7> {
public:
    void CopyTo(MBlob* dst) const override;
    float GetValue(const MPoint& world) const override;
    void BuildProxy() override;

    // As the torus's weight.
    float weight = 0.25f;
};

// A square slab: core square |x|, |z| <= 0.35 in y = 0, thickness radius 0.65.
class MBlobRoundCube : public MBlobShape<MBlobRoundCube, 8> {
public:
    float GetValue(const MPoint& world) const override;
    void BuildProxy() override;
};

// A capsule along Y: core segment |y| <= 0.35, radius 0.65.
class MBlobRoundCylinder : public MBlobShape<MBlobRoundCylinder, 9> {
public:
    float GetValue(const MPoint& world) const override;
    void BuildProxy() override;
};

class MBlobObject {
public:
    MBlobObject() = default;
    MBlobObject(const MBlobObject&) = delete;
    MBlobObject& operator=(const MBlobObject&) = delete;
    virtual ~MBlobObject() = default;

    // A list of copies of the blobs, without the empty slots.
    MBlobObject* Clone() const;
    // Appends the blob in a new last slot and takes it over; -1 for null or
    // when the list cannot grow, the caller then still owning the blob.
    int AddBlob(MBlob* blob);
    // Deletes the blob and leaves its slot empty, so later indices stay;
    // false outside the slots or for an empty slot.
    bool DeleteBlob(int index);
    // Null outside the slots or for an empty slot.
    MBlob* GetBlob(int index) const;
    // Non-empty slots.
    int CountBlob() const;
    // Slots, empty ones included.
    int CountSlots() const { return blobs.GetCount(); }
    // Moves the blobs to the front in their order and drops the empty slots.
    void Compact();
    // Deletes every blob and leaves no slots.
    void ClearBlob() { blobs.Clear(); }

    // The triangles of the blobs' iso-surface on a grid of cellSize
    // (blob_polygonizer.cpp), in batches of at most capacity. With a
    // callback every batch goes to it and the result is 0; without one the
    // run stops when the buffer is full, so a result equal to capacity means
    // the surface may go on past the buffer. -1, with no triangle
    // delivered, for a bad argument, a grid above the sample caps of
    // blob_polygonizer.h or a memory shortage. Brings every blob's world and
    // inverse matrices up to date.
    int Polygonize(float cellSize, MBlobTriangle* buffer, int capacity,
                   MBlobTriangleCallback callback, void* user);
    // A new free-standing object of the surface, three vertices a face; null
    // when there is no triangle or Polygonize or the object fails.
    MObject* CreateObject(float cellSize);

private:
    MPtVector<MBlob> blobs;
};
