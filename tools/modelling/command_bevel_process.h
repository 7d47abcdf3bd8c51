#pragma once
// CommandBevelProcess: cuts the selected edges off. Each selected edge
// between two faces becomes a strip of the chosen width, its two faces
// shrink away from it, the faces at its ends are cut where the strip meets
// them and where bevelled edges meet the hole is closed by a patch. The
// width is the length of a drag or a number typed on the option panel.
#include <cstdint>

#include "foundation/mvector.h"
#include "tools/command_edit_process.h"

class MObject;

// The drag preview of one edge, s -> e, with the slides per unit of width
// of its ends inside its own face and inside the neighbouring face.
struct BevelInfo {
    MPoint start;
    MPoint end;
    MPoint startDirThis;
    MPoint endDirThis;
    MPoint endDirOther;
    MPoint startDirOther;
};

// Per face during a bevel: per corner the bevelled edges touching it, the
// sum of their slides times the width, and the vertex replacing it.
struct BevelResult {
    uint8_t cornerEdges[4];
    MPoint cornerOffset[4];
    int cornerVertex[4];
};

// A chain of the cut vertices made around one vertex, keyed by the vertex
// at the other end of the edge the corner slid along; -1 keys an empty head.
struct BevelHashData {
    int key;
    int vertex;
    // Index of the next entry, -1 for none.
    int next;
};

// The slide per unit of width of p towards q inside a face whose bevelled
// edge runs along edge: onto the parallel of the edge at distance 1.
MPoint BevelSlide(const MPoint& p, const MPoint& q, const MPoint& edge);

class CommandBevelProcess : public CommandEditProcess {
public:
    void OnOptionPanelEvent(MOptionControl* control) override;
    void Activate(const MOptionChangeHandler& callback) override;
    void Deactivate() override;
    void OnUndoRedo() override;
    void OnLeftButtonDown() override;
    void OnLeftButtonMove() override;
    void OnLeftButtonUp() override;
    void OnMouseMove() override;
    void OnDragBegin() override;
    void OnDrag() override;

    // Bevels the selected edges of the visible, unlocked objects by width.
    void Bevel(float width);

    MVector<BevelInfo> bevelInfos;
    MSelectLine hoverEdge{-1, -1, -1};

private:
    void RestrictToEdges();
    float DragLength() const;
    // One object; false when its work storage could not be had.
    bool BevelObject(int index, MObject* object, float width);
};

CommandBevelProcess* GetCommandBevelProcess();
