#pragma once
// What the UV-mapping tool asks of its property window: the exact position,
// size, angle and UV repeat of the current material's projection, shown by
// the setters without any change event and read back by the getters when
// the window's Apply reports. The main window installs the Qt form; tests
// install a fake.
#include <functional>

#include "foundation/angle.h"
#include "foundation/point.h"

class MMapPropertyWindow {
public:
    virtual ~MMapPropertyWindow() = default;

    virtual MPoint GetPosition() const = 0;
    virtual MPoint GetSize() const = 0;
    // Head, pitch and bank in degrees.
    virtual ZRAngle GetAngle() const = 0;
    virtual MPoint2 GetRepeat() const = 0;
    virtual void SetPosition(const MPoint& position) = 0;
    virtual void SetSize(const MPoint& size) = 0;
    virtual void SetAngle(const ZRAngle& angle) = 0;
    virtual void SetRepeat(const MPoint2& repeat) = 0;

    // Called by Apply once the window accepted the values; empty calls
    // nothing.
    virtual void SetApplyHandler(std::function<void()> apply) = 0;
    // Modeless, over the main window.
    virtual void ShowWindow() = 0;
};
