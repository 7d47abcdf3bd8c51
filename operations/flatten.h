#pragma once
// ProcessFlatten moves every selected vertex (with the ends of selected
// edges and the corners of selected faces) towards the average of its
// neighbours along face edges, or away from it, by a weight previewed in
// its dialog. MFlattenEngine is the dialog's engine: it records the moving
// vertices once, places them for any weight and puts them back.
#include <vector>

#include "foundation/point.h"
#include "operations/process_menu.h"

class MObject;

class MFlattenEngine {
public:
    // Records the selected vertices of the editable objects (filter 6, 7
    // with currentOnly) that have at least one neighbour, with their
    // positions now and the average of their neighbours.
    void Prepare(MDocument* doc, bool currentOnly);
    // Each moving vertex at average x weight + start x (1 - weight); true
    // when any vertex moved, so the panes need drawing.
    bool ApplyWeight(float weight);
    // Every moving vertex back at its start.
    void Restore();
    void ClearObjects();
    int CountMoving() const;

private:
    struct MFlattenVertex {
        int index;
        MPoint start;
        MPoint average;
    };
    struct MFlattenObject {
        MObject* object;
        std::vector<MFlattenVertex> vertices;
    };
    std::vector<MFlattenObject> objects;
};

// The weight the dialog opens with: the last one confirmed during this run.
extern float flattenWeight;

class ProcessFlatten : public ProcessMenu {
public:
    bool IsEnabled(MDocument* doc, int selectedVertices, int selectedEdges, int selectedFaces) override;
    void Execute(MDocument* doc, ViewContext* view, EditOption* option, EditCallbackInfo* info) override;
};

ProcessMenu* GetProcessFlatten();
