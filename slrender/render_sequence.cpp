/*
 * Runs one complete render: it prepares the view and the images, renders into the work image, adds
 * toon outlines and resolves the result. The outlines must precede the resolve, which reads the
 * work image. On success both images are kept, so the last two steps can also be called on their
 * own; a failed step clears both.
 */
#include "slrender/render_sequence.h"

#include <cstring>
#include <new>

#include "model/document.h"
#include "slrender/renderer.h"
#include "slrender/rendering_image.h"
#include "slrender/resolve.h"
#include "slrender/toon_edges.h"

void MSLRenderImages::DropWorkImage()
{
    // Without anti-aliasing both pointers name one object, which Clear deletes through image.
    if (workImage != image)
        delete workImage;
    workImage = nullptr;
}

void MSLRenderImages::Clear()
{
    // Must come first, since it compares workImage with an image pointer that is still valid.
    DropWorkImage();
    delete image;
    image = nullptr;
}

bool RenderImage(MSLRenderImages& images, MDocument* document, int view, int width, int height,
                 const MSLRenderOptions& options)
{
    images.DropWorkImage();
    // Comes before the renderer is constructed, because its constructor picks up the document's
    // current scene.
    document->setCurrentView(view);
    const int k = options.antiAlias ? 2 : 1;
    document->initSceneSize(width * k, height * k);
    if (!images.image)
        images.image = new MSLRenderingImage;
    if (k == 1) {
        images.workImage = images.image;
    } else {
        // The final image is allocated before the render, so a shortage shows up before the long
        // work. Render allocates the work image itself.
        if (!images.image->Allocate(width, height)) {
            images.Clear();
            return false;
        }
        images.workImage = new MSLRenderingImage;
    }
    MSLRenderer renderer(document);
    renderer.toon = options.toonEdge;
    renderer.workerCount = options.workerCount;
    bool ok = renderer.Render(images.workImage, width * k, height * k, nullptr, nullptr);
    try {
        ok = ok && (!options.toonEdge || ApplyToonEdges(images, options)) && ResolveImage(images, options);
    } catch (const std::bad_alloc&) {
        ok = false;
    }
    if (!ok)
        images.Clear();
    return ok;
}

bool ApplyToonEdges(MSLRenderImages& images, const MSLRenderOptions& options)
{
    if (!images.image || !images.workImage)
        return false;
    MSLRenderingImage& work = *images.workImage;
    if (options.toonEdge) {
        const int k = images.image->width > 0 ? work.width / images.image->width : 1;
        // Half the diameter, scaled to work pixels: width 3 at k = 2 gives 2 * 1.5 = 3.
        MakeToonEdgeMask(&work, 0.25f, 0.5f, 10.0f, 50.0f, float(k) * (options.toonEdgeWidth * 0.5f),
                         options.workerCount);
    } else if (work.mask) {
        std::memset(work.mask, 0, size_t(work.width) * size_t(work.height));
    }
    return true;
}

bool ResolveImage(MSLRenderImages& images, const MSLRenderOptions& options)
{
    if (!images.image || !images.workImage)
        return false;
    return ResolveRenderingImage(*images.workImage, *images.image, options.workerCount);
}
