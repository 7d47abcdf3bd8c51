/*
 * Holds the decisions that view renderers have in common: an object's effective flags, the colours
 * of objects, grid and axes, and the conversion of label positions to pixels. Results come from
 * the arguments, the object and the global settings record, which is read anew on each call, so a
 * changed setting takes effect without any reset. The state kept here is a countdown of failing
 * frames, armed by one function and used up by another.
 */
#include "render/view_contract.h"

#include <cmath>
#include <stdexcept>

#include "model/mesh_records.h"
#include "model/object.h"
#include "render/draw_flags.h"
#include "settings/settings_record.h"

namespace {

// Renderers draw on the UI thread only.
int gFailingFrames = 0;

} // namespace

void FailRenderFrames(int frames)
{
    gFailingFrames = frames;
}

void RenderFaultPoint()
{
    // The count drops before the throw, so after FailRenderFrames(2) two calls throw and the third
    // returns. Zero or a negative count disarms the hook.
    if (gFailingFrames <= 0)
        return;
    --gFailingFrames;
    throw std::runtime_error("renderer fault on demand");
}

int FrameObjectFlags(int frameFlags, int index, int currentIndex)
{
    int flags = frameFlags;
    if (index != currentIndex) {
        if (frameFlags & kDrawFaceCurrent)
            flags &= ~kDrawFace;
        if (frameFlags & kDrawUncurrentHidden)
            flags |= kDrawSelectOnly;
    }
    return flags;
}

int ObjectDrawFlags(const MObject* object, int flags)
{
    // Suppression is applied last, so a bit that is both forced and suppressed ends up clear.
    return (flags | object->renderFlagsOn) & ~object->renderFlagsOff;
}

bool UsesUnactiveColor(int flags, int index, int currentIndex)
{
    return (flags & kDrawUncurrentDark) && index >= 0 && index != currentIndex;
}

bool FaceCornersValid(const MFace& face, int vertexSlots)
{
    // At most four corners are read, whatever numVertex says; a face without corners passes.
    for (int k = 0; k < face.numVertex && k < 4; ++k)
        if (face.index[k] < 0 || face.index[k] >= vertexSlots)
            return false;
    return true;
}

void SettingColorToFloat(uint32_t bgr, float rgb[3])
{
    rgb[0] = static_cast<float>(bgr & 0xFF) / 255.0f;
    rgb[1] = static_cast<float>((bgr >> 8) & 0xFF) / 255.0f;
    rgb[2] = static_cast<float>((bgr >> 16) & 0xFF) / 255.0f;
}

uint32_t SettingColorToARGB(uint32_t bgr, uint32_t alpha)
{
    // Swaps the outer bytes and leaves green in place: 0x00332211 with alpha 0xFF becomes
    // 0xFF112233.
    return (alpha << 24) | ((bgr & 0xFF) << 16) | (bgr & 0xFF00) | ((bgr >> 16) & 0xFF);
}

void ObjectLineColor(const MObject* object, int flags, int index, int currentIndex, float rgb[3])
{
    if (UsesUnactiveColor(flags, index, currentIndex))
        SettingColorToFloat(gIniInfo.ColorUnactive, rgb);
    else
        object->GetObjectColor(rgb);
}

int GridPlaneFlag(int plane)
{
    // The order XY, YZ, ZX must match GridPlaneColor and GridPlanePoint. The index is not checked
    // and must be 0 to 2.
    static constexpr int kFlags[kGridPlaneCount] = {kDrawMeshXY, kDrawMeshYZ, kDrawMeshZX};
    return kFlags[plane];
}

uint32_t GridPlaneColor(int plane)
{
    const uint32_t colors[kGridPlaneCount] = {gIniInfo.ColorMeshXY, gIniInfo.ColorMeshYZ,
                                              gIniInfo.ColorMeshZX};
    return colors[plane];
}

MPoint GridPlanePoint(int plane, float u, float v)
{
    switch (plane) {
    case 0:
        return {u, v, 0.0f};
    case 1:
        return {0.0f, u, v};
    default:
        return {v, 0.0f, u};
    }
}

MPoint AxisEnd(int axis)
{
    const float length = gIniInfo.MeshSize2 * 1.2f;
    MPoint end;
    (axis == 0 ? end.x : axis == 1 ? end.y : end.z) = length;
    return end;
}

uint32_t AxisColor(int axis)
{
    const uint32_t colors[3] = {gIniInfo.ColorAxisX, gIniInfo.ColorAxisY, gIniInfo.ColorAxisZ};
    return colors[axis];
}

void LabelPixel(int centerX, int centerY, float x, float y, int pixel[2])
{
    // Labels come from tools and plug-ins: a position far outside the pane
    // must not overflow the conversion.
    const auto toPixel = [](float v) {
        // The limit is tested while the value is still a float, because converting one outside the
        // range of int is undefined.
        const float r = std::nearbyint(v);
        return r > 1e8f ? 100000000 : r < -1e8f ? -100000000 : static_cast<int>(r);
    };
    pixel[0] = centerX + toPixel(x);
    // Label y grows upwards and pixel rows grow downwards: centre 200 with y 30 gives row 170.
    pixel[1] = centerY - toPixel(y);
}

int PointHalfSize()
{
    const float size = gIniInfo.PointSize;
    // Written as a negation so that a size that is not a number also gives 0. A size of 2.9 gives
    // 2, a mark 5 pixels wide.
    if (!(size > 0.0f))
        return 0;
    return size > 64.0f ? 64 : static_cast<int>(size);
}
