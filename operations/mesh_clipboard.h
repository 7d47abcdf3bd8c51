#pragma once
// Cut, copy and paste of mesh data through the system clipboard under the
// "Zorvane Object" format, also between two running programs: the selected
// faces of the editable objects with the vertices they use and the names of
// the document's materials; paste makes a new object of them.
#include "operations/process_menu.h"

class ProcessCutCopy : public ProcessMenu {
public:
    bool IsEnabled(MDocument* doc, int selectedVertices, int selectedEdges, int selectedFaces) override;
    // Places the selected faces on the clipboard; with cut, deletes them
    // once they are placed, so a clipboard that refuses them loses nothing.
    void CopySelection(MDocument* doc, ViewContext* view, EditOption* option, EditCallbackInfo* info, bool cut);

protected:
    ~ProcessCutCopy() = default;
};
class ProcessCut : public ProcessCutCopy {
public:
    void Execute(MDocument* doc, ViewContext* view, EditOption* option, EditCallbackInfo* info) override;
};
class ProcessCopy : public ProcessCutCopy {
public:
    void Execute(MDocument* doc, ViewContext* view, EditOption* option, EditCallbackInfo* info) override;
};
class ProcessPaste : public ProcessMenu {
public:
    // Whether the clipboard offers the format; the counts are not used.
    bool IsEnabled(MDocument* doc, int selectedVertices, int selectedEdges, int selectedFaces) override;
    void Execute(MDocument* doc, ViewContext* view, EditOption* option, EditCallbackInfo* info) override;
};

ProcessMenu* GetProcessCut();
ProcessMenu* GetProcessCopy();
ProcessMenu* GetProcessPaste();
