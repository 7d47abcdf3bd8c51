#pragma once
// MScene: the camera of one view pane and the mapping between its four
// coordinate systems. World points go to the view by viewMatrix (the camera
// looks towards +z, so a point in front of it has a positive view z); the
// screen is relative to the pane centre with y upwards; pixels count from the
// top left corner with y downwards; the plane coordinates place background
// images and flat drawing in the pane.
//
// MScene is the free perspective camera, MOrthoScene the free orthographic
// one, and the six fixed views look along the world axes: they cannot be
// turned and replace the matrix products by axis swaps.
#include <cstdint>

#include "foundation/angle.h"
#include "foundation/matrix.h"
#include "foundation/mvector.h"
#include "foundation/point.h"
#include "model/back_image.h"

class MDocument;
class MObject;
struct MVertex;

class MScene {
public:
    static constexpr float kMinCameraDistance = 0.01f;
    static constexpr float kMaxCameraDistance = 100000.0f;
    static constexpr float kMinZoom = 1e-15f;
    static constexpr float kMaxZoom = 1e15f;
    // Orthographic depth is view z over this.
    static constexpr float kOrthoDepthRange = 30000.0f;

    // Distance 1500, zoom 5, all angles 0, perspective; marked changed.
    explicit MScene(MDocument* owner);
    MScene(const MScene&) = delete;
    MScene& operator=(const MScene&) = delete;
    // Deletes the background images.
    virtual ~MScene();

    // A scene of the same class with default values for the same document.
    virtual MScene* NewScene() const;
    // NewScene filled by CopyTo; null when the copy of the background list
    // cannot be had.
    MScene* Clone() const;
    // Camera, projection and light direction into a freshly made scene, the
    // angles through its SetAngle (so a fixed view keeps its own), and a
    // clone of every background image in the same slot. The pane size,
    // pickClipped, savedZoom and the derived light and view directions are
    // not copied. False when the background list could not be sized; the
    // destination then holds no images.
    bool CopyTo(MScene* destination) const;

    // The default camera: turned -30 degrees about y and 30 about x.
    virtual void ResetView();
    // 0 perspective, 1 free orthographic, 2 top, 3 front, 4 left, 5 bottom,
    // 6 back, 7 right.
    virtual int GetSceneType() const { return 0; }
    virtual bool IsRotatable() const { return true; }

    // --- Camera ---------------------------------------------------------------
    // The distance (offset z) is clamped to 0.01..100000; nearZ follows it.
    void SetCameraOffset(const MPoint& offset);
    float GetCameraDistance() const { return cameraOffset.z; }
    void SetCameraDistance(float distance);
    // Radians. The fixed views keep their angles.
    virtual void SetAngle(float newHead, float newPitch, float newBank);
    // Clamped to 1e-15..1e15.
    void SetZoom(float value);
    // With keepZoom, entering the orthographic projection saves the zoom and
    // leaving it restores the saved one.
    void SetOrtho(bool value, bool keepZoom);
    void SaveZoom();
    // Only when a zoom was saved.
    void RestoreZoom();
    // The angle the shorter pane side spans in perspective, in radians; 0 in
    // orthographic projection.
    float GetFOV() const;
    // Ignored in orthographic projection and for an angle whose tangent is 0.
    void SetFOV(float angle);

    // Moves the rotation centre without moving the camera; the zoom is
    // scaled so the picture keeps its size. Reads viewMatrix.
    void SetRotationCenter(const MPoint& center);
    // Makes p the rotation centre on the view axis at its distance from the
    // camera; the angles stay, so the camera moves unless p lies ahead.
    void CenterView(const MPoint& p);
    MPoint GetCameraPos() const;
    // Moves the whole camera.
    void SetCameraPos(const MPoint& p);
    MPoint GetLookAtPos() const;
    MPoint GetLookAtUpVec() const;
    // Degrees; the camera turns about its own position.
    void SetCameraAngle(const ZRAngle& angle);
    // Turns the camera at target with the bank 0 and makes target the
    // rotation centre.
    void SetLookAtPos(const MPoint& target, const MPoint& up);
    // Writes the 3x3 part from the angles; the other entries stay.
    void GetRotationMatrix(ZRMatrix& m) const;

    // Rebuilds the pane size values, the scales, viewMatrix and
    // viewDirection. Runs after every change of pane size or camera and
    // before any projection.
    void InitSize(int newWidth, int newHeight);

    void SetAmbientColor(const float rgb[3]);
    // d is the document's light, in view space; zero gives the view axis.
    void SetLightDirection(const MPoint& d);
    void SetPickClipped(bool value) { pickClipped = value; }

    // --- Projection -------------------------------------------------------------
    // view and screen may be null. False only for a perspective point nearer
    // than nearZ, whose screen point is then (0, 0, 0).
    virtual bool WorldToScreen(const MPoint& world, MPoint* view, MPoint* screen) const;
    // Also the inverse view depth: 1 in orthographic projection and for a
    // clipped point.
    virtual bool WorldToScreenW(const MPoint& world, MPoint* view, MPoint* screen,
                                float* invZ) const;
    virtual void WorldToViewDirection(const MPoint& direction, MPoint* out) const;
    virtual MPoint ViewToWorld(const MPoint& view) const;
    MPoint ViewToWorldDirection(const MPoint& direction) const;
    bool ViewToScreen(const MPoint& view, MPoint* screen) const;
    bool ViewToScreenW(const MPoint& view, MPoint* screen, float* invZ) const;
    // Applied to (view, 1) and divided by w it gives the screen point.
    void GetProjMatrix(ZRMatrix& out) const;
    MPoint ScreenToView(const MPoint& screen) const;
    MPoint PixelToScreen(int x, int y, float depth) const;
    MPoint PixelToWorld(int x, int y, float depth) const;
    // Cuts the segment at nearZ in view space (in orthographic projection
    // too); false when both ends lie nearer.
    bool ClipLineToScreen(const MPoint& a, const MPoint& b, MPoint* screenA,
                          MPoint* screenB) const;
    // The projection of an object's vertices for its geometry cache: for
    // every slot in use (refCount != 0) the screen point, the inverse depth
    // and bit value 2 (clipped) of its flag byte; deleted slots are left as
    // they are.
    virtual void ProjectVertices(const MVertex* vertices, int count, MPoint* screen,
                                 float* inverseDepth, uint8_t* flags) const;
    // Fills the object's geometry of its current view:
    // hidden vertices recomputed, the geometry sized and marked projected,
    // then ProjectVertices. False when the geometry cannot be sized.
    virtual bool ProjectObject(MObject* object) const;

    // --- Plane coordinates ------------------------------------------------------
    // screen and pixel may be null; pixels round to the nearest, ties to even.
    void Plane2DToScreen(const float plane[2], MPoint* screen, int pixel[2]) const;
    void Plane2DToScreenXY(const float plane[2], float screen[2], int pixel[2]) const;
    void ScreenToPlane2D(const float screen[2], float plane[2]) const;

    // --- Background images --------------------------------------------------
    // Loads the picture and appends it; null (and the list unchanged) when
    // the file cannot be read or the list cannot grow.
    MBackImage* AddBackImage(const std::wstring& path);
    void ClearBackImages();
    // Deletes the images beyond n or adds empty slots up to n. False when
    // the list cannot grow; it then keeps every image it held.
    bool ResizeBackImages(int n);

    // Fields. The renderers, the file reader and writer and the plug-in
    // interface read and write them directly.
    MDocument* document;
    // Set by every camera change; cleared by MDocument::clearModified.
    bool changed = true;
    // Half the pane size, rounded towards 0.
    int centerX = 0;
    int centerY = 0;
    float scale2D = 0.0f;
    // scale2D, times the camera distance in perspective.
    float scale3D = 0.0f;
    float invScale3D = 0.0f;
    int width = 0;
    int height = 0;
    // Face picking cuts faces at the near plane instead of skipping them.
    bool pickClipped = false;
    ZRMatrix viewMatrix;
    // Where the rotation centre lies as seen from the camera, in view axes;
    // z is the camera distance.
    MPoint cameraOffset;
    MPoint rotationCenter;
    // Radians.
    float head = 0.0f;
    float pitch = 0.0f;
    float bank = 0.0f;
    // Always 0.15 x the camera distance.
    float nearZ = 0.0f;
    float farZ = 10000.0f;
    float zoom = 5.0f;
    // The perspective zoom kept while orthographic; 0 = none.
    float savedZoom = 0.0f;
    bool ortho = false;
    // View space, x and y negated against the document's light.
    MPoint lightDirView{0.0f, 0.0f, 1.0f};
    MPoint lightDirWorld;
    // Unit vector from the looked-at point to the camera, world space.
    MPoint viewDirection;
    float ambientColor[3] = {0.0f, 0.0f, 0.0f};
    MPtVector<MBackImage> backImages;

protected:
    // The rotation R from the angles alone and its rigid inverse.
    void GetAngleRotation(ZRMatrix& rotation, ZRMatrix& inverse) const;
    // A view-axis vector turned to world by the current angles.
    MPoint TurnToWorld(const MPoint& v) const;
};

// The free orthographic camera, at distance 10000.
class MOrthoScene : public MScene {
public:
    explicit MOrthoScene(MDocument* document);
    MScene* NewScene() const override;
    void ResetView() override;
    int GetSceneType() const override { return 1; }
    bool WorldToScreenW(const MPoint& world, MPoint* view, MPoint* screen,
                        float* invZ) const override;
};

// The base of the six views along the world axes. Each view point component
// is a world component, perhaps negated, plus the translation of viewMatrix:
// the product the general matrix gives for the view's angles, without the
// multiplications.
class MFixedScene : public MOrthoScene {
public:
    void ResetView() override;
    int GetSceneType() const override { return type; }
    bool IsRotatable() const override { return false; }
    // The angles never change.
    void SetAngle(float, float, float) override {}
    bool WorldToScreen(const MPoint& world, MPoint* view, MPoint* screen) const override;
    void WorldToViewDirection(const MPoint& direction, MPoint* out) const override;
    MPoint ViewToWorld(const MPoint& view) const override;
    void ProjectVertices(const MVertex* vertices, int count, MPoint* screen, float* inverseDepth,
                         uint8_t* flags) const override;

protected:
    // type 2 to 7.
    MFixedScene(MDocument* document, int type);

private:
    MPoint SwapToView(const MPoint& world) const;

    int type;
};

class MTopScene final : public MFixedScene {
public:
    explicit MTopScene(MDocument* document) : MFixedScene(document, 2) {}
    MScene* NewScene() const override { return new MTopScene(document); }
};

class MFrontScene final : public MFixedScene {
public:
    explicit MFrontScene(MDocument* document) : MFixedScene(document, 3) {}
    MScene* NewScene() const override { return new MFrontScene(document); }
};

class MLeftScene final : public MFixedScene {
public:
    explicit MLeftScene(MDocument* document) : MFixedScene(document, 4) {}
    MScene* NewScene() const override { return new MLeftScene(document); }
};

class MBottomScene final : public MFixedScene {
public:
    explicit MBottomScene(MDocument* document) : MFixedScene(document, 5) {}
    MScene* NewScene() const override { return new MBottomScene(document); }
};

class MBackScene final : public MFixedScene {
public:
    explicit MBackScene(MDocument* document) : MFixedScene(document, 6) {}
    MScene* NewScene() const override { return new MBackScene(document); }
};

class MRightScene final : public MFixedScene {
public:
    explicit MRightScene(MDocument* document) : MFixedScene(document, 7) {}
    MScene* NewScene() const override { return new MRightScene(document); }
};
