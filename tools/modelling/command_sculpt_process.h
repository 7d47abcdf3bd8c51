#pragma once
// CommandSculptProcess: deforms the mesh under a round brush dragged over
// the surface: draw, inflate, grab, smooth and flat, four falloff shapes, a
// radius in pixels, a strength times the pen pressure, mirrored editing
// across x = 0, and automatic subdivision of the faces under the brush so
// that coarse meshes take the shape. A grab leaves a handle whose arrow
// pulls the grabbed region along the surface normal again.
#include <map>
#include <set>

#include "foundation/matrix.h"
#include "foundation/mvector.h"
#include "tools/command_process.h"
#include "tools/modelling/sculpt_subdivide.h"
#include "tools/modelling/sculpt_thread.h"

class MObject;

enum SculptBrush : int { kSculptDraw = 0, kSculptInflate = 1, kSculptGrab = 2, kSculptSmooth = 3, kSculptFlat = 4 };
enum SculptFalloff : int { kSculptBell = 0, kSculptDome = 1, kSculptSharp = 2, kSculptCone = 3 };

// The lists of one vertex or face slot each that the dabs work in: kept
// from dab to dab of a stroke and all zero between uses (each use clears
// the entries it set), so that a large mesh's dabs touch only what they
// brush instead of clearing new pages.
struct SculptScratch {
    MVector<float> floats[2];
    MVector<MPoint> points;
    MVector<MPoint> sums;
    MVector<int> counts;
    MVector<float> distances;
    MVector<uint8_t> marks;
    SubdivEdgeTable table;

    void Free();
};

class CommandSculptProcess : public CommandProcess {
public:
    CommandSculptProcess();
    ~CommandSculptProcess() override;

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
    void OnMouseWheel(int delta) override;

    // Clamped to the radius track's range; the track follows.
    void SetRadius(float value);
    // The brush's status text and the controls only it uses.
    void UpdateBrushControls();
    // The grab handle: the centre box and the arrow along the normal. The
    // part flags it has.
    int BuildGrabHandle(int* materials);

    // --- Brushes (sculpt_brushes.cpp) ---
    // Each dab returns whether it changed the object.
    bool DrawDab(MObject* object, int objectIndex, int face, bool hit, const MPoint& screen);
    bool InflateDab(MObject* object, int objectIndex, int face, bool hit, const MPoint& screen);
    bool GrabDab(MObject* object, int objectIndex, int face, bool hit, const MPoint& screen);
    bool SmoothDab(MObject* object, int objectIndex, int face, bool hit, const MPoint& screen);
    bool FlatDab(MObject* object, int objectIndex, int face, bool hit, const MPoint& screen);
    // The value of distance / R (or 1 - weight) x under falloffShape.
    float Falloff(float x) const;
    // The surface's mean normal about centre; zero when there is none.
    MPoint ComputeBrushNormal(MObject* object, int face, const MPoint& centre);
    // Moves every vertex with an amount towards the mean of its neighbours.
    bool RelaxVertices(MObject* object, const float* amounts);
    // The weights of the vertices around the screen point, negative on the
    // mirror side; anchors the grab there.
    void ComputeGrabWeights(MObject* object, const MPoint& screen);
    // Moves the stroke object's weighted vertices by delta (mirrored where
    // the weight is negative), subdividing around centre first.
    bool ApplyGrab(const MPoint& centre, const MPoint& delta);

    // --- Subdivision (sculpt_subdivide.cpp) ---
    // Splits the faces near the segment from centre to lastDabPoint until
    // their edges are shorter than level x R; true when faces were replaced.
    bool AutoSubdivide(MObject* object, int face, const MPoint& centre, float level, bool symmetric);
    // Merges the ends of edges shorter than minLength among faces
    // [first, end) (those with a mask byte when a mask is given).
    // Replaces face f by the faces of its split edges in the table, the
    // new faces in [firstNew, endNew); false, with f kept, when it has none.
    bool ReplaceSplitFace(MObject* object, int f, const SubdivEdgeTable& table, int* firstNew, int* endNew,
                          bool* outOfMemory);
    bool CollapseShortEdges(MObject* object, int first, int end, const unsigned char* mask, float minLength,
                            MVector<int>* kept);

    // Options.
    float radius = 30.0f;
    bool inverse = false;
    float strength = 1.0f;
    bool autoSubdivide = true;
    float subdivideLevel = 0.25f;
    int falloffShape = kSculptBell;
    int brush = kSculptDraw;

    // Hover and brush circle.
    MPoint circleCentre;
    int circlePane = -1;

    // Grab handle.
    bool grabHandleShown = false;
    int hoveredPart = 0;
    int pressedPart = 0;
    int grabObject = -1;
    int grabFace = -1;
    MPoint handleCentre;
    MPoint handleNormal{0.0f, 0.0f, 1.0f};
    ZRMatrix handleMatrix;

    // Stroke.
    bool strokeActive = false;
    bool shiftInverse = false;
    float worldRadius = 0.0f;
    int strokeObject = -1;
    int strokeFace = -1;
    MPoint lastDabPoint;
    MPoint lastScreenPoint;
    MPoint grabAnchor;
    float lastStrength = 1.0f;
    // The weights of the object being dabbed: one per vertex slot, null
    // between strokes. A stroke keeps a list for every object it reaches.
    MVector<float>* strokeWeights = nullptr;
    std::set<int> touchedObjects;
    SculptThread worker;

private:
    // The list of the object at index, made of zeros for its slots when new;
    // null when it cannot be had.
    MVector<float>* WeightsOf(int objectIndex, const MObject* object);
    // The world point of a screen point in the current scene.
    MPoint WorldOf(const MPoint& screen) const;
    // Faces only, by the pick rules: the hit face and its screen point.
    bool PickFace(MSelectFace* face, MPoint* hit);
    bool HandleDragStep();
    // The stroke weight of a vertex, 0 without a list.
    float WeightOf(int vertex) const;
    // A vertex and its weight; -2 with the memory bit when the weight list
    // cannot grow, -1 when the vertex cannot be added.
    int AddWeightedVertex(MObject* object, const MPoint& p, float weight);

    std::map<int, MVector<float>> weightLists;
    SculptScratch scratch;
};

CommandSculptProcess* GetCommandSculptProcess();
// Stops the worker and frees the tool, when it was built; the program calls
// it before its statics go.
void ReleaseCommandSculptProcess();
