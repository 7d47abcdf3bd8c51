// The sculpt tool: its options, panel, stroke protocol, brush circle and
// grab handle. The dabs are in sculpt_brushes.cpp, the subdivision under the
// brush in sculpt_subdivide.cpp.
#include "tools/modelling/command_sculpt_process.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "model/document.h"
#include "model/object.h"
#include "model/projection_key.h"
#include "model/scene.h"
#include "settings/language.h"
#include "tools/handle_info.h"
#include "tools/modelling/command_magnet_process.h"
#include "tools/option_panel.h"
#include "tools/tool_services.h"

namespace {

constexpr int kBrushButtons = 5;
constexpr int kFalloffButtons = 4;
// Brush radius limits in screen pixels. The circle in PrepareDraw is drawn with the radius
// directly, while a stroke works with worldRadius, converted once when the button goes down.
constexpr float kMinRadius = 5.0f;
constexpr float kMaxRadius = 200.0f;

CommandSculptProcess* gSculptTool = nullptr;

// Gives null for an index outside the document, so -1 can stand for no object in grabObject or for
// a missed pick. Indices kept between events go through here because the object count may have
// changed since.
MObject* ObjectAt(MDocument* document, int index)
{
    return index >= 0 && index < document->objectCount ? document->getObject(index) : nullptr;
}

// Per brush: the message key and its default text, whether the invert check applies, and whether
// the subdivision level slider applies. UpdateBrushControls reads both flags.
struct BrushText {
    const char* key;
    const wchar_t* text;
    bool inverse;
    bool level;
};

// By brush number.
const BrushText kBrushTexts[kBrushButtons] = {
    {"SculptDrawMes", L"Ｌ：通常描画  Shift+Ｌ：凸凹を逆にして描画", true, true},
    {"SculptInflateMes", L"Ｌ：なぞった箇所を膨らませる", false, true},
    {"SculptGrabMes", L"Ｌ：ドラッグした方向に頂点を移動", false, true},
    {"SculptSmoothMes", L"Ｌ：ドラッグした箇所を滑らかにする", false, false},
    {"SculptFlatMes", L"Ｌ：なぞった箇所を平らにする", false, false},
};

} // namespace

// Makes the single tool on first use. After ReleaseCommandSculptProcess the pointer is null again,
// so another call here makes a new tool, and pointers from before the release must not be kept.
CommandSculptProcess* GetCommandSculptProcess()
{
    if (!gSculptTool)
        gSculptTool = new CommandSculptProcess();
    return gSculptTool;
}

void ReleaseCommandSculptProcess()
{
    delete gSculptTool;
    gSculptTool = nullptr;
}

CommandSculptProcess::CommandSculptProcess() { worker.Execute(); }

// The worker is told to stop here in the body, which runs before the members are destroyed.
CommandSculptProcess::~CommandSculptProcess()
{
    worker.Stop();
    strokeWeights = nullptr;
}

// The depth in screen.z decides which point along the pixel's line of sight comes back, so callers
// pass on the z of a pick.
MPoint CommandSculptProcess::WorldOf(const MPoint& screen) const
{
    const MScene* scene = document->currentScene;
    return scene->ViewToWorld(scene->ScreenToView(screen));
}

// Finds or makes the weight list of one object for the current stroke. New entries start at 0.
// Returns null when memory runs short, and callers then leave out the work that needs weights. The
// pointer leads into weightLists and dies when that is cleared.
MVector<float>* CommandSculptProcess::WeightsOf(int objectIndex, const MObject* object)
{
    auto found = weightLists.find(objectIndex);
    if (found != weightLists.end()) {
        // One weight per slot, whatever added vertices since.
        MVector<float>& list = found->second;
        const int had = list.GetCount();
        if (had < object->vertexSlots) {
            if (!list.SetCount(object->vertexSlots))
                return nullptr;
            // Only the added slots are zeroed, so weights already gathered in this stroke survive.
            // With 8 entries and an object grown to 10 slots, entries 8 and 9 become 0 and 0 to 7
            // stay.
            std::fill(list.begin() + had, list.end(), 0.0f);
        }
        return &list;
    }
    MVector<float> list;
    if (!list.SetCount(object->vertexSlots))
        return nullptr;
    std::fill(list.begin(), list.end(), 0.0f);
    return &weightLists.emplace(objectIndex, std::move(list)).first->second;
}

// Picks the face under the pointer, with its screen point and depth in hit. True only when a face
// was found; otherwise face->face is not a usable index.
bool CommandSculptProcess::PickFace(MSelectFace* face, MPoint* hit)
{
    // Dabs between two redraws leave the projections behind the mesh.
    InvalidateStaleProjections(*document);
    // Restricts the pick to faces, so that a vertex or edge near the pointer cannot win over the
    // surface. The switches are written to the tool's own option and are not put back afterwards.
    option.editVertex = option.editEdge = 0;
    option.editFace = 1;
    MSelectVertex vertex{-1, -1};
    MSelectLine edge{-1, -1, -1};
    MEdgeHit edgeHit;
    float depth = 0.0f;
    *face = MSelectFace{-1, -1};
    return PickElement(&vertex, &edge, face, hit, &edgeHit, &depth) && face->face >= 0;
}

// Weight for a relative distance x, clamped to 0..1 first. A falloffShape outside the bell to cone
// range falls back to the bell.
float CommandSculptProcess::Falloff(float x) const
{
    const int shape = falloffShape >= kSculptBell && falloffShape <= kSculptCone ? falloffShape : kSculptBell;
    return MagnetFalloff(shape, std::clamp(x, 0.0f, 1.0f));
}

// Used by the Ctrl wheel. The stored radius stays within the limits: 190 enlarged by 1.2 is 228
// and is kept as 200. Track 0 is the radius slider made in Activate.
void CommandSculptProcess::SetRadius(float value)
{
    radius = std::clamp(value, kMinRadius, kMaxRadius);
    if (optionPanel)
        if (MOptionTrack* track = optionPanel->GetTrack(0)) {
            track->SetPosition(value);
            track->Update();
        }
}

void CommandSculptProcess::UpdateBrushControls()
{
    // The clamp guards the table index. The message is set even when there is no panel; the check
    // and slider states need one.
    const BrushText& text = kBrushTexts[std::clamp(brush, 0, kBrushButtons - 1)];
    result.SetMessage(GetLangText(text.key, text.text));
    if (!optionPanel)
        return;
    if (MOptionCheck* check = optionPanel->GetCheck(0))
        check->SetEnabled(text.inverse);
    if (MOptionTrack* track = optionPanel->GetTrack(2))
        track->SetEnabled(text.level);
}

// Builds the grab handle at handleCentre, turned by handleMatrix. X and Y axes are taken out,
// leaving the arrow along the matrix's third row, which is the grab normal. PrepareDraw passes
// null for materials; the hit tests pass an array so that a picked material can be traced back to
// its part.
int CommandSculptProcess::BuildGrabHandle(int* materials)
{
    HandleInfo info;
    InitHandleInfo(&info, document, handleCentre);
    info.activePart = hoveredPart;
    info.parts = (info.parts & ~(kHandleAxisX | kHandleAxisY)) | kHandleLinesOfPartsOnly;
    info.matrix = handleMatrix;
    HideViewAlignedAxes(info);
    BuildMoveHandle(info, materials);
    return info.parts;
}

// Builds the panel in a fixed order that other methods rely on by index: speed buttons 0 to 4 are
// brushes and 5 to 8 falloffs, check 0 inverts, check 1 subdivides, and tracks 0 to 2 are radius,
// strength and subdivision level. Adding or moving a control means changing those lookups too.
void CommandSculptProcess::Activate(const MOptionChangeHandler& callback)
{
    if (optionPanel) {
        MOptionPanel& panel = *optionPanel;
        panel.Init(GetLangText("SculptTitle", L"彫刻"), callback);
        struct Button {
            const char* key;
            const wchar_t* text;
            int tag;
        };
        // The order on the panel differs from the brush numbers that index kBrushTexts, so each
        // button carries its brush number as its tag. Code that looks for a brush's button
        // compares tags, not positions.
        const Button buttons[kBrushButtons] = {{"SculptDraw", L"描く", kSculptDraw},
                                               {"SculptSmooth", L"滑らか", kSculptSmooth},
                                               {"SculptInflate", L"膨らます", kSculptInflate},
                                               {"SculptFlat", L"平らに", kSculptFlat},
                                               {"SculptGrab", L"つまむ", kSculptGrab}};
        // Two columns: draw and smooth, inflate and flat, then grab.
        MOptionSpeedButton* group = nullptr;
        int top = -1;
        for (int k = 0; k < kBrushButtons; ++k) {
            const Button& b = buttons[k];
            const int left = k % 2 == 0 ? 8 : 64;
            MOptionSpeedButton* button =
                panel.AddSpeedButton(GetLangText(b.key, b.text), group, -1, 56, top, left, b.tag);
            if (!group)
                group = button;
            const MControlRect r = button->GetRect();
            // An even button leaves its top for its right-hand neighbour; an odd one moves on to
            // the row below. The first button passes -1 and its resulting rectangle sets the first
            // row.
            top = k % 2 == 0 ? r.top : r.top + r.height;
        }
        MOptionSpeedButton* falloffGroup = nullptr;
        for (int k = 0; k < kFalloffButtons; ++k) {
            MOptionSpeedButton* button = panel.AddSpeedButton(
                L"", falloffGroup, 28, 28, falloffGroup ? falloffGroup->GetRect().top : -1, 8 + 28 * k,
                kBrushButtons + k);
            if (!falloffGroup)
                falloffGroup = button;
            button->SetGlyph(ToolGlyph(kFalloffGlyphs[k]));
        }
        // A button stays down only once its group has formed.
        for (int k = 0; k < kBrushButtons; ++k)
            if (panel.GetSpeedButton(k)->GetTag() == brush)
                panel.GetSpeedButton(k)->SetDown(true);
        panel.GetSpeedButton(kBrushButtons + std::clamp(falloffShape, 0, kFalloffButtons - 1))->SetDown(true);
        MOptionCheck* invert = panel.AddCheck(GetLangText("SculptInverse", L"凸凹反転"));
        invert->SetWidth(112);
        invert->SetChecked(inverse);
        const auto addTrack = [&panel](const char* key, const wchar_t* text, float min, float max, float at) {
            MOptionLabel* label = panel.AddLabel(GetLangText(key, text));
            label->SetLeft(4);
            MOptionTrack* track = panel.AddTrack();
            track->SetMin(min);
            track->SetMax(max);
            track->SetPosition(at);
            const MControlRect l = label->GetRect();
            track->SetTop(l.top + l.height + 3);
            track->SetWidth(112);
        };
        addTrack("SculptRadius", L"ブラシサイズ", kMinRadius, kMaxRadius, radius);
        addTrack("SculptPressure", L"筆圧", 0.01f, 1.0f, strength);
        MOptionCheck* subdivide = panel.AddCheck(GetLangText("SculptSubdiv", L"面の自動分割"));
        subdivide->SetWidth(112);
        subdivide->SetChecked(autoSubdivide);
        addTrack("SculptSubdivLevel", L"分割レベル", 0.1f, 0.5f, subdivideLevel);
        panel.FitToControls();
        panel.ShowPanel();
    }
    result.axisMode = 1;
    result.symmetryButton = 1;
    result.cursor = 12;
    result.editPanel = true;
    // Comes after the controls are made, because it enables or disables check 0 and track 2 for
    // the current brush.
    UpdateBrushControls();
}

void CommandSculptProcess::OnOptionPanelEvent(MOptionControl* control)
{
    if (!optionPanel || !control)
        return;
    MOptionPanel& panel = *optionPanel;
    // Buttons 0 to 4 give the brush through the tag, buttons 5 to 8 give the falloff by position,
    // so button 6 sets shape 1. Choosing a brush also drops the grab handle, which belongs to the
    // previous grab.
    if (const int k = panel.SpeedButtonIndex(control, kBrushButtons + kFalloffButtons); k >= 0) {
        if (k < kBrushButtons) {
            brush = int(panel.GetSpeedButton(k)->GetTag());
            if (grabHandleShown)
                result.redrawMask = EditCallbackInfo::kRedrawAll;
            grabHandleShown = false;
            UpdateBrushControls();
        } else {
            falloffShape = k - kBrushButtons;
        }
        return;
    }
    // A missing check yields null, which cannot match here because a null control was turned away
    // at the top.
    if (control == panel.GetCheck(0))
        inverse = panel.GetCheck(0)->GetChecked();
    else if (control == panel.GetCheck(1))
        autoSubdivide = panel.GetCheck(1)->GetChecked();
    // Same order as the tracks on the panel. Positions not above 0 are ignored, so none of the
    // three values can become 0 from a slider.
    float* const values[3] = {&radius, &strength, &subdivideLevel};
    for (int k = 0; k < 3; ++k)
        if (MOptionTrack* track = panel.GetTrack(k); track && control == track && track->GetPosition() > 0.0f)
            *values[k] = track->GetPosition();
}

void CommandSculptProcess::CycleMode(const MOptionChangeHandler&)
{
    // Steps by brush number, 4 going back to 0, which is not the order seen on the panel. The
    // button to press down is therefore found by its tag.
    brush = (brush + 1) % kBrushButtons;
    if (grabHandleShown)
        result.redrawMask = EditCallbackInfo::kRedrawAll;
    grabHandleShown = false;
    UpdateBrushControls();
    if (optionPanel)
        for (int k = 0; k < kBrushButtons; ++k)
            if (MOptionSpeedButton* b = optionPanel->GetSpeedButton(k); b && b->GetTag() == brush)
                b->SetDown(true);
}

// The brush circle and the handle stay until the next tool draws.
void CommandSculptProcess::Deactivate() {}

void CommandSculptProcess::OnEditOptionChanged() {}

void CommandSculptProcess::OnUndoRedo()
{
    if (grabHandleShown) {
        grabHandleShown = false;
        result.redrawMask = EditCallbackInfo::kRedrawAll;
    }
    // The grabbed object and face are remembered by index, and undo or redo can change what those
    // indices mean, so they are forgotten together with the handle.
    if (grabObject != -1 || grabFace != -1) {
        grabObject = grabFace = -1;
        result.redrawMask = EditCallbackInfo::kRedrawAll;
    }
}

void CommandSculptProcess::PrepareDraw(int*)
{
    // The circle and the handle are rebuilt at each draw, so the previous temporary objects go
    // first; otherwise they would pile up.
    document->deleteTempByType(1);
    if (document->currentView == circlePane)
        if (MObject* circle = document->createTemp("TempSelectBrush", 1)) {
            circle->visible = 2;
            const int first = circle->vertexSlots;
            int points = 0;
            // Steps of 12 degrees give 30 points. The loop stops short of 360, which would repeat
            // the first point.
            for (float angle = 0.0f; angle < 359.99f; angle += 12.0f, ++points) {
                const float a = angle / 180.0f * std::numbers::pi_v<float>;
                const MPoint s{circleCentre.x + std::round(radius * std::cos(a)),
                               circleCentre.y + std::round(radius * std::sin(a)), 0.0001f};
                circle->AddVertex(WorldOf(s));
            }
            // Two-point faces serve as the line segments. The modulo closes the ring: segment 29
            // runs from point 29 to point 0.
            for (int k = 0; k < points; ++k)
                circle->AddFace4(2, first + k, first + (k + 1) % points, 0, 0);
        }
    if (grabHandleShown)
        BuildGrabHandle(nullptr);
}

// The handle has priority over the surface: while a part of it is under the pointer, no face is
// picked. Otherwise the brush circle follows the hit point. Changes are only recorded here;
// PrepareDraw does the drawing.
void CommandSculptProcess::OnMouseMove()
{
    const int oldPart = hoveredPart;
    // Cleared before the handle is built, so the hit test works on a handle without an active
    // part. The result is then stored for the next draw to highlight.
    hoveredPart = 0;
    if (grabHandleShown) {
        document->deleteTempByType(1);
        int materials[5] = {-1, -1, -1, -1, -1};
        BuildGrabHandle(materials);
        hoveredPart = HitTestHandle(materials, nullptr);
        if (hoveredPart != oldPart)
            result.redrawMask = EditCallbackInfo::kRedrawActive;
        circlePane = -1;
        MPoint s;
        // Over the arrow the circle is shown around the handle's centre, since that is where the
        // grab acts, not under the pointer.
        if (hoveredPart == kHandleAxisZ && document->currentScene->WorldToScreen(handleCentre, nullptr, &s)) {
            circleCentre = s;
            circlePane = document->currentView;
        }
        if (hoveredPart != 0)
            return;
    }
    MSelectFace face;
    MPoint hit;
    const bool picked = PickFace(&face, &hit);
    const int pane = picked ? document->currentView : -1;
    // No redraw when nothing visible changes: either there was no circle and still no hit, or the
    // hit point in this pane is the same.
    if (pane == circlePane && (!picked || hit == circleCentre))
        return;
    circlePane = pane;
    circleCentre = hit;
    result.redrawMask |= EditCallbackInfo::kRedrawActive;
}

void CommandSculptProcess::OnMouseWheel(int delta)
{
    if (!option.ctrlKey) {
        CommandProcess::OnMouseWheel(delta);
        return;
    }
    // The two factors are inverses, so one notch up and one down cancel out: 50 becomes 60 and
    // then 50 again, away from the limits.
    SetRadius(radius * (delta > 0 ? 1.2f : 0.8333333f));
    if (circlePane != -1)
        result.redrawMask |= EditCallbackInfo::kRedrawActive;
}

// Starts a stroke in one of two ways: by a part of the visible grab handle, which continues the
// earlier grab, or by a face under the pointer. If both miss, strokeActive stays false and
// OnLeftButtonMove does nothing.
void CommandSculptProcess::OnLeftButtonDown()
{
    pressedPart = 0;
    strokeActive = false;
    shiftInverse = option.shiftKey != 0;
    MScene* scene = document->currentScene;
    // World length of the brush radius at a given depth: the distance to the point one pixel to
    // the right, times the radius in pixels. If a pixel spans 0.02 units there, a radius of 50
    // gives 1 unit.
    const auto radiusAt = [this](const MPoint& world, const MPoint& screen) {
        return (world - WorldOf(MPoint{screen.x + 1.0f, screen.y, screen.z})).Length() * radius;
    };
    if (grabHandleShown) {
        document->deleteTempByType(1);
        int materials[5] = {-1, -1, -1, -1, -1};
        BuildGrabHandle(materials);
        MPoint hit;
        pressedPart = HitTestHandle(materials, &hit);
        if (pressedPart != 0) {
            InitDragInfo(&drag, WorldOf(hit), hit.z);
            drag.SnapToGrid(option);
            if (MObject* object = ObjectAt(document, grabObject)) {
                document->UpdateCurrentUndo(true);
                strokeObject = grabObject;
                strokeFace = grabFace;
                // The grab is centred on the handle, not on the point pressed, so the screen
                // point, the dab point and the world radius are all taken from handleCentre. Both
                // points must be set before radiusAt uses them.
                scene->WorldToScreen(handleCentre, nullptr, &lastScreenPoint);
                lastDabPoint = handleCentre;
                lastStrength = option.pressure * strength;
                strokeActive = true;
                worldRadius = radiusAt(lastDabPoint, lastScreenPoint);
                // The lists must be emptied before WeightsOf is asked, or weights from the
                // previous stroke would be reused. Clearing also invalidates strokeWeights, which
                // is why it is fetched again straight after.
                weightLists.clear();
                touchedObjects.clear();
                strokeWeights = WeightsOf(strokeObject, object);
                if (strokeWeights)
                    ComputeGrabWeights(object, lastScreenPoint);
                return;
            }
            // The grabbed object no longer exists, so the press is treated as one on the surface.
            // Left nonzero, pressedPart would send later moves to HandleDragStep.
            pressedPart = 0;
        }
    }
    MSelectFace face;
    MPoint hit;
    if (!PickFace(&face, &hit))
        return;
    MObject* object = document->getObject(face.object);
    if (!object->octree)
        object->CreateOctree();
    document->UpdateCurrentUndo(true);
    strokeObject = face.object;
    strokeFace = face.face;
    lastScreenPoint = hit;
    lastDabPoint = WorldOf(hit);
    lastStrength = option.pressure * strength;
    strokeActive = true;
    if (grabHandleShown)
        result.redrawMask = EditCallbackInfo::kRedrawAll;
    grabHandleShown = false;
    touchedObjects.clear();
    weightLists.clear();
    strokeWeights = WeightsOf(strokeObject, object);
    worldRadius = radiusAt(lastDabPoint, lastScreenPoint);
    // Draw, inflate and flat put down a dab at once through OnLeftButtonMove, which needs the
    // stroke state set above. Smooth waits for the first movement. Grab only computes its weights
    // and places the handle.
    switch (brush) {
    case kSculptDraw:
    case kSculptInflate:
    case kSculptFlat:
        OnLeftButtonMove();
        break;
    case kSculptGrab: {
        if (strokeWeights)
            ComputeGrabWeights(object, hit);
        grabHandleShown = true;
        grabObject = face.object;
        grabFace = face.face;
        handleCentre = lastDabPoint;
        handleNormal = ComputeBrushNormal(object, face.face, handleCentre);
        const MPoint& n = handleNormal;
        // Builds axes around the normal from a helper direction: world Z, or world Y when the
        // normal is almost along Z and the cross product would nearly vanish. For n = (1, 0, 0), x
        // becomes (0, 1, 0) and y (0, 0, 1).
        const MPoint u = std::fabs(n.z) < 0.99f ? MPoint{0, 0, 1} : MPoint{0, 1, 0};
        MPoint x = u.Cross(n);
        if (const float length = x.Length(); length > 0.0f)
            x /= length;
        const MPoint y = n.Cross(x);
        handleMatrix.SetIdentity();
        // The rows hold x, y and the normal. HandleDragStep reads the normal back from elements 8
        // to 10, so the normal must stay the third row.
        const MPoint rows[3] = {x, y, n};
        for (int r = 0; r < 3; ++r) {
            handleMatrix.m[r * 4 + 0] = rows[r].x;
            handleMatrix.m[r * 4 + 1] = rows[r].y;
            handleMatrix.m[r * 4 + 2] = rows[r].z;
        }
        result.redrawMask = EditCallbackInfo::kRedrawAll;
        break;
    }
    default:
        break;
    }
}

// Handles one mouse movement on a pressed handle part. The centre turns the handle and the arrow
// moves vertices along the normal. Returns true only when vertices changed, so turning alone does
// not mark the stroke as an edit.
bool CommandSculptProcess::HandleDragStep()
{
    MScene* scene = document->currentScene;
    if (pressedPart == kHandleCenter) {
        const float dx = float(view.curPoint.x - view.prevPoint.x), dy = float(view.curPoint.y - view.prevPoint.y);
        // Turns about an axis in the view plane by 0.01 radian per pixel of travel: a move of 3 by
        // 4 pixels is 5 pixels, or 0.05 radian. The normal is then read from the turned matrix, so
        // the next arrow drag follows it.
        handleMatrix.RotateAxis(scene->ViewToWorldDirection(MPoint{dy, dx, 0.0f}), std::sqrt(dx * dx + dy * dy) * 0.01f);
        handleNormal = MPoint{handleMatrix.m[8], handleMatrix.m[9], handleMatrix.m[10]};
        result.redrawMask = EditCallbackInfo::kRedrawAll;
        return false;
    }
    if (pressedPart != kHandleAxisZ)
        return false;
    // The grabbed point of the arrow goes to the place on the normal line
    // nearest the pointer's view ray, so that it stays under the pointer.
    const MPoint grabbed = drag.start + drag.offset;
    const MPoint r0 = scene->PixelToWorld(view.curPoint.x, view.curPoint.y, drag.depth);
    // A second depth on the same pixel gives the ray its direction. Stepping towards the middle
    // keeps it within 0..1 when drag.depth is: 0.6 gives 0.35 and 0.5 gives 0.75. The ray's sign
    // does not affect the result.
    const float otherDepth = drag.depth > 0.5f ? drag.depth - 0.25f : drag.depth + 0.25f;
    const MPoint ray = scene->PixelToWorld(view.curPoint.x, view.curPoint.y, otherDepth) - r0;
    const MPoint& n = handleNormal;
    const MPoint w0 = grabbed - r0;
    // Terms of the closest-points formula for two lines. With n = (0, 0, 1), ray = (1, 0, 0) and
    // w0 = (0, 0, -2), b and e are 0, c is 1 and d is -2, so the step is 2 along n.
    const float b = n.Dot(ray), c = ray.Dot(ray), d = n.Dot(w0), e = ray.Dot(w0);
    const float denominator = n.Dot(n) * c - b * b;
    // Scaling the limit by c makes the test independent of the ray's length. Written as a negated
    // comparison, it also rejects a NaN.
    if (!(std::fabs(denominator) > 1e-12f * c))
        return false;  // the arrow points along the view
    const MPoint step = n * ((b * e - c * d) / denominator);
    bool changed = false;
    // ApplyGrab gets the centre as it was before this step; the handle moves afterwards.
    if (ObjectAt(document, grabObject) && ApplyGrab(handleCentre, step)) {
        touchedObjects.insert(grabObject);
        changed = true;
    }
    handleCentre += step;
    // Moves the grabbed point along with the handle, so the next event yields only the new travel.
    // Without this the same distance would be applied again.
    drag.offset += step;
    return changed;
}

// Runs for each movement and also once from OnLeftButtonDown for some brushes. A handle drag goes
// to HandleDragStep; otherwise the brush's dab is applied to the target object.
void CommandSculptProcess::OnLeftButtonMove()
{
    if (!strokeActive)
        return;
    bool changed = false;
    if (pressedPart != 0) {
        changed = HandleDragStep();
    } else {
        MSelectFace face;
        MPoint hit;
        const bool picked = PickFace(&face, &hit);
        // Grab keeps to the object it grabbed; the others dab what is hit.
        const int target = brush == kSculptGrab ? strokeObject : picked ? face.object : -1;
        MObject* object = ObjectAt(document, target);
        if (!object)
            return;
        // Fetched again at each move: the stroke may have passed to another object, and dabs may
        // have added vertices, for which the list has to grow.
        strokeWeights = WeightsOf(target, object);
        if (!strokeWeights)
            return;
        if (picked)
            circleCentre = hit;
        const int hitFace = picked ? face.face : -1;
        switch (brush) {
        case kSculptDraw: changed = DrawDab(object, target, hitFace, picked, hit); break;
        case kSculptInflate: changed = InflateDab(object, target, hitFace, picked, hit); break;
        case kSculptGrab: changed = GrabDab(object, target, hitFace, picked, hit); break;
        case kSculptSmooth: changed = SmoothDab(object, target, hitFace, picked, hit); break;
        case kSculptFlat: changed = FlatDab(object, target, hitFace, picked, hit); break;
        default: break;
        }
        // Updated only after the dab, so that during it lastScreenPoint still holds the previous
        // hit.
        if (picked)
            lastScreenPoint = hit;
        if (changed)
            touchedObjects.insert(target);
    }
    if (changed) {
        // Set only when a dab or the arrow really changed something. OnLeftButtonUp relies on it
        // to decide whether the stroke needs an undo update.
        result.editPending = true;
        result.redrawMask = EditCallbackInfo::kRedrawAll;
    }
}

// Ends the stroke. Touched objects are compacted once here, not after each dab, and the undo
// update is requested only if something changed. The grab handle stays visible so that the next
// press can take hold of it.
void CommandSculptProcess::OnLeftButtonUp()
{
    if (strokeActive && result.editPending) {
        for (int index : touchedObjects)
            if (MObject* object = ObjectAt(document, index))
                object->Compact(false);
        result.updateUndo = true;
    }
    // Points into weightLists, so it is cleared along with the lists and cannot be left dangling
    // until the next press.
    strokeWeights = nullptr;
    weightLists.clear();
    touchedObjects.clear();
    scratch.Free();
    strokeActive = false;
}
