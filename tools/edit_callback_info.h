#pragma once
// EditCallbackInfo: the one way a tool or menu operation reports to the main
// window: undo steps, panel refreshes, redraws, status text, error boxes,
// cursor and button states. The window prepares it before each call and
// applies it after.
#include <string>

#include "foundation/mvector.h"
#include "model/select_records.h"

struct EditCallbackInfo {
    // Error bits.
    static constexpr int kErrorNoObject = 1;
    static constexpr int kErrorNoFace = 2;
    static constexpr int kErrorLocked = 4;
    static constexpr int kErrorMemory = 8;
    // Redraw bits beside the pane bits 1, 2, 4, 8.
    static constexpr int kRedrawAll = 15;
    static constexpr int kRedrawActive = 0x10;
    static constexpr int kRedrawOthers = 0x20;

    EditCallbackInfo();
    // Every field, strings and face list included.
    EditCallbackInfo(const EditCallbackInfo& other);
    EditCallbackInfo& operator=(const EditCallbackInfo& other);
    ~EditCallbackInfo() = default;

    // Frees the face list and resets every field: flags off, texts empty,
    // redrawMask, errorFlags, axisMode and cursor 0, symmetryButton -1.
    void Clear();
    // text may point into message itself.
    void SetMessage(const std::wstring& text);

    // The document holds an edit whose undo step is not recorded yet; the
    // window hands it back in the next call's record.
    bool editPending = false;
    bool updateUndo = false;
    // In the system code page.
    std::string undoName;
    bool currentObjectChanged = false;
    // Set by the window itself; nothing reads it.
    bool currentObjectPicked = false;
    bool materialChanged = false;
    bool viewChanged = false;
    int redrawMask = 0;
    // Faces whose look changed; not empty limits the redraw to the active
    // pane.
    MVector<MSelectFace> changedFaces;
    bool messageChanged = false;
    std::wstring message;
    int errorFlags = 0;
    // 0 none, 1-4 X/Y/Z with their coordinate-button sets, 5 H/P/B, 6 U/V.
    int axisMode = 0;
    // -1 leave, 0 disable, 1 enable.
    int symmetryButton = -1;
    // Above 0 that pane cursor, below 0 the default one, 0 no change.
    int cursor = 0;
    // The edit panel's axis buttons are enabled.
    bool editPanel = false;
};
