/*
 * Derives a mesh line interval from the grid size by repeated addition.
 */
#include "app/grid_interval.h"

bool AutoMeshInterval(float gridSize, float& interval)
{
    // Written as a negation so that NaN is refused as well; adding 0 would never end the loop.
    if (!(gridSize > 0.0f))
        return false;
    float sum = 0.0f;
    while (sum < 50.0f)
        sum += gridSize;
    interval = sum;
    return true;
}
