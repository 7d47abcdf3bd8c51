#pragma once
// CommandSelectProcess: the select tool, the main window's first tool. Eight
// modes on the option panel: normal (click, rectangle, rope and Shift-drag
// painting), join, belt, edge loop, grow, route, current object and brush.
// Normal, grow and route run on the pick-and-drag machine of
// CommandEditProcess; the others take the left button themselves.
#include "foundation/mvector.h"
#include "tools/command_edit_process.h"

// One face reached by the belt and the corner of the edge it entered by.
struct BeltInfo {
    int face;
    int corner;
};

// A waiting element of the grow search: its distance when it was queued.
struct GrowHeapItem {
    float distance;
    int element;
};

class CommandSelectProcess : public CommandEditProcess {
public:
    static constexpr int kModeNormal = 0;
    static constexpr int kModeJoin = 1;
    static constexpr int kModeBelt = 2;
    static constexpr int kModeEdgeLoop = 3;
    static constexpr int kModeGrow = 4;
    static constexpr int kModeRoute = 5;
    static constexpr int kModeCurrentObject = 6;
    static constexpr int kModeBrush = 7;
    static constexpr int kModeCount = 8;

    // dragAction values.
    static constexpr int kAddVertices = 14;
    static constexpr int kRemoveVertices = 15;
    static constexpr int kAddEdges = 24;
    static constexpr int kRemoveEdges = 25;
    static constexpr int kAddFaces = 34;
    static constexpr int kRemoveFaces = 35;

    // One edge of the run an edge-loop press collected.
    struct LoopEdgeItem {
        int face;
        int corner;
        // Along the run from the picked edge's end to this edge's far end.
        float distance;
    };

    ~CommandSelectProcess() override;

    void OnOptionPanelEvent(MOptionControl* control) override;
    void SetMode(int mode) override;
    void Activate(const MOptionChangeHandler& callback) override;
    void CycleMode(const MOptionChangeHandler& callback) override;
    void OnUndoRedo() override;
    void PrepareDraw(int* drawFlags) override;
    void OnLeftButtonDown() override;
    void OnLeftButtonMove() override;
    void OnLeftButtonUp() override;
    void OnMouseMove() override;
    void OnDragBegin() override;
    void OnDrag() override;

    void ShowModeMessage();
    void CurrentObjectDown();

    // Belt and edge loop (select_belt_loop.cpp).
    void BeltFacesDown();
    void EdgeLoopDown();
    void EdgeLoopDrag();
    void EdgeLoopUp();

    // Painting, join and brush (select_paint.cpp). A radius of 0 is
    // SelectVertexDistance x 1.732 pixels.
    void AddVerticesInRadius(float radius);
    void RemoveVerticesInRadius(float radius);
    void AddLinesInRadius(float radius);
    void RemoveLinesInRadius(float radius);
    void AddFaceUnderCursor();
    void RemoveFaceUnderCursor();
    void JoinDown();
    void BrushDown();
    void BrushDrag();
    // The temporary object "TempSelectBrush" in the view of the last brush
    // update; none in the other views.
    void BuildBrushCircle();

    // Grow and route (select_grow.cpp, select_route.cpp).
    void GrowBegin();
    void GrowDrag();
    void GrowEnd();
    void RouteDrag();

    int mode = kModeNormal;
    int dragAction = 0;
    MSelectFace hoverFace{-1, -1};
    MSelectLine hoverLine{-1, -1, -1};
    MSelectVertex hoverVertex{-1, -1};
    bool brushSizing = false;
    float brushRadius = 15.0f;
    int brushX = 0;
    int brushY = 0;
    int brushView = -1;
    MVector<LoopEdgeItem> loopEdges;
    bool loopSelect = false;
    float loopDistance = 0.0f;
    bool loopDragged = false;
    // Per element of the start object: the distance along the mesh, and the
    // selection at drag begin.
    MVector<float> growDistance;
    MVector<bool> growState;
    // Grow: the elements settled so far, nearest first; the first
    // growApplied of them carry the action. Route: the search front.
    MVector<int> growOrder;
    float growLastDistance = 0.0f;
    // Grow: the elements reached and waiting to be settled, a binary heap
    // on the distance; an entry whose distance is no longer the element's
    // is stale and skipped.
    MVector<GrowHeapItem> growHeap;
    int growApplied = 0;
    // Elements settled by one drag step at most, so that one pointer event
    // over a huge mesh stays short; the next steps go on from there.
    int growStepLimit = 1 << 18;
    // Route: per element, the element its distance came from; -1 for the
    // start and the unreached.
    MVector<int> growPrevious;

private:
    bool VerticesInRadius(float radius, bool add);
    bool LinesInRadius(float radius, bool add);
    void FaceUnderCursor(bool add);
    void SettleGrow(float radius);
};

CommandSelectProcess* GetCommandSelectProcess();
