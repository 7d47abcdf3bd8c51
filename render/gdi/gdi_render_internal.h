#pragma once
// The operations of the GDI renderer's frame, shared by its files.
#include <cstdint>

#include "foundation/point.h"
#include "ui/gui/canvas.h"

class MDocument;
class MObject;
class MScene;
struct MBlobTriangle;

namespace RendGDI {

// The frame being drawn, set at the start of every Render; its flags never
// have faces.
struct RenderGDIInfo {
    TCanvas* target = nullptr;
    MDocument* document = nullptr;
    MScene* scene = nullptr;
    int drawFlags = 0;
};
extern RenderGDIInfo gRenderInfo;

// The drawing limit: pixels and screen coordinates stay within +-2048.
inline constexpr float kLimit = 2048.0f;

// (centre x + round(x), centre y - round(y)); false, with nothing written,
// when the pixel lies outside the limit on either axis.
bool ScreenToPixel(const MPoint& screen, TPoint& pixel);

void RenderBackImage(TCanvas& target, MScene* scene);
void RenderGrid(int flags);
void DrawWorldLine(const MPoint& a, const MPoint& b);
void DrawWorldLineColored(const MPoint& a, const MPoint& b, uint32_t color);
void RenderObject(MObject* object, int index, int flags);
void RenderObjectLine(MObject* object, int index, int flags);
void RenderObjectPoint(MObject* object, int index, int flags);
void RenderBlobs();
void DrawBlobTriangles(MBlobTriangle* triangles, int count, void* user);
void RenderFont();

} // namespace RendGDI
