#pragma once
// The "Zorvane Object" clipboard block: a header, vertex records, face
// records and the source document's material names, all little-endian with
// no padding. Any program can place a block, so the reader checks every
// offset, size and name against the bytes it was given.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class MObject;

struct ClipboardMeshHeader {
    static constexpr int32_t kSize = 44;
    static constexpr int32_t kVersion = 2;
    static constexpr int32_t kVertexRecordSize = 32;
    static constexpr int32_t kFaceRecordSize = 120;
    // Material names keep at most this many bytes before their NUL.
    static constexpr size_t kMaterialNameBytes = 31;

    int32_t headerSize = kSize;
    int32_t version = kVersion;
    int32_t vertexOffset = 0;
    int32_t vertexBytes = 0;
    int32_t vertexCount = 0;
    int32_t faceOffset = 0;
    int32_t faceBytes = 0;
    int32_t faceCount = 0;
    int32_t materialOffset = 0;
    int32_t materialBytes = 0;
    int32_t materialCount = 0;
};

// What paste takes from a vertex record.
struct ClipboardMeshVertex {
    float x, y, z;
    float weight;
    uint8_t hidden, fixed;
};

// What paste takes from a face record; count 0 marks an empty record.
struct ClipboardMeshFace {
    int32_t count;
    int32_t index[4];
    float u[4], v[4];
    int32_t material;
    uint8_t hidden, fixed;
};

struct ClipboardMesh {
    ClipboardMeshHeader header;
    std::vector<ClipboardMeshVertex> vertices;
    std::vector<ClipboardMeshFace> faces;
    // One per material slot of the source; empty for an empty slot.
    std::vector<std::string> materialNames;
};

// The block of mesh's live vertices and faces, numbered by slot, and the
// names of the source's material slots (empty for an empty slot; longer
// names are cut on a character boundary of the ANSI code page). mesh holds
// no deleted slots.
std::vector<uint8_t> WriteClipboardMesh(const MObject& mesh, const std::vector<std::string>& materialNames);

// False for a block paste must refuse: shorter than its header, of another
// layout (neither header size 44 nor version 2, or record sizes that
// disagree with the counts), with counts or sizes that overflow, parts
// outside the block, or material names not ending inside their part.
// Face records are taken as they stand; their indices are checked by
// whoever builds faces of them.
bool ReadClipboardMesh(const uint8_t* data, size_t size, ClipboardMesh* out);
