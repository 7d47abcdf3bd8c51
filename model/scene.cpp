/*
 * Keeps the camera of one view and converts points between world, view, screen and pixel
 * coordinates. The camera setters change the offset, angles, zoom or rotation centre and raise
 * changed; InitSize then derives the scales and viewMatrix that the projections read, so it has to
 * run before they show a new camera. View z grows away from the eye. Screen coordinates start at
 * the pane's centre with y up, while pixels count y downwards.
 */
#include "model/scene.h"

#include <climits>
#include <cmath>
#include <cstdint>

#include "foundation/debug_print.h"
#include "model/geometry.h"
#include "model/projection_key.h"
#include "model/mesh_records.h"
#include "model/object.h"

namespace {

// Rotation entries this small are round-off of the sines and cosines of
// right angles; the orthographic views drop them so axis views come out exact.
constexpr double kOrthoSnap = 1e-7;

// The unit vector from a to b, or (0, 0, 0) when they coincide.
MPoint UnitVectorBetween(const MPoint& a, const MPoint& b)
{
    MPoint d = b - a;
    NormalizeVector3(d);
    return d;
}

// offset + round(v), or offset - round(v), saturated to the int range so
// that a picture placed far outside the pane gives an off-pane pixel rather
// than an overflow.
int PixelCoordinate(float v, int offset, bool negate)
{
    // A NaN would pass both range tests below, and converting it to int is undefined.
    if (std::isnan(v))
        return offset;
    const double r = std::nearbyint(double(v));
    // The sum is formed in double, where it can exceed the int range without overflowing, and is
    // clamped before the conversion. With offset 300 and negate set, 10.4 gives 290.
    const double p = negate ? double(offset) - r : double(offset) + r;
    if (p <= double(INT_MIN))
        return INT_MIN;
    if (p >= double(INT_MAX))
        return INT_MAX;
    return int(p);
}

} // namespace

MScene::MScene(MDocument* owner) : document(owner)
{
    // The same -1 that GetRotationMatrix yields at zero angles: view z runs against world z.
    viewMatrix.m[10] = -1.0f;
    SetCameraOffset({0.0f, 0.0f, 1500.0f});
}

MScene::~MScene() = default;

MScene* MScene::NewScene() const
{
    return new MScene(document);
}

MScene* MScene::Clone() const
{
    // The caller owns the returned scene.
    MScene* copy = NewScene();
    if (!CopyTo(copy)) {
        DebugPrint(L"MScene::Clone() : not enough memory.", 1);
        delete copy;
        return nullptr;
    }
    return copy;
}

// Pane size, centre and scales are not copied, so the destination needs its own InitSize. When the
// image list cannot be resized the result is false, but the camera has already been replaced.
bool MScene::CopyTo(MScene* destination) const
{
    if (destination == this)
        return true;
    destination->viewMatrix = viewMatrix;
    destination->cameraOffset = cameraOffset;
    destination->rotationCenter = rotationCenter;
    destination->nearZ = nearZ;
    destination->farZ = farZ;
    destination->zoom = zoom;
    destination->lightDirView = lightDirView;
    destination->ortho = ortho;
    destination->SetAngle(head, pitch, bank);

    // Any image the destination held would otherwise be overwritten unowned.
    destination->ClearBackImages();
    const int count = backImages.GetCount();
    if (!destination->ResizeBackImages(count))
        return false;
    for (int i = 0; i < count; ++i) {
        // An empty slot is passed over rather than closed up, so image indices stay the same as in
        // the source.
        if (const MBackImage* image = backImages[i])
            destination->backImages[i] = image->Clone();
    }
    return true;
}

void MScene::ResetView()
{
    rotationCenter = {0.0f, 0.0f, 0.0f};
    SetCameraOffset({0.0f, 0.0f, 1500.0f});
    ortho = false;
    zoom = 5.0f;
    // Head and pitch are in radians: 30 degrees to either side of zero.
    head = -0.5235988f;
    pitch = 0.5235988f;
    bank = 0.0f;
    changed = true;
}

// --- camera ---------------------------------------------------------------------

void MScene::SetCameraOffset(const MPoint& offset)
{
    cameraOffset.x = offset.x;
    cameraOffset.y = offset.y;
    // Only the distance is limited; x and y are taken as given. The near plane follows the limited
    // distance, so 1500 puts it at 225. Callers that go on to use the distance should read it back
    // instead of reusing what they passed.
    float distance = offset.z;
    if (distance < kMinCameraDistance)
        distance = kMinCameraDistance;
    else if (distance > kMaxCameraDistance)
        distance = kMaxCameraDistance;
    cameraOffset.z = distance;
    nearZ = 0.15f * distance;
    changed = true;
}

void MScene::SetCameraDistance(float distance)
{
    SetCameraOffset({cameraOffset.x, cameraOffset.y, distance});
}

void MScene::SetAngle(float newHead, float newPitch, float newBank)
{
    head = newHead;
    pitch = newPitch;
    bank = newBank;
    changed = true;
}

void MScene::SetZoom(float value)
{
    if (value > kMaxZoom)
        value = kMaxZoom;
    else if (value < kMinZoom)
        value = kMinZoom;
    zoom = value;
    changed = true;
}

void MScene::SetOrtho(bool value, bool keepZoom)
{
    if (value == ortho)
        return;
    ortho = value;
    // Entering the orthographic view stores the perspective zoom and leaving it brings that back:
    // 5 on entry, changed to 20 meanwhile, is 5 again afterwards.
    if (keepZoom) {
        if (value)
            SaveZoom();
        else
            RestoreZoom();
    }
    changed = true;
}

void MScene::SaveZoom()
{
    savedZoom = zoom;
}

void MScene::RestoreZoom()
{
    // A saved zoom of 0 counts as nothing saved.
    if (savedZoom != 0.0f) {
        zoom = savedZoom;
        changed = true;
    }
}

float MScene::GetFOV() const
{
    if (ortho || std::fabs(zoom) < 0.00001f)
        return 0.0f;
    // The angle spans the shorter side of the pane, matching the scale InitSize sets up. Zoom 5 at
    // distance 1500 gives 2 * atan(200 / 1500), about 15.2 degrees.
    return float(2.0 * std::atan2(1000.0 / double(zoom), double(GetCameraDistance())));
}

void MScene::SetFOV(float angle)
{
    if (ortho)
        return;
    // The inverse of GetFOV: spread is the half-width seen at the camera distance, and 1000 /
    // spread the zoom that shows it.
    const double spread = std::tan(double(angle) / 2.0) * double(GetCameraDistance());
    // No zoom gives a zero angle; the old zoom stays.
    if (spread == 0.0)
        return;
    zoom = float(1000.0 / spread);
    changed = true;
}

// Writes just the 3 x 3 rotation part; translation and the last column keep whatever m held. At
// zero angles the diagonal is 1, 1, -1.
void MScene::GetRotationMatrix(ZRMatrix& m) const
{
    const double ch = std::cos(double(head));
    const double sh = std::sin(double(head));
    const double cp = std::cos(double(pitch));
    const double sp = std::sin(double(pitch));
    m.m[0] = float(ch);
    m.m[1] = float(sh * sp);
    m.m[2] = float(sh * cp);
    m.m[4] = 0.0f;
    m.m[5] = float(cp);
    m.m[6] = float(-sp);
    m.m[8] = float(sh);
    m.m[9] = float(-ch * sp);
    m.m[10] = float(-ch * cp);
    if (bank != 0.0f)
        m.RotateXYZ(0.0f, 0.0f, bank, false);
    if (ortho) {
        for (int r = 0; r < 3; ++r) {
            for (int c = 0; c < 3; ++c) {
                float& v = m.m[4 * r + c];
                if (std::fabs(double(v)) < kOrthoSnap)
                    v = 0.0f;
            }
        }
    }
}

void MScene::GetAngleRotation(ZRMatrix& rotation, ZRMatrix& inverse) const
{
    // Needed first, since GetRotationMatrix leaves the other entries alone.
    rotation.SetIdentity();
    GetRotationMatrix(rotation);
    ZRMatrix::GetRigidInverse(rotation, inverse);
}

MPoint MScene::TurnToWorld(const MPoint& v) const
{
    // Built from the angles and not from viewMatrix, so the result is current even before InitSize
    // has run.
    ZRMatrix rotation, inverse;
    GetAngleRotation(rotation, inverse);
    MPoint out;
    ZRMatrix::TransformVector(out, inverse, v);
    return out;
}

MPoint MScene::GetCameraPos() const
{
    // The offset is the rotation centre as seen from the eye, so turning it to world axes and
    // subtracting it leads back to the eye. At zero angles, offset (0, 0, 1500) puts the eye at
    // centre + (0, 0, 1500).
    return rotationCenter - TurnToWorld(cameraOffset);
}

MPoint MScene::GetLookAtPos() const
{
    return rotationCenter - TurnToWorld({cameraOffset.x, cameraOffset.y, 0.0f});
}

MPoint MScene::GetLookAtUpVec() const
{
    return TurnToWorld({0.0f, 1.0f, 0.0f});
}

void MScene::SetCameraPos(const MPoint& p)
{
    // Offset and angles stay, so the eye moves by exactly as much as the centre does.
    rotationCenter += p - GetCameraPos();
    changed = true;
}

void MScene::SetRotationCenter(const MPoint& center)
{
    const float oldDistance = GetCameraDistance();
    const MPoint eye = GetCameraPos();
    MPoint offset;
    // The new centre seen from the unmoved eye becomes the offset, so the picture does not jump.
    // This turns by viewMatrix, which must therefore match the current angles.
    ZRMatrix::TransformVector(offset, viewMatrix, center - eye);
    SetCameraOffset(offset);
    // Keeps zoom * distance, and with it the perspective scale, unchanged: zoom 5 at 1500 becomes
    // 10 at 750. It has to follow SetCameraOffset, which may have limited the distance.
    zoom = oldDistance / GetCameraDistance() * zoom;
    rotationCenter = center;
    changed = true;
}

void MScene::SetCameraAngle(const ZRAngle& angle)
{
    // Read before the turn; afterwards GetCameraPos would give a point swung around the old
    // rotation centre. The last step places the centre so that the eye ends up here again.
    const MPoint eye = GetCameraPos();
    // Through SetAngle, so a fixed view is not turned away from its axes.
    SetAngle(angle.GetHead(kAngleRadians), angle.GetPitch(kAngleRadians),
             angle.GetBank(kAngleRadians));
    rotationCenter = eye + TurnToWorld(cameraOffset);
    changed = true;
}

void MScene::CenterView(const MPoint& p)
{
    const MPoint eye = GetCameraPos();
    // The angles are kept, so the eye generally moves: it lands on the view axis through p, as far
    // from p as before unless the distance limits step in.
    SetCameraOffset({0.0f, 0.0f, (p - eye).Length()});
    rotationCenter = p;
    changed = true;
}

void MScene::SetLookAtPos(const MPoint& target, const MPoint& up)
{
    const MPoint eye = GetCameraPos();
    const MPoint d = UnitVectorBetween(eye, target);
    MPoint u0 = up;
    NormalizeVector3(u0);
    const MPoint s = d.Cross(u0);
    const MPoint u = s.Cross(d);
    ZRMatrix frame;
    frame.m[0] = s.x;
    frame.m[1] = s.y;
    frame.m[2] = -s.z;
    frame.m[4] = u.x;
    frame.m[5] = u.y;
    frame.m[6] = -u.z;
    frame.m[8] = d.x;
    frame.m[9] = d.y;
    frame.m[10] = -d.z;
    ZRAngle angle = frame.GetRotation();
    // The up vector serves to complete the frame that head and pitch are read from; clearing the
    // bank keeps a tilted up from rolling the view.
    angle.SetBank(0.0f, kAngleDegrees);
    SetAngle(angle.GetHead(kAngleRadians), angle.GetPitch(kAngleRadians), 0.0f);
    // With the target straight ahead at its old distance, the eye stays where it was, provided
    // that distance is within the limits.
    SetCameraOffset({0.0f, 0.0f, (target - eye).Length()});
    rotationCenter = target;
    changed = true;
}

void MScene::InitSize(int newWidth, int newHeight)
{
    width = newWidth;
    height = newHeight;
    centerX = newWidth / 2;
    centerY = newHeight / 2;
    const int shorter = centerX < centerY ? centerX : centerY;
    // For an 800 x 600 pane at zoom 5, scale2D is 300 * 5 * 0.001 = 1.5, and at distance 1500
    // scale3D is 2250. A perspective point at that distance is then scaled by 2250 / 1500 = 1.5,
    // the same as in the orthographic view.
    scale2D = float(shorter) * zoom * 0.001f;
    scale3D = ortho ? scale2D : scale2D * GetCameraDistance();
    invScale3D = 1.0f / scale3D;

    // The rotation goes in first because the eye is turned by it; the negated result as
    // translation maps the eye to the view origin.
    GetRotationMatrix(viewMatrix);
    MPoint t;
    ZRMatrix::TransformVector(t, viewMatrix, GetCameraPos());
    viewMatrix.SetTranslation(-t);
    viewDirection = UnitVectorBetween(GetLookAtPos(), GetCameraPos());
}

void MScene::SetAmbientColor(const float rgb[3])
{
    for (int i = 0; i < 3; ++i)
        ambientColor[i] = rgb[i];
}

void MScene::SetLightDirection(const MPoint& d)
{
    const float length = d.Length();
    // A zero vector has no direction to normalise, so the light falls back to the view's z axis.
    if (length == 0.0f)
        lightDirView = {0.0f, 0.0f, 1.0f};
    else
        lightDirView = {-d.x / length, -d.y / length, d.z / length};
    // Turned by viewMatrix as it is now, so the world direction belongs to the camera of the last
    // InitSize.
    lightDirWorld = -ViewToWorldDirection(lightDirView);
}

// --- projection -----------------------------------------------------------------

bool MScene::WorldToScreen(const MPoint& world, MPoint* view, MPoint* screen) const
{
    MPoint v;
    ZRMatrix::TransformPoint(v, viewMatrix, world);
    if (view)
        *view = v;
    // Without a screen pointer there is no near plane test and the result is true;
    // ClipLineToScreen uses this to get view coordinates even behind the eye.
    if (!screen)
        return true;
    return ViewToScreen(v, screen);
}

bool MScene::WorldToScreenW(const MPoint& world, MPoint* view, MPoint* screen, float* invZ) const
{
    MPoint v;
    ZRMatrix::TransformPoint(v, viewMatrix, world);
    if (view)
        *view = v;
    if (!screen) {
        if (invZ)
            *invZ = ortho || v.z < nearZ ? 1.0f : 1.0f / v.z;
        return true;
    }
    return ViewToScreenW(v, screen, invZ);
}

bool MScene::ViewToScreen(const MPoint& view, MPoint* screen) const
{
    return ViewToScreenW(view, screen, nullptr);
}

bool MScene::ViewToScreenW(const MPoint& view, MPoint* screen, float* invZ) const
{
    MPoint s;
    float w = 1.0f;
    bool inFront = true;
    if (ortho) {
        // Orthographic depth is linear, and no point is rejected here, not even one behind the
        // eye.
        s = {view.x * scale3D, view.y * scale3D, view.z / kOrthoDepthRange};
    } else if (view.z < nearZ) {
        inFront = false;
    } else {
        w = 1.0f / view.z;
        const float k = scale3D * w;
        // The depth equals 1 - nearZ / z: 0 on the near plane and approaching 1 far away. With
        // nearZ 225, z = 900 gives 0.75.
        s = {view.x * k, view.y * k, w * (view.z - nearZ)};
    }
    if (screen)
        *screen = s;
    if (invZ)
        *invZ = w;
    return inFront;
}

void MScene::WorldToViewDirection(const MPoint& direction, MPoint* out) const
{
    ZRMatrix::TransformVector(*out, viewMatrix, direction);
}

MPoint MScene::ViewToWorld(const MPoint& view) const
{
    return ViewToWorldDirection(view - viewMatrix.GetTranslation());
}

MPoint MScene::ViewToWorldDirection(const MPoint& d) const
{
    // The rotation part is orthonormal, so multiplying by its transpose undoes it without a matrix
    // inversion.
    const float* m = viewMatrix.m;
    return {d.x * m[0] + d.y * m[1] + d.z * m[2], d.x * m[4] + d.y * m[5] + d.z * m[6],
            d.x * m[8] + d.y * m[9] + d.z * m[10]};
}

void MScene::GetProjMatrix(ZRMatrix& out) const
{
    out.SetIdentity();
    out.m[0] = scale3D;
    out.m[5] = scale3D;
    if (ortho) {
        out.m[10] = 1.0f / kOrthoDepthRange;
    } else {
        out.m[10] = 1.0f;
        // Puts view z into w, so that after the division by w the depth is (z - nearZ) / z, as in
        // ViewToScreenW.
        out.m[11] = 1.0f;
        out.m[14] = -nearZ;
        out.m[15] = 0.0f;
    }
}

MPoint MScene::ScreenToView(const MPoint& s) const
{
    if (ortho)
        return {s.x * invScale3D, s.y * invScale3D, s.z * kOrthoDepthRange};
    // Solves the depth formula for z: 0.75 with nearZ 225 gives 900 again. In perspective the
    // depth must be below 1, which stands for infinitely far.
    const float z = nearZ / (1.0f - s.z);
    return {s.x * z * invScale3D, s.y * z * invScale3D, z};
}

MPoint MScene::PixelToScreen(int x, int y, float depth) const
{
    return {float(x - centerX), float(centerY - y), depth};
}

MPoint MScene::PixelToWorld(int x, int y, float depth) const
{
    return ViewToWorld(ScreenToView(PixelToScreen(x, y, depth)));
}

bool MScene::ClipLineToScreen(const MPoint& a, const MPoint& b, MPoint* screenA,
                              MPoint* screenB) const
{
    MPoint va, vb;
    WorldToScreen(a, &va, nullptr);
    WorldToScreen(b, &vb, nullptr);
    // Moves p along the segment towards q onto the near plane.
    const auto toNearPlane = [this](MPoint& p, const MPoint& q) {
        // The callers pass one point in front of the plane and one behind it, so the divisor is
        // not zero. With nearZ 225, p.z 125 and q.z 325, t is 0.5.
        const float t = (nearZ - p.z) / (q.z - p.z);
        p.x += t * (q.x - p.x);
        p.y += t * (q.y - p.y);
        // Set outright, since a rounded interpolation could fall just short of nearZ and
        // ViewToScreen would then reject the point.
        p.z = nearZ;
    };
    // The near plane cuts lines in the orthographic view as well. A line wholly before it is
    // dropped with both outputs untouched.
    if (va.z < nearZ) {
        if (vb.z < nearZ)
            return false;
        toNearPlane(va, vb);
    } else if (vb.z < nearZ) {
        toNearPlane(vb, va);
    }
    const bool inA = ViewToScreen(va, screenA);
    const bool inB = ViewToScreen(vb, screenB);
    return inA && inB;
}

void MScene::ProjectVertices(const MVertex* vertices, int count, MPoint* screen,
                             float* inverseDepth, uint8_t* flags) const
{
    for (int i = 0; i < count; ++i) {
        // Unused slots are skipped, and their entries in the three output arrays keep their old
        // contents.
        if (vertices[i].refCount == 0)
            continue;
        MPoint v;
        ZRMatrix::TransformPoint(v, viewMatrix, vertices[i].pos);
        bool clipped;
        if (ortho) {
            screen[i] = {v.x * scale3D, v.y * scale3D, v.z / kOrthoDepthRange};
            inverseDepth[i] = 1.0f;
            clipped = screen[i].z < 0.0f || screen[i].z >= 1.0f;
        } else if (v.z < nearZ) {
            screen[i] = {0.0f, 0.0f, 0.0f};
            inverseDepth[i] = 1.0f;
            clipped = true;
        } else {
            const float w = 1.0f / v.z;
            screen[i] = {v.x * scale3D * w, v.y * scale3D * w, w * (v.z - nearZ)};
            inverseDepth[i] = w;
            // Mathematically the depth stays below 1, but for a very distant point it can round up
            // to 1.
            clipped = screen[i].z >= 1.0f;
        }
        // Bit 2 is set or cleared on each pass, while the vertex's other flag bits are preserved.
        flags[i] = uint8_t(clipped ? flags[i] | 2 : flags[i] & ~2);
    }
}

bool MScene::ProjectObject(MObject* object) const
{
    object->UpdateHidePoints();
    if (!object->AllocGeometry())
        return false;
    MGeometry* g = object->AddGeometryState(MGEOM_ALLOC_GEOMETRY);
    ProjectVertices(object->vertices.GetItems(), object->vertexSlots, g->points.GetItems(),
                    g->inverseDepth.GetItems(), g->vertexFlags.GetItems());
    // Stamped once the points are written, so that InvalidateStaleGeometry can tell later whether
    // they still hold.
    g->projectedChange = object->changeCount;
    g->projectedKey = ProjectionKeyOf(*this);
    return true;
}


// --- plane coordinates ----------------------------------------------------------

void MScene::Plane2DToScreen(const float plane[2], MPoint* screen, int pixel[2]) const
{
    float xy[2];
    Plane2DToScreenXY(plane, xy, pixel);
    if (screen)
        *screen = {xy[0], xy[1], 0.0f};
}

void MScene::Plane2DToScreenXY(const float plane[2], float screen[2], int pixel[2]) const
{
    // Plane coordinates already lie along the view axes, so only the translation and scale2D
    // apply. With scale2D 1.5 and a translation of 20, plane x = 100 gives screen 180, and pixel
    // 580 when centerX is 400.
    const float x = (plane[0] + viewMatrix.m[12]) * scale2D;
    const float y = (plane[1] + viewMatrix.m[13]) * scale2D;
    if (screen) {
        screen[0] = x;
        screen[1] = y;
    }
    if (pixel) {
        pixel[0] = PixelCoordinate(x, centerX, false);
        pixel[1] = PixelCoordinate(y, centerY, true);
    }
}

void MScene::ScreenToPlane2D(const float screen[2], float plane[2]) const
{
    // Undoes Plane2DToScreenXY in reverse order, scale first and then translation: 180 / 1.5 - 20
    // = 100.
    plane[0] = screen[0] / scale2D - viewMatrix.m[12];
    plane[1] = screen[1] / scale2D - viewMatrix.m[13];
}
