/*
 * Frames the selection, or the visible model without one, in view 0, and sets that view's rotation
 * centre. ProcessFitView::Execute gets a box, switches to view 0 and then calls DollyFit, which
 * moves the camera, or ZoomFit, which shifts the camera offset and changes the zoom. Both commands
 * call setCurrentView(0) before they use doc->currentScene. InitSize follows with the unchanged
 * size after a camera change, before the scene is projected through again.
 */
#include "operations/view_fit.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "foundation/bounding_box.h"
#include "model/document.h"
#include "model/document_selection.h"
#include "model/mesh_records.h"
#include "model/object.h"
#include "model/scene.h"
#include "model/select_bounds.h"
#include "settings/settings_record.h"
#include "tools/edit_callback_info.h"
#include "tools/edit_option.h"

namespace {

// [Mouse] FitAction's value for moving the camera rather than zooming.
constexpr int kFitByDolly = kViewActionDolly;

bool IsSinglePoint(const MBoundingBox& box)
{
    return box.min.x == box.max.x && box.min.y == box.max.y && box.min.z == box.max.z;
}

// Moves the camera along its line of sight until every vertex fits the
// field of view with a 5 % margin. False when a selection array cannot be
// had; the camera is then as it was.
bool DollyFit(MDocument* doc, MScene* scene, const MPoint& center, bool allMode, bool currentOnly)
{
    // A vertex at view depth z and sideways distance m fits the field of view when the camera
    // stands no further forward than z - m / t on the line through the centre, t being the tangent
    // of half the angle.
    const float t = std::tan(scene->GetFOV() * 0.5f);
    const MPoint eye = scene->GetCameraPos();
    MPoint d = scene->GetLookAtPos() - eye;
    const float length = d.Length();
    d = length > 0.0f ? d * (1.0f / length) : MPoint{0.0f, 0.0f, 0.0f};

    float best = std::numeric_limits<float>::max();
    bool seen = false;
    std::vector<unsigned char> mask;
    for (MObjectIterator it(doc, kIterateVisible | (currentOnly ? kIterateCurrent : 0)); !it.IsEnd(); it.Advance()) {
        const MObject* object = it.GetObject();
        try {
            // Zeroed anew for each object, so marks of the one before do not carry over.
            mask.assign(size_t(object->vertexSlots), 0);
        } catch (const std::bad_alloc&) {
            return false;
        }
        if (!allMode && !mask.empty())
            doc->getSelectVertexArray(it.index, mask.data(), int(mask.size()), 7);
        for (int v = 0; v < object->vertexSlots; ++v) {
            const MVertex& vertex = object->vertices[v];
            if (vertex.refCount == 0 || (!allMode && !mask[size_t(v)]))
                continue;
            MPoint o;
            scene->WorldToViewDirection(vertex.pos - center, &o);
            const float m = std::max(std::fabs(o.x), std::fabs(o.y));
            // The smallest bound suits every counted vertex. With t = 0.5, a vertex 1 to the side
            // at the centre's depth gives 0 - 1 / 0.5 = -2: the camera goes 2 behind the centre,
            // 2.1 with the margin.
            best = std::min(best, o.z - m / t);
            seen = true;
        }
    }
    // Without a counted vertex best is still the largest float, so the camera has to stay where it
    // is.
    if (seen)
        scene->SetCameraPos(center + d * (best * 1.05f));
    return true;
}

// Keeps the camera distance: moves the centre to the middle of the screen
// and scales the zoom so the box's corners fill the square -1..1.
void ZoomFit(MScene* scene, const MBoundingBox& box, const MPoint& center)
{
    MPoint view, screen;
    scene->WorldToScreen(center, &view, &screen);
    // The middle of the screen at the centre's own depth, so the shift does not alter the
    // distance.
    const MPoint p = scene->ScreenToView({0.0f, 0.0f, screen.z});
    scene->SetCameraOffset(scene->cameraOffset + p - view);
    scene->InitSize(scene->width, scene->height);
    if (IsSinglePoint(box))
        return;
    // Cloned after the shift, so the probe projects the centred view. Its 2 x 2 pane puts the
    // edges at -1 and 1 while the real scene keeps its size.
    std::unique_ptr<MScene> probe(scene->Clone());
    if (!probe)
        return;
    probe->InitSize(2, 2);
    float extentX = 0.0f, extentY = 0.0f;
    bool projected = false;
    for (int corner = 0; corner < 8; ++corner) {
        const MPoint world{corner & 1 ? box.max.x : box.min.x, corner & 2 ? box.max.y : box.min.y,
                           corner & 4 ? box.max.z : box.min.z};
        MPoint cornerScreen;
        if (!probe->WorldToScreen(world, nullptr, &cornerScreen))
            continue;
        extentX = std::max(extentX, std::fabs(cornerScreen.x));
        extentY = std::max(extentY, std::fabs(cornerScreen.y));
        projected = true;
    }
    // The larger extent decides, so both axes fit: an extent of 0.5 doubles the zoom, one of 2
    // halves it.
    const float extent = std::max(extentX, extentY);
    // A minute box would give a zoom no pane can show; the scene's limits
    // hold.
    if (projected && extent > 0.0f)
        scene->SetZoom(scene->zoom / extent);
}

} // namespace

bool ProcessSetCenterOfView::IsEnabled(MDocument*, int, int, int)
{
    return gIniInfo.ViewCenterSelect != 1 && gIniInfo.ViewCenterSelect != 2;
}

void ProcessSetCenterOfView::Execute(MDocument* doc, ViewContext*, EditOption*, EditCallbackInfo* info)
{
    doc->setCurrentView(0);
    doc->currentScene->InitSize(doc->currentScene->width, doc->currentScene->height);
    doc->centerViewOnSelect();
    info->redrawMask = 1;
}

void ProcessFitView::Execute(MDocument* doc, ViewContext*, EditOption* option, EditCallbackInfo* info)
{
    const bool currentOnly = option && option->currentObjectOnly;
    MBoundingBox box;
    const bool allMode = !GetSelectBoundingBox(&box, doc, 7, currentOnly, nullptr);
    if (allMode) {
        box.SetEmpty();
        for (MObjectIterator it(doc, kIterateVisible); !it.IsEnd(); it.Advance())
            it.GetObject()->GetBoundingBox(box);
    }
    // With nothing visible the box stays invalid, and the command ends before it touches a view.
    if (!box.IsValid())
        return;
    doc->setCurrentView(0);
    MScene* scene = doc->currentScene;
    scene->InitSize(scene->width, scene->height);
    const MPoint center = (box.min + box.max) * 0.5f;
    // Moving along the line of sight changes no sizes in an orthographic view, so that one is
    // fitted by zoom whatever the setting.
    if (gIniInfo.FitAction == kFitByDolly && !scene->ortho) {
        const float fov = scene->GetFOV();
        // For a single point DollyFit would put the camera on the point itself, so such a box is
        // only centred.
        if (!IsSinglePoint(box) && !DollyFit(doc, scene, center, allMode, currentOnly))
            return;
        scene->InitSize(scene->width, scene->height);
        scene->CenterView(center);
        scene->SetFOV(fov);
    } else {
        ZoomFit(scene, box, center);
    }
    scene->InitSize(scene->width, scene->height);
    info->redrawMask = EditCallbackInfo::kRedrawAll;
    info->viewChanged = true;
}

ZR_OPERATION_GETTER(ProcessSetCenterOfView)
ZR_OPERATION_GETTER(ProcessFitView)
