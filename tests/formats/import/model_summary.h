#pragma once
// What two readers of one model must agree on: the number of triangles (a
// quad counting two) and the distinct positions that faces use, rounded to
// float precision. Our documents against assimp's scenes (the tests link
// assimp; the program does not).
#include <cmath>
#include <set>
#include <tuple>

#include <gtest/gtest.h>

#include <assimp/Importer.hpp>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include "model/document.h"
#include "model/object.h"

// assimp's own LightWave reader leaks what it builds; those blocks are not
// ours to report. The hook is asked once per binary, so it is defined in
// one test file (lwo_loader_test.cpp).
extern "C" const char* __lsan_default_suppressions();

struct ModelSummary {
    size_t triangles = 0;
    std::set<std::tuple<long, long, long>> positions;
};

inline std::tuple<long, long, long> RoundedPosition(float x, float y, float z)
{
    return {std::lround(x * 1e4f), std::lround(y * 1e4f), std::lround(z * 1e4f)};
}

inline ModelSummary SummariseDocument(const MDocument& doc)
{
    ModelSummary s;
    for (int i = 0; i < doc.objectCount; ++i) {
        const MObject* o = doc.objects[i];
        if (!o)
            continue;
        for (int f = 0; f < o->faceSlots; ++f) {
            const MFace& face = o->faces[f];
            if (face.numVertex < 3)
                continue;
            s.triangles += size_t(face.numVertex - 2);
            for (int k = 0; k < face.numVertex; ++k) {
                const MPoint& p = o->vertices[face.index[k]].pos;
                s.positions.insert(RoundedPosition(p.x, p.y, p.z));
            }
        }
    }
    return s;
}

// No scene gives zero triangles. mirrorZ undoes assimp's own change of
// handedness.
inline ModelSummary SummariseWithAssimp(const std::string& path, bool mirrorZ = false)
{
    ModelSummary s;
    Assimp::Importer importer;
    const aiScene* scene = importer.ReadFile(path, aiProcess_Triangulate);
    if (!scene) {
        ADD_FAILURE() << "assimp: " << importer.GetErrorString();
        return s;
    }
    for (unsigned m = 0; m < scene->mNumMeshes; ++m) {
        const aiMesh* mesh = scene->mMeshes[m];
        for (unsigned f = 0; f < mesh->mNumFaces; ++f) {
            const aiFace& face = mesh->mFaces[f];
            if (face.mNumIndices != 3)
                continue;
            ++s.triangles;
            for (unsigned k = 0; k < 3; ++k) {
                const aiVector3D& p = mesh->mVertices[face.mIndices[k]];
                s.positions.insert(RoundedPosition(p.x, p.y, mirrorZ ? -p.z : p.z));
            }
        }
    }
    return s;
}
