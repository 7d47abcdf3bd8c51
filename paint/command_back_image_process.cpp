// The background-image tool.
#include "paint/command_back_image_process.h"

#include <cmath>
#include <cstdio>
#include <optional>

#include "model/back_image.h"
#include "model/document.h"
#include "model/object.h"
#include "model/scene.h"
#include "paint/back_image_load.h"
#include "settings/language.h"
#include "settings/settings_record.h"
#include "tools/option_panel.h"

namespace {

using Pick = BackImagePick;

// The boxes of the button window, in pane pixels: x from left to right
// (exclusive), y from top to bottom (inclusive).
constexpr int kBoxTop = 6;
constexpr int kBoxBottom = 24;
constexpr int kLoadLeft = 6;
// Column 60 is where Load stops and X starts, so the boxes touch without overlapping: pixel 59
// loads, 60 to 79 clear, and 80 is left to the pictures.
constexpr int kClearLeft = 60;
constexpr int kClearRight = 80;

// Corners of a frame and of the highlight, as hoveredCorner counts them,
// by the part that picks them.
constexpr int kHoverCorner[4] = {0, 1, 3, 2};
// Edges likewise, for parts 1 to 4.
constexpr int kHoverEdge[4] = {3, 1, 0, 2};

const wchar_t* DefaultMessage() { return GetLangText("BkImgMes", L"Ｌ：変形"); }

// Strictly between a and b, in either order: a frame dragged past its
// opposite side keeps working.
bool Between(float v, float a, float b) { return a < b ? a < v && v < b : b < v && v < a; }

// BuildHoverHighlight finds the frame made by BuildImageFrames through this name, so both must
// pass the same list index; image 2 gives "TempBkImg2". The longest int still fits the buffer.
std::string FrameName(int image)
{
    char name[32];
    std::snprintf(name, sizeof name, "TempBkImg%d", image);
    return name;
}

bool HasPictures(const MScene* scene) { return FirstBackImage(scene) != nullptr; }

// A pane pixel in the view's plane.
MPoint2 PixelToPlane(const MScene* scene, MPixelPoint pixel)
{
    // Goes through screen coordinates to reach the plane that holds the placements, so the
    // difference of two results can be added straight to a picture's rectangle.
    const MPoint s = scene->PixelToScreen(pixel.x, pixel.y, 0.0f);
    const float screen[2] = {s.x, s.y};
    float plane[2];
    scene->ScreenToPlane2D(screen, plane);
    return MPoint2{plane[0], plane[1]};
}

} // namespace

CommandBackImageProcess* GetCommandBackImageProcess()
{
    // One object serves every caller, so the pick of a press and the hover state last from one
    // event to the next.
    static CommandBackImageProcess instance;
    return &instance;
}

void CommandBackImageProcess::Activate(const MOptionChangeHandler&)
{
    if (optionPanel)
        optionPanel->ClosePanel();
    result.redrawMask = EditCallbackInfo::kRedrawAll;
    result.axisMode = 0;
    result.symmetryButton = 0;
    result.cursor = -1;
    result.editPanel = true;
    result.SetMessage(DefaultMessage());
}

// With no hit the pick keeps its defaults: kNothing, image -1 and part kInside. As kInside is also
// a real part, callers must look at action or image before they trust part.
void CommandBackImageProcess::HitTest(BackImagePick* out) const
{
    *out = BackImagePick();
    const int px = view.curPoint.x, py = view.curPoint.y;
    // The boxes are tested in pane pixels and return at once, so a picture lying under them cannot
    // be picked there.
    if (py >= kBoxTop && py <= kBoxBottom) {
        if (px >= kLoadLeft && px < kClearLeft) {
            out->action = Pick::kLoadButton;
            return;
        }
        if (px >= kClearLeft && px < kClearRight) {
            out->action = Pick::kClearButton;
            return;
        }
    }
    const MScene* scene = document->currentScene;
    // From here on the pointer and the projected corners share screen coordinates, so both grab
    // distances mean the same at any zoom.
    const MPoint v = scene->PixelToScreen(px, py, 0.0f);
    const float vertexDistance = gIniInfo.SelectVertexDistance;
    const float lineDistance = gIniInfo.SelectLineDistance;
    // Carried over from picture to picture: a later corner or edge must be strictly nearer than
    // the one already picked. On equal distances the earlier picture keeps the pick.
    float best = 3.4e34f;
    for (int i = 0; i < scene->backImages.GetCount(); ++i) {
        const MBackImage* image = scene->backImages[i];
        // Empty slots are skipped but still counted, so the stored index stays valid for the
        // scene's own list.
        if (!image)
            continue;
        const MBoundingBox2& r = image->placement;
        const float plane0[2] = {r.min.x, r.min.y}, plane1[2] = {r.max.x, r.max.y};
        MPoint s0, s1;
        scene->Plane2DToScreen(plane0, &s0, nullptr);
        scene->Plane2DToScreen(plane1, &s1, nullptr);

        // The order matters, because the first corner within reach ends the search. On a tiny
        // picture with X0Y0 at distance 4 and X1Y0 at distance 2, both in reach, X0Y0 is taken.
        const struct {
            float x, y;
            int part;
        } corners[4] = {{s0.x, s0.y, Pick::kCornerX0Y0},
                        {s1.x, s1.y, Pick::kCornerX1Y1},
                        {s0.x, s1.y, Pick::kCornerX0Y1},
                        {s1.x, s0.y, Pick::kCornerX1Y0}};
        const bool acrossY = Between(v.y, s0.y, s1.y), acrossX = Between(v.x, s0.x, s1.x);
        // The distance is measured to the endless line through the edge; along limits it to the
        // stretch between the corners, so a pointer beside the picture but level with an edge does
        // not grab it.
        const struct {
            float distance;
            bool along;
            int part;
        } edges[4] = {{std::fabs(s0.x - v.x), acrossY, Pick::kEdgeX0},
                      {std::fabs(s1.x - v.x), acrossY, Pick::kEdgeX1},
                      {std::fabs(s0.y - v.y), acrossX, Pick::kEdgeY0},
                      {std::fabs(s1.y - v.y), acrossX, Pick::kEdgeY1}};

        int part = -1;
        for (const auto& c : corners) {
            const float d = std::sqrt((v.x - c.x) * (v.x - c.x) + (v.y - c.y) * (v.y - c.y));
            if (d < best && d < vertexDistance) {
                part = c.part;
                best = d;
                break;
            }
        }
        // Runs only when no corner was taken, which gives corners precedence over the edges
        // meeting there. The first edge that qualifies ends the loop, in the order x0, x1, y0, y1.
        for (int e = 0; part < 0 && e < 4; ++e)
            if (edges[e].along && edges[e].distance < best && edges[e].distance < lineDistance) {
                part = edges[e].part;
                best = edges[e].distance;
            }
        // An inside hit leaves best alone and needs no comparison. If picture 0 was picked by a
        // corner at distance 3 and picture 1 merely contains the pointer, picture 1 replaces it; a
        // picture 2 must then still offer a corner or edge nearer than 3, or contain the pointer
        // itself.
        if (part < 0 && acrossX && acrossY)
            part = Pick::kInside;
        if (part < 0)
            continue;
        out->action = Pick::kPicture;
        out->image = i;
        out->part = part;
        // The copy is the base of the whole drag, since OnLeftButtonMove overwrites the placement
        // at every step.
        out->start[0] = r.min.x;
        out->start[1] = r.min.y;
        out->start[2] = r.max.x;
        out->start[3] = r.max.y;
    }
}

// The pick holds an index, not a pointer, so it is checked against the list at each use. The slot
// itself may be empty, so callers must test the result for null in any case.
MBackImage* CommandBackImageProcess::PickedImage() const
{
    const MScene* scene = document->currentScene;
    if (pressPick.action != Pick::kPicture || pressPick.image < 0 || pressPick.image >= scene->backImages.GetCount())
        return nullptr;
    return scene->backImages[pressPick.image];
}

void CommandBackImageProcess::OnLeftButtonDown()
{
    // The pick stays in force until the next press. Moves and the release read it, and after a
    // press on a box or on nothing they leave the pictures alone.
    HitTest(&pressPick);
    switch (pressPick.action) {
    case Pick::kLoadButton: {
        // The dialog may let other panes draw, each making its own view
        // current.
        const int pressedView = document->currentView;
        const std::optional<std::wstring> file = openDialog.Run(std::wstring());
        if (!file)
            return;
        // The replacement below acts on currentScene, which has to be the scene of the pane whose
        // box was pressed.
        document->setCurrentView(pressedView);
        // A step of its own, so that the document counts as changed and
        // closing asks to save the new picture.
        if (ReplaceBackImages(document->currentScene, *file, L"CommandBackImageProcess::OnLeftButtonDown()")) {
            result.redrawMask = EditCallbackInfo::kRedrawActive;
            result.updateUndo = true;
        }
        return;
    }
    case Pick::kClearButton:
        // With an empty list nothing changes, so neither a redraw nor an undo step is asked for.
        if (document->currentScene->backImages.GetCount() > 0) {
            document->currentScene->ClearBackImages();
            result.redrawMask = EditCallbackInfo::kRedrawActive;
            result.updateUndo = true;
        }
        return;
    case Pick::kPicture:
        // The part numbers are ordered: 0 inside, 1 to 4 edges, 5 to 8 corners. This chain, the
        // Shift resize and the hover code all compare against those bounds.
        if (pressPick.part == Pick::kInside)
            result.SetMessage(GetLangText("BkImgMoveMes", L"Ｌ：移動  Shift+Ｌ：縦または横方向のみの移動"));
        else if (pressPick.part < Pick::kCornerX0Y0)
            result.SetMessage(GetLangText("BkImgEdgeMes", L"Ｌ：変形"));
        else
            result.SetMessage(GetLangText("BkImgCornerMes", L"Ｌ：変形  Shift+Ｌ：等比変形"));
        return;
    default:
        return;
    }
}

void CommandBackImageProcess::OnLeftButtonMove()
{
    MBackImage* image = PickedImage();
    if (!image)
        return;
    const MScene* scene = document->currentScene;
    // Both points are converted anew at each move, so the offset is the whole travel since the
    // press and not the last step.
    const MPoint2 press = PixelToPlane(scene, view.pressPoint), now = PixelToPlane(scene, view.curPoint);
    float dx = now.x - press.x, dy = now.y - press.y;
    // Always from the rectangle at the press, so nothing drifts.
    float x0 = pressPick.start[0], y0 = pressPick.start[1], x1 = pressPick.start[2], y1 = pressPick.start[3];
    const int part = pressPick.part;
    // The larger travel wins and is judged afresh at each move, so the direction can change during
    // a drag. With dx 5 and dy 3 the picture moves only along x; on a tie it moves along y.
    if (part == Pick::kInside && option.shiftKey) {
        if (std::fabs(dy) < std::fabs(dx))
            dy = 0.0f;
        else
            dx = 0.0f;
    }
    // An inside drag sets all four flags, which shifts both sides equally and keeps the size. An
    // edge sets one flag and a corner sets two.
    const bool movesX0 = part == Pick::kInside || part == Pick::kEdgeX0 || part == Pick::kCornerX0Y0 ||
                         part == Pick::kCornerX0Y1;
    const bool movesX1 = part == Pick::kInside || part == Pick::kEdgeX1 || part == Pick::kCornerX1Y0 ||
                         part == Pick::kCornerX1Y1;
    const bool movesY0 = part == Pick::kInside || part == Pick::kEdgeY0 || part == Pick::kCornerX0Y0 ||
                         part == Pick::kCornerX1Y0;
    const bool movesY1 = part == Pick::kInside || part == Pick::kEdgeY1 || part == Pick::kCornerX0Y1 ||
                         part == Pick::kCornerX1Y1;
    if (movesX0)
        x0 += dx;
    if (movesX1)
        x1 += dx;
    if (movesY0)
        y0 += dy;
    if (movesY1)
        y1 += dy;

    // A corner with Shift keeps the picture's w : h about the opposite
    // corner; the smaller scale decides.
    const float w = float(image->imageWidth), h = float(image->imageHeight);
    // Both image sizes must be positive because they are divisors below; otherwise the corner
    // resizes freely.
    if (part >= Pick::kCornerX0Y0 && option.shiftKey && w > 0.0f && h > 0.0f) {
        const float sx = std::fabs((x1 - x0) / w), sy = std::fabs((y1 - y0) / h);
        // The side with the smaller scale stays as dragged and the other is recomputed from it. A
        // 200 by 100 picture dragged by X1Y1 to 4 by 1 has sx 0.02 and sy 0.01, so x1 becomes x0 +
        // 200 * 1 / 100 and the result is 2 by 1.
        if (sy < sx) {
            if (movesX0)
                x0 = x1 - w * (y1 - y0) / h;
            else
                x1 = x0 + w * (y1 - y0) / h;
        } else {
            if (movesY0)
                y0 = y1 - h * (x1 - x0) / w;
            else
                y1 = y0 + h * (x1 - x0) / w;
        }
    }
    // The model is changed during the drag itself, so the views follow the pointer; the undo step
    // is asked for only at the release.
    image->placement = MBoundingBox2(x0, y0, x1, y1);
    result.editPending = true;
    result.redrawMask = EditCallbackInfo::kRedrawAll;
}

void CommandBackImageProcess::OnLeftButtonUp()
{
    // The two boxes have already asked for their undo step at the press, so their release must not
    // ask again.
    if (pressPick.action != Pick::kPicture)
        return;
    result.updateUndo = true;
    result.SetMessage(DefaultMessage());
}

void CommandBackImageProcess::OnMouseMove()
{
    const int oldImage = hoveredImage, oldCorner = hoveredCorner, oldEdge = hoveredEdge;
    // Cleared even when highlighting is switched off, so the comparison at the end notices the
    // change and a redraw removes an old highlight.
    hoveredImage = hoveredCorner = hoveredEdge = -1;
    if (gIniInfo.HighlightOver) {
        BackImagePick pick;
        HitTest(&pick);
        hoveredImage = pick.image;
        // The part numbers run in another order than the frame's vertices. kCornerX0Y1 is 7, so
        // entry 7 - 5 = 2 gives 3, the frame's vertex at (x0, y1).
        if (pick.part >= Pick::kCornerX0Y0)
            hoveredCorner = kHoverCorner[pick.part - Pick::kCornerX0Y0];
        else if (pick.part >= Pick::kEdgeX0)
            hoveredEdge = kHoverEdge[pick.part - Pick::kEdgeX0];
    }
    if (hoveredImage != oldImage || hoveredCorner != oldCorner || hoveredEdge != oldEdge)
        result.redrawMask = EditCallbackInfo::kRedrawActive;
}

void CommandBackImageProcess::PrepareDraw(int*)
{
    // The temporary objects are rebuilt for each draw, and the type 1 here is the one passed to
    // createTemp below. Frames must come before the highlight, which copies its points from them.
    document->deleteTempByType(1);
    document->stringObjects.Clear();
    BuildImageFrames();
    BuildHoverHighlight();
    BuildButtonWindow();
}

void CommandBackImageProcess::BuildImageFrames()
{
    const MScene* scene = document->currentScene;
    for (int i = 0; i < scene->backImages.GetCount(); ++i) {
        const MBackImage* image = scene->backImages[i];
        if (!image)
            continue;
        MObject* frame = document->createTemp(FrameName(i).c_str(), 1);
        if (!frame)
            return;
        frame->visible = 3;
        frame->renderFlagsOn |= 0x400003;
        const MBoundingBox2& r = image->placement;
        // This order round the rectangle is what hoveredCorner and hoveredEdge count on: edge k
        // joins corner k to the next one, so edge 0 lies at y0.
        const float corners[4][2] = {{r.min.x, r.min.y}, {r.max.x, r.min.y}, {r.max.x, r.max.y}, {r.min.x, r.max.y}};
        for (const auto& corner : corners) {
            MPoint s;
            scene->Plane2DToScreen(corner, &s, nullptr);
            // The projected depth is replaced by one fixed value, so all four corners share a
            // screen depth before they go back to world space.
            s.z = 0.5f;
            frame->AddVertex(scene->ViewToWorld(scene->ScreenToView(s)));
        }
        for (int k = 0; k < 4; ++k)
            frame->AddFace4(2, k, (k + 1) % 4, -1, -1);
    }
}

void CommandBackImageProcess::BuildHoverHighlight()
{
    // The setting is read again because it may have been switched off since the last mouse move
    // filled the hover fields.
    if (!gIniInfo.HighlightOver || hoveredImage < 0)
        return;
    const MObject* frame = document->findTemp(FrameName(hoveredImage).c_str());
    // The indices used below reach 3, so a frame with fewer than four vertices cannot be read.
    if (!frame || frame->vertexSlots < 4)
        return;
    MObject* highlight = BuildHighlight(nullptr, MSelectVertex{-1, -1}, MSelectLine{-1, -1, -1}, MSelectFace{-1, -1});
    if (!highlight)
        return;
    if (hoveredCorner >= 0) {
        highlight->visible = 1;
        highlight->renderFlagsOn |= 1;
        highlight->AddVertex(frame->vertices[hoveredCorner].pos);
        highlight->AddFace4(1, 0, 0, 0, 0);
    } else if (hoveredEdge >= 0) {
        highlight->visible = 2;
        highlight->renderFlagsOn |= 0x400002;
        // The modulo closes the ring: edge 3, the x0 edge, joins vertices 3 and 0.
        highlight->AddVertex(frame->vertices[hoveredEdge].pos);
        highlight->AddVertex(frame->vertices[(hoveredEdge + 1) % 4].pos);
        highlight->AddFace4(2, 0, 1, -1, -1);
    }
}

void CommandBackImageProcess::BuildButtonWindow()
{
    MScene* scene = document->currentScene;
    MObject* window = document->createTemp("TempBkImgWindow", 1);
    if (!window)
        return;
    window->visible = 14;
    window->shading = 0;
    window->colorValid = 1;
    window->color[0] = window->color[1] = window->color[2] = 0.0f;
    window->renderFlagsOn |= 0xC10006;
    int grey = -1, yellow = -1;
    AddWindowMaterials(&grey, &yellow);
    MPoint centre;
    // Only the depth of the result is used: it places the boxes at the screen depth of the
    // rotation centre.
    scene->WorldToScreen(scene->rotationCenter, nullptr, &centre);

    // Each box covers the pixels that the hit test gives to its button.
    const float x = -float(scene->width) / 2.0f + 12.1f, y = float(scene->height) / 2.0f - 8.1f;
    // In a pane 640 wide and 480 high, x is -307.9 and y is 231.9. Load then spans 6.1 to 60.1
    // from the left, X spans 60.1 to 79.1, and both run from 6.1 to 25.1 below the top. Changing
    // the hit test constants means changing these offsets too.
    const struct {
        const wchar_t* text;
        float left;
        float right;
        int material;
    } boxes[2] = {{L"Load", x, x + 48.0f, HasPictures(scene) ? yellow : grey},
                  {L"X", x + 54.0f, x + 54.0f + 13.0f, grey}};
    for (const auto& box : boxes) {
        if (MStringObject* label = document->addStringObject()) {
            label->x = box.left;
            label->y = y;
            label->text = box.text;
        }
        const float corners[4][2] = {
            {box.left - 6.0f, y + 2.0f}, {box.right, y + 2.0f}, {box.right, y - 17.0f}, {box.left - 6.0f, y - 17.0f}};
        int index[4];
        for (int c = 0; c < 4; ++c)
            index[c] = window->AddVertex(
                scene->ViewToWorld(scene->ScreenToView(MPoint{corners[c][0], corners[c][1], centre.z})));
        // Clockwise on screen, y up: facing the viewer, as the renderers
        // fill only such faces of the window.
        const int face = window->AddFace4(4, index[0], index[1], index[2], index[3]);
        if (face >= 0)
            window->faces[face].material = box.material;
    }
}
