#pragma once
// How the settings record's values map onto the main window's choices.

// The perspective pane's renderer items: for the setting Render (1
// software, 2 Direct3D, 3 OpenGL; anything else software) and back.
enum MPersRendererItem { kPersZRR, kPersD3D, kPersOpenGL };
MPersRendererItem PersRendererItemOf(int render);
int RenderSettingOf(MPersRendererItem item);

// The other panes' renderer items: for Render3 (0 lines, 1 software, 2
// Direct3D, 3 OpenGL; anything else lines) and back.
enum MOtherRendererItem { kOtherGDI, kOtherZRR, kOtherD3D, kOtherOpenGL };
MOtherRendererItem OtherRendererItemOf(int render3);
int Render3SettingOf(MOtherRendererItem item);

struct MRect {
    int left = 0, top = 0, right = 0, bottom = 0;
};

// Whether rect lies wholly inside the work area of the monitor that holds
// its top-left corner (workArea; hasMonitor false when no monitor does).
bool IsRectInWorkArea(const MRect& rect, bool hasMonitor, const MRect& workArea);
