#pragma once
// CommandKnifeProcess: changes the mesh topology along a line in the active
// pane. Knife mode cuts every face the dragged line crosses; straight mode
// adds an edge loop across a belt of quads, from a pressed edge to the one
// facing it; chain mode removes the loop through a pressed edge. The line's
// ends are the temporary object "TempKnife", which the hardware panes draw;
// the other panes show it drawn straight onto the pane.
#include "foundation/mvector.h"
#include "tools/command_process.h"

class MObject;

// One crossed edge of the object being cut, in the chain of its lower vertex.
struct KnifeHash {
    // Index of the next record of the same chain; -1 at the end.
    int next;
    // The edge's higher vertex index; -1 marks an empty record.
    int otherVertex;
    // The vertex made on the edge; -1 until it is made.
    int newVertex;
    // From the lower vertex (0) to the higher (1).
    float fraction;
    MPoint position;
};

class CommandKnifeProcess : public CommandProcess {
public:
    static constexpr int kModeKnife = 0;
    static constexpr int kModeStraight = 1;
    static constexpr int kModeChain = 2;

    void OnOptionPanelEvent(MOptionControl* control) override;
    void SetMode(int mode) override;
    void Activate(const MOptionChangeHandler& callback) override;
    void CycleMode(const MOptionChangeHandler& callback) override;
    void OnUndoRedo() override;
    void OnLeftButtonDown() override;
    void OnLeftButtonMove() override;
    void OnLeftButtonUp() override;
    void OnMouseMove() override;

    // The release steps (knife_line_cut.cpp, belt_divide.cpp).
    void CutAlongLine();
    void DivideBelt();
    void JoinBelt();
    // Whether the pointer is over the edge facing start across one quad;
    // start may come back as its twin, and fraction as 1 - startFraction.
    bool FindDivideEnd(MSelectLine* end, MSelectLine* start, float* fraction);

    int mode = kModeKnife;
    bool cancelled = false;
    MSelectLine hoverEdge{-1, -1, -1};
    float startFraction = 0.0f;
    int chainFace = -1;
    int chainPartner = -1;
    // The line drawn straight onto a pane without hardware drawing.
    MPixelPoint lineStart;
    MPixelPoint lastLineEnd;
    bool lineShown = false;

private:
    void ShowModeMessage();
    void PressModeButton();
    // "TempKnife" made anew, edges only.
    MObject* CreateKnifeObject();
    MPoint PointerWorld() const;
    // The line from start to end on the pane in place of the one shown.
    void ShowLine(const MPixelPoint& start, const MPixelPoint& end);
    void EraseLine();
    void BeginLine();
    void DragLine();
    void BeginDivide();
    void DragDivide();
    void BeginJoin();
    void CancelJoin();
    // Cuts one object along the screen segment s0 s1; false when a table
    // could not be had. cuts counts the faces split.
    bool CutObject(MObject* object, const MPoint& s0, const MPoint& s1, int* cuts);
};

CommandKnifeProcess* GetCommandKnifeProcess();
