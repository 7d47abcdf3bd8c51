#include "formats/export/export_object.h"

#include <new>

#include "model/object.h"

namespace {

// One entry of a vertex's chain: the output vertex made for one UV of it.
struct ChainEntry {
    int32_t output;
    float u, v;
    int32_t next;
};

} // namespace

MExportObject::MExportObject(const MObject* object, bool splitByUV)
{
    try {
        built = Build(object, splitByUV);
    } catch (const std::bad_alloc&) {
        built = false;
    }
    if (!built) {
        faces = {};
        vertices = {};
        faceCount = vertexCount = 0;
    }
}

bool MExportObject::Build(const MObject* object, bool splitByUV)
{
    const int slots = object->vertexSlots;
    faceCount = object->faceSlots;
    faces.resize(size_t(faceCount));
    vertices.reserve(size_t(object->liveVertexCount));
    // Entries below slots are the chain heads of the vertices; each further
    // UV of a vertex appends one entry.
    std::vector<ChainEntry> chain(size_t(slots), ChainEntry{-1, 0.0f, 0.0f, -1});
    for (int f = 0; f < faceCount; ++f) {
        const MFace& face = object->faces[f];
        MExportFace& out = faces[size_t(f)];
        out.numVertex = face.numVertex;
        out.material = face.material;
        for (int k = 0; k < face.numVertex; ++k) {
            const int vertex = face.index[k];
            if (vertex < 0 || vertex >= slots)
                return false;
            const MCoordinate uv = face.uv[k];
            int e = vertex;
            for (;;) {
                ChainEntry& entry = chain[size_t(e)];
                if (entry.output < 0) {
                    entry.output = int32_t(vertices.size());
                    entry.u = uv.u;
                    entry.v = uv.v;
                    vertices.push_back({object->vertices[vertex].pos, uv.u, uv.v, face.color[k]});
                    out.index[k] = entry.output;
                    break;
                }
                if (!splitByUV || (entry.u == uv.u && entry.v == uv.v)) {
                    out.index[k] = entry.output;
                    break;
                }
                if (entry.next < 0) {
                    const int32_t added = int32_t(chain.size());
                    chain[size_t(e)].next = added;
                    chain.push_back({-1, 0.0f, 0.0f, -1});
                }
                e = chain[size_t(e)].next;
            }
        }
    }
    vertexCount = int(vertices.size());
    return true;
}
