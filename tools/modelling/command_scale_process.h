#pragma once
// CommandScaleProcess: enlarges or shrinks the selection about a centre by
// 1.005 per pixel of travel: by dragging a picked element (uniform, in the
// screen plane, or along X, Y or Z), by the scale handle (Ctrl moves the
// centre), by a typed factor or the scale tool window, and from the edit
// panel's scale buttons. With symmetry an unselected mirror partner follows.
#include <functional>
#include <memory>

#include "tools/command_edit_process.h"

class MScene;
struct MBoundingBox;

// The modeless scale tool window as the tool drives it. Its apply and
// centre buttons come back through CommandScaleProcess::OnScaleWindowEvent.
class MScaleWindow {
public:
    virtual ~MScaleWindow() = default;
    virtual void ShowWindow() = 0;
    virtual void HideWindow() = 0;
    virtual void SetScale(const MPoint& factors) = 0;
    virtual void SetCentre(const MPoint& centre) = 0;
    // Shown when it differs from the base size or force is set.
    virtual void SetSize(const MPoint& size, bool force) = 0;
    // The factors typed, or in size mode the typed sizes over the base size.
    virtual MPoint GetScale() const = 0;
    virtual MPoint GetCentre() const = 0;
};

// The window's buttons that act on the tool.
enum class MScaleWindowButton { Apply, CentreZero, CentreLocal, CentreSelect };

// Size mode: per axis the typed size over the base size, 1 where the base
// size is not above 0.
MPoint ScaleFromSizes(const MPoint& typed, const MPoint& base);

class CommandScaleProcess : public CommandEditProcess {
public:
    static constexpr int kModeUniform = 0;
    static constexpr int kModeScreen = 1;
    static constexpr int kModeX = 2;
    static constexpr int kModeY = 3;
    static constexpr int kModeZ = 4;

    void OnOptionPanelEvent(MOptionControl* control) override;
    void Activate(const MOptionChangeHandler& callback) override;
    void CycleMode(const MOptionChangeHandler& callback) override;
    void Deactivate() override;
    void OnCurrentObjectChanged() override;
    void OnEditOptionChanged() override;
    void OnUndoRedo() override;
    void PrepareDraw(int* drawFlags) override;
    void OnLeftButtonDown() override;
    void OnLeftButtonMove() override;
    void OnLeftButtonUp() override;
    void OnMouseMove() override;
    void OnDragBegin() override;
    void OnDrag() override;

    void SetScaleMode(int value);
    void OnScaleWindowEvent(MScaleWindowButton button);
    // Scales the editable selection about centre; the partner of a scaled
    // vertex that is not selected becomes its mirror.
    void ScaleAboutCentre(const MPoint& centre, const MPoint& factors);

    int mode = kModeUniform;
    bool showHandle = true;
    // 0 none, 1 centre knob, 2 X, 4 Y, 8 Z box; cleared by the next press.
    int grabbedPart = 0;
    bool pivotMove = false;
    // The product of the current drag's factors.
    float total = 1.0f;
    MPoint centreOffset;
    MPoint scaleCentre;
    int hoveredPart = 0;
    MSelectFace hoverFace{-1, -1};
    MSelectLine hoverEdge{-1, -1, -1};
    MSelectVertex hoverVertex{-1, -1};
    // Set by the main window: makes the tool window, hidden, at Activate.
    std::function<std::unique_ptr<MScaleWindow>()> makeScaleWindow;
    std::unique_ptr<MScaleWindow> scaleWindow;

private:
    bool UpdateScaleCentre(MBoundingBox* box, bool forceSize);
    bool BuildScaleHandleObjects(int materials[5], bool forceSize);
    // One drag step by g on the axes of part (1 all the allowed, 2 X, 4 Y,
    // 8 Z).
    void ScaleStep(int part, float g);
    void ScaleSelectionInScreen();
    void SetScaleTotal(float value);
    void ApplyNumericScale();
};

CommandScaleProcess* GetCommandScaleProcess();

// The edit panel's scale: factors about centre with the mirror rule of
// moving. False when memory ran short.
bool DoScale(MDocument* document, const EditOption& option, EditCallbackInfo& result, const MPoint& centre,
             const MPoint& factors);
void EditPanelScaleBegin(MDocument* document, MScene* scene, const EditOption& option, EditCallbackInfo& result);
// delta in pixels; total multiplies by 1.005 to the dominant component.
void EditPanelScale(MDocument* document, MScene* scene, const EditOption& option, EditCallbackInfo& result,
                    const MPoint& delta, float* total);
