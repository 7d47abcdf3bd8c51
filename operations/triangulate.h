#pragma once
// ProcessTriangulate splits the selected quads of the editable objects into
// two triangles each, along the diagonal that bends less, and selects the
// new triangles.
#include "operations/process_menu.h"

class ProcessTriangulate : public ProcessMenu {
public:
    bool IsEnabled(MDocument* doc, int selectedVertices, int selectedEdges, int selectedFaces) override;
    void Execute(MDocument* doc, ViewContext* view, EditOption* option, EditCallbackInfo* info) override;
};

ProcessMenu* GetProcessTriangulate();
