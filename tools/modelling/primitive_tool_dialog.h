#pragma once
// What the primitive tool asks of the primitive dialog: the creator of a
// page filled from its controls, the controls filled back from a creator,
// the current page, the shape's extent, the creation options, the glyphs of
// the type buttons, a change notification and the dialog's window. The
// dialog implements it; tests give a fake over the static creators.
#include <functional>

#include "foundation/point.h"

class DibStream;
class MObject;
class PrimitiveCreator;

class MPrimitiveToolDialog {
public:
    virtual ~MPrimitiveToolDialog() = default;

    // type < 0: the current page. Null for a type outside 0 to 8.
    virtual PrimitiveCreator* GetCreator(int type) = 0;
    virtual void SetControlsFromCreator(int type) = 0;
    // A new object holding the shape at position, the caller's; null when
    // the page's parameters make none.
    virtual MObject* CreatePrimitive(const MPoint& position, int type) = 0;
    // -1 when no page matches.
    virtual int GetPrimitiveType() const = 0;
    // Set by program: no notification.
    virtual void SetPrimitiveType(int type) = 0;
    virtual MPoint GetPrimitiveSize() const = 0;
    // Without notification.
    virtual void SetPrimitiveSize(const MPoint& size) = 0;
    // Called after every change the user makes on the dialog.
    virtual void SetChangeCallback(std::function<void()> notify) = 0;

    virtual bool GetCheckNewObject() const = 0;
    virtual bool GetCheckMaterial() const = 0;
    virtual bool GetCheckLocal() const = 0;

    // Glyph index 0 to 8 by type code, 9 the clay tool's pyramid; null when
    // there is none.
    virtual DibStream* GetGlyph(int index) = 0;
    // The dialog's window, modeless.
    virtual void ShowWindow() = 0;
    virtual void HideWindow() = 0;
};
