#pragma once
// Landscape: a terrain object built from an 8-bit grey height map (a loaded
// picture or a generated fractal) as a regular grid of quads whose heights
// are sampled from the map bilinearly.
#include <cstdint>
#include <random>

#include "operations/process_menu.h"

class DibStream;
class MObject;

// The pseudo-random source of the fractal: non-negative 31-bit draws.
class MLandscapeRandom {
public:
    virtual ~MLandscapeRandom() = default;
    virtual uint32_t Next() = 0;
};

// One generator for the whole run, never reseeded, so every new fractal
// continues the sequence of the one before.
class MLandscapeTwister : public MLandscapeRandom {
public:
    uint32_t Next() override { return uint32_t(generator() >> 1); }

private:
    std::mt19937 generator;
};

MLandscapeRandom& GetLandscapeRandom();

// The size of the object to build.
struct MLandscapeSize {
    float sizeU = 200.0f;
    float sizeV = 200.0f;
    float height = 100.0f;
    int segU = 50;
    int segV = 50;
};

// The dialog as the operation asks it: the new object it built, or null
// when cancelled or without a map. The caller owns the object.
class MLandscapeDialog {
public:
    virtual ~MLandscapeDialog() = default;
    virtual MObject* Ask() = 0;
};

class ProcessLandscape : public ProcessMenu {
public:
    void Execute(MDocument* doc, ViewContext* view, EditOption* option, EditCallbackInfo* info) override;

    // Set by the main window; without one the operation does nothing.
    MLandscapeDialog* dialog = nullptr;
};

ProcessLandscape* GetProcessLandscape();

constexpr int kLandscapeFractalSize = 256;

// Replaces map by a 256 x 256 grey diamond-square fractal that tiles: every
// index wraps; false, map emptied, when memory is short.
bool GenerateLandscapeFractal(DibStream* map, MLandscapeRandom& random);

// A new object from an 8-bit grey map with pixels: x 0..sizeU from the
// picture's left, z 0..sizeV from its top, y 0..height for grey 0..255,
// faces clockwise seen from +Y with UVs over the map. Null without pixels,
// for segments below 1, or when memory is short. The caller owns it.
MObject* CreateLandscapeObject(const DibStream* map, const MLandscapeSize& size);
