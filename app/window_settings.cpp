/*
 * Stateless conversions between stored setting numbers and renderer items, plus an inclusive
 * containment test: a window flush with the work area's edges counts as inside. Unknown numbers
 * become defaults, so Render 7 comes back as 1.
 */
#include "app/window_settings.h"

MPersRendererItem PersRendererItemOf(int render)
{
    return render == 2 ? kPersD3D : render == 3 ? kPersOpenGL : kPersZRR;
}

int RenderSettingOf(MPersRendererItem item)
{
    return item == kPersD3D ? 2 : item == kPersOpenGL ? 3 : 1;
}

MOtherRendererItem OtherRendererItemOf(int render3)
{
    switch (render3) {
    case 1:
        return kOtherZRR;
    case 2:
        return kOtherD3D;
    case 3:
        return kOtherOpenGL;
    default:
        return kOtherGDI;
    }
}

int Render3SettingOf(MOtherRendererItem item)
{
    // Right only while the enumerators keep the stored numbering, 0 to 3.
    return static_cast<int>(item);
}

bool IsRectInWorkArea(const MRect& rect, bool hasMonitor, const MRect& workArea)
{
    return hasMonitor && rect.left >= workArea.left && rect.right <= workArea.right &&
           rect.top >= workArea.top && rect.bottom <= workArea.bottom;
}
