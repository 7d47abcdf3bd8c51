#pragma once
// CommandProcess: what every tool inherits. The right and middle buttons,
// the Alt combinations and the wheel move the camera of the active pane;
// the rubber band and the rectangle and rope selections; element picking
// and the hover highlight; grid snap and the include modifier; and the
// transform handles of the modelling tools.
#include <vector>

#include "foundation/mvector.h"
#include "foundation/point.h"
#include "tools/command_basis.h"
#include "tools/drag_info.h"

class MObject;
class MScene;
struct HandleInfo;
struct MLineHit;

// An edge hit of PickElement: the side of the face and the place along it.
struct MEdgeHit {
    int face = -1;
    int side = -1;
    float t = 0.0f;
};

class CommandProcess : public CommandBasis {
public:
    // View-operation kinds of the action codes.
    static constexpr int kViewZoom = 0;
    static constexpr int kViewMove = 1;
    static constexpr int kViewRotate = 2;
    static constexpr int kViewPerspective = 3;
    static constexpr int kViewDolly = 4;
    // 102 -> 0, 101 -> 1, 100 -> 2, 103 -> 3, 104 -> 4, any other -> -1.
    static int ViewKindOfAction(int action);

    CommandProcess();
    ~CommandProcess() override;

    void Deactivate() override;
    void OnLeftButtonDown() override;
    void OnLeftButtonMove() override;
    void OnLeftButtonUp() override;
    void OnRightButtonDown() override;
    void OnRightButtonMove() override;
    void OnRightButtonUp() override;
    void OnMiddleButtonDown() override;
    void OnMiddleButtonMove() override;
    void OnMiddleButtonUp() override;
    void OnMouseWheel(int delta) override;
    void OnViewOperationDown(int kind) override;
    void OnViewOperationMove(int kind) override;
    void OnViewOperationUp(int kind) override;

    // Selects by the rectangle between pressPoint and curPoint.
    virtual void SelectRect();
    // Selects by the closed polygon of ropePoints.
    virtual void SelectRope();

    // --- Grid and modifiers ---
    // Each coordinate of an axis of axes (1 X, 2 Y, 4 Z; -1 gridAxes of
    // option) to the nearest multiple of gridSize, halves away from zero.
    MPoint SnapPosition(const MPoint& in, int axes) const;
    // Ctrl+Shift where Alt drags belong to the view ([Mouse] AltLeft not 0),
    // else Alt.
    bool IsIncludeModifier() const;

    // --- Rubber band ---
    void BeginRect();
    void DrawRect();
    void EraseRect();
    void UpdateRect();
    void EndRect();
    void BeginRope();
    void AddRopePoint();
    void EndRope();

    // --- Picking ---
    // The vertex, edge or face under curPoint by the pick rules: a vertex
    // before an edge before a face, shown faces hiding what lies behind.
    bool PickElement(MSelectVertex* pickVertex, MSelectLine* pickEdge, MSelectFace* pickFace, MPoint* hitPoint,
                     MEdgeHit* edgeHit, float* depth);
    // The hover highlight of a pick as the temporary object "Highlight",
    // reusing reuse when given; empty when nothing valid was picked.
    MObject* BuildHighlight(MObject* reuse, const MSelectVertex& pickVertex, const MSelectLine& pickEdge,
                            const MSelectFace& pickFace);
    // A grey and a yellow temporary material for display objects.
    void AddWindowMaterials(int* grey, int* yellow);

    // --- Requests of a plug-in tool (command_process_requests.cpp) ---
    // The operation is committed as an undo step after the call.
    void SetUpdateUndo();
    // The pane of a scene among the document's four is redrawn after the
    // call; another scene adds nothing.
    void RedrawScene(const MScene* scene);
    void RedrawAll();
    // Picks the element kinds asked for at pixel (x, y) of the tool's pane,
    // a vertex before a line before a face, leaving the tool's own edit
    // switches and pointer as they were. The kind flags come back with the
    // one hit; the indices that do not apply are -1.
    bool HitTestAt(bool* vertex, bool* line, bool* face, int x, int y, MPoint* position, int* object,
                   int* vertexIndex, int* lineIndex, int* faceIndex);

    // --- Transform handles ---
    // Clears the part bits of axes the current view shows shorter than 8
    // pixels or not at all.
    void HideViewAlignedAxes(HandleInfo& info);
    MObject* BuildHandleBase(HandleInfo& info, int materials[5], bool makeRotateCircle);
    void BuildMoveHandle(HandleInfo& info, int* materials);
    void BuildScaleHandle(HandleInfo& info, int* materials);
    void BuildRotateHandle(HandleInfo& info, int* materials);
    // The part under curPoint: 16 rotate circle, 1 centre, 2 X, 4 Y, 8 Z, 0
    // none; out gets the hit point.
    int HitTestHandle(const int materials[4], MPoint* out);

    // 0 free, 1 undecided, 2 horizontal only, 3 vertical only.
    int viewDragAxis = 0;
    struct Rect {
        int left = 0;
        int top = 0;
        int right = 0;
        int bottom = 0;
    } rubberRect;
    // 2 the right button runs [Mouse] Right, 4 RightLeft.
    int viewOperation = 2;
    // Screen points of the lasso.
    MVector<MPoint2> ropePoints;
    // The rectangle and rope selections' vertex marks and face candidates,
    // kept from one selection to the next so none pays for fresh pages.
    std::vector<unsigned char> areaMarks;
    std::vector<unsigned char> areaFaces;
    MPoint handleCenter;
    DragInfo drag;

protected:
    // The rubber band as a temporary object: the hardware panes of a system
    // that composes its desktop.
    bool UseObjectRubberBand() const;
    // Begin and move steps of a view operation kind.
    void BeginViewOperation(int kind);
    void MoveViewOperation(int kind);

private:
    void RotateView();
    void MoveView();
    void ZoomBy(float factor);
    void PerspectiveBy(float factor);
    void DollyBy(float factor);
    void RecenterOnScreen();
    void ToggleRectBars(int x0, int y0, int x1, int y1);
};
