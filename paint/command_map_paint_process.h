#pragma once
// CommandMapPaintProcess: the map-paint tool. A drag over the model in a
// pane paints the texture through the paint window's stroke calls: every
// pointer move becomes pieces of a stroke in texture pixels, one per face
// the pointer path crosses, each in that face's own UVs, so a stroke
// follows the surface across UV seams and the texture's repeat. With Shift
// the drag picks the colour under the pointer instead.
#include "foundation/mvector.h"
#include "foundation/point.h"
#include "paint/paint_stroke_target.h"
#include "tools/command_process.h"

class CommandMapPaintProcess : public CommandProcess {
public:
    void Activate(const MOptionChangeHandler& callback) override;
    // A stroke still open is ended: the paint window would refuse the next.
    void Deactivate() override;
    void OnLeftButtonDown() override;
    void OnLeftButtonMove() override;
    void OnLeftButtonUp() override;

    // The texture coordinate under pixel of the active pane and the
    // (object, face) it lies on; false over no face, or over another
    // object's face when only the current object's faces count. The pick
    // also lands in view.pickFace.
    bool PickUV(const MPixelPoint& pixel, float uv[2], int objectFace[2]);

    // The paint window's stroke calls; with none nothing is painted.
    MPaintStrokeTarget* strokeTarget = nullptr;

    // The last picked point of the drag; object and face -1 when that pick
    // found no face (the uv then stays that of the pick before).
    float lastU = 0.0f;
    float lastV = 0.0f;
    int lastObject = -1;
    int lastFace = -1;
    // The press began a stroke that no release has ended yet, with this
    // button; its end must name the same one, whatever Shift does between.
    bool strokeOpen = false;
    int strokeButton = MPaintStrokeTarget::kButtonLeft;

private:
    // UVs are interpolated with 1/z in the panes a graphics card draws.
    bool PerspectiveCorrect() const;
    // The shift state of the stroke calls, from the held buttons and keys.
    unsigned ShiftState() const;
    // Shift turns the stroke into the paint window's colour pick.
    int StrokeButton() const;
    // The pixel of (u, v) in the edited image, (0, 0) without one.
    ImagePoint ImagePointOf(float u, float v) const;
    // Ends an open stroke at the last picked point.
    void EndOpenStroke();
    // The piece from a to b, both moved by the same whole repeats so that
    // the lower end lies in the first one.
    void AddSegment(MVector<ImagePoint>& points, const MCoordinate& a, const MCoordinate& b) const;
};

CommandMapPaintProcess* GetCommandMapPaintProcess();
