#pragma once
// One render as the render dialog runs it: the document's view rendered at
// the picture size (twice it in both directions with anti-aliasing), the toon
// outlines drawn into the render target and the target resolved into the
// final image. Headless, so tests and benchmarks need no window.
class MDocument;
class MSLRenderingImage;

// The final image and the render target: the same object without
// anti-aliasing, a separate image of twice the size with it. Each is deleted
// once.
struct MSLRenderImages {
    MSLRenderImages() = default;
    MSLRenderImages(const MSLRenderImages&) = delete;
    MSLRenderImages& operator=(const MSLRenderImages&) = delete;
    ~MSLRenderImages() { Clear(); }

    // The work image when it is not the final one.
    void DropWorkImage();
    void Clear();

    MSLRenderingImage* image = nullptr;
    MSLRenderingImage* workImage = nullptr;
};

struct MSLRenderOptions {
    bool antiAlias = true;
    // Cel lighting and outlines.
    bool toonEdge = false;
    // Outline diameter in final-image pixels.
    float toonEdgeWidth = 3.0f;
    // 0: one per core.
    int workerCount = 0;
};

// Makes view current, sizes its scene and renders width x height. False,
// with both images deleted, when an image cannot be allocated, the map
// cannot be built or a later step fails.
bool RenderImage(MSLRenderImages& images, MDocument* document, int view, int width, int height,
                 const MSLRenderOptions& options);
// Outlines into the work image's mask with the toon option, a clear mask
// without it. False when either image is missing.
bool ApplyToonEdges(MSLRenderImages& images, const MSLRenderOptions& options);
// The work image resolved into the final image. False when either is missing.
bool ResolveImage(MSLRenderImages& images, const MSLRenderOptions& options);
