#pragma once
// The mesh planes' automatic line interval: the smallest multiple of the
// grid size that is at least 50, summed in single precision as the grid
// dialog shows it (10 gives 50, 15 gives 60, 7 gives 56, 100 gives 100).
// False, interval untouched, for a size of 0 or less.
bool AutoMeshInterval(float gridSize, float& interval);
