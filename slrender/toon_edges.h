#pragma once
// The toon outlines: strokes drawn into an image's mask where the nearest
// surface's normal or depth changes sharply or where a surface meets the
// empty background. The strengths are found per pixel, then every output
// row gathers the strokes that reach it, so rows run on any number of
// workers with the same result.
class MSLRenderingImage;

// Rewrites the whole mask (0 or 255) from normal and depth; radius is the
// stroke radius of a full-strength edge in image pixels. workerCount 0: one
// per core. Always true.
bool MakeToonEdgeMask(MSLRenderingImage* image, float normalLow, float normalHigh, float depthLow,
                      float depthHigh, float radius, int workerCount = 0);
