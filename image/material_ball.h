#pragma once
// The preview of a material: a sphere lit by one directional light and an
// ambient colour, drawn into a square of a 24-bit DibStream over diagonal
// grey stripes that show through where the material is transparent. A
// texture, an alpha and a bump map may modulate it. The drawing keeps no
// state outside its call, so a worker thread may run it; the caller keeps
// the material, the maps and the bitmap unchanged meanwhile.
class DibStream;
class MMaterial;

// The optional maps; a null map, or one of another depth than named, is
// not used. The offsets shift the map's u and v.
struct BallMaps {
    const DibStream* texture = nullptr;  // 32 bits: blue, green, red, alpha
    float textureU = 0.0f, textureV = 0.0f;
    const DibStream* alpha = nullptr;  // 8 bits
    float alphaU = 0.0f, alphaV = 0.0f;
    const DibStream* bump = nullptr;  // 8 bits: heights
    float bumpU = 0.0f, bumpV = 0.0f;
};

// Called after each finished row i (0 at the top); false stops the drawing.
using BallRowCallback = bool (*)(int row, void* user);

// Draws the square of side min(width, |height|) from the first stored row
// and column of dib (its other pixels are left alone), row i of the square
// in stored row side - 1 - i. lightDirection points towards the light (x
// right, y up, z towards the viewer) and need not be unit length;
// lightColor is the colour of its diffuse light (its highlights stay white,
// as those of the document's lights do); ambient is the ambient colour of
// the shading. Returns false when rowCallback stopped the drawing (the rows
// not yet drawn keep their pixels) and, with nothing drawn, when dib is not
// a 24-bit image with bits or there is no material.
bool DrawMaterialBall(DibStream* dib, const MMaterial* material, const float lightDirection[3],
                      const float lightColor[3], const float ambient[3], const BallMaps* maps,
                      BallRowCallback rowCallback, void* user);
