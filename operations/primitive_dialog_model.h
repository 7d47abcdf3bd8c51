#pragma once
// What the primitive dialog holds, without its window: the values of the
// nine pages' number edits and check boxes, the active page, the face
// count and the cube lock. It copies the values into the shared creators
// and back, and tells its listener of every change the user makes.
#include <functional>

#include "foundation/point.h"

class PrimitiveCreator;

// The number edits of the nine pages, page by page.
enum MPrimField : int {
    FlatSegX, FlatSegZ, FlatSizeX, FlatSizeZ,
    BoxSegX, BoxSegY, BoxSegZ, BoxSizeX, BoxSizeY, BoxSizeZ,
    SphereSegX, SphereSegY, SphereRange,
    CylinderSegU, CylinderSegV, CylinderRange, CylinderHeight,
    TorusSegU, TorusSegV, TorusRangeIn, TorusRangeOut,
    TubeSegU, TubeSegV, TubeRangeIn, TubeRangeOut, TubeHeight,
    ConeSegU, ConeSegV, ConeRange, ConeHeight,
    RCubeSegX, RCubeSegY, RCubeSegZ, RCubeSizeX, RCubeSizeY, RCubeSizeZ, RCubeSegR, RCubeSizeR,
    RCylSegU, RCylSegV, RCylRadius, RCylHeight, RCylSegR, RCylSizeR,
    kPrimFieldCount
};

struct MPrimFieldInfo {
    // The edit's name without "Edit".
    const char* name;
    // The type code of its page.
    int page;
    double min, max, initial;
    // Segment counts print "%.0lf", sizes "%.1lf".
    bool segment;
};

const MPrimFieldInfo& PrimFieldInfo(int field);

constexpr int kPrimitiveTypes = 9;

class MPrimitiveDialogModel {
public:
    MPrimitiveDialogModel();

    double Get(int field) const { return values[field]; }
    // Clamps to the field's range. byUser runs what a typed change runs: the
    // cube lock for the box sizes, then the notification.
    void Set(int field, double value, bool byUser);

    // The active page's type code, -1 for none. A page set by program sends
    // no notification.
    int GetPrimitiveType() const { return page; }
    void SetPrimitiveType(int type);
    // The user's choice of page: the notification.
    void ChoosePage(int type);

    // 0 XZ, 1 XY, 2 YZ.
    int GetFlatType() const { return flatType; }
    void SetFlatType(int index, bool byUser);
    bool GetSphereQuad() const { return sphereQuad; }
    void SetSphereQuad(bool on, bool byUser);
    bool boxCube = false;
    bool roundBoxCube = false;
    bool mapping = true;
    // Read by the primitive tool, not by the dialog.
    bool material = true;
    bool newObject = false;
    bool local = false;

    // The faces the active page's shape will have; 0 for parameters its
    // creator refuses, and for no page.
    int CountFaces() const;
    // The page's values copied into that type's shared creator (negative:
    // the active page); null outside 0..8.
    PrimitiveCreator* GetCreator(int type) const;
    // The reverse copy.
    void SetControlsFromCreator(int type);
    // The extent of the current shape; (0, 0, 0) without a page.
    void GetPrimitiveSize(MPoint& out) const;
    // The page's sizes from an extent the tool dragged, sent to nobody.
    void SetPrimitiveSize(const MPoint& v);

    // Called after every change by the user.
    std::function<void()> onChange;
    // Called after every change of a value, however made, so that a window
    // shows it.
    std::function<void(int field)> onValueShown;

private:
    void Notify();
    // The page's values into creator, of that page's type.
    void Fill(int type, PrimitiveCreator& creator) const;
    int Segments(int field) const;
    void Show(int field, double value);

    double values[kPrimFieldCount];
    int page = 0;
    int flatType = 0;
    bool sphereQuad = false;
};
