#pragma once
// RECT: a pixel rectangle, right and bottom exclusive, as the rendering
// interfaces take it.
#include <cstdint>

struct RECT {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};
