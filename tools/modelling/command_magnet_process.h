#pragma once
// CommandMagnetProcess: a soft move. The grabbed vertex follows the
// pointer and every other vertex of its object within the radius follows
// by a falloff of its distance, straight or along the edges. A move handle
// can stay on the last grabbed vertex for drags along one axis; a one-shot
// mode sets the radius by dragging a circle. Mirror partners move mirrored.
#include "foundation/mvector.h"
#include "tools/command_process.h"

class MObject;

struct MagnetPoint {
    MPoint origin;
    // The distance from the grabbed vertex, then the weight 0..1.
    float weight;
    // 0 stays, 1 follows, 2 follows mirrored, 3 follows with x held.
    int kind;
};

// The weight of distance u = d / radius under curve 0 (1 - u^2)^2,
// 1 1 - u^2, 2 (1 - u)^2, 3 1 - u; 0 from u = 1 on.
float MagnetFalloff(int falloff, float u);
// The option-panel glyphs of the four falloffs, by falloff number; the
// sculpt tool shows them too.
inline constexpr const char* kFalloffGlyphs[4] = {"BMP_MAG_3N", "BMP_MAG_2N", "BMP_MAG_2NI", "BMP_MAG_1N"};

class CommandMagnetProcess : public CommandProcess {
public:
    void OnOptionPanelEvent(MOptionControl* control) override;
    void Activate(const MOptionChangeHandler& callback) override;
    void CycleMode(const MOptionChangeHandler& callback) override;
    void Deactivate() override;
    void OnEditOptionChanged() override;
    void OnUndoRedo() override;
    void PrepareDraw(int* drawFlags) override;
    void OnLeftButtonDown() override;
    void OnLeftButtonMove() override;
    void OnLeftButtonUp() override;
    void OnMouseMove() override;

    // The distance along the edges from start into the weight of every
    // point within the radius; the others keep theirs.
    void ComputeEdgeDistances(MObject* object, int startVertex);

    MVector<MagnetPoint> magnetPoints;
    bool selectedOnly = false;
    bool alongEdges = false;
    int falloff = 0;
    float radius = 100.0f;
    bool dragRange = false;
    MSelectVertex hoverVertex{-1, -1};
    bool showHandle = true;
    int grabbedPart = 0;
    int hoveredPart = 0;
    MSelectVertex handleVertex{-1, -1};
    MPoint handleCentre;
    MPoint handleMove;

private:
    int BuildHandle(int materials[5]);
    // The handle vertex when it still names a live vertex of an existing
    // object; otherwise it is dropped.
    bool HandleVertexIsLive();
    bool PressVertex();
    void DragRadius();
};

CommandMagnetProcess* GetCommandMagnetProcess();
