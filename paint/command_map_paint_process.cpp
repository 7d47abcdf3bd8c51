// The map-paint tool: face and UV picking, the walk of a pointer move across
// the faces it crosses, and the stroke calls into the paint window.
#include "paint/command_map_paint_process.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "foundation/geometry_queries.h"
#include "image/dib_stream.h"
#include "model/document.h"
#include "model/geometry.h"
#include "model/object.h"
#include "model/picking.h"
#include "model/scene.h"
#include "settings/language.h"
#include "tools/element_picking.h"
#include "tools/option_panel.h"

namespace {

constexpr int kPaintCursor = 16;

// Half away from zero. UVs far out of any sensible range (or not numbers)
// are held to a range the paint window's wrapping can take.
int RoundPixel(float value)
{
    constexpr float kLimit = 1073741824.0f;
    if (!(std::fabs(value) < kLimit))
        return value > 0.0f ? int(kLimit) : value < 0.0f ? -int(kLimit) : 0;
    return int(std::lround(value));
}

// The corners of one face as the pane shows it.
struct FaceCorners {
    int count = 0;
    MPoint screen[4];
    float w[4] = {};
    MCoordinate uv[4];

    // The UV of a * corner i + b * corner j; with perspective the 1/z of
    // the corners weighs in.
    MCoordinate Mix(int i, float a, int j, float b, bool perspective) const
    {
        if (!perspective)
            return MCoordinate{a * uv[i].u + b * uv[j].u, a * uv[i].v + b * uv[j].v};
        const float wi = a * w[i], wj = b * w[j];
        const float sum = wi + wj;
        return MCoordinate{(wi * uv[i].u + wj * uv[j].u) / sum, (wi * uv[i].v + wj * uv[j].v) / sum};
    }
};

// A live triangle or quad of object whose corners are projected; false for
// anything else, so that stale indices read nothing.
bool LoadCorners(const MObject* object, int face, FaceCorners* out)
{
    if (face < 0 || face >= object->faceSlots)
        return false;
    const MFace& f = object->faces[face];
    const MGeometry* g = object->GetCurrentGeometry();
    if (f.numVertex < 3 || f.numVertex > 4 || !g || !(g->state & MGEOM_ALLOC_GEOMETRY))
        return false;
    out->count = f.numVertex;
    for (int i = 0; i < f.numVertex; ++i) {
        const int v = f.index[i];
        if (v < 0 || v >= g->points.GetCount() || v >= g->inverseDepth.GetCount())
            return false;
        out->screen[i] = g->points[v];
        out->w[i] = g->inverseDepth[v];
        out->uv[i] = f.uv[i];
    }
    return true;
}

// Where segment a-b crosses an edge of the face, by its parameter along
// a-b and along the edge; edge -1 when there is none.
struct EdgeCrossing {
    int edge = -1;
    float along = 0.0f;
    float onEdge = 0.0f;
};

// Where a-b enters the face under the pointer: the crossing nearest b.
EdgeCrossing LastCrossing(const FaceCorners& c, const MPoint& a, const MPoint& b)
{
    EdgeCrossing best;
    for (int i = 0; i < c.count; ++i) {
        float ta = 0.0f, tb = 0.0f;
        if (IntersectSegments2D(a, b, c.screen[i], c.screen[(i + 1) % c.count], &ta, &tb) &&
            (best.edge < 0 || ta > best.along))
            best = EdgeCrossing{i, ta, tb};
    }
    return best;
}

// Where a-b leaves a face it entered by edge entry at parameter entered:
// the first crossing beyond that. Failing one, a crossing at entered itself:
// the path runs through a corner of the face without entering it, and the
// walk goes on round the corner to the face it does enter.
EdgeCrossing ExitCrossing(const FaceCorners& c, const MPoint& a, const MPoint& b, int entry, float entered)
{
    EdgeCrossing forward, level;
    for (int i = 0; i < c.count; ++i) {
        float ta = 0.0f, tb = 0.0f;
        if (i == entry || !IntersectSegments2D(a, b, c.screen[i], c.screen[(i + 1) % c.count], &ta, &tb))
            continue;
        if (ta > entered) {
            if (forward.edge < 0 || ta < forward.along)
                forward = EdgeCrossing{i, ta, tb};
        } else if (ta == entered && level.edge < 0) {
            level = EdgeCrossing{i, ta, tb};
        }
    }
    return forward.edge >= 0 ? forward : level;
}

} // namespace

CommandMapPaintProcess* GetCommandMapPaintProcess()
{
    static CommandMapPaintProcess instance;
    return &instance;
}

void CommandMapPaintProcess::Activate(const MOptionChangeHandler&)
{
    if (optionPanel)
        optionPanel->ClosePanel();
    result.axisMode = 0;
    result.symmetryButton = 0;
    result.cursor = kPaintCursor;
    result.editPanel = true;
    result.SetMessage(GetLangText("PaintMes", L"Ｌ：ペイント  Shift+Ｌ：色を取得"));
}

bool CommandMapPaintProcess::PerspectiveCorrect() const
{
    return view.hardwareRenderer && !document->currentScene->ortho;
}

unsigned CommandMapPaintProcess::ShiftState() const
{
    unsigned shift = 0;
    if (option.leftButton)
        shift |= kPaintLeftButton;
    if (option.middleButton)
        shift |= kPaintMiddleButton;
    // Shift goes out as the right button, which the paint window reads as
    // a colour pick.
    if (option.shiftKey)
        shift |= kPaintRightButton;
    if (option.ctrlKey)
        shift |= kPaintCtrl;
    if (option.altKey)
        shift |= kPaintAlt;
    return shift;
}

int CommandMapPaintProcess::StrokeButton() const
{
    return option.shiftKey ? MPaintStrokeTarget::kButtonRight : MPaintStrokeTarget::kButtonLeft;
}

ImagePoint CommandMapPaintProcess::ImagePointOf(float u, float v) const
{
    const DibStream* image = strokeTarget ? strokeTarget->GetEditedImage() : nullptr;
    if (!image || !image->GetInfo())
        return MPaintStrokeTarget::MakeImagePoint(0, 0);
    return MPaintStrokeTarget::MakeImagePoint(RoundPixel(float(image->GetWidth()) * u),
                                              RoundPixel(float(image->GetHeight()) * v));
}

void CommandMapPaintProcess::AddSegment(MVector<ImagePoint>& points, const MCoordinate& a,
                                        const MCoordinate& b) const
{
    const float fu = std::floor(std::fmin(a.u, b.u)), fv = std::floor(std::fmin(a.v, b.v));
    points.Add(ImagePointOf(a.u - fu, a.v - fv));
    points.Add(ImagePointOf(b.u - fu, b.v - fv));
}

bool CommandMapPaintProcess::PickUV(const MPixelPoint& pixel, float uv[2], int objectFace[2])
{
    MScene* scene = document->currentScene;
    ViewContext at = view;
    at.curPoint = pixel;
    const bool picked = PickFrontFaceInto(document, &at, scene->pickClipped ? 15 : 7, false, nullptr);
    view.pickFace = at.pickFace;
    if (!picked || (option.faceCurrentOnly && at.pickFace.object != document->currentObject))
        return false;
    const MObject* object = document->getObject(at.pickFace.object);
    FaceCorners c;
    if (!object || !LoadCorners(object, at.pickFace.face, &c))
        return false;
    const MPoint p = scene->PixelToScreen(pixel.x, pixel.y, 0.0f);
    // Corners 0, 1, 2, then the other half of a quad.
    static constexpr int kTriangles[2][3] = {{0, 1, 2}, {0, 2, 3}};
    MPoint b;
    const int* t = nullptr;
    if (GetBarycentric2D(p, b, c.screen[0], c.screen[1], c.screen[2]))
        t = kTriangles[0];
    else if (c.count == 4 && GetBarycentric2D(p, b, c.screen[0], c.screen[2], c.screen[3]))
        t = kTriangles[1];
    else
        return false;
    const float weight[3] = {b.x, b.y, b.z};
    float u = 0.0f, v = 0.0f;
    if (PerspectiveCorrect()) {
        float sum = 0.0f;
        for (int k = 0; k < 3; ++k) {
            const float bw = weight[k] * c.w[t[k]];
            u += bw * c.uv[t[k]].u;
            v += bw * c.uv[t[k]].v;
            sum += bw;
        }
        u /= sum;
        v /= sum;
    } else {
        for (int k = 0; k < 3; ++k) {
            u += weight[k] * c.uv[t[k]].u;
            v += weight[k] * c.uv[t[k]].v;
        }
    }
    uv[0] = u;
    uv[1] = v;
    objectFace[0] = at.pickFace.object;
    objectFace[1] = at.pickFace.face;
    return true;
}

void CommandMapPaintProcess::Deactivate()
{
    EndOpenStroke();
    CommandProcess::Deactivate();
}

void CommandMapPaintProcess::EndOpenStroke()
{
    if (strokeOpen && strokeTarget)
        strokeTarget->EndStroke(strokeButton, ShiftState(), ImagePointOf(lastU, lastV));
    strokeOpen = false;
}

void CommandMapPaintProcess::OnLeftButtonDown()
{
    // A release the window never passed on.
    EndOpenStroke();
    float uv[2];
    int objectFace[2];
    if (!strokeTarget || !PickUV(view.curPoint, uv, objectFace)) {
        lastObject = lastFace = -1;
        return;
    }
    lastU = uv[0];
    lastV = uv[1];
    lastObject = objectFace[0];
    lastFace = objectFace[1];
    // Not wrapped into the first repeat: the paint window wraps stamps.
    strokeButton = StrokeButton();
    strokeTarget->BeginStroke(strokeButton, ShiftState(), ImagePointOf(lastU, lastV));
    strokeOpen = true;
}

void CommandMapPaintProcess::OnLeftButtonMove()
{
    if (!strokeTarget)
        return;
    MScene* scene = document->currentScene;
    const MPoint a = scene->PixelToScreen(view.prevPoint.x, view.prevPoint.y, 0.0f);
    const MPoint b = scene->PixelToScreen(view.curPoint.x, view.curPoint.y, 0.0f);
    float uv[2] = {0.0f, 0.0f};
    int objectFace[2] = {-1, -1};
    const bool hit = PickUV(view.curPoint, uv, objectFace);
    const int currentObject = hit ? objectFace[0] : -1, currentFace = hit ? objectFace[1] : -1;
    const MCoordinate current{uv[0], uv[1]};
    const bool perspective = PerspectiveCorrect();

    MVector<ImagePoint> points;
    MCoordinate start{lastU, lastV};
    bool reached = false;
    if (lastFace >= 0) {
        MObject* object = document->getObject(lastObject);
        if (!object || !EnsureObjectProjection(object, scene, 2))
            return;
        object->UpdateRelation(false);
        int walkFace = lastFace, entryEdge = -1;
        float entered = -1.0f;
        // The faces the walk has been in at parameter entered. Round a
        // corner the walk takes each face once: around a closed fan it
        // would otherwise circle for ever.
        std::vector<int> round;
        while (walkFace >= 0) {
            if (lastObject == currentObject && walkFace == currentFace) {
                reached = true;
                break;
            }
            FaceCorners c;
            if (!LoadCorners(object, walkFace, &c))
                break;
            const EdgeCrossing x = ExitCrossing(c, a, b, entryEdge, entered);
            if (x.edge < 0)
                break;
            const int next = (x.edge + 1) % c.count;
            AddSegment(points, start, c.Mix(x.edge, 1.0f - x.onEdge, next, x.onEdge, perspective));
            // The neighbour runs the shared edge the other way, and may hold
            // other UVs there (a seam).
            const MEdgeLink link = object->faces[walkFace].edgeLink[x.edge];
            FaceCorners n;
            if (link.face < 0 || !LoadCorners(object, link.face, &n) || link.edge < 0 || link.edge >= n.count)
                break;
            if (x.along > entered) {
                round.assign(1, walkFace);
            } else if (std::find(round.begin(), round.end(), link.face) != round.end()) {
                break;
            }
            round.push_back(link.face);
            start = n.Mix(link.edge, x.onEdge, (link.edge + 1) % n.count, 1.0f - x.onEdge, perspective);
            walkFace = link.face;
            entryEdge = link.edge;
            entered = x.along;
        }
    }
    if (reached) {
        AddSegment(points, start, current);
    } else if (hit) {
        // The walk did not get here (a gap, an open border, another
        // object): the piece from where a-b enters the face under the
        // pointer, if it does.
        const MObject* object = document->getObject(currentObject);
        FaceCorners c;
        if (object && LoadCorners(object, currentFace, &c)) {
            const EdgeCrossing x = LastCrossing(c, a, b);
            if (x.edge >= 0)
                AddSegment(points,
                           c.Mix(x.edge, 1.0f - x.onEdge, (x.edge + 1) % c.count, x.onEdge, perspective),
                           current);
        }
    }
    if (hit) {
        lastU = current.u;
        lastV = current.v;
    }
    lastObject = currentObject;
    lastFace = currentFace;
    strokeTarget->PaintSegments(ShiftState(), points);
}

void CommandMapPaintProcess::OnLeftButtonUp()
{
    if (!strokeTarget)
        return;
    float uv[2];
    int objectFace[2];
    if (!PickUV(view.curPoint, uv, objectFace)) {
        // Left open, the paint window would refuse the next press's stroke
        // and the whole next drag would paint nothing.
        EndOpenStroke();
        return;
    }
    // The same repeat as the last point, so the end does not jump a whole
    // texture across a seam of the repeat.
    float u = uv[0], v = uv[1];
    const float du = lastU - u, dv = lastV - v;
    if (du > 0.5f)
        u += std::ceil(du - 0.5f);
    else if (du < -0.5f)
        u += std::floor(du + 0.5f);
    if (dv > 0.5f)
        v += std::ceil(dv - 0.5f);
    else if (dv < -0.5f)
        v += std::floor(dv + 0.5f);
    strokeTarget->EndStroke(strokeOpen ? strokeButton : StrokeButton(), ShiftState(), ImagePointOf(u, v));
    strokeOpen = false;
}
