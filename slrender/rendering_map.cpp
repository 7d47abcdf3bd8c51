/*
 * Sorts the triangles of the document's objects by screen row, so that a renderer row finds its
 * candidates with one lookup. Build makes a render object from each object it visits and files the
 * triangles under the rows their clipped boxes span; GetItemArray returns one row's list. The map
 * owns the render objects, and the cells only point into them. The shading hook and the default
 * material are kept here too.
 */
#include "slrender/rendering_map.h"

#include <memory>
#include <new>

#include "model/document.h"
#include "model/document_selection.h"
#include "model/material.h"
#include "model/object.h"
#include "slrender/render_object.h"
#include "slrender/renderer.h"

namespace {

// Mirror, patch and lathe.
constexpr int kFreezeKinds = 7;

} // namespace

// The cast truncates, so the half is added away from zero: 2.5 gives 3 and -2.5 gives -3. Filing
// and lookup both use this function and therefore agree on the row.
int32_t RoundRow(float y)
{
    return int32_t(y >= 0.0f ? y + 0.5f : y - 0.5f);
}

MSLRenderingMap::~MSLRenderingMap()
{
    for (MSLRenderObject* object : objects)
        delete object;
}

bool MSLRenderingMap::Build(MDocument* doc, const MBoundingBox& clip)
{
    document = doc;
    scene = doc->currentScene;
    x0 = x1 = 0;
    y0 = RoundRow(clip.min.y);
    y1 = RoundRow(clip.max.y);
    // There is a single column, so a cell index is just the row offset. Both end rows count: -240
    // to 240 makes 481 rows.
    columns = x1 - x0 + 1;
    rows = y1 - y0 + 1;
    try {
        cells.resize(size_t(columns) * size_t(rows > 0 ? rows : 0));
        for (MObjectIterator it(doc, 2); !it.IsEnd(); it.Advance()) {
            MObject* source = it.GetObject();
            std::unique_ptr<MObject> copy;
            if (source->CanFreeze(kFreezeKinds)) {
                // Freezing works on a clone, which leaves the document's own object as it was. The
                // clone lasts for this iteration only, which is enough because Build copies what
                // it needs.
                copy.reset(source->Clone());
                // A copy frozen only half-way would render a shape the user
                // never sees: treat it like a copy that could not be made.
                if (!copy || !copy->Freeze(kFreezeKinds))
                    return false;
            }
            MObject* rendered = copy ? copy.get() : source;
            rendered->ApplyMaterialProjection();
            auto renderObject = std::make_unique<MSLRenderObject>();
            if (!renderObject->Build(scene, rendered, it.index, clip))
                return false;
            if (renderObject->triangles.empty())
                continue;
            // Pushed before release, so the unique_ptr still frees the object if the vector cannot
            // grow.
            objects.push_back(renderObject.get());
            MSLRenderObject* filed = renderObject.release();
            for (MSLRenderTriangle* t : filed->triangles) {
                const MBoundingBox& box = t->box;
                if (!box.IsValid() || box.max.x < clip.min.x || box.min.x > clip.max.x)
                    continue;
                const int32_t last = RoundRow(box.max.y);
                // The box was cut to the clip box, so r stays within y0 to y1 and needs no range
                // check.
                for (int32_t r = RoundRow(box.min.y); r <= last; ++r)
                    cells[size_t(r - y0) * size_t(columns)].push_back({t});
            }
        }
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

MSLRenderingMapItemArray* MSLRenderingMap::GetItemArray(const MPoint& screen)
{
    const int32_t r = RoundRow(screen.y);
    if (r < y0 || r > y1)
        return nullptr;
    return &cells[size_t(r - y0) * size_t(columns)];
}

bool ToonShadingCallback(float* value, void* renderer)
{
    if (!static_cast<const MSLRenderer*>(renderer)->toon)
        return true;
    // Two lit steps: 0.7 becomes 1, while 0.5 and 0.2 become 0.5. Zero and below stay unchanged.
    if (*value > 0.5f)
        *value = 1.0f;
    else if (*value > 0.0f)
        *value = 0.5f;
    return true;
}

const MMaterial& MSLDefaultMaterial()
{
    // Built on the first call and kept until the program ends, so references to it stay valid.
    static const MMaterial material;
    return material;
}
