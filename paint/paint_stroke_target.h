#pragma once
// What a stroke needs of the texture paint window: the map-paint tool paints
// on the model in the views through the same calls the window's own canvas
// makes. A stroke is one BeginStroke, any number of PaintSegments and one
// EndStroke.
#include <cstdint>

#include "foundation/mvector.h"

class DibStream;

// A pixel of the edited image, with the fraction that the screen-to-image
// conversion left (in units of 1/zoom of a pixel); points made from pixel
// coordinates have none.
struct ImagePoint {
    int32_t x = 0;
    int32_t xRemainder = 0;
    int32_t y = 0;
    int32_t yRemainder = 0;
};

// Shift-state bits of the stroke calls, as the window system reports them.
enum PaintShiftBits : unsigned {
    kPaintShift = 1,
    kPaintAlt = 2,
    kPaintCtrl = 4,
    kPaintLeftButton = 8,
    kPaintRightButton = 0x10,
    kPaintMiddleButton = 0x20,
};

class MPaintStrokeTarget {
public:
    // Buttons of BeginStroke and EndStroke.
    static constexpr int kButtonLeft = 0;   // paints
    static constexpr int kButtonRight = 1;  // picks the colour

    // The viewed channel's image, or null.
    virtual DibStream* GetEditedImage() const = 0;
    static ImagePoint MakeImagePoint(int x, int y) { return ImagePoint{x, 0, y, 0}; }
    virtual void BeginStroke(int button, unsigned shift, const ImagePoint& point) = 0;
    // points holds pairs: elements 0-1, 2-3, ... are independent segments.
    virtual void PaintSegments(unsigned shift, const MVector<ImagePoint>& points) = 0;
    // The arguments of the stroke's BeginStroke; only the button counts.
    virtual void EndStroke(int button, unsigned shift, const ImagePoint& point) = 0;

protected:
    ~MPaintStrokeTarget() = default;
};
