#pragma once
// The light widget's edits of the document's light table: aiming a light
// from a point on the shaded ball, adding and deleting lights, and the
// colour value the colour dialog shows.
#include <cstdint>

class MDocument;
struct MPoint;

// The direction under (x, y) of a ball widgetWidth wide: a unit vector on the
// front half of the sphere, z negated for a back light. False outside the disc.
bool LightDirectionAt(int widgetWidth, int x, int y, bool back, MPoint* direction);

// A new last light, with what its slot held, becomes current; nothing at 3.
bool AddLight(MDocument& doc, int* currentLight);
// Removes the current light, keeping it in the freed last slot so that adding
// a light brings it back; nothing with one light.
bool DeleteLight(MDocument& doc, int* currentLight);

// Back within the light count, after something else lowered the count.
int ClampedCurrentLight(int currentLight, int lightCount);

// red | green << 8 | blue << 16, each channel c x 255 rounded half away from
// zero and cut to its low byte.
uint32_t LightColorValue(const float color[3]);
void SetLightColorValue(float color[3], uint32_t value);
