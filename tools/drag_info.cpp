// Drag maths: the step functions of the pick-and-drag tools.
#include "tools/drag_info.h"

#include <cmath>
#include <numbers>

#include "model/document.h"
#include "model/scene.h"
#include "settings/settings_record.h"
#include "tools/edit_option.h"
#include "tools/view_context.h"

namespace {

// 1.005 to the power n.
float ScaleStep(int n) { return std::pow(1.005f, float(n)); }

// The world length of a screen step from the rotation centre.
float WorldStepAtCenter(const MScene* scene, const MPoint& step)
{
    // The step is added to the projected centre and projected back, so the length holds at that
    // centre's depth. It carries no sign; callers multiply it by signed pixel counts.
    MPoint s;
    scene->WorldToScreen(scene->rotationCenter, nullptr, &s);
    const MPoint w = scene->ViewToWorld(scene->ScreenToView(s + step));
    return (w - scene->rotationCenter).Length();
}

} // namespace

bool IsUsableGridStep(float step) { return std::isfinite(step) && step > 0.0f; }

float RoundToGrid(float v, float step)
{
    if (!IsUsableGridStep(step))
        return v;
    // Negative values are rounded by size and then negated, so halves go away from zero on both
    // sides: with step 10, 15 gives 20 and -15 gives -20.
    if (v >= 0.0f)
        return std::floor(v / step + 0.5f) * step;
    return -std::floor(-v / step + 0.5f) * step;
}

MPoint RoundToGrid(const MPoint& p, int axes, float step)
{
    return MPoint{(axes & 1) ? RoundToGrid(p.x, step) : p.x, (axes & 2) ? RoundToGrid(p.y, step) : p.y,
                  (axes & 4) ? RoundToGrid(p.z, step) : p.z};
}

void DragInfo::SnapToGrid(const EditOption& option)
{
    if (option.gridAxes != 0)
        start = RoundToGrid(start, option.gridAxes, option.gridSize);
}

void InitDragInfo(DragInfo* out, const MPoint& start, float depth)
{
    out->start = start;
    out->depth = depth;
    out->offset = MPoint{0.0f, 0.0f, 0.0f};
}

MPoint ConstrainToAxes(DragInfo& drag, const EditOption& option, const MPoint& move, int snapMode)
{
    // Blocked axes are zeroed before the sum, so pointer travel along them does not build up in
    // offset.
    MPoint m{option.axisX ? move.x : 0.0f, option.axisY ? move.y : 0.0f, option.axisZ ? move.z : 0.0f};
    drag.offset += m;
    if (option.gridAxes != 0 && IsUsableGridStep(option.gridSize)) {
        if (snapMode == 1) {
            // From offset 0, a move of 7 on grid 10 makes offset 10 and the returned step 7 - (7 -
            // 10) = 10, so the step applied and the recorded offset agree.
            const MPoint g = RoundToGrid(drag.offset, option.gridAxes, option.gridSize);
            m -= drag.offset - g;
            drag.offset = g;
        } else {
            // Here the point itself lands on the grid: start 3 plus offset 5 is 8, which rounds to
            // 10, so offset becomes 7.
            const MPoint p = drag.start + drag.offset;
            const MPoint g = RoundToGrid(p, option.gridAxes, option.gridSize);
            m -= p - g;
            drag.offset = g - drag.start;
        }
    }
    return m;
}

MPoint ComputeHandleMove(DragInfo& drag, MScene* scene, int x, int y, const EditOption& option, int snapMode)
{
    // Measured from where the dragged point is now, so whatever an earlier step left out is made
    // up by a later one.
    const MPoint t = scene->PixelToWorld(x, y, drag.depth);
    return ConstrainToAxes(drag, option, t - (drag.start + drag.offset), snapMode);
}

// Call once per mouse event: the branches using prevPoint yield travel since the last event, and
// ConstrainToAxes adds it to drag.offset.
MPoint ComputeDragMove(MDocument* document, const ViewContext& view, const EditOption& option, DragInfo& drag)
{
    const MScene* scene = document->currentScene;
    const MPixelPoint cur = view.curPoint, prev = view.prevPoint, press = view.pressPoint;
    MPoint m{0.0f, 0.0f, 0.0f};
    if (option.coordScreen) {
        if (option.ctrlKey) {
            const float k = WorldStepAtCenter(scene, MPoint{0.0f, 0.0f, 1.0f});
            // Subtracting the mapped origin removes the view's translation and leaves a pure
            // direction along view depth.
            const MPoint origin = scene->ViewToWorld(MPoint{0.0f, 0.0f, 0.0f});
            m = scene->ViewToWorld(MPoint{0.0f, 0.0f, k * float(cur.x - prev.x)}) - origin;
        } else {
            MPixelPoint target = cur;
            if (option.shiftKey) {
                // Shift holds the column or row of the press, whichever the pointer left less. A
                // press at (100, 100) with the pointer at (130, 110) targets (130, 100); a tie
                // keeps the row.
                if (std::abs(cur.x - press.x) < std::abs(cur.y - press.y))
                    target = MPixelPoint{press.x, cur.y};
                else
                    target = MPixelPoint{cur.x, press.y};
            }
            m = scene->PixelToWorld(target.x, target.y, drag.depth) - (drag.start + drag.offset);
        }
    } else if (option.coordWorld) {
        // The probe step is a diagonal of length √2, so the factor of about 1/√2 brings it back to
        // one screen unit.
        const float v = WorldStepAtCenter(scene, MPoint{1.0f, 1.0f, 0.0f}) * 0.7072135785007072f;
        const float dx = float(cur.x - prev.x), dy = float(cur.y - prev.y);
        const float px = float(cur.x - press.x), py = float(cur.y - press.y);
        const bool vertical = std::abs(px) < std::abs(py);
        if (gIniInfo.WorldGround == 0) {
            if (option.ctrlKey) {
                m = MPoint{0.0f, 0.0f, v * dx};
            } else if (option.shiftKey) {
                // Built from the whole travel since the press; taking off drag.offset turns it
                // into a step. When the dominant direction flips, this also takes back the move
                // made along the other axis. Pixel rows grow downward, hence the minus on Y.
                m = vertical ? MPoint{0.0f, -v * py, 0.0f} : MPoint{v * px, 0.0f, 0.0f};
                m -= drag.offset;
            } else {
                m = MPoint{v * dx, -v * dy, 0.0f};
            }
        } else {
            // fmod keeps the sign of head, so negative angles are shifted into 0 to 2π, as the
            // sector test below needs.
            float h = std::fmod(scene->head, 2.0f * std::numbers::pi_v<float>);
            if (h < 0.0f)
                h += 2.0f * std::numbers::pi_v<float>;
            if (option.ctrlKey) {
                m = MPoint{0.0f, -v * dy, 0.0f};
            } else if (option.shiftKey) {
                constexpr float q = std::numbers::pi_v<float> / 4.0f;
                // Sectors are 90 degrees wide and centred on 0, 90, 180 and 270 degrees; a heading
                // of 350 degrees falls in sector 0.
                const int sector = (h < q || h >= 7.0f * q) ? 0 : h < 3.0f * q ? 1 : h < 5.0f * q ? 2 : 3;
                if (vertical) {
                    const float L = v * py;
                    // These rows are the free move's rotation at the sector centres: at 90 degrees
                    // the dy part (-sin, 0, cos) is (-1, 0, 0). Change both tables together with
                    // that formula.
                    static const MPoint kVertical[4] = {{0, 0, 1}, {-1, 0, 0}, {0, 0, -1}, {1, 0, 0}};
                    m = kVertical[sector] * L;
                } else {
                    const float L = v * px;
                    static const MPoint kHorizontal[4] = {{1, 0, 0}, {0, 0, 1}, {-1, 0, 0}, {0, 0, -1}};
                    m = kHorizontal[sector] * L;
                }
                m -= drag.offset;
            } else {
                const float c = std::cos(h), s = std::sin(h);
                // Pointer travel is turned by the heading within the ground plane, so Y stays
                // untouched.
                m = MPoint{c * v * dx - s * v * dy, 0.0f, s * v * dx + c * v * dy};
            }
        }
    } else {
        return m;
    }
    return ConstrainToAxes(drag, option, m, 0);
}

MPoint ComputeDragScale(const ViewContext& view, const EditOption& option)
{
    // Travel since the last event only, so factors multiply over a drag; dy is positive upward.
    const int dx = view.curPoint.x - view.prevPoint.x;
    const int dy = view.prevPoint.y - view.curPoint.y;
    if (option.shiftKey) {
        const float s = ScaleStep(std::abs(dx) > std::abs(dy) ? dx : dy);
        return MPoint{s, s, s};
    }
    if (option.rightButton)
        return MPoint{1.0f, 1.0f, option.axisZ ? ScaleStep(dx) : 1.0f};
    if (option.ctrlKey) {
        // The axis is chosen by travel since the press, which keeps it steady, while the factor
        // comes from this event alone. A tie scales Y.
        if (std::abs(view.curPoint.x - view.pressPoint.x) > std::abs(view.pressPoint.y - view.curPoint.y))
            return MPoint{option.axisX ? ScaleStep(dx) : 1.0f, 1.0f, 1.0f};
        return MPoint{1.0f, option.axisY ? ScaleStep(dy) : 1.0f, 1.0f};
    }
    return MPoint{option.axisX ? ScaleStep(dx) : 1.0f, option.axisY ? ScaleStep(dy) : 1.0f, 1.0f};
}
