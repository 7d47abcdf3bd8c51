#pragma once
// What assimp reads from a file our writers made: the faces of every mesh
// and the distinct vertex positions, rounded like ExpectedPositions. assimp
// may split vertices per corner or per material; the set does not care.
#include <string>

#include <assimp/cimport.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include "export_test_support.h"

struct AssimpSummary {
    bool loaded = false;
    std::string error;
    unsigned faces = 0;
    std::set<std::array<long, 3>> positions;
};

inline AssimpSummary ReadWithAssimp(const std::string& path)
{
    AssimpSummary out;
    const aiScene* scene = aiImportFile(path.c_str(), 0);
    if (!scene) {
        out.error = aiGetErrorString();
        return out;
    }
    out.loaded = true;
    for (unsigned m = 0; m < scene->mNumMeshes; ++m) {
        const aiMesh* mesh = scene->mMeshes[m];
        out.faces += mesh->mNumFaces;
        for (unsigned f = 0; f < mesh->mNumFaces; ++f)
            for (unsigned k = 0; k < mesh->mFaces[f].mNumIndices; ++k) {
                const aiVector3D& p = mesh->mVertices[mesh->mFaces[f].mIndices[k]];
                out.positions.insert(RoundPosition(p.x, p.y, p.z));
            }
    }
    aiReleaseImport(scene);
    return out;
}
