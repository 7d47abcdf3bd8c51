// The document's directional lights handed to a shading context.
#include "model/document.h"
#include "model/light.h"
#include "model/scene.h"

void MDocument::initShadingInfo(MShadingInfo* info) const
{
    if (!info)
        return;
    // The view direction follows the info's own camera, the lights that of
    // the current view.
    if (info->scene) {
        ZRMatrix inverse;
        ZRMatrix::GetRigidInverse(info->scene->viewMatrix, inverse);
        ZRMatrix::TransformVector(info->viewDirection, inverse, MPoint{0.0f, 0.0f, -1.0f});
    }
    if (info->lights.GetCount() > 0)
        return;
    const int count = lightCount < 0 ? 0 : lightCount > kLightCount ? kLightCount : lightCount;
    for (int i = 0; i < count; ++i) {
        auto* light = static_cast<MInfiniteLight*>(info->AddLight(MLight::kInfinite));
        if (!light)
            return;
        for (int c = 0; c < 3; ++c)
            light->diffuseColor[c] = lightColors[i][c];
        const MPoint& d = lightDirections[i];
        light->direction = currentScene->ViewToWorldDirection(MPoint{d.x, d.y, -d.z});
    }
}
