#pragma once
// The supersample resolve: a box filter over k x k blocks of the work image
// into the final image, averaging colour weighted by alpha, alpha, the
// normals, the nearest depth and the edge mask.
class MSLRenderingImage;

// k = work width / final width; below 2 the work image is the final one and
// nothing changes. final must be allocated at the work size divided by k.
// Rows run on workerCount workers (0: one per core). Always true.
bool ResolveRenderingImage(const MSLRenderingImage& work, MSLRenderingImage& final, int workerCount = 0);
