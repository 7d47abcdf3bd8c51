#pragma once
// The software view renderer (renderer kind 2): draws a pane through the
// rasterizer library's one frame buffer, faces lit on the processor and
// Z-buffered, and copies the frame to the pane's blit target.
#include "rasterizer/zrrend.h"

class MDocument;

namespace RendZRR {

// Draws the document's current scene at its size; bitsPerPixel 0 takes the
// setting ZRRBpp. A pane of zero size leaves the target as it was.
void Render(const ZrrBlitTarget* target, MDocument* doc, int drawFlags, int bitsPerPixel);

} // namespace RendZRR
