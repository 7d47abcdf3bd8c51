// The drag steps of the projection-editing tools.
#include "paint/command_map_common_process.h"

#include <cmath>
#include <cstdlib>
#include <numbers>

#include "model/document.h"
#include "model/scene.h"

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
// The turn for one pixel of travel on an axis knob, so 30 pixels make 15 degrees.
constexpr float kHalfDegree = 0.5f * kPi / 180.0f;

} // namespace

// Must come before the first DragRotate of a drag: a leftover appliedAngle would be subtracted
// from the first snapped step.
void CommandMapCommonProcess::BeginDrag(const MPoint& centre)
{
    appliedAngle = 0.0f;
    dragCenter = centre;
}

MPoint CommandMapCommonProcess::DragMove(int part)
{
    // A copy, so locking the move to one axis leaves the user's own axis buttons as they were.
    EditOption limited = option;
    if (part != 1) {
        limited.axisX = part == 2;
        limited.axisY = part == 4;
        limited.axisZ = part == 8;
    }
    // Whole grid steps, so a box placed on the grid stays on it.
    return ComputeHandleMove(drag, document->currentScene, view.curPoint.x, view.curPoint.y, limited, 1);
}

void CommandMapCommonProcess::TakeAxisComponents(const ZRAngle& turned, ZRAngle* angle) const
{
    if (option.axisX)
        angle->head = turned.head;
    if (option.axisY)
        angle->pitch = turned.pitch;
    if (option.axisZ)
        angle->bank = turned.bank;
}

bool CommandMapCommonProcess::DragRotate(int part, ZRAngle* angle)
{
    MScene* scene = document->currentScene;
    const MPixelPoint cur = view.curPoint, prev = view.prevPoint, press = view.pressPoint;
    ZRMatrix m;
    m.SetRotation(*angle);
    if (part == 1) {
        const float dx = float(cur.x - prev.x), dy = float(cur.y - prev.y);
        const MPoint axis = option.ctrlKey ? MPoint{0.0f, 0.0f, dx} : MPoint{dy, dx, 0.0f};
        // The axis length is the travel in pixels, at 0.01 radian each: dx 3 and dy 4 turn by
        // 0.05.
        m.RotateAxis(scene->ViewToWorldDirection(axis), 0.01f * axis.Length());
        TakeAxisComponents(m.GetRotation(), angle);
        return true;
    }
    if (part == 2 || part == 4 || part == 8) {
        float k;
        if (option.shiftKey) {
            // Integer division cuts the travel since the press to whole 30s: 44 pixels left give
            // 15 degrees, 29 give 0.
            const float snapped = float((press.x - cur.x) / 30 * 30) * kHalfDegree;
            if (snapped == appliedAngle)
                return false;
            // Only the difference to what is already applied is turned, so pressing Shift in
            // mid-drag jumps to the snapped angle counted from the press.
            k = snapped - appliedAngle;
            appliedAngle = snapped;
        } else {
            k = float(prev.x - cur.x) * kHalfDegree;
            appliedAngle += k;
        }
        m.RotateXYZ(part == 2 ? k : 0.0f, part == 4 ? k : 0.0f, part == 8 ? k : 0.0f, true);
        *angle = m.GetRotation();
        return true;
    }
    if (part != 16)
        return false;
    MPoint c;
    // A centre behind the camera has no pixel to turn about.
    if (!scene->WorldToScreen(dragCenter, nullptr, &c))
        return false;
    // Back to pane pixels, where y grows downward, to match the pointer positions.
    const float cx = float(std::lround(c.x) + scene->centerX), cy = float(scene->centerY - std::lround(c.y));
    const auto a = [&](MPixelPoint p) { return std::atan2(float(p.y) - cy, float(p.x) - cx); };
    float k;
    if (option.shiftKey) {
        // Offset by a full turn (24 steps) so the truncation rounds to the
        // nearest 15 degrees on both sides; the turn is taken back off in
        // whole steps, so the press point gives exactly 0.
        const int steps = int(std::trunc((a(cur) - a(press) + 2.0f * kPi + kPi / 24.0f) * 12.0f / kPi)) - 24;
        // For 40 degrees, (40 + 360 + 7.5) / 15 truncates to 27, and 27 - 24 = 3 steps give 45
        // degrees.
        const float snapped = float(steps) * (kPi / 12.0f);
        if (snapped == appliedAngle)
            return false;
        k = snapped - appliedAngle;
        appliedAngle = snapped;
    } else {
        // Wraps the step into half a turn either way, as atan2 jumps at 180 degrees: from 179 to
        // -179 gives 2, not -358.
        k = std::fmod(a(cur) - a(prev) + 3.0f * kPi, 2.0f * kPi) - kPi;
        appliedAngle += k;
    }
    // The sign of k goes into the axis direction, so the angle passed is its absolute value.
    m.RotateAxis(scene->ViewToWorldDirection(MPoint{0.0f, 0.0f, k}), std::fabs(k));
    TakeAxisComponents(m.GetRotation(), angle);
    return true;
}

bool CommandMapCommonProcess::DragScale(int part, MPoint* scale)
{
    const int dx = view.curPoint.x - view.prevPoint.x, dy = view.prevPoint.y - view.curPoint.y;
    // Powers multiply, so ten moves of one pixel scale like one of ten, about 1.051, and
    // travelling back undoes them. Equal travels use dy.
    const float f = std::pow(1.005f, float(std::abs(dx) > std::abs(dy) ? dx : dy));
    switch (part) {
    case 1: *scale = *scale * f; return true;
    case 2: scale->x *= f; return true;
    case 4: scale->y *= f; return true;
    case 8: scale->z *= f; return true;
    default: return false;
    }
}
