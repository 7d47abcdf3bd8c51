/*
 * Renders the document's current scene row by row into an image. Render sizes the scene, derives
 * the clip box, files the triangles in a map and looks up their materials, then hands the rows to
 * workers. RenderRow takes its row's triangles from the map, turns them into spans and composites
 * the covering ones front to back for each pixel. The workers share the pass data for reading,
 * while each has its own RowState and writes only the image rows it was given, so the rows need no
 * locks.
 */
#include "slrender/renderer.h"

#include <cmath>
#include <functional>
#include <new>
#include <vector>

#include "foundation/bounding_box.h"
#include "model/document.h"
#include "model/light.h"
#include "model/material.h"
#include "model/scene.h"
#include "platform/rect.h"
#include "slrender/render_materials.h"
#include "slrender/render_object.h"
#include "slrender/rendering_map.h"
#include "slrender/row_dispatch.h"
#include "slrender/scan_line.h"

namespace {

constexpr int kChunkPixels = 64;
// Coverage that builds up from translucent layers creeps towards 1 without having to reach it.
// Layers of alpha 0.5 give 0.5, 0.75, 0.875 and so on, and the tenth passes this limit with
// 0.99902.
constexpr float kOpaque = 0.999f;

// Into [0, 1): below 0 the fraction plus 1, then 1 or more its fraction.
float WrapCoordinate(float value)
{
    float whole;
    // modf keeps the sign, so -0.25 becomes 0.75.
    if (value < 0.0f)
        value = std::modf(value, &whole) + 1.0f;
    // Not an else: -1.0 becomes exactly 1.0 above and has to be brought to 0 here. NaN fails both
    // tests and passes through to SampleTexture, which handles it.
    if (value >= 1.0f)
        value = std::modf(value, &whole);
    return value;
}

// Everything the rows share; read only while they run.
struct RenderPass {
    const MScene& scene;
    MSLRenderingMap& map;
    const MShadingInfo& shading;
    const MSLMaterialTable& materials;
    MSLRenderingImage& image;
    RECT rect;
};

// A worker's buffers, reused from row to row.
struct RowState {
    // One span per item of the row's cell, in the same order, so an index serves for both.
    std::vector<MSLScanLineInfo> spans;
    // Indices into spans. consumed runs parallel to this list, and consumedList holds positions in
    // it, not span indices.
    std::vector<int> candidates;
    std::vector<uint8_t> consumed;
    std::vector<int> consumedList;
};

void RenderRow(const RenderPass& pass, int r, RowState& state)
{
    const MScene& scene = pass.scene;
    const MPoint rowPoint = scene.PixelToScreen(0, r, 0.0f);
    const MSLRenderingMapItemArray* cell = pass.map.GetItemArray(rowPoint);
    const float y = rowPoint.y;
    // A row without a cell still runs through the pixel loop, which writes zero colour and alpha
    // and EmptyDepth.
    const size_t itemCount = cell ? cell->size() : 0;
    state.spans.resize(itemCount);
    for (size_t i = 0; i < itemCount; ++i)
        state.spans[i].Build((*cell)[i], y);

    const int left = pass.rect.left;
    const int right = pass.rect.right;
    // The image has the size of the rectangle, not of the frame, so rows and columns are taken
    // relative to its top left corner.
    float* rgbaRow = pass.image.rgba + size_t(r - pass.rect.top) * size_t(pass.image.rgbaStride);
    float* normalRow = pass.image.normal + size_t(r - pass.rect.top) * size_t(pass.image.normalStride);
    float* depthRow = pass.image.depth + size_t(r - pass.rect.top) * size_t(pass.image.width);
    int boundary = left;
    for (int c = left; c < right; ++c) {
        const float px = scene.PixelToScreen(c, r, 0.0f).x;
        // Narrows the row's spans to those that touch the next block of pixels, so the search per
        // pixel stays short. A rectangle 150 wide has blocks starting at 0, 64 and 128, the last
        // one ending at 150.
        if (c == boundary) {
            const int e = c + kChunkPixels < right ? c + kChunkPixels : right;
            boundary = e;
            const float xEnd = scene.PixelToScreen(e, r, 0.0f).x;
            state.candidates.clear();
            for (size_t i = 0; i < itemCount; ++i) {
                if (state.spans[i].Overlaps(px, xEnd))
                    state.candidates.push_back(int(i));
            }
            state.consumed.assign(state.candidates.size(), 0);
        }

        float color[3] = {0.0f, 0.0f, 0.0f};
        float A = 0.0f;
        MPoint nearestNormal;
        float nearestDepth = EmptyDepth;
        state.consumedList.clear();
        // Each turn takes the nearest span not yet consumed at this pixel and ends by consuming
        // it, so the loop stops at the latest when the candidates run out.
        while (A < kOpaque) {
            int best = -1;
            float bestW = 0.0f;
            float bestZ = 0.0f;
            // Runs downwards with strict comparisons below, so of two equally near spans the one
            // later in the cell wins.
            for (int k = int(state.candidates.size()) - 1; k >= 0; --k) {
                if (state.consumed[size_t(k)])
                    continue;
                const MSLScanLineInfo& span = state.spans[size_t(state.candidates[size_t(k)])];
                if (!span.Contains(px))
                    continue;
                const float w = span.ClampedW(px);
                // An orthographic view compares interpolated view depth, where smaller is nearer.
                // In perspective the larger w is nearer.
                if (scene.ortho) {
                    const MSLRenderTriangle& t = *(*cell)[size_t(state.candidates[size_t(k)])].triangle;
                    float b[3];
                    span.Weights(px, w, b);
                    const float z = b[0] * t.viewPoints[0].z + b[1] * t.viewPoints[1].z +
                                    b[2] * t.viewPoints[2].z;
                    if (best < 0 || z < bestZ) {
                        best = k;
                        bestZ = z;
                        bestW = w;
                    }
                } else if (best < 0 || w > bestW) {
                    best = k;
                    bestW = w;
                }
            }
            if (best < 0)
                break;

            const size_t spanIndex = size_t(state.candidates[size_t(best)]);
            const MSLRenderTriangle& t = *(*cell)[spanIndex].triangle;
            float b[3];
            state.spans[spanIndex].Weights(px, bestW, b);
            const MPoint position = t.positions[0] * b[0] + t.positions[1] * b[1] + t.positions[2] * b[2];
            float depth = b[0] * t.viewPoints[0].z + b[1] * t.viewPoints[1].z + b[2] * t.viewPoints[2].z;
            MPoint normal = t.normals[0] * b[0] + t.normals[1] * b[1] + t.normals[2] * b[2];
            NormalizeVector3(normal);
            const float u = WrapCoordinate(b[0] * t.uvs[0].x + b[1] * t.uvs[1].x + b[2] * t.uvs[2].x);
            const float v = WrapCoordinate(b[0] * t.uvs[0].y + b[1] * t.uvs[1].y + b[2] * t.uvs[2].y);

            const MSLRenderMaterial& entry = pass.materials.Get(t.material);
            const MMaterial& material = *entry.material;
            // Only the share that the layers in front let through is left for this one: behind A =
            // 0.75 a material of alpha 0.5 adds 0.125.
            float a = (1.0f - A) * material.alpha;
            if (!entry.alpha.IsEmpty())
                a = a * SampleTexture(entry.alpha, 1, 0, u, v) / 255.0f;
            bool added = false;
            if (a > 0.0f) {
                float base[3] = {material.color[0], material.color[1], material.color[2]};
                if (!entry.texture.IsEmpty()) {
                    // Texels are blue, green, red, alpha.
                    base[0] = base[0] * SampleTexture(entry.texture, 4, 2, u, v) / 255.0f;
                    base[1] = base[1] * SampleTexture(entry.texture, 4, 1, u, v) / 255.0f;
                    base[2] = base[2] * SampleTexture(entry.texture, 4, 0, u, v) / 255.0f;
                    a = a * SampleTexture(entry.texture, 4, 3, u, v) / 255.0f;
                }
                if (a > 0.0f) {
                    float out[6];
                    material.Shade(out, &pass.shading, &position, &normal, base);
                    for (int ch = 0; ch < 3; ++ch) {
                        const float shaded = out[ch] + out[3 + ch];
                        // Keeps the colour not premultiplied, as an average weighted by alpha.
                        // White at A = 0.5 followed by an opaque black layer gives (0 * 0.5 + 0.5
                        // * 1) / 1 = 0.5. The test for a above 0 keeps the divisor from being 0.
                        color[ch] = (shaded * a + A * color[ch]) / (a + A);
                    }
                    A = A + a;
                    added = true;
                }
            }
            // A fully transparent fragment must not leave its depth in the image, and EmptyDepth
            // fails the comparisons below.
            if (!added)
                depth = EmptyDepth;

            if (state.consumedList.empty() && depth < nearestDepth) {
                nearestNormal = normal;
                nearestDepth = depth;
            } else if (depth < nearestDepth) {
                nearestDepth = depth;
            }
            state.consumedList.push_back(best);
            state.consumed[size_t(best)] = 1;
        }

        for (float& ch : color) {
            if (ch > 1.0f)
                ch = 1.0f;
        }
        if (A > 1.0f)
            A = 1.0f;
        float* out = rgbaRow + 4 * (c - left);
        // color is red, green, blue, while the image stores blue first.
        out[0] = color[2];
        out[1] = color[1];
        out[2] = color[0];
        out[3] = A;
        float* n = normalRow + 3 * (c - left);
        n[0] = nearestNormal.x;
        n[1] = nearestNormal.y;
        n[2] = nearestNormal.z;
        depthRow[c - left] = nearestDepth;
        // The candidates serve the whole block, so the marks are taken back for the next pixel.
        // Only the entries that were set are touched.
        for (int k : state.consumedList)
            state.consumed[size_t(k)] = 0;
    }
}

} // namespace

MSLRenderer::MSLRenderer(MDocument* doc) : document(doc), scene(doc->currentScene) {}

bool MSLRenderer::Render(MSLRenderingImage* image, int width, int height, const RECT* rectangle,
                         RenderProgress* progress)
{
    const RECT rect = rectangle ? *rectangle : RECT{0, 0, width, height};
    if (!image->Allocate(rect.right - rect.left, rect.bottom - rect.top))
        return false;
    // Must precede the PixelToScreen calls here and in the rows, which depend on the frame size.
    scene->InitSize(width, height);

    MShadingInfo shading(scene);
    document->initShadingInfo(&shading);
    // Installed with or without the toon option; the callback reads the renderer's toon flag and
    // leaves the value alone when it is off.
    shading.lightHook = ToonShadingCallback;
    shading.lightHookUser = this;

    MBoundingBox clip;
    clip.Extend(scene->PixelToScreen(rect.left, rect.top, 0.0f));
    clip.Extend(scene->PixelToScreen(rect.right - 1, rect.top, 0.0f));
    clip.Extend(scene->PixelToScreen(rect.left, rect.bottom, 0.0f));
    clip.Extend(scene->PixelToScreen(rect.right - 1, rect.bottom, 0.0f));
    // The corners above lie at depth 0; this one stretches the box to depth 1, so triangles are
    // not cut down to a flat slab.
    clip.Extend(scene->PixelToScreen(rect.right - 1, rect.bottom, 1.0f));

    MSLRenderingMap map;
    if (!map.Build(document, clip))
        return false;
    MSLMaterialTable materials;
    // Needs the finished map, whose triangles name the material indices to look up.
    materials.Build(document, map);

    const RenderPass pass{*scene, map, shading, materials, *image, rect};
    const int rows = rect.bottom - rect.top;
    const int workers = RenderWorkerCount(workerCount);
    std::vector<RowState> states;
    states.resize(size_t(workers));
    // The worker number selects the buffers, so two rows running at once must not carry the same
    // number.
    const auto renderRow = [&](int row, int worker) { RenderRow(pass, rect.top + row, states[size_t(worker)]); };
    std::function<bool(int)> beforeRow;
    if (progress && progress->callback)
        beforeRow = [&](int row) { return progress->callback(row, rows, progress->user); };
    try {
        if (!DispatchRows(rows, workers, beforeRow, renderRow))
            return false;
    } catch (const std::bad_alloc&) {
        return false;
    }
    if (progress && progress->callback)
        progress->callback(rows, rows, progress->user);
    return true;
}
