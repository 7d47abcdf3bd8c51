#pragma once
// A 64-bit digest of everything an import builds: every vertex and face slot
// (deleted ones too) with its uid, flags and corner data, every vertex's face
// list in order, the object settings a reader sets and the materials. Two
// documents with one digest were built alike, record for record; the tests
// pin the digests of generated models so a faster reader must build what
// the plain one built.
#include <cstdint>
#include <cstring>
#include <string>

#include "model/document.h"
#include "model/material.h"
#include "model/object.h"

class DocumentDigest {
public:
    explicit DocumentDigest(const MDocument& doc)
    {
        Add(doc.objectCount);
        for (int i = 0; i < doc.objectCount; ++i) {
            const MObject* o = doc.objects[i];
            Add(o != nullptr);
            if (o)
                AddObject(*o);
        }
        Add(doc.materialCount);
        for (int i = 0; i < doc.materialCount; ++i)
            if (const MMaterial* m = doc.getMaterial(i, false))
                AddMaterial(*m);
    }

    uint64_t value = 0xcbf29ce484222325ull;

private:
    void Bytes(const void* data, size_t size)
    {
        const auto* b = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i)
            value = (value ^ b[i]) * 0x100000001b3ull;
    }
    template <typename T>
    void Add(const T& v)
    {
        Bytes(&v, sizeof v);
    }
    void Add(const MPoint& p)
    {
        Add(p.x), Add(p.y), Add(p.z);
    }
    void Add(const MCoordinate& c)
    {
        Add(c.u), Add(c.v);
    }
    void Add(const std::wstring& s)
    {
        Add(s.size());
        Bytes(s.data(), s.size() * sizeof(wchar_t));
    }

    void AddObject(const MObject& o)
    {
        Bytes(o.name, std::strlen(o.name));
        Add(o.vertexSlots), Add(o.faceSlots), Add(o.liveVertexCount), Add(o.liveFaceCount);
        Add(o.nextVertexUID), Add(o.nextFaceUID), Add(o.patchType), Add(o.smoothAngle);
        for (int v = 0; v < o.vertexSlots; ++v) {
            const MVertex& r = o.vertices[v];
            Add(r.uid), Add(r.refCount), Add(r.pos), Add(r.weight);
            Add(r.hidden), Add(r.fixed), Add(r.select), Add(r.changed);
            const MRelateFaceForVertex& list = o.faceLists[v];
            Add(list.count);
            Bytes(list.faces(), size_t(list.count) * sizeof(int32_t));
        }
        for (int f = 0; f < o.faceSlots; ++f) {
            const MFace& r = o.faces[f];
            Add(r.uid), Add(r.numVertex), Add(r.material);
            Add(r.hidden), Add(r.fixed), Add(r.select), Add(r.changed);
            for (int k = 0; k < 4; ++k)
                Add(r.index[k]), Add(r.uv[k]), Add(r.color[k]), Add(r.edgeSelect[k]);
        }
    }

    void AddMaterial(const MMaterial& m)
    {
        Bytes(m.name, std::strlen(m.name));
        Add(m.uid), Add(m.changed), Add(m.shader);
        Add(m.textureName), Add(m.alphaName), Add(m.bumpName);
        for (float c : m.color)
            Add(c);
        Add(m.alpha), Add(m.diffuse), Add(m.ambient), Add(m.emissive), Add(m.specular), Add(m.power);
    }
};

inline uint64_t DigestOf(const MDocument& doc)
{
    return DocumentDigest(doc).value;
}
