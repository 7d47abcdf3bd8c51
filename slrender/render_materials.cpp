/*
 * Gathers the materials used by a rendering map's triangles before sampling, and interpolates
 * their texture images. Build calls Add for each triangle, which looks a material up only at its
 * first use; Get then reads the table without any check, so it takes only indices that Build has
 * seen. The image bits are borrowed from the document's mappings, which must outlive the table's
 * use.
 */
#include "slrender/render_materials.h"

#include <cmath>

#include "image/dib_stream.h"
#include "model/document.h"
#include "model/mapping.h"
#include "model/material.h"
#include "slrender/render_object.h"
#include "slrender/rendering_map.h"

namespace {

// A map is sampled only through an image of the depth the pass reads.
MSLTextureImage ImageOf(const MDocument& document, const std::wstring& name, int index, int bitCount)
{
    MSLTextureImage image;
    if (name.empty())
        return image;
    const MMapping* mapping = document.getMapping(index);
    const DibStream* dib = mapping ? mapping->dib : nullptr;
    if (!dib || !dib->header || !dib->HasBits() || dib->GetBitCount() != bitCount)
        return image;
    image.bits = dib->GetBits();
    image.width = dib->GetWidth();
    image.height = dib->GetHeight();
    image.stride = dib->GetStride();
    image.topDown = dib->IsTopDown();
    return image;
}

// Indices below this (and -1) are kept in a plain array.
constexpr int32_t kDenseLimit = 4096;

} // namespace

void MSLMaterialTable::Build(MDocument* document, const MSLRenderingMap& map)
{
    for (const MSLRenderObject* object : map.objects) {
        for (const MSLRenderTriangle* t : object->triangles)
            Add(document, t->material);
    }
}

void MSLMaterialTable::Add(MDocument* document, int32_t index)
{
    const bool isDense = index >= -1 && index < kDenseLimit;
    if (isDense) {
        // The shift by one gives index -1 slot 0.
        const size_t slot = size_t(index + 1);
        // known tells a filled slot from the gaps resize leaves: adding 5 first makes slots 0 to
        // 6, and only 6 is known.
        if (slot < known.size() && known[slot])
            return;
    } else if (sparse.count(index)) {
        return;
    }
    MSLRenderMaterial entry;
    const MMaterial* material = document->getMaterial(index, true);
    entry.material = material ? material : &MSLDefaultMaterial();
    entry.texture = ImageOf(*document, entry.material->textureName, entry.material->textureMapping, 32);
    entry.alpha = ImageOf(*document, entry.material->alphaName, entry.material->alphaMapping, 8);
    if (isDense) {
        const size_t slot = size_t(index + 1);
        if (slot >= dense.size()) {
            dense.resize(slot + 1);
            known.resize(slot + 1);
        }
        dense[slot] = entry;
        known[slot] = 1;
    } else {
        sparse[index] = entry;
    }
}

const MSLRenderMaterial& MSLMaterialTable::Get(int32_t index) const
{
    if (index >= -1 && index < kDenseLimit)
        return dense[size_t(index + 1)];
    return sparse.find(index)->second;
}

// Blends the four pixels around the point, giving 0 to 255 rather than 0 to 1. u and v are
// expected from 0 to 1 and the image must not be empty. The right and lower neighbours wrap round:
// at width 4, u = 0.9 gives X = 3.6, so column 3 counts 0.4 and column 0 counts 0.6.
float SampleTexture(const MSLTextureImage& image, int channels, int channel, float u, float v)
{
    // A coordinate that is not a number (a damaged UV) would index far
    // outside the image.
    if (!std::isfinite(u))
        u = 0.0f;
    if (!std::isfinite(v))
        v = 0.0f;
    const float X = u * float(image.width);
    const float Y = v * float(image.height);
    // u just below 1 can round X up to the width.
    int x0 = int(X);
    int y0 = int(Y);
    if (x0 >= image.width)
        x0 = image.width - 1;
    if (y0 >= image.height)
        y0 = image.height - 1;
    const int x1 = (x0 + 1) % image.width;
    const int y1 = (y0 + 1) % image.height;
    // Taken after the clamp, so an X rounded up to the width gives fx = 1 and the sample lies
    // wholly on column 0, as the wrap demands.
    const float fx = X - float(x0);
    const float fy = Y - float(y0);
    const uint8_t* row0 = image.Row(y0);
    const uint8_t* row1 = image.Row(y1);
    const float p00 = row0[x0 * channels + channel];
    const float p10 = row0[x1 * channels + channel];
    const float p01 = row1[x0 * channels + channel];
    const float p11 = row1[x1 * channels + channel];
    return (p00 * (1.0f - fx) + fx * p10) * (1.0f - fy) + fy * (p01 * (1.0f - fx) + fx * p11);
}
