#pragma once
// CommandMappingProcess: the UV-mapping tool. It edits the projection of the
// current material: its shape (UV, flat, cylinder, sphere) on the option
// panel, its box in the views with a gizmo, a transform handle and a small
// window of the three modes, fits to the selected faces or the current
// object, mirrors in U or V, and exact values in the property window.
// Only the material changes; the faces' UVs follow from the projection
// whenever the document draws or saves.
#include <functional>
#include <memory>

#include "paint/command_map_common_process.h"
#include "paint/map_property_window.h"

class MMaterial;
struct HandleInfo;
struct MBoundingBox;

class CommandMappingProcess : public CommandMapCommonProcess {
public:
    static constexpr int kModeMove = 1;
    static constexpr int kModeRotate = 2;
    static constexpr int kModeScale = 3;
    // Option-panel speed buttons by creation index.
    static constexpr int kButtonFlat = 0;
    static constexpr int kButtonCylinder = 1;
    static constexpr int kButtonSphere = 2;
    static constexpr int kButtonUV = 3;
    static constexpr int kButtonMove = 4;
    static constexpr int kButtonRotate = 5;
    static constexpr int kButtonScale = 6;
    static constexpr int kButtonInvertU = 7;
    static constexpr int kButtonInvertV = 8;
    static constexpr int kButtonFitSelection = 9;
    static constexpr int kButtonFitObject = 10;
    static constexpr int kButtonProperty = 11;
    static constexpr int kButtonCount = 12;

    // A null control is the property window's Apply.
    void OnOptionPanelEvent(MOptionControl* control) override;
    void Activate(const MOptionChangeHandler& callback) override;
    void Deactivate() override;
    void OnMaterialChanged() override;
    void OnUndoRedo() override;
    void PrepareDraw(int* drawFlags) override;
    void OnLeftButtonDown() override;
    void OnLeftButtonMove() override;
    void OnLeftButtonUp() override;
    void OnMouseMove() override;

    // A current material whose projection type is flat, cylinder or sphere.
    bool HasProjection() const;
    void UpdatePropertyDialog();
    void SyncProjectionButton();
    void SyncModeButton();
    void UpdateAxisMode();
    void UpdateStatusText();
    void FitToSelection();
    void FitToObject();
    void DragPosition();
    void DragAngle();
    void DragSize();
    // The handle of the current mode and the mode window; the part
    // materials (4) and the handle centre when asked. Nothing without a
    // current material.
    void BuildHandle(int* partMaterials, MPoint* centre);
    // The three rows "Move", "Rotate" and "Scale" beside the handle; nothing
    // when its centre has no pixel.
    void BuildModeWindow(const HandleInfo& handle);

    // Makes the property window at activation; without one none is shown.
    std::function<std::unique_ptr<MMapPropertyWindow>()> makePropertyDialog;
    std::unique_ptr<MMapPropertyWindow> propertyDialog;
    int mode = kModeMove;
    // Handle part of the last press and under the pointer: 0 none, 1
    // centre, 2 X, 4 Y, 8 Z, 16 ring.
    int draggedPart = 0;
    int hoveredPart = 0;

private:
    // Both projection matrices after a change of type, position, scale or
    // angle; the material is marked changed.
    static void Rebuild(MMaterial* material);
    void SetProjectionType(MMaterial* material, int type);
    void ApplyPropertyDialog();
    // Fits the box to points given in the world (rotated back by the
    // material's angle); false when there were none.
    bool FitToBox(MMaterial* material, const MBoundingBox& box);
    // The type-1 temporaries and the labels gone, the handle and the mode
    // window built anew.
    void RebuildHandle(int* partMaterials, MPoint* centre);
};

CommandMappingProcess* GetCommandMappingProcess();
