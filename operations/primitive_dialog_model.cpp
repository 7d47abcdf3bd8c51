/*
 * Keeps the values of all primitive pages at once in one array of doubles and carries them to and
 * from the creators. Changes go through Show, which clamps to the field's range and reports the
 * stored value; user edits then apply the cube lock and end in Notify. Fill writes a page into a
 * creator, either the shared one for GetCreator or a temporary one for counting faces, and
 * SetControlsFromCreator goes the other way. The two size functions translate between a page's own
 * measures and one extent per axis.
 */
#include "operations/primitive_dialog_model.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "operations/primitive_creators.h"

namespace {

constexpr double kSizeMax = 10000;

// Each row holds the name, the page's type code, minimum, maximum, initial value and a flag that
// is true for segment counts. Rows are looked up by field constant, so both must stay in the same
// order. The torus's inner radius may start at 0 while the tube's may not, as their IsValid tests
// require.
const MPrimFieldInfo kFields[kPrimFieldCount] = {
    {"FlatSegX", 0, 1, 1000, 1, true},
    {"FlatSegZ", 0, 1, 1000, 1, true},
    {"FlatSizeX", 0, 0.1, kSizeMax, 200, false},
    {"FlatSizeZ", 0, 0.1, kSizeMax, 200, false},
    {"BoxSegX", 1, 1, 1000, 1, true},
    {"BoxSegY", 1, 1, 1000, 1, true},
    {"BoxSegZ", 1, 1, 1000, 1, true},
    {"BoxSizeX", 1, 0.1, kSizeMax, 200, false},
    {"BoxSizeY", 1, 0.1, kSizeMax, 200, false},
    {"BoxSizeZ", 1, 0.1, kSizeMax, 200, false},
    {"SphereSegX", 2, 3, 1000, 8, true},
    {"SphereSegY", 2, 2, 1000, 8, true},
    {"SphereRange", 2, 0.1, kSizeMax, 100, false},
    {"CylinderSegU", 3, 3, 1000, 8, true},
    {"CylinderSegV", 3, 1, 1000, 1, true},
    {"CylinderRange", 3, 0.1, kSizeMax, 100, false},
    {"CylinderHeight", 3, 0.1, kSizeMax, 200, false},
    {"TorusSegU", 4, 3, 1000, 8, true},
    {"TorusSegV", 4, 3, 1000, 8, true},
    {"TorusRangeIn", 4, 0, kSizeMax, 80, false},
    {"TorusRangeOut", 4, 0.1, kSizeMax, 100, false},
    {"TubeSegU", 5, 3, 1000, 8, true},
    {"TubeSegV", 5, 1, 1000, 1, true},
    {"TubeRangeIn", 5, 0.1, kSizeMax, 80, false},
    {"TubeRangeOut", 5, 0.1, kSizeMax, 100, false},
    {"TubeHeight", 5, 0.1, kSizeMax, 200, false},
    {"ConeSegU", 6, 3, 1000, 8, true},
    {"ConeSegV", 6, 1, 1000, 1, true},
    {"ConeRange", 6, 0.1, kSizeMax, 100, false},
    {"ConeHeight", 6, 0.1, kSizeMax, 200, false},
    {"RCubeSegX", 7, 1, 1000, 1, true},
    {"RCubeSegY", 7, 1, 1000, 1, true},
    {"RCubeSegZ", 7, 1, 1000, 1, true},
    {"RCubeSizeX", 7, 0.1, kSizeMax, 200, false},
    {"RCubeSizeY", 7, 0.1, kSizeMax, 200, false},
    {"RCubeSizeZ", 7, 0.1, kSizeMax, 200, false},
    {"RCubeSegR", 7, 1, 1000, 4, true},
    {"RCubeSizeR", 7, 0.1, kSizeMax, 20, false},
    {"RCylSegU", 8, 3, 1000, 8, true},
    {"RCylSegV", 8, 1, 1000, 1, true},
    {"RCylRadius", 8, 0.1, kSizeMax, 100, false},
    {"RCylHeight", 8, 0.1, kSizeMax, 200, false},
    {"RCylSegR", 8, 1, 1000, 4, true},
    {"RCylSizeR", 8, 0.1, kSizeMax, 20, false},
};

// Makes a private creator, so that counting faces leaves the shared instances untouched. The codes
// must agree with GetPrimitiveCreator.
std::unique_ptr<PrimitiveCreator> MakeCreator(int type)
{
    switch (type) {
    case 0: return std::make_unique<FlatCreator>();
    case 1: return std::make_unique<BoxCreator>();
    case 2: return std::make_unique<SphereCreator>();
    case 3: return std::make_unique<CylinderCreator>();
    case 4: return std::make_unique<TorusCreator>();
    case 5: return std::make_unique<TubeCreator>();
    case 6: return std::make_unique<ConeCreator>();
    case 7: return std::make_unique<RoundBoxCreator>();
    case 8: return std::make_unique<RoundCylinderCreator>();
    default: return nullptr;
    }
}

// The three size fields that the cube lock ties, or null.
const int* CubeFields(int field)
{
    // The range tests below rely on the X, Y and Z constants of each box being consecutive.
    static const int box[3] = {BoxSizeX, BoxSizeY, BoxSizeZ};
    static const int round[3] = {RCubeSizeX, RCubeSizeY, RCubeSizeZ};
    if (field >= BoxSizeX && field <= BoxSizeZ)
        return box;
    if (field >= RCubeSizeX && field <= RCubeSizeZ)
        return round;
    return nullptr;
}

} // namespace

const MPrimFieldInfo& PrimFieldInfo(int field)
{
    // There is no range check: field must be from 0 to kPrimFieldCount - 1.
    return kFields[field];
}

MPrimitiveDialogModel::MPrimitiveDialogModel()
{
    // Written directly rather than through Show, as no callback can be attached yet.
    for (int f = 0; f < kPrimFieldCount; ++f)
        values[f] = kFields[f].initial;
}

void MPrimitiveDialogModel::Show(int field, double value)
{
    // Stored before the callback runs, so a listener reads the clamped value: 5000 segments become
    // 1000.
    values[field] = std::clamp(value, kFields[field].min, kFields[field].max);
    if (onValueShown)
        onValueShown(field);
}

void MPrimitiveDialogModel::Notify()
{
    if (onChange)
        onChange();
}

void MPrimitiveDialogModel::Set(int field, double value, bool byUser)
{
    Show(field, value);
    // A value set by the program stops here: it neither moves the locked sizes nor reports a
    // change.
    if (!byUser)
        return;
    // CubeFields returns the same static array on each call, so comparing addresses tells which
    // box the field belongs to and which lock applies.
    if (const int* cube = CubeFields(field); cube && (cube == CubeFields(BoxSizeX) ? boxCube : roundBoxCube)) {
        for (int k = 0; k < 3; ++k)
            if (cube[k] != field)
                Show(cube[k], values[field]);
    }
    Notify();
}

void MPrimitiveDialogModel::SetPrimitiveType(int type)
{
    // An unknown type leaves the current page as it was.
    if (type >= 0 && type < kPrimitiveTypes)
        page = type;
}

void MPrimitiveDialogModel::ChoosePage(int type)
{
    SetPrimitiveType(type);
    // Runs even when the page did not change.
    Notify();
}

void MPrimitiveDialogModel::SetFlatType(int index, bool byUser)
{
    // Stored unchecked; Fill ignores an index outside 0..2.
    flatType = index;
    if (byUser)
        Notify();
}

void MPrimitiveDialogModel::SetSphereQuad(bool on, bool byUser)
{
    sphereQuad = on;
    if (byUser)
        Notify();
}

int MPrimitiveDialogModel::Segments(int field) const
{
    // Rounds to the nearest whole number, halves upwards for these positive counts: 7.4 gives 7
    // and 7.5 gives 8.
    return int(std::lround(values[field]));
}

// The creator must be of the class that type stands for, because the casts below are not checked.
// Position is not written, so a shared creator keeps the one it had.
void MPrimitiveDialogModel::Fill(int type, PrimitiveCreator& creator) const
{
    const auto f = [this](int field) { return float(values[field]); };
    creator.UVMapping = mapping;
    switch (type) {
    case 0: {
        auto& c = static_cast<FlatCreator&>(creator);
        c.Size.x = f(FlatSizeX);
        c.Size.z = f(FlatSizeZ);
        c.SegX = Segments(FlatSegX);
        c.SegZ = Segments(FlatSegZ);
        // With any other index the creator keeps its orientation.
        if (flatType >= 0 && flatType <= 2)
            c.Orientation = flatType;
        break;
    }
    case 1:
        creator.Size = {f(BoxSizeX), f(BoxSizeY), f(BoxSizeZ)};
        creator.SegX = Segments(BoxSegX);
        creator.SegY = Segments(BoxSegY);
        creator.SegZ = Segments(BoxSegZ);
        break;
    case 2: {
        auto& c = static_cast<SphereCreator&>(creator);
        // The page has a single radius, so the sphere gets it on all three axes.
        c.Size = {f(SphereRange), f(SphereRange), f(SphereRange)};
        c.SegX = Segments(SphereSegX);
        c.SegY = Segments(SphereSegY);
        c.AllQuads = sphereQuad;
        break;
    }
    case 3: {
        auto& c = static_cast<CylinderCreator&>(creator);
        c.SegX = Segments(CylinderSegU);
        c.SegY = Segments(CylinderSegV);
        c.Radius = f(CylinderRange);
        c.Height = f(CylinderHeight);
        break;
    }
    case 4: {
        auto& c = static_cast<TorusCreator&>(creator);
        c.InnerRadius = f(TorusRangeIn);
        c.OuterRadius = f(TorusRangeOut);
        c.SegX = Segments(TorusSegU);
        c.SegY = Segments(TorusSegV);
        break;
    }
    case 5: {
        auto& c = static_cast<TubeCreator&>(creator);
        c.InnerRadius = f(TubeRangeIn);
        c.OuterRadius = f(TubeRangeOut);
        c.Height = f(TubeHeight);
        c.SegX = Segments(TubeSegU);
        c.SegY = Segments(TubeSegV);
        break;
    }
    case 6: {
        auto& c = static_cast<ConeCreator&>(creator);
        c.Radius = f(ConeRange);
        c.Height = f(ConeHeight);
        c.SegX = Segments(ConeSegU);
        c.SegY = Segments(ConeSegV);
        break;
    }
    case 7: {
        auto& c = static_cast<RoundBoxCreator&>(creator);
        c.SegX = Segments(RCubeSegX);
        c.SegY = Segments(RCubeSegY);
        c.SegZ = Segments(RCubeSegZ);
        c.RoundSegments = Segments(RCubeSegR);
        c.Size = {f(RCubeSizeX), f(RCubeSizeY), f(RCubeSizeZ)};
        c.RoundRadius = f(RCubeSizeR);
        break;
    }
    case 8: {
        auto& c = static_cast<RoundCylinderCreator&>(creator);
        c.SegX = Segments(RCylSegU);
        c.SegY = Segments(RCylSegV);
        c.RoundSegments = Segments(RCylSegR);
        c.Radius = f(RCylRadius);
        c.Height = f(RCylHeight);
        c.RoundRadius = f(RCylSizeR);
        break;
    }
    default: break;
    }
}

int MPrimitiveDialogModel::CountFaces() const
{
    std::unique_ptr<PrimitiveCreator> creator = MakeCreator(page);
    if (!creator)
        return 0;
    Fill(page, *creator);
    // Values within their own ranges can still clash, such as a torus with inner and outer radius
    // both 100; these count as 0 faces.
    return creator->IsValid() ? creator->CountFaces() : 0;
}

// Although const, this overwrites the parameters of the shared creator, which the caller must not
// delete. A negative type means the current page and an unknown one gives null. The values are not
// tested here, so the creator may come back with IsValid false.
PrimitiveCreator* MPrimitiveDialogModel::GetCreator(int type) const
{
    if (type < 0)
        type = page;
    PrimitiveCreator* creator = GetPrimitiveCreator(type);
    if (creator)
        Fill(type, *creator);
    return creator;
}

// Loads a page from the shared creator. Each value is clamped and reported through onValueShown,
// but onChange is not called and the cube locks are not applied. The page itself does not switch,
// even when another type is given.
void MPrimitiveDialogModel::SetControlsFromCreator(int type)
{
    if (type < 0)
        type = page;
    const PrimitiveCreator* creator = GetPrimitiveCreator(type);
    if (!creator)
        return;
    mapping = creator->UVMapping;
    const MPoint& size = creator->Size;
    switch (type) {
    case 0:
        Show(FlatSizeX, size.x);
        Show(FlatSizeZ, size.z);
        Show(FlatSegX, creator->SegX);
        Show(FlatSegZ, creator->SegZ);
        flatType = static_cast<const FlatCreator*>(creator)->Orientation;
        break;
    case 1:
        Show(BoxSizeX, size.x);
        Show(BoxSizeY, size.y);
        Show(BoxSizeZ, size.z);
        Show(BoxSegX, creator->SegX);
        Show(BoxSegY, creator->SegY);
        Show(BoxSegZ, creator->SegZ);
        break;
    case 2:
        // Reduces three radii to one: (100, 100, 100) has length 173.2, which divided by the root
        // of 3 gives 100 again.
        Show(SphereRange, size.Length() / std::sqrt(3.0f));
        Show(SphereSegX, creator->SegX);
        Show(SphereSegY, creator->SegY);
        sphereQuad = static_cast<const SphereCreator*>(creator)->AllQuads;
        break;
    case 3: {
        const auto* c = static_cast<const CylinderCreator*>(creator);
        Show(CylinderSegU, c->SegX);
        Show(CylinderSegV, c->SegY);
        Show(CylinderRange, c->Radius);
        Show(CylinderHeight, c->Height);
        break;
    }
    case 4: {
        const auto* c = static_cast<const TorusCreator*>(creator);
        Show(TorusRangeIn, c->InnerRadius);
        Show(TorusRangeOut, c->OuterRadius);
        Show(TorusSegU, c->SegX);
        Show(TorusSegV, c->SegY);
        break;
    }
    case 5: {
        const auto* c = static_cast<const TubeCreator*>(creator);
        Show(TubeRangeIn, c->InnerRadius);
        Show(TubeRangeOut, c->OuterRadius);
        Show(TubeHeight, c->Height);
        Show(TubeSegU, c->SegX);
        Show(TubeSegV, c->SegY);
        break;
    }
    case 6: {
        const auto* c = static_cast<const ConeCreator*>(creator);
        Show(ConeRange, c->Radius);
        Show(ConeHeight, c->Height);
        Show(ConeSegU, c->SegX);
        Show(ConeSegV, c->SegY);
        break;
    }
    case 7: {
        const auto* c = static_cast<const RoundBoxCreator*>(creator);
        Show(RCubeSegX, c->SegX);
        Show(RCubeSegY, c->SegY);
        Show(RCubeSegZ, c->SegZ);
        Show(RCubeSegR, c->RoundSegments);
        Show(RCubeSizeX, size.x);
        Show(RCubeSizeY, size.y);
        Show(RCubeSizeZ, size.z);
        Show(RCubeSizeR, c->RoundRadius);
        break;
    }
    case 8: {
        const auto* c = static_cast<const RoundCylinderCreator*>(creator);
        Show(RCylSegU, c->SegX);
        Show(RCylSegV, c->SegY);
        Show(RCylSegR, c->RoundSegments);
        Show(RCylRadius, c->Radius);
        Show(RCylHeight, c->Height);
        Show(RCylSizeR, c->RoundRadius);
        break;
    }
    default: break;
    }
}

void MPrimitiveDialogModel::GetPrimitiveSize(MPoint& out) const
{
    const auto f = [this](int field) { return float(values[field]); };
    switch (page) {
    // A plane has no height, so its shorter side stands in: 200 by 50 gives (200, 50, 50).
    case 0: out = {f(FlatSizeX), std::min(f(FlatSizeX), f(FlatSizeZ)), f(FlatSizeZ)}; break;
    case 1: out = {f(BoxSizeX), f(BoxSizeY), f(BoxSizeZ)}; break;
    case 2: out = {f(SphereRange), f(SphereRange), f(SphereRange)}; break;
    // Round shapes report their radius across, not the diameter, while the boxes report full
    // extents.
    case 3: out = {f(CylinderRange), f(CylinderHeight), f(CylinderRange)}; break;
    // The inner radius is left out; SetPrimitiveSize restores it from the ratio of the two.
    case 4: out = {f(TorusRangeOut), f(TorusRangeOut), f(TorusRangeOut)}; break;
    case 5: out = {f(TubeRangeOut), f(TubeHeight), f(TubeRangeOut)}; break;
    case 6: out = {f(ConeRange), f(ConeHeight), f(ConeRange)}; break;
    case 7: out = {f(RCubeSizeX), f(RCubeSizeY), f(RCubeSizeZ)}; break;
    case 8: out = {f(RCylRadius), f(RCylHeight), f(RCylRadius)}; break;
    default: out = {0.0f, 0.0f, 0.0f}; break;
    }
}

// The reverse of GetPrimitiveSize for the current page. Values are shown without onChange and
// without the cube locks, so the three sides of a box may differ afterwards.
void MPrimitiveDialogModel::SetPrimitiveSize(const MPoint& v)
{
    const double length = std::sqrt(double(v.x) * v.x + double(v.y) * v.y + double(v.z) * v.z);
    // A single radius from x and z, their root mean square: 60 and 80 give 100 / 1.414 = 70.7, and
    // equal values come back unchanged.
    const double across = std::sqrt(double(v.x) * v.x + double(v.z) * v.z) / std::sqrt(2.0);
    // The same over all three axes, for the shapes that have one size in every direction.
    const double third = length / std::sqrt(3.0);
    switch (page) {
    case 0:
        // The y extent is ignored, as the plane has no field for it.
        Show(FlatSizeX, v.x);
        Show(FlatSizeZ, v.z);
        break;
    case 1:
        Show(BoxSizeX, v.x);
        Show(BoxSizeY, v.y);
        Show(BoxSizeZ, v.z);
        break;
    case 7:
        Show(RCubeSizeX, v.x);
        Show(RCubeSizeY, v.y);
        Show(RCubeSizeZ, v.z);
        break;
    case 2: Show(SphereRange, third); break;
    case 3:
        Show(CylinderRange, across);
        Show(CylinderHeight, v.y);
        break;
    case 6:
        Show(ConeRange, across);
        Show(ConeHeight, v.y);
        break;
    case 8:
        Show(RCylRadius, across);
        Show(RCylHeight, v.y);
        break;
    case 4:
        // Guards the division below.
        if (values[TorusRangeOut] > 0) {
            // Taken before either field is overwritten, so the ring keeps its proportions: radii
            // 80 and 100 with a new size of 50 become 40 and 50. Each is clamped by itself, so the
            // ratio can shift at the ends of the ranges.
            const double ratio = values[TorusRangeIn] / values[TorusRangeOut];
            Show(TorusRangeIn, third * ratio);
            Show(TorusRangeOut, third);
        }
        break;
    case 5:
        if (values[TubeRangeOut] > 0) {
            // As for the torus, but scaled by the horizontal radius alone; the height below
            // follows y independently.
            const double ratio = values[TubeRangeIn] / values[TubeRangeOut];
            Show(TubeRangeIn, across * ratio);
            Show(TubeRangeOut, across);
        }
        Show(TubeHeight, v.y);
        break;
    default: break;
    }
}
