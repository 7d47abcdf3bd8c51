#pragma once
// What the script binding needs from the program around it: the script
// window that shows its messages and log, the main window's document and the
// refresh of the light widget. The windows register their implementations;
// tests register fakes. Nothing here needs the interpreter.
#include <functional>
#include <string>

class MDocument;

// The script window: its log control and its script editor.
class MScriptWindow {
public:
    virtual ~MScriptWindow() = default;
    // A modal box with the caption "Zorvane Script" and one OK button.
    virtual void ShowMessage(const std::wstring& text) = 0;
    virtual void AppendLogLine(const std::wstring& line) = 0;
    virtual void ClearLog() = 0;
    // Zero-based row and column of the script editor.
    virtual void SetCaret(int row, int column) = 0;
    virtual void SetErrorLine(int row) = 0;
};

// Null unregisters; the window stays its registrant's.
void SetScriptWindow(MScriptWindow* window);
MScriptWindow* GetScriptWindow();

// The document scripts see; an empty function, or one giving null, leaves
// them none.
using ScriptDocumentProvider = std::function<MDocument*()>;
void SetScriptDocumentProvider(ScriptDocumentProvider provider);
MDocument* GetScriptDocument();

// Called after a script changed the document's light direction.
using LightPanelUpdater = std::function<void()>;
void SetLightPanelUpdater(LightPanelUpdater updater);
void UpdateLightPanel();
