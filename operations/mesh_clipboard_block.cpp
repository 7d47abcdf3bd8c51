/*
 * Converts a mesh to and from the flat clipboard block. The writer computes the whole layout
 * first, allocates the block once, zero-filled, and then stores each part at its offset. The
 * reader loads the same eleven header fields, checks them against the size of the data, and only
 * then follows the offsets to names, vertices and faces. Both go through the little Put and Get
 * helpers, and the record offsets written as numbers in the two functions must be changed
 * together.
 */
#include "operations/mesh_clipboard_block.h"

#include <algorithm>
#include <cstring>

#include "model/mesh_records.h"
#include "model/object.h"
#include "platform/codepage.h"

namespace {

// Writes the lowest byte first on any machine: 44 becomes 2C 00 00 00 and -1 becomes four FF
// bytes. The address need not be aligned.
void PutI32(uint8_t* at, int32_t value)
{
    const uint32_t u = uint32_t(value);
    at[0] = uint8_t(u);
    at[1] = uint8_t(u >> 8);
    at[2] = uint8_t(u >> 16);
    at[3] = uint8_t(u >> 24);
}

void PutU32(uint8_t* at, uint32_t value)
{
    PutI32(at, int32_t(value));
}

void PutF32(uint8_t* at, float value)
{
    // The bit pattern is copied, not converted, so the float comes back exactly; 1.0f is stored as
    // 00 00 80 3F.
    uint32_t u;
    std::memcpy(&u, &value, sizeof u);
    PutU32(at, u);
}

int32_t GetI32(const uint8_t* at)
{
    // Each byte is widened to unsigned before the shift, as a top byte of 80 or more would
    // overflow a signed int.
    return int32_t(uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16 | uint32_t(at[3]) << 24);
}

float GetF32(const uint8_t* at)
{
    const uint32_t u = uint32_t(GetI32(at));
    float value;
    std::memcpy(&value, &u, sizeof value);
    return value;
}

// Used both to size the name part and to fill it, so the two passes agree on every cut.
size_t NameLength(const std::string& name)
{
    return CutOnCharBoundary(name.c_str(), std::min(name.size(), ClipboardMeshHeader::kMaterialNameBytes));
}

// The part [offset, offset + bytes) lies inside a block of size bytes.
bool PartInside(int32_t offset, int32_t bytes, size_t size)
{
    // The sum is taken in 64 bits, since two large 32-bit values could wrap and seem to fit.
    // Offset 44 with 96 bytes fits a block of 140 but not one of 139.
    return offset >= 0 && bytes >= 0 && uint64_t(offset) + uint64_t(bytes) <= size;
}

} // namespace

std::vector<uint8_t> WriteClipboardMesh(const MObject& mesh, const std::vector<std::string>& materialNames)
{
    ClipboardMeshHeader h;
    // The parts follow each other without gaps. Three vertices and one face put the vertices at
    // 44, the faces at 44 + 96 = 140 and the names at 140 + 120 = 260; a single name "mat" adds 4
    // bytes, for 264 in all.
    h.vertexCount = mesh.vertexSlots;
    h.vertexBytes = ClipboardMeshHeader::kVertexRecordSize * h.vertexCount;
    h.vertexOffset = ClipboardMeshHeader::kSize;
    h.faceCount = mesh.faceSlots;
    h.faceBytes = ClipboardMeshHeader::kFaceRecordSize * h.faceCount;
    h.faceOffset = h.vertexOffset + h.vertexBytes;
    h.materialOffset = h.faceOffset + h.faceBytes;
    h.materialCount = int32_t(materialNames.size());
    for (const std::string& name : materialNames)
        h.materialBytes += int32_t(NameLength(name) + 1);

    std::vector<uint8_t> block(size_t(h.materialOffset) + size_t(h.materialBytes), 0);
    // This order is the file order of the header and must match the list in ReadClipboardMesh.
    // Eleven fields of 4 bytes make up kSize, 44.
    const int32_t fields[11] = {h.headerSize,  h.version,        h.vertexOffset,   h.vertexBytes,
                                h.vertexCount, h.faceOffset,     h.faceBytes,      h.faceCount,
                                h.materialOffset, h.materialBytes, h.materialCount};
    for (int i = 0; i < 11; ++i)
        PutI32(&block[size_t(4 * i)], fields[i]);

    for (int i = 0; i < h.vertexCount; ++i) {
        const MVertex& v = mesh.vertices[i];
        uint8_t* at = &block[size_t(h.vertexOffset) + size_t(i) * ClipboardMeshHeader::kVertexRecordSize];
        PutI32(at, i + 1);
        PutI32(at + 4, v.refCount);
        PutF32(at + 8, v.pos.x);
        PutF32(at + 12, v.pos.y);
        PutF32(at + 16, v.pos.z);
        PutF32(at + 20, v.weight);
        at[24] = v.hidden;
        at[25] = v.fixed;
        at[27] = 1;
    }
    for (int i = 0; i < h.faceCount; ++i) {
        const MFace& f = mesh.faces[i];
        uint8_t* at = &block[size_t(h.faceOffset) + size_t(i) * ClipboardMeshHeader::kFaceRecordSize];
        PutI32(at, i + 1);
        PutI32(at + 4, f.numVertex);
        for (int c = 0; c < 4; ++c) {
            // A triangle's fourth corner is written as zeros, so whatever the unused array entries
            // hold stays out of the block.
            const bool used = c < f.numVertex;
            PutI32(at + 8 + 4 * c, used ? f.index[c] : 0);
            PutI32(at + 24 + 8 * c, -1);
            PutF32(at + 56 + 8 * c, used ? f.uv[c].u : 0.0f);
            PutF32(at + 60 + 8 * c, used ? f.uv[c].v : 0.0f);
            PutU32(at + 88 + 4 * c, 0xFFFFFFFFu);
        }
        PutI32(at + 104, f.material);
        at[116] = 1;
    }
    uint8_t* name = &block[size_t(h.materialOffset)];
    for (const std::string& text : materialNames) {
        const size_t n = NameLength(text);
        std::memcpy(name, text.data(), n);
        // The skipped byte is the name's NUL, already there from the zero fill. An empty name
        // takes just that byte, which keeps the slot numbering.
        name += n + 1;
    }
    return block;
}

bool ReadClipboardMesh(const uint8_t* data, size_t size, ClipboardMesh* out)
{
    if (!data || size < size_t(ClipboardMeshHeader::kSize))
        return false;
    // Results go straight into out, so after a false return it may be partly filled and must not
    // be used.
    ClipboardMeshHeader& h = out->header;
    int32_t* fields[11] = {&h.headerSize,  &h.version,        &h.vertexOffset,   &h.vertexBytes,
                           &h.vertexCount, &h.faceOffset,     &h.faceBytes,      &h.faceCount,
                           &h.materialOffset, &h.materialBytes, &h.materialCount};
    for (int i = 0; i < 11; ++i)
        *fields[i] = GetI32(data + 4 * i);

    if (h.headerSize != ClipboardMeshHeader::kSize && h.version != ClipboardMeshHeader::kVersion)
        return false;
    if (h.headerSize < 0 || uint64_t(h.headerSize) > size)
        return false;
    if (h.vertexCount < 0 || h.faceCount < 0 || h.materialCount < 0)
        return false;
    // Multiplied in 64 bits: 134217728 vertices of 32 bytes would wrap to 0 in 32 bits and agree
    // with a vertexBytes of 0.
    if (int64_t(h.vertexBytes) != int64_t(ClipboardMeshHeader::kVertexRecordSize) * h.vertexCount ||
        int64_t(h.faceBytes) != int64_t(ClipboardMeshHeader::kFaceRecordSize) * h.faceCount)
        return false;
    if (!PartInside(h.vertexOffset, h.vertexBytes, size) || !PartInside(h.faceOffset, h.faceBytes, size) ||
        !PartInside(h.materialOffset, h.materialBytes, size))
        return false;

    // Every name ends inside the material part; each takes a byte at least,
    // so the count is bounded by the part before anything is stored.
    if (h.materialCount > h.materialBytes)
        return false;
    const char* name = reinterpret_cast<const char*>(data + h.materialOffset);
    const char* end = name + h.materialBytes;
    out->materialNames.clear();
    out->materialNames.reserve(size_t(h.materialCount));
    for (int32_t k = 0; k < h.materialCount; ++k) {
        // The search stops at the end of the part. With the bytes "a", NUL, NUL and a count of 3,
        // the third search has no bytes left, finds nothing and the block is refused.
        const void* nul = std::memchr(name, 0, size_t(end - name));
        if (!nul)
            return false;
        const char* stop = static_cast<const char*>(nul);
        out->materialNames.emplace_back(name, stop);
        name = stop + 1;
    }

    out->vertices.resize(size_t(h.vertexCount));
    for (int32_t i = 0; i < h.vertexCount; ++i) {
        const uint8_t* at = data + h.vertexOffset + size_t(i) * ClipboardMeshHeader::kVertexRecordSize;
        // The first 8 bytes, the number and the reference count, are not taken over.
        out->vertices[size_t(i)] = {GetF32(at + 8), GetF32(at + 12), GetF32(at + 16), GetF32(at + 20), at[24], at[25]};
    }
    out->faces.resize(size_t(h.faceCount));
    for (int32_t i = 0; i < h.faceCount; ++i) {
        const uint8_t* at = data + h.faceOffset + size_t(i) * ClipboardMeshHeader::kFaceRecordSize;
        ClipboardMeshFace& f = out->faces[size_t(i)];
        f.count = GetI32(at + 4);
        for (int c = 0; c < 4; ++c) {
            f.index[c] = GetI32(at + 8 + 4 * c);
            // UVs are stored in pairs, u then v for each corner: corner 0 at 56 and 60, corner 3
            // at 80 and 84.
            f.u[c] = GetF32(at + 56 + 8 * c);
            f.v[c] = GetF32(at + 60 + 8 * c);
        }
        f.material = GetI32(at + 104);
        f.hidden = at[108];
        f.fixed = at[109];
    }
    return true;
}
