#pragma once
// CommandWireProcess: edits the face structure by drawing short wires in a
// pane. Mode 0 builds triangles (vertex to vertex along existing edges, or
// from an edge to a new or an existing vertex), 1 divides a quad along a
// diagonal, 2 inserts a vertex into an edge, 3 swaps the shared edge of two
// triangles and 4 merges them into a quad; with symmetry on, the mirror
// image across x = 0 is edited too.
#include "tools/command_process.h"

class MObject;

class CommandWireProcess : public CommandProcess {
public:
    static constexpr int kModeCreate3 = 0;
    static constexpr int kModeDivideQuad = 1;
    static constexpr int kModeInsertVertex = 2;
    static constexpr int kModeSwap = 3;
    static constexpr int kModeMerge = 4;
    static constexpr int kModeCount = 5;

    CommandWireProcess();

    void OnOptionPanelEvent(MOptionControl* control) override;
    void SetMode(int mode) override;
    void Activate(const MOptionChangeHandler& callback) override;
    void CycleMode(const MOptionChangeHandler& callback) override;
    void Deactivate() override;
    void OnUndoRedo() override;
    void OnLeftButtonDown() override;
    void OnLeftButtonMove() override;
    void OnLeftButtonUp() override;
    void OnMouseMove() override;

    // The right button during a left drag: the current mode's action.
    bool RightButtonAction();
    void MoveWireEnd();
    void MoveWireMiddle();
    // The vertex under the pointer in the start vertex's object.
    bool FindEndVertex(int* object, int* vertex);
    bool CancelEdgePick();

    void CreateTriangleDown();
    void CreateTriangleMove();
    void CreateTriangleUp();
    bool CreateTriangleRight();
    void DivideQuadDown();
    void DivideQuadUp();
    void InsertVertexDown();
    void InsertVertexUp();
    void SwapTriangleDown();
    void SwapTriangleMove();
    void SwapTriangleUp();
    void MergeTriangleDown();
    void MergeTriangleMove();
    void MergeTriangleUp();

    bool rightActionDone = false;
    int mode = kModeCreate3;
    int edgeFace = -1;
    int oppositeFace = -1;
    float pickDepth = 0.0f;
    MSelectLine hoverEdge{-1, -1, -1};
    MSelectVertex hoverVertex{-1, -1};
    int lastMouseX = 0;
    int lastMouseY = 0;

private:
    struct ModeSlots;
    static const ModeSlots& SlotsOf(int mode);
    void ShowModeMessage();
    void PressModeButton();
    // The vertex (and, in mode 0 without one, the edge) under the pointer
    // over the searchable objects.
    bool SearchVertexOrEdge(float vertexRadius, bool edges, MSelectVertex* vertex, MSelectLine* edge, float* t);
    MObject* PickedObject(int index) const;
    // The wire's free end on the pane as a toggled line from the start
    // vertex; false when the start does not project.
    bool StartPixel(MPixelPoint* out) const;
    void ToggleBand(int x, int y);
    void EraseBand();
    // Edges only, through PickElement; the depth of the hit into pickDepth.
    bool PickEdgeOnly(MSelectLine* edge);
    // The middle vertex of an edge wire by the Shift and Ctrl rules.
    MPoint MiddlePoint(const MPoint& a, const MPoint& b, float depth) const;
    void TurnToCamera(MObject* object, int face);
    void ShowEdgePreview(MObject* object, int cornerFaceA, int cornerA, int cornerFaceB, int cornerB);
    void FinishEdit(bool done, int successMode);

    // Whether a toggled band is on the pane now.
    bool bandShown = false;
    // Side of the picked edge in oppositeFace.
    int oppositeSide = -1;
    // Depth of the press's PickElement hit (modes 2 to 4).
    float pickElementDepth = 0.0f;
};

CommandWireProcess* GetCommandWireProcess();

// Whether face holds both side's edge and its mirror image: a triangle with
// the third corner on the plane (corner gets the corner of the mirror of
// the side's far end), or a quad whose opposite sides mirror each other.
bool IsSelfMirrorFace(MObject* object, int face, int side, int* corner);
