#pragma once
// MExportObject: a read-only view of one object for writers whose files
// keep one UV and colour per vertex: each distinct pair of vertex and UV (or
// each used vertex, without splitByUV) becomes one output vertex, numbered
// in the order faces first use it.
#include <cstdint>
#include <vector>

#include "foundation/point.h"

class MObject;

struct MExportFace {
    // Copied from the face; 0 for a deleted one.
    int32_t numVertex;
    // Only the first numVertex entries are set.
    int32_t index[4];
    // -1 none.
    int32_t material;
};

struct MExportVertex {
    MPoint pos;
    float u, v;
    // The packed colour of the first face corner that made the vertex.
    uint32_t color;
};

class MExportObject {
public:
    MExportObject(const MObject* object, bool splitByUV);

    // False when memory was short; the tables are then empty.
    bool IsBuilt() const { return built; }

    std::vector<MExportFace> faces;
    std::vector<MExportVertex> vertices;
    int faceCount = 0;
    int vertexCount = 0;

private:
    bool Build(const MObject* object, bool splitByUV);

    bool built = false;
};
