#pragma once
// CommandCreateProcess: builds lines, triangles and quads in the current
// object corner by corner. A click takes over the vertex under the pointer
// (of any visible object) or places a point in free space; the face is made
// when the shape has its corners, or earlier by the right button. The face
// faces the current view from the front, the back or both, and with
// symmetry its mirror image across x = 0 is made too.
#include "tools/command_edit_process.h"

class MObject;

// One collected corner.
struct CreatePoint {
    float x, y, z;
    // The picked vertex's uid; -1 for a point in free space.
    int vertexUid;
    int objectIndex;
    int vertexIndex;
};

class CommandCreateProcess : public CommandEditProcess {
public:
    static constexpr int kSideFront = 0;
    static constexpr int kSideBack = 1;
    static constexpr int kSideBoth = 2;
    static constexpr int kShapeLine = 0;
    static constexpr int kShapeTriangle = 1;
    static constexpr int kShapeQuad = 2;

    void OnOptionPanelEvent(MOptionControl* control) override;
    void Activate(const MOptionChangeHandler& callback) override;
    void CycleMode(const MOptionChangeHandler& callback) override;
    void OnUndoRedo() override;
    void OnLeftButtonDown() override;
    void OnLeftButtonMove() override;
    void OnLeftButtonUp() override;
    void OnRightButtonDown() override;
    void OnMouseMove() override;

    int sideMode = kSideFront;
    int shapeMode = kShapeQuad;
    CreatePoint points[4] = {};
    int pointCount = 0;
    MPoint lastPoint;
    MSelectVertex lastPick{-1, -1};
    bool badPoint = false;
    MSelectVertex hoverVertex{-1, -1};

private:
    void AddPoint(const MPoint& point, const MSelectVertex& pick);
    // The preview "TempCreate"; returns the side bits: 1 the face in click
    // order, 2 the reversed one, exchanged so that bit 1 runs clockwise on
    // the screen.
    int RebuildPreview();
    void CommitFace();
    void AddMirrorCopy(MObject* object, int currentIndex, const int* corners, int n, int sides, int firstFace);
    // New faces through corners on the sides bits, with the current
    // material and the neighbours' UVs; false when one could not be added.
    bool AddSides(MObject* object, const int* corners, int n, int sides, bool mirrored);
    void UpdateCursor();
    void UpdateStatus();
};

// The UV of every corner from the other face at that vertex that faces most
// nearly the same way; faces of fewer than three corners are left alone.
void CopyNeighbourUV(MObject* object, int face);
// Deletes the lines below faceCount whose corners are all among corners.
void DeleteCoveredLines(MObject* object, int faceCount, const int* corners, int n);

CommandCreateProcess* GetCommandCreateProcess();
