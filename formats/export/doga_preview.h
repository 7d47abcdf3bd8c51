#pragma once
// The DoGA part preview: the merged object of the parts export drawn flat
// shaded in perspective with the rasterizer library, turned by the view
// matrix and zoomed, each face lit from one fixed direction and coloured by
// the DoGA colour table. The dialog's panel and the catalog thumbnail both
// draw through it.
#include "foundation/point.h"

class MDogaParts;
struct ZRMatrix;

// The perspective projection: q = scale × (p − centre), r = q × view; the
// camera stands 3 units in front, size is the picture's scale in pixels.
void ProjectPreviewPoint(MPoint& out, const MPoint& p, const MPoint& centre, const ZRMatrix& view, float scale,
                         float size);

// Draws into a new 24-bit frame buffer of width × height of zrrend, cleared
// to the colour the caller set; the caller frees it with zrrDestroy. False,
// with no buffer made, when the model has no extent.
bool RenderPartPreview(const MDogaParts& parts, int width, int height);
