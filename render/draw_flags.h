#pragma once
// The draw flags: one word the main window builds for every pane draw and
// hands, through the current tool and the per-draw callback, to the pane's
// renderer. Objects add and remove bits of their own (renderFlagsOn/Off).
#include <cstdint>

inline constexpr int kDrawVertex = 0x00000001;
inline constexpr int kDrawEdge = 0x00000002;
inline constexpr int kDrawFace = 0x00000004;
// Simple display: patch objects by their control polygons, metaballs by
// their proxy meshes, no mirror and no lathe companion.
inline constexpr int kDrawSimplePatch = 0x00000010;
inline constexpr int kDrawSimpleBlob = 0x00000020;
inline constexpr int kDrawSimpleMirror = 0x00000040;
inline constexpr int kDrawSimpleLathe = 0x00000080;
// Other objects' vertices and edges in ColorUnactive.
inline constexpr int kDrawUncurrentDark = 0x00004000;
// Temporary objects and text labels.
inline constexpr int kDrawTemp = 0x00008000;
// Faces lit by their material's shader instead of the preview shading.
inline constexpr int kDrawPrecise = 0x00010000;
inline constexpr int kDrawTexture = 0x00020000;
inline constexpr int kDrawSmooth = 0x00040000;
inline constexpr int kDrawFrontOnly = 0x00080000;
// Only the current object draws faces.
inline constexpr int kDrawFaceCurrent = 0x00100000;
// Other objects show only their selected vertices and edges.
inline constexpr int kDrawUncurrentHidden = 0x00200000;
// Vertices and edges drawn over the faces, without depth test.
inline constexpr int kDrawOverwriteFace = 0x00400000;
// Faces drawn without depth test.
inline constexpr int kDrawFaceNoDepth = 0x00800000;
// Either bit: only selected vertices and edges; set together.
inline constexpr int kDrawSelectOnly = 0x03000000;
inline constexpr int kDrawMeshXY = 0x04000000;
inline constexpr int kDrawMeshYZ = 0x08000000;
inline constexpr int kDrawMeshZX = 0x10000000;
inline constexpr int kDrawAxis = 0x40000000;
inline constexpr int kDrawBackImage = static_cast<int>(0x80000000u);

// The bias that lets edges and vertex marks win the depth test against the
// faces they lie on.
inline constexpr float kLineDepthBias = 0.00012f;
