// The document's materials with a projection own the UVs of their faces;
// these rewrite them before the views draw and before a save or export.
#include "model/document.h"
#include "model/material.h"
#include "model/object.h"
#include "model/uv_projection.h"

void MObject::ApplyMaterialProjection()
{
    if (!document)
        return;
    for (int f = 0; f < faceSlots; ++f) {
        MFace& face = faces[f];
        // Quiet for a face naming no material: this runs before every draw.
        if (face.numVertex == 0 || !document->isValidMaterial(face.material))
            continue;
        const MMaterial* material = document->materials[face.material];
        if (material->projectionType != MMaterial::kFaceUV)
            ApplyMaterialProjectionFace(this, &face, material);
    }
}

void MDocument::applyMaterialProjection()
{
    for (int i = 0; i < objectCount; ++i)
        if (objects[i])
            objects[i]->ApplyMaterialProjection();
}
