/*
 * Shrinks the enlarged work image into the final one, one DispatchRows task per final row. A task
 * reads only the k work rows of its own block row and writes only its own final row, so the tasks
 * need no lock and may finish in any order.
 */
#include "slrender/resolve.h"

#include <cmath>

#include "foundation/point.h"
#include "slrender/rendering_image.h"
#include "slrender/row_dispatch.h"

bool ResolveRenderingImage(const MSLRenderingImage& work, MSLRenderingImage& final, int workerCount)
{
    const int k = final.width > 0 ? work.width / final.width : 0;
    // A final width of 0 gives k = 0 and leaves here too, so the divisions by k * k never meet a
    // zero.
    if (k < 2)
        return true;
    const float inverseArea = 1.0f / float(k * k);
    DispatchRows(final.height, RenderWorkerCount(workerCount), nullptr, [&](int i, int) {
        for (int j = 0; j < final.width; ++j) {
            float sumA = 0.0f;
            float sumC[3] = {0.0f, 0.0f, 0.0f};
            MPoint sumN;
            float minDepth = EmptyDepth;
            int sumMask = 0;
            for (int y = i * k; y < i * k + k; ++y) {
                for (int x = j * k; x < j * k + k; ++x) {
                    const float* c = work.rgba + size_t(y) * size_t(work.rgbaStride) + 4 * size_t(x);
                    const float* n = work.normal + size_t(y) * size_t(work.normalStride) + 3 * size_t(x);
                    const size_t p = size_t(y) * size_t(work.width) + size_t(x);
                    sumA += c[3];
                    // Weighting by alpha keeps transparent samples from tinting the result: with k
                    // = 2, one red sample of alpha 1 and three of alpha 0 give pure red at alpha
                    // 0.25.
                    for (int ch = 0; ch < 3; ++ch)
                        sumC[ch] += c[ch] * c[3];
                    sumN += MPoint{n[0], n[1], n[2]};
                    if (work.depth[p] < minDepth)
                        minDepth = work.depth[p];
                    sumMask += work.mask[p];
                }
            }
            float* out = final.rgba + size_t(i) * size_t(final.rgbaStride) + 4 * size_t(j);
            if (sumA > 0.0f) {
                for (int ch = 0; ch < 3; ++ch)
                    out[ch] = sumC[ch] / sumA;
                out[3] = sumA * inverseArea;
            } else {
                out[0] = out[1] = out[2] = out[3] = 0.0f;
            }
            float* n = final.normal + size_t(i) * size_t(final.normalStride) + 3 * size_t(j);
            // Normals that cancel out or are all zero have no direction; they stay zero instead of
            // being divided by a zero length.
            const float lengthSquared = sumN.LengthSquared();
            if (lengthSquared > 0.0f) {
                const float length = std::sqrt(lengthSquared);
                n[0] = sumN.x / length;
                n[1] = sumN.y / length;
                n[2] = sumN.z / length;
            } else {
                n[0] = n[1] = n[2] = 0.0f;
            }
            const size_t q = size_t(i) * size_t(final.width) + size_t(j);
            final.depth[q] = minDepth;
            // Integer division truncates: one sample of 255 among four gives 63.
            final.mask[q] = uint8_t(sumMask / (k * k));
        }
    });
    return true;
}
