#pragma once
// MCoordinateList: the distinct UV pairs of one object in the order of their
// first appearance, and per face corner the index of its pair. Pairs are
// equal when both floats compare equal; a hash on the pair keeps the build
// linear however the UVs are ordered.
#include <cstdint>
#include <vector>

#include "foundation/point.h"

class MObject;

class MCoordinateList {
public:
    explicit MCoordinateList(const MObject* object);

    // False when memory was short; the tables are then empty.
    bool IsBuilt() const { return built; }

    std::vector<MCoordinate> coordinates;
    // Four per face slot; entries past a face's corner count are not set.
    std::vector<int32_t> indices;
    int count = 0;

private:
    bool Build(const MObject* object);

    bool built = false;
};
