// What the UV-mapping tool shows in the views: the projection gizmo, three
// axis lines, the handle of the current mode and the mode window.
#include <algorithm>

#include "model/document.h"
#include "model/material.h"
#include "model/object.h"
#include "model/scene.h"
#include "paint/command_mapping_process.h"
#include "tools/handle_info.h"

namespace {

// Row k holds the label of mode k + 1, the same order in which BuildModeWindow adds the faces, so
// reordering the labels alone would make a row switch to a mode it does not name.
const wchar_t* const kModeLabels[3] = {L"Move", L"Rotate", L"Scale"};
const char* const kAxisNames[3] = {"TempMappingAxisX", "TempMappingAxisY", "TempMappingAxisZ"};

} // namespace

// Lays out three rows beside the handle at fixed screen offsets, then takes their corners back to
// world space so that they form an ordinary temporary object. When the handle's centre does not
// project there is no window, and a press goes straight on to the handle test.
void CommandMappingProcess::BuildModeWindow(const HandleInfo& handle)
{
    MScene* scene = document->currentScene;
    MPoint c, centre;
    if (!scene->WorldToScreen(handle.center, nullptr, &c))
        return;
    int grey = -1, yellow = -1;
    AddWindowMaterials(&grey, &yellow);
    MObject* window = document->createTemp("TempMappingWindow", 1);
    if (!window)
        return;
    window->visible = 14;
    window->shading = 0;
    window->colorValid = 1;
    window->color[0] = window->color[1] = window->color[2] = 0.0f;
    window->renderFlagsOn |= 0xC10006;
    scene->WorldToScreen(scene->rotationCenter, nullptr, &centre);
    for (int k = 0; k < 3; ++k) {
        // Rows step down by 26 while each quad is 19 high (y + 2 to y - 17), which leaves a gap of
        // 7: row 0 spans c.y + 62.1 to c.y + 43.1, and row 1 starts at c.y + 36.1.
        const float x = c.x + 124.1f, y = c.y + 60.1f - 26.0f * float(k);
        if (MStringObject* label = document->addStringObject()) {
            label->x = x;
            label->y = y;
            label->text = kModeLabels[k];
        }
        const float corners[4][2] = {{x - 6, y + 2}, {x + 56, y + 2}, {x + 56, y - 17}, {x - 6, y - 17}};
        int index[4];
        // All corners take the depth of the scene's rotation centre, so the window lies flat to
        // the screen there, whatever the depth of the handle.
        for (int i = 0; i < 4; ++i)
            index[i] = window->AddVertex(
                scene->ViewToWorld(scene->ScreenToView(MPoint{corners[i][0], corners[i][1], centre.z})));
        // Face k is row k: the press picks the mode by the face index.
        const int f = window->AddFace4(4, index[0], index[1], index[2], index[3]);
        if (f >= 0)
            window->faces[f].material = mode == k + 1 ? yellow : grey;
    }
}

// Without a current material both outputs stay unwritten, so callers that read them check
// HasProjection first.
void CommandMappingProcess::BuildHandle(int* partMaterials, MPoint* centre)
{
    const MMaterial* material = document->getCurrentMaterial();
    if (!material)
        return;
    HandleInfo info;
    InitHandleInfo(&info, document, material->projectionPosition);
    info.activePart = hoveredPart;
    int materials[5] = {-1, -1, -1, -1, -1};
    // Rotate and scale work along the projection's own axes: with translation and scaling taken
    // out, only its rotation is left in the matrix. Move keeps the matrix InitHandleInfo set up.
    if (mode != kModeMove) {
        info.matrix = material->projectionMatrix;
        info.matrix.SetTranslation(MPoint{0.0f, 0.0f, 0.0f});
        info.matrix.RemoveScaling();
    }
    // An axis pointing at the viewer would cover the centre knob.
    HideViewAlignedAxes(info);
    if (mode == kModeMove) {
        BuildMoveHandle(info, materials);
    } else {
        if (mode == kModeRotate)
            BuildRotateHandle(info, materials);
        else
            BuildScaleHandle(info, materials);
    }
    BuildModeWindow(info);
    // Only the first four of the five entries go out; callers pass arrays of four.
    if (partMaterials)
        std::copy(materials, materials + 4, partMaterials);
    if (centre)
        *centre = info.center;
}

// The type 1 temporaries include the gizmo and the axis lines, which are not rebuilt here; the
// next PrepareDraw makes them again.
void CommandMappingProcess::RebuildHandle(int* partMaterials, MPoint* centre)
{
    document->deleteTempByType(1);
    document->stringObjects.Clear();
    BuildHandle(partMaterials, centre);
}

// The old temporaries and labels go before the projection check, so a material switched to face
// UVs loses its gizmo and handle at the next draw.
void CommandMappingProcess::PrepareDraw(int*)
{
    SyncProjectionButton();
    document->deleteTempByType(1);
    document->stringObjects.Clear();
    if (!HasProjection())
        return;
    const MMaterial* material = document->getCurrentMaterial();
    if (MObject* gizmo = document->createTemp("TempMappingProj", 1))
        BuildProjectionGizmo(material->projectionType - MMaterial::kPlanar, gizmo, material->projectionMatrix);
    BuildHandle(nullptr, nullptr);
    const MPoint& s = material->projectionScale;
    // One common scale keeps the three lines equally long on a stretched projection: with scale
    // (2, 0.5, 1) each is 0.1 * 2 = 0.2 long.
    const float largest = std::max({s.x, s.y, s.z});
    ZRMatrix m;
    m.SetTransform(MPoint{largest, largest, largest}, material->projectionAngle, material->projectionPosition);
    const MPoint ends[3] = {{0.1f, 0.0f, 0.0f}, {0.0f, 0.1f, 0.0f}, {0.0f, 0.0f, 0.1f}};
    for (int axis = 0; axis < 3; ++axis) {
        MObject* line = document->createTemp(kAxisNames[axis], 1);
        if (!line)
            continue;
        line->visible = 2;
        line->renderFlagsOn |= 0x400002;
        line->colorValid = 1;
        // X is red, Y green and Z blue.
        for (int c = 0; c < 3; ++c)
            line->color[c] = c == axis ? 1.0f : 0.0f;
        MPoint a, b;
        ZRMatrix::TransformPoint(a, m, MPoint{0.0f, 0.0f, 0.0f});
        ZRMatrix::TransformPoint(b, m, ends[axis]);
        const int from = line->AddVertex(a), to = line->AddVertex(b);
        // A face of two corners serves as a line; the last two indices are only filler.
        line->AddFace4(2, from, to, 0, 0);
    }
}
