/*
 * Makes terrain in two stages: a random height map in an 8-bit gray image, then a grid mesh whose
 * heights are sampled from such an image. The map is filled by midpoint displacement with
 * shrinking steps and wraps around, so its opposite edges join. The mesh builder accepts any 8-bit
 * map, whatever its size, and hands the new object to its caller. The menu operation takes an
 * object from its dialog, adds it to the document and makes it current.
 */
#include "operations/landscape.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "image/dib_stream.h"
#include "model/document.h"
#include "model/object.h"
#include "tools/edit_callback_info.h"

MLandscapeRandom& GetLandscapeRandom()
{
    // One generator lives for the whole run, so successive maps continue its sequence.
    static MLandscapeTwister random;
    return random;
}

bool GenerateLandscapeFractal(DibStream* map, MLandscapeRandom& random)
{
    constexpr int n = kLandscapeFractalSize;
    map->Clear();
    if (!map->Create(n, n, 8))
        return false;
    map->SetGrayPalette();
    // The mask wraps coordinates, so x + s at the right edge reads column 0 and y - h above the
    // top reads from the bottom. This needs n to be a power of two.
    const auto H = [map](int x, int y) -> uint8_t& { return map->GetRowPtr(y & (n - 1))[x & (n - 1)]; };
    const auto clamp = [](int value) { return uint8_t(std::clamp(value, 0, 255)); };
    for (int y = 0; y < n; ++y)
        std::fill_n(map->GetRowPtr(y), n, uint8_t(0));
    // A single seed is enough: with wrapping, all four corners of the first square are this cell.
    H(0, 0) = 128;
    for (int s = n; s >= 2; s /= 2) {
        const int h = s / 2;
        // Gives 0 to s - 1; subtracting h later centres it. For s = 8 the offset runs from -4 to
        // 3, so finer steps add smaller bumps.
        const auto R = [&random, s] { return int(random.Next() % uint32_t(s)); };
        for (int y = 0; y < n; y += s)
            for (int x = 0; x < n; x += s) {
                const int r = R();
                H(x + h, y + h) = clamp(r + (H(x, y) + H(x + s, y) + H(x, y + s) + H(x + s, y + s)) / 4 - h);
            }
        // Needs the whole centre pass done first, as the edge midpoints also read the centres of
        // neighbouring squares.
        for (int y = 0; y < n; y += s)
            for (int x = 0; x < n; x += s) {
                int r = R();
                H(x + h, y) = clamp(r + (H(x, y) + H(x + s, y) + H(x + h, y + h) + H(x + h, y - h)) / 4 - h);
                r = R();
                H(x, y + h) = clamp(r + (H(x, y) + H(x, y + s) + H(x + h, y + h) + H(x - h, y + h)) / 4 - h);
            }
    }
    return true;
}

namespace {

// Integer part and weight out of 256 of a sample position.
void Split(double position, int last, int* index, int* next, int* weight)
{
    // Position 2.25 gives index 2, next 3 and weight 64. At the last sample, next stays on it and
    // the weight is 0, so nothing past the end is read.
    const double whole = std::floor(position);
    *index = std::clamp(int(whole), 0, last);
    *next = std::min(*index + 1, last);
    *weight = int(std::lround((position - whole) * 256.0));
}

} // namespace

MObject* CreateLandscapeObject(const DibStream* map, const MLandscapeSize& size)
{
    if (!map || !map->HasBits() || map->GetBitCount() != 8 || size.segU < 1 || size.segV < 1)
        return nullptr;
    const int segU = size.segU, segV = size.segV;
    const double du = 1.0 / segU, dv = 1.0 / segV;
    const int W = map->GetWidth(), Hm = map->GetHeight();
    // Held by unique_ptr so the early returns below free the unfinished object.
    auto object = std::make_unique<MObject>();
    object->ResizeVertexBuffer((segU + 1) * (segV + 1), true);
    object->ResizeFaceBuffer(segU * segV, true);
    for (int i = 0; i <= segV; ++i) {
        int iy, iy1, wy;
        // Scaling by Hm - 1 puts the mesh's outer rows on the map's first and last rows.
        Split(i * dv * (Hm - 1), Hm - 1, &iy, &iy1, &wy);
        const uint8_t* row = map->GetRowPtr(iy);
        const uint8_t* below = map->GetRowPtr(iy1);
        for (int j = 0; j <= segU; ++j) {
            int ix, ix1, wx;
            Split(j * du * (W - 1), W - 1, &ix, &ix1, &wx);
            const int top = row[ix] * (256 - wx) + row[ix1] * wx;
            const int bottom = below[ix] * (256 - wx) + below[ix1] * wx;
            // The weights add up to 256 in each direction, so the largest value is 255 * 65536 =
            // 16711680, which fits an int. Dividing by 65536 and 255 turns it into a share of the
            // height from 0 to 1.
            const int v = (256 - wy) * top + wy * bottom;
            const MPoint p{float(du * (size.sizeU * j)), size.height * (float(v) / 65536.0f) * (1.0f / 255.0f),
                           float(dv * (size.sizeV * i))};
            if (object->AddVertex(p) < 0)
                return nullptr;
        }
    }
    // Follows the order in which the vertices were added, row by row: with segU 4, V(1, 2) is 7.
    const auto V = [segU](int i, int j) { return i * (segU + 1) + j; };
    for (int i = 0; i < segV; ++i)
        for (int j = 0; j < segU; ++j) {
            const int f = object->AddFace4(4, V(i, j), V(i, j + 1), V(i + 1, j + 1), V(i + 1, j));
            if (f < 0)
                return nullptr;
            MCoordinate* uv = object->faces[f].uv;
            uv[0] = {float(j * du), float(i * dv)};
            uv[1] = {float((j + 1) * du), float(i * dv)};
            uv[2] = {float((j + 1) * du), float((i + 1) * dv)};
            uv[3] = {float(j * du), float((i + 1) * dv)};
        }
    // Ownership passes to the caller.
    return object.release();
}

void ProcessLandscape::Execute(MDocument* doc, ViewContext*, EditOption*, EditCallbackInfo* info)
{
    // Stays idle until a dialog has been installed.
    if (!dialog)
        return;
    MObject* object = dialog->Ask();
    if (!object)
        return;
    doc->UpdateCurrentUndo(true);
    doc->setUniqueObjectName(object, false);
    const int index = doc->addObject(object, nullptr, false);
    if (index < 0) {
        // The document did not take the object, so it is still ours to delete.
        delete object;
        info->errorFlags |= EditCallbackInfo::kErrorMemory;
        return;
    }
    doc->setCurrentObjectIndex(index);
    info->currentObjectChanged = true;
    info->updateUndo = true;
    info->redrawMask = EditCallbackInfo::kRedrawAll;
}

ProcessLandscape* GetProcessLandscape()
{
    static ProcessLandscape instance;
    return &instance;
}
