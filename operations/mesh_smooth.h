#pragma once
// Mesh smoothing: the current object rebuilt as a finer mesh whose vertices
// lie on a cubic Bézier patch per triangle and quad, each edge divided into
// N parts. Neighbouring patches share their corner and edge vertices, so the
// result stays closed wherever the source was, at any distance from the
// origin.
#include "operations/process_menu.h"

class MObject;

// The division dialog as the operation asks it: false when cancelled.
class MMeshSmoothDialog {
public:
    virtual ~MMeshSmoothDialog() = default;
    virtual bool Ask(int* division) = 0;
};

class ProcessMeshSmooth : public ProcessMenu {
public:
    void Execute(MDocument* doc, ViewContext* view, EditOption* option, EditCallbackInfo* info) override;

    // Set by the main window; without one the operation does nothing.
    MMeshSmoothDialog* dialog = nullptr;
};

ProcessMeshSmooth* GetProcessMeshSmooth();

// Replaces every face of object by its smoothed grid (division 1..16) and
// drops the old mesh, lines and loose vertices with it; coincident vertices
// within 0.0001 are welded and the object compacted. False when memory ran
// short: the object then holds the vertices and faces it had.
bool SmoothObjectMesh(MObject* object, int division);
