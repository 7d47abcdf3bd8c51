/*
 * Collects the UV pairs of an object's face corners into a list without duplicates, plus an index
 * per corner into that list. The constructor runs Build, which looks each pair up in a temporary
 * hash table keyed by the bits of both floats. New pairs are appended in order of first use.
 * Running out of memory leaves an empty list marked as not built, so callers must check that
 * before using it.
 */
#include "formats/export/coordinate_list.h"

#include <bit>
#include <cstring>
#include <new>

#include "model/object.h"

namespace {

// The key of a pair: the bits of both floats, with -0 taken as 0 so that
// pairs that compare equal share one key.
uint64_t PairKey(const MCoordinate& c)
{
    const float u = c.u == 0.0f ? 0.0f : c.u;
    const float v = c.v == 0.0f ? 0.0f : c.v;
    return uint64_t(std::bit_cast<uint32_t>(u)) << 32 | std::bit_cast<uint32_t>(v);
}

// The table position comes from the low bits, which in the raw key belong to v and are zero for
// values such as 0, 0.5 and 1. Mixing lets u and the high bits take part.
uint64_t Mix(uint64_t key)
{
    key ^= key >> 33;
    key *= 0xff51afd7ed558ccdull;
    key ^= key >> 33;
    key *= 0xc4ceb9fe1a85ec53ull;
    return key ^ (key >> 33);
}

} // namespace

MCoordinateList::MCoordinateList(const MObject* object)
{
    try {
        built = Build(object);
    } catch (const std::bad_alloc&) {
        built = false;
    }
    if (!built) {
        // Drops whatever Build had filled in before the allocation failed.
        coordinates = {};
        indices = {};
        count = 0;
    }
}

bool MCoordinateList::Build(const MObject* object)
{
    const int faceCount = object->faceSlots;
    // An object without faces is a success with an empty list.
    if (faceCount == 0)
        return true;
    // Each face has four places, so corner k of face f is at f * 4 + k, and the unused fourth
    // place of a triangle stays 0. Faces must not exceed four corners.
    indices.resize(size_t(faceCount) * 4);
    size_t corners = 0;
    for (int f = 0; f < faceCount; ++f)
        corners += size_t(object->faces[f].numVertex);
    // Open addressing, at most half full; slots hold index + 1, 0 empty.
    size_t size = 16;
    // Doubling keeps the size a power of two, as the mask requires: 20 corners give 64 slots. The
    // spare slots guarantee that probing ends.
    while (size < corners * 2)
        size *= 2;
    std::vector<int32_t> table(size, 0);
    const size_t mask = size - 1;
    for (int f = 0; f < faceCount; ++f) {
        const MFace& face = object->faces[f];
        for (int k = 0; k < face.numVertex; ++k) {
            const MCoordinate uv = face.uv[k];
            const uint64_t key = PairKey(uv);
            size_t at = size_t(Mix(key)) & mask;
            for (;;) {
                const int32_t slot = table[at];
                if (slot == 0) {
                    table[at] = int32_t(coordinates.size()) + 1;
                    indices[size_t(f) * 4 + size_t(k)] = int32_t(coordinates.size());
                    coordinates.push_back(uv);
                    break;
                }
                // Compares keys rather than floats, so a NaN pair matches another with the same
                // bits.
                if (PairKey(coordinates[size_t(slot - 1)]) == key) {
                    indices[size_t(f) * 4 + size_t(k)] = slot - 1;
                    break;
                }
                // Another pair holds this slot, so try the next one, wrapping at the end.
                at = (at + 1) & mask;
            }
        }
    }
    count = int(coordinates.size());
    return true;
}
