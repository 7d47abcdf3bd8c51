#pragma once
// ProcessRound cuts off the corners of the mesh at the selected vertices:
// each selected vertex is split into one vertex per face corner, moved into
// its face along the corner's bisector; the faces are rebuilt on the split
// vertices, the gaps along shared edges bridged and the hole round each old
// vertex capped. MRoundEngine is the dialog's engine: it rebuilds the mesh
// once, places the split vertices for any length and, on Cancel, puts each
// object's backup back in its slot.
#include <vector>

#include "foundation/point.h"
#include "operations/process_menu.h"

class MObject;

class MRoundEngine {
public:
    MRoundEngine() = default;
    MRoundEngine(const MRoundEngine&) = delete;
    MRoundEngine& operator=(const MRoundEngine&) = delete;
    // Deletes the backups left.
    ~MRoundEngine();

    // Backs up and rebuilds every editable object (filter 6, 7 with
    // currentOnly) with a selected vertex, then applies length. False, with
    // the objects as they were, when memory is short.
    bool Prepare(MDocument* doc, bool currentOnly, float length);
    // Every split vertex (and fan centre) at its corner plus its direction x
    // length; true when any point was placed.
    bool ApplyLength(float length);
    // OK: the edit stays and the backups go.
    void Commit();
    // Cancel: each backup takes its edited object's slot.
    void Restore();
    int CountObjects() const { return int(objects.size()); }

    // A vertex the length moves: its corner position and direction.
    struct MRoundPoint {
        int index;
        MPoint corner;
        MPoint direction;
    };

private:
    struct MRoundObject {
        int slot;
        MObject* object;
        MObject* backup;
        std::vector<MRoundPoint> points;
    };
    void ClearObjects();

    MDocument* document = nullptr;
    std::vector<MRoundObject> objects;
};

class ProcessRound : public ProcessMenu {
public:
    bool IsEnabled(MDocument* doc, int selectedVertices, int selectedEdges, int selectedFaces) override;
    void Execute(MDocument* doc, ViewContext* view, EditOption* option, EditCallbackInfo* info) override;
};

ProcessMenu* GetProcessRound();
