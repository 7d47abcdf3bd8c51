// The create-face tool.
#include "tools/modelling/command_create_process.h"

#include <algorithm>
#include <vector>

#include "foundation/geometry_queries.h"
#include "model/document.h"
#include "model/document_selection.h"
#include "model/geometry.h"
#include "model/object.h"
#include "model/picking.h"
#include "model/scene.h"
#include "platform/ui_services.h"
#include "settings/language.h"
#include "settings/settings_record.h"
#include "tools/modelling/hover_highlight.h"
#include "tools/option_panel.h"
#include "tools/symmetry.h"

namespace {

// Collects up to four corners in points and turns them into a line, triangle or quad of the
// current object. Clicks and typed coordinates both go through AddPoint, which redraws the preview
// and, once the shape is full, calls OnRightButtonDown itself, so finishing early and finishing
// normally share one path into CommitFace. CommitFace reuses or adds vertices, asks RebuildPreview
// which sides face the view, adds the faces, removes lines they cover and then repeats this for
// the mirror image. The preview is rebuilt from points after changes and is never edited in place;
// pointCount going back to 0 ends the shape.
const char* const kPreviewName = "TempCreate";
// Speed button ids: 0 to 2 are the sides, 3 to 5 the shapes, so undo takes the next one.
constexpr int kUndoButton = 6;
constexpr int kGroupWidth = 28;
constexpr int kUndoWidth = 84;

bool Contains(const int* corners, int n, int vertex) { return std::find(corners, corners + n, vertex) != corners + n; }

} // namespace

CommandCreateProcess* GetCommandCreateProcess()
{
    // One instance lasts for the whole run, so the side and shape chosen last are still set when
    // the tool is activated again.
    static CommandCreateProcess instance;
    return &instance;
}

void CopyNeighbourUV(MObject* object, int face)
{
    if (object->faces[face].numVertex < 3)
        return;
    MPoint n;
    object->GetFaceNormal(&n, face);
    for (int i = 0; i < object->faces[face].numVertex; ++i) {
        const int v = object->faces[face].index[i];
        const MRelateFaceForVertex& list = object->faceLists[v];
        // Starting at -1 with a strict comparison, a neighbour whose normal is exactly opposite
        // never gives its UV. With neighbours at 0.2 and 0.9 the second wins whatever their order;
        // with no usable neighbour the corner keeps the UV it had.
        float best = -1.0f;
        for (int k = 0; k < list.count; ++k) {
            const int g = list.faces()[k];
            if (g == face)
                continue;
            MPoint m;
            object->GetFaceNormal(&m, g);
            const float dot = m.Dot(n);
            if (dot <= best)
                continue;
            const MFace& other = object->faces[g];
            for (int c = 0; c < other.numVertex; ++c)
                if (other.index[c] == v) {
                    best = dot;
                    object->faces[face].uv[i] = other.uv[c];
                    break;
                }
        }
    }
}

// faceCount must be the slot count from before the new faces were added: a new line is covered by
// its own corners too, and the test against faceCount is what keeps it.
void DeleteCoveredLines(MObject* object, int faceCount, const int* corners, int n)
{
    // Such a line lies in the face lists of the corners: no face scan.
    std::vector<int> lines;
    for (int c = 0; c < n; ++c) {
        const MRelateFaceForVertex& list = object->faceLists[corners[c]];
        for (int k = 0; k < list.count; ++k) {
            const int f = list.faces()[k];
            const MFace& face = object->faces[f];
            if (f >= faceCount || face.numVertex < 1 || face.numVertex > 2)
                continue;
            bool covered = true;
            for (int i = 0; i < face.numVertex; ++i)
                covered = covered && Contains(corners, n, face.index[i]);
            // A two-point line between two corners turns up in the lists of both, so it is
            // recorded only once.
            if (covered && std::find(lines.begin(), lines.end(), f) == lines.end())
                lines.push_back(f);
        }
    }
    // Deleting waits until the walk is over, so no face list is read while its faces are being
    // removed.
    for (int f : lines)
        object->DeleteFace(f, false);
}

void CommandCreateProcess::UpdateCursor()
{
    result.cursor = shapeMode == kShapeLine ? -1 : shapeMode == kShapeTriangle ? 9 : 8;
}

void CommandCreateProcess::UpdateStatus()
{
    // The text depends only on the corner count; at three corners it offers the right button for a
    // triangle as well as the click for a quad.
    if (pointCount == 0)
        result.SetMessage(GetLangText("CreateMes", L"Ｌ：面の作成の開始  Ctrl+Ｌ：最も近い点を指定"));
    else if (pointCount <= 2)
        result.SetMessage(GetLangText("CreateMes12", L"Ｌ：頂点の追加  Ctrl+Ｌ：最も近い点を指定  Ｒ：キャンセル"));
    else if (pointCount == 3)
        result.SetMessage(
            GetLangText("CreateMes3", L"Ｌ：四角形面の作成  Ctrl+Ｌ：最も近い点を指定  Ｒ：三角形面の作成"));
}

void CommandCreateProcess::OnOptionPanelEvent(MOptionControl* control)
{
    if (!optionPanel || !control)
        return;
    MOptionPanel& panel = *optionPanel;
    for (int k = 0; k < 3; ++k) {
        if (control == panel.GetSpeedButton(k))
            sideMode = k;
        if (control == panel.GetSpeedButton(k + 3)) {
            shapeMode = k;
            UpdateCursor();
        }
    }
    // Takes back only the last corner; the earlier ones stay in points and the preview is drawn
    // again from them.
    if (control == panel.GetSpeedButton(kUndoButton) && pointCount > 0 && document->findTemp(kPreviewName)) {
        --pointCount;
        RebuildPreview();
        result.redrawMask = EditCallbackInfo::kRedrawAll;
    }
    // Typed coordinates count as a free point, with no vertex behind them. The limit of 4 keeps
    // AddPoint inside points.
    if (control == panel.GetButton(0) && pointCount < 4) {
        MPoint p;
        p.x = float(panel.GetNumberEdit(0)->GetPosition());
        p.y = float(panel.GetNumberEdit(1)->GetPosition());
        p.z = float(panel.GetNumberEdit(2)->GetPosition());
        AddPoint(p, MSelectVertex{-1, -1});
    }
}

void CommandCreateProcess::Activate(const MOptionChangeHandler& callback)
{
    if (optionPanel) {
        MOptionPanel& panel = *optionPanel;
        panel.Init(GetLangText("CreateTitle", L"面の生成"), nullptr);
        struct Button {
            const char* key;
            const wchar_t* text;
        };
        static const Button kButtons[6] = {{"CreateFront", L"表"}, {"CreateBack", L"裏"},  {"CreateBoth", L"両面"},
                                           {"CreateLine", L"辺"},  {"CreateTri", L"三角"}, {"CreateFace", L"面"}};
        for (int group = 0; group < 2; ++group) {
            MOptionSpeedButton* first = nullptr;
            for (int k = 0; k < 3; ++k) {
                const int index = group * 3 + k;
                // The second and third button of a group take the top of the one before and start
                // at its right edge; the first leaves its place to the panel.
                const MControlRect r = first ? panel.GetSpeedButton(index - 1)->GetRect() : MControlRect{};
                MOptionSpeedButton* b =
                    panel.AddSpeedButton(GetLangText(kButtons[index].key, kButtons[index].text), first, -1,
                                         kGroupWidth, first ? r.top : -1, first ? r.left + r.width : -1, index);
                if (!first)
                    first = b;
                // The panel is built anew, so the pressed buttons must be set from the modes that
                // outlived the last activation.
                if (k == (group == 0 ? sideMode : shapeMode))
                    b->SetDown(true);
            }
        }
        panel.AddSpeedButton(GetLangText("CreateUndo", L"１つ戻す"), nullptr, -1, kUndoWidth, -1, -1, kUndoButton);
        const TColor colors[3] = {clRed, RGB(0, 128, 0), RGB(0, 0, 255)};
        const wchar_t* names[3] = {L"X", L"Y", L"Z"};
        for (int k = 0; k < 3; ++k) {
            MOptionLabel* label = nullptr;
            panel.AddLabeledNumberEdit(names[k], &label, nullptr);
            label->SetFontColor(colors[k]);
        }
        panel.AddOKButton()->SetCaption(GetLangText("CreateAdd", L"点の追加"));
        panel.FitToControls();
        panel.SetChangeHandler(callback);
        panel.ShowPanel();
    }
    pointCount = 0;
    result.axisMode = 0;
    result.symmetryButton = 1;
    result.editPanel = true;
    UpdateCursor();
    UpdateStatus();
}

void CommandCreateProcess::CycleMode(const MOptionChangeHandler&)
{
    // Wraps from quad (2) back to line: (2 + 1) % 3 = 0.
    shapeMode = (shapeMode + 1) % 3;
    if (optionPanel)
        if (MOptionSpeedButton* b = optionPanel->GetSpeedButton(shapeMode + 3))
            b->SetDown(true);
    UpdateCursor();
}

void CommandCreateProcess::OnUndoRedo()
{
    // Undo can change or remove the vertices that the highlight and the collected corners refer
    // to, so both are dropped and the shape starts over.
    if (hoverVertex.vertex >= 0) {
        hoverVertex = MSelectVertex{-1, -1};
        result.redrawMask = EditCallbackInfo::kRedrawAll;
    }
    document->deleteTempByType(1);
    pointCount = 0;
}

void CommandCreateProcess::OnLeftButtonDown()
{
    badPoint = false;
    MObject* current = document->getCurrentObject();
    if (!current) {
        result.errorFlags |= EditCallbackInfo::kErrorNoObject;
        return;
    }
    if (current->lock) {
        result.errorFlags |= EditCallbackInfo::kErrorLocked;
        return;
    }
    if (pointCount == 0) {
        document->deleteTempByType(1);
        // The first free point has no predecessor, so it takes its depth from the world origin.
        lastPoint = MPoint{0.0f, 0.0f, 0.0f};
    }
    MScene* scene = document->currentScene;
    const MPoint screen = scene->PixelToScreen(view.curPoint.x, view.curPoint.y, 0.0f);
    float best = 3.4e34f;
    lastPick = MSelectVertex{-1, -1};
    for (MObjectIterator it(document, kIterateVisible); !it.IsEnd(); it.Advance()) {
        MObject* object = it.GetObject();
        if (!EnsureObjectProjection(object, scene, option.frontOnly ? 10 : 2))
            continue;
        // radius goes in as the search limit and comes back as the distance found, so it is set
        // again for each object. Comparing it with best then picks the nearest vertex across
        // objects: 5 in one and 3 in the next gives the second.
        float radius = option.ctrlKey ? 100.0f : 1.2f * gIniInfo.SelectVertexDistance;
        const int v = GetNearVertex2D(object, screen, &radius, option.frontOnly ? 7 : 6, nullptr);
        if (v >= 0 && radius < best) {
            best = radius;
            lastPick = MSelectVertex{it.index, v};
        }
    }
    if (lastPick.vertex < 0) {
        // The pointer gives only two coordinates; the third is the depth of the last point, so
        // free corners lie at the same depth in the view until a vertex at another depth is
        // picked.
        MPoint depth;
        scene->WorldToScreen(lastPoint, nullptr, &depth);
        MPoint p = scene->PixelToWorld(view.curPoint.x, view.curPoint.y, depth.z);
        if (option.gridAxes)
            p = SnapPosition(p, -1);
        AddPoint(p, MSelectVertex{-1, -1});
        return;
    }
    // Only picked vertices can clash: free points hold -1 and lastPick is a real vertex here. This
    // also refuses a line ending on the vertex it was chained from.
    for (int i = 0; i < pointCount; ++i)
        if (points[i].objectIndex == lastPick.object && points[i].vertexIndex == lastPick.vertex) {
            badPoint = true;
            return;
        }
    AddPoint(document->getObject(lastPick.object)->vertices[lastPick.vertex].pos, lastPick);
}

// Replaces the inherited drag handling, so moving with the button held does nothing.
void CommandCreateProcess::OnLeftButtonMove() {}

void CommandCreateProcess::OnLeftButtonUp()
{
    // The press only sets badPoint; the warning appears on release.
    if (!badPoint)
        return;
    ShowMessageBox(GetLangText("CreateBadPt", L"指定した点は既に選択されています"),
                   GetLangText("Create", L"面の生成"), MBoxIcon::Warning);
    badPoint = false;
}

// Writes points[pointCount] without a check, so callers must come with fewer than 4 corners.
void CommandCreateProcess::AddPoint(const MPoint& point, const MSelectVertex& pick)
{
    lastPoint = point;
    if (optionPanel) {
        const float xyz[3] = {point.x, point.y, point.z};
        for (int k = 0; k < 3; ++k)
            if (MOptionNumberEdit* edit = optionPanel->GetNumberEdit(k))
                edit->SetPosition(xyz[k]);
    }
    CreatePoint& p = points[pointCount];
    p = CreatePoint{point.x, point.y, point.z, -1, pick.object, pick.vertex};
    const MObject* source =
        pick.object >= 0 && pick.object < document->objectCount ? document->getObject(pick.object) : nullptr;
    // The uid lets CommitFace tell later whether the slot still holds the vertex that was picked.
    if (pick.vertex >= 0 && source)
        p.vertexUid = int(source->vertices[pick.vertex].uid);
    ++pointCount;
    if (shapeMode == kShapeLine && pointCount == 2) {
        OnRightButtonDown();
        // Lines chain: after a commit pointCount is 0 and CommitFace has set lastPick to the end
        // vertex, which becomes the first corner of the next line. The nested call stops at one
        // corner, so it goes no deeper. A refused commit leaves pointCount at 2 and nothing is
        // chained.
        if (pointCount == 0)
            AddPoint(point, lastPick);
    } else if ((shapeMode == kShapeTriangle && pointCount == 3) || pointCount == 4) {
        OnRightButtonDown();
    }
    RebuildPreview();
    UpdateStatus();
    result.redrawMask = EditCallbackInfo::kRedrawAll;
}

int CommandCreateProcess::RebuildPreview()
{
    document->deleteTempByType(1);
    MObject* preview = document->createTemp(kPreviewName, 1);
    int sides = sideMode == kSideFront ? 1 : sideMode == kSideBack ? 2 : 3;
    if (!preview)
        return sides;
    int corners[4];
    for (int i = 0; i < pointCount; ++i)
        corners[i] = preview->AddVertex(MPoint{points[i].x, points[i].y, points[i].z});
    // The facing test needs three projected corners and uses just the first three; points and
    // lines keep the bits as sideMode gives them.
    const MGeometry* geometry =
        pointCount >= 3 && document->currentScene->ProjectObject(preview) ? preview->GetCurrentGeometry() : nullptr;
    if (geometry && geometry->points.GetCount() >= 3) {
        const MPoint* s = geometry->points.GetItems();
        MPoint normal;
        GetTriangleNormal(normal, s[0], s[1], s[2]);
        // The click order faces the other way, so the two bits change places: 1 becomes 2, 2
        // becomes 1 and 3 stays 3.
        if (normal.z < 0.0f)
            sides = ((sides & 1) << 1) | ((sides & 2) >> 1);
    }
    if (pointCount == 0 || std::find(corners, corners + pointCount, -1) != corners + pointCount)
        return sides;
    int reversed[4];
    std::reverse_copy(corners, corners + pointCount, reversed);
    if (sides & 1)
        preview->AddFace(pointCount, corners);
    if (sides & 2)
        preview->AddFace(pointCount, reversed);
    return sides;
}

void CommandCreateProcess::OnRightButtonDown()
{
    // With nothing collected the right button keeps its inherited meaning.
    if (pointCount == 0) {
        CommandProcess::OnRightButtonDown();
        return;
    }
    MObject* current = document->getCurrentObject();
    if (!current) {
        result.errorFlags |= EditCallbackInfo::kErrorNoObject;
        return;
    }
    // A protected object takes no face from either button.
    if (current->lock) {
        result.errorFlags |= EditCallbackInfo::kErrorLocked;
        return;
    }
    // The face gets as many corners as were collected, so three in quad mode give a triangle. With
    // too few, the corners are simply discarded, which is how the right button cancels.
    if (pointCount >= (shapeMode == kShapeLine ? 2 : 3)) {
        CommitFace();
        result.updateUndo = true;
    }
    document->deleteTempByType(1);
    pointCount = 0;
    UpdateStatus();
    result.redrawMask = EditCallbackInfo::kRedrawAll;
}

bool CommandCreateProcess::AddSides(MObject* object, const int* corners, int n, int sides, bool mirrored)
{
    int reversed[4];
    std::reverse_copy(corners, corners + n, reversed);
    // Mirroring reverses the winding.
    const int* forward = mirrored ? reversed : corners;
    const int* backward = mirrored ? corners : reversed;
    for (int bit : {1, 2}) {
        if (!(sides & bit))
            continue;
        const int f = object->AddFace(n, bit == 1 ? forward : backward);
        if (f < 0) {
            result.errorFlags |= EditCallbackInfo::kErrorMemory;
            return false;
        }
        object->faces[f].material = document->currentMaterial;
        // Must follow AddFace, since it reads the normal and corners of the finished face.
        CopyNeighbourUV(object, f);
    }
    return true;
}

void CommandCreateProcess::CommitFace()
{
    MObject* object = document->getCurrentObject();
    const int currentIndex = document->currentObject;
    const int faceCount = object->faceSlots;
    const int n = pointCount;
    int corners[4];
    for (int i = 0; i < n; ++i) {
        const CreatePoint& p = points[i];
        // A vertex is shared only if it belongs to the current object and its slot is in use with
        // the same uid. Corners from other objects, free points and vertices replaced since the
        // click become new vertices at the stored position.
        const bool same = p.objectIndex == currentIndex && p.vertexIndex >= 0 && p.vertexIndex < object->vertexSlots &&
                          object->vertices[p.vertexIndex].refCount != 0 &&
                          int(object->vertices[p.vertexIndex].uid) == p.vertexUid;
        corners[i] = same ? p.vertexIndex : object->AddVertex(MPoint{p.x, p.y, p.z});
        if (corners[i] < 0) {
            result.errorFlags |= EditCallbackInfo::kErrorMemory;
            object->SetModified();
            return;
        }
    }
    // AddPoint reads this to continue a chain of lines.
    lastPick = MSelectVertex{currentIndex, corners[n - 1]};
    // A line has no sides and is added once. For a polygon the preview is rebuilt so the sides
    // match the view at this moment.
    const int sides = n < 3 ? 1 : RebuildPreview();
    if (AddSides(object, corners, n, sides, false)) {
        DeleteCoveredLines(object, faceCount, corners, n);
        if (option.symmetry)
            AddMirrorCopy(object, currentIndex, corners, n, sides, faceCount);
    }
    object->SetModified();
}

void CommandCreateProcess::AddMirrorCopy(MObject* object, int currentIndex, const int* corners, int n, int sides,
                                         int firstFace)
{
    MPoint pos[4];
    for (int i = 0; i < n; ++i)
        pos[i] = object->vertices[corners[i]].pos;
    for (int i = 0; i < n; ++i) {
        // An edge whose ends mirror each other means the face already spans the plane, and its
        // copy would lie over it. For example, an edge from (-1, 2, 0) to (1, 2, 0) stops the
        // copy. The comparison is exact, with no tolerance.
        const MPoint& next = pos[(i + 1) % n];
        if (pos[i].x == -next.x && pos[i].y == next.y && pos[i].z == next.z)
            return;
    }
    int m[4];
    float d[4];
    // No vertex is excluded, so a corner on x = 0 can find itself and be shared by both faces.
    for (int i = 0; i < n; ++i)
        m[i] = FindMirrorVertex(pos[i], object->vertices.GetItems(), object->vertexSlots, -1,
                                gIniInfo.SymmetryDistance, &d[i]);
    const auto mirrored = [&](int i) { return object->AddVertex(MPoint{-pos[i].x, pos[i].y, pos[i].z}); };
    for (int i = 0; i < n; ++i) {
        // An existing mirror vertex is used only for a corner picked in the current object; other
        // corners get a new one even when a vertex is within reach.
        if (m[i] < 0 || points[i].objectIndex != currentIndex || points[i].vertexIndex < 0) {
            m[i] = mirrored(i);
        } else {
            for (int j = i + 1; j < n; ++j) {
                if (m[j] != m[i])
                    continue;
                // Two corners may not share one mirror vertex, or the face would collapse there.
                // The nearer keeps it: with d[i] = 0.02 and d[j] = 0.01, corner i gets a new
                // vertex. On a tie i gives way too.
                if (d[j] <= d[i])
                    m[i] = mirrored(i);
                else
                    m[j] = mirrored(j);
            }
        }
        if (m[i] < 0) {
            result.errorFlags |= EditCallbackInfo::kErrorMemory;
            return;
        }
    }
    if (AddSides(object, m, n, sides, true))
        DeleteCoveredLines(object, firstFace, m, n);
}

void CommandCreateProcess::OnMouseMove()
{
    // The callback lets the highlight code have the preview built again from the collected
    // corners.
    UpdateHoverHighlight(*this, &hoverVertex, nullptr, nullptr, [this] { RebuildPreview(); });
}
