#pragma once
// CommandBlobProcess: the clay tool. It places the document's metaballs of
// nine shapes, deletes, duplicates, moves, rotates and scales them with the
// mouse, edits one in the property dialog, sets the display grid and turns
// all of them into one polygon object. With symmetry on, placing, moving and
// scaling also act on the mirror image across x = 0.
#include "foundation/angle.h"
#include "foundation/point.h"
#include "tools/command_process.h"
#include "tools/tool_services.h"

class MBlob;
class MBlobObject;
class MPrimitiveToolDialog;

// One shape as the property dialog shows and returns it.
struct BlobPropertyValues {
    // MBlob::GetType: 1 sphere ... 9 rounded cylinder.
    int type = 0;
    MPoint position;
    MPoint size{1.0f, 1.0f, 1.0f};
    // Degrees.
    ZRAngle angle;
    float density = 1.0f;
    // Only the torus and the tube have a weight; the others show it greyed.
    bool hasWeight = false;
    float weight = 0.25f;
};

class CommandBlobProcess : public CommandProcess {
public:
    // Modes 1000 + shape index place that shape; the others act on shapes.
    static constexpr int kModePlace = 1000;
    static constexpr int kModeDelete = 2000;
    static constexpr int kModeDuplicate = 2001;
    static constexpr int kModeMove = 2002;
    static constexpr int kModeRotate = 2003;
    static constexpr int kModeScale = 2004;
    static constexpr int kModeProperty = 2005;

    void OnOptionPanelEvent(MOptionControl* control) override;
    void Activate(const MOptionChangeHandler& callback) override;
    void OnUndoRedo() override;
    void PrepareDraw(int* drawFlags) override;
    void OnLeftButtonDown() override;
    void OnLeftButtonMove() override;
    void OnLeftButtonUp() override;

    // The shape under the pointer: the nearest front face of the proxies;
    // -1 for none.
    int PickBlob();
    // Makes the shape the dragged one (-1 none) and starts the drag at it.
    void SelectBlob(int index);
    // The shape other than excluded nearest to the mirror image of point
    // within tolerance and not on point's side of x = 0; the later one on a
    // tie, -1 for none.
    int FindMirrorBlob(const MPoint& point, MBlobObject* blobs, int excluded, float tolerance) const;
    void UpdateAxisMode();
    void UpdateMessage();

    int clayMode = kModePlace;
    int selectedBlob = -1;
    // The glyphs of the shape buttons; the main window installs the
    // primitive dialog's.
    MPrimitiveToolDialog* glyphSource = nullptr;
    // The display grid, the polygonisation grid and one shape's values; the
    // main window installs the desktop's dialogs.
    MToolDialog<double> configDialog;
    MToolDialog<double> polygoniseDialog;
    MToolDialog<BlobPropertyValues> propertyDialog;

private:
    // The dragged shape, null when it is gone.
    MBlob* SelectedShape() const;
    // With symmetry on, the dragged shape's partner across x = 0.
    MBlob* MirrorPartner(const MBlob* blob) const;
    void CreateDown();
    void DeleteDown();
    void DuplicateDown();
    void MoveSelected();
    void RotateSelected();
    void ScaleSelected();
    void EditProperty();
    void Polygonise();
    void ConfigureGrid();
};

CommandBlobProcess* GetCommandBlobProcess();
