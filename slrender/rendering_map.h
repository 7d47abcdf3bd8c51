#pragma once
// MSLRenderingMap: the scene preparation of one offline render. Every visible
// object becomes a render object (a frozen copy for mirror, patch and lathe
// objects), and every triangle is filed under each screen row its box
// touches, so the render pass asks for a row's triangles with one lookup.
// Beside it the two shading services of the renderer: the toon light hook and
// the default material.
#include <cstdint>
#include <vector>

#include "foundation/bounding_box.h"

class MDocument;
class MMaterial;
class MScene;
class MSLRenderObject;
struct MSLRenderTriangle;
struct MPoint;

struct MSLRenderingMapItem {
    // Owned by a render object of the map.
    MSLRenderTriangle* triangle;
};

class MSLRenderingMapItemArray : public std::vector<MSLRenderingMapItem> {};

// A screen y to a row: halves away from zero.
int32_t RoundRow(float y);

class MSLRenderingMap {
public:
    MSLRenderingMap() = default;
    MSLRenderingMap(const MSLRenderingMap&) = delete;
    MSLRenderingMap& operator=(const MSLRenderingMap&) = delete;
    // Deletes the render objects and with them every triangle.
    virtual ~MSLRenderingMap();

    // clip: the screen box of the rectangle to render, depth 0 to 1, made
    // after the scene was sized. Applies the material projections to the
    // objects' UVs (on the document's own objects too). False when memory is
    // short or a frozen copy cannot be made whole; what was built stays until
    // the map is destroyed.
    bool Build(MDocument* document, const MBoundingBox& clip);
    // The cell of the point's rounded y (x and z play no part); null outside
    // the rows.
    MSLRenderingMapItemArray* GetItemArray(const MPoint& screen);

    MDocument* document = nullptr;
    MScene* scene = nullptr;
    // Only render objects with triangles, in document order.
    std::vector<MSLRenderObject*> objects;
    // columns x rows, row after row, ascending screen y.
    std::vector<MSLRenderingMapItemArray> cells;
    int32_t x0 = 0, x1 = 0;
    int32_t y0 = 0, y1 = 0;
    int32_t columns = 0;
    int32_t rows = 0;
};

// The light hook of the render pass; renderer is its MSLRenderer. With the
// toon option a light factor above 0.5 becomes 1, one above 0 becomes 0.5.
// Always true.
bool ToonShadingCallback(float* value, void* renderer);

// The material of triangles whose index yields no document material.
const MMaterial& MSLDefaultMaterial();
