#pragma once
// MSLRenderer: the offline scanline renderer. It turns the document, as its
// current scene sees it, into an MSLRenderingImage: for every pixel the
// fragments of the triangles covering it are taken from front to back,
// shaded through their materials and composited until the pixel is opaque,
// and the nearest surface's normal and depth are kept for the toon edges.
// Rows are rendered by one worker per core, each pixel as one thread would.
#include "slrender/rendering_image.h"

class MDocument;
class MScene;
struct RECT;

// done rows of total; false cancels the render.
using RenderProgressCallback = bool (*)(int done, int total, void* user);

struct RenderProgress {
    RenderProgressCallback callback = nullptr;
    void* user = nullptr;
};

class MSLRenderer {
public:
    // Takes the document's current scene.
    explicit MSLRenderer(MDocument* document);
    virtual ~MSLRenderer() = default;

    // Sizes the scene to the width x height frame and renders rect of it
    // (null: the whole frame; right and bottom exclusive) into image, which
    // takes the rectangle's size. progress, when given, is called on this
    // thread before each row is handed out and once after the last. False
    // when the image cannot be allocated (it is then empty), the map cannot
    // be built (the image stays zero) or the callback cancels (the rows
    // before the cancelled one are written, the rest stay zero).
    bool Render(MSLRenderingImage* image, int width, int height, const RECT* rect,
                RenderProgress* progress);

    MDocument* document;
    MScene* scene;
    // Cel lighting through the shading hook.
    bool toon = false;
    // Rendering threads; 0 for one per core.
    int workerCount = 0;
};
